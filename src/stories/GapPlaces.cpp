#include "stories/GapPlaces.h"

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

QList<Segment> segmentsOf(const QList<objectapplypos> &objects)
{
    QList<Segment> out;
    qint64 at = 0;
    for (int k = 0; k < objects.size(); ++k) {
        const objectapplypos &o = objects.at(k);
        if (!o.isTable) {
            out.append({k, -1, at, qint64(o.textLength)});
            at += o.textLength;
            continue;
        }
        for (int c = 0; c < o.cells.size(); ++c) {
            const qint64 length = qMax<qint64>(0, o.cells.at(c).textLength);
            out.append({k, c, at, length});
            at += length;
        }
    }
    return out;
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
    for (const Segment &s : segmentsOf(objects)) {
        if (p < s.start + s.length) {
            if (p >= s.start) {
                h.object = s.object;
                h.cell = s.cell;
                h.offset = p - s.start;
            }
            break;
        }
    }
    return h;
}

QString textBefore(const QList<objectapplypos> &objects, const Holder &holder)
{
    if (holder.object < 0 || holder.object >= objects.size())
        return QString();
    const objectapplypos &o = objects.at(holder.object);
    const QString &text = holder.cell < 0 ? o.text
        : holder.cell < o.cells.size()    ? o.cells.at(holder.cell).text
                                          : QString();
    return text.left(int(qBound<qint64>(0, holder.offset, text.size())));
}

TableSpan tablesOf(const QList<objectapplypos> &objects, qint64 mainLength, const Stretches &unknown, qint64 at,
                   qint64 characters)
{
    TableSpan span;
    const qint64 p = amongObjects(mainLength, unknown, at, true);
    const QList<Segment> segments = segmentsOf(objects);
    // The last text that ends where the lost ones begin, and the first that
    // begins after them (the lost texts are no object's: they take no room).
    int before = -1;
    int after = -1;
    if (p >= 0) {
        for (int i = 0; i < segments.size(); ++i) {
            const Segment &s = segments.at(i);
            if (s.start + s.length <= p && (s.start < p || s.length > 0 || before < 0))
                before = i;
            if (characters >= 0 && s.start >= p && s.length > 0 && i > before) {
                after = i;
                break;
            }
        }
    }
    const int fromObject = before >= 0 ? segments.at(before).object : 0;
    const int toObject = after >= 0 ? segments.at(after).object : int(objects.size()) - 1;
    for (int k = fromObject; k <= toObject && k < objects.size(); ++k) {
        if (!objects.at(k).isTable)
            continue;
        if (span.firstObject < 0)
            span.firstObject = k;
        span.lastObject = k;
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
                   const int rows[2], bool oneTable)
{
    const QString pagesText = pages[0] == pages[1] ? QStringLiteral("page %1").arg(pages[0])
                                                   : QStringLiteral("pages %1 to %2").arg(pages[0]).arg(pages[1]);
    QString what = tables;
    if (what.isEmpty() && !oneTable)
        what = QStringLiteral("from row %1 of its table to row %2 of a table after it").arg(rows[0]).arg(rows[1]);
    else if (what.isEmpty())
        what = rows[0] == rows[1] ? QStringLiteral("row %1").arg(rows[0])
                                  : QStringLiteral("rows %1 to %2").arg(rows[0]).arg(rows[1]);
    return QStringLiteral("%1 (%2, in frame %3 on %4 of the rebuilt document)").arg(named, what, frame, pagesText);
}

} // namespace GapPlaces
