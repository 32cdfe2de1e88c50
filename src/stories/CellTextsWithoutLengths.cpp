// The cells' texts of a story whose text lengths were all lost
// (CellTextsWithoutLengths.h).
#include "stories/CellTextsWithoutLengths.h"

#include "reader/RawRecoveryText.h"
#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryReaderState.h"

namespace StoryReading {

namespace {

struct TableOfStory {
    int object = -1;       // its anchor in the story's anchored objects
    qint64 cells = 0;      // the cells whose texts are not known: its first ones
    qint64 all = 0;        // the cells its grid has once merged
    quint32 rows = 0, columns = 0;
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

// The texts left out, quoted whole up to this many characters: the note is
// the one place their words are kept (a longer text is cut at a word).
constexpr int kQuotedCharacters = 4000;

QString quotedWhole(const QString &words)
{
    if (words.size() <= kQuotedCharacters)
        return words;
    const int cut = words.lastIndexOf(QLatin1Char(' '), kQuotedCharacters);
    return words.left(cut > 0 ? cut : kQuotedCharacters) + QStringLiteral("...");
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
    QList<TableOfStory> tables;
    qint64 cells = 0;
    qint64 lastAnchor = -1;
    for (int i = 0; i < r.anchoredObjects.size(); ++i) {
        const objectapplypos &o = r.anchoredObjects.at(i);
        if (o.isNote || o.isFootnote || o.isHiddenText)
            return; // their texts follow too, as long as no length says
        if (!o.isTable)
            continue;
        if (!o.cells.isEmpty() && !firstLost)
            return; // some length was read after all
        const tableRowColumn *grid = nullptr;
        for (const tableRowColumn &t : qAsConst(r.tableList))
            if (t.tableId == o.objectId)
                grid = &t;
        if (!grid)
            return; // a table not read: how many texts it has is not known
        TableOfStory table;
        table.object = i;
        table.all = cellsAfterMerges(*grid);
        table.cells = table.all - o.cells.size();
        // The cells read after the lost record were counted from the
        // table's end: those before them are its first ones.
        for (const objectapplypos::table &cell : o.cells)
            if (cell.cellIndex < table.cells)
                return;
        table.rows = grid->totalRowCount;
        table.columns = grid->columnCount;
        lastAnchor = qMax<qint64>(lastAnchor, o.textPosition);
        if (table.cells <= 0)
            continue;
        cells += table.cells;
        tables.append(table);
    }
    QString &text = TotalTextString;
    // Anchors count stored characters, the text its UTF-16 units.
    if (tables.isEmpty() || cells <= 0 || lastAnchor >= StoryText::storedCount(text))
        return;
    // The main text goes on at least to the end of the paragraph that holds
    // the last anchor (and the continuations of its table's rows).
    const int paragraphEnd = text.indexOf(QLatin1Char('\r'), StoryText::unitsOf(text, lastAnchor));
    if (paragraphEnd < 0)
        return;
    const int after = paragraphEnd + 1;
    const QStringList paragraphs = paragraphsFrom(text, after);
    // Every cell's text ends with a paragraph end, an empty cell's too: fewer
    // paragraphs than cells, or a last one not closed, are no cells' texts.
    if (paragraphs.size() < cells || !paragraphs.last().endsWith(QLatin1Char('\r')))
        return;
    const QString rest = text.mid(after);
    const bool exact = paragraphs.size() == cells && !rest.contains(QChar(StoryText::Unread));
    const QString frame = TextFrameName;
    const QString story = QStringLiteral("the story in frame %1 (record %2)").arg(frame).arg(g_story.record);
    text.truncate(after);
    TotalTextLen = clampCount(StoryText::storedCount(text));
    TotalReadLen = TotalTextLen;
    if (exact) {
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
        QList<quint32> lost;
        for (int g = g_story.gaps.size() - 1; g >= 0; --g) {
            const Gap &gap = g_story.gaps.at(g);
            if (gap.kind == Kind::Lengths && gap.at < g_story.mainWithin) {
                lost.prepend(gap.record);
                g_story.gaps.removeAt(g);
            }
        }
        r.repairNotes.add(RepairNote::changed("cell text").withRecord(g_story.record).withFrame(frame).withText(
            QStringLiteral("The first text lengths of %1 could not be read (%2, which gave the length of its main "
                           "text and of the texts of the first cells of its tables): its main text and the texts of "
                           "those %3 of %4 were told apart by their paragraph ends, one to a cell, as many "
                           "paragraphs following the paragraph of the last table as those cells.")
                .arg(story, (lost.size() == 1 ? QStringLiteral("record ") : QStringLiteral("records "))
                                + recordIdList(lost),
                     counted(cells, "cell", "cells"), counted(tables.size(), "table", "tables"))));
        return;
    }
    // Which paragraph is whose cell cannot be told: none is put in a cell,
    // and none goes into the running text.
    for (const TableOfStory &t : qAsConst(tables)) {
        const objectapplypos &o = r.anchoredObjects.at(t.object);
        r.repairNotes.add(
            RepairNote::lost("cell text").withRecord(o.objectId).withFrame(frame).withAmount(t.cells).withText(
                QStringLiteral("The texts of the %1 of a table (record %2, %3 and %4) anchored at character %5 of "
                               "%6 could not be told apart: the story's text lengths could not be read. The table "
                               "is rebuilt at its anchor with %7 empty; their texts are named with the "
                               "texts of the story's tables.")
                    .arg(t.cells == t.all ? counted(t.cells, "cell", "cells")
                                          : QStringLiteral("first %1 of the %2 cells").arg(t.cells).arg(t.all))
                    .arg(o.objectId)
                    .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"))
                    .arg(o.textPosition)
                    .arg(story, t.cells == t.all ? QStringLiteral("its cells") : QStringLiteral("those cells"))));
    }
    const QString words = StoryText::Written(rest).text().simplified();
    QString note = QStringLiteral("The texts of the %1 of the %2 of %3 (%4 paragraphs after the paragraph of the last "
                                  "table, which may begin with the end of the story's own text) are left out of the "
                                  "story's text: its text lengths, which divide them, could not be read.")
                       .arg(counted(cells, "cell", "cells"), counted(tables.size(), "table", "tables"), story)
                       .arg(paragraphs.size());
    if (!words.isEmpty())
        note += QStringLiteral(" They held: \"%1\" (%2).")
                    .arg(quotedWhole(words), counted(words.size(), "character", "characters"));
    r.repairNotes.add(
        RepairNote::lost("cell text").withRecord(g_story.record).withFrame(frame).withAmount(cells).withText(note));
}

} // namespace StoryReading
