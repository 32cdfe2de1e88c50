#pragma once
// What stands in for the Mac and InDesign on systems other than macOS. The
// platform seam (src/platform/ProgramRunner) hands it the AppleScript texts
// and the programs the system would start on a Mac.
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

} // namespace StandIn
