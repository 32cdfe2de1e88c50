// The table branch of the anchored-object walk: the table read for the
// anchored object, rebuilt at its anchor in the story of the frame being
// filled (or, for a table inside a table cell, in that cell of the table
// rebuilt before it), then its merges, then its cells, each a script of its
// own.
#include "rebuild/DocumentRebuild.h"
#include "platform/Paths.h"
#include "reader/ImageExtraction.h"
#include "reader/RawRecoveryText.h"
#include "script/ScriptWriting.h"
#include "reader/StoryText.h"
#include "stories/StoryKeptTexts.h"
#include "tables/TableScripts.h"
#include "script/NoteWording.h"

#include <QFile>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <limits>

namespace {

using CellText = DocumentRebuild::AnchoredWalkState::CellText;

// Where the cell texts lie: they follow the main text in the order of the
// objects, a table's cell by cell, as the story reader divided them. Made
// once per story, so that every table looks its cells up in it.
void knowCellTexts(DocumentRebuild::AnchoredWalkState &walk, const QList<objectapplypos> &objects)
{
    if (walk.cellTextsKnown)
        return;
    walk.cellTextsKnown = true;
    if (walk.textsStart < 0)
        return;
    qint64 at = walk.textsStart;
    for (int k = 0; k < objects.size(); ++k) {
        const objectapplypos &o = objects.at(k);
        if (o.isInlineGraphic && !o.isInlineMedia)
            walk.imageAnchors.append(o.textPosition);
        else if (o.isAnchoredFrame && !o.isInlineMedia)
            walk.frameAnchors.append(o.textPosition);
        if (!o.isTable) {
            at += o.textLength;
            continue;
        }
        if (!walk.firstCellText.contains(o.objectId))
            walk.firstCellText.insert(o.objectId, walk.cellTexts.size());
        for (int c = 0; c < o.cells.size(); ++c) {
            const qint64 length = qMax<qint64>(0, o.cells.at(c).textLength);
            walk.cellTexts.append({at, length, k, c});
            at += length;
        }
    }
    std::sort(walk.imageAnchors.begin(), walk.imageAnchors.end());
    std::sort(walk.frameAnchors.begin(), walk.frameAnchors.end());
}

// The cell text that holds stored position `position`, or none.
const CellText *cellHolding(const DocumentRebuild::AnchoredWalkState &walk, qint64 position)
{
    const auto after = std::upper_bound(walk.cellTexts.cbegin(), walk.cellTexts.cend(), position,
                                        [](qint64 p, const CellText &t) { return p < t.start; });
    if (after == walk.cellTexts.cbegin())
        return nullptr;
    const CellText &t = *(after - 1);
    return position < t.start + t.length ? &t : nullptr;
}

// The cells (their numbers in the object's list) of table object `objectId`
// whose text holds one of `anchors` (ascending stored positions): an image
// anchored there goes into the cell.
QSet<int> cellsAnchoring(const DocumentRebuild::AnchoredWalkState &walk, quint32 objectId, const QVector<qint64> &anchors)
{
    QSet<int> out;
    const int first = walk.firstCellText.value(objectId, -1);
    if (anchors.isEmpty() || first < 0)
        return out;
    const int object = walk.cellTexts.at(first).object;
    for (int i = first; i < walk.cellTexts.size() && walk.cellTexts.at(i).object == object; ++i) {
        const CellText &t = walk.cellTexts.at(i);
        const auto anchor = std::lower_bound(anchors.cbegin(), anchors.cend(), t.start);
        if (anchor != anchors.cend() && *anchor < t.start + t.length)
            out.insert(t.cell);
    }
    return out;
}

// Keeps the runs of rows or columns within `count`.
template <typename Run>
void keepRuns(QList<Run> &runs, qint64 count)
{
    QList<Run> kept;
    for (Run r : runs) {
        if (count <= 0)
            break;
        r.repeatCount = quint32(qMin<qint64>(r.repeatCount, count));
        count -= r.repeatCount;
        kept.append(r);
    }
    runs = kept;
}

// A grid whose counts are more than a table has: the table is made in the
// shape its `texts` cell texts fill, a count that was within the limits
// kept (the other reckoned from it), one column when both were beyond them.
// Its header and footer rows and merges go with the damaged counts.
void fitToCellTexts(tableRowColumn &t, qint64 texts)
{
    using namespace TableLimits;
    texts = qMax<qint64>(1, texts);
    qint64 rows = qMax<qint64>(1, t.totalRowCount);
    qint64 columns = qMax<qint64>(1, t.columnCount);
    if (t.columnsBeyondLimits && !t.rowsBeyondLimits) {
        rows = qMin<qint64>(rows, kMaxBodyRows);
        columns = qBound<qint64>(1, (texts + rows - 1) / rows, kMaxColumns);
    } else {
        if (t.columnsBeyondLimits)
            columns = 1;
        rows = qBound<qint64>(1, (texts + columns - 1) / columns, kMaxBodyRows);
    }
    t.headerRowCount = t.footerRowCount = 0;
    t.totalRowCount = t.bodyRowCount = quint32(rows);
    t.columnCount = quint32(columns);
    t.rowMergeCells.clear();
    t.columnMergeCells.clear();
    keepRuns(t.rows, rows);
    keepRuns(t.columns, columns);
}

// The table InDesign made, as the table script answered (`known` false when
// it did not).
struct MadeGrid {
    bool known = false;
    qint64 header = 0, body = 0, footer = 0, columns = 0;
};

MadeGrid madeGrid(const QString &answers)
{
    MadeGrid m;
    QFile file(answers);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return m;
    const QList<QByteArray> fields = file.readLine(256).trimmed().split('\t');
    file.close();
    QFile::remove(answers);
    if (fields.size() != 4)
        return m;
    bool ok[4] = {};
    m.header = fields.at(0).toLongLong(&ok[0]);
    m.body = fields.at(1).toLongLong(&ok[1]);
    m.footer = fields.at(2).toLongLong(&ok[2]);
    m.columns = fields.at(3).toLongLong(&ok[3]);
    m.known = ok[0] && ok[1] && ok[2] && ok[3] && m.header >= 0 && m.body >= 0 && m.footer >= 0 && m.columns >= 0;
    return m;
}

bool smallerThanStored(const tableRowColumn &t, const MadeGrid &m)
{
    return m.known
        && (m.header < t.headerRowCount || m.body < t.bodyRowCount || m.footer < t.footerRowCount
            || m.columns < t.columnCount);
}

// A table made smaller than its grid: the stored cells that keep their
// places in it are those of its leading rows that were all made (header rows,
// then body rows, then footer rows, as far as each part came whole, with all
// their columns); the merges within those rows are kept, and a merge that
// reaches past them ends them at its first row. Returns how many rows keep
// their places; `t` keeps the merges within them.
qint64 keepMadeRows(tableRowColumn &t, const MadeGrid &m)
{
    qint64 rows = 0;
    if (m.columns == t.columnCount) {
        rows = qMin<qint64>(t.headerRowCount, m.header);
        if (m.header == t.headerRowCount) {
            rows += qMin<qint64>(t.bodyRowCount, m.body);
            if (m.body == t.bodyRowCount)
                rows += qMin<qint64>(t.footerRowCount, m.footer);
        }
    }
    for (bool cut = true; cut;) {
        cut = false;
        for (const QList<tableRowColumn::mergecell> *list : {&t.rowMergeCells, &t.columnMergeCells})
            for (const tableRowColumn::mergecell &merge : *list)
                if (merge.firstRow < rows && qint64(merge.firstRow) + merge.rowSpan > rows) {
                    rows = merge.firstRow;
                    cut = true;
                }
    }
    for (QList<tableRowColumn::mergecell> *list : {&t.rowMergeCells, &t.columnMergeCells}) {
        QList<tableRowColumn::mergecell> kept;
        for (const tableRowColumn::mergecell &merge : qAsConst(*list))
            if (qint64(merge.firstRow) + merge.rowSpan <= rows)
                kept.append(merge);
        *list = kept;
    }
    return rows;
}

// Whether an anchored object has text of its own among the texts that
// follow the main text.
bool carriesText(const objectapplypos &o)
{
    if (o.isTable)
        return !o.cells.isEmpty();
    return (o.isNote || o.isFootnote || o.isHiddenText) && o.textLength > 0;
}

// The objects of `objects` after `object` (in their order, which is the
// anchors' order in the text), or none past the end.
template <typename F>
const objectapplypos *firstAfter(const QList<objectapplypos> &objects, const objectapplypos &object, F &&found)
{
    bool after = false;
    for (const objectapplypos &o : objects) {
        if (after) {
            if (found(o))
                return &o;
        } else {
            after = o.textPosition == object.textPosition && o.objectId == object.objectId;
        }
    }
    return nullptr;
}

// A later anchor of the table whose first anchor `head` is (one at a
// continuation of its table character): the first that names a table
// `read`, else the first that holds cells' texts; none when neither does.
template <typename Read>
const objectapplypos *laterAnchorOf(const QList<objectapplypos> &objects, const StoryText::Written &story,
                                    const objectapplypos &head, Read &&read)
{
    const qint64 character = story.tableOf(head.textPosition);
    const auto ofTable = [&](const objectapplypos &o) {
        return o.isTable && o.textPosition > head.textPosition && story.tableOf(o.textPosition) == character;
    };
    if (const objectapplypos *named = firstAfter(objects, head, [&](const objectapplypos &o) {
            return ofTable(o) && read(o.objectId);
        }))
        return named;
    return head.cells.isEmpty()
        ? firstAfter(objects, head, [&](const objectapplypos &o) { return ofTable(o) && !o.cells.isEmpty(); })
        : nullptr;
}

// The anchor, after `object`, of a table whose record was lost (at a table
// character, its group naming no table read, no cells' texts of its own),
// with no object between them that has texts of its own (their texts would
// belong to other objects then): where the table named for `object` goes.
template <typename Read>
const objectapplypos *lostTableAnchorAfter(const QList<objectapplypos> &objects, const StoryText::Written &story,
                                           const objectapplypos &object, Read &&read)
{
    bool textBetween = false;
    const objectapplypos *owner = firstAfter(objects, object, [&](const objectapplypos &o) {
        if (textBetween)
            return false;
        const bool lostHead = o.isTable && qint64(o.textPosition) < story.storedLength()
            && story.tableOf(o.textPosition) == qint64(o.textPosition) && !read(o.objectId) && o.cells.isEmpty()
            && !laterAnchorOf(objects, story, o, read);
        textBetween = !lostHead && carriesText(o);
        return lostHead;
    });
    return textBetween ? nullptr : owner;
}

// Cell `index` of a written table in the words of a note: its row and
// column where the grid has no merges (InDesign numbers the cells of a
// merged grid otherwise), counted from 1, and the table's name, record and
// grid.
QString cellInWords(const DocumentRebuild::AnchoredWalkState::WrittenTable &t, qint64 index)
{
    QString cell = QStringLiteral("cell %1").arg(index + 1);
    if (!t.merged && t.columns > 0)
        cell += QStringLiteral(" (row %1, column %2)").arg(index / t.columns + 1).arg(index % t.columns + 1);
    return QStringLiteral("%1 of table %2 (record %3, %4 and %5)")
        .arg(cell, t.name)
        .arg(t.record)
        .arg(counted(t.rows, "row", "rows"), counted(t.columns, "column", "columns"));
}

} // namespace

DocumentRebuild::CellPlace DocumentRebuild::PlaceInCell(const objectapplypos &object, AnchoredWalkState &walk)
{
    CellPlace out;
    knowCellTexts(walk, anchoredObjects);
    const CellText *place = qint64(object.textPosition) >= walk.textsStart && walk.textsStart >= 0
        ? cellHolding(walk, object.textPosition)
        : nullptr;
    if (!place)
        return out;
    out.inCell = true;
    const objectapplypos &holder = anchoredObjects.at(place->object);
    const auto outer = walk.writtenTables.constFind(holder.objectId);
    const qint64 index = holder.cells.at(place->cell).cellIndex;
    if (outer == walk.writtenTables.constEnd()) {
        out.lost = QStringLiteral("the table whose cell holds it was not rebuilt");
    } else if (index < 0 || index >= outer->cells) {
        out.lost = QStringLiteral("the cell that holds it is not in its table");
    } else {
        out.named = cellInWords(*outer, index);
        out.holder = TableScripts::cellHolder(outer->address, index);
        out.absolute = TableScripts::cellHolder(outer->absolute, index);
        const qint64 offset = qint64(object.textPosition) - place->start;
        out.cell = qMakePair(place->object, place->cell);
        out.position = StoryText::Written(holder.cells.at(place->cell).text).at(offset)
            + walk.cellInserted.value(out.cell, 0);
    }
    return out;
}

namespace {

// What the anchor `object` stands for: a table of the story's tables (taken
// out of tableList into tableinfo), one whose record is lost (named by the
// anchor, whose record and cells' texts `object` then holds), or nothing
// here (an anchor of a table rebuilt or named at another anchor).
enum class AnchorTable { Taken, NotRead, Elsewhere };

// Where the story reader kept texts of a table's cells in the story's text.
QString whereKept(const objectapplypos &object)
{
    return object.keptAtStoryEnd ? QStringLiteral("at the end of the story's text")
                                 : QStringLiteral("in the story's text right after the paragraph of its anchor");
}

// The words of a table's cells, for the note that names it lost (empty when
// they are too few to quote), and where they are kept when the story reader
// kept them in the story's text.
QString whatItsCellsHeld(const objectapplypos &object)
{
    QStringList texts;
    for (const objectapplypos::table &cell : object.cells)
        texts << StoryText::cellText(cell.text);
    const QString words = texts.join(QLatin1Char(' ')).simplified();
    QString held;
    if (object.cellTextsKept) {
        held += QStringLiteral(" The texts of its cells are kept %1, a paragraph each.")
                    .arg(whereKept(object));
        if (!words.isEmpty())
            held += QStringLiteral(" They held: \"%1\" (%2).")
                        .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
    } else if (RawRecoveryText::worthAPage(words))
        held += QStringLiteral(" Its cells held: \"%1\" (%2).")
                    .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
    if (RawRecoveryText::salvaged(words))
        held += QStringLiteral(" Raw Recovery salvages it.");
    return held;
}

AnchorTable tableOfAnchor(DocumentRebuild &r, objectapplypos &object, DocumentRebuild::AnchoredWalkState &walk)
{
    const auto takeTable = [&r](quint32 id) {
        for (int i = 0; i < r.tableList.size() && !bProsStop; ++i) {
            if (r.tableList.at(i).tableId == id) {
                tableinfo = r.tableList.takeAt(i);
                r.tablesTaken.insert(id);
                return true;
            }
        }
        return false;
    };
    const auto read = [&r](quint32 id) { return r.TableRead(id); };
    // A table that breaks across threaded frames is anchored at its table
    // character and again at the continuation character where each later
    // frame takes it on: all its anchors are one table, rebuilt at the
    // first. When the first anchor's record is lost, a later anchor that
    // names the table still names it; when a later one is lost, the table is
    // no less rebuilt (or named lost) at the first.
    const qint64 tableCharacter = walk.story && qint64(object.textPosition) < walk.story->storedLength()
        ? walk.story->tableOf(object.textPosition)
        : -1;
    const auto relocated = walk.relocatedTables.constFind(object.textPosition);
    if (relocated != walk.relocatedTables.cend()) {
        object.objectId = relocated->objectId;
        object.cells = relocated->cells;
        object.cellTextsKept = relocated->cellTextsKept;
        object.surplusTextsKept = relocated->surplusTextsKept;
        object.unsureTextsKept = relocated->unsureTextsKept;
        object.keptAtStoryEnd = relocated->keptAtStoryEnd;
    } else if (tableCharacter >= 0 && tableCharacter != qint64(object.textPosition)
               && walk.tableCharacters.contains(tableCharacter) && read(object.objectId)) {
        // An anchor on a continuation of a table rebuilt (or named) at its
        // first anchor, named for another table: it is no anchor of that
        // table. The lengths of the cells' texts named it for an anchor whose
        // record was lost, and the first such anchor took it, a further
        // anchor of a table before its own: the table goes to its own
        // anchor, the first lost one at a table character of its own.
        const objectapplypos *owner = lostTableAnchorAfter(r.anchoredObjects, *walk.story, object, read);
        if (owner) {
            walk.relocatedTables.insert(owner->textPosition, object);
            return AnchorTable::Elsewhere;
        }
    }
    bool matched = takeTable(object.objectId);
    if (!matched && tableCharacter >= 0) {
        if (walk.tableCharacters.contains(tableCharacter))
            return AnchorTable::Elsewhere;
        // A later anchor of it that names a table read gives the table; one
        // that names a table not read (the lengths of the cells' texts name
        // it too) gives the record and the cells' texts the note names.
        if (const objectapplypos *later = laterAnchorOf(r.anchoredObjects, *walk.story, object, read)) {
            object.objectId = later->objectId;
            object.cells = later->cells;
            object.cellTextsKept = later->cellTextsKept;
            object.surplusTextsKept = later->surplusTextsKept;
            object.unsureTextsKept = later->unsureTextsKept;
            object.keptAtStoryEnd = later->keptAtStoryEnd;
            matched = takeTable(object.objectId);
        }
    }
    if (tableCharacter >= 0)
        walk.tableCharacters.insert(tableCharacter);
    return matched ? AnchorTable::Taken : AnchorTable::NotRead;
}

// Where texts kept after the table anchored at stored position `anchor`
// go in the story's text as written: right after the paragraph that holds
// the anchor (`stored`, the stored position after its return; `unit`, where
// the texts kept there before begin), or, when that paragraph is the
// story's last and not closed, at the end of the story's text (`stored` its
// stored length, `unit` its end). None when the anchor is not in the text.
struct KeptPlace {
    bool found = false;
    bool atEnd = false;
    qint64 stored = 0;
    qint64 unit = 0;
};

KeptPlace keptPlace(const StoryText::Written &story, qint64 anchor)
{
    KeptPlace out;
    const qint64 length = story.storedLength();
    if (anchor < 0 || anchor >= length)
        return out;
    const QString &text = story.text();
    const qint64 mainEnd = qMin<qint64>(story.insertedAt(length), text.size());
    const qint64 from = story.at(anchor);
    const qint64 paragraphEnd = from < mainEnd ? text.indexOf(QLatin1Char('\r'), int(from)) : -1;
    if (paragraphEnd < 0 || paragraphEnd >= mainEnd) {
        out.found = true;
        out.atEnd = true;
        out.stored = length;
        out.unit = story.at(length);
        return out;
    }
    // The stored character written there: the last whose place is not past it.
    qint64 low = anchor, high = length - 1;
    while (low < high) {
        const qint64 middle = low + (high - low + 1) / 2;
        if (story.at(middle) <= paragraphEnd)
            low = middle;
        else
            high = middle - 1;
    }
    const qint64 after = low + 1;
    if (story.at(low) != paragraphEnd || story.insertedAt(after) != paragraphEnd + 1)
        return out;
    out.found = true;
    out.stored = after;
    out.unit = paragraphEnd + 1;
    return out;
}

// The texts (stored, each closed by its paragraph end) as paragraphs of
// the text they are kept in, in their order: what carries no text left out.
QStringList asParagraphs(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts) {
        QString written = StoryText::Written(text).text();
        if (written.trimmed().isEmpty())
            continue;
        if (written.endsWith(QLatin1Char('\r')))
            written.chop(1);
        out << written;
    }
    return out;
}

} // namespace

QString DocumentRebuild::KeepCellTextsAfterTable(const QStringList &texts, const objectapplypos &object,
                                                 const CellPlace &place, qint64 storedAt, AnchoredWalkState &walk)
{
    const QStringList paragraphs = asParagraphs(texts);
    if (paragraphs.isEmpty() || bProsStop)
        return QString();
    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    if (place.inCell) {
        // At the end of the outer cell's text: what is anchored in that
        // text lies before it and keeps its place.
        if (place.holder.isEmpty() || place.named.isEmpty())
            return QString();
        const QString text = QLatin1Char('\r') + paragraphs.join(QLatin1Char('\r'));
        if (!CreateJSXFile(TableScripts::keptTextsScript(frame, place.holder, -1, text)))
            return QString();
        return QStringLiteral("at the end of the text of %1").arg(place.named);
    }
    if (walk.story != &writtenStory)
        return QString();
    const KeptPlace at = keptPlace(writtenStory, object.textPosition);
    if (!at.found)
        return QString();
    QString text;
    qint64 unit = at.unit;
    if (at.atEnd && at.unit > 0 && at.unit <= writtenStory.text().size()
        && writtenStory.text().at(int(at.unit - 1)) != QLatin1Char('\r')) {
        // The story's last paragraph is not closed: they begin paragraphs
        // of their own after it, and it stays the last paragraph's way.
        text = QLatin1Char('\r') + paragraphs.join(QLatin1Char('\r'));
    } else {
        text = paragraphs.join(QLatin1Char('\r')) + QLatin1Char('\r');
        if (!at.atEnd) {
            // Among the texts kept there, in the order they were read.
            unit += StoryReading::keptUnitsReadBefore(at.stored, storedAt);
            const QMap<qint64, qint64> ours = walk.keptTexts.value(at.stored);
            for (auto kept = ours.cbegin(); kept != ours.cend() && kept.key() < storedAt; ++kept)
                unit += kept.value();
        }
    }
    const qint64 position = unit + walk.insertedChars;
    if (!CreateJSXFile(TableScripts::keptTextsScript(frame, QString(), position, text, at.atEnd)))
        return QString();
    // The characters after them move on: the objects anchored there, the
    // story's end, the notes waiting for a character's place and the text
    // hyperlinks, all counted through the written text.
    writtenStory.insert(at.stored, unit, text);
    walk.keptTexts[at.stored][storedAt] += text.size();
    if (walk.storyLength >= 0)
        walk.storyLength += text.size();
    MoveNotesAtCharacters(position, text.size());
    return QStringLiteral("in the story's text right after the table");
}

void DocumentRebuild::WriteTextTable(const objectapplypos &anchor, AnchoredWalkState &walk)
{
    if (bProsStop)
        return;
    objectapplypos object = anchor;
    const AnchorTable found = tableOfAnchor(*this, object, walk);
    if (found == AnchorTable::Elsewhere)
        return;
    const bool matched = found == AnchorTable::Taken;
    const QString name = TableScripts::tableName(TextFrameName, walk.tables);
    ++walk.tables;

    if (!matched) {
        // Its record (or the anchor's, which names it) is missing or lies on
        // a page that is gone: the table cannot be made, and its cells' texts
        // are named so that what is lost is known; a table anchored in a cell
        // of a table rebuilt before it names that cell too.
        const QString inCell = PlaceInCell(object, walk).named;
        const QString note = QStringLiteral("A table anchored in the text of frame %1 at character %2%3 could not be "
                                            "read (record %4 is missing or damaged); it is not rebuilt.")
                                 .arg(TextFrameName)
                                 .arg(object.textPosition)
                                 .arg(inCell.isEmpty()
                                          ? QString()
                                          : QStringLiteral(", in the text of %1, which comes back without it,")
                                                .arg(inCell))
                                 .arg(object.objectId)
            + whatItsCellsHeld(object);
        repairNotes.add(RepairNote::lost("table").withRecord(object.objectId).withFrame(TextFrameName).withText(
            note));
        return;
    }

    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    // Where the table goes: its place in the story, or, when its anchor lies
    // in the text of a cell of a table rebuilt before it, that place in the
    // cell.
    TableScripts::Target target(name);
    TableScripts::Target reached(name, ScriptWriting::frameExpression(frame.onMaster, frame.mp, frame.sp, frame.name)
                                           + QStringLiteral(".parentStory"));
    qint64 position = walk.storyPosition(object);
    QString lost;
    const bool inStory = walk.storyLength < 0 || position <= walk.storyLength + walk.insertedChars;
    const CellPlace place = PlaceInCell(object, walk);
    // The story's text holds a placeholder for the table where its table
    // character was read. An anchor whose character could not be read (or is
    // no table character) has none: the table goes in before the character
    // that stands there, and the text after it moves on by one. Tables
    // anchored in one stretch that could not be read all land where that
    // stretch stands, one after the other in their stored order.
    bool placeholder = true;
    bool inUnread = false;
    if (place.inCell) {
        lost = place.lost;
        target.holder = place.holder;
        reached.holder = place.absolute;
        position = place.position;
    } else if (!inStory && walk.textsStart >= 0 && qint64(object.textPosition) >= walk.textsStart) {
        // Its anchor lies among the texts that follow the main text, in none
        // whose place is known: it stood in a cell (or a note or footnote),
        // and the story's running text is no place of its.
        lost = QStringLiteral("its anchor (character %1 as stored) lies after the story's main text, in the text of "
                              "a table cell, note or footnote whose place is not known: it stood inside one, not in "
                              "the running text")
                   .arg(object.textPosition);
    } else if (!inStory) {
        lost = QStringLiteral("its place lies outside the story's text");
    } else if (walk.story && qint64(object.textPosition) < walk.story->storedLength()) {
        placeholder = walk.story->tableOf(object.textPosition) == qint64(object.textPosition);
        inUnread = walk.story->unread(object.textPosition);
    }
    if (!lost.isEmpty()) {
        // Named by its record and its cells' words: several tables of one
        // size may be lost in one story.
        repairNotes.add(RepairNote::lost("table").withRecord(tableinfo.tableId).withFrame(TextFrameName).withText(
            QStringLiteral("A table (record %1) of %2 and %3 in frame %4 was not rebuilt: %5.")
                    .arg(tableinfo.tableId)
                    .arg(counted(tableinfo.totalRowCount, "row", "rows"),
                         counted(tableinfo.columnCount, "column", "columns"), TextFrameName, lost)
            + whatItsCellsHeld(object)));
        return;
    }

    if (tableinfo.rowsBeyondLimits || tableinfo.columnsBeyondLimits) {
        fitToCellTexts(tableinfo, object.cells.size());
        repairNotes.add(RepairNote::changed("table").withRecord(tableinfo.tableId).withFrame(TextFrameName).withText(
            QStringLiteral("Table %1 in frame %2 listed %3 and %4, more than an InDesign table has (%5 rows, "
                           "%6 columns): it is rebuilt as %7 and %8, the cells its %9 fill, without header, "
                           "footer or merged cells.")
                .arg(name, TextFrameName, counted(tableinfo.rowsRead, "row", "rows"),
                     counted(tableinfo.columnsRead, "column", "columns"))
                .arg(TableLimits::kMaxRows)
                .arg(TableLimits::kMaxColumns)
                .arg(counted(tableinfo.totalRowCount, "row", "rows"),
                     counted(tableinfo.columnCount, "column", "columns"),
                     counted(object.cells.size(), "cell text", "cell texts"))));
    }

    // The table takes the place of the placeholder its anchor has in the
    // text that holds it: that text is as long as before.
    const QString answers = Platform::workFile(QStringLiteral("TableGrid.txt"));
    QFile::remove(answers);
    CreateJSXFile(
        TableScripts::tableScript(frame, target, position, tableinfo, Platform::inDesignPath(answers), placeholder));
    if (!placeholder)
        ++walk.insertedChars;
    if (inUnread) {
        const QString named = QStringLiteral("the story in frame %1").arg(TextFrameName);
        const RepairNote note =
            RepairNote::changed("table").withRecord(tableinfo.tableId).withFrame(TextFrameName).withText(
                QStringLiteral("Table %1 (%2 and %3) moved: its anchor lay in text of %4 that could not be read "
                               "(stored character %5), so it is rebuilt where that text stands, at character %6 of "
                               "the rebuilt story, in its stored order among the tables anchored there.")
                    .arg(name, counted(tableinfo.totalRowCount, "row", "rows"),
                         counted(tableinfo.columnCount, "column", "columns"), named)
                    .arg(object.textPosition)
                    .arg(position));
        repairNotes.add(note);
        PlaceNoteAtCharacter(note.text, named, position);
    }
    const tableRowColumn stored = tableinfo;
    const MadeGrid grid = madeGrid(answers);
    const bool smaller = smallerThanStored(tableinfo, grid);
    // Of a table made smaller, the cells of the rows it made whole keep
    // their texts; the others' texts are named.
    qint64 cellCount = cellsAfterMerges(tableinfo);
    if (smaller) {
        const qint64 rows = keepMadeRows(tableinfo, grid);
        tableRowColumn kept = tableinfo;
        kept.totalRowCount = quint32(rows);
        cellCount = cellsAfterMerges(kept);
    }
    // The merges come before the texts: the texts are kept per cell of the
    // merged table, and InDesign numbers the cells of the merged table so.
    const QString merges = TableScripts::mergeScript(frame, target, tableinfo);
    if (!merges.isEmpty() && !bProsStop)
        CreateJSXFile(merges);
    AnchoredWalkState::WrittenTable made;
    made.address = TableScripts::address(target);
    made.absolute = TableScripts::address(reached);
    made.cells = cellCount;
    made.name = name;
    made.record = tableinfo.tableId;
    made.rows = tableinfo.totalRowCount;
    made.columns = tableinfo.columnCount;
    made.merged = !tableinfo.rowMergeCells.isEmpty() || !tableinfo.columnMergeCells.isEmpty();
    walk.writtenTables.insert(object.objectId, made);
    // The notes on gaps in its cells' texts ask where its rows stand once
    // the document is rebuilt, when the passes at the end may have moved
    // its frame to another spread: the frame is found by its name.
    QString byName = QStringLiteral("%1.parentStory").arg(ScriptWriting::frameByName(frame.name));
    if (place.inCell) {
        const objectapplypos &outer = anchoredObjects.at(place.cell.first);
        byName = TableScripts::cellHolder(writtenTableAddresses.value(outer.objectId),
                                          outer.cells.at(place.cell.second).cellIndex);
    }
    if (!place.inCell || writtenTableAddresses.contains(anchoredObjects.at(place.cell.first).objectId))
        writtenTableAddresses.insert(object.objectId, TableScripts::address(TableScripts::Target(name, byName)));
    // The entries of the cell formatting are the cells' own when there is
    // one for every cell; otherwise (documents keep one per row, or a few)
    // which cell an entry belongs to is not known, and only what they all
    // share, written to every cell, is used.
    QList<tableRowColumn::cellformat> formats =
        tableinfo.cellFormats.size() == cellsAfterMerges(stored) ? tableinfo.cellFormats : QList<tableRowColumn::cellformat>();
    if (formats.size() > cellCount)
        formats = formats.mid(0, int(cellCount));
    QStringList cutTexts; // the texts of cells the smaller table does not have
    // Of a grid that lost merged areas, the cells after the last merge read
    // may not be the stored ones: their texts are named, none given to
    // another cell.
    const qint64 sureCells = stored.mergesLost > 0 ? qMin(stored.sureCells, cellCount) : cellCount;
    QStringList unsureTexts;
    int unsureCells = 0;
    QSet<qint64> written;
    int beyond = 0; // cell texts the table has no cell for
    QStringList beyondTexts;
    const QSet<int> anchoredImages = cellsAnchoring(walk, object.objectId, walk.imageAnchors);
    const QSet<int> anchoredFrames = cellsAnchoring(walk, object.objectId, walk.frameAnchors);
    const int objectIndex = walk.firstCellText.contains(object.objectId)
        ? walk.cellTexts.at(walk.firstCellText.value(object.objectId)).object
        : -1;
    // The texts no cell of the made table holds that the story's text does
    // not hold yet (InDesign made the table smaller, or the story reader
    // could not keep them), in stored order: kept after the table once its
    // cells are written. Of a table that lost merges, the story reader kept
    // the texts of the cells from the first unsure one on.
    QStringList toKeep;
    int firstToKeep = -1;
    int cutToKeep = 0; // of them, the texts of cells the smaller table does not have
    const auto keep = [&](int c) {
        toKeep << object.cells.at(c).text;
        if (firstToKeep < 0)
            firstToKeep = c;
    };
    const qint64 storedCells = cellsAfterMerges(stored);
    const qint64 keptAsUnsure =
        stored.mergesLost > 0 && object.unsureTextsKept ? qMin(stored.sureCells, storedCells) : storedCells;
    for (int c = 0; c < object.cells.size(); ++c) {
        if (bProsStop)
            break;
        const objectapplypos::table &cell = object.cells.at(c);
        const qint64 index = cell.cellIndex;
        if (smaller && index >= cellCount && index < storedCells) {
            cutTexts << StoryText::cellText(cell.text);
            if (index < keptAsUnsure) {
                keep(c);
                ++cutToKeep;
            }
            continue;
        }
        if (index == objectapplypos::table::kUnplaced)
            continue; // named where its place was found unknown
        if (index < 0 || index >= cellCount) {
            ++beyond;
            beyondTexts << StoryText::cellText(cell.text);
            if (!object.surplusTextsKept && !object.cellTextsKept)
                keep(c);
            continue;
        }
        if (index >= sureCells) {
            ++unsureCells;
            const QString text = StoryText::cellText(cell.text);
            if (!text.isEmpty())
                unsureTexts << text;
            if (!object.unsureTextsKept)
                keep(c);
            continue;
        }
        const tableRowColumn::cellformat format =
            index >= 0 && index < formats.size() ? formats.at(int(index)) : tableRowColumn::cellformat();
        QString text = StoryText::cellText(cell.text);
        // A cell that holds just its image's anchor is the image's alone
        // (frames anchored beside it keep their places in its text).
        if (anchoredImages.contains(c) && !anchoredFrames.contains(c) && text.trimmed().isEmpty())
            text.clear();
        // An image cell (an image anchored in its text, or a cell whose text
        // is the four letters "FFFC", the form the cell list gives a cell that
        // stands for an image) takes the next image of the story's list, in
        // order.
        ImageExtraction::Extracted image;
        if ((anchoredImages.contains(c) || TableScripts::isImageCell(text)) && walk.tableImages < imageIds.size()) {
            image = ImageExtraction::extract(*this, imageIds.at(walk.tableImages), ImageExtraction::runFolder());
            ++walk.tableImages;
            if (!image.placeable()) {
                if (!image.path.isEmpty())
                    QFile::remove(image.path);
                image.path.clear();
                repairNotes.add(RepairNote::lost("image").withFrame(TextFrameName).withText(
                    QStringLiteral("The image of a cell of table %1 was left out: its data is not an "
                                                  "image or could not be found.")
                                       .arg(name)));
            }
        }
        CreateJSXFile(TableScripts::cellScript(frame, target, index, &text, format,
                                               image.path.isEmpty() ? QString() : image.inDesignPath));
        // Where the cell's stored text lies, for the text hyperlinks read
        // after the story: their ranges count the story's stored characters.
        const int first = walk.firstCellText.value(object.objectId, -1);
        if (first >= 0 && first + c < walk.cellTexts.size() && walk.cellTexts.at(first + c).cell == c)
            writtenCells.append({walk.cellTexts.at(first + c).start, walk.cellTexts.at(first + c).length,
                                 TableScripts::cellHolder(made.address, index), cell.text});
        if (!image.path.isEmpty()) {
            QFile::remove(image.path);
            // The image sits before the cell's text: what is anchored in
            // that text comes one character later.
            if (!text.isEmpty() && objectIndex >= 0)
                ++walk.cellInserted[qMakePair(objectIndex, c)];
        }
        written.insert(index);
    }
    const QString keptWhere = toKeep.isEmpty()
        ? QString()
        : KeepCellTextsAfterTable(toKeep, object, place,
                                  objectIndex >= 0 ? StoryReading::storedStartOfCell(*this, objectIndex, firstToKeep)
                                                   : std::numeric_limits<qint64>::max(),
                                  walk);
    if (smaller) {
        const QString words = cutTexts.join(QLatin1Char(' ')).simplified();
        QString note = QStringLiteral("Table %1 in frame %2 stores %3 (%4 header and %5 footer rows) and %6; InDesign "
                                      "made it %7 (%8 header and %9 footer rows) and %10: the rows and columns it did "
                                      "not make are left out")
                           .arg(name, TextFrameName, counted(stored.totalRowCount, "row", "rows"))
                           .arg(stored.headerRowCount)
                           .arg(stored.footerRowCount)
                           .arg(counted(stored.columnCount, "column", "columns"),
                                counted(grid.header + grid.body + grid.footer, "row", "rows"))
                           .arg(grid.header)
                           .arg(grid.footer)
                           .arg(counted(grid.columns, "column", "columns"));
        if (!cutTexts.isEmpty() && (cutToKeep == 0 || !keptWhere.isEmpty()))
            note += QStringLiteral("; the texts of their %1 are kept %2, a paragraph each")
                        .arg(counted(cutTexts.size(), "cell", "cells"),
                             cutToKeep > 0 ? keptWhere : QStringLiteral("in the story's text right after the table"));
        else if (!cutTexts.isEmpty())
            note += QStringLiteral(", with the texts of %1").arg(counted(cutTexts.size(), "cell", "cells"));
        note += QLatin1Char('.');
        if (!words.isEmpty())
            note += QStringLiteral(" They held: \"%1\" (%2).")
                        .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
        repairNotes.add(RepairNote::lost("table rows")
                            .withRecord(stored.tableId)
                            .withFrame(TextFrameName)
                            .withAmount(cutTexts.size())
                            .withText(note));
    }
    if (stored.mergesLost > 0) {
        const QString words = unsureTexts.join(QLatin1Char(' ')).simplified();
        QString note = QStringLiteral("Table %1 (record %2, %3 and %4) in frame %5 lost %6 of its %7 merged areas: "
                                      "part of its record could not be read, and which cells they merged is not "
                                      "known; the merges read are made, the others are not.")
                           .arg(name)
                           .arg(stored.tableId)
                           .arg(counted(stored.totalRowCount, "row", "rows"),
                                counted(stored.columnCount, "column", "columns"), TextFrameName)
                           .arg(stored.mergesLost)
                           .arg(stored.mergeCount);
        if (unsureCells > 0)
            note += QStringLiteral(" The %1 from row %2 on could not be placed: %3, no cell given another's text.")
                        .arg(counted(unsureCells, "cell", "cells"))
                        .arg(stored.unsureFromRow + 1)
                        .arg(unsureTexts.isEmpty() ? QStringLiteral("they are left empty")
                             : object.unsureTextsKept
                                 ? QStringLiteral("they are left empty and their %1 kept in the story's text right "
                                                  "after the table, in their stored order")
                                       .arg(counted(unsureTexts.size(), "text", "texts"))
                             : !keptWhere.isEmpty()
                                 ? QStringLiteral("they are left empty and their %1 kept %2, in their stored order")
                                       .arg(counted(unsureTexts.size(), "text", "texts"), keptWhere)
                                 : QStringLiteral("they are left empty and their %1 named")
                                       .arg(counted(unsureTexts.size(), "text", "texts")));
        if (!words.isEmpty())
            note += QStringLiteral(" They held: \"%1\" (%2).")
                        .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
        repairNotes.add(RepairNote::lost("cell text")
                            .withRecord(stored.tableId)
                            .withFrame(TextFrameName)
                            .withAmount(unsureTexts.size())
                            .withText(note));
    }
    if (beyond > 0) {
        const bool keptNow = !object.surplusTextsKept && !object.cellTextsKept && !keptWhere.isEmpty();
        QString note = object.surplusTextsKept || keptNow
            ? QStringLiteral("%1 of table %2 %3 kept %4, a paragraph each: the table has %5.")
                  .arg(counted(beyond, "cell text", "cell texts"), name, QLatin1String(beyond == 1 ? "is" : "are"),
                       keptNow                  ? keptWhere
                           : object.keptAtStoryEnd ? QStringLiteral("in the story's text at its end")
                                                   : QStringLiteral("in the story's text right after the table"),
                       counted(cellCount, "cell", "cells"))
            : QStringLiteral("%1 of table %2 %3 left out: the table has %4.")
                  .arg(counted(beyond, "cell text", "cell texts"), name, QLatin1String(beyond == 1 ? "was" : "were"),
                       counted(cellCount, "cell", "cells"));
        const QString words = beyondTexts.join(QLatin1Char(' ')).simplified();
        if (!words.isEmpty())
            note += QStringLiteral(" They held: \"%1\" (%2).")
                        .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
        repairNotes.add(RepairNote::lost("cell text").withFrame(TextFrameName).withAmount(beyond).withText(note));
    }
    // Cells that hold no text but formatting of their own.
    for (int i = 0; i < formats.size() && !bProsStop; ++i) {
        if (written.contains(i))
            continue;
        const QString script = TableScripts::cellScript(frame, target, i, nullptr, formats.at(i));
        if (script.contains(QLatin1String("try{")))
            CreateJSXFile(script);
    }
}
