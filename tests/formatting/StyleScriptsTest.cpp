// The style script as a pure builder from a filled formatting record: the
// exact text for clean input, the names through the escaper, the parent,
// the kinds' properties, the colour and language lines; and the stand-in's
// verdict on a script with every attribute set.
#include "formatting/StyleScripts.h"

#include "../standins/StandInTestSupport.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using F = Paragraphformating;

// Each expected script starts with this text. It declares myDocument, which the guard, parent and
// colour lines refer to, and its length is also used to cut the head off in the colour test.
const QString kHead = QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n");

// The expected create-or-fetch block. add() is tried first, and when it throws, as for a name
// already in use, the catch looks the style up, so myTextObject is bound either way. The name goes
// between quotes twice and nothing is escaped here, so callers pass it as the escaper should leave
// it.
QString guard(const char *kind, const QString &escapedName)
{
    const QString c = QString::fromLatin1(kind);
    return QStringLiteral("try\n{\nvar myTextObject = myDocument.") + c + QStringLiteral(".add({name: \"") + escapedName
        + QStringLiteral("\"});\n}\n catch(e)\n{\nvar myTextObject = myDocument.") + c + QStringLiteral(".itemByName(\"")
        + escapedName + QStringLiteral("\")\n}\n");
}

// Finishes the object literal the builder has opened with "colors.add({space:", so it must begin
// with the space value and close the call itself. The 'f' format with 0 decimals keeps a large
// value in plain digits: 1666336578 and 255 give "1666336578,colorValue:[255]});".
QString colourTail(const F::color &c)
{
    return QStringLiteral("%1,colorValue:[%2]});\n").arg(c.space, 0, 'f', 0).arg(c.colorValue1);
}

// Fixes the colour tail, so a comparison depends only on the record, the raw name and the kind of
// style.
QString script(const F &f, const QString &name, bool character)
{
    return StyleScripts::styleScript(f, name, character, colourTail);
}

// Closes a "try{" that the expected text opens itself. The error is swallowed, so a refused
// property costs its own line and not the rest of the script. The spaces before catch and the
// braces count in the exact match.
const QString kCatch = QStringLiteral("}\n catch(myError)\n {\n }\n");

// The whole text is compared, not fragments, so an extra line, a missing one or a changed order
// all fail.
TEST(StyleScript, CleanInputGivesTheExactScript)
{
    // The name is given raw, as the builder receives it, while expected holds it renamed and
    // escaped. fill touches only the fields a case is about; the others keep their defaults, which
    // must produce no line.
    struct Case {
        const char *what;
        std::function<void(F &)> fill;
        const char *name;
        bool character;
        QString expected;
    };
    // Two names are replaced for paragraph styles: "NormalParagraphStyle" becomes "[Basic
    // Paragraph]" and an empty one becomes "DefaultStyle". As a character style,
    // "NormalParagraphStyle" passes unchanged.
    const Case cases[] = {
        {"NormalParagraphStyle of 12 pt stays 12 pt",
         [](F &f) {
             // The point size is a number and is printed with six decimals, 12.000000; the leading
             // is text and goes out as it stands, 14.
             f.pointSize = 12.0;
             f.leading = QStringLiteral("14");
         },
         "NormalParagraphStyle", false,
         kHead + guard("paragraphStyles", QStringLiteral("[Basic Paragraph]"))
             + QStringLiteral("myTextObject.pointSize=12.000000;\nmyTextObject.leading=14;\n")},
        {"a character style with nothing set", [](F &) {}, "Strong", true, kHead + guard("characterStyles", QStringLiteral("Strong"))},
        {"an empty name", [](F &) {}, "", false, kHead + guard("paragraphStyles", QStringLiteral("DefaultStyle"))},
        {"a character style keeps the name NormalParagraphStyle", [](F &) {}, "NormalParagraphStyle", true,
         kHead + guard("characterStyles", QStringLiteral("NormalParagraphStyle"))},
        {"measurements: a negative indent, 0.0 left out, 10 pt unchanged",
         [](F &f) {
             // Zero counts as not set, so the left indent yields no line. Indents are printed in
             // their short form, -12.5, while the point size keeps its six decimals, 10.000000.
             f.firstLineIndent = -12.5;
             f.leftIndent = 0.0;
             f.pointSize = 10.0;
         },
         "Body", false,
         kHead + guard("paragraphStyles", QStringLiteral("Body"))
             + QStringLiteral("myTextObject.firstLineIndent=-12.5;\nmyTextObject.pointSize=10.000000;\n")},
        {"a name with a quote, a backslash and a line break",
         [](F &) {}, "Say \"hi\"\\\n", false, kHead + guard("paragraphStyles", QStringLiteral("Say \\\"hi\\\"\\\\\\n"))},
        {"the parent, set right after the guard",
         [](F &f) {
             // The parent's name is escaped like the style's own: Body "A" is written as Body
             // \"A\". The line has its own try because the lookup or assignment can fail when the
             // document has no such style, and the style's own values follow it.
             f.basedOnParagraphStyle = QStringLiteral("Body \"A\"");
             f.pointSize = 9;
         },
         "Caption", false,
         kHead + guard("paragraphStyles", QStringLiteral("Caption"))
             + QStringLiteral("try{\nmyTextObject.basedOn = myDocument.paragraphStyles.itemByName(\"Body \\\"A\\\"\");\n")
             + kCatch + QStringLiteral("myTextObject.pointSize=9.000000;\n")},
        {"a character parent", [](F &f) { f.basedOnCharacterStyle = QStringLiteral("Strong"); }, "Stronger", true,
         kHead + guard("characterStyles", QStringLiteral("Stronger"))
             + QStringLiteral("try{\nmyTextObject.basedOn = myDocument.characterStyles.itemByName(\"Strong\");\n") + kCatch},
        {"[Basic Paragraph] keeps the parent every document gives it",
         [](F &f) { f.basedOnParagraphStyle = QStringLiteral("Body"); }, "NormalParagraphStyle", false,
         kHead + guard("paragraphStyles", QStringLiteral("[Basic Paragraph]"))},
        {"the three late properties are guarded",
         [](F &f) {
             // One try for each property: if the first is refused, the other two are still set. A
             // shared block would skip whatever follows the first error.
             f.keepWithPrevious = QStringLiteral("true");
             f.spanColumnType = QStringLiteral("1936745326");
             f.positionalForm = QStringLiteral("1634103913");
         },
         "Body", false,
         kHead + guard("paragraphStyles", QStringLiteral("Body")) + QStringLiteral("try{\nmyTextObject.keepWithPrevious=true;\n")
             + kCatch + QStringLiteral("try{\nmyTextObject.spanColumnType=1936745326;\n") + kCatch
             + QStringLiteral("try{\nmyTextObject.positionalForm=1634103913;\n") + kCatch},
        {"a character style is given no paragraph property",
         [](F &f) {
             // The first three fields belong to paragraphs and must vanish for a character style.
             // Tracking suits both kinds, and its line shows that the rest of the record is still
             // read.
             f.leftIndent = 6;
             f.justification = QStringLiteral("1667591796");
             f.ruleAboveType = QStringLiteral("Dotted");
             f.tracking = QStringLiteral("20");
         },
         "Strong", true, kHead + guard("characterStyles", QStringLiteral("Strong")) + QStringLiteral("myTextObject.tracking=20;\n")},
        {"a damaged value of an unquoted property is not written; quoted text is escaped",
         [](F &f) {
             // An unquoted value becomes script code, so "1;app.quit()" would run as two
             // statements and "nan" is no number; neither line is written. A quoted property may
             // hold any text once its quotes are escaped: ^t" ends up as "^t\"".
             f.tracking = QStringLiteral("1;app.quit()");
             f.leading = QStringLiteral("nan");
             f.bulletsTextAfter = QStringLiteral("^t\"");
         },
         "Body", false,
         kHead + guard("paragraphStyles", QStringLiteral("Body")) + QStringLiteral("myTextObject.bulletsTextAfter=\"^t\\\"\";\n")},
        {"enumerations are written bare, a damaged one not at all",
         [](F &f) {
             // The same damaged text is given to two fields to show the difference: kerningMethod
             // is quoted, so it stays as a plain string, while tracking is unquoted and is
             // dropped. A well-formed enumeration such as Leading.AUTO must stay bare, since in
             // quotes it would be a string and not the constant.
             f.leading = QStringLiteral("Leading.AUTO");
             f.numberingFormat = QStringLiteral("NumberingStyle.ARABIC");
             f.numberingExpression = QStringLiteral("^#.^t");
             f.kerningMethod = QStringLiteral("Leading.AUTO;app.quit()");
             f.tracking = QStringLiteral("Leading.AUTO;app.quit()");
         },
         "Body", false,
         kHead + guard("paragraphStyles", QStringLiteral("Body"))
             + QStringLiteral("myTextObject.leading=Leading.AUTO;\nmyTextObject.numberingExpression=\"^#.^t\";\n"
                              "myTextObject.numberingFormat=NumberingStyle.ARABIC;\n"
                              "myTextObject.kerningMethod=\"Leading.AUTO;app.quit()\";\n")},
        {"a font style alone, as a character style sets it",
         [](F &f) { f.fontStyle = QStringLiteral("Bold"); },
         "bold", true,
         kHead + guard("characterStyles", QStringLiteral("bold")) + QStringLiteral("try{\nmyTextObject.fontStyle=\"Bold\";\n") + kCatch},
        {"font, font style and the properties after them, then the language last",
         [](F &f) {
             // The fields are filled in exactly the reverse of the expected order, which shows
             // that the order comes from the builder. The font precedes the font style because a
             // style name such as Bold is looked up within a font. The language's catch is not
             // empty like kCatch: if French cannot be set, it falls back to English: UK.
             f.appliedLanguage = QStringLiteral("French");
             f.kerningMethod = QStringLiteral("Optical");
             f.capitalization = QStringLiteral("1634493296");
             f.noBreak = QStringLiteral("true");
             f.position = QStringLiteral("1953460256");
             f.otfContextualAlternate = QStringLiteral("true");
             f.fontStyle = QStringLiteral("Bold");
             f.appliedFont = QStringLiteral("Minion Pro");
         },
         "Body", false,
         kHead + guard("paragraphStyles", QStringLiteral("Body"))
             + QStringLiteral("try{\nmyTextObject.appliedFont = \"Minion Pro\";\n") + kCatch
             + QStringLiteral("try{\nmyTextObject.fontStyle=\"Bold\";\n") + kCatch
             + QStringLiteral("myTextObject.otfContextualAlternate=true;\nmyTextObject.position=1953460256;\n"
                              "myTextObject.noBreak=true;\nmyTextObject.capitalization=1634493296;\n"
                              "myTextObject.kerningMethod=\"Optical\";\n"
                              "try{\nmyTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"French\");\n"
                              "}\n catch(myError)\n {\n"
                              "myTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"English: UK\");\n}\n")},
    };
    // All cases share one EXPECT_EQ, so the trace is what names the failing one. The record is
    // made anew in each round, which keeps one case's fields out of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        F f;
        c.fill(f);
        EXPECT_EQ(script(f, QString::fromUtf8(c.name), c.character).toStdString(), c.expected.toStdString());
    }
}

TEST(StyleScript, ColourLinesFollowTheEntriesAndTheirFlagOrder)
{
    F f;
    // An entry named None is written as a swatch lookup and does not go through the colour tail;
    // its space and values appear nowhere in the expected text.
    F::color none;
    none.name = QStringLiteral("None");
    none.fillColor = true;
    F::color stroke;
    stroke.space = 1666336578;
    stroke.colorValue1 = 255;
    stroke.strokeColor = true;
    F::color under = stroke;
    // The copy brings the stroke flag along. Left set, it would ask for a second strokeColor line
    // from this entry.
    under.strokeColor = false;
    under.underlineColor = true;
    // A value other than the stroke's 255 shows that the tail is called with each entry's own
    // record.
    under.colorValue1 = 7;
    F::color rule = stroke;
    rule.strokeColor = false;
    rule.ruleAboveColor = true;
    f.colorEntries = {none, stroke, under, rule};
    f.leading = QStringLiteral("14");               // row 1: before the colours
    f.ruleAboveType = QStringLiteral("Dotted");     // row 37: after them
    // Cuts off the head and guard by length, leaving only the property lines. This holds because
    // "Body" needs no escaping, so the guard built here is as long as the real one.
    const QString body = script(f, QStringLiteral("Body"), false).mid(kHead.size() + guard("paragraphStyles", QStringLiteral("Body")).size());
    EXPECT_EQ(body.toStdString(),
              "myTextObject.leading=14;\n"
              "myTextObject.fillColor = myDocument.swatches.itemByName(\"None\")\n;"
              "myTextObject.strokeColor = myDocument.colors.add({space:1666336578,colorValue:[255]});\n"
              "myTextObject.underlineColor = myDocument.colors.add({space:1666336578,colorValue:[7]});\n"
              "myTextObject.ruleAboveColor = myDocument.colors.add({space:1666336578,colorValue:[255]});\n"
              "myTextObject.ruleAboveType=\"Dotted\";\n");
    // A character style has no rules.
    EXPECT_FALSE(script(f, QStringLiteral("Strong"), true).contains(QStringLiteral("ruleAbove")));
}

// Every attribute the script can set, with values InDesign takes.
F everyAttribute()
{
    F f;
    // The seven numeric measurements. Each must differ from zero, or its line would be left out
    // and the count in the test below would fall short.
    f.leftIndent = 6;
    f.rightIndent = 6;
    f.firstLineIndent = -3;
    f.lastLineIndent = 2;
    f.spaceBefore = 4;
    f.spaceAfter = 4;
    f.pointSize = 11;
    // Leading is a text field missing from the table below, so it is set by hand; it counts among
    // the 118 property rows.
    f.leading = QStringLiteral("14");
    // Pairs of field name and value, matched by spelling. A misspelt name raises no error here:
    // its field stays unset, and only the line count in the test reveals it.
    const char *const values[][2] = {
        {"justification", "1667591796"}, {"dropCapCharacters", "1"}, {"dropCapLines", "2"},
        {"maximumWordSpacing", "133"}, {"minimumWordSpacing", "80"}, {"desiredWordSpacing", "100"},
        {"maximumLetterSpacing", "5"}, {"desiredLetterSpacing", "0"}, {"minimumLetterSpacing", "-5"},
        {"maximumGlyphScaling", "102"}, {"desiredGlyphScaling", "100"}, {"minimumGlyphScaling", "98"},
        {"autoLeading", "120"}, {"startParagraph", "1851945579"}, {"singleWordJustification", "1818584692"},
        {"keepWithPrevious", "false"}, {"keepWithNext", "1"}, {"keepLinesTogether", "true"},
        {"keepAllLinesTogether", "false"}, {"keepFirstLines", "2"}, {"keepLastLines", "2"},
        {"gridAlignFirstLineOnly", "false"}, {"alignToBaseline", "false"}, {"ruleAbove", "true"},
        {"ruleBelow", "true"}, {"ruleAboveLineWeight", "1"}, {"ruleBelowLineWeight", "1"},
        {"ruleAboveTint", "100"}, {"ruleBelowTint", "50"}, {"ruleAboveGapTint", "100"}, {"ruleBelowGapTint", "100"},
        {"ruleAboveOverprint", "false"}, {"ruleBelowOverprint", "false"}, {"ruleAboveGapOverprint", "false"},
        {"ruleBelowGapOverprint", "false"}, {"ruleAboveType", "Dotted"}, {"ruleBelowType", "Thin - Thin"},
        {"ruleAboveWidth", "1265399652"}, {"ruleBelowWidth", "1886681207"}, {"keepRuleAboveInFrame", "false"},
        {"ruleAboveOffset", "2"}, {"ruleAboveLeftIndent", "0"}, {"ruleAboveRightIndent", "0"},
        {"ruleBelowOffset", "2"}, {"ruleBelowLeftIndent", "0"}, {"ruleBelowRightIndent", "0"},
        {"hyphenation", "true"}, {"hyphenateCapitalizedWords", "true"}, {"hyphenateLastWord", "true"},
        {"hyphenateAcrossColumns", "true"}, {"hyphenateWordsLongerThan", "5"}, {"hyphenateAfterFirst", "2"},
        {"hyphenateBeforeLast", "2"}, {"hyphenateLadderLimit", "3"}, {"hyphenationZone", "36"},
        {"hyphenWeight", "5"}, {"bulletsAndNumberingListType", "1280598644"}, {"bulletCharCharacterValue", "8226"},
        {"bulletsTextAfter", "^t"}, {"numberingExpression", "^#.^t"}, {"numberingContinue", "true"},
        {"numberingApplyRestartPolicy", "true"}, {"numberingLevel", "1"}, {"numberingFormat", "NumberingStyle.UPPER_ROMAN"},
        {"numberingStartAt", "1"}, {"bulletsAlignment", "1818584692"}, {"numberingAlignment", "1818584692"},
        {"spanColumnType", "1936745326"}, {"spanSplitColumnCount", "2"}, {"spanColumnMinSpaceBefore", "0"},
        {"spanColumnMinSpaceAfter", "0"}, {"splitColumnInsideGutter", "12"}, {"splitColumnOutsideGutter", "0"},
        {"miterLimit", "4"}, {"strokeWeight", "1"}, {"overprintFill", "false"}, {"strokeTint", "100"},
        {"fillTint", "100"}, {"overprintStroke", "false"}, {"positionalForm", "1634756205"},
        {"otfFigureStyle", "1147563124"}, {"otfSlashedZero", "false"}, {"otfFraction", "false"},
        {"otfDiscretionaryLigature", "false"}, {"otfOrdinal", "false"}, {"otfSwash", "false"},
        {"otfTitling", "false"}, {"ligatures", "true"}, {"strikeThroughGapOverprint", "false"},
        {"strikeThroughOverprint", "false"}, {"strikeThroughGapTint", "100"}, {"strikeThroughTint", "100"},
        {"strikeThroughOffset", "3"}, {"strikeThroughWeight", "1"}, {"strikeThru", "false"},
        {"strikeThroughType", "Dashed"}, {"underlineType", "Wavy"}, {"underlineGapOverprint", "false"},
        {"underlineOverprint", "false"}, {"underlineGapTint", "100"}, {"underlineTint", "100"},
        {"underlineOffset", "2"}, {"underlineWeight", "1"}, {"underline", "false"}, {"otfStylisticSets", "0"},
        {"tracking", "10"}, {"skew", "0"}, {"baselineShift", "0"}, {"verticalScale", "100"},
        {"horizontalScale", "100"}, {"appliedFont", "Minion Pro"}, {"fontStyle", "Regular"},
        {"otfContextualAlternate", "true"}, {"position", "1852797549"}, {"noBreak", "false"},
        {"capitalization", "1634493296"}, {"kerningMethod", "Optical"}, {"appliedLanguage", "English: USA"},
    };
// Expanded once for each attribute name: #name gives the text to find in the table and f.name the
// field to fill. An attribute without a table entry is left as it was.
#define VK_SET(name)                                                            \
    for (const auto &v : values)                                                \
        if (qstrcmp(v[0], #name) == 0)                                          \
            f.name = QString::fromLatin1(v[1]);
    VK_PARAGRAPH_ATTRIBUTE_TEXTS(VK_SET)
#undef VK_SET
    F::color red;
    red.space = 1666336578;
    red.colorValue1 = 255;
    // Walks pointers to the ten use flags, so each entry gets exactly one flag and should yield
    // exactly one colour line.
    for (bool F::color::*use : {&F::color::fillColor, &F::color::strokeColor, &F::color::underlineColor,
                                &F::color::underlineGapColor, &F::color::strikeThroughColor,
                                &F::color::strikeThroughGapColor, &F::color::ruleAboveColor,
                                &F::color::ruleAboveGapColor, &F::color::ruleBelowColor, &F::color::ruleBelowGapColor}) {
        // A fresh copy each time; setting flags on red itself would pile them up from entry to
        // entry.
        F::color c = red;
        c.*use = true;
        f.colorEntries.append(c);
    }
    return f;
}

// Writes three components, the last two zero, because these scripts are run and not just compared
// as text.
QString rgbTail(const F::color &c)
{
    return QStringLiteral("%1,colorValue:[%2,0,0]});\n").arg(c.space, 0, 'f', 6).arg(c.colorValue1, 0, 'f', 6);
}

TEST(StyleScript, EveryLineIsWrittenOnceAndInDesignTakesItForBothKinds)
{
    const F f = everyAttribute();
    const QString paragraph = StyleScripts::styleScript(f, QStringLiteral("Body"), false, rgbTail);
    // 7 measurements, 118 property rows, 10 colour lines.
    EXPECT_EQ(paragraph.count(QStringLiteral("myTextObject.")) - paragraph.count(QStringLiteral("appliedLanguage")), 7 + 118 + 10)
        << paragraph.toStdString();

    TempRoot root;
    QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
    StandIn::resetAll();
    auto run = [](const QString &s) { return StandInTest::runScript(s).ok; };
    // The style scripts begin with app.activeDocument, so a document must be open first. ASSERT
    // stops here, as without one the later failures would say nothing about the styles.
    ASSERT_TRUE(run(QStringLiteral("#target indesign\napp.documents.add();\n")));
    // Both kinds run in the same document under the same name; paragraph and character styles are
    // separate collections, so "Body" does not clash.
    for (const bool character : {false, true}) {
        const QString s = StyleScripts::styleScript(f, QStringLiteral("Body"), character, rgbTail);
        EXPECT_TRUE(run(s)) << StandIn::journal().last().error.toStdString() << " at line "
                            << StandIn::journal().last().line;
        // No line ended the script early: the language fallback ran too.
        EXPECT_TRUE(StandIn::journal().last().ok);
    }
    StandIn::resetAll();
}

} // namespace
