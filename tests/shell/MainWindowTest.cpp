#include "MainWindow.h"
#include "ProductDialogs.h"
#include "ShellTestSupport.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "InDesignStandIn.h"
#include "records/RunState.h"
#include "shell/ShellState.h"

#include <sys/stat.h>

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QProgressBar>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <memory>

namespace {

const char *const Busy = "\nApplication running.\nPlease halt the current process.";

// Every widget a page may show; a page is the set of these that is visible.
const QStringList PageWidgets = {
    "lbl_StartImg", "lbl_Image", "TxtgroupBox", "btn_Next", "groupBox", "btn_Back", "btn_StartScan",
    "btn_Stop", "btn_RemoveAllFile", "btn_Return", "progressBar", "lbl_FileSearchMsg", "listWidget",
    "graphicsView", "btn_Repaire"};
const QStringList Chrome = {"lbl_Titel", "btn_close", "btn_Minimize", "btn_Help", "btn_About", "btn_log"};

class Window : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        window.reset(new MainWindow(nullptr));
        // Construction looked for InDesign; none answers here.
        dialogs.shown.clear();
        dialogs.keepAbove(window.get());
    }
    void TearDown() override
    {
        // Whatever the test did, no dialog could drop behind the window, and
        // every message showed its whole text.
        EXPECT_TRUE(dialogs.strays.isEmpty()) << dialogs.strays.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(dialogs.cutOff.isEmpty()) << dialogs.cutOff.join(QStringLiteral(", ")).toStdString();
        bthreadStart = false;
        bsearchThredStart = false;
        window.reset();
        ShellTest::TearDown();
    }
    template <class T> T *w(const char *name)
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QSet<QString> visiblePage()
    {
        QSet<QString> v;
        for (const QString &n : PageWidgets) {
            QWidget *x = window->findChild<QWidget *>(n);
            if (x && x->isVisible())
                v << n;
        }
        return v;
    }
    QAction *action(const QString &text)
    {
        for (QAction *a : window->findChildren<QAction *>())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }
    void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    std::unique_ptr<MainWindow> window;
};

QSet<QString> set(const QStringList &l) { return QSet<QString>(l.begin(), l.end()); }

TEST_F(Window, ConstructionPreparesTheWindowAndItsFolders)
{
    EXPECT_EQ(mndWnd, window.get());
    EXPECT_EQ(pMainWnd, window.get());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // Named as InDesign sees it: the scripts carry it.
    EXPECT_EQ(TempFilePath, QStringLiteral("/Applications/Inddtmp"));
    EXPECT_FALSE(TempFilePath.endsWith('/'));
    EXPECT_EQ(strTempPath, TempFilePath);
    EXPECT_TRUE(QDir(Platform::workFolder()).exists());
    EXPECT_TRUE(QDir(Platform::scriptFolder()).exists());
    EXPECT_TRUE(QFileInfo(Platform::workFolder()).permissions() & QFileDevice::WriteOther);
    {
        // Writable by all, and sticky: no user removes what another put there.
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(Platform::workFolder()).constData(), &st), 0);
        EXPECT_TRUE(st.st_mode & S_ISVTX);
    }
    EXPECT_TRUE(QFileInfo(Platform::scriptFolder()).permissions() & QFileDevice::ReadOther);
    EXPECT_FALSE(QFileInfo(Platform::scriptFolder()).permissions() & QFileDevice::WriteOther);
    EXPECT_EQ(strPlistPath, Platform::resourcesFolder() + "/VelmoraInDesignRepairLink.plist");
    EXPECT_FALSE(QFile::exists(Platform::workFile("tmpversion")));
    // The form: all 35 widgets under their names.
    const char *const names[] = {
        "lbl_Titel", "lbl_StartImg", "btn_Next", "groupBox", "lbl_SelectDevice", "treeWidget", "treeWidget_2",
        "lbl_SelectFilePath", "lineEdit", "btn_SelectFile", "btn_ClearList", "btn_RemoveAllFile",
        "lbl_FileSearchMsg", "lbl_SelectFile", "btn_Back", "progressBar", "listWidget", "btn_close",
        "btn_Minimize", "btn_Stop", "graphicsView", "btn_StartScan", "lbl_Image", "TxtgroupBox", "lbl_txtone",
        "lbl_txttwo", "lbl_txtthree", "lbl_txtfour", "lbl_txtseven", "lbl_txtnine", "btn_Help", "btn_log",
        "btn_About", "btn_Repaire", "btn_Return"};
    for (const char *n : names)
        EXPECT_TRUE(window->findChild<QWidget *>(QString::fromLatin1(n))) << n;
    EXPECT_EQ(w<QWidget>("listWidget")->metaObject()->className(), QString("IndesignSpreadThumbnail"));
    EXPECT_EQ(w<QWidget>("graphicsView")->metaObject()->className(), QString("IndesignPreviewClass"));
    EXPECT_TRUE(w<QLabel>("lbl_txtone")->text().contains(
        "Velmora Kestrin InDesign Repair repairs corrupted InDesign (INDD) files."));
    EXPECT_TRUE(w<QLabel>("lbl_txtnine")->text().contains(
        "Note :- You can see the preview of repaired file before actually saving it. "));
    EXPECT_EQ(w<QLabel>("lbl_FileSearchMsg")->text(), "Searching for .indd files.....");
    EXPECT_EQ(w<QLabel>("lbl_SelectFilePath")->text(), "Selected File Path :");
    auto *volumes = w<QTreeWidget>("treeWidget");
    EXPECT_EQ(volumes->headerItem()->text(0), "Volume Name");
    EXPECT_EQ(volumes->headerItem()->text(1), "Size ");
    auto *docs = w<QTreeWidget>("treeWidget_2");
    EXPECT_EQ(docs->columnCount(), 4);
    EXPECT_EQ(docs->headerItem()->text(1), "File Size (KB)");
    EXPECT_EQ(w<QPushButton>("btn_Repaire")->toolTip(), "Save");
    EXPECT_EQ(w<QPushButton>("btn_Back")->toolTip(), "Home");
    EXPECT_EQ(w<QPushButton>("btn_Return")->toolTip(), "Back");
    EXPECT_FALSE(w<QLabel>("lbl_Titel")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(w<QLabel>("lbl_Image")->pixmap(Qt::ReturnByValue).isNull());
}

// InDesign, running as the console user, reads the script through root's
// home folder, which the Mac keeps closed to other users.
TEST_F(Window, TheFoldersAboveTheScriptFolderAreMadePassable)
{
    window.reset();
    const QString home = root("/private/var/root");
    const QString documents = root("/private/var/root/Documents");
    ASSERT_TRUE(QDir().mkpath(home));
    const QFileDevice::Permissions closed = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(home, closed));
    QList<QStringList> requests;
    StandIn::setProgramHook([&](const QString &tool, const QStringList &args, StandIn::Reply *) {
        if (tool == "chmod")
            requests << args;
        return false; // the stand-in answers
    });
    window.reset(new MainWindow(nullptr));

    EXPECT_EQ(requests, QList<QStringList>({{"a+x", home, documents}}));
    // Passable, and no more than that.
    EXPECT_EQ(QFileInfo(home).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              closed | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    EXPECT_TRUE(QFileInfo(documents).permissions() & QFileDevice::ExeOther);
    EXPECT_TRUE(QFileInfo(Platform::scriptFolder()).permissions() & QFileDevice::ReadOther);
}

TEST_F(Window, StartsOnTheStartPageWithTheLogHoldingItsHeaderAlone)
{
    EXPECT_EQ(visiblePage(), set({"lbl_StartImg", "lbl_Image", "TxtgroupBox", "btn_Next"}));
    for (const QString &n : Chrome)
        EXPECT_TRUE(window->findChild<QWidget *>(n)->isVisible()) << n.toStdString();
    EXPECT_FALSE(w<QGroupBox>("groupBox")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("btn_ClearList")->isEnabled());
    EXPECT_FALSE(window->rawRecoveryAction->isEnabled());
    EXPECT_FALSE(window->logWindow->isVisible());
    EXPECT_EQ(window->logWindow->plainText().trimmed(), QString::fromLatin1(LogHeader).trimmed());
    EXPECT_FALSE(window->logWindow->findChild<QPushButton *>("clearlog")->isEnabled());
    EXPECT_FALSE(window->logWindow->findChild<QPushButton *>("savelog")->isEnabled());
}

TEST_F(Window, MenusHoldTheirActionsInOrder)
{
    QMenuBar *bar = window->findChild<QMenuBar *>();
    ASSERT_TRUE(bar);
    QStringList menus;
    for (QAction *a : bar->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"Tools", "Help"}));
    auto texts = [](QMenu *m) {
        QStringList t;
        for (QAction *a : m->actions())
            t << (a->isSeparator() ? QString("-") : a->text());
        return t;
    };
    EXPECT_EQ(texts(window->toolsMenu),
              QStringList({"Log Report", "-", "About", "License Agreement", "Check for Updates", "-", "Raw Recovery"}));
    EXPECT_EQ(texts(window->helpMenu),
              QStringList({"Help Topics", "-", "Order VelmoraKestrinInDesignRepair", "-", "Email to Velmora Support ",
                           "View Support Section", "View Knowledgebase Articles ", "Submit an Enquiry"}));
    EXPECT_EQ(window->quitAction->text(), "Quit VelmoraKestrinInDesignRepair");
    EXPECT_TRUE(window->quitAction->associatedWidgets().size() <= 1); // in no menu
    EXPECT_EQ(window->aboutAction->menuRole(), QAction::AboutRole);
    EXPECT_EQ(window->checkUpdatesAction->menuRole(), QAction::ApplicationSpecificRole);
}

TEST_F(Window, PagesSwitchBetweenStartAndSelection)
{
    // Next: the selection page with the volume list.
    w<QPushButton>("btn_Next")->click();
    EXPECT_EQ(visiblePage(), set({"groupBox", "btn_Back", "btn_Return", "btn_StartScan"}));
    EXPECT_TRUE(bBackBtnStageOne);
    EXPECT_TRUE(w<QGroupBox>("groupBox")->isEnabled());
    EXPECT_TRUE(window->rawRecoveryAction->isEnabled());
    EXPECT_FALSE(w<QLineEdit>("lineEdit")->isVisible());
    // The volumes of this machine, as the diskutil stand-in lists them.
    auto *volumes = w<QTreeWidget>("treeWidget");
    ASSERT_GE(volumes->topLevelItemCount(), 1);
    EXPECT_FALSE(volumes->topLevelItem(0)->text(0).isEmpty());
    EXPECT_EQ(volumes->topLevelItem(0)->toolTip(0), volumes->topLevelItem(0)->text(0));
    EXPECT_TRUE(volumes->topLevelItem(0)->text(1).contains(' '));
    EXPECT_EQ(VolumeName, volumes->topLevelItem(0)->text(0));

    // Back from the selection page: the start page, the page flags kept.
    w<QPushButton>("btn_Return")->click();
    EXPECT_EQ(visiblePage(), set({"lbl_StartImg", "lbl_Image", "TxtgroupBox", "btn_Next"}));
    EXPECT_TRUE(bBackBtnStageOne);
    EXPECT_FALSE(window->rawRecoveryAction->isEnabled());

    // Home clears both page flags.
    w<QPushButton>("btn_Next")->click();
    w<QPushButton>("btn_Back")->click();
    EXPECT_EQ(visiblePage(), set({"lbl_StartImg", "lbl_Image", "TxtgroupBox", "btn_Next"}));
    EXPECT_FALSE(bBackBtnStageOne);
    EXPECT_FALSE(bBackbtnStagetwo);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Window, BackFromThePreviewReturnsToSelectionAndEmptiesTheWorkFolder)
{
    w<QPushButton>("btn_Next")->click();
    // The preview page as the preview display leaves it.
    window->showPreviewPage();
    EXPECT_EQ(visiblePage(), set({"listWidget", "graphicsView", "btn_Repaire", "btn_Return", "btn_Back"}));
    EXPECT_TRUE(bBackbtnStagetwo);
    EXPECT_FALSE(bBackBtnStageOne);
    touch(Platform::workFile("1.jpg"));
    QDir().mkpath(Platform::workFile("keep"));
    touch(Platform::workFile("keep/inside.jpg"));
    w<QLineEdit>("lineEdit")->setText("/Volumes/X/a.indd");

    w<QPushButton>("btn_Return")->click();
    EXPECT_EQ(visiblePage(), set({"groupBox", "btn_Back", "btn_StartScan", "btn_Return"}));
    EXPECT_TRUE(bBackBtnStageOne);
    EXPECT_FALSE(bBackbtnStagetwo);
    EXPECT_FALSE(QFile::exists(Platform::workFile("1.jpg")));
    EXPECT_TRUE(QFile::exists(Platform::workFile("keep/inside.jpg")));
    EXPECT_TRUE(w<QLineEdit>("lineEdit")->isVisible());

    // Home from the preview page also empties the work folder.
    bBackbtnStagetwo = true;
    touch(Platform::workFile("2.jpg"));
    w<QPushButton>("btn_Back")->click();
    EXPECT_FALSE(QFile::exists(Platform::workFile("2.jpg")));
    EXPECT_EQ(visiblePage(), set({"lbl_StartImg", "lbl_Image", "TxtgroupBox", "btn_Next"}));
}

// Every slot of this window that refuses while something runs, with the
// flag that makes it refuse and the text it shows.
TEST_F(Window, EveryBusyRefusalShowsItsMessageAndChangesNothing)
{
    struct Case {
        const char *what;
        std::function<void(MainWindow &)> act;
        const char *text;
    };
    const Case cases[] = {
        {"close button", [](MainWindow &m) { m.findChild<QPushButton *>("btn_close")->click(); }, Busy},
        {"quit action", [](MainWindow &m) { m.quitAction->trigger(); }, "\nFirst stop currently running process."},
        {"close event", [](MainWindow &m) { m.close(); }, Busy},
        {"home", [](MainWindow &m) { m.findChild<QPushButton *>("btn_Back")->click(); }, Busy},
        {"back", [](MainWindow &m) { m.findChild<QPushButton *>("btn_Return")->click(); }, Busy},
    };
    touch(Platform::workFile("1.jpg"));
    w<QPushButton>("btn_Next")->click();
    for (int flag = 0; flag < 2; ++flag) {
        for (const Case &c : cases) {
            bthreadStart = flag == 0;
            bsearchThredStart = flag == 1;
            dialogs.shown.clear();
            c.act(*window);
            ASSERT_EQ(dialogs.shown.size(), 1) << c.what;
            EXPECT_EQ(dialogs.shown[0].kind, "MessagDialog") << c.what;
            EXPECT_EQ(dialogs.shown[0].text, c.text) << c.what;
            EXPECT_EQ(dialogs.shown[0].title, "Velmora Kestrin InDesign Repair") << c.what;
            EXPECT_TRUE(window->isVisible()) << c.what;
            EXPECT_EQ(visiblePage(), set({"groupBox", "btn_Back", "btn_Return", "btn_StartScan"})) << c.what;
            EXPECT_TRUE(QFile::exists(Platform::workFile("1.jpg"))) << c.what;
        }
    }
}

TEST_F(Window, CloseNeverDiscardsAThreadThatIsStillWindingUp)
{
    // The flags are clear (Stop was pressed) but the thread has not ended.
    QThread running;
    running.start();
    ASSERT_TRUE(running.isRunning());
    m_RecoveryThread = &running;
    dialogs.answer("yes");
    window->close();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, Busy);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(m_RecoveryThread, &running);

    running.quit();
    running.wait();
    m_RecoveryThread = nullptr;
}

TEST_F(Window, CloseButtonAsksAndOnYesEmptiesTheWorkFolderOfFilesOnly)
{
    touch(Platform::workFile("1.jpg"));
    touch(Platform::workFile(".hidden"));
    QDir().mkpath(Platform::workFile("sub"));
    touch(Platform::workFile("sub/kept.txt"));

    dialogs.answer("no");
    w<QPushButton>("btn_close")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, "StopMsgDialog");
    EXPECT_EQ(dialogs.shown[0].text, "Do you want to close application?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QFile::exists(Platform::workFile("1.jpg")));

    dialogs.shown.clear();
    dialogs.answer("yes");
    w<QPushButton>("btn_close")->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Do you want to close application?"})); // no second question
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFile::exists(Platform::workFile("1.jpg")));
    EXPECT_FALSE(QFile::exists(Platform::workFile(".hidden")));
    EXPECT_TRUE(QFile::exists(Platform::workFile("sub/kept.txt")));
}

TEST_F(Window, CloseEventAsksItsOwnQuestionAndCleansUp)
{
    touch(Platform::workFile("1.jpg"));
    dialogs.answer("no");
    window->close();
    EXPECT_EQ(dialogs.texts(), QStringList({"Exit Velmora Kestrin InDesign."}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QFile::exists(Platform::workFile("1.jpg")));

    // Yes: the finished timer and thread objects go, the folder is emptied.
    timer = new QTimer(window.get());
    QThread *finished = new QThread;
    m_SearchThread = finished;
    QPointer<QTimer> t(timer);
    dialogs.shown.clear();
    dialogs.answer("yes");
    window->close();
    EXPECT_EQ(dialogs.texts(), QStringList({"Exit Velmora Kestrin InDesign."}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(timer, nullptr);
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(m_SearchThread, nullptr);
    EXPECT_FALSE(QFile::exists(Platform::workFile("1.jpg")));
}

TEST_F(Window, CloseWithAnEarlierYesClosesAtOnceWithoutCleaning)
{
    touch(Platform::workFile("1.jpg"));
    bYes = true;
    window->close();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QFile::exists(Platform::workFile("1.jpg")));
}

TEST_F(Window, HoverImagesFollowTheMouseExceptOnDisabledButtons)
{
    auto *repair = w<QPushButton>("btn_StartScan");
    auto iconKey = [](QPushButton *b) { return b->icon().pixmap(b->iconSize()).toImage(); };
    const QImage rest = QIcon(":/repairorignal.png").pixmap(repair->iconSize()).toImage();
    const QImage hover = QIcon(":/RepairOrignal-Active.png").pixmap(repair->iconSize()).toImage();
    ASSERT_NE(rest, hover);

    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    repair->setEnabled(false);
    QApplication::sendEvent(repair, &enter);
    EXPECT_EQ(iconKey(repair), rest);
    repair->setEnabled(true);
    QApplication::sendEvent(repair, &enter);
    EXPECT_EQ(iconKey(repair), hover);
    QApplication::sendEvent(repair, &leave);
    EXPECT_EQ(iconKey(repair), rest);

    // The close button changes even when disabled.
    auto *close = w<QPushButton>("btn_close");
    close->setEnabled(false);
    QApplication::sendEvent(close, &enter);
    EXPECT_EQ(iconKey(close), QIcon(":/Close-Active.png").pixmap(close->iconSize()).toImage());
}

TEST_F(Window, TheWindowMovesByTheDistanceBetweenLeftPressAndRelease)
{
    window->move(100, 100);
    const QPoint start = window->pos();
    QTest::mousePress(window.get(), Qt::RightButton, {}, QPoint(300, 20));
    QTest::mouseRelease(window.get(), Qt::RightButton, {}, QPoint(400, 20));
    EXPECT_EQ(window->pos(), start);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_TRUE(mMoving);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(400, 20));
    EXPECT_FALSE(mMoving);
    EXPECT_EQ(window->pos(), start + QPoint(100, 0));
}

TEST_F(Window, LogKeepsKindsOneAndFourAndDropsTheRest)
{
    window->OnUpdateLog(4, "Status: plain line");
    window->OnUpdateLog(2, "never shown");
    window->OnUpdateLog(1, "Repairing started on ");
    const QString text = window->logWindow->plainText();
    EXPECT_TRUE(text.contains("Status: plain line"));
    EXPECT_FALSE(text.contains("never shown"));
    const int at = text.indexOf("Repairing started on ");
    ASSERT_GE(at, 0);
    const QString stamp = text.mid(at + int(strlen("Repairing started on "))).section('\n', 0, 0);
    // The stamp is the date and time in the desktop's language, as a text
    // date names them ("Wed Dec 16 15:02:50 2026", "Mi. Dez. 16 15:02:50
    // 2026"): read it back in that form and language, and it is today's.
    const QString form = QStringLiteral("ddd MMM d HH:mm:ss yyyy");
    const QDateTime when = QLocale::system().toDateTime(stamp, form);
    ASSERT_TRUE(when.isValid()) << stamp.toStdString();
    EXPECT_EQ(QLocale::system().toString(when, form), stamp);
    EXPECT_EQ(stamp, when.toString(Qt::TextDate));
    EXPECT_LE(std::abs(when.secsTo(QDateTime::currentDateTime())), 24 * 3600) << stamp.toStdString();
    EXPECT_TRUE(window->logWindow->findChild<QPushButton *>("clearlog")->isEnabled());

    // The log button opens the log window modally.
    w<QPushButton>("btn_log")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, "logDialog");

    window->logWindow->findChild<QPushButton *>("clearlog")->click();
    EXPECT_EQ(window->logWindow->plainText().trimmed(), QString::fromLatin1(LogHeaderCleared).trimmed());
    EXPECT_TRUE(window->logWindow->plainText().contains("Repairs corrupted InDesign File"));
    EXPECT_FALSE(window->logWindow->findChild<QPushButton *>("clearlog")->isEnabled());
    EXPECT_FALSE(window->logWindow->findChild<QPushButton *>("savelog")->isEnabled());
}

TEST_F(Window, ReaderMessagesAndTheProgressBar)
{
    window->MessageDlgCall("Wrong File Format.");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Wrong File Format.");
    EXPECT_EQ(dialogs.shown[0].title, "Velmora Kestrin InDesign Repair");

    auto *bar = w<QProgressBar>("progressBar");
    for (int i = 0; i < 100; ++i)
        window->showProgressBar();
    EXPECT_EQ(bar->value(), 100);
    window->showProgressBar();
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(Window, LinksOpenThroughTheRunnerWithArgumentLists)
{
    // A browser name and an address full of shell characters stay whole.
    strDefaultBrowser = "Fire'fox; rm -rf";
    window->knowledgeBaseAction->trigger();
    window->emailSupportAction->trigger();
    window->helpTopicsAction->trigger();
    window->licenceAgreementAction->trigger();
    strDefaultBrowser.clear();
    window->viewSupportAction->trigger();
    window->enquiryAction->trigger();
    const QList<QStringList> opened = StandIn::openRequests();
    ASSERT_EQ(opened.size(), 6);
    EXPECT_EQ(opened[0], QStringList({"-a", "Fire'fox; rm -rf", "https://support.example.com/velmora/knowledgebase/"}));
    EXPECT_EQ(opened[1], QStringList({"-a", "Fire'fox; rm -rf", "mailto:support@example.com"}));
    EXPECT_EQ(opened[2], QStringList({"-a", "Fire'fox; rm -rf",
                                      "file://" + Platform::resourcesFolder()
                                          + "/WebHelp_InDesign Repair/Velmora_Kestrin_InDesign_Repair_csh.htm"}));
    EXPECT_EQ(opened[3], QStringList({Platform::resourcesFolder() + "/License.pdf"})); // never a browser
    EXPECT_EQ(opened[4], QStringList({"https://support.example.com/velmora/indesign-repair/"}));
    EXPECT_EQ(opened[5], QStringList({"https://support.example.com/velmora/enquiry/"}));
    EXPECT_TRUE(QFile::exists(Platform::resourcesFolder() + "/License.pdf"));
    EXPECT_TRUE(QFile::exists(Platform::resourcesFolder()
                              + "/WebHelp_InDesign Repair/Velmora_Kestrin_InDesign_Repair_csh.htm"));

    // The Help button opens the help page too.
    StandIn::clearOpenRequests();
    w<QPushButton>("btn_Help")->click();
    ASSERT_EQ(StandIn::openRequests().size(), 1);
    EXPECT_TRUE(StandIn::openRequests()[0].last().endsWith("Velmora_Kestrin_InDesign_Repair_csh.htm"));
}

// Where nothing opens an address (off the Mac without a desktop opener, a
// browser that is gone), each entry says so, as a failure, and gives the
// address to open by hand; a named browser that fails leaves the address to
// the system's handler first.
TEST_F(Window, WhereNothingOpensALinkTheWindowSaysSoAndGivesTheAddress)
{
    QList<QStringList> tried;
    failEveryOpen(tried);
    strDefaultBrowser = "Firefox";
    const QString help =
        "file://" + Platform::resourcesFolder() + "/WebHelp_InDesign Repair/Velmora_Kestrin_InDesign_Repair_csh.htm";
    const struct {
        const char *what;
        std::function<void()> act;
        QString text;
    } cases[] = {
        {"Help Topics", [&] { window->helpTopicsAction->trigger(); },
         "The help page could not be opened.\nIts address:\n" + help},
        {"the ? button", [&] { w<QPushButton>("btn_Help")->click(); },
         "The help page could not be opened.\nIts address:\n" + help},
        {"License Agreement", [&] { window->licenceAgreementAction->trigger(); },
         "The licence agreement could not be opened.\nIts address:\n" + Platform::resourcesFolder() + "/License.pdf"},
        {"View Knowledgebase Articles", [&] { window->knowledgeBaseAction->trigger(); },
         "The knowledge base could not be opened.\nIts address:\nhttps://support.example.com/velmora/knowledgebase/"},
        {"Email to Velmora Support", [&] { window->emailSupportAction->trigger(); },
         "The e-mail to support could not be opened.\nIts address:\nmailto:support@example.com"},
    };
    for (const auto &c : cases) {
        dialogs.shown.clear();
        c.act();
        ASSERT_EQ(dialogs.shown.size(), 1) << c.what;
        EXPECT_EQ(dialogs.shown[0].text, c.text) << c.what;
        EXPECT_TRUE(dialogs.shown[0].error) << c.what;
    }
    // The browser first, then the system's handler; the agreement never
    // goes to the browser.
    EXPECT_EQ(tried.value(0), QStringList({"-a", "Firefox", help}));
    EXPECT_EQ(tried.value(1), QStringList({help}));
    EXPECT_EQ(tried.value(4), QStringList({Platform::resourcesFolder() + "/License.pdf"}));
    EXPECT_EQ(tried.size(), 9);
}

TEST_F(Window, ProductDialogsOpenThroughTheirFactoryOrNotAtAll)
{
    // No factory yet: the entries open nothing.
    window->aboutAction->trigger();
    window->orderAction->trigger();
    window->checkUpdatesAction->trigger();
    EXPECT_TRUE(dialogs.shown.isEmpty());

    QList<QPair<int, QWidget *>> made;
    ProductDialogs::setFactory([&](ProductDialogs::Kind k, QWidget *parent) {
        made << qMakePair(int(k), parent);
        auto *d = new QDialog(parent);
        d->setObjectName("product");
        return d;
    });
    w<QPushButton>("btn_About")->click();
    window->orderAction->trigger();
    window->checkUpdatesAction->trigger();
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[0], qMakePair(int(ProductDialogs::Kind::About), static_cast<QWidget *>(window.get())));
    EXPECT_EQ(made[1], qMakePair(int(ProductDialogs::Kind::Order), static_cast<QWidget *>(window.get())));
    EXPECT_EQ(made[2], qMakePair(int(ProductDialogs::Kind::CheckUpdate), static_cast<QWidget *>(window.get())));
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_TRUE(window->findChildren<QDialog *>("product").isEmpty()); // each destroyed after its run
}

// Every dialog, message, question and chooser the window opens is a dialog
// of the window (directly or through the dialog that opened it): the window
// manager keeps it above the window, which otherwise could cover it while it
// holds the input, and the program would look frozen. (The fixture checks
// every dialog of every window test the same way; this walks them all.)
TEST_F(Window, EveryDialogItOpensStaysAboveIt)
{
    ProductDialogs::useProductDialogs();
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "KestrinInDesignRepair.update")
        .setValue("address", "https://127.0.0.1:1/");
    window->OnUpdateLog(4, "a line");

    w<QPushButton>("btn_About")->click();
    window->orderAction->trigger();
    window->checkUpdatesAction->trigger();
    // The log window, and inside it Save Log's folder chooser and its answer.
    dialogs.answerWith([&](QDialog *d) {
        dialogs.chooseName(root.path());
        d->findChild<QPushButton *>("savelog")->click();
        d->reject();
        return d->result();
    });
    w<QPushButton>("btn_log")->click();
    dialogs.answer("no");
    w<QPushButton>("btn_close")->click();
    w<QPushButton>("btn_Next")->click();
    w<QPushButton>("btn_StartScan")->click(); // no document: a message
    w<QPushButton>("btn_SelectFile")->click(); // the file chooser, cancelled
    // The destination dialog, its folder chooser and its own message.
    dialogs.answerWith([](QDialog *d) {
        d->findChild<QRadioButton *>("selectUserSaveLocBtn")->click();
        d->findChild<QPushButton *>("saveBrowserBtn")->click();
        d->findChild<QPushButton *>("okBtn")->click();
        d->findChild<QPushButton *>("cancelBtn")->click();
        return d->result();
    });
    window->onRepaired();
    bSearchFileFound = true; // a search that found documents has ended
    window->SearchFileMsg();

    QStringList kinds;
    for (const ShownDialog &d : dialogs.shown)
        kinds << d.kind;
    for (const char *k : {"AboutDialog", "OrderDialog", "QCheckUpdate", "logDialog", "QMessageBox", "StopMsgDialog",
                          "MessagDialog", "SaveDialog"})
        EXPECT_TRUE(kinds.contains(k)) << k << " not seen in " << kinds.join(", ").toStdString();
    EXPECT_EQ(dialogs.chooserKinds, QStringList({"folder", "file", "folder"}));
    EXPECT_TRUE(dialogs.strays.isEmpty()) << dialogs.strays.join(", ").toStdString();
}

// The saved log holds every character of the log window: the log quotes
// the document's own text (its stories, its frames' names), in any script.
TEST_F(Window, TheSavedLogKeepsEveryCharacter)
{
    const QString line = QString::fromUtf8("The text of frame \u201cHitler\u2019s war\u201d \u2014 \u00e9t\u00e9, "
                                           "\u4e2d\u6587, \u05e2\u05d1\u05e8\u05d9\u05ea, \U0001F600");
    window->OnUpdateLog(4, line);
    dialogs.answerWith([&](QDialog *log) {
        dialogs.chooseName(root.path());
        log->findChild<QPushButton *>("savelog")->click();
        log->findChild<QPushButton *>("close")->click();
        return log->result();
    });
    w<QPushButton>("btn_log")->click();
    EXPECT_EQ(dialogs.texts().last(), "File saved sucessfully.");
    QFile file(root.path() + "/Velmora kestrin InDesign Repair log.log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(saved.contains(line)) << saved.toStdString();
    EXPECT_EQ(saved, window->logWindow->plainText());
}

TEST_F(Window, VersionSettingsNameTheInstalledVersion)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "apple", "VelmoraKestrinInDesignRepair.db");
    EXPECT_EQ(s.value("VNo").toString(), "1.0.0.0");
    EXPECT_EQ(s.value("VInfoType").toString(), "Major");
    // Already current: nothing is written.
    s.setValue("VInfoType", "Minor");
    s.sync();
    window->CreateVersionPlist();
    s.sync();
    EXPECT_EQ(s.value("VInfoType").toString(), "Minor");
    s.setValue("VNo", "0.9");
    s.sync();
    window->CreateVersionPlist();
    s.sync();
    EXPECT_EQ(s.value("VNo").toString(), "1.0.0.0");
    EXPECT_EQ(s.value("VInfoType").toString(), "Major");
}

TEST_F(Window, NoInDesignFoundShowsTheInstallMessageOnce)
{
    // Nothing answers the Finder query here.
    dialogs.shown.clear();
    bInDesignPresent = false;
    window->GetInDesignVersion();
    EXPECT_EQ(dialogs.texts(), QStringList({"Install Adobe InDesign CS5.5\n or later version"}));
    EXPECT_EQ(InDesignVersionName, "Adobe InDesign CS5.5");
    EXPECT_FALSE(bInDesignPresent);
    EXPECT_FALSE(QFile::exists(Platform::workFile("tmpversion")));
}

TEST_F(Window, TheInstalledInDesignIsFoundThroughTheFinder)
{
    const struct { const char *installed; const char *name; } cases[] = {
        {"Adobe InDesign CS6.0", "Adobe InDesign CS6.0"},
        {"Adobe InDesign CS5.5", "Adobe InDesign CS5.5"},
        {"Adobe InDesign CC", "Adobe InDesign CC"},
        {"Adobe InDesign CC 2014", ""}, // a year as the last word: present, but no known name
    };
    for (const auto &c : cases) {
        QDir(Platform::applicationsFolder()).removeRecursively();
        QDir().mkpath(Platform::applicationsFolder() + "/" + c.installed);
        QDir().mkpath(Platform::workFolder());
        dialogs.shown.clear();
        bInDesignPresent = false;
        window->GetInDesignVersion();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.installed;
        EXPECT_TRUE(bInDesignPresent) << c.installed;
        EXPECT_EQ(InDesignVersionName, c.name) << c.installed;
        EXPECT_FALSE(QFile::exists(Platform::workFile("tmpversion")));
    }
}

TEST_F(Window, StartingInDesignMakesADocumentAndEmptiesTheWorkFolder)
{
    StandIn::resetAll();
    InDesignVersionName = "Adobe InDesign CS6.0";
    touch(Platform::workFile("1.jpg"));
    QDir().mkpath(Platform::workFile("sub"));
    window->StartInDesign();
    const QList<StandIn::JournalEntry> journal = StandIn::journal();
    ASSERT_FALSE(journal.isEmpty());
    EXPECT_EQ(journal.last().kind, StandIn::JournalEntry::MakeDocument);
    EXPECT_EQ(journal.last().appleScript,
              "tell application \"Adobe InDesign CS6.0\"\nset myDocument to make document\nend tell\n");
    EXPECT_TRUE(journal.last().ok);
    EXPECT_FALSE(QFile::exists(Platform::workFile("1.jpg")));
    EXPECT_TRUE(QDir(Platform::workFile("sub")).exists());
    StandIn::resetAll();
}

TEST_F(Window, OnMacOSX106TheBrowserIsNamedByItsBundlePath)
{
    const QString dump = "{\n    LSHandlers =     (\n                {\n"
                         "            LSHandlerRoleAll = \"org.mozilla.firefox\";\n"
                         "            LSHandlerURLScheme = http;\n        }\n    );\n}\n";
    QString version = "10.6.8";
    QString user = "alice";
    QStringList defaultsArgs;
    StandIn::setProgramHook([&](const QString &tool, const QStringList &args, StandIn::Reply *r) {
        if (tool == "sw_vers")
            *r = StandIn::succeeded("ProductName:\tMac OS X\nProductVersion:\t" + version + "\nBuildVersion:\t10K549\n");
        else if (tool == "users")
            *r = StandIn::succeeded(user + " bob\n");
        else if (tool == "defaults") {
            defaultsArgs = args;
            *r = StandIn::succeeded(dump);
        } else if (tool == "lsregister")
            *r = StandIn::succeeded("bundle\tid: 7\n\tpath: /Users/alice/.Trash/firefox.app\n"
                       "bundle\tid: 8\n\tpath: /Users/alice/Apps/firefox.app\n");
        else
            return false;
        return true;
    });

    // Elsewhere than 10.6: the short name.
    version = "10.8.5";
    strDefaultBrowser.clear();
    window->GetDefaultBrowser();
    EXPECT_EQ(StrUserName, "alice");
    EXPECT_EQ(defaultsArgs, QStringList({"read", "/Users/alice/Library/Preferences/com.apple.LaunchServices"}));
    EXPECT_EQ(strDefaultBrowser, "firefox");

    // 10.6, no bundle anywhere: the short name stays.
    version = "10.6.8";
    window->GetDefaultBrowser();
    EXPECT_EQ(strDefaultBrowser, "firefox");

    // A registered bundle outside the Trash that exists.
    QDir().mkpath(root("/Users/alice/.Trash/firefox.app"));
    QDir().mkpath(root("/Users/alice/Apps/firefox.app"));
    window->GetDefaultBrowser();
    EXPECT_EQ(strDefaultBrowser, "/Users/alice/Apps/firefox.app");

    // The bundle in /Applications wins, spelled with the short name.
    QDir().mkpath(root("/Applications/firefox.app"));
    window->GetDefaultBrowser();
    EXPECT_EQ(strDefaultBrowser, "/Applications/firefox.app");

    // The console user root: root's home under /private/var/, no path lookup.
    user = "root";
    window->GetDefaultBrowser();
    EXPECT_EQ(StrUserPath, "/private/var/");
    EXPECT_EQ(defaultsArgs, QStringList({"read", "/private/var/root/Library/Preferences/com.apple.LaunchServices"}));
    EXPECT_EQ(strDefaultBrowser, "firefox");
}

TEST_F(Window, TheVolumeListShowsWhatDiskutilLists)
{
    StandIn::setProgramHook([](const QString &tool, const QStringList &args, StandIn::Reply *r) {
        if (tool != "diskutil")
            return false;
        if (args == QStringList({"list"}))
            *r = StandIn::succeeded("/dev/disk0\n"
                       "   #:                       TYPE NAME                    SIZE       IDENTIFIER\n"
                       "   0:      GUID_partition_scheme                        *500.1 GB   disk0\n"
                       "   1:                        EFI                         209.7 MB   disk0s1\n"
                       "   2:                  Apple_HFS Macintosh HD            499.2 GB   disk0s2\n"
                       "   3:                  Apple_HFS Work Disk               1.0 TB     disk1s2\n");
        else if (args == QStringList({"info", "/"}))
            *r = StandIn::succeeded("   Device Identifier:        disk0s2\n   Volume Name:              Macintosh HD\n");
        else
            return false;
        return true;
    });
    w<QPushButton>("btn_Next")->click();
    auto *volumes = w<QTreeWidget>("treeWidget");
    ASSERT_EQ(volumes->topLevelItemCount(), 2);
    EXPECT_EQ(volumes->topLevelItem(0)->text(0), "Macintosh HD");
    EXPECT_EQ(volumes->topLevelItem(0)->text(1), "499.2 GB");
    EXPECT_EQ(volumes->topLevelItem(1)->text(0), "Work Disk");
    EXPECT_EQ(volumes->topLevelItem(1)->text(1), "1.0 TB");
    EXPECT_FALSE(volumes->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(VolumeName, "Macintosh HD");

    // Next again lists afresh rather than adding rows.
    w<QPushButton>("btn_Return")->click();
    w<QPushButton>("btn_Next")->click();
    EXPECT_EQ(volumes->topLevelItemCount(), 2);
}

TEST_F(Window, DefaultBrowserComesFromTheDesktop)
{
    // Whatever this machine has: a cleaned short name or nothing.
    window->GetDefaultBrowser();
    const QString b = strDefaultBrowser;
    EXPECT_FALSE(b.contains('.'));
    for (QChar c : b)
        EXPECT_FALSE(c.isDigit());
    EXPECT_FALSE(StrUserName.isEmpty());
    EXPECT_EQ(StrUserPath, StrUserName == "root" ? QString("/private/var/") : QString("/Users/"));
}

} // namespace
