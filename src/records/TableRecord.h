#pragma once
// One table of a story: its record id, grid counts, table-level and all-cell
// properties as ready script texts, its colours, merged cells, column widths
// and row properties.
#include "records/TableTexts.h"
#include <QList>
#include <QString>
#include <QtGlobal>

// The most rows and columns an InDesign table has (its scripting reference's
// ranges of headerRowCount, bodyRowCount, footerRowCount and columnCount).
// A grid whose counts say more is damaged.
namespace TableLimits {
constexpr quint32 kMaxHeaderRows = 25;
constexpr quint32 kMaxBodyRows = 10000;
constexpr quint32 kMaxFooterRows = 25;
constexpr quint32 kMaxRows = kMaxHeaderRows + kMaxBodyRows + kMaxFooterRows;
constexpr quint32 kMaxColumns = 200;
} // namespace TableLimits

struct tableRowColumn {
    // One table or cell colour use; exactly one use flag is set per entry.
    struct color {
        double colorValue1 = 0;      // components copied from the colour reader's first entry
        double colorValue2 = 0;
        double colorValue3 = 0;
        double colorValue4 = 0;      // four-component colours only
        QString name;                // swatch name
        bool fourComponents = false; // the colour has four components
        bool named = false;          // the colour record carried a name
        quint32 space = 0;           // script colour-space code ('cRGB', 'CMYK', 'cLAB')
        quint32 model = 0;           // script colour-model code: 'prss' for CMYK, else 0
        bool diagonalLineStrokeColor = false;    // cell attribute 46810
        bool diagonalLineStrokeGapColor = false; // cell attribute 66596
        bool leftEdgeStrokeColor = false;        // cell attribute 46665
        bool rightEdgeStrokeColor = false;       // cell attribute 46666
        bool topEdgeStrokeColor = false;         // cell attribute 46667
        bool bottomEdgeStrokeColor = false;      // cell attribute 46668
        bool spareColorFlag1 = false;            // never set, never read
        bool spareColorFlag2 = false;
        bool spareColorFlag3 = false;
        bool spareColorFlag4 = false;
        bool fillColor = false;                  // cell attribute 46653
        bool leftBorderStrokeColor = false;      // table attribute 46685 (written for the left border)
        bool leftBorderStrokeGapColor = false;   // table attribute 66601 (written for the left border)
        bool startRowStrokeColor = false;        // table attribute 46724
        bool endRowStrokeColor = false;          // table attribute 46725
        bool startRowStrokeGapColor = false;     // table attribute 66605
        bool endRowStrokeGapColor = false;       // table attribute 66606
        bool startColumnStrokeColor = false;     // table attribute 46730
        bool endColumnStrokeColor = false;       // table attribute 46731
        bool startColumnStrokeGapColor = false;  // table attribute 66607
        bool endColumnStrokeGapColor = false;    // table attribute 66608
        bool startRowFillColor = false;          // table attribute 46715
        bool endRowFillColor = false;            // table attribute 46716
        bool startColumnFillColor = false;       // table attribute 46719
        bool endColumnFillColor = false;         // table attribute 46720
    };

    // One merged-cell entry of the grid record, as stored.
    struct mergecell {
        quint32 firstRow = 0;    // row of the merge's first cell
        quint32 firstColumn = 0; // column of the merge's first cell
        quint32 rowSpan = 0;     // rows covered; 1 = a merge within one row
        quint32 columnSpan = 0;  // columns covered
    };

    // One run of columns of the same width.
    struct StructTableColumnInfo {
        double width = 0;        // column width (column attribute 46605)
        quint32 repeatCount = 0; // consecutive columns taking this width
    };

    // One run of rows with the same values.
    struct StructTableCellInfo {
        double height = 0;       // row height (row attribute 46604)
        quint32 repeatCount = 0; // consecutive rows taking these values
        QString keepWithNextRow; // row attribute 46753 as script text
        QString startRow;        // row attribute 66567 as script text
    };

    // The formatting one cell entry of the cell-formatting record gives its
    // cell (entry n for cell n), less what every entry shares: that is kept
    // in the table's own cell texts and colours, written to every cell.
    struct cellformat {
#define VK_DECLARE_TEXT(name) QString name;
        VK_TABLE_CELL_TEXTS(VK_DECLARE_TEXT)
#undef VK_DECLARE_TEXT
        QList<color> colours; // cell colours, one per colour use
    };

    quint32 tableId = 0;        // record id of the table object
    quint32 bodyRowCount = 0;   // total rows minus header and footer rows
    quint32 columnCount = 0;    // column count of the grid record
    quint32 headerRowCount = 0; // header row count
    quint32 footerRowCount = 0; // footer row count
    quint32 mergeCount = 0;     // merged-cell entries in the grid record

#define VK_DECLARE_TEXT(name) QString name;
    VK_TABLE_TEXTS(VK_DECLARE_TEXT)
    VK_TABLE_CELL_TEXTS(VK_DECLARE_TEXT)
#undef VK_DECLARE_TEXT

    color currentColor;                  // the colour being read
    QList<color> colorEntries;           // table and cell colours, one per colour use
    mergecell currentMergeCell;          // the merged-cell entry being read
    QList<mergecell> rowMergeCells;      // merges whose rowSpan is 1
    QList<mergecell> columnMergeCells;   // merges built from readMergeCells, grouped by column
    QList<mergecell> spareMergeCells;    // filled by no reader, read by no writer
    QList<mergecell> readMergeCells;     // merges whose rowSpan is not 1, in the order read
    StructTableColumnInfo currentColumn; // the column run being read or written
    QList<StructTableColumnInfo> columns; // the column runs, in order
    StructTableCellInfo currentRow;      // the row run being read or written
    QList<StructTableCellInfo> rows;     // the row runs, in order
    QList<cellformat> cellFormats;       // per cell, what it does not share with every other cell
    quint32 totalRowCount = 0;           // rows of the grid record (header, body and footer)

    // A grid whose counts are more than an InDesign table has: the counts
    // above are bounded by TableLimits, and the table is rebuilt in the
    // shape its cell texts fill (its merges are not read).
    bool rowsBeyondLimits = false;    // its rows (or body, header or footer rows) were more
    bool columnsBeyondLimits = false; // its columns were more
    quint32 rowsRead = 0;             // the grid's row count as stored
    quint32 columnsRead = 0;          // the grid's column count as stored
    // Merged areas the grid lists that could not be read (its record ends
    // before them, or holds zeros where they were: part of it was lost).
    // Which cells they merged is not known, so InDesign's cells from the
    // one after the last merge read on are not known to be the stored
    // ones: `sureCells` cells of the merged table come before it.
    quint32 mergesLost = 0;
    qint64 sureCells = 0;
    quint32 unsureFromRow = 0; // the row (from 0) of the first cell after them
};

// The cells a table has once its merges are made: each merged area is one
// cell. The document keeps one cell text per such cell, in InDesign's order
// of the cells (row by row, a merged area where its first cell is). The
// counts are bounded by what a table has (the reader bounds them; a record
// made elsewhere is bounded here), so the product is reckoned in range.
inline qint64 cellsAfterMerges(const tableRowColumn &t)
{
    const qint64 rows = qMin(t.totalRowCount, TableLimits::kMaxRows);
    const qint64 columns = qMin(t.columnCount, TableLimits::kMaxColumns);
    qint64 count = rows * columns;
    for (const QList<tableRowColumn::mergecell> *list : {&t.rowMergeCells, &t.columnMergeCells})
        for (const tableRowColumn::mergecell &m : *list)
            count -= qMax<qint64>(0, qMin<qint64>(m.rowSpan, rows) * qMin<qint64>(m.columnSpan, columns) - 1);
    return qMax<qint64>(0, count);
}
