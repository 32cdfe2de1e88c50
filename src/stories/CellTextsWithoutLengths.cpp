// The cells' texts of a story whose text lengths were all lost
// (CellTextsWithoutLengths.h).
#include "stories/CellTextsWithoutLengths.h"

#include "reader/RawRecoveryText.h"
#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryReaderState.h"

#include <QHash>
#include <QVector>

#include <algorithm>

namespace StoryReading {

namespace {

struct TableOfStory {
    int object = -1;       // its anchor in the story's anchored objects
    qint64 cells = 0;      // the cells whose texts are not known: its first ones
    qint64 all = 0;        // the cells its grid has once merged
    quint32 rows = 0, columns = 0;
    qint64 anchor = 0;     // its anchor's stored position
};

// The texts after `from`, each up to and with its paragraph end.
QStringList paragraphsFrom(const QString &text, int from)
{
    QStringList out;
    for (int at = from; at < text.size();) {
        const int end = text.indexOf(QLatin1Char('\r'), at);
        const int next = end < 0 ? text.size() : end + 1;
        out << text.mid(at, next - at);
        at = next;
    }
    return out;
}

// Every table of the story, in the order of its anchor (those anchored in
// the main text, then those nested in their cells, whose anchors lie in the
// cells' texts), and how many cells' texts are not known. False where they
// cannot be divided by paragraphs: a note, footnote or hidden text follows
// too, a length was read after all, or a table's grid was not read.
bool tablesOfStory(DocumentRebuild &r, bool firstLost, QList<TableOfStory> &all, qint64 &cells)
{
    // Each table's grid, looked up once.
    QHash<quint32, const tableRowColumn *> grids;
    for (const tableRowColumn &t : qAsConst(r.tableList))
        grids.insert(t.tableId, &t);
    for (int i = 0; i < r.anchoredObjects.size(); ++i) {
        const objectapplypos &o = r.anchoredObjects.at(i);
        if (o.isNote || o.isFootnote || o.isHiddenText)
            return false; // their texts follow too, as long as no length says
        if (!o.isTable)
            continue;
        if (!o.cells.isEmpty() && !firstLost)
            return false; // some length was read after all
        const tableRowColumn *grid = grids.value(o.objectId, nullptr);
        if (!grid)
            return false; // a table not read: how many texts it has is not known
        TableOfStory table;
        table.object = i;
        table.all = cellsAfterMerges(*grid);
        table.cells = table.all - o.cells.size();
        // The cells read after the lost record were counted from the
        // table's end: those before them are its first ones.
        for (const objectapplypos::table &cell : o.cells)
            if (cell.cellIndex < table.cells)
                return false;
        table.rows = grid->totalRowCount;
        table.columns = grid->columnCount;
        table.anchor = o.textPosition;
        cells += qMax<qint64>(0, table.cells);
        all.append(table);
    }
    return true;
}

// The records of the story's first text lengths that were lost, taken out
// of its gaps: the texts they sized are kept (in their cells or in the
// story's text), so the note on the division names them, not a note on
// lengths whose texts are left out.
QList<quint32> takeFirstLengthsGaps()
{
    QList<quint32> lost;
    for (int g = g_story.gaps.size() - 1; g >= 0; --g) {
        const Gap &gap = g_story.gaps.at(g);
        if (gap.kind == Kind::Lengths && gap.at < g_story.mainWithin) {
            lost.prepend(gap.record);
            g_story.gaps.removeAt(g);
        }
    }
    return lost;
}

// As many paragraphs follow the last table's as the tables have cells: each
// cell takes one, and the story's text ends before them.
void placeOneToACell(DocumentRebuild &r, const QList<TableOfStory> &tables, const QStringList &paragraphs, int after,
                     bool firstLost, qint64 cells, const QString &frame, const QString &story)
{
    TotalTextString.truncate(after);
    TotalTextLen = clampCount(StoryText::storedCount(TotalTextString));
    TotalReadLen = TotalTextLen;
    int next = 0;
    for (const TableOfStory &t : qAsConst(tables)) {
        objectapplypos &o = r.anchoredObjects[t.object];
        for (qint64 c = 0; c < t.cells; ++c) {
            objectapplypos::table cell;
            cell.text = paragraphs.at(next++);
            cell.textLength = clampCount(StoryText::storedCount(cell.text));
            cell.cellIndex = qint32(c);
            cell.tableId = qint32(o.objectId);
            // Before the cells read after the lost record, in stored order.
            o.cells.insert(int(c), cell);
        }
    }
    g_story.lengthsKnown = true;
    if (!firstLost) {
        r.repairNotes.add(RepairNote::changed("cell text").withRecord(g_story.record).withFrame(frame).withText(
            QStringLiteral("The text lengths of %1 could not be read: its main text and the texts of its %2 "
                           "(%3) were told apart by their paragraph ends, one to a cell, as many paragraphs "
                           "following the paragraph of the last table as the tables have cells.")
                .arg(story, counted(tables.size(), "table", "tables"), counted(cells, "cell", "cells"))));
        return;
    }
    // What the lost records sized came back: they are named here, not
    // as lengths whose texts are left out.
    const QList<quint32> lost = takeFirstLengthsGaps();
    r.repairNotes.add(RepairNote::changed("cell text").withRecord(g_story.record).withFrame(frame).withText(
        QStringLiteral("The first text lengths of %1 could not be read (%2, which gave the length of its main "
                       "text and of the texts of the first cells of its tables): its main text and the texts of "
                       "those %3 of %4 were told apart by their paragraph ends, one to a cell, as many "
                       "paragraphs following the paragraph of the last table as those cells.")
            .arg(story, (lost.size() == 1 ? QStringLiteral("record ") : QStringLiteral("records "))
                            + recordIdList(lost),
                 counted(cells, "cell", "cells"), counted(tables.size(), "table", "tables"))));
}

// The story's own text goes on at least to the end of the paragraph that
// holds the first table's anchor (the units up to there): an anchor after it
// may lie in the cells' texts of a table before it.
int mainGoesOnTo(const QString &text, const QList<TableOfStory> &all)
{
    const int end = text.indexOf(QLatin1Char('\r'), StoryText::unitsOf(text, all.first().anchor));
    return end < 0 ? int(text.size()) : end + 1;
}

// The tables anchored before table `k`, whose cells' texts may hold its
// anchor, as a note names them.
QString tablesBefore(const QList<TableOfStory> &all, int k, const DocumentRebuild &r)
{
    if (k == 1) {
        const TableOfStory &t = all.first();
        return QStringLiteral("the table anchored before it (record %1, %2 and %3)")
            .arg(r.anchoredObjects.at(t.object).objectId)
            .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"));
    }
    QList<quint32> ids;
    for (int j = 0; j < k; ++j)
        ids << r.anchoredObjects.at(all.at(j).object).objectId;
    return QStringLiteral("one of the %1 tables anchored before it (records %2)").arg(k).arg(recordIdList(ids));
}

// The note on table `k`, anchored after the paragraph of the story's first
// table where its text lengths are lost: whether its anchor lies in the
// story's own text or in the cells' texts of a table before it cannot be
// told, so it may have been nested in one of those cells. It is rebuilt at
// its anchor in the story's text, outside any cell, its cells empty.
RepairNote mayBeNested(const DocumentRebuild &r, const QList<TableOfStory> &all, int k, const objectapplypos &o,
                       const QString &story)
{
    const TableOfStory &t = all.at(k);
    const QString where =
        QStringLiteral("A table (record %1, %2 and %3) anchored at character %4 of %5 may have been nested in a cell "
                       "of %6: its anchor lies after the paragraph of the story's first table, in text that may be "
                       "the story's own or those cells' texts; the story's text lengths, which tell them apart, "
                       "could not be read. It is rebuilt at that character of the story's text, outside any cell")
            .arg(o.objectId)
            .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"))
            .arg(o.textPosition)
            .arg(story, tablesBefore(all, k, r));
    if (t.cells <= 0)
        return RepairNote::changed("table").withRecord(o.objectId).withText(where + QLatin1Char('.'));
    return RepairNote::lost("cell text").withRecord(o.objectId).withAmount(t.cells).withText(
        where
        + QStringLiteral(", with %1 empty; their texts stay in the story's text, after its tables, with the texts "
                         "of the cells that may hold it.")
              .arg(t.cells == t.all ? QStringLiteral("its cells")
                                    : QStringLiteral("its first %1 of %2 cells").arg(t.cells).arg(t.all)));
}

// The note on table `k`, nested in a cell (its anchor lies in the cells'
// texts, which cannot be told apart) whose cells' texts, or its last cells',
// a later record of the lengths gave: it is rebuilt at its anchor in the
// story's text, outside the cell that held it.
RepairNote nestedOutside(const DocumentRebuild &r, const QList<TableOfStory> &all, int k, const objectapplypos &o,
                         const QString &story)
{
    const TableOfStory &t = all.at(k);
    const QString where =
        QStringLiteral("A table (record %1, %2 and %3) nested in a cell of %4, its cell unknown, is rebuilt outside "
                       "that cell, at its table character (character %5 as stored) in the text of %6, where the "
                       "texts of the cells that hold it stay: those texts could not be told apart, as the story's "
                       "text lengths could not be read.")
            .arg(o.objectId)
            .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"), tablesBefore(all, k, r))
            .arg(o.textPosition)
            .arg(story);
    if (t.cells <= 0)
        return RepairNote::changed("table").withRecord(o.objectId).withText(
            where + QStringLiteral(" Its cells keep the texts a later record of the lengths gave."));
    return RepairNote::lost("cell text").withRecord(o.objectId).withAmount(t.cells).withText(
        where
        + QStringLiteral(" Its first %1 of %2 cells are empty, their texts in the story's text; the others keep the "
                         "texts a later record of the lengths gave.")
              .arg(t.cells)
              .arg(t.all));
}

// Which paragraph is whose cannot be told: every paragraph stays in the
// story, the tables come back empty at their anchors, those that may have
// stood in a cell say so, the nested ones are named not rebuilt (but those
// whose cells' texts a later record of the lengths gave, rebuilt at their
// anchors with them), and the note names the characters that hold the
// cells' texts and those that may.
void nameUndivided(DocumentRebuild &r, const QList<TableOfStory> &all, int top, int after, const QStringList &paragraphs,
                   int tableCount, qint64 cells, const QString &frame, const QString &story)
{
    const QString &text = TotalTextString;
    const QString rest = text.mid(after);
    const int count = paragraphs.size();
    // Which paragraph is whose cannot be told. The paragraphs that can be
    // nothing but cells' texts are the last ones, as many as the cells (fewer
    // where characters could not be read: each may hide a paragraph end), and
    // any from the one that holds the anchor of a nested table on. What comes
    // before them after the paragraph of the last table may be the end of the
    // story's own text (or the further paragraphs of cells of more than one).
    // Put one to a cell they would fill cells with other cells' texts wherever
    // a cell held more than one paragraph; left out they would be lost to the
    // repair. So every paragraph stays in the story, where it was read, the
    // tables come back empty at their anchors, and the note names the
    // characters that hold the cells' texts and those that may.
    int firstOut = count;
    for (qint64 hidden = 0; firstOut > 0;) {
        const qint64 more = paragraphs.at(firstOut - 1).count(QChar(StoryText::Unread));
        if (count - firstOut + 1 + hidden + more > cells)
            break;
        hidden += more;
        --firstOut;
    }
    int outUnits = after;
    for (int p = 0; p < firstOut; ++p)
        outUnits += paragraphs.at(p).size();
    for (int k = top + 1; k < all.size(); ++k) {
        const int at = StoryText::unitsOf(text, all.at(k).anchor);
        if (at < outUnits) {
            // The paragraph that holds it and every one after it.
            const int start = text.lastIndexOf(QLatin1Char('\r'), at - 1) + 1;
            outUnits = qMax(after, start);
        }
    }
    const qint64 keptFrom = StoryText::storedCount(text, 0, after);
    const qint64 keptTo = StoryText::storedCount(text, 0, outUnits);
    const qint64 storedEnd = StoryText::storedCount(text);
    const int keptParagraphs = rest.left(outUnits - after).count(QLatin1Char('\r'));
    const int outParagraphs = count - keptParagraphs;
    const int mainAtLeast = mainGoesOnTo(text, all);
    for (int k = 0; k < all.size(); ++k) {
        const TableOfStory &t = all.at(k);
        const objectapplypos &o = r.anchoredObjects.at(t.object);
        if (k <= top && k > 0 && StoryText::unitsOf(text, t.anchor) >= mainAtLeast) {
            // Its anchor may lie in the story's own text or in the cells'
            // texts of a table before it: it is rebuilt at its anchor, where
            // the text that holds it stays, and the note says it may have
            // stood in a cell.
            r.repairNotes.add(mayBeNested(r, all, k, o, story).withFrame(frame));
            continue;
        }
        if (k > top && !o.cells.isEmpty()) {
            // Its anchor lies in the cells' texts, which cannot be told apart,
            // but a later record of the lengths gave the texts of its (last)
            // cells: it is rebuilt at its anchor in the story's text, where
            // the texts of the cells that hold it stay, with the texts read.
            r.repairNotes.add(nestedOutside(r, all, k, o, story).withFrame(frame));
            continue;
        }
        if (k > top) {
            // Its anchor lies in the cells' texts, which cannot be told apart:
            // it has no place.
            r.repairNotes.add(RepairNote::lost("table").withRecord(o.objectId).withFrame(frame).withText(
                QStringLiteral("A table (record %1, %2 and %3) nested in a cell of another table of %4 was not "
                               "rebuilt: its anchor (character %5 as stored) lies in the texts of the story's table "
                               "cells, which could not be told apart: the story's text lengths could not be read. "
                               "Its cells' texts stay in the story's text.")
                    .arg(o.objectId)
                    .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"), story)
                    .arg(o.textPosition)));
            continue;
        }
        if (t.cells <= 0)
            continue;
        r.repairNotes.add(
            RepairNote::lost("cell text").withRecord(o.objectId).withFrame(frame).withAmount(t.cells).withText(
                QStringLiteral("The texts of the %1 of a table (record %2, %3 and %4) anchored at character %5 of "
                               "%6 could not be told apart: the story's text lengths could not be read. The table "
                               "is rebuilt at its anchor with %7 empty; their texts stay in the story's text, "
                               "after its tables.")
                    .arg(t.cells == t.all ? counted(t.cells, "cell", "cells")
                                          : QStringLiteral("first %1 of the %2 cells").arg(t.cells).arg(t.all))
                    .arg(o.objectId)
                    .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"))
                    .arg(o.textPosition)
                    .arg(story, t.cells == t.all ? QStringLiteral("its cells") : QStringLiteral("those cells"))));
    }
    // The nested tables go with the texts that held their anchors, but
    // those whose cells' texts were read (they are nowhere else).
    for (int k = all.size() - 1; k > top; --k) {
        if (!r.anchoredObjects.at(all.at(k).object).cells.isEmpty())
            continue;
        r.tablesTaken.insert(r.anchoredObjects.at(all.at(k).object).objectId);
        r.anchoredObjects.removeAt(all.at(k).object);
    }
    QString note = QStringLiteral("The texts of the %1 of the %2 of %3 could not be told apart: its text lengths, "
                                  "which divide them, could not be read.")
                       .arg(counted(cells, "cell", "cells"), counted(tableCount, "table", "tables"), story);
    if (outParagraphs > 0)
        note += QStringLiteral(" Its last %1 (characters %2 to %3 as stored), which can only be those texts, %4 "
                               "kept at the end of the story's text, where they were read, not in the cells.")
                    .arg(counted(outParagraphs, "paragraph", "paragraphs"))
                    .arg(keptTo)
                    .arg(storedEnd - 1)
                    .arg(outParagraphs == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    if (keptParagraphs > 0)
        note += QStringLiteral(" The %1 before them, after the paragraph of the last table (characters %2 to %3 as "
                               "stored), %4 in the story's text too: %5 be the end of the story's own text, or "
                               "hold more of the cells' texts.")
                    .arg(counted(keptParagraphs, "paragraph", "paragraphs"))
                    .arg(keptFrom)
                    .arg(keptTo - 1)
                    .arg(keptParagraphs == 1 ? QStringLiteral("stays") : QStringLiteral("stay"),
                         keptParagraphs == 1 ? QStringLiteral("it may") : QStringLiteral("they may"));
    // Only the first lengths were lost: the texts they sized stay in the
    // story's text, as this note says, none left out.
    const QList<quint32> lost = g_story.mainWithin >= 0 ? takeFirstLengthsGaps() : QList<quint32>();
    if (!lost.isEmpty())
        note += QStringLiteral(" The lengths lost are the first of the story (%1 %2), which gave the length of its "
                               "main text and of the texts of the first cells of its tables; the later ones gave "
                               "the texts of the other cells.")
                    .arg(lost.size() == 1 ? QStringLiteral("record") : QStringLiteral("records"), recordIdList(lost));
    r.repairNotes.add(
        RepairNote::lost("cell text").withRecord(g_story.record).withFrame(frame).withAmount(cells).withText(note));
}

} // namespace

void divideCellTextsWithoutLengths(DocumentRebuild &r)
{
    if (g_story.lengthsKnown || bProsStop)
        return;
    // Only the first lengths record lost: the later ones sized the last
    // cells' texts, which went to their cells; the main text holds the
    // texts of the cells before them.
    const bool firstLost = g_story.mainWithin >= 0;
    QList<TableOfStory> all;
    qint64 cells = 0;
    if (!tablesOfStory(r, firstLost, all, cells))
        return;
    const QString &text = TotalTextString;
    // Anchors count stored characters, the text its UTF-16 units.
    const qint64 stored = StoryText::storedCount(text);
    if (all.isEmpty() || cells <= 0)
        return;
    const QString frame = TextFrameName;
    const QString story = QStringLiteral("the story in frame %1 (record %2)").arg(frame).arg(g_story.record);
    // Every cell's text is at least one paragraph, closed by its paragraph
    // end, and the cells' texts end the story's characters. The main text
    // goes on at least to the end of the paragraph that holds the last
    // anchor in it (and the continuations of its table's rows): the last
    // table after whose paragraph at least as many paragraphs follow as all
    // the tables have cells. The anchors after it lie in the cells' texts:
    // their tables are nested in cells.
    // The paragraph ends of the text, found once: how many paragraphs
    // follow a place is a search among them.
    QVector<int> ends;
    for (int at = text.indexOf(QLatin1Char('\r')); at >= 0; at = text.indexOf(QLatin1Char('\r'), at + 1))
        ends.append(at);
    // The paragraph end at or after unit `at` (its index in `ends`; past the
    // last when none), and how many paragraph ends follow it.
    const auto endAt = [&](int at) { return int(std::lower_bound(ends.cbegin(), ends.cend(), at) - ends.cbegin()); };
    const auto endsAfter = [&](int e) { return qint64(ends.size()) - e - 1; };
    int top = -1;
    int after = -1;
    for (int k = all.size() - 1; k >= 0 && top < 0; --k) {
        if (all.at(k).anchor >= stored)
            continue;
        const int e = endAt(StoryText::unitsOf(text, all.at(k).anchor));
        if (e < ends.size() && endsAfter(e) >= cells) {
            top = k;
            after = ends.at(e) + 1;
        }
    }
    // A table taken for nested has its anchor in a cell's text before the
    // texts of its own cells and of every table after it.
    qint64 later = 0;
    for (int k = all.size() - 1; k > top && top >= 0; --k) {
        later += qMax<qint64>(0, all.at(k).cells);
        const int e = endAt(StoryText::unitsOf(text, all.at(k).anchor));
        if (all.at(k).anchor >= stored || e >= ends.size() || endsAfter(e) < later)
            top = -1;
    }
    QList<TableOfStory> tables; // those whose first cells' texts are not known
    for (const TableOfStory &t : qAsConst(all))
        if (t.cells > 0)
            tables.append(t);
    const QStringList paragraphs = top < 0 ? QStringList() : paragraphsFrom(text, after);
    // A last paragraph not closed is no cell's text: the cells' texts do not
    // end the characters read.
    if (top < 0 || tables.isEmpty() || !paragraphs.last().endsWith(QLatin1Char('\r'))) {
        // Fewer paragraphs follow the first table than the tables have cells
        // (text lost with the lengths, or a table read from a damaged
        // record): which text is whose cannot be told, and all of it stays
        // where it was read.
        // Each table by its record and grid.
        QStringList grids;
        for (const TableOfStory &t : qAsConst(all))
            grids << QStringLiteral("record %1, %2 and %3")
                         .arg(r.anchoredObjects.at(t.object).objectId)
                         .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"));
        QString note =
            QStringLiteral("The texts of the %1 of the %2 of %3 (%4) could not be found: its text lengths could not be "
                           "read, and the paragraphs that follow its tables' anchors cannot be the texts of as many "
                           "cells. The tables are rebuilt at their table characters in the story's text with "
                           "their cells empty; the story's text is kept as it was read, and its end may hold those "
                           "texts.")
                .arg(counted(cells, "cell", "cells"), counted(all.size(), "table", "tables"), story,
                     grids.join(QStringLiteral("; ")));
        // Tables anchored after the paragraph of the first may have stood in
        // the cells of a table before them: rebuilt at their anchors, they
        // stand outside any cell, and the note says so.
        // Each is named by its record and grid: which cell held it, if any,
        // cannot be told.
        const int mainAtLeast = mainGoesOnTo(text, all);
        QStringList later;
        for (int k = 1; k < all.size(); ++k) {
            const TableOfStory &t = all.at(k);
            if (t.anchor < stored && StoryText::unitsOf(text, t.anchor) >= mainAtLeast)
                later << QStringLiteral("the table (record %1, %2 and %3) anchored at character %4 as stored")
                             .arg(r.anchoredObjects.at(t.object).objectId)
                             .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"))
                             .arg(t.anchor);
        }
        if (!later.isEmpty()) {
            const QString last = later.takeLast();
            const bool one = later.isEmpty();
            const QString tables = one ? last : later.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
            note += QStringLiteral(" The anchors of %1 lie after the paragraph of the story's first table, in text "
                                   "that may be the texts of the cells of the tables before them: %2 may have been "
                                   "nested in a cell of one of those tables, %3 unknown, and %4 rebuilt at %5 in the "
                                   "story's text, outside any cell.")
                        .arg(tables, one ? QStringLiteral("it") : QStringLiteral("each"),
                             one ? QStringLiteral("its cell") : QStringLiteral("which cell"),
                             one ? QStringLiteral("is") : QStringLiteral("they are"),
                             one ? QStringLiteral("that character") : QStringLiteral("those characters"));
        }
        r.repairNotes.add(
            RepairNote::lost("cell text").withRecord(g_story.record).withFrame(frame).withAmount(cells).withText(note));
        return;
    }
    if (paragraphs.size() == cells && !text.mid(after).contains(QChar(StoryText::Unread)))
        placeOneToACell(r, tables, paragraphs, after, firstLost, cells, frame, story);
    else
        nameUndivided(r, all, top, after, paragraphs, tables.size(), cells, frame, story);
}

} // namespace StoryReading
