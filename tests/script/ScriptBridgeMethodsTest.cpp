// The reader's bridge methods: the recording seam other tests rely on, the
// scripts CreateFile and AbortPlaceGun hand over, and AbortPlaceGun's
// clearing of the extracted images.
#include "platform/Paths.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "records/RunState.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Puts a recorder in place of the script run, so a test reads the handed-over texts from scripts
// and picks the outcome through answer. The globals the tests change are put back afterwards.
class ScriptBridgeMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Platform::isMac())
            GTEST_SKIP() << "writes the machine's own work folder";
        savedTempPath = strTempPath;
        // The recorder reads answer at each call, so a test can switch to failure between two
        // calls on the same reader.
        ScriptBridge::setRecorder([this](const QString &script) {
            scripts.append(script);
            // The recorder replaces the whole run: no script file appears.
            fileDuringRun = fileDuringRun || QFile::exists(Platform::scriptFile());
            return answer;
        });
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture object, which is destroyed after the test;
        // left installed, it would be called on a dead object.
        ScriptBridge::setRecorder(nullptr);
        strTempPath = savedTempPath;
        bProsStop = false;
    }
    void touch(const QString &path)
    {
        QFile f(path);
        // A failed assertion here returns from touch only; the calling test is marked as failed
        // but carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    TempRoot root;
    QString savedTempPath;
    QStringList scripts;
    bool answer = true;
    bool fileDuringRun = false;
};

} // namespace

TEST_F(ScriptBridgeMethods, RecorderTakesTheScriptInsteadOfARunAndGivesTheOutcome)
{
    ReadRecords reader;
    EXPECT_TRUE(reader.CreateJSXFile("#target indesign\nvar a = 1;"));
    answer = false;
    // Even a null script reaches the recorder, and the recorder's false comes back unchanged as
    // the method's result.
    EXPECT_FALSE(reader.CreateJSXFile(QString()));
    EXPECT_EQ(scripts, QStringList({"#target indesign\nvar a = 1;", QString()}));
    EXPECT_FALSE(fileDuringRun);
    // Not even the folder for the script file is created while a recorder is set.
    EXPECT_FALSE(QDir(Platform::scriptFolder()).exists());
}

TEST_F(ScriptBridgeMethods, CreateFileMakesADocumentWithoutFacingPages)
{
    ReadRecords reader;
    EXPECT_TRUE(reader.CreateFile());
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts[0], "#target indesign\n"
                          "var myDocument = app.documents.add();\n"
                          "myDocument.documentPreferences.facingPages =false;");
}

TEST_F(ScriptBridgeMethods, AbortPlaceGunClearsImagesThenEmptiesThePlaceGun)
{
    // The window keeps the work folder in its Mac form.
    strTempPath = "/Applications/Inddtmp";
    // The files are made in the local folder while strTempPath holds the Mac form, so the images
    // are found only if the method maps one to the other.
    const QString work = Platform::workFolder();
    QDir().mkpath(work);
    touch(work + "/1.jpg");
    touch(work + "/2.jpg");
    // Shows that the clearing picks out the images and does not empty the folder: the repaired
    // document has to survive.
    touch(work + "/Repaired_a.indd");

    ReadRecords reader;
    EXPECT_TRUE(reader.AbortPlaceGun());
    EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList({"Repaired_a.indd"}));
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts[0], "#target indesign\n"
                          "var myDocument=app.activeDocument;\n"
                          "var myPlaceGun=myDocument.placeGuns;\n"
                          "var myImage =myPlaceGun.images.lastItem();\n"
                          "myImage.remove;\n"
                          "myPlaceGun.abortPlaceGun();\n");

    // A failed place-gun script is the caller's to see.
    answer = false;
    // The images went with the first call, so this false comes from the script's outcome and not
    // from the clearing.
    EXPECT_FALSE(reader.AbortPlaceGun());
}

TEST_F(ScriptBridgeMethods, AbortPlaceGunDoesNothingOnceStopped)
{
    strTempPath = Platform::workFolder(); // also accepted in its local form
    QDir().mkpath(strTempPath);
    touch(strTempPath + "/1.jpg");
    // The stop is checked before either half of the work: the image stays on disk and no script is
    // handed over. TearDown clears the flag again for later tests.
    bProsStop = true;
    ReadRecords reader;
    EXPECT_FALSE(reader.AbortPlaceGun());
    EXPECT_TRUE(QFile::exists(strTempPath + "/1.jpg"));
    EXPECT_TRUE(scripts.isEmpty());
}
