// The story frame's own properties after its text: the plain and shaped
// scripts, the lock written last, the frame's hyperlinks never passed on,
// and the scripts as the InDesign stand-in takes them.
#include "stories/FramePropertyScripts.h"

#include "InDesignStandIn.h"
#include "layout/FrameScripts.h"
#include "run/ReadRecords.h"
#include "script/ScriptBridge.h"
#include "support/TempRoot.h"
#include "run/RunReset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using FramePropertyScripts::Properties;

// Names the same frame that kLookup looks up, so each expected script can begin with that text. A
// change to the name here has to be made there too.
Properties frame()
{
    Properties p;
    p.frame = StoryScripts::Frame{false, 0, 0, QStringLiteral("Spread0TxtFrame1")};
    return p;
}

const char *const kLookup = "#target indesign\nvar myDocument=app.activeDocument;\n"
                            "var myTextFrame=myDocument.spreads.item(0).textFrames.item(\"Spread0TxtFrame1\");\n";

TEST(FramePropertyScripts, PlainFrameBoundsRotationAndTheLockLast)
{
    Properties p = frame();
    // The numbers go in as 10, 20, 110, 220 and are expected out as 20, 10, 220, 110. Each pair is
    // swapped because geometricBounds takes top, left, bottom, right, so the first number of each
    // pair here is the horizontal one.
    p.bounds = block2B16coordinate{10, 20, 110, 220};
    // Expected in the script as the whole number -30, without its fraction.
    p.rotation = -30.4;
    // Set before hidden, yet expected after every other line: once the frame is locked, InDesign
    // would refuse the lines that follow.
    p.locked = true;
    p.hidden = true;
    TextFrameColInfo columns;
    columns.useFixedColumnWidth = 1;
    p.columns = columns;
    // The whole text is compared, so the order of the statements is tested as well as their
    // wording.
    EXPECT_EQ(FramePropertyScripts::plainScript(p),
              QString::fromLatin1(kLookup)
                  + "myTextFrame.geometricBounds =[\"20.000000\",\"10.000000\",\"220.000000\",\"110.000000\"];\n"
                    "with(myTextFrame.textFramePreferences)\n{\nuseFixedColumnWidth = true;\n}\n"
                    "myTextFrame.visible = false;\n"
                    "myTextFrame.rotationAngle=-30;\n"
                    "myTextFrame.locked = true;\n");
    // Without bounds the script is empty altogether, though the rotation, the lock and the columns
    // are still set.
    p.bounds.reset();
    EXPECT_TRUE(FramePropertyScripts::plainScript(p).isEmpty());
}

TEST(FramePropertyScripts, ShapedFramesRoundedWithOpacityAndALineOfItsOwnFrame)
{
    Properties p = frame();
    p.shapes = FrameScripts::Rounded;
    p.opacity = 50;
    // The expected script has no line for the lock, while the rotation is written even at its
    // default of 0.
    p.locked = true;
    EXPECT_EQ(FramePropertyScripts::shapedScript(p),
              QString::fromLatin1(kLookup)
                  + "myTextFrame.convertShape(ConvertShapeOptions.convertToRoundedRectangle);\n"
                    "myTextFrame.transparencySettings.blendingSettings.opacity = 50;\n"
                    "myTextFrame.rotationAngle=0;\n");
    // Starts from a fresh frame, so neither the rounded shape nor the opacity above carries over.
    // The stroke weight comes before the conversion and the rotation after it.
    Properties line = frame();
    line.line = true;
    line.lineWeight = 2;
    line.rotation = 45;
    EXPECT_EQ(FramePropertyScripts::shapedScript(line),
              QString::fromLatin1(kLookup)
                  + "myTextFrame.strokeWeight=2;myTextFrame.convertShape(ConvertShapeOptions.convertToLine);\n"
                    "myTextFrame.rotationAngle=45;\n");
}

class FrameProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        bProsStop = false;
        resetReaderState();
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        StandIn::resetAll();
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts.append(s);
            return StandIn::runExtendScript(s);
        });
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture, so it must be taken off before the fixture
        // is destroyed.
        ScriptBridge::setRecorder(nullptr);
        resetReaderState();
    }
    QJsonObject item()
    {
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        return model.value("spreads").toArray().at(0).toObject().value("items").toArray().at(0).toObject();
    }
    TempRoot root;
    ReadRecords reader;
    QStringList scripts;
};

TEST_F(FrameProperties, TheStandInTakesTheScriptsAndALockedFrameRefusesLaterEdits)
{
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n")));
    block5101coordinate t;
    t.rotationAngle = -30.4;
    reader.transforms = {t};
    reader.frameBounds = {block2B16coordinate{10, 20, 110, 220}};
    LockedTxtFrame = 1;
    bFrameHypLink = true;
    reader.frameHyperlinks = {hyperlink()};
    const int before = StandIn::scriptsFailed();
    reader.WriteFrameProperties();
    // One call must send one script holding all the properties.
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(StandIn::scriptsFailed() - before, 0) << scripts.join("").toStdString();
    EXPECT_TRUE(reader.frameHyperlinks.isEmpty());
    EXPECT_FALSE(bFrameHypLink);
    const QJsonObject props = item().value("props").toObject();
    EXPECT_EQ(props.value("rotationAngle").toDouble(), -30);
    EXPECT_TRUE(props.value("locked").toBool());
    // Locked: InDesign refuses a move and a property change, not an unlock.
    QString error;
    EXPECT_FALSE(StandIn::runExtendScript(
        "app.activeDocument.spreads.item(0).textFrames.item('Spread0TxtFrame1').move(undefined, [5, 5]);", &error));
    // Shows that the lock caused the refusal, not a failed lookup of the frame.
    EXPECT_TRUE(error.contains("locked")) << error.toStdString();
    EXPECT_FALSE(StandIn::runExtendScript(
        "app.activeDocument.spreads.item(0).textFrames.item('Spread0TxtFrame1').rotationAngle = 10;", &error));
    // The unlock has to come first in the script, or the rotation would be refused as above.
    EXPECT_TRUE(StandIn::runExtendScript("var f = app.activeDocument.spreads.item(0).textFrames.item('Spread0TxtFrame1');"
                                         "f.locked = false; f.rotationAngle = 10;",
                                         &error))
        << error.toStdString();
}

TEST_F(FrameProperties, ALineShapedStoryFrameKeepsItsRotation)
{
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n")));
    block5101coordinate t;
    t.rotationAngle = 30;
    reader.transforms = {t};
    // No frame bounds are given in this test, and a script is still expected: a line does not need
    // them.
    bLine = true;
    dLineWeight = 2;
    // Pending hyperlinks of a frame whose script is not written are dropped.
    const int before = StandIn::scriptsFailed();
    reader.WriteFrameProperties();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(StandIn::scriptsFailed() - before, 0) << scripts.join("").toStdString();
    EXPECT_EQ(item().value("cls").toString(), "GraphicLine");
    EXPECT_EQ(item().value("props").toObject().value("rotationAngle").toDouble(), 30);
    // The flag is used up by the write, so the next frame is not turned into a line as well.
    EXPECT_FALSE(bLine);

    scripts.clear();
    // With no transform the second call sends no script, but it must still clear the hyperlinks
    // and their flag.
    reader.transforms.clear();
    bFrameHypLink = true;
    reader.frameHyperlinks = {hyperlink()};
    reader.WriteFrameProperties();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(reader.frameHyperlinks.isEmpty());
    EXPECT_FALSE(bFrameHypLink);
}

} // namespace
