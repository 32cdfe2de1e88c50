#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Paths, FixedPathsLieBeneathTheRoot)
{
    TempRoot root;
    const QString r = root.path();
    if (Platform::isMac())
        GTEST_SKIP() << "on macOS the paths are the system's own";
    EXPECT_EQ(Platform::workFolder(), r + "/Applications/Inddtmp");
    EXPECT_EQ(Platform::scriptFile(), r + "/private/var/root/Documents/Adobe Scripts/tmp.jsx");
    EXPECT_EQ(Platform::agreementFile(), r + "/var/tmp/.VelmoraTemp/.VelmoraKestrinInDesign/.AgreementFile");
    EXPECT_EQ(Platform::varTmp("browser"), r + "/var/tmp/browser");
    EXPECT_EQ(Platform::workFile("tmpversion"), r + "/Applications/Inddtmp/tmpversion");
}

TEST(Paths, MacPathIsTheInverseAndRefusesOutsiders)
{
    TempRoot root;
    if (Platform::isMac())
        GTEST_SKIP();
    EXPECT_EQ(Platform::macPath(Platform::path("/Applications/Inddtmp/1.jpg")), "/Applications/Inddtmp/1.jpg");
    EXPECT_EQ(Platform::macPath(root.path()), "/");
    EXPECT_EQ(Platform::macPath("/etc/passwd"), "");
    // A sibling folder whose name starts like the root is not beneath it.
    EXPECT_EQ(Platform::macPath(root.path() + "x/file"), "");
    // Climbing out with ".." is not beneath it either.
    EXPECT_EQ(Platform::macPath(root.path() + "/../outside"), "");
}

TEST(Paths, RunPathsMapToThisMachineAndBackForInDesign)
{
    TempRoot root;
    if (Platform::isMac())
        GTEST_SKIP();
    const QString work = Platform::workFolder();
    // Named as InDesign sees it, or already local: the same local path.
    EXPECT_EQ(Platform::localPath("/Applications/Inddtmp/Repaired_a.indd"), work + "/Repaired_a.indd");
    EXPECT_EQ(Platform::localPath(work + "/1.jpg"), work + "/1.jpg");
    EXPECT_EQ(Platform::localPath("relative/x"), "relative/x");
    EXPECT_EQ(Platform::localPath(QString()), QString());
    EXPECT_EQ(Platform::localFolder(QString()), work);
    EXPECT_EQ(Platform::localFolder("/Applications/Inddtmp"), work);
    // And the other way: InDesign is told the Mac tree's path; a folder
    // outside the root keeps its own.
    EXPECT_EQ(Platform::inDesignPath(work), "/Applications/Inddtmp");
    EXPECT_EQ(Platform::inDesignPath(root.path() + "/Users/me/Out"), "/Users/me/Out");
    EXPECT_EQ(Platform::inDesignPath("/elsewhere/Out"), "/elsewhere/Out");
    EXPECT_EQ(Platform::inDesignPath(QString()), QString());
}

// A folder the user chose outside the root is InDesign's at its own path:
// a file saved into it lands there, and nothing else of the tree moves.
TEST(Paths, ASharedFolderOutsideTheRootIsReachedAtItsOwnPath)
{
    TempRoot root;
    if (Platform::isMac())
        GTEST_SKIP();
    QTemporaryDir outside;
    const QString out = QDir::cleanPath(outside.path());
    EXPECT_EQ(Platform::path(out + "/Repaired_a.indd"), root.path() + out + "/Repaired_a.indd");
    EXPECT_TRUE(Platform::shareFolder(out));
    EXPECT_EQ(Platform::path(out + "/Repaired_a.indd"), out + "/Repaired_a.indd");
    EXPECT_EQ(Platform::localPath(out + "/Repaired_a.indd"), out + "/Repaired_a.indd");
    EXPECT_EQ(Platform::inDesignPath(out), out);
    // Only the folder and what lies directly in it.
    EXPECT_EQ(Platform::path(out + "/sub/x"), root.path() + out + "/sub/x");
    EXPECT_EQ(Platform::workFolder(), root.path() + "/Applications/Inddtmp");
    // Never the whole machine, a folder of the tree, or one holding the root.
    EXPECT_FALSE(Platform::shareFolder("/"));
    EXPECT_FALSE(Platform::shareFolder(Platform::workFolder()));
    EXPECT_FALSE(Platform::shareFolder(QFileInfo(root.path()).absolutePath()));
    QDir().mkpath(root.path() + "/Applications");
    EXPECT_FALSE(Platform::shareFolder("/Applications"));
    // Another root, another machine: nothing shared.
    TempRoot other;
    EXPECT_EQ(Platform::path(out + "/Repaired_a.indd"), other.path() + out + "/Repaired_a.indd");
}

TEST(Paths, ARepairedNameThatWouldPassTheFileNameLimitIsCutKeepingItsExtension)
{
    const QString longStem(240, QLatin1Char('a'));
    const QString accented = QString(200, QChar(0x00E9)); // two bytes each in UTF-8
    const QString astral = QString::fromUtf8("ð").repeated(70); // four bytes each
    const struct {
        QString damaged;
        int bytes;
    } cases[] = {
        {"/Users/me/flyer.indd", 19},
        {"/Users/me/" + longStem + ".indd", 254}, // fits as it is
        {"/Users/me/" + longStem + "aaaaaaaaaa.indd", 255},
        {"/Users/me/" + accented + ".indd", 254}, // a character is never split
        {"/Users/me/" + astral + ".indd", 254},
        {"/Users/me/" + longStem + longStem, 255},
    };
    for (const auto &c : cases) {
        const QString name = Platform::repairedFileName(c.damaged);
        EXPECT_TRUE(name.startsWith("Repaired_")) << name.toStdString();
        EXPECT_EQ(name.toUtf8().size(), c.bytes) << name.toStdString();
        if (c.damaged.endsWith(".indd")) {
            EXPECT_TRUE(name.endsWith(".indd")) << name.toStdString();
        }
        // Whole characters only: the name survives the way through UTF-8.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << name.toStdString();
    }
    EXPECT_EQ(Platform::repairedFileName("/Users/me/flyer.indd"), "Repaired_flyer.indd");
}

TEST(WorkFolder, JpegFilesAreListedAndRemovedUnlessStopped)
{
    TempRoot root;
    if (Platform::isMac())
        GTEST_SKIP();
    const QString work = Platform::workFolder();
    QDir().mkpath(work + "/sub.jpg");
    for (const char *name : {"1.jpg", "2.jpg", ".hidden.jpg", "Repaired_a.indd", "x.png"}) {
        QFile f(work + "/" + name);
        f.open(QIODevice::WriteOnly);
    }
    // The folder as the run names it, local, or not named at all.
    for (const QString &folder : {QStringLiteral("/Applications/Inddtmp"), work, QString()})
        EXPECT_EQ(Platform::jpegFiles(folder).size(), 3) << folder.toStdString();

    std::atomic<bool> stop{true};
    EXPECT_FALSE(Platform::removeJpegFiles(work, &stop));
    EXPECT_TRUE(QFile::exists(work + "/1.jpg"));

    stop = false;
    EXPECT_TRUE(Platform::removeJpegFiles(QStringLiteral("/Applications/Inddtmp"), &stop));
    const QStringList left = QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"Repaired_a.indd", "sub.jpg", "x.png"}));
}

// The work folder is shared with every user: what the program writes there
// is created exclusively, never through a link another user planted.
TEST(SharedFolder, StickyExclusiveAndLinkRefusingFiles)
{
    TempRoot root;
    const QString folder = root.path() + "/shared";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    EXPECT_TRUE(Platform::makeSticky(folder));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_ISVTX);
    EXPECT_EQ(st.st_mode & 0777, 0777u);
    EXPECT_FALSE(Platform::makeSticky(root.path() + "/missing"));

    // A victim elsewhere, and links to it under the names the program uses.
    const QString victim = root.path() + "/victim";
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("Agree\r\n");
    v.close();
    const QString planted = folder + "/temp.jpg";
    ASSERT_TRUE(QFile::link(victim, planted));

    QFile salvage(planted);
    ASSERT_TRUE(Platform::createExclusively(salvage, QIODevice::ReadWrite));
    salvage.write("salvaged");
    salvage.close();
    EXPECT_FALSE(QFileInfo(planted).isSymLink());
    QFile check(victim);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("Agree\r\n"));
    check.close();
    // An ordinary file left there is replaced, not appended to.
    QFile again(planted);
    ASSERT_TRUE(Platform::createExclusively(again));
    again.close();
    EXPECT_EQ(QFileInfo(planted).size(), 0);

    // Opening without following links: a link fails for reading and writing,
    // a file opens, a missing file is created for writing only.
    const QString marker = folder + "/.AgreementFile";
    ASSERT_TRUE(QFile::link(victim, marker));
    QFile viaLink(marker);
    EXPECT_FALSE(Platform::openWithoutFollowingLinks(viaLink, QIODevice::ReadOnly));
    EXPECT_FALSE(Platform::openWithoutFollowingLinks(viaLink, QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(QFileInfo(victim).size(), 7);
    QFile::remove(marker);
    QFile fresh(marker);
    EXPECT_FALSE(Platform::openWithoutFollowingLinks(fresh, QIODevice::ReadOnly));
    ASSERT_TRUE(Platform::openWithoutFollowingLinks(fresh, QIODevice::WriteOnly | QIODevice::Truncate));
    fresh.write("Agree\r\n");
    fresh.close();
    QFile reread(marker);
    ASSERT_TRUE(Platform::openWithoutFollowingLinks(reread, QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(reread.readLine(), QByteArray("Agree\n"));
    // A folder in its place is not a marker.
    QDir().mkpath(folder + "/dir");
    QFile dir(folder + "/dir");
    EXPECT_FALSE(Platform::openWithoutFollowingLinks(dir, QIODevice::ReadOnly));
}
