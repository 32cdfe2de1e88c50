#pragma once
// The InDesign stand-in: what answers the AppleScript texts on systems other
// than macOS (see StandIn::runAppleScript). It runs every ExtendScript file
// that a "do script" names in Qt's JavaScript engine against a model of
// InDesign's scripting objects, and keeps a journal that tests and the
// headless repair harness read.
//
// Every function here may be called from any thread: the scripts themselves
// all run on one thread that the stand-in owns.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace StandIn {

struct JournalEntry {
    enum Kind {
        Script,        // a "do script" of an ExtendScript file or string
        MakeDocument,  // the start script: "make document"
        FinderQuery,   // the Finder's query for the installed InDesign
        Refused        // an AppleScript text the stand-in does not understand
    };
    Kind kind = Script;
    int sequence = 0;        // 1, 2, ... in the order the texts arrived
    QString appleScript;     // the AppleScript text as received
    QString scriptPath;      // Script: the Mac path of the script file (empty: the script came as a string)
    QString script;          // Script: the text as run (the file decoded as ExtendScript decodes it)
    bool ran = false;        // Script: the file was found and handed to the engine
    bool ok = false;         // the text or script completed without an error
    QString error;           // the error message when not ok
    int line = 0;            // Script: line of the error in the file (1 = the #target line), 0 if unknown
};

// Every record so far, oldest first.
QList<JournalEntry> journal();
// Number of scripts handed to the engine, and of those that failed.
int scriptsRun();
int scriptsFailed();

// A new session, as after quitting and starting InDesign: no documents, an
// empty journal, counters at zero, InDesign shown (the System Events hide
// keeps it hidden, without a window, until then).
void resetAll();

// The active document's model as JSON (the same form save() writes), or an
// empty array when no document is open.
QByteArray documentJson();
// Names of the open documents, the active one first.
QStringList documentNames();
// Where the active document's stories stand, as its layout puts them: per
// story (in the order documentJson lists them), {"starts": per frame in
// thread order, the first character that frame holds (-1: none),
// "overset": the first character of its overset text (-1: none)}. An empty
// array when no document is open.
QByteArray frameStarts();

// A script that has used this many milliseconds of CPU time is interrupted
// and recorded as failed, its error naming the limit ("The script ran past
// 120 seconds of CPU time and was stopped."). CPU time, not the time on the
// clock: a script waiting for its turn on a loaded machine uses none, so only
// a script that never ends runs past it, however busy the machine is.
constexpr int kDefaultScriptCpuLimitMs = 120000;
void setScriptCpuLimitMs(int ms);

// The InDesign this stand-in plays, laid out as the Finder would find it:
// its folder in <root>/Applications. Which one is the setting "indesign"
// (Platform::setting): "CS5.5", "CS6" (the default), "CC" or "none". A folder
// laid out for another edition by an earlier start is taken away again, so
// "none" leaves the Finder nothing to find. Returns the folder's name, "" for
// none.
QString installInDesign();

// Runs ExtendScript text directly (no file, no AppleScript): development
// and tests. Recorded in the journal like a "do script".
bool runExtendScript(const QString &script, QString *error = nullptr, int *line = nullptr);

} // namespace StandIn
