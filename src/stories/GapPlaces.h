#pragma once
// Where a gap in the texts a story keeps after its main text lies (the
// texts of its notes, footnotes and table cells, in the order of the
// objects, a table's cell by cell, less the stretches no object is known
// for): which object's text holds it, which cell of a table, how far into
// that text; and, where the cell cannot be known, which tables the lost
// texts can belong to. A note on such a gap names that text, its words and
// its place in the rebuilt document (the row of the cell, or the pages of
// the tables), not the main text's.
#include "records/InteractiveRecords.h"

#include <QList>
#include <QPair>
#include <QString>

namespace GapPlaces {

// Stored stretches no object is known for: (first stored position, length;
// -1: to the end), ascending.
using Stretches = QList<QPair<qint64, qint64>>;

struct Holder {
    int object = -1;   // the object (its index in the story's list) whose text holds it; -1: none known
    int cell = -1;     // of a table, the cell (its index in the object's cells)
    qint64 offset = 0; // the stored characters of that text before it
};

// The object text that holds stored position `at`, the main text being
// `mainLength` characters: the first object text that runs past `at` (a
// position where one text ends and the next begins is the next one's).
Holder holderAt(const QList<objectapplypos> &objects, qint64 mainLength, const Stretches &unknown, qint64 at);

// Stored position `at` counted among the objects' texts, the unknown
// stretches taking no room there (a position inside one is taken where it
// begins: whatever it held stands there); -1 in the main text.
qint64 amongObjectTexts(qint64 mainLength, const Stretches &unknown, qint64 at);

// The text of that holder before `at` (as stored; empty when none is known).
QString textBefore(const QList<objectapplypos> &objects, const Holder &holder);

// The tables whose cells stored characters [at, at + characters) can belong
// to (characters < 0: to the end of the texts), when the lengths of those
// texts are lost: from the cell after the last one whose text ends at or
// before `at` to the cell before the first one whose text begins at or
// after the end. Cells are numbered as InDesign numbers a table's cells.
struct TableSpan {
    int firstObject = -1, lastObject = -1; // -1: no table
    qint64 firstCell = 0;                  // in the first table
    qint64 lastCell = -1;                  // in the last table; -1: its last
};
TableSpan tablesOf(const QList<objectapplypos> &objects, qint64 mainLength, const Stretches &unknown, qint64 at,
                   qint64 characters);

// The words that take the place of `named` in a note once the rebuilt
// document says where the rows stand: `named` and, between brackets, the
// tables (`tables`, when the note names no cell), the rows (first and last,
// counted from 1, each of its own table where the rows stand in two,
// `oneTable` false, the last table then named by `lastTable` where given),
// the frame of the first and the pages (first and last).
QString rowsPlaced(const QString &named, const QString &tables, const QString &frame, const int pages[2],
                   const int rows[2], bool oneTable = true, const QString &lastTable = QString());

} // namespace GapPlaces
