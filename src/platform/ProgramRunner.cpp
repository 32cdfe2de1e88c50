#include "platform/ProgramRunner.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#ifndef Q_OS_MACOS
#include "StandIn.h"
#endif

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
        finished = process.waitForFinished(left) || process.state() == QProcess::NotRunning;
    }
    if (!finished) {
        result.timedOut = true;
        process.kill();
        process.waitForFinished(5000);
    }

    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (!result.timedOut)
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QString systemProgram(const QString &program)
{
    if (program.isEmpty() || program.contains(QLatin1Char('/')))
        return program;
    static const QStringList folders = {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                        QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    const QString found = QStandardPaths::findExecutable(program, folders);
    return found.isEmpty() ? program : found;
}

#ifndef Q_OS_MACOS
namespace {

ProgramResult fromReply(const StandIn::Reply &reply)
{
    ProgramResult r;
    r.started = true;
    // A reply that says ok always counts as status 0, a refusal never does.
    r.exitCode = reply.ok ? 0 : (reply.exitCode != 0 ? reply.exitCode : 1);
    r.out = reply.out;
    r.err = reply.err;
    return r;
}

} // namespace
#endif

ProgramResult runProgram(const QString &program, const QStringList &arguments,
                         int timeoutMs, const QByteArray &standardInput)
{
#ifdef Q_OS_MACOS
    return runProcess(systemProgram(program), arguments, timeoutMs, standardInput);
#else
    Q_UNUSED(timeoutMs);
    return fromReply(StandIn::runProgram(program, arguments, standardInput));
#endif
}

ProgramResult runAppleScript(const QString &text, int timeoutMs)
{
#ifdef Q_OS_MACOS
    return runProcess(QStringLiteral("/usr/bin/osascript"),
                      {QStringLiteral("-l"), QStringLiteral("AppleScript")},
                      timeoutMs, text.toUtf8());
#else
    // The stand-in bounds each script's run itself and takes the texts of
    // several threads one at a time, as InDesign does.
    Q_UNUSED(timeoutMs);
    return fromReply(StandIn::runAppleScript(text));
#endif
}

} // namespace Platform
