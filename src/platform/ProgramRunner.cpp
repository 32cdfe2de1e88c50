/*
 * Runs external programs and AppleScripts through a replaceable host, a pair of callbacks.
 * runProgram() and runAppleScript() take a copy of the installed host and call it, or return an
 * error result when the callback is empty. processHost() supplies callbacks that start real
 * processes through runProcess(), which feeds the input, waits within one time budget and collects
 * the output. On the Mac that host is the default; elsewhere setProgramHost() must install one
 * first.
 */
#include "platform/ProgramRunner.h"

#include "platform/Paths.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

namespace Platform {

ProgramResult runProcess(const QString &program, const QStringList &arguments,
                         int timeoutMs, const QByteArray &standardInput)
{
    ProgramResult result;
    if (timeoutMs < 0)
        timeoutMs = 0;
    QElapsedTimer clock;
    clock.start();
    auto remaining = [&]() {
        const qint64 left = timeoutMs - clock.elapsed();
        return left > 0 ? int(left) : 0;
    };

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadWrite);
    // Starting gets at least a second even when timeoutMs is smaller or 0. That time still counts
    // against the budget, so a slow start can leave nothing for the loop below.
    if (!process.waitForStarted(qMax(remaining(), 1000))) {
        result.err = process.errorString().toUtf8();
        return result;
    }
    result.started = true;

    if (!standardInput.isEmpty())
        process.write(standardInput);
    // Closing after the pending bytes are written: the program sees the end
    // of its input once it has read everything.
    process.closeWriteChannel();

    bool finished = process.state() == QProcess::NotRunning;
    while (!finished) {
        const int left = remaining();
        if (left <= 0)
            break;
        // waitForFinished() also returns false when the process has already ended, so the state is
        // checked as well; otherwise a finished program could be reported as timed out.
        finished = process.waitForFinished(left) || process.state() == QProcess::NotRunning;
    }
    if (!finished) {
        result.timedOut = true;
        process.kill();
        // Waits for the kill to take effect, so that output written before it can still be
        // collected below.
        process.waitForFinished(5000);
    }

    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // A crash gives -1, while a timeout leaves exitCode at its initial value; callers tell the two
    // apart by timedOut.
    if (!result.timedOut)
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QString systemProgram(const QString &program)
{
    // A name with a slash is already a path and is kept. A bare name is sought in the system
    // folders alone, not in PATH; if it is not there, it is passed on unchanged.
    if (program.isEmpty() || program.contains(QLatin1Char('/')))
        return program;
    static const QStringList folders = {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                        QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    const QString found = QStandardPaths::findExecutable(program, folders);
    return found.isEmpty() ? program : found;
}

namespace {

// Both built on first use: a host installed while other statics are still
// being set up stays installed.
QMutex &hostLock()
{
    static QMutex lock;
    return lock;
}

ProgramHost &installedHost()
{
    static ProgramHost host = isMac() ? processHost() : ProgramHost();
    return host;
}

ProgramHost currentHost()
{
    // Returns a copy so that the lock is released before the callback runs; a long program then
    // blocks neither other callers nor setProgramHost().
    QMutexLocker lock(&hostLock());
    return installedHost();
}

ProgramResult refused(const QString &what)
{
    ProgramResult r;
    r.err = QStringLiteral("No program host is installed to run %1.").arg(what).toUtf8();
    return r;
}

} // namespace

ProgramHost processHost()
{
    ProgramHost host;
    host.runProgram = [](const QString &program, const QStringList &arguments, int timeoutMs,
                         const QByteArray &standardInput) {
        return runProcess(systemProgram(program), arguments, timeoutMs, standardInput);
    };
    host.runAppleScript = [](const QString &text, int timeoutMs) {
        // With no script file named, osascript reads the script from standard input, so the text
        // needs no quoting as an argument.
        return runProcess(QStringLiteral("/usr/bin/osascript"), {QStringLiteral("-l"), QStringLiteral("AppleScript")},
                          timeoutMs, text.toUtf8());
    };
    return host;
}

void setProgramHost(const ProgramHost &host)
{
    QMutexLocker lock(&hostLock());
    installedHost() = host;
}

ProgramResult runProgram(const QString &program, const QStringList &arguments,
                         int timeoutMs, const QByteArray &standardInput)
{
    const ProgramHost host = currentHost();
    if (!host.runProgram)
        return refused(program);
    return host.runProgram(program, arguments, timeoutMs, standardInput);
}

ProgramResult runAppleScript(const QString &text, int timeoutMs)
{
    const ProgramHost host = currentHost();
    if (!host.runAppleScript)
        return refused(QStringLiteral("an AppleScript"));
    return host.runAppleScript(text, timeoutMs);
}

} // namespace Platform
