#pragma once
// Runs one repair the way the main window starts it (the run state its start
// slots set, a progress timer, a RecoveryThread pointed at a receiver with the
// window's slot names) and waits for it on the calling (GUI) thread. Used by
// the repair-thread tests and by the headless repair of indd-report.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "records/RepairNote.h"

namespace RepairRun {

// Receives the run's signals under the window's slot names and keeps them in
// the order they arrived.
class Receiver : public QObject
{
    Q_OBJECT
public:
    struct Line {
        quint16 kind = 0;
        QString text;
    };
    QList<Line> log;
    QStringList results;     // "FilePreview", "TryRawRecovery", "FileNotOpen", "VersionNotSupport", "NoDataFound"
    QStringList events;      // "log:<text>" and "result:<name>" in arrival order
    QStringList messages;    // reader messages (MessageDlgCall)
    bool allOnOwnThread = true; // every slot ran on the receiver's thread

public slots:
    void OnUpdateLog(quint16 kind, QString text);
    void ShowPreview();
    void TryRawRecoveryMsg();
    void FileNotOpenMsg();
    void VersionNotSupportMsg();
    void NoDataFoundMsg();
    void MessageDlgCall(QString text);

private:
    void result(const QString &name);
    void checkThread();
};

enum class Mode { Preview, Save, Raw };

constexpr int kCpuLimitMs = 15 * 60 * 1000;
// A run with no CPU time to use for this long is taken for hung.
constexpr qint64 kWallLimitMs = qint64(4) * 60 * 60 * 1000;
// The limits as the environment sets them (VK_REPAIR_CPU_LIMIT_S,
// VK_REPAIR_WALL_LIMIT_S, in seconds), else the defaults above. The wall
// bound is never below twelve times the CPU limit.
int defaultCpuLimitMs();
qint64 defaultWallLimitMs();

QString modeName(Mode mode);
bool parseMode(const QString &text, Mode *mode);

struct Settings {
    Mode mode = Mode::Preview;
    QString document;                  // path of the damaged document on this machine
    QString destination;               // save run: the chosen folder ("" = beside the document)
    QString inDesignName = QStringLiteral("Adobe InDesign CS6.0");
    QString workFolder = QStringLiteral("/Applications/Inddtmp"); // as the window names it
    QString volumeName = QStringLiteral("Macintosh HD");
    bool startInDesign = true;         // the start slot's "make document" AppleScript
    // Save run: the preview before it was a raw-recovery run, so the window
    // still has bRawRecovery set and the save salvages again.
    bool saveAfterRawRecovery = false;
    // How long the run may go on before it is stopped. The limit counts the
    // CPU time this process has used since the run began (the run's threads
    // and the stand-in's), as the stand-in counts a script's: a run that
    // waits for its turn on a loaded machine uses none, so the same document
    // ends the same way whatever runs beside it. The environment variable
    // VK_REPAIR_CPU_LIMIT_S (seconds) sets it for every run that keeps this
    // default. The wall-clock bound only ends a run that hangs without using
    // CPU time; it is far beyond the CPU limit (VK_REPAIR_WALL_LIMIT_S sets it).
    int cpuLimitMs = defaultCpuLimitMs();
    qint64 wallLimitMs = defaultWallLimitMs();
    // Called on the GUI thread after the thread has started (a test's stop).
    std::function<void()> afterStart;
};

struct Outcome {
    bool finished = false;          // run() returned within the limits
    // Why the run was stopped before it ended: "" when it ended by itself,
    // "cpu_limit" or "wall_limit"; stopMessage says it in words.
    QString stoppedBy;
    QString stopMessage;
    double cpuSeconds = 0;          // CPU time the process used during the run
    bool hidingFinished = false;    // the hiding thread ended with the run
    bool timerDiscarded = false;    // the run had the progress timer stopped and deleted
    int timerInterval = -1;         // the running timer's interval when the run left it ticking
    QList<Receiver::Line> log;
    QVector<RepairNote> notes;      // the reader's notes, as the log wrote them
    QStringList results;
    QStringList events;
    QStringList messages;
    bool allOnGuiThread = true;
    double seconds = 0;
    // The one result ("none" when there was none; the first when, wrongly, several).
    QString result() const { return results.isEmpty() ? QStringLiteral("none") : results.first(); }
    QStringList logTexts() const;
};

// Lays out what the window finds on a Mac beneath the current root: the work
// folder, the script folder, and InDesign's folder in Applications. Sets the
// process-wide names the window sets when it starts.
void prepareMachine(const Settings &settings);

// Sets the run state as the start slot of the mode does, runs the repair
// thread to its end and hands back what the window would have seen. The
// window's result slots clear the busy flag; run() does the same once the
// thread has ended.
Outcome run(const Settings &settings);

} // namespace RepairRun
