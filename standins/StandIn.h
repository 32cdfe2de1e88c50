#pragma once
// What stands in for the Mac and InDesign on systems other than macOS. The
// program, the tests and the tools install it as the platform seam's program
// host (programHost() below), which hands it the AppleScript texts and the
// programs the system would start on a Mac.
#include "platform/ProgramRunner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace StandIn {

struct Reply {
    bool ok = false;        // false: an error, as osascript or the tool would report it
    int exitCode = 1;
    QByteArray out;
    QByteArray err;
};

// osascript -l AppleScript with this text on standard input.
Reply runAppleScript(const QString &text);

// A Mac command-line tool (diskutil, sw_vers, defaults, users, open, ...),
// by name and argument list.
Reply runProgram(const QString &program, const QStringList &arguments, const QByteArray &standardInput);

// The two above as a program host for Platform::setProgramHost. A reply that
// says ok counts as exit status 0, a refusal never does; the stand-in bounds
// each script's run itself and takes the texts of several threads one at a
// time, as InDesign does, so the callers' timeouts are not needed.
Platform::ProgramHost programHost();

} // namespace StandIn
