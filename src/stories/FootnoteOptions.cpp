// The document's footnote options: one record (tag 10272) inside the record
// a TagFootnoteOptions attribute names, decoded into a footnoteoptions entry
// of footnoteOptionList. The footnote scripts carry the last entry's lines
// (stories/NoteScripts.h).
//
// Record layout after the tag and its u32 size, numbers in the document's
// byte order, lengths in points (kept in points: the story scripts run in
// the points the frame scripts set):
//   u32 marker character style id, u32 a second style id (kept, not
//   written), u32 numbering style code, u32 start number (low 16 bits),
//   u16 restart code, u16 marker position A, u16 marker position B, 2 bytes,
//   f64 space between, f64 spacer, u16 end-of-story code, u16 prefix and
//   suffix mode, the prefix, suffix and separator texts (each a u32
//   character count and text runs), u16 splitting code, u16 first-baseline
//   code, f64 first-baseline measure (kept, not written), 4 bytes, u16 rule
//   on, u32 rule stroke style id, 4 bytes, u32 rule colour id, f64 rule
//   weight, f64 rule tint, u16 rule overprint, u32 rule gap colour id, f64
//   gap tint, u16 gap overprint, f64 rule left indent, f64 rule width, f64
//   rule offset.
#include "reader/ByteReader.h"
#include "reader/DecoderRows.h"
#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "reader/TextRuns.h"
#include "records/ColourAssignment.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "script/ScriptWriting.h"


using namespace RecordTags;

namespace {

// A footnote-options record is a few hundred bytes; a content larger than
// this is not read into memory whole.
constexpr qint64 kMaxContent = 1 << 20;

// A text: u32 character count, then text runs (reader/TextRuns.h) until
// the count is used up. A run of a type that carries no characters ends the
// text there.
QString text(ByteReader &c)
{
    qint64 count = c.readU32();
    QString decoded;
    while (count > 0 && c.left() >= 2 && !bProsStop) {
        const quint8 first = c.u8(c.pos());
        const quint8 second = c.u8(c.pos() + 1);
        const quint8 type = bBigEndian ? first : second;
        const quint8 n = bBigEndian ? second : first;
        qint64 chars;
        if (type >= 0x40 && type <= 0x7F)
            chars = qint64(type - 0x40) * 256 + n;
        else if (type == 0x80)
            chars = n;
        else
            break;
        const qint64 runBytes = 2 + (type == 0x80 ? 2 * chars : chars);
        c.skip(quint64(TextRuns::decode(c.bytes(), c.pos(), quint32(qMin(runBytes, c.left())), bBigEndian,
                                        TextRuns::Units::Story, decoded)));
        count -= chars;
    }
    return TextRuns::visible(decoded);
}

// The record's codes and the InDesign enumeration values (four-character
// codes) they stand for; a code no row lists gives 0, and the option is left
// unset. The options written by name keep their codes: the footnote scripts
// (stories/NoteScripts.cpp) spell them.
using DecoderRows::decode;
using ScriptWriting::fourCharCode;
using Enumeration = DecoderRows::Row<quint32>;

constexpr Enumeration kNumberingStyles[] = {
    {51719, fourCharCode("Marb")}, {51720, fourCharCode("MRmu")}, {51721, fourCharCode("MRml")},
    {51722, fourCharCode("Fssy")}, {51725, fourCharCode("MLru")}, {51726, fourCharCode("MLrl")},
    {51797, fourCharCode("MDlz")}, {51798, fourCharCode("MSlz")}, {51800, fourCharCode("Mast")},
};

constexpr Enumeration kPrefixSuffix[] = {
    {1, fourCharCode("Fpsr")},
    {2, fourCharCode("Fpst")},
    {3, fourCharCode("Fpsb")},
};

// What the record refers to by id, resolved once the record is read.
struct References {
    quint32 markerStyle = 0;
    quint32 secondStyle = 0;
    quint32 ruleColour = 0;
    quint32 gapColour = 0;
};

void decode(ByteReader &c, footnoteoptions &o, References &refs)
{
    refs.markerStyle = c.readU32();
    refs.secondStyle = c.readU32();
    o.footnoteNumberingStyle = decode(kNumberingStyles, c.readU32());
    o.startAt = quint16(c.readU32() & 0xFFFF);
    o.restartNumbering = c.readU16();
    const quint16 markerA = c.readU16();
    const quint16 markerB = c.readU16();
    o.markerPositioning = markerB == 1   ? fourCharCode("Fmsp")
                          : markerA == 1 ? fourCharCode("FmSp")
                                         : fourCharCode("Fmnp");
    c.skip(2);
    o.spaceBetween = float(c.readF64());
    o.spacer = float(c.readF64());
    o.eosPlacementOff = c.readU16() == 1;
    o.showPrefixSuffix = decode(kPrefixSuffix, c.readU16());
    o.prefixes.append(text(c));
    o.suffixes.append(text(c));
    // A tab is written as InDesign's tab metacharacter.
    o.separatorTexts.append(text(c).replace(QLatin1Char('\t'), QLatin1String("^t")));
    o.noSplitting = c.readU16() == 0;
    o.footnoteFirstBaselineOffset = c.readU16();
    o.spareLength = float(c.readF64());
    c.skip(4);
    o.ruleOn = c.readU16() == 1;
    o.ruleType = c.readU32();
    c.skip(4);
    refs.ruleColour = c.readU32();
    o.ruleLineWeight = c.readF64();
    o.ruleTint = c.readF64();
    // Each overprint flag follows the tint of what it overprints.
    o.ruleOverprint = c.readU16() == 1;
    refs.gapColour = c.readU32();
    o.ruleGapTint = c.readF64();
    o.ruleGapOverprint = c.readU16() == 1;
    o.ruleLeftIndent = float(c.readF64());
    o.ruleWidth = float(c.readF64());
    o.ruleOffset = float(c.readF64());
}

} // namespace

void DocumentRebuild::ReadFootNoteInfo(int optionsId)
{
    if (bProsStop)
        return;
    const RecordBytes content = RecordBytes::read(*this, quint32(optionsId), kMaxContent);

    // The options record may start at any byte of the content; a size past
    // the content gives what is left.
    using namespace TaggedAttributes;
    footnoteoptions o;
    References refs;
    bool found = false;
    walkAttributes(content, {UnknownTag::ByteScan, Oversize::Clamp, StopCheck::EachAttribute}, [&](const Attribute &a) {
        if (a.tag != TagFootnoteOptionsRecord)
            return Step::unknown();
        ByteReader c = payloadOf(content, a);
        decode(c, o, refs);
        found = true;
        return Step::stop();
    });
    if (!found || bProsStop)
        return;

    if (refs.markerStyle != 0)
        o.footnoteMarkerStyle = ReadTOCStyleInfo(int(refs.markerStyle));
    if (refs.secondStyle != 0)
        o.secondStyle = ReadTOCStyleInfo(int(refs.secondStyle));
    for (const bool gap : {false, true}) {
        const quint32 id = gap ? refs.gapColour : refs.ruleColour;
        if (id == 0)
            continue;
        colorList.clear();
        InputGuard::readFromDocument(*this, [&] { ReadColorValue(qint32(id)); });
        if (colorList.isEmpty())
            continue;
        assignColour(o.currentColor, colorList.first());
        o.currentColor.ruleColor = !gap;
        o.currentColor.ruleGapColor = gap;
        o.colorEntries.append(o.currentColor);
    }
    footnoteOptionList.append(o);
}
