#include "stories/GapPlaces.h"

#include "reader/StoryText.h"

#include <QVector>

#include <algorithm>

namespace GapPlaces {

namespace {

// One object text in the order the story keeps them: an object's own, or
// one cell's of a table.
struct Segment {
    int object;
    int cell; // -1: the object's own text
    qint64 start; // among the objects' texts, without the unknown stretches
    qint64 length;
};

// The segments of a story's objects, worked out once for them: its notes ask
// where each of its gaps lies in the same objects. With them, per segment the
// first from it on that holds text, and per object the first table from it
// on and the last up to it.
struct Segments {
    QList<Segment> list;
    QVector<int> nextWithText;
    QVector<int> nextTable, lastTable; // -1: none
};

// A list that shares its data with the one last asked for holds the same
// objects (a change to either would have detached it).
const Segments &segmentsOf(const QList<objectapplypos> &objects)
{
    static QList<objectapplypos> asked;
    static Segments out;
    static bool known = false;
    if (known && asked.isSharedWith(objects))
        return out;
    asked = objects;
    known = true;
    out = Segments();
    qint64 at = 0;
    for (int k = 0; k < objects.size(); ++k) {
        const objectapplypos &o = objects.at(k);
        if (!o.isTable) {
            out.list.append({k, -1, at, qint64(o.textLength)});
            at += o.textLength;
            continue;
        }
        for (int c = 0; c < o.cells.size(); ++c) {
            const qint64 length = qMax<qint64>(0, o.cells.at(c).textLength);
            out.list.append({k, c, at, length});
            at += length;
        }
    }
    out.nextWithText.resize(out.list.size() + 1);
    out.nextWithText[out.list.size()] = -1;
    for (int i = out.list.size() - 1; i >= 0; --i)
        out.nextWithText[i] = out.list.at(i).length > 0 ? i : out.nextWithText.at(i + 1);
    out.nextTable.resize(objects.size() + 1);
    out.lastTable.resize(objects.size());
    out.nextTable[objects.size()] = -1;
    for (int k = objects.size() - 1; k >= 0; --k)
        out.nextTable[k] = objects.at(k).isTable ? k : out.nextTable.at(k + 1);
    for (int k = 0; k < objects.size(); ++k)
        out.lastTable[k] = objects.at(k).isTable ? k : k > 0 ? out.lastTable.at(k - 1) : -1;
    return out;
}

// The segments follow each other, so where they begin and where they end
// never falls: the first that ends past `p`.
int firstEndingPast(const QList<Segment> &segments, qint64 p)
{
    return int(std::upper_bound(segments.cbegin(), segments.cend(), p,
                                [](qint64 at, const Segment &x) { return at < x.start + x.length; })
               - segments.cbegin());
}

// Stored position `at` among the objects' texts, or -1 when it lies in the
// main text or in a stretch no object is known for. With `withinAtStart`, a
// position inside such a stretch is taken where the stretch begins: the
// stretch takes no room among the objects' texts, so whatever it held
// stands there (stretches that follow each other are kept as one, and the
// gaps after the first begin inside it).
qint64 amongObjects(qint64 mainLength, const Stretches &unknown, qint64 at, bool withinAtStart = false)
{
    if (at < mainLength)
        return -1;
    qint64 out = at - mainLength;
    for (const auto &stretch : unknown) {
        if (stretch.first > at)
            break;
        if (stretch.second < 0 || at < stretch.first + stretch.second)
            return stretch.first == at || withinAtStart ? out - qMax<qint64>(0, at - stretch.first) : -1;
        out -= stretch.second;
    }
    return out;
}

} // namespace

Holder holderAt(const QList<objectapplypos> &objects, qint64 mainLength, const Stretches &unknown, qint64 at)
{
    Holder h;
    const qint64 p = amongObjects(mainLength, unknown, at);
    if (p < 0)
        return h;
    const QList<Segment> &segments = segmentsOf(objects).list;
    const int s = firstEndingPast(segments, p);
    if (s < segments.size() && p >= segments.at(s).start) {
        h.object = segments.at(s).object;
        h.cell = segments.at(s).cell;
        h.offset = p - segments.at(s).start;
    }
    return h;
}

qint64 amongObjectTexts(qint64 mainLength, const Stretches &unknown, qint64 at)
{
    return amongObjects(mainLength, unknown, at, true);
}

QString textBefore(const QList<objectapplypos> &objects, const Holder &holder)
{
    if (holder.object < 0 || holder.object >= objects.size())
        return QString();
    const objectapplypos &o = objects.at(holder.object);
    const QString &text = holder.cell < 0 ? o.text
        : holder.cell < o.cells.size()    ? o.cells.at(holder.cell).text
                                          : QString();
    return text.left(StoryText::unitsOf(text, holder.offset)); // the offset counts stored characters
}

TableSpan tablesOf(const QList<objectapplypos> &objects, qint64 mainLength, const Stretches &unknown, qint64 at,
                   qint64 characters)
{
    TableSpan span;
    const qint64 p = amongObjects(mainLength, unknown, at, true);
    const Segments &known = segmentsOf(objects);
    const QList<Segment> &segments = known.list;
    // The last text that ends where the lost ones begin, and the first that
    // begins after them (the lost texts are no object's: they take no room).
    // Of the texts that end at or before them, those of no length where they
    // begin come last and do not count, unless no text comes before them.
    int before = -1;
    int after = -1;
    if (p >= 0) {
        const int ended = firstEndingPast(segments, p);
        const int beginning = int(std::lower_bound(segments.cbegin(), segments.cend(), p,
                                                   [](const Segment &x, qint64 at) { return x.start < at; })
                                  - segments.cbegin());
        if (ended > 0)
            before = beginning >= ended ? ended - 1 : qMax(beginning - 1, 0);
        const int from = qMax(beginning, before + 1);
        if (characters >= 0 && from < segments.size())
            after = known.nextWithText.at(from);
    }
    const int fromObject = before >= 0 ? segments.at(before).object : 0;
    const int toObject = after >= 0 ? segments.at(after).object : int(objects.size()) - 1;
    if (fromObject <= toObject && fromObject < objects.size()) {
        const int last = qMin(toObject, int(objects.size()) - 1);
        const int first = known.nextTable.at(fromObject);
        if (first >= 0 && first <= last) {
            span.firstObject = first;
            span.lastObject = known.lastTable.at(last);
        }
    }
    if (span.firstObject < 0)
        return span;
    if (before >= 0 && segments.at(before).object == span.firstObject && segments.at(before).cell >= 0)
        span.firstCell = objects.at(span.firstObject).cells.at(segments.at(before).cell).cellIndex + 1;
    if (after >= 0 && segments.at(after).object == span.lastObject && segments.at(after).cell >= 0)
        span.lastCell = qMax<qint64>(0, objects.at(span.lastObject).cells.at(segments.at(after).cell).cellIndex - 1);
    if (span.firstObject == span.lastObject && span.lastCell >= 0 && span.lastCell < span.firstCell)
        span.lastCell = span.firstCell;
    return span;
}

QString rowsPlaced(const QString &named, const QString &tables, const QString &frame, const int pages[2],
                   const int rows[2], bool oneTable, const QString &lastTable)
{
    const QString pagesText = pages[0] == pages[1] ? QStringLiteral("page %1").arg(pages[0])
                                                   : QStringLiteral("pages %1 to %2").arg(pages[0]).arg(pages[1]);
    QString what = tables;
    if (what.isEmpty() && !oneTable)
        what = QStringLiteral("from row %1 of its table to row %2 of %3")
                   .arg(rows[0])
                   .arg(rows[1])
                   .arg(lastTable.isEmpty() ? QStringLiteral("a table after it") : lastTable);
    else if (what.isEmpty())
        what = rows[0] == rows[1] ? QStringLiteral("row %1").arg(rows[0])
                                  : QStringLiteral("rows %1 to %2").arg(rows[0]).arg(rows[1]);
    return QStringLiteral("%1 (%2, in frame %3 on %4 of the rebuilt document)").arg(named, what, frame, pagesText);
}

} // namespace GapPlaces
