#pragma once
// Table objects in the test's byte order, in a built document: the grid with
// its merged cells, row and column runs, the attribute record, the cell
// reference and its object, and the cell-formatting object.
#include "reader/IdChainTestFixture.h"

#include <QPair>

class TableFixture : public IdReaderFixture {
protected:
    static constexpr quint32 ClassTable = 0xB651;
    static constexpr quint32 ClassColour = 0x1F01;

    struct Span {
        quint32 row, column, rowSpan, columnSpan;
    };
    QByteArray grid(quint32 total, quint32 columns, quint32 header, quint32 footer, const QList<Span> &spans = {},
                    quint32 statedCount = 0xFFFFFFFFu) const
    {
        QByteArray p = u32(total) + u32(columns) + u32(header) + u32(footer)
            + u32(statedCount == 0xFFFFFFFFu ? quint32(spans.size()) : statedCount);
        for (const Span &s : spans)
            p += u32(s.row) + u32(s.column) + u32(s.rowSpan) + u32(s.columnSpan);
        return rec(46600, p);
    }
    // A row code {code, size, 8 unused, value}.
    QByteArray rowCode(quint32 code, const QByteArray &value) const
    {
        return u32(code) + u16(quint16(value.size() + 8)) + zeros(8) + value;
    }
    struct RowRun {
        quint32 length;
        double height; // 0: no height code
        bool keep = false;
        quint32 start = 0; // 0: no start-row code
    };
    QByteArray rows(const QList<RowRun> &runs, quint32 statedCount = 0xFFFFFFFFu) const
    {
        QByteArray p = u32(statedCount == 0xFFFFFFFFu ? quint32(runs.size()) : statedCount);
        for (const RowRun &r : runs) {
            QByteArray codes;
            quint16 n = 0;
            if (r.height > 0) {
                codes += rowCode(46604, f64(r.height));
                ++n;
            }
            if (r.keep) {
                codes += rowCode(46753, u32(1));
                ++n;
            }
            if (r.start) {
                codes += rowCode(66567, u32(r.start));
                ++n;
            }
            p += u32(r.length) + zeros(2) + u16(n) + codes + zeros(8);
        }
        return rec(46614, p);
    }
    QByteArray columns(const QList<QPair<quint32, double>> &runs) const
    {
        QByteArray p = u32(quint32(runs.size()));
        for (const auto &r : runs)
            p += u32(r.first) + zeros(2) + u16(1) + rowCode(46605, f64(r.second)) + zeros(8);
        return rec(46615, p);
    }
    // Attribute entries {code, entry size, 6 unused, value length, value}.
    QByteArray entry(quint32 code, const QByteArray &value) const
    {
        return u32(code) + u16(quint16(value.size() + 8)) + zeros(6) + u16(quint16(value.size())) + value;
    }
    QByteArray attributes(const QList<QByteArray> &entries) const
    {
        QByteArray p = u16(quint16(entries.size()));
        for (const QByteArray &e : entries)
            p += e;
        return rec(46696, p);
    }
    QByteArray cellRef(quint32 objectId) const { return rec(46843, zeros(12) + u32(objectId) + zeros(4)); }
    QByteArray cellFormattingRef(quint32 id) const { return rec(46629, u32(id)); }
    // The cell-formatting object: one 610 record whose first sub-record is
    // another one, then the cell-formatting record with one entry per list.
    QByteArray cellFormatting(const QList<QList<QByteArray>> &cells) const
    {
        QByteArray entries;
        for (const QList<QByteArray> &list : cells) {
            QByteArray l = u32(7) + zeros(6) + u16(quint16(list.size()));
            for (const QByteArray &e : list)
                l += e;
            l += zeros(1);
            entries += u32(quint32(l.size())) + l;
        }
        const QByteArray record = u32(46608) + u32(quint32(entries.size() + 2)) + u16(quint16(cells.size())) + entries;
        const QByteArray other = u32(1234) + u32(4) + zeros(4);
        return rec(99, zeros(6)) + rec(610, other + record);
    }
    QByteArray rgb(double r, double g, double bl) const
    {
        return rec(0x1F01, u32(5) + zeros(2) + f64(r) + f64(g) + f64(bl));
    }

    const QList<tableRowColumn> &tables() { return reader().tableList; }
};
