#pragma once
// The script bridge: every ExtendScript program the repair writes is put into
// the fixed script file and run by InDesign through AppleScript's
// "do script", one at a time, each waited for up to 30 seconds.
//
// The ReadRecords methods (CreateJSXFile, RunScriptCommand, CreateFile,
// AbortPlaceGun) are thin wrappers over the functions here, which take
// everything they depend on as arguments so that they can be tested alone.
//
// Test seam: while a recorder is set, every script that
// ReadRecords::CreateJSXFile would write and have InDesign run is handed to
// the recorder instead, and the recorder's answer is the run's outcome.
#include "platform/ProgramRunner.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace ScriptBridge {

using Recorder = std::function<bool(const QString &script)>;
void setRecorder(Recorder recorder);
const Recorder &recorder();

// How long one AppleScript (and so one script) may run.
constexpr int kScriptWaitMs = 30000;

// Runs one AppleScript text; Platform::runAppleScript unless a test or a
// benchmark passes another.
using AppleScriptRunner = std::function<Platform::ProgramResult(const QString &text, int timeoutMs)>;

// The script file's content: the byte-order mark FF FE, then the script's
// UTF-16 code units, little-endian, no terminator. ExtendScript reads a file
// without a mark as UTF-8 or Mac Roman, so the mark is what makes it read
// the units as UTF-16; the units themselves carry every character as the
// script holds it (beyond the basic plane as its surrogate pair).
QByteArray encodeScript(const QString &script);

// The colon (HFS) form of a Mac path on the named volume:
// "Macintosh HD" + "/private/x.jsx" -> "Macintosh HD:private:x.jsx".
QString hfsPath(const QString &volumeName, const QString &macPath);

// The Mac path of the script file (the same on every system).
QString scriptMacPath();

// The AppleScript that has InDesign run the script file, three lines:
//   tell application "<InDesign>"
//   do script alias "<hfs path>" language javascript
//   end tell
// "do script" runs a string as the script's source, so the file goes as a
// file reference: an alias, which AppleScript resolves before InDesign is
// asked, so a missing script file is AppleScript's own error.
// Both names go through the AppleScript escaper, so a quote in a volume
// name cannot end the literal.
QString doScriptText(const QString &inDesignName, const QString &scriptHfsPath);

// Writes the script file (an earlier one is replaced, never followed through
// a link) and says whether every byte reached it.
bool writeScriptFile(const QString &localPath, const QString &script);

// RunScriptCommand: the text through the runner with the 30-second wait.
// True when the AppleScript ran to its end without an error.
bool runAppleScriptText(const QString &text, const AppleScriptRunner &run = AppleScriptRunner());

// CreateJSXFile without the recorder: write the script file, have InDesign
// run it, delete the file. The AppleScript runs even when the file could not
// be written. True only when the file was written and the AppleScript ran
// without an error or a timeout.
bool runScript(const QString &script, const QString &volumeName, const QString &inDesignName,
               const AppleScriptRunner &run = AppleScriptRunner());

// The scripts of CreateFile and AbortPlaceGun.
QString createFileScript();
QString abortPlaceGunScript();

} // namespace ScriptBridge
