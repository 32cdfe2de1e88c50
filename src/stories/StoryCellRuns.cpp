// Where the cells read after lost text lengths go (StoryCellRuns.h).
#include "stories/StoryCellRuns.h"

#include "reader/RawRecoveryText.h"
#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryKeptTexts.h"
#include "stories/StoryReaderState.h"

#include <QSet>
#include <QVector>

#include <algorithm>
#include <functional>

namespace StoryReading {

namespace {

// The grid read for a table (null: none was read).
const tableRowColumn *gridOf(const DocumentRebuild &r, quint32 tableId)
{
    const tableRowColumn *grid = nullptr;
    for (const tableRowColumn &t : r.tableList)
        if (t.tableId == tableId)
            grid = &t;
    return grid;
}

} // namespace

void placeCellRuns(DocumentRebuild &r)
{
    if (g_story.cellRuns.isEmpty() || bProsStop)
        return;
    if (g_story.lengthsGap && g_story.lastLengthOwner != 0)
        g_story.cutAfterLastRun.insert(g_story.lastLengthOwner);
    for (objectapplypos &o : r.anchoredObjects) {
        const auto found = g_story.cellRuns.constFind(o.objectId);
        if (!o.isTable || found == g_story.cellRuns.cend() || found->isEmpty())
            continue;
        const tableRowColumn *grid = gridOf(r, o.objectId);
        if (!grid)
            continue; // not rebuilt: its cells are named with it
        const qint64 cells = cellsAfterMerges(*grid);
        const int read = o.cells.size();
        if (read > cells)
            continue; // more texts than cells: the grid itself is in doubt
        if (read == cells) {
            // Every cell's length came, whatever was lost around them.
            for (int c = 0; c < read; ++c)
                o.cells[c].cellIndex = c;
            continue;
        }
        // The runs of cells: the first from the table's start unless lengths
        // were lost before it, the others each after lost lengths.
        QList<int> starts = *found;
        std::sort(starts.begin(), starts.end());
        const bool fromStart = starts.first() != 0;
        if (!fromStart)
            starts.removeFirst();
        QList<QPair<int, int>> runs; // [first, end) in o.cells
        int at = 0;
        for (const int s : qAsConst(starts)) {
            if (s > at)
                runs.append({at, s});
            at = qMax(at, s);
        }
        runs.append({at, read});
        int placedEnd = 0; // the cells counted from the start end here
        QList<int> unplaced;
        for (int k = 0; k < runs.size(); ++k) {
            const int first = runs.at(k).first, end = runs.at(k).second;
            const bool last = k == runs.size() - 1;
            if (k == 0 && fromStart) {
                for (int c = first; c < end; ++c)
                    o.cells[c].cellIndex = c - first;
                placedEnd = end - first;
            } else if (last && !g_story.cutAfterLastRun.contains(o.objectId)
                       && cells - (end - first) >= placedEnd) {
                for (int c = first; c < end; ++c)
                    o.cells[c].cellIndex = qint32(cells - (end - c));
            } else {
                for (int c = first; c < end; ++c)
                    unplaced << c;
            }
        }
        if (unplaced.isEmpty())
            continue;
        QStringList texts, stored;
        for (const int c : qAsConst(unplaced)) {
            o.cells[c].cellIndex = objectapplypos::table::kUnplaced;
            texts << StoryText::cellText(o.cells.at(c).text);
            stored << o.cells.at(c).text;
        }
        const QString words = texts.join(QLatin1Char(' ')).simplified();
        // No cell takes them (none is known to be theirs): they stay in the
        // story's text, right after the table, which comes back with the
        // cells they may be empty.
        int object = 0;
        while (object < r.anchoredObjects.size() && &r.anchoredObjects.at(object) != &o)
            ++object;
        const bool kept = keepInStoryText(stored, qint64(o.textPosition) < qint64(TotalTextLen) ? qint64(o.textPosition) : -1,
                                          storedStartOfCell(r, object, unplaced.first()))
            > 0;
        const qint64 emptied = cells - (read - unplaced.size());
        QString note = kept
            ? QStringLiteral("The texts of %1 of a table (record %2, anchored at character %4) of the story in frame "
                             "%3 are kept in the story's text after the table: the lengths of the cells' texts "
                             "before and after them could not all be read, so which cells they belong to cannot be "
                             "told; the table comes back with %5 empty, and the other cells keep their own texts.")
                  .arg(counted(unplaced.size(), "cell", "cells"))
                  .arg(o.objectId)
                  .arg(TextFrameName)
                  .arg(o.textPosition)
                  .arg(counted(emptied, "cell", "cells"))
            : QStringLiteral("The texts of %1 of a table (record %2) of the story in frame %3 are left out: "
                             "the lengths of the cells' texts before and after them could not all be read, "
                             "so which cells they are is not known; the other cells keep their own texts.")
                  .arg(counted(unplaced.size(), "cell", "cells"))
                  .arg(o.objectId)
                  .arg(TextFrameName);
        if (!words.isEmpty())
            note += QStringLiteral(" They held: \"%1\" (%2).")
                        .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
        r.repairNotes.add(RepairNote::lost("cell text")
                              .withRecord(o.objectId)
                              .withFrame(TextFrameName)
                              .withAmount(unplaced.size())
                              .withText(note));
    }
}

namespace {

// The characters read from stored position `from` on, one stretch with none
// that could not be read, in stored characters one to a unit ("" and false:
// not so).
bool textReadFrom(qint64 from, QString &read)
{
    qint64 end = from;
    for (const auto &piece : qAsConst(g_story.orphanTexts)) {
        if (piece.first + piece.second.size() <= from)
            continue;
        if (piece.first != end)
            return false;
        read += piece.second;
        end += piece.second.size();
    }
    return !read.contains(QChar(StoryText::Unread)) && StoryText::storedCount(read) == read.size();
}

// The cells sized after the lost lengths that took no text: the last ones
// read, in the order read, as (object, cell), and the characters they size.
// None where a note's or footnote's text follows them: the order is in doubt.
// Only those that lie from stored position `from` on.
QList<QPair<int, int>> emptyLastCells(const DocumentRebuild &r, qint64 from, qint64 &sized)
{
    QList<QPair<int, int>> cells;
    sized = 0;
    qint64 next = -1; // where the cell after the one looked at begins
    for (int o = r.anchoredObjects.size() - 1; o >= 0; --o) {
        const objectapplypos &object = r.anchoredObjects.at(o);
        if (!object.isTable) {
            if (object.textLength > 0)
                return {};
            continue;
        }
        for (int c = object.cells.size() - 1; c >= 0; --c) {
            const objectapplypos::table &cell = object.cells.at(c);
            if (!cell.text.isEmpty() || cell.textLength <= 0)
                return cells;
            // A cell before the lost lengths (one emptied after a loss of
            // text) is not sized by the lengths read after them. Those after
            // them follow each other: each begins where the one before ends.
            const qint64 start = next < 0 ? storedStartOfCell(r, o, c) : next - cell.textLength;
            if (start < from)
                return cells;
            next = start;
            cells.prepend({o, c});
            sized += cell.textLength;
        }
    }
    return cells;
}

// The lost lengths lie among one table's cells (a cell of it read before
// them, its last cells after them) and what they sized (`between`) holds as
// many paragraphs as the table has cells left: one to a cell, each cell
// takes its own, and no text read is left out. The lost lengths' gap and
// orphan text are then withdrawn, and the note says how the cells were
// filled. False when it does not hold so.
bool divideOneToACell(DocumentRebuild &r, const QPair<int, int> &firstCell, const QString &between, qint64 from,
                      Gap *lost)
{
    const int firstAfter = firstCell.second;
    if (firstAfter <= 0)
        return false;
    objectapplypos &o = r.anchoredObjects[firstCell.first];
    const tableRowColumn *grid = gridOf(r, o.objectId);
    if (!grid)
        return false;
    QStringList paragraphs;
    for (int p = 0; p < between.size();) {
        const int end = between.indexOf(QLatin1Char('\r'), p);
        if (end < 0)
            break;
        paragraphs << between.mid(p, end + 1 - p);
        p = end + 1;
    }
    const qint64 missing = cellsAfterMerges(*grid) - o.cells.size();
    if (missing <= 0 || paragraphs.size() != missing || !between.endsWith(QLatin1Char('\r')))
        return false;
    for (int k = 0; k < paragraphs.size(); ++k) {
        objectapplypos::table cell;
        cell.text = paragraphs.at(k);
        cell.textLength = clampCount(StoryText::storedCount(cell.text));
        cell.cellIndex = qint32(firstAfter + k);
        cell.tableId = qint32(o.objectId);
        o.cells.insert(firstAfter + k, cell);
    }
    for (int k = 0; k < o.cells.size(); ++k)
        o.cells[k].cellIndex = k;
    g_story.cellRuns.remove(o.objectId);
    const quint32 record = lost->record;
    for (int g = 0; g < g_story.gaps.size(); ++g)
        if (&g_story.gaps[g] == lost) {
            g_story.gaps.removeAt(g);
            break;
        }
    g_story.orphans.removeLast();
    for (int k = g_story.orphanTexts.size() - 1; k >= 0; --k)
        if (g_story.orphanTexts.at(k).first >= from)
            g_story.orphanTexts.removeAt(k);
    r.repairNotes.add(RepairNote::changed("cell text").withRecord(o.objectId).withFrame(TextFrameName).withText(
        QStringLiteral("The lengths of the texts of %1 of the table (record %2, %3 and %4) anchored at character %5 "
                       "of the story in frame %6 could not be read (record %7): the %8 read between the texts of "
                       "the cells before and after them were given to them, one to a cell, as many as those cells.")
            .arg(counted(missing, "cell", "cells"))
            .arg(o.objectId)
            .arg(counted(grid->totalRowCount, "row", "rows"), counted(grid->columnCount, "column", "columns"))
            .arg(o.textPosition)
            .arg(TextFrameName)
            .arg(record)
            .arg(counted(paragraphs.size(), "paragraph", "paragraphs"))));
    return true;
}

// Each table of `cells` left with cells empty is named: its record, its
// grid, how many and why (the lost lengths, record `record`).
void nameEmptiedTables(DocumentRebuild &r, const QList<QPair<int, int>> &cells, quint32 record)
{
    QSet<int> named;
    for (const auto &c : cells) {
        if (named.contains(c.first))
            continue;
        named.insert(c.first);
        const objectapplypos &o = r.anchoredObjects.at(c.first);
        const tableRowColumn *grid = gridOf(r, o.objectId);
        if (!grid)
            continue;
        const qint64 all = cellsAfterMerges(*grid);
        qint64 withText = 0;
        for (const objectapplypos::table &cell : o.cells)
            withText += cell.text.isEmpty() ? 0 : 1;
        if (withText >= all)
            continue;
        r.repairNotes.add(
            RepairNote::lost("cell text").withRecord(o.objectId).withFrame(TextFrameName).withAmount(all - withText)
                .withText(QStringLiteral("The table (record %1, %2 and %3) anchored at character %4 of the story in "
                                         "frame %5 comes back with %6 empty: the lengths of their texts could not be "
                                         "read (record %7). Its other %8 keep their own texts, the last of them "
                                         "placed from the end of the story's text.")
                              .arg(o.objectId)
                              .arg(counted(grid->totalRowCount, "row", "rows"),
                                   counted(grid->columnCount, "column", "columns"))
                              .arg(o.textPosition)
                              .arg(TextFrameName, counted(all - withText, "cell", "cells"))
                              .arg(record)
                              .arg(counted(withText, "cell", "cells"))));
    }
}

} // namespace

void placeCellsAfterUnsizedLengths(DocumentRebuild &r)
{
    if (bProsStop || !g_story.lengthsKnown || g_story.orphans.isEmpty() || g_story.orphans.last().second >= 0)
        return;
    const qint64 from = g_story.orphans.last().first;
    Gap *lost = nullptr;
    for (Gap &gap : g_story.gaps)
        if (gap.kind == Kind::Lengths && gap.at == from && gap.characters < 0)
            lost = &gap;
    if (!lost || from < TotalTextLen)
        return;
    QString read;
    if (!textReadFrom(from, read))
        return;
    qint64 sized = 0;
    const QList<QPair<int, int>> cells = emptyLastCells(r, from, sized);
    if (cells.isEmpty() || sized > read.size())
        return;
    // Each its own whole paragraphs, the last characters read.
    QStringList texts;
    int at = int(read.size() - sized);
    for (const auto &c : cells) {
        const int length = r.anchoredObjects.at(c.first).cells.at(c.second).textLength;
        const QString text = read.mid(at, length);
        if (!text.endsWith(QLatin1Char('\r')))
            return;
        texts << text;
        at += length;
    }
    for (int k = 0; k < cells.size(); ++k)
        r.anchoredObjects[cells.at(k).first].cells[cells.at(k).second].text = texts.at(k);
    // What the lost lengths sized is what is left before them.
    lost->characters = read.size() - sized;
    g_story.orphans.last().second = lost->characters;
    const qint64 keptTo = from + lost->characters;
    for (int k = g_story.orphanTexts.size() - 1; k >= 0; --k) {
        auto &piece = g_story.orphanTexts[k];
        if (piece.first >= keptTo)
            g_story.orphanTexts.removeAt(k);
        else if (piece.first + piece.second.size() > keptTo)
            piece.second.truncate(int(keptTo - piece.first));
    }
    if (divideOneToACell(r, cells.first(), read.left(int(lost->characters)), from, lost))
        return;
    nameEmptiedTables(r, cells, lost->record);
}

namespace {

// "cell 5" or "cells 5 to 9" (from 0 in `first`, `last`; named from 1), with
// the rows they lie in where the grid has no merged cells.
QString cellsNamed(const tableRowColumn &grid, qint64 first, qint64 last)
{
    QString named = first == last ? QStringLiteral("cell %1").arg(first + 1)
                                  : QStringLiteral("cells %1 to %2").arg(first + 1).arg(last + 1);
    const qint64 columns = qMin(grid.columnCount, TableLimits::kMaxColumns);
    const qint64 rows = qMin(grid.totalRowCount, TableLimits::kMaxRows);
    if (columns > 0 && cellsAfterMerges(grid) == rows * columns) {
        const qint64 a = first / columns + 1, b = last / columns + 1;
        named += a == b ? QStringLiteral(" (row %1)").arg(a) : QStringLiteral(" (rows %1 to %2)").arg(a).arg(b);
    }
    return named;
}

// The cells of one table a loss of unknown size emptied or cut.
struct Touched {
    int object;
    QList<qint64> emptied, cut;
};

// Each cell from the loss (at stored `lossAt`) on takes what was read before
// the loss, then what `afterPart` gives of the stream after it for its
// stored range; the cells left empty or cut, table by table.
QList<Touched> refillCellsFromLoss(QList<objectapplypos> &objects, const QVector<qint64> &startOf, qint64 lossAt,
                                   const std::function<QString(qint64, qint64)> &afterPart)
{
    QList<Touched> touched;
    for (int o = 0; o < objects.size(); ++o) {
        objectapplypos &object = objects[o];
        if (!object.isTable)
            continue;
        qint64 at = startOf.at(o);
        Touched t{o, {}, {}};
        for (int c = 0; c < object.cells.size(); ++c) {
            objectapplypos::table &cell = object.cells[c];
            const qint64 length = qMax<qint32>(0, cell.textLength);
            const qint64 cellEnd = at + length;
            if (cellEnd > lossAt && length > 0) {
                const QString text = cell.text.left(StoryText::unitsOf(cell.text, qMax<qint64>(0, lossAt - at)))
                    + afterPart(at, cellEnd);
                const qint64 kept = StoryText::storedCount(text);
                if (kept == 0)
                    t.emptied << c;
                else if (kept < length)
                    t.cut << c;
                cell.text = text;
            }
            at = cellEnd;
        }
        if (!t.emptied.isEmpty() || !t.cut.isEmpty())
            touched << t;
    }
    return touched;
}

// Each table whose cells a loss of unknown size emptied or cut, named with
// its grid and exactly those cells.
void nameCellsOfUnsizedLoss(DocumentRebuild &r, const QList<Touched> &touched, qint64 size, quint32 record)
{
    const QList<objectapplypos> &objects = r.anchoredObjects;
    for (const Touched &t : qAsConst(touched)) {
        const objectapplypos &o = objects.at(t.object);
        const tableRowColumn *grid = gridOf(r, o.objectId);
        if (!grid)
            continue; // not rebuilt: its cells are named with it
        QStringList parts, cut;
        if (!t.emptied.isEmpty())
            parts << cellsNamed(*grid, t.emptied.first(), t.emptied.last()) + QStringLiteral(" empty");
        for (const qint64 c : t.cut)
            cut << cellsNamed(*grid, c, c);
        if (!cut.isEmpty())
            parts << cut.join(QStringLiteral(" and "))
                    + (cut.size() == 1 ? QStringLiteral(" with part of its text")
                                       : QStringLiteral(" with part of their texts"));
        const int count = t.emptied.size() + t.cut.size();
        r.repairNotes.add(
            RepairNote::lost("cell text").withRecord(o.objectId).withFrame(TextFrameName).withAmount(count).withText(
                QStringLiteral("The table (record %1, %2 and %3) anchored at character %4 of the story in frame %5 "
                               "comes back with %6: the texts of those %7 lay in the %8 of the story that could "
                               "not be read (record %9). Its other cells keep their own texts, those after the loss "
                               "placed from the end of the story's text.")
                    .arg(o.objectId)
                    .arg(counted(grid->totalRowCount, "row", "rows"), counted(grid->columnCount, "column", "columns"))
                    .arg(o.textPosition)
                    .arg(TextFrameName, parts.join(QStringLiteral(", and ")),
                         count == 1 ? QStringLiteral("cell") : QStringLiteral("cells"),
                         counted(size, "character", "characters"))
                    .arg(record)));
    }
}

} // namespace

namespace {

// A stretch of the stored characters: the main text, an object's text (a
// cell's where `cell` >= 0), or one whose object is not known (`object` -1).
struct Slot {
    qint64 at = 0, length = 0;
    int object = -1, cell = -1;
    bool main = false;
};

// The stretches of the story's stored characters in stored order, as the
// reader hands out what it reads: the main text, then each object's text,
// the stretches no object is known for among them. The stretches after one
// of unknown length are left out: nothing was handed to them (`whole`
// false; so too past the counts the run holds).
QVector<Slot> stretchesOf(const DocumentRebuild &r, bool &whole)
{
    whole = false;
    QVector<Slot> out;
    Slot main;
    main.length = TotalTextLen;
    main.main = true;
    out << main;
    qint64 at = TotalTextLen;
    int orphan = 0;
    const auto &orphans = g_story.orphans;
    // The stretches no object is known for that begin at or before `at`.
    const auto orphansTo = [&]() {
        for (; orphan < orphans.size(); ++orphan) {
            const auto &span = orphans.at(orphan);
            if (span.first < qint64(TotalTextLen))
                continue;
            if (span.first > at)
                return true;
            if (span.second < 0)
                return false;
            Slot s;
            s.at = at;
            s.length = span.second;
            out << s;
            at += span.second;
        }
        return true;
    };
    for (int o = 0; o < r.anchoredObjects.size(); ++o) {
        const objectapplypos &object = r.anchoredObjects.at(o);
        const auto add = [&](qint64 length, int cell) {
            if (!orphansTo())
                return false;
            Slot s;
            s.at = at;
            s.length = qMax<qint64>(0, length);
            s.object = o;
            s.cell = cell;
            out << s;
            at += s.length;
            return at <= kMaxCount;
        };
        if (!object.isTable) {
            if (!add(object.textLength, -1))
                return out;
            continue;
        }
        for (int c = 0; c < object.cells.size(); ++c)
            if (!add(object.cells.at(c).textLength, c))
                return out;
    }
    whole = orphansTo();
    return out;
}

// The characters a cell took of stored positions [from, to) (within its
// stretch `s`), as stored.
QString cellPart(const DocumentRebuild &r, const Slot &s, qint64 from, qint64 to)
{
    const QString &text = r.anchoredObjects.at(s.object).cells.at(s.cell).text;
    const int a = StoryText::unitsOf(text, qMax<qint64>(0, from - s.at));
    return text.mid(a, StoryText::unitsOf(text, qMax<qint64>(0, to - qMax(from, s.at)), a));
}

// The cells one table has after a loss of unknown size: emptied (their
// texts read after it given to no cell), cut (the start of its text kept,
// the rest given to no cell) and placed from the story's end.
struct AfterLoss {
    QList<int> emptied, cut;
    int placed = 0;
    qint64 keptAt = -1; // where the first of the texts kept was read
    QString kept;       // the texts kept after the table, as read
};

// The last cells of the story placed from its end: the characters read up
// to the end of the text are the last of the stream, so where nothing but
// cells of known length lies between the last loss and the end, the last
// of those cells take their own texts from them. The cells placed (`placed`
// set to their stretches), and the stored position before which the
// characters read went to them (the end of the text read when none).
qint64 placeLastCells(DocumentRebuild &r, const QVector<Slot> &stretches, bool whole, QSet<int> &placed)
{
    const qint64 readEnd = g_story.stored;
    if (!whole)
        return readEnd;
    qint64 lastLoss = 0;
    for (const Gap &gap : qAsConst(g_story.gaps)) {
        if (gap.kind != Kind::Text)
            continue;
        // Where the text did not go on to its end, its end was not read.
        if (gap.last || !gap.restFound)
            return readEnd;
        lastLoss = qMax(lastLoss, gap.at + qMax<qint64>(0, gap.characters));
    }
    for (const auto &span : qAsConst(g_story.orphans))
        if (span.second < 0)
            return readEnd;
    // An object that takes no text (a bookmark, an anchored frame) takes
    // none of them either.
    const auto noText = [&](const Slot &s) { return s.cell < 0 && s.length == 0 && !s.main; };
    int last = stretches.size() - 1;
    while (last > 0 && noText(stretches.at(last)))
        --last;
    if (last <= 0 || stretches.at(last).cell < 0)
        return readEnd;
    const qint64 end = stretches.at(last).at + stretches.at(last).length;
    const qint64 size = end - readEnd; // what the losses held
    if (size <= 0 || size > qMax<qint64>(0, FileSize))
        return readEnd; // more than the document has bytes: the lengths are not to be believed
    // What was read, from `from` to the end, handed out to cells alone.
    qint64 from = readEnd;
    for (int k = stretches.size() - 1; k >= 0; --k) {
        const Slot &s = stretches.at(k);
        if (s.at >= readEnd)
            continue;
        if (s.cell < 0 && s.length > 0)
            break;
        from = qMax(s.at, lastLoss);
        if (s.at <= lastLoss)
            break;
    }
    if (from >= readEnd)
        return readEnd;
    QString read;
    for (const Slot &s : stretches)
        if (s.cell >= 0 && s.at + s.length > from && s.at < readEnd)
            read += cellPart(r, s, from, qMin(readEnd, s.at + s.length));
    if (StoryText::storedCount(read) != readEnd - from || read.contains(QChar(StoryText::Unread)))
        return readEnd;
    // The last cells whose texts all lie in it, each a whole paragraph.
    int first = last + 1;
    while (first > 0 && (stretches.at(first - 1).cell >= 0 || noText(stretches.at(first - 1)))
           && stretches.at(first - 1).at - size >= from)
        --first;
    while (first <= last && stretches.at(first).cell < 0)
        ++first;
    if (first > last)
        return readEnd;
    // They follow each other: each begins where the one before it ends.
    QStringList texts;
    int unit = StoryText::unitsOf(read, stretches.at(first).at - size - from);
    for (int k = first; k <= last; ++k) {
        const int units = StoryText::unitsOf(read, stretches.at(k).length, unit);
        texts << read.mid(unit, units);
        unit += units;
        if (stretches.at(k).length > 0 && !texts.last().endsWith(QLatin1Char('\r')))
            return readEnd;
    }
    for (int k = first; k <= last; ++k) {
        const Slot &s = stretches.at(k);
        if (s.cell < 0)
            continue;
        r.anchoredObjects[s.object].cells[s.cell].text = texts.at(k - first);
        placed.insert(k);
    }
    return stretches.at(first).at - size;
}

// Each table whose cells lost their place to a loss of unknown size named
// with its grid, exactly those cells and where their texts are.
void nameCellsKeptAfterLoss(DocumentRebuild &r, const QMap<int, AfterLoss> &tables, const Gap &lost)
{
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        const objectapplypos &o = r.anchoredObjects.at(t.key());
        const tableRowColumn *grid = gridOf(r, o.objectId);
        if (!grid)
            continue; // not rebuilt: its cells are named with it
        const AfterLoss &a = t.value();
        QStringList parts;
        if (!a.emptied.isEmpty())
            parts << cellsNamed(*grid, a.emptied.first(), a.emptied.last()) + QStringLiteral(" empty");
        for (const int c : a.cut)
            parts << cellsNamed(*grid, c, c) + QStringLiteral(" with only the start of its text");
        if (parts.isEmpty())
            continue;
        const int count = a.emptied.size() + a.cut.size();
        QString note =
            QStringLiteral("The table (record %1, %2 and %3) anchored at character %4 of the story in frame %5 comes "
                           "back with %6: characters of the story's text before them could not be read (record %7), "
                           "how many is not known, so which cells the texts read after them belong to cannot be "
                           "told, and no cell is given another cell's text.")
                .arg(o.objectId)
                .arg(counted(grid->totalRowCount, "row", "rows"), counted(grid->columnCount, "column", "columns"))
                .arg(o.textPosition)
                .arg(TextFrameName, parts.join(QStringLiteral(", and ")))
                .arg(lost.record);
        if (!a.kept.isEmpty())
            note += QStringLiteral(" The texts those cells took in stored order are kept in the story's text right "
                                   "after the table, a paragraph each.");
        if (a.placed > 0)
            note += QStringLiteral(" Its last %1 placed from the end of the story's text.")
                        .arg(a.placed == 1 ? QStringLiteral("cell is") : QStringLiteral("%1 cells are").arg(a.placed));
        note += QStringLiteral(" Its other cells keep their own texts.");
        r.repairNotes.add(RepairNote::lost("cell text").withRecord(o.objectId).withFrame(TextFrameName)
                              .withAmount(count).withText(note));
    }
}

// Text lost where nothing tells how much it held, while the lengths do not
// size the stream either (lengths lost too, a note's text after the loss,
// a size past the document's bytes): the cells after the loss took what was
// read after it in stored order, which may be other cells' texts. Those
// that can be placed from the story's end take their own; the others come
// back empty, the cell the loss began in with what was read of it before
// the loss, and the texts they took are kept in the story's text right
// after their table, a paragraph each, in stored order; each table named.
void keepCellsAfterUnsizedLoss(DocumentRebuild &r, const Gap &lost)
{
    bool whole = false;
    const QVector<Slot> stretches = stretchesOf(r, whole);
    QSet<int> placed;
    const qint64 placedFrom = placeLastCells(r, stretches, whole, placed);
    QMap<int, AfterLoss> tables;
    for (int k = 0; k < stretches.size(); ++k) {
        const Slot &s = stretches.at(k);
        if (s.cell < 0 || s.length <= 0 || s.at + s.length <= lost.at)
            continue;
        AfterLoss &a = tables[s.object];
        if (placed.contains(k)) {
            ++a.placed;
            continue;
        }
        objectapplypos::table &cell = r.anchoredObjects[s.object].cells[s.cell];
        const QString took = cellPart(r, s, qMax(s.at, lost.at), qMin(s.at + s.length, placedFrom));
        if (!took.isEmpty() && a.keptAt < 0)
            a.keptAt = qMax(s.at, lost.at);
        a.kept += took;
        if (s.at < lost.at) {
            cell.text = cell.text.left(StoryText::unitsOf(cell.text, lost.at - s.at));
            a.cut << s.cell;
        } else {
            cell.text.clear();
            a.emptied << s.cell;
        }
    }
    for (auto t = tables.begin(); t != tables.end(); ++t) {
        AfterLoss &a = t.value();
        QStringList paragraphs;
        for (int p = 0; p < a.kept.size();) {
            const int end = a.kept.indexOf(QLatin1Char('\r'), p);
            const int to = end < 0 ? a.kept.size() : end + 1;
            paragraphs << a.kept.mid(p, to - p);
            p = to;
        }
        const objectapplypos &o = r.anchoredObjects.at(t.key());
        const qint64 anchor = qint64(o.textPosition) < qint64(TotalTextLen) ? qint64(o.textPosition) : -1;
        if (keepInStoryText(paragraphs, anchor, a.keptAt) == 0)
            a.kept.clear();
    }
    g_story.unsizedLossKeptAt = lost.at;
    g_story.unsizedLossRecord = lost.record;
    nameCellsKeptAfterLoss(r, tables, lost);
}

// The whole stream sized by the lengths, the one loss of unknown size (gap
// `lostAt`) is what they size less what was read: the main text after it and
// every cell after it take their own texts, placed from the stream's end.
// False where the lengths do not tell it (the cells after the loss are then
// not placed by it).
bool placeWholeStreamAfterLoss(DocumentRebuild &r, int lostAt)
{
    if (!g_story.orphans.isEmpty() || !g_story.cellRuns.isEmpty())
        return false;
    // One loss of unknown size (lost records one after the other are one);
    // no text length lost.
    for (int g = 0; g < g_story.gaps.size(); ++g) {
        const Gap &gap = g_story.gaps.at(g);
        if (gap.kind == Kind::Lengths)
            return false;
        if (gap.kind != Kind::Text || gap.characters >= 0)
            continue;
        // Text written over may have been read in part as text: what was
        // read after it does not tell what it held.
        if (gap.writtenBytes >= 0 || g_story.gaps.at(lostAt).at != gap.at)
            return false;
    }
    Gap &lost = g_story.gaps[lostAt];
    // Stored positions: the main text, then each object's text in order.
    const qint64 main = TotalTextLen;
    if (lost.at < main && StoryText::storedCount(TotalTextString) != main)
        return false; // the main text as read is not the length its lengths give
    QList<objectapplypos> &objects = r.anchoredObjects;
    qint64 end = main;
    QVector<qint64> startOf(objects.size());
    for (int o = 0; o < objects.size(); ++o) {
        startOf[o] = end;
        const objectapplypos &object = objects.at(o);
        if (object.isTable) {
            for (const objectapplypos::table &cell : object.cells)
                end += qMax<qint32>(0, cell.textLength);
        } else {
            end += object.textLength;
        }
    }
    const qint64 readAfter = g_story.stored - lost.at; // what was read after the loss, as given on
    const qint64 size = end - lost.at - readAfter;     // what the loss held
    if (size <= 0 || end > kMaxCount)
        return false; // more read than the lengths size: they do not tell it
    if (size > qMax<qint64>(0, FileSize))
        return false; // more than the document has bytes: the lengths are not to be believed
    // The characters read after the loss, as the main text and the cells
    // took them on from its start: every object whose text takes any of
    // them is a table (or takes no text).
    QString after;
    if (lost.at < main)
        after = TotalTextString.mid(StoryText::unitsOf(TotalTextString, lost.at));
    for (int o = 0; o < objects.size(); ++o) {
        const objectapplypos &object = objects.at(o);
        qint64 at = startOf.at(o);
        if (!object.isTable) {
            if (object.textLength > 0 && at + object.textLength > lost.at)
                return false; // a note's or footnote's text is kept as shown, not as stored
            continue;
        }
        for (const objectapplypos::table &cell : object.cells) {
            const qint64 length = qMax<qint32>(0, cell.textLength);
            if (at + length > lost.at)
                after += cell.text.mid(StoryText::unitsOf(cell.text, qMax<qint64>(0, lost.at - at)));
            at += length;
        }
    }
    if (StoryText::storedCount(after) != readAfter)
        return false;
    // What was read after the loss is the end of the stream: it belongs
    // from `resumes` on. The stored characters [from, to) of it.
    const qint64 resumes = lost.at + size;
    const auto afterPart = [&](qint64 from, qint64 to) {
        from = qMax(from, resumes);
        if (to <= from)
            return QString();
        const int a = StoryText::unitsOf(after, from - resumes);
        return after.mid(a, StoryText::unitsOf(after, to - from, a));
    };
    // The main text the loss began in: what was read before it, the
    // characters it held there kept in their places unread, then the main
    // text read after it; the rest of what was read after it goes to the
    // cells.
    if (lost.at < main) {
        const qint64 unread = qMin(main, resumes) - lost.at;
        TotalTextString = TotalTextString.left(StoryText::unitsOf(TotalTextString, lost.at))
            + QString(int(unread), QChar(StoryText::Unread)) + afterPart(lost.at, main);
    }
    // Each cell from the loss on: what was read before it, then what lies
    // after it, counted back from the stream's end.
    const QList<Touched> touched = refillCellsFromLoss(objects, startOf, lost.at, afterPart);
    // The loss's size is known now: the gaps read after it lie past it.
    for (int g = 0; g < g_story.gaps.size(); ++g) {
        Gap &gap = g_story.gaps[g];
        if (gap.kind != Kind::Text)
            continue;
        if (g > lostAt)
            gap.at += size;
        else if (gap.characters < 0)
            gap.characters = g == lostAt ? size : 0;
    }
    nameCellsOfUnsizedLoss(r, touched, size, lost.record);
    return true;
}

} // namespace

void placeCellsAfterUnsizedText(DocumentRebuild &r)
{
    if (bProsStop || !g_story.lengthsKnown || g_story.objectsLost || g_story.mainWithin >= 0)
        return;
    // The first loss of unknown size.
    int lostAt = -1;
    for (int g = 0; g < g_story.gaps.size() && lostAt < 0; ++g)
        if (g_story.gaps.at(g).kind == Kind::Text && g_story.gaps.at(g).characters < 0 && g_story.gaps.at(g).at >= 0)
            lostAt = g;
    if (lostAt < 0 || g_story.stored <= g_story.gaps.at(lostAt).at)
        return; // nothing read after it: nothing is shifted
    if (!placeWholeStreamAfterLoss(r, lostAt))
        keepCellsAfterUnsizedLoss(r, g_story.gaps.at(lostAt));
}

} // namespace StoryReading
