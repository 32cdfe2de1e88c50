// Where a page item is and what shape it has: its item transform and rotation,
// the bounds and kind of its path, the offsets of grouped items and button
// images, and the size items of text frames and placed graphics. These
// handlers only collect; the frame, image and story writers combine the lists.
#include "reader/BlockWalk.h"
#include "script/ScriptWriting.h"
#include "reader/DocumentReader.h"

#include <QString>
#include <QVector>
#include <algorithm>
#include <cmath>

using ScriptWriting::toCoordinate;

namespace {

// Reduces a value to three decimals the way the frame writers expect it: the
// value formatted in fixed notation and parsed back.
double threeDecimals(double v)
{
    if (!std::isfinite(v))
        return v;
    return QString::number(v, 'f', 3).toDouble();
}

// The rotation of an item from the first two values of its transform.
double angleFromMatrix(double d1, double reducedD2)
{
    // asin is only defined from -1 to 1; a first value beyond that (a scaled
    // or damaged item) keeps the angle 0 rather than becoming "not a number".
    double angle = ScriptWriting::sineToDegrees(d1);
    if (std::isnan(angle))
        angle = 0;
    if (std::isnan(d1) || std::isnan(reducedD2))
        return angle;
    if (d1 >= 0) {
        if (reducedD2 < 0)
            angle = 90 - angle;
        else if (reducedD2 > 0)
            angle = angle - 90;
        else
            angle = 0;
    } else {
        if (reducedD2 <= 0)
            angle = 90 - angle;
        else
            angle = angle - 90;
    }
    return angle;
}

// The offset a group or button record stores after its first four values.
template <typename Offset>
Offset offsetRecord(BlockWalk &walk)
{
    walk.skip(32);
    Offset o;
    o.offsetX = toCoordinate(walk.readF64());
    o.offsetY = toCoordinate(walk.readF64());
    return o;
}

// The points of a path record after its sub-path count: each sub-path is a
// u32 count of points, the points, and a u16 that is 1 for an open path.
// A point is a u32 kind and its coordinates: a corner (kind 2) its anchor
// alone, the others (0 smooth, 1 corner with directions) the direction into
// it, its anchor and the direction out of it.
enum PathPointKind : quint32 { SmoothPoint = 0, DirectedCorner = 1, PlainCorner = 2 };
constexpr quint32 kPlainPointBytes = 4 + 2 * 8;
constexpr quint32 kDirectedPointBytes = 4 + 6 * 8;

struct PathPoint {
    double inX, inY, x, y, outX, outY;
};

// The extent of one coordinate of the cubic curve a, b, c, d (anchor,
// direction out, direction in, anchor) over t in [0, 1]: its ends, and the
// values where its derivative is zero.
void curveExtent(double a, double b, double c, double d, double &low, double &high)
{
    auto take = [&](double v) {
        low = qMin(low, v);
        high = qMax(high, v);
    };
    take(a);
    take(d);
    auto at = [&](double t) {
        const double u = 1 - t;
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
    };
    // B'(t) / 3 = qa t^2 + qb t + qc.
    const double qa = -a + 3 * b - 3 * c + d;
    const double qb = 2 * (a - 2 * b + c);
    const double qc = b - a;
    auto inside = [&](double t) {
        if (t > 0 && t < 1)
            take(at(t));
    };
    if (std::fabs(qa) < 1e-12) {
        if (std::fabs(qb) > 1e-12)
            inside(-qc / qb);
        return;
    }
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0)
        return;
    const double root = std::sqrt(disc);
    inside((-qb + root) / (2 * qa));
    inside((-qb - root) / (2 * qa));
}

// What a compound path gives: the bounds of the curves of every sub-path
// that could be read whole, and how many those were.
struct CompoundPath {
    quint32 whole = 0;
    block2B16coordinate bounds;
    bool ovalOutline = false; // the sub-path that holds all the others is an oval (four smooth points)
};

// Reads the sub-paths of a compound path, as far as the record holds them
// whole: a sub-path whose points reach past the record, name a kind of
// point no path has, or hold a value that is not a number ends the reading;
// the sub-paths before it keep their bounds. The count of points is bounded
// by what the record has left, so a damaged count reads nothing it lacks.
CompoundPath readCompoundPath(BlockWalk &walk, quint32 subPaths)
{
    CompoundPath out;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QVector<PathPoint> points;
    for (quint32 s = 0; s < subPaths; ++s) {
        if (walk.remaining < 4 + 2)
            break;
        const quint32 n = walk.readU32();
        if (n == 0 || quint64(n) * kPlainPointBytes + 2 > walk.remaining)
            break;
        points.clear();
        bool whole = true;
        for (quint32 k = 0; k < n && whole; ++k) {
            if (walk.remaining < kPlainPointBytes) {
                whole = false;
                break;
            }
            const quint32 kind = walk.readU32();
            PathPoint p;
            if (kind == PlainCorner) {
                p.x = toCoordinate(walk.readF64());
                p.y = toCoordinate(walk.readF64());
                p.inX = p.outX = p.x;
                p.inY = p.outY = p.y;
            } else if ((kind == SmoothPoint || kind == DirectedCorner) && walk.remaining >= kDirectedPointBytes - 4) {
                p.inX = toCoordinate(walk.readF64());
                p.inY = toCoordinate(walk.readF64());
                p.x = toCoordinate(walk.readF64());
                p.y = toCoordinate(walk.readF64());
                p.outX = toCoordinate(walk.readF64());
                p.outY = toCoordinate(walk.readF64());
            } else {
                whole = false;
                break;
            }
            for (double v : {p.inX, p.inY, p.x, p.y, p.outX, p.outY})
                whole = whole && std::isfinite(v);
            points.append(p);
        }
        if (!whole || walk.remaining < 2)
            break;
        const bool open = walk.readU16() == 1;
        // The curve from each point to the next, and back to the first
        // when the sub-path is closed.
        double lx = points.first().x, hx = lx, ly = points.first().y, hy = ly;
        const int segments = open ? points.size() - 1 : points.size();
        for (int i = 0; i < segments; ++i) {
            const PathPoint &a = points.at(i);
            const PathPoint &d = points.at((i + 1) % points.size());
            curveExtent(a.x, a.outX, d.inX, d.x, lx, hx);
            curveExtent(a.y, a.outY, d.inY, d.y, ly, hy);
        }
        const bool oval = !open && points.size() == 4
            && std::all_of(points.cbegin(), points.cend(), [](const PathPoint &p) {
                   return p.inX != p.x || p.inY != p.y || p.outX != p.x || p.outY != p.y;
               });
        if (out.whole == 0) {
            x1 = lx, y1 = ly, x2 = hx, y2 = hy;
            out.ovalOutline = oval;
        } else {
            // An oval keeps the shape only while it holds everything read.
            const bool holdsAll = lx <= x1 && ly <= y1 && hx >= x2 && hy >= y2;
            const bool heldByOutline = lx >= x1 && ly >= y1 && hx <= x2 && hy <= y2;
            out.ovalOutline = holdsAll ? oval : out.ovalOutline && heldByOutline;
            x1 = qMin(x1, lx), y1 = qMin(y1, ly), x2 = qMax(x2, hx), y2 = qMax(y2, hy);
        }
        ++out.whole;
    }
    out.bounds.x1 = x1;
    out.bounds.y1 = y1;
    out.bounds.x2 = x2;
    out.bounds.y2 = y2;
    return out;
}

// A path of several sub-paths: the item takes the bounds of them all; a path
// read only in part, or not at all, is named in the notes.
void compoundPath(DocumentReader &r, BlockWalk &walk, quint32 subPaths)
{
    const CompoundPath path = readCompoundPath(walk, subPaths);
    QList<block2B16coordinate> &bounds = bImageInBox ? r.innerPathBounds : r.pathBounds;
    const QString where = QStringLiteral("%1 %2")
                              .arg(bForMasterPage ? QStringLiteral("master spread") : QStringLiteral("spread"))
                              .arg(bForMasterPage ? Mp : Sp);
    if (path.whole == 0) {
        // No sub-path to take bounds from: the item has none of its own.
        const QString text = bounds.isEmpty()
            ? QStringLiteral("A page item on %1 was left out: its path could not be read.").arg(where)
            : QStringLiteral("A path of a page item on %1 could not be read.").arg(where);
        r.repairNotes.add(RepairNote::lost("page item").withAmount(subPaths).withText(text));
        return;
    }
    // A compound path is made as the frame that holds all of its sub-paths:
    // an oval when its outline is one (a ring, an icon in a circle).
    if (path.ovalOutline) {
        bEllipse = true;
        if (bImageInBox)
            r.inlineShapeKinds.append(4);
    }
    bounds.append(path.bounds);
    // The sub-paths not read are not rebuilt: a loss of the item's shape.
    if (path.whole < subPaths)
        r.repairNotes.add(RepairNote::lost("page item")
                            .withAmount(subPaths - path.whole)
                            .withText(QStringLiteral("The path of a page item on %1 could be read only in part (%2 of "
                                                     "its %3 sub-paths): the item takes the bounds of those.")
                                          .arg(where)
                                          .arg(path.whole)
                                          .arg(subPaths)));
}

} // namespace

void DocumentReader::ReadTransformRecord(BlockWalk &walk)
{
    const double d1 = walk.readF64();
    const double d2 = threeDecimals(walk.readF64());
    const double angle = angleFromMatrix(d1, d2);
    const double d3 = walk.readF64();
    const double d4 = walk.readF64();
    const double d5 = toCoordinate(walk.readF64());
    const double d6 = toCoordinate(walk.readF64());

    block5101coordinate t;
    t.translateX = d5;
    t.translateY = d6;
    t.matrixA = d1;
    t.matrixD = d4;
    t.matrixB = d2;
    t.matrixC = d3;
    t.rotationAngle = angle;
    if (bImageInBox) {
        innerTransforms.append(t);
    } else {
        transforms.append(t);
        imageTransforms.append(t);
    }
}

void DocumentReader::ReadPathGeometryRecord(BlockWalk &walk)
{
    const quint32 subPaths = walk.readU32();
    if (subPaths == 0)
        return; // no path
    if (subPaths > 1) {
        compoundPath(*this, walk, subPaths);
        return;
    }
    const quint32 n = walk.readU32();
    block2B16coordinate b;
    auto point = [&] { return toCoordinate(walk.readF64()); };
    auto keep = [&] {
        if (bImageInBox)
            innerPathBounds.append(b);
        else
            pathBounds.append(b);
    };
    auto noteKind = [&] {
        if (bImageInBox)
            inlineShapeKinds.append(n);
    };
    // Two corners of a rectangle path, the second behind its own point kind.
    auto corners = [&] {
        b.x1 = point();
        b.y1 = point();
        walk.skip(20);
        if (walk.readU32() == 2) {
            b.x2 = point();
            b.y2 = point();
        }
        keep();
    };

    switch (n) {
    case 2:
        if (walk.readU32() == 2) {
            bLine = true;
            b.x1 = point();
            b.y1 = point();
            walk.skip(4);
            b.x2 = point();
            b.y2 = point();
        }
        keep();
        return;
    case 3:
        // Only a short record is a triangle; a longer one holds curves.
        if (walk.remaining > 70)
            return;
        if (walk.readU32() == 2) {
            bTriangle = true;
            noteKind();
            walk.skip(8);
            b.y1 = point();
            walk.skip(4);
            b.x1 = point();
            walk.skip(12);
            b.x2 = point();
            b.y2 = point();
        }
        keep();
        return;
    case 4: {
        const quint32 kind = walk.readU32();
        if (kind == 2) {
            corners();
        } else if (kind == 0) {
            bEllipse = true;
            noteKind();
            walk.skip(24);
            b.y2 = point();
            walk.skip(36);
            b.x2 = point();
            walk.skip(36);
            b.y1 = point();
            walk.skip(36);
            b.x1 = point();
            keep();
        }
        return;
    }
    case 5:
        walk.skip(20);
        if (walk.readU32() == 2)
            corners();
        return;
    case 6:
        if (walk.readU32() == 2) {
            bPolygon = true;
            noteKind();
            walk.skip(8);
            b.y1 = point();
            walk.skip(24);
            b.x1 = point();
            walk.skip(40);
            b.y2 = point();
            walk.skip(4);
            b.x2 = point();
        }
        keep();
        return;
    default: {
        // A free shape: only its outline's reference corner is kept.
        const quint32 first = walk.readU32();
        if (first == 0) {
            bTempShape = true;
            walk.skip(8);
            b.y1 = point();
            walk.skip(168);
            b.x1 = point();
            shapeBounds.append(b);
        } else if (first == 1) {
            bTempShape = true;
            walk.skip(68);
            b.x1 = point();
            b.y1 = point();
            shapeBounds.append(b);
        }
        return;
    }
    }
}

void DocumentReader::ReadGroupOffsetRecord(BlockWalk &walk)
{
    const auto o = offsetRecord<block0D04coordinate>(walk);
    groupOffsets.append(o);
    if (bImgWithButton)
        buttonGroupOffsets.append(o);
    else
        groupOffsets.append(o);
}

void DocumentReader::ReadButtonOffsetRecord(BlockWalk &walk)
{
    buttonOffsets.clear();
    bImgWithButton = true;
    buttonOffsets.append(offsetRecord<block274501coordinate>(walk));
}

void DocumentReader::ReadFrameSizeRecord(BlockWalk &walk)
{
    walk.skip(40);
    TextFrameSize s;
    s.x = toCoordinate(walk.readF64());
    s.y = toCoordinate(walk.readF64());
    textFrameSizes.append(s);
}

void DocumentReader::ReadImageSizeRecord(BlockWalk &walk)
{
    imageSizes.clear();
    const double d1 = toCoordinate(walk.readF64());
    const double d2 = toCoordinate(walk.readF64());
    const double d3 = toCoordinate(walk.readF64());
    const double d4 = toCoordinate(walk.readF64());
    image3316widthHeight s;
    s.x2 = d3;
    s.y2 = d4;
    s.x1 = d1;
    s.y1 = d2;
    imageSizes.append(s);
}
