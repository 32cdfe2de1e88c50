// The run-control slots one at a time: refusals, the destination dialog,
// InDesign CC's closing script before a save, Stop answered No, raw recovery
// from the preview page, and the result slots.
#include "RecoveryThread.h"
#include "WorkflowFixture.h"

#include "reader/RawRecoveryNotes.h"
#include "support/DocumentBuilder.h"
#include "shell/ShellState.h"

#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The comparison with the shown message is exact, so the leading newline counts. Both busy rows of
// the raw recovery table, a running run and a running search, expect this same text.
const char *const Busy = "\nApplication running.\nPlease halt the current process.";

// Starts each test one click past the window's opening page, where the tests expect the document
// selection and its scan button.
class RunControl : public WorkflowWindow {
protected:
    // The base SetUp has to be called by hand, since an override replaces it, and it has to come
    // first because the click needs the window it prepares.
    void SetUp() override
    {
        WorkflowWindow::SetUp();
        click("btn_Next");
    }
};

} // namespace

TEST_F(RunControl, RepairWithoutADocumentStartsNothing)
{
    ASSERT_TRUE(shown("btn_StartScan"));
    // Drops what the set-up recorded, so that the empty journal checked below speaks for this
    // click alone.
    StandIn::resetAll();
    click("btn_StartScan");
    EXPECT_EQ(messages(), QStringList({"\nFirst Select InDesign document file."}));
    EXPECT_EQ(m_RecoveryThread, nullptr);
    EXPECT_FALSE(bthreadStart);
    EXPECT_TRUE(StandIn::journal().isEmpty()); // InDesign not even started
    EXPECT_FALSE(shown("btn_Stop"));
}

TEST_F(RunControl, SaveClosesThePreviewFirstOnlyWithInDesignCCAndACancelStartsNothing)
{
    // The file name decides the title the closing script must carry: book.indd is expected as
    // Repaired_book.indd.
    selectedFileName = QStringLiteral("/Volumes/Work/book.indd");
    for (const char *version : {"Adobe InDesign CC", "Adobe InDesign CS6.0", "Adobe InDesign CS5.5"}) {
        InDesignVersionName = QString::fromLatin1(version);
        window->showPreviewPage();
        QStringList scripts;
        // Keeps each script and answers true without passing it on. The lambda holds a reference
        // to scripts, which dies at the end of this round, so the recorder is removed right after
        // the click.
        ScriptBridge::setRecorder([&scripts](const QString &s) {
            scripts << s;
            return true;
        });
        // The list of dialogs would otherwise grow from round to round, and the check for exactly
        // one dialog would fail on the second version.
        dialogs.shown.clear();
        // Set before the click, because the checks straight after it expect the dialog to have
        // been shown and cancelled already.
        dialogs.answer("cancelBtn");
        click("btn_Repaire");
        ScriptBridge::setRecorder(nullptr);

        if (InDesignVersionName == "Adobe InDesign CC")
            EXPECT_EQ(scripts, QStringList({RecoveryThread::closeWithoutSavingScript("Repaired_book.indd")}));
        else
            EXPECT_TRUE(scripts.isEmpty()) << version;
        // Stops the test here if no dialog came up, since the next lines index the first entry.
        ASSERT_EQ(dialogs.shown.size(), 1) << version;
        EXPECT_EQ(dialogs.shown[0].kind, "SaveDialog");
        EXPECT_EQ(dialogs.shown[0].title, "Velmora Kestrin InDesign Repair");
        // Cancelled: no run, Save still offered, the mode as Save set it.
        EXPECT_EQ(m_RecoveryThread, nullptr) << version;
        EXPECT_FALSE(bthreadStart);
        EXPECT_TRUE(shown("btn_Repaire")) << version;
        EXPECT_TRUE(shown("btn_Return")) << version;
        EXPECT_FALSE(shown("btn_Stop")) << version;
        EXPECT_TRUE(bRepair);
        EXPECT_FALSE(window->rawRecoveryAction->isEnabled());
        EXPECT_TRUE(QString(SaveUserFilePath).isEmpty());
    }
}

TEST_F(RunControl, StopAnsweredNoChangesNothing)
{
    // No thread is started: the flag and the visible button are enough to make the window look
    // busy, so what is tested is the answer to the question and not the end of a real run.
    bthreadStart = true;
    w<QPushButton>("btn_Stop")->show();
    dialogs.answer("no");
    click("btn_Stop");
    EXPECT_EQ(messages(), QStringList({"\nDo you want to stop the process ?"}));
    EXPECT_FALSE(bProsStop);
    EXPECT_TRUE(bthreadStart);
    EXPECT_TRUE(shown("btn_Stop"));
}

// A refusal for want of InDesign is written to the log as well, as a run
// that rebuilds nothing writes its reason there: the log is what a user
// saves and sends.
TEST_F(RunControl, RawRecoveryRefusesUntilItCanRun)
{
    // The dialog breaks this sentence over two lines, while the log is expected to hold it on one
    // line, with the prefix and a full stop.
    const QString noInDesign = "Status: Raw Recovery did not start: Install Adobe InDesign CS5.5 or later version.";
    // Each row sets the state, then names the one message expected and the lines the log must
    // gain. The busy rows have both InDesign and a path, so only the flag can cause the refusal.
    // The row lacking both InDesign and a document fixes the order of the checks: the InDesign
    // message wins, and no "File selected" line is logged because there is no path.
    const struct {
        const char *what;
        bool thread, search, inDesign;
        QString path;
        QString message;
        QStringList logged;
    } cases[] = {
        {"a run", true, false, true, "/x/a.indd", Busy, {}},
        {"a search", false, true, true, "/x/a.indd", Busy, {}},
        {"no InDesign", false, false, false, "/x/a.indd", "Install Adobe InDesign CS5.5\n or later version",
         {"File selected for repair: /x/a.indd", noInDesign}},
        {"no InDesign, no document", false, false, false, "", "Install Adobe InDesign CS5.5\n or later version",
         {noInDesign}},
        {"no document", false, false, true, "", "Select Indesign document file.", {}},
    };
    for (const auto &c : cases) {
        bthreadStart = c.thread;
        bsearchThredStart = c.search;
        bInDesignPresent = c.inDesign;
        w<QLineEdit>("lineEdit")->setText(c.path);
        // Enabled again for each row, so that a row which leaves the action disabled cannot keep
        // the next trigger from reaching the slot.
        window->rawRecoveryAction->setEnabled(true);
        dialogs.shown.clear();
        const QString before = log();
        window->rawRecoveryAction->trigger();
        EXPECT_EQ(messages(), QStringList({c.message})) << c.what;
        // The new lines are cut out by length, which works only if the log was appended to and its
        // earlier text left alone.
        ASSERT_TRUE(log().startsWith(before)) << c.what;
        // Empty lines are skipped and the rest joined, so the "no InDesign" row compares as its
        // two lines with " | " between them, and a row that logs nothing compares as an empty
        // string.
        EXPECT_EQ(log().mid(before.size()).split('\n', Qt::SkipEmptyParts).join(" | ").toStdString(),
                  c.logged.join(" | ").toStdString())
            << c.what;
        EXPECT_EQ(m_RecoveryThread, nullptr) << c.what;
        EXPECT_FALSE(bRawRecovery) << c.what;
        if (!c.inDesign) {
            EXPECT_FALSE(enabled("btn_StartScan")) << c.what;
        }
        if (c.path.isEmpty()) {
            EXPECT_TRUE(window->rawRecoveryAction->isEnabled()) << c.what;
        }
    }
    bthreadStart = false;
    bsearchThredStart = false;
}

TEST_F(RunControl, RawRecoveryOnThePreviewPageReturnsToSelectionAndEmptiesTheWorkFolder)
{
    QTemporaryDir dir;
    const QString doc = dir.path() + "/empty.indd";
    ASSERT_TRUE(DocumentBuilder().writeTo(doc));
    w<QLineEdit>("lineEdit")->setText(doc);
    window->showPreviewPage();
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    // Together with the folder made next, it shows that the clearing removes files but leaves
    // subfolders standing.
    QFile(Platform::workFile("stale.jpg")).open(QIODevice::WriteOnly);
    QDir().mkpath(Platform::workFile("keep"));
    // Set so that finding it false after the trigger proves that starting the run cleared it.
    bRecovered = true;

    // The work folder is looked at the moment the run starts.
    bool staleAtStart = true;
    // Unlike the recorder in the save test, this one passes each script on, so the run can go
    // through to its end. The flag begins as true, so a run that sends no script fails the check,
    // and once the file is found gone later scripts no longer look.
    ScriptBridge::setRecorder([&](const QString &s) {
        if (staleAtStart)
            staleAtStart = QFile::exists(Platform::workFile("stale.jpg"));
        return ScriptBridge::runScript(s, VolumeName, InDesignVersionName);
    });
    window->rawRecoveryAction->trigger();
    EXPECT_TRUE(bBackBtnStageOne);
    EXPECT_FALSE(bBackbtnStagetwo);
    EXPECT_TRUE(shown("groupBox"));
    EXPECT_FALSE(shown("listWidget"));
    EXPECT_TRUE(shown("btn_Stop"));
    EXPECT_FALSE(shown("btn_StartScan"));
    EXPECT_FALSE(bRecovered);
    // The checks above concern what the trigger changes at once. Those below depend on what the
    // run itself produces, so they wait for its end.
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(staleAtStart);
    EXPECT_TRUE(QDir(Platform::workFile("keep")).exists());
    EXPECT_TRUE(log().contains("File selected for repair: " + doc));
    EXPECT_EQ(messages(), QStringList({"No data found."}));
}

TEST_F(RunControl, ResultSlotsBringTheWindowBack)
{
    // The two flags default to false, so the first rows leave them out. NoDataFoundMsg appears
    // once for each combination of them, and each combination has its own wording.
    const struct {
        const char *slot;
        QStringList messages;
        bool textUnread = false; // raw recovery salvaged nothing, but the pages hold text it could not read
        bool fileCut = false;    // raw recovery read a file that has lost its end
    } cases[] = {
        {"VersionNotSupportMsg", {}}, // the reader has said why already
        {"FileNotOpenMsg", {"File not found at selected path."}},
        {"TryRawRecoveryMsg", {"File severely corrupted.\nTry Raw Recovery option from Tools menu."}},
        {"NoDataFoundMsg", {"No data found."}},
        {"NoDataFoundMsg",
         {"Nothing could be salvaged.\nThe document's pages hold text that Raw Recovery could not read: see the log."},
         true},
        {"NoDataFoundMsg",
         {"Nothing could be salvaged.\nThe file is cut short, and the pages it keeps hold text that Raw Recovery could "
          "not read: see the log."},
         true, true},
        {"NoDataFoundMsg",
         {"Nothing could be salvaged.\nThe file is cut short, and the pages it keeps hold nothing Raw Recovery can "
          "salvage: see the log."},
         false, true},
    };
    for (const auto &c : cases) {
        bRawTextUnread = c.textUnread;
        bRawFileCut = c.fileCut;
        // The window as a preview run leaves it while it runs.
        bthreadStart = true;
        w<QPushButton>("btn_StartScan")->hide();
        w<QPushButton>("btn_Stop")->show();
        w<QProgressBar>("progressBar")->show();
        w<QPushButton>("btn_SelectFile")->setEnabled(false);
        w<QLineEdit>("lineEdit")->setEnabled(false);
        w<QTreeWidget>("treeWidget")->setEnabled(false);
        w<QTreeWidget>("treeWidget_2")->setEnabled(false);
        timer = new QTimer(window.get());
        // Becomes null by itself when the timer is deleted, so it can tell a deleted timer from a
        // living one after the slot has run, where a plain pointer could not.
        QPointer<QTimer> made = timer;
        dialogs.shown.clear();

        // The slot is found by name at run time, and a name that does not exist makes the call
        // return false. Window and test share a thread, so the slot has finished when the call
        // returns and the two flags can be put back at once.
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), c.slot));
        bRawTextUnread = false;
        bRawFileCut = false;
        EXPECT_EQ(messages(), c.messages) << c.slot;
        EXPECT_FALSE(bthreadStart) << c.slot;
        EXPECT_FALSE(shown("btn_Stop")) << c.slot;
        EXPECT_FALSE(shown("progressBar")) << c.slot;
        EXPECT_TRUE(shown("btn_StartScan")) << c.slot;
        EXPECT_TRUE(enabled("btn_StartScan")) << c.slot;
        EXPECT_TRUE(enabled("btn_SelectFile")) << c.slot;
        EXPECT_TRUE(enabled("lineEdit")) << c.slot;
        EXPECT_TRUE(enabled("treeWidget")) << c.slot;
        EXPECT_TRUE(enabled("treeWidget_2")) << c.slot;
        // This slot must delete the timer and null the shared pointer. For the other slots nothing
        // is asserted about the timer, and the test disposes of it itself, which does no harm if
        // it is already gone.
        if (QString(c.slot) == "VersionNotSupportMsg") {
            EXPECT_TRUE(made.isNull());
            EXPECT_EQ(timer, nullptr);
        } else {
            delete made.data();
            timer = nullptr;
        }
    }

    // The reader's own messages.
    dialogs.shown.clear();
    // Called directly with a text of the test's own, which must reach the dialog unchanged.
    window->MessageDlgCall("Wrong File Format.");
    EXPECT_EQ(messages(), QStringList({"Wrong File Format."}));
}
