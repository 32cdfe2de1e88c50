// The fill, stroke, gradient and transparency lines of frame scripts, as
// the frame writer puts them into its scripts, run against one document in
// the stand-in: the colours land on the frames, each distinct colour is one
// swatch however many frames use it, and effects stay on their own frame.
#include "StandInTestSupport.h"
#include "run/ReadRecords.h"
#include "support/HeadlessRepair.h"
#include "support/StandInJudge.h"
#include "support/TempRoot.h"
#include "run/RunReset.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

using Colour = Paragraphformating::color;

// Builds a colour entry from its space and values. Whether it fills or strokes is left to the
// caller, who sets fillColor or strokeColor afterwards.
Colour colour(double space, QList<double> v, const char *name = "")
{
    Colour c;
    c.space = space;
    // QList::value gives 0 past the end of the list, so colour(0, {}, "None") is valid and has 0
    // in its first three components.
    c.colorValue1 = v.value(0);
    c.colorValue2 = v.value(1);
    c.colorValue3 = v.value(2);
    // Exactly four values mark the entry as four-component and give it a model. For three, as in
    // {50, 10, -20}, those fields keep the struct's own defaults.
    if (v.size() == 4) {
        c.colorValue4 = v.value(3);
        c.fourComponents = true;
        c.model = 1886548851.0; // 'prss'
    }
    c.name = QString::fromUtf8(name);
    return c;
}
// The script literals in the last test repeat these numbers instead of using the constants, so a
// change here has to be made there too.
const double kRgb = 1666336578.0, kCmyk = 1129142603.0, kLab = 1665941826.0;

// Runs frame scripts against one open document and reads the result back as JSON. googletest
// builds root and reader anew for each test, but bLine, bGradient, GradientType and ParaFormating
// are declared outside the fixture and outlive it, hence the reset on both sides of a test.
class FrameAppearanceScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The gradient test saves and exports into this folder, so it has to exist before a script
        // runs.
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
        resetReaderState();
        // The repair measures in points from its first page script on.
        ASSERT_TRUE(runScript(QStringLiteral("#target indesign\nvar myDocument = app.documents.add();\n"
                                             "with(myDocument.viewPreferences)\n{\n horizontalMeasurementUnits = MeasurementUnits.POINTS; \n"
                                             " verticalMeasurementUnits = MeasurementUnits.POINTS; \n}\n")).ok);
    }
    void TearDown() override
    {
        // googletest calls TearDown even when an ASSERT has ended the test early, so the state is
        // reset for the next test in that case too.
        resetReaderState();
    }

    // One frame script: the frame, its colour lines, its transparency block.
    void frame(const QString &name, const QList<Colour> &entries, bool line = false)
    {
        // Set before the script is put together: FrameColorLines takes no argument and has only
        // such state and the reader's own fields to go by.
        bLine = line;
        ParaFormating.colorEntries = entries;
        // The name of the script variable holding the new item. The reader's lines are appended to
        // the same script and have to address this variable.
        const QString item = line ? QStringLiteral("myRectangle") : QStringLiteral("myTextFrame");
        const QString make = line ? QStringLiteral("rectangles") : QStringLiteral("textFrames");
        // All three arguments go into one arg() call, so a percent sign in a frame's name is not
        // taken for a place marker. The reader's text is joined on after that and is not scanned
        // at all. For F0 this starts "var myTextFrame =
        // myDocument.pages.item(0).textFrames.add();".
        const QString script = QStringLiteral("#target indesign\nvar myDocument = app.activeDocument;\n"
                                              "var %1 = myDocument.pages.item(0).%2.add();\n%1.name = \"%3\";\n")
                                   .arg(item, make, name)
            + reader.FrameColorLines() + reader.TransparencyBlock(item);
        const StandIn::Reply r = runScript(script);
        const StandIn::JournalEntry e = lastEntry();
        // ASSERT leaves this helper only; the calling test goes on with its next statement.
        ASSERT_TRUE(r.ok) << e.error.toStdString() << " at line " << e.line << " of\n" << script.toStdString();
        bLine = false;
    }

    // Finds an item by name among the direct items of every spread; the first match wins. With no
    // match the object is empty, and reading on through it gives undefined values instead of a
    // crash.
    QJsonObject item(const QString &name)
    {
        for (const auto &spread : activeDocument().value("spreads").toArray())
            for (const auto &it : spread.toObject().value("items").toArray())
                if (it.toObject().value("props").toObject().value("name").toString() == name)
                    return it.toObject();
        return QJsonObject();
    }
    // "(not set)" comes back both for a property without a swatch and for a frame that does not
    // exist.
    QString swatchOf(const QString &name, const char *property)
    {
        return item(name).value("props").toObject().value(property).toObject().value("$swatch").toString(
            QStringLiteral("(not set)"));
    }
    // Reads the document anew at each call. An array or object kept from an earlier call does not
    // follow later scripts.
    QJsonArray swatches() { return activeDocument().value("swatches").toArray(); }
    QJsonObject swatch(const QString &name)
    {
        for (const auto &s : swatches())
            if (s.toObject().value("props").toObject().value("name").toString() == name)
                return s.toObject();
        return QJsonObject();
    }

    TempRoot root;
    ReadRecords reader;
};

} // namespace

TEST_F(FrameAppearanceScripts, EachDistinctColourIsOneSwatchHoweverManyFramesUseIt)
{
    // A new document already holds swatches, so the test counts from here and not from zero.
    const int before = swatches().size();
    Colour red = colour(kRgb, {255, 0, 0}, "Brand Red");
    red.fillColor = true;
    // The "$ID/" prefix does not reach the swatch: the frame is expected to show plain "Black".
    Colour black = colour(kCmyk, {0, 0, 0, 100}, "$ID/Black");
    black.strokeColor = true;
    // Without a name, the swatch is named after its values: "L=50 a=10 b=-20".
    Colour unnamed = colour(kLab, {50, 10, -20});
    unnamed.strokeColor = true;
    Colour magenta = colour(kCmyk, {0, 100, 0, 0}); // a colour a new document holds
    magenta.fillColor = true;
    // Red fills all twelve frames. Even numbers take the unnamed stroke and odd ones black, which
    // is why F0 and F2 are checked for the LAB name and F1 for Black.
    for (int i = 0; i < 12; ++i)
        frame(QStringLiteral("F%1").arg(i), {red, i % 2 ? black : unnamed});
    frame(QStringLiteral("M"), {magenta});

    // Brand Red and the LAB colour are new; Black and the magenta are the
    // document's own.
    EXPECT_EQ(swatches().size(), before + 2);
    EXPECT_EQ(swatchOf(QStringLiteral("F0"), "fillColor"), QStringLiteral("Brand Red"));
    EXPECT_EQ(swatchOf(QStringLiteral("F1"), "strokeColor"), QStringLiteral("Black"));
    EXPECT_EQ(swatchOf(QStringLiteral("F2"), "strokeColor"), QStringLiteral("L=50 a=10 b=-20"));
    EXPECT_EQ(swatchOf(QStringLiteral("M"), "fillColor"), QStringLiteral("C=0 M=100 Y=0 K=0"));
    const QJsonObject props = swatch(QStringLiteral("Brand Red")).value("props").toObject();
    EXPECT_EQ(props.value("colorValue").toArray(), (QJsonArray{255, 0, 0}));

    // A name taken by a colour of other values goes to the next name.
    Colour otherRed = colour(kRgb, {200, 0, 0}, "Brand Red");
    otherRed.fillColor = true;
    frame(QStringLiteral("O"), {otherRed});
    EXPECT_EQ(swatchOf(QStringLiteral("O"), "fillColor"), QStringLiteral("R=200 G=0 B=0"));

    // The None swatch, and a line's colours on its rectangle.
    Colour none = colour(0, {}, "None");
    none.fillColor = true;
    Colour lineStroke = colour(kRgb, {0, 0, 255});
    lineStroke.strokeColor = true;
    frame(QStringLiteral("L"), {none, lineStroke}, true);
    EXPECT_EQ(swatchOf(QStringLiteral("L"), "fillColor"), QStringLiteral("None"));
    EXPECT_EQ(swatchOf(QStringLiteral("L"), "strokeColor"), QStringLiteral("R=0 G=0 B=255"));

    // What the repair report lists of them: the swatches, and each item's.
    const QJsonObject summary = HeadlessRepair::summarizeDocument(activeDocument());
    for (const auto &v : summary.value("items").toArray()) {
        const QJsonObject it = v.toObject();
        if (it.value("name") == QLatin1String("F1")) {
            EXPECT_EQ(it.value("fill"), QJsonValue("Brand Red"));
            EXPECT_EQ(it.value("stroke"), QJsonValue("Black"));
        }
        // M was given a fill only, so its stroke has to be reported as null.
        if (it.value("name") == QLatin1String("M")) {
            EXPECT_TRUE(it.value("stroke").isNull());
        }
    }
    const QJsonArray list = summary.value("swatch_list").toArray();
    ASSERT_EQ(list.size(), swatches().size());
    // Whole objects are compared, so a key added to the report's swatch entries fails here and at
    // Brand Red below.
    EXPECT_EQ(list.at(0).toObject(), (QJsonObject{{"name", "None"}, {"kind", "none"}, {"space", QJsonValue()},
                                                  {"value", QJsonValue()}}));
    bool found = false;
    for (const auto &v : list) {
        if (v.toObject().value("name") == QLatin1String("Brand Red")) {
            found = true;
            EXPECT_EQ(v.toObject(), (QJsonObject{{"name", "Brand Red"}, {"kind", "color"}, {"space", "RGB"},
                                                 {"value", QJsonArray{255, 0, 0}}}));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(FrameAppearanceScripts, AGradientFillGetsItsStopsAndFramesShareOneGradient)
{
    Colour a = colour(kRgb, {255, 0, 0}), b = colour(kCmyk, {0, 0, 100, 0}), c = colour(kRgb, {0, 0, 255});
    a.fillColor = b.fillColor = c.fillColor = true;
    // The stop lists run parallel to the colours handed to frame(): index 1 is the yellow b,
    // placed at "middle" with midpoint 30.
    const auto gradientFrame = [&](const QString &name, double middle) {
        bGradient = true;
        GradientType = 1;
        reader.gradientStopLocations = {0, middle, 100};
        reader.gradientStopMidpoints = {50, 30, 70};
        frame(name, {a, b, c});
    };
    // Gradients sit in the same list as the colours and differ by their class, so they also count
    // in swatches().size().
    const auto gradients = [&] {
        QList<QJsonObject> out;
        for (const auto &s : swatches())
            if (s.toObject().value("cls").toString() == QLatin1String("Gradient"))
                out << s.toObject();
        return out;
    };
    const int before = swatches().size();
    gradientFrame(QStringLiteral("G"), 60);
    gradientFrame(QStringLiteral("G2"), 60); // the same gradient: no new swatch
    EXPECT_EQ(gradients().size(), 1);
    EXPECT_EQ(swatches().size(), before + 3); // red, blue (the yellow is the document's own) and the gradient
    // Only the middle stop differs, 55 instead of 60, and that is enough to make a second
    // gradient.
    gradientFrame(QStringLiteral("G3"), 55);  // another one
    EXPECT_EQ(gradients().size(), 2);
    EXPECT_EQ(item(QStringLiteral("G2")).value("props").toObject().value("fillColor").toObject().value("id"),
              item(QStringLiteral("G")).value("props").toObject().value("fillColor").toObject().value("id"));

    QJsonObject gradient = gradients().first();
    // Takes the gradient as an argument because it is run twice, before saving and after
    // reopening; the frame's fill is looked up afresh each time.
    const auto checkSaved = [&](const QJsonObject &gradient) {
        const QJsonObject fill = item(QStringLiteral("G")).value("props").toObject().value("fillColor").toObject();
        EXPECT_EQ(fill.value("id"), gradient.value("id")); // an unnamed swatch is known by its id
        const QJsonArray stops = gradient.value("stops").toArray();
        ASSERT_EQ(stops.size(), 3);
        const QJsonObject second = stops.at(1).toObject().value("props").toObject();
        EXPECT_EQ(second.value("location").toDouble(), 60);
        EXPECT_EQ(second.value("midpoint").toDouble(), 30);
        EXPECT_EQ(second.value("stopColor").toObject().value("$swatch").toString(), QStringLiteral("C=0 M=0 Y=100 K=0"));
    };
    checkSaved(gradient);

    // Saved, opened again, and exported: the gradient runs across the frame.
    ASSERT_TRUE(runScript(QStringLiteral(
        "#target indesign\nvar myDocument = app.activeDocument;\n"
        "var f = myDocument.pages.item(0).textFrames.item(\"G\"); f.geometricBounds = [0, 0, 100, 300];\n"
        "myDocument.save(File(\"/Applications/Inddtmp/g.indd\"));\nmyDocument.close();\n"
        "app.open(File(\"/Applications/Inddtmp/g.indd\"));\n"
        "app.activeDocument.exportFile(ExportFormat.JPG, File(\"/Applications/Inddtmp/1.jpg\"));\n")).ok)
        << lastEntry().error.toStdString();
    // The object held so far describes the document before it was closed, so it is fetched again.
    gradient = gradients().first();
    checkSaved(gradient);
    const QImage page(root(QStringLiteral("/Applications/Inddtmp/1.jpg")));
    ASSERT_FALSE(page.isNull());
    // The frame was set 300 wide and 100 high from the page's corner, so x = 180 is the 60 % stop
    // and y = 50 is half the height. The outer samples lie 5 inside each edge, where the colour is
    // already slightly blended; the limits leave room for that and for JPEG loss.
    const QColor left = page.pixelColor(5, 50), middle = page.pixelColor(180, 50), right = page.pixelColor(295, 50);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(middle.red() + middle.green(), 400); // yellow at 60 %
    EXPECT_LT(middle.blue(), 80);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
}

TEST_F(FrameAppearanceScripts, EffectsStayOnTheirFrame)
{
    TextFrameEffectinfo e;
    e.dropShadowMode = 1;
    e.dropShadowOpacity = QStringLiteral("75");
    e.featherMode = 3;
    e.featherWidth = QStringLiteral("9");
    e.dropShadowHonorOtherEffectsRead = true;
    // The effects belong to the reader and frame() does not clear them, so they would apply to the
    // next frame as well.
    reader.frameEffects = {e};
    frame(QStringLiteral("Shadowed"), {});
    reader.frameEffects.clear(); // the next item read no effects of its own
    frame(QStringLiteral("Plain"), {});

    // Steps down through the nested "kids" to one group's properties. A missing level gives an
    // empty object, so for Plain an absent group and an absent opacity both read as undefined.
    const auto settings = [&](const char *name, const char *group) {
        return item(QString::fromLatin1(name)).value("kids").toObject().value("transparencySettings").toObject()
            .value("kids").toObject().value(group).toObject().value("props").toObject();
    };
    const QJsonObject shadow = settings("Shadowed", "dropShadowSettings");
    EXPECT_EQ(shadow.value("opacity").toDouble(), 75);
    EXPECT_FALSE(shadow.value("mode").isUndefined());
    // The default is true, so the check fails if the property was not written at all.
    EXPECT_EQ(shadow.value("knockedOut").toBool(true), false);
    EXPECT_EQ(settings("Shadowed", "featherSettings").value("width").toDouble(), 9);
    EXPECT_TRUE(settings("Plain", "dropShadowSettings").value("opacity").isUndefined());
}

TEST_F(FrameAppearanceScripts, TheStandInRefusesColoursSwatchesAndEffectsInDesignWouldRefuse)
{
    // Each line is a script and a part of the error it has to raise; nullptr means it has to run
    // through. No line creates 'Mauve', so assigning it and reading its name meet two different
    // errors. The out-of-range cases contrast with accepted values above: 200 in LAB against 10,
    // opacity 150 against 75.
    const StandInJudge::Line lines[] = {
        {"d.colors.add({space: 1666336578, colorValue: [255, 0, 0], name: 'R'});"
         "d.colors.add({space: 1129142603, model: 1886548851, colorValue: [0, 0, 0, 100], name: 'K'});"
         "if (!d.swatches.itemByName('R').isValid || d.swatches.itemByName('Mauve').isValid) throw new Error('isValid');",
         nullptr},
        {"d.colors.add({space: 12345, colorValue: [1, 2, 3]});", "Expected ColorSpace enumerator, but received 12345"},
        {"d.colors.add({space: 1666336578, model: 999, colorValue: [1, 2, 3]});", "Expected ColorModel enumerator"},
        {"d.colors.add({space: 1129142603, colorValue: [0, 100, 0]});", "Expected Array of 4 Numbers"},
        {"d.colors.add({space: 1665941826, colorValue: [50, 200, 0]});", "for a colour in LAB"},
        {"f.fillColor = d.swatches.itemByName('Mauve');", "Invalid object for this request"},
        {"var n = d.swatches.itemByName('Mauve').name;", "Object is invalid"},
        {"f.transparencySettings.dropShadowSettings.mode = 5;", "Expected ShadowMode enumerator"},
        {"f.transparencySettings.featherSettings.mode = 2020623440;", "Expected FeatherMode enumerator"},
        {"f.transparencySettings.blendingSettings.blendMode = 1234;", "Expected BlendMode enumerator"},
        {"f.transparencySettings.outerGlowSettings.technique = 1234;", "Expected GlowTechnique enumerator"},
        {"f.transparencySettings.dropShadowSettings.opacity = 150;", "'opacity'"},
    };
    // The lines run one after another on the fixture's document.
    const StandInJudge::Judge judge{QStringLiteral("#target indesign\nvar d = app.activeDocument;\n"
                                                   "var f = d.pages.item(0).textFrames.add();\n"),
                                    false};
    judge(lines);
}
