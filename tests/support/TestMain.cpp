// One QApplication for every test program: widgets, timers and queued
// signals all need it. Runs headless (QT_QPA_PLATFORM=offscreen), with the
// program host the program itself installs (the stand-ins off the Mac), and
// with the program's font resolution and no screen scaling, whatever the
// desktop the tests run on asks for: the window's tests measure what the
// program lays out, not the desktop's settings. A test that lays the window
// out at a user's resolution or scale runs this program again with
// VK_SCREEN_AS_SET=1 and that resolution or scale set: the screens are then
// set up as the program sets them up at that user's desktop.
#include "AppStartup.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The variables by which a desktop scales Qt's screens and fonts.
const char *const kScreenVariables[] = {
    "QT_FONT_DPI",          "QT_SCALE_FACTOR",        "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_ENABLE_HIGHDPI_SCALING", "QT_DEVICE_PIXEL_RATIO", "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY",
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsSet("VK_SCREEN_AS_SET")) {
        // As runApplication starts: the user's resolution, or the forms' own
        // where the user set none; the user's scale.
#ifdef Q_OS_MACOS
        const bool ownDpi = false;
#else
        const bool ownDpi = !qEnvironmentVariableIsSet("QT_FONT_DPI");
#endif
        if (ownDpi)
            qputenv("QT_FONT_DPI", "72");
        QApplication app(argc, argv);
        if (ownDpi)
            qunsetenv("QT_FONT_DPI");
        installProgramHost();
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    // Set aside while the screens are set up, put back after: programs the
    // tests start read the desktop's own.
    std::vector<std::pair<const char *, QByteArray>> setAside;
    for (const char *name : kScreenVariables) {
        if (qEnvironmentVariableIsSet(name)) {
            setAside.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
    }
#ifndef Q_OS_MACOS
    // Fonts as the program shows them: off the Mac it reads them at 72 dpi,
    // where a point is a pixel, as the forms were laid out (runApplication).
    qputenv("QT_FONT_DPI", "72");
#endif
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    qunsetenv("QT_FONT_DPI");
    for (const auto &[name, value] : setAside)
        qputenv(name, value);
    installProgramHost();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
