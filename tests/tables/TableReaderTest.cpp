// The table reader, in both byte orders: grid, merges grouped as the merge
// script applies them, row and column runs, the table attributes and the
// cell formatting, kept per cell; and what damaged counts, lengths and
// values leave.
#include "tables/TableFixture.h"
#include "script/ScriptWriting.h"

#include <limits>

namespace {

// Adds nothing to the fixture: it gives these tests a suite name of their own, and each test body,
// being a subclass, can call the protected record builders directly.
class TableReader : public TableFixture {};

} // namespace

TEST_P(TableReader, GridRunsAndAttributesBecomeScriptTexts)
{
    // Record 10 is the colour that attribute 46685 names below. The red component 1.0 comes back
    // as 255, while attribute 66601, which names id 0, adds no second colour entry.
    b.record(10, ClassColour, rgb(1, 0, 0));
    b.record(100, ClassTable,
             grid(4, 3, 1, 0) + rows({{1, 14, true, 6}, {3, 20}}) + columns({{2, 72}, {1, 36}})
                 + attributes({entry(46690, f64(3.0)), entry(46678, f64(1234567.0)), entry(46726, u32(0xFFFFFFFF)),
                               entry(66574, u32(3)), entry(66568, u32(4)), entry(46686, u32(23082) + zeros(4)),
                               entry(46735, u32(45082) + zeros(4)), entry(46728, u32(23081) + zeros(4)),
                               entry(46782, u32(1)), entry(66618, u32(2)),
                               // a boolean stored in 2 bytes, and a number in 4: no number
                               entry(66570, u16(1)), entry(46764, u32(50)),
                               entry(46685, u32(10)), entry(66601, u32(0)), entry(4242, zeros(12)),
                               entry(46691, f64(0.0))}));
    ReadRecords &r = open();
    r.ReadTableInfo(100);

    ASSERT_EQ(tables().size(), 1);
    const tableRowColumn &t = tables().first();
    EXPECT_EQ(t.tableId, 100u);
    // Body rows are what the total leaves after header and footer: 4 - 1 - 0 = 3.
    EXPECT_EQ(t.bodyRowCount, 3u);
    EXPECT_EQ(t.headerRowCount, 1u);
    EXPECT_EQ(t.columnCount, 3u);
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0].height, 14);
    EXPECT_EQ(t.rows[0].keepWithNextRow, QStringLiteral("true"));
    EXPECT_EQ(t.rows[0].startRow, QStringLiteral("1164993131"));
    EXPECT_EQ(t.rows[1].repeatCount, 3u);
    EXPECT_EQ(t.rows[1].keepWithNextRow, QString());
    ASSERT_EQ(t.columns.size(), 2);
    EXPECT_EQ(t.columns[0].width, 72);
    EXPECT_EQ(t.columns[1].repeatCount, 1u);

    // Spacing is converted from points to millimetres: 3 x 25.4 / 72 = 1.058. The stroke weight
    // below stays in points and is written with six significant digits, so 1234567 becomes
    // 1.23457e+06.
    EXPECT_EQ(t.spaceBefore, QStringLiteral("1.058"));
    EXPECT_EQ(t.spaceAfter, QStringLiteral("0"));
    EXPECT_EQ(t.borderStrokeWeight, QStringLiteral("1.23457e+06"));
    // All 32 bits set must print as an unsigned count; a signed conversion would give -1.
    EXPECT_EQ(t.startRowStrokeCount, QStringLiteral("4294967295"));
    EXPECT_EQ(t.strokeOrder, QStringLiteral("1936286819"));
    EXPECT_EQ(t.breakHeaders, QString());
    EXPECT_EQ(t.borderStrokeType, QStringLiteral("Dashed"));
    EXPECT_EQ(t.endColumnStrokeType, QStringLiteral("Triple"));
    EXPECT_EQ(t.startRowStrokeType, QString());
    EXPECT_EQ(t.borderStrokeOverprint, QStringLiteral("true"));
    EXPECT_EQ(t.borderStrokeGapOverprint, QString());
    EXPECT_EQ(t.skipFirstHeader, QStringLiteral("true")) << "a 2-byte 1 is 1 in either byte order";
    EXPECT_EQ(t.borderStrokeTint, QString()) << "4 bytes are no number";
    ASSERT_EQ(t.colorEntries.size(), 1);
    EXPECT_TRUE(t.colorEntries[0].leftBorderStrokeColor);
    EXPECT_EQ(t.colorEntries[0].colorValue1, 255);
}

// A header as large as the table is cut so that one body row remains: total 2, header 2, footer 1
// becomes header 1, body 1, footer 0. With a total of 0 there is no row to keep, and body and
// header both end at 0.
TEST_P(TableReader, HeaderAndFooterBeyondTheTotalAreClampedAndNoted)
{
    b.record(100, ClassTable, grid(2, 2, 2, 1));
    b.record(101, ClassTable, grid(0, 2, 3, 0));
    ReadRecords &r = open();
    r.ReadTableInfo(100);
    r.ReadTableInfo(101);
    ASSERT_EQ(tables().size(), 2);
    EXPECT_EQ(tables()[0].headerRowCount, 1u);
    EXPECT_EQ(tables()[0].footerRowCount, 0u);
    EXPECT_EQ(tables()[0].bodyRowCount, 1u);
    // The list is checked after both reads, so the two tables together leave one note.
    EXPECT_EQ(r.repairNotes.size(), 1);
    EXPECT_EQ(tables()[1].bodyRowCount, 0u);
    EXPECT_EQ(tables()[1].headerRowCount, 0u);
}

// Spans of several rows go to columnMergeCells, and spans within one row go to rowMergeCells. Of
// the eight stored spans three are dropped: one has a row span of 0, one starts at row 5 and needs
// 3 rows of a 6-row grid, and one covers a single cell.
TEST_P(TableReader, MergesAreKeptOnceFromTheLastToTheFirst)
{
    // A (column 2, row 1), B (column 2, row 4), C (column 5): multi-row
    // spans; a row span; spans that cover nothing or leave the grid.
    const QList<Span> spans = {{1, 2, 2, 1}, {4, 2, 2, 1}, {0, 5, 3, 1}, {2, 0, 1, 2}, {5, 0, 1, 3},
                               {0, 0, 0, 2}, {5, 5, 3, 1}, {3, 3, 1, 1}};
    b.record(100, ClassTable, grid(6, 6, 0, 0, spans));
    ReadRecords &r = open();
    r.ReadTableInfo(100);
    ASSERT_EQ(tables().size(), 1);
    const tableRowColumn &t = tables().first();
    // The count is the one the grid states, including the spans that were dropped, so it can't be
    // used as the length of the two lists.
    EXPECT_EQ(t.mergeCount, 8u);
    // The pair is column first, then row, the reverse of the order in Span's initialisers.
    auto key = [](const tableRowColumn::mergecell &m) { return QPair<quint32, quint32>(m.firstColumn, m.firstRow); };
    ASSERT_EQ(t.columnMergeCells.size(), 3);
    EXPECT_EQ(key(t.columnMergeCells[0]), qMakePair(5u, 0u)); // C
    EXPECT_EQ(key(t.columnMergeCells[1]), qMakePair(2u, 4u)); // B
    EXPECT_EQ(key(t.columnMergeCells[2]), qMakePair(2u, 1u)); // A
    ASSERT_EQ(t.rowMergeCells.size(), 2);
    EXPECT_EQ(key(t.rowMergeCells[0]), qMakePair(0u, 5u));
    EXPECT_EQ(key(t.rowMergeCells[1]), qMakePair(0u, 2u));
}

// The stated counts are huge but avoid 0xFFFFFFFF, which the fixture's builders take to mean "use
// the real number of entries". Reading has to stop at the end of the record: one merge and two row
// runs are found, whatever the counts claim.
TEST_P(TableReader, CountsAndRunLengthsAreBoundedByTheRecordAndTheGrid)
{
    b.record(100, ClassTable,
             grid(3, 2, 0, 0, {{0, 0, 1, 2}}, 0xFFFFFFF0u) + rows({{0xFFFFFFFFu, 12}, {5, 30}}, 0xFFFFFFFFu - 1)
                 + columns({{0xFFFFFFFFu, 50}}));
    ReadRecords &r = open();
    r.ReadTableInfo(100);
    ASSERT_EQ(tables().size(), 1);
    const tableRowColumn &t = tables().first();
    EXPECT_EQ(t.rowMergeCells.size(), 1);
    ASSERT_EQ(t.rows.size(), 2);
    // Runs share the grid's rows in order: the first claims 4294967295 and gets all 3, so the
    // second, which claims 5, gets 0 but keeps its place in the list.
    EXPECT_EQ(t.rows[0].repeatCount, 3u);
    EXPECT_EQ(t.rows[1].repeatCount, 0u);
    ASSERT_EQ(t.columns.size(), 1);
    EXPECT_EQ(t.columns[0].repeatCount, 2u);
}

// A grid that counts billions of rows and columns, and runs as long: the
// runs reach no further than a table has rows (25 header, 10000 body, 25
// footer) and columns (200), so the table's script holds a line per row it
// can have, not one per row the grid claims. The counts themselves are
// bounded so, before anything is reckoned with them, and the grid is marked
// damaged, its merges (on a grid it does not have) left unread.
TEST_P(TableReader, RunsReachNoFurtherThanATableHasRowsAndColumns)
{
    b.record(100, ClassTable,
             grid(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, {{0, 0, 2, 2}}) + rows({{0xFFFFFFFFu, 12}, {7, 30}})
                 + columns({{0xFFFFFFFFu, 50}}));
    ReadRecords &r = open();
    r.ReadTableInfo(100);
    ASSERT_EQ(tables().size(), 1);
    const tableRowColumn &t = tables().first();
    EXPECT_EQ(t.totalRowCount, 10050u);
    EXPECT_EQ(t.columnCount, 200u);
    EXPECT_EQ(t.headerRowCount + t.footerRowCount, 0u);
    EXPECT_TRUE(t.rowsBeyondLimits);
    EXPECT_TRUE(t.columnsBeyondLimits);
    // The count as stored survives next to the bounded one, so the original claim can still be
    // reported after totalRowCount has become 10050.
    EXPECT_EQ(t.rowsRead, 0xFFFFFFFFu);
    EXPECT_TRUE(t.rowMergeCells.isEmpty() && t.columnMergeCells.isEmpty());
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0].repeatCount, 10050u);
    EXPECT_EQ(t.rows[1].repeatCount, 0u);
    ASSERT_EQ(t.columns.size(), 1);
    EXPECT_EQ(t.columns[0].repeatCount, 200u);
}

// The largest grids a table has are within the limits, header, footer and
// merges kept; one row or column more is beyond them.
TEST_P(TableReader, TheLargestGridATableHasIsWithinTheLimits)
{
    // The row limit applies to body rows, not to the total: 10050 rows with 25 + 25 leave 10000
    // and pass, whereas 10001 rows without header or footer are one too many, as are 10051 with 25
    // + 25.
    const struct {
        quint32 total, columns, header, footer;
        bool rowsBeyond, columnsBeyond;
    } cases[] = {
        {10050, 200, 25, 25, false, false},
        {10000, 200, 0, 0, false, false},
        {10001, 200, 0, 0, true, false},
        {10051, 200, 25, 25, true, false},
        {10000, 201, 0, 0, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, %3 + %4").arg(c.total).arg(c.columns).arg(c.header).arg(c.footer).toStdString());
        // Each case stores its table under the same id 100, so it needs a fresh builder in the
        // current byte order.
        b = DocumentBuilder(GetParam());
        b.record(100, ClassTable, grid(c.total, c.columns, c.header, c.footer, {{0, 0, 2, 1}}));
        ReadRecords &r = open();
        r.ReadTableInfo(100);
        ASSERT_EQ(tables().size(), 1);
        const tableRowColumn &t = tables().first();
        EXPECT_EQ(t.rowsBeyondLimits, c.rowsBeyond);
        EXPECT_EQ(t.columnsBeyondLimits, c.columnsBeyond);
        if (!c.rowsBeyond && !c.columnsBeyond) {
            EXPECT_EQ(t.totalRowCount, c.total);
            EXPECT_EQ(t.headerRowCount, c.header);
            EXPECT_EQ(t.footerRowCount, c.footer);
            // The stored span covers two rows of one column, which makes it a column merge.
            EXPECT_EQ(t.columnMergeCells.size(), 1);
        }
        // Clears what this case read; the next one again expects exactly one table in the list.
        resetWorkingState();
    }
}

// The formatting is reached in steps: the table's cell reference names record 101, whose own
// reference names record 102, which holds one attribute list per cell. A value that every cell has
// in common moves to the table and is blank in the cells; the others stay with their cell.
TEST_P(TableReader, CellFormattingIsKeptPerCellAndSharedValuesForEveryCell)
{
    b.record(10, ClassColour, rgb(0, 0, 1));
    // The colour attribute comes after the cell reference.
    b.record(100, ClassTable, grid(1, 2, 0, 0) + cellRef(101) + attributes({entry(46685, u32(10))}));
    // The leading record with tag 77 is not a formatting reference, so the reader has to step over
    // it to find the one that follows.
    b.record(101, ClassTable, rec(77, zeros(4)) + cellFormattingRef(102));
    b.record(102, ClassTable,
             cellFormatting({{entry(46635, f64(28.34)), entry(46711, u32(2)), entry(46710, u32(6)),
                              entry(46669, u32(23082) + zeros(4)), entry(46807, u16(0)), entry(46812, u16(0))},
                             {entry(46635, f64(28.34)), entry(46710, u32(3)), entry(4711, zeros(12)),
                              entry(46653, u32(10)), entry(46665, u32(0)), entry(46661, f64(0.5))}}));
    ReadRecords &r = open();
    r.ReadTableInfo(100);
    ASSERT_EQ(tables().size(), 1);
    const tableRowColumn &t = tables().first();
    // The expected text comes from the script-writing helpers themselves, so this line checks that
    // the inset was shared, not that the conversion is right.
    EXPECT_EQ(t.leftInset, ScriptWriting::g6(ScriptWriting::fromPoints(28.34)).text);
    // Only the first cell's list has this attribute, so it is not common to all cells and the
    // table's own value stays empty.
    EXPECT_EQ(t.verticalJustification, QString());
    ASSERT_EQ(t.cellFormats.size(), 2);
    EXPECT_EQ(t.cellFormats[0].leftInset, QString());
    EXPECT_EQ(t.cellFormats[0].verticalJustification, QStringLiteral("1651471469"));
    EXPECT_EQ(t.cellFormats[0].firstBaselineOffset, QStringLiteral("FirstBaseline.EMBOX_HEIGHT"));
    EXPECT_EQ(t.cellFormats[0].leftEdgeStrokeType, QStringLiteral("Dashed"));
    EXPECT_EQ(t.cellFormats[0].diagonalLineInFront, QString());
    EXPECT_EQ(t.cellFormats[0].diagonalLineStrokeOverprint, QStringLiteral("false"));
    EXPECT_EQ(t.cellFormats[1].firstBaselineOffset, QString());
    EXPECT_EQ(t.cellFormats[1].leftEdgeStrokeWeight, QStringLiteral("0.5"));
    // The second cell names colour 10 for its fill and id 0 for another colour; id 0 adds no
    // entry, which leaves one.
    ASSERT_EQ(t.cellFormats[1].colours.size(), 1);
    EXPECT_TRUE(t.cellFormats[1].colours[0].fillColor);
    ASSERT_EQ(t.colorEntries.size(), 1);
    EXPECT_TRUE(t.colorEntries[0].leftBorderStrokeColor);
}

// The grid's payload alone is 20 bytes and a record header precedes it, so cutting the content
// after 20 bytes splits the grid record itself. The rows and attributes lie wholly in the second
// piece and are found only if the pieces are joined.
TEST_P(TableReader, ASplitTableBlockIsReadWhole)
{
    const QByteArray content = grid(2, 2, 0, 0) + rows({{2, 18}}) + attributes({entry(46678, f64(2))});
    b.splitRecord(100, ClassTable, content.left(20), content.mid(20));
    ReadRecords &r = open();
    r.ReadTableInfo(100);
    ASSERT_EQ(tables().size(), 1);
    EXPECT_EQ(tables()[0].rows.value(0).height, 18);
    EXPECT_EQ(tables()[0].borderStrokeWeight, QStringLiteral("2"));
    // Once the split block is read, the temporary file has to be closed and the input back on the
    // document's own path, or later reads would go to the wrong file.
    EXPECT_FALSE(btempFileOpen);
    EXPECT_EQ(on->devicePath(), on->path());
}

// The second table would show 40 and 90 if values leaked from the first. Its height of 0 makes the
// fixture write no height code at all, while its width is stored as an explicit 0.
TEST_P(TableReader, NothingCarriesOverAndObjectsWithoutTablesAddNone)
{
    b.record(100, ClassTable, grid(2, 1, 0, 0) + rows({{2, 40}}) + columns({{1, 90}}));
    b.record(101, ClassTable, grid(2, 1, 0, 0) + rows({{2, 0}}) + columns({{1, 0}}));
    b.record(102, ClassTable, rec(77, zeros(8)));
    ReadRecords &r = open();
    r.ReadTableInfo(100);
    r.ReadTableInfo(101);
    r.ReadTableInfo(102);
    // No record 555 exists, and 102 holds no grid; reading either must leave the list at two
    // tables.
    r.ReadTableInfo(555);
    ASSERT_EQ(tables().size(), 2);
    EXPECT_EQ(tables()[1].rows.value(0).height, 0);
    EXPECT_EQ(tables()[1].columns.value(0).width, 0);
}

// Parameterised tests run only when instantiated; this supplies the byte orders that GetParam()
// returns.
VK_BOTH_BYTE_ORDERS(TableReader);
