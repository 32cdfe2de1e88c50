#pragma once
// Every outside program is started here, with an argument list and a
// timeout: never a shell string built from a name or a path. Who answers is
// the installed program host: on macOS the real tools (processHost()); on
// other systems the program, the tests and the tools install the stand-ins
// (standins/), which answer in the Mac tool's own text format. This layer
// knows no host but the real one.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace Platform {

struct ProgramResult {
    bool started = false;   // the program (or its stand-in) could be started
    bool timedOut = false;  // it was still running at the timeout and was ended
    int exitCode = -1;
    QByteArray out;         // standard output
    QByteArray err;         // standard error

    // Started, finished within the time and exited with status 0.
    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

ProgramResult runProgram(const QString &program, const QStringList &arguments,
                         int timeoutMs = 30000, const QByteArray &standardInput = QByteArray());

// The one place through which every AppleScript text passes. With the real
// tools: "/usr/bin/osascript" "-l" "AppleScript", the text in UTF-8 on
// standard input, at most timeoutMs, a process still running then is ended.
// Off the Mac the InDesign stand-in answers.
ProgramResult runAppleScript(const QString &text, int timeoutMs = 30000);

// What answers runProgram and runAppleScript. A host without a function (or
// none installed, off the Mac) refuses: the program counts as not started.
struct ProgramHost {
    std::function<ProgramResult(const QString &program, const QStringList &arguments, int timeoutMs,
                                const QByteArray &standardInput)>
        runProgram;
    std::function<ProgramResult(const QString &text, int timeoutMs)> runAppleScript;
};

// The real tools: a named tool from the system's tool folders, AppleScript
// through /usr/bin/osascript. The host in place on macOS until another is
// installed.
ProgramHost processHost();

// Installs the host that answers every later request (at start-up, before
// any worker thread runs).
void setProgramHost(const ProgramHost &host);

// The real process path behind both of the above on macOS, built on every
// system: starts program directly (no shell) with arguments, writes
// standardInput and closes it, waits at most timeoutMs in all and ends
// (kills) a process that still runs then. A crash counts as a failure
// (exitCode -1 unless the program set one).
ProgramResult runProcess(const QString &program, const QStringList &arguments,
                         int timeoutMs, const QByteArray &standardInput = QByteArray());

// A tool named without a folder ("diskutil", "open") as found in the
// system's own tool folders (/usr/bin, /bin, /usr/sbin, /sbin), never through
// the inherited PATH; the name itself when it is not there or has a folder.
QString systemProgram(const QString &program);

} // namespace Platform
