/*
 * Turns footnotes, notes and a document's footnote options into InDesign script text, returned as
 * a string; nothing here runs a script. The footnote and note builders share one path: flatten the
 * text, find the story's frame, add the object at an insertion point, fill it, then point
 * `myTextObject` at the new text so that the fixed formatting applies to it and not to the story
 * around it. The options are appended to each footnote's script, although they set properties of
 * the whole document. Values that are unset or out of range are dropped one by one, so a damaged
 * record costs single lines and not the script.
 */
#include "stories/NoteScripts.h"

#include "formatting/ColourScripts.h"
#include "reader/DecoderRows.h"
#include "records/ColourAssignment.h"

#include <cmath>

namespace NoteScripts {

using namespace ScriptWriting;

namespace {

// InDesign's limits on the values the options lines write.
constexpr double MaxSpace = 8640;      // spaceBetween, spacer (points)
constexpr double MaxLength = 8640;     // rule width, indent and offset (points)
constexpr double MaxRuleWeight = 1000; // ruleLineWeight
constexpr double MaxTint = 100;        // ruleTint, ruleGapTint
constexpr int MaxAffix = 100;          // prefix, suffix, separator: characters
// Footnote text sizes in points; both ends are accepted, so 0.1 and 1296 are written and 0.05 is
// not.
constexpr double MinPointSize = 0.1;
constexpr double MaxPointSize = 1296;

// Both bounds are inclusive. The finite test keeps NaN and infinities from being printed into the
// script as numbers.
bool within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

// The options the record keeps as codes and the script names they are
// written with; a code no row lists writes no line.
using Name = DecoderRows::Row<const char *>;

constexpr Name kRestartNumbering[] = {
    {1, "FootnoteRestarting.PAGE_RESTART"},
    {2, "FootnoteRestarting.SPREAD_RESTART"},
    {3, "FootnoteRestarting.SECTION_RESTART"},
};

// Code 0 is a real choice here, so "not set" has to be told apart before the lookup. Code 3 has no
// row and writes no line.
constexpr Name kFirstBaselines[] = {
    {0, "FootnoteFirstBaseline.LEADING_OFFSET"}, {1, "FootnoteFirstBaseline.ASCENT_OFFSET"},
    {2, "FootnoteFirstBaseline.CAP_HEIGHT"},     {4, "FootnoteFirstBaseline.X_HEIGHT"},
    {5, "FootnoteFirstBaseline.FIXED_HEIGHT"},   {6, "FootnoteFirstBaseline.EMBOX_HEIGHT"},
};

// The rule's stroke types. This record names 23081 "Solid" and 23090
// "Dashed", unlike the attribute lists' stroke ids.
constexpr Name kRuleTypes[] = {
    {23081, "Solid"},
    {23090, "Dashed"},
    {23095, "Dashed (4 and 4)"},
    {23096, "Dashed (3 and 2)"},
    {23097, "Dotted"},
    {23098, "Wavy"},
    {23099, "Straight Hash"},
    {23100, "Right Slant Hash"},
    {23101, "Left Slant Hash"},
    {23102, "White Diamond"},
    {23103, "Japanese Dots"},
    {45060, "Thin - Thin"},
    {45061, "Thin - Thick"},
    {45062, "Thick - Thin"},
    {45063, "Thick - Thick"},
    {45064, "Thin - Thick - Thin"},
    {45065, "Thick - Thin - Thick"},
    {45082, "Triple"},
};

// The lookup of the story's frame, in the spacing of these scripts.
Raw lookup(const StoryScripts::Frame &f)
{
    return frameLookup(f.onMaster, f.mp, f.sp, f.name, MasterBinding::Spaced);
}

} // namespace

QString flatText(QString text)
{
    // Each replacement is one character for one, so the flattened text keeps its size and a length
    // counted on the original still fits it.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

Raw fallbackFormatting()
{
    // The script must have declared `myTextObject` before this text. If the font assignment
    // throws, the style is skipped with it, but the alignment stands after the catch and is still
    // applied.
    return raw(QStringLiteral("try{\n"
                              "myTextObject.appliedFont = app.fonts.item(\"Minion Pro\");\n"
                              "myTextObject.fontStyle = \"Regular\";\n"
                              "}\ncatch(myError){\n}\n"
                              "myTextObject.justification = Justification.leftAlign;\n"));
}

QString footnoteScript(const StoryScripts::Frame &frame, qint64 position, const QString &text, qint64 length,
                       double pointSize, const footnoteoptions &options)
{
    if (text.isEmpty())
        return QString();
    const QString flat = flatText(text);
    Script s(header(Binding::Tight));
    // The order matters: the lookup supplies `myTextFrame`, which gives the insertion point, which
    // takes the footnote. Contents go in at the last insertion point (-1), after the marker, so
    // the marker is not overwritten.
    s << lookup(frame)
      << "var insertionPoint=myTextFrame.parentStory.insertionPoints.item(" << dec(position) << ");\n"
      << "var footnote=insertionPoint.footnotes.add(" << fourCharEnum("end ") << ");\n"
      << "footnote.insertionPoints.item(-1).contents = \"" << str(flat) << "\"\n";
    s.endGroup();
    // The footnote's text is its marker and the characters written: the
    // range never reaches past them.
    const qint64 covered = qBound<qint64>(0, length, flat.size());
    // Character 0 is the marker, so the end index equals the number of text characters covered.
    // With the text "abc", a length of 5 is cut to 3 and the range is 0 to 3; a negative length
    // becomes 0 and covers the marker alone.
    s << "var myTextObject =footnote.characters.itemByRange(0," << dec(covered) << ");\n" << fallbackFormatting();
    s.endGroup();
    // Sets the size on the same range as the formatting above, so it has to follow the declaration
    // of `myTextObject`.
    if (pointSize != 0.0 && within(pointSize, MinPointSize, MaxPointSize)) {
        s << "myTextObject.pointSize =" << g6(pointSize) << ";\n";
        s.endGroup();
    }
    s << footnoteOptionLines(options);
    return s.text();
}

QString noteScript(const StoryScripts::Frame &frame, qint64 position, const QString &text)
{
    const QString flat = flatText(text);
    Script s(header(Binding::Tight));
    s << lookup(frame)
      << "var insertionPoint=myTextFrame.parentStory.insertionPoints.item(" << dec(position) << ");\n"
      << "var note=insertionPoint.notes.add(" << fourCharEnum("Unkn") << ");\n"
      << "note.texts[0].contents =\"" << str(flat) << "\"\n;";
    s.endGroup();
    // The note's own text takes the fallback formatting; the story around
    // it keeps what its paragraph and character scripts gave it.
    if (!flat.isEmpty())
        s << "var myTextObject =note.texts[0];\n" << fallbackFormatting();
    return s.text();
}

Raw footnoteOptionLines(const footnoteoptions &o)
{
    Script s;
    // Zero means "not set" here, so a low bound of 0 in the calls below lets only positive values
    // through, and a property left out keeps what the document already has.
    auto number = [&s](const char *property, double v, double low, double high) {
        if (v != 0.0 && within(v, low, high)) {
            s << "myDocument.footnoteOptions." << property << "=" << g6(v) << ";\n";
            s.endGroup();
        }
    };
    // Enumerations as four-character codes: their number (0: not set).
    auto enumeration = [&s](const char *property, quint32 value) {
        if (value != 0)
            s << "myDocument.footnoteOptions." << property << "=" << udec(value) << ";\n";
    };
    // A name InDesign may not know (a style, a stroke type) ends only its
    // own block.
    auto name = [&s](const char *property, const QString &value) {
        if (value.isEmpty())
            return;
        // The line is built in a script of its own so that the try block can wrap it whole before
        // it joins the others.
        Script line;
        line << "myDocument.footnoteOptions." << property << "=\"" << str(value) << "\";\n";
        s << guarded(raw(line.text()), Catch::MyErrorTight);
    };
    // Only the first value of the list is used. It is cut to 100 before escaping, so escape
    // characters neither count towards the limit nor get split. A first value that is empty still
    // writes an empty string, unlike an empty name.
    auto affix = [&s](const char *property, const QList<QString> &values) {
        if (!values.isEmpty())
            s << "myDocument.footnoteOptions." << property << "=\"" << str(values.first().left(MaxAffix))
              << "\";\n";
    };

    enumeration("footnoteNumberingStyle", o.footnoteNumberingStyle);
    if (o.startAt != 0)
        s << "myDocument.footnoteOptions.startAt=" << udec(o.startAt) << ";\n";
    // Switches are written only in one direction: this one when it is off, the others when they
    // are on.
    if (o.eosPlacementOff)
        s << "myDocument.footnoteOptions.eosPlacement=false;\n";
    if (o.noSplitting)
        s << "myDocument.footnoteOptions.noSplitting=true;\n";
    if (o.ruleOn)
        s << "myDocument.footnoteOptions.ruleOn=true;\n";
    number("spaceBetween", o.spaceBetween, 0, MaxSpace);
    if (o.ruleOverprint)
        s << "myDocument.footnoteOptions.ruleOverprint=true;\n";
    number("ruleGapTint", o.ruleGapTint, 0, MaxTint);
    number("ruleTint", o.ruleTint, 0, MaxTint);
    number("ruleWidth", o.ruleWidth, 0, MaxLength);
    // Written apart from the other numbers because its value goes out as a quoted string; negative
    // indents are allowed, so -12.5 becomes "-12.5" in quotes.
    if (o.ruleLeftIndent != 0.0f && within(o.ruleLeftIndent, -MaxLength, MaxLength)) {
        s << "myDocument.footnoteOptions.ruleLeftIndent=\"" << g6(o.ruleLeftIndent) << "\";\n";
        s.endGroup();
    }
    number("ruleLineWeight", o.ruleLineWeight, 0, MaxRuleWeight);
    number("ruleOffset", o.ruleOffset, -MaxLength, MaxLength);
    if (o.ruleGapOverprint)
        s << "myDocument.footnoteOptions.ruleGapOverprint=true;\n";
    // The value is tested for presence before it is read, which lets code 0 through as
    // LEADING_OFFSET.
    if (const char *first = o.footnoteFirstBaselineOffset
                                ? DecoderRows::decode(kFirstBaselines, *o.footnoteFirstBaselineOffset)
                                : nullptr)
        s << "myDocument.footnoteOptions.footnoteFirstBaselineOffset=" << first << ";\n";
    // Guarded, so a refusal by InDesign loses this setting and not the lines after it.
    if (const char *restart = DecoderRows::decode(kRestartNumbering, o.restartNumbering))
        s << guarded(raw(QStringLiteral("myDocument.footnoteOptions.restartNumbering=")
                         + QLatin1String(restart) + QStringLiteral(";\n")),
                     Catch::MyErrorTight);
    if (o.showPrefixSuffix != 0)
        s << "myDocument.footnoteOptions.showPrefixSuffix =" << udec(o.showPrefixSuffix) << ";\n";
    // A code without a row decodes to null, which becomes an empty string, and an empty name
    // writes nothing; 23090 gives "Dashed".
    name("ruleType", QString::fromLatin1(DecoderRows::decode(kRuleTypes, o.ruleType)));
    number("spacer", o.spacer, 0, MaxSpace);
    bool swatchFunctionWritten = false;
    for (const footnoteoptions::colour &c : o.colorEntries) {
        // An entry marked for both colours goes to the gap colour; one marked for neither is
        // skipped.
        const char *target = c.ruleGapColor ? "myDocument.footnoteOptions.ruleGapColor"
                             : c.ruleColor  ? "myDocument.footnoteOptions.ruleColor"
                                            : nullptr;
        if (!target)
            continue;
        ColourScripts::Colour colour;
        assignColour(colour, c);
        // The helper function must stand before the first colour line that calls it, and the flag
        // keeps later entries from defining it again.
        if (!swatchFunctionWritten && ColourScripts::needsSwatchFunction(colour)) {
            s << ColourScripts::swatchFunction();
            swatchFunctionWritten = true;
        }
        s << ColourScripts::colourLine(raw(QLatin1String(target)), colour);
        s.endGroup();
    }
    name("footnoteMarkerStyle", o.footnoteMarkerStyle);
    enumeration("markerPositioning", o.markerPositioning);
    affix("separatorText", o.separatorTexts);
    affix("prefix", o.prefixes);
    affix("suffix", o.suffixes);
    return raw(s.text());
}

} // namespace NoteScripts
