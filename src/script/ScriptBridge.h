#pragma once
// The script bridge: every ExtendScript program the repair writes is put into
// the fixed script file and run by InDesign through AppleScript's
// "do script", one at a time, each waited for up to 30 seconds.
//
// The ReadRecords methods (CreateJSXFile, RunScriptCommand, CreateFile,
// AbortPlaceGun) are thin wrappers over the functions here, which take
// everything they depend on as arguments so that they can be tested alone;
// the shell sends the scripts it writes itself through send().
//
// Test seam: while a recorder is set, every script that send (and so
// ReadRecords::CreateJSXFile) would write and have InDesign run is handed to
// the recorder instead, and the recorder's answer is the run's outcome.
#include "platform/ProgramRunner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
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
// The same, with what the runner answered.
Platform::ProgramResult runAppleScriptResult(const QString &text, const AppleScriptRunner &run = AppleScriptRunner());

// CreateJSXFile without the recorder: write the script file, have InDesign
// run it, delete the file. A script whose file could not be written is not
// run at all. True only when the file was written and the AppleScript ran
// without an error or a timeout. Each call is counted in the tally: a
// refusal with InDesign's message, a step not run as such.
bool runScript(const QString &script, const QString &volumeName, const QString &inDesignName,
               const AppleScriptRunner &run = AppleScriptRunner());
// CreateJSXFile: the script to the recorder while one is set, else through
// runScript. The reader and the shell's own closing scripts go this way.
bool send(const QString &script, const QString &volumeName, const QString &inDesignName);

// --- Refused scripts ---------------------------------------------------------
// A script InDesign refused is one whose run did not end cleanly: osascript
// (or, off the Mac, the stand-in in its place) exited with a non-zero status
// or not at all. A script whose file could not be written was not run:
// InDesign never saw it, so it has no message of InDesign's, and the log
// counts it apart. Every script run through runScript is counted in the
// run's tally, on every system alike.

// InDesign's message for a refused run, from what osascript wrote to its
// standard error ("12:40: execution error: Adobe InDesign CS6 got an error:
// <message> (-2753)"): the message alone, on one line.
QString refusalMessage(const Platform::ProgramResult &result);

// What the refused script was to make, where its text says so ("The text of
// frame Spread3TxtFrame2"), else empty. Each kind of script is one row of a
// table: what marks it, and the words for what it holds.
QString refusalEffect(const QString &script);

struct Refusal {
    QString effect;      // refusalEffect of the script, or empty
    QString message;     // refusalMessage of its run; kNotRunMessage for a step not run
    bool notRun = false; // its script file could not be written: InDesign was not asked
    int number = -1;     // which failed step of the run it was, from 0
};

// The message a step not run is kept with.
extern const char *const kNotRunMessage;

struct Tally {
    int steps = 0;         // scripts handed to the bridge
    int refused = 0;       // of those, run and refused by InDesign
    int notRun = 0;        // of those, not run: the script file could not be written
    QList<Refusal> kept;   // the first kKeptRefusals of both, in order
    QList<Refusal> latest; // the last kLatestRefusals of both, in order, however many came before
    // Steps whose effect may be missing from the rebuild.
    int failed() const { return refused + notRun; }
    // The failed step with this number (Refusal::number), while it is kept
    // among the first or the latest; else none (an empty message).
    Refusal failedStep(int number) const;
};
constexpr int kKeptRefusals = 200;
constexpr int kLatestRefusals = 16;

// The tally of the scripts run since the last reset (the repair thread
// resets it when a run starts). Safe from any thread.
void resetTally();
Tally tally();
// The steps of `now` that came after `before` (a tally taken earlier in the
// same run): their counts, and those of their failed steps still kept.
Tally since(const Tally &now, const Tally &before);
// Counts one script's outcome: what runScript does for each script that
// reached InDesign.
void count(const QString &script, bool refused, const QString &message);
// Counts a step that was not run, for its script file could not be written.
void countNotRun(const QString &script);

// The log's lines for a tally with failed steps (none for a clean one): how
// many of the steps InDesign refused, then one line per refused script whose
// effect can be named ("<effect> could not be written: <message>", repeats
// folded into one line), then the first few messages of the others; then,
// apart, how many steps were not run and the effects of those that can be
// named.
QStringList refusalLog(const Tally &tally);

// The scripts of CreateFile and AbortPlaceGun.
QString createFileScript();
QString abortPlaceGunScript();

} // namespace ScriptBridge
