#pragma once
// Start-up: one instance only, the end-user agreement until it has been
// accepted once on this machine, then the main window at its fixed size in
// the middle of the desktop and the event loop.
#include <QString>
#include <functional>

class MainWindow;

// The key of the one-byte shared-memory segment that marks a running
// instance: a fixed GUID, the same in every build.
extern const char *const SingleInstanceKey;

// Ways for tests to run the start-up without a person or an endless loop.
struct StartupSeams {
    // The segment's key; the fixed one unless a test isolates itself.
    QString instanceKey = QString::fromLatin1(SingleInstanceKey);
    // Runs in place of the event loop with the shown window; its result is
    // the exit code. Unset: QApplication::exec().
    std::function<int(MainWindow &window)> eventLoop;
    // Whether the desktop stand-in may really open documents and links
    // (systems other than the Mac only).
    bool desktopLaunch = true;
};

// The whole program: returns the process exit code (0 when another instance
// runs or the agreement is declined, else the event loop's).
int runApplication(int &argc, char **argv, const StartupSeams &seams = StartupSeams());

// Installs what answers the outside programs and AppleScript texts: the real
// tools on the Mac, the stand-ins elsewhere. runApplication does it first;
// the tests and the tools call it in their own main.
void installProgramHost();

// On systems other than the Mac: the Mac's 13-point body text, and the
// Mac fonts the forms name mapped onto fonts this machine may have.
void applyDesktopLook();

// The agreement marker's first line is exactly "Agree".
bool agreementAccepted();
// Records the acceptance: the marker's folders, then "Agree\r\n". False when
// it could not be written (the agreement is then asked for again next time).
bool writeAgreementMarker();
