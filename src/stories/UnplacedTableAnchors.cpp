// Tables whose anchors were lost with the story's anchored objects, placed
// again at the table characters of its text (UnplacedTableAnchors.h).
#include "stories/UnplacedTableAnchors.h"

#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryReaderState.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace StoryReading {

namespace {

constexpr ushort TableCharacter = 0x16;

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

// The texts of `table`'s cells, one per cell of its grid, each whole and
// closed by its paragraph end; empty when they cannot be told apart.
QStringList cellTexts(const DocumentRebuild &r, const StoryContext::UnplacedTable &table)
{
    const tableRowColumn *grid = nullptr;
    for (const tableRowColumn &t : r.tableList)
        if (t.tableId == table.id)
            grid = &t;
    if (!grid || table.texts.isEmpty() || cellsAfterMerges(*grid) != table.texts.size())
        return {};
    QStringList out;
    for (const auto &span : table.texts) {
        const QString text = orphanText(span.first, span.second);
        if (text.isNull() || !text.endsWith(QLatin1Char('\r')) || text.contains(QChar(StoryText::Unread)))
            return {};
        out << text;
    }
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

} // namespace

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
    if (anchors.size() != tables.size())
        return;
    const QString story = TextFrameName.isEmpty() ? QStringLiteral("a story")
                                                  : QStringLiteral("the story in frame %1").arg(TextFrameName);
    QList<StoryContext::UnplacedTable> named;
    QList<QPair<qint64, qint64>> taken;
    for (int k = 0; k < tables.size(); ++k) {
        const StoryContext::UnplacedTable &t = tables.at(k);
        const QStringList texts = cellTexts(r, t);
        if (texts.isEmpty()) {
            named << t;
            continue;
        }
        objectapplypos table;
        table.isTable = true;
        table.objectId = t.id;
        table.textPosition = quint32(anchors.at(k));
        for (int c = 0; c < texts.size(); ++c) {
            objectapplypos::table cell;
            cell.text = texts.at(c);
            cell.textLength = clampCount(StoryText::storedCount(texts.at(c)));
            cell.cellIndex = c;
            cell.tableId = qint32(t.id);
            table.cells.append(cell);
        }
        taken += t.texts;
        // The objects keep the order of their anchors, which is the order
        // of their texts after the main text.
        int at = 0;
        while (at < r.anchoredObjects.size() && r.anchoredObjects.at(at).textPosition <= table.textPosition)
            ++at;
        r.anchoredObjects.insert(at, table);
        quint32 rows = 0, columns = 0;
        for (const tableRowColumn &g : qAsConst(r.tableList))
            if (g.tableId == t.id) {
                rows = g.totalRowCount;
                columns = g.columnCount;
            }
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
    tables = named;
    keepAsObjectTexts(taken);
}

} // namespace StoryReading
