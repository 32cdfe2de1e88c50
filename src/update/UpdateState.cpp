#include "update/UpdateState.h"

// Values at process start; the header says what each one holds.
QWidget *pMainWnd{nullptr};
QString strPlistPath{};
QString strDefaultBrowser{};
QString VersionTxtPath{QStringLiteral("/var/tmp/Velmora/VelmoraKestrinInDesignRepair.txt")};
SoftwareUpdateInfo softwareUpdate{};
bool UpdateVersionAvailable{false};
int nCheck{0};
