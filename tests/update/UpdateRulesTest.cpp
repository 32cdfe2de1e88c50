// The rules the update decides by: version numbers, the server's address,
// the signed manifest.
#include "UpdateTestSupport.h"
#include "update/UpdateManifest.h"
#include "update/UpdateServer.h"
#include "update/UpdateVersion.h"

#include <QCryptographicHash>

namespace {

using UpdateVersion::Offer;

TEST(UpdateVersion, ServerLinesAreComparedNumberByNumber)
{
    const struct {
        const char *line;
        const char *recorded;
        Offer offer;
    } cases[] = {
        {"1.0.0.0", "1.0.0.0", Offer::None},
        {"  1.0.1.0 \t", "1.0.0.0", Offer::Minor},
        {"1.0.0.1", "", Offer::Minor},
        {"2.0.0.0", "1.0.0.0", Offer::Major},
        {"10.0.0.0", "1.0.0.0", Offer::Major},   // not read as "1"
        {"11.0.0.0", "1.0.0.0", Offer::Major},   // does not "contain" 1.0.0.0
        {"0.9.0.0", "1.0.0.0", Offer::None},     // older is no update
        {"0.9.9.9", "", Offer::None},
        {"1.0.1.0", "1.0.1.0", Offer::None},     // installed already (recorded after an install)
        {"1.0.1.0", "1.0.2.0", Offer::None},
        {"1.0.1.0", "garbage", Offer::Minor},    // an unreadable record does not count
        {"1.0", "", Offer::None},                // 1.0.0.0
        {"1.1", "", Offer::Minor},
        {"", "", Offer::Unreadable},
        {"1.0.1.0.0", "", Offer::Unreadable},          // five fields
        {"1.0.a.0", "", Offer::Unreadable},
        {"1..0.0", "", Offer::Unreadable},
        {"-1.0.0.0", "", Offer::Unreadable},
        {"1 .0.1.0", "", Offer::Unreadable},
        {"9999999999.0.0.0", "", Offer::Unreadable},   // past what a field may hold
        {"<b>2.0.0.0</b>", "", Offer::Unreadable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdateVersion::classify(QString::fromLatin1(c.line), QString::fromLatin1(c.recorded)), c.offer)
            << c.line << " against " << c.recorded;

    QVector<int> a, b;
    ASSERT_TRUE(UpdateVersion::parse("10.0.0.0", &a));
    ASSERT_TRUE(UpdateVersion::parse("9.1.0.0", &b));
    EXPECT_EQ(UpdateVersion::compare(a, b), 1);
    EXPECT_EQ(UpdateVersion::compare(b, a), -1);
    EXPECT_STREQ(UpdateVersion::Current, "1.0.0.0");
}

TEST(UpdateServer, OnlyHttpsOrTheLoopbackAndCredentialsNeverInTheAddress)
{
    const struct {
        const char *address;
        bool usable;
        const char *base;
    } cases[] = {
        {"https://updates.example.com/velmora/", true, "https://updates.example.com/velmora/"},
        {"https://updates.example.com/velmora", true, "https://updates.example.com/velmora/"},
        {"HTTPS://updates.example.com/a/", true, "https://updates.example.com/a/"},
        {"http://127.0.0.1:8080/u/", true, "http://127.0.0.1:8080/u/"},
        {"http://127.0.0.2/u/", true, "http://127.0.0.2/u/"},
        {"http://localhost/u/", true, "http://localhost/u/"},
        {"http://[::1]:81/u/", true, "http://[::1]:81/u/"},
        {"http://updates.example.com/velmora/", false, ""},
        {"http://127.example.com/", false, ""},
        {"http://10.0.0.1/", false, ""},
        {"ftp://updates.example.com/", false, ""},
        {"file:///var/tmp/", false, ""},
        {"updates.example.com/velmora/", false, ""},
        {"https://updates.example.com/v/?a=1", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        const UpdateServer::Location l = UpdateServer::locate(QString::fromLatin1(c.address));
        EXPECT_EQ(l.usable(), c.usable) << c.address;
        if (c.usable)
            EXPECT_EQ(l.base.toString(), QString::fromLatin1(c.base)) << c.address;
        else
            EXPECT_TRUE(l.file(UpdateServer::VersionFile).isEmpty()) << c.address;
    }

    const UpdateServer::Location withLogin = UpdateServer::locate("https://ann:s3cret@updates.example.com/v/");
    EXPECT_EQ(withLogin.user, "ann");
    EXPECT_EQ(withLogin.password, "s3cret");
    EXPECT_EQ(withLogin.file(UpdateServer::PackageFile).toString(),
              "https://updates.example.com/v/VelmoraKestrinInDesignRepair.zip");
    // Credentials given as settings win over those in the address.
    const UpdateServer::Location set = UpdateServer::locate("https://ann:s3cret@updates.example.com/v/", "bob", "pw");
    EXPECT_EQ(set.user, "bob");
    EXPECT_EQ(set.password, "pw");
    EXPECT_FALSE(set.base.toString().contains("ann"));
}

TEST(UpdateManifest, OnlyAManifestSignedByTheTrustedKeyAndWellFormedCounts)
{
    const QByteArray sha = QCryptographicHash::hash("package", QCryptographicHash::Sha256);
    const QByteArray manifest = UpdateManifest::compose("1.0.1.0", 7, sha);
    const QByteArray signature = signWithTestKey(manifest);
    EXPECT_TRUE(UpdateManifest::signatureValid(manifest, signature, testPublicKey()));

    QByteArray altered = manifest;
    altered.replace("1.0.1.0", "1.0.9.0");
    EXPECT_FALSE(UpdateManifest::signatureValid(altered, signature, testPublicKey()));
    QByteArray otherKey = testPublicKey();
    otherKey[0] = char(otherKey[0] ^ 1);
    EXPECT_FALSE(UpdateManifest::signatureValid(manifest, signature, otherKey));
    EXPECT_FALSE(UpdateManifest::signatureValid(manifest, "not base64 !!", testPublicKey()));
    EXPECT_FALSE(UpdateManifest::signatureValid(manifest, signature.left(20), testPublicKey()));
    EXPECT_FALSE(UpdateManifest::signatureValid(manifest, signature, QByteArray()));

    UpdateManifest::Manifest m;
    ASSERT_TRUE(UpdateManifest::parse(manifest, &m));
    EXPECT_EQ(m.version, "1.0.1.0");
    EXPECT_EQ(m.package, "VelmoraKestrinInDesignRepair.zip");
    EXPECT_EQ(m.size, 7);
    EXPECT_EQ(m.sha256, sha);

    const QByteArray head = QByteArray(UpdateManifest::Heading) + "\n";
    const QByteArray good = "version: 1.0.1.0\npackage: VelmoraKestrinInDesignRepair.zip\nsize: 7\nsha256: " + sha.toHex() + "\n";
    const QByteArray broken[] = {
        good,                                                         // no heading
        head + "version: 1.0.1.0\nsize: 7\nsha256: " + sha.toHex(),  // no package
        head + good + "size: 8\n",                                    // repeated
        head + QByteArray(good).replace("size: 7", "size: -7"),
        head + QByteArray(good).replace("size: 7", "size: 7x"),
        head + QByteArray(good).replace("size: 7", "size: 99999999999999"),
        head + QByteArray(good).replace(sha.toHex(), sha.toHex().left(62)),
        head + QByteArray(good).replace(sha.toHex(), sha.toHex().toUpper()),
        head + good + "extra: 1\n",
        head + good + "no colon\n",
    };
    for (const QByteArray &b : broken)
        EXPECT_FALSE(UpdateManifest::parse(b, &m)) << b.constData();
}

} // namespace
