/*
 * Turns one formatting record into the text of an InDesign script that sets up a single style.
 * Constant tables pair the start of a script line with a pointer to the record field that supplies
 * its value, and styleScript walks them in a fixed order, so supporting another simple property
 * means adding a row and not more code. The script first binds myTextObject, and each later line
 * assigns to that variable. Unquoted record strings must pass isScriptValue, while names and
 * quoted text go through str. Nothing is run here: the finished text is returned, and the tables
 * and patterns are not changed between calls.
 */
#include "formatting/StyleScripts.h"

#include "formatting/FontNames.h"
#include "script/ScriptWriting.h"

#include <QRegularExpression>

using namespace ScriptWriting;
using F = Paragraphformating;

namespace StyleScripts {

// These constants are visible to other source files although they are const, because the header
// declares them extern first. They are built during static initialisation, so the initialiser of a
// global in another source file must not rely on them being ready.
const QString NoCharacterStyle = QStringLiteral("[No character style]");
const QString NoParagraphStyle = QStringLiteral("[No paragraph style]");
// Differs from NoParagraphStyle in letter case alone. QString comparison with == is
// case-sensitive, so the two are not interchangeable.
const QString RootParagraphStyle = QStringLiteral("[No Paragraph Style]");
const QString NormalParagraphStyle = QStringLiteral("NormalParagraphStyle");
const QString BasicParagraph = QStringLiteral("[Basic Paragraph]");
const QString DefaultStyleName = QStringLiteral("DefaultStyle");

namespace {

// How a property line is written.
enum class Form : quint8 {
    // Used for numbers, booleans and enumerations. The line stands bare in the script, so an error
    // in it is not caught on the spot.
    Plain,         // prefix V;
    Quoted,        // prefix "V";   (the prefix ends with the opening quote)
    // Meant for properties that some InDesign releases or editions lack, or may refuse: the error
    // stays inside the try and the lines after it still run.
    Guarded,       // try{ prefix V; } catch
    Font,          // the font family and its style, as FontNames writes a font
};

// One property line of the script. The pointer to member lets the same loop read a different field
// of the record for each row, and an empty string in that field means the attribute is not set.
struct Row {
    // Everything up to the value, written exactly as it stands. For Form::Quoted it has to end
    // with the opening quote, since writeRow adds just the closing one.
    const char *prefix;
    QString F::*field;
    Form form;
    bool paragraphOnly; // a property character styles do not have
};

constexpr bool P = true;  // paragraph styles only
constexpr bool B = false; // both kinds

// Property lines 1 to 36 (before the colours) and 37 to 118 (after them).
const Row kBeforeColours[] = {
    {"myTextObject.leading=", &F::leading, Form::Plain, B},
    {"myTextObject.justification =", &F::justification, Form::Plain, P},
    {"myTextObject.dropCapCharacters=", &F::dropCapCharacters, Form::Plain, P},
    {"myTextObject.dropCapLines=", &F::dropCapLines, Form::Plain, P},
    {"myTextObject.maximumWordSpacing=", &F::maximumWordSpacing, Form::Guarded, P},
    {"myTextObject.minimumWordSpacing=", &F::minimumWordSpacing, Form::Guarded, P},
    {"myTextObject.desiredWordSpacing=", &F::desiredWordSpacing, Form::Guarded, P},
    {"myTextObject.maximumLetterSpacing=", &F::maximumLetterSpacing, Form::Guarded, P},
    {"myTextObject.desiredLetterSpacing=", &F::desiredLetterSpacing, Form::Guarded, P},
    {"myTextObject.minimumLetterSpacing=", &F::minimumLetterSpacing, Form::Guarded, P},
    {"myTextObject.maximumGlyphScaling=", &F::maximumGlyphScaling, Form::Guarded, P},
    {"myTextObject.desiredGlyphScaling=", &F::desiredGlyphScaling, Form::Guarded, P},
    {"myTextObject.minimumGlyphScaling=", &F::minimumGlyphScaling, Form::Guarded, P},
    {"myTextObject.autoLeading=", &F::autoLeading, Form::Plain, P},
    {"myTextObject.startParagraph=", &F::startParagraph, Form::Plain, P},
    {"myTextObject.singleWordJustification=", &F::singleWordJustification, Form::Plain, P},
    // Only InDesign CC 2015 and later have keepWithPrevious.
    {"myTextObject.keepWithPrevious=", &F::keepWithPrevious, Form::Guarded, P},
    {"myTextObject.keepWithNext=", &F::keepWithNext, Form::Plain, P},
    {"myTextObject.keepLinesTogether=", &F::keepLinesTogether, Form::Plain, P},
    {"myTextObject.keepAllLinesTogether=", &F::keepAllLinesTogether, Form::Plain, P},
    {"myTextObject.keepFirstLines=", &F::keepFirstLines, Form::Plain, P},
    {"myTextObject.keepLastLines=", &F::keepLastLines, Form::Plain, P},
    {"myTextObject.gridAlignFirstLineOnly=", &F::gridAlignFirstLineOnly, Form::Plain, P},
    {"myTextObject.alignToBaseline=", &F::alignToBaseline, Form::Plain, P},
    {"myTextObject.ruleAbove=", &F::ruleAbove, Form::Plain, P},
    {"myTextObject.ruleBelow=", &F::ruleBelow, Form::Plain, P},
    {"myTextObject.ruleAboveLineWeight=", &F::ruleAboveLineWeight, Form::Plain, P},
    {"myTextObject.ruleBelowLineWeight=", &F::ruleBelowLineWeight, Form::Plain, P},
    {"myTextObject.ruleAboveTint=", &F::ruleAboveTint, Form::Plain, P},
    {"myTextObject.ruleBelowTint=", &F::ruleBelowTint, Form::Plain, P},
    {"myTextObject.ruleAboveGapTint=", &F::ruleAboveGapTint, Form::Plain, P},
    {"myTextObject.ruleBelowGapTint=", &F::ruleBelowGapTint, Form::Plain, P},
    {"myTextObject.ruleAboveOverprint=", &F::ruleAboveOverprint, Form::Plain, P},
    {"myTextObject.ruleBelowOverprint=", &F::ruleBelowOverprint, Form::Plain, P},
    {"myTextObject.ruleAboveGapOverprint=", &F::ruleAboveGapOverprint, Form::Plain, P},
    {"myTextObject.ruleBelowGapOverprint=", &F::ruleBelowGapOverprint, Form::Plain, P},
};

const Row kAfterColours[] = {
    {"myTextObject.ruleAboveType=\"", &F::ruleAboveType, Form::Quoted, P},
    {"myTextObject.ruleBelowType=\"", &F::ruleBelowType, Form::Quoted, P},
    {"myTextObject.ruleAboveWidth=", &F::ruleAboveWidth, Form::Plain, P},
    {"myTextObject.ruleBelowWidth=", &F::ruleBelowWidth, Form::Plain, P},
    {"myTextObject.keepRuleAboveInFrame=", &F::keepRuleAboveInFrame, Form::Plain, P},
    {"myTextObject.ruleAboveOffset=", &F::ruleAboveOffset, Form::Plain, P},
    {"myTextObject.ruleAboveLeftIndent=", &F::ruleAboveLeftIndent, Form::Plain, P},
    {"myTextObject.ruleAboveRightIndent=", &F::ruleAboveRightIndent, Form::Plain, P},
    {"myTextObject.ruleBelowOffset=", &F::ruleBelowOffset, Form::Plain, P},
    {"myTextObject.ruleBelowLeftIndent=", &F::ruleBelowLeftIndent, Form::Plain, P},
    {"myTextObject.ruleBelowRightIndent=", &F::ruleBelowRightIndent, Form::Plain, P},
    {"myTextObject.hyphenation=", &F::hyphenation, Form::Plain, P},
    {"myTextObject.hyphenateCapitalizedWords=", &F::hyphenateCapitalizedWords, Form::Plain, P},
    {"myTextObject.hyphenateLastWord=", &F::hyphenateLastWord, Form::Plain, P},
    {"myTextObject.hyphenateAcrossColumns=", &F::hyphenateAcrossColumns, Form::Plain, P},
    {"myTextObject.hyphenateWordsLongerThan=", &F::hyphenateWordsLongerThan, Form::Plain, P},
    {"myTextObject.hyphenateAfterFirst=", &F::hyphenateAfterFirst, Form::Plain, P},
    {"myTextObject.hyphenateBeforeLast=", &F::hyphenateBeforeLast, Form::Plain, P},
    {"myTextObject.hyphenateLadderLimit=", &F::hyphenateLadderLimit, Form::Plain, P},
    {"myTextObject.hyphenationZone=", &F::hyphenationZone, Form::Plain, P},
    {"myTextObject.hyphenWeight=", &F::hyphenWeight, Form::Plain, P},
    {"myTextObject.bulletsAndNumberingListType=", &F::bulletsAndNumberingListType, Form::Plain, P},
    {"myTextObject.bulletChar.characterValue =", &F::bulletCharCharacterValue, Form::Plain, P},
    {"myTextObject.bulletsTextAfter=\"", &F::bulletsTextAfter, Form::Quoted, P},
    {"myTextObject.numberingExpression=\"", &F::numberingExpression, Form::Quoted, P},
    {"myTextObject.numberingContinue=", &F::numberingContinue, Form::Plain, P},
    {"myTextObject.numberingApplyRestartPolicy=", &F::numberingApplyRestartPolicy, Form::Plain, P},
    {"myTextObject.numberingLevel=", &F::numberingLevel, Form::Plain, P},
    // The enumeration itself (NumberingStyle.ARABIC), written bare.
    {"myTextObject.numberingFormat=", &F::numberingFormat, Form::Plain, P},
    {"myTextObject.numberingStartAt=", &F::numberingStartAt, Form::Plain, P},
    {"myTextObject.bulletsAlignment=", &F::bulletsAlignment, Form::Plain, P},
    {"myTextObject.numberingAlignment=", &F::numberingAlignment, Form::Plain, P},
    // Span columns came with InDesign CS5; guarded like the other late ones.
    {"myTextObject.spanColumnType=", &F::spanColumnType, Form::Guarded, P},
    {"myTextObject.spanSplitColumnCount=", &F::spanSplitColumnCount, Form::Plain, P},
    {"myTextObject.spanColumnMinSpaceBefore=", &F::spanColumnMinSpaceBefore, Form::Plain, P},
    {"myTextObject.spanColumnMinSpaceAfter=", &F::spanColumnMinSpaceAfter, Form::Plain, P},
    {"myTextObject.splitColumnInsideGutter=", &F::splitColumnInsideGutter, Form::Plain, P},
    {"myTextObject.splitColumnOutsideGutter=", &F::splitColumnOutsideGutter, Form::Plain, P},
    {"myTextObject.miterLimit=", &F::miterLimit, Form::Plain, B},
    {"myTextObject.strokeWeight=", &F::strokeWeight, Form::Plain, B},
    {"myTextObject.overprintFill=", &F::overprintFill, Form::Plain, B},
    {"myTextObject.strokeTint=", &F::strokeTint, Form::Plain, B},
    {"myTextObject.fillTint=", &F::fillTint, Form::Plain, B},
    {"myTextObject.overprintStroke=", &F::overprintStroke, Form::Plain, B},
    // Positional forms are an OpenType feature of the Middle Eastern editions.
    {"myTextObject.positionalForm=", &F::positionalForm, Form::Guarded, B},
    {"myTextObject.otfFigureStyle=", &F::otfFigureStyle, Form::Plain, B},
    {"myTextObject.otfSlashedZero=", &F::otfSlashedZero, Form::Plain, B},
    {"myTextObject.otfFraction=", &F::otfFraction, Form::Plain, B},
    {"myTextObject.otfDiscretionaryLigature=", &F::otfDiscretionaryLigature, Form::Plain, B},
    {"myTextObject.otfOrdinal=", &F::otfOrdinal, Form::Plain, B},
    {"myTextObject.otfSwash=", &F::otfSwash, Form::Plain, B},
    {"myTextObject.otfTitling=", &F::otfTitling, Form::Plain, B},
    {"myTextObject.ligatures=", &F::ligatures, Form::Plain, B},
    {"myTextObject.strikeThroughGapOverprint=", &F::strikeThroughGapOverprint, Form::Plain, B},
    {"myTextObject.strikeThroughOverprint=", &F::strikeThroughOverprint, Form::Plain, B},
    {"myTextObject.strikeThroughGapTint=", &F::strikeThroughGapTint, Form::Plain, B},
    {"myTextObject.strikeThroughTint=", &F::strikeThroughTint, Form::Plain, B},
    {"myTextObject.strikeThroughOffset=", &F::strikeThroughOffset, Form::Plain, B},
    {"myTextObject.strikeThroughWeight=", &F::strikeThroughWeight, Form::Plain, B},
    {"myTextObject.strikeThru=", &F::strikeThru, Form::Plain, B},
    {"myTextObject.strikeThroughType=\"", &F::strikeThroughType, Form::Quoted, B},
    {"myTextObject.underlineType=\"", &F::underlineType, Form::Quoted, B},
    {"myTextObject.underlineGapOverprint=", &F::underlineGapOverprint, Form::Plain, B},
    {"myTextObject.underlineOverprint=", &F::underlineOverprint, Form::Plain, B},
    {"myTextObject.underlineGapTint=", &F::underlineGapTint, Form::Plain, B},
    {"myTextObject.underlineTint=", &F::underlineTint, Form::Plain, B},
    {"myTextObject.underlineOffset=", &F::underlineOffset, Form::Plain, B},
    {"myTextObject.underlineWeight=", &F::underlineWeight, Form::Plain, B},
    {"myTextObject.underline=", &F::underline, Form::Plain, B},
    {"myTextObject.otfStylisticSets=", &F::otfStylisticSets, Form::Plain, B},
    {"myTextObject.tracking=", &F::tracking, Form::Plain, B},
    {"myTextObject.skew=", &F::skew, Form::Plain, B},
    {"myTextObject.baselineShift=", &F::baselineShift, Form::Plain, B},
    {"myTextObject.verticalScale=", &F::verticalScale, Form::Plain, B},
    {"myTextObject.horizontalScale=", &F::horizontalScale, Form::Plain, B},
    // Rows 112 and 113: the family, then its style.
    {"myTextObject", &F::appliedFont, Form::Font, B},
    {"myTextObject.otfContextualAlternate=", &F::otfContextualAlternate, Form::Plain, B},
    {"myTextObject.position=", &F::position, Form::Plain, B},
    {"myTextObject.noBreak=", &F::noBreak, Form::Plain, B},
    {"myTextObject.capitalization=", &F::capitalization, Form::Plain, B},
    {"myTextObject.kerningMethod=\"", &F::kerningMethod, Form::Quoted, B},
};

// The measurements: written when not 0.0.
struct Measure {
    const char *prefix;
    // A double has no empty state, so 0.0 plays the part of "not set".
    double F::*field;
    bool paragraphOnly;
    bool sixDecimals; // 'f' 6, else 'g' 6
};
// Of these seven rows a character style gets pointSize alone, which is also the one row written
// with six fixed decimals: 12 becomes 12.000000 there, while a 12 pt indent is written as 12.
const Measure kMeasures[] = {
    {"myTextObject.leftIndent =", &F::leftIndent, true, false},
    {"myTextObject.rightIndent=", &F::rightIndent, true, false},
    {"myTextObject.firstLineIndent=", &F::firstLineIndent, true, false},
    {"myTextObject.lastLineIndent=", &F::lastLineIndent, true, false},
    {"myTextObject.spaceBefore=", &F::spaceBefore, true, false},
    {"myTextObject.spaceAfter=", &F::spaceAfter, true, false},
    // A 12 pt style stays 12 pt: the size is written as it was read.
    {"myTextObject.pointSize=", &F::pointSize, false, true},
};

// The colour properties, in the order a colour entry's flags are tested.
struct ColourUse {
    // The bare property name, without "myTextObject." or an equals sign, because styleScript puts
    // one of two different right-hand sides after it.
    const char *property;
    // Several flags can be set in one colour entry, and each of them produces its own line.
    bool F::color::*flag;
    bool paragraphOnly;
};
// The last four rows colour paragraph rules and are skipped for character styles; the first six
// serve both kinds.
const ColourUse kColourUses[] = {
    {"underlineColor", &F::color::underlineColor, false},
    {"fillColor", &F::color::fillColor, false},
    {"strikeThroughGapColor", &F::color::strikeThroughGapColor, false},
    {"strikeThroughColor", &F::color::strikeThroughColor, false},
    {"underlineGapColor", &F::color::underlineGapColor, false},
    {"strokeColor", &F::color::strokeColor, false},
    {"ruleBelowColor", &F::color::ruleBelowColor, true},
    {"ruleBelowGapColor", &F::color::ruleBelowGapColor, true},
    {"ruleAboveColor", &F::color::ruleAboveColor, true},
    {"ruleAboveGapColor", &F::color::ruleAboveGapColor, true},
};

// A value the decoder made for an unquoted property: a number (four-
// character codes included), "true", "false" or an enumeration
// (Leading.AUTO, NumberingStyle.ARABIC). Anything else (a damaged field) is
// not written, so that it can neither break nor change the script.
bool isScriptValue(const QString &v)
{
    // Accepts forms such as 12, -3.5, 12., .5 and 1e-05, but not a leading plus sign, a lone minus
    // or a decimal comma. Being static, the pattern is compiled once, on the first call.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)(e[-+]?\\d+)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Exactly one dot, with a capitalised name before it and capitals, digits or underscores after
    // it. Case counts here, unlike in the number pattern, so Leading.AUTO passes and leading.auto
    // does not.
    static const QRegularExpression enumeration(QStringLiteral("^[A-Z][A-Za-z]*\\.[A-Z][A-Z0-9_]*$"));
    return v == QLatin1String("true") || v == QLatin1String("false") || number.match(v).hasMatch()
        || enumeration.match(v).hasMatch();
}

// Writes one row's line to s, or nothing when an unquoted value fails isScriptValue. The line is
// built in a Script of its own first, so that a guarded row can be wrapped as a whole. The caller
// has already dealt with empty values, paragraph-only rows and the font row.
void writeRow(Script &s, const Row &row, const QString &v)
{
    const Raw prefix = raw(QString::fromLatin1(row.prefix));
    Script line;
    switch (row.form) {
    case Form::Plain:
    case Form::Guarded:
        // An unquoted value becomes script code as it stands, with no escaping to contain it, so
        // it is tested before anything reaches s.
        if (!isScriptValue(v))
            return;
        // With the prefix "myTextObject.leading=" and the value Leading.AUTO this gives
        // myTextObject.leading=Leading.AUTO; on a line of its own.
        line << prefix << raw(v) << ";\n";
        break;
    case Form::Quoted:
        // Free text is not tested by isScriptValue; str escapes it so that a quote in the text
        // cannot end the string literal early. The closing quote pairs with the one at the end of
        // the prefix.
        line << prefix << str(v) << "\";\n";
        break;
    case Form::Font:
        return; // written by writeRows, family and style together
    }
    // The finished line is passed on as raw because its parts were escaped where needed while it
    // was built; passing it through str would escape its own quotes too.
    if (row.form == Form::Plain || row.form == Form::Quoted)
        s << raw(line.text());
    else
        s << guarded(raw(line.text()));
    // Reached only when a line was written, so a rejected value leaves no group behind.
    s.endGroup();
}

// Walks one table in order and skips the attributes the record does not set. The table's order is
// the order of the lines in the script, so moving a row changes the output.
void writeRows(Script &s, const Row *rows, int n, const F &f, bool characterStyle)
{
    for (int i = 0; i < n; ++i) {
        const QString &v = f.*(rows[i].field);
        // The font is handled here and not in writeRow because it needs two fields of the record,
        // and writeRow is given just one value.
        if (rows[i].form == Form::Font) {
            // Either part is enough: a record with a style but no family still gets its font
            // lines.
            if (!v.isEmpty() || !f.fontStyle.isEmpty()) {
                s << FontNames::fontLines(rows[i].prefix, v, f.fontStyle);
                s.endGroup();
            }
            continue;
        }
        // Only an empty string counts as unset. The values "0" and "false" are not empty and are
        // written, unlike a measurement of 0.0.
        if (!v.isEmpty() && !(characterStyle && rows[i].paragraphOnly))
            writeRow(s, rows[i], v);
    }
}

} // namespace

// Applying this to its own result changes nothing, so a name that was already converted can be
// passed again. Unnamed styles of one kind all share "DefaultStyle"; the first creates it and
// later ones take the existing style through the script's catch branch.
QString createdName(const QString &name, bool characterStyle)
{
    if (name.isEmpty())
        return DefaultStyleName;
    // The test is limited to paragraph styles, so a character style that happens to be called
    // "NormalParagraphStyle" keeps its name.
    if (!characterStyle && name == NormalParagraphStyle)
        return BasicParagraph;
    return name;
}

QString basedOnOf(const Paragraphformating &f, bool characterStyle)
{
    return characterStyle ? f.basedOnCharacterStyle : f.basedOnParagraphStyle;
}

QString styleScript(const Paragraphformating &f, const QString &decodedName, bool characterStyle,
                    const ColourTail &colourTail)
{
    // From here on the created name is used, never decodedName, so the comparisons below see
    // "[Basic Paragraph]" and not "NormalParagraphStyle".
    const QString name = createdName(decodedName, characterStyle);
    // Paragraph and character styles live in separate collections, and the parent is looked up in
    // the same one as the style.
    const char *collection = characterStyle ? "myDocument.characterStyles" : "myDocument.paragraphStyles";

    // This part is written for every record, even one with no attribute set. Declaring
    // myTextObject with var in both branches works because var is not limited to its block, so the
    // lines after the catch see whichever branch assigned it.
    Script s(header(Binding::Tight));
    // Add the style, or take the one of that name that exists.
    s << "try\n{\n"
      << "var myTextObject = " << raw(QString::fromLatin1(collection)) << ".add({name: \"" << str(name) << "\"});\n}\n"
      << " catch(e)\n{\n"
      << "var myTextObject = " << raw(QString::fromLatin1(collection)) << ".itemByName(\"" << str(name) << "\")\n}\n";
    s.endGroup();

    // The parent, created before this style. "[Basic Paragraph]" keeps the
    // parent every document gives it.
    const QString parent = basedOnOf(f, characterStyle);
    // A style cannot be its own parent, so a record that names itself gets no basedOn line.
    if (!parent.isEmpty() && parent != name && name != BasicParagraph) {
        Script line;
        line << "myTextObject.basedOn = " << raw(QString::fromLatin1(collection)) << ".itemByName(\"" << str(parent)
             << "\");\n";
        // Guarded so that a refused parent, for instance one that does not exist in the target
        // document, costs only this line and not the attributes after it.
        s << guarded(raw(line.text()));
        s.endGroup();
    }

    for (const Measure &m : kMeasures) {
        const double v = f.*(m.field);
        // No line is written for 0.0, so the style keeps the value it already has, whether
        // inherited or set earlier.
        if (v == 0.0 || (characterStyle && m.paragraphOnly))
            continue;
        // The number is formatted here from a double, so it needs no isScriptValue test. The 'g'
        // form keeps six significant digits: 14.17323 is written as 14.1732.
        s << raw(QString::fromLatin1(m.prefix)) << (m.sixDecimals ? f6(v) : g6(v)) << ";\n";
        s.endGroup();
    }

    // This table, the colours and the second table must stay in this sequence to keep the line
    // numbering given with the tables.
    writeRows(s, kBeforeColours, int(std::size(kBeforeColours)), f, characterStyle);

    // Entries are taken in record order and each is tested against every use. An entry flagged for
    // both fill and stroke gives two lines; if two entries are flagged for the same property, the
    // later line is the one that takes effect.
    for (const F::color &c : f.colorEntries) {
        for (const ColourUse &use : kColourUses) {
            if (!(c.*(use.flag)) || (characterStyle && use.paragraphOnly))
                continue;
            const Raw target = raw(QStringLiteral("myTextObject.") + QString::fromLatin1(use.property));
            // "None" is taken by name from the document's swatches, so colourTail is not asked for
            // it.
            if (c.name == QLatin1String("None")) {
                s << target << " = myDocument.swatches.itemByName(\"" << str(c.name) << "\")\n;";
            } else {
                // Called once for each use and not once for each entry, so the callback can see
                // the same colour several times. It must hold a callable as soon as a flagged
                // colour other than "None" is present, since calling an empty std::function
                // throws.
                const QString tail = colourTail(c);
                if (tail.isEmpty())
                    continue;
                // The call is left open after "space:", so the tail has to supply the colour
                // space, the remaining values, the closing brackets and the end of the line. It is
                // inserted unescaped and must therefore be finished script code.
                s << target << " = myDocument.colors.add({space:" << raw(tail);
            }
            s.endGroup();
        }
    }

    writeRows(s, kAfterColours, int(std::size(kAfterColours)), f, characterStyle);

    if (!f.appliedLanguage.isEmpty()) {
        // The script language has no named arguments: name ="..." is an assignment whose value,
        // the language name, is what item receives. The catch branch makes the same kind of call
        // with a fixed name, so a language the application does not know still leaves the style
        // with one.
        s << "try{\n"
          << "myTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"" << str(f.appliedLanguage) << "\");\n"
          << "}\n catch(myError)\n {\n"
          << "myTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"English: UK\");\n}\n";
        s.endGroup();
    }
    return s.text();
}

} // namespace StyleScripts
