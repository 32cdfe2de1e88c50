// Tables whose anchors were lost with the story's anchored objects, placed
// again at the table characters of its text (UnplacedTableAnchors.h).
#include "stories/UnplacedTableAnchors.h"

#include "reader/InputGuard.h"
#include "reader/RawRecoveryText.h"
#include "reader/RecordBytes.h"
#include "reader/StoryText.h"
#include "reader/TaggedAttributes.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"
#include "stories/GapPlaces.h"
#include "stories/StoryChains.h"
#include "script/NoteWording.h"
#include "stories/StoryKeptTexts.h"
#include "stories/StoryReaderState.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <limits>

namespace StoryReading {

namespace {

constexpr ushort TableCharacter = 0x16;
constexpr ushort TableContinued = 0x17; // a table's further body row, after its table character

QString ordinal(qint64 n)
{
    const qint64 tens = n % 100;
    const char *suffix = "th";
    if (tens < 11 || tens > 13) {
        switch (n % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return QString::number(n) + QLatin1String(suffix);
}

// The characters kept of the orphans from stored position `at`, `length` of
// them; a null string when not all of them were kept.
QString orphanText(qint64 at, qint64 length)
{
    const QMap<qint64, QString> &kept = g_story.orphanCharacters;
    auto piece = kept.upperBound(at);
    if (piece == kept.cbegin() || length < 0)
        return QString();
    --piece;
    // Stored positions and counts; the kept text holds a character past
    // U+FFFF as two units.
    const QString &text = piece.value();
    const qint64 offset = at - piece.key();
    if (offset + length > StoryText::storedCount(text))
        return QString();
    const int from = StoryText::unitsOf(text, offset);
    return text.mid(from, StoryText::unitsOf(text, length, from));
}

// Each table's grid by its record, looked up once for all the tables of a
// story (the last read of a record, as the writer takes it).
QHash<quint32, const tableRowColumn *> gridsOf(const DocumentRebuild &r)
{
    QHash<quint32, const tableRowColumn *> grids;
    for (const tableRowColumn &t : r.tableList)
        grids.insert(t.tableId, &t);
    return grids;
}

// The texts of `table`'s cells, one per cell of its grid, each closed by its
// paragraph end; empty when they cannot be told apart. A cell's text some of
// whose characters could not be read (the story's note names them) is still
// that cell's, its length read, where it ends in its paragraph end or in
// those characters and other texts of the table were read whole, each closed
// where its length says: they prove the lengths. The writer leaves the
// characters not read out of the cell.
QStringList cellTexts(const QHash<quint32, const tableRowColumn *> &grids, const StoryContext::UnplacedTable &table)
{
    const tableRowColumn *grid = grids.value(table.id, nullptr);
    if (!grid || table.texts.isEmpty() || cellsAfterMerges(*grid) != table.texts.size())
        return {};
    QStringList out;
    int whole = 0;
    for (const auto &span : table.texts) {
        const QString text = orphanText(span.first, span.second);
        const bool unread = text.contains(QChar(StoryText::Unread));
        if (text.isNull() || !(text.endsWith(QLatin1Char('\r')) || (unread && text.endsWith(QChar(StoryText::Unread)))))
            return {};
        if (!unread)
            ++whole;
        out << text;
    }
    if (whole == 0)
        return {};
    return out;
}

// A table's cells' texts where the lengths of some of them were lost: its
// texts fall in runs, each a stretch of whole paragraphs. A run that no lost
// lengths precede (it follows the main text or another table's texts) holds
// the table's first cells; one that no lost lengths follow, its last. The
// cells of a run between lost lengths have no known place.
struct PartialCells {
    QList<QPair<qint32, QString>> placed; // cell, text
    QStringList unplaced;                 // texts of no known cell
    qint64 unplacedAt = -1;               // the stored position of the first of them
    qint64 emptied = 0;                   // cells with no text
};

PartialCells partialCellTexts(const QHash<quint32, const tableRowColumn *> &grids,
                              const StoryContext::UnplacedTable &table)
{
    const tableRowColumn *grid = grids.value(table.id, nullptr);
    if (!grid || table.texts.isEmpty())
        return {};
    const qint64 cells = cellsAfterMerges(*grid);
    if (table.texts.size() >= cells)
        return {};
    const auto lostBefore = [](qint64 at) {
        for (const Gap &gap : qAsConst(g_story.gaps))
            if (gap.kind == Kind::Lengths && gap.characters > 0 && gap.at + gap.characters == at)
                return true;
        return false;
    };
    const auto lostAfter = [](qint64 at) {
        for (const Gap &gap : qAsConst(g_story.gaps))
            if (gap.kind == Kind::Lengths && gap.at == at)
                return true;
        return false;
    };
    QList<QStringList> runs;
    QList<QPair<qint64, qint64>> bounds; // first and end stored position of each run
    for (const auto &span : table.texts) {
        const QString text = orphanText(span.first, span.second);
        if (text.isNull() || !text.endsWith(QLatin1Char('\r')) || text.contains(QChar(StoryText::Unread)))
            return {};
        if (bounds.isEmpty() || bounds.last().second != span.first) {
            runs.append(QStringList());
            bounds.append({span.first, span.first});
        }
        runs.last() << text;
        bounds.last().second = span.first + span.second;
    }
    // Fewer texts than cells with no lengths lost beside them: the grid
    // itself is in doubt.
    bool besideLost = false;
    for (const auto &b : qAsConst(bounds))
        besideLost = besideLost || lostBefore(b.first) || lostAfter(b.second);
    if (!besideLost)
        return {};
    PartialCells out;
    qint64 fromStart = 0, fromEnd = 0;
    for (int k = 0; k < runs.size(); ++k) {
        const QStringList &run = runs.at(k);
        if (k == 0 && !lostBefore(bounds.at(k).first)) {
            for (int c = 0; c < run.size(); ++c)
                out.placed.append({qint32(c), run.at(c)});
            fromStart = run.size();
        } else if (k == runs.size() - 1 && !lostAfter(bounds.at(k).second) && cells - run.size() >= fromStart) {
            for (int c = 0; c < run.size(); ++c)
                out.placed.append({qint32(cells - run.size() + c), run.at(c)});
            fromEnd = run.size();
        } else {
            if (out.unplaced.isEmpty())
                out.unplacedAt = bounds.at(k).first;
            out.unplaced += run;
        }
    }
    if (out.placed.isEmpty())
        return {};
    out.emptied = cells - fromStart - fromEnd;
    return out;
}

// A table character in the text of a table's cell with no object: its
// stored position, the table (its record, and its index among the unplaced
// tables; -1 for one whose anchor was read) and the cell.
struct CellAnchor {
    qint64 at = 0;
    quint32 id = 0;
    int table = -1;
    qint64 cell = 0;
};

// The stored positions of the table characters of `text`, which begins at
// stored position `from`.
QList<qint64> tableCharactersOf(const QString &text, qint64 from)
{
    QList<qint64> out;
    qint64 at = from - 1;
    for (int i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++at;
        if (text.at(i).unicode() == TableCharacter)
            out << at;
    }
    return out;
}

// The table characters no object holds (`held`) in the cells' texts of the
// tables whose anchors were read (their cells placed among the objects) and
// of the unplaced tables whose every cell's text was read whole, in stored
// order: the anchors of the tables nested in those cells.
QList<CellAnchor> anchorsInCellTexts(const DocumentRebuild &r, const QHash<quint32, const tableRowColumn *> &grids,
                                     const QList<StoryContext::UnplacedTable> &tables, const QSet<qint64> &held)
{
    QList<CellAnchor> out;
    // The cells of the objects read: their texts follow each other after
    // the main text, less the stretches no object is known for; a position
    // found so is taken only where it leads back to the same cell.
    qint64 among = 0;
    for (int k = 0; k < r.anchoredObjects.size(); ++k) {
        const objectapplypos &o = r.anchoredObjects.at(k);
        if (!o.isTable) {
            among += o.textLength;
            continue;
        }
        for (int c = 0; c < o.cells.size(); ++c) {
            const QString &text = o.cells.at(c).text;
            const qint64 length = qMax<qint64>(0, o.cells.at(c).textLength);
            if (text.contains(QChar(TableCharacter))) {
                qint64 from = TotalTextLen + among;
                for (const auto &stretch : qAsConst(g_story.orphans))
                    if (stretch.second >= 0 && stretch.first <= from)
                        from += stretch.second;
                for (const qint64 at : tableCharactersOf(text, from)) {
                    const GapPlaces::Holder h =
                        GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at);
                    if (h.object == k && h.cell == c && !held.contains(at))
                        out.append({at, o.objectId, -1, o.cells.at(c).cellIndex});
                }
            }
            among += length;
        }
    }
    for (int k = 0; k < tables.size(); ++k) {
        const StoryContext::UnplacedTable &t = tables.at(k);
        if (cellTexts(grids, t).isEmpty())
            continue;
        for (int c = 0; c < t.texts.size(); ++c)
            for (const qint64 at : tableCharactersOf(orphanText(t.texts.at(c).first, t.texts.at(c).second),
                                                     t.texts.at(c).first))
                if (!held.contains(at))
                    out.append({at, t.id, k, c});
    }
    std::sort(out.begin(), out.end(), [](const CellAnchor &a, const CellAnchor &b) { return a.at < b.at; });
    return out;
}

// The orphans less the stored stretches `taken` (first stored position,
// length), which objects now hold: one walk over both, each in ascending
// order.
void keepAsObjectTexts(QList<QPair<qint64, qint64>> taken)
{
    std::sort(taken.begin(), taken.end());
    QList<QPair<qint64, qint64>> kept;
    int t = 0;
    for (const auto &span : qAsConst(g_story.orphans)) {
        const bool open = span.second < 0;
        qint64 from = span.first;
        const qint64 end = open ? std::numeric_limits<qint64>::max() : span.first + span.second;
        while (t < taken.size() && taken.at(t).first + taken.at(t).second <= from)
            ++t;
        for (int k = t; k < taken.size() && taken.at(k).first < end && from < end; ++k) {
            const qint64 takenEnd = taken.at(k).first + taken.at(k).second;
            if (taken.at(k).first > from)
                kept.append({from, taken.at(k).first - from});
            from = qMax(from, takenEnd);
        }
        if (from < end)
            kept.append({from, open ? -1 : end - from});
    }
    g_story.orphans = kept;
}

// The note on a table placed with only the cells whose place the runs of
// its texts tell: how many come back empty, and the texts read that no cell
// could take.
RepairNote partialCellsNote(quint32 table, const QString &rows, const QString &columns, const QString &anchor,
                            const QString &story, const PartialCells &partial, bool kept)
{
    QString note = QStringLiteral("The table (record %1, %2 and %3) placed at the %4 table anchor of %5 comes back "
                                  "with %6 empty: the lengths of their texts could not be read. %7 keep their "
                                  "own texts.")
                       .arg(table)
                       .arg(rows, columns, anchor, story, counted(partial.emptied, "cell", "cells"))
                       .arg(partial.placed.size() == 1 ? QStringLiteral("Its other cell")
                                                       : QStringLiteral("Its other %1 cells").arg(partial.placed.size()));
    if (!partial.unplaced.isEmpty()) {
        QStringList words;
        for (const QString &text : partial.unplaced)
            words << StoryText::cellText(text);
        const QString held = words.join(QLatin1Char(' ')).simplified();
        note += (kept ? QStringLiteral(" The texts of %1 read between lengths that were lost are kept in the "
                                       "story's text after the table: which cells they belong to cannot be told.")
                      : QStringLiteral(" The texts of %1 read between lengths that were lost are left out: which "
                                       "cells they are is not known."))
                    .arg(counted(partial.unplaced.size(), "cell", "cells"));
        if (!held.isEmpty())
            note += QStringLiteral(" They held: \"%1\" (%2).")
                        .arg(RawRecoveryText::firstWords(held), counted(held.size(), "character", "characters"));
    }
    return RepairNote::lost("cell text").withRecord(table).withFrame(TextFrameName).withAmount(partial.emptied).withText(
        note);
}

} // namespace

void anchorTablesAtTheirTableCharacter(DocumentRebuild &r)
{
    if (!g_story.objectsLost || bProsStop)
        return;
    const QString &text = TotalTextString;
    QSet<qint64> held;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects))
        held.insert(o.textPosition);
    // The text's characters by stored position (a character past U+FFFF
    // takes two units of the text and one position).
    QVector<ushort> stored;
    stored.reserve(text.size());
    for (int i = 0; i < text.size(); ++i)
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            stored.append(text.at(i).unicode());
    const auto characterAt = [&](qint64 at) -> ushort { return at >= 0 && at < stored.size() ? stored.at(int(at)) : 0; };
    for (objectapplypos &o : r.anchoredObjects) {
        if (!o.isTable || characterAt(o.textPosition) != TableContinued)
            continue;
        qint64 first = qint64(o.textPosition);
        while (first > 0 && characterAt(first - 1) == TableContinued && !held.contains(first - 1))
            --first;
        const qint64 table = first - 1;
        if (table < 0 || characterAt(table) != TableCharacter || held.contains(table))
            continue;
        held.remove(o.textPosition);
        held.insert(table);
        o.textPosition = quint32(table);
    }
}

void listStoryOfUntoldTables(DocumentRebuild &r)
{
    if (g_story.lengthsKnown || bProsStop)
        return;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects))
        if (o.isTable || o.continuesTable)
            return;
    const qint64 characters = TotalTextString.count(QChar(TableCharacter));
    if (characters > 0)
        r.storiesOfUntoldTables.append({g_story.record, TextFrameName, characters});
}

void placeUnplacedTables(DocumentRebuild &r)
{
    QList<StoryContext::UnplacedTable> &tables = g_story.unplacedTables;
    if (tables.isEmpty() || !g_story.lengthsKnown || bProsStop)
        return;
    QSet<qint64> held;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects))
        held.insert(o.textPosition);
    // The table characters of the main text that no object holds, and
    // which of its table characters each is (counted from 1).
    QList<qint64> anchors;
    QList<qint64> numbers;
    // Positions count stored characters, as the anchors do: a character
    // past U+FFFF takes two units of the text and one position.
    const QString &text = TotalTextString;
    const int main = StoryText::unitsOf(text, TotalTextLen);
    qint64 number = 0;
    qint64 at = -1;
    for (int i = 0; i < main; ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++at;
        if (text.at(i).unicode() != TableCharacter)
            continue;
        ++number;
        if (!held.contains(at)) {
            anchors << at;
            numbers << number;
        }
    }
    const QHash<quint32, const tableRowColumn *> grids = gridsOf(r);
    // A table nested in a cell has its anchor in that cell's text, after the
    // main text: where the main text holds fewer table characters than the
    // tables, those of the cells' texts of these tables follow them in
    // stored order, which is still the order of the tables.
    QList<CellAnchor> inCells;
    if (anchors.size() < tables.size()) {
        inCells = anchorsInCellTexts(r, grids, tables, held);
        if (anchors.size() + inCells.size() != tables.size())
            inCells.clear();
    }
    if (anchors.size() + inCells.size() != tables.size())
        return;
    const int inMain = anchors.size();
    for (const CellAnchor &a : qAsConst(inCells)) {
        // A table's anchor lies before its own cells' texts: one that does
        // not is no pairing of these tables.
        const StoryContext::UnplacedTable &t = tables.at(anchors.size());
        if (!t.texts.isEmpty() && a.at >= t.texts.first().first)
            return;
        anchors << a.at;
        numbers << 0;
    }
    const QString story = TextFrameName.isEmpty() ? QStringLiteral("a story")
                                                  : QStringLiteral("the story in frame %1").arg(TextFrameName);
    QList<StoryContext::UnplacedTable> named;
    QList<QPair<qint64, qint64>> taken;
    // The tables placed, by record: a nested table's note names the one
    // whose cell holds it.
    QHash<quint32, int> placedTables;
    int insertAt = 0; // where the last table placed went in among the objects
    for (int k = 0; k < tables.size(); ++k) {
        const StoryContext::UnplacedTable &t = tables.at(k);
        QList<QPair<qint32, QString>> texts;
        for (const QString &text : cellTexts(grids, t))
            texts.append({qint32(texts.size()), text});
        // Where the lengths of some of its cells were lost, the cells whose
        // place their runs tell are placed, the others left empty, named.
        const PartialCells partial = texts.isEmpty() && k < inMain ? partialCellTexts(grids, t) : PartialCells();
        if (texts.isEmpty())
            texts = partial.placed;
        if (texts.isEmpty()) {
            named << t;
            continue;
        }
        // A nested table goes into its cell only where the table whose cell
        // holds its anchor was placed with that cell's text.
        if (k >= inMain && inCells.at(k - inMain).table >= 0 && !placedTables.contains(inCells.at(k - inMain).id)) {
            named << t;
            continue;
        }
        objectapplypos table;
        table.isTable = true;
        table.objectId = t.id;
        table.textPosition = quint32(anchors.at(k));
        for (const auto &text : qAsConst(texts)) {
            objectapplypos::table cell;
            cell.text = text.second;
            cell.textLength = clampCount(StoryText::storedCount(text.second));
            cell.cellIndex = text.first;
            cell.tableId = qint32(t.id);
            table.cells.append(cell);
        }
        taken += t.texts;
        // The objects keep the order of their anchors, which is the order
        // of their texts after the main text. The anchors go up with k: the
        // walk goes on from where the last table went in.
        while (insertAt < r.anchoredObjects.size() && r.anchoredObjects.at(insertAt).textPosition <= table.textPosition)
            ++insertAt;
        r.anchoredObjects.insert(insertAt++, table);
        placedTables.insert(t.id, k);
        const tableRowColumn *grid = grids.value(t.id, nullptr);
        const quint32 rows = grid ? grid->totalRowCount : 0, columns = grid ? grid->columnCount : 0;
        if (k >= inMain) {
            const CellAnchor &a = inCells.at(k - inMain);
            const tableRowColumn *outerGrid = grids.value(a.id, nullptr);
            r.repairNotes.add(RepairNote::changed("table").withRecord(t.id).withFrame(TextFrameName).withText(
                QStringLiteral("A table (record %1, %2 and %3) of %4 was placed in cell %5 of the table (record %6, "
                               "%7 and %8) whose cell held it, at the table character of that cell's text "
                               "(character %9 as stored), by order: the record of the objects anchored in the "
                               "story, which says which table each anchor holds, was lost. Its table anchors with "
                               "no table, in its text and its cells' texts (%10), and its tables with no anchor "
                               "(%10) were paired in the order they are stored.")
                    .arg(t.id)
                    .arg(counted(rows, "row", "rows"), counted(columns, "column", "columns"), story)
                    .arg(a.cell + 1)
                    .arg(a.id)
                    .arg(counted(outerGrid ? outerGrid->totalRowCount : 0, "row", "rows"),
                         counted(outerGrid ? outerGrid->columnCount : 0, "column", "columns"))
                    .arg(anchors.at(k))
                    .arg(anchors.size())));
        } else {
            r.repairNotes.add(RepairNote::changed("table").withRecord(t.id).withFrame(TextFrameName).withText(
                QStringLiteral("A table (record %1, %2 and %3) of %4 was placed at the story's %5 table anchor "
                               "(character %6 as stored) by order: the record of the objects anchored in the story, "
                               "which says which table each anchor holds, was lost. Its table anchors with no table "
                               "(%7) and its tables with no anchor (%7) were paired in the order they are stored.")
                    .arg(t.id)
                    .arg(counted(rows, "row", "rows"), counted(columns, "column", "columns"), story,
                         ordinal(numbers.at(k)))
                    .arg(anchors.at(k))
                    .arg(anchors.size())));
        }
        if (!partial.placed.isEmpty()) {
            // The texts no cell is known for stay in the story, right after
            // the table whose empty cells they may be.
            const bool kept = keepInStoryText(partial.unplaced, anchors.at(k), partial.unplacedAt) > 0;
            r.repairNotes.add(partialCellsNote(t.id, counted(rows, "row", "rows"), counted(columns, "column", "columns"),
                                               ordinal(numbers.at(k)), story, partial, kept));
        }
    }
    tables = named;
    keepAsObjectTexts(taken);
}

namespace {

// An anchor's record names, first, the record of the anchored objects that
// holds its entry, then the table it anchors (a further anchor of a table
// that breaks across frames may name the table alone).
constexpr quint32 TagAnchorHolder = 0x1044B;
constexpr quint32 TagAnchoredTable = RecordTags::TagRefB67D;
// Anchors' and anchored-objects records are small; what lies beyond this is
// not looked at.
constexpr qint64 kMaxAnchorContent = 64 * 1024;

struct TableAnchor {
    quint32 record = 0;
    quint32 holder = 0; // the anchored-objects record it names (0: none)
    quint32 table = 0;
};

// What the run learnt of the document's table anchors, once.
struct LearntAnchors {
    bool read = false;
    QList<TableAnchor> anchors;     // in the record table's order
    QSet<quint32> held;             // anchors an anchored-objects record that can be read holds
    QSet<quint32> readable;         // the anchored-objects records that can be read
    // Tables given a story's table character this run, each with the story's
    // record: another story does not take them again (the same story read
    // again does).
    QHash<quint32, quint32> placed;
};
LearntAnchors g_anchors;

void learnAnchors(DocumentRebuild &r)
{
    if (g_anchors.read)
        return;
    g_anchors.read = true;
    using namespace TaggedAttributes;
    const Policy walk{UnknownTag::Skip, Oversize::End, StopCheck::EachAttribute};
    InputGuard::readFromDocument(r, [&] {
        for (const quint32 id : StoryChains::recordsOfClass(r, RecordTags::ClassAnchoredObjects)) {
            const RecordBytes c = RecordBytes::read(r, id, kMaxAnchorContent);
            if (!c.found())
                continue;
            walkAttributes(c, walk, [&](const Attribute &a) {
                if (a.tag != RecordTags::TagStory || c.u32(a.payload) != RecordTags::TagAnchoredObjects)
                    return Step::past();
                g_anchors.readable.insert(id);
                const quint16 entries = c.u16(a.payload + 8);
                qint64 at = a.payload + 10;
                for (quint16 k = 0; k < entries && at + 4 <= a.end && !bProsStop; ++k) {
                    const quint32 size = c.u32(at);
                    if (size == 14 && at + 18 <= a.end && c.u32(at + 10) == RecordTags::AnchorTable)
                        g_anchors.held.insert(c.u32(at + 14));
                    if (size < 4 || size > 14)
                        break;
                    at += 4 + size;
                }
                return Step::stop();
            });
        }
        for (const quint32 id : StoryChains::recordsOfClass(r, RecordTags::ClassTable)) {
            const RecordBytes c = RecordBytes::read(r, id, kMaxAnchorContent);
            if (!c.found())
                continue;
            TableAnchor anchor;
            anchor.record = id;
            walkAttributes(c, walk, [&](const Attribute &a) {
                if (a.tag == TagAnchorHolder && a.size >= 4)
                    anchor.holder = c.u32(a.payload);
                if (a.tag != TagAnchoredTable || a.size < 4)
                    return Step::past();
                anchor.table = c.u32(a.payload);
                return Step::stop();
            });
            if (anchor.table != 0)
                g_anchors.anchors.append(anchor);
        }
    });
}

// Body rows of a table as its table character shows them: the character,
// then one continuation for each further body row.
qint64 bodyRowsOf(const tableRowColumn &t)
{
    return qint64(t.totalRowCount) - t.headerRowCount - t.footerRowCount;
}

} // namespace

namespace {

// The table characters of the story's text that no object holds, each with
// the body rows its continuations tell: stored position, body rows.
QList<QPair<qint64, qint64>> unheldTableCharacters(const DocumentRebuild &r)
{
    QSet<qint64> heldPositions;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects))
        heldPositions.insert(o.textPosition);
    const QString &text = TotalTextString;
    QList<QPair<qint64, qint64>> characters;
    qint64 at = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++at;
        if (text.at(i).unicode() != TableCharacter || heldPositions.contains(at))
            continue;
        qint64 rows = 1;
        for (int j = i + 1; j < text.size() && text.at(j).unicode() == 0x17; ++j)
            ++rows;
        characters.append({at, rows});
    }
    return characters;
}

// The tables `ids` given the characters: as many characters as tables of
// each count of body rows, paired in stored order. Empty where they do not
// tell the same tables.
QList<quint32> pairByBodyRows(const QHash<quint32, const tableRowColumn *> &grids, const QList<quint32> &ids,
                              const QList<QPair<qint64, qint64>> &characters)
{
    QMap<qint64, QList<quint32>> byRows;
    for (const quint32 table : ids)
        if (const tableRowColumn *grid = grids.value(table, nullptr))
            byRows[bodyRowsOf(*grid)].append(table);
    QMap<qint64, int> wanted;
    for (const auto &c : characters)
        ++wanted[c.second];
    for (auto w = wanted.cbegin(); w != wanted.cend(); ++w)
        if (byRows.value(w.key()).size() != w.value())
            return {};
    QMap<qint64, int> next;
    QList<quint32> out;
    for (const auto &c : characters)
        out << byRows.value(c.second).at(next[c.second]++);
    return out;
}

// The texts of a table's cells whose lengths were read after the lost first
// lengths record: one run of whole paragraphs, the table's last cells (no
// lengths were lost after them). Empty where they are not so.
QStringList lastCellTexts(const StoryContext::UnplacedTable &table, qint64 cells)
{
    if (table.texts.isEmpty() || table.texts.size() > cells)
        return {};
    for (const Gap &gap : qAsConst(g_story.gaps))
        if (gap.kind == Kind::Lengths && (gap.characters < 0 || gap.at + gap.characters > table.texts.first().first))
            return {};
    QStringList out;
    qint64 expected = table.texts.first().first;
    for (const auto &span : table.texts) {
        const QString text = orphanText(span.first, span.second);
        if (span.first != expected || text.isNull() || !text.endsWith(QLatin1Char('\r'))
            || text.contains(QChar(StoryText::Unread)))
            return {};
        expected = span.first + span.second;
        out << text;
    }
    return out;
}

// The story's first text lengths record was lost with the record of its
// anchored objects: the records read after it still name the tables whose
// last cells' texts they size (g_story.unplacedTables), and the main text
// still holds their table characters. Where the characters with no object
// tell the same tables by their body rows, each table is anchored at its
// character with its last cells' texts, and its first cells' texts are told
// apart from the main text as where every length is lost.
void anchorNamedTables(DocumentRebuild &r)
{
    QList<StoryContext::UnplacedTable> &tables = g_story.unplacedTables;
    if (g_story.mainWithin < 0)
        return;
    const QList<QPair<qint64, qint64>> characters = unheldTableCharacters(r);
    if (characters.size() != tables.size())
        return;
    const QHash<quint32, const tableRowColumn *> grids = gridsOf(r);
    QList<quint32> ids;
    QHash<quint32, QStringList> texts;
    for (const StoryContext::UnplacedTable &t : qAsConst(tables)) {
        const tableRowColumn *grid = grids.value(t.id, nullptr);
        if (!grid)
            return;
        const QStringList last = lastCellTexts(t, cellsAfterMerges(*grid));
        if (last.isEmpty())
            return;
        ids << t.id;
        texts.insert(t.id, last);
    }
    const QList<quint32> paired = pairByBodyRows(grids, ids, characters);
    if (paired.size() != characters.size())
        return;
    const QString story = TextFrameName.isEmpty() ? QStringLiteral("a story")
                                                  : QStringLiteral("the story in frame %1").arg(TextFrameName);
    QList<QPair<qint64, qint64>> taken;
    for (const StoryContext::UnplacedTable &t : qAsConst(tables))
        taken += t.texts;
    int insertAt = 0;
    for (int k = 0; k < characters.size(); ++k) {
        const quint32 id = paired.at(k);
        const tableRowColumn *grid = grids.value(id);
        const qint64 all = cellsAfterMerges(*grid);
        const QStringList last = texts.value(id);
        objectapplypos table;
        table.isTable = true;
        table.objectId = id;
        table.textPosition = quint32(characters.at(k).first);
        for (int c = 0; c < last.size(); ++c) {
            objectapplypos::table cell;
            cell.text = last.at(c);
            cell.textLength = clampCount(StoryText::storedCount(last.at(c)));
            cell.cellIndex = qint32(all - last.size() + c);
            cell.tableId = qint32(id);
            table.cells.append(cell);
        }
        while (insertAt < r.anchoredObjects.size() && r.anchoredObjects.at(insertAt).textPosition <= table.textPosition)
            ++insertAt;
        r.anchoredObjects.insert(insertAt++, table);
        g_anchors.placed.insert(id, g_story.record);
        r.repairNotes.add(RepairNote::changed("table").withRecord(id).withFrame(TextFrameName).withText(
            QStringLiteral("A table (record %1, %2 and %3) of %4 was placed at a table character of the story with "
                           "no table (character %5 as stored), by its body rows and the order of its cells' texts: "
                           "the record of the objects anchored in the story, which says which table each anchor "
                           "holds, was lost with the text lengths of its main text. The text lengths read after "
                           "them name %6, and its text holds as many table characters of each size; the texts of "
                           "its last %7 are those lengths gave.")
                .arg(id)
                .arg(counted(grid->totalRowCount, "row", "rows"), counted(grid->columnCount, "column", "columns"),
                     story)
                .arg(characters.at(k).first)
                .arg(counted(characters.size(), "table", "tables"), counted(last.size(), "cell", "cells"))));
    }
    tables.clear();
    keepAsObjectTexts(taken);
}

} // namespace

void anchorTablesOfLostObjects(DocumentRebuild &r)
{
    if (g_story.lengthsKnown || bProsStop)
        return;
    if (!g_story.unplacedTables.isEmpty()) {
        anchorNamedTables(r);
        return;
    }
    // The records of the story's anchored objects that were lost.
    QSet<quint32> lost;
    for (const Gap &gap : qAsConst(g_story.gaps))
        if (gap.kind == Kind::Objects)
            lost.insert(gap.record);
    for (const quint32 id : qAsConst(g_story.lost))
        if (r.RecordClass(id) == RecordTags::ClassAnchoredObjects)
            lost.insert(id);
    // The table characters of the text no object holds, each with the body
    // rows its continuations tell.
    QSet<quint32> tablesHeld;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects))
        if (o.isTable || o.continuesTable)
            tablesHeld.insert(o.objectId);
    const QList<QPair<qint64, qint64>> characters = unheldTableCharacters(r);
    if (characters.isEmpty())
        return;
    learnAnchors(r);
    // The tables whose anchors a lost record of the story held (or one that
    // cannot be read: the list that would say whose it was may be lost with
    // it), or that no record that can be read holds, by their anchors'
    // order; a table that another anchor still places is none of them.
    QSet<quint32> anchoredElsewhere;
    for (const TableAnchor &a : qAsConst(g_anchors.anchors))
        if (g_anchors.held.contains(a.record))
            anchoredElsewhere.insert(a.table);
    QList<quint32> candidates;
    for (const TableAnchor &a : qAsConst(g_anchors.anchors)) {
        const bool ours = a.holder != 0 ? lost.contains(a.holder) || !g_anchors.readable.contains(a.holder)
                                        : !g_anchors.held.contains(a.record);
        if (!ours || anchoredElsewhere.contains(a.table) || candidates.contains(a.table) || tablesHeld.contains(a.table)
            || g_anchors.placed.value(a.table, g_story.record) != g_story.record || r.tablesTaken.contains(a.table))
            continue;
        candidates.append(a.table);
    }
    if (candidates.isEmpty())
        return;
    // Read each, for its grid.
    for (const quint32 table : qAsConst(candidates)) {
        InputGuard::readFromDocument(r, [&] {
            if (!r.TableRead(table))
                r.ReadTableInfo(qint32(table));
        });
    }
    const QHash<quint32, const tableRowColumn *> grids = gridsOf(r);
    // As many characters as tables of each count of body rows, every
    // character given a table.
    const QList<quint32> paired = pairByBodyRows(grids, candidates, characters);
    if (paired.size() != characters.size())
        return;
    const QString story = TextFrameName.isEmpty() ? QStringLiteral("a story")
                                                  : QStringLiteral("the story in frame %1").arg(TextFrameName);
    int insertAt = 0;
    for (int k = 0; k < characters.size(); ++k) {
        const QPair<qint64, qint64> &c = characters.at(k);
        const quint32 id = paired.at(k);
        objectapplypos table;
        table.isTable = true;
        table.objectId = id;
        table.textPosition = quint32(c.first);
        while (insertAt < r.anchoredObjects.size() && r.anchoredObjects.at(insertAt).textPosition <= table.textPosition)
            ++insertAt;
        r.anchoredObjects.insert(insertAt++, table);
        g_anchors.placed.insert(id, g_story.record);
        const tableRowColumn *grid = grids.value(id, nullptr);
        r.repairNotes.add(RepairNote::changed("table").withRecord(id).withFrame(TextFrameName).withText(
            QStringLiteral("A table (record %1, %2 and %3) of %4 was placed at a table character of the story with "
                           "no table (character %5 as stored), by its body rows and the order of its anchor: the "
                           "record of the objects anchored in the story, which says which table each anchor holds, "
                           "was lost with its text lengths. The records of the anchors of %6 name the lost record, "
                           "and its text holds as many table characters of each size.")
                .arg(id)
                .arg(counted(grid ? grid->totalRowCount : 0, "row", "rows"),
                     counted(grid ? grid->columnCount : 0, "column", "columns"), story)
                .arg(c.first)
                .arg(counted(characters.size(), "table", "tables"))));
    }
}

QStringList unplacedTableTexts(const StoryContext::UnplacedTable &table)
{
    QStringList texts;
    for (const auto &span : table.texts) {
        const QString text = orphanText(span.first, span.second);
        if (!text.isNull())
            texts << text;
    }
    return texts;
}

void resetTableAnchors()
{
    g_anchors = LearntAnchors();
}

} // namespace StoryReading
