#pragma once
// Every outside program is started here, with an argument list and a
// timeout: never a shell string built from a name or a path. On macOS the
// real tool runs; elsewhere the stand-ins answer in the Mac tool's own text
// format (standins/).
#include <QByteArray>
#include <QString>
#include <QStringList>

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

// The one place through which every AppleScript text passes. On macOS:
// "/usr/bin/osascript" "-l" "AppleScript", the text in UTF-8 on standard
// input, at most timeoutMs, a process still running then is ended.
// Elsewhere the InDesign stand-in answers.
ProgramResult runAppleScript(const QString &text, int timeoutMs = 30000);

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
