// The notes on a story's gaps, worded and placed (StoryGapNotes.h).
#include "stories/StoryGapNotes.h"

#include "reader/BlockAccess.h"
#include "reader/RawRecoveryText.h"
#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/GapPlaces.h"
#include "stories/StoryKeptTexts.h"
#include "stories/StoryReaderState.h"
#include "stories/StoryScripts.h"
#include "stories/UnplacedTableAnchors.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace StoryReading {

namespace {

// A note on a story that names its frame, waiting for the place in the
// rebuilt document (DocumentRebuild::PlaceStoryNotes).
struct PendingPlace {
    QString note;          // the note's sentence as made
    QString named;         // its words that name the story's frame
    QString frame;         // the story's frame
    qint64 character = -1; // the rebuilt character before the gap (-1: the frame itself)
    // A gap in the texts of table cells: the tables (their objects' records)
    // and cells whose rows are asked for instead, when both tables were
    // rebuilt; `tables` names them where the note names no cell.
    quint32 table = 0;
    qint64 firstCell = 0;
    quint32 lastTable = 0;
    qint64 lastCell = -1;
    QString tables;
    QString lastNamed;   // the last table by its place, where the gap ends in another table than it begins
    bool inCell = false; // `named` names the cell, not the story's frame
};
QList<PendingPlace> g_pendingPlaces;

// The stored characters of the cells' texts a note on lost anchored objects
// looks through for the anchors they held.
constexpr qint64 kMaxLostAnchorScan = 1 << 20;
// The tables such a note names one by one; those past them, by their
// records alone.
constexpr int kMaxTablesNamed = 24;

// The words that name the cell where a gap begins and, where it ends in a
// cell of a later table, that table too.
QString throughLastTable(const PendingPlace &p)
{
    return p.lastNamed.isEmpty() ? p.named : p.named + QStringLiteral(" to a cell of ") + p.lastNamed;
}

// Where in the story a stored position lies, for a note, counted in the
// characters of the rebuilt text (`written`: the story's main text as
// rebuilt). Past the main text (`textLength` stored characters, where the
// lengths are known), a place in the texts of its notes, footnotes and
// table cells.
QString storyPlace(const StoryText::Written &written, qint64 at, bool lengthsKnown, qint64 textLength)
{
    if (lengthsKnown && at >= textLength)
        return QStringLiteral("character %1 of the texts of its notes, footnotes and table cells").arg(at - textLength);
    return QStringLiteral("character %1").arg(written.at(at));
}

// The last words of the text before stored position `at`, for a note to
// say where a gap begins: at most 60 characters, whole words; empty when
// nothing comes before it. Past the main text, the words are those of the
// note's, footnote's or cell's text that holds it, none where which one
// is not known.
QString wordsBefore(DocumentRebuild &r, qint64 at)
{
    QString stored;
    if (g_story.lengthsKnown && at >= TotalTextLen)
        stored = GapPlaces::textBefore(r.anchoredObjects,
                                       GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at));
    else
        stored = TotalTextString.left(StoryText::unitsOf(TotalTextString, at));
    const QString before = StoryText::Written(stored).text().simplified();
    if (before.size() <= 60)
        return before;
    const int cut = before.indexOf(QLatin1Char(' '), before.size() - 60);
    return QStringLiteral("...") + before.mid(cut > 0 && cut < before.size() - 20 ? cut + 1 : before.size() - 60);
}

// The records whose text was written over in a gap, as a note names them.
QString writtenRecords(const Gap &gap)
{
    if (gap.alsoIn.isEmpty())
        return QStringLiteral("record %1").arg(gap.record);
    QStringList ids{QString::number(gap.record)};
    for (const quint32 id : gap.alsoIn)
        ids << QString::number(id);
    const QString last = ids.takeLast();
    return QStringLiteral("records %1 and %2").arg(ids.join(QStringLiteral(", ")), last);
}

// The record a gap lies in, as a note names it.
// What was read of the stored characters from `at` on (`characters` of them;
// -1: to the end) that no object took, their lengths being lost, as a note
// quotes it (empty: nothing was read there).
QString orphanWords(qint64 at, qint64 characters)
{
    QString text;
    for (const auto &piece : qAsConst(g_story.orphanTexts)) {
        const qint64 end = piece.first + piece.second.size();
        const qint64 from = qMax(at, piece.first);
        const qint64 to = characters < 0 ? end : qMin(at + characters, end);
        if (to > from)
            text += piece.second.mid(int(from - piece.first), int(to - from)) + QLatin1Char(' ');
    }
    const QString words = StoryText::Written(text).text().simplified();
    if (words.isEmpty())
        return QString();
    return QStringLiteral(" They held: \"%1\" (%2).")
        .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
}

QString gapRecord(DocumentRebuild &r, const Gap &gap, const char *records)
{
    QString which = QStringLiteral("record %1").arg(gap.record);
    if (gap.index >= 0 && gap.count > 0)
        which += QStringLiteral(", %1 record %2 of %3,").arg(QLatin1String(records)).arg(gap.index + 1).arg(gap.count);
    // A stretch that runs on into the next records of the chain names them
    // too, in chain order (a long run of them by their count).
    const int after = gap.alsoIn.size() + gap.more;
    if (!gap.alsoIn.isEmpty() && gap.more == 0 && after <= 3) {
        QStringList ids;
        for (const quint32 id : gap.alsoIn)
            ids << QString::number(id);
        const QString last = ids.takeLast();
        which += (ids.isEmpty() ? QStringLiteral(" and record ") + last
                                : QStringLiteral(" and records ") + ids.join(QStringLiteral(", "))
                     + QStringLiteral(" and ") + last);
    } else if (after > 0) {
        which += QStringLiteral(" and the %1 its list names after it").arg(counted(after, "record", "records"));
    }
    int held = 0;
    for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn)
        held += BlockAccess::piecesOfRecord(r.blockInfoTable, id).isEmpty() ? 0 : 1;
    const QString part = gap.partly ? QStringLiteral("part of ") : QString();
    // A record whose pieces were joined up to a piece that is gone was read
    // short: the note says how much of it was read.
    const auto readShort = r.readShortBytes.constFind(gap.record);
    const QString shortBy = readShort == r.readShortBytes.cend()
        ? QString()
        : QStringLiteral(" (it was read short: %1 of its %2 could be read)")
              .arg(readShort->first)
              .arg(counted(readShort->second, "byte", "bytes"));
    // A record whose data page's slot table leads to no block of it was
    // named lost as it was met: this note names it with that, and the
    // other note goes (one loss, one note).
    QStringList unslotted;
    for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn) {
        if (r.recordsNotInSlot.contains(id)) {
            unslotted << QString::number(id);
            r.WithdrawRecordNotInItsSlot(id);
        }
    }
    const QString slot = unslotted.isEmpty() ? QString()
        : after == 0 ? QStringLiteral(" (where its data page's slot table leads there is no block of it: its block or "
                                      "its entry in the slot table is damaged)")
        : unslotted.size() == 1
            ? QStringLiteral(" (where the slot table of record %1's data page leads there is no block of it: its block "
                             "or its entry in the slot table is damaged)")
                  .arg(unslotted.first())
            : QStringLiteral(" (where the slot tables of the data pages of records %1 lead there is no block of them: "
                             "their blocks or their entries in the slot tables are damaged)")
                  .arg(unslotted.join(QStringLiteral(", ")));
    if (!gap.damage.isEmpty() && after == 0)
        return which + QStringLiteral(" is damaged where it is stored: ") + gap.damage;
    if (gap.heldNothing && after == 0)
        return which + QStringLiteral(" is damaged where it is stored: what follows its header holds none of its "
                                      "entries");
    if (after == 0 || (gap.alsoIn.isEmpty() && held == 0))
        return part + which
            + (held > 0 ? QStringLiteral(" lies on a page of the document that is missing or damaged") + shortBy
                        : QStringLiteral(" could not be found in the document"))
            + slot;
    return part + which
        + (held == gap.alsoIn.size() + 1 && gap.more == 0 ? QStringLiteral(" lie on pages of the document that are missing or damaged")
               : held == 0 ? QStringLiteral(" could not be found in the document")
                           : QStringLiteral(" lie on pages of the document that are missing or damaged, or could not "
                                            "be found in it"))
        + slot;
}

// The rebuilt character where the object whose text holds the stored
// position `at` (past the main text) is anchored: a gap in a table cell's
// text, or in the lengths of the texts that follow the main text, is found
// where its table, note or footnote stands, not in the story's own frame.
// The object whose text runs past `at`, else the first that carries a text
// from `at` on (its length the lost one); -1 for none. The stretches whose
// object is not known take no room among the objects' texts: a position in
// one is where the stretch begins.
qint64 objectPlace(DocumentRebuild &r, const StoryText::Written &written, qint64 at)
{
    if (!g_story.lengthsKnown || at < TotalTextLen)
        return -1;
    const GapPlaces::Holder holder = GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at);
    if (holder.object >= 0)
        return qMax<qint64>(0, written.at(r.anchoredObjects.at(holder.object).textPosition));
    at = GapPlaces::amongObjectTexts(TotalTextLen, g_story.orphans, at);
    if (at < 0)
        return -1;
    qint64 start = 0;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects)) {
        qint64 length = o.textLength;
        if (o.isTable) {
            length = 0;
            for (const objectapplypos::table &cell : o.cells)
                length += qMax(0, cell.textLength);
        }
        const bool carriesText = o.isTable || o.isNote || o.isFootnote || o.isHiddenText;
        if (at < start + length || (carriesText && start >= at))
            return qMax<qint64>(0, written.at(o.textPosition));
        start += length;
    }
    return -1;
}

// The words of a note on a gap at stored position `at` past the main text
// that name the cell whose text holds it ("a cell of its table at character
// 12"), or an empty text when no cell's text is known to hold it.
QString cellNamed(DocumentRebuild &r, const StoryText::Written &written, qint64 at)
{
    if (!g_story.lengthsKnown || at < TotalTextLen)
        return QString();
    const GapPlaces::Holder h = GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at);
    if (h.object < 0 || h.cell < 0)
        return QString();
    return QStringLiteral("a cell of its table at character %1")
        .arg(qMax<qint64>(0, written.at(r.anchoredObjects.at(h.object).textPosition)));
}

// Where a note on a gap at stored position `at` past the main text says it
// begins, counted in the text that holds it: "character 3 of the text of a
// cell of its table at character 12"; empty when no such text is known.
QString objectWhere(DocumentRebuild &r, const StoryText::Written &written, qint64 at)
{
    const QString cell = cellNamed(r, written, at);
    if (cell.isEmpty())
        return QString();
    const GapPlaces::Holder h = GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at);
    const QString before = GapPlaces::textBefore(r.anchoredObjects, h);
    return QStringLiteral("character %1 of the text of %2").arg(StoryText::Written(before).text().size()).arg(cell);
}

// The place of a gap in texts whose lengths are lost: the cells of the
// tables those texts can belong to, and the words that name the tables.
void placeInTables(PendingPlace &place, const QList<objectapplypos> &objects, const StoryText::Written &written,
                   const GapPlaces::TableSpan &span)
{
    place.table = objects.at(span.firstObject).objectId;
    place.firstCell = span.firstCell;
    place.lastTable = objects.at(span.lastObject).objectId;
    place.lastCell = span.lastCell;
    const qint64 from = qMax<qint64>(0, written.at(objects.at(span.firstObject).textPosition));
    const qint64 to = qMax<qint64>(0, written.at(objects.at(span.lastObject).textPosition));
    place.tables = from == to ? QStringLiteral("its table at character %1").arg(from)
                              : QStringLiteral("its tables at characters %1 to %2").arg(from).arg(to);
    if (place.character < 0)
        place.character = from;
}

// Where the note on `gap` asks the rebuilt document to place it: the
// character before it in the main text or the anchor of the object whose
// text holds it; for a cell's text, the row of the cell (from the cell
// where the gap begins to the one where it ends); for lost lengths, and for
// text lost where they were lost too (no text is known to hold it), the
// cells of the tables the lost texts can belong to.
PendingPlace placeAsked(DocumentRebuild &r, const StoryText::Written &written, const Gap &gap, const QString &story)
{
    PendingPlace place;
    place.named = story;
    if (gap.kind == Kind::Objects)
        return place;
    if (gap.kind == Kind::Text && (!g_story.lengthsKnown || gap.at < TotalTextLen)) {
        place.character = qMax<qint64>(0, written.at(gap.at) - 1);
        return place;
    }
    place.character = objectPlace(r, written, gap.at);
    const QList<objectapplypos> &objects = r.anchoredObjects;
    if (gap.kind == Kind::Text) {
        const GapPlaces::Holder first = GapPlaces::holderAt(objects, TotalTextLen, g_story.orphans, gap.at);
        if (first.object < 0) {
            // Lost with the chain's last record, the characters are the end
            // of the texts, whatever lengths were read for the cells before
            // them: every table from where they begin to the last may have
            // lost its cells' texts.
            const GapPlaces::TableSpan span =
                GapPlaces::tablesOf(objects, TotalTextLen, g_story.orphans, gap.at, gap.last ? -1 : gap.characters);
            if (span.firstObject >= 0)
                placeInTables(place, objects, written, span);
            return place;
        }
        if (first.cell < 0)
            return place;
        place.named = cellNamed(r, written, gap.at);
        place.inCell = true;
        place.table = objects.at(first.object).objectId;
        place.firstCell = objects.at(first.object).cells.at(first.cell).cellIndex;
        place.lastTable = place.table;
        place.lastCell = place.firstCell;
        if (gap.characters > 1) {
            const GapPlaces::Holder last =
                GapPlaces::holderAt(objects, TotalTextLen, g_story.orphans, gap.at + gap.characters - 1);
            if (last.cell >= 0) {
                place.lastTable = objects.at(last.object).objectId;
                place.lastCell = objects.at(last.object).cells.at(last.cell).cellIndex;
                // The tables between lost the texts of their cells too: the
                // last is named by its place, so that the note spans them.
                if (last.object != first.object)
                    place.lastNamed = QStringLiteral("its table at character %1")
                                          .arg(qMax<qint64>(0, written.at(objects.at(last.object).textPosition)));
            }
        }
        return place;
    }
    // Lengths: which cells the lost texts were is not known.
    const GapPlaces::TableSpan span =
        GapPlaces::tablesOf(objects, g_story.lengthsKnown ? qint64(TotalTextLen) : 0, g_story.orphans, gap.at,
                            g_story.lengthsKnown ? gap.characters : -1);
    if (span.firstObject >= 0)
        placeInTables(place, objects, written, span);
    return place;
}

// A story rebuilt without a character (all its main text lost) has none to
// ask for, and no table anchored in it was rebuilt to ask for its rows: its
// frame, which stands, is where the text stood, for a gap in the main text
// and for one in its objects' texts alike.
PendingPlace placeOfGap(DocumentRebuild &r, const StoryText::Written &written, const Gap &gap, const QString &story)
{
    PendingPlace place = placeAsked(r, written, gap, story);
    if (written.text().isEmpty())
        place.character = -1;
    return place;
}

// A gap as its notes name it: a text gap that begins in the main text and
// runs on past its end into the texts of its notes, footnotes and table
// cells is two, each named where it stood in the rebuilt document (the main
// text's frame, the anchors or the rows of those texts): `runsOn` marks the
// main text's part, whose characters go on in the next.
struct NamedGap {
    Gap gap;
    bool runsOn = false;
};
QList<NamedGap> splitAtMainTextEnd(const QList<Gap> &gaps)
{
    QList<NamedGap> out;
    for (const Gap &gap : gaps) {
        const qint64 end = TotalTextLen;
        if (gap.kind != Kind::Text || !g_story.lengthsKnown || gap.characters < 0 || gap.at >= end
            || gap.characters <= end - gap.at) {
            out.append({gap, false});
            continue;
        }
        NamedGap main{gap, true};
        main.gap.characters = end - gap.at;
        main.gap.last = false;
        main.gap.restFound = true;
        NamedGap rest{gap, false};
        rest.gap.at = end;
        rest.gap.characters = gap.characters - main.gap.characters;
        out << main << rest;
    }
    return out;
}

// Whether a gap in the lengths is the first record of the story's lengths,
// whose count holds the main text: no length was read before it (the main
// text's comes first), and it is the list's first or was read in part.
bool firstLengths(const Gap &gap)
{
    return gap.kind == Kind::Lengths && !g_story.lengthsKnown && gap.at == 0 && (gap.index == 0 || gap.partly);
}

// Whether the story holds an object with a text of its own (a note, a
// footnote, a table's cells, hidden text), or may hold one: its anchored
// objects could not all be read.
bool carriesObjectText(const DocumentRebuild &r)
{
    if (g_story.objectsLost)
        return true;
    for (const objectapplypos &o : r.anchoredObjects) {
        if (o.isTable || o.isNote || o.isFootnote || o.isHiddenText)
            return true;
    }
    return false;
}

// What came back of the objects a lost anchored-object record held: the
// story's text, the tables placed at their anchors by order (each named in a
// note of its own) where the anchors in the gap's range hold one, and the
// other objects (notes, footnotes, anchored frames) another read brought
// back within that range.
QString objectsCameBack(const DocumentRebuild &r, const Gap &gap)
{
    QStringList placed;
    int others = 0; // notes, footnotes, anchored frames and the like another read brought back there
    for (const objectapplypos &o : r.anchoredObjects) {
        if (qint64(o.textPosition) < gap.at || (gap.characters >= 0 && qint64(o.textPosition) >= gap.at + gap.characters)
            || o.continuesTable)
            continue;
        // An object of another kind is counted only where the gap's end is
        // known: past it lie the objects the records after it hold.
        if (o.isTable)
            placed << QString::number(o.objectId);
        else if (gap.characters >= 0)
            ++others;
    }
    if (placed.isEmpty() && others == 0)
        return QStringLiteral(" The story's text came back without them.");
    const bool one = placed.size() == 1;
    const QString tables = placed.isEmpty()
        ? QString()
        : QStringLiteral("%1 placed at %2 by order (%3 %4)")
              .arg(one ? QStringLiteral("1 table was") : QStringLiteral("%1 tables were").arg(placed.size()),
                   one ? QStringLiteral("its anchor") : QStringLiteral("their anchors"),
                   one ? QStringLiteral("record") : QStringLiteral("records"), placed.join(QStringLiteral(", ")));
    const QString rest = others == 0
        ? QString()
        : QStringLiteral("%1 (notes, footnotes or anchored frames) came back at %2")
              .arg(counted(others, placed.isEmpty() ? "object" : "other object",
                           placed.isEmpty() ? "objects" : "other objects"),
                   others == 1 ? QStringLiteral("its anchor") : QStringLiteral("their anchors"));
    return QStringLiteral(" The story's text came back, and %1; any other object there is lost.")
        .arg(tables.isEmpty() ? rest : rest.isEmpty() ? tables : tables + QStringLiteral(", and ") + rest);
}

// Text lost in the cells' texts of more than one table: the gap's note names
// the cell where the loss begins, and a note of its own every table whose
// cells' texts lay in it ("the 3 tables at characters 80 to 186"; empty when
// fewer than two). Where how much was lost is not known and the text lengths
// do not tell it either (placeCellsAfterUnsizedText), the texts read after
// it went to the cells that follow in stored order, which may not be their
// own; where nothing was read after it, nothing moved (those cells come back
// without their texts). Where those cells were emptied and their texts kept
// instead, their tables are named with them there.
QString furtherTables(const DocumentRebuild &r, const StoryText::Written &written, const Gap &gap)
{
    if (!g_story.lengthsKnown || gap.at < TotalTextLen || gap.writtenBytes >= 0)
        return QString();
    if (gap.characters < 0 && !gap.last && g_story.unsizedLossKeptAt >= 0)
        return QString();
    const QList<objectapplypos> &objects = r.anchoredObjects;
    const GapPlaces::Holder first = GapPlaces::holderAt(objects, TotalTextLen, g_story.orphans, gap.at);
    int from = first.object;
    int last = -1;
    if (first.object < 0) {
        // It begins where no text is known to hold it (the lengths of the
        // texts there were lost too): the tables whose cells' texts it can
        // have held, to the last where it ends the chain.
        const GapPlaces::TableSpan span =
            GapPlaces::tablesOf(objects, TotalTextLen, g_story.orphans, gap.at, gap.last ? -1 : gap.characters);
        from = span.firstObject;
        last = span.lastObject;
        if (from < 0)
            return QString();
    } else if (first.cell < 0) {
        return QString();
    } else if (gap.characters > 0 && !gap.last) {
        last = GapPlaces::holderAt(objects, TotalTextLen, g_story.orphans, gap.at + gap.characters - 1).object;
    } else if (gap.characters < 0 || gap.last) {
        for (int k = objects.size() - 1; k >= 0 && last < 0; --k)
            if (objects.at(k).isTable)
                last = k;
    }
    QList<qint64> anchors;
    for (int k = from; k <= last && k < objects.size(); ++k)
        if (objects.at(k).isTable)
            anchors << qMax<qint64>(0, written.at(objects.at(k).textPosition));
    if (anchors.size() < 2)
        return QString();
    return QStringLiteral("the %1 tables at characters %2 to %3")
        .arg(anchors.size())
        .arg(anchors.first())
        .arg(anchors.last());
}

// A table of the story's objects in the words of a note: "the table at
// character 12 (record 100, 3 rows and 2 columns)" (its grid where its
// record was read).
QString tableInWords(const DocumentRebuild &r, const StoryText::Written &written, const objectapplypos &o)
{
    QString grid;
    for (const tableRowColumn &t : r.tableList)
        if (t.tableId == o.objectId) {
            grid = QStringLiteral(", %1 and %2")
                       .arg(counted(t.totalRowCount, "row", "rows"), counted(t.columnCount, "column", "columns"));
            break;
        }
    return QStringLiteral("the table at character %1 (record %2%3)")
        .arg(qMax<qint64>(0, written.at(o.textPosition)))
        .arg(o.objectId)
        .arg(grid);
}

// A table's grid as a note gives it after its record: ", 3 rows and 2
// columns"; empty where its record was not read.
QString gridOf(const DocumentRebuild &r, quint32 table)
{
    for (const tableRowColumn &t : r.tableList)
        if (t.tableId == table)
            return QStringLiteral(", %1 and %2")
                .arg(counted(t.totalRowCount, "row", "rows"), counted(t.columnCount, "column", "columns"));
    return QString();
}

// A table of the story's objects in the words of a note, wherever it
// stands: "the table at character 12 (record 100, 3 rows and 2 columns)",
// or, one whose anchor lies in a cell's text, "the table (record 300, 1 row
// and 2 columns) nested in cell 14 of the table at character 0 (record 253,
// 20 rows and 4 columns)". `depth` bounds the tables named around it.
QString tableWhere(const DocumentRebuild &r, const StoryText::Written &written, const objectapplypos &o, int depth = 0)
{
    const GapPlaces::Holder h = g_story.lengthsKnown && qint64(o.textPosition) >= TotalTextLen
        ? GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, o.textPosition)
        : GapPlaces::Holder();
    const bool nested = g_story.lengthsKnown && qint64(o.textPosition) >= TotalTextLen;
    if (nested && (h.object < 0 || h.cell < 0))
        // Its anchor lies in the texts of the cells, but which cell's text
        // holds it is not known (their lengths are lost): it has no
        // character of the story's own.
        return QStringLiteral("the table (record %1%2) nested in a cell whose text's length was lost")
            .arg(o.objectId)
            .arg(gridOf(r, o.objectId));
    if (h.object < 0 || h.cell < 0 || depth > 4)
        return tableInWords(r, written, o);
    const objectapplypos &outer = r.anchoredObjects.at(h.object);
    return QStringLiteral("the table (record %1%2) nested in cell %3 of %4")
        .arg(o.objectId)
        .arg(gridOf(r, o.objectId))
        .arg(qint64(outer.cells.at(h.cell).cellIndex) + 1)
        .arg(tableWhere(r, written, outer, depth + 1));
}

// Cell numbers as a note lists them: "cell 2", "cells 1 and 2", "cells 1, 3
// and 4".
QString cellList(const QList<qint64> &cells)
{
    QStringList numbers;
    for (const qint64 c : cells)
        numbers << QString::number(c + 1);
    if (numbers.size() == 1)
        return QStringLiteral("cell ") + numbers.first();
    const QString last = numbers.takeLast();
    return QStringLiteral("cells %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

// Objects anchored in the texts of table cells that were lost with a record
// of the anchored objects (`gap`, its end known): the cells whose texts hold,
// in the gap, a character where an anchor may have stood (a space, as an
// anchor character reads, or a table character) with no object now, named
// cell by cell with each table by its place and grid, as the note on the gap
// ends; empty when no cell's text holds one.
QString cellsThatLostObjects(DocumentRebuild &r, const StoryText::Written &written, const Gap &gap)
{
    if (!g_story.lengthsKnown || gap.characters <= 0 || gap.at + gap.characters <= TotalTextLen)
        return QString();
    QSet<qint64> held;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects))
        held.insert(o.textPosition);
    // The tables (their objects' indexes) in stored order, each with its
    // cells that lost an anchor.
    QList<int> tables;
    QHash<int, QList<qint64>> cells;
    int anchors = 0;
    const qint64 end = qMin<qint64>(gap.at + gap.characters, TotalTextLen + kMaxLostAnchorScan);
    for (qint64 at = qMax<qint64>(gap.at, TotalTextLen); at < end && !bProsStop; ++at) {
        if (held.contains(at))
            continue;
        const GapPlaces::Holder h = GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at);
        if (h.object < 0 || h.cell < 0)
            continue;
        const QString &text = r.anchoredObjects.at(h.object).cells.at(h.cell).text;
        const int unit = StoryText::unitsOf(text, h.offset);
        if (unit < 0 || unit >= text.size())
            continue;
        // An anchor character is read as a space (a table's keeps its own).
        const ushort u = text.at(unit).unicode();
        if (u != ' ' && u != 0x16)
            continue;
        ++anchors;
        const qint64 cell = r.anchoredObjects.at(h.object).cells.at(h.cell).cellIndex;
        if (!cells.contains(h.object))
            tables << h.object;
        if (!cells[h.object].contains(cell))
            cells[h.object] << cell;
    }
    if (tables.isEmpty())
        return QString();
    // The cells of the tables nested in one table's cells are named after
    // that table, once: "in the table at character 0 (...), cells 1 and 2 of
    // the table (record 404, 1 row and 2 columns) nested in its cell 14, ...".
    QStringList named;
    QString outerNamed;
    QList<quint32> more; // past the tables a note names one by one, by their records
    int tablesNamed = 0;
    for (const int k : qAsConst(tables)) {
        if (tablesNamed++ >= kMaxTablesNamed) {
            more << r.anchoredObjects.at(k).objectId;
            continue;
        }
        const objectapplypos &o = r.anchoredObjects.at(k);
        const GapPlaces::Holder h = qint64(o.textPosition) >= TotalTextLen
            ? GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, o.textPosition)
            : GapPlaces::Holder();
        if (h.object < 0 || h.cell < 0) {
            named << QStringLiteral("%1 of %2").arg(cellList(cells.value(k)), tableWhere(r, written, o));
            outerNamed.clear();
            continue;
        }
        const objectapplypos &outer = r.anchoredObjects.at(h.object);
        const QString in = tableWhere(r, written, outer);
        const QString cell = QStringLiteral("%1 of the table (record %2%3) nested in its cell %4")
                                 .arg(cellList(cells.value(k)))
                                 .arg(o.objectId)
                                 .arg(gridOf(r, o.objectId))
                                 .arg(qint64(outer.cells.at(h.cell).cellIndex) + 1);
        if (in == outerNamed && !named.isEmpty())
            named.last() += QStringLiteral(", ") + cell;
        else
            named << QStringLiteral("in %1, %2").arg(in, cell);
        outerNamed = in;
    }
    return QStringLiteral(" Those characters lie in the texts of cells of %1, where %2 (an anchor reads as one) "
                          "may have held their anchors: %3.")
        .arg(counted(tables.size(), "table", "tables"),
             anchors == 1 ? QStringLiteral("a space or table character with no object")
                          : QStringLiteral("%1 spaces or table characters with no object").arg(anchors),
             named.join(QStringLiteral("; "))
                 + (more.isEmpty() ? QString()
                                   : QStringLiteral("; and cells of %1 (%2 %3)")
                                         .arg(counted(more.size(), "more table", "more tables"),
                                              more.size() == 1 ? QStringLiteral("record") : QStringLiteral("records"),
                                              recordIdList(more))));
}

// The tables of the story read, in part or whole, from where the previous
// save left their records (the last save's block table lost the page that
// placed them): the table's own record, or the story's records that hold
// its cells' texts. Their cells may hold what they held at that save, so
// each is named by its place and grid, for the user to check.
void noteTablesOfThePreviousSave(DocumentRebuild &r, const StoryText::Written &written)
{
    if (r.placedByPreviousSave.isEmpty() || bProsStop)
        return;
    bool storyOlder = r.placedByPreviousSave.contains(g_story.record);
    for (const quint32 id : qAsConst(g_story.followed))
        storyOlder = storyOlder || r.placedByPreviousSave.contains(id);
    QSet<quint32> named;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects)) {
        if (!o.isTable || o.continuesTable || o.tableUnnamed || o.objectId == 0 || named.contains(o.objectId))
            continue;
        const bool tableOlder = r.placedByPreviousSave.contains(o.objectId);
        if (!storyOlder && !tableOlder)
            continue;
        named.insert(o.objectId);
        r.repairNotes.add(RepairNote::lost("table").withRecord(o.objectId).withFrame(TextFrameName).withText(
            QStringLiteral("%1 of %2 was read from where the previous save left %3: a page of the document's block "
                           "table, which says where each record lies, is missing or damaged. Its cells hold what "
                           "they held at that save; what the last save changed in them is lost.")
                .arg(tableWhere(r, written, o).replace(0, 1, QLatin1Char('T')),
                     TextFrameName.isEmpty() ? QStringLiteral("a story")
                                             : QStringLiteral("the story in frame %1").arg(TextFrameName),
                     tableOlder ? QStringLiteral("its record") : QStringLiteral("the story's text records"))));
    }
}

// The tables whose cells' texts held the objects of a gap in the anchored
// objects that lies past the main text (frames anchored in cells, tables
// nested in them), in the words of a note: "the table at character 12
// (record 100, 3 rows and 2 columns)", "the table at ..., ... and the table
// at ..."; empty when none is known.
QString tablesHoldingLostObjects(const DocumentRebuild &r, const StoryText::Written &written, const Gap &gap)
{
    if (gap.kind != Kind::Objects || !g_story.lengthsKnown || gap.at < TotalTextLen || gap.characters <= 0)
        return QString();
    const QList<objectapplypos> &objects = r.anchoredObjects;
    const GapPlaces::Holder first = GapPlaces::holderAt(objects, TotalTextLen, g_story.orphans, gap.at);
    const GapPlaces::Holder last =
        GapPlaces::holderAt(objects, TotalTextLen, g_story.orphans, gap.at + gap.characters - 1);
    if (first.object < 0 || last.object < first.object)
        return QString();
    QStringList named;
    for (int k = first.object; k <= last.object && k < objects.size(); ++k)
        if (objects.at(k).isTable && !objects.at(k).continuesTable)
            named << tableWhere(r, written, objects.at(k));
    if (named.isEmpty())
        return QString();
    if (named.size() == 1)
        return named.first();
    const QString lastOne = named.takeLast();
    return named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + lastOne;
}

// The cells whose texts a gap in the lengths left out can be (numbered from
// 1 as InDesign numbers a table's cells), with their tables, for the note
// that names them: "cells 4 to 9 of the table at character 12 (record 100,
// 3 rows and 2 columns)"; empty when they lie in no table.
QString cellsOfLostLengths(const DocumentRebuild &r, const StoryText::Written &written, const Gap &gap)
{
    const QList<objectapplypos> &objects = r.anchoredObjects;
    const GapPlaces::TableSpan span =
        GapPlaces::tablesOf(objects, g_story.lengthsKnown ? qint64(TotalTextLen) : 0, g_story.orphans, gap.at,
                            g_story.lengthsKnown ? gap.characters : -1);
    if (span.firstObject < 0 || span.lastObject < 0 || span.firstObject >= objects.size()
        || span.lastObject >= objects.size())
        return QString();
    const objectapplypos &first = objects.at(span.firstObject);
    const objectapplypos &last = objects.at(span.lastObject);
    const qint64 from = span.firstCell + 1;
    const QString lastCell = span.lastCell < 0 ? QStringLiteral("the last cell")
                                               : QStringLiteral("cell %1").arg(span.lastCell + 1);
    if (span.firstObject == span.lastObject) {
        const QString table = tableWhere(r, written, first);
        if (span.lastCell < 0)
            return QStringLiteral("the cells from cell %1 on of %2").arg(from).arg(table);
        if (span.lastCell + 1 <= from)
            return QStringLiteral("cell %1 of %2").arg(from).arg(table);
        return QStringLiteral("cells %1 to %2 of %3").arg(from).arg(span.lastCell + 1).arg(table);
    }
    // The tables between them, each by its record and grid (a table nested
    // in a cell has no character of the story's own).
    int between = 0;
    QStringList grids;
    for (int k = span.firstObject + 1; k < span.lastObject; ++k) {
        if (!objects.at(k).isTable || objects.at(k).continuesTable)
            continue;
        ++between;
        const QString grid = gridOf(r, objects.at(k).objectId);
        grids << (grid.isEmpty() ? QString::number(objects.at(k).objectId)
                                 : QStringLiteral("%1 (%2)").arg(objects.at(k).objectId).arg(grid.mid(2)));
    }
    const QString named = between > 0 && between <= kMaxTablesNamed
        ? QStringLiteral(": %1 %2").arg(between == 1 ? QStringLiteral("record") : QStringLiteral("records"),
                                        grids.join(QStringLiteral(", ")))
        : QString();
    return QStringLiteral("the cells from cell %1 of %2 to %3 of %4%5")
        .arg(from)
        .arg(tableWhere(r, written, first), lastCell, tableWhere(r, written, last))
        .arg(between > 0 ? QStringLiteral(" (all those of the %1 between them%2)")
                               .arg(counted(between, "table", "tables"), named)
                         : QString());
}

// The table cells whose texts a gap in the lengths left out: named with
// their tables in a note of their own, as a cell's text lost is.
void noteCellsOfLostLengths(DocumentRebuild &r, const StoryText::Written &written, const Gap &gap,
                            const QString &story, bool textsKept)
{
    const QString cells = cellsOfLostLengths(r, written, gap);
    if (cells.isEmpty())
        return;
    r.repairNotes.add(RepairNote::lost("cell text").withRecord(gap.record).withFrame(TextFrameName).withText(
        (textsKept ? QStringLiteral("The texts whose lengths were lost (record %1) lay in %2 of %3: the cells among "
                                    "them whose lengths were lost come back without their texts; what was read of "
                                    "those texts is kept in the story's text.")
                   : QStringLiteral("The texts left out with their lengths (record %1) lay in %2 of %3: the cells "
                                    "among them whose lengths were lost come back without their texts."))
            .arg(gap.record)
            .arg(cells, story)));
}

// The texts read of what lost lengths sized (`gap`), which no object took,
// in stored order: empty when nothing was read there.
QString orphanTextOf(const Gap &gap)
{
    QString text;
    const qint64 end = gap.characters < 0 ? std::numeric_limits<qint64>::max() : gap.at + gap.characters;
    qint64 last = -1; // where the text taken so far ends
    for (const auto &piece : qAsConst(g_story.orphanTexts)) {
        const qint64 from = qMax(gap.at, piece.first);
        const qint64 to = qMin(end, piece.first + piece.second.size());
        if (to <= from)
            continue;
        // Pieces apart (characters between them were not read) are not
        // joined into one word: each begins a paragraph of its own.
        if (last >= 0 && from != last && !text.endsWith(QLatin1Char('\r')))
            text += QLatin1Char('\r');
        text += piece.second.mid(int(from - piece.first), int(to - from));
        last = to;
    }
    return text;
}

// Where the texts read of what lost lengths sized are kept (no note, footnote
// or cell can take them, as which ones they are is not known): in the story's
// running text after the paragraph of the first table whose cells they can
// be (their cells come back empty, and a reader finds them beside it), at its
// end where no such table stands in the main text. By the stored position
// of each merged gap of the lengths whose texts were kept: the words that
// say where (the table's anchor in the rebuilt text, counted as `written`
// counts, once the texts are kept).
QHash<qint64, qint64> keepLostLengthsTexts(DocumentRebuild &r)
{
    QHash<qint64, qint64> keptAt; // gap -> stored anchor of its table (-1: the end of the story's text)
    const qint64 mainLength = g_story.lengthsKnown ? qint64(TotalTextLen) : 0;
    for (const Gap &gap : StoryDamage::mergedGaps(g_story.gaps)) {
        if (gap.kind != Kind::Lengths || (g_story.mainWithin >= 0 && gap.at < g_story.mainWithin))
            continue;
        const QString text = orphanTextOf(gap);
        if (text.isEmpty())
            continue;
        const GapPlaces::TableSpan span = GapPlaces::tablesOf(r.anchoredObjects, mainLength, g_story.orphans, gap.at,
                                                              g_story.lengthsKnown ? gap.characters : -1);
        qint64 anchor = -1;
        if (span.firstObject >= 0 && span.firstObject < r.anchoredObjects.size()
            && qint64(r.anchoredObjects.at(span.firstObject).textPosition) < qint64(TotalTextLen))
            anchor = r.anchoredObjects.at(span.firstObject).textPosition;
        if (keepInStoryText({text}, anchor, gap.at) > 0)
            keptAt.insert(gap.at, anchor);
    }
    return keptAt;
}

// Lost lengths (`gap`) after a loss of text of unknown size whose cells'
// texts were kept (StoryCellRuns.h).
bool lostLengthsAfterUnsizedLoss(const Gap &gap)
{
    return g_story.unsizedLossKeptAt >= 0 && gap.at > g_story.unsizedLossKeptAt;
}

// Where the texts of lost lengths (`gap`) are, as the note on them ends:
// kept in the story's text (after the table or at its end, as `kept` gives
// the stored anchor for each gap whose texts were kept), or left out.
QString whereLostLengthsTextsAre(const Gap &gap, const QHash<qint64, qint64> &kept, const StoryText::Written &written)
{
    // After text lost in an unknown number of characters, what was read of
    // those texts went with the texts read after that loss, kept in the
    // story's text after the tables named with them.
    if (!kept.contains(gap.at) && lostLengthsAfterUnsizedLoss(gap))
        return QStringLiteral(". What was read of those texts lay after characters of the story that could not be "
                              "read, how many not known (record %1): it is kept in the story's text with the texts "
                              "read after them.")
            .arg(g_story.unsizedLossRecord);
    if (!kept.contains(gap.at))
        return gap.characters >= 0 ? QStringLiteral(". Those texts are left out; the others came back.")
                                   : QStringLiteral(". Those texts and the ones after them are left out.");
    // What was read of them stands in the story's text.
    const qint64 anchor = kept.value(gap.at);
    const QString where = anchor < 0
        ? QStringLiteral("at the end of the story's text")
        : QStringLiteral("in the story's text after the table at character %1").arg(written.at(anchor));
    return (gap.characters >= 0 ? QStringLiteral(". Those texts are kept %1: which notes, footnotes or cells they "
                                                 "belong to cannot be told; the others came back.")
                                : QStringLiteral(". Those texts and the ones after them are kept %1: which notes, "
                                                 "footnotes or cells they belong to cannot be told."))
        .arg(where);
}

} // namespace

void noteGaps(DocumentRebuild &r)
{
    if (bProsStop)
        return;
    // The frame; the page of the rebuilt document where the text stood is
    // known once the document is rebuilt (PlaceStoryNotes), so that the user
    // can find the place.
    const QString story = TextFrameName.isEmpty() ? QStringLiteral("a story")
                                                  : QStringLiteral("the story in frame %1").arg(TextFrameName);
    // Text read is kept in the story, never only named: the texts of lengths
    // that were lost, and those of tables that could not be placed, go into
    // its running text before the notes count its characters.
    const QHash<qint64, qint64> lengthsKept = keepLostLengthsTexts(r);
    QList<bool> tablesKept;
    for (const StoryContext::UnplacedTable &t : qAsConst(g_story.unplacedTables))
        tablesKept << (keepInStoryText(unplacedTableTexts(t), -1, t.texts.isEmpty() ? -1 : t.texts.first().first) > 0);
    const StoryText::Written written(TotalTextString, {}, keptTexts());
    // Each table whose anchor was lost with the anchored objects is named on
    // its own: where it stood in the text is not known, and its cells' texts
    // are kept at the end of the story's text, where they were read (after
    // its main text).
    for (int k = 0; k < g_story.unplacedTables.size(); ++k) {
        const StoryContext::UnplacedTable &t = g_story.unplacedTables.at(k);
        // The story read again for the same frame names the same table: told once.
        r.repairNotes.addOnce(RepairNote::lost("table").withRecord(t.id).withFrame(TextFrameName).withAmount(t.characters).withText(
            QStringLiteral("A table (record %1) of %2 was not rebuilt: its anchor lay among the objects anchored in the "
                           "story that could not be read, so where it stood in the text is not known%6. The texts of "
                           "its %3 (%4) %5.")
                .arg(t.id)
                .arg(story, counted(t.cells, "cell", "cells"), counted(t.characters, "character", "characters"),
                     tablesKept.at(k) ? QStringLiteral("are kept at the end of the story's text, a paragraph each")
                                      : QStringLiteral("are left out of the story's text"),
                     t.recordRead ? QString() : QStringLiteral(", and its own record could not be read either"))));
    }
    QStringList notes;
    QStringList informs;        // records lost that cost nothing of the story
    QList<PendingPlace> places; // per note, where its gap lies in the rebuilt document
    for (const NamedGap &named : splitAtMainTextEnd(StoryDamage::mergedGaps(g_story.gaps))) {
        const Gap &gap = named.gap;
        QString note;
        places << placeOfGap(r, written, gap, story);
        switch (gap.kind) {
        case Kind::Text: {
            QString where = objectWhere(r, written, gap.at);
            if (where.isEmpty())
                where = storyPlace(written, gap.at, g_story.lengthsKnown, TotalTextLen);
            const QString words = wordsBefore(r, gap.at);
            if (!words.isEmpty())
                where += QStringLiteral(", right after the words \"%1\"").arg(words);
            const QString lost = gap.characters >= 0
                ? QStringLiteral("%1 of %2, after %3,").arg(counted(gap.characters, "character", "characters"), story, where)
                : QStringLiteral("Characters of %1 after %2 (how many is not known)").arg(story, where);
            if (gap.writtenBytes >= 0)
                // The bytes left out may read as printable text all the
                // same (bytes written over that read as runs of words): what
                // they fail is to read as the record's own text.
                note = lost + QStringLiteral(" could not be read: the text of %1 is damaged there (%2 that do not "
                                             "read as the %3 text were left out).")
                                  .arg(writtenRecords(gap))
                                  .arg(counted(gap.writtenBytes, "byte", "bytes"))
                                  .arg(gap.alsoIn.isEmpty() ? QStringLiteral("record's") : QStringLiteral("records'"));
            else
                note = (gap.last && gap.characters >= 0 ? QStringLiteral("The last ") + lost : lost)
                    + QStringLiteral(" could not be read: ") + gapRecord(r, gap, "text") + QLatin1Char('.');
            const QString tables = furtherTables(r, written, gap);
            if (!tables.isEmpty())
                r.repairNotes.add(RepairNote::lost("cell text").withRecord(gap.record).withFrame(TextFrameName).withText(
                    gap.characters < 0 && !gap.last && g_story.stored > gap.at
                        ? QStringLiteral("Characters of the texts of the table cells of %1 could not be read (record "
                                         "%2), how many is not known: the texts read after them went to the cells "
                                         "that follow in stored order, in %3, and those cells may hold other cells' "
                                         "texts.")
                              .arg(story).arg(gap.record).arg(tables)
                        : QStringLiteral("The texts of cells of %1 of %2 lay in the characters that could not be "
                                         "read (record %3): those cells come back without them.")
                              .arg(tables, story).arg(gap.record)));
            if (named.runsOn)
                note += QStringLiteral(" The characters lost after them, in the texts of its notes, footnotes and "
                                       "table cells, are named on their own.");
            else if (!gap.restFound)
                note += QStringLiteral(" Where the story's text goes on after them could not be found.");
            else if (!gap.last)
                note += QStringLiteral(" The rest of the story came back.");
            break;
        }
        case Kind::Objects:
            note = (gap.characters >= 0
                        ? QStringLiteral("The objects anchored in %1 between character %2 and character %3")
                              .arg(story).arg(gap.at).arg(gap.at + gap.characters)
                        : QStringLiteral("Objects anchored in %1 after character %2").arg(story).arg(gap.at))
                + QStringLiteral(" (tables, notes, footnotes, anchored frames, bookmarks) could not be read: ")
                + gapRecord(r, gap, "anchored-object") + QLatin1Char('.') + objectsCameBack(r, gap);
            {
                // The cells that may have held the lost anchors, named cell
                // by cell where their texts show where; otherwise the
                // tables whose cells' texts the gap spans.
                const QString inCells = cellsThatLostObjects(r, written, gap);
                const QString cells = inCells.isEmpty() ? tablesHoldingLostObjects(r, written, gap) : QString();
                note += inCells;
                if (!cells.isEmpty())
                    r.repairNotes.add(RepairNote::lost("cell text").withRecord(gap.record).withFrame(TextFrameName).withText(
                        QStringLiteral("Objects anchored in the texts of cells of %1 of %2 lay among those that could "
                                       "not be read (record %3): those cells come back without them.")
                            .arg(cells, story)
                            .arg(gap.record)));
            }
            break;
        case Kind::Lengths:
            // The first record of a story's lengths gives the main text's
            // length before the others: its list's count holds the main
            // text, which the text's own records give. With no note,
            // footnote or table cell to size, nothing of the story is lost.
            if (firstLengths(gap)) {
                if (!carriesObjectText(r)) {
                    informs << QStringLiteral("The lengths of the texts of %1 could not be read: %2. It gave the "
                                              "length of the story's main text alone, which the text itself gives: "
                                              "nothing of the story is lost.")
                                   .arg(story, gapRecord(r, gap, "text-length"));
                    places.removeLast();
                    for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn)
                        r.WithdrawRecordReadShort(id);
                    continue;
                }
                if (gap.characters >= 0) {
                    note = QStringLiteral("The lengths of %1 of the main text and of the texts of the notes, footnotes "
                                          "and table cells of %2 could not be read: %3. The texts of those notes, "
                                          "footnotes and cells are left out.")
                               .arg(counted(gap.characters, "character", "characters"), story,
                                    gapRecord(r, gap, "text-length"));
                    noteCellsOfLostLengths(r, written, gap, story, false);
                    break;
                }
            }
            note = (gap.characters >= 0
                        ? QStringLiteral("The lengths of %1 of the texts of the notes, footnotes and table cells of %2")
                              .arg(counted(gap.characters, "character", "characters"), story)
                        : QStringLiteral("The lengths of the texts of the notes, footnotes and table cells of %1 after "
                                         "%2")
                              .arg(story, storyPlace(written, gap.at, g_story.lengthsKnown, TotalTextLen)))
                + QStringLiteral(" could not be read: ") + gapRecord(r, gap, "text-length");
            note += whereLostLengthsTextsAre(gap, lengthsKept, written);
            note += orphanWords(gap.at, gap.characters);
            noteCellsOfLostLengths(r, written, gap, story,
                                   lengthsKept.contains(gap.at) || lostLengthsAfterUnsizedLoss(gap));
            break;
        }
        notes << note;
        for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn)
            r.WithdrawRecordReadShort(id);
    }
    if (g_story.lengthsKnown && TotalReadLen < TotalTextLen) {
        notes << QStringLiteral("The text of %1 is shorter than the story stores: %2 of its %3 could not be read.")
                     .arg(story)
                     .arg(qint64(TotalTextLen) - TotalReadLen)
                     .arg(counted(TotalTextLen, "character", "characters"));
        PendingPlace whole;
        whole.named = story;
        places << whole;
    }
    noteTablesOfThePreviousSave(r, written);
    for (const QString &text : qAsConst(informs))
        r.repairNotes.addOnce(RepairNote::informs("story").withRecord(g_story.record).withText(text));
    for (int k = 0; k < notes.size(); ++k) {
        const RepairNote note = RepairNote::lost("story").withRecord(g_story.record).withText(notes.at(k));
        if (r.repairNotes.addOnce(note) && !TextFrameName.isEmpty() && !bForMasterPage) {
            PendingPlace place = places.at(k);
            place.note = note.text;
            place.frame = TextFrameName;
            g_pendingPlaces.append(place);
        }
    }
}

void resetPendingPlaces()
{
    g_pendingPlaces.clear();
}

} // namespace StoryReading

namespace StoryDamage {

RepairNote writtenOverNote(quint32 record, qint64 bytes, qint64 from, const QStringList &frames, const QString &named)
{
    const qint64 over = qMax<qint64>(0, bytes - from);
    QString where;
    if (frames.size() == 1)
        where = QStringLiteral(" Its frame %1 stands empty.").arg(named);
    else if (!frames.isEmpty())
        where = QStringLiteral(" Its %1 frames stand empty (%2).").arg(frames.size()).arg(named);
    RepairNote note = RepairNote::lost("story").withRecord(record).withAmount(over);
    if (!frames.isEmpty())
        note.withFrame(frames.first());
    return note.withText(QStringLiteral("A story of the document (record %1) could not be read: its text record is "
                                        "damaged from byte %2 on (%3 of its %4 bytes do not read as the record's "
                                        "text), and the text they held is lost.%5")
                             .arg(record)
                             .arg(from)
                             .arg(over)
                             .arg(bytes)
                             .arg(where));
}

} // namespace StoryDamage

using namespace StoryReading;

void DocumentRebuild::PlaceNoteAtCharacter(const QString &note, const QString &named, qint64 character)
{
    if (note.isEmpty() || named.isEmpty() || TextFrameName.isEmpty() || bForMasterPage)
        return;
    PendingPlace place;
    place.note = note;
    place.named = named;
    place.frame = TextFrameName;
    place.character = character;
    g_pendingPlaces.append(place);
}

void DocumentRebuild::MoveNotesAtCharacters(qint64 from, qint64 by)
{
    // Only the places counted in the story's own characters: a note that
    // names a cell, or asks for a table's rows, is placed by them.
    for (PendingPlace &place : g_pendingPlaces)
        if (place.frame == TextFrameName && !place.inCell && place.table == 0 && place.character >= from)
            place.character += by;
}

void DocumentRebuild::PlaceStoryNotes()
{
    const QList<PendingPlace> pending = g_pendingPlaces;
    g_pendingPlaces.clear();
    if (pending.isEmpty() || bProsStop)
        return;
    QList<StoryScripts::StoryPlace> places;
    for (const PendingPlace &p : pending) {
        StoryScripts::StoryPlace place;
        place.frame = p.frame;
        place.character = p.character;
        // A table that was not rebuilt has no rows: its anchor is asked.
        if (p.table != 0 && writtenTableAddresses.contains(p.table) && writtenTableAddresses.contains(p.lastTable)) {
            place.table = writtenTableAddresses.value(p.table);
            place.firstCell = p.firstCell;
            place.lastTable = writtenTableAddresses.value(p.lastTable);
            place.lastCell = p.lastCell;
        }
        places.append(place);
    }
    // InDesign writes the answers into the work folder, one line per place
    // answered: its number, the frame, the page; or its number and
    // "overset" when no frame holds the character.
    const QList<QByteArray> lines = AnswersOf(
        QStringLiteral("StoryPlaces.txt"),
        [&places](const QString &path) { return StoryScripts::storyPlacesScript(path, places); }, pending.size());
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() == 2 && fields.at(1) == "overset") {
            bool numbered = false;
            const int k = fields.at(0).toInt(&numbered);
            if (!numbered || k < 0 || k >= pending.size())
                continue;
            // The text stood where the rebuilt story no longer shows it:
            // saying so tells the user to look past the thread's last frame.
            const PendingPlace &p = pending.at(k);
            QString now = p.note;
            now.replace(p.named, p.inCell || !p.tables.isEmpty()
                                     ? QStringLiteral("%1 (in the overset text of its story, beyond the last frame of "
                                                      "its thread in the rebuilt document)")
                                           .arg(p.tables.isEmpty() ? throughLastTable(p)
                                                                   : p.named + QStringLiteral(", ") + p.tables)
                                     : QStringLiteral("the story in frame %1, in its overset text (beyond the last "
                                                      "frame of its thread in the rebuilt document)")
                                           .arg(p.frame));
            repairNotes.retell(p.note, now);
            continue;
        }
        if (fields.size() == 6) {
            bool numbered = false;
            const int k = fields.at(0).toInt(&numbered);
            const int pages[2] = {fields.at(2).toInt(), fields.at(3).toInt()};
            const int rows[2] = {fields.at(4).toInt(), fields.at(5).toInt()};
            if (!numbered || k < 0 || k >= pending.size() || pages[0] < 1 || pages[1] < 1 || rows[0] < 1 || rows[1] < 1)
                continue;
            const PendingPlace &p = pending.at(k);
            QString now = p.note;
            now.replace(p.named, GapPlaces::rowsPlaced(p.named, p.tables, QString::fromUtf8(fields.at(1)), pages, rows,
                                                            p.lastTable == 0 || p.lastTable == p.table, p.lastNamed));
            repairNotes.retell(p.note, now);
            continue;
        }
        bool numbered = false, paged = false;
        const int k = fields.size() == 3 ? fields.at(0).toInt(&numbered) : -1;
        const int page = fields.size() == 3 ? fields.at(2).toInt(&paged) : 0;
        const QString frame = fields.size() == 3 ? QString::fromUtf8(fields.at(1)) : QString();
        if (!numbered || !paged || k < 0 || k >= pending.size() || page < 1 || frame.isEmpty())
            continue;
        const PendingPlace &p = pending.at(k);
        QString now = p.note;
        now.replace(p.named, !p.inCell
                                 ? QStringLiteral("the story in frame %1 on page %2 of the rebuilt document%3")
                                       .arg(frame)
                                       .arg(page)
                                       .arg(p.tables.isEmpty() ? QString() : QStringLiteral(", ") + p.tables)
                                 : QStringLiteral("%1 (in frame %2 on page %3 of the rebuilt document)")
                                       .arg(throughLastTable(p), frame).arg(page));
        repairNotes.retell(p.note, now);
    }
}
