// The window's, its threads' and the update's process-wide state at process
// start (each test runs in a fresh process).
#include "shell/ShellState.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ShellState, ProcessStartsWithTheDesignedValues)
{
    EXPECT_TRUE(mMoving);
    EXPECT_EQ(mLastMousePosition, QPoint(0, 0));
    EXPECT_EQ(currentDir.absolutePath(), QDir::current().absolutePath());
    EXPECT_FALSE(bsearchThredStart || bSearchFileFound || LicenceOkBtn || bYes || bDlgFalse);
    EXPECT_EQ(mndWnd, nullptr);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(m_SearchThread, nullptr);
    EXPECT_EQ(m_RecoveryThread, nullptr);
    EXPECT_TRUE(SpreadAsImgList.isEmpty());

    EXPECT_EQ(pMainWnd, nullptr);
    EXPECT_EQ(VersionTxtPath, QStringLiteral("/var/tmp/Velmora/VelmoraKestrinInDesignRepair.txt"));
    EXPECT_EQ(softwareUpdate.type[0] + softwareUpdate.version[31] + softwareUpdate.updateText[63], 0);
    EXPECT_FALSE(UpdateVersionAvailable);
    EXPECT_EQ(nCheck, 0);
}
