// Run control of the main window: Repair (a preview run), Save (a save run),
// Tools > Raw Recovery, Stop, and the slots that the repair thread's result
// signals reach.
#include "MainWindow.h"

#include "CSearchThread.h"
#include "DialogSeam.h"
#include "RecoveryThread.h"
#include "ShellState.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "reader/RawRecoveryNotes.h"
#include "records/RepairNote.h"
#include "script/ScriptBridge.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace {

const char *const BusyText = "\nApplication running.\nPlease halt the current process.";
const char *const InstallText = "Install Adobe InDesign CS5.5\n or later version";
const char *const NoPreviewText = "No preview could be generated.";

// Waits for a worker thread to end while the window keeps painting and the
// thread's last queued signals (its closing log lines) arrive. Input is held
// back meanwhile, so no slot of the window is re-entered by the user.
void waitFor(QThread *thread)
{
    if (!thread || thread->isFinished() || !thread->isRunning())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (!thread->wait(20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QApplication::restoreOverrideCursor();
}

} // namespace

// --------------------------------------------------------------- shared blocks

void MainWindow::waitForWorkers()
{
    // A thread told to stop winds up on its own (closing documents in
    // InDesign, clearing the stop request when done). Nothing new may start
    // before it has ended: a new start clears the stop request, which would
    // let the old run carry on beside the new one.
    waitFor(m_SearchThread);
    waitFor(m_RecoveryThread);
}

void MainWindow::discardProgressTimer()
{
    if (timer) {
        timer->stop();
        delete timer;
        timer = nullptr;
    }
}

void MainWindow::newProgressTimer()
{
    discardProgressTimer();
    timer = new QTimer(this);
    connect(timer, SIGNAL(timeout()), this, SLOT(showProgressBar()));
    m_runTimer = timer;
}

void MainWindow::discardThread(QThread *&thread)
{
    if (!thread)
        return;
    waitFor(thread);
    // A repair thread's destructor also waits for its hiding thread.
    delete thread;
    thread = nullptr;
}

void MainWindow::launchRecoveryThread()
{
    // Set before the thread exists: its constructor starts the hiding loop,
    // which runs only while the flag is set.
    bthreadStart = true;
    m_runResultSeen = false;
    m_runEndPending = false;
    m_runWasSave = bRepair;
    m_runWasRaw = bRawRecovery && !bRepair;
    auto *thread = new RecoveryThread(this);
    thread->ownerWindow = this;
    connect(thread, &RecoveryThread::MessagePrompt, this, &MainWindow::MessageDlgCall);
    m_RecoveryThread = thread;
    // A run may end without any result signal (a save that wrote nothing, an
    // export that made no image): the window learns of the end all the same.
    // The end is matched by the thread object itself, never by its address:
    // a discarded thread's late notice must not be taken for the next run's.
    QPointer<QThread> ended(thread);
    connect(thread, &QThread::finished, this, [this, ended] {
        if (ended && ended.data() == m_RecoveryThread)
            onRecoveryThreadFinished();
    }, Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
}

// A preview or raw-recovery run, its flags set: the progress shows while the
// previous thread is wound up, then the new one starts with the lists locked.
void MainWindow::startPreviewRun()
{
    newProgressTimer();
    ui->progressBar->show();
    discardThread(m_RecoveryThread);
    bFilePreview = true;
    ui->btn_StartScan->hide();
    ui->btn_Stop->show();
    launchRecoveryThread();

    lockLists();
}

void MainWindow::offerRepair()
{
    // Repair starts a run in InDesign: without one it stays off, however the
    // document was chosen.
    ui->btn_StartScan->setEnabled(bInDesignPresent);
}

void MainWindow::releaseLists()
{
    ui->treeWidget_2->setEnabled(true);
    ui->treeWidget->setEnabled(true);
    ui->treeWidget_2->viewport()->setCursor(Qt::ArrowCursor);
    ui->treeWidget->viewport()->setCursor(Qt::ArrowCursor);
}

void MainWindow::lockLists()
{
    ui->treeWidget_2->setEnabled(false);
    ui->treeWidget->setEnabled(false);
    ui->treeWidget_2->viewport()->setCursor(Qt::ArrowCursor);
    ui->treeWidget->viewport()->setCursor(Qt::ArrowCursor);
}

// ------------------------------------------------------------------ start slots

void MainWindow::onStartScan()
{
    // What no document could change is said first: without InDesign nothing
    // runs, whichever document is chosen.
    if (!bInDesignPresent) {
        ui->btn_StartScan->setEnabled(false);
        showMessage(this, QString::fromLatin1(InstallText));
        return;
    }
    if (ui->lineEdit->text().isEmpty()) {
        showMessage(this, QStringLiteral("\nFirst Select InDesign document file."));
        return;
    }
    waitForWorkers();
    ui->lineEdit->setEnabled(false);
    bProsStop = false;
    bthreadStart = false;
    bTryRawRecovery = false;

    StartInDesign();

    rawRecoveryAction->setEnabled(false);
    ui->listWidget->clear();
    ui->btn_RemoveAllFile->setEnabled(false);
    bRepair = false;
    bRawRecovery = false;
    ui->treeWidget->clearSelection();
    ui->btn_ClearList->setEnabled(false);
    ui->btn_SelectFile->setEnabled(false);
    selectedFileName = ui->lineEdit->text();

    startPreviewRun();
}

void MainWindow::onRepaired()
{
    waitForWorkers();
    StartInDesign();
    if (InDesignVersionName == QLatin1String("Adobe InDesign CC")) {
        // InDesign CC keeps the preview's document open: close it before the
        // save run makes its own.
        ScriptBridge::send(RecoveryThread::closeWithoutSavingScript(RecoveryThread::repairedName(selectedFileName)),
                           VolumeName, InDesignVersionName);
    }
    bRepair = true;
    bFilePreview = false;
    ui->btn_Return->show();
    rawRecoveryAction->setEnabled(false);
    ui->lineEdit->setEnabled(false);
    SaveUserFilePath.clear();
    // Default Location: beside the damaged document.
    const QString besideDocument = QFileInfo(selectedFileName).absolutePath();

    {
        SaveDialog dialog(this);
        dialog.setWindowTitle(QString::fromLatin1(ProductTitle));
        dialog.setDefaultFolder(besideDocument);
        // Cancelled unless the dialog's OK says otherwise (closing it with
        // Escape counts as cancelling too).
        bDlgFalse = true;
        const int result = DialogSeam::runModal(&dialog);
        if (bDlgFalse || result != QDialog::Accepted) {
            SaveUserFilePath.clear();
            return;
        }
    }
    {
        // A document repaired before into that folder is replaced only when
        // the user says so; otherwise nothing starts, and Save can be pressed
        // again for another folder.
        const QString folder = QString(SaveUserFilePath).isEmpty() ? besideDocument : QString(SaveUserFilePath);
        const QFileInfo target(folder + QLatin1Char('/') + RecoveryThread::repairedName(selectedFileName));
        if (target.isFile() && !mayReplace(this, target.fileName())) {
            SaveUserFilePath.clear();
            return;
        }
    }
    if (QString(SaveUserFilePath).isEmpty() && !Platform::isMac()) {
        // Beside the damaged document. The run names that folder by the
        // document's own path, which is right on the Mac; here InDesign's
        // tree lies beneath the root, so a document there (one found on a
        // volume, say) is given its folder's path in that tree, and one
        // picked with Select File elsewhere on this machine has its folder
        // shared with InDesign's tree.
        Platform::shareFolder(besideDocument);
        SaveUserFilePath = Platform::inDesignPath(besideDocument);
    } else {
        // A folder the user chose, as InDesign must be told it.
        Platform::shareFolder(SaveUserFilePath);
        SaveUserFilePath = Platform::inDesignPath(SaveUserFilePath);
    }

    ui->btn_Repaire->hide();
    discardThread(m_RecoveryThread);
    newProgressTimer();
    ui->progressBar->show();
    ui->btn_Stop->show();
    ui->btn_Stop->setEnabled(true);
    launchRecoveryThread();
}

void MainWindow::onRawRecovery()
{
    ui->btn_RemoveAllFile->show();
    ui->btn_RemoveAllFile->setEnabled(true);
    if (bthreadStart || bsearchThredStart) {
        showMessage(this, QString::fromLatin1(BusyText));
        return;
    }
    // A run that cannot start changes nothing of the page: it says why, and
    // the path, Refresh and this entry stay as they were. The log says it
    // too, as a run that rebuilds nothing does: the log is what a user saves
    // and sends when asking for help.
    if (!bInDesignPresent) {
        ui->btn_StartScan->setEnabled(false);
        const QString path = ui->lineEdit->text();
        if (!path.isEmpty())
            OnUpdateLog(LogKindPlain, QStringLiteral("File selected for repair: ") + RepairNote::oneLine(path));
        OnUpdateLog(LogKindPlain, QStringLiteral("Status: Raw Recovery did not start: ")
                                      + QString::fromLatin1(InstallText).simplified() + QLatin1Char('.'));
        showMessage(this, QString::fromLatin1(InstallText));
        return;
    }
    if (ui->lineEdit->text().isEmpty()) {
        ui->btn_RemoveAllFile->hide();
        ui->btn_RemoveAllFile->setEnabled(false);
        showMessage(this, QStringLiteral("Select Indesign document file."));
        rawRecoveryAction->setEnabled(true);
        return;
    }
    waitForWorkers();
    ui->btn_RemoveAllFile->setEnabled(false);
    rawRecoveryAction->setEnabled(false);
    ui->listWidget->clear();
    ui->lineEdit->setEnabled(false);
    emptyWorkFolder();

    if (bBackbtnStagetwo)
        returnToSelectionPage();

    selectedFileName = ui->lineEdit->text();

    bRawRecovery = true;
    bRecovered = false;
    bRepair = false;
    bProsStop = false;

    startPreviewRun();
}

// ------------------------------------------------------------------------ Stop

// The button that starts the interrupted run again: Start on the selection
// page, Save on the preview page.
void MainWindow::offerRunAgain()
{
    if (!bthreadStart)
        return;
    if (!bBackbtnStagetwo) {
        ui->btn_StartScan->show();
        offerRepair();
    } else if (bBackBtnStageOne) {
        ui->btn_Repaire->show();
        ui->btn_Repaire->setEnabled(true);
    }
}

bool MainWindow::workHasEnded()
{
    if (!bthreadStart && !bsearchThredStart)
        return true;
    // A run whose thread is over has its end on the way to the window.
    return bthreadStart && !bsearchThredStart && m_RecoveryThread && m_RecoveryThread->isFinished();
}

void MainWindow::closeStopQuestion()
{
    // The question belongs to the work that has just ended: it goes before
    // that work's own result is shown, never to be answered over it.
    if (m_stopQuestion)
        m_stopQuestion->reject();
}

void MainWindow::onStop()
{
    // The search or run goes on while the question is open. When it ends
    // first, the question is closed (closeStopQuestion), and an answer given
    // all the same does nothing: a stop that came too late never undoes a
    // finished preview or save, nor contradicts what the log said of it.
    {
        StopMsgDialog question(this, QStringLiteral("\nDo you want to stop the process ?"));
        question.setWindowTitle(QString::fromLatin1(ProductTitle));
        m_stopQuestion = &question;
        const int answer = DialogSeam::runModal(&question);
        m_stopQuestion = nullptr;
        if (!bYes && answer != QDialog::Accepted)
            return;
    }
    if (workHasEnded()) {
        bYes = false;
        return;
    }
    // The run may be telling its outcome at this very moment: the stop holds
    // only if it comes first.
    if (bthreadStart) {
        auto *run = qobject_cast<RecoveryThread *>(m_RecoveryThread);
        if (run && !run->claimStop()) {
            bYes = false;
            return;
        }
    }
    rawRecoveryAction->setEnabled(true);
    // Back on the selection page, whose path takes input again.
    ui->lineEdit->setEnabled(true);
    ui->lbl_FileSearchMsg->hide();

    bYes = false;
    bProsStop = true;

    ui->btn_SelectFile->setEnabled(true);
    ui->btn_ClearList->setEnabled(true);
    progressValue = 0;
    ui->treeWidget->clearSelection();

    offerRunAgain();

    ui->btn_Stop->hide();
    ui->progressBar->hide();
    ui->progressBar->setValue(0);

    offerRemoveAll();
    if (bsearchThredStart)
        selectFirstDocument();

    if (bBackbtnStagetwo) {
        ui->btn_ClearList->setEnabled(true);
        showSelectionPageAgain();
    } else {
        bBackBtnStageOne = true;
    }

    if (!bthreadStart && bsearchThredStart) {
        ui->btn_Stop->hide();
        ui->btn_StartScan->show();
        offerRepair();
    }

    bthreadStart = false;
    bsearchThredStart = false;
    bRawRecovery = false;
    releaseLists();
}

// ---------------------------------------------------------------- result slots

void MainWindow::VersionNotSupportMsg()
{
    ResultScope scope(this);
    bthreadStart = false;
    discardProgressTimer();
    discardThread(m_SearchThread);
    ui->btn_Stop->hide();
    ui->progressBar->hide();
    ui->progressBar->setValue(0);
    ui->btn_SelectFile->setEnabled(true);
    ui->btn_RemoveAllFile->show();
    ui->btn_RemoveAllFile->setEnabled(true);
    ui->btn_StartScan->show();
    offerRepair();
    ui->lineEdit->setEnabled(true);
    // The refused document can be taken off the list again, or tried with
    // raw recovery: it is still the chosen one.
    ui->btn_ClearList->setEnabled(ui->treeWidget_2->topLevelItemCount() > 0);
    rawRecoveryAction->setEnabled(!ui->lineEdit->text().isEmpty());
    releaseLists();
}

void MainWindow::FileNotOpenMsg()
{
    ResultScope scope(this);
    offerRunAgain();
    bthreadStart = false;
    ui->progressBar->hide();
    ui->progressBar->setValue(0);
    // Stop has nothing left to stop; another document can be chosen.
    ui->btn_Stop->hide();
    ui->btn_SelectFile->setEnabled(true);
    ui->btn_ClearList->setEnabled(ui->treeWidget_2->topLevelItemCount() > 0);
    // A file that is there but may not be read is not "not found".
    const auto *run = qobject_cast<RecoveryThread *>(m_RecoveryThread);
    const QString why = run ? run->failureReason() : QString();
    if (showError(this, why.isEmpty() ? QStringLiteral("File not found at selected path.") : why) == QDialog::Accepted)
        reopenSelection();
}

void MainWindow::endWithoutPreview(const QString &message)
{
    ui->progressBar->hide();
    if (!message.isEmpty())
        showError(this, message);
    restoreIdleControls();
    releaseLists();
    rawRecoveryAction->setEnabled(true);
}

// Once the user has read how a run ended: Start, the path and both lists
// take input again, Raw Recovery is offered for the chosen document, and
// Remove All is offered.
void MainWindow::reopenSelection()
{
    ui->btn_StartScan->show();
    offerRepair();
    ui->lineEdit->show();
    ui->lineEdit->setEnabled(true);
    rawRecoveryAction->setEnabled(!ui->lineEdit->text().isEmpty());
    ui->lbl_SelectFilePath->show();
    ui->treeWidget_2->setEnabled(true);
    ui->treeWidget->setEnabled(true);
    ui->groupBox->setEnabled(true);
    ui->btn_RemoveAllFile->show();
    ui->btn_RemoveAllFile->setEnabled(true);
}

// The selection page's controls as they are when nothing runs.
void MainWindow::restoreIdleControls()
{
    ui->btn_Stop->hide();
    ui->btn_StartScan->show();
    offerRepair();
    ui->lineEdit->setEnabled(true);
    ui->btn_ClearList->setEnabled(true);
    ui->btn_SelectFile->setEnabled(true);
    bsearchThredStart = false;
    bthreadStart = false;
    bRawRecovery = false;
    offerRemoveAll();
}

void MainWindow::TryRawRecoveryMsg()
{
    ResultScope scope(this);
    endWithoutPreview(QStringLiteral("File severely corrupted.\nTry Raw Recovery option from Tools menu."));
}

QString MainWindow::noDataMessage()
{
    if (bRawFileCut)
        return bRawTextUnread ? QStringLiteral("Nothing could be salvaged.\nThe file is cut short, and the pages it "
                                               "keeps hold text that Raw Recovery could not read: see the log.")
                              : QStringLiteral("Nothing could be salvaged.\nThe file is cut short, and the pages it "
                                               "keeps hold nothing Raw Recovery can salvage: see the log.");
    return bRawTextUnread ? QStringLiteral("Nothing could be salvaged.\nThe document's pages hold text that Raw "
                                           "Recovery could not read: see the log.")
                          : QStringLiteral("No data found.");
}

void MainWindow::NoDataFoundMsg()
{
    ResultScope scope(this);
    endWithoutPreview(noDataMessage());
}

void MainWindow::onRecoveryThreadFinished()
{
    closeStopQuestion();
    if (m_resultSlots > 0) {
        // A result slot is still showing its message: it finishes first.
        m_runEndPending = true;
        return;
    }
    settleEndedRun();
}

MainWindow::ResultScope::ResultScope(MainWindow *w) : window(w)
{
    window->closeStopQuestion();
    ++window->m_resultSlots;
    window->m_runResultSeen = true;
}

MainWindow::ResultScope::~ResultScope()
{
    if (--window->m_resultSlots == 0 && window->m_runEndPending)
        window->settleEndedRun();
}

void MainWindow::settleEndedRun()
{
    m_runEndPending = false;
    // Stop, or the run's result slot, has brought the window back already.
    if (!bthreadStart)
        return;
    // The run has ended, but the window is still busy: nothing would ever
    // leave that state but a Stop with nothing left to stop.
    if (timer && timer == m_runTimer)
        discardProgressTimer();
    ui->progressBar->setValue(0);
    if (m_runResultSeen) {
        // Its result left nothing to show (a raw recovery whose images are
        // gone, say): only the busy state ends.
        endWithoutPreview(QString());
        return;
    }
    if (m_runWasSave) {
        // The save wrote nothing; the preview stays, and Save can be tried again.
        bthreadStart = false;
        bRepair = false;
        ui->progressBar->hide();
        ui->btn_Stop->hide();
        ui->btn_Repaire->show();
        ui->btn_Repaire->setEnabled(true);
        rawRecoveryAction->setEnabled(true);
        // Why, when the run could tell.
        const auto *run = qobject_cast<RecoveryThread *>(m_RecoveryThread);
        const QString why = run ? run->failureReason() : QString();
        showError(this, why.isEmpty() ? QStringLiteral("File could not be saved.")
                                      : QStringLiteral("File could not be saved.\n") + why);
        return;
    }
    // A preview or raw-recovery run whose export left no page image: the user
    // learns that nothing was rebuilt, and a preview run offers raw recovery.
    const QString noPreview = QString::fromLatin1(NoPreviewText);
    endWithoutPreview(m_runWasRaw ? noPreview : noPreview + QStringLiteral("\nTry Raw Recovery option from Tools menu."));
}
