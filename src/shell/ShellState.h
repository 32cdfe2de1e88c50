#pragma once
// The process-wide state the shell reads and writes: the run's state shared
// with the reader (records/RunState.h), the state of About and the update
// (update/UpdateState.h), and the window's and its threads' own, below.
// Flags written on one thread and read on another are atomic.
#include "records/RunState.h"
#include "update/UpdateState.h"

#include <QDir>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <atomic>

class QObject;
class QThread;
class QTimer;

// --- The window ---
extern QObject *mndWnd;                     // the main window (the preview's list calls its onItemSelect)
extern bool mMoving;                        // left button pressed on the window (starts true)
extern QPoint mLastMousePosition;           // window position of the last left press or release
extern bool LicenceOkBtn;                   // the end-user agreement was accepted
extern std::atomic<bool> bYes;              // the last yes/no question was answered Yes
extern std::atomic<bool> bDlgFalse;         // the destination dialog was cancelled
extern bool bSelectFile;                    // the document being added comes from the file dialog
extern std::atomic<bool> bBackBtnStageOne;  // page flag: document selection is current
extern std::atomic<bool> bBackbtnStagetwo;  // page flag: the preview is current
extern QDir currentDir;                     // folder whose JPEG files the preview lists
extern QStringList SpreadAsImgList;         // preview image paths in display order
extern QString StrUserName;                 // console user's name, while the browser is looked up
extern QString StrUserPath;                 // folder holding that user's home ("/private/var/" or "/Users/")
extern std::atomic<bool> bInDesignPresent;  // an installed InDesign was found

// --- The search and repair threads ---
extern QTimer *timer;                       // progress timer of the current search or run (GUI thread only)
extern QThread *m_SearchThread;             // the current search thread (a CSearchThread)
extern QThread *m_RecoveryThread;           // the current repair thread (a RecoveryThread)
extern std::atomic<bool> bsearchThredStart; // a document search is running
extern std::atomic<bool> bSearchFileFound;  // the search has added at least one document
extern QString messagetext;                 // log text the repair thread is composing
