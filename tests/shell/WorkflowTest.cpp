// The whole workflow in the real window against the InDesign stand-in: a
// corpus document chosen with the file dialog, repaired into a preview,
// saved into a chosen folder; refused documents; a stop in the middle of a
// run; runs that end without telling the window how.
#include "WorkflowFixture.h"

#include "support/DocumentBuilder.h"
#include "shell/ShellState.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>

namespace {

const char *const FourPages = "Starou-SimpleIDML/4-pages.indd";

class Workflow : public WorkflowWindow {
protected:
    // Answers the destination dialog with "New Location", Browse (the folder
    // chooser gives folder) and OK.
    void saveInto(const QString &folder)
    {
        dialogs.answerWith([](QDialog *d) {
            d->findChild<QRadioButton *>("selectUserSaveLocBtn")->click();
            d->findChild<QPushButton *>("saveBrowserBtn")->click();
            d->findChild<QPushButton *>("okBtn")->click();
            return d->result();
        });
        dialogs.chooseName(folder);
    }

    // The selection page as a finished or refused run leaves it: nothing
    // runs, Repair is offered again and everything can be used.
    void expectUsable(const std::string &what)
    {
        EXPECT_FALSE(bthreadStart) << what;
        EXPECT_FALSE(shown("btn_Stop")) << what;
        EXPECT_FALSE(shown("progressBar")) << what;
        EXPECT_TRUE(shown("btn_StartScan")) << what;
        EXPECT_TRUE(enabled("btn_StartScan")) << what;
        EXPECT_TRUE(enabled("btn_SelectFile")) << what;
        EXPECT_TRUE(enabled("treeWidget")) << what;
        EXPECT_TRUE(enabled("treeWidget_2")) << what;
        // The page's path takes input again, and Raw Recovery is offered.
        EXPECT_TRUE(enabled("lineEdit")) << what;
        EXPECT_TRUE(window->rawRecoveryAction->isEnabled()) << what;
    }

    // Repair started on doc, its run held inside the rebuild (at its second
    // script, the target document just made) until releaseRun is set. False
    // when the run never got there. The flags are members, so that the
    // recorder never outlives them.
    bool startHeldRun(const QString &doc)
    {
        holdNextRun();
        chooseDocument(doc);
        click("btn_StartScan");
        return waitUntil([&] { return runHeld.load(); });
    }
    // The next run is held after its second script (or the first script
    // that at names) until releaseRun is set.
    void holdNextRun(std::function<bool(const QString &)> at = nullptr)
    {
        heldScripts = 0;
        runHeld = false;
        releaseRun = false;
        ScriptBridge::setRecorder([this, at](const QString &script) {
            const bool ok = ScriptBridge::runScript(script, VolumeName, InDesignVersionName);
            ++heldScripts;
            if (!runHeld && (at ? at(script) : heldScripts == 2)) {
                runHeld = true;
                QElapsedTimer held;
                held.start();
                while (!releaseRun && held.elapsed() < 120000)
                    QThread::msleep(5);
            }
            return ok;
        });
    }
    std::atomic<int> heldScripts{0};
    std::atomic<bool> runHeld{false};
    std::atomic<bool> releaseRun{false};

    void TearDown() override
    {
        // A test that failed while the run was held does not leave it waiting.
        releaseRun = true;
        WorkflowWindow::TearDown();
    }
};

} // namespace

TEST_F(Workflow, RepairShowsThePagesAndSaveWritesTheRepairedDocumentIntoTheChosenFolder)
{
    SKIP_WITHOUT_CORPUS();
    const QString doc = corpus(FourPages);

    chooseDocument(doc);
    EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), doc);
    ASSERT_EQ(w<QTreeWidget>("treeWidget_2")->topLevelItemCount(), 1);
    EXPECT_TRUE(w<QTreeWidget>("treeWidget_2")->topLevelItem(0)->isSelected());

    click("btn_StartScan");
    EXPECT_TRUE(shown("btn_Stop"));
    EXPECT_FALSE(shown("btn_StartScan"));
    ASSERT_TRUE(waitIdle());

    // The preview page: one thumbnail per page image the stand-in exported.
    const QStringList images = workFolderImages();
    ASSERT_GE(images.size(), 1);
    auto *strip = w<QListWidget>("listWidget");
    EXPECT_EQ(strip->count(), images.size());
    for (int i = 0; i < strip->count(); ++i) {
        EXPECT_EQ(strip->item(i)->flags(), Qt::ItemIsEnabled);
        EXPECT_FALSE(strip->item(i)->icon().isNull());
    }
    EXPECT_TRUE(shown("listWidget"));
    EXPECT_TRUE(shown("graphicsView"));
    EXPECT_TRUE(shown("btn_Repaire"));
    EXPECT_TRUE(shown("btn_Return"));
    EXPECT_FALSE(shown("groupBox"));
    EXPECT_FALSE(shown("btn_Stop"));
    EXPECT_TRUE(bBackbtnStagetwo);
    EXPECT_TRUE(window->rawRecoveryAction->isEnabled());
    const QList<QGraphicsItem *> items = w<QGraphicsView>("graphicsView")->scene()->items();
    ASSERT_EQ(items.size(), 1);
    auto *page = qgraphicsitem_cast<QGraphicsPixmapItem *>(items.first());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->pixmap().isNull());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << messages().join('|').toStdString();
    EXPECT_TRUE(log().contains("File selected for repair: " + doc));
    EXPECT_TRUE(log().contains("Status: Preview generated successfully."));
    EXPECT_TRUE(log().contains("Repairing finished on "));

    // Save into a folder of the user's choice.
    const QString out = Platform::path(QStringLiteral("/Users/Shared/Out"));
    ASSERT_TRUE(QDir().mkpath(out));
    saveInto(out);
    click("btn_Repaire");
    EXPECT_TRUE(shown("btn_Stop"));
    ASSERT_TRUE(waitIdle());

    const QString saved = out + QStringLiteral("/Repaired_4-pages.indd");
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_GT(QFileInfo(saved).size(), 0);
    EXPECT_EQ(messages(), QStringList({"File saved sucessfully."}));
    // The file as it lies on this machine.
    EXPECT_TRUE(log().contains("File saved at: " + saved));
    // The work folder is emptied of files at the end of a save.
    EXPECT_TRUE(QDir(Platform::workFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(bthreadStart);
    EXPECT_FALSE(shown("btn_Stop"));
    EXPECT_TRUE(shown("btn_Repaire"));
}

// A document picked with Select File outside the stand-in's root: Default
// Location puts the repaired document beside it, New Location into a folder
// outside the root; each lands at the path the log names. A folder that
// cannot be written to makes the failure say why, in the log and the dialog.
TEST_F(Workflow, SavesLandWhereTheUserChoseOrSayWhyTheyDidNot)
{
    SKIP_WITHOUT_CORPUS();
    QTemporaryDir docs;
    QTemporaryDir out;
    const QString doc = docs.path() + QStringLiteral("/flyer.indd");
    ASSERT_TRUE(QFile::copy(corpus(FourPages), doc));
    chooseDocument(doc);
    click("btn_StartScan");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(log().contains("Status: Preview generated successfully."));

    const struct {
        const char *what;
        bool defaultLocation;
        QString folder;
    } cases[] = {
        {"Default Location", true, docs.path()},
        {"New Location", false, out.path()},
    };
    for (const auto &c : cases) {
        dialogs.shown.clear();
        if (c.defaultLocation) {
            // The dialog says where Default Location saves before it does.
            dialogs.answerWith([&c](QDialog *d) {
                EXPECT_EQ(d->findChild<QLineEdit *>("userPath")->text(), c.folder);
                d->findChild<QPushButton *>("okBtn")->click();
                return d->result();
            });
        } else {
            saveInto(c.folder);
        }
        click("btn_Repaire");
        ASSERT_TRUE(waitIdle()) << c.what;
        const QString saved = c.folder + QStringLiteral("/Repaired_flyer.indd");
        EXPECT_TRUE(QFileInfo(saved).isFile()) << c.what << "\n" << log().toStdString();
        EXPECT_TRUE(log().contains("File saved at: " + saved)) << c.what;
        EXPECT_EQ(messages(), QStringList({"File saved sucessfully."})) << c.what;
    }

    // A folder in the way of the file, deep in a folder with a long name:
    // nothing is written, and the dialog and the log say why. The box is an
    // error's and shows its whole text (the window's fixture checks that of
    // every message); the failed save is no step of the rebuild that
    // InDesign refused, nor content the rebuild lost.
    dialogs.shown.clear();
    window->logWindow->on_ClearButton_clicked();
    const QString blocked = out.path() + QStringLiteral("/the folder of the spring catalogue's repaired documents/blocked");
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/Repaired_flyer.indd")));
    saveInto(blocked);
    click("btn_Repaire");
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(log().contains("Status: File could not be saved.")) << log().toStdString();
    EXPECT_TRUE(log().contains("was not written: InDesign could not save it: ")) << log().toStdString();
    EXPECT_FALSE(log().contains("InDesign refused")) << log().toStdString();
    EXPECT_FALSE(log().contains("Some content could not be rebuilt")) << log().toStdString();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith("File could not be saved.\nInDesign could not save it: "))
        << messages().first().toStdString();
    EXPECT_TRUE(dialogs.shown.last().error);
}

// Saving where a repaired copy of the document already lies asks first, as
// Save Log does: No keeps that file and starts nothing, Yes replaces it.
TEST_F(Workflow, SavingOverAnEarlierRepairedDocumentAsksFirst)
{
    SKIP_WITHOUT_CORPUS();
    QTemporaryDir docs;
    const QString doc = docs.path() + QStringLiteral("/flyer.indd");
    ASSERT_TRUE(QFile::copy(corpus(FourPages), doc));
    const QString earlier = docs.path() + QStringLiteral("/Repaired_flyer.indd");
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the earlier repair");
    }
    chooseDocument(doc);
    click("btn_StartScan");
    ASSERT_TRUE(waitIdle());
    auto saved = [&] {
        QFile f(earlier);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString question =
        QStringLiteral("There already exist a file Repaired_flyer.indd in the current directory . Overwrite?");

    const struct {
        const char *answer;
        QStringList texts;
        bool replaced;
    } cases[] = {
        {"no", {question, "Select different location."}, false},
        {"yes", {question, "File saved sucessfully."}, true},
    };
    for (const auto &c : cases) {
        dialogs.shown.clear();
        window->logWindow->on_ClearButton_clicked();
        dialogs.answerWith([](QDialog *d) {
            d->findChild<QPushButton *>("okBtn")->click(); // Default Location
            return d->result();
        });
        dialogs.answer(c.answer);
        click("btn_Repaire");
        ASSERT_TRUE(waitIdle()) << c.answer;
        QStringList texts = dialogs.texts();
        texts.removeFirst(); // the destination dialog
        EXPECT_EQ(texts, c.texts) << c.answer;
        EXPECT_EQ(saved() != "the earlier repair", c.replaced) << c.answer;
        EXPECT_EQ(log().contains("Saving process started"), c.replaced) << c.answer;
        if (!c.replaced) {
            EXPECT_TRUE(shown("btn_Repaire")); // Save can be pressed again
        }
    }
}

TEST_F(Workflow, RefusedDocumentsShowTheirMessageAndLeaveTheWindowUsable)
{
    QTemporaryDir dir;
    const QString junk = dir.path() + QStringLiteral("/notes.indd");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 * 4096, 'x'));
    }
    const QString newer = corpus("Starou-SimpleIDML/2articles-0photo.indd"); // InDesign CC 2014
    const QString gone = dir.path() + QStringLiteral("/gone.indd");
    QFile(gone).open(QIODevice::WriteOnly);

    const struct {
        QString document;
        bool remove;
        QString message;
    } cases[] = {
        {junk, false, QStringLiteral("Wrong File Format.")},
        {newer, false, QStringLiteral("Selected File Version is not supported.")},
        {gone, true, QStringLiteral("File not found at selected path.")},
    };
    for (const auto &c : cases) {
        const std::string what = c.message.toStdString();
        if (!QFile::exists(c.document))
            continue; // corpus not present
        chooseDocument(c.document);
        if (c.remove)
            QFile::remove(c.document);
        dialogs.shown.clear();
        click("btn_StartScan");
        ASSERT_TRUE(waitIdle()) << what;
        EXPECT_EQ(messages(), QStringList({c.message})) << what;
        expectUsable(what);
        EXPECT_EQ(w<QListWidget>("listWidget")->count(), 0) << what;
        EXPECT_FALSE(shown("graphicsView")) << what;
    }
}

TEST_F(Workflow, StopDuringARunLogsTheAbortAndLeavesTheWindowUsable)
{
    SKIP_WITHOUT_CORPUS();
    const QString doc = corpus(FourPages);

    // The run is held inside the rebuild until the test has pressed Stop.
    ASSERT_TRUE(startHeldRun(doc));
    dialogs.answer("yes");
    click("btn_Stop");
    EXPECT_EQ(messages(), QStringList({"\nDo you want to stop the process ?"}));
    // At once, while the run is still winding up.
    EXPECT_TRUE(bProsStop);
    expectUsable("right after Stop");
    releaseRun = true;
    ASSERT_TRUE(waitIdle());

    EXPECT_TRUE(log().contains("Status: Process aborted, user intervention."));
    EXPECT_TRUE(log().contains("Repairing stopped on "));
    EXPECT_FALSE(log().contains("Status: Preview generated successfully."));
    EXPECT_FALSE(bProsStop);
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(w<QListWidget>("listWidget")->count(), 0);
    EXPECT_FALSE(QFile::exists(Platform::workFile("Repaired_4-pages.indd")));
    expectUsable("after the run wound up");

    // The window works as before: the same document repaired again.
    ScriptBridge::setRecorder(nullptr);
    click("btn_StartScan");
    ASSERT_TRUE(waitIdle());
    EXPECT_GE(w<QListWidget>("listWidget")->count(), 1);
    EXPECT_TRUE(log().contains("Status: Preview generated successfully."));
}

// Repair pressed again while the stopped run is still winding up: the new
// run starts only once the old one has ended, and the old one ends as a
// stopped run (the new start must not withdraw its stop request).
TEST_F(Workflow, RepairRightAfterStopWaitsForTheStoppedRunToEnd)
{
    SKIP_WITHOUT_CORPUS();
    const QString doc = corpus(FourPages);
    ASSERT_TRUE(startHeldRun(doc));
    QPointer<QThread> first = m_RecoveryThread;
    dialogs.answer("yes");
    click("btn_Stop");
    // The held run goes on once the window waits for it.
    QTimer::singleShot(300, [&] { releaseRun = true; });
    click("btn_StartScan");
    EXPECT_TRUE(releaseRun);
    EXPECT_TRUE(first.isNull()); // discarded, after it had ended
    ASSERT_TRUE(waitIdle());

    const QString text = log();
    EXPECT_EQ(text.count("Status: Process aborted, user intervention."), 1);
    EXPECT_EQ(text.count("Status: Preview generated successfully."), 1);
    EXPECT_EQ(text.count("File selected for repair: "), 2);
    EXPECT_LT(text.indexOf("Repairing stopped on "), text.lastIndexOf("File selected for repair: "));
    EXPECT_GE(w<QListWidget>("listWidget")->count(), 1);
}

TEST_F(Workflow, ARunThatEndsWithoutAResultLeavesTheWindowReady)
{
    SKIP_WITHOUT_CORPUS();
    const QString doc = corpus(FourPages);

    // InDesign exports no page image: the run ends without a result signal.
    ScriptBridge::setRecorder([](const QString &script) {
        if (script.contains(QLatin1String("exportFile(ExportFormat.JPG")))
            return true;
        return ScriptBridge::runScript(script, VolumeName, InDesignVersionName);
    });
    chooseDocument(doc);
    click("btn_StartScan");
    ASSERT_TRUE(waitIdle(120000)) << "the window stayed busy after the run had ended";
    EXPECT_EQ(messages(), QStringList({"No preview could be generated.\nTry Raw Recovery option from Tools menu."}));
    EXPECT_TRUE(log().contains("Status: No preview could be generated."));
    expectUsable("preview without images");
    EXPECT_TRUE(window->rawRecoveryAction->isEnabled());
    EXPECT_EQ(timer, nullptr);

    // A preview, then a save that InDesign does not carry out.
    ScriptBridge::setRecorder(nullptr);
    click("btn_StartScan");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(shown("btn_Repaire"));
    ScriptBridge::setRecorder([](const QString &script) {
        if (script.contains(QLatin1String("/Users/Shared/Out/")))
            return true;
        return ScriptBridge::runScript(script, VolumeName, InDesignVersionName);
    });
    const QString out = Platform::path(QStringLiteral("/Users/Shared/Out"));
    QDir().mkpath(out);
    dialogs.shown.clear();
    saveInto(out);
    click("btn_Repaire");
    ASSERT_TRUE(waitIdle(120000)) << "the window stayed busy after the save run had ended";
    EXPECT_EQ(messages(), QStringList({"File could not be saved.\nInDesign did not write the file."}));
    EXPECT_FALSE(QFile::exists(out + "/Repaired_4-pages.indd"));
    EXPECT_TRUE(shown("btn_Repaire"));
    EXPECT_TRUE(enabled("btn_Repaire"));
    EXPECT_FALSE(shown("btn_Stop"));
    EXPECT_FALSE(shown("progressBar"));
    EXPECT_TRUE(log().contains("Status: File could not be saved."));
}

// A document whose index holds nothing usable: raw recovery is proposed,
// and raw recovery from the Tools menu then finds nothing either.
TEST_F(Workflow, AnEmptyIndexProposesRawRecoveryWhichFindsNothing)
{
    QTemporaryDir dir;
    const QString doc = dir.path() + QStringLiteral("/empty.indd");
    ASSERT_TRUE(DocumentBuilder().writeTo(doc));

    chooseDocument(doc);
    click("btn_StartScan");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messages(), QStringList({"File severely corrupted.\nTry Raw Recovery option from Tools menu."}));
    expectUsable("raw recovery proposed");
    ASSERT_TRUE(window->rawRecoveryAction->isEnabled());

    dialogs.shown.clear();
    window->rawRecoveryAction->trigger();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messages(), QStringList({"No data found."}));
    EXPECT_FALSE(bRawRecovery);
    expectUsable("raw recovery found nothing");
}

// Stop's question is asked while the run goes on. A run that ends before it
// is answered closes it, and an answer given all the same changes nothing:
// the finished preview stays, the saved document is reported once, over no
// question, and the log says what the window shows.
TEST_F(Workflow, AStopQuestionOutlivedByItsRunChangesNothing)
{
    SKIP_WITHOUT_CORPUS();
    QTemporaryDir docs;
    const QString doc = docs.path() + QStringLiteral("/flyer.indd");
    ASSERT_TRUE(QFile::copy(corpus(FourPages), doc));
    const QString question = "\nDo you want to stop the process ?";
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "preview");
        window->logWindow->on_ClearButton_clicked();
        if (!save) {
            ASSERT_TRUE(startHeldRun(doc));
        } else {
            holdNextRun();
            dialogs.answerWith([](QDialog *d) {
                d->findChild<QPushButton *>("okBtn")->click(); // Default Location
                return d->result();
            });
            click("btn_Repaire");
            ASSERT_TRUE(waitUntil([&] { return runHeld.load(); }));
        }
        dialogs.shown.clear();
        bool closedByTheEnd = false;
        QPointer<QDialog> open;
        bool shownOverTheQuestion = false;
        dialogs.answerWith([&](QDialog *asked) {
            open = asked;
            asked->show();
            releaseRun = true;
            waitUntil([] { return threadDone(m_RecoveryThread) && !bthreadStart; });
            QCoreApplication::processEvents();
            closedByTheEnd = !asked->isVisible();
            // Yes, too late.
            asked->findChild<QPushButton *>("btn_Yes")->click();
            return asked->result();
        });
        if (save) {
            // The save's end, while the question may still be open.
            dialogs.answerWith([&](QDialog *said) {
                shownOverTheQuestion = open && open->isVisible();
                said->findChild<QPushButton *>("OkBtn")->click();
                return said->result();
            });
        }
        click("btn_Stop");
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(closedByTheEnd);
        EXPECT_FALSE(bProsStop);
        EXPECT_FALSE(bYes);
        EXPECT_FALSE(log().contains("Process aborted")) << log().toStdString();
        EXPECT_FALSE(log().contains("stopped on")) << log().toStdString();
        if (!save) {
            EXPECT_TRUE(log().contains("Status: Preview generated successfully.")) << log().toStdString();
            EXPECT_EQ(messages(), QStringList({question}));
            EXPECT_TRUE(shown("graphicsView"));
            EXPECT_GE(w<QListWidget>("listWidget")->count(), 1);
            EXPECT_TRUE(shown("btn_Repaire"));
            EXPECT_FALSE(shown("groupBox"));
        } else {
            EXPECT_TRUE(log().contains("Saving process finished on")) << log().toStdString();
            EXPECT_TRUE(QFileInfo(docs.path() + "/Repaired_flyer.indd").isFile());
            EXPECT_FALSE(shownOverTheQuestion);
            EXPECT_EQ(messages(), QStringList({question, "File saved sucessfully."}));
            // The preview page stays, with Save at hand again.
            EXPECT_FALSE(bthreadStart);
            EXPECT_FALSE(shown("btn_Stop"));
            EXPECT_FALSE(shown("progressBar"));
            EXPECT_TRUE(shown("btn_Repaire"));
        }
    }
}

// A stop that comes while InDesign finishes the document (its pages already
// exported) is the run's end: the run tells nothing but the stop, the window
// stays where the stop left it, and the log says the run was stopped, not
// that its preview was made.
TEST_F(Workflow, AStopWhileTheRunFinishesIsTheRunsEnd)
{
    SKIP_WITHOUT_CORPUS();
    holdNextRun([](const QString &script) { return script.contains("exportFile"); });
    chooseDocument(corpus(FourPages));
    click("btn_StartScan");
    ASSERT_TRUE(waitUntil([&] { return runHeld.load(); }));
    ASSERT_FALSE(workFolderImages().isEmpty());
    dialogs.answer("yes");
    click("btn_Stop");
    releaseRun = true;
    ASSERT_TRUE(waitIdle());
    QTest::qWait(100);
    EXPECT_TRUE(log().contains("Status: Process aborted, user intervention.")) << log().toStdString();
    EXPECT_FALSE(log().contains("Status: Preview generated successfully.")) << log().toStdString();
    EXPECT_FALSE(log().contains("Repairing finished on")) << log().toStdString();
    EXPECT_FALSE(shown("graphicsView"));
    EXPECT_EQ(w<QListWidget>("listWidget")->count(), 0);
    EXPECT_FALSE(bProsStop);
    expectUsable("after the stop");
}
