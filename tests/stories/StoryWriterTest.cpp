#include "stories/StoryScripts.h"

#include "InDesignStandIn.h"
#include "platform/Paths.h"
#include "run/ReadRecords.h"
#include "script/ScriptBridge.h"
#include "support/HeadlessRepair.h"
#include "support/TempRoot.h"
#include "run/RunReset.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const StoryScripts::Frame kSpreadFrame{false, 0, 2, QStringLiteral("Spread2TxtFrame5")};
const StoryScripts::Frame kMasterFrame{true, 0, 0, QStringLiteral("Spread2TxtFrame5")};

QString noColour(const Paragraphformating::color &) { return QString(); }

// The story writer with its scripts recorded.
class StoryWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        bProsStop = false;
        resetReaderState();
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts.append(s);
            return true;
        });
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        reader.ResetStoryRunState();
        TextFrameName.clear();
    }
    // The target lines of the scripts after the contents script.
    QStringList targets() const
    {
        QStringList out;
        for (int i = 1; i < scripts.size(); ++i) {
            const int at = scripts.at(i).indexOf(QLatin1String("var myTextObject"));
            out << scripts.at(i).mid(at, scripts.at(i).indexOf(QLatin1Char('\n'), at) - at);
        }
        return out;
    }
    // Every script from here on runs in a fresh stand-in, on a document
    // whose spread 0 holds the frame Spread0TxtFrame1 and what `setUp` makes
    // (d is the document); the scripts failed so far.
    int startStandIn(const QString &setUp)
    {
        StandIn::resetAll();
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts.append(s);
            return StandIn::runExtendScript(s);
        });
        EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add();\n"
            "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n") + setUp));
        return StandIn::scriptsFailed();
    }
    static Paragraphformating paragraphRun(quint16 count)
    {
        Paragraphformating p;
        p.paragraphCount = count;
        return p;
    }
    static Paragraphformating characterRun(qint32 start, qint32 end)
    {
        Paragraphformating p;
        p.runStart = start;
        p.runEnd = end;
        return p;
    }

    ReadRecords reader;
    QStringList scripts;
};

} // namespace

TEST(StoryScripts, ContentsScriptOnASpreadAndOnAMaster)
{
    EXPECT_EQ(StoryScripts::contentsScript(kSpreadFrame, QStringLiteral("abc")),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
                             "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame5\");\n"
                             "myTextFrame.contents =\"abc\"\n;"));
    EXPECT_EQ(StoryScripts::contentsScript(kMasterFrame, QStringLiteral("abc")),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
                             "var masterSpread=myDocument.masterSpreads.item(0);\n"
                             "var myTextFrame = masterSpread.textFrames.item(\"Spread2TxtFrame5\");\n"
                             "myTextFrame.contents =\"abc\"\n;"));
}

// A line feed right after a return goes in on its own, as a forced line
// break at the story's end, and the text after it follows there; any other
// line feed, and a text without one, stays in the one contents line.
TEST(StoryScripts, ALineFeedAfterAReturnIsWrittenOnItsOwn)
{
    const QString head = QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                                        "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
                                        "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame5\");\n");
    const QString end = QStringLiteral("myTextFrame.parentStory.insertionPoints.item(-1).contents =");
    const QString lineBreak = end + QStringLiteral("SpecialCharacters.FORCED_LINE_BREAK;\n");
    struct Case {
        QString text;
        QString lines;
    };
    const Case cases[] = {
        {QStringLiteral("a\nb\r"), QStringLiteral("myTextFrame.contents =\"a\\nb\\r\"\n;")},
        {QStringLiteral(""), QStringLiteral("myTextFrame.contents =\"\"\n;")},
        {QStringLiteral("chapter one\r\nthe introduction\r"),
         QStringLiteral("myTextFrame.contents =\"chapter one\\r\"\n;") + lineBreak + end
             + QStringLiteral("\"the introduction\\r\"\n;")},
        {QStringLiteral("a\r\n\r\n"),
         QStringLiteral("myTextFrame.contents =\"a\\r\"\n;") + lineBreak + end + QStringLiteral("\"\\r\"\n;")
             + lineBreak},
        {QStringLiteral("a\r\n\nb"),
         QStringLiteral("myTextFrame.contents =\"a\\r\"\n;") + lineBreak + end + QStringLiteral("\"\\nb\"\n;")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoryScripts::contentsScript(kSpreadFrame, c.text), head + c.lines) << c.text.toStdString();
}

TEST(StoryScripts, AttributeLinesTakeTheirForms)
{
    Paragraphformating run;
    run.appliedParagraphStyle = QStringLiteral("[Basic Paragraph]");
    run.basedOnParagraphStyle = QStringLiteral("Body \"A\"");
    run.leftIndent = 10.5;
    run.rightIndent = std::nan("");
    run.pointSize = 10.5;
    run.justification = QStringLiteral("1667591796");
    run.startParagraph = QStringLiteral("1851876449");
    run.appliedFont = QStringLiteral("Minion Pro");
    run.appliedLanguage = QStringLiteral("German");
    Paragraphformating::color none;
    none.name = QStringLiteral("None");
    none.fillColor = none.strokeColor = true;
    Paragraphformating::color red;
    red.name = QStringLiteral("Red");
    red.underlineColor = true;
    Paragraphformating::color unreadable;
    unreadable.fillColor = true;
    run.colorEntries = {none, red, unreadable};
    const auto tail = [](const Paragraphformating::color &c) {
        return c.name == QLatin1String("Red") ? QStringLiteral("1666336578,colorValue:[1,0,0]});\n") : QString();
    };
    const QString s = StoryScripts::paragraphScript(kMasterFrame, 3, run, tail);
    const QString expected = QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "var masterSpread=myDocument.masterSpreads.item(0);\n"
        " var myTextFrame=masterSpread.textFrames.item(\"Spread2TxtFrame5\");\n"
        "var myTextObject = myTextFrame.parentStory.paragraphs.item(3);\n"
        "try{\nmyTextObject.appliedParagraphStyle.basedOn=myDocument.paragraphStyles.item(\"Body \\\"A\\\"\");\n"
        "}\n catch(myError)\n {\n }\n"
        "myTextObject.leftIndent =10.5;\n"
        "myTextObject.pointSize=10.500000;\n"
        "myTextObject.justification =1667591796;\n"
        "myTextObject.startParagraph=\"1851876449\";\n"
        "myTextObject.fillColor = myDocument.swatches.itemByName(\"None\")\n;"
        "myTextObject.strokeColor = myDocument.swatches.itemByName(\"None\")\n;"
        "myTextObject.underlineColor = myDocument.colors.add({space:1666336578,colorValue:[1,0,0]});\n"
        "try{\nmyTextObject.appliedFont = app.fonts.item(fontFamily =\"Minion Pro\");\n}\n catch(myError)\n {\n }\n"
        "try{\nmyTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"German\");\n}\n catch(myError)\n {\n"
        "myTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"English: UK\");\n}\n");
    EXPECT_EQ(s, expected);

    // A character run: its style without exception, the based-on line last.
    Paragraphformating chars;
    chars.appliedCharacterStyle = QStringLiteral("[Basic Paragraph]");
    chars.basedOnCharacterStyle = QStringLiteral("Strong");
    chars.fontStyle = QStringLiteral("Bold");
    EXPECT_EQ(StoryScripts::characterScript(kSpreadFrame, 0, 4, chars, noColour),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame5\");\n"
                             "var myTextObject=myTextFrame.parentStory.characters.itemByRange(0,4);\n"
                             "myTextObject.appliedCharacterStyle=\"[Basic Paragraph]\";\n"
                             "try{\nmyTextObject.fontStyle=\"Bold\";\n}\n catch(myError)\n {\n }\n"
                             "try{\nmyTextObject.appliedCharacterStyle.basedOn=myDocument.characterStyles.item(\"Strong\");\n"
                             "}\n catch(myError)\n {\n }\n"));
}

// Runs of 2, 0 and 3 paragraphs: paragraphs 0 to 4; a run of none writes
// nothing, also when it comes first.
TEST_F(StoryWriter, ParagraphRunsTileTheParagraphs)
{
    TotalTextString = QStringLiteral("a\rb\rc\rd\re");
    TotalTextLen = 9;
    reader.paragraphRuns = {paragraphRun(0), paragraphRun(2), paragraphRun(0), paragraphRun(3)};
    reader.WriteText();
    const QStringList t = targets();
    ASSERT_EQ(t.size(), 5);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(t.at(p), QStringLiteral("var myTextObject = myTextFrame.parentStory.paragraphs.item(%1);").arg(p));
    EXPECT_TRUE(TotalTextString.isEmpty());
}

// Runs counting more paragraphs than the text holds address none beyond it
// ("a\rb\r" holds two), and a story without character runs leaves no
// paragraph run for the next story.
TEST_F(StoryWriter, ParagraphRunsStayWithinTheirStory)
{
    TotalTextString = QStringLiteral("a\rb\r");
    TotalTextLen = 4;
    reader.paragraphRuns = {paragraphRun(5)};
    reader.WriteText();
    EXPECT_EQ(targets().size(), 2);
    EXPECT_TRUE(reader.paragraphRuns.isEmpty());

    scripts.clear();
    TotalTextString = QStringLiteral("next");
    TotalTextLen = 4;
    reader.WriteText();
    EXPECT_TRUE(targets().isEmpty());
}

// TotalTextLen 10: runs 0..4 and 5..10 are written (the second up to the
// last character), 11..14 and a negative end stay for the anchored objects.
TEST_F(StoryWriter, CharacterRunsOfTheMainTextAreWrittenWithinIt)
{
    TotalTextString = QStringLiteral("0123456789");
    TotalTextLen = 10;
    reader.paragraphRuns = {paragraphRun(0)};
    reader.characterRuns = {characterRun(0, 4), characterRun(5, 10), characterRun(11, 14), characterRun(2, -1)};
    reader.WriteText();
    EXPECT_EQ(targets(), QStringList({QStringLiteral("var myTextObject=myTextFrame.parentStory.characters.itemByRange(0,4);"),
                                      QStringLiteral("var myTextObject=myTextFrame.parentStory.characters.itemByRange(5,9);")}));
    EXPECT_TRUE(reader.paragraphRuns.isEmpty());
}

// An empty story writes nothing; a stop before the call leaves everything.
TEST_F(StoryWriter, EmptyStoryAndStop)
{
    reader.characterRuns = {characterRun(0, 1)};
    reader.paragraphRuns = {paragraphRun(1)};
    reader.WriteText();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(reader.characterRuns.isEmpty());
    EXPECT_EQ(reader.paragraphRuns.size(), 1);

    TotalTextString = QStringLiteral("x");
    reader.characterRuns = {characterRun(0, 0)};
    bProsStop = true;
    reader.WriteText();
    bProsStop = false;
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(TotalTextString, QStringLiteral("x"));
    EXPECT_EQ(reader.characterRuns.size(), 1);
}

// The scripts as InDesign takes them: no paragraph beyond the story is
// addressed, the formatting stays on its range, and the saved
// document keeps each story's text with its paragraph and character
// formatting.
TEST_F(StoryWriter, TheStandInTakesTheScriptsAndKeepsTheFormatting)
{
    TempRoot root;
    const int before = startStandIn(QStringLiteral(
        "d.paragraphStyles.add({name: 'Heading'}); d.characterStyles.add({name: 'Strong'});\n"));

    TotalTextString = QStringLiteral("Title\rBody text");
    TotalTextLen = 15;
    Paragraphformating heading = paragraphRun(1);
    heading.appliedParagraphStyle = QStringLiteral("Heading");
    heading.pointSize = 18;
    Paragraphformating body = paragraphRun(2); // one paragraph more than the story has: not addressed
    body.pointSize = 10;
    Paragraphformating strong = characterRun(6, 15); // ends at TotalTextLen
    strong.appliedCharacterStyle = QStringLiteral("Strong");
    strong.appliedFont = QStringLiteral("Minion Pro");
    reader.paragraphRuns = {heading, body};
    reader.characterRuns = {strong};
    reader.WriteText();

    ASSERT_EQ(scripts.size(), 4);
    EXPECT_EQ(StandIn::scriptsFailed() - before, 0);
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonObject story = model.value(QStringLiteral("stories")).toArray().at(0).toObject();
    EXPECT_EQ(story.value(QStringLiteral("text")).toString(), QStringLiteral("Title\rBody text"));
    const QJsonArray runs = story.value(QStringLiteral("runs")).toArray();
    ASSERT_EQ(runs.size(), 2);
    const QJsonObject first = runs.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("end")).toInt(), 6);
    EXPECT_TRUE(QJsonDocument(first).toJson().contains("Heading"));
    const QJsonObject second = runs.at(1).toObject();
    EXPECT_EQ(second.value(QStringLiteral("start")).toInt(), 6);
    EXPECT_EQ(second.value(QStringLiteral("end")).toInt(), 15);
    EXPECT_TRUE(QJsonDocument(second).toJson().contains("Strong"));

    // What indd-report gives of it: the story's frames and its paragraphs.
    const QJsonObject reported =
        HeadlessRepair::summarizeDocument(model).value(QStringLiteral("stories")).toArray().at(0).toObject();
    EXPECT_EQ(reported.value(QStringLiteral("chars")).toInt(), 15);
    EXPECT_EQ(reported.value(QStringLiteral("frames")).toArray(), QJsonArray({QStringLiteral("Spread0TxtFrame1")}));
    EXPECT_EQ(reported.value(QStringLiteral("paragraphs")).toArray(),
              QJsonArray({QJsonObject{{QStringLiteral("style"), QStringLiteral("Heading")}, {QStringLiteral("chars"), 6}},
                          QJsonObject{{QStringLiteral("style"), QStringLiteral("[Basic Paragraph]")},
                                      {QStringLiteral("chars"), 9}}}));
    StandIn::resetAll();
}

// A heading stored with "\r\n": the line break after the return is a
// character of the story, written on its own (InDesign would fold "\r\n"
// into one return), so the heading keeps its line break, the runs keep
// their characters, and the last one still ends at the story's last
// character.
TEST_F(StoryWriter, ALineBreakAfterAReturnStaysAndTheRunsKeepTheirCharacters)
{
    TempRoot root;
    const int before = startStandIn(
        QStringLiteral("d.characterStyles.add({name: 'Title'}); d.characterStyles.add({name: 'Strong'});\n"));

    TotalTextString = QStringLiteral("Heading\r\nBody text\r");
    TotalTextLen = 19;
    Paragraphformating title = characterRun(0, 8); // "Heading\r\n"
    title.appliedCharacterStyle = QStringLiteral("Title");
    Paragraphformating strong = characterRun(9, 19); // "Body text\r", to TotalTextLen
    strong.appliedCharacterStyle = QStringLiteral("Strong");
    reader.paragraphRuns = {paragraphRun(2)};
    reader.characterRuns = {title, strong};
    reader.WriteText();

    EXPECT_EQ(StandIn::scriptsFailed() - before, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    const QJsonObject story = QJsonDocument::fromJson(StandIn::documentJson())
                                  .object()
                                  .value(QStringLiteral("stories"))
                                  .toArray()
                                  .at(0)
                                  .toObject();
    EXPECT_EQ(story.value(QStringLiteral("text")).toString(), QStringLiteral("Heading\r\nBody text\r"));
    const QJsonArray runs = story.value(QStringLiteral("runs")).toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0).toObject().value(QStringLiteral("end")).toInt(), 9);
    EXPECT_TRUE(QJsonDocument(runs.at(0).toObject()).toJson().contains("Title"));
    EXPECT_EQ(runs.at(1).toObject().value(QStringLiteral("start")).toInt(), 9);
    EXPECT_EQ(runs.at(1).toObject().value(QStringLiteral("end")).toInt(), 19);
    EXPECT_TRUE(QJsonDocument(runs.at(1).toObject()).toJson().contains("Strong"));
    StandIn::resetAll();
}

// The places of a story's notes, as InDesign answers them: the frame that
// holds a character and the place of its page in the document, or the
// frame itself; a character of overset text (in a frame too small to show
// a line) is answered as overset; a frame that does not exist and a
// character past the story's end are not answered, and the places after
// them still are.
TEST(StoryScripts, StoryPlacesAreAnsweredFromTheRebuiltDocument)
{
    TempRoot root;
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "var f = d.spreads.item(2).textFrames.add({geometricBounds: [0, 0, 100, 300]});\n"
        "f.name = 'Spread2TxtFrame5'; f.contents = 'Harbour lights';\n"
        "var g = d.spreads.item(2).textFrames.add({geometricBounds: [200, 0, 202, 300]});\n"
        "g.name = 'Spread2TxtFrame6'; g.contents = 'Harbour lights';\n"
        "d.spreads.item(2).move(LocationOptions.AFTER, d.spreads.item(0));\n")));
    const QString answers = Platform::workFile(QStringLiteral("places.txt"));
    const QString script = StoryScripts::storyPlacesScript(
        Platform::inDesignPath(answers),
        {{QStringLiteral("Spread2TxtFrame5"), 3}, {QStringLiteral("Spread9TxtFrame1"), -1},
         {QStringLiteral("Spread2TxtFrame5"), 400}, {QStringLiteral("Spread2TxtFrame5"), -1},
         {QStringLiteral("Spread2TxtFrame6"), 3}});
    QString error;
    ASSERT_TRUE(StandIn::runExtendScript(script, &error)) << error.toStdString();
    QFile file(answers);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("0\tSpread2TxtFrame5\t2\n3\tSpread2TxtFrame5\t2\n4\toverset\n"));
    StandIn::resetAll();
}
