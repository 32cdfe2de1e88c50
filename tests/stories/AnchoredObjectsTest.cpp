// The story writer's anchored-frame and bookmark branches: the scripts they
// write for clean input, the geometry each anchored frame takes, the names
// each bookmark takes, and what the stand-in (InDesign) makes of them.
#include "stories/AnchoredScripts.h"
#include "layout/FrameScripts.h"

#include "InDesignStandIn.h"
#include "reader/StoryText.h"
#include "run/ReadRecords.h"
#include "script/ScriptBridge.h"
#include "script/ScriptWriting.h"
#include "support/HeadlessRepair.h"
#include "support/TempRoot.h"
#include "run/RunReset.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using AnchoredWalkState = ReadRecords::AnchoredWalkState;

const StoryScripts::Frame kSpreadFrame{false, 0, 2, QStringLiteral("Spread2TxtFrame5")};
const StoryScripts::Frame kMasterFrame{true, 1, 0, QStringLiteral("Spread2TxtFrame5")};

TEST(AnchoredScripts, ATextAnchorTakesItsStoredName)
{
    EXPECT_EQ(AnchoredScripts::textDestinationScript(kSpreadFrame, 12, QStringLiteral("Beta \"2\"")),
              QStringLiteral("#target indesign\n"
                             "var myDocument=app.activeDocument;\n"
                             "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame5\");\n"
                             "var insertionPoint=myTextFrame.parentStory.insertionPoints.item(12);\n"
                             "var hyperlinkTextDestination=myDocument.hyperlinkTextDestinations.add(insertionPoint, "
                             "{name:\"Beta \\\"2\\\"\"});\n"));
    // On a master spread, and without a name: InDesign names it.
    const QString master = AnchoredScripts::textDestinationScript(kMasterFrame, 0, QString());
    EXPECT_TRUE(master.contains(QLatin1String("var masterSpread=myDocument.masterSpreads.item(1);\n"
                                              "var myTextFrame = masterSpread.textFrames.item(\"Spread2TxtFrame5\");\n")));
    EXPECT_TRUE(master.endsWith(QLatin1String("myDocument.hyperlinkTextDestinations.add(insertionPoint);\n")));
}

TEST(AnchoredScripts, AParagraphsDestinationTakesItsNameAndNoBookmark)
{
    EXPECT_EQ(AnchoredScripts::paragraphDestinationScript(kSpreadFrame, 12, QStringLiteral("Anchor 2")),
              QStringLiteral("#target indesign\n"
                             "var myDocument=app.activeDocument;\n"
                             "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame5\");\n"
                             "var insertionPoint=myTextFrame.parentStory.insertionPoints.item(12);\n"
                             "var paragraphDestination=myDocument.paragraphDestinations.add(insertionPoint, "
                             "{name:\"Anchor 2\"});\n"));
    // Without a name (a second one of that name), InDesign names it.
    EXPECT_TRUE(AnchoredScripts::paragraphDestinationScript(kSpreadFrame, 0, QString())
                    .endsWith(QLatin1String("myDocument.paragraphDestinations.add(insertionPoint);\n")));
}

// A frame anchored in a story takes its anchor's place in the text, which
// the story holds as one space: the story reads as stored, and a second
// member of a group anchored there follows the first. Where the anchor's
// place holds no space, nothing of the text is taken.
TEST(AnchoredScripts, AnAnchoredFrameTakesItsAnchorsPlace)
{
    using Item = AnchoredScripts::AnchoredItem;
    struct Case {
        const char *what;
        const char *text;
        QList<bool> members; // besidePlaceholder of each frame made, in order
        const char *after;   // the story's text, each frame as '#'
    };
    const Case cases[] = {
        {"one frame", "Al pha", {false}, "Al#pha"},
        {"a group of two", "Al pha", {false, true}, "Al##pha"},
        {"no placeholder", "Alpha", {false}, "Al#pha"},
    };
    TempRoot root;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandIn::resetAll();
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
            "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5'; f.contents = '%1';\n")
                                                 .arg(QLatin1String(c.text))));
        for (int i = 0; i < c.members.size(); ++i) {
            Item item;
            item.layer = QStringLiteral("Layer 1");
            item.name = QStringLiteral("Spread2TxtFrame%1").arg(6 + i);
            item.besidePlaceholder = c.members.at(i);
            QString error;
            const QString script = AnchoredScripts::anchoredFrameScript(kSpreadFrame, 2 + i, item);
            ASSERT_TRUE(StandIn::runExtendScript(script, &error)) << error.toStdString() << script.toStdString();
        }
        QString error;
        EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var s = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory;\n"
            "var got = s.contents.replace(/\uFFFC/g, '#');\n"
            "if (got != '%1') throw new Error('story ' + got);\n")
                                                 .arg(QLatin1String(c.after)),
                                             &error))
            << error.toStdString();
    }
    StandIn::resetAll();
}

// An anchored shape comes back as its kind: the script the stand-in runs
// makes an oval, a polygon, a rounded rectangle or a graphic line at the
// anchor, sized (a line along its one extent).
TEST(AnchoredScripts, AnAnchoredShapeComesBackAsItsKind)
{
    using Item = AnchoredScripts::AnchoredItem;
    struct Case {
        Item::Kind kind;
        unsigned shapes;
        double width, height;
        const char *cls;
        const char *bounds; // y1, x1, y2, x2 less the anchor's corner
    };
    const Case cases[] = {
        {Item::Shape, 0, 40, 20, "Rectangle", "0,0,20,40"},
        {Item::Shape, FrameScripts::Ellipse, 40, 20, "Oval", "0,0,20,40"},
        {Item::Shape, FrameScripts::Polygon, 30, 30, "Polygon", "0,0,30,30"},
        {Item::Shape, FrameScripts::Rounded, 30, 10, "Rectangle", "0,0,10,30"},
        {Item::GraphicLine, 0, -50, 0, "GraphicLine", "0,0,0,50"},
    };
    TempRoot root;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cls);
        StandIn::resetAll();
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
            "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5'; f.contents = 'Alpha';\n")));
        Item item;
        item.kind = c.kind;
        item.shapes = c.shapes;
        item.layer = QStringLiteral("Layer 1");
        item.name = QStringLiteral("Spread2TxtFrame6");
        item.width = c.width;
        item.height = c.height;
        QString error;
        const QString script = AnchoredScripts::anchoredFrameScript(kSpreadFrame, 2, item);
        ASSERT_TRUE(StandIn::runExtendScript(script, &error)) << error.toStdString() << script.toStdString();
        EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var s = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory;\n"
            "var a = s.pageItems.item('Spread2TxtFrame6');\n"
            "if (a.constructor.name != '%1' && String(a) != '[object %1]') throw new Error('made ' + a);\n"
            "if (a.parent.index != 2) throw new Error('anchor at ' + a.parent.index);\n"
            "app.activeDocument.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
            "app.activeDocument.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
            "var b = a.geometricBounds;\n"
            "var got = [0, 0, Math.round(b[2] - b[0]), Math.round(b[3] - b[1])].join(',');\n"
            "if (got != '%2') throw new Error('bounds ' + got);\n")
                                                  .arg(QLatin1String(c.cls), QLatin1String(c.bounds)),
                                              &error))
            << error.toStdString();
    }
    StandIn::resetAll();
}

TEST(AnchoredScripts, TheInlineFrameLinesSetPointsOnSpreadsAndMasters)
{
    const Coordinate bounds{QStringLiteral("10.000000"), QStringLiteral("20.000000"), QStringLiteral("110.000000"),
                            QStringLiteral("70.000000")};
    const QString units = QStringLiteral(
        "var myOldHorizontalUnits = myDocument.viewPreferences.horizontalMeasurementUnits;\n"
        "var myOldVerticalUnits = myDocument.viewPreferences.verticalMeasurementUnits;\n"
        "with(myDocument.viewPreferences)\n{\n"
        "horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "verticalMeasurementUnits = MeasurementUnits.POINTS;\n}\n");
    EXPECT_EQ(AnchoredScripts::inlineFrameLines(kSpreadFrame, 7, QStringLiteral("Layer 1"), bounds),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n") + units
                  + QStringLiteral(
                      "var mStory = myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame5\").parentStory;\n"
                      "var mIP = mStory.insertionPoints.item(7);\n"
                      "var myTextFrame=mIP.textFrames.add((myDocument.layers.item(\"Layer 1\")));\n"
                      "var myAnchor=mStory.characters.item(8);\n"
                      "if(myAnchor.isValid && myAnchor.contents==\" \")\n{\nmyAnchor.remove();\n}\n"
                      "myTextFrame.geometricBounds =[\"20.000000\",\"10.000000\",\"70.000000\",\"110.000000\"];\n"));
    const QString master = AnchoredScripts::inlineFrameLines(kMasterFrame, 7, QStringLiteral("Art \"A\""), bounds);
    EXPECT_TRUE(master.contains(units + QStringLiteral("var masterSpread=myDocument.masterSpreads.item(1);\n"
                                                       "var mStory = masterSpread.textFrames.item(\"Spread2TxtFrame5\").parentStory;\n")));
    EXPECT_TRUE(master.contains(QLatin1String("var myTextFrame=mIP.textFrames.add((myDocument.layers.item(\"Art \\\"A\\\"\")));\n")));
}

// The branches, called as the walk calls them, with the placers' scripts
// recorded (until the placers land, the frame lines are what is observed).
class AnchoredObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        bProsStop = false;
        resetReaderState();
        Sp = 2;
        CuntImgMed = 8;
        bImageInBox = true;
        ActiveLayerName.clear();
        TextFrameName = QStringLiteral("Spread2TxtFrame5");
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts.append(s);
            return true;
        });
        r.pathBounds = {{3, 4, 50, 60}};
        r.transforms = {block5101coordinate{}};
        r.transforms[0].translateX = 100;
        r.transforms[0].translateY = 200;
        r.spreadOrigin = {{0, 0}};
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        resetReaderState();
    }
    static objectapplypos image(quint32 at)
    {
        objectapplypos o;
        o.textPosition = at;
        o.isInlineGraphic = true;
        return o;
    }
    static block2B16coordinate box(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2}; }
    static block5101coordinate move(double x, double y)
    {
        block5101coordinate t;
        t.translateX = x;
        t.translateY = y;
        return t;
    }

    ReadRecords r;
    QStringList scripts;
};

// A shape anchored in a story on a spread never takes the name of a page
// frame: a master frame made under the same spread index and count
// ("Spread0TxtFrame1") is found on its master spread when its text is
// written, not sought in the story, where InDesign (and the stand-in) finds
// no such frame: "Object is invalid".
TEST_F(AnchoredObjects, AnAnchoredShapeNeverTakesAPageFramesName)
{
    TempRoot root;
    StandIn::resetAll();
    ScriptBridge::setRecorder([this](const QString &s) {
        scripts.append(s);
        return StandIn::runExtendScript(s);
    });
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "var m = d.masterSpreads.item(0).textFrames.add(); m.name = 'Spread0TxtFrame1';\n"
        "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame0';\n"
        "f.contents = 'Alpha beta gamma';\n")));
    Sp = 0;
    Mp = 0;
    bForMasterPage = false;
    TextFrameName = QStringLiteral("Spread0TxtFrame0");
    TextFrameCounter = 1;
    objectapplypos shape;
    shape.textPosition = 3;
    shape.isAnchoredShape = true;
    shape.frameWidth = 30;
    shape.frameHeight = 20;
    AnchoredWalkState walk;
    r.WriteAnchoredTextFrame(shape, walk);
    const QStringList made = scripts.filter(QStringLiteral("var myAnchoredFrame="));
    ASSERT_EQ(made.size(), 1) << scripts.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_FALSE(made.first().contains(QLatin1String("Spread0TxtFrame1"))) << made.first().toStdString();
    // The page frames after it keep their numbers.
    EXPECT_EQ(TextFrameCounter, 2);

    // The master frame's text reaches its frame.
    const QString lookup = ScriptWriting::frameLookup(true, 0, 0, QStringLiteral("Spread0TxtFrame1")).text;
    EXPECT_FALSE(lookup.contains(QLatin1String("parentStory"))) << lookup.toStdString();
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n")
                                             + lookup + QStringLiteral("myTextFrame.contents = 'Master words';\n"),
                                         &error))
        << error.toStdString();
    // What InDesign does with a frame a story does not hold.
    EXPECT_FALSE(StandIn::runExtendScript(
        QStringLiteral("var s = app.activeDocument.spreads.item(0).textFrames.item('Spread0TxtFrame0').parentStory;\n"
                       "s.textFrames.item('Spread0TxtFrame1').contents = 'x';\n"),
        &error));
    EXPECT_TRUE(error.contains(QLatin1String("Object is invalid"))) << error.toStdString();
    ScriptBridge::setRecorder(nullptr);
    StandIn::resetAll();
}

// Two images in one story: each takes its own geometry entry and its own
// image record, however the lists are filled, and the second lands on its
// own character (the first frame took its placeholder's place).
TEST_F(AnchoredObjects, EachImageTakesItsOwnEntries)
{
    r.innerPathBounds = {box(0, 0, 10, 20), box(1, 1, 5, 5), box(2, 2, 4, 4)};
    r.innerTransforms = {move(1, 1), move(2, 2), move(3, 3)};
    r.textFrameSizes = {{0.5, 0.5}, {0.25, 0.25}};
    r.imageIds = {70, 71};
    r.blockInfoTable = {BlockInfo{0, 70, 100, 3, 9}, BlockInfo{0, 71, 200, 4, 9}, BlockInfo{0, 71, 50, 5, 10}};
    AnchoredWalkState walk;

    r.WriteAnchoredFrame(image(5), walk);
    EXPECT_EQ(qcount, 1);
    EXPECT_EQ(Eq, 0);
    EXPECT_EQ(recId, 70u);
    EXPECT_EQ(sAfterLen, QStringLiteral("5"));
    // dx = 1 + 100 + 3 + 0.5, dy = 200 + 1 + 4 + 0.5, in points from the origin.
    const double f = 3.0 / 1.058;
    ASSERT_EQ(r.frameBounds.size(), 1);
    EXPECT_NEAR(r.frameBounds[0].x1, 104.5 * f, 1e-9);
    EXPECT_NEAR(r.frameBounds[0].y2, (20 + 205.5) * f, 1e-9);
    EXPECT_TRUE(ImgScript.contains(QLatin1String("insertionPoints.item(5);\n")));

    r.WriteAnchoredFrame(image(9), walk);
    EXPECT_EQ(qcount, 2);
    EXPECT_EQ(Eq, 1);
    EXPECT_EQ(recId, 71u); // its pieces are the image placer's to read
    // dx = 2 + 100 + 3 + 0.25 on entry 1 of every list (not the third transform).
    EXPECT_NEAR(r.frameBounds[0].x1, (1 + 105.25) * f, 1e-9);
    EXPECT_NEAR(r.frameBounds[0].y1, (1 + 206.25) * f, 1e-9);
    EXPECT_EQ(sAfterLen, QStringLiteral("9"));
    EXPECT_EQ(walk.images, 2);
    EXPECT_EQ(r.innerTransforms.size(), 3);
}

// Geometry that does not reach the frame writes no frame and reads nothing
// past a list: shorter transforms and sizes count as zero, a missing bounds
// entry or origin or a non-finite value makes no frame.
TEST_F(AnchoredObjects, ShortOrBadGeometryNeverReadsPastItsLists)
{
    r.innerPathBounds = {box(0, 0, 10, 10), box(0, 0, 10, 10)};
    r.innerTransforms = {move(1, 1)};
    r.textFrameSizes.clear();
    r.imageIds = {70, 71, 72};
    AnchoredWalkState walk;
    r.WriteAnchoredFrame(image(0), walk);
    r.WriteAnchoredFrame(image(1), walk); // no transform entry 1: zero
    ASSERT_EQ(r.frameBounds.size(), 1);
    EXPECT_NEAR(r.frameBounds[0].x1, 103 * 3.0 / 1.058, 1e-9);
    EXPECT_EQ(walk.images, 2);
    r.WriteAnchoredFrame(image(2), walk); // no bounds entry 2: no frame
    EXPECT_TRUE(r.frameBounds.isEmpty());
    EXPECT_EQ(walk.images, 2);

    AnchoredWalkState again;
    r.spreadOrigin.clear();
    r.WriteAnchoredFrame(image(0), again);
    EXPECT_TRUE(r.frameBounds.isEmpty());
    EXPECT_EQ(again.images, 0);

    AnchoredWalkState bad;
    r.spreadOrigin = {{0, 0}};
    r.innerPathBounds = {box(0, 0, std::numeric_limits<double>::quiet_NaN(), 1)};
    ImgScript.clear();
    r.WriteAnchoredFrame(image(0), bad);
    EXPECT_TRUE(r.frameBounds.isEmpty());
    EXPECT_TRUE(ImgScript.isEmpty());
}

// What the walk cannot rebuild is named in the repair notes, never dropped
// without a word: an image whose frame geometry is missing, and a frame that
// holds neither an image nor a movie or sound (a text frame, a shape), and
// an image anchored past the main text in no cell's text.
TEST_F(AnchoredObjects, WhatIsNotPlacedIsNamedInTheNotes)
{
    r.anchoredObjects = {image(4), [] { objectapplypos o; o.isAnchoredFrame = true; o.textPosition = 9; return o; }(),
                         image(30)};
    r.pathBounds.clear(); // no geometry for the image
    r.writtenStory = StoryText::Written(QStringLiteral("Alpha beta gamma\r"));
    r.WriteAnchoredObjects(17);
    ASSERT_EQ(r.repairNotes.size(), 3) << r.repairNotes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.repairNotes.texts().at(0).toStdString(),
              "An image anchored in the text of frame Spread2TxtFrame5 at character 4 was not placed: its frame or "
              "its data could not be read.");
    EXPECT_EQ(r.repairNotes.texts().at(1).toStdString(),
              "A shape anchored in the text of frame Spread2TxtFrame5 at character 9 was not rebuilt: what it "
              "holds could not be read.");
    EXPECT_EQ(r.repairNotes.texts().at(2).toStdString(),
              "An image anchored in the text of a note, a footnote or a table cell in frame Spread2TxtFrame5 was not "
              "rebuilt: which of the story's notes, footnotes and table cells holds it is not known, as the lengths "
              "of their texts could not be read. Its image could not be read.");
}

// A movie and a sound take the media entries in order and are anchored at
// their own place.
TEST_F(AnchoredObjects, MoviesAndSoundsAreAnchoredAtTheirPlace)
{
    r.innerPathBounds = {box(0, 0, 10, 10), box(0, 0, 20, 20)};
    r.innerTransforms = {move(0, 0), move(0, 0)};
    r.mediaLinks = {QStringLiteral("/a.mov"), QStringLiteral("/b.mp3")};
    objectapplypos movie = image(4);
    movie.isInlineGraphic = false;
    movie.isInlineMedia = true;
    movie.isMovie = true;
    objectapplypos sound = movie;
    sound.textPosition = 8;
    sound.isMovie = false;
    sound.isSound = true;
    AnchoredWalkState walk;
    r.WriteAnchoredFrame(movie, walk);
    EXPECT_TRUE(bVedioFile);
    EXPECT_EQ(Eq, 0);
    EXPECT_TRUE(ImgScript.contains(QLatin1String("var mIP = mStory.insertionPoints.item(4);\n"
                                                 "var myTextFrame=mIP.textFrames.add(")));
    r.WriteAnchoredFrame(sound, walk);
    EXPECT_TRUE(bAudioFile);
    EXPECT_FALSE(bVedioFile);
    EXPECT_EQ(Eq, 1);
    EXPECT_EQ(qcount, 0);
    EXPECT_TRUE(ImgScript.contains(QLatin1String("insertionPoints.item(8);\n")));
    EXPECT_NEAR(r.frameBounds[0].x2, (20 + 103) * 3.0 / 1.058, 1e-9); // entry 1, moved by 0 + 100 + 3
    bVedioFile = bAudioFile = false;
}

// A story's text anchors: each is made at its place under its stored name;
// one stored without a name takes the name of the bookmark that goes to it
// (a bookmark finds its anchor by name), else InDesign's; one that marks a
// paragraph no bookmark goes to is that paragraph's destination. The story
// writer makes no bookmark: the bookmarks are made once every story is.
TEST_F(AnchoredObjects, TextAnchorsTakeTheirNamesForTheirBookmarks)
{
    auto anchor = [](quint32 at, quint32 id, const char *name, quint32 destination, bool paragraph = false) {
        objectapplypos o;
        o.textPosition = at;
        o.isBookmark = true;
        o.objectId = id;
        o.anchorName = QLatin1String(name);
        o.anchorDestinationId = destination;
        o.paragraphAnchor = paragraph;
        return o;
    };
    r.bookmarkNames = {bookmarkname{191, QStringLiteral("1.\tIntro"), 31, 0, 191}};
    AnchoredWalkState walk;
    walk.insertedChars = 1;
    r.WriteTextBookmark(anchor(3, 90, "Anchor 1", 190), walk);
    r.WriteTextBookmark(anchor(5, 91, "", 191), walk);
    r.WriteTextBookmark(anchor(7, 92, "", 192), walk);
    r.WriteTextBookmark(anchor(9, 93, "Anchor 4", 193, true), walk);
    ASSERT_EQ(scripts.size(), 4);
    const char *made[] = {"hyperlinkTextDestinations.add(insertionPoint, {name:\"Anchor 1\"});\n",
                          "hyperlinkTextDestinations.add(insertionPoint, {name:\"1.Intro\"});\n",
                          "hyperlinkTextDestinations.add(insertionPoint);\n",
                          "paragraphDestinations.add(insertionPoint, {name:\"Anchor 4\"});\n"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(scripts.at(i).endsWith(QLatin1String(made[i]))) << scripts.at(i).toStdString();
        EXPECT_TRUE(scripts.at(i).contains(QStringLiteral("insertionPoints.item(%1);\n").arg(4 + 2 * i)));
        EXPECT_FALSE(scripts.at(i).contains(QLatin1String("bookmarks")));
    }
    EXPECT_EQ(sAfterLen, QStringLiteral("10"));
    const QHash<quint32, QString> known = {{90, QStringLiteral("Anchor 1")}, {190, QStringLiteral("Anchor 1")},
                                           {91, QStringLiteral("1.Intro")},  {191, QStringLiteral("1.Intro")}};
    EXPECT_EQ(r.textAnchorsMade, known);
    EXPECT_TRUE(r.anchorsMade.contains(QStringLiteral("Anchor 4")));
}

// A text anchor or a paragraph's destination whose place lies past the text
// that could be read of its story (the lengths say the story goes on) has no
// insertion point in InDesign: it is not made, and named; one within the
// text read is made.
TEST_F(AnchoredObjects, AnAnchorInTextThatCouldNotBeReadIsNamedNotMade)
{
    auto anchor = [](quint32 at, const char *name, bool paragraph) {
        objectapplypos o;
        o.textPosition = at;
        o.isBookmark = true;
        o.objectId = 90 + at;
        o.anchorName = QLatin1String(name);
        o.paragraphAnchor = paragraph;
        return o;
    };
    const StoryText::Written written(QStringLiteral("Alpha beta"));
    AnchoredWalkState walk;
    walk.story = &written;
    walk.textsStart = 40;
    r.WriteTextBookmark(anchor(4, "Anchor 1", false), walk);
    r.WriteTextBookmark(anchor(20, "Anchor 2", false), walk);
    r.WriteTextBookmark(anchor(30, "Anchor 3", true), walk);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts.at(0).contains(QLatin1String("insertionPoints.item(4);\n")));
    EXPECT_TRUE(r.anchorsMade.contains(QStringLiteral("Anchor 1")));
    EXPECT_FALSE(r.anchorsMade.contains(QStringLiteral("Anchor 2")));
    EXPECT_FALSE(r.anchorsMade.contains(QStringLiteral("Anchor 3")));
    const QStringList notes = r.repairNotes.texts();
    ASSERT_EQ(notes.size(), 2) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes.at(0).startsWith(QLatin1String("The text anchor \"Anchor 2\" in the text of frame ")));
    EXPECT_TRUE(notes.at(0).endsWith(QLatin1String(" at character 20 was not made: the text it stood in could not be "
                                                   "read.")));
    EXPECT_TRUE(notes.at(1).startsWith(QLatin1String("The paragraph a cross-reference goes to (\"Anchor 3\")")));
}

// The text anchors and the bookmarks as InDesign takes them: frames anchored
// at their characters and moving with the text; each bookmark made at the
// end, nested as stored, to its text anchor, which moves with the text; one
// whose destination was not made goes to the first page and is named.
TEST_F(AnchoredObjects, TheStandInKeepsAnchoredFramesAndBookmarks)
{
    TempRoot root;
    StandIn::resetAll();
    ScriptBridge::setRecorder([this](const QString &s) {
        scripts.append(s);
        return StandIn::runExtendScript(s);
    });
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "d.spreads.add();d.spreads.add();\n"
        "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5';\n"
        "f.contents = 'Alpha beta gamma delta';\n")));
    const int before = StandIn::scriptsFailed();
    const Coordinate bounds{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("110"), QStringLiteral("70")};
    const QString restore = AnchoredScripts::unitsRestore();
    EXPECT_TRUE(StandIn::runExtendScript(
        AnchoredScripts::inlineFrameLines(kSpreadFrame, 6, QStringLiteral("Layer 1"), bounds) + restore));
    EXPECT_TRUE(StandIn::runExtendScript(
        AnchoredScripts::inlineFrameLines(kSpreadFrame, 12, QStringLiteral("Layer 1"), bounds) + restore));
    r.bookmarkNames = {bookmarkname{90, QStringLiteral("Start"), 31, 0, 90},
                       bookmarkname{91, QStringLiteral("End"), 32, 31, 91},
                       bookmarkname{0, QStringLiteral("Start"), 33, 31}, bookmarkname{77, QString(), 34, 0, 77}};
    r.bookmarksRead = true;
    AnchoredWalkState walk;
    r.WriteTextBookmark([] { objectapplypos o; o.isBookmark = true; o.objectId = 90; o.anchorName = QStringLiteral("A"); return o; }(), walk);
    walk.insertedChars = 2;
    r.WriteTextBookmark([] { objectapplypos o; o.isBookmark = true; o.objectId = 91; o.textPosition = 22; o.anchorName = QStringLiteral("B"); return o; }(), walk);
    r.WriteBookmarks();
    EXPECT_EQ(StandIn::scriptsFailed() - before, 0);
    // Text typed in before them moves the frames and the last anchor on.
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var s = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory;\n"
        "s.insertionPoints.item(3).contents = 'X';\n"
        "if (app.activeDocument.viewPreferences.horizontalMeasurementUnits != MeasurementUnits.PICAS) throw 'units';\n")));

    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonObject report = HeadlessRepair::summarizeDocument(model);
    const QJsonArray anchored = report.value(QStringLiteral("anchored")).toArray();
    ASSERT_EQ(anchored.size(), 2);
    EXPECT_EQ(anchored.at(0).toObject().value(QStringLiteral("position")).toInt(), 7);
    EXPECT_EQ(anchored.at(1).toObject().value(QStringLiteral("position")).toInt(), 13);
    EXPECT_EQ(anchored.at(1).toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
    const int story = anchored.at(0).toObject().value(QStringLiteral("story")).toInt();
    const QJsonArray bookmarks = report.value(QStringLiteral("bookmarks")).toArray();
    ASSERT_EQ(bookmarks.size(), 4) << QJsonDocument(bookmarks).toJson().toStdString();
    const auto text = [&](const char *name, const QJsonValue &parent, int level, int position) {
        return QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("story"), story},
                           {QStringLiteral("position"), position}, {QStringLiteral("parent"), parent},
                           {QStringLiteral("level"), level}, {QStringLiteral("destination"), QStringLiteral("text")},
                           {QStringLiteral("page"), QJsonValue()}};
    };
    const auto page = [&](const char *name, const QJsonValue &parent, int level) {
        return QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("story"), QJsonValue()},
                           {QStringLiteral("position"), QJsonValue()}, {QStringLiteral("parent"), parent},
                           {QStringLiteral("level"), level}, {QStringLiteral("destination"), QStringLiteral("page")},
                           {QStringLiteral("page"), 0}};
    };
    EXPECT_EQ(bookmarks.at(0).toObject(), text("Start", QJsonValue(), 0, 0));
    EXPECT_EQ(bookmarks.at(1).toObject(), text("End", QStringLiteral("Start"), 1, 25));
    // A name is unique among its siblings only; a bookmark stored without one
    // takes InDesign's kind of name.
    EXPECT_EQ(bookmarks.at(2).toObject(), page("Start", QStringLiteral("Start"), 1));
    EXPECT_EQ(bookmarks.at(3).toObject(), page("Bookmark", QJsonValue(), 0));
    const QStringList notes = r.repairNotes.texts();
    EXPECT_EQ(notes,
              QStringList({QStringLiteral("The bookmark \"Start\" goes to the document's first page: its destination "
                                          "could not be made (it stores none)."),
                           QStringLiteral("Bookmark (record 34) \"\" is rebuilt as \"Bookmark\": it has no name."),
                           QStringLiteral("The bookmark \"Bookmark\" goes to the document's first page: its destination "
                                          "could not be made (its record (77) is not in the document's list of "
                                          "records).")}));
    StandIn::resetAll();
}

} // namespace
