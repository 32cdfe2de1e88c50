// The table reader: one table object (its grid with the merged cells, its row
// and column runs, its table-level attributes) and, through the object its
// cell reference names, its cell-formatting object, into tableinfo; a copy
// goes to tableList for the story writer.
//
// The object's content is read whole into memory, whatever shape the document
// keeps it in (one block, a block split over two data pages, several pieces),
// and parsed there: every count and run length is bounded by what the record
// holds and by the table's own rows and columns, every record ends where its
// size says, and nothing is read from the document while the content is
// parsed (a colour is looked up through the input guard).
#include "reader/RecordBytes.h"
#include "reader/RecordContent.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "tables/TableAttributes.h"
#include "reader/ByteReader.h"
#include "script/NoteWording.h"

#include <algorithm>

using namespace RecordTags;

namespace {

constexpr quint32 RowCodeHeight = 46604;
constexpr quint32 RowCodeKeepWithNext = 46753;
constexpr quint32 RowCodeStartRow = 66567;
constexpr quint32 ColumnCodeWidth = 46605;

// The most cells whose formatting is kept, as InDesign's own limits allow
// (rows and columns of a table).
constexpr int kMaxCells = 10000 * 200;

// A run of rows or columns reaches no further than a table has rows and
// columns: a grid whose counts say more is damaged, and the formatting of
// rows no table can have would only lengthen its script (by a line per row,
// billions of them for a count near 2^32).
using TableLimits::kMaxColumns;
using TableLimits::kMaxRows;

using Merge = tableRowColumn::mergecell;

// The record's content, or an empty array when it cannot be reached.
QByteArray contentOf(DocumentRebuild &r, quint32 id, bool *found = nullptr)
{
    const RecordBytes content = id != 0 ? RecordBytes::read(r, id) : RecordBytes();
    if (found)
        *found = content.found();
    return content.bytes();
}

// Calls f(tag, payload) for every tagged record {u32 tag; u32 size; payload}
// of the content, the payload a reader of its own; a size past the end gives
// what is left. Returns early when f returns false.
template <typename F>
void eachRecord(const ByteReader &in, F &&f)
{
    using namespace TaggedAttributes;
    walkAttributes(in, {UnknownTag::Skip, Oversize::Clamp, StopCheck::EachAttribute}, [&](const Attribute &a) {
        ByteReader payload = payloadOf(in, a);
        return f(a.tag, payload) ? Step::past() : Step::stop();
    });
}

// Merges from the last cell to the first: a merge never moves the cells a
// later one names.
bool laterFirst(const Merge &a, const Merge &b)
{
    return a.firstRow != b.firstRow ? a.firstRow > b.firstRow : a.firstColumn > b.firstColumn;
}
bool laterColumnFirst(const Merge &a, const Merge &b)
{
    return a.firstColumn != b.firstColumn ? a.firstColumn > b.firstColumn : a.firstRow > b.firstRow;
}

// The cells of the merged table (InDesign's order: row by row, a merged
// area at its first cell) up to and including the first cell of the last
// merge in `kept`, the merges read of a grid that lost others. Documents
// keep a grid's merges in the order of their first cells, so a lost one
// begins after that cell; kept merges out of that order leave no cell sure.
struct SureCells {
    qint64 cells = 0;
    quint32 unsureFromRow = 0; // the row of the first cell after them
};
SureCells sureCellsBefore(const QList<Merge> &kept, quint32 rows, quint32 columns)
{
    if (kept.isEmpty() || columns == 0)
        return {};
    for (int i = 1; i < kept.size(); ++i) {
        const Merge &a = kept.at(i - 1), &b = kept.at(i);
        if (b.firstRow < a.firstRow || (b.firstRow == a.firstRow && b.firstColumn <= a.firstColumn))
            return {};
    }
    const Merge &last = kept.last();
    const quint32 lastRow = qMin(last.firstRow, rows);
    // The cells of rows 0 to lastRow that a merge covers beyond its first.
    QVector<bool> covered(int((quint64(lastRow) + 1) * columns), false);
    for (const Merge &m : kept)
        for (quint64 r = m.firstRow; r < quint64(m.firstRow) + m.rowSpan && r <= lastRow; ++r)
            for (quint64 c = m.firstColumn; c < quint64(m.firstColumn) + m.columnSpan && c < columns; ++c)
                if (r != m.firstRow || c != m.firstColumn)
                    covered[int(r * columns + c)] = true;
    SureCells sure;
    for (quint64 r = 0; r <= lastRow; ++r)
        for (quint64 c = 0; c < columns; ++c) {
            if (covered.at(int(r * columns + c)))
                continue;
            if (r == lastRow && c > last.firstColumn) {
                sure.unsureFromRow = lastRow; // a cell of its row follows it
                return sure;
            }
            ++sure.cells;
        }
    sure.unsureFromRow = lastRow + 1;
    return sure;
}

} // namespace

// The grid record: counts and merged cells. Counts beyond what an InDesign
// table has are bounded before anything is reckoned with them; such a grid
// is damaged, and its merges (placed on a grid it does not have) are not
// read: the table writer gives the table the shape its cell texts fill.
static void readGrid(DocumentRebuild &r, ByteReader &in)
{
    using namespace TableLimits;
    tableRowColumn &t = tableinfo;
    quint32 total = in.readU32();
    quint32 columns = in.readU32();
    quint32 header = in.readU32();
    quint32 footer = in.readU32();
    t.mergeCount = in.readU32();
    t.rowsRead = total;
    t.columnsRead = columns;
    t.rowsBeyondLimits = total > kMaxRows || header > kMaxHeaderRows || footer > kMaxFooterRows
        || qint64(total) - header - footer > qint64(kMaxBodyRows);
    t.columnsBeyondLimits = columns > kMaxColumns;
    if (t.rowsBeyondLimits || t.columnsBeyondLimits) {
        total = qMin(total, kMaxRows);
        columns = qMin(columns, kMaxColumns);
        header = footer = 0;
        t.mergeCount = 0;
    }
    t.columnCount = columns;
    t.totalRowCount = total;
    // Header and footer rows come out of the total; a table keeps at least
    // one body row, as InDesign's tables do.
    if (quint64(header) + footer >= quint64(total) && total > 0) {
        const quint32 keptHeader = qMin(header, total - 1);
        const quint32 keptFooter = qMin(footer, total - 1 - keptHeader);
        if (keptHeader != header || keptFooter != footer)
            r.repairNotes.add(RepairNote::changed("table rows")
                                  .withAmount(qint64(header) + footer - keptHeader - keptFooter)
                                  .withText(
                QStringLiteral("A table of %1 listed %2 header and %3 footer rows; %4 and %5 were kept.")
                                 .arg(counted(total, "row", "rows")).arg(header).arg(footer).arg(keptHeader).arg(keptFooter)));
        header = keptHeader;
        footer = keptFooter;
    } else if (total == 0) {
        header = footer = 0;
    }
    t.headerRowCount = header;
    t.footerRowCount = footer;
    t.bodyRowCount = total - header - footer;

    QList<Merge> multiRow;
    const quint32 stored = quint32(qMin<qint64>(t.mergeCount, in.left() / 16));
    // Merges past the record's end, or zeros where one stood (a piece of
    // the record that could not be read), are lost: the last one read says
    // how far the cells are sure.
    t.mergesLost = t.mergeCount - stored;
    QList<Merge> kept;
    bool zerosMet = false;
    for (quint32 i = 0; i < stored && !bProsStop; ++i) {
        Merge m;
        m.firstRow = in.readU32();
        m.firstColumn = in.readU32();
        m.rowSpan = in.readU32();
        m.columnSpan = in.readU32();
        t.currentMergeCell = m;
        if (m.firstRow == 0 && m.firstColumn == 0 && m.rowSpan == 0 && m.columnSpan == 0) {
            ++t.mergesLost;
            zerosMet = true;
            continue;
        }
        // A span that covers no cell, a single cell, or cells outside the
        // grid cannot be merged.
        const bool inside = m.rowSpan >= 1 && m.columnSpan >= 1
            && quint64(m.firstRow) + m.rowSpan <= total && quint64(m.firstColumn) + m.columnSpan <= t.columnCount;
        if (!inside || (m.rowSpan == 1 && m.columnSpan == 1))
            continue;
        // Only the merges before the first one lost tell how far the cells
        // are sure: a lost one may begin at any cell after them.
        if (!zerosMet)
            kept.append(m);
        if (m.rowSpan == 1)
            t.rowMergeCells.append(m);
        else
            multiRow.append(m);
    }
    if (t.mergesLost > 0) {
        const SureCells sure = sureCellsBefore(kept, total, t.columnCount);
        t.sureCells = sure.cells;
        t.unsureFromRow = sure.unsureFromRow;
    }
    t.readMergeCells = multiRow;
    // Each multi-row span once, grouped by column from the last column to
    // the first, and within a column from the bottom up.
    std::stable_sort(multiRow.begin(), multiRow.end(), laterColumnFirst);
    t.columnMergeCells = multiRow;
    std::stable_sort(t.rowMergeCells.begin(), t.rowMergeCells.end(), laterFirst);
}

// Runs of rows or of columns: the run count, then per run its repeat count
// and its coded values, each a code, a size and 8 bytes before the value.
// `value(code, size)` reads the value of a code it knows and answers false
// for one it does not, which is stepped over (`shortSkip` bytes when its size
// is below 8); `done()` keeps the run read.
template <typename Value, typename Done>
static void readRuns(ByteReader &in, quint32 &repeat, quint32 shortSkip, Value value, Done done)
{
    const quint32 runs = in.readU32();
    for (quint32 i = 0; i < runs && !bProsStop && in.left() >= 8; ++i) {
        repeat = in.readU32();
        in.skip(2);
        const quint16 codes = in.readU16();
        for (quint16 c = 0; c < codes && !bProsStop && in.left() >= 6; ++c) {
            const quint32 code = in.readU32();
            const quint16 size = in.readU16();
            in.skip(8);
            if (!value(code, size))
                in.skip(size >= 8 ? size - 8u : shortSkip);
        }
        in.skip(8);
        done();
    }
}

// Row runs, their lengths bounded by the rows the grid still has.
static void readRows(ByteReader &in)
{
    tableRowColumn &t = tableinfo;
    quint64 rowsLeft = qMin(t.totalRowCount, kMaxRows);
    tableRowColumn::StructTableCellInfo &row = t.currentRow;
    readRuns(
        in, row.repeatCount, 0u,
        [&](quint32 code, quint16) {
            if (code == RowCodeHeight) {
                row.height = in.readF64();
            } else if (code == RowCodeKeepWithNext) {
                if (in.readU32() == 1)
                    row.keepWithNextRow = QStringLiteral("true");
            } else if (code == RowCodeStartRow) {
                static const char *const kStart[] = {"cbrk", "NFbk", "pbrk", "Opbk", "Epbk"};
                const quint32 v = in.readU32();
                if (v >= 2 && v <= 6) {
                    const char *fc = kStart[v - 2];
                    const quint32 e = (quint32(quint8(fc[0])) << 24) | (quint32(quint8(fc[1])) << 16)
                        | (quint32(quint8(fc[2])) << 8) | quint32(quint8(fc[3]));
                    row.startRow = QString::number(e);
                }
            } else {
                return false;
            }
            return true;
        },
        [&] {
            const quint32 kept = quint32(qMin<quint64>(row.repeatCount, rowsLeft));
            rowsLeft -= kept;
            tableRowColumn::StructTableCellInfo entry = row;
            entry.repeatCount = kept;
            t.rows.append(entry);
            row.keepWithNextRow.clear();
            row.startRow.clear();
        });
}

// Column runs, their lengths bounded by the table's columns.
static void readColumns(ByteReader &in)
{
    tableRowColumn &t = tableinfo;
    quint64 columnsLeft = qMin(t.columnCount, kMaxColumns);
    tableRowColumn::StructTableColumnInfo &column = t.currentColumn;
    readRuns(
        in, column.repeatCount, 8u,
        [&](quint32 code, quint16 size) {
            if (code != ColumnCodeWidth)
                return false;
            column.width = in.readF64();
            in.skip(size > 16 ? size - 16u : 0u);
            return true;
        },
        [&] {
            tableRowColumn::StructTableColumnInfo entry = column;
            entry.repeatCount = quint32(qMin<quint64>(column.repeatCount, columnsLeft));
            columnsLeft -= entry.repeatCount;
            t.columns.append(entry);
        });
}

void DocumentRebuild::ReadTableInfo(qint32 tableId)
{
    if (bProsStop)
        return;
    bool found = false;
    ByteReader in(contentOf(*this, quint32(tableId), &found));
    // A damaged reference names a record the document does not hold: the
    // table writer names the table it finds no content for.
    if (!found)
        return;
    RefreashTableInfoStructure();
    // A row or column run without a height or width has none: nothing comes
    // over from the previous table.
    tableinfo.currentRow = tableRowColumn::StructTableCellInfo();
    tableinfo.currentColumn = tableRowColumn::StructTableColumnInfo();

    bool gridRead = false;
    bool attributesRead = false;
    quint32 cellReference = 0;
    // The runs are bounded by the grid, which may come after them.
    QList<ByteReader> rowRecords, columnRecords;
    eachRecord(in, [&](quint32 tag, ByteReader &payload) {
        switch (tag) {
        case TagTableGrid:
            readGrid(*this, payload);
            tableinfo.tableId = quint32(tableId);
            gridRead = true;
            break;
        case TagTableCellRef:
            payload.skip(12);
            cellReference = payload.readU32();
            break;
        case TagTableRows:
            rowRecords.append(payload);
            break;
        case TagTableColumns:
            columnRecords.append(payload);
            break;
        case TagTableAttributes:
            TableAttributes::decodeTable(*this, payload, tableinfo);
            attributesRead = true;
            break;
        default:
            break;
        }
        return true;
    });

    for (ByteReader &rows : rowRecords)
        readRows(rows);
    for (ByteReader &columns : columnRecords)
        readColumns(columns);

    // The cell reference names an object whose record names the
    // cell-formatting object.
    if (cellReference != 0 && !bProsStop) {
        ByteReader second(contentOf(*this, cellReference));
        quint32 formatting = 0;
        eachRecord(second, [&](quint32 tag, ByteReader &payload) {
            if (tag != TagCellFormattingRef)
                return true;
            formatting = payload.readU32();
            return false;
        });
        if (formatting != 0 && formatting != quint32(tableId))
            table_cell(formatting);
    }

    if (gridRead || attributesRead)
        tableList.append(tableinfo);
}

bool DocumentRebuild::TableRead(quint32 tableId) const
{
    return std::any_of(tableList.cbegin(), tableList.cend(),
                       [tableId](const tableRowColumn &t) { return t.tableId == tableId; });
}

void DocumentRebuild::table_cell(quint32 cellFormattingId)
{
    if (bProsStop)
        return;
    RecordContent::read(*this, qint32(cellFormattingId), [&](qint64 length) {
        ReadTableFormating(quint32(qBound<qint64>(0, length, 0xFFFFFFFF)));
    });
}

void DocumentRebuild::ReadTableFormating(quint32 length)
{
    if (length == 0 || bProsStop || !device)
        return;
    ByteReader in = DeviceReader(device).readBytes(length);
    const quint64 cells = quint64(tableinfo.totalRowCount) * qMax<quint32>(1, tableinfo.columnCount);
    const int maxCells = int(qMin<quint64>(cells == 0 ? kMaxCells : cells, kMaxCells));
    eachRecord(in, [&](quint32 tag, ByteReader &payload) {
        if (tag != TagCellAttributes)
            return true;
        // Sub-records {tag, size, payload}, stepped over by their sizes
        // until the cell-formatting record, which is read to the end of this
        // record whatever its size field holds.
        while (payload.left() >= 8 && !bProsStop) {
            const qint64 at = payload.pos();
            const quint32 subTag = payload.readU32();
            if (subTag == TagCellFormattingRecord) {
                TableAttributes::decodeCells(*this, payload, tableinfo, maxCells);
                break;
            }
            const quint32 size = payload.readU32();
            payload.seek(at + 8 + qint64(size));
        }
        return true;
    });
}
