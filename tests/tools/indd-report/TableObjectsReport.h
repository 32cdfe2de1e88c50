#pragma once
// The "table_objects" key of indd-report: every anchored table of the
// record-id table (class 0xB651) with the table object it names, as the
// table reader reads it: its id, rows,
// columns, header and footer rows, merged cells, row and column runs, and the
// cell formats of its cell-formatting object. An object that the reader does
// not take as a table is listed with "table": false.
//
// Header-only so that the tool and the corpus tests share it.
#include "IndexReport.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"

#include <QJsonArray>
#include <QJsonObject>

namespace TableObjectsReport {

using RecordTags::ClassTable;

inline QJsonObject tableJson(const tableRowColumn &t)
{
    QJsonObject o;
    o.insert(QStringLiteral("rows"), double(t.totalRowCount));
    o.insert(QStringLiteral("columns"), double(t.columnCount));
    o.insert(QStringLiteral("header_rows"), double(t.headerRowCount));
    o.insert(QStringLiteral("footer_rows"), double(t.footerRowCount));
    o.insert(QStringLiteral("merges"), t.rowMergeCells.size() + t.columnMergeCells.size());
    quint64 rows = 0, columns = 0;
    for (const auto &r : t.rows)
        rows += r.repeatCount;
    for (const auto &c : t.columns)
        columns += c.repeatCount;
    o.insert(QStringLiteral("row_run_rows"), double(rows));
    o.insert(QStringLiteral("column_run_columns"), double(columns));
    o.insert(QStringLiteral("cell_formats"), t.cellFormats.size());
    o.insert(QStringLiteral("colours"), t.colorEntries.size());
    return o;
}

inline void section(const IndexReport::Run &run, QJsonObject &out)
{
    ReadRecords *reader = IndexReport::readerToWalk(run);
    if (!reader)
        return;
    ReadRecords &r = *reader;
    QJsonArray tables;
    for (const quint32 id : IndexReport::recordsOfClass(r, ClassTable)) {
        r.tableList.clear();
        // The anchored object names the table object, as the story reader
        // follows it.
        quint32 table = 0;
        InputGuard::readFromDocument(r, [&] {
            if (!r.ReadNextBlockInfo(qint32(id)) || !r.ReadDataBlocks())
                return;
            NextId = 0;
            table = r.ReadSingleIdBlock(blockinfo.slot, blockinfo.length);
        });
        if (table != 0)
            r.ReadTableInfo(qint32(table));
        QJsonObject o;
        o.insert(QStringLiteral("id"), double(id));
        o.insert(QStringLiteral("table_id"), double(table));
        o.insert(QStringLiteral("table"), !r.tableList.isEmpty());
        if (!r.tableList.isEmpty()) {
            const QJsonObject t = tableJson(r.tableList.first());
            for (auto it = t.begin(); it != t.end(); ++it)
                o.insert(it.key(), it.value());
        }
        tables.append(o);
    }
    r.tableList.clear();
    out.insert(QStringLiteral("table_objects"), tables);
}

} // namespace TableObjectsReport
