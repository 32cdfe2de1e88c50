#include "support/RepairRun.h"

#include "RecoveryThread.h"
#include "HideDOCThread.h"
#include "script/AppleScriptText.h"
#include "platform/Paths.h"
#include "platform/ProgramRunner.h"
#include "programs/Programs.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "shell/ShellState.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <limits>

#include <time.h>

namespace RepairRun {

namespace {

// The CPU time the whole process has used, in milliseconds (-1 when the
// clock cannot be read).
qint64 processCpuMs()
{
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0)
        return -1;
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A positive number of seconds from the environment, in milliseconds; 0 when
// the variable is unset or not such a number.
qint64 secondsFromEnvironment(const char *name)
{
    bool ok = false;
    const double seconds = qEnvironmentVariable(name).trimmed().toDouble(&ok);
    if (!ok || !(seconds > 0) || seconds > 1e9)
        return 0;
    return qint64(seconds * 1000.0);
}

QString secondsText(qint64 ms)
{
    return QString::number(ms / 1000.0, 'g', 6);
}

} // namespace

int defaultCpuLimitMs()
{
    const qint64 ms = secondsFromEnvironment("VK_REPAIR_CPU_LIMIT_S");
    return ms > 0 ? int(qMin<qint64>(ms, std::numeric_limits<int>::max())) : kCpuLimitMs;
}

qint64 defaultWallLimitMs()
{
    const qint64 ms = secondsFromEnvironment("VK_REPAIR_WALL_LIMIT_S");
    return qMax<qint64>(ms > 0 ? ms : kWallLimitMs, qint64(defaultCpuLimitMs()) * 12);
}

void Receiver::checkThread()
{
    if (QThread::currentThread() != thread())
        allOnOwnThread = false;
}

void Receiver::OnUpdateLog(quint16 kind, QString text)
{
    checkThread();
    log.append(Line{kind, text});
    events << QStringLiteral("log:") + text;
}

void Receiver::result(const QString &name)
{
    checkThread();
    results << name;
    events << QStringLiteral("result:") + name;
}

void Receiver::ShowPreview() { result(QStringLiteral("FilePreview")); }
void Receiver::TryRawRecoveryMsg() { result(QStringLiteral("TryRawRecovery")); }
void Receiver::FileNotOpenMsg() { result(QStringLiteral("FileNotOpen")); }
void Receiver::VersionNotSupportMsg() { result(QStringLiteral("VersionNotSupport")); }
void Receiver::NoDataFoundMsg() { result(QStringLiteral("NoDataFound")); }

void Receiver::MessageDlgCall(QString text)
{
    checkThread();
    messages << text;
}

QString modeName(Mode mode)
{
    switch (mode) {
    case Mode::Preview: return QStringLiteral("preview");
    case Mode::Save: return QStringLiteral("save");
    case Mode::Raw: return QStringLiteral("raw");
    }
    return QString();
}

bool parseMode(const QString &text, Mode *mode)
{
    for (Mode m : {Mode::Preview, Mode::Save, Mode::Raw}) {
        if (text == modeName(m)) {
            *mode = m;
            return true;
        }
    }
    return false;
}

QStringList Outcome::logTexts() const
{
    QStringList out;
    for (const Receiver::Line &l : log)
        out << l.text;
    return out;
}

namespace {

QString localOf(const QString &path)
{
    return Platform::localFolder(path);
}

// Every file directly inside the folder, sub-folders kept (the window's
// StartInDesign and raw-recovery start do this).
void emptyFolder(const QString &folder)
{
    QDir dir(localOf(folder));
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

void startInDesign(const Settings &s)
{
    if (s.startInDesign) {
        const QString script = QStringLiteral("tell application \"") + escapeAppleScriptString(s.inDesignName)
            + QStringLiteral("\"\n") + QStringLiteral("set myDocument to make document\n") + QStringLiteral("end tell\n");
        Platform::runAppleScript(script, 30000);
    }
    emptyFolder(s.workFolder);
}

} // namespace

void prepareMachine(const Settings &s)
{
    QDir().mkpath(localOf(s.workFolder));
    QDir().mkpath(Platform::scriptFolder());
    QDir().mkpath(Platform::applicationsFolder() + QStringLiteral("/") + s.inDesignName);
    TempFilePath = s.workFolder;
    strTempPath = s.workFolder;
    // The stand-in's start-up disk carries the same name, so the HFS paths
    // built from it name files.
    StandIn::setStartupDiskName(s.volumeName);
    VolumeName = s.volumeName;
    InDesignVersionName = s.inDesignName;
    bInDesignPresent = true;
}

Outcome run(const Settings &s)
{
    Outcome out;
    Receiver receiver;

    // The start slots' run state.
    selectedFileName = s.document;
    switch (s.mode) {
    case Mode::Preview:
        bProsStop = false;
        bthreadStart = false;
        bTryRawRecovery = false;
        startInDesign(s);
        bRepair = false;
        bRawRecovery = false;
        bFilePreview = true;
        break;
    case Mode::Save:
        startInDesign(s);
        if (s.inDesignName == QStringLiteral("Adobe InDesign CC")) {
            ScriptBridge::send(RecoveryThread::closeWithoutSavingScript(RecoveryThread::repairedName(s.document)),
                               VolumeName, InDesignVersionName);
        }
        bRepair = true;
        bFilePreview = false;
        bRawRecovery = s.saveAfterRawRecovery;
        SaveUserFilePath = s.destination;
        break;
    case Mode::Raw:
        emptyFolder(s.workFolder);
        bRawRecovery = true;
        bRecovered = false;
        bRepair = false;
        bProsStop = false;
        bFilePreview = true;
        break;
    }

    delete timer;
    timer = new QTimer(&receiver);
    QPointer<QTimer> runTimer = timer;

    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = processCpuMs();
    bthreadStart = true;
    auto *thread = new RecoveryThread(&receiver);
    thread->ownerWindow = &receiver;
    // Written on the run's thread, read once it has ended.
    QVector<RepairNote> notes;
    thread->notesLogged = [&notes](const RepairNotes &made) { notes = made.all(); };
    QObject::connect(thread, &RecoveryThread::MessagePrompt, &receiver, &Receiver::MessageDlgCall);
    m_RecoveryThread = thread;
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (s.afterStart)
        s.afterStart();
    // The limits are looked at a few times a second; a run that ends wakes
    // the loop at once.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (thread->isFinished()) {
            loop.quit();
            return;
        }
        const qint64 now = processCpuMs();
        if (s.cpuLimitMs > 0 && now >= 0 && cpuStart >= 0 && now - cpuStart >= s.cpuLimitMs) {
            out.stoppedBy = QStringLiteral("cpu_limit");
            out.stopMessage = QStringLiteral("The run used %1 seconds of CPU time, its limit, and was stopped.")
                                  .arg(secondsText(s.cpuLimitMs));
            loop.quit();
        } else if (s.wallLimitMs > 0 && clock.elapsed() >= s.wallLimitMs) {
            out.stoppedBy = QStringLiteral("wall_limit");
            out.stopMessage = QStringLiteral("The run went on for %1 seconds without ending, its limit, and was stopped.")
                                  .arg(secondsText(s.wallLimitMs));
            loop.quit();
        }
    });
    watch.start(100);
    if (!thread->isFinished())
        loop.exec();
    watch.stop();
    out.finished = thread->isFinished();
    if (out.finished) {
        out.stoppedBy.clear();
        out.stopMessage.clear();
    }
    out.seconds = clock.elapsed() / 1000.0;
    // Deliver what the run posted before it ended.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // The window's result slots (or Stop) end the busy state.
    bthreadStart = false;
    out.hidingFinished = thread->hideThread()->wait(60000);
    out.timerDiscarded = runTimer.isNull() && timer == nullptr;
    if (runTimer && runTimer->isActive())
        out.timerInterval = runTimer->interval();
    if (out.finished) {
        delete thread;
    } else {
        // Still running past a limit: ask it to stop and wait for it.
        // A thread that does not end even then (hung, using no CPU time)
        // is left behind rather than holding the caller for ever.
        bProsStop = true;
        // The wait is as long as the wall bound, and at least two minutes:
        // time for the script under way to end or be cut off.
        if (thread->wait(s.wallLimitMs > 0 ? QDeadlineTimer(qMax<qint64>(s.wallLimitMs, 120000))
                                           : QDeadlineTimer(QDeadlineTimer::Forever)))
            delete thread;
        else
            out.stopMessage += QStringLiteral(" Its thread did not end when asked to stop and was left behind.");
        bProsStop = false;
    }
    m_RecoveryThread = nullptr;
    delete timer;
    timer = nullptr;
    {
        const qint64 cpuEnd = processCpuMs();
        if (cpuStart >= 0 && cpuEnd >= cpuStart)
            out.cpuSeconds = (cpuEnd - cpuStart) / 1000.0;
    }

    out.log = receiver.log;
    out.notes = notes;
    out.results = receiver.results;
    out.events = receiver.events;
    out.messages = receiver.messages;
    out.allOnGuiThread = receiver.allOnOwnThread;
    return out;
}

} // namespace RepairRun
