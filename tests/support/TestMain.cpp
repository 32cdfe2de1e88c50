// One QApplication for every test program: widgets, timers and queued
// signals all need it. Runs headless (QT_QPA_PLATFORM=offscreen), with the
// program host the program itself installs (the stand-ins off the Mac), and
// with the program's font resolution.
#include "AppStartup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts as the program shows them: off the Mac it reads them at 72 dpi,
    // where a point is a pixel, as the forms were laid out (runApplication).
    bool forcedDpi = false;
#ifndef Q_OS_MACOS
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI")) {
        qputenv("QT_FONT_DPI", "72");
        forcedDpi = true;
    }
#endif
    QApplication app(argc, argv);
    // Programs the tests start read their own.
    if (forcedDpi)
        qunsetenv("QT_FONT_DPI");
    installProgramHost();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
