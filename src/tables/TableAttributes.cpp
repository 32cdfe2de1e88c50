/*
 * Turns the stored attribute entries of a table and of its cells into texts and colour entries on
 * a tableRowColumn. Two row tables map each attribute id to a member and a way of reading it, and
 * both decoders look ids up there, hand the value to decode and let AppendColour collect the
 * colours. decodeTable reads entries that carry their own value length, while decodeCells walks
 * one length-prefixed entry per cell, each holding lists whose value widths come from the row.
 * shareCommon then lifts what the cells agree on into the table. Both decoders stop early once
 * bProsStop is set.
 */
#include "tables/TableAttributes.h"

#include "reader/AttributeDecoder.h"
#include "reader/InputGuard.h"
#include "records/ColourAssignment.h"
#include "rebuild/DocumentRebuild.h"

using namespace Attributes;

namespace {

using T = tableRowColumn;
using C = tableRowColumn::color;
using F = tableRowColumn::cellformat;

// Row builders with the table's colour entry as the colour type.
template <typename R>
Row<R, C> num(quint32 id, QString R::*f, Conversion conversion = Conversion::None)
{
    return number<R, QString, C>(id, f, conversion);
}
template <typename R>
Row<R, C> word(quint32 id, Kind kind, QString R::*f)
{
    return integer<R, QString, C>(id, kind, f);
}
template <typename R>
Row<R, C> code(quint32 id, Kind kind, QString R::*f, const Codes &table)
{
    return coded<R, QString, C>(id, kind, f, table);
}
// The StrokeStyle kind is kept apart from U32 because decodeList tests for it to take a wider
// value from a cell entry.
template <typename R>
Row<R, C> stroke(quint32 id, QString R::*f)
{
    Row<R, C> r = integer<R, QString, C>(id, Kind::StrokeStyle, f);
    return r;
}
// No argument names R, so it cannot be deduced and callers spell out col<T> or col<F>. The row
// carries a flag of C and not a text member; AppendColour sets that flag on the colour it finds.
template <typename R>
Row<R, C> col(quint32 id, bool C::*use)
{
    return colour<R, C>(id, use);
}

const Code kStrokeOrder[] = {fourChar(1, "srot"), fourChar(2, "scot"), fourChar(3, "sidc")};
// One table serves both the breakHeaders and the breakFooters rows, so a change here alters both.
const Code kHeaderBreak[] = {fourChar(1, "OpTf"), fourChar(2, "OpPa")};
const Code kVertical[] = {fourChar(1, "cent"), fourChar(2, "botm"), fourChar(3, "jstf")};
// A cell's first baseline takes InDesign's FirstBaseline enumeration (the
// footnote options have an enumeration of their own, which a cell refuses).
const Code kFirstBaseline[] = {
    named(0, "FirstBaseline.LEADING_OFFSET"), named(1, "FirstBaseline.ASCENT_OFFSET"),
    named(2, "FirstBaseline.CAP_HEIGHT"),     named(4, "FirstBaseline.X_HEIGHT"),
    named(5, "FirstBaseline.FIXED_HEIGHT"),   named(6, "FirstBaseline.EMBOX_HEIGHT"),
};
const Codes kStrokeOrderCodes = codes(kStrokeOrder);
const Codes kHeaderBreakCodes = codes(kHeaderBreak);
const Codes kVerticalCodes = codes(kVertical);
const Codes kFirstBaselineCodes = codes(kFirstBaseline);

// The ids are not in ascending order, so the lookup must not assume that they are. Apart from the
// numbers, a row's kind does not have to match the stored width here: decodeTable first brings
// such a value to a 4-byte word. An id without a row is stepped over by the length in its entry.
const Row<T, C> kTableRows[] = {
    num(46678, &T::borderStrokeWeight), num(46764, &T::borderStrokeTint), num(66587, &T::borderStrokeGapTint),
    num(46736, &T::startRowStrokeWeight), num(46737, &T::endRowStrokeWeight), num(46772, &T::startRowStrokeTint),
    num(46773, &T::endRowStrokeTint), num(66588, &T::startRowStrokeGapTint), num(66589, &T::endRowStrokeGapTint),
    num(46738, &T::startColumnStrokeWeight), num(46739, &T::endColumnStrokeWeight),
    num(46774, &T::startColumnStrokeTint), num(46775, &T::endColumnStrokeTint),
    num(66590, &T::startColumnStrokeGapTint), num(66591, &T::endColumnStrokeGapTint),
    num(46768, &T::startRowFillTint), num(46769, &T::endRowFillTint), num(46770, &T::startColumnFillTint),
    num(46771, &T::endColumnFillTint),
    num(46690, &T::spaceBefore, Conversion::Coordinate), num(46691, &T::spaceAfter, Conversion::Coordinate),
    word(46726, Kind::U32, &T::startRowStrokeCount), word(46727, Kind::U32, &T::endRowStrokeCount),
    word(46818, Kind::U32, &T::skipFirstAlternatingStrokeRows), word(46819, Kind::U32, &T::skipLastAlternatingStrokeRows),
    word(46732, Kind::U32, &T::startColumnStrokeCount), word(46733, Kind::U32, &T::endColumnStrokeCount),
    word(46820, Kind::U32, &T::skipFirstAlternatingStrokeColumns),
    word(46821, Kind::U32, &T::skipLastAlternatingStrokeColumns),
    word(46717, Kind::U32, &T::startRowFillCount), word(46718, Kind::U32, &T::endRowFillCount),
    word(46741, Kind::U32, &T::skipFirstAlternatingFillRows), word(46742, Kind::U32, &T::skipLastAlternatingFillRows),
    word(46721, Kind::U32, &T::startColumnFillCount), word(46722, Kind::U32, &T::endColumnFillCount),
    word(46743, Kind::U32, &T::skipFirstAlternatingFillColumns),
    word(46744, Kind::U32, &T::skipLastAlternatingFillColumns),
    code(46782, Kind::U32, &T::borderStrokeOverprint, trueWhenOne()),
    code(66618, Kind::U32, &T::borderStrokeGapOverprint, trueWhenOne()),
    code(46790, Kind::U32, &T::startRowStrokeOverprint, trueWhenOne()),
    code(46791, Kind::U32, &T::endRowStrokeOverprint, trueWhenOne()),
    code(66622, Kind::U32, &T::startRowStrokeGapOverprint, trueWhenOne()),
    code(66623, Kind::U32, &T::endRowStrokeGapOverprint, trueWhenOne()),
    code(46792, Kind::U32, &T::startColumnStrokeOverprint, trueWhenOne()),
    code(46793, Kind::U32, &T::endColumnStrokeOverprint, trueWhenOne()),
    code(66624, Kind::U32, &T::startColumnStrokeGapOverprint, trueWhenOne()),
    code(66625, Kind::U32, &T::endColumnStrokeGapOverprint, trueWhenOne()),
    code(46723, Kind::U32, &T::columnFillsPriority, trueWhenOne()),
    code(46786, Kind::U32, &T::startRowFillOverprint, trueWhenOne()),
    code(46787, Kind::U32, &T::endRowFillOverprint, trueWhenOne()),
    code(46788, Kind::U32, &T::startColumnFillOverprint, trueWhenOne()),
    code(46789, Kind::U32, &T::endColumnFillOverprint, trueWhenOne()),
    code(66570, Kind::U32, &T::skipFirstHeader, trueWhenOne()),
    code(66571, Kind::U32, &T::skipLastFooter, trueWhenOne()),
    code(66574, Kind::U32, &T::strokeOrder, kStrokeOrderCodes),
    code(66568, Kind::U32, &T::breakHeaders, kHeaderBreakCodes),
    code(66569, Kind::U32, &T::breakFooters, kHeaderBreakCodes),
    stroke(46686, &T::borderStrokeType), stroke(46728, &T::startRowStrokeType), stroke(46729, &T::endRowStrokeType),
    stroke(46734, &T::startColumnStrokeType), stroke(46735, &T::endColumnStrokeType),
    col<T>(46685, &C::leftBorderStrokeColor), col<T>(66601, &C::leftBorderStrokeGapColor),
    col<T>(46724, &C::startRowStrokeColor), col<T>(46725, &C::endRowStrokeColor),
    col<T>(66605, &C::startRowStrokeGapColor), col<T>(66606, &C::endRowStrokeGapColor),
    col<T>(46730, &C::startColumnStrokeColor), col<T>(46731, &C::endColumnStrokeColor),
    col<T>(66607, &C::startColumnStrokeGapColor), col<T>(66608, &C::endColumnStrokeGapColor),
    col<T>(46715, &C::startRowFillColor), col<T>(46716, &C::endRowFillColor),
    col<T>(46719, &C::startColumnFillColor), col<T>(46720, &C::endColumnFillColor),
};

// Here the kind does decide how many bytes are read, since decodeList takes the width from the
// row. A U16 row changed to U32 would take in two bytes after its value, and in a big-endian
// document 00 01 followed by 00 00 would become 65536 instead of 1.
const Row<F, C> kCellRows[] = {
    num(46635, &F::leftInset, Conversion::FromPoints), num(46636, &F::topInset, Conversion::FromPoints),
    num(46637, &F::rightInset, Conversion::FromPoints), num(46638, &F::bottomInset, Conversion::FromPoints),
    num(46709, &F::rotationAngle), num(46654, &F::fillTint),
    num(46661, &F::leftEdgeStrokeWeight), num(46662, &F::rightEdgeStrokeWeight),
    num(46663, &F::topEdgeStrokeWeight), num(46664, &F::bottomEdgeStrokeWeight),
    stroke(46669, &F::leftEdgeStrokeType), stroke(46670, &F::rightEdgeStrokeType),
    stroke(46671, &F::topEdgeStrokeType), stroke(46672, &F::bottomEdgeStrokeType),
    num(46802, &F::minimumFirstBaselineOffset, Conversion::FromPoints),
    num(46760, &F::leftEdgeStrokeTint), num(46761, &F::rightEdgeStrokeTint),
    num(46762, &F::topEdgeStrokeTint), num(46763, &F::bottomEdgeStrokeTint),
    num(66575, &F::leftEdgeStrokeGapTint), num(66576, &F::rightEdgeStrokeGapTint),
    num(66577, &F::topEdgeStrokeGapTint), num(66578, &F::bottomEdgeStrokeGapTint),
    num(46808, &F::diagonalLineStrokeWeight), stroke(46809, &F::diagonalLineStrokeType),
    num(46811, &F::diagonalLineStrokeTint), num(66579, &F::diagonalLineStrokeGapTint),
    code(46711, Kind::U32, &F::verticalJustification, kVerticalCodes),
    code(46710, Kind::U32, &F::firstBaselineOffset, kFirstBaselineCodes),
    code(46812, Kind::U16, &F::diagonalLineStrokeOverprint, zeroFalseOneTrue()),
    code(66613, Kind::U16, &F::diagonalLineStrokeGapOverprint, zeroFalseOneTrue()),
    code(46807, Kind::U16, &F::diagonalLineInFront, trueWhenOne()),
    code(46814, Kind::U16, &F::clipContentToCell, zeroFalseOneTrue()),
    col<F>(46665, &C::leftEdgeStrokeColor), col<F>(46666, &C::rightEdgeStrokeColor),
    col<F>(46667, &C::topEdgeStrokeColor), col<F>(46668, &C::bottomEdgeStrokeColor),
    col<F>(46653, &C::fillColor), col<F>(46810, &C::diagonalLineStrokeColor),
    col<F>(66596, &C::diagonalLineStrokeGapColor),
};

// The width a row's value is read at in a cell entry.
template <typename R>
int valueWidth(const Row<R, C> &row)
{
    switch (row.kind) {
    case Kind::F64:
        return 8;
    case Kind::U16:
        return 2;
    // U32 and StrokeStyle both end up here; decodeList adds the further bytes that most stroke
    // styles take.
    default:
        return 4;
    }
}

// The value bytes of an entry, as a source that reads zeros past them.
ByteReader valueSource(const QByteArray &value, int width)
{
    QByteArray padded = value.left(width);
    // A value of 2 bytes asked for at width 4 gets two zero bytes after it; one that is already
    // wide enough gets none, as qMax keeps the count from going negative.
    padded.append(QByteArray(qMax(0, width - padded.size()), '\0'));
    return ByteReader(padded);
}

// A word of the table attributes: the value read at the width it is stored
// in (1, 2 or 4 bytes; a longer value by its first 4), so that a 2-byte 1 is
// 1 in either byte order. Given to the decoder as a 4-byte little-endian word.
ByteReader wordSource(const QByteArray &value)
{
    ByteReader in(value);
    const int width = value.size() >= 4 ? 4 : value.size() == 3 ? 4 : value.size();
    // An empty value gives 0. Reading at the stored width matters in a big-endian document: 00 01
    // read as two bytes is 1, while the same bytes padded to four would read as 65536.
    const quint32 v = width > 0 ? in.readWord(width) : 0;
    QByteArray le(4, '\0');
    for (int i = 0; i < 4; ++i)
        le[i] = char((v >> (8 * i)) & 0xFF);
    // The byte order is named outright because the bytes were just laid out low byte first,
    // whatever order the document uses.
    return ByteReader(le, ByteOrder::Little);
}

// A colour row's handler: the colour looked up, the row's use flag set, the
// entry appended to `entries`.
struct AppendColour {
    DocumentRebuild &reader;
    QList<C> &entries;
    void operator()(bool C::*use, quint32 id) const
    {
        C entry;
        // Id 0 means no colour and is dropped before any lookup. A colour that cannot be found
        // adds no entry, so the list never gains a blank one from here.
        if (id == 0 || !use || !TableAttributes::colourOf(reader, id, entry))
            return;
        // The flag has to be set after the lookup, because colourOf resets the entry and would
        // wipe it.
        entry.*use = true;
        entries.append(entry);
    }
};

// The use flags of a colour entry, for comparing two entries.
bool sameColour(const C &a, const C &b)
{
    // The flags count as much as the colour values: the same red used for a fill and for a left
    // edge makes two different entries. The flags compared are those the colour rows of kCellRows
    // can set, so a new colour row there needs its flag added here, or two entries differing only
    // in that use would pass as equal.
    return a.name == b.name && a.space == b.space && a.model == b.model && a.colorValue1 == b.colorValue1
        && a.colorValue2 == b.colorValue2 && a.colorValue3 == b.colorValue3 && a.colorValue4 == b.colorValue4
        && a.diagonalLineStrokeColor == b.diagonalLineStrokeColor
        && a.diagonalLineStrokeGapColor == b.diagonalLineStrokeGapColor
        && a.leftEdgeStrokeColor == b.leftEdgeStrokeColor && a.rightEdgeStrokeColor == b.rightEdgeStrokeColor
        && a.topEdgeStrokeColor == b.topEdgeStrokeColor && a.bottomEdgeStrokeColor == b.bottomEdgeStrokeColor
        && a.fillColor == b.fillColor;
}

// One CellAttributeList at the source's position, inside [.., end).
void decodeList(DocumentRebuild &reader, ByteReader &in, qint64 end, F &cell)
{
    // The caller has already read the 4-byte list id, so the count stands 10 bytes into the list
    // and the first entry 12 bytes in.
    in.skip(6);
    const quint16 count = in.readU16();
    // The handler appends to the cell and not to a list of its own, so the colours of several
    // lists in one cell entry add up.
    AppendColour onColour{reader, cell.colours};
    for (quint16 i = 0; i < count && !bProsStop && in.pos() + 6 <= end; ++i) {
        // The offsets below are reckoned from the entry's start, since reading its fields moves
        // the position.
        const qint64 at = in.pos();
        const quint32 id = in.readU32();
        const quint16 entrySize = in.readU16();
        const Row<F, C> *row = find(kCellRows, id);
        // An entry is its code, its size field and the bytes the size counts;
        // a known value is read at its own width from where the value starts.
        qint64 next = at + 6 + entrySize;
        if (row) {
            // A stroke style takes 8 bytes in a cell entry, except 46809, which takes 4. For an
            // entry starting at 100 the value begins at 114, so the next entry starts no earlier
            // than 122, or 118 for 46809.
            const int width = valueWidth(*row) + (row->kind == Kind::StrokeStyle && id != 46809 ? 4 : 0);
            // The larger of the two ends wins. For an 8-byte number at 100 with a size of 16 both
            // give 122; with a size of 0 the size alone would give 106, and the value's own bytes
            // would be read as the next entry. An unknown id has only its size to go by.
            next = qMax(next, at + 14 + width);
            in.seek(at + 14);
            ByteReader value = valueSource(in.readBytes(quint32(qMin<qint64>(width, end - in.pos()))), width);
            decode(*row, value, cell, onColour);
        }
        // Stopping at the cell's end keeps a large size field from carrying the position into the
        // next cell's entry.
        in.seek(qMin(next, end));
    }
}

// Calls `member` with the matching text members of a cell and of the table, once for each name in
// VK_TABLE_CELL_TEXTS. A name in that list must therefore exist in both types, or this does not
// compile.
template <typename Member>
void eachCellText(Member &&member)
{
#define VK_EACH(name) member(&F::name, &T::name);
    VK_TABLE_CELL_TEXTS(VK_EACH)
#undef VK_EACH
}

// What every cell entry holds alike goes to the table's own cell texts and
// colours (written to every cell at once), and out of the entries.
void shareCommon(T &table)
{
    QList<F> &cells = table.cellFormats;
    if (cells.isEmpty())
        return;
    eachCellText([&](QString F::*cellText, QString T::*tableText) {
        const QString first = cells.first().*cellText;
        // Returning here leaves only the lambda, so the next text is still tried. An empty text in
        // the first cell means there is nothing common to move.
        if (first.isEmpty())
            return;
        for (const F &c : cells)
            if (c.*cellText != first)
                return;
        // Reached only when all cells agree: "50", "50", "50" becomes "50" on the table and empty
        // in the cells, while "50", "50" and an empty text stay as they are.
        table.*tableText = first;
        for (F &c : cells)
            (c.*cellText).clear();
    });
    // A copy is needed, because the loop removes entries from the first cell's own list while it
    // goes through the candidates.
    const QList<C> candidates = cells.first().colours;
    for (const C &colour : candidates) {
        bool everywhere = true;
        // The first cell is searched too, as an earlier pass may have taken its copy. If it holds
        // a colour twice and the others hold it once, the first candidate moves to the table and
        // the second is no longer found everywhere, so it stays in the first cell.
        for (const F &c : cells) {
            bool found = false;
            for (const C &other : c.colours)
                found = found || sameColour(colour, other);
            everywhere = everywhere && found;
        }
        if (!everywhere)
            continue;
        // The table's own colours from decodeTable are in this list as well; only the use flags
        // tell them from colours shared by the cells.
        table.colorEntries.append(colour);
        for (F &c : cells) {
            for (int i = 0; i < c.colours.size(); ++i)
                if (sameColour(colour, c.colours.at(i))) {
                    c.colours.removeAt(i);
                    // One copy leaves each cell for the one added to the table. Stopping here also
                    // avoids going on with an index that the removal has shifted.
                    break;
                }
        }
    }
}

} // namespace

namespace TableAttributes {

bool colourOf(DocumentRebuild &reader, quint32 colorId, tableRowColumn::color &out)
{
    // The reader delivers its result through this list, so it is emptied first; otherwise a failed
    // lookup would return the colour of an earlier one. Whatever the list held before the call is
    // lost.
    reader.colorList.clear();
    InputGuard::readFromDocument(reader, [&] { reader.ReadColorValue(qint32(colorId)); });
    if (reader.colorList.isEmpty())
        return false;
    // Clears any flags the caller's entry carried. When no colour is found the function has
    // already returned and `out` is unchanged.
    out = C();
    assignColour(out, reader.colorList.first());
    return true;
}

void decodeTable(DocumentRebuild &reader, ByteReader &in, tableRowColumn &table)
{
    const qint16 count = qint16(in.readU16());
    AppendColour onColour{reader, table.colorEntries};
    // The 14 bytes are the fixed part of an entry: 4 for the id, 2 for the size, 6 skipped and 2
    // for the value length. With a value length of 4 the whole entry takes 18.
    for (qint16 i = 0; i < count && !bProsStop && in.left() >= 14; ++i) {
        const quint32 id = in.readU32();
        in.readU16(); // entry size
        in.skip(6);
        const quint16 length = in.readU16();
        // The value is taken before the id is looked up, so an unknown id or a number that is too
        // short leaves the position at the next entry.
        const QByteArray value = in.readBytes(length);
        const Row<T, C> *row = find(kTableRows, id);
        if (!row)
            continue;
        if (row->kind == Kind::F64) {
            // A number needs its 8 bytes; a shorter value is no number.
            if (value.size() < 8)
                continue;
            ByteReader number(value);
            decode(*row, number, table, onColour);
        } else {
            ByteReader word = wordSource(value);
            decode(*row, word, table, onColour);
        }
    }
}

void decodeCells(DocumentRebuild &reader, ByteReader &in, tableRowColumn &table, int maxCells)
{
    in.skip(4);
    const quint16 count = in.readU16();
    // Entries are stored by cell number, so those of a record decoded earlier have to go, or this
    // record's first cell would not be at index 0.
    table.cellFormats.clear();
    for (quint16 n = 0; n < count && !bProsStop && in.left() >= 4; ++n) {
        const quint32 length = in.readU32();
        // Without a usable length the start of the next cell cannot be found, so reading ends
        // here; the cells read so far are kept and still go through shareCommon.
        if (qint64(length) > in.left())
            break;
        const qint64 end = in.pos() + length;
        F cell;
        // An entry holds one list, or several one after the other; a zero
        // where a list id would be stands for an empty list of 5 bytes.
        while (in.pos() + 4 <= end && !bProsStop) {
            const qint64 at = in.pos();
            if (in.readU32() == 0) {
                // Those 5 bytes are the 4 of the zero just read and one more, the same single byte
                // that is skipped after a list with content.
                in.seek(at + 5);
                continue;
            }
            decodeList(reader, in, end, cell);
            if (in.pos() < end)
                in.skip(1);
        }
        // The next cell starts where the length says, even if the lists ended early or a few bytes
        // were left over.
        in.seek(end);
        // A cell whose lists are empty is appended too, with no texts or colours, so that index n
        // stays the nth cell. Cells past the limit are still read through but not kept.
        if (n < maxCells)
            table.cellFormats.append(cell);
    }
    // This has to wait until the last cell is in, since a text or colour counts as shared only if
    // every kept entry has it.
    shareCommon(table);
}

} // namespace TableAttributes
