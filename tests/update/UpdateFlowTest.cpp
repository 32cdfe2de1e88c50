// The update from the menu's point of view: check, offer, download and
// install against a local server, and every way it can fail.
#include "UpdateTestSupport.h"
#include "programs/Programs.h"
#include "records/RunState.h"
#include "update/AboutDialog.h"
#include "update/BundleInstall.h"
#include "update/PackageUnpack.h"
#include "update/ProductHost.h"
#include "update/QCheckUpdate.h"
#include "update/QDownloadApp.h"
#include "update/QMajorUpdate.h"
#include "update/QShowUpdate.h"
#include "update/UpdateServer.h"
#include "update/UpdateSession.h"
#include "update/VersionRecord.h"
#include "widgets/WindowFit.h"
#include "update/OrderDialog.h"
#include "update/UpdateState.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cerrno>

namespace {

template <class T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

class UpdateFlow : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        useServer(server);
        installOld();
    }

    void discardDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Runs a check from start to end, as the menu entry does.
    void runCheck()
    {
        QCheckUpdate check(pMainWnd);
        // A check that never ends fails the test rather than hanging it.
        QTimer::singleShot(20000, &check, [&check]() {
            ADD_FAILURE() << "the check did not end";
            check.reject();
        });
        ProductHost::runModal(&check);
    }

    // Check, then Update in the offer: the download dialog.
    QDownloadApp *startDownload()
    {
        runCheck();
        auto *offer = mainWindow->findChild<QShowUpdate *>();
        if (!offer) {
            ADD_FAILURE() << "no update was offered";
            return nullptr;
        }
        child<QPushButton>(offer, "UpdateButton")->click();
        return mainWindow->findChild<QDownloadApp *>();
    }

    // Waits until the download has installed or failed.
    static bool settle(QDownloadApp *d)
    {
        auto *ok = child<QPushButton>(d, "OkButton");
        auto *progress = child<QLabel>(d, "DownLoadProgressLabel");
        return QTest::qWaitFor(
            [&]() {
                const QString t = progress->text();
                return ok->isVisibleTo(d) || t.startsWith("Failed") || t.startsWith("Download failed")
                    || t.startsWith("Update not installed");
            },
            60000);
    }

    LocalUpdateServer server;
};

TEST_F(UpdateFlow, TheCheckOffersOnlyANewerVersion)
{
    const struct {
        const char *line;     // null: the version file is missing (404)
        const char *message;  // the box shown, or empty
        const char *offer;    // class of the offer shown, or empty
        bool whole = false;   // the line is the whole reply (else a second line follows)
    } cases[] = {
        {"1.0.0.0", "Application has all latest updates.", ""},
        {"0.9.0.0", "Application has all latest updates.", ""},
        {" 1.0.1.0 ", "", "QShowUpdate"},
        {"\xEF\xBB\xBF" "1.0.1.0", "", "QShowUpdate"}, // a byte-order mark is no part of the version
        {"2.0.0.0", "", "QMajorUpdate"},
        {"11.0.0.0", "", "QMajorUpdate"},
        {nullptr, "The check for updates failed: the update server answered 404 (Not Found).", ""},
        // A reply that names no version is a failed check, never "up to date".
        {"not a version",
         "The check for updates failed: the first line of the update server's reply, \"not a version\", is not a "
         "version number.", ""},
        {"1.0.", // cut short
         "The check for updates failed: the first line of the update server's reply, \"1.0.\", is not a version "
         "number.", ""},
        {"<!DOCTYPE html><html><body>Sign in to the network</body></html>",
         "The check for updates failed: the update server's reply is a web page, not the version file.", ""},
        {"", "The check for updates failed: the first line of the update server's reply is empty, not a version number.",
         ""},
        {"", "The check for updates failed: the update server's reply is empty.", "", true},
        {"\x01\x02garbage\tthat runs on and on past what a message should quote",
         "The check for updates failed: the first line of the update server's reply, \"??garbage?that runs on and on "
         "past what \u2026\", is not a version number.", ""},
    };
    for (const auto &c : cases) {
        shown.clear();
        UpdateSession::reset();
        if (c.line)
            server.serve(UpdateServer::VersionFile, QByteArray(c.line) + (c.whole ? "" : "\nsecond line ignored\n"));
        else
            server.answer(UpdateServer::VersionFile, {404, "Not Found", "<html>gone</html>"});
        runCheck();
        discardDeleted();
        const QString what = QString::fromLatin1(c.line ? c.line : "404");
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1) << what.toStdString();
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message)) << what.toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << what.toStdString();
        }
        QDialog *offer = mainWindow->findChild<QShowUpdate *>();
        if (!offer)
            offer = mainWindow->findChild<QMajorUpdate *>();
        EXPECT_EQ(offer ? QString::fromLatin1(offer->metaObject()->className()) : QString(),
                  QString::fromLatin1(c.offer))
            << what.toStdString();
        EXPECT_EQ(UpdateVersionAvailable, *c.offer != 0) << what.toStdString();
        if (offer) {
            EXPECT_TRUE(offer->isVisible());
            EXPECT_EQ(child<QTextEdit>(offer, "textEdit")->toPlainText(),
                      QString("New version details: \nUpdate: VelmoraKestrinInDesignRepair ")
                          + QString::fromUtf8(c.line).remove(QChar(0xFEFF)) + "\n");
            offer->close();
            discardDeleted();
        }
    }
    // The last offer was the major release.
    EXPECT_STREQ(softwareUpdate.type, "Major");
    EXPECT_STREQ(softwareUpdate.version, "11.0.0.0");
    EXPECT_STREQ(softwareUpdate.updateText, "Major Update");

}

// Every box the update shows carries the program's title, whole in its title
// bar, however short its text.
TEST_F(UpdateFlow, EveryMessageShowsTheProgramsWholeTitle)
{
    server.serve(UpdateServer::VersionFile, "1.0.0.0\n");
    runCheck();
    discardDeleted();
    server.answer(UpdateServer::VersionFile, {404, "Not Found", {}});
    runCheck();
    discardDeleted();
    publishUpdate(server, "1.0.1.0", makeZip(goodBundle("new")));
    server.answer(UpdateServer::ManifestFile, {404, "File not found", {}});
    QDownloadApp *d = startDownload();
    ASSERT_TRUE(d);
    ASSERT_TRUE(settle(d));
    QStringList texts;
    for (const Shown &box : shown) {
        texts << box.text;
        EXPECT_EQ(box.title, "Velmora Kestrin InDesign Repair") << box.text.toStdString();
        EXPECT_TRUE(box.wholeTitle) << box.text.toStdString();
    }
    // The missing manifest is said once, in the download dialog itself.
    EXPECT_EQ(texts, QStringList({"Application has all latest updates.",
                                  "The check for updates failed: the update server answered 404 (Not Found)."}));
    EXPECT_EQ(child<QLabel>(d, "DownLoadProgressLabel")->text(),
              "The update's manifest (VelmoraKestrinInDesignRepair.manifest) was not found on the server (404).");
    d->close();
    discardDeleted();
}

// A request the server refuses is a failed check that names the server's
// answer, never "No update found." (the words for nothing newer).
TEST_F(UpdateFlow, ARefusedRequestIsAFailedCheckThatSaysTheServersAnswer)
{
    const struct {
        LocalUpdateServer::Answer answer;
        const char *message;
    } cases[] = {
        {{500, "Internal Server Error", "<html>oops</html>"},
         "The check for updates failed: the update server answered 500 (Internal Server Error)."},
        {{404, "Not Found", {}}, "The check for updates failed: the update server answered 404 (Not Found)."},
        {{403, "Forbidden", "denied"}, "The check for updates failed: the update server answered 403 (Forbidden)."},
        // No reason phrase: the status's standard one, whether the line
        // ends in a space or at its code; a code with none stands alone.
        {{503, "", {}}, "The check for updates failed: the update server answered 503 (Service Unavailable)."},
        {{503, "", {}, -1, true}, "The check for updates failed: the update server answered 503 (Service Unavailable)."},
        {{404, "", {}, -1, true}, "The check for updates failed: the update server answered 404 (Not Found)."},
        {{599, "", {}, -1, true}, "The check for updates failed: the update server answered 599."},
        // A redirect is not followed: the file is not where it was asked for.
        {{301, "Moved Permanently", {}}, "The check for updates failed: the update server answered 301 (Moved Permanently)."},
        // The reason phrase is the server's text: shown plain, its control
        // characters as blanks.
        {{500, "Bad\x01 <b>thing</b>", {}}, "The check for updates failed: the update server answered 500 (Bad  <b>thing</b>)."},
    };
    for (const auto &c : cases) {
        shown.clear();
        UpdateSession::reset();
        UpdateVersionAvailable = true; // left from an earlier offer
        server.answer(UpdateServer::VersionFile, c.answer);
        runCheck();
        discardDeleted();
        ASSERT_EQ(shown.size(), 1) << c.message;
        EXPECT_EQ(shown[0].text, QString::fromLatin1(c.message)) << "said: " << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].title, "Velmora Kestrin InDesign Repair") << c.message;
        EXPECT_FALSE(UpdateVersionAvailable) << c.message;
        EXPECT_FALSE(mainWindow->findChild<QShowUpdate *>()) << c.message;
        EXPECT_FALSE(mainWindow->findChild<QMajorUpdate *>()) << c.message;
    }
}

// A check that cannot be made says why, in one message, and offers nothing.
TEST_F(UpdateFlow, AFailedCheckSaysWhy)
{
    UntrustedTlsServer tls;
    const struct {
        QString address;
        const char *message;
    } cases[] = {
        {"https://no-such-host.invalid/",
         "The check for updates failed: the update server could not be found (is the computer connected to the network?)."},
        {"https://127.0.0.1:1/", "The check for updates failed: the update server refused the connection."},
        {"http://updates.example.com/",
         "The check for updates failed: the update server's address is not a secure (https) address."},
        {tls.base(), "The check for updates failed: the update server's certificate is not trusted."},
    };
    for (const auto &c : cases) {
        if (c.address == tls.base() && !UntrustedTlsServer::available())
            continue; // no TLS in this Qt
        shown.clear();
        UpdateSession::reset();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "KestrinInDesignRepair.update")
            .setValue("address", c.address);
        runCheck();
        discardDeleted();
        ASSERT_EQ(shown.size(), 1) << c.message;
        EXPECT_EQ(shown[0].text, QString::fromLatin1(c.message));
        EXPECT_FALSE(UpdateVersionAvailable) << c.message;
        EXPECT_FALSE(mainWindow->findChild<QShowUpdate *>()) << c.message;
    }
}

TEST_F(UpdateFlow, OffersKeepTheServersTextPlainAndTheServersAddressHidden)
{
    server.serve(UpdateServer::VersionFile, "1.0.1.0\n");
    runCheck();
    auto *minor = mainWindow->findChild<QShowUpdate *>();
    ASSERT_TRUE(minor);
    EXPECT_EQ(minor->size(), QSize(491, 366));
    EXPECT_EQ(minor->windowTitle(), "Velmora Kestrin InDesign Repair");
    EXPECT_STREQ(softwareUpdate.type, "Minor");
    EXPECT_STREQ(softwareUpdate.version, "1.0.1.0");
    EXPECT_STREQ(softwareUpdate.updateText, "Minor Update");
    EXPECT_TRUE(child<QTextEdit>(minor, "textEdit")->isReadOnly());
    EXPECT_TRUE(child<QPushButton>(minor, "UpdateButton")->styleSheet().contains(":/images/normalButton.png"));
    child<QPushButton>(minor, "CancelButton")->click();
    discardDeleted();
    EXPECT_FALSE(mainWindow->findChild<QShowUpdate *>());
    EXPECT_FALSE(mainWindow->findChild<QDownloadApp *>());

    // The major notice links to the shop, never to the update server.
    server.serve(UpdateServer::VersionFile, "2.0.0.0\n");
    strDefaultBrowser = "Safari";
    runCheck();
    auto *major = mainWindow->findChild<QMajorUpdate *>();
    ASSERT_TRUE(major);
    auto *link = child<QLabel>(major, "Upgrade_Link");
    EXPECT_EQ(link->text(), "<a href=\"https://sales.example.com/velmora/buy/indesign-repair/\">Visit upgrade page</>");
    EXPECT_FALSE(link->text().contains("127.0.0.1"));
    StandIn::clearOpenRequests();
    emit link->linkActivated("https://sales.example.com/velmora/buy/indesign-repair/");
    ASSERT_EQ(StandIn::openRequests().size(), 1);
    EXPECT_EQ(StandIn::openRequests()[0],
              QStringList({"-a", "Safari", "https://sales.example.com/velmora/buy/indesign-repair/"}));
    child<QPushButton>(major, "CancelButton")->click();
    discardDeleted();
    EXPECT_FALSE(mainWindow->findChild<QMajorUpdate *>());
    // Nothing but the version file was asked for.
    for (const QString &p : server.paths())
        EXPECT_TRUE(p.endsWith("VelmoraKestrinInDesignRepair.txt")) << p.toStdString();
}

TEST_F(UpdateFlow, AGoodUpdateIsVerifiedInstalledAndRecorded)
{
    publishUpdate(server, "1.0.1.0", makeZip(goodBundle("new")));
    QDownloadApp *d = startDownload();
    ASSERT_TRUE(d);
    EXPECT_EQ(child<QLabel>(d, "InfoLabel")->text(), "Please wait process will take few seconds or minutes ");
    const QString work = d->workFolder();
    EXPECT_TRUE(work.startsWith(root("/var/tmp/Velmora-update-")));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(work).permissions() & others, 0); // 0700
    ASSERT_TRUE(settle(d));

    EXPECT_TRUE(child<QLabel>(d, "RestartLabel")->isVisibleTo(d));
    EXPECT_TRUE(child<QLabel>(d, "RestartLabel")->text().contains("Update successfully installed"));
    EXPECT_FALSE(child<QProgressBar>(d, "ExeDownLoadProgressBar")->isVisibleTo(d));
    EXPECT_EQ(installedMarker(), "new");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(server.paths(), QStringList({"/updates/VelmoraKestrinInDesignRepair.txt",
                                           "/updates/VelmoraKestrinInDesignRepair.manifest",
                                           "/updates/VelmoraKestrinInDesignRepair.manifest.sig",
                                           "/updates/VelmoraKestrinInDesignRepair.zip"}));

    QSettings record(QSettings::NativeFormat, QSettings::UserScope, "apple", "VelmoraKestrinInDesignRepair.db");
    EXPECT_EQ(record.value("VNo").toString(), "1.0.1.0");
    EXPECT_EQ(record.value("VInfoType").toString(), "Minor");
    EXPECT_EQ(record.value("VUpdate").toString(), "Minor Update");

    // A check now finds nothing newer: the installed version counts.
    shown.clear();
    runCheck();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Application has all latest updates.");

    // OK ends the program, but only once a running repair has stopped.
    busy = true;
    child<QPushButton>(d, "OkButton")->click();
    QTest::qWait(700);
    EXPECT_EQ(quitCalls, 0);
    EXPECT_TRUE(child<QLabel>(d, "DownLoadProgressLabel")->text().startsWith("Closes when"));
    busy = false;
    EXPECT_TRUE(QTest::qWaitFor([&]() { return quitCalls == 1; }, 60000));
}

TEST_F(UpdateFlow, EveryFailureSaysWhyAndLeavesTheProgramAsItWas)
{
    const QByteArray good = makeZip(goodBundle("new"));
    QByteArray truncated = good;
    truncated.truncate(good.size() / 2);
    QList<ZipEntry> unsigned_ = goodBundle("new");
    unsigned_.removeLast();
    const QString b = "VelmoraKestrinInDesignRepair.app/Contents/";

    const struct {
        const char *what;
        std::function<void()> publish;
        const char *headline;
        const char *detail;
    } cases[] = {
        {"package missing",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             server.answer(UpdateServer::PackageFile, {404, "Not Found", {}});
         },
         "The update package (VelmoraKestrinInDesignRepair.zip) was not found on the server (404).", ""},
        {"manifest missing",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             server.answer(UpdateServer::ManifestFile, {404, "Not Found", {}});
         },
         "The update's manifest (VelmoraKestrinInDesignRepair.manifest) was not found on the server (404).", ""},
        {"signature missing",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             server.answer(UpdateServer::SignatureFile, {404, "Not Found", {}});
         },
         "The update's signature (VelmoraKestrinInDesignRepair.manifest.sig) was not found on the server (404).", ""},
        {"manifest refused",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             server.answer(UpdateServer::ManifestFile, {500, "Internal Server Error", "<html>oops</html>"});
         },
         "The update's manifest (VelmoraKestrinInDesignRepair.manifest) could not be downloaded: the update server "
         "answered 500 (Internal Server Error).", ""},
        {"wrong hash",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             server.serve(UpdateServer::PackageFile, makeZip(goodBundle("bad"))); // same size
         },
         "Update not installed.", "damaged or has been altered"},
        {"longer than announced",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             server.serve(UpdateServer::PackageFile, good + QByteArray(4096, 'x'));
         },
         "The update package (VelmoraKestrinInDesignRepair.zip) could not be downloaded: the server sent more than "
         "expected.", ""},
        {"bad signature",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             server.serve(UpdateServer::SignatureFile, signWithTestKey("another manifest"));
         },
         "Update not installed.", "signature could not be verified"},
        {"signed older release",
         [&]() { publishUpdate(server, "1.0.1.0", good, "0.9.0.0"); },
         "Update not installed.", "not newer than the installed version"},
        {"signed other release",
         [&]() { publishUpdate(server, "1.0.1.0", good, "1.0.2.0"); },
         "Update not installed.", "not the version that was offered"},
        {"dot-dot entry",
         [&]() {
             publishUpdate(server, "1.0.1.0",
                           makeZip(goodBundle() << ZipEntry{b + "../../../../Applications/evil", ZipEntry::File, "x", {}, 0644}));
         },
         "Update not installed.", "link or leaves its folder"},
        {"symbolic link",
         [&]() {
             publishUpdate(server, "1.0.1.0",
                           makeZip(goodBundle() << ZipEntry{b + "Frameworks", ZipEntry::SymLink, {}, "/Applications", 0777}));
         },
         "Update not installed.", "link or leaves its folder"},
        {"unpack fails", [&]() { publishUpdate(server, "1.0.1.0", truncated); },
         "Update not installed.", "could not be unpacked"},
        {"no application", [&]() { publishUpdate(server, "1.0.1.0", makeZip({{"readme.txt", ZipEntry::File, "hi", {}, 0644}})); },
         "Update not installed.", "holds no application"},
        {"not signed", [&]() { publishUpdate(server, "1.0.1.0", makeZip(unsigned_)); },
         "Update not installed.", "code signature"},
        {"copy fails",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             BundleInstall::setStepHook([](const QString &step) { return step != "stage"; });
         },
         "Update not installed.", "could not be put in place"},
        {"connection cut during the download",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             LocalUpdateServer::Answer cut;
             cut.body = good;
             cut.cutAfter = good.size() / 2;
             server.answer(UpdateServer::PackageFile, cut);
         },
         "The update package (VelmoraKestrinInDesignRepair.zip) could not be downloaded: the download was "
         "interrupted.", ""},
        {"connection cut during the signature",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             LocalUpdateServer::Answer cut;
             cut.body = signWithTestKey("x");
             cut.cutAfter = 10;
             server.answer(UpdateServer::SignatureFile, cut);
         },
         "The update's signature (VelmoraKestrinInDesignRepair.manifest.sig) could not be downloaded: the download was "
         "interrupted.", ""},
        {"manifest refused with a bare status line",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             server.answer(UpdateServer::ManifestFile, {503, "", {}, -1, true});
         },
         "The update's manifest (VelmoraKestrinInDesignRepair.manifest) could not be downloaded: the update server "
         "answered 503 (Service Unavailable).", ""},
        {"disk full while unpacking",
         [&]() {
             publishUpdate(server, "1.0.1.0", good);
             PackageUnpack::setWriteHook([](const QString &) { return ENOSPC; });
         },
         "Update not installed.", "The disk is full"},
    };
    for (const auto &c : cases) {
        shown.clear();
        UpdateSession::reset();
        BundleInstall::setStepHook(nullptr);
        PackageUnpack::setWriteHook(nullptr);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "apple", "VelmoraKestrinInDesignRepair.db").clear();
        installOld();
        c.publish();
        QDownloadApp *d = startDownload();
        ASSERT_TRUE(d) << c.what;
        ASSERT_TRUE(settle(d)) << c.what;
        EXPECT_EQ(child<QLabel>(d, "DownLoadProgressLabel")->text(), QString::fromLatin1(c.headline))
            << c.what << ": " << child<QLabel>(d, "DownLoadProgressLabel")->text().toStdString();
        const QString info = child<QLabel>(d, "InfoLabel")->text();
        if (*c.detail) {
            EXPECT_TRUE(info.contains(QString::fromLatin1(c.detail))) << c.what << ": " << info.toStdString();
            EXPECT_TRUE(info.endsWith("The installed application is unchanged.")) << c.what;
        }
        EXPECT_FALSE(child<QLabel>(d, "RestartLabel")->isVisibleTo(d)) << c.what;
        EXPECT_EQ(installedMarker(), "old") << c.what;
        EXPECT_TRUE(leftovers().isEmpty()) << c.what << ": " << leftovers().join(", ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(root("/Applications/evil"))) << c.what;
        EXPECT_NE(VersionRecord::installedVersion(), "1.0.1.0") << c.what;
        EXPECT_FALSE(UpdateSession::downloading()) << c.what;
        // Said once: in the dialog, never again in a box of its own.
        EXPECT_TRUE(shown.isEmpty()) << c.what << ": " << (shown.isEmpty() ? "" : shown[0].text.toStdString());
        // Whole in the room the dialog gives it.
        auto *headline = child<QLabel>(d, "DownLoadProgressLabel");
        EXPECT_LE(headline->heightForWidth(headline->width()), headline->height()) << c.what;
        EXPECT_LE(headline->geometry().right(), d->width()) << c.what;
        EXPECT_LE(headline->geometry().bottom(), d->height()) << c.what;
        // Every end offers a way out: OK, which closes the dialog and
        // neither records a version nor ends the program.
        auto *ok = child<QPushButton>(d, "OkButton");
        EXPECT_TRUE(ok->isVisibleTo(d) && ok->isEnabled()) << c.what;
        QPointer<QDownloadApp> open(d);
        d->show();
        ok->click();
        discardDeleted();
        EXPECT_TRUE(open.isNull() || !open->isVisible()) << c.what;
        EXPECT_EQ(quitCalls, 0) << c.what;
        EXPECT_NE(VersionRecord::installedVersion(), "1.0.1.0") << c.what;
        if (open) {
            open->close();
            discardDeleted();
        }
    }
}

// The new application cannot be moved in and the old one cannot be put back:
// the message says where the old one is, not that nothing changed.
TEST_F(UpdateFlow, WhenTheOldApplicationCannotBePutBackTheMessageSaysWhereItIs)
{
    publishUpdate(server, "1.0.1.0", makeZip(goodBundle("new")));
    BundleInstall::setStepHook([](const QString &step) { return step != "move in" && step != "put back"; });
    QDownloadApp *d = startDownload();
    ASSERT_TRUE(d);
    ASSERT_TRUE(settle(d));
    BundleInstall::setStepHook(nullptr);
    EXPECT_EQ(child<QLabel>(d, "DownLoadProgressLabel")->text(), "Update not installed.");
    const QString info = child<QLabel>(d, "InfoLabel")->text();
    const QString prefix = "The new application could not be put in place, and the old one could not be put back: it is at ";
    ASSERT_TRUE(info.startsWith(prefix)) << info.toStdString();
    EXPECT_FALSE(info.contains("unchanged")) << info.toStdString();
    const QString oldAt = info.mid(prefix.size()).chopped(1);
    QFile executable(oldAt + "/Contents/MacOS/VelmoraKestrinInDesignRepair");
    ASSERT_TRUE(executable.open(QIODevice::ReadOnly)) << oldAt.toStdString();
    EXPECT_EQ(executable.readAll(), "old");
    d->close();
    discardDeleted();
}

TEST_F(UpdateFlow, CredentialsAnswerTheServersChallengeAndAreNeverShown)
{
    server.requireLogin("ann", "s3cret");
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "KestrinInDesignRepair.update");
    s.setValue("user", "ann");
    s.setValue("password", "s3cret");
    publishUpdate(server, "1.0.1.0", makeZip(goodBundle("new")));
    QDownloadApp *d = startDownload();
    ASSERT_TRUE(d);
    ASSERT_TRUE(settle(d));
    EXPECT_EQ(installedMarker(), "new");
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_TRUE(server.requests.first().authorization.isEmpty()); // only after the challenge
    EXPECT_EQ(server.requests.last().authorization, "Basic " + QByteArray("ann:s3cret").toBase64());

    // Wrong credentials are tried once, not again and again; the server's
    // refusal is a status like any other.
    server.requests.clear();
    s.setValue("password", "wrong");
    shown.clear();
    runCheck();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "The check for updates failed: the update server answered 401 (Unauthorized).");
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(UpdateFlow, OneCheckAndOneDownloadAtATime)
{
    publishUpdate(server, "1.0.1.0", makeZip(goodBundle("new")));
    server.hold(UpdateServer::PackageFile);
    QDownloadApp *d = startDownload();
    ASSERT_TRUE(d);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return server.paths().contains("/updates/VelmoraKestrinInDesignRepair.zip"); }, 60000));
    EXPECT_TRUE(UpdateSession::downloading());

    const int asked = server.requests.size();
    runCheck();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "An update is already being checked for or downloaded.");
    EXPECT_EQ(server.requests.size(), asked);

    server.release();
    ASSERT_TRUE(settle(d));
    EXPECT_EQ(installedMarker(), "new");
    EXPECT_EQ(mainWindow->findChildren<QDownloadApp *>().size(), 1);
}

// The part of w that its window shows, in w's own coordinates.
QRect visiblePart(QWidget *w)
{
    QRect r = w->rect();
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return r;
}

// On a small screen (a 1600 x 1000 one with a panel, a 1024 x 600 one, and
// each at a scale of 2, where half as many pixels are laid out) every dialog
// of the update keeps its frame within the available area and its buttons
// whole in view where it opens; the rest of its form scrolls above them.
TEST_F(UpdateFlow, EveryDialogKeepsItsButtonsInViewOnASmallScreen)
{
    const QRect screens[] = {{0, 28, 1600, 972}, {0, 24, 1024, 576}, {0, 14, 800, 486}, {0, 12, 512, 288}};
    UpdateSession::setPendingLine("1.0.1.0");
    // Nothing listens there: the download ends at once, with its OK.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "KestrinInDesignRepair.update")
        .setValue("address", "https://127.0.0.1:1/");
    int scrolled = 0;
    for (const QRect &area : screens) {
        const std::string screen = std::to_string(area.width()) + "x" + std::to_string(area.height());
        WindowFit::setAreaHook([area] { return area; });
        const struct {
            std::function<QDialog *()> make;
            QStringList buttons;
        } dialogs[] = {
            {[] { return new AboutDialog(nullptr); }, {"OKButton"}},
            {[] { return new OrderDialog(nullptr); }, {"OkButton"}},
            {[this] { return new QShowUpdate(mainWindow.get()); }, {"UpdateButton", "CancelButton"}},
            {[this] { return new QMajorUpdate(mainWindow.get()); }, {"CancelButton"}},
            {[this] { return new QDownloadApp(mainWindow.get()); }, {"OkButton"}},
        };
        for (const auto &entry : dialogs) {
            UpdateSession::reset();
            UpdateSession::setPendingLine("1.0.1.0");
            std::unique_ptr<QDialog> d(entry.make());
            d->setAttribute(Qt::WA_DeleteOnClose, false);
            const std::string what = std::string(d->metaObject()->className()) + " on " + screen;
            d->show();
            if (auto *download = qobject_cast<QDownloadApp *>(d.get()))
                ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(download, "OkButton")->isVisible(); }, 60000))
                    << what;
            QCoreApplication::processEvents();
            // Its place is its frame's, here as large as the room a desktop's
            // frame may take.
            const QRect frame(d->pos(), d->size().grownBy(WindowFit::frameAllowance()));
            EXPECT_LE(frame.width(), area.width()) << what;
            EXPECT_LE(frame.height(), area.height()) << what;
            if (d->findChild<QScrollArea *>("bodyScroll")) {
                ++scrolled;
                EXPECT_TRUE(area.contains(frame)) << what << " " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            }
            for (const QString &name : entry.buttons) {
                auto *b = d->findChild<QPushButton *>(name);
                ASSERT_TRUE(b) << what << " " << name.toStdString();
                EXPECT_TRUE(b->isVisible()) << what << " " << name.toStdString();
                EXPECT_EQ(visiblePart(b), b->rect()) << what << ": " << name.toStdString() << " is not in view";
            }
            d->close();
        }
    }
    // The smallest screens are smaller than every dialog here.
    EXPECT_GE(scrolled, 5);
    UpdateSession::reset();
}

TEST(DownloadTexts, ElapsedTimeSizesAndRate)
{
    EXPECT_EQ(QDownloadApp::timeElapsedText(3, 5242880, 10485760), "Time Elapsed: 3 sec (5.00 MB of  10.00 MB copied) ");
    EXPECT_EQ(QDownloadApp::transferRateText(3, 5242880), "Transfer Rate: 1706 KB/sec ");
    // During the first megabyte the rate is 0: the label keeps its text.
    EXPECT_EQ(QDownloadApp::transferRateText(2, 500000), "");
    EXPECT_EQ(QDownloadApp::transferRateText(0, 5242880), "");
    EXPECT_EQ(QDownloadApp::timeElapsedText(0, 100, 0), "Time Elapsed: 0 sec (0.00 MB of  0.00 MB copied) ");
}

TEST_F(UpdateFlow, AServerWithoutALengthShowsTheBusyBar)
{
    QDownloadApp d(mainWindow.get());
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.updateDataReadProgress(2048, 0);
    EXPECT_EQ(child<QProgressBar>(&d, "ExeDownLoadProgressBar")->maximum(), 0);
    EXPECT_EQ(child<QLabel>(&d, "TimeElapsedLabel")->text(), "Time Elapsed: 0 sec (0.00 MB of  0.00 MB copied) ");
}

} // namespace
