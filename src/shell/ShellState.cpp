#include "ShellState.h"

// Values at process start; the header says what each one holds.
QObject *mndWnd{nullptr};
bool mMoving{true};
QPoint mLastMousePosition{0, 0};
bool LicenceOkBtn{false};
std::atomic<bool> bYes{false};
std::atomic<bool> bDlgFalse{false};
bool bSelectFile{false};
std::atomic<bool> bBackBtnStageOne{false};
std::atomic<bool> bBackbtnStagetwo{false};
QDir currentDir{QString()}; // an empty path: the process's current directory
QStringList SpreadAsImgList{};
QString StrUserName{};
QString StrUserPath{};
std::atomic<bool> bInDesignPresent{false};
QTimer *timer{nullptr};
QThread *m_SearchThread{nullptr};
QThread *m_RecoveryThread{nullptr};
std::atomic<bool> bsearchThredStart{false};
std::atomic<bool> bSearchFileFound{false};
QString messagetext{};
