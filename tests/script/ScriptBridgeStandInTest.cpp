// The whole bridge against the InDesign stand-in: script file, AppleScript
// text, the run in the stand-in (its journal) and the file gone afterwards.
#include "InDesignStandIn.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "formatting/StyleScripts.h"
#include "script/ScriptBridge.h"
#include "script/ScriptWriting.h"
#include "stories/StoryScripts.h"
#include "run/ReadRecords.h"
#include "records/RunState.h"
#include "support/TempRoot.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ScriptBridgeStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Platform::isMac())
            GTEST_SKIP() << "on macOS the bridge drives the real InDesign";
        savedVolume = VolumeName;
        savedInDesign = InDesignVersionName;
        VolumeName = "Macintosh HD";
        StandIn::setStartupDiskName(VolumeName);
        InDesignVersionName = "Adobe InDesign CC";
        ScriptBridge::setRecorder(nullptr);
        StandIn::resetAll();
    }
    void TearDown() override
    {
        VolumeName = savedVolume;
        InDesignVersionName = savedInDesign;
        StandIn::setStartupDiskName(QString());
        StandIn::resetAll();
    }
    QList<StandIn::JournalEntry> scriptEntries() const
    {
        QList<StandIn::JournalEntry> out;
        for (const StandIn::JournalEntry &e : StandIn::journal())
            if (e.kind == StandIn::JournalEntry::Script)
                out << e;
        return out;
    }

    TempRoot root;
    QString savedVolume;
    QString savedInDesign;
};

const QString kFrameScript = QString::fromUtf8(
    "#target indesign\n"
    "var myDocument = app.activeDocument;\n"
    "var tf = myDocument.pages[0].textFrames.add({geometricBounds:[12.7, 12.7, 84.3, 97.3], name:\"Spread1TxtFrame1\"});\n"
    "tf.contents = \"Caf\xC3\xA9 \xE2\x9C\x93 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\";\n");

} // namespace

TEST_F(ScriptBridgeStandIn, ScriptsRunInTheStandInAndShowInItsJournal)
{
    ReadRecords reader;
    EXPECT_TRUE(reader.CreateFile());
    EXPECT_TRUE(reader.CreateJSXFile(kFrameScript));
    EXPECT_FALSE(QFile::exists(Platform::scriptFile()));

    const QList<StandIn::JournalEntry> runs = scriptEntries();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].script, ScriptBridge::createFileScript());
    // The non-ASCII text came through the script file unchanged.
    EXPECT_EQ(runs[1].script, kFrameScript);
    for (const StandIn::JournalEntry &e : runs) {
        EXPECT_TRUE(e.ran);
        EXPECT_TRUE(e.ok) << e.error.toStdString() << " line " << e.line;
        EXPECT_EQ(e.scriptPath, "/private/var/root/Documents/Adobe Scripts/tmp.jsx");
    }
    EXPECT_EQ(runs[1].appleScript,
              "tell application \"Adobe InDesign CC\"\n"
              "do script alias \"Macintosh HD:private:var:root:Documents:Adobe Scripts:tmp.jsx\" language javascript\n"
              "end tell\n");
    const QString model = QString::fromUtf8(StandIn::documentJson());
    EXPECT_TRUE(model.contains("Spread1TxtFrame1"));
    EXPECT_TRUE(model.contains(QString::fromUtf8("Caf\xC3\xA9 \xE2\x9C\x93 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80")));
}

TEST_F(ScriptBridgeStandIn, AQuoteInTheVolumeNameStaysInsideTheLiteral)
{
    VolumeName = "My \"Disk\" & beep";
    StandIn::setStartupDiskName(VolumeName);
    ReadRecords reader;
    EXPECT_TRUE(reader.CreateFile());
    const QList<StandIn::JournalEntry> runs = scriptEntries();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].ok) << runs[0].error.toStdString();
    EXPECT_EQ(runs[0].scriptPath, "/private/var/root/Documents/Adobe Scripts/tmp.jsx");
}

// The HFS path begins with the start-up volume's name as the window found
// it; a disk of another name holds no script file.
TEST_F(ScriptBridgeStandIn, AVolumeNameThatIsNotTheStartUpDiskRunsNothing)
{
    StandIn::setStartupDiskName("Startup");
    ReadRecords reader;
    EXPECT_FALSE(reader.CreateFile());
    const QList<StandIn::JournalEntry> runs = scriptEntries();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_FALSE(runs[0].ran);
    EXPECT_TRUE(runs[0].error.contains("wasn't found")) << runs[0].error.toStdString();
    EXPECT_TRUE(StandIn::documentNames().isEmpty());
}

TEST_F(ScriptBridgeStandIn, AFailedScriptOrAMissingInDesignReachesTheCaller)
{
    ReadRecords reader;
    ASSERT_TRUE(reader.CreateFile());
    // A method InDesign's documents do not have: a script error.
    EXPECT_FALSE(reader.CreateJSXFile("#target indesign\nvar myDocument = app.activeDocument;\nmyDocument.noSuchMethod();\n"));
    const QList<StandIn::JournalEntry> runs = scriptEntries();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_FALSE(runs[1].ok);
    EXPECT_FALSE(QFile::exists(Platform::scriptFile()));

    // No InDesign found: the application cannot be addressed.
    InDesignVersionName.clear();
    EXPECT_FALSE(reader.CreateJSXFile("#target indesign\n"));
    EXPECT_FALSE(QFile::exists(Platform::scriptFile()));
}

// The stand-in's refusal comes back as osascript's would (an error text and
// a non-zero exit status) and is counted by the same code: once per script,
// with InDesign's message and what the script was to write.
TEST_F(ScriptBridgeStandIn, ARefusedScriptIsCountedWithItsMessageAndItsEffect)
{
    ScriptBridge::resetTally();
    ReadRecords reader;
    ASSERT_TRUE(reader.CreateFile());
    const QString refusedText = QStringLiteral(
        "#target indesign\nvar myDocument = app.activeDocument;\n"
        "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread3TxtFrame2\");\n"
        "myTextFrame.contents =\"Hello\"\n;");
    EXPECT_FALSE(reader.CreateJSXFile(refusedText));
    EXPECT_TRUE(reader.CreateJSXFile(kFrameScript));

    const ScriptBridge::Tally t = ScriptBridge::tally();
    EXPECT_EQ(t.steps, 3);
    EXPECT_EQ(t.refused, 1);
    ASSERT_EQ(t.kept.size(), 1);
    EXPECT_EQ(t.kept[0].effect, "The text of frame Spread3TxtFrame2 could not be written");
    const QList<StandIn::JournalEntry> runs = scriptEntries();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_FALSE(runs[1].error.isEmpty());
    EXPECT_EQ(t.kept[0].message, runs[1].error.simplified());

    // What osascript prints on the Mac for the same refusal gives the same.
    ScriptBridge::resetTally();
    ScriptBridge::runScript(refusedText, VolumeName, InDesignVersionName, [&](const QString &, int) {
        Platform::ProgramResult r;
        r.started = true;
        r.exitCode = 1;
        r.err = "201:230: execution error: Adobe InDesign CC got an error: " + runs[1].error.toUtf8() + " (-2753)\n";
        return r;
    });
    ASSERT_EQ(ScriptBridge::tally().kept.size(), 1);
    EXPECT_EQ(ScriptBridge::tally().kept[0].message, t.kept[0].message);
    ScriptBridge::resetTally();
}

// Damaged UTF-16 text holds surrogates without their partners. A style name
// and a story's text with one go through the style and story writers and the
// script file into InDesign: the scripts run, and the style and the text
// hold the very code units the document held. The same text unescaped is a
// file InDesign cannot read.
TEST_F(ScriptBridgeStandIn, LoneSurrogatesInAStyleNameAndInStoryTextKeepTheirCodeUnits)
{
    const QString styleName = QStringLiteral("Head") + QChar(0xD800) + QStringLiteral("ing");
    const QString text = QChar(0xDC00) + QStringLiteral("Harbour ") + QChar(0xD83D) + QChar(0xDE00) + QChar(0xD83D);

    ReadRecords reader;
    ASSERT_TRUE(reader.CreateFile());
    ASSERT_TRUE(reader.CreateJSXFile(QStringLiteral(
        "#target indesign\nvar f = app.activeDocument.spreads.item(0).textFrames.add();\nf.name = 'Spread0TxtFrame1';\n")));
    Paragraphformating format;
    EXPECT_TRUE(reader.CreateJSXFile(
        StyleScripts::styleScript(format, styleName, false, [](const Paragraphformating::color &) { return QString(); })));
    StoryScripts::Frame frame;
    frame.name = QStringLiteral("Spread0TxtFrame1");
    EXPECT_TRUE(reader.CreateJSXFile(StoryScripts::contentsScript(frame, text)));
    for (const StandIn::JournalEntry &e : scriptEntries())
        EXPECT_TRUE(e.ok) << e.error.toStdString() << " line " << e.line;

    // Compared code unit by code unit inside InDesign: a script that fails
    // when a unit differs.
    auto units = [](const QString &s) {
        QStringList out;
        for (const QChar c : s)
            out << QString::number(c.unicode());
        return out.join(QLatin1Char(','));
    };
    using namespace ScriptWriting;
    Script check(header(Binding::Tight));
    check << "function units(s) { var u = []; for (var i = 0; i < s.length; ++i) u.push(s.charCodeAt(i)); "
             "return u.join(','); }\n"
          << "var s = myDocument.paragraphStyles.itemByName(\"" << str(styleName) << "\");\n"
          << "if (!s.isValid || units(s.name) != '" << raw(units(styleName)) << "') throw new Error('style');\n"
          << "var t = myDocument.spreads.item(0).textFrames.item('Spread0TxtFrame1').parentStory.contents;\n"
          << "if (units(t) != '" << raw(units(text)) << "') throw new Error('story text ' + units(t));\n";
    EXPECT_TRUE(reader.CreateJSXFile(check.text())) << StandIn::journal().last().error.toStdString();

    // Written raw, the same text makes a file InDesign cannot read.
    EXPECT_FALSE(reader.CreateJSXFile(QStringLiteral("#target indesign\nvar s = \"") + styleName + QStringLiteral("\";\n")));
}
