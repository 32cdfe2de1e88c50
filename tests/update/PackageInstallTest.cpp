// Unpacking the package and putting the new bundle in place.
#include "UpdateTestSupport.h"
#include "update/BundleInstall.h"
#include "update/PackageUnpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString writeTemp(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath("package.zip");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

TEST(PackageUnpack, OnlyPlainFilesAndFoldersThatStayInside)
{
    using O = PackageUnpack::Outcome;
    const QString b = "VelmoraKestrinInDesignRepair.app/";
    const QByteArray good = makeZip(goodBundle());
    QByteArray truncated = good;
    truncated.truncate(good.size() / 2);
    const struct {
        const char *what;
        QByteArray zip;
        O outcome;
    } cases[] = {
        {"good", good, O::Ok},
        {"dot-dot", makeZip({{b + "Contents/../../../evil", ZipEntry::File, "x", {}, 0644}}), O::Refused},
        {"dot-dot first", makeZip({{"../evil", ZipEntry::File, "x", {}, 0644}}), O::Refused},
        {"absolute", makeZip({{"/tmp/evil", ZipEntry::File, "x", {}, 0644}}), O::Refused},
        {"symbolic link", makeZip(goodBundle() << ZipEntry{b + "Contents/link", ZipEntry::SymLink, {}, "/etc", 0777}),
         O::Refused},
        {"relative link", makeZip({{b + "Contents/Current", ZipEntry::SymLink, {}, "A", 0777}}), O::Refused},
        {"repeated", makeZip({{b + "a", ZipEntry::File, "1", {}, 0644}, {b + "a", ZipEntry::File, "2", {}, 0644}}),
         O::Refused},
        {"truncated", truncated, O::Damaged},
        {"not a zip", QByteArray("plain text, no archive"), O::Damaged},
    };
    for (const auto &c : cases) {
        QTemporaryDir work;
        const QString dest = work.filePath("out");
        QDir().mkdir(dest);
        const PackageUnpack::Result r = PackageUnpack::unpack(writeTemp(work, c.zip), dest);
        EXPECT_EQ(int(r.outcome), int(c.outcome)) << c.what << ": " << r.detail.toStdString();
        // Nothing was ever written outside the folder.
        EXPECT_FALSE(QFileInfo::exists(work.filePath("evil"))) << c.what;
    }

    QTemporaryDir work;
    const QString dest = work.filePath("out");
    QDir().mkdir(dest);
    ASSERT_TRUE(PackageUnpack::unpack(writeTemp(work, good), dest).ok());
    const QFileInfo exe(dest + "/" + b + "Contents/MacOS/VelmoraKestrinInDesignRepair");
    EXPECT_TRUE(exe.isExecutable());
    EXPECT_FALSE(QFileInfo(dest + "/" + b + "Contents/Info.plist").isExecutable());
    EXPECT_FALSE(exe.permissions() & QFileDevice::WriteOther);
}

class BundleInstallTest : public UpdateTest {
protected:
    // A new bundle outside the install folder, as the unpack leaves it.
    QString newBundle()
    {
        const QString dir = staging.filePath("VelmoraKestrinInDesignRepair.app/Contents/MacOS");
        QDir().mkpath(dir);
        QFile f(dir + "/VelmoraKestrinInDesignRepair");
        f.open(QIODevice::WriteOnly);
        f.write("new");
        return staging.filePath("VelmoraKestrinInDesignRepair.app");
    }
    QString target() const { return BundleInstall::targetFor(BundleInstall::runningBundle()); }
    QTemporaryDir staging;
};

TEST_F(BundleInstallTest, NewBundleReplacesTheOldOrNothingChanges)
{
    EXPECT_EQ(BundleInstall::runningBundle(), root("/Applications/VelmoraKestrinInDesignRepair.app"));
    installOld();
    ASSERT_TRUE(BundleInstall::install(newBundle(), target()).ok);
    EXPECT_EQ(installedMarker(), "new");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();

    // A failure at each step leaves the installed bundle as it was, and no
    // half-made copy beside it.
    for (const char *step : {"stage", "aside", "move in"}) {
        installOld("old");
        BundleInstall::setStepHook([step](const QString &s) { return s != QLatin1String(step); });
        const BundleInstall::Result r = BundleInstall::install(newBundle(), target());
        EXPECT_FALSE(r.ok) << step;
        EXPECT_EQ(r.failedStep, QLatin1String(step));
        EXPECT_EQ(installedMarker(), "old") << step;
        EXPECT_TRUE(leftovers().isEmpty()) << step << ": " << leftovers().join(", ").toStdString();
        QDir(staging.filePath("VelmoraKestrinInDesignRepair.app")).removeRecursively();
    }
    BundleInstall::setStepHook(nullptr);

    // A first install (no bundle there yet) just moves the new one in.
    QDir(root("/Applications/VelmoraKestrinInDesignRepair.app")).removeRecursively();
    ASSERT_TRUE(BundleInstall::install(newBundle(), target()).ok);
    EXPECT_EQ(installedMarker(), "new");
}

TEST_F(BundleInstallTest, TheCodeSignatureIsCheckedThroughTheRunner)
{
    const QString bundle = newBundle();
    EXPECT_FALSE(BundleInstall::signatureVerified(bundle));
    QDir().mkpath(bundle + "/Contents/_CodeSignature");
    QFile seal(bundle + "/Contents/_CodeSignature/CodeResources");
    seal.open(QIODevice::WriteOnly);
    seal.close();
    EXPECT_TRUE(BundleInstall::signatureVerified(bundle));
    EXPECT_FALSE(BundleInstall::signatureVerified(bundle + "-missing"));
}

} // namespace
