#include "PendingRunState.h"
QString selectedFileName, TempFilePath, strTempPath, SaveUserFilePath, VolumeName, InDesignVersionName,
    strPlistPath, strDefaultBrowser, StrUserName, StrUserPath;
std::atomic<bool> bFilePreview{false}, bRepair{false}, bRawRecovery{false}, bthreadStart{false},
    bsearchThredStart{false}, bProsStop{false}, bYes{false}, bDlgFalse{false}, bInDesignPresent{false},
    bSearchFileFound{false}, bBackBtnStageOne{false}, bBackbtnStagetwo{false}, bTryRawRecovery{false};
bool bSelectFile = false, mMoving = true, LicenceOkBtn = false;
QPoint mLastMousePosition;
QObject *mndWnd = nullptr;
QWidget *pMainWnd = nullptr;
QTimer *timer = nullptr;
QThread *m_SearchThread = nullptr;
QThread *m_RecoveryThread = nullptr;
