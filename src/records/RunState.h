#pragma once
// Run state shared by the main window, the search thread, the repair thread
// and the reader: paths and names of the run, its mode, the busy and stop
// flags, the result flags, the logged totals and the object pointers.
// Flags written on one thread and read on another are atomic. Strings are set
// by the window before a run starts and only read while it runs.
#include <QDir>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <atomic>

class QObject;
class QThread;
class QTimer;
class QWidget;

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
extern QString strPlistPath;        // path of "VelmoraInDesignRepairLink.plist" in the bundle's resources
extern QString strDefaultBrowser;   // the console user's default browser; empty when none was found
extern QString StrUserName;         // console user's name, while the browser is looked up
extern QString StrUserPath;         // folder holding that user's home ("/private/var/" or "/Users/")
extern QString messagetext;         // log text the repair thread is composing
extern QDir currentDir;             // folder whose JPEG files the preview lists
extern QStringList SpreadAsImgList; // preview image paths in display order
extern QString VersionTxtPath;      // where the update checker stores the downloaded version text

// --- Mode of the run (set by the window before it starts a run) ---
extern std::atomic<bool> bFilePreview; // preview run (Repair or raw recovery); false for a save run
extern std::atomic<bool> bRepair;      // save run
extern std::atomic<bool> bRawRecovery; // raw-recovery run

// --- Busy, stop and window flags ---
extern std::atomic<bool> bthreadStart;      // a repair run is active; the hiding thread hides InDesign meanwhile
extern std::atomic<bool> bsearchThredStart; // a document search is running
extern std::atomic<bool> bProsStop;         // the user asked to stop; every reader loop tests it
extern std::atomic<bool> bYes;                           // the last yes/no question was answered Yes
extern std::atomic<bool> bDlgFalse;                      // the destination dialog was cancelled
extern std::atomic<bool> bInDesignPresent;  // an installed InDesign was found
extern std::atomic<bool> bSearchFileFound;  // the search has added at least one document
extern bool bSelectFile;                    // the document being added comes from the file dialog
extern std::atomic<bool> bBackBtnStageOne;  // page flag: document selection is current
extern std::atomic<bool> bBackbtnStagetwo;  // page flag: the preview is current
extern bool mMoving;                        // left button pressed on the window (starts true)
extern QPoint mLastMousePosition;           // window position of the last left press or release
extern bool LicenceOkBtn;                   // the end-user agreement was accepted

// --- Results of a run ---
extern std::atomic<bool> bFileOpenSucess;       // the damaged document could be opened
extern std::atomic<bool> bCorrectSig;           // the document signature matched
extern std::atomic<bool> bWrongFileFormat;      // no signature: "Wrong File Format."
extern std::atomic<bool> FileVersionNotSupport; // version not accepted: "Selected File Version is not supported."
extern std::atomic<bool> bTryRawRecovery;       // nothing usable: raw recovery is proposed
extern std::atomic<bool> bRecovered;            // preview images exist; carries over until a raw-recovery run starts
extern std::atomic<bool> bRawDataNotFound;      // raw recovery found nothing to salvage
extern std::atomic<bool> bRepairSucessfully;    // a save run finished

// --- Totals reported in the log ---
extern int nTotalMasterPage; // "Total Master Pages: " when not 0
extern int nTotalSpread;     // "Total Spreads: " when not 0
extern int nTotalImage;      // "Total Images: " when not 0
extern qint64 qFileSize;     // size of the damaged document in bytes

// --- Object pointers (references; ownership lies with the window) ---
extern QObject *mndWnd;           // the main window; receiver of ReadRecords::MessagePrompt
extern QWidget *pMainWnd;         // the same window; parent of the update dialogs
extern QTimer *timer;             // progress timer of the current search or run (GUI thread only)
extern QThread *m_SearchThread;   // the current search thread (a CSearchThread)
extern QThread *m_RecoveryThread; // the current repair thread (a RecoveryThread)

// --- Update check ---
struct SoftwareUpdateInfo {
    char type[32];       // "Major" or "Minor", zero-terminated
    char version[32];    // the server's version line, zero-terminated
    char updateText[64]; // the update text, zero-terminated
};
extern SoftwareUpdateInfo softwareUpdate; // the pending update found by the check (all zero at start)
extern bool UpdateVersionAvailable;       // the update check found a newer version
extern int nCheck;                        // install-once guard of the download dialog
