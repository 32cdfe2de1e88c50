#include "AppStartup.h"
#include "InDesignStandIn.h"
#include "Licence.h"
#include "MainWindow.h"
#include "ShellTestSupport.h"
#include "widgets/WindowFit.h"
#include "platform/Paths.h"
#include "records/RunState.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSharedMemory>
#include <QTextEdit>
#include <QUuid>

#ifdef Q_OS_LINUX
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace {

class Startup : public ShellTest {
protected:
    // A key of this test alone, so a running copy of the program cannot
    // disturb it (the fixed key is checked separately).
    StartupSeams seams()
    {
        StartupSeams s;
        s.instanceKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        s.desktopLaunch = false;
        return s;
    }
    int run(const StartupSeams &s)
    {
        int argc = 1;
        char name[] = "VelmoraKestrinInDesignRepair";
        char *argv[] = {name, nullptr};
        return runApplication(argc, argv, s);
    }
    void writeMarker(const QByteArray &bytes)
    {
        const QString path = Platform::agreementFile();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray marker()
    {
        QFile f(Platform::agreementFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Answers the agreement dialog by pressing the named button.
    void pressInLicence(const char *button)
    {
        dialogs.answerWith([button](QDialog *d) {
            EXPECT_TRUE(qobject_cast<Licence *>(d));
            d->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            return d->result();
        });
    }
};

TEST_F(Startup, InstanceKeyIsAFixedGuid)
{
    const QString key = QString::fromLatin1(SingleInstanceKey);
    EXPECT_EQ(key.size(), 36);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(key)
                    .hasMatch());
    EXPECT_EQ(StartupSeams().instanceKey, key);
}

TEST_F(Startup, SecondInstanceEndsAtOnceWithZeroAndShowsNothing)
{
    writeMarker("Agree\r\n");
    StartupSeams s = seams();
    int inner = -1;
    int shownByInner = -1;
    s.eventLoop = [&](MainWindow &) {
        // The first instance is running: a second start ends at once.
        const int before = dialogs.shown.size();
        StartupSeams again = s;
        again.eventLoop = [](MainWindow &) { ADD_FAILURE() << "second instance reached its window"; return 7; };
        inner = run(again);
        shownByInner = dialogs.shown.size() - before;
        return 42;
    };
    EXPECT_EQ(run(s), 42);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(shownByInner, 0);

    // Once the first has ended, the next start runs again.
    s.eventLoop = [](MainWindow &) { return 5; };
    EXPECT_EQ(run(s), 5);
}

TEST_F(Startup, HeldSegmentFromAnotherHolderBlocksTheStart)
{
    StartupSeams s = seams();
    QSharedMemory other(s.instanceKey);
    ASSERT_TRUE(other.create(1));
    s.eventLoop = [](MainWindow &) { ADD_FAILURE() << "window shown"; return 9; };
    EXPECT_EQ(run(s), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

#ifdef Q_OS_LINUX
// A segment left behind by an instance that crashed (nobody attached) must
// not lock the program out for good.
TEST_F(Startup, ASegmentLeftByACrashedInstanceDoesNotBlockTheStart)
{
    writeMarker("Agree\r\n");
    StartupSeams s = seams();
    QSharedMemory probe(s.instanceKey);
    const QString keyFile = probe.nativeKey();
    {
        QFile f(keyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const key_t key = ftok(QFile::encodeName(keyFile).constData(), 'Q');
    ASSERT_NE(key, key_t(-1));
    const int id = shmget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(id, 0);
    s.eventLoop = [](MainWindow &) { return 8; };
    EXPECT_EQ(run(s), 8);
    shmctl(id, IPC_RMID, nullptr); // in case it is still there
    QFile::remove(keyFile);
}
#endif

TEST_F(Startup, DecliningEndsWithZeroWritesNoMarkerAndShowsNoWindow)
{
    pressInLicence("DisAgree");
    StartupSeams s = seams();
    bool windowShown = false;
    s.eventLoop = [&](MainWindow &) { windowShown = true; return 3; };
    EXPECT_EQ(run(s), 0);
    EXPECT_FALSE(windowShown);
    EXPECT_FALSE(LicenceOkBtn);
    EXPECT_FALSE(QFileInfo::exists(Platform::agreementFile()));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().kind, "Licence");
    EXPECT_EQ(dialogs.shown.first().title, "Velmora Kestrin InDesign Repair");
}

TEST_F(Startup, AcceptedWithoutTheAgreementFlagEndsWithZero)
{
    dialogs.answerWith([](QDialog *d) {
        LicenceOkBtn = false;
        d->accept();
        return d->result();
    });
    StartupSeams s = seams();
    s.eventLoop = [](MainWindow &) { return 3; };
    EXPECT_EQ(run(s), 0);
    EXPECT_FALSE(QFileInfo::exists(Platform::agreementFile()));
}

TEST_F(Startup, AgreeingWritesTheMarkerAndOpensTheCentredWindow)
{
    pressInLicence("Agree");
    StartupSeams s = seams();
    QString title;
    QSize size;
    QPoint at;
    bool visible = false;
    s.eventLoop = [&](MainWindow &w) {
        title = w.windowTitle();
        size = w.size();
        at = w.pos();
        visible = w.isVisible();
        return 11;
    };
    EXPECT_EQ(run(s), 11);
    EXPECT_TRUE(LicenceOkBtn);
    EXPECT_EQ(marker(), QByteArray("Agree\r\n"));
    EXPECT_EQ(marker().size(), 7);
    EXPECT_TRUE(agreementAccepted());
    EXPECT_EQ(title, "Velmora Kestrin InDesign Repair");
    EXPECT_EQ(size, QSize(871, 609));
    EXPECT_TRUE(visible);
    const QRect desk = WindowFit::availableArea();
    EXPECT_EQ(at, QPoint(desk.x() + (desk.width() - 871) / 2, desk.y() + (desk.height() - 609) / 2));

    // The next start goes straight to the window.
    dialogs.shown.clear();
    s.eventLoop = [](MainWindow &) { return 12; };
    EXPECT_EQ(run(s), 12);
    for (const ShownDialog &d : dialogs.shown)
        EXPECT_NE(d.kind, "Licence");
}

TEST_F(Startup, OnlyAFirstLineOfExactlyAgreeCounts)
{
    const struct { QByteArray bytes; bool accepted; } cases[] = {
        {"Agree\r\n", true},
        {"Agree", true},
        {"Agree\nanything after\n", true},
        {"agree\r\n", false},
        {"Agree \r\n", false},
        {"", false},
        {"\nAgree\n", false},
    };
    for (const auto &c : cases) {
        writeMarker(c.bytes);
        EXPECT_EQ(agreementAccepted(), c.accepted) << c.bytes.constData();
    }
    QFile::remove(Platform::agreementFile());
    EXPECT_FALSE(agreementAccepted());
}

// The marker's folder lies in /var/tmp, where every user can write: a link
// planted at the marker's path is neither believed nor written through.
TEST_F(Startup, AMarkerThatIsALinkIsNotFollowed)
{
    const QString elsewhere = Platform::path(QStringLiteral("/Users/other/notes.txt"));
    QDir().mkpath(QFileInfo(elsewhere).path());
    QFile other(elsewhere);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("Agree\r\nthe other user's notes\n");
    other.close();
    QDir().mkpath(QFileInfo(Platform::agreementFile()).path());
    QFile::remove(Platform::agreementFile());
    ASSERT_TRUE(QFile::link(elsewhere, Platform::agreementFile()));

    EXPECT_FALSE(agreementAccepted());
    EXPECT_FALSE(writeAgreementMarker());
    QFile check(elsewhere);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("Agree\r\nthe other user's notes\n"));
    QFile::remove(Platform::agreementFile());
}

TEST_F(Startup, MarkerThatCannotBeWrittenIsPassedOver)
{
    // A folder in the marker's place: the write fails, start-up goes on.
    QDir().mkpath(Platform::agreementFile());
    pressInLicence("Agree");
    StartupSeams s = seams();
    s.eventLoop = [](MainWindow &) { return 4; };
    EXPECT_EQ(run(s), 4);
    EXPECT_FALSE(agreementAccepted());
}

TEST_F(Startup, LicenceShowsTheAgreementTextAndLeavesOnlyByItsButtons)
{
    Licence licence(nullptr);
    EXPECT_EQ(licence.size(), QSize(690, 480));
    EXPECT_EQ(licence.minimumSize(), licence.maximumSize());
    EXPECT_FALSE(licence.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(licence.windowFlags() & Qt::CustomizeWindowHint);
    auto *text = licence.findChild<QTextEdit *>("LicencetextEdit");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->toPlainText().contains("END-USER LICENSE AGREEMENT"));
    EXPECT_EQ(licence.findChild<QPushButton *>("Agree")->text(), "Agree");
    EXPECT_EQ(licence.findChild<QPushButton *>("DisAgree")->text(), "Disagree");

    // A missing Eula.txt leaves the field empty; the buttons still work.
    Platform::setResourcesFolder(root.path());
    Licence empty(nullptr);
    EXPECT_TRUE(empty.findChild<QTextEdit *>("LicencetextEdit")->toPlainText().isEmpty());
    empty.findChild<QPushButton *>("Agree")->click();
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_TRUE(LicenceOkBtn);
    Licence other(nullptr);
    other.findChild<QPushButton *>("DisAgree")->click();
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_FALSE(LicenceOkBtn);
}

// Off the Mac the stand-in is the InDesign the program drives: a first start
// on a fresh root finds the edition the setting names (CS6 when it names
// none) without the install message; "none" still shows it.
TEST_F(Startup, AFirstStartFindsTheInDesignTheStandInPlays)
{
    writeMarker("Agree\r\n");
    const QString install = "Install Adobe InDesign CS5.5\n or later version";
    const struct {
        const char *setting; // nullptr: not set
        const char *name;
        bool present;
    } cases[] = {
        {nullptr, "Adobe InDesign CS6.0", true},
        {"CC", "Adobe InDesign CC", true},
        {"CS5.5", "Adobe InDesign CS5.5", true},
        // The editions laid out by the earlier starts are gone again.
        {"none", "Adobe InDesign CS5.5", false},
        {"CS6", "Adobe InDesign CS6.0", true},
    };
    for (const auto &c : cases) {
        if (c.setting)
            Platform::setSetting("indesign", c.setting);
        dialogs.shown.clear();
        bInDesignPresent = false;
        StartupSeams s = seams();
        s.eventLoop = [](MainWindow &) { return 0; };
        EXPECT_EQ(run(s), 0);
        const char *what = c.setting ? c.setting : "(not set)";
        EXPECT_EQ(InDesignVersionName, c.name) << what;
        EXPECT_EQ(bool(bInDesignPresent), c.present) << what;
        EXPECT_EQ(dialogs.texts(), c.present ? QStringList() : QStringList({install})) << what;
    }

    // What someone else put into Applications is never taken away.
    QDir().mkpath(Platform::applicationsFolder() + "/Adobe InDesign CC");
    Platform::setSetting("indesign", "none");
    EXPECT_EQ(StandIn::installInDesign(), "");
    EXPECT_TRUE(QDir(Platform::applicationsFolder() + "/Adobe InDesign CC").exists());
    EXPECT_FALSE(QDir(Platform::applicationsFolder() + "/Adobe InDesign CS6.0").exists());
}

// Without InDesign the install message comes over the window as the user
// will have it: shown, at its size, titled, in the middle of the desktop;
// not over a blank full-screen window with the form drawn in its corner.
TEST_F(Startup, TheInstallMessageComesOverTheFinishedWindow)
{
    writeMarker("Agree\r\n");
    Platform::setSetting("indesign", "none");
    bool asked = false;
    dialogs.answerWith([&](QDialog *d) {
        asked = true;
        QWidget *window = d->parentWidget();
        EXPECT_TRUE(qobject_cast<MainWindow *>(window));
        if (window) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isMaximized());
            EXPECT_FALSE(window->isFullScreen());
            EXPECT_EQ(window->windowTitle(), "Velmora Kestrin InDesign Repair");
            EXPECT_EQ(window->size(), QSize(871, 609));
            EXPECT_EQ(window->minimumSize(), window->maximumSize());
            const QRect desk = WindowFit::availableArea();
            EXPECT_LE((window->frameGeometry().center() - desk.center()).manhattanLength(), 2);
        }
        d->findChild<QPushButton *>("OkBtn")->click();
        return d->result();
    });
    StartupSeams s = seams();
    s.eventLoop = [](MainWindow &) { return 0; };
    EXPECT_EQ(run(s), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialogs.texts(), QStringList({"Install Adobe InDesign CS5.5\n or later version"}));
}

// A first start leaves the platform's settings file with its defaults, the
// root and the InDesign the stand-in plays, as the README says; a value the
// user wrote before is kept, and what the file says is what the next start
// plays.
TEST_F(Startup, AFirstStartWritesThePlatformSettingsWithTheirDefaults)
{
    writeMarker("Agree\r\n");
    const QString file = settingsDir.path() + "/Velmora/KestrinInDesignRepair.platform.conf";
    ASSERT_FALSE(QFile::exists(file));
    StartupSeams s = seams();
    s.eventLoop = [](MainWindow &) { return 0; };
    EXPECT_EQ(run(s), 0);
    {
        QSettings written(file, QSettings::IniFormat);
        EXPECT_EQ(written.value("indesign").toString(), "CS6");
        EXPECT_EQ(written.value("root").toString(), Platform::root());
    }

    // Changed in the file as the README says: the next start plays it, and
    // the file keeps it.
    {
        QSettings edited(file, QSettings::IniFormat);
        edited.setValue("indesign", "CC");
    }
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(InDesignVersionName, "Adobe InDesign CC");
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("indesign").toString(), "CC");
}

} // namespace
