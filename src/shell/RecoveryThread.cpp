#include "RecoveryThread.h"

#include "HideDOCThread.h"
#include "reader/ImageExtraction.h"
#include "reader/RawRecoveryNotes.h"
#include "script/DocumentScripts.h"
#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "ShellState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStorageInfo>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The scripts name paths as InDesign sees them (the work folder may be given
// in its Mac form); files are looked at and deleted where they lie here
// (Platform::localPath).
namespace {

const QString CcVersionName = QStringLiteral("Adobe InDesign CC");

// InDesign must be able to create the rebuilt document in the chosen folder:
// create it when missing and give its owner write access to it (the folder
// alone, nothing inside it).
void makeWritable(const QString &chosen)
{
    const QString folder = Platform::localPath(chosen);
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    if (info.isDir() && !info.isWritable())
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// A fingerprint of a file, to tell whether a save wrote it.
struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
};

FileStamp stampOf(const QString &path)
{
    const QFileInfo info(Platform::localPath(path));
    FileStamp s;
    s.exists = info.exists() && info.isFile();
    if (s.exists) {
        s.size = info.size();
        s.modified = info.lastModified();
    }
    return s;
}

// The save wrote the file: it exists now and is not the untouched file that
// was there before.
bool writtenSince(const FileStamp &before, const QString &path)
{
    const FileStamp after = stampOf(path);
    if (!after.exists)
        return false;
    if (!before.exists)
        return true;
    return after.size != before.size || after.modified != before.modified;
}

// The status line of a raw run that salvaged nothing.
QString rawEnding()
{
    if (bRawFileCut)
        return bRawTextUnread ? QStringLiteral("Status: Nothing could be salvaged: the file is cut short, and the pages "
                                               "it keeps hold text that raw recovery could not read.")
                              : QStringLiteral("Status: Nothing could be salvaged: the file is cut short, and the pages "
                                               "it keeps hold nothing raw recovery can salvage.");
    return bRawTextUnread ? QStringLiteral("Status: Nothing could be salvaged: the document's pages hold text that raw "
                                           "recovery could not read.")
                          : QStringLiteral("Status: No data found.");
}

} // namespace

RecoveryThread::RecoveryThread(QObject *parent)
    : QThread(parent)
{
    m_hideThread = new HideDOCThread(this);
    m_hideThread->start();
}

RecoveryThread::~RecoveryThread()
{
    m_hideThread->runEnded();
    wait();
    m_hideThread->wait();
}

// --- Scripts ---------------------------------------------------------------

// The scripts that close, save and export the target document are built in
// script/; the run sends them.
using DocumentScripts::destinationSaveScript;
using DocumentScripts::previewFinalSaveScript;
using DocumentScripts::previewSaveAndCloseScript;
using DocumentScripts::rawProposalSaveScript;
using DocumentScripts::stopSaveAndCloseScript;
using DocumentScripts::zoomToFullScript;

QString RecoveryThread::closeWithoutSavingScript(const QString &documentName)
{
    return DocumentScripts::closeTargetWithoutSavingScript(documentName);
}

QString RecoveryThread::repairedName(const QString &damagedPath)
{
    return Platform::repairedFileName(damagedPath);
}

QString RecoveryThread::saveFailureReason(const SaveFacts &f)
{
    if (f.nameBytes > Platform::kMaxFileNameBytes)
        return QStringLiteral("The file name is longer than the %1 bytes a file name may have.")
            .arg(Platform::kMaxFileNameBytes);
    if (!f.folderExists)
        return QStringLiteral("The folder %1 does not exist.").arg(f.folder);
    if (!f.folderWritable)
        return QStringLiteral("Permission denied: the folder %1 may not be written to.").arg(f.folder);
    if (f.bytesAvailable >= 0 && f.bytesAvailable < f.bytesNeeded)
        return QStringLiteral("The disk is full: the folder %1 has %2 KB free.").arg(f.folder).arg(f.bytesAvailable / 1024);
    if (f.saveNotRun)
        return QStringLiteral("The save was not run: its script file could not be written.");
    if (!f.inDesignMessage.isEmpty())
        return QStringLiteral("InDesign could not save it: %1").arg(f.inDesignMessage);
    return QStringLiteral("InDesign did not write the file.");
}

RecoveryThread::SaveFacts RecoveryThread::saveFactsOf(const QString &localTarget, qint64 bytesNeeded)
{
    SaveFacts f;
    const QFileInfo target(localTarget);
    f.folder = target.absolutePath();
    f.nameBytes = target.fileName().toUtf8().size();
    f.folderExists = QFileInfo(f.folder).isDir();
    // access() answers for this process as it is (its user, its groups, and
    // root), which the permission bits alone do not.
    f.folderWritable = f.folderExists && ::access(QFile::encodeName(f.folder).constData(), W_OK | X_OK) == 0;
    if (f.folderExists) {
        const QStorageInfo disk(f.folder);
        if (disk.isValid())
            f.bytesAvailable = disk.bytesAvailable();
    }
    f.bytesNeeded = qMax<qint64>(bytesNeeded, 64 * 1024);
    return f;
}

QString RecoveryThread::openFailureReason(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Asked of the system itself: a file in a folder the user may not enter
    // does not even show as existing. Without waiting on a pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return QString();
    }
    const int error = errno;
    if (error == EACCES || error == EPERM)
        return QStringLiteral("Permission denied: the file at the selected path may not be read.");
    if (error == ENOENT || error == ENOTDIR)
        return QString();
    return QStringLiteral("The file at the selected path could not be opened: %1.")
        .arg(QString::fromLocal8Bit(::strerror(error)));
}

QString RecoveryThread::destinationPath(const QString &chosenFolder, const QString &damagedPath, const QString &repairedName)
{
    if (!chosenFolder.isEmpty())
        return chosenFolder + QStringLiteral("/") + repairedName;
    const int slash = damagedPath.lastIndexOf(QLatin1Char('/'));
    return damagedPath.left(slash + 1) + repairedName;
}

// --- Signals ----------------------------------------------------------------

void RecoveryThread::log(quint16 kind, const QString &text)
{
    messagetext = text;
    emit UpdateLog(kind, QString(messagetext));
}

void RecoveryThread::logRefusals(const ScriptBridge::Tally &tally)
{
    for (const QString &line : ScriptBridge::refusalLog(tally))
        log(LogKindPlain, line);
}

ScriptBridge::Refusal RecoveryThread::firstRefusalSince(const ScriptBridge::Tally &before)
{
    const ScriptBridge::Tally now = ScriptBridge::tally();
    if (now.failed() <= before.failed())
        return ScriptBridge::Refusal();
    // Found among the latest too: the first kKeptRefusals are no bound.
    return now.failedStep(before.failed());
}

void RecoveryThread::logStatus(const QString &status, Summary summary)
{
    log(LogKindPlain, status);
    if (summary == Summary::Lost)
        log(LogKindPlain, QStringLiteral("Some content could not be rebuilt: see the list above."));
    else if (summary == Summary::Changed)
        log(LogKindPlain, QStringLiteral("Some content was rebuilt otherwise than the document stored it: see the "
                                         "list above."));
}

void RecoveryThread::connectResult(const char *signal, const char *slot)
{
    if (ownerWindow)
        connect(this, signal, ownerWindow, slot, Qt::QueuedConnection);
}

// --- The run ---------------------------------------------------------------

bool RecoveryThread::claimStop()
{
    int open = Open;
    return m_ending.compare_exchange_strong(open, Stopped) || open == Stopped;
}

bool RecoveryThread::claimOutcome()
{
    int open = Open;
    return m_ending.compare_exchange_strong(open, Told) || open == Told;
}

void RecoveryThread::run()
{
    // However the run ends, the hiding thread stops with it.
    struct EndHiding {
        HideDOCThread *thread;
        ~EndHiding() { thread->runEnded(); }
    } endHiding{m_hideThread};
    // However the run ends, the images it extracted go with it: each was
    // embedded where it was placed.
    struct EndImages {
        ~EndImages() { ImageExtraction::endRun(); }
    } endImages;

    if (ownerWindow)
        connect(this, SIGNAL(UpdateLog(quint16,QString)), ownerWindow, SLOT(OnUpdateLog(quint16,QString)), Qt::QueuedConnection);
    m_progress.start(this);

    const bool saveRun = bRepair;
    m_failureReason.clear();
    // The steps InDesign refuses are counted from here: this run's own.
    ScriptBridge::resetTally();
    // Result flags describe this run only: one left over from an earlier run
    // must not report this one as a success or as empty.
    bRawDataNotFound = false;
    bRawTextUnread = false;
    bRawFileCut = false;
    if (saveRun)
        bRepairSucessfully = false;
    else
        bRecovered = false;

    // A name may hold a line break: the log's line stays one line.
    log(LogKindPlain, (saveRun ? QStringLiteral("File selected for save: ") : QStringLiteral("File selected for repair: "))
                          + RepairNote::oneLine(selectedFileName));
    log(LogKindStamped, saveRun ? QStringLiteral("\nSaving process started on ") : QStringLiteral("Repairing started on "));

    // The target document's name and its copy in the work folder, as the
    // run names them when it makes the document. Taken from this run's
    // document, so that a run stopped or failed before the target exists
    // never acts on the name an earlier run left behind.
    const QString targetName = repairedName(selectedFileName);
    const QString targetPath = TempFilePath + QStringLiteral("/") + targetName;

    // Nothing an earlier run left in the reader's state reaches this one.
    resetReaderState();
    ReadRecords reader;
    connect(&reader, SIGNAL(UpdateLog(quint16,QString)), this, SIGNAL(UpdateLog(quint16,QString)));
    // Passed on at once, on this thread: the window's connection alone
    // crosses to its thread.
    connect(&reader, &ReadRecords::MessagePrompt, this, &RecoveryThread::MessagePrompt, Qt::DirectConnection);
    reader.OpenFile(QString(selectedFileName));

    if (bProsStop) {
        const int closes = InDesignVersionName == CcVersionName ? 3 : 1;
        for (int i = 0; i < closes; ++i)
            reader.CreateJSXFile(closeWithoutSavingScript(targetName));
        reader.CreateJSXFile(stopSaveAndCloseScript(targetName));
        QFile::remove(Platform::localPath(targetPath));
    }

    // Every run that rebuilds nothing says so in the log as well as to the
    // user: the log is what a user saves and sends when asking for help.
    if (!bFileOpenSucess && !FileVersionNotSupport) {
        // A file that is there but may not be read says so: it was found.
        m_failureReason = openFailureReason(selectedFileName);
        log(LogKindPlain, m_failureReason.isEmpty() ? QStringLiteral("Status: File not found at selected path.")
                                                    : QStringLiteral("Status: ") + m_failureReason);
        connectResult(SIGNAL(FileNotOpen()), SLOT(FileNotOpenMsg()));
        emit FileNotOpen();
        return;
    }
    if (FileVersionNotSupport) {
        log(LogKindPlain, bWrongFileFormat ? QStringLiteral("Status: Wrong File Format.")
                                           : QStringLiteral("Status: Selected File Version is not supported."));
        FileVersionNotSupport = false;
        bWrongFileFormat = false;
        connectResult(SIGNAL(VersionNotSupport()), SLOT(VersionNotSupportMsg()));
        emit VersionNotSupport();
        return;
    }
    if (bWrongFileFormat) {
        log(LogKindPlain, QStringLiteral("Status: Wrong File Format."));
        connectResult(SIGNAL(FileNotOpen()), SLOT(FileNotOpenMsg()));
        emit FileNotOpen();
        return;
    }

    if (!bProsStop) {
        if (bTryRawRecovery) {
            connectResult(SIGNAL(TryRawRecovery()), SLOT(TryRawRecoveryMsg()));
            emit TryRawRecovery();
        }

        log(LogKindPlain, QStringLiteral("Orignal file size: ") + QString::number(quint64(qFileSize) / 1024) + QStringLiteral(" KB"));
        if (!bCorrectSig) {
            log(LogKindPlain, QStringLiteral("Invalid file format."));
        } else if (!bFileVersionIs5_5 && !bFileVersionIsCS6_0 && !bFileVersionIsCS7_0) {
            log(LogKindPlain, QStringLiteral("Unsupported file version."));
        } else {
            if (nTotalMasterPage != 0)
                log(LogKindPlain, QStringLiteral("Total Master Pages: ") + QString::number(nTotalMasterPage));
            if (nTotalSpread != 0)
                log(LogKindPlain, QStringLiteral("Total Spreads: ") + QString::number(nTotalSpread));
            if (nTotalImage != 0)
                log(LogKindPlain, QStringLiteral("Total Images: ") + QString::number(nTotalImage));
        }
        // What the reader had to leave out or read from elsewhere.
        for (const RepairNote &note : reader.repairNotes.all())
            log(LogKindPlain, note.text);
        if (notesLogged)
            notesLogged(reader.repairNotes);

        if (bTryRawRecovery) {
            reader.CreateJSXFile(rawProposalSaveScript(targetName, SaveUserFilePath));
            QFile::remove(Platform::localPath(targetPath));
            logRefusals(ScriptBridge::tally());
            log(LogKindPlain, QStringLiteral("Status: File severely corrupted, nothing could be rebuilt."));
            log(LogKindPlain, QStringLiteral("Try Raw Recovery option from Tools menu."));
            // The progress bar is hidden by the window's result slot.
        } else {
            // What InDesign refused of the rebuild itself. The scripts that
            // follow save, export and close the document: one of them
            // refused is a failed save or preview, which the run reports as
            // such, not as content the rebuild lost.
            const ScriptBridge::Tally rebuilt = ScriptBridge::tally();
            Platform::removeJpegFiles(strTempPath);
            reader.CreateJSXFile(zoomToFullScript());

            bool saved = false;
            // This run's export made the preview. Raw recovery sets
            // bRecovered as soon as it salvages anything, before any page
            // image exists: that alone is no preview.
            bool previewMade = false;
            if (saveRun) {
                if (!SaveUserFilePath.isEmpty())
                    makeWritable(SaveUserFilePath);
                SaveUserFilePath = destinationPath(SaveUserFilePath, selectedFileName, targetName);
                const FileStamp before = stampOf(SaveUserFilePath);
                const qint64 rebuiltBytes = QFileInfo(Platform::localPath(targetPath)).size();
                const ScriptBridge::Tally beforeSave = ScriptBridge::tally();
                if (!reader.CreateJSXFile(destinationSaveScript(targetName, SaveUserFilePath))) {
                    // The save threw before its close: the target must not
                    // stay open for the next run to find.
                    reader.CreateJSXFile(closeWithoutSavingScript(targetName));
                }
                const ScriptBridge::Refusal refusedSave = firstRefusalSince(beforeSave);
                QFile::remove(Platform::localPath(targetPath));
                if (InDesignVersionName == CcVersionName)
                    reader.CreateJSXFile(closeWithoutSavingScript(targetName));
                // Only a document that the save wrote counts as saved.
                saved = writtenSince(before, SaveUserFilePath);
                bBackBtnStageOne = true;
                if (saved) {
                    bRepairSucessfully = true;
                } else {
                    SaveFacts facts = saveFactsOf(Platform::localPath(SaveUserFilePath), rebuiltBytes);
                    facts.saveNotRun = refusedSave.notRun;
                    if (!refusedSave.notRun)
                        facts.inDesignMessage = refusedSave.message;
                    m_failureReason = saveFailureReason(facts);
                }
            } else {
                // Each save closes the document only when it succeeds: after
                // a refused one the target is closed all the same, so that the
                // next run never finds it open.
                const ScriptBridge::Tally beforePreview = ScriptBridge::tally();
                // A save refused or stopped leaves the copy on disk an
                // earlier one: its pages are no preview of this rebuild.
                const bool previewSaved = reader.CreateJSXFile(previewSaveAndCloseScript(targetName));
                if (!previewSaved)
                    reader.CreateJSXFile(closeWithoutSavingScript(targetName));
                const ScriptBridge::Tally beforeExport = ScriptBridge::tally();
                reader.CreateJSXFile(DocumentScripts::reopenedPreviewExportScript(TempFilePath, targetName));
                // An export that InDesign refused made no preview, whatever
                // page images it left: they may be some of the pages only.
                const ScriptBridge::Refusal refusedExport = firstRefusalSince(beforeExport);
                const bool exportRefused = ScriptBridge::tally().failed() > beforeExport.failed();
                previewMade = previewSaved && !exportRefused && !Platform::jpegFiles(strTempPath).isEmpty();
                if (previewMade)
                    bRecovered = true;
                if (!reader.CreateJSXFile(previewFinalSaveScript(targetName)))
                    reader.CreateJSXFile(closeWithoutSavingScript(targetName));
                // Why the preview could not be made, when InDesign said.
                const ScriptBridge::Refusal refusedPreview = firstRefusalSince(beforePreview);
                if (exportRefused)
                    log(LogKindPlain, QStringLiteral("The preview pages could not be exported: ")
                                          + (refusedExport.message.isEmpty() ? QStringLiteral("InDesign refused the export.")
                                                                             : refusedExport.message));
                else if (!previewMade && refusedPreview.notRun)
                    log(LogKindPlain, QStringLiteral("The rebuilt document could not be saved or exported: "
                                                     "a script file could not be written."));
                else if (!previewMade && !refusedPreview.message.isEmpty())
                    log(LogKindPlain, QStringLiteral("InDesign could not save or export the rebuilt document: ")
                                          + refusedPreview.message);
                QFile::remove(Platform::localPath(targetPath));
                if (InDesignVersionName == CcVersionName)
                    reader.CreateJSXFile(closeWithoutSavingScript(targetName));
            }

            m_progress.stop(this);
            // What InDesign refused of the rebuild, before the status line.
            logRefusals(rebuilt);

            // Raw recovery that salvaged nothing leaves only the empty target
            // to export: that is no preview, and the run says so.
            const bool nothingSalvaged = !saveRun && bRawDataNotFound;
            const bool succeeded = saveRun ? saved : (previewMade && !nothingSalvaged);
            // A refused script is a loss (what it made is not there); a note
            // that only says what was changed is not.
            bool lost = reader.repairNotes.namesLoss() || rebuilt.failed() > 0;
            const bool changed = reader.repairNotes.reportsLoss();
            // A step after the rebuild (the zoom, a save, the closes) that
            // InDesign refused or stopped, in a run that succeeded all the
            // same: named with InDesign's message (a stopped script's names
            // the limit it ran past), and the run does not end on its
            // success alone.
            if (succeeded) {
                const ScriptBridge::Tally closing = ScriptBridge::since(ScriptBridge::tally(), rebuilt);
                for (const ScriptBridge::Refusal &r : closing.kept)
                    log(LogKindPlain, QStringLiteral("A step after the rebuild failed: ")
                                          + (r.effect.isEmpty() ? QString() : r.effect + QStringLiteral(": "))
                                          + r.message);
                lost = lost || closing.failed() > 0;
            }
            const Summary summary = lost ? Summary::Lost : changed ? Summary::Changed : Summary::Whole;
            if (!claimOutcome()) {
                // Stopped while InDesign finished the document: the window
                // has already left the run, so nothing is told but the stop.
            } else if (succeeded) {
                connectResult(SIGNAL(FilePreview()), SLOT(ShowPreview()));
                emit FilePreview();
                if (saveRun) {
                    logStatus(QStringLiteral("Status: File repaired successfully."), summary);
                    // The file as it lies on this machine (on the Mac, the
                    // path itself).
                    log(LogKindPlain, QStringLiteral("File saved at: ")
                                          + RepairNote::oneLine(Platform::localPath(SaveUserFilePath)));
                } else {
                    logStatus(QStringLiteral("Status: Preview generated successfully."), summary);
                }
            } else if (saveRun) {
                logStatus(QStringLiteral("Status: File could not be saved."), summary);
                log(LogKindPlain, QStringLiteral("The file %1 was not written: %2")
                                      .arg(RepairNote::oneLine(Platform::localPath(SaveUserFilePath)), m_failureReason));
            } else if (bRawDataNotFound) {
                // Pages that hold text raw recovery could not read are no
                // document without data, and a file cut short is no
                // document that held none: the notes above name them.
                logStatus(rawEnding(), summary);
                connectResult(SIGNAL(NoDataFound()), SLOT(NoDataFoundMsg()));
                emit NoDataFound();
            } else {
                // InDesign made no page image of the rebuilt document (it
                // could not save or reopen it, say): nothing is shown, and
                // the window tells the user so when the run has ended.
                logStatus(QStringLiteral("Status: No preview could be generated."), summary);
            }
        }
    }

    // Stopped: by a stop claimed before the outcome, or by one the reader
    // saw before the run came to its outcome.
    const bool stopped = m_ending == Stopped || (bProsStop && m_ending != Told);
    if (!stopped) {
        log(LogKindPlain, QStringLiteral("\t"));
        log(LogKindStamped, saveRun ? QStringLiteral("Saving process finished on ") : QStringLiteral("Repairing finished on "));
    } else {
        bProsStop = false;
        log(LogKindPlain, QStringLiteral("Status: Process aborted, user intervention."));
        log(LogKindPlain, QStringLiteral("\t"));
        log(LogKindStamped, saveRun ? QStringLiteral("Saving process stopped on ") : QStringLiteral("Repairing stopped on "));
    }

    SaveUserFilePath.clear();
}
