#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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
