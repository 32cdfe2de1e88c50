// Item geometry records: transforms with their rotation, path bounds and shape
// kinds, group and button offsets, frame and image sizes; in both byte orders.
#include "DispatcherTestFixture.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kCoord = 1.058 / 3.0;

class GeometryRecords : public DispatcherFixture {
protected:
    QByteArray transform(double d1, double d2, double d3, double d4, double d5, double d6) const
    {
        return rec(0x151, f64(d1) + f64(d2) + f64(d3) + f64(d4) + f64(d5) + f64(d6));
    }
    QByteArray corner(double x, double y) const { return u32(2) + f64(x) + f64(y); }
    QByteArray smooth(double base) const
    {
        QByteArray p = u32(0);
        for (int i = 1; i <= 6; ++i)
            p += f64(base + i);
        return p;
    }
    QByteArray path(quint32 n, const QByteArray &points) const { return rec(0x162B, u32(1) + u32(n) + points); }
};

struct TransformCase {
    double d1, d2;
    double angle;
    double matrixB;
};

} // namespace

TEST_P(GeometryRecords, TransformGivesRotationFromTheMatrixAndConvertsTheTranslation)
{
    // A frame turned by a degrees holds cos a and -sin a as its first two
    // values; its rotation comes back as the true angle.
    auto turned = [](double degrees) {
        const double r = degrees * std::acos(-1.0) / 180.0;
        return TransformCase{std::cos(r), -std::sin(r), degrees, QString::number(-std::sin(r), 'f', 3).toDouble()};
    };
    const TransformCase cases[] = {
        turned(0), turned(30), turned(90), turned(-90), turned(120), turned(-150),
        {-1, 0, 180, 0},                           // a half turn
        {0.5, 0.0004, 0, 0},                       // the second value is cut to three decimals first
        {1, 0.5, 0, 0.5},                          // a first value of 1 is a quarter turn before the quadrant
        {2, 0.5, -90, 0.5},                        // above 1 (scaled): angle 0 before the quadrant
        {-2, 0, 90, 0},                            // below -1: no arcsine either, never "not a number"
    };
    for (const TransformCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "d1=" << c.d1 << " d2=" << c.d2);
        reader->transforms.clear();
        reader->imageTransforms.clear();
        walk(transform(c.d1, c.d2, 0.25, 0.75, 300, -30));
        ASSERT_EQ(reader->transforms.size(), 1);
        const block5101coordinate &t = reader->transforms.first();
        EXPECT_NEAR(t.rotationAngle, c.angle, 1e-6);
        EXPECT_FALSE(std::isnan(t.rotationAngle));
        EXPECT_DOUBLE_EQ(t.matrixA, c.d1);
        EXPECT_DOUBLE_EQ(t.matrixB, c.matrixB);
        EXPECT_DOUBLE_EQ(t.matrixC, 0.25);
        EXPECT_DOUBLE_EQ(t.matrixD, 0.75);
        EXPECT_DOUBLE_EQ(t.translateX, 300 * kCoord);
        EXPECT_DOUBLE_EQ(t.translateY, -30 * kCoord);
        ASSERT_EQ(reader->imageTransforms.size(), 1);
        EXPECT_DOUBLE_EQ(reader->imageTransforms.first().rotationAngle, t.rotationAngle);
        EXPECT_TRUE(reader->innerTransforms.isEmpty());
    }
}

TEST_P(GeometryRecords, TransformOfAGraphicInsideAFrameGoesToTheInnerList)
{
    bImageInBox = true;
    walk(transform(1, 0, 0, 1, 3, 6));
    EXPECT_TRUE(reader->transforms.isEmpty());
    EXPECT_TRUE(reader->imageTransforms.isEmpty());
    ASSERT_EQ(reader->innerTransforms.size(), 1);
    EXPECT_DOUBLE_EQ(reader->innerTransforms.first().translateY, 6 * kCoord);
}


TEST_P(GeometryRecords, PathBoundsAndShapeKinds)
{
    // Points: corners (kind 2) hold x, y; smooth points (kind 0) hold six values.
    const QByteArray line = corner(10, 20) + corner(30, 40);
    const QByteArray triangle = corner(1, 2) + corner(3, 4) + corner(5, 6);
    const QByteArray rect = corner(10, 20) + corner(90, 20) + corner(90, 80) + corner(10, 80);
    const QByteArray oval = smooth(0) + smooth(10) + smooth(20) + smooth(30);
    const QByteArray five = corner(1, 2) + corner(3, 4) + corner(5, 6) + corner(7, 8) + corner(9, 10);
    const QByteArray six = five + corner(11, 12);

    struct Row {
        const char *name;
        QByteArray record;
        bool appended;
        double x1, y1, x2, y2;
        bool *flag;
        bool shape;
    };
    const Row rows[] = {
        {"line", path(2, line), true, 10, 20, 30, 40, &bLine, false},
        {"line of a curve point", path(2, smooth(0) + smooth(5)), true, 0, 0, 0, 0, nullptr, false},
        {"triangle", path(3, triangle), true, 3, 2, 5, 6, &bTriangle, false},
        {"triangle with curves", path(3, triangle + zeros(12)), false, 0, 0, 0, 0, nullptr, false},
        {"rectangle", path(4, rect), true, 10, 20, 90, 80, nullptr, false},
        // y2 = first point's 4th value, x2 = second's 3rd, y1 = third's 2nd, x1 = fourth's 1st.
        {"oval", path(4, oval), true, 31, 22, 13, 4, &bEllipse, false},
        {"five corners", path(5, five), true, 3, 4, 7, 8, nullptr, false},
        {"polygon", path(6, six), true, 5, 2, 11, 10, &bPolygon, false},
        {"free shape 0", rec(0x162B, u32(1) + u32(9) + u32(0) + zeros(8) + f64(7) + zeros(168) + f64(8)), true,
         8, 7, 0, 0, &bTempShape, true},
        {"free shape 1", rec(0x162B, u32(1) + u32(9) + u32(1) + zeros(68) + f64(7) + f64(8)), true, 7, 8, 0, 0,
         &bTempShape, true},
        {"no path", rec(0x162B, u32(0) + u32(2) + line), false, 0, 0, 0, 0, nullptr, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        resetWorkingState();
        reader = std::make_unique<ReadRecords>();
        walk(r.record);
        const QList<block2B16coordinate> &list = r.shape ? reader->shapeBounds : reader->pathBounds;
        ASSERT_EQ(list.size(), r.appended ? 1 : 0);
        if (r.shape)
            EXPECT_TRUE(reader->pathBounds.isEmpty());
        else
            EXPECT_TRUE(reader->shapeBounds.isEmpty());
        if (r.appended) {
            EXPECT_DOUBLE_EQ(list.first().x1, r.x1 * kCoord);
            EXPECT_DOUBLE_EQ(list.first().y1, r.y1 * kCoord);
            EXPECT_DOUBLE_EQ(list.first().x2, r.x2 * kCoord);
            EXPECT_DOUBLE_EQ(list.first().y2, r.y2 * kCoord);
        }
        const bool *flags[] = {&bLine, &bTriangle, &bEllipse, &bPolygon, &bTempShape};
        for (const bool *f : flags)
            EXPECT_EQ(*f, f == r.flag);
        EXPECT_TRUE(reader->inlineShapeKinds.isEmpty());
    }
}

TEST_P(GeometryRecords, PathOfAGraphicInsideAFrameGoesToTheInnerListsWithItsKind)
{
    bImageInBox = true;
    walk(path(6, corner(1, 2) + corner(3, 4) + corner(5, 6) + corner(7, 8) + corner(9, 10) + corner(11, 12))
         + path(4, corner(10, 20) + corner(90, 20) + corner(90, 80) + corner(10, 80)));
    EXPECT_TRUE(reader->pathBounds.isEmpty());
    ASSERT_EQ(reader->innerPathBounds.size(), 2);
    EXPECT_DOUBLE_EQ(reader->innerPathBounds.at(1).x2, 90 * kCoord);
    EXPECT_EQ(reader->inlineShapeKinds, QList<unsigned int>({6}));
    EXPECT_TRUE(bPolygon);
}

// A compound path (a sub-path count above 1, each sub-path its points and a
// u16 that is 1 when it is open) is made as the frame that holds every
// sub-path: the bounds of all their curves, whatever kinds their points are.
// A record cut inside a sub-path keeps the sub-paths before it, and says so;
// one of which no sub-path is whole has no bounds, and the note says its
// path could not be read.
TEST_P(GeometryRecords, CompoundPathsTakeTheBoundsOfEverySubPath)
{
    auto sub = [&](const QByteArray &points, quint32 n, bool open) { return u32(n) + points + u16(open ? 1 : 0); };
    auto compound = [&](quint32 count, const QByteArray &subPaths) { return rec(0x162B, u32(count) + subPaths); };
    auto directed = [&](quint32 kind, double inX, double inY, double x, double y, double outX, double outY) {
        return u32(kind) + f64(inX) + f64(inY) + f64(x) + f64(y) + f64(outX) + f64(outY);
    };
    const QByteArray rect = corner(10, 20) + corner(90, 20) + corner(90, 80) + corner(10, 80);
    const QByteArray small = corner(100, 5) + corner(120, 5) + corner(120, 30) + corner(100, 30);
    // Six corners first, as a large compound path starts (118, 6, 2, ...).
    const QByteArray six = corner(40, 40) + corner(60, 40) + corner(70, 50) + corner(60, 60) + corner(40, 60) + corner(30, 50);
    // An open arch from (200, 50) to (260, 50) whose directions pull it up to
    // 20: the curve reaches 27.5, neither its anchors nor its directions.
    const QByteArray arch = directed(0, 200, 50, 200, 50, 200, 20) + directed(1, 260, 20, 260, 50, 260, 50);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An oval from (100, 0) to (120, 40): its four points and their directions.
    const QByteArray ring = directed(0, 105, 40, 110, 40, 115, 40) + directed(0, 120, 30, 120, 20, 120, 10)
        + directed(0, 115, 0, 110, 0, 105, 0) + directed(0, 100, 10, 100, 20, 100, 30);
    // A closed outline of five curved points round the same small rectangle:
    // curved, but no oval. Each direction lies a third of the way along its
    // side, so the outline keeps to its points' bounds (60, -20, 160, 60).
    const double fivePoints[5][2] = {{110, -20}, {160, 10}, {140, 60}, {80, 60}, {60, 10}};
    QByteArray pentagon;
    for (int k = 0; k < 5; ++k) {
        const double *p = fivePoints[k], *before = fivePoints[(k + 4) % 5], *after = fivePoints[(k + 1) % 5];
        pentagon += directed(0, p[0] + (before[0] - p[0]) / 3, p[1] + (before[1] - p[1]) / 3, p[0], p[1],
                             p[0] + (after[0] - p[0]) / 3, p[1] + (after[1] - p[1]) / 3);
    }
    // An open S from (300, 100) to (330, 100) whose directions pull it down
    // to 130 and up to 70: it swings to 100 - 5 sqrt 3 and 100 + 5 sqrt 3
    // between its ends, where the curve's slope is zero twice.
    const QByteArray swing = directed(0, 300, 100, 300, 100, 310, 130) + directed(1, 320, 70, 330, 100, 330, 100);
    const double sway = 5 * std::sqrt(3.0);

    struct Row {
        const char *name;
        QByteArray record;
        bool appended;
        double x1, y1, x2, y2;
        const char *note; // the one note, or none
        qint64 amount = 0; // the sub-paths it names as not read
        bool oval = false;
    };
    const Row rows[] = {
        {"two rectangles", compound(2, sub(rect, 4, false) + sub(small, 4, false)), true, 10, 5, 120, 80, nullptr},
        // A ring: an oval outline round a smaller one is made as an oval.
        {"a ring", compound(2, sub(ring, 4, false) + sub(small, 4, false)), true, 100, 0, 120, 40, nullptr, 0, true},
        {"six corners, a curve", compound(3, sub(six, 6, false) + sub(rect, 4, false) + sub(arch, 2, true)), true, 10,
         20, 260, 80, nullptr},
        {"the curve's own extent", compound(2, sub(arch, 2, true) + sub(corner(230, 40), 1, true)), true, 200, 27.5,
         260, 50, nullptr},
        {"a curve whose extremes lie between its ends", compound(2, sub(swing, 2, true) + sub(corner(315, 100), 1, true)),
         true, 300, 100 - sway, 330, 100 + sway, nullptr},
        {"a curved outline of five points round another", compound(2, sub(pentagon, 5, false) + sub(small, 4, false)),
         true, 60, -20, 160, 60, nullptr},
        {"cut inside the third", compound(3, sub(rect, 4, false) + sub(small, 4, false) + u32(4) + corner(0, 0)), true,
         10, 5, 120, 80, "The path of a page item on spread 0 could be read only in part (2 of its 3 sub-paths): the item "
         "takes the bounds of those.", 1},
        {"a count the record cannot hold", compound(2, sub(rect, 4, false) + u32(1000000) + small), true, 10, 20, 90, 80,
         "The path of a page item on spread 0 could be read only in part (1 of its 2 sub-paths): the item takes the "
         "bounds of those.", 1},
        {"a point of no known kind", compound(2, sub(u32(7) + f64(1) + f64(2), 1, false) + sub(rect, 4, false)), false,
         0, 0, 0, 0, "A page item on spread 0 was left out: its path could not be read.", 2},
        // The sub-path that holds a value that is no number ends the reading:
        // the item has no path at all, and is named as one whose path could
        // not be read.
        {"a value that is not a number", compound(2, sub(corner(nan, 5) + corner(9, 9), 2, true) + sub(rect, 4, false)),
         false, 0, 0, 0, 0, "A page item on spread 0 was left out: its path could not be read.", 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        resetWorkingState();
        reader = std::make_unique<ReadRecords>();
        walk(r.record);
        ASSERT_EQ(reader->pathBounds.size(), r.appended ? 1 : 0);
        if (r.appended) {
            EXPECT_NEAR(reader->pathBounds.first().x1, r.x1 * kCoord, 1e-9);
            EXPECT_NEAR(reader->pathBounds.first().y1, r.y1 * kCoord, 1e-9);
            EXPECT_NEAR(reader->pathBounds.first().x2, r.x2 * kCoord, 1e-9);
            EXPECT_NEAR(reader->pathBounds.first().y2, r.y2 * kCoord, 1e-9);
        }
        const bool *flags[] = {&bLine, &bTriangle, &bEllipse, &bPolygon, &bTempShape};
        for (const bool *f : flags)
            EXPECT_EQ(*f, r.oval && f == &bEllipse);
        EXPECT_TRUE(reader->shapeBounds.isEmpty());
        const QStringList notes = reader->repairNotes.texts();
        if (r.note) {
            ASSERT_EQ(notes.size(), 1);
            EXPECT_EQ(notes.first(), QLatin1String(r.note));
            EXPECT_EQ(reader->repairNotes.all().first().amount, r.amount);
        } else {
            EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
        }
    }
}

TEST_P(GeometryRecords, GroupAndButtonOffsets)
{
    const QByteArray offset = zeros(32) + f64(30) + f64(60);
    walk(rec(0x40D, offset) + rec(0x40D, offset));
    ASSERT_EQ(reader->groupOffsets.size(), 4); // each appended twice without a button
    EXPECT_DOUBLE_EQ(reader->groupOffsets.at(3).offsetY, 60 * kCoord);
    EXPECT_TRUE(reader->buttonGroupOffsets.isEmpty());

    reader = std::make_unique<ReadRecords>();
    walk(rec(0x14527, zeros(32) + f64(3) + f64(6)) + rec(0x14527, zeros(32) + f64(9) + f64(12))
         + rec(0x40D, offset));
    EXPECT_TRUE(bImgWithButton);
    ASSERT_EQ(reader->buttonOffsets.size(), 1); // cleared by each button record
    EXPECT_DOUBLE_EQ(reader->buttonOffsets.first().offsetX, 9 * kCoord);
    EXPECT_EQ(reader->groupOffsets.size(), 1);
    ASSERT_EQ(reader->buttonGroupOffsets.size(), 1);
    EXPECT_DOUBLE_EQ(reader->buttonGroupOffsets.first().offsetX, 30 * kCoord);
}

TEST_P(GeometryRecords, FrameAndImageSizes)
{
    walk(rec(0x2C7, zeros(40) + f64(300) + f64(150)) + rec(0x1633, f64(1) + f64(2) + f64(3) + f64(4))
         + rec(0x1633, f64(-10) + f64(-20) + f64(110) + f64(220)));
    ASSERT_EQ(reader->textFrameSizes.size(), 1);
    EXPECT_DOUBLE_EQ(reader->textFrameSizes.first().x, 300 * kCoord);
    EXPECT_DOUBLE_EQ(reader->textFrameSizes.first().y, 150 * kCoord);
    ASSERT_EQ(reader->imageSizes.size(), 1); // the last one only
    const image3316widthHeight &s = reader->imageSizes.first();
    EXPECT_DOUBLE_EQ(s.x2, 110 * kCoord);
    EXPECT_DOUBLE_EQ(s.y2, 220 * kCoord);
    EXPECT_DOUBLE_EQ(s.x1, -10 * kCoord);
    EXPECT_DOUBLE_EQ(s.y1, -20 * kCoord);
}

VK_BOTH_BYTE_ORDERS(GeometryRecords);
