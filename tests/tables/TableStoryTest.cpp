// A story that holds tables, as documents store it, read and rebuilt through
// the stand-in: the main text holds each table as its character and one
// continuation per further body row; the cells' texts follow the main text,
// each closed by a paragraph end; a table anchored in a cell's text lies
// past the main text. The rebuilt story holds the table once, at its place,
// and the inner table sits in its cell.
#include "stories/StoryTestFixture.h"

#include "InDesignStandIn.h"
#include "platform/Paths.h"
#include "script/NoteWording.h"
#include "script/ScriptBridge.h"
#include "support/HyperlinkSummary.h"
#include "support/TableSummary.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

class TableStory : public StoryFixture {
protected:
    // Records the previous save's copy of the block table placed (the last
    // save's table lost the page that placed them).
    QSet<quint32> placedByPreviousSave;
    void readerMade() override
    {
        StoryFixture::readerMade();
        reader().placedByPreviousSave = placedByPreviousSave;
    }
    static constexpr quint32 ClassTable = 0xB651;
    static constexpr quint32 ChainNext = 0x11613;
    // A table record of its grid alone: rows, columns, header rows and its
    // merged areas {row, column, rows, columns}.
    QByteArray table(quint32 rows, quint32 columns, quint32 header = 0,
                     const QList<QVector<quint32>> &merges = {}) const
    {
        QByteArray grid = u32(rows) + u32(columns) + u32(header) + u32(0) + u32(quint32(merges.size()));
        for (const QVector<quint32> &m : merges)
            for (quint32 v : m)
                grid += u32(v);
        return rec(46600, grid);
    }
    // Reads and rebuilds the story of record `id` through the stand-in: no
    // script may fail, nothing is noted (unless the caller checks the notes
    // itself); the rebuilt document's model.
    QJsonObject rebuilt(quint32 id, bool callerChecksNotes = false)
    {
        TempRoot root;
        // InDesign answers into the work folder.
        QDir().mkpath(Platform::workFolder());
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        readStory({id});
        ScriptBridge::setRecorder(nullptr);
        EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
        if (!callerChecksNotes) {
            EXPECT_TRUE(reader().repairNotes.isEmpty()) << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
        }
        return QJsonDocument::fromJson(StandIn::documentJson()).object();
    }
    // The anchored object: a record naming its table.
    QByteArray tableAnchor(quint32 tableId) const { return rec(ChainNext, u32(tableId)); }
    // A story whose main text fills most of a page of its own (its first
    // text record, 41) and anchors the table 100 (`tableRecord`) of three
    // cells, whose texts follow in record 42 from "cell text" of the second
    // on; read as a page item's lost record is with that page zeroed, its
    // frame standing empty in the stand-in.
    void readStoryWithoutItsMainText(const QByteArray &tableRecord)
    {
        const QByteArray main = QByteArray("Alpha beta.") + char(0x16) + char(0x17) + char(0x17)
            + QByteArray("Gamma delta. ").repeated(200) + "\r";
        const QByteArray cells[3] = {"first cell words\r", "second cell text\r", "third one\r"};
        const QByteArray text = main + cells[0] + cells[1] + cells[2];
        const int to = main.size() + cells[0].size() + 7;
        b.longStoryText(30, 31, {{41, text.left(to), DocumentBuilder::Shape::WholePage}, {42, text.mid(to)}});
        b.record(32, 0x27E,
                 story(textLengths({{quint32(main.size()), 31},
                                    {quint32(cells[0].size()), 100},
                                    {quint32(cells[1].size()), 100},
                                    {quint32(cells[2].size()), 100}})));
        b.record(33, 0xCA13,
                 story(anchoredObjects(
                     {lengthEntry(11), objectEntry(ClassTable, 88), lengthEntry(quint32(main.size() - 12))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, tableRecord);
        damage = [&](QByteArray &doc) {
            const int page = b.layout().pieces.value(41).first().page;
            doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                        QByteArray(DocumentBuilder::PageSize, '\0'));
        };
        ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
        startStandIn();
        open();
        readRecord(33);
        readRecord(32);
        reader().ReadStoryFromLostRecord(41);
        damage = nullptr;
    }
    static QJsonArray storiesOf(const QByteArray &json)
    {
        return QJsonDocument::fromJson(json).object().value(QStringLiteral("stories")).toArray();
    }
    // A form box as a member or anchored object names it: the spline 71 holds
    // the frame 73 (class 0x263 over 0x227); the story object 74 lists its
    // child 75, which names the text record 80 ("Yes"); the frame list 76
    // names the story object and the frame.
    void formBox()
    {
        b.record(71, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(72)));
        b.record(72, 0x263, rec(0x15B, zeros(8) + u32(1) + u32(73)));
        b.record(73, 0x227, rec(0x999, zeros(8)));
        b.record(74, 0x201, rec(0x223, u32(6) + u16(1) + u32(75) + u32(0)));
        b.record(75, 0x234, rec(0x210, u32(80) + u32(74)));
        const QByteArray yes = QByteArray("Yes\r");
        b.record(80, ClassStoryRecord,
                 story(textLengths({{4, 80}}) + storyText({part(quint32(yes.size()), latin1(yes))})));
        b.record(76, 0x23C, story(u32(0x29F) + u32(0x38) + u32(74) + u32(73) + zeros(0x30)));
    }
};
VK_BOTH_BYTE_ORDERS(TableStory);

} // namespace

TEST_P(TableStory, TablesComeBackInTheirStoryAndInsideTheirCell)
{
    // "ab", a 2 x 2 table of two body rows, "cd". Its cells: "x", the inner
    // 1 x 2 table, empty, "y"; the inner table's cells: "p", "q".
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    const QByteArray cells = QByteArray("x\r") + char(0x16) + QByteArray("\r\ry\rp\rq\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(6),
                                    objectEntry(ClassTable, 89)})
                   + textLengths({{7, 40}, {2, 100}, {2, 100}, {1, 100}, {2, 100}, {2, 101}, {2, 101}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(89, 0x610, tableAnchor(101));
    b.record(100, ClassTable, table(2, 2));
    b.record(101, ClassTable, table(1, 2));

    const QJsonObject model = rebuilt(40);
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\r"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject outer = tables.at(0).toObject();
    EXPECT_EQ(outer.value(QStringLiteral("position")).toInt(), 2);
    EXPECT_EQ(outer.value(QStringLiteral("rows")).toInt(), 2);
    EXPECT_EQ(outer.value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x"), QString(QChar(0x16)), QString(), QStringLiteral("y")}));
    const QJsonArray nested = nestedTableList(model);
    ASSERT_EQ(nested.size(), 1);
    const QJsonObject inner = nested.at(0).toObject();
    EXPECT_EQ(inner.value(QStringLiteral("table")).toInt(), 0);
    EXPECT_FALSE(inner.value(QStringLiteral("in_nested")).toBool());
    EXPECT_EQ(inner.value(QStringLiteral("cell")).toInt(), 1);
    EXPECT_EQ(inner.value(QStringLiteral("position")).toInt(), 0);
    EXPECT_EQ(inner.value(QStringLiteral("cells")).toArray(), QJsonArray({QStringLiteral("p"), QStringLiteral("q")}));
    StandIn::resetAll();
}

// Tables read where the previous save left their records, or whose story's
// text records were read from there: each is named by its place and grid
// (its cells may hold what they held at that save). Records the previous
// save did not place name nothing.
TEST_P(TableStory, ATableReadFromThePreviousSavesPlaceIsNamedByItsPlaceAndGrid)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("c") + char(0x16) + QByteArray("d\r");
    const QByteArray cells = QByteArray("x\ry\rp\rq\r");
    const auto note = [](int at, quint32 record, const char *columns, const char *what) {
        return QStringLiteral("The table at character %1 (record %2, 1 row and %3) of the story in frame "
                              "Spread2TxtFrame5 was read from where the previous save left %4: a page of the "
                              "document's block table, which says where each record lies, is missing or damaged. "
                              "Its cells hold what they held at that save; what the last save changed in them is "
                              "lost.")
            .arg(at)
            .arg(record)
            .arg(QLatin1String(columns), QLatin1String(what));
    };
    struct Case {
        const char *what;
        QSet<quint32> older;
        QStringList notes;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"records of no table", {7, 9}, {}},
        {"the second table's record", {101},
         {note(4, 101, "3 columns", "its record")}},
        {"the story's text record", {40},
         {note(2, 100, "2 columns", "the story's text records"),
          note(4, 101, "3 columns", "the story's text records")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        placedByPreviousSave = c.older;
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(1),
                                        objectEntry(ClassTable, 89), lengthEntry(2)})
                       + textLengths({{7, 40}, {2, 100}, {2, 100}, {2, 101}, {2, 101}, {0, 101}})
                       + storyText({part(quint32(main.size()), latin1(main)),
                                    part(quint32(cells.size()), latin1(cells))})));
        b.record(88, ClassTable, rec(0x1044B, u32(4)) + rec(0xB67D, u32(100) + zeros(90)));
        b.record(89, ClassTable, rec(0x1044B, u32(4)) + rec(0xB67D, u32(101) + zeros(90)));
        b.record(100, 0xB604, table(1, 2));
        b.record(101, 0xB604, table(1, 3));
        const QJsonObject model = rebuilt(40, true);
        EXPECT_EQ(reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString(),
                  c.notes.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(tableList(model).size(), 2);
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
    placedByPreviousSave.clear();
}

// A table anchored in a cell whose record is gone is named with the cell and
// the table it stood in; the outer table keeps its other cells.
TEST_P(TableStory, ATableInACellWhoseRecordIsGoneIsNamedWithItsCell)
{
    // As above, without the inner table's record 101.
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    const QByteArray cells = QByteArray("x\r") + char(0x16) + QByteArray("\r\ry\rp\rq\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(6),
                                    objectEntry(ClassTable, 89)})
                   + textLengths({{7, 40}, {2, 100}, {2, 100}, {1, 100}, {2, 100}, {2, 101}, {2, 101}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(89, 0x610, tableAnchor(101));
    b.record(100, ClassTable, table(2, 2));

    const QJsonObject model = rebuilt(40, true);
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonArray got = tables.at(0).toObject().value(QStringLiteral("cells")).toArray();
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got.at(0).toString(), QStringLiteral("x"));
    EXPECT_EQ(got.at(3).toString(), QStringLiteral("y"));
    const QStringList notes = reader().repairNotes.texts().filter(QStringLiteral("it is not rebuilt"));
    ASSERT_EQ(notes.size(), 1) << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes.first().contains(QStringLiteral(", in the text of cell 2 (row 1, column 2) of table "
                                                      "Spread2TxtFrame50 (record 100, 2 rows and 2 columns), which "
                                                      "comes back without it, could not be read (record 101")))
        << notes.first().toStdString();
    // Its cells' texts stay in the story: at the end of its text, as the
    // running text holds no paragraph of its anchor.
    EXPECT_TRUE(notes.first().contains(QStringLiteral("The texts of its cells are kept at the end of the story's "
                                                      "text, a paragraph each.")))
        << notes.first().toStdString();
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString().toStdString(),
              (QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\rp\rq\r")).toStdString());
    StandIn::resetAll();
}

// A cell of several paragraphs keeps them: its paragraph ends come back as
// paragraph ends, not blanks; only the return that closes the cell goes.
TEST_P(TableStory, ACellKeepsItsParagraphs)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd\r");
    const QByteArray cells = QByteArray("one\rtwo\r\rfour\rlast\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88)})
                   + textLengths({{6, 40}, {14, 100}, {5, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(1, 2));

    const QJsonArray tables = tableList(rebuilt(40));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("one\rtwo\r\rfour"), QStringLiteral("last")}))
        << QJsonDocument(tables).toJson().toStdString();
    StandIn::resetAll();
}

// A grid whose counts are more than an InDesign table has (4,294,967,295 rows
// and columns; 100,000 of each; one count beyond and the other kept; more
// header rows than a table has) is rebuilt in the shape its four cell texts
// fill, every text in its cell, no script refused, and the note says so.
TEST_P(TableStory, AGridBeyondWhatATableHasTakesTheShapeItsCellTextsFill)
{
    const struct {
        quint32 rows, columns, header;
        int builtRows, builtColumns;
    } cases[] = {
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 4, 1},
        {100000, 100000, 0, 4, 1},
        {2, 0xFFFFFFFFu, 0, 2, 2},
        {0xFFFFFFFFu, 2, 0, 2, 2},
        {30, 2, 26, 2, 2},
        // Texts that do not fill the last row or column take one more.
        {0xFFFFFFFFu, 3, 0, 2, 3},
        {3, 0xFFFFFFFFu, 0, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, %3 header rows").arg(c.rows).arg(c.columns).arg(c.header).toStdString());
        b = DocumentBuilder(GetParam());
        const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd\r");
        const QByteArray cells = QByteArray("one\rtwo\rthree\rfour\r");
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88)})
                       + textLengths({{6, 40}, {4, 100}, {4, 100}, {6, 100}, {5, 100}})
                       + storyText({part(quint32(main.size()), latin1(main)),
                                    part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(c.rows, c.columns, c.header, {{0, 0, 2, 2}}));

        const QJsonArray tables = tableList(rebuilt(40, true));
        ASSERT_EQ(tables.size(), 1);
        const QJsonObject t = tables.at(0).toObject();
        EXPECT_EQ(t.value(QStringLiteral("rows")).toInt(), c.builtRows);
        EXPECT_EQ(t.value(QStringLiteral("columns")).toInt(), c.builtColumns);
        QJsonArray texts({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")});
        while (texts.size() < c.builtRows * c.builtColumns)
            texts.append(QString());
        EXPECT_EQ(t.value(QStringLiteral("cells")).toArray(), texts);
        const QStringList notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.first().contains(QStringLiteral("listed %1 and %2, more than an InDesign table has "
                                                          "(10050 rows, 200 columns): it is rebuilt as ")
                                               .arg(counted(c.rows, "row", "rows"), counted(c.columns, "column", "columns"))))
            << notes.first().toStdString();
        EXPECT_TRUE(notes.first().endsWith(QStringLiteral("the cells its 4 cell texts fill, without header, footer or "
                                                          "merged cells.")))
            << notes.first().toStdString();
        StandIn::resetAll();
        resetWorkingState();
    }
}

// A grid within what an InDesign table has that InDesign (here the stand-in,
// which makes at most 100,000 cells: 10,000 body rows of 11 columns are too
// many) makes smaller: the rows it made whole
// keep their cells' texts, and the note names the table, both shapes and the
// texts of the cells that were not made.
TEST_P(TableStory, ATableMadeSmallerThanItsGridSaysSo)
{
    const struct {
        quint32 rows, columns, header, footer;
        int builtRows, cut;
    } cases[] = {
        {10050, 11, 25, 25, 51, 0},
        {10000, 11, 0, 0, 1, 0},
        {10000, 11, 0, 0, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.rows).arg(c.columns).toStdString());
        b = DocumentBuilder(GetParam());
        const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd\r");
        // Row 0: "one", "two" and 9 empty cells; in the case that cuts, row
        // 1's first cell says "lost words".
        QByteArray cells = QByteArray("one\rtwo\r") + QByteArray(9, '\r');
        QList<std::pair<quint32, quint32>> lengths = {{6, 40}, {4, 100}, {4, 100}};
        for (int i = 0; i < 9; ++i)
            lengths.append({1, 100});
        if (c.cut) {
            cells += "lost words\r";
            lengths.append({11, 100});
        }
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88)}) + textLengths(lengths)
                       + storyText({part(quint32(main.size()), latin1(main)),
                                    part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        QByteArray grid = u32(c.rows) + u32(c.columns) + u32(c.header) + u32(c.footer) + u32(0);
        b.record(100, ClassTable, rec(46600, grid));

        const QJsonArray tables = tableList(rebuilt(40, true));
        ASSERT_EQ(tables.size(), 1);
        const QJsonObject t = tables.at(0).toObject();
        EXPECT_EQ(t.value(QStringLiteral("rows")).toInt(), c.builtRows);
        EXPECT_EQ(t.value(QStringLiteral("columns")).toInt(), 11);
        EXPECT_EQ(t.value(QStringLiteral("cells")).toArray().at(0).toString(), QStringLiteral("one"));
        EXPECT_EQ(t.value(QStringLiteral("cells")).toArray().at(1).toString(), QStringLiteral("two"));
        const QStringList notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.first().contains(
            QStringLiteral("stores %1 (%2 header and %3 footer rows) and 11 columns; InDesign made it %4 (%2 header "
                           "and %3 footer rows) and 11 columns: the rows and columns it did not make are left out")
                .arg(counted(c.rows, "row", "rows"))
                .arg(c.header)
                .arg(c.footer)
                .arg(counted(c.builtRows, "row", "rows"))))
            << notes.first().toStdString();
        EXPECT_EQ(notes.first().contains(QStringLiteral("; the texts of their 1 cell are kept in the story's text "
                                                        "right after the table, a paragraph each. They held: "
                                                        "\"lost words\"")),
                  c.cut == 1)
            << notes.first().toStdString();
        StandIn::resetAll();
        resetWorkingState();
    }
}

// The texts of the cells a table made smaller than its grid does not have
// stand in the story's text, a paragraph each, right after the paragraph of
// its anchor (after the story's last paragraph when it is not closed), and
// what is anchored after them (a table in a later paragraph) lands at its
// own character; what is anchored before them in the same paragraph stays.
TEST_P(TableStory, TheTextsOfCellsATableMadeSmallerDoesNotHaveStandInTheStoryAfterIt)
{
    const struct {
        const char *what;
        QByteArray main;
        QList<quint32> gaps; // before each table's anchor: the smaller one, then a 1 x 2 one
        QString text;        // the rebuilt story's text
        int laterTable;      // where the 1 x 2 table stands (-1: none)
    } cases[] = {
        {"a later paragraph", QByteArray("ab\x16" "cd\ref\x16" "gh\r"), {2, 5},
         QStringLiteral("ab\x16" "cd\rlost words\rmore\ref\x16" "gh\r"), 24},
        {"the same paragraph", QByteArray("ab\x16" "c\x16" "d\ref"), {2, 1},
         QStringLiteral("ab\x16" "c\x16" "d\rlost words\rmore\ref"), 4},
        {"the story's last paragraph, not closed", QByteArray("ab\x16" "cd"), {2},
         QStringLiteral("ab\x16" "cd\rlost words\rmore"), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        // Row 0 of the 10,000 x 11 grid (the stand-in makes one row of it):
        // "one", "two" and 9 empty cells; then two cells of row 1.
        QByteArray cells = QByteArray("one\rtwo\r") + QByteArray(9, '\r') + "lost words\rmore\r";
        QList<std::pair<quint32, quint32>> lengths = {{quint32(c.main.size()), 40}, {4, 100}, {4, 100}};
        for (int i = 0; i < 9; ++i)
            lengths.append({1, 100});
        lengths.append({11, 100});
        lengths.append({5, 100});
        QList<QByteArray> objects = {lengthEntry(c.gaps.at(0)), objectEntry(ClassTable, 88)};
        if (c.gaps.size() > 1) {
            cells += "p\rq\r";
            lengths.append({2, 101});
            lengths.append({2, 101});
            objects << lengthEntry(c.gaps.at(1)) << objectEntry(ClassTable, 89);
        }
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects(objects) + textLengths(lengths)
                       + storyText({part(quint32(c.main.size()), latin1(c.main)),
                                    part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, rec(46600, u32(10000) + u32(11) + u32(0) + u32(0) + u32(0)));
        b.record(89, 0x610, tableAnchor(101));
        b.record(101, ClassTable, table(1, 2));

        const QJsonObject model = rebuilt(40, true);
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString().toStdString(), c.text.toStdString());
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), c.laterTable < 0 ? 1 : 2);
        EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), 2);
        if (c.laterTable >= 0) {
            EXPECT_EQ(tables.at(1).toObject().value(QStringLiteral("position")).toInt(), c.laterTable);
            EXPECT_EQ(tables.at(1).toObject().value(QStringLiteral("cells")).toArray(),
                      QJsonArray({QStringLiteral("p"), QStringLiteral("q")}));
        }
        const QStringList notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.first().contains(
            QStringLiteral("InDesign made it 1 row (0 header and 0 footer rows) and 11 columns: the rows and columns "
                           "it did not make are left out; the texts of their 2 cells are kept in the story's text "
                           "right after the table, a paragraph each. They held: \"lost words more\" (15 characters).")))
            << notes.first().toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
        resetWorkingState();
    }
}

// Texts kept after one paragraph stand in their stored order, whichever
// were kept when the story was read (the cells' texts of a table whose record
// is lost) and whichever once a table was made smaller.
TEST_P(TableStory, TextsKeptAfterOneParagraphStandInTheirStoredOrder)
{
    const struct {
        const char *what;
        bool smallerFirst;
        QString text;
    } cases[] = {
        {"the smaller table first", true, QStringLiteral("ab\x16" "c d\rlost words\rmore\rp\rq\ref")},
        {"the lost table first", false, QStringLiteral("ab c\x16" "d\rp\rq\rlost words\rmore\ref")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        const QByteArray main = QByteArray("ab\x16" "c\x16" "d\ref");
        QByteArray smaller = QByteArray("one\rtwo\r") + QByteArray(9, '\r') + "lost words\rmore\r";
        QList<std::pair<quint32, quint32>> smallerLengths = {{4, 100}, {4, 100}};
        for (int i = 0; i < 9; ++i)
            smallerLengths.append({1, 100});
        smallerLengths.append({11, 100});
        smallerLengths.append({5, 100});
        const QList<std::pair<quint32, quint32>> lostLengths = {{2, 101}, {2, 101}};
        const QByteArray cells = c.smallerFirst ? smaller + "p\rq\r" : "p\rq\r" + smaller;
        const QList<std::pair<quint32, quint32>> lengths = QList<std::pair<quint32, quint32>>{{9, 40}}
            + (c.smallerFirst ? smallerLengths + lostLengths : lostLengths + smallerLengths);
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, c.smallerFirst ? 88 : 89),
                                        lengthEntry(1), objectEntry(ClassTable, c.smallerFirst ? 89 : 88)})
                       + textLengths(lengths)
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, rec(46600, u32(10000) + u32(11) + u32(0) + u32(0) + u32(0)));
        b.record(89, 0x610, tableAnchor(101)); // no record 101

        const QJsonObject model = rebuilt(40, true);
        EXPECT_EQ(model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text"))
                      .toString().toStdString(),
                  c.text.toStdString());
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.filter(QStringLiteral("the texts of their 2 cells are kept in the story's text right after "
                                              "the table")).size(), 1)
            << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(notes.filter(QStringLiteral("The texts of its cells are kept in the story's text right after the "
                                              "paragraph of its anchor")).size(), 1)
            << notes.join(QLatin1Char('\n')).toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
        resetWorkingState();
    }
}

// A table nested in a cell that InDesign made smaller: the texts of the
// cells it does not have go to the end of the text of the cell that holds
// it, a paragraph each; the story's own text is as stored.
TEST_P(TableStory, TheTextsOfCellsANestedTableMadeSmallerDoesNotHaveStandInItsCell)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    const QByteArray cells =
        QByteArray("x\r") + char(0x16) + QByteArray("\r\ry\rp\r") + QByteArray(10, '\r') + "lost words\r";
    QList<std::pair<quint32, quint32>> lengths = {{7, 40}, {2, 100}, {2, 100}, {1, 100}, {2, 100}, {2, 101}};
    for (int i = 0; i < 10; ++i)
        lengths.append({1, 101});
    lengths.append({11, 101});
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(6),
                                    objectEntry(ClassTable, 89)})
                   + textLengths(lengths)
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(89, 0x610, tableAnchor(101));
    b.record(100, ClassTable, table(2, 2));
    b.record(101, ClassTable, rec(46600, u32(10000) + u32(11) + u32(0) + u32(0) + u32(0)));

    const QJsonObject model = rebuilt(40, true);
    EXPECT_EQ(model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\r"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x"), QString(QChar(0x16)) + QStringLiteral("\rlost words"), QString(),
                          QStringLiteral("y")}));
    const QJsonArray nested = nestedTableList(model);
    ASSERT_EQ(nested.size(), 1);
    EXPECT_EQ(nested.at(0).toObject().value(QStringLiteral("cells")).toArray().at(0).toString(), QStringLiteral("p"));
    const QStringList notes = reader().repairNotes.texts();
    ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes.first().contains(
        QStringLiteral("; the texts of their 1 cell are kept at the end of the text of cell 2 (row 1, column 2) of "
                       "table Spread2TxtFrame50 (record 100, 2 rows and 2 columns), a paragraph each. They held: "
                       "\"lost words\"")))
        << notes.first().toStdString();
    StandIn::resetAll();
}

// A 3 x 4 table with a header row, a merge within row 1 and a 2 x 2 merge:
// the document keeps one text per cell of the merged table (eight), which
// come back in those cells.
TEST_P(TableStory, CellTextsGoToTheCellsOfTheMergedTable)
{
    const QByteArray main = QByteArray(1, char(0x16)) + char(0x17) + QByteArray("\r");
    QByteArray cells;
    QList<std::pair<quint32, quint32>> lengths = {{3, 40}};
    for (int i = 0; i < 8; ++i) {
        cells += "c" + QByteArray::number(i) + "\r";
        lengths.append({3, 100});
    }
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({objectEntry(ClassTable, 88), lengthEntry(2)}) + textLengths(lengths)
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(3, 4, 1, {{1, 0, 1, 2}, {1, 2, 2, 2}}));

    TempRoot root;
    startStandIn();
    const int failedBefore = StandIn::scriptsFailed();
    readStory({40});
    ScriptBridge::setRecorder(nullptr);

    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject t = tables.at(0).toObject();
    EXPECT_EQ(t.value(QStringLiteral("header_rows")).toInt(), 1);
    EXPECT_EQ(t.value(QStringLiteral("merges")).toInt(), 2);
    // The grid, row by row: a merged area's text at its first cell.
    EXPECT_EQ(t.value(QStringLiteral("cells")).toArray(),
              QJsonArray({"c0", "c1", "c2", "c3", "c4", "", "c5", "", "c6", "c7", "", ""}));
    StandIn::resetAll();
}

// A table whose grid record was read short: the merged areas it lists past
// what was read (zeros where they stood, or the record's end) are not known,
// so which cell each later text belongs to is not known either. The merges
// read are made; the cells up to the first cell of the last merge read
// before the loss keep their texts; the later cells are left empty, their
// texts kept in the story's text right after the table and named with the
// table and the merges lost, none given to another cell.
TEST_P(TableStory, ATableRecordReadShortNamesItsLostMergesAndPlacesNoCellTextInAnotherCell)
{
    // "ab", a 4 x 2 table: row 1 one merged cell, row 2 two cells, row 3
    // one merged cell, row 4 two cells.
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + char(0x17) + char(0x17) + "\r";
    const QByteArray cells("a\rb1\rb2\rc\rd1\rd2\r");
    const QVector<quint32> first = {0, 0, 1, 2}, second = {2, 0, 1, 2}, zeros = {0, 0, 0, 0};
    const QString lost = QStringLiteral(
        "Table Spread2TxtFrame50 (record 100, 4 rows and 2 columns) in frame Spread2TxtFrame5 lost 1 of its 2 merged "
        "areas: part of its record could not be read, and which cells they merged is not known; the merges read are "
        "made, the others are not. The %1 from row %2 on could not be placed: they are left empty and their %3 "
        "kept in the story's text right after the table, in their stored order, no cell given another's text. They "
        "held: \"%4\" (%5 characters).");
    const struct {
        const char *what;
        QByteArray grid;
        int merges; // made
        QJsonArray cells;
        QString note;
        QString kept; // the texts of the cells that could not be placed, in the story's text after the table
    } cases[] = {
        {"every merge read", table(4, 2, 0, {first, second}), 2,
         QJsonArray({"a", "", "b1", "b2", "c", "", "d1", "d2"}), QString(), QString()},
        {"the second merge read as zeros", table(4, 2, 0, {first, zeros}), 1,
         QJsonArray({"a", "", "", "", "", "", "", ""}),
         lost.arg("5 cells").arg(2).arg("5 texts", "b1 b2 c d1 d2").arg(13), QStringLiteral("b1\rb2\rc\rd1\rd2\r")},
        {"the record ending after the first merge",
         rec(46600, u32(4) + u32(2) + u32(0) + u32(0) + u32(2) + u32(0) + u32(0) + u32(1) + u32(2)), 1,
         QJsonArray({"a", "", "", "", "", "", "", ""}),
         lost.arg("5 cells").arg(2).arg("5 texts", "b1 b2 c d1 d2").arg(13), QStringLiteral("b1\rb2\rc\rd1\rd2\r")},
        {"the first merge read as zeros", table(4, 2, 0, {zeros, second}), 1,
         QJsonArray({"", "", "", "", "", "", "", ""}),
         lost.arg("6 cells").arg(1).arg("6 texts", "a b1 b2 c d1 d2").arg(15),
         QStringLiteral("a\rb1\rb2\rc\rd1\rd2\r")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        QList<std::pair<quint32, quint32>> lengths = {{quint32(main.size()), 40}};
        for (const QByteArray &text : cells.split('\r'))
            if (!text.isEmpty())
                lengths.append({quint32(text.size() + 1), 100});
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(4)})
                       + textLengths(lengths)
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, c.grid);

        const QJsonObject model = rebuilt(40, true);
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), 1);
        const QJsonObject t = tables.at(0).toObject();
        EXPECT_EQ(t.value(QStringLiteral("merges")).toInt(), c.merges);
        EXPECT_EQ(t.value(QStringLiteral("cells")).toArray(), c.cells);
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes, c.note.isEmpty() ? QStringList() : QStringList{c.note}) << notes.join(QLatin1Char('\n')).toStdString();
        // The story's text goes on after the table's paragraph with them.
        const QString text =
            model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("ab")) && text.endsWith(QLatin1Char('\r') + c.kept)
                    && text.count(QLatin1Char('\r')) == 1 + c.kept.count(QLatin1Char('\r')))
            << text.toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A text-lengths record that reads whole but whose entries were changed where
// it is stored (one bit of a cell's length, or of the object id an entry
// names): the entries add up to other than the characters its words say it
// covers, or one names an object the story does not hold. An entry between
// two of one table's is that table's cell; otherwise the record is damaged
// there: the cells the change may be in come back empty, their texts kept in
// the story after the table, the other cells keep their own texts, and a
// note says so. (Read as they stood, every cell after the change took
// another's text, with no note.)
TEST_P(TableStory, ALengthsRecordChangedInPlaceShiftsNoCellText)
{
    const QString damaged = QStringLiteral("record 40 is damaged where it is stored");
    struct Case {
        const char *name;
        int cell;       // the cell whose entry was changed
        quint32 length; // its length as stored
        quint32 id;     // the object it names (100 whole)
        QStringList cells;
        QString kept; // the text kept in the story after the table ("": none, no note)
    };
    const Case cases[] = {
        {"a length with a bit set", 1, 3 | 4, 100, {"x", "", "z", "w"}, "yy"},
        {"an id with a bit set between two of the table's cells", 1, 3, 100 | 0x20000000, {"x", "yy", "z", "w"}, ""},
        {"an id with a bit set in the table's last cell", 3, 2, 100 | 0x800, {"x", "yy", "z", ""}, "w"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        // "abc", a 2 x 2 table of two body rows, "de"; its cells "x", "yy",
        // "z", "w". The main text is 8 characters and the cells' lengths 2
        // but the second's: none of the others holds the bit 4.
        const QByteArray main = QByteArray("abc") + char(0x16) + char(0x17) + QByteArray("de\r");
        const QByteArray cells = QByteArray("x\ryy\rz\rw\r");
        QList<std::pair<quint32, quint32>> entries = {{8, 40}, {2, 100}, {3, 100}, {2, 100}, {2, 100}};
        entries[c.cell + 1] = {c.length, c.id};
        QByteArray lengths = u32(0x2A4) + zeros(4) + u16(quint16(entries.size()));
        for (const auto &e : entries)
            lengths += u32(16) + u32(e.first) + u32(e.second) + zeros(8);
        // The words after the entries: the characters the record covers.
        lengths += u32(quint32(main.size() + cells.size())) + u32(0) + u32(0);
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(3), objectEntry(ClassTable, 88), lengthEntry(4)}) + lengths
                       + storyText({part(quint32(main.size()), latin1(main)),
                                    part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(2, 2));

        const QJsonObject model = rebuilt(40, true);
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(), QJsonArray::fromStringList(c.cells));
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        const QString text = stories.at(0).toObject().value(QStringLiteral("text")).toString();
        EXPECT_EQ(text, QStringLiteral("abc") + QChar(0x16) + QStringLiteral("de\r")
                      + (c.kept.isEmpty() ? QString() : c.kept + QStringLiteral("\r")))
            << text.toStdString();
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.filter(damaged).size(), c.kept.isEmpty() ? 0 : 1) << notes.join(QLatin1Char('\n')).toStdString();
        StandIn::resetAll();
    }
}

// A text hyperlink whose range lies in a cell's text (its range counts the
// story's stored characters, cells after the main text) is made on that
// cell's characters: on the story's, it named characters the story does not
// have, and InDesign refused the whole hyperlink.
TEST_P(TableStory, ATextHyperlinkInACellIsMadeInThatCell)
{
    // "ab", a 1 x 2 table, "c". Cells: "one\r" at 5, "see link\r" at 9.
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("c\r");
    const QByteArray cells = QByteArray("one\rsee link\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(2)})
                   + textLengths({{5, 40}, {4, 100}, {9, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(1, 2));

    TempRoot root;
    startStandIn();
    const int failedBefore = StandIn::scriptsFailed();
    readStory({40});
    hyperlink inCell, inStory;
    inCell.destination = QStringLiteral("http://example.org/");
    inCell.textSourceStart = 13; // "link"
    inCell.textSourceLength = 4;
    inStory.destination = QStringLiteral("http://example.org/ab");
    inStory.textSourceStart = 0; // "ab"
    inStory.textSourceLength = 2;
    reader().textHyperlinks = {inCell, inStory};
    reader().CreateHyperlink();
    ScriptBridge::setRecorder(nullptr);

    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    const QJsonArray links = hyperlinkList(QJsonDocument::fromJson(StandIn::documentJson()).object());
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(0).toObject().value(QStringLiteral("source_text")).toString(), QStringLiteral("link"));
    EXPECT_EQ(links.at(1).toObject().value(QStringLiteral("source_text")).toString(), QStringLiteral("ab"));
    StandIn::resetAll();
}

// A character past U+FFFF (U+1D516, a surrogate pair in the text runs) is
// one character to every length and position the story stores, two UTF-16
// units in the text: the table after it in the main text, the cells after
// it in a cell's text and the hyperlink ranges after it keep their places.
TEST_P(TableStory, ACharacterPastTheBasicPlaneCountsOnceInLengthsAndPlaces)
{
    // "a" U+1D516 "b", a 1 x 2 table, "c". Cells: "x" U+1D516 "\r" at 6,
    // "y\r" at 9. Parts count their UTF-16 units.
    const QVector<quint16> main = {'a', 0xD835, 0xDD16, 'b', 0x16, 'c', '\r'};
    const QVector<quint16> cells = {'x', 0xD835, 0xDD16, '\r', 'y', '\r'};
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(3), objectEntry(ClassTable, 88), lengthEntry(2)})
                   + textLengths({{6, 40}, {3, 100}, {2, 100}})
                   + storyText({part(quint32(main.size()), utf16(main)), part(quint32(cells.size()), utf16(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(1, 2));

    TempRoot root;
    startStandIn();
    const int failedBefore = StandIn::scriptsFailed();
    readStory({40});
    hyperlink inCell, inStory;
    inCell.destination = QStringLiteral("http://example.org/y");
    inCell.textSourceStart = 9; // "y"
    inCell.textSourceLength = 1;
    inStory.destination = QStringLiteral("http://example.org/b");
    inStory.textSourceStart = 2; // "b"
    inStory.textSourceLength = 1;
    reader().textHyperlinks = {inCell, inStory};
    reader().CreateHyperlink();
    ScriptBridge::setRecorder(nullptr);

    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reader().repairNotes.isEmpty()) << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
    const QString wide = QString::fromUcs4(U"\U0001D516");
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("a") + wide + QStringLiteral("b") + QChar(0x16) + QStringLiteral("c\r"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), 4); // in UTF-16 units
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x") + wide, QStringLiteral("y")}));
    const QJsonArray links = hyperlinkList(model);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(0).toObject().value(QStringLiteral("source_text")).toString(), QStringLiteral("y"));
    EXPECT_EQ(links.at(1).toObject().value(QStringLiteral("source_text")).toString(), QStringLiteral("b"));
    StandIn::resetAll();
}

// The same character in a cell of a table that the reader places itself: by
// order at its table character (its anchored-object entry was lost) or by
// paragraph ends (the story's text lengths were lost). The cells' lengths
// it sets count stored characters, as the file's do, so that the cells
// after it keep their places: a hyperlink in the next cell is made on its
// own word, not one character before it.
TEST_P(TableStory, ACharacterPastTheBasicPlaneInACellOfATablePlacedByTheReaderCountsOnce)
{
    const QString wide = QString::fromUcs4(U"\U0001D516");
    // Main "ab" 0x16 "cd\r"; cells "x" U+1D516 "\r", "y\r", "p\r", "q\r".
    const QVector<quint16> main = {'a', 'b', 0x16, 'c', 'd', '\r'};
    const QVector<quint16> cells = {'x', 0xD835, 0xDD16, '\r', 'y', '\r', 'p', '\r', 'q', '\r'};
    const quint32 yAt = 6 + 3, qAt = 6 + 7; // stored positions of "y" and "q"
    const QString placed = QStringLiteral("was placed at the story's 1st table anchor (character 2 as stored) by order");
    const QString toldApart = QStringLiteral("were told apart by their paragraph ends, one to a cell");
    const struct {
        const char *what;
        bool entryLost; // else: the text lengths are lost
        QString note;
    } cases[] = {
        {"its anchored-object entry lost", true, placed},
        {"the story's text lengths lost", false, toldApart},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        const QByteArray text = storyText({part(quint32(main.size()), utf16(main)), part(quint32(cells.size()), utf16(cells))});
        if (c.entryLost) {
            // The story's anchored objects in a record of their own, the
            // table's entry damaged: its lengths name the table, its text
            // holds one table character no object holds.
            b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(3) + lengthEntry(2) + objectEntry(ClassTable, 88)
                                       + lengthEntry(3) + u32(6) + u32(0) + u32(0)));
            b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(1) + u32(6) + u32(61)));
            b.record(40, ClassStoryRecord,
                     story(textLengths({{6, 40}, {3, 100}, {2, 100}, {2, 100}, {2, 100}}) + text));
            b.record(100, ClassTable, table(2, 2));
            damage = [&](QByteArray &doc) {
                const int at = doc.indexOf(objectEntry(ClassTable, 88));
                ASSERT_GE(at, 0);
                doc.replace(at, 4, u32(9));
            };
        } else {
            b.record(40, ClassStoryRecord,
                     story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(3)}) + text));
            b.record(100, ClassTable, table(2, 2));
        }
        b.record(88, 0x610, tableAnchor(100));

        TempRoot root;
        QDir().mkpath(Platform::workFolder());
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        if (c.entryLost) {
            open();
            for (const quint32 id : {61, 40})
                if (locate(id))
                    reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
        } else {
            readStory({40});
        }
        damage = nullptr;
        hyperlink inY, inQ;
        inY.destination = QStringLiteral("http://example.org/y");
        inY.textSourceStart = yAt;
        inY.textSourceLength = 1;
        inQ.destination = QStringLiteral("http://example.org/q");
        inQ.textSourceStart = qAt;
        inQ.textSourceLength = 1;
        reader().textHyperlinks = {inY, inQ};
        reader().CreateHyperlink();
        ScriptBridge::setRecorder(nullptr);

        EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.filter(c.note).size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), 2);
        EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(),
                  QJsonArray({QStringLiteral("x") + wide, QStringLiteral("y"), QStringLiteral("p"), QStringLiteral("q")}));
        const QJsonArray links = hyperlinkList(model);
        EXPECT_EQ(links.size(), 2) << notes.join(QLatin1Char('\n')).toStdString();
        QStringList sources;
        for (const QJsonValue &link : links)
            sources << link.toObject().value(QStringLiteral("source_text")).toString();
        EXPECT_EQ(sources, QStringList({"y", "q"}));
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A text record read short (its last piece lies on a page that is gone)
// after a character past U+FFFF: the characters it lost are what its count
// (stored characters) lacks of those read before the hole, counted as
// stored characters too, whether that character stands in an earlier part
// or in the part the hole cuts, and whichever unit the parts' own counts
// are in. One too few or too many shifts every cell of the table after it.
TEST_P(TableStory, ATextRecordReadShortAfterACharacterPastTheBasicPlaneLeavesTheCellsAfterItInPlace)
{
    using Count = DocumentBuilder::TextRecord::PartCount;
    const QString wide = QString::fromUcs4(U"\U0001D516");
    const struct {
        const char *what;
        int wideAt; // where the character stands in the record read short
        Count count;
    } cases[] = {
        {"in an earlier part, parts counting stored characters", 10, Count::Stored},
        {"in an earlier part, parts counting units", 10, Count::Units},
        {"before the hole in the cut part, parts counting stored characters", 3050, Count::Stored},
        {"before the hole in the cut part, parts counting units", 3050, Count::Units},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        // 3,990 stored characters in four parts: its last part's runs go on
        // past the first 3,952 bytes, the record's whole-page piece.
        QString first;
        while (first.size() < 3989)
            first += QStringLiteral("lorem ipsum ");
        first.truncate(3989);
        first.insert(c.wideAt, wide);
        DocumentBuilder::TextRecord shortRead{41, {}, DocumentBuilder::Shape::WholePageAndRest};
        shortRead.unicode = first;
        shortRead.partCount = c.count;
        const quint32 stored = DocumentBuilder::storedCharacters(shortRead);
        ASSERT_EQ(stored, 3990u);
        const QByteArray rest = QByteArray("End.") + char(0x16) + "\r" + "one\r" + "two\r";
        // The chain begins with a short record, which the story is read
        // from; the one read short follows it.
        const QByteArray start("Start. ");
        b.longStoryText(30, 31, {{40, start}, shortRead, {42, rest}});
        const quint32 mainLength = quint32(start.size()) + stored + 6;
        b.record(32, 0x27E, story(textLengths({{mainLength, 31}, {4, 100}, {4, 100}})));
        b.record(33, 0xCA13, story(anchoredObjects({lengthEntry(mainLength - 2), objectEntry(ClassTable, 88), lengthEntry(1)})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(1, 2));
        damage = [&](QByteArray &doc) {
            // Its second piece, the slotted rest, is gone: its block reads as
            // zeros, header and all.
            ASSERT_EQ(b.layout().pieces.value(41).size(), 2);
            const DocumentBuilder::Piece rest = b.layout().pieces.value(41).at(1);
            doc.replace(int(DocumentBuilder::pageStart(rest.page) + rest.blockOffset), rest.length,
                        QByteArray(rest.length, '\0'));
        };

        TempRoot root;
        ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
        startStandIn();
        readStory({33, 32, 40});
        ScriptBridge::setRecorder(nullptr);
        damage = nullptr;
        const QStringList notes = reader().repairNotes.texts();
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"one", "two"}))
            << notes.join(QLatin1Char('\n')).toStdString();
        const QString text =
            model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("End.") + QChar(0x16) + QStringLiteral("\r"))) << text.right(40).toStdString();
        EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), text.size() - 2);
        EXPECT_TRUE(text.contains(wide));
        // The characters of its lost piece, counted once each.
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.first().startsWith(QStringLiteral("127 characters of the story in frame Spread2TxtFrame5, "
                                                            "after character 3871,")))
            << notes.first().toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A text frame anchored in a table cell as most documents keep it (the boxes
// of a form): the anchored object lists a spline, the spline a text frame's
// spline (class 0x263), and that one the frame itself; no story names the
// frame as a story record does. The story is a story object that lists its
// records (a child naming its text record), and the story's frame list (a
// record beginning as a story does) names the story object and the frame.
// The frame comes back in its cell with the story written into it.
TEST_P(TableStory, AFormBoxAnchoredInACellComesBackWithTheStoryItsFrameListNames)
{
    // "ab", a 1 x 2 table, "cd". Cells: "x<anchor>", "y".
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd\r");
    QVector<quint16> cells;
    for (const QChar c : QStringLiteral("x") + QChar(0xFFFC) + QStringLiteral("\ry\r"))
        cells.append(c.unicode());
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(4),
                                    objectEntry(0x262, 70)})
                   + textLengths({{6, 40}, {3, 100}, {2, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)),
                                part(quint32(cells.size()), utf16(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(1, 2));
    b.record(70, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(71)));
    formBox();

    const QJsonObject model = rebuilt(40);
    EXPECT_TRUE(reader().storiesWritten.contains(80));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x") + QChar(0xFFFC), QStringLiteral("y")}));
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var c = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory.tables.item(0)"
        ".cells.item(0);\n"
        "if (c.textFrames.length != 1) throw new Error('frames: ' + c.textFrames.length);\n"
        "var a = c.textFrames.item(0);\n"
        "if (a.parent.index != 1) throw new Error('anchor at ' + a.parent.index);\n"
        "if (a.parentStory.contents != 'Yes\\r') throw new Error('text: ' + escape(a.parentStory.contents));\n"),
        &error)) << error.toStdString();
    StandIn::resetAll();
}

// A frame anchored in a cell whose record is gone: it cannot be made, and
// the note that names it names the cell and the table it stood in (the
// table's name, record and grid), which come back without it.
TEST_P(TableStory, AFrameAnchoredInACellThatCannotBeReadIsNamedWithItsCellAndTable)
{
    // "ab", a 2 x 2 table, "cd". Cells: "x", "y", "p<anchor>", "q"; the
    // anchored object (record 70) is not in the document.
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    QVector<quint16> cells;
    for (const QChar c : QStringLiteral("x\ry\rp") + QChar(0xFFFC) + QStringLiteral("\rq\r"))
        cells.append(c.unicode());
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(9),
                                    objectEntry(0x262, 70)})
                   + textLengths({{7, 40}, {2, 100}, {2, 100}, {3, 100}, {2, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)),
                                part(quint32(cells.size()), utf16(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(2, 2));

    const QJsonObject model = rebuilt(40, true);
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonArray got = tables.at(0).toObject().value(QStringLiteral("cells")).toArray();
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got.at(0).toString(), QStringLiteral("x"));
    EXPECT_TRUE(got.at(2).toString().startsWith(QStringLiteral("p")));
    QStringList named;
    for (const RepairNote &n : reader().repairNotes.all())
        if (n.text.contains(QStringLiteral("anchored in the text of frame")))
            named << n.text;
    ASSERT_EQ(named.size(), 1) << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(named.first().contains(QStringLiteral("in the text of cell 3 (row 2, column 1) of table "
                                                      "Spread2TxtFrame50 (record 100, 2 rows and 2 columns), which "
                                                      "comes back without it, was not rebuilt")))
        << named.first().toStdString();
    StandIn::resetAll();
}

// The boxes of a form as a group anchored in a cell: the group lists a member
// whose spline holds a frame its story's frame list names, and a member that
// holds nothing. Both come back in the cell at the group's anchor, the frame
// in the place of the placeholder and the shape beside it; the object after
// them in the same cell takes its place after both.
TEST_P(TableStory, AGroupAnchoredInACellComesBackAsItsMembersInThatCell)
{
    // "ab", a 1 x 2 table, "cd". Cells: "x<group>z<frame>", "y".
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd\r");
    QVector<quint16> cells;
    for (const QChar c : QStringLiteral("x") + QChar(0xFFFC) + QStringLiteral("z") + QChar(0xFFFC)
             + QStringLiteral("\ry\r"))
        cells.append(c.unicode());
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(4),
                                    objectEntry(0x262, 70), lengthEntry(1), objectEntry(0x262, 90)})
                   + textLengths({{6, 40}, {5, 100}, {2, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)),
                                part(quint32(cells.size()), utf16(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(1, 2));
    b.record(70, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(69)));
    b.record(69, 0x401, rec(0x15B, zeros(8) + u32(2) + u32(71) + u32(68)));
    b.record(68, 0x6201, rec(0x999, zeros(8)));
    formBox();
    // The second anchor: a frame that holds nothing.
    b.record(90, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(91)));
    b.record(91, 0x6201, rec(0x999, zeros(8)));

    rebuilt(40, true);
    EXPECT_TRUE(reader().storiesWritten.contains(80));
    // The members are back; the note says their places in the group are not.
    ASSERT_EQ(reader().repairNotes.size(), 1) << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reader().repairNotes.texts().first().startsWith(QStringLiteral("A group of 2 items anchored in the text of frame ")))
        << reader().repairNotes.texts().first().toStdString();
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var c = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory.tables.item(0)"
        ".cells.item(0);\n"
        "if (c.contents != 'x\\uFFFC\\uFFFCz\\uFFFC') throw new Error('cell: ' + escape(c.contents));\n"
        "if (c.textFrames.length != 1) throw new Error('frames: ' + c.textFrames.length);\n"
        "var a = c.textFrames.item(0);\n"
        "if (a.parent.index != 1) throw new Error('anchor at ' + a.parent.index);\n"
        "if (a.parentStory.contents != 'Yes\\r') throw new Error('text: ' + escape(a.parentStory.contents));\n"
        "var r = c.rectangles;\n"
        "if (r.length != 2 || r.item(0).parent.index != 2 || r.item(1).parent.index != 4)\n"
        "    throw new Error('shapes: ' + r.length);\n"),
        &error)) << error.toStdString();
    StandIn::resetAll();
}

// A table that runs from one threaded frame into the next, as documents store
// it: the story keeps the table once (its character, a continuation for each
// further body row, the cells' texts after the main text), and anchors the
// table again at the continuation of the first row that lies in the later
// frame, both anchors naming the same table. The table comes back once, whole,
// with every cell's text; the cells of the later rows come from the second
// part of the stored text.
TEST_P(TableStory, ATableRunningIntoALaterFrameComesBackOnceWhole)
{
    // "ab", a 3 x 2 table whose rows 2 and 3 lie in the later frame, "cd".
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + char(0x17) + QByteArray("cd\r");
    const QByteArray first = QByteArray("r1a\rr1b\r");
    const QByteArray later = QByteArray("r2a\rr2b\rr3a\rr3b\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), objectEntry(ClassTable, 90),
                                    lengthEntry(4)})
                   + textLengths({{8, 40}, {4, 100}, {4, 100}, {4, 100}, {4, 100}, {4, 100}, {4, 100}})
                   + storyText({part(quint32(main.size() + first.size()), latin1(main + first)),
                                part(quint32(later.size()), latin1(later))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(90, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(3, 2));

    const QJsonObject model = rebuilt(40);
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\r"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject t = tables.at(0).toObject();
    EXPECT_EQ(t.value(QStringLiteral("position")).toInt(), 2);
    EXPECT_EQ(t.value(QStringLiteral("rows")).toInt(), 3);
    EXPECT_EQ(t.value(QStringLiteral("cells")).toArray(), QJsonArray({"r1a", "r1b", "r2a", "r2b", "r3a", "r3b"}));
    StandIn::resetAll();
}

// The same table with records lost: the anchor at its table character, the
// one at its continuation, both, or the table's own. Its anchors are one
// table: it comes back once, at its table character, whichever anchor still
// names it; a lost table is named once, with its cells' texts, kept once in
// the story's text after its paragraph.
TEST_P(TableStory, ATableRunningIntoALaterFrameIsOneTableWhicheverAnchorIsLost)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + char(0x17) + QByteArray("cd\r");
    const QByteArray cells = QByteArray("r1a\rr1b\rr2a\rr2b\rr3a\rr3b\r");
    const QJsonArray whole{"r1a", "r1b", "r2a", "r2b", "r3a", "r3b"};
    const QString lost = QStringLiteral("A table anchored in the text of frame Spread2TxtFrame5 at character 2 could "
                                        "not be read (record 100 is missing or damaged); it is not rebuilt. The texts "
                                        "of its cells are kept in the story's text right after the paragraph of its "
                                        "anchor, a paragraph each. They held: \"r1a r1b r2a r2b r3a r3b\"");
    const struct {
        const char *what;
        QList<quint32> gone; // records whose page is gone
        bool rebuilt;
    } cases[] = {
        {"nothing", {}, true},
        {"the first anchor's record", {88}, true},
        {"the later anchor's record", {90}, true},
        {"both anchors' records", {88, 90}, true},
        {"the table's record", {100}, false},
        {"the table's and the first anchor's records", {100, 88}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), objectEntry(ClassTable, 90),
                                        lengthEntry(4)})
                       + textLengths({{8, 40}, {4, 100}, {4, 100}, {4, 100}, {4, 100}, {4, 100}, {4, 100}})
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(90, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(3, 2));
        damage = [&](QByteArray &doc) {
            for (quint32 id : c.gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(id).first().infoEntry + 12, 0xFFFF);
        };
        const QJsonObject model = rebuilt(40, true);
        damage = nullptr;
        const QStringList notes = reader().repairNotes.texts();
        const QJsonArray tables = tableList(model);
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        if (c.rebuilt) {
            EXPECT_TRUE(notes.isEmpty()) << notes.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
                      QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\r"));
            ASSERT_EQ(tables.size(), 1);
            EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), 2);
            EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(), whole);
        } else {
            EXPECT_TRUE(tables.isEmpty());
            ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(notes.first().startsWith(lost)) << notes.first().toStdString();
            EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString().toStdString(),
                      "ab cd\rr1a\rr1b\rr2a\rr2b\rr3a\rr3b\r");
        }
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// Two tables, the first running into a later frame, with the records of its
// further anchor and of the second table's anchor lost: the lengths of the
// cells' texts name the second table, and the first anchor whose record was
// lost took it, the further anchor of the first table. Each table comes back
// at its own table character, and neither is named lost.
TEST_P(TableStory, ATableNamedForAFurtherAnchorOfAnotherTableGoesToItsOwnAnchor)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd") + char(0x16) + QByteArray("ef\r");
    const QByteArray cells = QByteArray("a1\ra2\rb1\rb2\r");
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the further anchor's and the second anchor's records lost" : "whole");
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), objectEntry(ClassTable, 90),
                                        lengthEntry(2), objectEntry(ClassTable, 89), lengthEntry(3)})
                       + textLengths({{quint32(main.size()), 40}, {3, 100}, {3, 100}, {3, 101}, {3, 101}})
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(90, 0x610, tableAnchor(100));
        b.record(89, 0x610, tableAnchor(101));
        b.record(100, ClassTable, table(2, 1));
        b.record(101, ClassTable, table(1, 2));
        damage = [&](QByteArray &doc) {
            for (const quint32 id : {90, 89})
                if (gone)
                    DocumentBuilder::putU32(doc, b.layout().pieces.value(id).first().infoEntry + 12, 0xFFFF);
        };
        const QJsonObject model = rebuilt(40);
        damage = nullptr;
        EXPECT_EQ(model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
                  QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd") + QChar(0x16) + QStringLiteral("ef\r"));
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), 2);
        EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), 2);
        EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"a1", "a2"}));
        EXPECT_EQ(tables.at(1).toObject().value(QStringLiteral("position")).toInt(), 5);
        EXPECT_EQ(tables.at(1).toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"b1", "b2"}));
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// Three tables, the first and last running into a later frame, with the
// records of every anchor lost but the first table's further one: the
// lengths of the cells' texts name the tables in the order of their anchors,
// so the second and third tables take the first anchors whose records were
// lost after the first table's (not its own table character, nor the third's
// further anchor). Each table comes back at its own table character with its
// own cells' texts.
TEST_P(TableStory, TablesNamedByTheirLengthsTakeTheLostAnchorsInTheirOrder)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd") + char(0x16) + QByteArray("ef")
        + char(0x16) + char(0x17) + QByteArray("g\r");
    const QByteArray cells = QByteArray("a1\ra2\rb1\rb2\rc1\rc2\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), objectEntry(ClassTable, 90),
                                    lengthEntry(2), objectEntry(ClassTable, 89), lengthEntry(2),
                                    objectEntry(ClassTable, 91), objectEntry(ClassTable, 92), lengthEntry(2)})
                   + textLengths({{quint32(main.size()), 40}, {3, 100}, {3, 100}, {3, 101}, {3, 101}, {3, 102}, {3, 102}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(90, 0x610, tableAnchor(100));
    b.record(89, 0x610, tableAnchor(101));
    b.record(91, 0x610, tableAnchor(102));
    b.record(92, 0x610, tableAnchor(102));
    b.record(100, ClassTable, table(2, 1));
    b.record(101, ClassTable, table(1, 2));
    b.record(102, ClassTable, table(2, 1));
    damage = [&](QByteArray &doc) {
        for (const quint32 id : {88, 89, 91, 92})
            DocumentBuilder::putU32(doc, b.layout().pieces.value(id).first().infoEntry + 12, 0xFFFF);
    };
    const QJsonObject model = rebuilt(40);
    damage = nullptr;
    EXPECT_EQ(model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd") + QChar(0x16) + QStringLiteral("ef") + QChar(0x16)
                  + QStringLiteral("g\r"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 3);
    const struct {
        int position;
        QJsonArray cells;
    } expected[] = {{2, {"a1", "a2"}}, {5, {"b1", "b2"}}, {8, {"c1", "c2"}}};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tables.at(t).toObject().value(QStringLiteral("position")).toInt(), expected[t].position);
        EXPECT_EQ(tables.at(t).toObject().value(QStringLiteral("cells")).toArray(), expected[t].cells);
    }
}

// Tables anchored in a stretch of the story's text that could not be read
// (its text record lies on a page that is gone) have no placeholder there:
// they come back where the stretch stands, one after the other in their
// stored order, each said to have moved and where it now stands; the text
// around them keeps every character, and a table after the stretch stays in
// its own place ("TOOLS" and its table, not "TOOL", the table, "S").
TEST_P(TableStory, TablesAnchoredInTextThatCouldNotBeReadKeepTheirOrderAndSayTheyMoved)
{
    const struct {
        const char *what;
        QByteArray before, lost, after; // the three text records' main text
        QString text;                   // the rebuilt story, # standing for a table
        QList<int> positions;           // the tables' places in it
    } cases[] = {
        {"after a space", "Intro words. ", QByteArray("A\x16" "B\x16" "C\x16" "D "), "End.\r",
         QStringLiteral("Intro words. ###End.\r"), {13, 14, 15}},
        {"between words, a table after", "Intro words", QByteArray("A\x16" "B\x16" "C\x16" "D"),
         QByteArray(" TOOLS\x16\r"), QStringLiteral("Intro words### TOOLS#\r"), {11, 12, 13, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        const QByteArray main = c.before + c.lost + c.after;
        // Table k has k + 1 rows of one column; its cells say where they are.
        QList<QByteArray> objects;
        QList<std::pair<quint32, quint32>> lengths{{quint32(main.size()), 31}};
        QByteArray cells;
        int at = 0;
        int k = 0;
        for (int i = 0; i < main.size(); ++i) {
            if (main.at(i) != 0x16)
                continue;
            objects << lengthEntry(quint32(i - at)) << objectEntry(ClassTable, quint32(88 + k));
            at = i + 1;
            b.record(quint32(88 + k), 0x610, tableAnchor(quint32(100 + k)));
            b.record(quint32(100 + k), ClassTable, table(quint32(k + 1), 1));
            for (int r = 0; r <= k; ++r) {
                const QByteArray text = "t" + QByteArray::number(k) + "r" + QByteArray::number(r) + "\r";
                cells += text;
                lengths.append({quint32(text.size()), quint32(100 + k)});
            }
            ++k;
        }
        objects << lengthEntry(quint32(main.size() - at));
        b.longStoryText(30, 31,
                        {{41, c.before},
                         {42, c.lost, DocumentBuilder::Shape::Slotted, false},
                         {43, c.after + cells}});
        b.record(32, 0x27E, story(textLengths(lengths)));
        b.record(33, 0xCA13, story(anchoredObjects(objects)));

        TempRoot root;
        ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        readStory({33, 32, 41});
        ScriptBridge::setRecorder(nullptr);
        EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();

        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
                  QString(c.text).replace(QLatin1Char('#'), QChar(0x16)));
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), c.positions.size());
        for (int t = 0; t < tables.size(); ++t) {
            const QJsonObject table = tables.at(t).toObject();
            EXPECT_EQ(table.value(QStringLiteral("position")).toInt(), c.positions.at(t)) << t;
            EXPECT_EQ(table.value(QStringLiteral("rows")).toInt(), t + 1) << t;
            EXPECT_EQ(table.value(QStringLiteral("cells")).toArray().at(0).toString(), QStringLiteral("t%1r0").arg(t));
        }
        // The three in the stretch moved, and the notes say where to.
        const QStringList moved = reader().repairNotes.texts().filter(QStringLiteral(") moved: "));
        ASSERT_EQ(moved.size(), 3) << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(moved.at(t),
                      QStringLiteral("Table Spread2TxtFrame5%1 (%2 and 1 column) moved: its anchor lay in text of the "
                                     "story in frame Spread2TxtFrame5 that could not be read (stored character %3), "
                                     "so it is rebuilt where that text stands, at character %4 of the rebuilt story, "
                                     "in its stored order among the tables anchored there.")
                          .arg(t)
                          .arg(counted(t + 1, "row", "rows"))
                          .arg(c.before.size() + 1 + 2 * t)
                          .arg(c.positions.at(t)));
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A frame anchored in a stretch of the story's text that could not be read
// has no placeholder there either: it goes in where the stretch stands, the
// story a character longer, and says so. The real space after the stretch is
// no placeholder of it ("words TOOLS", not "wordsTOOLS"), and the table after
// it lands on its own character, not one before it.
TEST_P(TableStory, AFrameAnchoredInTextThatCouldNotBeReadLeavesTheTableAfterItInPlace)
{
    // "Intro words" | "A" <anchor> "B" (lost) | " TOOLS" <table> "\r".
    b.longStoryText(30, 31,
                    {{41, "Intro words"},
                     {42, {}, DocumentBuilder::Shape::Slotted, false, 0,
                      QStringLiteral("A") + QChar(0xFFFC) + QStringLiteral("B")},
                     {43, QByteArray(" TOOLS") + char(0x16) + "\r" + "t0\r"}});
    b.record(32, 0x27E, story(textLengths({{22, 31}, {3, 100}})));
    b.record(33, 0xCA13, story(anchoredObjects({lengthEntry(12), objectEntry(0x262, 70), lengthEntry(7),
                                                objectEntry(ClassTable, 88), lengthEntry(1)})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(1, 1));
    b.record(70, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(71)));
    formBox();

    TempRoot root;
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
    startStandIn();
    const int failedBefore = StandIn::scriptsFailed();
    readStory({33, 32, 41});
    ScriptBridge::setRecorder(nullptr);
    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    const QStringList notes = reader().repairNotes.texts();
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_GE(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("Intro words") + QChar(0xFFFC) + QStringLiteral(" TOOLS") + QChar(0x16) + QStringLiteral("\r"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), 18);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"t0"}));
    EXPECT_EQ(notes.filter(QStringLiteral("A frame anchored in the text of frame Spread2TxtFrame5 moved: its anchor lay "
                                          "in text of the story that could not be read (stored character 12), so it "
                                          "is rebuilt where that text stands, at character 11 of the rebuilt story."))
                  .size(),
              1)
        << notes.join(QLatin1Char('\n')).toStdString();
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
    StandIn::resetAll();
}

// A text frame anchored in a table cell, as documents store it: the cell's
// text holds the anchor character, the anchored-object list names the frame's
// object past the main text (where the cells' texts lie), and the frame's
// story names the frame. The frame comes back in that cell at its anchor,
// with its story written into it, a table of its own included.
TEST_P(TableStory, AFrameAnchoredInACellComesBackInThatCellWithItsStory)
{
    // "ab", a 2 x 2 table, "cd". Cells: "x", "p<anchor>q", empty, "y"; the
    // anchor (stored position 10) holds a frame whose story is "Inner " and
    // a 1 x 1 table whose cell reads "z".
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    QVector<quint16> cells;
    for (const QChar c : QStringLiteral("x\rp") + QChar(0xFFFC) + QStringLiteral("q\r\ry\r"))
        cells.append(c.unicode());
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(7),
                                    objectEntry(0x262, 70)})
                   + textLengths({{7, 40}, {2, 100}, {4, 100}, {1, 100}, {2, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)),
                                part(quint32(cells.size()), utf16(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(2, 2));
    // The anchored object lists the spline that holds the frame; the frame's
    // story names the frame.
    b.record(70, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(71)));
    b.record(71, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(72)));
    b.record(72, 0x1F11, rec(0x999, zeros(8)));
    const QByteArray inner = QByteArray("Inner ") + char(0x16) + QByteArray("\rz\r");
    b.record(80, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(6), objectEntry(ClassTable, 89)})
                   + textLengths({{8, 80}, {2, 101}})
                   + storyText({part(quint32(inner.size()), latin1(inner))}) + u32(0x29F) + zeros(4) + u32(72)));
    b.record(89, 0x610, tableAnchor(101));
    b.record(101, ClassTable, table(1, 1));

    const QJsonObject model = rebuilt(40);
    EXPECT_TRUE(reader().storiesWritten.contains(80));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 2);
    const QJsonObject outer = tables.at(0).toObject();
    EXPECT_EQ(outer.value(QStringLiteral("position")).toInt(), 2);
    // The frame took its anchor's placeholder: the cell reads "p", the
    // frame's anchor, "q".
    EXPECT_EQ(outer.value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x"), QStringLiteral("p") + QChar(0xFFFC) + QStringLiteral("q"), QString(),
                          QStringLiteral("y")}));
    EXPECT_EQ(tables.at(1).toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({QStringLiteral("z")}));
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var c = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory.tables.item(0)"
        ".cells.item(1);\n"
        "if (c.textFrames.length != 1) throw new Error('frames: ' + c.textFrames.length);\n"
        "var a = c.textFrames.item(0);\n"
        "if (a.parent.index != 1) throw new Error('anchor at ' + a.parent.index);\n"
        "if (a.parentStory.contents != 'Inner \\u0016\\r') throw new Error('text: ' + escape(a.parentStory.contents));\n"
        "if (a.parentStory.tables.item(0).cells.item(0).contents != 'z') throw new Error('inner table');\n"),
        &error)) << error.toStdString();
    StandIn::resetAll();
}

// One damaged byte in a story's or a table's records, as a flipped size or
// run type byte leaves them: what the rest of the record holds is rebuilt,
// and the notes say which record was damaged; where nothing explains the
// damage, the note says what is lost.
TEST_P(TableStory, ADamagedSizeOrRunTypeKeepsWhatTheRestHolds)
{
    // "ab", a 1 x 2 table, "c"; its cells "x" and "y". The story's block may
    // begin with a record the walk passes over (tag 0x9999).
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("c\r");
    const QByteArray cells = QByteArray("x\ry\r");
    const QByteArray objects = anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(2)});
    const QByteArray lengths = textLengths({{5, 40}, {2, 100}, {2, 100}});
    const QByteArray passedOver = rec(0x9999, u32(0));
    // Offsets in the story's block content: the story record's size, the
    // type bytes of the main text's and the cells' runs (the story text's
    // count of parts lies 10 bytes before the first).
    const int storySize = 4;
    const int mainRun = 8 + objects.size() + lengths.size() + 18;
    const int cellRun = mainRun + 2 + main.size() + 8;
    const int typeByte = bigEndian() ? 0 : 1;
    const QString whole = QStringLiteral("ab") + QChar(0x16) + QStringLiteral("c\r");

    struct Case {
        const char *what;
        bool prefix;          // the story's block begins with the passed-over record
        quint32 record;       // whose block is damaged
        int at;               // where in its content
        QByteArray bytes;     // what is written there
        QString text;         // the rebuilt story's text
        int tables;           // tables rebuilt
        QJsonArray cells;     // their cells' texts (none: whatever the damage left)
        const char *note;     // what the note says ("": nothing is noted)
    };
    const QJsonArray both{QStringLiteral("x"), QStringLiteral("y")};
    const Case cases[] = {
        // The table's record {0x1044B, then the reference naming its content}.
        {"the reference's size, low byte", false, 88, 16, u32(0xFF), whole, 1, both,
         "The table (record 88) is damaged: a record in it (tag 0xb67d) claims 255 bytes where"},
        {"the reference's size, high byte", false, 88, 16, u32(0xDB00005Eu), whole, 1, both,
         "it was read from what is left"},
        // The text lengths name the table too: it is read from the record
        // they name, and nothing is lost.
        {"the reference's record id", false, 88, 20, u32(0x7777), whole, 1, both, ""},
        {"the story record's size", false, 40, storySize, u32(0xFFFFFFF0u), whole, 1, both,
         "The story (record 40) is damaged: a record in it (tag 0x262) claims 4294967280 bytes"},
        {"the main text's run type", false, 40, mainRun + typeByte, QByteArray(1, '\0'), whole, 1, both,
         "1 text run of an unknown type was read as the run that fits its part"},
        {"the story text's count of parts", false, 40, mainRun - 10, QByteArray(2, '\0'), whole, 1, both,
         "its count of text parts reads 0; 2 parts were read from what follows it"},
        {"a cell run's type and count, which no run type explains", false, 40, cellRun,
         bigEndian() ? QByteArray("\x00\x03", 2) : QByteArray("\x03\x00", 2), whole, 1, {},
         "4 characters of the story in frame Spread2TxtFrame5, after character 0 of the text of a cell of its table "
         "at character 2, could not be read: the text of record 40 is damaged there (6 bytes that do not read as the "
         "record's text were left out)."},
        // A record the walk cannot step over before the story: the story is
        // lost, and the note says so.
        {"the size of a record before the story", true, 40, 4, u32(0xFFFFFFF0u), QString(), 0, {},
         "a record in it (tag 0x9999) claims 4294967280 bytes where"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(40, ClassStoryRecord,
                 (c.prefix ? passedOver : QByteArray())
                     + story(objects + lengths
                             + storyText({part(quint32(main.size()), latin1(main)),
                                          part(quint32(cells.size()), latin1(cells))})));
        b.record(88, ClassTable, rec(0x1044B, u32(4)) + rec(0xB67D, u32(100) + zeros(90)));
        b.record(100, 0xB604, table(1, 2));
        damage = [&](QByteArray &doc) { doc.replace(contentAt(c.record) + c.at, c.bytes.size(), c.bytes); };

        TempRoot root;
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        readStory({40});
        ScriptBridge::setRecorder(nullptr);
        EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
        const QString notes = reader().repairNotes.texts().join(QLatin1Char('\n'));
        if (*c.note)
            EXPECT_TRUE(notes.contains(QLatin1String(c.note))) << notes.toStdString();
        else
            EXPECT_TRUE(notes.isEmpty()) << notes.toStdString();

        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        EXPECT_EQ(stories.isEmpty() ? QString() : stories.at(0).toObject().value(QStringLiteral("text")).toString(),
                  c.text);
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), c.tables);
        if (c.tables > 0 && !c.cells.isEmpty()) {
            EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(), c.cells);
        }
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0; // where the next story's anchors count from
        StandIn::resetAll();
    }
    damage = nullptr;
}

// Two tables in one story, a record of the first on a page that is gone (its
// block-info entry names a page the document does not have, as a zeroed
// page leaves it). The text lengths name each table's cells: a lost anchor
// record costs nothing, as they name the table too; a lost table is named
// with its cells' texts, which stay in the story's text right after the
// paragraph of its anchor. Either way the second table keeps its own cells,
// which would otherwise take the first table's texts.
TEST_P(TableStory, ATableOnAPageThatIsGoneLeavesTheNextTableItsCells)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("c") + char(0x16) + QByteArray("d\r");
    const QByteArray cells = QByteArray("x\ry\rp\rq\r");
    const QByteArray objects = anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(1),
                                                objectEntry(ClassTable, 89), lengthEntry(2)});
    const QByteArray lengths = textLengths({{7, 40}, {2, 100}, {2, 100}, {2, 101}, {2, 101}});
    const QJsonArray first{QStringLiteral("x"), QStringLiteral("y")};
    const QJsonArray second{QStringLiteral("p"), QStringLiteral("q")};
    const QString lost = QStringLiteral(
        "A table anchored in the text of frame Spread2TxtFrame5 at character 2 could not be read (record %1 is "
        "missing or damaged); it is not rebuilt. The texts of its cells are kept in the story's text right after "
        "the paragraph of its anchor, a paragraph each. They held: \"x y\" (3 characters). Raw Recovery salvages it.");
    const QString whole = QStringLiteral("ab") + QChar(0x16) + QStringLiteral("c") + QChar(0x16) + QStringLiteral("d\r");
    // The lost table's character stands as a space.
    const QString kept = QStringLiteral("ab c") + QChar(0x16) + QStringLiteral("d\rx\ry\r");
    struct Case {
        const char *what;
        QList<quint32> gone; // records whose page is gone
        QList<QJsonArray> tables;
        QStringList notes;
        QString text; // the rebuilt story's
    };
    const Case cases[] = {
        {"nothing", {}, {first, second}, {}, whole},
        {"the first anchor's record", {88}, {first, second}, {}, whole},
        {"the first table's record", {100}, {second}, {lost.arg(100)}, kept},
        {"both", {88, 100}, {second}, {lost.arg(100)}, kept},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(40, ClassStoryRecord,
                 story(objects + lengths
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, ClassTable, rec(0x1044B, u32(4)) + rec(0xB67D, u32(100) + zeros(90)));
        b.record(89, ClassTable, rec(0x1044B, u32(4)) + rec(0xB67D, u32(101) + zeros(90)));
        b.record(100, 0xB604, table(1, 2));
        b.record(101, 0xB604, table(1, 2));
        damage = [&](QByteArray &doc) {
            for (quint32 id : c.gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(id).first().infoEntry + 12, 0xFFFF);
        };
        const QJsonObject model = rebuilt(40, true);
        EXPECT_EQ(reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString(), c.notes.join(QLatin1Char('\n')).toStdString());
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), c.tables.size());
        for (int t = 0; t < tables.size(); ++t)
            EXPECT_EQ(tables.at(t).toObject().value(QStringLiteral("cells")).toArray(), c.tables.at(t)) << t;
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString().toStdString(), c.text.toStdString());
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
    damage = nullptr;
}

// A table whose text lengths list more cells' texts than its grid has cells:
// the cells it has keep their own texts; the texts past its last cell stay
// in the story's text right after the paragraph of the table (at the end of
// the story's text when the table stands in a cell), and the note says where
// and what they held.
TEST_P(TableStory, CellTextsPastATablesLastCellStayInTheStory)
{
    const struct {
        const char *what;
        QByteArray main, cells;
        QList<std::pair<quint32, quint32>> lengths;
        QList<QByteArray> objects; // anchors: position, then record (88: the 1 x 2 table 100)
        QJsonArray tableCells;
        QString text;
        QString note;
    } cases[] = {
        {"in the running text", QByteArray("ab") + char(0x16) + "cd\rnext\r", QByteArray("x\ry\rz\rlast one\r"),
         {{11, 40}, {2, 100}, {2, 100}, {2, 100}, {9, 100}},
         {lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(8)},
         QJsonArray({QStringLiteral("x"), QStringLiteral("y")}),
         QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\rz\rlast one\rnext\r"),
         QStringLiteral("2 cell texts of table Spread2TxtFrame50 are kept in the story's text right after the table, "
                        "a paragraph each: the table has 2 cells. They held: \"z last one\" (10 characters).")},
        {"one text past it", QByteArray("ab") + char(0x16) + "cd\r", QByteArray("x\ry\rz\r"),
         {{6, 40}, {2, 100}, {2, 100}, {2, 100}},
         {lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(3)},
         QJsonArray({QStringLiteral("x"), QStringLiteral("y")}),
         QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\rz\r"),
         QStringLiteral("1 cell text of table Spread2TxtFrame50 is kept in the story's text right after the table, a "
                        "paragraph each: the table has 2 cells. They held: \"z\" (1 character).")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects(c.objects) + textLengths(c.lengths)
                       + storyText({part(quint32(c.main.size()), latin1(c.main)),
                                    part(quint32(c.cells.size()), latin1(c.cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(1, 2));
        const QJsonObject model = rebuilt(40, true);
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.join(QLatin1Char('\n')).toStdString(), c.note.toStdString());
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(QJsonDocument(tables.at(0).toObject().value(QStringLiteral("cells")).toArray()).toJson(QJsonDocument::Compact),
                  QJsonDocument(c.tableCells).toJson(QJsonDocument::Compact));
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString().toStdString(), c.text.toStdString());
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A long table whose cells' text lengths are listed over many records, each
// naming the next (records 200..239, listed by record 199), read as a frame's
// references list them (anchors, lengths, text): every cell gets
// its text, however many records the lengths span. With one of those records
// on a page that is gone, its cells come back empty and named, and every
// cell after them still gets its own text in its own place. With the first
// (which gives the main text's length too) gone, the cells the later records
// size keep their texts, and the main text and the first cells' texts are
// told apart by their paragraphs where each of those cells holds one; where
// one holds two, those cells stay empty and named, and none of their text
// goes into the running text.
TEST_P(TableStory, ALongTableTakesEveryCellsTextWhateverRecordsItsLengthsSpan)
{
    constexpr int Rows = 60, Columns = 2, Records = 40;
    QByteArray main = QByteArray(1, char(0x16));
    for (int r = 1; r < Rows; ++r)
        main += char(0x17);
    main += '\r';
    // Record 0: the main text and cells 0..2; every further one three cells.
    // Cell 1 may hold two paragraphs.
    const auto cellText = [](int c, bool twoParagraphs) {
        return "c" + QByteArray::number(c) + (c == 1 && twoParagraphs ? "\rmore" : "") + "\r";
    };
    const auto storedCells = [&](bool twoParagraphs) {
        QByteArray cells;
        QList<QList<DocumentBuilder::Length>> entries{{{quint32(main.size()), 31, 0}}};
        for (int c = 0; c < Rows * Columns; ++c) {
            const QByteArray text = cellText(c, twoParagraphs);
            cells += text;
            const int record = c < 3 ? 0 : 1 + (c - 3) / 3;
            if (record >= entries.size())
                entries.append(QList<DocumentBuilder::Length>());
            entries[record].append({quint32(text.size()), 100, quint32(c)});
        }
        return qMakePair(cells, entries);
    };
    ASSERT_EQ(storedCells(false).second.size(), Records);
    QList<quint32> ids;
    for (int i = 0; i < Records; ++i)
        ids << quint32(200 + i);

    // Per case, the records on a page that is gone (indexes into `ids`),
    // the notes and, per note, the cells whose rows it asks for. Two lost
    // one after the other are one stretch of unknown cells, asked once.
    const QString lost = QStringLiteral(
        "The lengths of 12 characters of the texts of the notes, footnotes and table cells of the story in frame "
        "Spread2TxtFrame5 could not be read: record %1, text-length record %2 of 40, lies on a page of the document "
        "that is missing or damaged. Those texts are kept in the story's text after the table at character 0: which "
        "notes, footnotes or cells they belong to cannot be told; the others came back. They held: \"%3\" (11 "
        "characters).");
    const QString firstGone = QStringLiteral(
        "The first text lengths of the story in frame Spread2TxtFrame5 (record 40) could not be read (%1, which gave "
        "the length of its main text and of the texts of the first cells of its tables): its main text and the texts "
        "of those %2 of 1 table were told apart by their paragraph ends, one to a cell, as many paragraphs following "
        "the paragraph of the last table as those cells.");
    // The cells whose lengths were lost, named with their table.
    const QString cellsLost = QStringLiteral(
        "The texts whose lengths were lost (record 220) lay in cells %1 of the table at character 0 (record 100, 60 "
        "rows and 2 columns) of the story in frame Spread2TxtFrame5: the cells among them whose lengths were lost "
        "come back without their texts; what was read of those texts is kept in the story's text.");
    const struct {
        const char *what;
        QList<int> gone;
        QStringList notes;
        QList<QPair<int, int>> asked;
        bool twoParagraphs = false; // cell 1 holds two paragraphs
        QList<int> empty = {};      // the cells that come back empty beyond those of the records gone
        QString story = {};         // what the story's text holds after its table's paragraph
    } cases[] = {
        {"every record read", {}, {}, {}},
        // The texts the lost record sized stay in the story's text, right
        // after the table whose cells come back empty.
        {"record 220 on a page that is gone", {20},
         {cellsLost.arg("61 to 63"), lost.arg(220).arg(21).arg("c60 c61 c62")}, {{60, 62}}, false, {},
         QStringLiteral("c60\rc61\rc62\r")},
        // Two lost one after the other are one loss, named once.
        {"records 220 and 221 on pages that are gone", {20, 21},
         {cellsLost.arg("61 to 66"),
          QStringLiteral("The lengths of 24 characters of the texts of the notes, footnotes and table cells of the "
                         "story in frame Spread2TxtFrame5 could not be read: record 220, text-length record 21 of 40, "
                         "and record 221 lie on pages of the document that are missing or damaged. Those texts are "
                         "kept in the story's text after the table at character 0: which notes, footnotes or cells "
                         "they belong to cannot be told; the others came back. They held: \"c60 c61 c62 c63 c64 "
                         "c65\" (23 characters).")},
         {{60, 65}}, false, {}, QStringLiteral("c60\rc61\rc62\rc63\rc64\rc65\r")},
        // The first record's count holds the main text's length too.
        {"record 200, the first, on a page that is gone", {0}, {firstGone.arg("record 200", "3 cells")}, {}},
        {"records 200 and 201 on pages that are gone", {0, 1}, {firstGone.arg("records 200, 201", "6 cells")}, {}},
        {"record 200 gone, and a cell of two paragraphs", {0},
         {QStringLiteral("The texts of the first 3 of the 120 cells of a table (record 100, 60 rows and 2 columns) "
                         "anchored at character 0 of the story in frame Spread2TxtFrame5 (record 40) could not be told "
                         "apart: the story's text lengths could not be read. The table is rebuilt at its anchor with "
                         "those cells empty; their texts stay in the story's text, after its tables."),
          // "c0" may be the end of the story's own text, the rest can only
          // be cells': which is whose cannot be told, and all stays there.
          // The texts the lost record sized stay in the story's text: no
          // note says they are left out.
          QStringLiteral("The texts of the 3 cells of the 1 table of the story in frame Spread2TxtFrame5 (record 40) "
                         "could not be told apart: its text lengths, which divide them, could not be read. Its last 3 "
                         "paragraphs (characters 64 to 74 as stored), which can only be those texts, are kept at the "
                         "end of the story's text, where they were read, not in the cells. The 1 paragraph before "
                         "them, after the paragraph of the last table (characters 61 to 63 as stored), stays in the "
                         "story's text too: it may be the end of the story's own text, or hold more of the cells' "
                         "texts. The lengths lost are the first of the story (record 200), which gave the length of "
                         "its main text and of the texts of the first cells of its tables; the later ones gave the "
                         "texts of the other cells.")},
         {},
         true,
         {0, 1, 2},
         QStringLiteral("c0\rc1\rmore\rc2\r")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        const auto stored = storedCells(c.twoParagraphs);
        const QByteArray &cells = stored.first;
        b.lengthChain(199, 31, ids, stored.second);
        QList<QByteArray> parts;
        for (int at = 0; at < cells.size(); at += 200)
            parts << part(quint32(cells.mid(at, 200).size()), latin1(cells.mid(at, 200)));
        b.record(45, 0xCA13, story(anchoredObjects({objectEntry(ClassTable, 88), lengthEntry(quint32(main.size() - 1))})));
        b.record(40, ClassStoryRecord,
                 story(storyText(QList<QByteArray>{part(quint32(main.size()), latin1(main))} + parts)));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(Rows, Columns));
        damage = [&](QByteArray &doc) {
            for (const int gone : c.gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(ids.at(gone)).first().infoEntry + 12, 0xFFFF);
        };

        TempRoot root;
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        if (c.gone.contains(0)) {
            // The first record of the lengths is met as a page item's lost
            // record is.
            open();
            readRecord(45);
            EXPECT_TRUE(reader().ReadStoryFromLostRecord(ids.first()));
            readRecord(40);
        } else {
            readStory({45, ids.first(), 40});
        }
        ScriptBridge::setRecorder(nullptr);
        damage = nullptr;
        EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0);

        {
            QJsonArray expected;
            for (int cell = 0; cell < Rows * Columns; ++cell)
                expected.append((cell >= 3 && c.gone.contains((cell - 3) / 3 + 1) && !c.gone.contains(0)) || c.empty.contains(cell)
                                    ? QString()
                                    : QString::fromLatin1(cellText(cell, c.twoParagraphs).chopped(1)));
            const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
            ASSERT_EQ(tables.size(), 1);
            EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("rows")).toInt(), Rows);
            EXPECT_EQ(QString::fromUtf8(QJsonDocument(tables.at(0).toObject().value(QStringLiteral("cells")).toArray())
                                            .toJson(QJsonDocument::Compact))
                          .toStdString(),
                      QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)).toStdString());
            // No cell's text in the running text but where which is whose
            // cannot be told.
            const QJsonArray stories =
                QJsonDocument::fromJson(StandIn::documentJson()).object().value(QStringLiteral("stories")).toArray();
            ASSERT_EQ(stories.size(), 1);
            EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
                      QString(QChar(0x16)) + QLatin1Char('\r') + c.story);
        }
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes, c.notes) << notes.join(QLatin1Char('\n')).toStdString();
        if (!c.asked.isEmpty()) {
            QStringList asked;
            ScriptBridge::setRecorder([&](const QString &script) {
                asked << script;
                return true;
            });
            reader().PlaceStoryNotes();
            ScriptBridge::setRecorder(nullptr);
            // The page each note names is asked of the rows of the cells the
            // lost lengths were, not of the story's frame.
            ASSERT_EQ(asked.size(), 1);
            for (const auto &cells : c.asked) {
                EXPECT_TRUE(asked.first().contains(
                    QStringLiteral("var myFirst=myTable.cells.item(Math.min(%1,myTable.cells.length-1));\n"
                                   "var myLast=myLastTable.cells.item(Math.min(%2,myLastTable.cells.length-1));")
                        .arg(cells.first)
                        .arg(cells.second)))
                    << asked.first().toStdString();
            }
        }
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A story of three text records whose middle one is lost, the gap in the
// texts of the cells of its 3 x 1 table: the note counts the characters in
// the cell's text, quotes the cell's own words (not the main text's last
// ones), and once the document is rebuilt names the row the cell stands in
// and its page. A gap that begins where one cell's text ends is the next
// cell's.
TEST_P(TableStory, AGapInACellsTextIsNamedInItsCellAndRow)
{
    const QByteArray main = QByteArray("Alpha beta.") + char(0x16) + char(0x17) + char(0x17) + "\r";
    const QByteArray cells[3] = {"first cell words\r", "second cell text\r", "third one\r"};
    const struct {
        int split;      // characters of the second cell's text in the first record
        int row;        // the row named
        const char *at; // and where in its text the gap begins
        const char *words;
    } cases[] = {
        {7, 2, "after character 7 of the text of a cell of its table at character 11, right after the words \"second\",",
         "second"},
        {0, 2, "after character 0 of the text of a cell of its table at character 11, could not", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.split);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        const QByteArray second = cells[1];
        b.longStoryText(30, 31,
                        {{41, main + cells[0] + second.left(c.split)},
                         {42, second.mid(c.split), DocumentBuilder::Shape::Slotted, false},
                         {43, cells[2]}});
        b.record(32, 0x27E,
                 story(textLengths({{quint32(main.size()), 31},
                                    {quint32(cells[0].size()), 100},
                                    {quint32(cells[1].size()), 100},
                                    {quint32(cells[2].size()), 100}})));
        b.record(33, 0xCA13, story(anchoredObjects({lengthEntry(11), objectEntry(ClassTable, 88), lengthEntry(3)})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(3, 1));

        TempRoot root;
        ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
        startStandIn();
        readStory({33, 32, 41});
        ScriptBridge::setRecorder(nullptr);
        QStringList notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        const QString lost = QStringLiteral("%1 characters of the story in frame Spread2TxtFrame5, %2")
                                 .arg(cells[1].size() - c.split)
                                 .arg(QLatin1String(c.at));
        EXPECT_TRUE(notes.first().startsWith(lost)) << notes.first().toStdString();
        if (!c.words) {
            EXPECT_FALSE(notes.first().contains(QStringLiteral("right after the words"))) << notes.first().toStdString();
        }
        // The frame is large enough to hold the table: its rows stand on
        // the frame's page, the fourth.
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').geometricBounds=[20,20,700,500];")));
        ScriptBridge::setRecorder([](const QString &script) { return StandIn::runExtendScript(script); });
        reader().PlaceStoryNotes();
        ScriptBridge::setRecorder(nullptr);
        notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.first().contains(
            QStringLiteral("of the text of a cell of its table at character 11 (row %1, in frame Spread2TxtFrame5 on page "
                           "4 of the rebuilt document)")
                .arg(c.row)))
            << notes.first().toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A lost text record that holds the end of the main text and the start of
// the cells' texts: the main text's part is named where it stood, after the
// main text's last words read, and the cells' part as a gap in the cells,
// from the first cell's start, with the rows it took once the document is
// rebuilt; not as main text alone, which put every lost character after the
// main text's last one.
TEST_P(TableStory, AGapRunningFromTheMainTextIntoTheCellsIsNamedInEach)
{
    const QByteArray main = QByteArray("Alpha beta.") + char(0x16) + char(0x17) + char(0x17) + "Gamma delta.\r";
    const QByteArray cells[3] = {"first cell words\r", "second cell text\r", "third one\r"};
    const QByteArray text = main + cells[0] + cells[1] + cells[2];
    const int from = main.size() - 7;                     // "delta.\r" is lost
    const int to = main.size() + cells[0].size() + 7;     // and "second " of the second cell
    b.longStoryText(30, 31,
                    {{41, text.left(from)},
                     {42, text.mid(from, to - from), DocumentBuilder::Shape::Slotted, false},
                     {43, text.mid(to)}});
    b.record(32, 0x27E,
             story(textLengths({{quint32(main.size()), 31},
                                {quint32(cells[0].size()), 100},
                                {quint32(cells[1].size()), 100},
                                {quint32(cells[2].size()), 100}})));
    b.record(33, 0xCA13, story(anchoredObjects({lengthEntry(11), objectEntry(ClassTable, 88), lengthEntry(15)})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(3, 1));

    TempRoot root;
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
    startStandIn();
    readStory({33, 32, 41});
    ScriptBridge::setRecorder(nullptr);
    QStringList notes = reader().repairNotes.texts();
    ASSERT_EQ(notes.size(), 2) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes.at(0).startsWith(QStringLiteral(
        "7 characters of the story in frame Spread2TxtFrame5, after character 18, right after the words \"Alpha beta. "
        "Gamma\", could not be read:")))
        << notes.at(0).toStdString();
    EXPECT_TRUE(notes.at(1).startsWith(QStringLiteral(
        "24 characters of the story in frame Spread2TxtFrame5, after character 0 of the text of a cell of its table "
        "at character 11, could not be read:")))
        << notes.at(1).toStdString();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').geometricBounds=[20,20,700,500];")));
    ScriptBridge::setRecorder([](const QString &script) { return StandIn::runExtendScript(script); });
    reader().PlaceStoryNotes();
    ScriptBridge::setRecorder(nullptr);
    notes = reader().repairNotes.texts();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes.at(0).startsWith(QStringLiteral("7 characters of the story in frame Spread2TxtFrame5 on page 4 "
                                                      "of the rebuilt document, after character 18,")))
        << notes.at(0).toStdString();
    EXPECT_TRUE(notes.at(1).contains(QStringLiteral("of the text of a cell of its table at character 11 (rows 1 to 2, "
                                                    "in frame Spread2TxtFrame5 on page 4 of the rebuilt document)")))
        << notes.at(1).toStdString();
}

// The same gap when it takes the whole main text: the story is rebuilt
// without a character, so no character of it, nor the table anchored in it,
// can be asked where it stands; the cells' part names the page of the
// story's frame, as the main text's part does, rather than no page at all.
TEST_P(TableStory, AGapTakingTheWholeMainTextIntoTheCellsNamesTheFramesPage)
{
    // The main text fills most of a whole page: the page that is zeroed
    // holds nothing but the first text record.
    const QByteArray main = QByteArray("Alpha beta.") + char(0x16) + char(0x17) + char(0x17)
        + QByteArray("Gamma delta. ").repeated(200) + "\r";
    const QByteArray cells[3] = {"first cell words\r", "second cell text\r", "third one\r"};
    const QByteArray text = main + cells[0] + cells[1] + cells[2];
    const int to = main.size() + cells[0].size() + 7; // the main text and "second " of the second cell
    b.longStoryText(30, 31, {{41, text.left(to), DocumentBuilder::Shape::WholePage}, {42, text.mid(to)}});
    b.record(32, 0x27E,
             story(textLengths({{quint32(main.size()), 31},
                                {quint32(cells[0].size()), 100},
                                {quint32(cells[1].size()), 100},
                                {quint32(cells[2].size()), 100}})));
    b.record(33, 0xCA13,
             story(anchoredObjects({lengthEntry(11), objectEntry(ClassTable, 88), lengthEntry(quint32(main.size() - 12))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(3, 1));
    damage = [&](QByteArray &doc) {
        const int page = b.layout().pieces.value(41).first().page;
        doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize, QByteArray(DocumentBuilder::PageSize, '\0'));
    };

    TempRoot root;
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
    startStandIn();
    // The page is met as a page item's lost record is: the story is read
    // from the rest of its chain, which holds nothing of the main text, so
    // nothing of it is written at once and its frame stands empty: a later
    // read (from its story object, its thread) may still give it its story.
    open();
    readRecord(33);
    readRecord(32);
    reader().ReadStoryFromLostRecord(41);
    damage = nullptr;
    const auto storyText = [] {
        const QJsonArray stories =
            QJsonDocument::fromJson(StandIn::documentJson()).object().value(QStringLiteral("stories")).toArray();
        return stories.size() == 1 ? stories.at(0).toObject().value(QStringLiteral("text")).toString()
                                   : QStringLiteral("%1 stories").arg(stories.size());
    };
    EXPECT_EQ(storyText(), QString());
    // None did: once every read is done, its table is made again in the
    // frame, in a paragraph of its own, with the texts read of its cells,
    // and a note says so (they are never dropped).
    reader().WriteObjectTextsOfEmptyFrames();
    ScriptBridge::setRecorder(nullptr);
    EXPECT_EQ(storyText(), QString(QChar(0x16)) + QLatin1Char('\r'));
    const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("rows")).toInt(), 3);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(),
              QJsonArray({QString(), QStringLiteral("cell text"), QStringLiteral("third one")}));
    QStringList notes = reader().repairNotes.texts();
    ASSERT_EQ(notes.size(), 3) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notes.at(2), QStringLiteral("No character of the main text of the story in frame Spread2TxtFrame5 could "
                                          "be read, and with it went where its notes, footnotes and tables stood (the "
                                          "table of record 100): what was read of their texts (20 characters) is the "
                                          "story's text, in the order it is stored: the table of record 100 is made "
                                          "again, in a paragraph of its own, with the texts read of its cells."))
        << notes.at(2).toStdString();
    EXPECT_TRUE(notes.at(1).startsWith(QStringLiteral(
        "%1 characters of the story in frame Spread2TxtFrame5, after character 0 of the text of a cell of its table "
        "at character 0, could not be read:").arg(to - main.size())))
        << notes.at(1).toStdString();
    ScriptBridge::setRecorder([](const QString &script) { return StandIn::runExtendScript(script); });
    reader().PlaceStoryNotes();
    ScriptBridge::setRecorder(nullptr);
    notes = reader().repairNotes.texts();
    ASSERT_EQ(notes.size(), 3);
    EXPECT_TRUE(notes.at(0).startsWith(QStringLiteral("%1 characters of the story in frame Spread2TxtFrame5 on page 4 "
                                                      "of the rebuilt document, after character 0,")
                                           .arg(main.size())))
        << notes.at(0).toStdString();
    EXPECT_TRUE(notes.at(1).contains(QStringLiteral("after character 0 of the text of a cell of its table at character "
                                                    "0 (in frame Spread2TxtFrame5 on page 4 of the rebuilt document),")))
        << notes.at(1).toStdString();
}

// The same story where a later read did give its frame text (its story
// object led to text the first pass could not reach): the texts read of its
// cells are not written again, over or after that text. Where the run cannot
// tie the frame's text to the story, a note names them as not rebuilt.
TEST_P(TableStory, CellTextsOfAStoryWithoutMainTextWaitForEveryReadOfIt)
{
    const struct {
        const char *name;
        bool frameGotText; // the frame holds text the later read wrote
        quint32 written;   // a record of the story a later read wrote (0: none)
    } cases[] = {
        {"the frame holds the text a later read wrote", true, 0},
        {"a later read wrote the story's records", false, 42},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        b = DocumentBuilder(GetParam());
        TempRoot root;
        readStoryWithoutItsMainText(table(3, 1));
        if (c.frameGotText)
            ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
                "app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').contents = 'Later text\\r';")));
        if (c.written != 0)
            reader().storiesWritten.insert(c.written);
        const int notesBefore = reader().repairNotes.texts().size();
        reader().WriteObjectTextsOfEmptyFrames();
        ScriptBridge::setRecorder(nullptr);
        const QJsonArray stories = storiesOf(StandIn::documentJson());
        ASSERT_EQ(stories.size(), 1);
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
                  c.frameGotText ? QStringLiteral("Later text\r") : QString());
        EXPECT_TRUE(tableList(QJsonDocument::fromJson(StandIn::documentJson()).object()).isEmpty());
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.filter(QStringLiteral("No character of the main text")).size(), c.frameGotText ? 1 : 0)
            << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(notes.size(), notesBefore + 1);
        StandIn::resetAll();
    }
}

// A table whose cells cannot be told by the grid read (a merged area: the
// stored cell numbers are not the made table's): its cells' texts are the
// story's text, a paragraph each, and the note says they are not in their
// cells.
TEST_P(TableStory, CellTextsOfAStoryWithoutMainTextAreParagraphsWhereTheirTableCannotBeMade)
{
    TempRoot root;
    readStoryWithoutItsMainText(table(3, 1, 0, {{0, 0, 2, 1}}));
    reader().WriteObjectTextsOfEmptyFrames();
    ScriptBridge::setRecorder(nullptr);
    const QJsonArray stories = storiesOf(StandIn::documentJson());
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("cell text\rthird one\r"));
    const QStringList notes = reader().repairNotes.texts();
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last(), QStringLiteral("No character of the main text of the story in frame Spread2TxtFrame5 could "
                                           "be read, and with it went where its notes, footnotes and tables stood (the "
                                           "table of record 100): what was read of their texts (20 characters) is the "
                                           "story's text, in the order it is stored: the 2 texts read of them are "
                                           "paragraphs of it, not in their cells."))
        << notes.last().toStdString();
    StandIn::resetAll();
}

// A gap in the cells' texts where the lengths of those texts were lost too
// (the text-length record of the third and fourth cells on a page that is
// gone): which cell held it is not known, but the tables those texts can
// belong to are, and once the document is rebuilt the note names their rows'
// pages, as the note on the lost lengths does; not the page of the story's
// frame, where the main text stands.
TEST_P(TableStory, AGapInCellsWhoseLengthsAreLostNamesTheTablesTheyCanBelongTo)
{
    QByteArray main(1, char(0x16));
    for (int row = 1; row < 6; ++row)
        main += char(0x17);
    main += '\r';
    QByteArray cells;
    QList<QList<DocumentBuilder::Length>> entries{{{quint32(main.size()), 31, 0}}, {}, {}};
    for (int c = 0; c < 6; ++c) {
        const QByteArray text = "cell " + QByteArray::number(c) + " holds words\r";
        cells += text;
        entries[c / 2].append({quint32(text.size()), 100, quint32(c)});
    }
    const QByteArray text = main + cells;
    // The lost text: from the middle of the third cell's text to the middle
    // of the fourth's, all of it among the texts whose lengths are lost.
    const int from = main.size() + 2 * 18 + 5, to = main.size() + 3 * 18 + 7;
    b.longStoryText(30, 31,
                    {{41, text.left(from)},
                     {42, text.mid(from, to - from), DocumentBuilder::Shape::Slotted, false},
                     {43, text.mid(to)}});
    b.lengthChain(199, 31, {200, 201, 202}, entries);
    b.record(33, 0xCA13, story(anchoredObjects({objectEntry(ClassTable, 88), lengthEntry(quint32(main.size() - 1))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(6, 1));
    damage = [&](QByteArray &doc) { DocumentBuilder::putU32(doc, b.layout().pieces.value(201).first().infoEntry + 12, 0xFFFF); };

    TempRoot root;
    ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
    startStandIn();
    readStory({33, 200, 41});
    ScriptBridge::setRecorder(nullptr);
    damage = nullptr;
    const QStringList read = reader().repairNotes.texts();
    const QString gap = QStringLiteral("%1 characters of the story in frame Spread2TxtFrame5").arg(to - from);
    ASSERT_EQ(read.filter(gap).size(), 1) << read.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').geometricBounds=[20,20,700,500];")));
    ScriptBridge::setRecorder([](const QString &script) { return StandIn::runExtendScript(script); });
    reader().PlaceStoryNotes();
    ScriptBridge::setRecorder(nullptr);
    const QStringList placed = reader().repairNotes.texts().filter(gap);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_TRUE(placed.first().startsWith(gap + QStringLiteral(" (its table at character 0, in frame Spread2TxtFrame5 "
                                                                "on page 4 of the rebuilt document), after character")))
        << placed.first().toStdString();
}

// Two tables anchored in a chain of two anchored-object records (listed by
// record 60). With the first record on a page that is gone, the second table
// gets its own cells' texts, not the first's: the texts whose table's anchor
// was lost go to no other table. The first comes back at the one table
// character that no object holds, with its own cells.
TEST_P(TableStory, TheTextsOfATableWhoseAnchorIsLostGoToNoOtherTable)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd") + char(0x16) + QByteArray("ef\r");
    const QByteArray cells("a1\ra2\rb1\rb2\r");
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the first anchors' page gone" : "whole");
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(3) + lengthEntry(2) + objectEntry(ClassTable, 88)
                                   + lengthEntry(2) + u32(5) + u32(0) + u32(62)));
        b.record(62, 0xCA13, story(u32(0x209) + u32(60) + u16(2) + objectEntry(ClassTable, 89) + lengthEntry(3)
                                   + u32(4) + u32(61) + u32(0)));
        b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(2) + u32(5) + u32(61) + u32(4) + u32(62)));
        b.record(40, ClassStoryRecord,
                 story(textLengths({{quint32(main.size()), 40}, {3, 100}, {3, 100}, {3, 101}, {3, 101}})
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(89, 0x610, tableAnchor(101));
        b.record(100, ClassTable, table(1, 2));
        b.record(101, ClassTable, table(1, 2));
        damage = [&](QByteArray &doc) {
            if (gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(61).first().infoEntry + 12, 0xFFFF);
        };
        TempRoot root;
        startStandIn();
        open();
        // As the page item's walk reads the records it refers to: one that
        // cannot be read is read from the rest of its chain.
        for (const quint32 id : {61, 40}) {
            if (locate(id))
                reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
            else
                EXPECT_TRUE(reader().ReadStoryFromLostRecord(id));
        }
        ScriptBridge::setRecorder(nullptr);
        damage = nullptr;
        const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
        ASSERT_EQ(tables.size(), 2);
        EXPECT_EQ(tables.first().toObject().value(QStringLiteral("position")).toInt(), 2);
        EXPECT_EQ(tables.first().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"a1", "a2"}));
        EXPECT_EQ(tables.last().toObject().value(QStringLiteral("position")).toInt(), 5);
        EXPECT_EQ(tables.last().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"b1", "b2"}));
        EXPECT_EQ(reader().repairNotes.texts().filter(QStringLiteral("The objects anchored in the story in frame "
                                                             "Spread2TxtFrame5 between character 0 and character 5"))
                      .size(),
                  gone ? 1 : 0)
            << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
        // The table placed by order came back: the note on the lost record
        // does not say the text came back without its objects.
        EXPECT_TRUE(reader().repairNotes.texts().filter(QStringLiteral("came back without them")).isEmpty())
            << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(reader().repairNotes.texts().filter(QStringLiteral("The story's text came back, and 1 table was placed "
                                                                     "at its anchor by order (record 100)")).size(),
                  gone ? 1 : 0)
            << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A story's anchored objects in two records (listed by record 60), one of
// them written over after its header (random bytes or zeros, as a damaged
// sector leaves it): it is a record lost, never the end of the chain. Its
// objects are lost, named with the record, and the story's text and the
// cells' texts all come back: the tables whose anchors it held go to the
// table characters with no object, by order; the record after it is still
// read. The first table breaks across frames: its first anchor, at its table
// character, lies in the first record, a further one, at its continuation,
// in the second; with the first record lost the table still stands at its
// table character, not at the continuation.
TEST_P(TableStory, AnAnchoredObjectRecordWrittenOverCostsItsObjectsNeverTheText)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd") + char(0x16) + QByteArray("ef\r");
    const QByteArray cells("r1\rr2\rb1\rb2\r");
    const struct {
        const char *what;
        quint32 damaged; // 0: none
        char fill;       // the bytes written over it (0: random)
    } cases[] = {
        {"nothing", 0, 0},
        {"the first record, random bytes", 61, 0},
        {"the first record, zeros", 61, '\0'},
        {"the second record, random bytes", 62, 0},
        {"the second record, zeros", 62, '\0'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(2) + lengthEntry(2) + objectEntry(ClassTable, 88)
                                   + u32(3) + u32(0) + u32(62)));
        b.record(62, 0xCA13, story(u32(0x209) + u32(60) + u16(4) + objectEntry(ClassTable, 90) + lengthEntry(2)
                                   + objectEntry(ClassTable, 89) + lengthEntry(3) + u32(7) + u32(61) + u32(0)));
        b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(2) + u32(3) + u32(61) + u32(7) + u32(62)));
        b.record(40, ClassStoryRecord,
                 story(textLengths({{quint32(main.size()), 40}, {3, 100}, {3, 100}, {3, 101}, {3, 101}})
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(90, 0x610, tableAnchor(100));
        b.record(89, 0x610, tableAnchor(101));
        b.record(100, ClassTable, table(2, 1));
        b.record(101, ClassTable, table(1, 2));
        damage = [&](QByteArray &doc) {
            if (c.damaged == 0)
                return;
            const DocumentBuilder::Piece &piece = b.layout().pieces.value(c.damaged).first();
            // What follows the block's length and slot and the story
            // record's tag and size.
            const qint64 from = DocumentBuilder::pageStart(piece.page) + piece.blockOffset + 4 + 8;
            const qint64 to = DocumentBuilder::pageStart(piece.page) + piece.blockOffset + piece.length;
            quint32 seed = 0x9E3779B9u ^ c.damaged;
            for (qint64 at = from; at < to; ++at) {
                seed = seed * 1103515245u + 12345u;
                doc[int(at)] = c.fill == 0 ? char(seed >> 24) : c.fill;
            }
        };
        TempRoot root;
        startStandIn();
        open();
        // As the page item's walk reads the records it refers to.
        for (const quint32 id : {61, 40}) {
            ASSERT_TRUE(locate(id));
            reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
        }
        ScriptBridge::setRecorder(nullptr);
        damage = nullptr;
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QStringList notes = reader().repairNotes.texts();
        const std::string all = notes.join(QLatin1Char('\n')).toStdString();
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1) << all;
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
                  QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd") + QChar(0x16) + QStringLiteral("ef\r"))
            << all;
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), 2) << all;
        EXPECT_EQ(tables.first().toObject().value(QStringLiteral("position")).toInt(), 2);
        EXPECT_EQ(tables.first().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"r1", "r2"}));
        EXPECT_EQ(tables.last().toObject().value(QStringLiteral("position")).toInt(), 5);
        EXPECT_EQ(tables.last().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"b1", "b2"}));
        const QStringList named = notes.filter(QStringLiteral("record %1, anchored-object record %2 of 2, is damaged "
                                                              "where it is stored: what follows its header holds "
                                                              "none of its entries")
                                                   .arg(c.damaged)
                                                   .arg(c.damaged == 61 ? 1 : 2));
        EXPECT_EQ(named.size(), c.damaged == 0 ? 0 : 1) << all;
        if (c.damaged == 0)
            EXPECT_TRUE(notes.isEmpty()) << all;
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// The record of a story's anchored objects lost with its page, and the
// first table's own record too (class 0xB608, as the text lengths name it):
// that table cannot be rebuilt, but the texts of its cells were read and stay
// in the story, kept at the end of its text and named with the table; it
// still counts among the tables, so the second table keeps the second table
// character, by order, with its own cells.
TEST_P(TableStory, TheCellTextsOfATableWhoseAnchorAndRecordAreLostStayInTheStory)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd") + char(0x16) + QByteArray("ef\r");
    const QByteArray cells("a1\ra2\rb1\rb2\r");
    for (const bool tableGone : {false, true}) {
        SCOPED_TRACE(tableGone ? "the anchors' and the first table's pages gone" : "the anchors' page gone");
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(5) + lengthEntry(2) + objectEntry(ClassTable, 88)
                                   + lengthEntry(2) + objectEntry(ClassTable, 89) + lengthEntry(3) + u32(9) + u32(0)
                                   + u32(0)));
        b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(1) + u32(9) + u32(61)));
        b.record(40, ClassStoryRecord,
                 story(textLengths({{quint32(main.size()), 40}, {3, 100}, {3, 100}, {3, 101}, {3, 101}})
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(89, 0x610, tableAnchor(101));
        b.record(100, 0xB608, table(1, 2));
        b.record(101, 0xB608, table(1, 2));
        damage = [&](QByteArray &doc) {
            for (const quint32 id : tableGone ? QList<quint32>{61, 100} : QList<quint32>{61})
                DocumentBuilder::putU32(doc, b.layout().pieces.value(id).first().infoEntry + 12, 0xFFFF);
        };
        TempRoot root;
        startStandIn();
        open();
        for (const quint32 id : {61, 40}) {
            if (locate(id))
                reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
            else
                EXPECT_TRUE(reader().ReadStoryFromLostRecord(id));
        }
        ScriptBridge::setRecorder(nullptr);
        damage = nullptr;
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QStringList notes = reader().repairNotes.texts();
        const std::string all = notes.join(QLatin1Char('\n')).toStdString();
        const QJsonArray tables = tableList(model);
        const QString text =
            model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString();
        if (!tableGone) {
            ASSERT_EQ(tables.size(), 2) << all;
            EXPECT_EQ(text, QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd") + QChar(0x16) + QStringLiteral("ef\r"));
        } else {
            ASSERT_EQ(tables.size(), 1) << all;
            EXPECT_EQ(tables.first().toObject().value(QStringLiteral("position")).toInt(), 5);
            EXPECT_EQ(tables.first().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"b1", "b2"}));
            EXPECT_EQ(text, QStringLiteral("ab cd") + QChar(0x16) + QStringLiteral("ef\ra1\ra2\r")) << all;
            EXPECT_EQ(notes.filter(QStringLiteral("A table (record 100) of the story in frame Spread2TxtFrame5 was not "
                                                  "rebuilt: its anchor lay among the objects anchored in the story "
                                                  "that could not be read, so where it stood in the text is not "
                                                  "known, and its own record could not be read either. The texts of "
                                                  "its 2 cells (6 characters) are kept at the end of the story's "
                                                  "text, a paragraph each."))
                          .size(),
                      1)
                << all;
        }
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// Two tables anchored in one anchored-object record, lost with its page: both
// come back by order at the table characters no object holds, with their own
// cells, and the note on the lost record says so, never that the text came
// back without its objects.
TEST_P(TableStory, TwoTablesOfOneLostAnchoredObjectRecordAreSaidToComeBack)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd") + char(0x16) + QByteArray("ef\r");
    const QByteArray cells("a1\ra2\rb1\rb2\r");
    b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(5) + lengthEntry(2) + objectEntry(ClassTable, 88)
                               + lengthEntry(2) + objectEntry(ClassTable, 89) + lengthEntry(3) + u32(9) + u32(0)
                               + u32(0)));
    b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(1) + u32(9) + u32(61)));
    b.record(40, ClassStoryRecord,
             story(textLengths({{quint32(main.size()), 40}, {3, 100}, {3, 100}, {3, 101}, {3, 101}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(89, 0x610, tableAnchor(101));
    b.record(100, ClassTable, table(1, 2));
    b.record(101, ClassTable, table(1, 2));
    damage = [&](QByteArray &doc) { DocumentBuilder::putU32(doc, b.layout().pieces.value(61).first().infoEntry + 12, 0xFFFF); };
    TempRoot root;
    startStandIn();
    open();
    for (const quint32 id : {61, 40}) {
        if (locate(id))
            reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
        else
            EXPECT_TRUE(reader().ReadStoryFromLostRecord(id));
    }
    ScriptBridge::setRecorder(nullptr);
    damage = nullptr;
    const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables.first().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"a1", "a2"}));
    EXPECT_EQ(tables.last().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"b1", "b2"}));
    const QStringList notes = reader().repairNotes.texts();
    EXPECT_TRUE(notes.filter(QStringLiteral("came back without them")).isEmpty()) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notes.filter(QStringLiteral("The story's text came back, and 2 tables were placed at their anchors by "
                                          "order (records 100, 101); any other object there is lost."))
                  .size(),
              1)
        << notes.join(QLatin1Char('\n')).toStdString();
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
}

// The record of a story's anchored objects lost, and the text of its table's
// last cell damaged where it is stored (its run reads as no text): the text
// lengths still size every cell, and the cells read whole, each closed by
// its paragraph end, prove them. The table comes back at the table
// character no object holds, its last cell empty, the characters lost named
// in that cell; its other cells' texts are no longer kept in the story's
// running text.
TEST_P(TableStory, ATableOfALostAnchoredObjectRecordWhoseLastCellCouldNotBeReadComesBack)
{
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd\r");
    const QByteArray cells("a1\ra2\rb1\r");
    const QByteArray last("b2\r");
    b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(3) + lengthEntry(2) + objectEntry(ClassTable, 88)
                               + lengthEntry(3) + u32(6) + u32(0) + u32(0)));
    b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(1) + u32(6) + u32(61)));
    b.record(40, ClassStoryRecord,
             story(textLengths({{quint32(main.size()), 40}, {3, 100}, {3, 100}, {3, 100}, {3, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells)),
                                part(quint32(last.size()), latin1(last))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(2, 2));
    damage = [&](QByteArray &doc) {
        DocumentBuilder::putU32(doc, b.layout().pieces.value(61).first().infoEntry + 12, 0xFFFF);
        const int run = doc.indexOf(latin1(last));
        ASSERT_GE(run, 0);
        doc.replace(run, 2, bigEndian() ? QByteArray("\x00\x01", 2) : QByteArray("\x01\x00", 2));
    };
    TempRoot root;
    startStandIn();
    open();
    for (const quint32 id : {61, 40}) {
        if (locate(id))
            reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
        else
            EXPECT_TRUE(reader().ReadStoryFromLostRecord(id));
    }
    ScriptBridge::setRecorder(nullptr);
    damage = nullptr;
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QStringList notes = reader().repairNotes.texts();
    EXPECT_EQ(model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\r"))
        << notes.join(QLatin1Char('\n')).toStdString();
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tables.first().toObject().value(QStringLiteral("position")).toInt(), 2);
    EXPECT_EQ(tables.first().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"a1", "a2", "b1", ""}));
    EXPECT_EQ(notes.filter(QStringLiteral("was placed at the story's 1st table anchor (character 2 as stored) by order"))
                  .size(),
              1)
        << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notes.filter(QStringLiteral("3 characters of the story in frame Spread2TxtFrame5, after character 0 of "
                                          "the text of a cell of its table at character 2, could not be read"))
                  .size(),
              1)
        << notes.join(QLatin1Char('\n')).toStdString();
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
}

// The record of a story's anchored objects lost, the table's cells stored in
// two parts of the text with a character past U+FFFF in the first and a cell
// running from it into the second: the texts read of the two parts join by
// stored characters (that character is one, but two units), so the cell
// that runs across keeps its text and the table is placed whole.
TEST_P(TableStory, CellTextsAcrossTwoPartsAfterACharacterPastTheBasicPlaneAllComeBack)
{
    const QString wide = QString::fromUcs4(U"\U0001D516");
    const QVector<quint16> main = {'a', 'b', 0x16, 'c', 'd', '\r'};
    const QVector<quint16> first = {'x', 0xD835, 0xDD16, '\r', 'y'}; // four stored characters
    const QVector<quint16> second = {'\r', 'p', '\r', 'q', '\r'};
    b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(3) + lengthEntry(2) + objectEntry(ClassTable, 88)
                               + lengthEntry(3) + u32(6) + u32(0) + u32(0)));
    b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(1) + u32(6) + u32(61)));
    b.record(40, ClassStoryRecord,
             story(textLengths({{6, 40}, {3, 100}, {2, 100}, {2, 100}, {2, 100}})
                   + storyText({part(quint32(main.size()), utf16(main)), part(4, utf16(first)),
                                part(quint32(second.size()), utf16(second))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(2, 2));
    damage = [&](QByteArray &doc) { DocumentBuilder::putU32(doc, b.layout().pieces.value(61).first().infoEntry + 12, 0xFFFF); };
    TempRoot root;
    startStandIn();
    open();
    for (const quint32 id : {61, 40}) {
        if (locate(id))
            reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
        else
            EXPECT_TRUE(reader().ReadStoryFromLostRecord(id));
    }
    ScriptBridge::setRecorder(nullptr);
    damage = nullptr;
    const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
    const QStringList notes = reader().repairNotes.texts();
    ASSERT_EQ(tables.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tables.first().toObject().value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x") + wide, QStringLiteral("y"), QStringLiteral("p"), QStringLiteral("q")}));
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
}

// The record of a story's anchored objects lost with its page, its text
// lengths read: a table nested in a cell has its anchor, a table character,
// in that cell's text, past the main text. The table characters of the main
// text and then of the cells' texts, in stored order, are the tables' in the
// order the lengths name them: each nested table goes back into its own
// cell (one of several paragraphs, or the second of two nested), never
// another's, and its note names that cell; so too where only the record
// that held the nested tables' anchors was lost, the outer table's read.
// Where a table character more than the tables stands in a cell, none is
// placed by order: every table is named.
TEST_P(TableStory, ANestedTableWhoseAnchorWasLostGoesBackIntoItsOwnCell)
{
    // "ab", a 2 x 2 table of two body rows, "cd\r".
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    const QByteArray t = QByteArray(1, char(0x16));
    const struct {
        const char *what;
        QList<QByteArray> outer;  // the outer table's cells' texts
        QList<quint32> nestedIn;  // the cell of each nested table (-1: none placed)
        bool placed;
        bool outerRead = false;   // only the second record, the nested tables' anchors, lost
    } cases[] = {
        {"a cell of two paragraphs before the nested one", {"x\rx2\r", t + "\r", "\r", "y\r"}, {1}, true},
        {"the nested table in a cell of two paragraphs", {"x\r", "z\r" + t + "\r", "\r", "y\r"}, {1}, true},
        {"two nested tables in two cells", {"x\rx2\r", t + "\r", "w\r", t + "y\r"}, {1, 3}, true},
        {"a table character more than the tables", {"x\r", t + "\r", t + "\r", "y\r"}, {}, false},
        {"the outer table's anchor read", {"x\rx2\r", t + "\r", "w\r", t + "y\r"}, {1, 3}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        QByteArray cells;
        QList<std::pair<quint32, quint32>> lengths{{quint32(main.size()), 40}};
        for (const QByteArray &cell : c.outer) {
            cells += cell;
            lengths.append({quint32(cell.size()), 100});
        }
        const int nested = c.nestedIn.isEmpty() ? 1 : c.nestedIn.size();
        for (int n = 0; n < nested; ++n) {
            const QByteArray p = QByteArray("p") + char('0' + n) + '\r', q = QByteArray("q") + char('0' + n) + '\r';
            cells += p + q;
            lengths.append({3, quint32(101 + n)});
            lengths.append({3, quint32(101 + n)});
        }
        const quint32 all = quint32(main.size() + cells.size());
        // The second record's objects begin at the first nested table's
        // character.
        const quint32 first = quint32(main.size() + cells.indexOf(char(0x16)));
        if (c.outerRead) {
            b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(3) + lengthEntry(2) + objectEntry(ClassTable, 88)
                                       + lengthEntry(first - 3) + u32(first) + u32(0) + u32(62)));
            b.record(62, 0xCA13, story(u32(0x209) + u32(60) + u16(2) + objectEntry(ClassTable, 89)
                                       + lengthEntry(all - first - 1) + u32(all - first) + u32(61) + u32(0)));
            b.record(60, 0x208, rec(0x20E, u32(61) + u32(40))
                                    + rec(0x261, u16(2) + u32(first) + u32(61) + u32(all - first) + u32(62)));
        } else {
            b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(3) + lengthEntry(2) + objectEntry(ClassTable, 88)
                                       + lengthEntry(all - 3) + u32(all) + u32(0) + u32(0)));
            b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(1) + u32(all) + u32(61)));
        }
        const quint32 lost = c.outerRead ? 62 : 61;
        b.record(40, ClassStoryRecord,
                 story(textLengths(lengths)
                       + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(2, 2));
        for (int n = 0; n < nested; ++n) {
            b.record(quint32(89 + n), 0x610, tableAnchor(quint32(101 + n)));
            b.record(quint32(101 + n), ClassTable, table(1, 2));
        }
        damage = [&](QByteArray &doc) { DocumentBuilder::putU32(doc, b.layout().pieces.value(lost).first().infoEntry + 12, 0xFFFF); };
        TempRoot root;
        startStandIn();
        open();
        for (const quint32 id : {61, 40}) {
            if (locate(id))
                reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
            else
                EXPECT_TRUE(reader().ReadStoryFromLostRecord(id));
        }
        ScriptBridge::setRecorder(nullptr);
        damage = nullptr;
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QStringList notes = reader().repairNotes.texts();
        const QString all_ = notes.join(QLatin1Char('\n'));
        const QJsonArray tables = tableList(model);
        const QJsonArray inner = nestedTableList(model);
        if (!c.placed) {
            EXPECT_TRUE(inner.isEmpty());
            EXPECT_EQ(notes.filter(QStringLiteral("was not rebuilt: its anchor lay among the objects anchored in the "
                                                  "story that could not be read")).size(),
                      2)
                << all_.toStdString();
        } else {
            ASSERT_EQ(tables.size(), 1) << all_.toStdString();
            QJsonArray outerCells;
            for (const QByteArray &cell : c.outer)
                outerCells.append(QString::fromLatin1(cell.left(cell.size() - 1)));
            EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(), outerCells);
            ASSERT_EQ(inner.size(), c.nestedIn.size()) << all_.toStdString();
            for (int n = 0; n < inner.size(); ++n) {
                const QJsonObject o = inner.at(n).toObject();
                EXPECT_EQ(o.value(QStringLiteral("cell")).toInt(), int(c.nestedIn.at(n)));
                EXPECT_EQ(o.value(QStringLiteral("cells")).toArray(),
                          QJsonArray({QStringLiteral("p%1").arg(n), QStringLiteral("q%1").arg(n)}));
                EXPECT_EQ(notes.filter(QStringLiteral("A table (record %1, 1 row and 2 columns) of the story in frame "
                                                      "Spread2TxtFrame5 was placed in cell %2 of the table (record "
                                                      "100, 2 rows and 2 columns) whose cell held it")
                                           .arg(101 + n)
                                           .arg(c.nestedIn.at(n) + 1))
                              .size(),
                          1)
                    << all_.toStdString();
            }
            // Every cell's text is in its cell, none in the running text.
            const QString text =
                model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString();
            EXPECT_EQ(text, QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\r"));
            EXPECT_TRUE(notes.filter(QStringLiteral("was not rebuilt")).isEmpty()) << all_.toStdString();
        }
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// The second record of a story's anchored objects lost with its page, the
// objects it held anchored in the cells of a table nested in a cell (as a
// form's Yes and No boxes are): the tables come back, those cells without
// the objects, and the note on the lost record names each cell that may have
// held them, its table by its record and grid and the cell it is nested in,
// never a stored range alone.
TEST_P(TableStory, ObjectsLostInTheCellsOfANestedTableAreNamedByTheirCells)
{
    // "ab", a 1 x 2 table, "cd\r" (0-5); its cells "x\r" (6-7) and the inner
    // 1 x 2 table's character "\x16\r" (8-9); the inner table's cells hold
    // an anchored frame each: U+FFFC "\r" (10-11), "n" U+FFFC "\r" (12-14).
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd\r");
    const QVector<quint16> cells = {'x', '\r', 0x16, '\r', 0xFFFC, '\r', 'n', 0xFFFC, '\r'};
    b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(4) + lengthEntry(2) + objectEntry(ClassTable, 88)
                               + lengthEntry(5) + objectEntry(ClassTable, 89) + u32(9) + u32(0) + u32(62)));
    b.record(62, 0xCA13, story(u32(0x209) + u32(60) + u16(5) + lengthEntry(1) + objectEntry(0x262, 0x700)
                               + lengthEntry(2) + objectEntry(0x262, 0x702) + lengthEntry(1) + u32(6) + u32(61)
                               + u32(0)));
    b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(2) + u32(9) + u32(61) + u32(6) + u32(62)));
    b.record(40, ClassStoryRecord,
             story(textLengths({{6, 40}, {2, 100}, {2, 100}, {2, 101}, {3, 101}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), utf16(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(89, 0x610, tableAnchor(101));
    b.record(100, ClassTable, table(1, 2));
    b.record(101, ClassTable, table(1, 2));
    damage = [&](QByteArray &doc) { DocumentBuilder::putU32(doc, b.layout().pieces.value(62).first().infoEntry + 12, 0xFFFF); };
    TempRoot root;
    startStandIn();
    open();
    for (const quint32 id : {61, 40}) {
        if (locate(id))
            reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
        else
            EXPECT_TRUE(reader().ReadStoryFromLostRecord(id));
    }
    ScriptBridge::setRecorder(nullptr);
    damage = nullptr;
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    ASSERT_EQ(tableList(model).size(), 1);
    ASSERT_EQ(nestedTableList(model).size(), 1);
    EXPECT_EQ(nestedTableList(model).at(0).toObject().value(QStringLiteral("cell")).toInt(), 1);
    const QStringList notes = reader().repairNotes.texts();
    EXPECT_EQ(notes.filter(QStringLiteral("Those characters lie in the texts of cells of 1 table, where 2 spaces or "
                                          "table characters with no object (an anchor reads as one) may have held "
                                          "their anchors: in the table at character 2 (record 100, 1 row and 2 "
                                          "columns), cells 1 and 2 of the table (record 101, 1 row and 2 columns) "
                                          "nested in its cell 2."))
                  .size(),
              1)
        << notes.join(QLatin1Char('\n')).toStdString();
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
    StandIn::resetAll();
}

// A record of a story's text lengths lost whose texts lay in the cells of an
// outer table and of the tables nested in its cells: the note names a nested
// table as nested (it has no character of the story's own; the cell that
// holds it is one whose length was lost) and every table between by its
// record and grid, never a range of characters alone.
TEST_P(TableStory, CellsOfNestedTablesLeftOutWithTheirLengthsAreNamedTableByTable)
{
    // A 1 x 3 table at character 0: "a", the 1 x 2 table 101, the 1 x 2
    // table 102; 101's cells "p", "q"; 102's "r", "s".
    const QByteArray main("\x16\r");
    const QByteArray cells = QByteArray("a\r\x16\r\x16\rp\rq\rr\rs\r");
    // Record 200: the main text and "a"; 201: the outer table's last two
    // cells, 101's and 102's first; 202: 102's last.
    const QList<QList<DocumentBuilder::Length>> entries{
        {{2, 31, 0}, {2, 100, 0}},
        {{2, 100, 1}, {2, 100, 2}, {2, 101, 0}, {2, 101, 1}, {2, 102, 0}},
        {{2, 102, 1}}};
    const QList<quint32> ids{200, 201, 202};
    b.lengthChain(199, 31, ids, entries);
    b.record(45, 0xCA13, story(anchoredObjects({objectEntry(ClassTable, 88), lengthEntry(3), objectEntry(ClassTable, 89),
                                                lengthEntry(1), objectEntry(ClassTable, 90), lengthEntry(9)})));
    b.record(40, ClassStoryRecord,
             story(storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(89, 0x610, tableAnchor(101));
    b.record(90, 0x610, tableAnchor(102));
    b.record(100, ClassTable, table(1, 3));
    b.record(101, ClassTable, table(1, 2));
    b.record(102, ClassTable, table(1, 2));
    damage = [&](QByteArray &doc) { DocumentBuilder::putU32(doc, b.layout().pieces.value(201).first().infoEntry + 12, 0xFFFF); };
    TempRoot root;
    startStandIn();
    readStory({45, ids.first(), 40});
    ScriptBridge::setRecorder(nullptr);
    damage = nullptr;
    const QStringList notes = reader().repairNotes.texts();
    EXPECT_EQ(notes.filter(QStringLiteral("lay in the cells from cell 2 of the table at character 0 (record 100, 1 row "
                                          "and 3 columns) to cell 1 of the table (record 102, 1 row and 2 columns) "
                                          "nested in a cell whose text's length was lost (all those of the 1 table "
                                          "between them: record 101 (1 row and 2 columns)) of the story in frame "
                                          "Spread2TxtFrame5"))
                  .size(),
              1)
        << notes.join(QLatin1Char('\n')).toStdString();
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
    StandIn::resetAll();
}

// An anchored-object record whose entries are damaged (an entry of a size no
// entry has, or longer than the record): the objects from there on cannot be
// placed, and the table of the next record still comes back with its own
// cells. The text still holds the lost table's character, now with no
// object: when such characters are as many as the tables the text lengths
// name without an anchor, each table is rebuilt at its character, in stored
// order, with its own cells and a note; otherwise (another table character
// with no object, or cells' texts that do not fill the table's grid) the
// table is named as not rebuilt, its cells' texts kept at the end of the
// story's running text, a paragraph each (where it stood is not known).
TEST_P(TableStory, ATableWhoseAnchoredObjectEntryIsDamagedComesBackAtItsTableCharacterByOrder)
{
    const QByteArray twoTables = QByteArray("ab") + char(0x16) + QByteArray("cd") + char(0x16) + QByteArray("ef\r");
    // As long, with one more table character that no object holds.
    const QByteArray threeTables = QByteArray("ab") + char(0x16) + QByteArray("cd") + char(0x16) + QByteArray("e")
        + char(0x16) + QByteArray("\r");
    const QByteArray cells("a1\ra2\rb1\rb2\r");
    const QString placed = QStringLiteral(
        "A table (record 100, 1 row and 2 columns) of the story in frame Spread2TxtFrame5 was placed at the story's "
        "1st table anchor (character 2 as stored) by order: the record of the objects anchored in the story, which "
        "says which table each anchor holds, was lost. Its table anchors with no table (1) and its tables with no "
        "anchor (1) were paired in the order they are stored.");
    const QString named = QStringLiteral(
        "A table (record 100) of the story in frame Spread2TxtFrame5 was not rebuilt: its anchor lay among the "
        "objects anchored in the story that could not be read, so where it stood in the text is not known. The "
        "texts of its 2 cells (6 characters) are kept at the end of the story's text, a paragraph each.");
    const struct {
        const char *what;
        quint32 size;     // what the first table's entry says its size is
        QByteArray main;  // the story's main text
        quint32 rows;     // the lost table's grid
        bool rebuilt;
    } cases[] = {
        {"an entry of a size no entry has", 9, twoTables, 1, true},
        {"an entry longer than the record", 0x7FFFFFF0, twoTables, 1, true},
        {"a table character more than the tables", 9, threeTables, 1, false},
        {"a grid of more cells than texts", 9, twoTables, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(3) + lengthEntry(2) + objectEntry(ClassTable, 88)
                                   + lengthEntry(2) + u32(5) + u32(0) + u32(62)));
        b.record(62, 0xCA13, story(u32(0x209) + u32(60) + u16(2) + objectEntry(ClassTable, 89) + lengthEntry(3)
                                   + u32(4) + u32(61) + u32(0)));
        b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(2) + u32(5) + u32(61) + u32(4) + u32(62)));
        b.record(40, ClassStoryRecord,
                 story(textLengths({{quint32(c.main.size()), 40}, {3, 100}, {3, 100}, {3, 101}, {3, 101}})
                       + storyText({part(quint32(c.main.size()), latin1(c.main)),
                                    part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(89, 0x610, tableAnchor(101));
        b.record(100, ClassTable, table(c.rows, 2));
        b.record(101, ClassTable, table(1, 2));
        damage = [&](QByteArray &doc) {
            const int at = doc.indexOf(objectEntry(ClassTable, 88));
            ASSERT_GE(at, 0);
            doc.replace(at, 4, u32(c.size));
        };
        TempRoot root;
        startStandIn();
        open();
        for (const quint32 id : {61, 40})
            if (locate(id))
                reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
        ScriptBridge::setRecorder(nullptr);
        damage = nullptr;
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), c.rebuilt ? 2 : 1);
        EXPECT_EQ(tables.last().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"b1", "b2"}));
        if (c.rebuilt) {
            EXPECT_EQ(tables.first().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"a1", "a2"}));
            EXPECT_EQ(tables.first().toObject().value(QStringLiteral("position")).toInt(), 2);
            EXPECT_EQ(tables.last().toObject().value(QStringLiteral("position")).toInt(), 5);
        }
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.filter(placed).size(), c.rebuilt ? 1 : 0) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(notes.filter(named).size(), c.rebuilt ? 0 : 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(notes.filter(QStringLiteral("(tables, notes, footnotes, anchored frames, bookmarks) could not be read"))
                      .size(),
                  1)
            << notes.join(QLatin1Char('\n')).toStdString();
        // The texts of a table not rebuilt stay in the story, a paragraph
        // each after its own text (where it stood is not known); those of a
        // table rebuilt are its cells' alone.
        const QString text = model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString();
        if (c.rebuilt)
            EXPECT_FALSE(text.contains(QStringLiteral("a1")) || text.contains(QStringLiteral("a2"))) << text.toStdString();
        else
            EXPECT_TRUE(text.endsWith(QStringLiteral("\ra1\ra2\r")) && text.count(QStringLiteral("a1")) == 1)
                << text.toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A story whose text lengths are all lost (their record lay on a page that is
// gone, with the story object and its lists): only the anchored objects and
// the tables' records say what the stored text holds. Where the paragraphs
// after the one of the last table are exactly as many as the tables' cells,
// each cell takes its own; where a cell holds more than one (or the main text
// goes on), which paragraph is whose is not known: the tables come back
// empty at their anchors. The last paragraphs, one for each cell, can only be
// cells' texts, and those before them may be the story's own text: put one to
// a cell they would give cells other cells' texts, so every one stays in the
// story, where it was read, and the note says which characters are which.
TEST_P(TableStory, WithEveryTextLengthLostTheCellsTextsStayOutOfTheRunningText)
{
    // "ab", a 2 x 2 table, "cd", "ef", a 1 x 2 table.
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\ref") + char(0x16) + '\r';
    const struct {
        const char *what;
        QByteArray cells;
        QList<QJsonArray> tables;
        QStringList notes;
        QString story = {}; // what the story's text holds after its last table's paragraph
    } cases[] = {
        {"a paragraph to a cell", "x\ry\rz\rw\rp\rq\r",
         {QJsonArray({"x", "y", "z", "w"}), QJsonArray({"p", "q"})},
         {QStringLiteral("The text lengths of the story in frame Spread2TxtFrame5 (record 40) could not be read: its "
                         "main text and the texts of its 2 tables (6 cells) were told apart by their paragraph ends, "
                         "one to a cell, as many paragraphs following the paragraph of the last table as the tables "
                         "have cells.")}},
        {"a cell of two paragraphs", "x\ry\rz\rw\rp\rp2\rq\r",
         {QJsonArray({"", "", "", ""}), QJsonArray({"", ""})},
         {QStringLiteral("The texts of the 4 cells of a table (record 100, 2 rows and 2 columns) anchored at character "
                         "2 of the story in frame Spread2TxtFrame5 (record 40) could not be told apart: the story's "
                         "text lengths could not be read. The table is rebuilt at its anchor with its cells empty; "
                         "their texts stay in the story's text, after its tables."),
          // "ef" and its table may be the first cell's text of the first
          // table: the second may have stood in that cell.
          QStringLiteral("A table (record 101, 1 row and 2 columns) anchored at character 9 of the story in frame "
                         "Spread2TxtFrame5 (record 40) may have been nested in a cell of the table anchored before it "
                         "(record 100, 2 rows and 2 columns): its anchor lies after the paragraph of the story's "
                         "first table, in text that may be the story's own or those cells' texts; the story's text "
                         "lengths, which tell them apart, could not be read. It is rebuilt at that character of the "
                         "story's text, outside any cell, with its cells empty; their texts stay in the story's text, "
                         "after its tables, with the texts of the cells that may hold it."),
          QStringLiteral("The texts of the 6 cells of the 2 tables of the story in frame Spread2TxtFrame5 (record 40) "
                         "could not be told apart: its text lengths, which divide them, could not be read. Its last 6 "
                         "paragraphs (characters 13 to 25 as stored), which can only be those texts, are kept at the "
                         "end of the story's text, where they were read, not in the cells. The 1 paragraph before "
                         "them, after the paragraph of the last table (characters 11 to 12 as stored), stays in the "
                         "story's text too: it may be the end of the story's own text, or hold more of the cells' "
                         "texts.")},
         // Which paragraph is whose cannot be told: every one stays in the
         // story, where it was read, none only in a note.
         QStringLiteral("x\ry\rz\rw\rp\rp2\rq\r")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.record(40, ClassStoryRecord,
                 story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(6),
                                        objectEntry(ClassTable, 89), lengthEntry(1)})
                       + storyText({part(quint32(main.size()), latin1(main)),
                                    part(quint32(c.cells.size()), latin1(c.cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(89, 0x610, tableAnchor(101));
        b.record(100, ClassTable, table(2, 2));
        b.record(101, ClassTable, table(1, 2));

        const QJsonObject model = rebuilt(40, true);
        const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
                  QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\ref") + QChar(0x16) + QStringLiteral("\r")
                      + c.story);
        const QJsonArray tables = tableList(model);
        ASSERT_EQ(tables.size(), 2);
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(tables.at(t).toObject().value(QStringLiteral("position")).toInt(), t == 0 ? 2 : 8);
            EXPECT_EQ(tables.at(t).toObject().value(QStringLiteral("cells")).toArray(), c.tables.at(t)) << t;
        }
        EXPECT_EQ(reader().repairNotes.texts(), c.notes)
            << reader().repairNotes.texts().join(QLatin1Char('\n')).toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A table whose cells' text lengths lie in five records, one of them (or two)
// on a page that is gone. How many cells a lost record sized is not known,
// and the stored numbers of the cells are no count of them (documents keep
// them out of order): the cells read after the last lost record are counted
// from the table's end, those between two lost records have no known place:
// their texts and those the lost records sized are kept in the story's text
// right after the table, in stored order, and named; no cell takes another's
// text.
TEST_P(TableStory, CellsAfterLostTextLengthsKeepTheirOwnCells)
{
    constexpr int Rows = 6, Columns = 2;
    const QByteArray main = QByteArray(1, char(0x16)) + QByteArray(Rows - 1, char(0x17)) + '\r';
    // The cells' stored numbers, as a document keeps them: not their order.
    const QList<quint32> numbers{0, 1, 3, 2, 5, 4, 7, 6, 11, 10, 9, 8};
    // Record 0: the main text and cells 0 and 1; 1, 2, 3: two cells each; 4: four.
    const QList<int> firstCell{0, 2, 4, 6, 8, Rows * Columns};
    QByteArray cells;
    QList<QList<DocumentBuilder::Length>> entries{{{quint32(main.size()), 31, 0}}, {}, {}, {}, {}};
    for (int c = 0; c < Rows * Columns; ++c) {
        const QByteArray text = "c" + QByteArray::number(c) + "\r";
        cells += text;
        const int record = int(std::upper_bound(firstCell.begin(), firstCell.end(), c) - firstCell.begin()) - 1;
        entries[record].append({quint32(text.size()), 100, numbers.at(c)});
    }
    const QList<quint32> ids{200, 201, 202, 203, 204};
    const struct {
        const char *what;
        QList<int> gone;
        QList<int> emptied; // the cells that come back empty
        QStringList named;  // the cells' texts named as kept with no known cell
        QStringList cells;  // the cells whose lengths were lost, named with their table
        QString story;      // what the story's text holds after its table's paragraph
    } cases[] = {
        {"the second record gone", {1}, {2, 3}, {},
         {QStringLiteral("The texts whose lengths were lost (record 201) lay in cells 3 to 4 of the table at character 0 "
                         "(record 100, 6 rows and 2 columns) of the story in frame Spread2TxtFrame5: the cells among "
                         "them whose lengths were lost come back without their texts; what was read of those texts is "
                         "kept in the story's text.")},
         QStringLiteral("c2\rc3\r")},
        {"the last record gone", {4}, {8, 9, 10, 11}, {},
         {QStringLiteral("The texts whose lengths were lost (record 204) lay in the cells from cell 9 on of the table at character 0 "
                         "(record 100, 6 rows and 2 columns) of the story in frame Spread2TxtFrame5: the cells among "
                         "them whose lengths were lost come back without their texts; what was read of those texts is "
                         "kept in the story's text.")},
         QStringLiteral("c8\rc9\rc10\rc11\r")},
        // The texts of the lost records and of the cells between them stay
        // in the story's text, in their stored order, after the table; each
        // gap names the cells its texts can be: the first the cell after the
        // last text read before it, the second (the lengths before it lost
        // too) every cell up to the first text read after it.
        {"the second and fourth gone", {1, 3}, {2, 3, 4, 5, 6, 7},
         {QStringLiteral("The texts of 2 cells of a table (record 100, anchored at character 0) of the story in frame "
                         "Spread2TxtFrame5 are kept in the story's text after the table: the lengths of the cells' "
                         "texts before and after them could not all be read, so which cells they belong to cannot be "
                         "told; the table comes back with 6 cells empty, and the other cells keep their own texts. "
                         "They held: \"c4 c5\" (5 characters).")},
         {QStringLiteral("The texts whose lengths were lost (record 201) lay in cell 3 of the table at character 0 "
                         "(record 100, 6 rows and 2 columns) of the story in frame Spread2TxtFrame5: the cells among "
                         "them whose lengths were lost come back without their texts; what was read of those texts is "
                         "kept in the story's text."),
          QStringLiteral("The texts whose lengths were lost (record 203) lay in cells 1 to 8 of the table at character 0 "
                         "(record 100, 6 rows and 2 columns) of the story in frame Spread2TxtFrame5: the cells among "
                         "them whose lengths were lost come back without their texts; what was read of those texts is "
                         "kept in the story's text.")},
         QStringLiteral("c2\rc3\rc4\rc5\rc6\rc7\r")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.lengthChain(199, 31, ids, entries);
        b.record(45, 0xCA13, story(anchoredObjects({objectEntry(ClassTable, 88), lengthEntry(quint32(main.size() - 1))})));
        b.record(40, ClassStoryRecord,
                 story(storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(100, ClassTable, table(Rows, Columns));
        damage = [&](QByteArray &doc) {
            for (const int gone : c.gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(ids.at(gone)).first().infoEntry + 12, 0xFFFF);
        };
        TempRoot root;
        startStandIn();
        readStory({45, ids.first(), 40});
        ScriptBridge::setRecorder(nullptr);
        damage = nullptr;

        QJsonArray expected;
        for (int cell = 0; cell < Rows * Columns; ++cell)
            expected.append(c.emptied.contains(cell) ? QString() : QStringLiteral("c%1").arg(cell));
        const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(QJsonDocument(tables.at(0).toObject().value(QStringLiteral("cells")).toArray()).toJson(QJsonDocument::Compact),
                  QJsonDocument(expected).toJson(QJsonDocument::Compact));
        const QStringList notes = reader().repairNotes.texts();
        EXPECT_EQ(notes.filter(QStringLiteral("lengths of the cells' texts before and after them")), c.named)
            << notes.join(QLatin1Char('\n')).toStdString();
        // The cells the lost lengths leave empty, named with their table.
        EXPECT_EQ(notes.filter(QStringLiteral("whose lengths were lost (record")), c.cells)
            << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.filter(QStringLiteral("were left out: the table has")).isEmpty())
            << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.filter(QStringLiteral("left out")).isEmpty()) << notes.join(QLatin1Char('\n')).toStdString();
        const QJsonArray stories =
            QJsonDocument::fromJson(StandIn::documentJson()).object().value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 1);
        EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString().toStdString(),
                  (QString(QChar(0x16)) + QLatin1Char('\r') + c.story).toStdString());
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A text record written over from the end of a cell's text of one table to
// the start of a cell's text of the next: the note names the cell where the
// loss begins and, once the document is rebuilt, the rows it took from the
// first table to the last, that last table by its place, so that every table
// whose cells lost text is named; not "a table after it", which names none.
// Where the rows stand in no frame (overset), the last table is named all
// the same.
TEST_P(TableStory, AGapRunningFromOneTablesCellsIntoTheNextNamesBothTables)
{
    const QByteArray main = QByteArray("Alpha.") + char(0x16) + char(0x17) + QByteArray("Mid.") + char(0x16)
        + char(0x17) + "\r";
    const QByteArray cells[4] = {"a one\r", "a two\r", "b one\r", "b two\r"};
    QByteArray text = main;
    for (const QByteArray &c : cells)
        text += c;
    // "two\rb o" written over: the part that holds them (the rest of the
    // texts) does not read as text.
    const int from = main.size() + 6 + 2, to = main.size() + 12 + 3;
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits);
        b = DocumentBuilder(GetParam());
        scripts.clear();
        b.longStoryText(30, 31, {{41, text.left(from)}, {42, text.mid(from)}});
        // The bytes of "two\rb o" written over with zeros.
        damage = [&](QByteArray &doc) {
            const int at = doc.indexOf(text.mid(from, to - from));
            ASSERT_GT(at, 0);
            doc.replace(at, to - from, QByteArray(to - from, '\0'));
        };
        b.record(32, 0x27E,
                 story(textLengths({{quint32(main.size()), 31},
                                    {quint32(cells[0].size()), 100},
                                    {quint32(cells[1].size()), 100},
                                    {quint32(cells[2].size()), 101},
                                    {quint32(cells[3].size()), 101}})));
        b.record(33, 0xCA13,
                 story(anchoredObjects({lengthEntry(6), objectEntry(ClassTable, 88), lengthEntry(5),
                                        objectEntry(ClassTable, 89), lengthEntry(2)})));
        b.record(88, 0x610, tableAnchor(100));
        b.record(89, 0x610, tableAnchor(101));
        b.record(100, ClassTable, table(2, 1));
        b.record(101, ClassTable, table(2, 1));

        TempRoot root;
        ASSERT_TRUE(QDir().mkpath(Platform::workFolder()));
        startStandIn();
        readStory({33, 32, 41});
        damage = nullptr;
        ScriptBridge::setRecorder(nullptr);
        QStringList notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.first().startsWith(QStringLiteral(
            "%1 characters of the story in frame Spread2TxtFrame5, after character 2 of the text of a cell of its "
            "table at character 6,").arg(text.size() - from)))
            << notes.first().toStdString();
        ASSERT_TRUE(StandIn::runExtendScript(
            QStringLiteral("app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').geometricBounds=%1;")
                .arg(fits ? QStringLiteral("[20,20,700,500]") : QStringLiteral("[20,20,21,21]"))));
        ScriptBridge::setRecorder([](const QString &script) { return StandIn::runExtendScript(script); });
        reader().PlaceStoryNotes();
        ScriptBridge::setRecorder(nullptr);
        notes = reader().repairNotes.texts();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.first().contains(
            fits ? QStringLiteral("a cell of its table at character 6 (from row 2 of its table to row 2 of its table at "
                                  "character 11, in frame Spread2TxtFrame5 on page 4 of the rebuilt document)")
                 : QStringLiteral("a cell of its table at character 6 to a cell of its table at character 11 (in the "
                                  "overset text of its story,")))
            << notes.first().toStdString();
        reader().anchoredObjects.clear();
        reader().ResetStoryRunState();
        TotalAfterLen = 0;
        StandIn::resetAll();
    }
}

// A story whose anchored objects are stored in two records, the second (which
// holds a frame anchored in a cell's text) on a page that is gone: the note
// on the lost objects speaks of the main text's characters, and a note of its
// own names the table whose cells held them, by its place and grid, which
// comes back without them.
TEST_P(TableStory, ObjectsLostFromACellsTextNameTheirTable)
{
    // "ab", a 2 x 2 table, "cd". Cells: "x", "y", "p<anchor>", "q".
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    QVector<quint16> cells;
    for (const QChar c : QStringLiteral("x\ry\rp") + QChar(0xFFFC) + QStringLiteral("\rq\r"))
        cells.append(c.unicode());
    b.record(61, 0xCA13, story(u32(0x209) + u32(60) + u16(3) + lengthEntry(2) + objectEntry(ClassTable, 88)
                               + lengthEntry(9) + u32(12) + u32(0) + u32(62)));
    b.record(62, 0xCA13, story(u32(0x209) + u32(60) + u16(2) + objectEntry(0x262, 70) + lengthEntry(3) + u32(4)
                               + u32(61) + u32(0)));
    b.record(60, 0x208, rec(0x20E, u32(61) + u32(40)) + rec(0x261, u16(2) + u32(12) + u32(61) + u32(4) + u32(62)));
    b.record(40, ClassStoryRecord,
             story(textLengths({{7, 40}, {2, 100}, {2, 100}, {3, 100}, {2, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), utf16(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(2, 2));
    damage = [&](QByteArray &doc) { DocumentBuilder::putU32(doc, b.layout().pieces.value(62).first().infoEntry + 12, 0xFFFF); };
    TempRoot root;
    startStandIn();
    open();
    for (const quint32 id : {61, 40}) {
        ASSERT_TRUE(locate(id));
        reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
    }
    ScriptBridge::setRecorder(nullptr);
    damage = nullptr;
    const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
    ASSERT_EQ(tables.size(), 1);
    const QStringList notes = reader().repairNotes.texts();
    // The cell whose text holds a space no object holds is named, with its
    // table by its place and grid.
    EXPECT_EQ(notes.filter(QStringLiteral("Those characters lie in the texts of cells of 1 table, where a space or "
                                          "table character with no object (an anchor reads as one) may have held "
                                          "their anchors: cell 3 of the table at character 2 (record 100, 2 rows and "
                                          "2 columns)."))
                  .size(),
              1)
        << notes.join(QLatin1Char('\n')).toStdString();
    reader().anchoredObjects.clear();
    reader().ResetStoryRunState();
    TotalAfterLen = 0;
    StandIn::resetAll();
}
