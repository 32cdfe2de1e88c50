// Long stories under damage. A story of three text records, as long stories
// are stored (a list record naming the text records in order, each record
// naming the one before and after it), whose middle record cannot be read:
// the story comes back as the text around it, a note names what was lost and
// where, and a character run, an anchored bookmark and a text hyperlink after
// the gap land on their words in the stand-in.
#include "StoryTestFixture.h"

#include "InDesignStandIn.h"
#include "platform/Paths.h"
#include "script/ScriptBridge.h"
#include "support/HeadlessRepair.h"
#include "support/TableSummary.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

namespace {

using Shape = DocumentBuilder::Shape;

// `n` characters of words that tell where they stand ("b0042 " ...).
QByteArray words(char tag, int n)
{
    QByteArray out;
    for (int i = 0; out.size() < n; ++i)
        out += tag + QByteArray::number(i).rightJustified(4, '0') + ' ';
    return out.left(n);
}

class LongStory : public StoryFixture {
protected:
    static constexpr quint32 List = 30, StoryObject = 31, Lengths = 32, Anchors = 33, Runs = 34;

    struct Damage {
        const char *what;
        QList<quint32> ids; // the text records, in chain order
        Shape middle;
        bool middleStored;
        // Changes the built document (b.layout() tells where things went).
        std::function<void(QByteArray &, const DocumentBuilder &)> change;
        int kept;         // characters of the middle record that come back
        const char *note; // the note that names the gap
        int tail = 0;     // and characters of its end that come back after the gap
        // Records the document holds besides the story's.
        std::function<void(DocumentBuilder &)> add = nullptr;
        int padding = 0; // bytes the middle record's block holds after its content
    };

    QByteArray first = words('a', 1200);
    QByteArray last = words('c', 100) + "Harbour lights at dusk." + words('c', 777);

    // The middle record's text for its shape.
    static QByteArray middleText(Shape shape)
    {
        return words('b', shape == Shape::WholePageAndRest ? 4200
                              : shape == Shape::WholePage   ? 2900
                              : shape == Shape::SplitOverTwoPages ? 1600
                                                                 : 600);
    }

    // The story: its three text records, its text lengths (the main text
    // alone), an anchored bookmark before "dusk." and a character run on
    // "lights", in records of their own, read in the order the frame's
    // references list them.
    void readLongStory(const Damage &c)
    {
        const QByteArray middle = middleText(c.middle);
        QList<DocumentBuilder::TextRecord> records = {{c.ids.at(0), first, Shape::Slotted},
                                                      {c.ids.at(1), middle, c.middle},
                                                      {c.ids.at(2), last, Shape::Slotted}};
        records[1].stored = c.middleStored;
        records[1].padding = c.padding;
        b.longStoryText(List, StoryObject, records);
        const quint32 total = quint32(first.size() + middle.size() + last.size());
        const quint32 lights = quint32(first.size() + middle.size() + 108);
        b.record(Lengths, 0x27E, story(textLengths({{total, StoryObject}})));
        b.record(Anchors, 0xCA13,
                 story(anchoredObjects({lengthEntry(lights + 10), objectEntry(0x1353C, 0x7700), lengthEntry(total - lights - 10)})));
        b.record(Runs, 0x235, story(characterRuns({{lights, 0}, {6, 0}, {total - lights - 6, 0}})));
        if (c.add)
            c.add(b);
        damage = [&](QByteArray &doc) {
            if (c.change)
                c.change(doc, b);
        };
        open();
        // A bookmark of the document goes to the anchor.
        reader().bookmarkNames = {bookmarkname{0x7700, QStringLiteral("Dusk"), 0x7701, 0, 0x7700}};
        reader().bookmarksRead = true;
        for (quint32 id : {Lengths, Anchors, Runs, c.ids.at(0)})
            readRecord(id);
        hyperlink h;
        h.textSourceStart = qint32(lights);
        h.textSourceLength = 9;
        h.destination = QStringLiteral("http://harbour.example");
        reader().textHyperlinks = {h};
        reader().CreateHyperlink();
        reader().WriteBookmarks();
        damage = nullptr;
    }

    void TearDown() override
    {
        StandIn::resetAll();
        StoryFixture::TearDown();
    }

};
VK_BOTH_BYTE_ORDERS(LongStory);

void zeroPage(QByteArray &doc, int page)
{
    doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize, QByteArray(DocumentBuilder::PageSize, '\0'));
}

// The word after a text record's parts that says how many characters the
// record holds, at the end of its last piece `last`.
void heldWord(QByteArray &doc, const DocumentBuilder &b, const DocumentBuilder::Piece &last, quint32 characters)
{
    doc.replace(int(DocumentBuilder::pageStart(last.page) + last.blockOffset + last.length - 12), 4, b.u32(characters));
}

// The characters the list of the story's text records gives record `id`.
void listedWord(QByteArray &doc, const DocumentBuilder &b, quint32 id, quint32 was, quint32 characters)
{
    const int at = doc.indexOf(b.u32(was) + b.u32(id));
    ASSERT_GE(at, 0);
    doc.replace(at, 4, b.u32(characters));
}

} // namespace

TEST_P(LongStory, TheTextAroundARecordThatCannotBeReadComesBackAndEverythingAfterItLandsRight)
{
    const auto piece = [](const DocumentBuilder &b, quint32 id, int k) { return b.layout().pieces.value(id).at(k); };
    const Damage cases[] = {
        // The whole page holds the record's start, its first three parts and
        // most of the fourth; the rest holds the last 130 characters of the
        // fourth (the end of a run whose header was on the page), the fifth
        // (200 characters) and the words that name the next record. What the
        // rest holds comes back: only what the page held is lost.
        {"a middle record of a whole page and a slotted rest, its whole page zeroed",
         {41, 42, 43}, Shape::WholePageAndRest, true,
         [&](QByteArray &doc, const DocumentBuilder &b) { zeroPage(doc, piece(b, 42, 0).page); }, 0,
         "3870 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words \"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: part of "
         "record 42, text record 2 of 3, lies on a page of the document that is missing or damaged. The rest of the "
         "story came back.", 330},
        // The same, and the word after the parts that says how many
        // characters the record holds damaged too (more than its 4308 bytes
        // can hold): the list of the story's text records says it instead,
        // so the characters lost are counted as before and what follows the
        // gap keeps its place.
        {"a whole page zeroed and a count of characters no record holds",
         {41, 42, 43}, Shape::WholePageAndRest, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             zeroPage(doc, piece(b, 42, 0).page);
             heldWord(doc, b, piece(b, 42, 1), 100000);
         }, 0,
         "3870 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words \"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: part of "
         "record 42, text record 2 of 3, lies on a page of the document that is missing or damaged. The rest of the "
         "story came back.", 330},
        {"a whole page zeroed and a count of characters near 2^31",
         {41, 42, 43}, Shape::WholePageAndRest, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             zeroPage(doc, piece(b, 42, 0).page);
             heldWord(doc, b, piece(b, 42, 1), 0x7FFFFFFF);
         }, 0, "3870 characters of the story in frame Spread2TxtFrame5, after character 1200,", 330},
        {"a middle record of one whole page, zeroed",
         {41, 42, 43}, Shape::WholePage, true,
         [&](QByteArray &doc, const DocumentBuilder &b) { zeroPage(doc, piece(b, 42, 0).page); }, 0,
         "2900 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words \"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: record "
         "42, text record 2 of 3, lies"},
        // The whole page holds the first three parts and 870 characters of
        // the fourth; the rest holds the fourth's last 130, the fifth and the
        // words that name the next record. The fourth's characters on the
        // whole page come back: only what the rest held is lost.
        {"the slotted rest zeroed where it lies",
         {41, 42, 43}, Shape::WholePageAndRest, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             const DocumentBuilder::Piece rest = piece(b, 42, 1);
             doc.replace(int(DocumentBuilder::pageStart(rest.page) + rest.blockOffset), rest.length,
                         QByteArray(rest.length, '\0'));
         },
         3870,
         "330 characters of the story in frame Spread2TxtFrame5, after character 5070, right after the words \"...b0635 b0636 b0637 b0638 b0639 b0640 b0641 b0642 b0643 b0644\", could not be read: part of "
         "record 42, text record 2 of 3, lies"},
        // The rest's entry names a page that is gone, but its block is
        // where it was: no entry claims it, and its words (the record's
        // characters, the records before and after it) say whose end it is.
        {"the slotted rest's entry naming a page that is gone",
         {41, 42, 43}, Shape::WholePageAndRest, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             DocumentBuilder::putU32(doc, piece(b, 42, 1).infoEntry + 12, 0xFFFF);
         },
         4200, nullptr},
        // One block split over two pages, its first piece's page gone: the
        // second piece, which no entry claims, is found by the words that
        // close the record. Of the first part (1000 characters) it holds the
        // last 134, after a run header that was lost, and the second part
        // (600) whole: only the 866 characters the lost piece held are lost.
        {"a middle record split over two pages, the page of its first piece gone",
         {41, 42, 43}, Shape::SplitOverTwoPages, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             const DocumentBuilder::Piece split = piece(b, 42, 0);
             doc.replace(int(DocumentBuilder::pageStart(split.page) + split.blockOffset), split.length,
                         QByteArray(split.length, '\0'));
             DocumentBuilder::putU32(doc, split.infoEntry + 12, 0xFFFF);
         },
         0,
         "866 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words \"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: part of "
         "record 42, text record 2 of 3, lies",
         734},
        {"a middle record split over two pages, nothing damaged",
         {41, 42, 43}, Shape::SplitOverTwoPages, true, nullptr, 1600, nullptr},
        // The middle record's entry names a page that is gone while its
        // block is where it was: no entry claims that block, and the words
        // that close it say whose it is, so it comes back whole.
        {"record ids that descend, the middle one's entry naming a page that is gone",
         {90, 70, 50}, Shape::Slotted, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             DocumentBuilder::putU32(doc, piece(b, 70, 0).infoEntry + 12, 0xFFFF);
         },
         600, nullptr},
        // A second block that no entry claims ends with the same words: which
        // of the two is the record's is not known, and neither is taken.
        {"the middle one's entry naming a page that is gone, and another block that ends as it does",
         {90, 70, 50}, Shape::Slotted, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             DocumentBuilder::putU32(doc, piece(b, 70, 0).infoEntry + 12, 0xFFFF);
             DocumentBuilder::putU32(doc, piece(b, 99, 0).infoEntry + 12, 0xFFFF);
         },
         0, "600 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words \"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: record "
            "70, text record 2 of 3, lies", 0,
         [](DocumentBuilder &b) { b.record(99, 0x9999, DocumentBuilder::filler(40, 'q') + b.u32(600) + b.u32(90) + b.u32(50)); }},
        // The words that close the block lie a few bytes of padding before
        // its end: it is found all the same.
        {"record ids that descend, the middle one's entry naming a page that is gone, its block padded",
         {90, 70, 50}, Shape::Slotted, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             DocumentBuilder::putU32(doc, piece(b, 70, 0).infoEntry + 12, 0xFFFF);
         },
         600, nullptr, 0, nullptr, 4},
        {"record ids that descend, the middle one on a page that is gone",
         {90, 70, 50}, Shape::Slotted, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             const DocumentBuilder::Piece gone = piece(b, 70, 0);
             doc.replace(int(DocumentBuilder::pageStart(gone.page) + gone.blockOffset), gone.length,
                         QByteArray(gone.length, '\0'));
             DocumentBuilder::putU32(doc, gone.infoEntry + 12, 0xFFFF);
         },
         0, "600 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words \"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: record "
            "70, text record 2 of 3, lies"},
        // Its block zeroed with its slot-table entry, which then leads to
        // another record's block: the one note on the gap says so, and no
        // note of its own names the record again.
        {"a middle record zeroed with its slot-table entry",
         {41, 42, 43}, Shape::Slotted, true,
         [&](QByteArray &doc, const DocumentBuilder &b) { b.zeroBlockAndSlotEntry(doc, 42); }, 0,
         "600 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words \"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: record "
         "42, text record 2 of 3, lies on a page of the document that is missing or damaged (where its data page's "
         "slot table leads there is no block of it: its block or its entry in the slot table is damaged). The rest "
         "of the story came back."},
        // The middle record's last 312 bytes written over with zeros: the
        // end of its text and the words after its parts, which then say it
        // covers no character and is followed by none. Those words are not
        // believed: the list says where the story goes on, and the last
        // record comes back after the gap.
        {"the middle record's end and its words zeroed",
         {41, 42, 43}, Shape::Slotted, true,
         [&](QByteArray &doc, const DocumentBuilder &b) {
             const DocumentBuilder::Piece p = piece(b, 42, 0);
             doc.replace(int(DocumentBuilder::pageStart(p.page) + p.blockOffset + p.length - 312), 312,
                         QByteArray(312, '\0'));
         },
         300,
         "300 characters of the story in frame Spread2TxtFrame5, after character 1500, right after the words "
         "\"...b0040 b0041 b0042 b0043 b0044 b0045 b0046 b0047 b0048 b0049\", could not be read: the text of record "
         "42 is damaged there (302 bytes that do not read as the record's text were left out). The rest of the story came back."},
        {"a record the list names that the document does not hold",
         {41, 77, 43}, Shape::Slotted, false, nullptr, 0,
         "600 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words \"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: record 77, "
         "text record 2 of 3, could not be found in the document."},
        {"nothing damaged, record ids that descend", {90, 70, 50}, Shape::Slotted, true, nullptr, 600, nullptr},
    };
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        TempRoot root;
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        readLongStory(c);
        ScriptBridge::setRecorder(nullptr);
        EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();

        const QByteArray middle = middleText(c.middle);
        const QString text = QString::fromLatin1(first + middle.left(c.kept) + middle.right(c.tail) + last);
        const QStringList notes = reader().repairNotes.texts();
        if (c.note) {
            EXPECT_EQ(notes.filter(QLatin1String(c.note)).size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(notes.size(), c.note ? 1 : 0) << notes.join(QLatin1Char('\n')).toStdString();

        // The rebuilt story, and what lies after the gap: "lights" formatted
        // by its run, the bookmark before "dusk.", the link on "lights at".
        const qint64 lights = first.size() + c.kept + c.tail + 108;
        EXPECT_TRUE(scripts.join(QString()).contains(
            QStringLiteral("characters.itemByRange(%1,%2);").arg(lights).arg(lights + 5)));
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(), text);
        const QJsonObject report = HeadlessRepair::summarizeDocument(model);
        const QJsonArray bookmarks = report.value(QStringLiteral("bookmarks")).toArray();
        ASSERT_EQ(bookmarks.size(), 1);
        EXPECT_EQ(bookmarks.at(0).toObject().value(QStringLiteral("position")).toInt(), lights + 10);
        QString error;
        EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var src = app.activeDocument.hyperlinkTextSources.item(0).sourceText.contents;\n"
            "if (src != 'lights at') throw new Error('hyperlink on: ' + src);\n"), &error)) << error.toStdString();
        // The records read count as written, the lost one as named.
        for (quint32 id : c.ids)
            EXPECT_EQ(reader().storiesWritten.contains(id) || reader().storiesNamedLost.contains(id), true) << id;
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
    }
}

// A record whose first piece's page is gone, and whose word and list both
// say it held more than its pieces (a whole page and a slotted rest) hold:
// what is lost is counted as the pieces' bytes allow (less what came back),
// not as far as the document's size would.
TEST_P(LongStory, ALostCountNoOtherWordBoundsIsBoundedByTheRecordsPieces)
{
    TempRoot root;
    startStandIn();
    const Damage c{"a whole page zeroed and a count no record holds in its word and in the list",
                   {41, 42, 43}, Shape::WholePageAndRest, true,
                   [](QByteArray &doc, const DocumentBuilder &b) {
                       const DocumentBuilder::Piece page = b.layout().pieces.value(42).at(0);
                       zeroPage(doc, page.page);
                       heldWord(doc, b, b.layout().pieces.value(42).at(1), 100000);
                       listedWord(doc, b, 42, 4200, 100000);
                   },
                   0, nullptr};
    readLongStory(c);
    ScriptBridge::setRecorder(nullptr);
    const QStringList notes = reader().repairNotes.texts();
    ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes.first().startsWith(QLatin1String(
        "3974 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words")))
        << notes.first().toStdString();
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
}

// The story's anchored objects in a chain of three records (listed by record
// 60), the middle one on a page that is gone: the objects it held are named,
// and those of the record after it keep their places in the text.
TEST_P(LongStory, ObjectsAnchoredAfterALostRecordOfTheirChainKeepTheirPlaces)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the middle record's page gone" : "whole");
        b = DocumentBuilder(GetParam());
        scripts.clear();
        // Anchors at 5, 1500 and 3000 of a text of 4000 characters; each
        // record covers its text lengths and its one object.
        const auto objects = [&](quint32 before, quint32 kind, quint32 after, quint32 previous, quint32 next) {
            return story(u32(0x209) + u32(60) + u16(3) + lengthEntry(before) + objectEntry(kind, 0) + lengthEntry(after)
                         + u32(before + 1 + after) + u32(previous) + u32(next));
        };
        b.record(61, 0xCA13, objects(5, 0xCA64, 1000, 0, 62));
        b.record(62, 0xCA13, objects(494, 0xCA64, 1000, 61, 63));
        b.record(63, 0xCA13, objects(499, 0x1353C, 1000, 62, 0));
        b.record(60, 0x208, rec(0x20E, u32(61) + u32(StoryObject))
                                + rec(0x261, u16(3) + u32(1006) + u32(61) + u32(1495) + u32(62) + u32(1500) + u32(63)));
        b.record(Lengths, 0x27E, story(textLengths({{4000, StoryObject}})));
        b.longStoryText(List, StoryObject, {{41, words('a', 2000)}, {42, words('b', 2000)}});
        damage = [&](QByteArray &doc) {
            if (gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(62).first().infoEntry + 12, 0xFFFF);
        };
        open();
        damage = nullptr;
        // The objects' places as read, before the text's record writes the
        // story (and the story's objects go with it).
        for (quint32 id : {Lengths, 61u})
            readRecord(id);
        QList<quint32> positions;
        for (const objectapplypos &object : qAsConst(reader().anchoredObjects))
            positions << object.textPosition;
        readRecord(41);
        EXPECT_EQ(positions, gone ? (QList<quint32>{5, 3000}) : (QList<quint32>{5, 1500, 3000}));
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes, gone ? QStringList{QStringLiteral(
                                    "The objects anchored in the story in frame Spread2TxtFrame5 between character "
                                    "1006 and character 2501 (tables, notes, footnotes, anchored frames, bookmarks) "
                                    "could not be read: record 62, anchored-object record 2 of 3, lies on a page of "
                                    "the document that is missing or damaged. The story's text came back without "
                                    "them.")}
                              : QStringList())
            << notes.join(QLatin1Char('\n')).toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
    }
}

// Three text records of one story, each stored as a whole page, a slotted
// piece and a whole page for its rest, the three slotted pieces on one data
// page, which is zeroed: what each record held before and after its piece on
// that page comes back, the parts of a record cut there included, and each
// record's note names exactly the characters that page held of it.
TEST_P(LongStory, ASlottedPageThatHeldTheMiddleOfSeveralRecordsCostsOnlyWhatItHeld)
{
    // The story begins in a slotted record of its own, where the walk of
    // the page item meets it.
    const QList<DocumentBuilder::TextRecord> records = {{40, words('z', 600), Shape::Slotted},
                                                        {41, words('a', 7100), Shape::AroundSlottedPiece},
                                                        {42, words('b', 7100), Shape::AroundSlottedPiece},
                                                        {43, words('c', 7100), Shape::AroundSlottedPiece}};
    qint32 total = 0;
    for (const auto &record : records)
        total += record.text.size();
    // The text lengths, the list and the first record fill a data page
    // (with records nothing reads), so that the slotted pieces go to one
    // of their own.
    b.record(Lengths, 0x27E, story(textLengths({{quint32(total), StoryObject}})));
    b.record(90, 0x9999, QByteArray(2496, 'x'));
    b.record(91, 0x9999, QByteArray(300, 'x'));
    b.longStoryText(List, StoryObject, records);
    damage = [&](QByteArray &doc) {
        const int page = b.layout().pieces.value(41).at(1).page;
        for (quint32 id : {42u, 43u})
            ASSERT_EQ(b.layout().pieces.value(id).at(1).page, page);
        for (quint32 id : {Lengths, List, 40u})
            ASSERT_NE(b.layout().pieces.value(id).at(0).page, page);
        zeroPage(doc, page);
    };
    open();
    damage = nullptr;
    readRecord(Lengths);
    readRecord(40);

    // The characters whose bytes lay in the zeroed piece: the builder's
    // records hold parts of 1000 characters in runs of 255, one byte each.
    const auto offsetOf = [](int k) {
        return 18 + (k / 1000) * 1016 + 8 + ((k % 1000) / 255) * 257 + 2 + (k % 1000) % 255;
    };
    QString expected;
    QStringList notes;
    for (const auto &record : records) {
        if (record.shape == Shape::Slotted) {
            expected += QString::fromLatin1(record.text);
            continue;
        }
        // The note places the gap in the rebuilt text: after the characters
        // kept before it.
        int lost = 0, firstLost = -1, keptBefore = -1;
        for (int k = 0; k < record.text.size(); ++k) {
            const int at = offsetOf(k);
            if (at >= 3952 && at < 3952 + DocumentBuilder::MiddlePieceLength) {
                ++lost;
                if (firstLost < 0) {
                    firstLost = k;
                    keptBefore = expected.size();
                }
                continue;
            }
            expected += QLatin1Char(record.text.at(k));
        }
        ASSERT_GT(lost, 0);
        ASSERT_LT(lost, DocumentBuilder::MiddlePieceLength);
        notes << QStringLiteral("%1 characters of the story in frame Spread2TxtFrame5, after character %2,")
                     .arg(lost)
                     .arg(keptBefore);
    }
    const QStringList written = reader().repairNotes.texts();
    EXPECT_EQ(written.size(), 3) << written.join(QLatin1Char('\n')).toStdString();
    for (const QString &note : qAsConst(notes))
        EXPECT_EQ(written.filter(note).size(), 1) << note.toStdString() << "\n"
                                                  << written.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(scripts.join(QString()).contains(QStringLiteral("myTextFrame.contents =\"") + expected + "\""));
    reader().ResetStoryRunState();
}

// The note on a gap names the page where the gap's text stood as the
// rebuilt document numbers its pages: the frame's spread was made third
// (its pages counted 3 then) and then moved to the front of the document,
// as the spread order does; InDesign is asked once every page is in its
// place.
TEST_P(LongStory, AGapNoteNamesThePageOfTheRebuiltDocumentInItsOrder)
{
    TempRoot root;
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
    startStandIn();
    Damage c{"a record the list names that the document does not hold", {41, 77, 43}, Shape::Slotted, false,
             nullptr, 0, nullptr};
    readLongStory(c);
    // The frame is made large enough to show the whole story: the gap's text
    // stands in it.
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.activeDocument; d.spreads.item(2).move(LocationOptions.AT_BEGINNING, d);\n"
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.textFrames.itemByName('Spread2TxtFrame5').geometricBounds = [0, 0, 2000, 600];\n")));
    reader().PlaceStoryNotes();
    const QStringList notes = reader().repairNotes.texts();
    EXPECT_EQ(notes.filter(QStringLiteral("600 characters of the story in frame Spread2TxtFrame5 on page 1 of the "
                                          "rebuilt document, after character 1200"))
                  .size(),
              1)
        << notes.join(QLatin1Char('\n')).toStdString();
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
}

// Stories whose lists say a record the document does not hold held half the
// document's bytes: such a record can have held no more than the bytes no
// record accounts for, so that together they claim no more than those, less
// what the others claimed; a record whose list says more than is left, or
// more than the document holds at all (2^32 - 1), is named with its count not
// known. Each is named once.
TEST_P(LongStory, LostRecordsTogetherClaimNoMoreThanTheDocumentHolds)
{
    constexpr int Stories = 5;
    const auto base = [](int i) { return quint32(200 + 10 * i); };
    for (int i = 0; i < Stories; ++i)
        b.longStoryText(base(i), base(i) + 1,
                        {{base(i) + 2, words('a', 300)}, {base(i) + 3, words('b', 50), Shape::Slotted, false}});
    damage = [&](QByteArray &doc) {
        for (int i = 0; i < Stories; ++i)
            listedWord(doc, b, base(i) + 3, 50, i == Stories - 1 ? 0xFFFFFFFFu : quint32(doc.size() / 2));
    };
    open();
    damage = nullptr;
    const qint64 size = FileSize;
    ASSERT_GT(size, 0);
    // What the records the document holds take of it (their blocks): no
    // missing record had room there.
    qint64 blocks = 0;
    for (const BlockInfo &info : qAsConst(reader().blockInfoTable))
        blocks += info.length;
    for (int i = 0; i < Stories; ++i) {
        readRecord(base(i) + 2);
        reader().ResetStoryRunState();
    }
    const QStringList notes = reader().repairNotes.texts();
    ASSERT_EQ(notes.size(), Stories) << notes.join(QLatin1Char('\n')).toStdString();
    qint64 claimed = 0;
    int unknown = 0;
    const QRegularExpression count(QStringLiteral("^The last (\\d+) characters of the story"));
    for (int i = 0; i < Stories; ++i) {
        const QStringList named = notes.filter(QStringLiteral("record %1, text record 2 of 2, could not be found in "
                                                              "the document.")
                                                   .arg(base(i) + 3));
        ASSERT_EQ(named.size(), 1) << i;
        const QRegularExpressionMatch m = count.match(named.first());
        if (m.hasMatch())
            claimed += m.captured(1).toLongLong();
        else
            unknown += named.first().contains(QLatin1String("(how many is not known)")) ? 1 : 0;
        if (i == Stories - 1)
            EXPECT_FALSE(m.hasMatch()) << named.first().toStdString();
    }
    EXPECT_GT(claimed, 0);
    EXPECT_LE(claimed, size - blocks);
    EXPECT_GE(unknown, 2);
}

// Text records lost one after the other hold one stretch of the text: one
// note names it, with the records. Where text was read between two lost
// records, each stretch has its note, placed in the rebuilt text (the
// characters that could not be read are not in it).
TEST_P(LongStory, OneNoteAStretchWhateverRecordsItRunsOver)
{
    struct Case {
        const char *what;
        QList<bool> stored; // per text record after the first
        QStringList notes;
        bool countsLost = false; // the list gives each lost record more characters than the document holds
    };
    const QString after = QStringLiteral("of the story in frame Spread2TxtFrame5, after character %1, right after the "
                                         "words \"%2\", could not be read: %3 could not be found in the document. "
                                         "The rest of the story came back.");
    const QString aWords = QStringLiteral("...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199");
    const Case cases[] = {
        {"two records lost one after the other", {false, false, true, true},
         {QStringLiteral("150 characters ") + after.arg(1200).arg(aWords, "record 42, text record 2 of 5, and record 43")}},
        {"text read between two lost records", {false, true, false, true},
         {QStringLiteral("50 characters ") + after.arg(1200).arg(aWords, "record 42, text record 2 of 5,"),
          QStringLiteral("50 characters ")
              + after.arg(1300).arg(QStringLiteral("...c0007 c0008 c0009 c0010 c0011 c0012 c0013 c0014 c0015 c001"),
                                    "record 44, text record 4 of 5,")}},
        // How many characters each held is not known: the stretch is still
        // one, its count not known.
        {"two records lost one after the other, their counts not known", {false, false, true, true},
         {QStringLiteral("Characters of the story in frame Spread2TxtFrame5 after character 1200, right after the "
                         "words \"%1\" (how many is not known) could not be read: record 42, text record 2 of 5, "
                         "and record 43 could not be found in the document. The rest of the story came back.")
              .arg(aWords)},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        QList<DocumentBuilder::TextRecord> records{{41, first}};
        const QByteArray texts[] = {words('b', 50), words('c', 100), words('d', 50), words('e', 100)};
        for (int i = 0; i < 4; ++i)
            records.append({quint32(42 + i), texts[i], Shape::Slotted, c.stored.at(i)});
        b.longStoryText(List, StoryObject, records);
        if (c.countsLost)
            damage = [&](QByteArray &doc) {
                listedWord(doc, b, 42, 50, 0xFFFFFFFFu);
                listedWord(doc, b, 43, 100, 0xFFFFFFFFu);
            };
        readStory({41});
        damage = nullptr;
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes, c.notes);
        reader().repairNotes = RepairNotes();
        reader().ResetStoryRunState();
    }
}

// A story's list names 300 records the document does not hold between two
// it holds: the walk gives each up as a gap as long as the document could
// hold that many records, then the rest of those that follow in one, and goes
// on to the record after them, whose text comes back. The stretch they held
// is one, named in one note.
TEST_P(LongStory, ARecordListOfRecordsThatAreNotThereCostsOneGapPastWhatTheDocumentHolds)
{
    constexpr int Missing = 300;
    QList<DocumentBuilder::TextRecord> records{{41, words('a', 1200)}};
    for (int i = 0; i < Missing; ++i)
        records.append({quint32(1000 + i), words('b', 10), Shape::Slotted, false});
    records.append({43, last});
    b.longStoryText(List, StoryObject, records);
    open();
    readRecord(41);
    // One stretch, one note: the records are named by their count, the
    // stretch where it lies in the text.
    const QStringList notes = reader().repairNotes.texts();
    ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes.first().startsWith(QStringLiteral("%1 characters of the story in frame Spread2TxtFrame5, after "
                                                        "character 1200, ")
                                             .arg(10 * Missing)))
        << notes.first().toStdString();
    EXPECT_TRUE(notes.first().endsWith(QStringLiteral("could not be read: record 1000, text record 2 of %1, and the %2 "
                                                      "records its list names after it could not be found in the "
                                                      "document. The rest of the story came back.")
                                           .arg(Missing + 2)
                                           .arg(Missing - 1)))
        << notes.first().toStdString();
    for (int i = 0; i < Missing; ++i)
        EXPECT_TRUE(reader().storiesNamedLost.contains(quint32(1000 + i))) << i;
    EXPECT_TRUE(reader().storiesWritten.contains(43));
    EXPECT_TRUE(contentsLine().contains(QString::fromLatin1(first + last))) << contentsLine().left(200).toStdString();
    reader().ResetStoryRunState();
}

// Random bytes written over a small text record from a place inside its
// first part on (its count of parts, its part's length, its run headers, up
// to the record's end): a part whose length now reaches past the record is
// damage, not text. The runs before the damage that hold text come back,
// nothing of the bytes written over is read as text, and one note names the
// characters lost (as many as the part's count leaves for those bytes, or as
// the story's list gives the record) with the record damaged.
TEST_P(LongStory, RandomBytesOverASmallTextRecordAreNamedNeverReadAsText)
{
    const QByteArray reach = "Have any question? Reach me out. " + words('b', 222); // one run of 255, one of 0
    const QByteArray small = reach + words('d', 45);
    struct Case {
        const char *what;
        int from;                // where the bytes written over begin, in the record's content
        quint32 partLength;      // what its part's length then reads (0: as written over)
        int kept;                // characters of the record that come back
        const char *note;        // the start of the note that names the stretch
        bool alone = false;      // the story is the record alone: its frame stays empty
    };
    // The content: the record's tag and size, the text's tag and list, the
    // count, the part's length and count, the first run's header.
    const int firstRun = 8 + 8 + 2 + 8 + 2;
    const Case cases[] = {
        {"from its count of parts on", 16, 0, 0,
         "300 characters of the story in frame Spread2TxtFrame5, after character 1200, right after the words "
         "\"...a0190 a0191 a0192 a0193 a0194 a0195 a0196 a0197 a0198 a0199\", could not be read: the text of record 42 "
         "is damaged there ("},
        {"from its second run on, its part's length past the record", firstRun + 255, 0x7FFFFFF0u, 255,
         "45 characters of the story in frame Spread2TxtFrame5, after character 1455, right after the words "
         "\"...b0027 b0028 b0029 b0030 b0031 b0032 b0033 b0034 b0035 b0036\", could not be read: the text of "
         "record 42 is damaged there ("},
        {"a story of that record alone, from its count of parts on", 16, 0, 0,
         "300 characters of the story in frame Spread2TxtFrame5, after character 0, could not be read: the text of "
         "record 42 is damaged there (",
         true},
    };
    TempRoot root;
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        startStandIn();
        scripts.clear();
        if (c.alone)
            b.longStoryText(List, StoryObject, {{42, small}});
        else
            b.longStoryText(List, StoryObject, {{41, first}, {42, small}});
        damage = [&](QByteArray &doc) {
            const DocumentBuilder::Piece piece = b.layout().pieces.value(42).first();
            const qint64 content = DocumentBuilder::pageStart(piece.page) + piece.blockOffset + 4;
            quint32 seed = 0x2545F491u;
            for (int i = c.from; i < piece.length - 4; ++i) {
                seed = seed * 1664525u + 1013904223u;
                doc[int(content + i)] = char(seed >> 24);
            }
            if (c.partLength)
                doc.replace(int(content + 18), 4, b.u32(c.partLength));
        };
        readStory({c.alone ? 42u : 41u});
        damage = nullptr;
        if (c.alone) {
            EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QString()).toStdString();
        } else {
            ASSERT_EQ(scripts.size(), 1);
            EXPECT_EQ(contentsLine(), QStringLiteral("myTextFrame.contents =\"")
                                          + QString::fromLatin1(first + small.left(c.kept)) + QStringLiteral("\"\n;"));
        }
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(notes.filter(QLatin1String(c.note)).size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        if (c.alone) {
            // Its frame stands, empty: the note names the page it stands on.
            reader().PlaceStoryNotes();
            EXPECT_EQ(reader().repairNotes.texts().filter(QStringLiteral("in frame Spread2TxtFrame5 on page 4 of the "
                                                                          "rebuilt document, after character 0,"))
                          .size(),
                      1)
                << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
        }
        reader().repairNotes = RepairNotes();
        reader().ResetStoryRunState();
    }
}
