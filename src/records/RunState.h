#pragma once
// Run state shared by the main window, the repair thread and the reader:
// paths and names of the run, its mode, the busy and stop flags, the result
// flags and the logged totals. The window's, its threads' and the update's
// own state is theirs (shell/ShellState.h, update/UpdateState.h).
// Flags written on one thread and read on another are atomic. Strings are set
// by the window before a run starts and only read while it runs.
#include <QString>
#include <QStringList>
#include <atomic>

// --- Paths, names and texts of the run ---
extern QString selectedFileName;    // full path of the document chosen for repair
extern QString TempFilePath;        // the work folder "/Applications/Inddtmp", slash form
extern QString strTempPath;         // the work folder again; folder of extracted images, prefix of "\DTemp", "\screenmode"
extern QString tempPath;            // folder prefix of the reader's block temp files (never assigned: empty)
extern QString fileName;            // path of the damaged document being read
extern QString Repairfilename;      // "Repaired_" + the damaged document's file name
extern QString RepairedFilePath;    // work folder + "/" + Repairfilename
extern QString SaveUserFilePath;    // destination folder of a save run; empty = beside the document
extern QString VolumeName;          // start-up volume name, first element of the script's HFS path
extern QString InDesignVersionName; // "Adobe InDesign CS5.5", "Adobe InDesign CS6.0" or "Adobe InDesign CC"

// --- Mode of the run (set by the window before it starts a run) ---
extern std::atomic<bool> bFilePreview; // preview run (Repair or raw recovery); false for a save run
extern std::atomic<bool> bRepair;      // save run
extern std::atomic<bool> bRawRecovery; // raw-recovery run

// --- Busy and stop flags ---
extern std::atomic<bool> bthreadStart;      // a repair run is active; the hiding thread hides InDesign meanwhile
extern std::atomic<bool> bProsStop;         // the user asked to stop; every reader loop tests it

// --- Results of a run ---
extern std::atomic<bool> bFileOpenSucess;       // the damaged document could be opened
extern std::atomic<bool> bCorrectSig;           // the document signature matched
extern std::atomic<bool> bWrongFileFormat;      // no signature: "Wrong File Format."
extern std::atomic<bool> FileVersionNotSupport; // version not accepted: "Selected File Version is not supported."
extern std::atomic<bool> bTryRawRecovery;       // nothing usable: raw recovery is proposed
extern std::atomic<bool> bRecovered;            // preview images exist; carries over until a raw-recovery run starts
extern std::atomic<bool> bRawDataNotFound;      // raw recovery found nothing to salvage
extern std::atomic<bool> bRawTextUnread;        // with it: the pages hold bytes that read as text it could not read
extern std::atomic<bool> bRepairSucessfully;    // a save run finished

// --- Totals reported in the log ---
extern int nTotalMasterPage; // "Total Master Pages: " when not 0
extern int nTotalSpread;     // "Total Spreads: " when not 0
extern int nTotalImage;      // "Total Images: " when not 0
extern qint64 qFileSize;     // size of the damaged document in bytes
