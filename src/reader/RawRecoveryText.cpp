#include "reader/RawRecoveryText.h"

#include "reader/BlockWalk.h"
#include "reader/ByteReader.h"
#include "reader/TaggedAttributes.h"
#include "reader/TextRuns.h"
#include "records/RecordTags.h"

#include <algorithm>

namespace RawRecoveryText {

// Raw recovery looks for story records and their text records.
using RecordTags::TagStory;
using RecordTags::TagStoryText;

namespace {

// Searches one story record's payload for text records and decodes them.
// A text record is tried wherever 4 bytes of the payload are left, and its
// parts are read as far as the content goes: a scan of its own, not the
// walk of tagged attributes (which needs a whole attribute header).
void searchPayload(const ByteReader &content, qint64 start, qint64 size, bool bigEndian, QString &text)
{
    if (size < 4)
        return;
    qint64 off = 0;
    while (off <= size - 4) {
        const qint64 at = start + off;
        if (content.u32(at) != TagStoryText) {
            ++off;
            continue;
        }
        const quint16 parts = content.u16(at + 8);
        qint64 partPos = at + 10;
        for (quint16 i = 0; i < parts && partPos < content.size(); ++i) {
            const quint32 length = content.u32(partPos);
            if (length >= 4)
                TextRuns::decode(content.bytes(), partPos + 8, length - 4, bigEndian, TextRuns::Units::Salvage, text);
            partPos += 4 + qint64(length);
        }
        // Just past the record; never backwards.
        off = qMax(off + 1, partPos - start);
    }
}

} // namespace

QString storyText(const QByteArray &content, bool bigEndian)
{
    QString text;
    const ByteReader in(content, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    // Story records may start at any byte of the block. A payload that claims
    // more than the block holds is searched as far as the block goes. The
    // walk does not look for a stop request.
    using namespace TaggedAttributes;
    walkAttributes(in, {UnknownTag::ByteScan, Oversize::Clamp, StopCheck::None}, [&](const Attribute &a) {
        if (a.tag != TagStory)
            return Step::unknown();
        searchPayload(in, a.payload, a.end - a.payload, bigEndian, text);
        return Step::past();
    });
    // Markers of what stands in the text hold no text of their own: a table
    // (U+0016, with U+0017 for each further row) and an anchored object or
    // note (U+FFFC) part the words around them, the right indent tab (U+0008)
    // is a tab, and footnote, page number, section and other markers (the
    // other control characters but tab, line feed and carriage return) go.
    const QString decoded = TextRuns::visible(text);
    QString out;
    out.reserve(decoded.size());
    for (const QChar c : decoded) {
        const ushort u = c.unicode();
        if (u == 0x16 || u == 0xFFFC)
            out.append(QLatin1Char(' '));
        else if (u == 0x08)
            out.append(QLatin1Char('\t'));
        else if (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')
            out.append(c);
    }
    return out;
}

bool worthAPage(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('"'))
            return true;
    }
    return false;
}

bool holdsWords(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool salvaged(const QString &text)
{
    return worthAPage(text) && holdsWords(text);
}

int replacementCharacters(const QString &text)
{
    return int(text.count(QChar(QChar::ReplacementCharacter)));
}

QString firstWords(const QString &text)
{
    const QString flat = text.simplified();
    if (flat.size() <= 60)
        return flat;
    const int cut = flat.lastIndexOf(QLatin1Char(' '), 60);
    return flat.left(cut > 20 ? cut : 60) + QStringLiteral("...");
}

QString lastWords(const QString &text)
{
    const QString flat = text.simplified();
    if (flat.size() <= 40)
        return flat;
    const int cut = flat.indexOf(QLatin1Char(' '), flat.size() - 40);
    return QStringLiteral("...") + (cut >= 0 && cut < flat.size() - 10 ? flat.mid(cut + 1) : flat.right(40));
}

} // namespace RawRecoveryText
