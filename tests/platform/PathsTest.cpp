#include "platform/Paths.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

TEST(Paths, FixedPathsLieBeneathTheRoot)
{
    TempRoot root;
    const QString r = root.path();
    if (Platform::isMac())
        GTEST_SKIP() << "on macOS the paths are the system's own";
    EXPECT_EQ(Platform::workFolder(), r + "/Applications/Inddtmp");
    EXPECT_EQ(Platform::scriptFile(), r + "/private/var/root/Documents/Adobe Scripts/tmp.jsx");
    EXPECT_EQ(Platform::agreementFile(), r + "/var/tmp/.VelmoraTemp/.VelmoraKestrinInDesign/.AgreementFile");
    EXPECT_EQ(Platform::varTmp("browser"), r + "/var/tmp/browser");
    EXPECT_EQ(Platform::workFile("tmpversion"), r + "/Applications/Inddtmp/tmpversion");
}

TEST(Paths, MacPathIsTheInverseAndRefusesOutsiders)
{
    TempRoot root;
    if (Platform::isMac())
        GTEST_SKIP();
    EXPECT_EQ(Platform::macPath(Platform::path("/Applications/Inddtmp/1.jpg")), "/Applications/Inddtmp/1.jpg");
    EXPECT_EQ(Platform::macPath(root.path()), "/");
    EXPECT_EQ(Platform::macPath("/etc/passwd"), "");
    // A sibling folder whose name starts like the root is not beneath it.
    EXPECT_EQ(Platform::macPath(root.path() + "x/file"), "");
    // Climbing out with ".." is not beneath it either.
    EXPECT_EQ(Platform::macPath(root.path() + "/../outside"), "");
}
