#pragma once
// Process-wide state of About, Order and the online update: the window their
// dialogs open over, where the product's links are read from, and the update
// the check found. Set by the shell at start-up and by the update check; read
// on the GUI thread only.
#include <QString>

class QWidget;

extern QWidget *pMainWnd;         // the main window; parent of the update dialogs
extern QString strPlistPath;      // path of "VelmoraInDesignRepairLink.plist" in the bundle's resources
extern QString strDefaultBrowser; // the console user's default browser; empty when none was found
extern QString VersionTxtPath;    // where the update checker stores the downloaded version text

struct SoftwareUpdateInfo {
    char type[32];       // "Major" or "Minor", zero-terminated
    char version[32];    // the server's version line, zero-terminated
    char updateText[64]; // the update text, zero-terminated
};
extern SoftwareUpdateInfo softwareUpdate; // the pending update found by the check (all zero at start)
extern bool UpdateVersionAvailable;       // the update check found a newer version
extern int nCheck;                        // install-once guard of the download dialog
