// Where a page item is and what shape it has: its item transform and rotation,
// the bounds and kind of its path, the offsets of grouped items and button
// images, and the size items of text frames and placed graphics. These
// handlers only collect; the frame, image and story writers combine the lists.
#include "reader/BlockWalk.h"
#include "script/ScriptWriting.h"
#include "reader/DocumentReader.h"

#include <QString>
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
    if (walk.readU32() == 0)
        return; // no path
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
