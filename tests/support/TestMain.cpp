// One QApplication for every test program: widgets, timers and queued
// signals all need it. Runs headless (QT_QPA_PLATFORM=offscreen), with the
// program host the program itself installs (the stand-ins off the Mac).
#include "AppStartup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramHost();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
