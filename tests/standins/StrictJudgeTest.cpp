// The stand-in judges each script line as InDesign would: a table of
// (script line -> accepted, or refused with a message naming the fault),
// one table per rule. Each line runs on its own against a fresh stand-in,
// after a small document made by the same script.
#include "StandInTestSupport.h"
#include "indesign/Schema.h"
#include "support/StandInJudge.h"
#include "support/TempRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

// A document with a text frame holding two paragraphs, a range of its text,
// a paragraph and a character style, a rectangle and the document's first
// layer, in the units the repair writes in.
const char *const kFixture =
    "#target indesign\n"
    "var d = app.documents.add();\n"
    "var f = d.pages.item(0).textFrames.add();\n"
    "f.contents = 'Harbour lights\\rSecond paragraph';\n"
    "var s = f.parentStory;\n"
    "var t = s.characters.itemByRange(0, 6);\n"
    "var ps = d.paragraphStyles.add({name: 'Body'});\n"
    "var cs = d.characterStyles.add({name: 'Strong'});\n"
    "var r = d.pages.item(0).rectangles.add();\n"
    "var l = d.layers.item(0);\n";

using Line = StandInJudge::Line;

// Every table below goes through judge(), which puts kFixture in front of each line, so a row can
// use d, f, s, t, ps, cs, r and l without making them. A row pairs script text with nullptr when
// the whole text must be accepted, or with a piece of the message that must come back. Accepted
// rows check their results themselves by throwing an Error that holds the value found. judge()
// takes the table as a reference to an array, so its length N is deduced and a plain pointer does
// not compile.
class StrictJudge : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp"))); }

    // Each line on its own against a fresh stand-in, after the fixture.
    template <size_t N>
    void judge(const Line (&lines)[N]) { StandInJudge::Judge{QString::fromLatin1(kFixture)}(lines); }

    // Calling root with a Mac path gives the local path of the same file, which is how a test
    // reaches what a script saved or prepares what a script will place. GoogleTest builds a new
    // fixture object for each test, so this member is constructed anew each time, before SetUp
    // uses it.
    TempRoot root;
};

// The declared type decides whether text can stand for a number. A Unit takes '14pt' because it
// can be read as a measurement, while a Number such as tracking refuses even '20'. There is no
// quiet conversion to Boolean either: 1 is refused for ligatures just as 'yes' is. An object must
// be of the right class, so a character style is no paragraph style.
TEST_F(StrictJudge, ValuesMustBeOfTheDeclaredType)
{
    // A row with several statements and nullptr passes when each of them is accepted, so one
    // refusal fails the row. The expected text may be just a piece of the message:
    // "'insetSpacing'" proves that the error names the property, while the longer texts also pin
    // the expected type and how the received value is printed. Two properties take more than one
    // form: insetSpacing is a single number or four of them, not three, and layerColor is three
    // components or a UIColors enumerator.
    const Line lines[] = {
        {"t.pointSize = 12; t.pointSize = '14pt'; ps.ligatures = true; f.name = 'Caption';", nullptr},
        {"t.pointSize = 'abc';", "Invalid value for set property 'pointSize'. Expected Unit, but received \"abc\""},
        {"ps.ligatures = 'yes';", "Expected Boolean, but received \"yes\""},
        {"ps.ligatures = 1;", "Expected Boolean, but received 1"},
        {"t.appliedFont = 42;", "Invalid value for set property 'appliedFont'"},
        {"f.name = 42;", "Expected String, but received 42"},
        {"t.tracking = '20';", "Expected Number, but received \"20\""},
        {"f.rotationAngle = 'abc';", "'rotationAngle'"},
        {"t.appliedParagraphStyle = cs;", "Expected ParagraphStyle or String, but received CharacterStyle"},
        {"f.textFramePreferences.insetSpacing = [1, 2, 3, 4]; f.textFramePreferences.insetSpacing = 6;", nullptr},
        {"f.textFramePreferences.insetSpacing = [1, 2, 3];", "'insetSpacing'"},
        {"l.layerColor = [255, 0, 0]; l.layerColor = UIColors.RED;", nullptr},
        {"l.layerColor = [255, 0];", "'layerColor'"},
        {"f.fillColor = d.layers.item(0);", "Expected Swatch or String, but received Layer"},
        {"t.justification = 'CENTER_ALIGN';", "Justification enumerator"},
        // both spellings of an enumerator
        {"r.convertShape(ConvertShapeOptions.convertToOval); r.convertShape(ConvertShapeOptions.CONVERT_TO_OVAL);", nullptr},
        // method arguments
        {"d.pages.add(LocationOptions.AT_END, d.pages.item(0)); r.fit(FitOptions.CONTENT_TO_FRAME);", nullptr},
        {"r.fit('fill');", "Invalid value for parameter 'given' of method 'fit'"},
        {"d.pages.add('end');", "Invalid value for parameter 'at' of method 'add'"},
        {"r.move([0, 0], ['1p', '1p']); r.move(d.layers.item(0));", nullptr},
        {"r.move(d.layers.item(0), 'x');", "Invalid value for parameter 'by' of method 'move'"},
    };
    // The argument names belong to the contract too: a wrong argument is reported by its parameter
    // name ('given', 'at', 'by') and its method, where a wrong property value is reported by the
    // property name.
    judge(lines);
}

// The limits themselves are allowed: 0.1 and 1296 pass for pointSize, and so do 180 and -180 for
// the feather angle, while 200 and -181 fail. A property may also have a value outside its run of
// numbers, as fillTint does: 0 to 100, and -1 besides, so -1 passes and 150 fails.
TEST_F(StrictJudge, NumbersMustLieInTheirRange)
{
    // A measurement is compared with its range after conversion to points. '20in' is 20 x 72 =
    // 1440 pt, above 1296, so it is refused, though the bare number 20 would fit; the message
    // still prints the value as the script wrote it. In a list each component has the range, so a
    // single 300 is enough to refuse the layer colour [300, 0, 0].
    const Line lines[] = {
        {"t.pointSize = 0.1; t.pointSize = 1296; t.horizontalScale = 1; t.tracking = -1000; t.fillTint = -1;", nullptr},
        {"t.pointSize = 2000;", "Expected Unit (0.1 to 1296 pt), but received 2000"},
        {"t.pointSize = '20in';", "(0.1 to 1296 pt), but received \"20in\""},
        {"t.horizontalScale = 0.5;", "'horizontalScale'. Expected Number (1 to 1000)"},
        {"t.tracking = 99999;", "'tracking'"},
        {"t.fillTint = 150;", "(0 to 100, or -1)"},
        {"ps.dropCapLines = 100;", "'dropCapLines'"},
        {"ps.keepWithNext = 9;", "'keepWithNext'"},
        {"f.textFramePreferences.textColumnCount = 0;", "'textColumnCount'"},
        {"f.textFramePreferences.textColumnCount = 40;", nullptr},
        {"f.transparencySettings.blendingSettings.opacity = 150;", "'opacity'"},
        {"f.rotationAngle = 400;", "'rotationAngle'"},
        {"r.strokeWeight = 1001;", "'strokeWeight'"},
        {"l.layerColor = [300, 0, 0];", "'layerColor'"},
        {"var g = d.gradients.add(); g.gradientStops.add({location: 50, midpoint: 90});", "'midpoint'"},
        {"d.documentPreferences.pagesPerDocument = 0;", "'pagesPerDocument'"},
        {"d.pages.item(0).marginPreferences.columnCount = 217;", "'columnCount'"},
        {"var tb = s.tables.add(); tb.headerRowCount = 26;", "'headerRowCount'"},
        // a range the reference prints high to low ("180 to -180")
        {"var df = f.transparencySettings.directionalFeatherSettings; df.angle = 0; df.angle = -45; df.angle = 180;"
         "df.angle = -180;",
         nullptr},
        {"f.transparencySettings.directionalFeatherSettings.angle = 200;", "'angle'. Expected Number (-180 to 180)"},
        {"f.transparencySettings.directionalFeatherSettings.angle = -181;", "'angle'"},
    };
    // Whole counts are held at both ends as well. A frame with 0 columns is refused and one with
    // 40 is accepted, whereas 217 columns for a page's margins and 26 header rows for a table are
    // too many.
    judge(lines);
}

// Every range the schema holds runs from its minimum to its maximum, whichever
// way round the reference prints it.
TEST(StandInSchema, EveryRangeRunsFromMinimumToMaximum)
{
    // The schema is read as classes, then each class's "props", then one array for each property
    // with its range at index 2. Qt's JSON calls give an empty object or array for a missing key
    // or a failed parse instead of raising an error, so a changed layout would show up as nothing
    // to check. The two size checks in this test are there for that case.
    const QJsonObject classes = QJsonDocument::fromJson(StandIn::inDesignSchemaJson()).object().value(QStringLiteral("classes")).toObject();
    // An empty or shortened schema has to stop the test here, since the loops below would
    // otherwise run over little or nothing and report no failure.
    ASSERT_GT(classes.size(), 100);
    // Counts the ranges actually compared, so that the end of the test can tell a schema in order
    // from one in which no range was found.
    int ranges = 0;
    for (auto c = classes.begin(); c != classes.end(); ++c) {
        const QJsonObject props = c.value().toObject().value(QStringLiteral("props")).toObject();
        for (auto p = props.begin(); p != props.end(); ++p) {
            // An array with fewer than three entries gives an undefined value at index 2, which
            // toArray() turns into an empty array, so such a property counts as one without a
            // range.
            const QJsonArray range = p.value().toArray().at(2).toArray();
            // Properties without a range must be passed over. Reading the two ends of an empty
            // array would give 0 and 0, which satisfies the comparison and would raise the count
            // without testing anything.
            if (range.isEmpty())
                continue;
            ++ranges;
            // Equal ends are allowed, as a range of one value. A range kept as printed, 180 to
            // -180, fails here because 180 is greater than -180; it has to be held as -180, 180.
            // EXPECT rather than ASSERT lets the loop go on, so one run names each property that
            // is the wrong way round.
            EXPECT_LE(range.at(0).toDouble(), range.at(1).toDouble()) << c.key().toStdString() << "." << p.key().toStdString();
        }
    }
    // If the range moved to another index in the property's array, each property could look as if
    // it had no range and be skipped, with no comparison failing. This lower bound catches that.
    // It needs changing only if the schema really comes to hold fewer ranges.
    EXPECT_GT(ranges, 400);
}

// A bare number is read in the document's ruler units, and a string with a unit in its own. Text
// sizes are apart from the rulers: pointSize 30 reads back as 30 while the rulers are in picas.
// Bounds run top, left, bottom, right, so they use both rulers, and the rows therefore set the
// horizontal and the vertical unit together before they read the bounds back.
TEST_F(StrictJudge, MeasurementsFollowTheUnitGrammarAndTheDocumentsUnits)
{
    // With 12 points to the pica, [1, 2, 3, 4] reads back as 12, 24, 36, 48, and the page width of
    // 51 picas is 612 points. '1p6' is one pica and six points, 18 in all, and '1in' and '25.4mm'
    // are both 72. The millimetre row compares with a tolerance because its conversions need not
    // come out as exact doubles. 72 script points read back as 6 once measurementUnit returns to
    // AUTO_VALUE, since the document's picas apply again.
    const Line lines[] = {
        // A new document measures in picas; text sizes and strokes in points.
        {"f.geometricBounds = [1, 2, 3, 4];"
         "d.viewPreferences.horizontalMeasurementUnits = d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;"
         "if (f.geometricBounds.join() != '12,24,36,48') throw new Error(f.geometricBounds.join());",
         nullptr},
        {"t.pointSize = 30; if (t.pointSize != 30) throw new Error('text size');", nullptr},
        {"var v = d.viewPreferences; if (v.horizontalMeasurementUnits != MeasurementUnits.PICAS ||"
         " v.strokeMeasurementUnits != MeasurementUnits.POINTS || d.documentPreferences.pageWidth != 51) throw new Error('defaults');",
         nullptr},
        {"f.geometricBounds = ['18pt', '1p6', '1in', '25.4mm'];"
         "d.viewPreferences.horizontalMeasurementUnits = d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;"
         "if (f.geometricBounds.join() != '18,18,72,72') throw new Error(f.geometricBounds.join());",
         nullptr},
        {"d.viewPreferences.horizontalMeasurementUnits = d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.MILLIMETERS;"
         "f.geometricBounds = [0, 0, 25.4, '2.54cm'];"
         "d.viewPreferences.horizontalMeasurementUnits = d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.INCHES;"
         "var b = f.geometricBounds; if (Math.abs(b[2] - 1) > 1e-9 || Math.abs(b[3] - 1) > 1e-9) throw new Error(b.join());",
         nullptr},
        {"app.scriptPreferences.measurementUnit = MeasurementUnits.POINTS; f.geometricBounds = [0, 0, 72, 72];"
         "app.scriptPreferences.measurementUnit = AutoEnum.AUTO_VALUE;"
         "if (f.geometricBounds[2] != 6) throw new Error(f.geometricBounds.join());",
         nullptr},
        // Bounds given bottom right first are refused, not turned round.
        {"f.geometricBounds = [10, 20, 0, 0];", "'geometricBounds'"},
        {"f.geometricBounds = ['12abc', '0', '100', '100'];",
         "Invalid value for set property 'geometricBounds'. Expected Array of Units, but received (\"12abc\", \"0\", \"100\", \"100\")"},
        {"f.geometricBounds = [0, 0, 10];", "'geometricBounds'"},
        {"d.pages.item(0).marginPreferences.top = '1 ft';", "'top'"},
    };
    // A string must be a measurement from end to end: '12abc' is refused although it starts with a
    // number, and so is '1 ft'. The refusal of bounds prints the whole array, with quotes round
    // the strings, so the message shows which entries were text.
    judge(lines);
}

// A script that catches an error can tell its kind from e.number: 30477 for a refused value, 55
// for a property the object does not have, 45 for an object that does not exist, 2 for an
// undefined name and 1 for an Error the script throws itself. These rows expect nullptr because
// the error is caught inside the line; a wrong number or line is thrown again with the values
// found.
TEST_F(StrictJudge, CaughtErrorsCarryTheirNumberAndLine)
{
    // The 11 comes from kFixture, which is ten script lines long, so a row starts on the eleventh.
    // Literals joined in C++ without a newline stay on that line. Adding a line to kFixture or
    // taking one away moves this number, and each e.line check here must follow.
    const Line lines[] = {
        {"try { t.pointSize = 'abc'; } catch (e) { if (e.number != 30477 || e.line != 11) throw new Error(e.number + ' ' + e.line); }",
         nullptr},
        {"try { f.noSuchProperty = 1; } catch (e) { if (e.number != 55 || e.line != 11) throw new Error(e.number + ' ' + e.line); }",
         nullptr},
        {"try { d.textFrames.item('none').contents = 'x'; } catch (e) {"
         " if (e.number != 45 || e.line != 11 || e.description != e.message) throw new Error(e.number + ' ' + e.line); }",
         nullptr},
        {"try { undefinedThing(); } catch (e) { if (e.number != 2 || e.line != 11) throw new Error(e.number + ' ' + e.line); }",
         nullptr},
        {"try { throw new Error('own'); } catch (e) { if (e.number != 1 || e.line != 11) throw new Error(e.number + ' ' + e.line); }",
         nullptr},
    };
    judge(lines);
}

// Whether a name may stand for an object depends on the property. Swatches, styles, fonts and
// stroke styles are found by name, but itemLayer and footnoteMarkerStyle want the object itself:
// 'Layer 1' and 'Strong' are refused there although both exist. A missing name gives "no ... has
// that name"; a collection item that does not exist is another case and gives "Invalid object for
// this request".
TEST_F(StrictJudge, NamesMustExist)
{
    // The doubled backslash leaves \t for the script to turn into a tab, which separates family
    // from style in a font name. A family alone takes its Regular style, so 'Myriad Pro' reads
    // back with a tab and Regular. With a style given, both parts must exist: Minion Pro has Bold
    // here but no Black.
    const Line lines[] = {
        {"t.fillColor = 'Black'; r.fillColor = 'Paper'; t.appliedParagraphStyle = 'Body'; t.appliedCharacterStyle = 'Strong';"
         "ps.basedOn = '[Basic Paragraph]'; t.appliedLanguage = 'English: UK';",
         nullptr},
        {"t.fillColor = 'Mauve';", "Expected Swatch or String, but received \"Mauve\": no Swatch has that name"},
        {"t.appliedParagraphStyle = 'Heading';", "no ParagraphStyle has that name"},
        {"t.appliedParagraphStyle = d.paragraphStyles.item('Heading');", "Invalid object for this request"},
        {"r.itemLayer = 'Layer 1';", "Expected Layer, but received \"Layer 1\""},
        {"t.appliedLanguage = 'Klingon';", "'appliedLanguage'"},
        // fonts: "Family\tStyle", or a family alone as InDesign takes it
        {"t.appliedFont = 'Minion Pro\\tBold'; t.appliedFont = 'Myriad Pro'; t.appliedFont = app.fonts.item('Times New Roman\\tItalic');"
         "if (t.appliedFont.name != 'Times New Roman\\tItalic') throw new Error(t.appliedFont.name);",
         nullptr},
        {"t.appliedFont = 'Myriad Pro'; if (t.appliedFont.name != 'Myriad Pro\\tRegular') throw new Error(t.appliedFont.name);",
         nullptr},
        {"t.appliedFont = 'Comic Sans';", "no Font has that name"},
        {"t.appliedFont = 'Minion Pro\\tBlack';", "no Font has that name"},
        // stroke styles of a new document
        {"ps.ruleAboveType = 'Dashed (3 and 2)'; ps.underlineType = 'Wavy'; r.strokeType = 'Thick - Thin';"
         "ps.strikeThroughType = d.strokeStyles.item('Japanese Dots');",
         nullptr},
        {"ps.ruleAboveType = 'Squiggly';", "no StrokeStyle has that name"},
        {"d.footnoteOptions.footnoteMarkerStyle = cs; d.footnoteOptions.ruleType = 'Dotted';", nullptr},
        {"d.footnoteOptions.footnoteMarkerStyle = 'Strong';", "Expected CharacterStyle, but received \"Strong\""},
        // InDesign's own names of a setting
        {"ps.kerningMethod = 'Optical'; ps.numberingFormat = 'I, II, III, IV...'; ps.numberingFormat = NumberingStyle.UPPER_ROMAN;",
         nullptr},
        {"ps.kerningMethod = 'Tight';", "'kerningMethod'"},
        {"ps.numberingFormat = 'NumberingStyle.UPPER_ROMAN';", "'numberingFormat'"},
    };
    // numberingFormat takes the printed form of a format or the enumerator itself, but not the
    // enumerator's name written as text.
    judge(lines);
}

// How far a built-in can be changed differs from one to the next. Paper's colour can be changed,
// directly or through properties, but not its name or model. Changes to Black, Registration and
// None are refused. [Basic Paragraph] takes a new point size and refuses a new name, while [No
// Paragraph Style] and [None] refuse formatting altogether. Deleting and renaming have messages of
// their own, so a row that moves to another operation needs another text.
TEST_F(StrictJudge, BuiltInSwatchesAndStylesAreEditedOnlyAsInDesignAllows)
{
    const Line lines[] = {
        {"var p = d.swatches.item('Paper'); p.colorValue = [0, 0, 5, 0];"
         "p.properties = {space: 1129142603, model: ColorModel.PROCESS, colorValue: [0, 0, 0, 0]};"
         "d.paragraphStyles.item('[Basic Paragraph]').pointSize = 11;",
         nullptr},
        {"d.swatches.item('Black').colorValue = [0, 0, 0, 90];", "Black cannot be edited"},
        {"d.swatches.item('Registration').name = 'Reg';", "Registration cannot be edited"},
        {"d.swatches.item('None').properties = {space: ColorSpace.RGB};", "None cannot be edited"},
        {"d.swatches.item('Paper').name = 'Card';", "Paper cannot be edited"},
        {"d.swatches.item('Paper').model = ColorModel.SPOT;", "Paper cannot be edited"},
        {"d.swatches.item('Black').remove();", "Cannot delete the swatch \"Black\""},
        {"d.paragraphStyles.item('[No Paragraph Style]').pointSize = 12;", "[No Paragraph Style] cannot be edited"},
        {"d.characterStyles.item('[None]').fontStyle = 'Bold';", "[None] cannot be edited"},
        {"d.paragraphStyles.item('[Basic Paragraph]').name = 'Base';", "Cannot rename the style"},
    };
    judge(lines);
}

// The space decides how many components a colour has and how far each may go: four up to 100 for
// CMYK, three up to 255 for RGB. Both properties have to be taken together, whatever their order
// in the object: the LAB row gives colorValue first, and its -128 is valid only in view of the
// space that follows.
TEST_F(StrictJudge, ColourValuesFitTheirSpace)
{
    const Line lines[] = {
        {"d.colors.add({space: ColorSpace.CMYK, colorValue: [0, 100, 50, 0]});"
         "d.colors.add({space: ColorSpace.RGB, colorValue: [255, 0, 10]});"
         "d.colors.add({colorValue: [50, -128, 127], space: ColorSpace.LAB});",
         nullptr},
        {"d.colors.add({space: ColorSpace.CMYK, colorValue: [0, 250, 0, 0]});", "'colorValue'"},
        {"d.colors.add({space: ColorSpace.RGB, colorValue: [300, -5, 0]});", "for a colour in RGB, but received (300, -5, 0)"},
        {"d.colors.add({space: ColorSpace.RGB, colorValue: [1, 2, 3, 4]});", "Expected Array of 3 Numbers"},
        // a colour given another space keeps its look
        {"var c = d.colors.add({space: ColorSpace.RGB, colorValue: [255, 0, 0]}); c.space = ColorSpace.CMYK;"
         "if (c.colorValue.join() != '0,100,100,0') throw new Error(c.colorValue.join());",
         nullptr},
        {"d.footnoteOptions.ruleColor = [255, 0, 0, 0];", "Expected Swatch or String, but received (255, 0, 0, 0)"},
    };
    // RGB red turned into CMYK has full red and so no cyan, no green or blue and so 100 magenta
    // and 100 yellow, and no black because one channel is full: 0, 100, 100, 0. A footnote rule's
    // colour, by contrast, is a swatch or its name, so an array of numbers is refused for its type
    // before any range matters.
    judge(lines);
}

// Each object put into the text takes one character, so 31 become 32 and what follows moves up by
// one: after a footnote at 7, the space that stood at 7 is at 8. The marker tells the kind: U+0004
// for a footnote, U+0016 for a table, U+FFFC for a note or an anchored frame. A footnote's own
// text starts with its marker too, so characters 0 to 6 are the marker and the six characters of
// "A note". A table added at no stated place goes to the end, offset 32 after the first table.
TEST_F(StrictJudge, FootnotesNotesTablesAndAnchoredFramesHoldACharacterOfTheStory)
{
    // The fixture's story: "Harbour lights\rSecond paragraph", 31 characters.
    const Line lines[] = {
        {"var fn = s.insertionPoints.item(7).footnotes.add(LocationOptions.AT_END);"
         "if (s.characters.length != 32 || s.contents.charCodeAt(7) != 4 || s.characters.item(8).contents != ' ') throw new Error('anchor');"
         "if (fn.contents != '\\u0004' || fn.storyOffset.index != 7) throw new Error('marker ' + escape(fn.contents));"
         "fn.insertionPoints.item(-1).contents = 'A note';"
         "if (fn.characters.itemByRange(0, 6).contents != '\\u0004A note') throw new Error('footnote text');",
         nullptr},
        {"var tb = s.insertionPoints.item(8).tables.add(); var end = s.tables.add(LocationOptions.UNKNOWN);"
         "if (s.contents.charAt(8) != '\\u0016' || tb.storyOffset.index != 8 || end.storyOffset.index != 32) throw new Error(escape(s.contents));",
         nullptr},
        {"s.insertionPoints.item(2).notes.add(); if (s.contents.charAt(2) != '\\uFFFC' || s.characters.length != 32) throw new Error('note');",
         nullptr},
        {"var af = s.insertionPoints.item(3).textFrames.add(); if (s.contents.charAt(3) != '\\uFFFC' || af.parent.index != 3) throw new Error('frame');"
         "af.parent.move(LocationOptions.AFTER, s.insertionPoints.item(10));"
         "if (s.contents.charAt(9) != '\\uFFFC' || af.parent.index != 9 || s.contents.indexOf('Harbour l') != 0) throw new Error(escape(s.contents));",
         nullptr},
        // Later anchors move with the text before them; deleting an anchor deletes what it holds.
        {"var a = s.insertionPoints.item(20).footnotes.add(); s.insertionPoints.item(0).contents = 'The ';"
         "if (a.storyOffset.index != 24) throw new Error('moved ' + a.storyOffset.index);"
         "s.characters.item(24).remove(); if (a.isValid || s.footnotes.length != 0) throw new Error('kept');",
         nullptr},
        {"s.insertionPoints.item(1).footnotes.add(); s.insertionPoints.item(20).footnotes.add();"
         "if (s.paragraphs.item(0).footnotes.length != 1 || s.footnotes.length != 2 || f.footnotes.length != 2) throw new Error('ranges');",
         nullptr},
        {"s.insertionPoints.item(0).footnotes.add('junk');", "Invalid value for parameter 'at' of method 'add'"},
        {"s.insertionPoints.item(0).tables.add(LocationOptions.BEFORE, 'x');", "Invalid value for parameter 'reference'"},
    };
    // Moving an anchor counts its own removal. The frame at 3 is moved to insertion point 10, but
    // taking its character out first shifts that point to 9, so the frame ends at 9 behind the
    // nine characters "Harbour l". Text put in ahead has the opposite effect: 'The ' is four
    // characters, so the footnote at 20 is found at 24. The footnotes at 1 and 20 fall in
    // different paragraphs, which is why the first paragraph counts one while story and frame
    // count two.
    judge(lines);
}

// An enumerated property also takes an enumerator's number, provided it belongs to that property:
// markerPositioning accepts one number and refuses another, and 12 is no value of
// restartNumbering. Being a number is therefore not enough, and each value is looked up in the
// enumeration of its own property.
TEST_F(StrictJudge, FootnoteOptionsFramePreferencesAndLocksAsInDesignTakesThem)
{
    // A lock stops changes to the item but not to its label or to the lock itself, so the accepted
    // row can set the label, unlock and then rotate. The order matters, because the same rotation
    // before unlocking is refused. The wording differs by what was tried: a property gives "cannot
    // be edited", move and remove give "is locked".
    const Line lines[] = {
        {"var o = d.footnoteOptions; o.restartNumbering = FootnoteRestarting.SPREAD_RESTART;"
         "o.markerPositioning = 1181578096; o.footnoteNumberingStyle = 1298231906; o.showPrefixSuffix = 1181774690;"
         "o.footnoteFirstBaselineOffset = FootnoteFirstBaseline.EMBOX_HEIGHT; o.separatorText = '^t'; o.ruleTint = 40;",
         nullptr},
        // The bare word names InDesign's Spread class, not a restart policy.
        {"d.footnoteOptions.restartNumbering = Spread;", "Expected String or FootnoteRestarting enumerator, but received Object"},
        {"d.footnoteOptions.restartNumbering = 12;", "Invalid value for set property 'restartNumbering'"},
        {"d.footnoteOptions.markerPositioning = 1181576817;", "Invalid value for set property 'markerPositioning'"},
        {"d.footnoteOptions.ruleTint = 150;", "ruleTint"},
        {"d.footnoteOptions.spaceBetween = 9000;", "spaceBetween"},
        {"f.textFramePreferences.verticalJustification = VerticalJustification.CENTER_ALIGN;"
         "f.baselineFrameGridOptions.baselineFrameGridRelativeOption = BaselineFrameGridRelativeOption.TOP_OF_FRAME;",
         nullptr},
        {"f.textFramePreferences.verticalJustification = 7;", "Invalid value for set property 'verticalJustification'"},
        {"r.locked = true; r.label = 'kept'; r.locked = false; r.rotationAngle = 10;", nullptr},
        {"r.locked = true; r.rotationAngle = 10;", "cannot be edited"},
        {"r.locked = true; r.move(undefined, [5, 5]);", "is locked"},
        {"f.locked = true; f.remove();", "is locked"},
    };
    judge(lines);
}

// Text sources may not overlap, whatever kind they are. t covers characters 0 to 6, so a source on
// 10 to 12 is accepted, one on 3 to 9 shares 3 to 6 and is refused, and a cross-reference source
// on 2 to 4 is refused as well. A page item can be a source once, and a source can serve one
// hyperlink.
TEST_F(StrictJudge, HyperlinksTheirSourcesAndBookmarksAreUnique)
{
    // Names are compared among objects of one kind, hyperlinks with hyperlinks and bookmarks with
    // bookmarks. The first row checks that two hyperlinks added without a name get different ones,
    // since a script may add several before it names any.
    const Line lines[] = {
        {"var h = d.hyperlinks.add(d.hyperlinkTextSources.add(t), d.hyperlinkURLDestinations.add('http://example.org'));"
         "var p = d.hyperlinks.add(d.hyperlinkPageItemSources.add(r), d.hyperlinkURLDestinations.add('http://example.com'));"
         "if (h.name == p.name) throw new Error('names');"
         "h.name = 'Harbour'; d.hyperlinkTextSources.add(s.characters.itemByRange(10, 12)); h.borderColor = [255, 0, 0];",
         nullptr},
        {"d.hyperlinks.add('x');", "Invalid value for parameter 'hyperlinkSource' of method 'add'"},
        {"var a = d.hyperlinks.add(d.hyperlinkTextSources.add(t), d.hyperlinkURLDestinations.add('http://a.org'));"
         "var b = d.hyperlinks.add(d.hyperlinkPageItemSources.add(r), d.hyperlinkURLDestinations.add('http://b.org'));"
         "a.name = 'Link'; b.name = 'Link';",
         "The name \"Link\" is already in use by another hyperlink"},
        {"var src = d.hyperlinkTextSources.add(t); d.hyperlinks.add(src, d.hyperlinkURLDestinations.add('http://a.org'));"
         "d.hyperlinks.add(src, d.hyperlinkURLDestinations.add('http://b.org'));",
         "is already used by another hyperlink"},
        {"d.hyperlinkPageItemSources.add(r); d.hyperlinkPageItemSources.add(r);", "already a hyperlink source"},
        {"d.hyperlinkTextSources.add(t); d.hyperlinkTextSources.add(s.characters.itemByRange(3, 9));", "already a hyperlink source"},
        {"d.hyperlinkTextSources.add(t);"
         "d.crossReferenceSources.add(s.characters.itemByRange(2, 4), d.crossReferenceFormats.item('Page Number'));",
         "already a hyperlink source"},
        {"var b1 = d.bookmarks.add(d.hyperlinkTextDestinations.add(s.insertionPoints.item(3))); var b2 = d.bookmarks.add(d.pages.item(0));"
         "b1.name = 'Intro'; b2.name = 'Intro';",
         "already in use by another bookmark"},
        {"var h = d.hyperlinks.add(d.hyperlinkTextSources.add(t), d.hyperlinkURLDestinations.add('http://a.org')); h.borderColor = [300, 0, 0];",
         "'borderColor'"},
    };
    judge(lines);
}

// Bounds are refused when turned round but not when empty in size: [0, 0, 0, 0] passes because top
// equals bottom and left equals right. Numeric strings pass, but '' must not count as 0, as
// JavaScript's own conversion would make it, and NaN and Infinity are refused in spite of being of
// type number.
TEST_F(StrictJudge, PageItemsTakeOnlyWhatInDesignTakes)
{
    // A locked layer refuses new items both when it is handed over and when the page's add is
    // called without a layer. The content rows depend on whether f holds text: the fixture fills
    // it, so the accepted row empties it first. Turning the frame into an oval does not lift the
    // rule, as the row that converts a filled frame and is then refused shows.
    const Line lines[] = {
        // bounds: four finite numbers or numeric strings, top above bottom, left before right
        {"f.geometricBounds = ['20', '10', '220', '110']; r.geometricBounds = [0, 0, 0, 0];", nullptr},
        {"f.geometricBounds = [220, 10, 20, 110];", "'geometricBounds'"},
        {"f.geometricBounds = [20, 110, 220, 10];", "'geometricBounds'"},
        {"f.geometricBounds = [20, 10, NaN, 110];", "'geometricBounds'"},
        {"f.geometricBounds = [20, 10, Infinity, 110];", "'geometricBounds'"},
        {"f.geometricBounds = ['20', '10', 'nan', '110'];", "'geometricBounds'"},
        {"f.geometricBounds = ['', '', '', ''];", "'geometricBounds'"},
        {"f.geometricBounds = [20, 10, 220];", "'geometricBounds'"},
        // shapes: both spellings of an enumerator, nothing else
        {"f.convertShape(ConvertShapeOptions.convertToOval); r.convertShape(ConvertShapeOptions.CONVERT_TO_LINE);", nullptr},
        {"f.convertShape(ConvertShapeOptions.convertToOvals);", "Invalid value for parameter 'given' of method 'convertShape'"},
        {"f.convertShape();", "Invalid value for parameter 'given' of method 'convertShape'"},
        {"f.convertShape('CONVERT_TO_OVAL');", "Invalid value for parameter 'given' of method 'convertShape'"},
        {"f.convertShape(Justification.CENTER_ALIGN);", "'given'"},
        // a frame goes to a layer that exists and is not locked
        {"d.spreads.item(0).textFrames.add(d.layers.item('Layer 1')); d.spreads.item(0).rectangles.add((l));", nullptr},
        {"d.spreads.item(0).textFrames.add((d.layers.item('Notes')));", "Invalid object for this request"},
        {"d.spreads.item(0).rectangles.add(d.layers.item('Notes'));", "Invalid object for this request"},
        {"l.locked = true; d.spreads.item(0).textFrames.add(l);", "the layer \"Layer 1\" is locked"},
        {"l.locked = true; d.pages.item(0).ovals.add();", "is locked"},
        // content: an empty text frame becomes a graphic frame of its shape;
        // one that holds text keeps it and stays a text frame
        {"f.contents = ''; f.convertShape(ConvertShapeOptions.convertToOval); f.contentType = ContentType.GRAPHIC_TYPE;"
         "if (d.ovals.length != 1 || d.textFrames.length != 0) throw new Error('not an oval');",
         nullptr},
        {"f.contentType = ContentType.GRAPHIC_TYPE;", "Cannot change the content type of a frame that holds text"},
        {"f.contentType = ContentType.UNASSIGNED;", "holds text"},
        {"f.convertShape(ConvertShapeOptions.convertToOval); f.contentType = ContentType.GRAPHIC_TYPE;", "holds text"},
        {"var g = d.groups.add([f, r]); g.contentType = ContentType.GRAPHIC_TYPE;", "'contentType'"},
    };
    // convertShape wants an enumerator of its own enumeration. The name as a string, an enumerator
    // of Justification and a call with no argument are each refused and reported under the
    // parameter 'given'.
    judge(lines);
}

} // namespace

// What the style script relies on: add refuses a name in use (so the
// script's guard takes the existing style), basedOn refuses a cycle, a
// parent of the other kind or a missing one, the root style takes no
// parent, and every property is judged by its type and enumeration.
TEST_F(StrictJudge, StylesAreAddedAndBasedOnAsInDesignAllows)
{
    // The count of 3 is [No Paragraph Style], [Basic Paragraph] and the fixture's Body, so it
    // shows that the refused add left nothing behind and that x is the existing style. A cycle is
    // found through another style: A is based on Body, then Body on A is refused. The character
    // style row closes its cycle with the name 'A' instead of the object, so a name has to be
    // resolved before the check.
    const Line lines[] = {
        {"d.paragraphStyles.add({name: 'Body'});", "The name \"Body\" is already in use"},
        {"d.characterStyles.add({name: 'Strong'});", "The name \"Strong\" is already in use"},
        {"d.paragraphStyles.add({name: '[Basic Paragraph]'});", "already in use"},
        {"try { var x = d.paragraphStyles.add({name: 'Body'}); } catch (e) { var x = d.paragraphStyles.itemByName('Body'); }"
         "x.basedOn = d.paragraphStyles.itemByName('[Basic Paragraph]'); x.pointSize = 9;"
         "if (d.paragraphStyles.length != 3) throw new Error('a style too many');",
         nullptr},
        {"var a = d.paragraphStyles.add({name: 'A'}); a.basedOn = ps; ps.basedOn = a;", "A style cannot be based on itself"},
        {"var a = d.characterStyles.add({name: 'A'}); a.basedOn = cs; cs.basedOn = 'A';", "A style cannot be based on itself"},
        {"d.paragraphStyles.item('[No Paragraph Style]').basedOn = ps;", "[No Paragraph Style] cannot be edited"},
        {"ps.basedOn = cs;", "Expected ParagraphStyle or String"},
        {"ps.basedOn = d.paragraphStyles.itemByName('Missing');", "Invalid object for this request"},
        {"ps.justification = 1234;", "'justification'"},
        {"ps.spanColumnType = 1936745326; ps.positionalForm = 1634756205; ps.keepWithPrevious = true;", nullptr},
        {"ps.startParagraph = 'anywhere';", "'startParagraph'"},
        {"cs.leftIndent = 3;", "leftIndent"},
        {"cs.justification = 1667591796;", "justification"},
        {"ps.pointSize = 'big';", "'pointSize'"},
        {"ps.ruleAboveType = 'Dotted'; ps.underlineType = 'Wavy'; ps.appliedLanguage = 'English: UK';", nullptr},
        {"ps.appliedLanguage = 'Klingon';", "appliedLanguage"},
    };
    // A character style has no paragraph properties, so leftIndent and justification are refused
    // on cs by name, whatever value they are given.
    judge(lines);
}

TEST_F(StrictJudge, ASavedDocumentKeepsEachStylesPropertiesAndParent)
{
    // This test runs its script through runScript and not through judge(), so documents and
    // journal entries from before have to be cleared here.
    StandIn::resetAll();
    // The Mac path, used twice: the script saves to it, and root() turns it into the local file to
    // read.
    const QString saved = QStringLiteral("/Applications/Inddtmp/styles.indd");
    // Body's size is set to 10 after Heading has been based on it and given 18, so the file must
    // show that a later change to the parent leaves the child's own value alone. If the script
    // fails there is no file worth reading, hence ASSERT, with the journal's last error as the
    // message.
    ASSERT_TRUE(runScript(QString::fromLatin1(kFixture)
                          + QStringLiteral("var h = d.paragraphStyles.add({name: 'Heading'});\nh.basedOn = ps;\n"
                                           "h.pointSize = 18;\nh.leading = 21;\nps.pointSize = 10;\n"
                                           "var em = d.characterStyles.add({name: 'Em'});\nem.basedOn = cs;\n"
                                           "d.save(File('")
                          + saved + QStringLiteral("'));\n"))
                    .ok)
        << lastEntry().error.toStdString();
    QFile f(root(saved));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject model = QJsonDocument::fromJson(f.readAll()).object();
    // Looks through one of the model's lists for the style whose "props" hold the given name, and
    // returns those "props".
    auto find = [&](const char *list, const char *name) {
        for (const QJsonValue &v : model.value(QLatin1String(list)).toArray())
            if (v.toObject().value(QStringLiteral("props")).toObject().value(QStringLiteral("name")).toString() == QLatin1String(name))
                return v.toObject().value(QStringLiteral("props")).toObject();
        // A style that is not in the file gives an empty object. The checks below then compare
        // with an empty string or 0 and fail in the ordinary way, without a special case for a
        // missing style.
        return QJsonObject();
    };
    const QJsonObject heading = find("paragraphStyles", "Heading");
    // The parent is stored as an object with one key that tells its kind, "$paragraphStyle" here
    // and "$characterStyle" for Em below, and the parent's name as the value. Changing this form
    // affects each reader of saved documents that looks for those keys.
    EXPECT_EQ(heading.value(QStringLiteral("basedOn")).toObject().value(QStringLiteral("$paragraphStyle")).toString(), QStringLiteral("Body"));
    EXPECT_EQ(heading.value(QStringLiteral("pointSize")).toDouble(), 18);
    EXPECT_EQ(heading.value(QStringLiteral("leading")).toDouble(), 21);
    EXPECT_EQ(find("paragraphStyles", "Body").value(QStringLiteral("pointSize")).toDouble(), 10);
    EXPECT_EQ(find("characterStyles", "Em").value(QStringLiteral("basedOn")).toObject().value(QStringLiteral("$characterStyle")).toString(),
              QStringLiteral("Strong"));
}

// Key frame lists are pairs of a frame and a value, and the frame must be a whole number: [[0,
// 360]] passes, [[0.5, 360]] does not, and neither does the flat list [0, 100]. Presets are found
// by name, so one that app.motionPresets does not have is an invalid object.
TEST_F(StrictJudge, AnimationSettingsAndMediaTakeOnlyWhatInDesignTakes)
{
    // Both media files are empty, so what place() makes of them, a movie or a sound, can follow
    // from their names but not from their contents. They are closed before any row runs, and one
    // copy of each serves all the rows that place it. missing.mov is deliberately not made.
    QFile movie(root(QStringLiteral("/Applications/Inddtmp/clip.mov")));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();
    QFile sound(root(QStringLiteral("/Applications/Inddtmp/tune.mp3")));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.close();
    // place() returns a list, so the rows take [0] before setting anything. Each kind of media has
    // its own properties: stopOnPageTurn is accepted on the sound and refused on the movie,
    // showController the other way round.
    const Line lines[] = {
        {"f.animationSettings.preset = app.motionPresets.item('Grow Large');", nullptr},
        {"f.animationSettings.preset = app.motionPresets.item('Vergrößern');", "Invalid object"},
        {"f.animationSettings.rotationArray = [[0, 360]]; f.animationSettings.scaleXArray = [[0, 100]];", nullptr},
        {"f.animationSettings.rotationArray = [[0.5, 360]];", "keyFrame:Long Integer"},
        {"f.animationSettings.scaleYArray = [0, 100];", "keyFrame:Long Integer"},
        {"f.animationSettings.duration = 2; f.animationSettings.plays = 3; f.animationSettings.playsLoop = true;", nullptr},
        {"f.animationSettings.duration = -1;", "duration"},
        {"f.animationSettings.easeType = AnimationEaseOptions.EASE_IN_OUT;", nullptr},
        {"f.animationSettings.easeType = '\"';", "AnimationEaseOptions"},
        {"var m = r.place(File('/Applications/Inddtmp/clip.mov'))[0]; m.movieLoop = true; "
         "m.moviePosterType = 1298558310; m.showController = true; m.controllerSkin = 'SkinOverAll';", nullptr},
        {"var m = r.place(File('/Applications/Inddtmp/clip.mov'))[0]; m.stopOnPageTurn = true;", "stopOnPageTurn"},
        {"var m = r.place(File('/Applications/Inddtmp/tune.mp3'))[0]; m.soundLoop = true; m.stopOnPageTurn = true;", nullptr},
        {"var m = r.place(File('/Applications/Inddtmp/tune.mp3'))[0]; m.showController = true;", "showController"},
        {"var m = r.place(File('/Applications/Inddtmp/missing.mov'))[0];", "does not exist"},
    };
    judge(lines);
}

// A frame anchored in a story: made on an insertion point the story has, found
// through its story (never among its page's frames), sized in points.
TEST_F(StrictJudge, AnchoredFramesAreMadeOnInsertionPointsTheStoryHas)
{
    // The fixture's story: 31 characters, so insertion points 0 to 31.
    const Line lines[] = {
        {"var a = s.insertionPoints.item(31).textFrames.add(l); a.name = 'Cap';"
         "if (f.parentStory.textFrames.item('Cap').parent.index != 31) throw new Error('anchor');"
         "var b = a.geometricBounds; a.geometricBounds = [b[0], b[1], b[0] + 20, b[1] + 40];"
         "s.insertionPoints.item(0).rectangles.add(l).name = 'Box';",
         nullptr},
        {"s.insertionPoints.item(40).textFrames.add(l);", "Object is invalid"},
        {"s.insertionPoints.item(40).rectangles.add(l);", "Object is invalid"},
        {"s.insertionPoints.item(3).textFrames.add(l).name = 'Cap';"
         "d.pages.item(0).textFrames.item('Cap').parentStory;", "Object is invalid"},
        {"s.insertionPoints.item(3).textFrames.add('Layer 1');", "Invalid value for parameter 'layer'"},
    };
    // Point 31 lies behind the last character and is the last one that can be used; 40 is past the
    // end. The failing 'Cap' row makes its frame successfully and is refused only when it looks
    // for it among the page's frames. The layer argument must be the layer itself, as a name is
    // not looked up here.
    judge(lines);
}

// A collection's item asked for by a name none of its members has is an
// invalid object, as InDesign gives it: asking whether it is valid is fine,
// reading it or handing it on is refused. What the repair names in place of
// what was never made (the first cross-reference format, a URL destination it
// made by its stored name, an anchored frame's page through its anchor) is
// taken.
TEST_F(StrictJudge, ItemsNamedButNeverMadeAreInvalid)
{
    const Line lines[] = {
        {"if (d.layers.item('Notes').isValid || d.crossReferenceFormats.item('').isValid) throw new Error('valid');",
         nullptr},
        {"var n = d.layers.item('Notes').name;", "Object is invalid"},
        {"r.itemLayer = d.layers.item('Notes');", "Invalid object for this request"},
        {"d.pages.item(0).textFrames.item('Nowhere').geometricBounds = [0, 0, 10, 10];", "Object is invalid"},
        {"d.crossReferenceSources.add(t, d.crossReferenceFormats.item(''));", "Invalid object for this request"},
        {"var x = d.crossReferenceSources.add(t, d.crossReferenceFormats.firstItem()); d.hyperlinks.add(x);", nullptr},
        {"var u = d.hyperlinkURLDestinations.add('http://a.org', {name: 'http://a.org 4', hidden: false});"
         "var h = d.hyperlinks.add(d.hyperlinkTextSources.add(t), d.hyperlinkURLDestinations.itemByName('http://a.org 4'));"
         "if (h.destination.name != 'http://a.org 4') throw new Error(h.destination.name);",
         nullptr},
        {"d.hyperlinks.add(d.hyperlinkTextSources.add(t), d.hyperlinkURLDestinations.itemByName('http://a.org'));",
         "Invalid object for this request"},
        {"f.geometricBounds = [0, 0, 200, 300]; var a = s.insertionPoints.item(3).textFrames.add(l); a.name = 'Cap';"
         "var p = f.parentStory.pageItems.itemByName('Cap').parent.parentTextFrames[0].parentPage;"
         "if (p.documentOffset != 0) throw new Error(p.documentOffset);",
         nullptr},
    };
    // The page of an anchored frame is reached step by step: its parent is the character that
    // holds it, that character's first parent text frame is f, and f's page has offset 0, the
    // document's first.
    judge(lines);
}

// A frame anchored in a table cell: made on an insertion point the cell's
// text has, found among the cell's frames (not its story's, nor its page's),
// kept with its text when the document is saved and opened again.
TEST_F(StrictJudge, FramesAnchoredInACellAreMadeOnInsertionPointsTheCellHas)
{
    // A 2 x 2 table at the start of the fixture's story; cell 1 holds "ab".
    const char *const table = "var tb = s.insertionPoints.item(0).tables.add(); tb.bodyRowCount = 2;"
                              "tb.columnCount = 2; var c = tb.cells.item(1); c.contents = 'ab';";
    // "ab" has insertion points 0 to 2. The frame anchored at 1 takes a character of its own, so
    // the text becomes three long and point 3 exists for the rectangle. The two additions
    // therefore have to stay in this order. The frames count for the cell alone: the story that
    // holds the table still lists none.
    const QString made = QString::fromLatin1(table)
        + QStringLiteral("var a = c.insertionPoints.item(1).textFrames.add(l); a.name = 'Box';"
                         "a.contents = 'inside';"
                         "if (c.textFrames.item('Box').parent.index != 1) throw new Error('anchor');"
                         "if (c.contents.length != 3) throw new Error('cell text');"
                         "if (s.textFrames.length != 0) throw new Error('story frames');"
                         "c.insertionPoints.item(3).rectangles.add(l);"
                         "if (c.rectangles.length != 1) throw new Error('shape');");
    // Continues the script above, so what is saved is the cell with both its anchored items. After
    // d is closed the frame is looked up again from the reopened document, through story, table
    // and cell, because objects held from before belong to the closed one. It must still sit at
    // index 1 and hold its text.
    const QString kept = made
        + QStringLiteral("d.save(File('/Applications/Inddtmp/cellframe.indd')); d.close();"
                         "var e = app.open(File('/Applications/Inddtmp/cellframe.indd'));"
                         "var k = e.stories.item(0).tables.item(0).cells.item(1);"
                         "if (k.textFrames.item('Box').parent.index != 1) throw new Error('reopened anchor');"
                         "if (k.textFrames.item('Box').parentStory.contents != 'inside') throw new Error('text');");
    // constData() points into these byte arrays, so they are named locals that live until the
    // function ends. Passing the result of toLatin1() straight into the table would leave pointers
    // to bytes already freed when judge() runs.
    const QByteArray madeLine = made.toLatin1(), keptLine = kept.toLatin1();
    // Point 3 is refused here, though the rectangle above was made on it: without the frame at 1
    // the cell's text is still two characters long and ends at point 2.
    const QByteArray past = QByteArray(table) + "c.insertionPoints.item(3).textFrames.add(l);";
    // A 2 x 2 table has cells 0 to 3, so item(4) names none, and the refusal has to come through
    // the insertion point asked of it.
    const QByteArray invalidCell = QByteArray(table) + "tb.cells.item(4).insertionPoints.item(0).textFrames.add(l);";
    // The frame itself is made without complaint on point 0; the refusal expected comes from
    // looking for 'Box' among the page's frames, which do not include one anchored in a cell.
    const QByteArray notAPageFrame = QByteArray(table) + "c.insertionPoints.item(0).textFrames.add(l).name = 'Box';"
                                                         "d.pages.item(0).textFrames.item('Box').parentStory;";
    const Line lines[] = {
        {madeLine.constData(), nullptr},
        {keptLine.constData(), nullptr},
        {past.constData(), "Object is invalid"},
        {invalidCell.constData(), "Object is invalid"},
        {notAPageFrame.constData(), "Object is invalid"},
    };
    judge(lines);
}
