#pragma once
// Temporary: the run-state globals the shell uses, until the records branch
// with the real definitions is merged.
#include <QPoint>
#include <QString>
#include <atomic>
class QObject; class QThread; class QTimer; class QWidget;
extern QString selectedFileName, TempFilePath, strTempPath, SaveUserFilePath, VolumeName, InDesignVersionName,
    strPlistPath, strDefaultBrowser, StrUserName, StrUserPath;
extern std::atomic<bool> bFilePreview, bRepair, bRawRecovery, bthreadStart, bsearchThredStart, bProsStop, bYes,
    bDlgFalse, bInDesignPresent, bSearchFileFound, bBackBtnStageOne, bBackbtnStagetwo, bTryRawRecovery;
extern bool bSelectFile, mMoving, LicenceOkBtn;
extern QPoint mLastMousePosition;
extern QObject *mndWnd;
extern QWidget *pMainWnd;
extern QTimer *timer;
extern QThread *m_SearchThread;
extern QThread *m_RecoveryThread;
