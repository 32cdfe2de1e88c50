// The colour reader and the colour formatter: colours, named swatches and
// gradients read from colour records of every stored shape, in both byte
// orders, and what a record that cannot be read, a stop that leads back to
// its gradient or an unknown colour space leave behind.
#include "reader/IdChainTestFixture.h"
#include "records/ColourAssignment.h"

#include <cmath>
#include <limits>

namespace {

constexpr quint32 ClassColour = 0x1F01;

constexpr double kRgb = 1666336578.0;  // 'cRGB'
constexpr double kCmyk = 1129142603.0; // 'CMYK'
constexpr double kLab = 1665941826.0;  // 'cLAB'
constexpr double kProcess = 1886548851.0; // 'prss'

class Colours : public IdReaderFixture {
protected:
    // The records of a colour record's content.
    QByteArray value(quint32 space, const QList<double> &components) const
    {
        QByteArray payload = u32(space) + zeros(2);
        for (double c : components)
            payload += f64(c);
        return rec(0x1F01, payload);
    }
    QByteArray rgb(double r, double g, double bl) const { return value(5, {r, g, bl}); }
    QByteArray cmyk(double c, double m, double y, double k) const { return value(6, {c, m, y, k}); }
    QByteArray lab(double l, double a, double bb) const { return value(7, {l, a, bb}); }
    QByteArray name(const QByteArray &n) const
    {
        return u16(quint16(n.size())) + (n.isEmpty() ? QByteArray() : zeros(2) + n);
    }
    QByteArray swatchName(const QByteArray &n) const { return rec(0x1F10, zeros(3) + name(n) + zeros(16)); }
    QByteArray colourName(const QByteArray &n) const { return rec(0x1F30, zeros(3) + u16(quint16(n.size())) + zeros(2) + n); }
    QByteArray gradient(const QList<quint32> &stops, const QList<double> &locations, const QList<double> &midpoints,
                        quint32 type) const
    {
        QByteArray payload = u16(quint16(stops.size())) + ids(stops);
        for (double l : locations)
            payload += f64(l);
        for (double m : midpoints)
            payload += f64(m);
        return rec(0x5503, payload + u32(type));
    }

    void readColour(qint32 id) { reader().ReadColorValue(id); }
    QList<RgbColor> &colours() { return reader().colorList; }
};

} // namespace

TEST_P(Colours, ValuesAreScaledByTheirSpaceAndNamesKept)
{
    b.record(10, ClassColour, swatchName("Red") + rgb(1, 0, 0));
    b.record(11, ClassColour, cmyk(0, 1, 0.5, 0));
    b.record(12, ClassColour, lab(50.5, -20, 30));
    b.record(13, ClassColour, rgb(1, 0.5, 0) + swatchName("Late")); // a name after the value is not read
    b.record(14, ClassColour, colourName(""));
    b.record(15, ClassColour, swatchName("") + rgb(0, 0, 1));
    open();

    readColour(10);
    ASSERT_EQ(colours().size(), 1);
    RgbColor c = colours().first();
    EXPECT_EQ(c.name, QStringLiteral("Red"));
    EXPECT_TRUE(c.named);
    EXPECT_FALSE(c.fourComponents);
    EXPECT_EQ(c.space, quint32(kRgb));
    EXPECT_EQ(c.model, 0u);
    EXPECT_DOUBLE_EQ(c.colorValue1, 255);
    EXPECT_DOUBLE_EQ(c.colorValue2, 0);
    EXPECT_DOUBLE_EQ(c.colorValue3, 0);
    EXPECT_DOUBLE_EQ(c.colorValue4, 0);
    EXPECT_TRUE(bIdPresent);

    // The formatter writes the current colour of the formatting record.
    struct Row {
        qint32 id;
        const char *tail;
    };
    const Row rows[] = {
        {10, "1666336578.000000,colorValue:[255.000000,0.000000,0.000000]});\n"},
        {11, "1129142603.000000,model:1886548851.000000,colorValue:[0.000000,100.000000,50.000000,0.000000]});\n"},
        {12, "1665941826.000000,colorValue:[50.500000,-20.000000,30.000000]});\n"},
        {13, "1666336578.000000,colorValue:[255.000000,127.500000,0.000000]});\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.id);
        readColour(r.id);
        ASSERT_EQ(colours().size(), 1);
        assignColour(ParaFormating.currentColor, colours().first());
        EXPECT_EQ(reader().ReadColorInfo().toStdString(), r.tail);
    }
    EXPECT_TRUE(colours().first().name.isEmpty());

    readColour(14); // a colour name of length 0: a colour with an empty name
    ASSERT_EQ(colours().size(), 1);
    EXPECT_TRUE(colours().first().name.isEmpty());
    EXPECT_EQ(colours().first().space, 0u);

    readColour(15); // a swatch name of length 0 still marks the colour named
    ASSERT_EQ(colours().size(), 1);
    EXPECT_TRUE(colours().first().named);
    EXPECT_TRUE(colours().first().name.isEmpty());

    bProsStop = true;
    EXPECT_TRUE(reader().ReadColorInfo().isEmpty());
}

TEST_P(Colours, AColourThatCannotBeReadLeavesNoColour)
{
    // Callers take the first entry of a list that is not empty: after a
    // failed read that must never be the colour read before.
    b.record(20, ClassColour, swatchName("Good") + rgb(0, 1, 0));
    b.record(21, ClassColour, value(9, {1, 1, 1}) + colourName("After")); // unknown space ends the walk
    b.record(22, ClassColour, QByteArray());
    b.record(23, ClassColour, rec(0x1F01, u32(5))); // a value without its components
    b.classOnly(24, ClassColour);
    open();

    for (qint32 id : {qint32(21), qint32(22), qint32(23), qint32(24), qint32(999)}) {
        SCOPED_TRACE(id);
        readColour(20);
        ASSERT_EQ(colours().size(), 1);
        readColour(id);
        EXPECT_TRUE(colours().isEmpty());
    }
    // A record of a value that is not a number yields no colour either.
    b.record(25, ClassColour, rgb(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    open();
    readColour(25);
    EXPECT_TRUE(colours().isEmpty());
}

TEST_P(Colours, EveryStoredShapeOfAColourRecordIsRead)
{
    const QByteArray content = swatchName("Teal") + zeros(0) + rgb(0, 0.5, 0.5);
    const int cut = 20;
    b.splitRecord(30, ClassColour, content.left(cut), content.mid(cut));
    b.multiPieceRecord(31, ClassColour, {content.left(cut), content.mid(cut)});
    // A whole-page block: the colour follows a long record stepped over.
    b.wholePageRecord(32, ClassColour, rec(0x7777, zeros(2600)) + content);
    open();

    for (qint32 id : {qint32(30), qint32(31), qint32(32)}) {
        SCOPED_TRACE(id);
        colours().clear();
        readColour(id);
        ASSERT_EQ(colours().size(), 1);
        EXPECT_EQ(colours().first().name, QStringLiteral("Teal"));
        EXPECT_DOUBLE_EQ(colours().first().colorValue2, 127.5);
        EXPECT_TRUE(onDocument());
    }
}

TEST_P(Colours, AGradientKeepsItsStopsMidpointsTypeAndStopColours)
{
    b.record(40, ClassColour, swatchName("Sunset") + gradient({41, 42}, {0, 1}, {0.5, 0.3}, 1));
    b.record(41, ClassColour, swatchName("Paper") + cmyk(0, 0, 0, 0));
    b.record(42, ClassColour, rgb(1, 0, 0));
    b.record(43, ClassColour, gradient({}, {}, {}, 2));
    open();

    readColour(40);
    EXPECT_TRUE(bGradient);
    EXPECT_EQ(GradientType, 1u);
    EXPECT_EQ(reader().gradientStopLocations, (QList<double>{0, 100}));
    EXPECT_EQ(reader().gradientStopMidpoints, (QList<double>{50, 30}));
    ASSERT_EQ(ParaFormating.colorEntries.size(), 2);
    EXPECT_EQ(ParaFormating.colorEntries[0].name, QStringLiteral("Paper"));
    EXPECT_EQ(ParaFormating.colorEntries[0].space, kCmyk);
    EXPECT_EQ(ParaFormating.colorEntries[0].model, kProcess);
    EXPECT_DOUBLE_EQ(ParaFormating.colorEntries[1].colorValue1, 255);
    // colorList holds what the last stop left, as the callers expect
    ASSERT_FALSE(colours().isEmpty());
    EXPECT_DOUBLE_EQ(colours().first().colorValue1, 255);

    // No stops: both lists empty, the flag and the type still read.
    bGradient = false;
    readColour(43);
    EXPECT_TRUE(bGradient);
    EXPECT_EQ(GradientType, 2u);
    EXPECT_TRUE(reader().gradientStopLocations.isEmpty());
    EXPECT_TRUE(reader().gradientStopMidpoints.isEmpty());
}

TEST_P(Colours, StopsThatLeadBackToAGradientOrCannotBeReadAreLeftOut)
{
    // 50: a stop that is the gradient itself, then a good stop.
    b.record(50, ClassColour, gradient({50, 52}, {0, 0.6}, {0.5, 0.4}, 1));
    // 51 and 53 point at each other: a stop is a colour, never a gradient.
    b.record(51, ClassColour, gradient({53, 52}, {0, 1}, {0.5, 0.5}, 2));
    b.record(53, ClassColour, gradient({51}, {0}, {0.5}, 1));
    b.record(52, ClassColour, cmyk(0, 0, 0, 1));
    // A stop count larger than the payload: only the stops it holds.
    b.record(54, ClassColour, rec(0x5503, u16(60000) + u32(52) + f64(0.2) + f64(0.5) + u32(1)));
    open();

    struct Row {
        qint32 id;
        QList<double> locations;
    };
    const Row rows[] = {{50, {60}}, {51, {100}}, {54, {20}}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.id);
        ParaFormating.colorEntries.clear();
        readColour(r.id);
        EXPECT_EQ(reader().gradientStopLocations, r.locations);
        ASSERT_EQ(ParaFormating.colorEntries.size(), 1); // stops and colours stay in step
        EXPECT_DOUBLE_EQ(ParaFormating.colorEntries[0].colorValue4, 100); // black stays black
        EXPECT_TRUE(onDocument());
    }
}

TEST_P(Colours, HostileSizesNeitherReadPastTheRecordNorLoop)
{
    // A record whose size runs past the content, a record of size 0, and a
    // value after them: the walk steps by each record's size within the
    // content and ends.
    b.record(60, ClassColour, rec(0x1234, zeros(4)) + u32(0x4444) + u32(0xFFFFFFF0) + zeros(8));
    b.record(61, ClassColour, u32(0x1F10) + u32(0) + rgb(0, 0, 1));
    b.record(62, ClassColour, rec(0x1F10, zeros(3) + u16(0xFFFF) + zeros(2) + QByteArray("x")) + rgb(0, 0, 1));
    open();

    readColour(60);
    EXPECT_TRUE(colours().isEmpty());
    readColour(61);
    ASSERT_EQ(colours().size(), 1);
    EXPECT_DOUBLE_EQ(colours().first().colorValue3, 255);
    readColour(62); // a name longer than its record keeps what the record holds
    ASSERT_EQ(colours().size(), 1);
    EXPECT_EQ(colours().first().name, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(colours().first().colorValue3, 255);
}

TEST_P(Colours, AStopRequestReadsNothing)
{
    b.record(70, ClassColour, rgb(1, 1, 1));
    open();
    RgbColor kept;
    kept.name = QStringLiteral("Kept");
    colours() = {kept};
    bProsStop = true;
    readColour(70);
    ASSERT_EQ(colours().size(), 1);
    EXPECT_EQ(colours().first().name, QStringLiteral("Kept"));
}

VK_BOTH_BYTE_ORDERS(Colours);
