/*
 * Builds the text of the InDesign scripts that create a table in a story, fill and format its
 * cells, merge them and write the texts kept around it. Nothing runs here: the public functions
 * return script text or expressions, and each whole script first looks up its text frame. The
 * script of tableScript has to run first, since it gives the table the name by which the cell and
 * merge scripts find it again. Arrays pairing property names with member pointers drive the
 * formatting; an empty stored text writes no line, and a property line has its own try, so a
 * refused one does not cost the next.
 */
#include "tables/TableScripts.h"
#include "stories/StoryScripts.h"

#include "formatting/ColourScripts.h"
#include "records/ColourAssignment.h"
#include "records/RunState.h"
#include "reader/RawRecoveryText.h"
#include "script/ScriptWriting.h"

using namespace ScriptWriting;

namespace {

using T = tableRowColumn;
using C = tableRowColumn::color;
using F = tableRowColumn::cellformat;

// How a stored text is written: a number as it is, a length of the cell
// formatting or of the table's spacing in millimetres (the unit the readers
// convert those to), a name between quotes.
enum class Form { Plain, Millimetres, Name };

// One row of a property array. R is the record the text is read from, so the same shape and the
// same writing loop serve the table record and the cell format.
template <typename R>
struct Line {
    const char *target; // the property, or several joined by " = "
    QString R::*text;
    Form form;
};

// Written from top to bottom. A joined target is one chained assignment, which the script
// evaluates from the right: the bottom side is set first, and if a side refuses the value, the
// sides to its left in the chain stay unset, because they share one try.
const Line<T> kTableLines[] = {
    {"table.leftBorderStrokeWeight= table.rightBorderStrokeWeight= table.topBorderStrokeWeight= "
     "table.bottomBorderStrokeWeight", &T::borderStrokeWeight, Form::Plain},
    {"table.leftBorderStrokeType = table.rightBorderStrokeType= table.topBorderStrokeType = "
     "table.bottomBorderStrokeType", &T::borderStrokeType, Form::Name},
    {"table.leftBorderStrokeTint = table.rightBorderStrokeTint = table.topBorderStrokeTint = "
     "table.bottomBorderStrokeTint", &T::borderStrokeTint, Form::Plain},
    {"table.leftBorderStrokeGapTint = table.rightBorderStrokeGapTint = table.topBorderStrokeGapTint = "
     "table.bottomBorderStrokeGapTint", &T::borderStrokeGapTint, Form::Plain},
    {"table.leftBorderStrokeOverprint = table.rightBorderStrokeOverprint = table.topBorderStrokeOverprint = "
     "table.bottomBorderStrokeOverprint", &T::borderStrokeOverprint, Form::Plain},
    {"table.leftBorderStrokeGapOverprint = table.rightBorderStrokeGapOverprint = "
     "table.topBorderStrokeGapOverprint = table.bottomBorderStrokeGapOverprint", &T::borderStrokeGapOverprint,
     Form::Plain},
    {"table.spaceBefore", &T::spaceBefore, Form::Millimetres},
    {"table.spaceAfter", &T::spaceAfter, Form::Millimetres},
    {"table.strokeOrder", &T::strokeOrder, Form::Plain},
    {"table.startRowStrokeCount", &T::startRowStrokeCount, Form::Plain},
    {"table.endRowStrokeCount", &T::endRowStrokeCount, Form::Plain},
    {"table.startRowStrokeWeight", &T::startRowStrokeWeight, Form::Plain},
    {"table.endRowStrokeWeight", &T::endRowStrokeWeight, Form::Plain},
    {"table.startRowStrokeTint", &T::startRowStrokeTint, Form::Plain},
    {"table.endRowStrokeTint", &T::endRowStrokeTint, Form::Plain},
    {"table.startRowStrokeType", &T::startRowStrokeType, Form::Name},
    {"table.endRowStrokeType", &T::endRowStrokeType, Form::Name},
    {"table.startRowStrokeGapTint", &T::startRowStrokeGapTint, Form::Plain},
    {"table.endRowStrokeGapTint", &T::endRowStrokeGapTint, Form::Plain},
    {"table.startRowStrokeOverprint", &T::startRowStrokeOverprint, Form::Plain},
    {"table.endRowStrokeOverprint", &T::endRowStrokeOverprint, Form::Plain},
    {"table.startRowStrokeGapOverprint", &T::startRowStrokeGapOverprint, Form::Plain},
    {"table.endRowStrokeGapOverprint", &T::endRowStrokeGapOverprint, Form::Plain},
    {"table.skipFirstAlternatingStrokeRows", &T::skipFirstAlternatingStrokeRows, Form::Plain},
    {"table.skipLastAlternatingStrokeRows", &T::skipLastAlternatingStrokeRows, Form::Plain},
    {"table.startColumnStrokeCount", &T::startColumnStrokeCount, Form::Plain},
    {"table.endColumnStrokeCount", &T::endColumnStrokeCount, Form::Plain},
    {"table.startColumnStrokeWeight", &T::startColumnStrokeWeight, Form::Plain},
    {"table.endColumnStrokeWeight", &T::endColumnStrokeWeight, Form::Plain},
    {"table.startColumnStrokeType", &T::startColumnStrokeType, Form::Name},
    // InDesign names the last column stroke's type endColumnLineStyle.
    {"table.endColumnLineStyle", &T::endColumnStrokeType, Form::Name},
    {"table.startColumnStrokeTint", &T::startColumnStrokeTint, Form::Plain},
    {"table.endColumnStrokeTint", &T::endColumnStrokeTint, Form::Plain},
    {"table.startColumnStrokeGapTint", &T::startColumnStrokeGapTint, Form::Plain},
    {"table.endColumnStrokeGapTint", &T::endColumnStrokeGapTint, Form::Plain},
    {"table.startColumnStrokeOverprint", &T::startColumnStrokeOverprint, Form::Plain},
    {"table.endColumnStrokeOverprint", &T::endColumnStrokeOverprint, Form::Plain},
    {"table.startColumnStrokeGapOverprint", &T::startColumnStrokeGapOverprint, Form::Plain},
    {"table.endColumnStrokeGapOverprint", &T::endColumnStrokeGapOverprint, Form::Plain},
    {"table.skipFirstAlternatingStrokeColumns", &T::skipFirstAlternatingStrokeColumns, Form::Plain},
    {"table.skipLastAlternatingStrokeColumns", &T::skipLastAlternatingStrokeColumns, Form::Plain},
    {"table.startRowFillCount", &T::startRowFillCount, Form::Plain},
    {"table.endRowFillCount", &T::endRowFillCount, Form::Plain},
    {"table.startRowFillTint", &T::startRowFillTint, Form::Plain},
    {"table.endRowFillTint", &T::endRowFillTint, Form::Plain},
    {"table.startRowFillOverprint", &T::startRowFillOverprint, Form::Plain},
    {"table.endRowFillOverprint", &T::endRowFillOverprint, Form::Plain},
    {"table.skipFirstAlternatingFillRows", &T::skipFirstAlternatingFillRows, Form::Plain},
    {"table.skipLastAlternatingFillRows", &T::skipLastAlternatingFillRows, Form::Plain},
    {"table.startColumnFillCount", &T::startColumnFillCount, Form::Plain},
    {"table.endColumnFillCount", &T::endColumnFillCount, Form::Plain},
    {"table.startColumnFillTint", &T::startColumnFillTint, Form::Plain},
    {"table.endColumnFillTint", &T::endColumnFillTint, Form::Plain},
    {"table.startColumnFillOverprint", &T::startColumnFillOverprint, Form::Plain},
    {"table.endColumnFillOverprint", &T::endColumnFillOverprint, Form::Plain},
    {"table.skipFirstAlternatingFillColumns", &T::skipFirstAlternatingFillColumns, Form::Plain},
    {"table.skipLastAlternatingFillColumns", &T::skipLastAlternatingFillColumns, Form::Plain},
    {"table.columnFillsPriority", &T::columnFillsPriority, Form::Plain},
    {"table.breakHeaders", &T::breakHeaders, Form::Plain},
    {"table.skipFirstHeader", &T::skipFirstHeader, Form::Plain},
    {"table.breakFooters", &T::breakFooters, Form::Plain},
    {"table.skipLastFooter", &T::skipLastFooter, Form::Plain},
};

// The cell lines, each property of one cell ("<cells>.<property>"), in the
// order written; the colour lines come after the edge stroke types.
const Line<F> kCellStrokeLines[] = {
    {"leftEdgeStrokeWeight", &F::leftEdgeStrokeWeight, Form::Plain},
    {"rightEdgeStrokeWeight", &F::rightEdgeStrokeWeight, Form::Plain},
    {"topEdgeStrokeWeight", &F::topEdgeStrokeWeight, Form::Plain},
    {"bottomEdgeStrokeWeight", &F::bottomEdgeStrokeWeight, Form::Plain},
    {"bottomEdgeStrokeType", &F::bottomEdgeStrokeType, Form::Name},
    {"leftEdgeStrokeType", &F::leftEdgeStrokeType, Form::Name},
    {"rightEdgeStrokeType", &F::rightEdgeStrokeType, Form::Name},
    {"topEdgeStrokeType", &F::topEdgeStrokeType, Form::Name},
};
// The second batch of cell properties, written once the stroke weights, stroke types and colours
// are out. firstBaselineOffset and verticalJustification are Plain, so their stored text goes into
// the script unquoted and has to be a valid expression there.
const Line<F> kCellLines[] = {
    {"fillTint", &F::fillTint, Form::Plain},
    {"leftEdgeStrokeGapTint", &F::leftEdgeStrokeGapTint, Form::Plain},
    {"rightEdgeStrokeGapTint", &F::rightEdgeStrokeGapTint, Form::Plain},
    {"topEdgeStrokeGapTint", &F::topEdgeStrokeGapTint, Form::Plain},
    {"bottomEdgeStrokeGapTint", &F::bottomEdgeStrokeGapTint, Form::Plain},
    {"leftEdgeStrokeTint", &F::leftEdgeStrokeTint, Form::Plain},
    {"rightEdgeStrokeTint", &F::rightEdgeStrokeTint, Form::Plain},
    {"topEdgeStrokeTint", &F::topEdgeStrokeTint, Form::Plain},
    {"bottomEdgeStrokeTint", &F::bottomEdgeStrokeTint, Form::Plain},
    {"rotationAngle", &F::rotationAngle, Form::Plain},
    {"minimumFirstBaselineOffset", &F::minimumFirstBaselineOffset, Form::Millimetres},
    {"firstBaselineOffset", &F::firstBaselineOffset, Form::Plain},
    {"verticalJustification", &F::verticalJustification, Form::Plain},
    {"leftInset", &F::leftInset, Form::Millimetres},
    {"rightInset", &F::rightInset, Form::Millimetres},
    {"topInset", &F::topInset, Form::Millimetres},
    {"bottomInset", &F::bottomInset, Form::Millimetres},
    {"clipContentToCell", &F::clipContentToCell, Form::Plain},
    {"diagonalLineStrokeWeight", &F::diagonalLineStrokeWeight, Form::Plain},
    {"diagonalLineStrokeTint", &F::diagonalLineStrokeTint, Form::Plain},
    {"diagonalLineStrokeGapTint", &F::diagonalLineStrokeGapTint, Form::Plain},
    {"diagonalLineInFront", &F::diagonalLineInFront, Form::Plain},
    {"diagonalLineStrokeOverprint", &F::diagonalLineStrokeOverprint, Form::Plain},
    {"diagonalLineStrokeGapOverprint", &F::diagonalLineStrokeGapOverprint, Form::Plain},
    {"diagonalLineStrokeType", &F::diagonalLineStrokeType, Form::Name},
};

// The colour uses, in the order their lines are written, with the
// properties each feeds. The table border's colours go to all four sides,
// as its weight and type do.
struct ColourUse {
    // Selects the flag in a colour entry that says the entry's colour is meant for this use. One
    // entry can have several flags set and then feeds several properties.
    bool C::*flag;
    const char *properties[4];
    bool cell;
};
// This order holds within one colour entry, as the entries form the outer loop. If two entries
// flag the same use, both lines are written and the later one takes effect. The last value in a
// row tells a cell property (true) from a table property (false).
const ColourUse kColourUses[] = {
    {&C::endColumnStrokeColor, {"endColumnStrokeColor"}, false},
    {&C::endColumnStrokeGapColor, {"endColumnStrokeGapColor"}, false},
    {&C::startColumnStrokeColor, {"startColumnStrokeColor"}, false},
    {&C::startColumnStrokeGapColor, {"startColumnStrokeGapColor"}, false},
    {&C::endColumnFillColor, {"endColumnFillColor"}, false},
    {&C::startColumnFillColor, {"startColumnFillColor"}, false},
    {&C::endRowFillColor, {"endRowFillColor"}, false},
    {&C::startRowFillColor, {"startRowFillColor"}, false},
    {&C::endRowStrokeColor, {"endRowStrokeColor"}, false},
    {&C::endRowStrokeGapColor, {"endRowStrokeGapColor"}, false},
    {&C::startRowStrokeColor, {"startRowStrokeColor"}, false},
    {&C::startRowStrokeGapColor, {"startRowStrokeGapColor"}, false},
    {&C::leftBorderStrokeColor,
     {"leftBorderStrokeColor", "rightBorderStrokeColor", "topBorderStrokeColor", "bottomBorderStrokeColor"}, false},
    {&C::leftBorderStrokeGapColor,
     {"leftBorderStrokeGapColor", "rightBorderStrokeGapColor", "topBorderStrokeGapColor",
      "bottomBorderStrokeGapColor"}, false},
    {&C::leftEdgeStrokeColor, {"leftEdgeStrokeColor"}, true},
    {&C::rightEdgeStrokeColor, {"rightEdgeStrokeColor"}, true},
    {&C::topEdgeStrokeColor, {"topEdgeStrokeColor"}, true},
    {&C::bottomEdgeStrokeColor, {"bottomEdgeStrokeColor"}, true},
    {&C::fillColor, {"fillColor"}, true},
    {&C::diagonalLineStrokeColor, {"diagonalLineStrokeColor"}, true},
    {&C::diagonalLineStrokeGapColor, {"diagonalLineStrokeGapColor"}, true},
};

// The script lines that find the frame. The code built on them expects the variable myTextFrame to
// exist afterwards, as the default text holder is reached through it.
Raw frameLines(const TableScripts::Frame &f)
{
    return frameLookup(f.onMaster, f.mp, f.sp, f.name);
}

// "try{\n<target> = <value>;\n}\ncatch(e)\n{\n}\n"
void guardedLine(Script &s, const QString &target, const QString &text, Form form)
{
    // The assignment is built in a script of its own, because the guard takes the finished line as
    // one piece. A stored text 2.5 becomes 2.5 as Plain, "2.5mm" as Millimetres and "2.5" as Name.
    // Plain text is neither quoted nor passed through str, so it has to be a script expression
    // already, such as a number or true.
    Script line;
    line << raw(target) << " = ";
    if (form == Form::Name)
        line << "\"" << str(text) << "\"";
    else if (form == Form::Millimetres)
        line << "\"" << str(text) << "mm\"";
    else
        line << raw(text);
    line << ";\n";
    s << guarded(raw(line.text()), Catch::E);
    s.endGroup();
}

// The colour lines of the entries, for the properties of `cells` (cell
// colours: "<cells>.<property>") or of the table.
class ColourLines {
public:
    // Collects lines without writing them, because only after the last entry is it known whether
    // the swatch function is needed. cellUses picks cell or table properties, so the same entries
    // can be passed once for each; with false, `cells` is not used and may be empty.
    void add(const QList<C> &entries, const QString &cells, bool cellUses)
    {
        for (const C &entry : entries) {
            ColourScripts::Colour c;
            assignColour(c, entry);
            for (const ColourUse &use : kColourUses) {
                if (!(entry.*use.flag) || use.cell != cellUses)
                    continue;
                for (const char *property : use.properties) {
                    // Slots left out of the initialiser are null. A use with one name stops at the
                    // second slot, while the border uses fill all four and end with the array.
                    if (!property)
                        break;
                    const QString target = (use.cell ? cells : QStringLiteral("table")) + QLatin1Char('.')
                        + QLatin1String(property);
                    const Raw line = ColourScripts::colourLine(raw(target), c);
                    // A colour that gives no line is passed over before the flag below is touched,
                    // so it cannot pull in the swatch function on its own.
                    if (line.text.isEmpty())
                        continue;
                    // Once set, the flag stays set: one line that calls the function is enough,
                    // whatever the later colours need.
                    m_usesFunction = m_usesFunction || ColourScripts::needsSwatchFunction(c);
                    m_lines << guarded(line, Catch::E);
                    m_lines.endGroup();
                }
            }
        }
    }
    // The swatch function (when a line calls it) and the lines.
    void writeTo(Script &s) const
    {
        // Written at most once for this object, however many of its lines call it, and ahead of
        // them.
        if (m_usesFunction)
            s << ColourScripts::swatchFunction();
        s << raw(m_lines.text());
        s.endGroup();
    }

private:
    Script m_lines;
    bool m_usesFunction = false;
};

// Writes the formatting of whatever `cells` names, which is a script expression put before each
// property: one cell, or all cells of the table at once. Stroke weights and types come first, then
// the colours, then tints, insets and the rest; keep this order when adding a property to either
// array.
void cellLines(Script &s, const QString &cells, const F &format, const QList<C> &colours)
{
    for (const Line<F> &l : kCellStrokeLines)
        if (!(format.*l.text).isEmpty())
            guardedLine(s, cells + QLatin1Char('.') + QLatin1String(l.target), format.*l.text, l.form);
    ColourLines colourLines;
    colourLines.add(colours, cells, true);
    colourLines.writeTo(s);
    for (const Line<F> &l : kCellLines)
        if (!(format.*l.text).isEmpty())
            guardedLine(s, cells + QLatin1Char('.') + QLatin1String(l.target), format.*l.text, l.form);
}

// Gathers the cell texts stored on the table record into a cell format, so that cellLines can
// serve both the whole table and a single cell. The colours are not taken from this result: the
// caller passes the table's own entries beside it.
F cellTextsOf(const T &t)
{
    F f;
// Expanded for each name in VK_TABLE_CELL_TEXTS, so a listed name must exist as a member of both
// records. A field missing from the list keeps its default here.
#define VK_COPY(name) f.name = t.name;
    VK_TABLE_CELL_TEXTS(VK_COPY)
#undef VK_COPY
    return f;
}

// The common start of the whole scripts: the header, then the frame lookup. Code added after it
// can rely on myTextFrame.
Script begin(const TableScripts::Frame &frame)
{
    Script s(header(Binding::Tight));
    s << frameLines(frame);
    s.endGroup();
    return s;
}

// The text that holds the table, as a script expression.
QString holderOf(const TableScripts::Target &target)
{
    // An empty holder means the story of the looked-up frame. Any other value is used as an
    // expression unchanged, for instance one that leads to a cell when the table sits inside
    // another table.
    return target.holder.isEmpty() ? QStringLiteral("myTextFrame.parentStory") : target.holder;
}

// Sets the script variable `table`, which the cell and merge lines refer to. It depends on the
// table already carrying target.name, given to it when it was created.
void tableByName(Script &s, const TableScripts::Target &target)
{
    s << "var table =" << raw(TableScripts::address(target)) << ";\n";
    s.endGroup();
}

// One merge: the cell at the span's first row and column with the cell at
// its last, both by name ("column:row"), which no earlier merge changes.
void mergeLine(Script &s, const T::mergecell &m)
{
    // The spans include their first cell, hence the minus one: first row 2 with row span 3 ends at
    // row 4, and first column 1 with column span 2 ends at column 2, giving "1:2" merged with
    // "2:4". The widening comes before the addition, so the sum is made in 64 bits.
    const qint64 lastRow = qint64(m.firstRow) + m.rowSpan - 1;
    const qint64 lastColumn = qint64(m.firstColumn) + m.columnSpan - 1;
    Script line;
    line << "table.cells.item(\"" << udec(m.firstColumn) << ":" << udec(m.firstRow) << "\").merge(table.cells.item(\""
         << dec(lastColumn) << ":" << dec(lastRow) << "\"));\n";
    // Each merge has its own guard, so a refused one leaves the later merges to be tried.
    s << guarded(raw(line.text()), Catch::E);
    s.endGroup();
}

} // namespace

namespace TableScripts {

// The expression that finds a table by name in its holder. It uses the same holder rule as the
// creation of the table, so both look in the same text.
QString address(const Target &target)
{
    Script e;
    e << raw(holderOf(target)) << ".tables.itemByName(\""
      << str(target.name) << "\")";
    return e.text();
}

// The expression for one cell, by its place in the table's list of cells. It extends a table
// address, so its result can itself be an expression to search for a nested table.
QString cellHolder(const QString &tableAddress, qint64 index)
{
    Script e;
    e << raw(tableAddress) << ".cells.item(" << dec(index) << ")";
    return e.text();
}

// Frame name and counter are joined without a separator: "Text" with counter 3 gives "Text3".
QString tableName(const QString &frameName, qint16 counter)
{
    return frameName + QString::number(counter);
}

// Accepts two stored forms: the four letters FFFC, matched exactly, and the object replacement
// character itself, with white space allowed around it. That character next to other text does not
// count, so such a cell is written as text.
bool isImageCell(const QString &text)
{
    return text == QLatin1String("FFFC") || (!text.isEmpty() && text.trimmed() == QString(QChar(0xFFFC)));
}

// Creates and names the table at insertion point `position`, sets its size, and then formats it
// from the general to the particular: table properties, all cells, rows, columns. An empty
// answerFile leaves out the report of the size made. If bProsStop is set during the row or column
// loops, the text built so far is still returned.
QString tableScript(const Frame &frame, const Target &target, qint64 position, const T &t, const QString &answerFile,
                    bool placeholder)
{
    Script s = begin(frame);
    // Row heights and column widths are points.
    s << "with(myDocument.viewPreferences)\n{\n"
      << "horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
      << "verticalMeasurementUnits = MeasurementUnits.POINTS;\n}\n";
    // The table takes the place of its anchor's placeholder in the story
    // (where the text holds one).
    s << "var myStory=" << raw(holderOf(target)) << ";\n";
    if (placeholder)
        s << raw(StoryScripts::placeholderRemoved("myStory", position));
    s << "var insertionPoint=myStory.insertionPoints.item(" << dec(position) << ");\n"
      << "var table =insertionPoint.tables.add();\n"
      << "table.name=\"" << str(target.name) << "\";\n";
    s.endGroup();
    // Unlike the stored texts, the four counts are written whatever their value, zero included.
    // Each has its own guard, so a refused count leaves the number the new table had and the
    // others are still tried.
    guardedLine(s, QStringLiteral("table.columnCount"), udec(t.columnCount).text, Form::Plain);
    guardedLine(s, QStringLiteral("table.bodyRowCount"), udec(t.bodyRowCount).text, Form::Plain);
    guardedLine(s, QStringLiteral("table.headerRowCount"), udec(t.headerRowCount).text, Form::Plain);
    guardedLine(s, QStringLiteral("table.footerRowCount"), udec(t.footerRowCount).text, Form::Plain);
    if (!answerFile.isEmpty()) {
        // A count InDesign refused leaves the table smaller than stored: the
        // writer is told what was made.
        Script answer;
        // One line with tabs between the counts, in the order header, body, footer, columns, which
        // is not the order they are set in. A table with 1 header row, 5 body rows, no footer and
        // 3 columns answers 1, 5, 0, 3. A reader of the file depends on this order.
        answer << "var myAnswer=File(\"" << str(answerFile) << "\");\n"
               << "myAnswer.open(\"w\");\n"
               << "myAnswer.writeln(table.headerRowCount+\"\\t\"+table.bodyRowCount+\"\\t\"+table.footerRowCount+\"\\t\"+"
                  "table.columnCount);\n"
               << "myAnswer.close();\n";
        s << guarded(raw(answer.text()), Catch::E);
        s.endGroup();
    }

    for (const Line<T> &l : kTableLines)
        if (!(t.*l.text).isEmpty())
            guardedLine(s, QLatin1String(l.target), t.*l.text, l.form);
    // The same entries are used twice: here for the table's own properties, and in the cellLines
    // call below for the cell properties.
    ColourLines tableColours;
    tableColours.add(t.colorEntries, QString(), false);
    tableColours.writeTo(s);
    // Gives all cells the table-wide formatting in one go. A cell script sets the same properties
    // on its own cell, so it has to run later for its values to win.
    cellLines(s, QStringLiteral("table.cells.everyItem()"), cellTextsOf(t), t.colorEntries);

    // Counts table rows across the records, as one record can stand for several equal rows: repeat
    // counts 2 and 3 cover rows 0 to 1 and 2 to 4.
    qint64 row = 0;
    for (const T::StructTableCellInfo &r : t.rows) {
        for (quint32 k = 0; k < r.repeatCount && !bProsStop; ++k, ++row) {
            Script line;
            line << "var myCell = table.rows.item(" << dec(row) << ");\n";
            // A height of zero or less is not written, and the row keeps the height it has.
            if (r.height > 0)
                line << "myCell.height = " << g6(r.height) << ";\n";
            if (!r.keepWithNextRow.isEmpty())
                line << "myCell.keepWithNextRow = " << raw(r.keepWithNextRow) << ";\n";
            if (!r.startRow.isEmpty())
                line << "myCell.startRow = " << raw(r.startRow) << ";\n";
            // The settings of one row share a guard: if the height is refused, the two settings
            // after it are skipped for that row, but the next row is still tried.
            s << guarded(raw(line.text()), Catch::E);
            s.endGroup();
        }
        if (bProsStop)
            break;
    }
    qint64 column = 0;
    for (const T::StructTableColumnInfo &c : t.columns) {
        for (quint32 k = 0; k < c.repeatCount && !bProsStop; ++k, ++column) {
            // A column without a width writes nothing but is still counted, because continue goes
            // on to the loop's increments. If the first record has width 0 and repeat count 2, the
            // second record starts at column 2.
            if (!(c.width > 0))
                continue;
            Script line;
            line << "var myCell = table.columns.item(" << dec(column) << ");\n"
                 << "myCell.width = " << g6(c.width) << ";\n";
            s << guarded(raw(line.text()), Catch::E);
            s.endGroup();
        }
        if (bProsStop)
            break;
    }
    return s.text();
}

// Fills and formats the cell at `index`. A null text leaves the contents alone, whereas an empty
// text clears them; an empty imagePath places no image. The order is contents, image, formatting,
// and last the report of a lost text.
QString cellScript(const Frame &frame, const Target &target, qint64 index, const QString *text, const F &format,
                   const QString &imagePath)
{
    Script s = begin(frame);
    tableByName(s, target);
    s << "var cell=table.cells.item(" << dec(index) << ");\n";
    s.endGroup();
    if (text) {
        // An image cell stays empty until its image can be placed. A cell
        // keeps its paragraphs: a paragraph end goes in as "\r", which
        // InDesign makes a paragraph break of, as in a story's contents.
        const QString contents = isImageCell(*text) ? QString() : *text;
        Script line;
        // Two ways to start a line: the first replaces all the cell holds, the second sets text at
        // the last insertion point, numbered -1, and so adds to what is there.
        line << raw(StoryScripts::contentsLines(QStringLiteral("cell.contents="),
                                                QStringLiteral("cell.insertionPoints.item(-1).contents="), contents,
                                                ";\n"));
        // Clearing a cell loses no text, so a refusal is swallowed here and lostText is not
        // declared in this branch.
        if (contents.isEmpty()) {
            s << guarded(raw(line.text()), Catch::E);
        } else {
            // A text the cell refuses is lost: the script still gives the
            // cell what else it can, then fails naming the text, so that the
            // run counts the step as refused and its log names the text.
            const QString words = RawRecoveryText::firstWords(contents.simplified());
            // The var sits in the catch block, but a script's var belongs to the whole scope: when
            // the text was accepted, lostText exists and is undefined, so the test at the end can
            // read it.
            Script lost;
            lost << "var lostText=\"The text \\\"" << str(words) << "\\\" of cell " << dec(index) << " of table "
                 << str(target.name) << " was not written: \"+e.message;\n";
            s << "try{\n" << raw(line.text()) << "}\ncatch(e)\n{\n" << raw(lost.text()) << "}\n";
        }
        s.endGroup();
    }
    // Comes after the contents, because assigning cell.contents later would replace the inline
    // frame along with the text.
    if (!imagePath.isEmpty()) {
        // An inline frame as large as the cell, the image placed to fill it
        // and embedded: the extracted file does not outlive the script.
        Script image;
        // Bounds are top, left, bottom, right. The bottom and left edges stay and the other two
        // move: bounds 0, 0, 20, 50 in a cell 40 high and 100 wide become -20, 0, 20, 100. With a
        // top inset of 4 the vertical offset is 4 - 40 = -36. The proportional fill keeps the
        // image's shape, so parts of it can fall outside the frame.
        image << "var rect = cell.insertionPoints[0].textFrames.add();\n"
              << "rect.contentType = ContentType.unassigned;\n"
              << "var gbs = rect.geometricBounds;\n"
              << "gbs[0] = gbs[2] - cell.height;\n"
              << "gbs[3] = gbs[1] + cell.width;\n"
              << "rect.geometricBounds = gbs;\n"
              << "rect.anchoredObjectSettings.anchoredPosition = AnchorPosition.inlinePosition;\n"
              << "rect.anchoredObjectSettings.anchorYoffset = cell.topInset - cell.height;\n"
              << "rect.place(File(\"/" << str(scriptPathForm(imagePath)) << "\"));\n"
              << "rect.fit(FitOptions.fillProportionally);\n"
              << "rect.allGraphics[0].itemLink.unlink();\n";
        // One guard for all the image steps: if placing fails, the steps after it are skipped and
        // the frame already added stays, but the formatting below still runs.
        s << guarded(raw(image.text()), Catch::E);
        s.endGroup();
    }
    cellLines(s, QStringLiteral("cell"), format, format.colours);
    // This has to match the branch above that declares lostText, that is, a text that is neither
    // empty nor an image mark. Without the declaration, reading the name would itself raise an
    // error. The throw is left unguarded so that the script fails.
    if (text && !isImageCell(*text) && !text->isEmpty()) {
        s << "if(lostText)\nthrow new Error(lostText);\n";
        s.endGroup();
    }
    return s.text();
}

// Writes `text` into the holder from insertion point `position` on. A negative position counts
// from the end, so -1 adds at the end of the text and skips both checks. The checks come before
// the first write and throw unguarded, so a mismatch leaves the text as it was.
QString keptTextsScript(const Frame &frame, const QString &holder, qint64 position, const QString &text, bool atEnd)
{
    Script s = begin(frame);
    s << "var myText=" << raw(holder.isEmpty() ? QStringLiteral("myTextFrame.parentStory") : holder) << ";\n";
    // With atEnd the text must have exactly `position` characters. Otherwise the character just
    // before must be a paragraph end: position 12 looks at character 11. Position 0 without atEnd
    // has nothing before it and is not checked.
    if (position >= 0 && atEnd) {
        s << "if(myText.characters.length!=" << dec(position) << ")\n"
          << "throw new Error(\"The story does not end at character " << dec(position)
          << ": the texts to keep after its last table were not written.\");\n";
    } else if (position > 0) {
        s << "var myBefore=myText.characters.item(" << dec(position - 1) << ");\n"
          << "if(!myBefore.isValid || myBefore.contents!=\"\\r\")\n"
          << "throw new Error(\"The paragraph of the table does not end before character " << dec(position)
          << ": the texts to keep after it were not written.\");\n";
    }
    s.endGroup();
    // Each stretch, then its line break, each where the one before it ended.
    qint64 at = position;
    // Takes `at` by reference, so each call writes the position reached by then and not the one at
    // the start.
    const auto place = [&]() -> Script {
        Script p;
        p << "myText.insertionPoints.item(" << dec(at) << ").contents=";
        return p;
    };
    // From position 10, "abc", a line break and "de" give: "abc" at 10, the break at 13, "de" at
    // 14. An empty stretch writes no contents, but its line break is still written.
    for (const StoryScripts::Stretch &p : StoryScripts::stretchesAtLineFeeds(text)) {
        if (!p.text.isEmpty()) {
            s << raw(place().text()) << "\"" << str(p.text) << "\";\n";
            // A negative position is not advanced: -1 goes on meaning the end, which moves along
            // with the text just added.
            if (at >= 0)
                at += p.text.size();
        }
        if (p.lineBreakAfter) {
            s << raw(place().text()) << "SpecialCharacters.FORCED_LINE_BREAK;\n";
            if (at >= 0)
                ++at;
        }
    }
    s.endGroup();
    return s.text();
}

// Returns an empty text when there is nothing to merge, so a caller can tell that no script has to
// run. Row merges are written before column merges.
QString mergeScript(const Frame &frame, const Target &target, const T &t)
{
    if (t.rowMergeCells.isEmpty() && t.columnMergeCells.isEmpty())
        return QString();
    Script s = begin(frame);
    tableByName(s, target);
    for (const T::mergecell &m : t.rowMergeCells) {
        // A stop ends the list early, and the merges written so far are still returned as a
        // script.
        if (bProsStop)
            break;
        mergeLine(s, m);
    }
    for (const T::mergecell &m : t.columnMergeCells) {
        if (bProsStop)
            break;
        mergeLine(s, m);
    }
    return s.text();
}

} // namespace TableScripts
