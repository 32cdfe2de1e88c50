#include "StoryTestFixture.h"

#include "InDesignStandIn.h"
#include "script/ScriptWriting.h"
#include "stories/StoryReading.h"
#include "support/HeadlessRepair.h"
#include "support/TempRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using Pairs = QList<std::pair<quint32, quint32>>;

class StoryReader : public StoryFixture {};
VK_BOTH_BYTE_ORDERS(StoryReader);

// A story as documents store it: its text lengths, its text and its anchored
// objects each in a story record of its own, read one after the other.
TEST_P(StoryReader, RecordsOfOneStoryWriteItsContents)
{
    b.record(40, 0x27E, story(textLengths({{5, 40}})));
    b.record(41, ClassStoryRecord, story(storyText({part(5, latin1("Hello"))})));
    b.record(42, 0xCA13, story(anchoredObjects({lengthEntry(5)})));
    readStory({40, 41, 42});
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts.at(0), QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                                            "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
                                            "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame5\");\n"
                                            "myTextFrame.contents =\"Hello\"\n;"));
    EXPECT_EQ(TotalAfterLen, 5);
    EXPECT_TRUE(TotalTextString.isEmpty());
}

// Text that must stay text: quotes, backslashes, a Windows path, line
// breaks, a literal backslash-u, and a UTF-16 unit.
TEST_P(StoryReader, EveryCharacterReachesTheFrameAsItIs)
{
    const QByteArray eight("say \"hi\" C:\\users\\u4e2d \\ a\rb\nc");
    const QVector<quint16> units{0x4E2D, 0xFFFC, 0x00E9};
    const int chars = eight.size() + units.size();
    b.record(40, 0x27E, story(textLengths({{quint32(chars), 40}})));
    b.record(41, ClassStoryRecord, story(storyText({part(quint32(chars), latin1(eight) + utf16(units))})));
    readStory({40, 41});
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"say \\\"hi\\\" C:\\\\users\\\\u4e2d \\\\ a\\rb\\nc")
                                  + QString::fromUtf8("\u4e2d \u00e9") + QStringLiteral("\"\n;"));

    // InDesign takes the script and holds the text (a line feed stays a
    // forced line break there).
    TempRoot root;
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
        "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5';\n")));
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(scripts.at(0), &error)) << error.toStdString();
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
              QString::fromUtf8("say \"hi\" C:\\users\\u4e2d \\ a\rb\nc\u4e2d \u00e9"));
    StandIn::resetAll();
}

// Main text of 10 characters over two parts of 6 and 8, then a footnote's
// text of 4; and an 8-bit run that straddles the end of the main text.
TEST_P(StoryReader, MainTextAndObjectTextAreDividedInStoryCharacters)
{
    const QByteArray payload = anchoredObjects({lengthEntry(7), objectEntry(0x24F, 77), lengthEntry(3)})
        + textLengths({{10, 40}, {4, 77}})
        + storyText({part(6, latin1("abcdef")), part(8, latin1("ghij") + latin1("WXYZ"))});
    b.record(40, ClassStoryRecord, story(payload));
    b.record(50, ClassStoryRecord, story(anchoredObjects({objectEntry(0x24F, 78), lengthEntry(2)})
                                         + textLengths({{3, 50}, {5, 78}})
                                         + storyText({part(8, latin1("xyzSTRAD"))})));
    open();
    readRecord(40);
    ASSERT_EQ(scripts.size(), 2); // the contents, then the footnote
    EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"abcdefghij\"\n;"));
    EXPECT_TRUE(scripts.at(1).contains(QStringLiteral("footnotes.add")));
    EXPECT_TRUE(scripts.at(1).contains(QStringLiteral("insertionPoints.item(7)"))) << scripts.at(1).toStdString();
    EXPECT_TRUE(scripts.at(1).contains(QStringLiteral("\"WXYZ\""))) << scripts.at(1).toStdString();

    readRecord(50); // a run cut at the end of the main text: its tail is the footnote's
    // The first story's footnote went with it: only the second's is written.
    ASSERT_EQ(scripts.size(), 4);
    EXPECT_EQ(contentsLine(2), QStringLiteral("myTextFrame.contents =\"xyz\"\n;"));
    EXPECT_TRUE(scripts.at(3).contains(QStringLiteral("\"STRAD\""))) << scripts.at(3).toStdString();
    EXPECT_FALSE(scripts.at(3).contains(QStringLiteral("WXYZ")));
}

TEST_P(StoryReader, AnchoredObjectsTakeTheirTextPositions)
{
    // Length 7, a footnote, length 5, a table: positions 7 and 7 + 1 + 5;
    // then a note, a bookmark and another object side by side, with no text
    // between them: each is a character of its own, at 14, 15 and 16.
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(7), objectEntry(0x24F, 77), lengthEntry(5), objectEntry(0xB651, 88),
                                    objectEntry(0xA429, 89), objectEntry(0x1353C, 0), objectEntry(0xCA64, 90)})));
    readStory({40});
    const QList<objectapplypos> &objects = reader().anchoredObjects;
    ASSERT_EQ(objects.size(), 5);
    EXPECT_TRUE(objects.at(0).isFootnote);
    EXPECT_EQ(objects.at(0).textPosition, 7u);
    EXPECT_TRUE(objects.at(1).isTable);
    EXPECT_EQ(objects.at(1).textPosition, 13u);
    EXPECT_TRUE(objects.at(2).isNote);
    EXPECT_EQ(objects.at(2).textPosition, 14u);
    EXPECT_TRUE(objects.at(3).isBookmark);
    EXPECT_EQ(objects.at(3).textPosition, 15u);
    EXPECT_TRUE(objects.at(4).isType51812);
    EXPECT_EQ(objects.at(4).textPosition, 16u);
    EXPECT_TRUE(scripts.isEmpty()); // no text: nothing written
}

// A tagged document's story: the markers U+FEFF where XML elements begin
// and end are stored characters of the story but no text. The rebuilt text
// leaves them out, and a character run, a bookmark and a text hyperlink
// between and across them land on the same words in InDesign.
TEST_P(StoryReader, XmlMarkersAreNoTextAndPositionsStayOnTheirWords)
{
    // Stored: "Harbour " M "lights" M " at" M <bookmark> "dusk." M "\r"
    // (M the marker, the bookmark's anchor at 20), 28 characters.
    const quint16 M = 0xFEFF;
    const QByteArray runs = latin1("Harbour ") + utf16({M}) + latin1("lights") + utf16({M}) + latin1(" at")
        + utf16({M, 0xFFFC}) + latin1("dusk.") + utf16({M}) + latin1("\r");
    b.record(40, ClassStoryRecord,
             story(textLengths({{28, 40}}) + storyText({part(28, runs)})
                   + characterRuns({{9, 0}, {6, 0}, {13, 0}})
                   + anchoredObjects({lengthEntry(20), objectEntry(0x1353C, 60), lengthEntry(7)})));
    open();
    // A bookmark of the document goes to the anchor.
    reader().bookmarkNames = {bookmarkname{60, QStringLiteral("Dusk"), 31, 0, 60}};
    reader().bookmarksRead = true;
    readRecord(40);
    ASSERT_FALSE(scripts.isEmpty());
    EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"Harbour lights at dusk.\\r\"\n;"));
    // "lights" is stored at 9 to 14 and rebuilt at 8 to 13.
    EXPECT_TRUE(scripts.join(QString()).contains(QLatin1String("characters.itemByRange(8,13);")));

    // A hyperlink on "lights at" as stored (9, 11 characters, a marker inside).
    hyperlink h;
    h.textSourceStart = 9;
    h.textSourceLength = 11;
    h.destination = QStringLiteral("http://harbour.example");
    reader().textHyperlinks = {h};
    reader().CreateHyperlink();
    reader().WriteBookmarks();

    TempRoot root;
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
        "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5';\n")));
    for (const QString &script : qAsConst(scripts)) {
        QString error;
        EXPECT_TRUE(StandIn::runExtendScript(script, &error)) << error.toStdString() << "\n" << script.toStdString();
    }
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.activeDocument;\n"
        "var s = d.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory;\n"
        "if (s.contents != 'Harbour lights at dusk.\\r') throw new Error('text: ' + s.contents);\n"
        "var src = d.hyperlinkTextSources.item(0).sourceText.contents;\n"
        "if (src != 'lights at') throw new Error('hyperlink on: ' + src);\n"), &error)) << error.toStdString();
    const QJsonObject report = HeadlessRepair::summarizeDocument(QJsonDocument::fromJson(StandIn::documentJson()).object());
    const QJsonArray bookmarks = report.value(QStringLiteral("bookmarks")).toArray();
    ASSERT_EQ(bookmarks.size(), 1);
    EXPECT_EQ(bookmarks.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Dusk"));
    EXPECT_EQ(bookmarks.at(0).toObject().value(QStringLiteral("position")).toInt(), 17); // before " dusk."
    StandIn::resetAll();
}

// The story continues in another record, which continues in the first one
// again: each record is read once and the reading ends.
TEST_P(StoryReader, CyclicContinuationEnds)
{
    b.record(40, 0x27E, story(textLengths({{6, 40}})));
    b.record(41, ClassStoryRecord, story(storyText({part(3, latin1("abc"))}, 60)));
    b.record(60, ClassStoryRecord, story(storyText({part(3, latin1("def"))}, 41)));
    b.record(61, ClassStoryRecord, story(storyText({part(1, latin1("x"))}, 61))); // itself
    readStory({40, 41});
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"abcdef\"\n;"));

    b = DocumentBuilder(GetParam());
    scripts.clear();
    b.record(61, ClassStoryRecord, story(storyText({part(1, latin1("x"))}, 61)));
    readStory({61});
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"x\"\n;"));
    EXPECT_TRUE(onDocument());
}

// The record the story goes on in lies on a page that is gone (its
// block-info entry names a page the document lacks, as a zeroed page leaves
// it): the text read before it is written, and a note names the record.
TEST_P(StoryReader, AContinuationOnAPageThatIsGoneIsNamed)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "its page gone" : "whole");
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(41, ClassStoryRecord, story(storyText({part(3, latin1("abc"))}, 60)));
        b.record(60, ClassStoryRecord, story(storyText({part(3, latin1("def"))})));
        damage = [&](QByteArray &doc) {
            if (gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(60).first().infoEntry + 12, 0xFFFF);
        };
        readStory({41});
        ASSERT_EQ(scripts.size(), 1);
        EXPECT_EQ(contentsLine(), gone ? QStringLiteral("myTextFrame.contents =\"abc\"\n;")
                                       : QStringLiteral("myTextFrame.contents =\"abcdef\"\n;"));
        const QString notes = reader().repairNotes.texts().join(QLatin1Char('\n'));
        EXPECT_EQ(notes.contains(QLatin1String("could not be read: record 60 lies on a page of the document that is "
                                               "missing or damaged")),
                  gone)
            << notes.toStdString();
    }
    damage = nullptr;
}

// A story whose text is shorter than the length its text lengths give it is
// named, whatever the cause (here a record that simply holds less); one that
// holds all of it is not.
TEST_P(StoryReader, ATextShorterThanTheStoryStoresIsNamed)
{
    for (const quint32 stored : {6u, 10u}) {
        SCOPED_TRACE(stored);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(40, ClassStoryRecord, story(textLengths({{stored, 40}}) + storyText({part(6, latin1("abcdef"))})));
        readStory({40});
        ASSERT_EQ(scripts.size(), 1);
        EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"abcdef\"\n;"));
        EXPECT_EQ(reader().repairNotes.texts(),
                  stored == 6 ? QStringList()
                              : QStringList{QStringLiteral("The text of the story in frame Spread2TxtFrame5 is shorter "
                                                           "than the story stores: 4 of its 10 characters could not be "
                                                           "read.")});
    }
}

// A payload that begins with other bytes: the scan finds the text one byte
// at a time. A payload without text writes nothing.
TEST_P(StoryReader, ScanResynchronisesAndNeedsTextToWrite)
{
    b.record(40, ClassStoryRecord, story(QByteArray("\x01\x02\x03", 3) + storyText({part(2, latin1("ok"))})));
    b.record(41, ClassStoryRecord, story(zeros(5) + textLengths({{3, 41}})));
    readStory({40});
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"ok\"\n;"));
    readRecord(41);
    EXPECT_EQ(scripts.size(), 1);
    EXPECT_EQ(TotalTextLen, 3);
}

// A story's text lengths belong to it alone: the next story, whose lengths
// were not read, keeps all its text.
TEST_P(StoryReader, TextLengthStartsAtZeroForEachStory)
{
    b.record(40, 0x27E, story(textLengths({{3, 40}})));
    b.record(41, ClassStoryRecord, story(storyText({part(3, latin1("abc"))})));
    b.record(42, ClassStoryRecord, story(storyText({part(5, latin1("defgh"))})));
    readStory({40, 41, 42});
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_EQ(contentsLine(1), QStringLiteral("myTextFrame.contents =\"defgh\"\n;"));
}

// Lengths, counts and runs that point past the payload are read as far as
// the payload goes; counters never fall below zero.
TEST_P(StoryReader, HostileCountsStayInsideThePayload)
{
    struct Case {
        const char *what;
        QByteArray payload;
        QString text;
    };
    const Case cases[] = {
        {"part count past the payload", u32(0x202) + zeros(4) + u16(0xFFFF) + part(2, latin1("ok")), QStringLiteral("ok")},
        {"part length past the payload", u32(0x202) + zeros(4) + u16(1) + u32(0xFFFFFFF0u) + u32(2) + latin1("ok"), QStringLiteral("ok")},
        // A run that claims more than its part holds is damage: nothing of
        // it is taken for text.
        {"run longer than its part", storyText({u32(8) + u32(9) + runHeader(200, 0x7F) + "ok" + latin1("zz")}), QString()},
        {"text length beyond the text", textLengths({{0xFFFFFFFFu, 1}}) + storyText({part(2, latin1("ok"))}), QStringLiteral("ok")},
        {"entry counts past the payload", u32(0x209) + zeros(4) + u16(0xFFFF) + u32(0xFFFFFFFFu) + u32(0x2A4) + zeros(4) + u16(0xFFFF), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(40, ClassStoryRecord, story(c.payload));
        readStory({40});
        EXPECT_GE(TotalReadLen, 0);
        EXPECT_GE(TotalAfterLen, 0);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(scripts.isEmpty());
        } else {
            ASSERT_EQ(scripts.size(), 1);
            EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"") + c.text + QStringLiteral("\"\n;"));
        }
        reader().ResetStoryRunState();
    }
}

// An anchored frame whose record holds a story of its own: the outer story
// keeps its text, runs and objects, and only it is written, into its frame;
// the input is the story's block again afterwards.
TEST_P(StoryReader, NestedStoryInsideAnAnchoredFrameLeavesTheOuterStory)
{
    b.record(70, 0x6201, story(textLengths({{5, 70}}) + storyText({part(5, latin1("INNER"))})));
    b.record(40, ClassStoryRecord,
             story(textLengths({{6, 40}}) + anchoredObjects({lengthEntry(2), objectEntry(0x262, 70)})
                   + storyText({part(6, latin1("outer!"))})));
    open();
    Paragraphformating run;
    run.paragraphCount = 1;
    reader().paragraphRuns.append(run);
    readRecord(40);
    ASSERT_EQ(scripts.size(), 2); // contents and one paragraph
    EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"outer!\"\n;"));
    EXPECT_FALSE(scripts.join(QString()).contains(QLatin1String("INNER")));
    EXPECT_EQ(CuntImgMed, 1);
    EXPECT_TRUE(onDocument());
}

// Whatever a story read inside another changes, the outer story's text,
// runs, objects, frame and frame geometry come back whole: a nested story
// record and an anchored frame's story share the one guard.
TEST_P(StoryReader, TheSavedStoryComesBackWhole)
{
    ReadRecords &r = open();
    TotalTextString = QStringLiteral("outer");
    TextFrameName = QStringLiteral("Spread2TxtFrame5");
    FrameId = 7;
    sAfterLen = QStringLiteral("3");
    bRounded = true;
    r.transforms.append(block5101coordinate());
    r.anchoredObjects.append(objectapplypos());
    {
        StoryReading::SavedStory saved(r);
        TotalTextString.clear();
        TextFrameName = QStringLiteral("Spread2TxtFrame9");
        FrameId = 9;
        sAfterLen.clear();
        bRounded = false;
        r.transforms.clear();
        r.anchoredObjects.append(objectapplypos());
        r.colorList.append(RgbColor());
    }
    EXPECT_EQ(TotalTextString, QStringLiteral("outer"));
    EXPECT_EQ(TextFrameName, QStringLiteral("Spread2TxtFrame5"));
    EXPECT_EQ(FrameId, 7u);
    EXPECT_EQ(sAfterLen, QStringLiteral("3"));
    EXPECT_TRUE(bRounded);
    EXPECT_EQ(r.transforms.size(), 1);
    EXPECT_EQ(r.anchoredObjects.size(), 1);
    EXPECT_TRUE(r.colorList.isEmpty());
}

// A text frame anchored in a story, as documents store it: the anchored
// object's record lists the spline that holds the frame, the spline lists the
// frame, and the frame's story names the frame (the frame's record names no
// story). Read as the object loop reads the outer story, the scripts then run
// by the stand-in over a document holding the outer frame.
class AnchoredStory : public StoryFixture {
protected:
    void TearDown() override
    {
        StandIn::resetAll();
        ScriptWriting::clearAnchoredFrames();
        StoryFixture::TearDown();
    }
    // ring: the frame's story anchors the frame that holds it.
    void readAnchoredFrame(bool ring)
    {
        ScriptWriting::clearAnchoredFrames();
        b.record(70, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(71)));
        b.record(71, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(72)));
        b.record(72, 0x1F11, rec(0x999, zeros(8)));
        const QByteArray inner = ring ? anchoredObjects({lengthEntry(5), objectEntry(0x262, 70)}) : QByteArray();
        b.record(80, ClassStoryRecord,
                 story(textLengths({{11, 80}}) + inner + storyText({part(11, latin1("Inner words"))})
                       + u32(0x29F) + zeros(4) + u32(72)));
        b.record(40, ClassStoryRecord,
                 story(textLengths({{6, 40}}) + anchoredObjects({lengthEntry(2), objectEntry(0x262, 70)})
                       + storyText({part(6, latin1("outer!"))})));
        readStory({40});
    }
    // A group anchored in a story and its three members, as the group tests
    // below describe them.
    void groupRecords()
    {
        ScriptWriting::clearAnchoredFrames();
        b.record(70, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(75)));
        b.record(75, 0x401, rec(0x15B, zeros(8) + u32(3) + u32(71) + u32(76) + u32(77)));
        b.record(71, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(72)));
        b.record(72, 0x1F11, rec(0x999, zeros(8)));
        b.record(80, ClassStoryRecord,
                 story(textLengths({{4, 80}}) + storyText({part(4, latin1("yyyy"))}) + u32(0x29F) + zeros(4) + u32(72)));
        // The second member: its spline, the frame under it, the story object
        // 84 with its child 85 naming the text record 81, and the frame list 86.
        b.record(76, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(73)));
        b.record(73, 0x263, rec(0x15B, zeros(8) + u32(1) + u32(74)));
        b.record(74, 0x227, rec(0x999, zeros(8)));
        b.record(84, 0x201, rec(0x223, u32(6) + u16(1) + u32(85) + u32(0)));
        b.record(85, 0x234, rec(0x210, u32(81) + u32(84)));
        b.record(81, ClassStoryRecord, story(textLengths({{2, 81}}) + storyText({part(2, latin1("mm"))})));
        b.record(86, 0x23C, story(u32(0x29F) + u32(0x38) + u32(84) + u32(74) + zeros(0x30)));
        b.record(77, 0x6201, rec(0x999, zeros(8)));
        b.record(40, ClassStoryRecord,
                 story(textLengths({{6, 40}}) + anchoredObjects({lengthEntry(2), objectEntry(0x262, 70)})
                       + storyText({part(6, latin1("outer!"))})));
    }
    // Runs the recorded scripts; every one must be taken.
    void replay()
    {
        StandIn::resetAll();
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
            "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5';\n")));
        for (const QString &script : qAsConst(scripts)) {
            QString error;
            EXPECT_TRUE(StandIn::runExtendScript(script, &error)) << error.toStdString() << "\n" << script.toStdString();
        }
    }
    // What the outer story anchors: one text frame at character 2 holding
    // "Inner words" (with the anchors of its own objects, if any).
    void expectFrameAtItsAnchor()
    {
        QString error;
        EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var s = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory;\n"
            "if (s.textFrames.length != 1) throw new Error('frames: ' + s.textFrames.length);\n"
            "var a = s.textFrames.item(0);\n"
            "if (a.parent.index != 2) throw new Error('anchor at ' + a.parent.index);\n"
            "if (a.parentStory.contents.replace(/\\uFFFC/g, '') != 'Inner words')\n"
            "    throw new Error('text: ' + escape(a.parentStory.contents));\n"),
            &error)) << error.toStdString();
    }
    TempRoot root;
};
VK_BOTH_BYTE_ORDERS(AnchoredStory);

TEST_P(AnchoredStory, TheFrameComesBackAtItsAnchorWithItsStory)
{
    readAnchoredFrame(false);
    replay();
    expectFrameAtItsAnchor();
    EXPECT_TRUE(reader().storiesWritten.contains(80));
    EXPECT_TRUE(reader().repairNotes.isEmpty()) << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
}

// Records naming each other in a ring: the frame's story is written once, the
// frame it would anchor again is named in the notes, and the walk ends.
TEST_P(AnchoredStory, AStoryAnchoringItsOwnFrameIsWrittenOnce)
{
    readAnchoredFrame(true);
    replay();
    expectFrameAtItsAnchor();
    const QString notes = reader().repairNotes.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(notes.contains(QLatin1String("its story holds the frame that anchors it"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QLatin1String("Inner words"))) << notes.toStdString();
}

// A group anchored in a story (the boxes of a form side by side), as
// documents store it: the anchored object lists the group, the group lists
// its members; one member's spline holds a text frame that a story names,
// another's a text frame that a story object's frame list names, the third
// holds nothing. Each member comes back at the group's anchor, one character
// each: the frames with their stories, the empty one as a shape.
TEST_P(AnchoredStory, AGroupComesBackAsItsMembersAtItsAnchor)
{
    groupRecords();
    readStory({40});
    replay();
    EXPECT_TRUE(reader().storiesWritten.contains(80));
    EXPECT_TRUE(reader().storiesWritten.contains(81));
    // Every member's content is back; only the group's arrangement is not.
    ASSERT_EQ(reader().repairNotes.size(), 1) << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reader().repairNotes.texts().first().startsWith(QStringLiteral("A group of 3 items anchored in the text of frame ")))
        << reader().repairNotes.texts().first().toStdString();
    EXPECT_TRUE(reader().repairNotes.texts().first().contains(QStringLiteral("at character 2 came back as its members side by side")));
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var s = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory;\n"
        "if (s.contents != 'ou\\uFFFC\\uFFFC\\uFFFCter!') throw new Error('text: ' + escape(s.contents));\n"
        "var t = s.textFrames;\n"
        "if (t.length != 2) throw new Error('frames: ' + t.length);\n"
        "if (t.item(0).parent.index != 2 || t.item(0).parentStory.contents != 'yyyy')\n"
        "    throw new Error('first: ' + t.item(0).parent.index + ' ' + t.item(0).parentStory.contents);\n"
        "if (t.item(1).parent.index != 3 || t.item(1).parentStory.contents != 'mm')\n"
        "    throw new Error('second: ' + t.item(1).parent.index + ' ' + t.item(1).parentStory.contents);\n"
        "if (s.rectangles.length != 1 || s.rectangles.item(0).parent.index != 4)\n"
        "    throw new Error('shapes: ' + s.rectangles.length);\n"),
        &error)) << error.toStdString();
}

// A group whose members are text frames no story names: every member shares
// the group's anchor and the reason it was not rebuilt, so one note names
// the group with how many members of which kinds, never one note per member
// word for word alike. A member that comes back (an empty spline, a shape)
// is not among them.
TEST_P(AnchoredStory, GroupMembersNotRebuiltAlikeAreNamedOnce)
{
    struct Case {
        bool thirdHoldsFrame;
        int notes;
        const char *note;
    };
    const Case cases[] = {
        {true, 1, "A group of 3 items (3 text frames) anchored in the text of frame Spread2TxtFrame5 at character 2 "
                  "was not rebuilt: no story names its frame."},
        {false, 2, "2 of the 3 items (2 text frames) of a group anchored in the text of frame Spread2TxtFrame5 at "
                   "character 2 was not rebuilt: no story names its frame."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.thirdHoldsFrame);
        b = DocumentBuilder(GetParam());
        ScriptWriting::clearAnchoredFrames();
        b.record(70, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(75)));
        b.record(75, 0x401, rec(0x15B, zeros(8) + u32(3) + u32(71) + u32(76) + u32(77)));
        b.record(71, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(72)));
        b.record(72, 0x1F11, rec(0x999, zeros(8)));
        b.record(76, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(73)));
        b.record(73, 0x1F11, rec(0x999, zeros(8)));
        if (c.thirdHoldsFrame) {
            b.record(77, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(78)));
            b.record(78, 0x1F11, rec(0x999, zeros(8)));
        } else {
            b.record(77, 0x6201, rec(0x999, zeros(8)));
        }
        b.record(40, ClassStoryRecord,
                 story(textLengths({{6, 40}}) + anchoredObjects({lengthEntry(2), objectEntry(0x262, 70)})
                       + storyText({part(6, latin1("outer!"))})));
        readStory({40});
        const QStringList notes = reader().repairNotes.texts();
        const QString all = notes.join(QLatin1Char('\n'));
        EXPECT_EQ(notes.size(), c.notes) << all.toStdString();
        EXPECT_TRUE(notes.contains(QLatin1String(c.note))) << all.toStdString();
        EXPECT_FALSE(all.contains(QLatin1String("A text frame anchored"))) << all.toStdString();
        reader().repairNotes.clear();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
    }
}

// The same group, a record on a page that is gone (its block-info entry names
// a page the document lacks, as a zeroed page leaves it): the second member's
// spline, or the story that names the first member's frame. The member comes
// back as a shape and what it held is named: the anchored frame's note names
// the spline, and the document's stories name the story no frame could be
// told for.
TEST_P(AnchoredStory, AGroupMemberOnAPageThatIsGoneIsNamed)
{
    struct Case {
        quint32 gone;
        const char *note;
    };
    const Case cases[] = {
        {76, "could not be read whole: 1 record (76) that it is made of could not be read, as the page that holds "
             "it is missing or damaged; what it held is left out."},
        {80, "A story of the document (record 80) could not be read: its record lies on a page of the document that "
             "is missing or damaged, and its text is lost."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gone);
        b = DocumentBuilder(GetParam());
        groupRecords();
        damage = [&](QByteArray &doc) {
            DocumentBuilder::putU32(doc, b.layout().pieces.value(c.gone).first().infoEntry + 12, 0xFFFF);
        };
        readStory({40});
        reader().NoteStoriesNotRebuilt();
        const QString notes = reader().repairNotes.texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QLatin1String(c.note))) << notes.toStdString();
        EXPECT_EQ(reader().storiesWritten.contains(80), c.gone != 80);
        EXPECT_EQ(reader().storiesWritten.contains(81), c.gone != 76);
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
    }
    damage = nullptr;
}

// Bytes written over the middle of a story's text (as a damaged disk or a
// bad copy leaves them): what they cover is never written into the story as
// text. The runs before and after them that hold text come back, the parts
// after a part whose length they covered are found again, and a note names
// the characters lost with their place.
TEST_P(StoryReader, TextWrittenOverIsNamedNeverReadAsText)
{
    // Three parts of four runs of 100 characters each (words that tell
    // where they stand); a part is 8 + 4 * 102 bytes.
    QList<QByteArray> runs;
    for (int i = 0; i < 12; ++i) {
        QByteArray text;
        for (int w = 0; text.size() < 100; ++w)
            text += char('a' + i) + QByteArray::number(w).rightJustified(3, '0') + ' ';
        runs << text.left(100);
    }
    QList<QByteArray> parts;
    for (int k = 0; k < 3; ++k)
        parts << part(400, latin1(runs[4 * k]) + latin1(runs[4 * k + 1]) + latin1(runs[4 * k + 2]) + latin1(runs[4 * k + 3]));
    const QByteArray lengths = textLengths({{1200, 41}});
    // Where part k begins in the record's content (tag and size, the
    // lengths, the text's tag, 4 bytes, its count).
    const auto partAt = [&](int k) { return 8 + lengths.size() + 10 + k * 416; };
    struct Case {
        const char *what;
        int from, length;    // the bytes written over, in the record's content
        QList<int> kept;     // the runs that come back
        QStringList notes;
        int runAt = -1;      // where the bytes written over hold the header of an 8-bit run of 200
        int partly = -1;     // a kept run whose header was written over: its text comes back from
        int partlyFrom = 0;  // this character on
        int cut = -1;        // a kept run the bytes written over begin in: its text comes back
        int cutTo = 0;       // up to this character (the last space before them)
    };
    const Case cases[] = {
        // From the middle of run 5's text into run 6's: run 5 (its text
        // partly written over) and run 6 (its header) are lost; the note
        // counts the bytes from the first that is no text up to run 7.
        {"inside the runs of one part", partAt(1) + 8 + 102 + 50, 150, {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11},
         {"155 characters of the story in frame Spread2TxtFrame5, after character 545, right after the words "
          "\"...e017 e018 e019 f000 f001 f002 f003 f004 f005 f006 f007 f008\", could not be read: the text of "
          "record 41 is damaged there (157 bytes that do not read as the record's text were left out). The rest "
          "of the story came back."},
         -1, -1, 0, 5, 45},
        // The end of part 0's last run and the length and count of part 1:
        // the rest of run 4 after the damage (its header written over) from
        // its first space on, part 1's runs after it, and part 2, are found
        // again. The two stretches lost, one after the other, are one
        // stretch, named once with the bytes written over.
        {"over the length of a part", partAt(1) - 20, 60, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {"54 characters of the story in frame Spread2TxtFrame5, after character 380, right after the words "
          "\"...d004 d005 d006 d007 d008 d009 d010 d011 d012 d013 d014 d015\", could not be read: the text of "
          "record 41 is damaged there (60 bytes that do not read as the record's text were left out). The rest "
          "of the story came back."},
         -1, 4, 34, 3, 80},
        // From the length of part 1 up to the words after the parts, with
        // an 8-bit run's header where part 1's runs began: no whole part
        // follows the damage, so the words that close the record end it,
        // and nothing of what was written over is read as text.
        {"over the last two parts up to the words", partAt(1), 2 * 416, {0, 1, 2, 3},
         {"800 characters of the story in frame Spread2TxtFrame5, after character 400, right after the words "
          "\"...d008 d009 d010 d011 d012 d013 d014 d015 d016 d017 d018 d019\", could not be read: the text of "
          "record 41 is damaged there (832 bytes that do not read as the record's text were left out). The rest "
          "of the story came back."},
         partAt(1) + 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(41, ClassStoryRecord, story(lengths + storyText(parts)));
        damage = [&](QByteArray &doc) {
            const DocumentBuilder::Piece piece = b.layout().pieces.value(41).first();
            const qint64 content = DocumentBuilder::pageStart(piece.page) + piece.blockOffset + 4;
            quint32 seed = 0x2545F491u;
            for (int i = 0; i < c.length; ++i) {
                seed = seed * 1664525u + 1013904223u;
                doc[int(content + c.from + i)] = char(seed >> 24);
            }
            // Bytes no text holds where the damage begins and ends.
            doc[int(content + c.from)] = char(0x85);
            doc[int(content + c.from + c.length - 1)] = char(0x85);
            if (c.runAt >= 0)
                doc.replace(int(content + c.runAt), 2, runHeader(200, 0x40));
        };
        readStory({41});
        damage = nullptr;
        QString text;
        for (int k : c.kept)
            text += QString::fromLatin1(k == c.partly ? runs[k].mid(c.partlyFrom)
                                        : k == c.cut ? runs[k].left(c.cutTo)
                                                     : runs[k]);
        ASSERT_EQ(scripts.size(), 1);
        EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"") + text + QStringLiteral("\"\n;"));
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.size(), c.notes.size()) << notes.join(QLatin1Char('\n')).toStdString();
        for (const QString &note : c.notes)
            EXPECT_EQ(notes.filter(note).size(), 1) << note.toStdString() << "\n" << notes.join(QLatin1Char('\n')).toStdString();
        reader().repairNotes = RepairNotes();
        reader().ResetStoryRunState();
    }
}

// Bytes written over the middle of a long text record stored as documents
// store one: parts of one 8-bit run of 300 characters each. 512 bytes from the
// middle of part 2's run on cover part 3 whole and the headers of part 4 and
// its run: part 2's run comes back up to the last space before them, the rest
// of part 4's run, whose header is gone, is text again and comes back from
// its first space on (the last bytes written over could read as text: what is
// left of a cut word is none), as does part 5; one note names the characters
// between and the bytes left out. Bytes written over a part's length whose
// next ones read as a run of text ("Qz", U+0003, "k") are no text: the
// length was written over, and so was what follows it.
TEST_P(StoryReader, TextAfterJunkOverTheMiddleOfALongRecordComesBack)
{
    QList<QByteArray> runs;
    for (int i = 0; i < 6; ++i) {
        QByteArray text;
        for (int w = 0; text.size() < 300; ++w)
            text += char('a' + i) + QByteArray::number(w).rightJustified(3, '0') + ' ';
        runs << text.left(300);
    }
    QList<QByteArray> parts;
    for (const QByteArray &run : runs)
        parts << part(300, runHeader(300 & 0xFF, 0x40 + 300 / 256) + run);
    const QByteArray lengths = textLengths({{1800, 41}});
    const auto partAt = [&](int k) { return 8 + lengths.size() + 10 + k * 310; };
    struct Case {
        const char *what;
        int from;      // the first byte written over, in the record's content
        int keptFrom4; // the first character of part 4 that comes back (a space: its words are "e008 ")
        const char *lost; // the characters the note names: part 2's from the last space before the bytes
                          // written over, part 3's, and part 4's before keptFrom4
        const char *bytes; // the bytes it says were left out: those written over, and the cut word's before them
        bool textFirst = false; // the bytes written over begin at part 3's length, and those after its
                                // count read as a run of text ("Qz", U+0003, "k")
        bool tailFirst = false; // they begin 4 bytes before part 3, and those read as text ("Qz", U+00B1, "k")
    };
    const Case cases[] = {
        {"ending inside a run's text", partAt(2) + 10 + 150, 44, "494 characters", "(512 bytes"},
        {"ending on a run's first character", partAt(2) + 10 + 150 - 42, 4, "499 characters", "(515 bytes"},
        {"beginning with bytes that read as text", partAt(3), 194, "494 characters", "(512 bytes", true},
        {"beginning with bytes that read as the end of a part", partAt(3) - 4, 189, "494 characters", "(513 bytes",
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(41, ClassStoryRecord, story(lengths + storyText(parts)));
        damage = [&](QByteArray &doc) {
            const DocumentBuilder::Piece piece = b.layout().pieces.value(41).first();
            const qint64 content = DocumentBuilder::pageStart(piece.page) + piece.blockOffset + 4;
            quint32 seed = 0x2545F491u;
            for (int i = 0; i < 512; ++i) {
                seed = seed * 1664525u + 1013904223u;
                doc[int(content + c.from + i)] = char(seed >> 24);
            }
            // Bytes no text holds where the damage begins and ends.
            doc[int(content + c.from)] = char(0x85);
            doc[int(content + c.from + 511)] = char(0x85);
            if (c.textFirst)
                doc.replace(int(content + c.from + 8), 7, runHeader(4, 0x40) + QByteArray("Qz\x03k\x85"));
            if (c.tailFirst)
                doc.replace(int(content + c.from), 8, QByteArray("Qz\xB1k") + b.u32(0xF0F0F0F0u));
        };
        readStory({41});
        damage = nullptr;
        ASSERT_EQ(scripts.size(), 1);
        const QString contents = contentsLine();
        EXPECT_FALSE(contents.contains(QLatin1String("Qz")) || contents.contains(QChar(0xB1))) << contents.toStdString();
        if (c.textFirst)
            EXPECT_TRUE(contents.contains(QString::fromLatin1(runs[2]) + QString::fromLatin1(runs[4].mid(c.keptFrom4))))
                << contents.toStdString();
        if (c.tailFirst)
            EXPECT_TRUE(contents.contains(QString::fromLatin1(runs[2].left(295)) + QString::fromLatin1(runs[4].mid(c.keptFrom4))))
                << contents.toStdString();
        EXPECT_TRUE(contents.contains(QString::fromLatin1(runs[4].mid(c.keptFrom4)) + QString::fromLatin1(runs[5])))
            << contents.toStdString();
        EXPECT_TRUE(contents.startsWith(QStringLiteral("myTextFrame.contents =\"") + QString::fromLatin1(runs[0])
                                        + QString::fromLatin1(runs[1])))
            << contents.toStdString();
        const QStringList notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.first().startsWith(QLatin1String(c.lost))) << notes.first().toStdString();
        EXPECT_TRUE(notes.first().contains(QLatin1String(c.bytes)
                                           + QStringLiteral(" that do not read as the record's text were left out)")))
            << notes.first().toStdString();
        reader().repairNotes = RepairNotes();
        reader().ResetStoryRunState();
    }
}

// Bytes written over a small text record from 16 bytes into it (its count of
// parts on, up to its end), as plain printable ASCII that reads as well-formed
// 8-bit runs of words: nothing in the bytes themselves shows they are no
// text. The record's own structure does: the part's length reaches past the
// record and its count of characters ("junk") fits none of what reads, and
// the words after the parts name no record. None of it is written into the
// story; the note names the bytes left out.
TEST_P(StoryReader, PrintableJunkOverASmallRecordIsNoText)
{
    const QByteArray text = "Our committee meets every Tuesday in the library to plan the yearbook, its pages "
                            "and its photographs; new members are always welcome at the meetings.";
    const QByteArray words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";
    b.record(40, 0x27E, story(textLengths({{quint32(text.size()), 41}})));
    b.record(41, ClassStoryRecord, story(storyText({part(quint32(text.size()), latin1(text))})));
    damage = [&](QByteArray &doc) {
        const DocumentBuilder::Piece piece = b.layout().pieces.value(41).first();
        const qint64 content = DocumentBuilder::pageStart(piece.page) + piece.blockOffset + 4;
        const qint64 end = content + 8 + 10 + 8 + latin1(text).size() + 12; // the record's end
        // The count of parts, the part's length and count, then runs of
        // printable words behind printable headers ("N@": 78 characters).
        QByteArray junk = "junkjunkju";
        while (content + 16 + junk.size() < end)
            junk += runHeader(uchar(words.size()), 0x40) + words;
        doc.replace(int(content + 16), int(end - content - 16), junk.left(int(end - content - 16)));
    };
    readStory({40, 41});
    damage = nullptr;
    const QString contents = contentsLine();
    EXPECT_FALSE(contents.contains(QLatin1String("lorem")) || contents.contains(QLatin1String("tempor")))
        << contents.toStdString();
    const QString notes = reader().repairNotes.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(notes.contains(QLatin1String("record 41 is damaged there"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QLatin1String("bytes that do not read as the record's text were left out")))
        << notes.toStdString();
}

// Bytes written over the middle of a long text record whose first or last
// byte is a tab or a line feed, written over a letter: that break is theirs,
// not the text's, and the word it cuts ("c0" of "c030" before them, "009" of
// "e009" after them) is no word of the record: what comes back ends at the
// break before it or begins at the break after it, and the note's bytes left
// out count it. A space before them is the text's own nearly always (the
// word before it whole): it keeps its word.
TEST_P(StoryReader, ABreakWrittenOverALetterLeavesNoCutWord)
{
    QList<QByteArray> runs;
    for (int i = 0; i < 6; ++i) {
        QByteArray text;
        for (int w = 0; text.size() < 300; ++w)
            text += char('a' + i) + QByteArray::number(w).rightJustified(3, '0') + ' ';
        runs << text.left(300);
    }
    QList<QByteArray> parts;
    for (const QByteArray &run : runs)
        parts << part(300, runHeader(300 & 0xFF, 0x40 + 300 / 256) + run);
    const QByteArray lengths = textLengths({{1800, 41}});
    const auto partAt = [&](int k) { return 8 + lengths.size() + 10 + k * 310; };
    struct Case {
        const char *what;
        int from;          // the first byte written over: this character of part 2's run (the last: 511 after it)
        char first, last;  // the first and last bytes written over (0x85: a byte no text holds)
        int keptTo2;       // part 2's run comes back up to this character
        int keptFrom4;     // part 4's run comes back from this character
    };
    const Case cases[] = {
        {"a tab written over a letter first", 152, '\t', char(0x85), 150, 44},
        {"a line feed written over a letter last", 150, char(0x85), '\n', 150, 44},
        {"a space before them, the text's own", 150, char(0x85), char(0x85), 150, 44},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(41, ClassStoryRecord, story(lengths + storyText(parts)));
        damage = [&](QByteArray &doc) {
            const DocumentBuilder::Piece piece = b.layout().pieces.value(41).first();
            const qint64 at = DocumentBuilder::pageStart(piece.page) + piece.blockOffset + 4 + partAt(2) + 10 + c.from;
            quint32 seed = 0x2545F491u;
            for (int i = 0; i < 512; ++i) {
                seed = seed * 1664525u + 1013904223u;
                doc[int(at + i)] = char(seed >> 24);
            }
            // Bytes no text holds right inside the ends.
            doc[int(at + 1)] = char(0x85);
            doc[int(at + 510)] = char(0x85);
            doc[int(at)] = c.first;
            doc[int(at + 511)] = c.last;
        };
        readStory({41});
        damage = nullptr;
        ASSERT_EQ(scripts.size(), 1);
        const QString contents = contentsLine();
        const QString before = QString::fromLatin1(runs[0] + runs[1] + runs[2].left(c.keptTo2));
        const QString after = QString::fromLatin1(runs[4].mid(c.keptFrom4) + runs[5]);
        const QString head = QStringLiteral("myTextFrame.contents =\"") + before, tail = after + QStringLiteral("\"\n;");
        ASSERT_TRUE(contents.startsWith(head)) << contents.toStdString();
        ASSERT_TRUE(contents.endsWith(tail)) << contents.toStdString();
        // Between them: the space that keeps them apart at most.
        EXPECT_LE(contents.size() - head.size() - tail.size(), 1) << contents.toStdString();
        const QStringList notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.first().contains(QLatin1String("that do not read as the record's text were left out)")))
            << notes.first().toStdString();
        reader().repairNotes = RepairNotes();
        reader().ResetStoryRunState();
    }
}

// A UTF-16 run whose header still reads but whose units were written over
// from some place on: a letter of a script the document does not write,
// inside a word of another ("center" and U+4419, "pictures" and U+891D at the
// run's end), is where the run breaks; its characters before that letter
// come back and those from it on are named, never written as text. Words of
// other scripts that stand apart or go on in their own script stay whole.
TEST_P(StoryReader, LettersThatBreakWithTheDocumentsWritingAreNamedNotWritten)
{
    const auto units = [](const QString &text) {
        QVector<quint16> out;
        for (const QChar c : text)
            out << c.unicode();
        return out;
    };
    struct Case {
        QString run;      // the UTF-16 run between the two 8-bit ones
        QString contents; // what the frame holds, as its script writes it
        const char *note; // the note's start (empty: none)
        QString lead = QString(); // the end of the 8-bit run before it
    };
    const QString before = QStringLiteral("The yearbook committee meets in the ");
    const Case cases[] = {
        {QStringLiteral("center") + QChar(0x4419) + QStringLiteral("mbus"), before + QStringLiteral("center after"),
         "5 characters of the story in frame Spread2TxtFrame5, after character 42"},
        {QStringLiteral("pictures") + QChar(0x891D), before + QStringLiteral("pictures after"),
         "1 character of the story in frame Spread2TxtFrame5, after character 44"},
        {QString::fromUtf8("Tokyo \u6771\u4eac\u306e\u672c"),
         before + QString::fromUtf8("Tokyo \u6771\u4eac\u306e\u672c after"), ""},
        {QString::fromUtf8("caf\u00e9 \u03bb\u03cc\u03b3\u03bf\u03c2"),
         before + QString::fromUtf8("caf\u00e9 \u03bb\u03cc\u03b3\u03bf\u03c2 after"), ""},
        // The letter that breaks begins the run, inside the word the run
        // before it began.
        {QChar(0x4419) + QStringLiteral("mbus"), before + QStringLiteral("center after"),
         "5 characters of the story in frame Spread2TxtFrame5, after character 42", QStringLiteral("center")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents.toStdString());
        b = DocumentBuilder(GetParam());
        scripts.clear();
        const QByteArray runs = latin1((before + c.lead).toLatin1()) + utf16(units(c.run)) + latin1(" after");
        const quint32 characters = quint32(before.size() + c.lead.size() + c.run.size() + 6);
        b.record(41, ClassStoryRecord,
                 story(textLengths({{characters, 41}}) + storyText({part(characters, runs)})));
        readStory({41});
        ASSERT_EQ(scripts.size(), 1);
        EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"") + c.contents + QStringLiteral("\"\n;"));
        const QStringList notes = reader().repairNotes.texts();
        if (*c.note)
            EXPECT_EQ(notes.filter(QLatin1String(c.note)).size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(notes.isEmpty()) << notes.join(QLatin1Char('\n')).toStdString();
        reader().repairNotes = RepairNotes();
        reader().ResetStoryRunState();
    }
}

// Text written over between two halves of words: the two sides never join
// into a word the document did not hold (the filler's first half, which
// reads up to the bytes written over, and "ugh" make no "xugh"); one space
// keeps them apart, and none is added where a space or a
// return already stands beside the stretch. Positions after it stay on their
// characters (the story's one note names the stretch).
TEST_P(StoryReader, WordsOnEitherSideOfTextWrittenOverStayApart)
{
    struct Case {
        const char *before, *after;
        const char *contents;
    };
    // The bytes written over begin 50 characters into the first filler:
    // what reads before them, the filler's start too, comes back.
#define X50 "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    const Case cases[] = {
        {"eventually d", "ugh, he said", "eventually d" X50 " ugh, he said"},
        {"eventually ", "ugh, he said", "eventually " X50 " ugh, he said"},
        {"eventually d", "\rugh, he said", "eventually d" X50 "\\rugh, he said"}, // a return, as the script writes it
    };
#undef X50
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        const QByteArray before(c.before), after(c.after);
        const QByteArray filler(100, 'x');
        const quint32 characters = quint32(before.size() + 2 * filler.size() + after.size());
        const QByteArray lengths = textLengths({{characters, 41}});
        b.record(41, ClassStoryRecord,
                 story(lengths + storyText({part(characters, latin1(before) + latin1(filler) + latin1(filler) + latin1(after))})));
        // From the middle of the first filler run into the second's text,
        // its header among the bytes written over.
        const int from = 8 + lengths.size() + 10 + 8 + 2 + before.size() + 2 + 50;
        damage = [&](QByteArray &doc) {
            const DocumentBuilder::Piece piece = b.layout().pieces.value(41).first();
            const qint64 content = DocumentBuilder::pageStart(piece.page) + piece.blockOffset + 4;
            quint32 seed = 0x2545F491u;
            for (int i = 0; i < 150; ++i) {
                seed = seed * 1664525u + 1013904223u;
                doc[int(content + from + i)] = char(seed >> 24);
            }
            doc[int(content + from)] = char(0x85);
            doc[int(content + from + 149)] = char(0x85);
        };
        readStory({41});
        damage = nullptr;
        ASSERT_EQ(scripts.size(), 1);
        EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"") + QLatin1String(c.contents) + QStringLiteral("\"\n;"));
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.filter(QStringLiteral("150 characters of the story")).size(), 1)
            << notes.join(QLatin1Char('\n')).toStdString();
        reader().repairNotes = RepairNotes();
        reader().ResetStoryRunState();
    }
}
