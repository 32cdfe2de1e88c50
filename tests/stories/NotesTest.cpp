// Footnotes, notes and the footnote options: the options record read from
// built documents in both byte orders, the anchored-object walk's placing of
// notes and footnotes with their own runs, and the scripts judged by the
// InDesign stand-in.
#include "StoryTestFixture.h"
#include "InDesignStandIn.h"
#include "support/NoteSummary.h"
#include "support/TempRoot.h"
#include "stories/NoteScripts.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Serves twice: as the class of the records holding footnote options and, in the story test, as
// the class of the footnote entries in the anchored-object list, where 0xA429 stands for the
// notes.
constexpr quint32 ClassOptions = 0x24F;
constexpr quint32 ClassStyle = 0x205;
constexpr quint32 ClassColour = 0x1F01;

// Field values for one options record. The defaults are picked to be quiet: a startAt or restart
// of 0 and a firstBaseline of 3 produce no script line, so a test sets just the fields it wants to
// see.
struct OptionValues {
    quint32 markerStyle = 0;
    quint32 numbering = 51719;
    quint32 startAt = 0;
    quint16 restart = 0;
    quint16 markerA = 0, markerB = 0;
    double spaceBetween = 0;
    quint16 prefixMode = 0;
    QByteArray separator = "";
    quint16 firstBaseline = 3;
    quint32 stroke = 0;
    quint32 ruleColour = 0;
    double ruleTint = 0;
    quint16 ruleOverprint = 0;
    double gapTint = 0;
    quint16 gapOverprint = 0;
};

class FootnoteOptions : public StoryFixture {
protected:
    QByteArray text(const QByteArray &t) const
    {
        // A 32-bit count, then the characters. An empty text is the count alone, with no call to
        // latin1().
        return u32(quint32(t.size())) + (t.isEmpty() ? QByteArray() : latin1(t));
    }
    QByteArray options(const OptionValues &v) const
    {
        // The order and width of these fields are the record's layout. The three texts vary in
        // length, so each field after the separator shifts with it, and a reader has to step over
        // the texts by their counts.
        const QByteArray payload = u32(v.markerStyle) + u32(0) + u32(v.numbering) + u32(v.startAt) + u16(v.restart)
            + u16(v.markerA) + u16(v.markerB) + zeros(2) + f64(v.spaceBetween) + f64(0) + u16(0) + u16(v.prefixMode)
            + text("") + text("") + text(v.separator) + u16(1) + u16(v.firstBaseline) + f64(0) + zeros(4) + u16(1)
            + u32(v.stroke) + zeros(4) + u32(v.ruleColour) + f64(1) + f64(v.ruleTint) + u16(v.ruleOverprint)
            + u32(0) + f64(v.gapTint) + u16(v.gapOverprint) + f64(0) + f64(0) + f64(0);
        return rec(10272, payload);
    }
    QByteArray styleName(const QByteArray &name) const
    {
        // The name follows 27 bytes of zeros and has a 16-bit count, unlike the 32-bit count that
        // text() writes.
        return rec(0x230, u32(0) + u32(0) + zeros(19) + u16(quint16(name.size())) + latin1(name) + zeros(8));
    }
    // Judges the record read last, so ReadFootNoteInfo must have appended at least one before this
    // is called; last() on an empty list is not allowed.
    QString lines() { return NoteScripts::footnoteOptionLines(reader().footnoteOptionList.last()).text; }
};

TEST_P(FootnoteOptions, TheRecordIsFoundAtAnyByteAndDecodedWhole)
{
    OptionValues v;
    // The number of the style record built below; its name, "Footnote Marker", is what has to
    // appear in the script. ruleColour refers to record 30 in the same way.
    v.markerStyle = 20;
    v.startAt = 0x10005; // the low 16 bits
    v.restart = 2;
    v.markerA = 1;
    v.markerB = 1;
    v.spaceBetween = 28.34;
    v.prefixMode = 3;
    v.separator = "\t";
    v.firstBaseline = 6;
    v.stroke = 23081;
    v.ruleColour = 30;
    v.ruleTint = 40;
    v.ruleOverprint = 1;
    v.gapTint = 60;
    // Seven bytes of padding put the options at an odd offset, so a reader that tried only aligned
    // positions would miss them.
    b.record(10, ClassOptions, zeros(7) + options(v));
    b.record(20, ClassStyle, styleName("Footnote Marker"));
    // The components are stored as fractions: red 1, green 0 and blue 0 come out as 255, 0 and 0
    // in the swatch name and its colorValue.
    b.record(30, ClassColour, rec(0x1F01, u32(5) + zeros(2) + f64(1) + f64(0) + f64(0)));
    open();
    reader().ReadFootNoteInfo(10);
    // Stops the test here if nothing was appended, since lines() needs an element to work on.
    ASSERT_EQ(reader().footnoteOptionList.size(), 1);
    EXPECT_TRUE(onDocument());
    // Every line, in its order.
    const char *const expected[] = {
        "myDocument.footnoteOptions.footnoteNumberingStyle=1298231906;\n",
        "myDocument.footnoteOptions.startAt=5;\n",
        "myDocument.footnoteOptions.ruleOn=true;\n",
        "myDocument.footnoteOptions.spaceBetween=28.34;\n",
        "myDocument.footnoteOptions.ruleOverprint=true;\n",
        "myDocument.footnoteOptions.ruleGapTint=60;\n",
        "myDocument.footnoteOptions.ruleTint=40;\n",
        "myDocument.footnoteOptions.ruleLineWeight=1;\n",
        "myDocument.footnoteOptions.footnoteFirstBaselineOffset=FootnoteFirstBaseline.EMBOX_HEIGHT;\n",
        "try{\nmyDocument.footnoteOptions.restartNumbering=FootnoteRestarting.SPREAD_RESTART;\n}\ncatch (myError){\n}\n",
        "myDocument.footnoteOptions.showPrefixSuffix =1181774690;\n",
        "try{\nmyDocument.footnoteOptions.ruleType=\"Solid\";\n}\ncatch (myError){\n}\n",
        "myDocument.footnoteOptions.ruleColor = myColorSwatch([\"R=255 G=0 B=0\"]",
        "try{\nmyDocument.footnoteOptions.footnoteMarkerStyle=\"Footnote Marker\";\n}\ncatch (myError){\n}\n",
        "myDocument.footnoteOptions.markerPositioning=1181578096;\n",
        "myDocument.footnoteOptions.separatorText=\"^t\";\n",
        "myDocument.footnoteOptions.prefix=\"\";\n",
        "myDocument.footnoteOptions.suffix=\"\";\n",
    };
    const QString l = lines();
    int from = 0;
    for (const char *line : expected) {
        // Each search starts where the previous line was found, so a line that is present but too
        // early counts as missing.
        const int at = l.indexOf(QString::fromUtf8(line), from);
        EXPECT_GE(at, from) << line << "\nin:\n" << l.toStdString();
        // A missing line gives -1; qMax then keeps the old start, so one failure does not disturb
        // the search for the lines after it.
        from = qMax(from, at);
    }
    EXPECT_FALSE(l.contains("ruleGapOverprint") || l.contains("eosPlacement") || l.contains("ruleGapColor"));
    // The rule colour: one swatch of the reader's 0..255 values, three
    // components for RGB.
    EXPECT_TRUE(lines().contains("colorValue:[255.000000,0.000000,0.000000]"));
}

TEST_P(FootnoteOptions, CodesTheTablesDoNotListWriteNoLineAndTheLastRecordCounts)
{
    // The two marker values choose the positioning together: with a at 1, changing b from 1 to 0
    // gives a different code.
    const struct {
        quint16 a, b;
        const char *positioning;
    } markers[] = {{1, 1, "1181578096"}, {1, 0, "1181569904"}, {0, 0, "1181576816"}};
    for (int i = 0; i < 3; ++i) {
        OptionValues v;
        v.markerA = markers[i].a;
        v.markerB = markers[i].b;
        // 4242 is the numbering code without a table entry, so the third record alone must lack
        // the footnoteNumberingStyle line.
        v.numbering = i == 2 ? 4242 : 51719;
        v.stroke = 23082; // not a stroke of this record
        v.gapOverprint = 1;
        b.record(10 + quint32(i), ClassOptions, options(v));
    }
    open();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        reader().ReadFootNoteInfo(10 + i);
        ASSERT_EQ(reader().footnoteOptionList.size(), i + 1);
        const QString l = lines();
        EXPECT_TRUE(l.contains(QStringLiteral("markerPositioning=") + markers[i].positioning));
        EXPECT_EQ(l.contains("footnoteNumberingStyle"), i != 2);
        EXPECT_FALSE(l.contains("ruleType"));
        EXPECT_FALSE(l.contains("footnoteFirstBaselineOffset")); // code 3
        EXPECT_FALSE(l.contains("startAt") || l.contains("restartNumbering"));
        // The two checks do not overlap: "ruleGapOverprint" does not contain "ruleOverprint", so
        // the second half really tests the rule's own setting, left at 0 here.
        EXPECT_TRUE(l.contains("ruleGapOverprint=true;\n") && !l.contains("ruleOverprint"));
    }
    reader().ReadFootNoteInfo(99); // no such record: nothing appended
    EXPECT_EQ(reader().footnoteOptionList.size(), 3);
}

TEST_P(FootnoteOptions, AStoryWithThreeFootnotesAndTwoNotesIsRebuiltAtTheirPlaces)
{
    OptionValues v;
    v.restart = 1;
    v.startAt = 4;
    b.record(90, ClassOptions, options(v));
    // Main text of 20 characters; footnotes at 3, 11 and 18, notes at 7 and 15.
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(3), objectEntry(0x24F, 71), lengthEntry(3), objectEntry(0xA429, 72),
                                    lengthEntry(3), objectEntry(0x24F, 73), lengthEntry(3), objectEntry(0xA429, 74),
                                    lengthEntry(2), objectEntry(0x24F, 75)})
                   + textLengths({{20, 40}, {2, 71}, {3, 72}, {6, 73}, {2, 74}, {2, 75}})
                   + storyText({part(20, latin1("abc defg hij klm no ")), part(15, latin1("F1N-1F\r\n\"2\"N2F3"))})));
    open();
    TempRoot root;
    StandIn::resetAll();
    // The story's scripts look up their frame by name, so it must exist beforehand. With facing
    // pages off, each added page gets a spread of its own, which makes spreads.item(2) available.
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add(); d.documentPreferences.facingPages = false;"
        "d.pages.add(); d.pages.add(); d.spreads.item(2).textFrames.add().name = 'Spread2TxtFrame5';")));
    ScriptBridge::setRecorder([this](const QString &s) {
        scripts.append(s);
        return StandIn::runExtendScript(s);
    });
    // Comes before the story is read, because the footnote scripts carry the options that are in
    // the list when the anchors are walked.
    reader().ReadFootNoteInfo(90);
    // Failures are counted as a difference, so just those caused by reading the story matter.
    const int before = StandIn::scriptsFailed();
    readRecord(40);
    EXPECT_EQ(StandIn::scriptsFailed() - before, 0) << scripts.join("\n----\n").toStdString();
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    auto entries = [](const QJsonArray &list) {
        QStringList out;
        for (const QJsonValue &e : list)
            out << QString::number(e.toObject().value("position").toInt()) + ":" + e.toObject().value("text").toString();
        return out;
    };
    // Each object placed earlier moves the next by one: anchors 3, 7, 11, 15 and 18 land at 3, 8,
    // 13, 18 and 22. The carriage return and the line feed become a space each, so the second
    // footnote keeps its six characters.
    EXPECT_EQ(entries(NoteSummary::footnoteList(model)), (QStringList{"3:F1", "13:F  \"2\"", "22:F3"}));
    EXPECT_EQ(entries(NoteSummary::noteList(model)), (QStringList{"8:N-1", "18:N2"}));
    const QJsonObject options =
        model.value("kids").toObject().value("footnoteOptions").toObject().value("props").toObject();
    EXPECT_EQ(options.value("startAt").toInt(), 4);
    EXPECT_TRUE(QJsonDocument(options).toJson().contains("PAGE_RESTART")) << QJsonDocument(options).toJson().toStdString();
    // The recorder holds this fixture's pointer and must not outlive it. The checks since it was
    // set are EXPECTs, which do not return early, so this line is reached even when one fails.
    ScriptBridge::setRecorder(nullptr);
}

// A TEST_P body runs only for an instantiated suite; this gives the three tests above their byte
// orders.
VK_BOTH_BYTE_ORDERS(FootnoteOptions);

// The walk over a story's anchored objects, its scripts recorded.
class AnchoredWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These variables live outside the fixture and keep their values between tests, so each
        // test sets them afresh before the walk.
        bProsStop = false;
        bForMasterPage = false;
        Sp = 1;
        TextFrameName = QStringLiteral("Spread1TxtFrame2");
        // Nothing is executed here: the script is stored and reported as successful, so the walk
        // carries on as if the object had been made.
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts.append(s);
            return true;
        });
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        TextFrameName.clear();
    }
    static objectapplypos object(bool footnote, quint32 at, const QString &text)
    {
        objectapplypos o;
        (footnote ? o.isFootnote : o.isNote) = true;
        o.textPosition = at;
        o.text = text;
        // The length is what a footnote's run is matched by, so it is taken from the text to keep
        // the two in step.
        o.textLength = quint32(text.size());
        return o;
    }
    static Paragraphformating run(quint32 length, double size)
    {
        Paragraphformating p;
        p.runLength = length;
        p.pointSize = size;
        return p;
    }
    QStringList positions() const
    {
        QStringList out;
        // Digits are required, so the item(-1) through which a footnote's contents are set cannot
        // match. A script without a position adds an empty string, which keeps the list's indexes
        // equal to those of scripts.
        const QRegularExpression at(QStringLiteral("insertionPoints\\.item\\((\\d+)\\)"));
        for (const QString &s : scripts)
            out << at.match(s).captured(1);
        return out;
    }
    ReadRecords reader;
    QStringList scripts;
};

TEST_F(AnchoredWalk, EveryInsertedNoteAndFootnoteMovesTheLaterAnchors)
{
    reader.anchoredObjects = {object(false, 10, "a"), object(false, 20, ""), object(true, 25, ""),
                              object(false, 30, "c"), object(true, 40, "f")};
    reader.WriteAnchoredObjects();
    // The empty footnote makes nothing and moves nothing; the empty note is made.
    ASSERT_EQ(scripts.size(), 4);
    // The shift is the number of objects made so far: 10+0, 20+1, 30+2 and 40+3. Counting the
    // empty footnote as well would give 33 and 44 at the end.
    EXPECT_EQ(positions(), (QStringList{"10", "21", "32", "43"}));
    EXPECT_TRUE(scripts.at(1).contains("note.texts[0].contents =\"\"\n;"));
    EXPECT_FALSE(scripts.at(1).contains("appliedFont"));
    // The fallback font goes to the note's own text, never the frame's.
    EXPECT_TRUE(scripts.at(0).contains("var myTextObject =note.texts[0];\ntry{\nmyTextObject.appliedFont = "
                                       "app.fonts.item(\"Minion Pro\");\n"));
    EXPECT_FALSE(scripts.join("").contains("myTextFrame.texts"));
}

TEST_F(AnchoredWalk, AFootnoteTakesItsOwnRunAndTheOptionsInEffect)
{
    footnoteoptions first, second;
    first.startAt = 3;
    second.startAt = 5;
    reader.footnoteOptionList = {first, second};
    reader.anchoredObjects = {object(true, 4, "ab"), object(true, 9, "cd"), object(true, 12, "xyz")};
    // Both two-character footnotes fit the first two runs by length, so "cd" can get size 7 only
    // if the run of size 9 was used up by "ab".
    reader.characterRuns = {run(2, 9), run(2, 7), run(1, 0)};
    reader.WriteAnchoredObjects();
    ASSERT_EQ(scripts.size(), 3);
    EXPECT_TRUE(scripts.at(0).contains("myTextObject.pointSize =9;\n"));
    EXPECT_TRUE(scripts.at(1).contains("myTextObject.pointSize =7;\n"));
    // No run of its length: the last run examined, of size 0, sets no size.
    EXPECT_FALSE(scripts.at(2).contains("pointSize"));
    // The two matched runs have been removed from the list; the one that fitted no footnote stays.
    EXPECT_EQ(reader.characterRuns.size(), 1);
    for (const QString &s : scripts) {
        // Of the two option records the last one counts, and it is written into every footnote's
        // script, not just the first.
        EXPECT_TRUE(s.contains("myDocument.footnoteOptions.startAt=5;\n"));
        EXPECT_FALSE(s.contains("startAt=3"));
    }
}

TEST(NoteScripts, AFootnoteScriptWithLineBreaksAndQuotes)
{
    // The leading true selects masterSpreads instead of spreads, and the 1 is the index in
    // masterSpreads.item(1).
    const StoryScripts::Frame master{true, 1, 0, QStringLiteral("Spread0TxtFrame1")};
    // Compared as a whole, so order and spacing count too. Each half of the line break turns into
    // a space, the quotes are escaped to keep the script's string literal intact, and default
    // options add no footnoteOptions line.
    EXPECT_EQ(NoteScripts::footnoteScript(master, 7, QStringLiteral("a\r\nb \"q\""), 7, 0, footnoteoptions()),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var masterSpread=myDocument.masterSpreads.item(1);\n"
                             "var myTextFrame = masterSpread.textFrames.item(\"Spread0TxtFrame1\");\n"
                             "var insertionPoint=myTextFrame.parentStory.insertionPoints.item(7);\n"
                             "var footnote=insertionPoint.footnotes.add(1701733408);\n"
                             "footnote.insertionPoints.item(-1).contents = \"a  b \\\"q\\\"\"\n"
                             "var myTextObject =footnote.characters.itemByRange(0,7);\n"
                             "try{\nmyTextObject.appliedFont = app.fonts.item(\"Minion Pro\");\n"
                             "myTextObject.fontStyle = \"Regular\";\n}\ncatch(myError){\n}\n"
                             "myTextObject.justification = Justification.leftAlign;\n"));
}

} // namespace
