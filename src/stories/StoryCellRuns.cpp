// Where the cells read after lost text lengths go (StoryCellRuns.h).
#include "stories/StoryCellRuns.h"

#include "reader/RawRecoveryText.h"
#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryKeptTexts.h"
#include "stories/StoryReaderState.h"

#include <QSet>

#include <algorithm>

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
QList<QPair<int, int>> emptyLastCells(const DocumentRebuild &r, qint64 &sized)
{
    QList<QPair<int, int>> cells;
    sized = 0;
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
    const QList<QPair<int, int>> cells = emptyLastCells(r, sized);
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

} // namespace StoryReading
