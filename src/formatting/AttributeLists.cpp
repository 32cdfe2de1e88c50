// The attribute list of a style or a formatting run, decoded into
// ParaFormating: one row per attribute id (character, paragraph, rule,
// underline, strike-through, bullet and numbering attributes), read through
// the attribute decoder (reader/AttributeDecoder.h).
//
// An entry is: u32 attribute id, u16 (the entry's length after it, unused),
// 6 reserved bytes, u16 value length L, then L bytes of value; numbers in the
// document's byte order. The loop keeps the entries in step by their stored
// lengths: whatever a row reads, the next entry is read where this one ends.
#include "formatting/AttributeLists.h"

#include "reader/AttributeDecoder.h"
#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "records/ColourAssignment.h"
#include "rebuild/DocumentRebuild.h"

#include <cctype>

namespace AttributeLists {
namespace {

using namespace Attributes;
using P = Paragraphformating;
using Colour = Paragraphformating::color;
using FormattingRow = Row<P, Colour>;

// --- code tables ---------------------------------------------------------------

const Code kKerningMethods[] = {named(545, "None"), named(15972, "Metrics"), named(79875, "Optical")};
const Code kCapitalization[] = {fourChar(0, "norm"), fourChar(1, "smcp"), fourChar(2, "alcp"), fourChar(3, "c2sc")};
const Code kPosition[] = {fourChar(0, "norm"), fourChar(1, "spsc"), fourChar(2, "sbsc"), fourChar(3, "pOTs"),
                          fourChar(4, "pOTb"), fourChar(5, "pOTn"), fourChar(6, "pOTd")};
const Code kFigureStyle[] = {fourChar(0, "OTft"), fourChar(1, "OTos"), fourChar(2, "OTlp"), fourChar(3, "OTot"),
                             fourChar(4, "Dflt")};
const Code kPositionalForm[] = {fourChar(0, "none"), fourChar(1, "apfm"), fourChar(2, "init"),
                                fourChar(3, "medi"), fourChar(4, "fina"), fourChar(5, "isol")};
// Code 0 is left alignment: documents store a left-aligned paragraph so.
const Code kJustification[] = {fourChar(0, "left"), fourChar(1, "cent"), fourChar(2, "rght"), fourChar(3, "full"),
                               fourChar(4, "ljst"), fourChar(5, "cjst"), fourChar(6, "rjst"),
                               fourChar(7, "left"), fourChar(8, "a2bs"), fourChar(9, "aabs")};
const Code kSingleWordJustification[] = {fourChar(0, "left"), fourChar(1, "cent"), fourChar(2, "rght"),
                                         fourChar(3, "full")};
const Code kStartParagraph[] = {fourChar(1, "cbrk"), fourChar(2, "pbrk"), fourChar(3, "NFbk"),
                                fourChar(4, "Opbk"), fourChar(5, "Epbk")};
const Code kSpanColumnType[] = {fourChar(1, "spcn"), fourChar(2, "stcn")};
const Code kRuleWidth[] = {fourChar(2, "ptxw")};
const Code kListType[] = {fourChar(1, "LTbt"), fourChar(2, "LTnm")};
const Code kListAlignment[] = {fourChar(1, "cent"), fourChar(2, "rght")};
// The numbering style as the script's enumeration itself, written bare: a
// quoted "NumberingStyle.UPPER_ROMAN" is a format string InDesign refuses.
const Code kNumberingFormat[] = {
    named(107635, "NumberingStyle.DOUBLE_LEADING_ZEROS"),
    named(107636, "NumberingStyle.TRIPLE_LEADING_ZEROS"),
    named(107639, "NumberingStyle.ARABIC"), // "1, 2, 3, 4...", every document's default
    named(107640, "NumberingStyle.UPPER_ROMAN"),
    named(107641, "NumberingStyle.LOWER_ROMAN"),
    named(107642, "NumberingStyle.UPPER_LETTERS"),
    named(107643, "NumberingStyle.LOWER_LETTERS"),
    named(107671, "NumberingStyle.SINGLE_LEADING_ZEROS"),
};

const Codes kKerningMethodCodes = codes(kKerningMethods);
const Codes kCapitalizationCodes = codes(kCapitalization);
const Codes kPositionCodes = codes(kPosition);
const Codes kFigureStyleCodes = codes(kFigureStyle);
const Codes kPositionalFormCodes = codes(kPositionalForm);
const Codes kJustificationCodes = codes(kJustification);
const Codes kSingleWordJustificationCodes = codes(kSingleWordJustification);
const Codes kStartParagraphCodes = codes(kStartParagraph);
const Codes kSpanColumnTypeCodes = codes(kSpanColumnType);
const Codes kRuleWidthCodes = codes(kRuleWidth);
const Codes kListTypeCodes = codes(kListType);
const Codes kListAlignmentCodes = codes(kListAlignment);
const Codes kNumberingFormatCodes = codes(kNumberingFormat);

// --- rows ----------------------------------------------------------------------

// How an entry deviates from "read the value, then go on where the entry ends".
enum class Rule : quint8 {
    Plain,
    ExactLength,  // a value length other than 8 passes the entry over
    Leading,      // ExactLength; -1 is automatic leading
    Automatic,    // -1 and -9999 mean "automatic" (from the font or the colour): not set
    BudgetPlus2,  // the budget loses 2 more, untested, after the value's take
    BudgetTwice,  // the budget takes the value's 2 bytes twice
    BudgetUntested, // the budget loses the value's 2 bytes without a test
    TextInBudget, // a text longer than what is left of the list ends the list
};

struct ListRow {
    FormattingRow row;
    Rule rule = Rule::Plain;
};

ListRow f64(quint32 id, QString P::*field, Conversion conversion = Conversion::None)
{
    return {number<P, QString, Colour>(id, field, conversion)};
}
// A tint, weight or offset of a rule, underline or strike-through: stored as
// -1 or -9999 when it is automatic, values InDesign refuses for the property.
ListRow automatic(quint32 id, QString P::*field) { return {number<P, QString, Colour>(id, field), Rule::Automatic}; }
ListRow measure(quint32 id, double P::*field, Conversion conversion = Conversion::None)
{
    return {number<P, double, Colour>(id, field, conversion), Rule::ExactLength};
}
ListRow count16(quint32 id, QString P::*field, Rule rule = Rule::Plain)
{
    return {integer<P, QString, Colour>(id, Kind::U16, field), rule};
}
ListRow count32(quint32 id, QString P::*field, quint8 skip = 0)
{
    return {integer<P, QString, Colour>(id, Kind::S32, field, skip)};
}
ListRow flag(quint32 id, QString P::*field, const Codes &table = oneTrueElseFalse(), Rule rule = Rule::Plain)
{
    return {coded<P, QString, Colour>(id, Kind::U16, field, table), rule};
}
ListRow enum16(quint32 id, QString P::*field, const Codes &table)
{
    return {coded<P, QString, Colour>(id, Kind::U16, field, table)};
}
ListRow enum32(quint32 id, QString P::*field, const Codes &table)
{
    return {coded<P, QString, Colour>(id, Kind::U32, field, table)};
}
ListRow stroke(quint32 id, QString P::*field)
{
    return {integer<P, QString, Colour>(id, Kind::StrokeStyle, field, 4)};
}
ListRow colourOf(quint32 id, bool Colour::*use) { return {colour<P, Colour>(id, use)}; }
ListRow nameOf(quint32 id, QString P::*field) { return {recordName<P, Colour>(id, field)}; }
ListRow ignored(quint32 id)
{
    ListRow r;
    r.row.id = id;
    r.row.kind = Kind::Ignored;
    return r;
}
ListRow textOf(quint32 id, QString P::*field) { return {text<P, Colour>(id, field, 3), Rule::TextInBudget}; }

const ListRow kRows[] = {
    // Font, size and spacing.
    nameOf(6955, &P::appliedFont),
    textOf(6914, &P::fontStyle),
    measure(6915, &P::pointSize),
    {number<P, QString, Colour>(6939, &P::leading), Rule::Leading},
    f64(6923, &P::tracking, Conversion::Times1000),
    enum32(6919, &P::kerningMethod, kKerningMethodCodes),
    f64(6931, &P::kerningValue, Conversion::Times1000Within200),
    f64(6918, &P::horizontalScale, Conversion::Times100),
    f64(6933, &P::verticalScale, Conversion::Times100),
    f64(6928, &P::baselineShift),
    f64(6987, &P::skew),
    // Case, position, ligatures and language.
    enum16(6929, &P::capitalization, kCapitalizationCodes),
    enum16(6972, &P::position, kPositionCodes),
    flag(6920, &P::ligatures),
    flag(6948, &P::noBreak),
    nameOf(6941, &P::appliedLanguage),
    // OpenType features.
    enum16(6956, &P::otfFigureStyle, kFigureStyleCodes),
    enum32(7041, &P::positionalForm, kPositionalFormCodes),
    flag(7048, &P::otfSlashedZero),
    flag(7021, &P::otfFraction),
    flag(7022, &P::otfDiscretionaryLigature),
    flag(7020, &P::otfOrdinal),
    flag(7114, &P::otfSwash),
    flag(7023, &P::otfTitling),
    flag(7052, &P::otfContextualAlternate, trueWhenOne()),
    count32(7049, &P::otfStylisticSets),
    // Fill and stroke of the characters.
    colourOf(6913, &Colour::fillColor),
    colourOf(6930, &Colour::strokeColor),
    f64(6978, &P::fillTint),
    f64(6977, &P::strokeTint),
    f64(6922, &P::strokeWeight),
    flag(6980, &P::overprintFill),
    flag(6979, &P::overprintStroke),

    // Indents, spaces, leading, justification and drop caps.
    measure(6934, &P::leftIndent),
    measure(6935, &P::rightIndent),
    measure(6936, &P::firstLineIndent),
    measure(7013, &P::lastLineIndent),
    measure(6950, &P::spaceBefore),
    measure(6951, &P::spaceAfter),
    f64(6938, &P::autoLeading, Conversion::Times100),
    enum16(7038, &P::justification, kJustificationCodes),
    enum16(7019, &P::singleWordJustification, kSingleWordJustificationCodes),
    count16(6925, &P::dropCapCharacters),
    count16(6926, &P::dropCapLines),
    // Word and letter spacing, glyph scaling.
    f64(6957, &P::desiredWordSpacing, Conversion::Times100),
    f64(6958, &P::maximumWordSpacing, Conversion::Times100),
    f64(6959, &P::minimumWordSpacing, Conversion::Times100),
    f64(6960, &P::desiredLetterSpacing, Conversion::Times100),
    f64(6961, &P::maximumLetterSpacing, Conversion::Times100),
    f64(6962, &P::minimumLetterSpacing, Conversion::Times100),
    f64(6963, &P::desiredGlyphScaling, Conversion::Times100),
    f64(6964, &P::maximumGlyphScaling, Conversion::Times100),
    f64(6965, &P::minimumGlyphScaling, Conversion::Times100),
    // Paragraph start, keeps, baseline grid.
    enum16(6967, &P::startParagraph, kStartParagraphCodes),
    count16(6969, &P::keepWithNext),
    flag(7105, &P::keepWithPrevious),
    flag(6976, &P::keepLinesTogether),
    flag(6968, &P::keepAllLinesTogether),
    count16(6970, &P::keepFirstLines),
    count16(6971, &P::keepLastLines),
    flag(16997, &P::gridAlignFirstLineOnly),
    flag(16998, &P::alignToBaseline),
    // Hyphenation.
    flag(6943, &P::hyphenation, zeroFalseElseTrue()),
    flag(6946, &P::hyphenateCapitalizedWords),
    count16(6947, &P::hyphenateWordsLongerThan, Rule::BudgetPlus2),
    flag(7045, &P::hyphenateAcrossColumns),
    flag(7016, &P::hyphenateLastWord),
    count16(6944, &P::hyphenateAfterFirst),
    count16(6932, &P::hyphenateLadderLimit, Rule::BudgetPlus2),
    count16(6945, &P::hyphenateBeforeLast, Rule::BudgetTwice),
    f64(6949, &P::hyphenationZone, Conversion::CoordinateToPoints),
    count16(7043, &P::hyphenWeight, Rule::BudgetTwice),
    // Spanning and splitting columns.
    enum16(7101, &P::spanColumnType, kSpanColumnTypeCodes),
    count16(7102, &P::spanSplitColumnCount),
    f64(7103, &P::splitColumnInsideGutter),
    f64(7104, &P::splitColumnOutsideGutter),
    f64(7107, &P::spanColumnMinSpaceBefore),
    f64(7108, &P::spanColumnMinSpaceAfter),

    // Rule above.
    flag(7004, &P::ruleAbove),
    colourOf(6988, &Colour::ruleAboveColor),
    colourOf(7031, &Colour::ruleAboveGapColor),
    automatic(6990, &P::ruleAboveTint),
    automatic(7032, &P::ruleAboveGapTint),
    f64(6989, &P::ruleAboveLineWeight),
    flag(7002, &P::ruleAboveOverprint),
    flag(7033, &P::ruleAboveGapOverprint),
    enum16(6994, &P::ruleAboveWidth, kRuleWidthCodes),
    stroke(7025, &P::ruleAboveType),
    f64(6991, &P::ruleAboveOffset),
    f64(6992, &P::ruleAboveLeftIndent),
    f64(6993, &P::ruleAboveRightIndent),
    flag(7046, &P::keepRuleAboveInFrame),
    // Rule below.
    flag(7005, &P::ruleBelow),
    colourOf(6995, &Colour::ruleBelowColor),
    colourOf(7035, &Colour::ruleBelowGapColor),
    automatic(6997, &P::ruleBelowTint),
    automatic(7036, &P::ruleBelowGapTint),
    f64(6996, &P::ruleBelowLineWeight),
    flag(7003, &P::ruleBelowOverprint),
    flag(7037, &P::ruleBelowGapOverprint),
    enum16(7001, &P::ruleBelowWidth, kRuleWidthCodes),
    stroke(7026, &P::ruleBelowType),
    f64(6998, &P::ruleBelowOffset),
    f64(6999, &P::ruleBelowLeftIndent),
    f64(7000, &P::ruleBelowRightIndent),
    // Underline.
    flag(6954, &P::underline),
    colourOf(7053, &Colour::underlineColor),
    colourOf(7054, &Colour::underlineGapColor),
    automatic(7059, &P::underlineTint),
    automatic(7056, &P::underlineGapTint),
    automatic(7060, &P::underlineWeight),
    automatic(7057, &P::underlineOffset),
    flag(7058, &P::underlineOverprint, oneTrueElseFalse(), Rule::BudgetUntested),
    flag(7055, &P::underlineGapOverprint),
    stroke(7061, &P::underlineType),
    // Strike-through.
    flag(6973, &P::strikeThru),
    colourOf(7062, &Colour::strikeThroughColor),
    colourOf(7063, &Colour::strikeThroughGapColor),
    automatic(7068, &P::strikeThroughTint),
    automatic(7065, &P::strikeThroughGapTint),
    automatic(7070, &P::strikeThroughWeight),
    automatic(7066, &P::strikeThroughOffset),
    flag(7067, &P::strikeThroughOverprint),
    flag(7064, &P::strikeThroughGapOverprint),
    stroke(7069, &P::strikeThroughType),

    // Bullets and numbering.
    enum32(107521, &P::bulletsAndNumberingListType, kListTypeCodes),
    count32(107526, &P::bulletCharCharacterValue, 4),
    count32(107527, &P::numberingStartAt),
    enum32(107531, &P::numberingFormat, kNumberingFormatCodes),
    count32(107544, &P::numberingLevel),
    flag(107545, &P::numberingContinue),
    flag(107549, &P::numberingApplyRestartPolicy),
    enum32(107553, &P::bulletsAlignment, kListAlignmentCodes),
    enum32(107554, &P::numberingAlignment, kListAlignmentCodes),
    textOf(107555, &P::numberingExpression),
    textOf(107556, &P::bulletsTextAfter),
    ignored(107543),
};

const ListRow *rowOf(quint32 id)
{
    for (const ListRow &r : kRows) {
        if (r.row.id == id)
            return &r;
    }
    return nullptr;
}

// Bytes a row's value needs (a text: its fixed part; the text follows).
quint32 valueSize(const FormattingRow &row)
{
    switch (row.kind) {
    case Kind::U8: return row.skip + 1u;
    case Kind::U16: return row.skip + 2u;
    case Kind::F64: return row.skip + 8u;
    case Kind::Text: return row.skip + 4u;
    default: return row.skip + 4u;
    }
}

// The list on the reader's input (which a colour or name lookup turns to
// the document for a while, so each read asks for it afresh), in the
// document's byte order, and the byte budget the caller gave with it. Every value read or passed over
// takes its bytes from the budget when it still holds them.
struct ListInput {
    DocumentRebuild &reader;
    qint32 budget;

    QIODevice *device() const { return reader.device; }
    bool usable() const { return device() && device()->isOpen(); }
    qint64 pos() const { return IdChains::pos(device()); }

    void take(qint64 k)
    {
        if (budget >= k)
            budget -= qint32(k);
    }
    // Passing over a stored length: tested as an unsigned number.
    void skipTake(quint32 n)
    {
        if (quint32(budget) >= n)
            budget -= qint32(n);
    }
    void seek(qint64 position) { BlockAccess::seekTo(device(), position); }

    quint8 readU8()
    {
        take(1);
        return DeviceReader(device()).readU8();
    }
    quint16 readU16()
    {
        take(2);
        return readCount();
    }
    // A text's length: its bytes are taken from the budget only once the
    // text is known to fit.
    quint16 readCount() { return DeviceReader(device()).readU16(); }
    quint32 readU32()
    {
        take(4);
        return DeviceReader(device()).readU32();
    }
    double readF64()
    {
        take(8);
        return DeviceReader(device()).readF64();
    }
    void skip(quint64 n)
    {
        take(qint64(n));
        IdChains::skip(device(), qint64(n));
    }
    QByteArray readBytes(quint32 n)
    {
        take(n);
        const qint64 start = pos();
        QByteArray out(int(n), '\0');
        if (n)
            BlockAccess::readBytesAt(device(), start, out.data(), n);
        seek(start + n);
        return out;
    }
};

// A glyph the text holds apart, as U+FFFD with this attribute: u16 length n
// (in the document's byte order), the glyph's name in n bytes, then its id.
// Read where it lies, without taking the entry from the list's budget: the
// entry is passed over as any other the rows do not decode.
constexpr quint32 kAlternateGlyph = 7006;
constexpr quint16 kLongestGlyphName = 63;

// The glyph name of an alternate-glyph value: letters, digits, "." and "_"
// (as font glyph names are made), or "" when the value holds none.
QString glyphName(QIODevice *device, qint64 valueStart, quint16 valueLength)
{
    if (valueLength < 3)
        return QString();
    QByteArray value(qMin<int>(valueLength, 2 + kLongestGlyphName), '\0');
    BlockAccess::readBytesAt(device, valueStart, value.data(), value.size());
    const quint16 n = ByteReader(value).u16(0);
    if (n == 0 || n > kLongestGlyphName || 2 + n > valueLength)
        return QString();
    const QByteArray name = value.mid(2, n);
    for (const char c : name)
        if (!std::isalnum(uchar(c)) && c != '.' && c != '_')
            return QString();
    return QString::fromLatin1(name);
}

} // namespace

int decodedIdCount() { return int(sizeof kRows / sizeof kRows[0]); }

bool isDecoded(quint32 id) { return rowOf(id) != nullptr; }

qint16 entriesWithin(quint16 count, qint64 room)
{
    constexpr qint64 kSmallestEntry = 14; // id, length, 6 bytes, value length
    return qint16(qMin<qint64>(qint16(count), qMax<qint64>(room, 0) / kSmallestEntry));
}

} // namespace AttributeLists

using namespace AttributeLists;

void DocumentRebuild::ReadFormatingBlock(qint32 length, qint16 count)
{
    if (bProsStop || count <= 0)
        return;
    ListInput in{*this, length};
    Paragraphformating &f = ParaFormating;

    // A colour: the current colour is marked for its property, the record
    // looked up in the document, and its colour appended as an entry.
    auto onColour = [&](bool Colour::*use, quint32 colorId) {
        Colour &current = f.currentColor;
        Colour marked; // the current colour's values, without a name or a use flag
        assignColour(marked, current);
        marked.name.clear();
        marked.*use = true;
        current = marked;
        if (colorId == 0)
            return;
        // A colour that cannot be read must not leave the previous one behind.
        colorList.clear();
        InputGuard::readFromDocument(*this, [&] { ReadColorValue(qint32(colorId)); });
        if (!colorList.isEmpty()) {
            assignColour(current, colorList.first());
            f.colorEntries.append(current);
        }
    };
    // A font family or language: the name its record holds.
    auto onName = [&](quint32 recordId) -> std::optional<QString> {
        if (recordId == 0)
            return std::nullopt;
        const quint16 lengthBefore = blockinfo.length;
        std::optional<QString> name; // none when the document could not be opened for the lookup
        InputGuard::readFromDocument(*this, [&] { name = ReadFontNameAndLanguage(qint32(recordId)); });
        blockinfo.length = lengthBefore;
        return name;
    };

    // Past the end of the input every entry reads as zeros and stores
    // nothing: the list ends there, however many entries it still claims.
    const qint64 inputEnd = in.usable() ? device->size() : 0;
    for (qint16 entry = 0; entry < count; ++entry) {
        // The list's input is set aside, never closed, while a colour or a
        // name is looked up; should it be gone all the same, nothing more of
        // the list can be read.
        if (!in.usable() || in.pos() >= inputEnd)
            return;
        const quint32 id = in.readU32();
        in.readU16();
        in.skip(6);
        const quint16 valueLength = in.readU16();
        NextRecord = valueLength;
        const qint64 valueStart = in.pos();
        const qint64 valueEnd = valueStart + valueLength;

        if (id == kAlternateGlyph)
            f.alternateGlyph = glyphName(device, valueStart, valueLength);
        const ListRow *listRow = rowOf(id);
        const bool exact = listRow && (listRow->rule == Rule::ExactLength || listRow->rule == Rule::Leading);
        if (!listRow || (exact && valueLength != 8) || valueLength < valueSize(listRow->row)) {
            // Unknown, or not the value its row reads: passed over whole.
            in.seek(valueEnd);
            in.skipTake(valueLength);
        } else if (listRow->row.kind == Kind::Text) {
            const FormattingRow &row = listRow->row;
            in.skip(row.skip);
            const quint16 n = in.readCount();
            if (in.budget < qint32(n))
                return; // the text would run past the list: the list ends here
            in.take(2);
            in.skip(2);
            if (4u + row.skip + n > valueLength) {
                in.seek(valueEnd); // a text longer than its entry: passed over
            } else {
                const QByteArray bytes = in.readBytes(n);
                detail::store(f, row.field, {detail::Value::Text, 0, 0, detail::text8Bit(bytes)});
            }
        } else {
            const qint32 budgetBefore = in.budget;
            decode(listRow->row, in, f, onColour, onName);
            switch (listRow->rule) {
            case Rule::BudgetPlus2: in.budget -= 2; break;
            case Rule::BudgetTwice: in.take(2); break;
            case Rule::BudgetUntested: in.budget = budgetBefore - 2; break;
            case Rule::Automatic: {
                QString &text = f.*std::get<QString P::*>(listRow->row.field);
                if (text == QLatin1String("-1") || text == QLatin1String("-9999"))
                    text = QString();
                break;
            }
            case Rule::Leading:
                // Stored as -1; InDesign takes the enumeration, never -1.
                if (f.leading == QLatin1String("-1"))
                    f.leading = QStringLiteral("Leading.AUTO");
                break;
            default: break;
            }
        }
        // A value longer than its row reads is passed over to its end.
        if (in.pos() < valueEnd) {
            in.take(valueEnd - in.pos());
            in.seek(valueEnd);
        }
        if (bProsStop)
            return;
    }
}
