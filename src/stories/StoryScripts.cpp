/*
 * Turns a story's text, its formatting runs and questions about its places into InDesign script
 * text, which the callers get back as a string. The script builders write a header, find the frame
 * or the place by name and bind it to a script variable; the lines that follow work on that
 * variable. Formatting goes through writeAttributes for paragraph and character runs alike: two
 * constant tables fix which properties are written, in which order and in which syntax, with the
 * colour lines between them. A value the run does not set produces no line, so the document keeps
 * what it has. Text goes through str and ready script values through raw, and mixing the two up
 * breaks the script.
 */
#include "stories/StoryScripts.h"

#include "script/ScriptWriting.h"

namespace StoryScripts {

using namespace ScriptWriting;

namespace {

// How an attribute text is written after "myTextObject.<property>".
enum class Form {
    Bare,          // "=" value ";\n"
    SpacedBare,    // " =" value ";\n"
    Quoted,        // "=\"" value "\";\n"
    GuardedBare,   // the bare line inside try/catch
    GuardedQuoted, // the quoted line inside try/catch
    Font,          // " = app.fonts.item(fontFamily =\"" value "\");\n", guarded
    Language,      // guarded, falling back to English: UK
};

using Field = QString Paragraphformating::*;

// Ties one script property to one field of the run and to the syntax of its line, so that a single
// function can write the whole table. The order of the rows is the order of the lines in the
// script.
struct Row {
    const char *property; // the script property (bulletChar.characterValue for its field)
    // A pointer to member, not a value: the tables are constant and writeRow applies the pointer
    // to whichever run it is given.
    Field field;
    Form form;
};

// The name serves as both the script property and the field, so the two must be spelled alike:
// ROW(leading, Bare) becomes {"leading", &Paragraphformating::leading, Form::Bare}. A property
// with a dot in it cannot be a field name, which is why bulletChar.characterValue is written out
// by hand.
#define ROW(name, form) {#name, &Paragraphformating::name, Form::form}

// The attribute lines before the colour lines (after the seven measurements).
const Row kBeforeColours[] = {
    ROW(leading, Bare),
    ROW(justification, SpacedBare),
    ROW(dropCapCharacters, Bare),
    ROW(dropCapLines, Bare),
    ROW(maximumWordSpacing, GuardedBare),
    ROW(desiredWordSpacing, Bare),
    ROW(minimumWordSpacing, Bare),
    ROW(maximumLetterSpacing, Bare),
    ROW(desiredLetterSpacing, Bare),
    ROW(minimumLetterSpacing, Bare),
    ROW(maximumGlyphScaling, Bare),
    ROW(desiredGlyphScaling, Bare),
    ROW(minimumGlyphScaling, Bare),
    ROW(autoLeading, Bare),
    ROW(startParagraph, Quoted),
    ROW(singleWordJustification, Bare),
    ROW(keepWithPrevious, Bare),
    ROW(keepWithNext, Bare),
    ROW(keepLinesTogether, Bare),
    ROW(keepAllLinesTogether, Bare),
    ROW(keepFirstLines, Bare),
    ROW(keepLastLines, Bare),
    ROW(gridAlignFirstLineOnly, Bare),
    ROW(alignToBaseline, Bare),
    ROW(ruleAbove, Bare),
    ROW(ruleBelow, Bare),
    ROW(ruleAboveLineWeight, Bare),
    ROW(ruleBelowLineWeight, Bare),
    ROW(ruleAboveTint, Bare),
    ROW(ruleBelowTint, Bare),
    ROW(ruleAboveGapTint, Bare),
    ROW(ruleBelowGapTint, Bare),
    ROW(ruleAboveOverprint, Bare),
    ROW(ruleBelowOverprint, Bare),
    ROW(ruleAboveGapOverprint, Bare),
    ROW(ruleBelowGapOverprint, Bare),
};

// The attribute lines after the colour lines.
const Row kAfterColours[] = {
    ROW(ruleAboveType, Quoted),
    ROW(ruleBelowType, Quoted),
    ROW(ruleAboveWidth, Bare),
    ROW(ruleBelowWidth, Bare),
    ROW(keepRuleAboveInFrame, Bare),
    ROW(ruleAboveOffset, Bare),
    ROW(ruleAboveLeftIndent, Bare),
    ROW(ruleAboveRightIndent, Bare),
    ROW(ruleBelowOffset, Bare),
    ROW(ruleBelowLeftIndent, Bare),
    ROW(ruleBelowRightIndent, Bare),
    ROW(hyphenation, Bare),
    ROW(hyphenateCapitalizedWords, Bare),
    ROW(hyphenateLastWord, Bare),
    ROW(hyphenateAcrossColumns, Bare),
    ROW(hyphenateWordsLongerThan, Bare),
    ROW(hyphenateAfterFirst, Bare),
    ROW(hyphenateBeforeLast, Bare),
    ROW(hyphenateLadderLimit, Bare),
    ROW(hyphenationZone, Bare),
    ROW(hyphenWeight, Bare),
    ROW(bulletsAndNumberingListType, Bare),
    {"bulletChar.characterValue", &Paragraphformating::bulletCharCharacterValue, Form::SpacedBare},
    ROW(bulletsTextAfter, Quoted),
    ROW(numberingExpression, Quoted),
    ROW(numberingContinue, Bare),
    ROW(numberingApplyRestartPolicy, Bare),
    ROW(numberingLevel, Bare),
    ROW(numberingFormat, Quoted),
    ROW(numberingStartAt, Bare),
    ROW(bulletsAlignment, Bare),
    ROW(numberingAlignment, Bare),
    ROW(spanColumnType, Bare),
    ROW(spanSplitColumnCount, Bare),
    ROW(spanColumnMinSpaceBefore, Bare),
    ROW(spanColumnMinSpaceAfter, Bare),
    ROW(splitColumnInsideGutter, Bare),
    ROW(splitColumnOutsideGutter, Bare),
    ROW(miterLimit, Bare),
    ROW(strokeWeight, Bare),
    ROW(overprintFill, Bare),
    ROW(strokeTint, Bare),
    ROW(fillTint, Bare),
    ROW(overprintStroke, Bare),
    ROW(positionalForm, Bare),
    ROW(otfFigureStyle, Bare),
    ROW(otfSlashedZero, Bare),
    ROW(otfFraction, Bare),
    ROW(otfDiscretionaryLigature, Bare),
    ROW(otfOrdinal, Bare),
    ROW(otfSwash, Bare),
    ROW(otfTitling, Bare),
    ROW(ligatures, Bare),
    ROW(strikeThroughGapOverprint, Bare),
    ROW(strikeThroughOverprint, Bare),
    ROW(strikeThroughGapTint, Bare),
    ROW(strikeThroughTint, Bare),
    ROW(strikeThroughOffset, Bare),
    ROW(strikeThroughWeight, Bare),
    ROW(strikeThru, Bare),
    ROW(strikeThroughType, Quoted),
    ROW(underlineType, Quoted),
    ROW(underlineGapOverprint, Bare),
    ROW(underlineOverprint, Bare),
    ROW(underlineGapTint, Bare),
    ROW(underlineTint, Bare),
    ROW(underlineOffset, Bare),
    ROW(underlineWeight, Bare),
    ROW(underline, Bare),
    ROW(otfStylisticSets, Bare),
    ROW(tracking, Bare),
    ROW(skew, Bare),
    ROW(baselineShift, Bare),
    ROW(verticalScale, Bare),
    ROW(horizontalScale, Bare),
    ROW(kerningValue, Bare),
    ROW(appliedFont, Font),
    ROW(fontStyle, GuardedQuoted),
    ROW(otfContextualAlternate, Bare),
    ROW(position, Bare),
    ROW(noBreak, Bare),
    ROW(capitalization, Bare),
    ROW(kerningMethod, Quoted),
    ROW(appliedLanguage, Language),
};

#undef ROW

// 36 rows and 7 measurements make 43. The 7 stands for the writeMeasure calls in writeAttributes
// and must be changed by hand along with them.
static_assert(sizeof(kBeforeColours) / sizeof(Row) + 7 == 43, "43 lines before the colour lines");
// A row added or dropped by accident stops the build here; a changed order does not.
static_assert(sizeof(kAfterColours) / sizeof(Row) == 84, "84 lines after the colour lines");

// Writes the line of one row: a leading of "12" in the Bare form gives myTextObject.leading=12;
// and a startParagraph value comes out in quotes and escaped.
void writeRow(Script &s, const Row &row, const Paragraphformating &run)
{
    // Only an empty text counts as not set. "0" and "false" are values like any other and are
    // written. The return comes before endGroup, so a skipped row ends no group.
    const QString &value = run.*(row.field);
    if (value.isEmpty())
        return;
    const Raw property = raw(QString::fromLatin1(row.property));
    // There is no default case: a new form needs its own case, or its rows would end a group
    // without having written a line.
    switch (row.form) {
    case Form::Bare:
        s << "myTextObject." << property << "=" << raw(value) << ";\n";
        break;
    case Form::SpacedBare:
        s << "myTextObject." << property << " =" << raw(value) << ";\n";
        break;
    case Form::Quoted:
        s << "myTextObject." << property << "=\"" << str(value) << "\";\n";
        break;
    // The try block opened here is closed by what catchText supplies, so the two belong together.
    // A value InDesign refuses then costs this one property, not the lines after it.
    case Form::GuardedBare:
        s << "try{\n" << "myTextObject." << property << "=" << raw(value) << ";\n" << catchText(Catch::MyError);
        break;
    case Form::GuardedQuoted:
        s << "try{\n" << "myTextObject." << property << "=\"" << str(value) << "\";\n" << catchText(Catch::MyError);
        break;
    // The property name is fixed in the text because the value is a font object looked up by its
    // family, not a plain assignment. The fontStyle row comes after this one in the table, so the
    // style is chosen once the family is in place.
    case Form::Font:
        s << "try{\n"
          << "myTextObject.appliedFont = app.fonts.item(fontFamily =\"" << str(value) << "\");\n"
          << catchText(Catch::MyError);
        break;
    // The catch part is written out here instead of coming from catchText, since it has work to
    // do: when the assignment throws, the text gets English: UK in place of the language asked
    // for.
    case Form::Language:
        s << "try{\n"
          << "myTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"" << str(value) << "\");\n"
          << "}\n catch(myError)\n {\n"
          << "myTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"English: UK\");\n}\n";
        break;
    }
    s.endGroup();
}

// One measurement line; 0 means not set.
void writeMeasure(Script &s, const char *start, double value, bool sixDecimals)
{
    // An exact comparison: 0.0001 is written, while a measurement of exactly zero cannot be told
    // from one not set and leaves the property as it is. NaN is not equal to 0, so it passes this
    // test and is left to f6 or g6.
    if (value == 0)
        return;
    // The caller's start text already holds the equals sign; only the number and the end of the
    // statement are added.
    s << start << (sixDecimals ? f6(value) : g6(value)) << ";\n";
    s.endGroup();
}

// Ties a script property to the flag in a colour entry that says the entry's colour is used for
// it.
struct ColourProperty {
    const char *name;
    bool Paragraphformating::color::*flag;
};

// The order in which the use flags of a colour entry are written.
const ColourProperty kColourProperties[] = {
    {"underlineColor", &Paragraphformating::color::underlineColor},
    {"fillColor", &Paragraphformating::color::fillColor},
    {"strikeThroughGapColor", &Paragraphformating::color::strikeThroughGapColor},
    {"strikeThroughColor", &Paragraphformating::color::strikeThroughColor},
    {"underlineGapColor", &Paragraphformating::color::underlineGapColor},
    {"strokeColor", &Paragraphformating::color::strokeColor},
    {"ruleBelowColor", &Paragraphformating::color::ruleBelowColor},
    {"ruleBelowGapColor", &Paragraphformating::color::ruleBelowGapColor},
    {"ruleAboveColor", &Paragraphformating::color::ruleAboveColor},
    {"ruleAboveGapColor", &Paragraphformating::color::ruleAboveGapColor},
};

// One colour entry can serve several properties: with fillColor and strokeColor both flagged it
// writes two lines, in the order of the table. If two entries flag the same property, both lines
// are written and the later one takes effect.
void writeColours(Script &s, const Paragraphformating &run, const ColourTail &colourTail)
{
    for (const Paragraphformating::color &c : run.colorEntries) {
        for (const ColourProperty &p : kColourProperties) {
            if (!(c.*(p.flag)))
                continue;
            const Raw property = raw(QString::fromLatin1(p.name));
            // None is a swatch to be looked up by name, not a colour to be added with a space and
            // values, so it needs no tail and is written even when colourTail is empty.
            if (c.name == QLatin1String("None")) {
                s << "myTextObject." << property << " = myDocument.swatches.itemByName(\"" << str(c.name)
                  << "\")\n;";
            } else {
                // Calling an empty std::function throws, so it is tested first. The function is
                // asked once for each flagged property, not once for each entry.
                const QString tail = colourTail ? colourTail(c) : QString();
                if (tail.isEmpty())
                    continue; // a colour that cannot be written is left out, not half a line
                // The tail goes in unescaped because it is script text, and it must itself close
                // the object and the call opened here; nothing after it does.
                s << "myTextObject." << property << " = myDocument.colors.add({space:" << raw(tail);
            }
            s.endGroup();
        }
    }
}

// RunAttributeBlock: the measurements, the attribute lines and the colour
// lines, the same in paragraph and character scripts.
void writeAttributes(Script &s, const Paragraphformating &run, const ColourTail &colourTail)
{
    // The point size alone is written in the six-decimal form; the indents and spacings use the
    // general one.
    writeMeasure(s, "myTextObject.leftIndent =", run.leftIndent, false);
    writeMeasure(s, "myTextObject.rightIndent=", run.rightIndent, false);
    writeMeasure(s, "myTextObject.firstLineIndent=", run.firstLineIndent, false);
    writeMeasure(s, "myTextObject.lastLineIndent=", run.lastLineIndent, false);
    writeMeasure(s, "myTextObject.spaceBefore=", run.spaceBefore, false);
    writeMeasure(s, "myTextObject.spaceAfter=", run.spaceAfter, false);
    writeMeasure(s, "myTextObject.pointSize=", run.pointSize, true);
    for (const Row &row : kBeforeColours)
        writeRow(s, row, run);
    // The colours stand between the tables, so fillTint, strokeTint and the underline and
    // strike-through tints are assigned after their colours, while ruleAboveTint and ruleBelowTint
    // are assigned before theirs.
    writeColours(s, run, colourTail);
    for (const Row &row : kAfterColours)
        writeRow(s, row, run);
}

} // namespace

// Each answer carries the place's index in the list. Since a place may write no line, the reader
// must match answers by that number and not by counting lines.
QString storyPlacesScript(const QString &answerFile, const QList<StoryPlace> &places)
{
    Script s(header(Binding::Tight));
    // Opening for writing empties an earlier answer file. An empty list of places still yields a
    // script that opens and closes the file.
    s << "var myAnswers=File(\"" << str(answerFile) << "\");\n"
      << "myAnswers.open(\"w\");\n";
    s.endGroup();
    for (int k = 0; k < places.size(); ++k) {
        const StoryPlace &place = places.at(k);
        // A table takes precedence: frame and character are then not looked at. The script itself
        // limits the cell numbers, as the cell count is known only there: firstCell 9 in a table
        // of 6 cells becomes Math.min(9,5), cell 5. Both tables are script expressions and go in
        // unescaped. One try block surrounds each place, and the answer is put together before
        // writeln runs, so a failure such as a missing page leaves no half line and does not stop
        // the next place.
        if (!place.table.isEmpty()) {
            // A cell's text stands where its row does.
            s << "try{\n"
              << "var myTable=" << raw(place.table) << ";\n"
              << "var myLastTable=" << raw(place.lastTable.isEmpty() ? place.table : place.lastTable) << ";\n"
              << "var myFirst=myTable.cells.item(Math.min(" << dec(place.firstCell) << ",myTable.cells.length-1));\n"
              << "var myLast=myLastTable.cells.item("
              << raw(place.lastCell < 0 ? QStringLiteral("myLastTable.cells.length-1")
                                        : QStringLiteral("Math.min(%1,myLastTable.cells.length-1)").arg(place.lastCell))
              << ");\n"
              << "var myHolder=myFirst.insertionPoints[0].parentTextFrames[0];\n"
              << "var myEnd=myLast.insertionPoints[0].parentTextFrames[0];\n"
              << "if(myHolder==undefined||myEnd==undefined){myAnswers.writeln(\"" << dec(k) << "\\toverset\");}\n"
              << "else{myAnswers.writeln(\"" << dec(k)
              << "\\t\"+myHolder.name+\"\\t\"+(myHolder.parentPage.documentOffset+1)+\"\\t\"+"
                 "(myEnd.parentPage.documentOffset+1)+\"\\t\"+(myFirst.parentRow.index+1)+\"\\t\"+"
                 "(myLast.parentRow.index+1));}\n"
              << "}catch(myError){}\n";
            s.endGroup();
            continue;
        }
        s << "try{\n"
          << "var myTextFrame=" << raw(frameByName(place.frame)) << ";\n";
        // The character is counted from 0 through the whole story, not within the named frame,
        // which serves only as the way into its story. The frame found may therefore be another
        // one of the thread. In the answer line the brackets around documentOffset+1 matter:
        // without them offset 4 would be joined to the text as "41" instead of 5.
        if (place.character >= 0)
            s << "var myHolder=myTextFrame.parentStory.characters.item(" << dec(place.character)
              << ").parentTextFrames[0];\n";
        else
            s << "var myHolder=myTextFrame;\n";
        // No frame holds overset text.
        s << "if(myHolder==undefined){myAnswers.writeln(\"" << dec(k) << "\\toverset\");}\n"
          << "else{myAnswers.writeln(\"" << dec(k)
          << "\\t\"+myHolder.name+\"\\t\"+(myHolder.parentPage.documentOffset+1));}\n"
          << "}catch(myError){}\n";
        s.endGroup();
    }
    // Stands outside the try blocks, so the file is closed even when places could not be answered.
    s << "myAnswers.close();\n";
    return s.text();
}

// Cuts at the line feed of each "\r\n" and drops it: "a\r\nb" gives "a\r" with a break after it,
// then "b" without. A text ending in "\r\n" ends with an empty stretch, so the last stretch has no
// break after it.
QVector<Stretch> stretchesAtLineFeeds(const QString &text)
{
    QVector<Stretch> stretches;
    int from = 0;
    // Starts at 1 because each step looks back one character, and runs on to the size itself so
    // that the last step appends what is left.
    for (int i = 1; i <= text.size(); ++i) {
        const bool lineFeedAfterReturn =
            i < text.size() && text.at(i) == QLatin1Char('\n') && text.at(i - 1) == QLatin1Char('\r');
        // A line feed without a return before it is no cut and stays in its stretch.
        if (!lineFeedAfterReturn && i < text.size())
            continue;
        stretches.append({text.mid(from, i - from), lineFeedAfterReturn});
        from = i + 1;
    }
    // The loop does not run for an empty text, yet contentsLines needs one stretch in order to
    // clear the contents.
    if (text.isEmpty())
        stretches.append({QString(), false});
    return stretches;
}

// For "a\r\nb" this writes three statements: assign with "a\r", assignAtEnd with the forced line
// break, assignAtEnd with "b". Their order matters, as each later one adds at the end of what is
// there by then.
QString contentsLines(const QString &assign, const QString &assignAtEnd, const QString &text, const char *close)
{
    // Built without a header, because the result is a fragment for a larger script.
    Script s;
    // The first stretch is always written (it sets the contents, empty or
    // not); a later stretch left empty writes nothing.
    const QVector<Stretch> stretches = stretchesAtLineFeeds(text);
    for (int k = 0; k < stretches.size(); ++k) {
        const Stretch &p = stretches.at(k);
        if (k == 0 || !p.text.isEmpty())
            s << raw(k == 0 ? assign : assignAtEnd) << "\"" << str(p.text) << "\"" << close;
        // The break is a script constant, so it takes no quotes, and it ends with its own
        // semicolon instead of the caller's close.
        if (p.lineBreakAfter)
            s << raw(assignAtEnd) << "SpecialCharacters.FORCED_LINE_BREAK;\n";
    }
    return s.text();
}

QString contentsScript(const Frame &frame, const QString &text)
{
    Script s(header(Binding::Tight));
    // The lines from contentsLines are already escaped and must go in through raw; a second
    // escaping would change the text. Later stretches are added at the last insertion point of the
    // story, not of the frame, since the text may run on beyond this frame.
    s << "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
      << frameLookup(frame.onMaster, frame.mp, frame.sp, frame.name, MasterBinding::Spaced)
      << raw(contentsLines(QStringLiteral("myTextFrame.contents ="),
                           QStringLiteral("myTextFrame.parentStory.insertionPoints.item(-1).contents ="), text, "\n;"));
    return s.text();
}

QString paragraphScript(const Frame &frame, qint64 paragraph, const Paragraphformating &run,
                        const ColourTail &colourTail)
{
    Script s(header(Binding::Tight));
    s << frameLookup(frame.onMaster, frame.mp, frame.sp, frame.name, MasterBinding::LeadingBlank)
      << "var myTextObject = myTextFrame.parentStory.paragraphs.item(" << dec(paragraph) << ");\n";
    s.endGroup();
    // The style comes before the attributes so that the run's own values are set on top of it.
    // [Basic Paragraph] is left out, and the paragraph then keeps the style it has.
    if (!run.appliedParagraphStyle.isEmpty() && run.appliedParagraphStyle != QLatin1String("[Basic Paragraph]")) {
        s << "myTextObject.appliedParagraphStyle=\"" << str(run.appliedParagraphStyle) << "\";\n";
        s.endGroup();
    }
    // The parent of a style the document may not have: a refusal must not
    // cost the paragraph its other attributes.
    if (!run.basedOnParagraphStyle.isEmpty()) {
        // This changes the style itself, not just this paragraph: other text in the same style
        // follows the new parent too. It works on whatever style the paragraph has by now, so it
        // must come after the line that applies one.
        s << "try{\n"
          << "myTextObject.appliedParagraphStyle.basedOn=myDocument.paragraphStyles.item(\""
          << str(run.basedOnParagraphStyle) << "\");\n"
          << catchText(Catch::MyError);
        s.endGroup();
    }
    writeAttributes(s, run, colourTail);
    return s.text();
}

// Both ends count: first 0 and last 4 format five characters. The numbers run through the whole
// story, not just the named frame.
QString characterScript(const Frame &frame, qint64 first, qint64 last, const Paragraphformating &run,
                        const ColourTail &colourTail)
{
    Script s(header(Binding::Tight));
    s << frameLookup(frame.onMaster, frame.mp, frame.sp, frame.name, MasterBinding::Spaced)
      << "var myTextObject=myTextFrame.parentStory.characters.itemByRange(" << dec(first) << "," << dec(last)
      << ");\n";
    s.endGroup();
    if (!run.appliedCharacterStyle.isEmpty()) {
        s << "myTextObject.appliedCharacterStyle=\"" << str(run.appliedCharacterStyle) << "\";\n";
        s.endGroup();
    }
    writeAttributes(s, run, colourTail);
    // Here the parent style is set after the attributes, unlike in paragraphScript. It still has
    // to follow the applied style, whose basedOn it changes.
    if (!run.basedOnCharacterStyle.isEmpty()) {
        s << "try{\n"
          << "myTextObject.appliedCharacterStyle.basedOn=myDocument.characterStyles.item(\""
          << str(run.basedOnCharacterStyle) << "\");\n"
          << catchText(Catch::MyError);
        s.endGroup();
    }
    return s.text();
}

// Removing the character moves those behind it down by one: after a removal at 5, the former
// character 6 is at 5. Positions worked out beforehand for later places in the same text must
// allow for that.
QString placeholderRemoved(const char *text, qint64 position)
{
    Script s;
    // The variable name goes in as it stands, so it must be one the surrounding script has already
    // set. isValid is asked first because reading the contents of a character that does not exist
    // would throw. Any character other than a single space is left in place.
    s << "var myAnchor=" << text << ".characters.item(" << dec(position) << ");\n"
      << "if(myAnchor.isValid && myAnchor.contents==\" \")\n{\nmyAnchor.remove();\n}\n";
    return s.text();
}

} // namespace StoryScripts
