// The appearance lines of a frame script: fill, stroke and gradient lines
// from the colour entries, and the transparency block from the effects.
#include "formatting/ColourScripts.h"
#include "layout/FrameEffects.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Colour = Paragraphformating::color;

// The expected scripts below spell these constants out with six decimals, for example
// space:1666336578.000000, so a change here has to be made in those strings too.
constexpr double kRgb = 1666336578.0;
constexpr double kCmyk = 1129142603.0;
constexpr double kProcess = 1886548851.0;

// The entry carries neither the fill nor the stroke flag, and without one it gives no line: wrap
// it in fill() or stroke(). With the name left empty, the swatch is looked for under a name made
// from the values, such as "R=255 G=0 B=0".
Colour rgb(double r, double g, double b, const char *name = "")
{
    Colour c;
    c.space = kRgb;
    c.colorValue1 = r;
    c.colorValue2 = g;
    c.colorValue3 = b;
    c.name = QString::fromUtf8(name);
    return c;
}
// rgb() supplies the first three values and the name, but it also sets the RGB space, so the space
// has to be overwritten after that call. The model and the fourth value then show up in the
// expected line as model: and a colorValue of four numbers.
Colour cmyk(double c, double m, double y, double k, const char *name = "")
{
    Colour out = rgb(c, m, y, name);
    out.space = kCmyk;
    out.model = kProcess;
    out.colorValue4 = k;
    out.fourComponents = true;
    return out;
}
// The space keeps its default, which stands for "no known space" in the tables below: such a
// colour can only be asked for by name, and gives no line when the name is empty too.
Colour named(const char *name)
{
    Colour c;
    c.name = QString::fromUtf8(name);
    return c;
}
// Works on a copy, as stroke() does, so the two can be nested to give one entry both flags while
// the colour passed in stays as it was.
Colour fill(Colour c)
{
    c.fillColor = true;
    return c;
}
Colour stroke(Colour c)
{
    c.strokeColor = true;
    return c;
}

// The text of one guarded colour line.
std::string guardedLine(const std::string &line) { return "try{\n" + line + "}\n catch(myError)\n {\n }\n"; }

// Much of the input (bLine, bGradient, GradientType, ParaFormating) is global and outlives a test,
// so it is reset before and after each one. The reader is a member and therefore new for each
// test.
class FrameAppearance : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        bProsStop = false;
        resetReaderState();
    }
    // The lines without the swatch function they start with (when they call it).
    std::string lines()
    {
        // This call uses up ParaFormating.colorEntries, so the entries have to be set again before
        // every call of lines().
        QString text = reader.FrameColorLines();
        const QString function = ColourScripts::swatchFunction().text;
        // The order of the two checks matters: the swatch function is expected first and the
        // gradient function after it. If they came the other way round, the swatch function would
        // stay in the text and the comparison would fail.
        usedFunction = text.startsWith(function);
        if (usedFunction)
            text = text.mid(function.size());
        const QString gradients = ColourScripts::sameGradientFunction().text;
        usedGradientFunction = text.startsWith(gradients);
        if (usedGradientFunction)
            text = text.mid(gradients.size());
        return text.toStdString();
    }
    ReadRecords reader;
    // Both flags describe the latest call of lines() only.
    bool usedFunction = false;
    bool usedGradientFunction = false;
};

} // namespace

TEST_F(FrameAppearance, PlainColoursGiveFillThenStrokeLinesOfTheirItem)
{
    // Ends in its own line break because guardedLine() puts the closing brace directly behind it.
    const std::string red = "myColorSwatch([\"R=255 G=0 B=0\"], {space:1666336578.000000,colorValue:[255.000000,0.000000,0.000000]});\n";
    struct Row {
        const char *what;
        // Goes to bLine: true makes the script address myRectangle instead of myTextFrame.
        bool line;
        QList<Colour> entries;
        std::string expected;
    };
    Colour both = fill(stroke(rgb(255, 0, 0)));
    // The last row shows the two ways a number is written: 0.333 is M=0.33 in the swatch name but
    // 0.333000 in colorValue, and 12.5 keeps its one decimal in the name.
    const Row rows[] = {
        {"one fill", false, {fill(rgb(255, 0, 0))}, guardedLine("myTextFrame.fillColor = " + red)},
        {"a line: fill and stroke", true, {fill(rgb(255, 0, 0)), stroke(rgb(255, 0, 0))},
         guardedLine("myRectangle.fillColor = " + red) + guardedLine("myRectangle.strokeColor = " + red)},
        {"both flags, fill first", false, {both},
         guardedLine("myTextFrame.fillColor = " + red) + guardedLine("myTextFrame.strokeColor = " + red)},
        {"no flag", false, {rgb(255, 0, 0)}, ""},
        // A named swatch is looked for under its name first, then its values;
        // InDesign's own names lose their "$ID/".
        {"named", false, {fill(cmyk(0, 0, 0, 100, "$ID/Black"))},
         guardedLine("myTextFrame.fillColor = myColorSwatch([\"Black\", \"C=0 M=0 Y=0 K=100\"], {space:1129142603.000000,"
                     "model:1886548851.000000,colorValue:[0.000000,0.000000,0.000000,100.000000]});\n")},
        {"None", false, {stroke(rgb(0, 0, 0, "None"))},
         guardedLine("myTextFrame.strokeColor = myDocument.swatches.itemByName(\"None\");\n")},
        {"named, of no known space", false, {fill(named("Spot \"7\""))},
         guardedLine("myTextFrame.fillColor = myDocument.swatches.itemByName(\"Spot \\\"7\\\"\");\n")},
        {"unnamed, of no known space", false, {fill(Colour())}, ""},
        {"not a number", false, {fill(rgb(std::numeric_limits<double>::quiet_NaN(), 0, 0))}, ""},
        {"decimals in the name", false, {fill(cmyk(12.5, 0.333, 0, 0))},
         guardedLine("myTextFrame.fillColor = myColorSwatch([\"C=12.5 M=0.33 Y=0 K=0\"], {space:1129142603.000000,"
                     "model:1886548851.000000,colorValue:[12.500000,0.333000,0.000000,0.000000]});\n")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        bLine = r.line;
        ParaFormating.colorEntries = r.entries;
        EXPECT_EQ(lines(), r.expected);
        // The helper function may only come along when a line calls it; the rows that use
        // itemByName, or write nothing, must do without it.
        EXPECT_EQ(usedFunction, r.expected.find("myColorSwatch") != std::string::npos);
        // Holds for rows that write nothing as well: an entry without a flag is still used up.
        EXPECT_TRUE(ParaFormating.colorEntries.isEmpty());
        // A flag left standing here could give the next row a fill or stroke that its entries do
        // not ask for.
        EXPECT_FALSE(ParaFormating.currentColor.fillColor);
        EXPECT_FALSE(ParaFormating.currentColor.strokeColor);
    }
}

// With bGradient set, the fill entries become the stop colours in their order: red at 0, black at
// 40, green at 100. The stroke entry stays a plain line of its own ahead of the gradient.
TEST_F(FrameAppearance, AGradientGetsItsTypeStopsMidpointsAndStopColours)
{
    // A stroke read before the fill, then three stops.
    bGradient = true;
    // Type 2 gives the number 1918985319 in the expected text; the next test covers type 1, and
    // type 0, which writes no type line.
    GradientType = 2;
    reader.gradientStopLocations = {0, 40, 100};
    // Only the 30 reaches the script: the first stop gets no midpoint line, and 90 is left out as
    // 95 is in the next test.
    reader.gradientStopMidpoints = {50, 30, 90};
    ParaFormating.colorEntries = {stroke(rgb(0, 0, 255)), fill(rgb(255, 0, 0)), fill(cmyk(0, 0, 0, 100)),
                                  fill(rgb(0, 255, 0))};
    const std::string text = lines();
    // The first two stops are the gradient's own firstItem and lastItem; only the third has to be
    // added. Each stop colour has its own try block inside the outer one, so a colour that fails
    // does not end the gradient. mySameGradient comes after the stops, since it is handed the
    // finished gradient, and its result is what the frame is filled with.
    const std::string expected =
        guardedLine("myTextFrame.strokeColor = myColorSwatch([\"R=0 G=0 B=255\"], {space:1666336578.000000,colorValue:[0.000000,0.000000,255.000000]});\n")
        + "try{\nvar myGrdient=myDocument.gradients.add();\nmyGrdient.type= 1918985319;\n"
          "var myGrdientStop = myGrdient.gradientStops.firstItem();\nmyGrdientStop.location= 0;\n"
        + guardedLine("myGrdientStop.stopColor = myColorSwatch([\"R=255 G=0 B=0\"], {space:1666336578.000000,colorValue:[255.000000,0.000000,0.000000]});\n")
        + "var myGrdientStop = myGrdient.gradientStops.lastItem();\nmyGrdientStop.location= 40;\nmyGrdientStop.midpoint= 30;\n"
        + guardedLine("myGrdientStop.stopColor = myColorSwatch([\"C=0 M=0 Y=0 K=100\"], {space:1129142603.000000,model:1886548851.000000,colorValue:[0.000000,0.000000,0.000000,100.000000]});\n")
        + "var myGrdientStop=myGrdient.gradientStops.add();\nmyGrdientStop.location= 100;\n"
        + guardedLine("myGrdientStop.stopColor = myColorSwatch([\"R=0 G=255 B=0\"], {space:1666336578.000000,colorValue:[0.000000,255.000000,0.000000]});\n")
        + "myGrdient = mySameGradient(myGrdient);\nmyTextFrame.fillColor = myGrdient;\n}\n catch(myError)\n {\n }\n";
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(usedFunction);
    EXPECT_TRUE(usedGradientFunction);
    // The flag has to fall once the gradient is written, or the fills of a later frame would be
    // taken for stops.
    EXPECT_FALSE(bGradient);
    EXPECT_TRUE(ParaFormating.colorEntries.isEmpty());
    // The stops stay for the next reader of them.
    EXPECT_EQ(reader.gradientStopLocations.size(), 3);
}

TEST_F(FrameAppearance, GradientEdgeCases)
{
    struct Row {
        const char *what;
        quint32 type;
        // The stops follow the locations, not the colours: two locations with a single fill entry
        // still give two stops.
        QList<double> locations, midpoints;
        QList<Colour> entries;
        bool line;
        std::string expected;
    };
    const std::string head = "try{\nvar myGrdient=myDocument.gradients.add();\n";
    const std::string tail = "}\n catch(myError)\n {\n }\n";
    // A refused number costs only its own line. In the second row -5, 250 and 95 all disappear,
    // while the lines that select the two stops remain.
    const Row rows[] = {
        {"two locations, one stop colour; type 0 writes no type", 0, {0, 100}, {50, 50}, {fill(Colour())}, false,
         head + "var myGrdientStop = myGrdient.gradientStops.firstItem();\nmyGrdientStop.location= 0;\n"
                "var myGrdientStop = myGrdient.gradientStops.lastItem();\nmyGrdientStop.location= 100;\nmyGrdientStop.midpoint= 50;\n"
                "myGrdient = mySameGradient(myGrdient);\nmyTextFrame.fillColor = myGrdient;\n" + tail},
        {"a line, locations and midpoints out of range left out", 1, {-5, 250}, {50, 95}, {fill(Colour())}, true,
         head + "myGrdient.type= 1635282023;\nvar myGrdientStop = myGrdient.gradientStops.firstItem();\n"
                "var myGrdientStop = myGrdient.gradientStops.lastItem();\nmyGrdient = mySameGradient(myGrdient);\n"
                "myRectangle.fillColor = myGrdient;\n" + tail},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // Raised again for each row, because writing a gradient clears it.
        bGradient = true;
        bLine = r.line;
        GradientType = r.type;
        reader.gradientStopLocations = r.locations;
        reader.gradientStopMidpoints = r.midpoints;
        ParaFormating.colorEntries = r.entries;
        EXPECT_EQ(lines(), r.expected);
        EXPECT_TRUE(usedGradientFunction);
        // The fill entry has neither a known space nor a name, so no stop gets a colour line and
        // nothing calls the swatch function.
        EXPECT_FALSE(usedFunction);
    }

    // No entries: no line, and the gradient flag stays as it was.
    bGradient = true;
    ParaFormating.colorEntries.clear();
    EXPECT_EQ(lines(), "");
    EXPECT_TRUE(bGradient);
}

TEST_F(FrameAppearance, TransparencyBlockWritesWhatTheEffectsSetInItsOrder)
{
    // No effects read: no block at all.
    EXPECT_TRUE(reader.TransparencyBlock(QStringLiteral("myTextFrame")).isEmpty());

    // An effect with nothing set still counts as read: it gives the block with nothing between its
    // braces, where an empty list gives no text at all.
    TextFrameEffectinfo e;
    reader.frameEffects = {e};
    EXPECT_EQ(reader.TransparencyBlock(QStringLiteral("myTextFrame")).toStdString(),
              "with(myTextFrame.transparencySettings)\n{\n}\n");

    // Both mode lines are expected ahead of the opacity and the width, so the block is not grouped
    // effect by effect. Here mode 1 becomes 2020623440 and mode 3 becomes 2020623970.
    e.dropShadowMode = 1;
    e.dropShadowOpacity = QStringLiteral("75");
    e.featherMode = 3;
    e.featherWidth = QStringLiteral("9");
    e.innerShadowApplied = 2; // only 1 writes applied
    // The second entry holds only defaults and must not blank out what the first one sets.
    reader.frameEffects = {e, TextFrameEffectinfo()};
    EXPECT_EQ(reader.TransparencyBlock(QStringLiteral("myRectangle")).toStdString(),
              "with(myRectangle.transparencySettings)\n{\ndropShadowSettings.mode = 2020623440;\n"
              "featherSettings.mode = 2020623970;\ndropShadowSettings.opacity = 75;\nfeatherSettings.width = 9;\n}\n");
    EXPECT_EQ(objTextFrameEffect.dropShadowOpacity, QStringLiteral("75")); // the first entry is loaded

    // The knockedOut rule: written as false only when the options were read.
    struct Knock {
        // Tells a stored 0 from a value that was never read, since both leave dropShadowKnockedOut
        // at 0.
        bool read;
        quint16 value;
        bool written;
    };
    for (const Knock &k : {Knock{true, 0, true}, Knock{true, 1, false}, Knock{false, 0, false}}) {
        TextFrameEffectinfo x;
        x.dropShadowHonorOtherEffectsRead = k.read;
        x.dropShadowKnockedOut = k.value;
        // Takes the effect as an argument, so reader.frameEffects plays no part; only the presence
        // of this one line is checked, not the rest of the block.
        EXPECT_EQ(FrameEffects::transparencyBlock(QStringLiteral("myTextFrame"), x).contains(
                      QStringLiteral("dropShadowSettings.knockedOut = false;\n")),
                  k.written);
    }
}

// Each row sets one field of an otherwise default effect, so comparing the whole block shows both
// that the line is right and that no other line came with it.
TEST_F(FrameAppearance, TransparencyBlockLeavesOutValuesInDesignWouldRefuse)
{
    struct Row {
        // A pointer to member, so that one table can set any of the text fields through
        // e.*r.field.
        QString TextFrameEffectinfo::*field;
        const char *value;
        const char *line; // nullptr: left out
    };
    // Values are refused for different reasons: 150 is too large an opacity while 100 still
    // passes, 5 is no accepted blend mode, a switch takes the word "true" but not "1", and "nan"
    // is no usable offset.
    const Row rows[] = {
        {&TextFrameEffectinfo::dropShadowOpacity, "150", nullptr},
        {&TextFrameEffectinfo::dropShadowOpacity, "100", "dropShadowSettings.opacity = 100;\n"},
        {&TextFrameEffectinfo::blendingBlendMode, "5", nullptr},
        {&TextFrameEffectinfo::blendingBlendMode, "1852797549", "blendingSettings.blendMode = 1852797549;\n"},
        {&TextFrameEffectinfo::outerGlowTechnique, "1234", nullptr},
        {&TextFrameEffectinfo::featherCornerType, "2020623201", "featherSettings.cornerType = 2020623201;\n"},
        {&TextFrameEffectinfo::satinInvertEffect, "1", nullptr},
        {&TextFrameEffectinfo::satinInvertEffect, "true", "satinSettings.invertEffect = true;\n"},
        {&TextFrameEffectinfo::directionalFeatherTopWidth, "0.1", nullptr},
        {&TextFrameEffectinfo::dropShadowXOffset, "nan", nullptr},
        {&TextFrameEffectinfo::bevelAndEmbossAngle, "-180", "bevelAndEmbossSettings.angle = -180;\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.value);
        TextFrameEffectinfo e;
        e.*r.field = QString::fromLatin1(r.value);
        const std::string block = FrameEffects::transparencyBlock(QStringLiteral("myTextFrame"), e).toStdString();
        const std::string empty = "with(myTextFrame.transparencySettings)\n{\n}\n";
        // A refused value leaves the empty block, not an empty text. The test for nullptr also has
        // to come first, because a std::string must not be built from a null pointer.
        EXPECT_EQ(block, r.line ? "with(myTextFrame.transparencySettings)\n{\n" + std::string(r.line) + "}\n" : empty);
    }
}
