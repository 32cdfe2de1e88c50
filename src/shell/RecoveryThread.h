#pragma once
// The worker thread of one repair run (preview, save or raw recovery). Its run
// owns the run's ReadRecords, has it read and rebuild the damaged document in
// InDesign, then has InDesign finish the target document: close it after a
// stop, save it at the destination in a save run, or save, reopen and export
// it as JPEG pages for the preview. It reports log lines and at most one
// result signal to the window, always queued onto the window's thread.
#include "WorkerProgress.h"

#include <QString>
#include <QThread>

class HideDOCThread;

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

    HideDOCThread *hideThread() const { return m_hideThread; }

    // The closing, saving and export scripts of a run. Names and paths are
    // escaped here; the target document is always addressed by its name.
    static QString closeWithoutSavingScript(const QString &documentName);
    static QString stopSaveAndCloseScript(const QString &documentName);
    static QString rawProposalSaveScript(const QString &documentName, const QString &destination);
    static QString zoomToFullScript();
    static QString destinationSaveScript(const QString &documentName, const QString &destination);
    static QString previewSaveAndCloseScript(const QString &documentName);
    static QString previewExportScript(const QString &workFolder, const QString &documentName);
    static QString previewFinalSaveScript(const QString &documentName);

    // "Repaired_" followed by the damaged document's file name.
    static QString repairedName(const QString &damagedPath);

    // Where a save run puts the rebuilt document: the chosen folder, or beside
    // the damaged document when none was chosen.
    static QString destinationPath(const QString &chosenFolder, const QString &damagedPath, const QString &repairedName);

signals:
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
    void connectResult(const char *signal, const char *slot);

    HideDOCThread *m_hideThread = nullptr;
    WorkerProgress m_progress;
};
