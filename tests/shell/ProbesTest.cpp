#include "platform/LinkPlist.h"
#include "ShellTestSupport.h"
#include "SystemProbes.h"
#include "platform/Paths.h"
#include "programs/Programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QString handlerDump(const QString &roleLine, bool roleBefore = true)
{
    const QString scheme = "            LSHandlerURLScheme = http;\n";
    QString s = "{\n    LSHandlers =     (\n                {\n            LSHandlerContentType = \"public.html\";\n        },\n"
                "                {\n";
    s += roleBefore ? roleLine + scheme : scheme + roleLine;
    s += "        }\n    );\n}\n";
    return s;
}

TEST(Probes, DefaultBrowserFromTheLaunchServicesDump)
{
    const struct { QString dump; QString current; QString expected; } cases[] = {
        {handlerDump("            LSHandlerRoleAll = \"com.google.chrome\";\n"), "", "Google Chrome"},
        {handlerDump("            LSHandlerRoleAll = \"org.mozilla.firefox3\";\n"), "", "firefox"},
        {handlerDump("            LSHandlerRoleAll = \"com.apple.Safari\";\n"), "", "Safari"},
        {handlerDump("            LSHandlerRoleAll = \"com.microsoft.explorer\";\n"), "", "Internet Explorer"},
        // The line before the scheme line has no role: the name stays as it was.
        {handlerDump("            LSHandlerRoleViewer = \"x\";\n", false), "opera", "opera"},
        // No http handler at all.
        {"{\n}\n", "Safari", ""},
        {"", "Safari", ""},
        // An https entry matches as well; a scheme line with the role on it.
        {"LSHandlerRoleAll = \"org.chromium.Chromium2\"; LSHandlerURLScheme = https;\n", "", "Chromium"},
        // A role line without quotes: no identifier, the name stays.
        {handlerDump("            LSHandlerRoleAll = none;\n"), "kept", "kept"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemProbes::browserFromLaunchServices(c.dump, c.current), c.expected) << c.dump.toStdString();
}

TEST(Probes, SystemVersionFromSwVers)
{
    EXPECT_EQ(SystemProbes::productVersion("ProductName:\tMac OS X\nProductVersion:\t10.6.8\nBuildVersion:\t10K549\n"),
              "10.6.8");
    EXPECT_EQ(SystemProbes::productVersion("ProductVersion\n"), "");
    EXPECT_EQ(SystemProbes::productVersion(""), "");
}

TEST(Probes, BundlePathsFromTheRegisterDump)
{
    const QString dump = "bundle\tid: 1\n\tpath: /Applications/firefox.app\nname: x\n"
                         "bundle\tid: 2\n\tpath: /Users/me/.Trash/firefox.app\n"
                         "other /Volumes/Old/firefox.app\n"
                         "bundle\tid: 3\n\tpath: /Applications/Safari.app\n";
    EXPECT_EQ(SystemProbes::bundlePaths(dump, "firefox.app"),
              QStringList({"/Applications/firefox.app", "/Users/me/.Trash/firefox.app"}));
}

TEST(Probes, InDesignNameFromTheFindersAnswer)
{
    const struct { QString answer; bool found; QString name; } cases[] = {
        {"Adobe InDesign CS6.0\n", true, "Adobe InDesign CS6.0"},
        {"Adobe InDesign CS5.5", true, "Adobe InDesign CS5.5"},
        {QString("Adobe InDesign C") + QChar(0) + "C", true, "Adobe InDesign CC"},
        {QString("Adobe InDesign C") + QChar(0x2603) + "C", true, "Adobe InDesign CC"},
        {"Adobe InDesign 2014", true, ""},
        {"x\nAdobe InDesign CC\n", true, "Adobe InDesign CC"},
        {"", false, ""},
        {"Adobe InDesign CC\n   \n", false, ""},
    };
    for (const auto &c : cases) {
        bool found = !c.found;
        EXPECT_EQ(SystemProbes::inDesignName(c.answer, &found), c.name) << c.answer.toStdString();
        EXPECT_EQ(found, c.found) << c.answer.toStdString();
    }
}

TEST(Probes, VolumeRowsAndStartupVolume)
{
    const QString list = "/dev/disk0\n"
                         "   #:                       TYPE NAME                    SIZE       IDENTIFIER\n"
                         "   0:      GUID_partition_scheme                        *500.1 GB   disk0\n"
                         "   1:                        EFI                         209.7 MB   disk0s1\n"
                         "   2:                  Apple_HFS Macintosh HD            499.2 GB   disk0s2\n"
                         "   3:                  Apple_HFS Data                    1.0 TB     disk0s3\n";
    const auto rows = SystemProbes::volumeRows(list);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, "Macintosh HD");
    EXPECT_EQ(rows[0].size, "499.2 GB");
    EXPECT_EQ(rows[1].name, "Data");
    EXPECT_EQ(SystemProbes::startupVolumeName("   Volume Name:              Macintosh HD\n"), "Macintosh HD");
    EXPECT_EQ(SystemProbes::startupVolumeName("   Volume Name:\n"), "");
    EXPECT_EQ(SystemProbes::startupVolumeName(""), "");
}

TEST(Probes, LinkListReadsFlatStringsAndMissingKeysAsEmpty)
{
    const QString plist = QStringLiteral(VK_SOURCE_DIR "/src/resources/bundle/VelmoraInDesignRepairLink.plist");
    for (const char *key : {"ViewSupportLink", "KBLink", "SubmitEnquiryLink", "EmailToSupport", "ReachUsName1",
                            "ReachUsNo6", "SkypeID", "SkypeLink", "KBName", "WebsiteLink", "WebsiteName",
                            "SubmitEnquiryName", "ContactSalesLink", "ContactSalesName", "BuyOnlineLink",
                            "BuyOnlineName", "EmailSalesLink", "Upgrade"})
        EXPECT_FALSE(LinkPlist::value(plist, key).isEmpty()) << key;
    EXPECT_EQ(LinkPlist::value(plist, "EmailToSupport"), "support@example.com");
    EXPECT_EQ(LinkPlist::value(plist, "NoSuchKey"), "");
    EXPECT_EQ(LinkPlist::value("/no/such/file.plist", "KBLink"), "");
}

// ------------------------------------------------------------ stand-ins

class Tools : public ShellTest {};

TEST_F(Tools, SwVersAndUsersAnswerFromThisMachine)
{
    const StandIn::Reply v = StandIn::runProgram("sw_vers", {}, {});
    ASSERT_TRUE(v.ok);
    const QString out = QString::fromUtf8(v.out);
    EXPECT_TRUE(out.startsWith("ProductName:\t"));
    EXPECT_TRUE(out.contains("\nProductVersion:\t"));
    EXPECT_TRUE(out.contains("\nBuildVersion:\t"));
    EXPECT_EQ(SystemProbes::productVersion(out), QSysInfo::productVersion());
    EXPECT_EQ(QString::fromUtf8(StandIn::runProgram("sw_vers", {"-productVersion"}, {}).out).trimmed(),
              QSysInfo::productVersion());
    const StandIn::Reply u = StandIn::runProgram("users", {}, {});
    ASSERT_TRUE(u.ok);
    EXPECT_FALSE(QString::fromUtf8(u.out).trimmed().isEmpty());
    EXPECT_FALSE(StandIn::runProgram("no-such-tool", {}, {}).ok);
}

TEST_F(Tools, DiskutilListsInfoAndMountsThisMachinesVolumes)
{
    const StandIn::Reply list = StandIn::runProgram("diskutil", {"list"}, {});
    ASSERT_TRUE(list.ok);
    const auto rows = SystemProbes::volumeRows(QString::fromUtf8(list.out));
    const auto volumes = StandIn::volumes();
    ASSERT_EQ(rows.size(), volumes.size());
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.first().mountPoint, "/");
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, QString(volumes[i].name).simplified());
        EXPECT_EQ(rows[i].size, StandIn::diskutilSize(volumes[i].bytes));
    }
    const StandIn::Reply info = StandIn::runProgram("diskutil", {"info", "/"}, {});
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(SystemProbes::startupVolumeName(QString::fromUtf8(info.out)), QString(volumes.first().name).simplified());
    EXPECT_FALSE(StandIn::runProgram("diskutil", {"info", "/no/such/volume"}, {}).ok);

    // Mounting makes "/Volumes/<name>" beneath the root lead to the volume.
    const StandIn::Reply mount = StandIn::runProgram("diskutil", {"mount", volumes.first().name}, {});
    ASSERT_TRUE(mount.ok) << mount.err.constData();
    EXPECT_TRUE(QString::fromUtf8(mount.out).startsWith("Volume " + volumes.first().name + " on "));
    EXPECT_TRUE(QFileInfo(Platform::volumesFolder() + "/" + volumes.first().name).isDir());
    EXPECT_TRUE(StandIn::runProgram("diskutil", {"mount", volumes.first().name}, {}).ok); // again: fine
    const StandIn::Reply bad = StandIn::runProgram("diskutil", {"mount", "No Such Volume; rm -rf /"}, {});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(QString::fromUtf8(bad.err), "Unable to find disk for No Such Volume; rm -rf /\n");
}

TEST_F(Tools, DiskutilSizesUseDecimalUnits)
{
    EXPECT_EQ(StandIn::diskutilSize(999), "999 B");
    EXPECT_EQ(StandIn::diskutilSize(209715200), "209.7 MB");
    EXPECT_EQ(StandIn::diskutilSize(499248103424LL), "499.2 GB");
}

TEST_F(Tools, DefaultsReadsTheBrowserAndKeepsWrittenValues)
{
    const StandIn::Reply ls = StandIn::runProgram(
        "defaults", {"read", "/Users/x/Library/Preferences/com.apple.LaunchServices"}, {});
    if (ls.ok)
        EXPECT_FALSE(SystemProbes::browserFromLaunchServices(QString::fromUtf8(ls.out), "").isEmpty());
    else
        EXPECT_TRUE(QString::fromUtf8(ls.err).contains("does not exist"));

    EXPECT_FALSE(StandIn::runProgram("defaults", {"read", "com.example.test", "Key"}, {}).ok);
    ASSERT_TRUE(StandIn::runProgram("defaults", {"write", "com.example.test", "Key", "-string", "a b"}, {}).ok);
    const StandIn::Reply r = StandIn::runProgram("defaults", {"read", "com.example.test", "Key"}, {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.out, QByteArray("a b\n"));
    EXPECT_TRUE(QFileInfo(root("/Library/Preferences")).isDir()); // kept beneath the root
}

TEST_F(Tools, OpenChecksPathsAndRecordsRequests)
{
    const StandIn::Reply missing = StandIn::runProgram("open", {root.path() + "/none.pdf"}, {});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(QString::fromUtf8(missing.err), "The file " + root.path() + "/none.pdf does not exist.\n");
    EXPECT_FALSE(StandIn::runProgram("open", {}, {}).ok);
    EXPECT_FALSE(StandIn::runProgram("open", {"-a"}, {}).ok);
    EXPECT_TRUE(StandIn::runProgram("open", {"-a", "Safari", "https://example.com/a b"}, {}).ok);
    EXPECT_TRUE(StandIn::runProgram("open", {"mailto:someone@example.com"}, {}).ok);
    EXPECT_EQ(StandIn::openRequests(),
              QList<QStringList>({{"-a", "Safari", "https://example.com/a b"}, {"mailto:someone@example.com"}}));
}

// Handed to the desktop, an address goes to its opener; where this machine
// has none, open fails as the Mac's does for an address no application
// claims, rather than reporting an opening that never happened.
TEST_F(Tools, OpenFailsWhereTheDesktopHasNoOpener)
{
    QTemporaryDir noPrograms;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", noPrograms.path().toUtf8());
    StandIn::setDesktopLaunch(true);
    const StandIn::Reply r = StandIn::runProgram("open", {"https://example.com/help"}, {});
    StandIn::setDesktopLaunch(false);
    qputenv("PATH", path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(QString::fromUtf8(r.err), "No application knows how to open https://example.com/help.\n");
}

TEST_F(Tools, LsregisterDumpsBundlesInTheRegistersForm)
{
    const StandIn::Reply r = StandIn::runProgram(
        "/System/Library/Frameworks/CoreServices.framework/Versions/A/Frameworks/LaunchServices.framework/"
        "Versions/A/Support/lsregister",
        {"-dump"}, {});
    ASSERT_TRUE(r.ok);
    const QString dump = QString::fromUtf8(r.out);
    for (const QString &line : dump.split('\n'))
        if (line.startsWith("bundle")) {
            EXPECT_TRUE(line.contains("id:"));
        }
    EXPECT_FALSE(StandIn::runProgram("lsregister", {}, {}).ok);
}

TEST_F(Tools, ChmodChangesModesBeneathTheRootOnly)
{
    const QString dir = root("/private/var/root");
    ASSERT_TRUE(QDir().mkpath(dir));
    auto mode = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const struct {
        const char *mode;
        int expected; // from 0700
    } cases[] = {
        {"a+x", 0711}, {"go+rx", 0755}, {"755", 0755}, {"u=rwx,go=", 0700}, {"o+X", 0701}, {"a-x", 0600}, {"+r", 0744},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0700), 0);
        const StandIn::Reply r = StandIn::runProgram("chmod", {c.mode, dir}, {});
        EXPECT_TRUE(r.ok) << c.mode << ": " << r.err.constData();
        EXPECT_EQ(mode(dir), c.expected) << c.mode;
    }

    // Outside the root, also through a link beneath it, nothing changes.
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::setPermissions(outside.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::link(outside.path(), root("/Volumes-link")));
    for (const QString &target : {outside.path(), root("/Volumes-link")}) {
        const StandIn::Reply r = StandIn::runProgram("chmod", {"a+x", target}, {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(QString::fromUtf8(r.err), "chmod: " + target + ": Operation not permitted\n");
    }
    EXPECT_EQ(mode(outside.path()), 0700);

    const StandIn::Reply missing = StandIn::runProgram("chmod", {"a+x", root("/no/such")}, {});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(QString::fromUtf8(missing.err), "chmod: " + root("/no/such") + ": No such file or directory\n");
    EXPECT_FALSE(StandIn::runProgram("chmod", {"a+q", dir}, {}).ok);
    EXPECT_FALSE(StandIn::runProgram("chmod", {"a+x"}, {}).ok);
    EXPECT_FALSE(StandIn::runProgram("chmod", {"-R", "a+x", dir}, {}).ok);
}

} // namespace
