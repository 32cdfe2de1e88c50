#pragma once
// The worker thread of one repair run (preview, save or raw recovery). Its run
// owns the run's ReadRecords, has it read and rebuild the damaged document in
// InDesign, then has InDesign finish the target document: close it after a
// stop, save it at the destination in a save run, or save, reopen and export
// it as JPEG pages for the preview. It reports log lines and at most one
// result signal to the window, always queued onto the window's thread.
#include "WorkerProgress.h"
#include "script/ScriptBridge.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

class HideDOCThread;
class RepairNotes;

// Kinds of log line (first argument of UpdateLog).
enum LogKind : quint16 {
    LogKindStamped = 1, // the window appends the current date and time
    LogKindPlain = 4,   // logged unchanged
};

class RecoveryThread : public QThread
{
    Q_OBJECT
public:
    // Creates the thread and starts its HideDOCThread at once: the creator
    // sets bthreadStart first.
    explicit RecoveryThread(QObject *parent = nullptr);
    // Waits for the run and the hiding thread to finish.
    ~RecoveryThread() override;

    // Receives every signal (the main window; any object with the window's
    // slot names). Not owned. Set after construction and before start.
    QObject *ownerWindow = nullptr;

    // Called on the run's thread with the reader's notes once the log has
    // them, for a report that asks about them in values rather than words.
    // Optional; set before start.
    std::function<void(const RepairNotes &)> notesLogged;

    HideDOCThread *hideThread() const { return m_hideThread; }

    // Closes the target document, addressed by its name, without saving:
    // after a run that may have left it open. The run's closing, saving and
    // export scripts are DocumentScripts' (script/DocumentScripts.h).
    static QString closeWithoutSavingScript(const QString &documentName);

    // "Repaired_" followed by the damaged document's file name, cut (keeping
    // its extension) where it would pass the file systems' 255 bytes.
    static QString repairedName(const QString &damagedPath);

    // What the machine says about a save that wrote nothing.
    struct SaveFacts {
        QString folder;             // where the file was to go
        int nameBytes = 0;          // its name's length in UTF-8
        bool folderExists = false;
        bool folderWritable = false;
        qint64 bytesAvailable = -1; // free on the folder's disk (-1: unknown)
        qint64 bytesNeeded = 0;     // about what the document takes
        QString inDesignMessage;    // InDesign's message for the refused save
        bool saveNotRun = false;    // the save's script file could not be written
    };
    static SaveFacts saveFactsOf(const QString &localTarget, qint64 bytesNeeded);
    // Why the save wrote nothing, in one sentence for the log and the dialog:
    // a name too long, no such folder, no permission, a full disk, else
    // InDesign's own message.
    static QString saveFailureReason(const SaveFacts &facts);
    // Why a file that exists could not be opened (permission denied), or
    // empty when it is not there or opens.
    static QString openFailureReason(const QString &path);

    // Why the last run failed, where it could tell: a save that wrote
    // nothing, or a document that may not be read. Read once the run's
    // result has arrived.
    QString failureReason() const { return m_failureReason; }

    // A stop and the run's own ending race: whichever claims the end first
    // decides it. claimStop (the window's Stop, on its thread) is false when
    // the run has already told its outcome, which is then on its way to the
    // window and is left to stand; once a stop is claimed the run tells no
    // outcome but the stop.
    bool claimStop();

    // Where a save run puts the rebuilt document: the chosen folder, or beside
    // the damaged document when none was chosen.
    static QString destinationPath(const QString &chosenFolder, const QString &damagedPath, const QString &repairedName);

signals:
    // The reader's messages for the user, passed on from the run's thread as
    // they come; the window shows them.
    void MessagePrompt(QString message);
    void FilePreview();
    void UpdateLog(quint16 kind, QString text);
    void TryRawRecovery();
    void FileNotOpen();
    void VersionNotSupport();
    void NoDataFound();

protected:
    void run() override;

private:
    void log(quint16 kind, const QString &text);
    // The scripts InDesign refused of the tally, before the status line.
    void logRefusals(const ScriptBridge::Tally &tally);
    // The first script refused or not run since before (an empty message
    // when none was).
    static ScriptBridge::Refusal firstRefusalSince(const ScriptBridge::Tally &before);
    // What the run's notes and InDesign's answers say of what it brought
    // back: all of it as stored, some of it changed (a name, a place, a
    // stand-in), or something lost or refused.
    enum class Summary { Whole, Changed, Lost };
    // The status line, and after it the line that sends the reader to the
    // list above: the loss line when anything was lost or refused, the
    // change line when the notes only say what was changed.
    void logStatus(const QString &status, Summary summary);
    void connectResult(const char *signal, const char *slot);

    // The run's side of the race: false when a stop was claimed first.
    bool claimOutcome();

    // How the run's end was claimed: not yet, by a stop, by its outcome.
    enum Ending { Open, Stopped, Told };
    std::atomic<int> m_ending{Open};

    HideDOCThread *m_hideThread = nullptr;
    WorkerProgress m_progress;
    QString m_failureReason;
};
