#include "reader/TextRuns.h"

#include <limits>

namespace TextRuns {

namespace {

constexpr uchar Latin1Run = 0x40;
constexpr uchar LongestLatin1Run = 0x7F;
constexpr uchar Utf16Run = 0x80;
constexpr ushort AnchorCharacter = 0xFFFC;
constexpr ushort XmlMarker = 0xFEFF;
// Unknown run types met in one call that are tried as damaged ones; each try
// walks the rest of the part a few dozen times, so the work stays linear.
constexpr int kMaxRepairTries = 8;

struct Header {
    uchar count;
    uchar type;
};

Header headerAt(const uchar *bytes, qint64 pos, bool bigEndian)
{
    return bigEndian ? Header{bytes[pos + 1], bytes[pos]} : Header{bytes[pos], bytes[pos + 1]};
}

// The data bytes a run of a known type holds; -1 for any other type.
qint64 dataBytes(Header h)
{
    if (h.type >= Latin1Run && h.type <= LongestLatin1Run)
        return qint64(h.type - Latin1Run) * 256 + h.count;
    if (h.type == Utf16Run)
        return 2 * qint64(h.count);
    return -1;
}

// Whether the runs from pos fill the part exactly: every header of a known
// type and no run past the end.
bool fillsPart(const uchar *bytes, qint64 pos, qint64 end, bool bigEndian)
{
    while (end - pos >= 2) {
        const qint64 n = dataBytes(headerAt(bytes, pos, bigEndian));
        if (n < 0 || n > end - pos - 2)
            return false;
        pos += 2 + n;
    }
    return pos == end;
}

// A header of an unknown type in a part that its runs do not fill: its type
// byte is most likely damaged. The type that makes the rest of the part fill
// exactly is taken, when there is exactly one (an 8-bit run of any length
// whose low byte is the count, or a UTF-16 run); otherwise none.
uchar repairedType(const uchar *bytes, qint64 pos, qint64 end, bool bigEndian)
{
    const Header h = headerAt(bytes, pos, bigEndian);
    if (fillsPart(bytes, pos + 2, end, bigEndian))
        return 0; // the header alone fits: an ordinary header without data
    uchar found = 0;
    int fits = 0;
    for (int type = Latin1Run; type <= Utf16Run && fits < 2; ++type) {
        const qint64 n = dataBytes(Header{h.count, uchar(type)});
        if (n > end - pos - 2)
            continue;
        if (fillsPart(bytes, pos + 2 + n, end, bigEndian)) {
            found = uchar(type);
            ++fits;
        }
    }
    return fits == 1 ? found : 0;
}

bool textByte(uchar c)
{
    return textControl(c) || (c >= 0x20 && c < 0x7F) || c >= 0xA0;
}

// Whether the n data bytes of a run at `at` are all characters a story's
// text is made of (see runHoldsText).
bool holdsText(const uchar *at, qint64 n, bool utf16, bool bigEndian)
{
    if (!utf16) {
        for (qint64 i = 0; i < n; ++i) {
            if (!textByte(at[i]))
                return false;
        }
        return true;
    }
    auto unitAt = [&](qint64 i) {
        return bigEndian ? ushort((at[i] << 8) | at[i + 1]) : ushort((at[i + 1] << 8) | at[i]);
    };
    for (qint64 i = 0; i + 1 < n; i += 2) {
        const ushort unit = unitAt(i);
        const QChar c(unit);
        if (c.isHighSurrogate()) {
            // Its low half follows it in the run.
            if (i + 3 >= n || !QChar::isLowSurrogate(unitAt(i + 2)))
                return false;
            i += 2;
            continue;
        }
        if (c.isLowSurrogate() || c.isNonCharacter() || c.category() == QChar::Other_NotAssigned)
            return false;
        if ((unit < 0x20 && !textControl(unit)) || (unit >= 0x7F && unit < 0xA0))
            return false;
    }
    return true;
}

// Zero bytes in a row that are a piece of the record that could not be read,
// kept as zeros at its length by the joining of its pieces: no run's own.
constexpr qint64 kHole = 16;

// holdsText over a run's bytes, the stretches of kHole zero bytes or more
// left aside: the text on either side of a piece that could not be read is
// judged on its own.
bool holdsTextAroundHoles(const uchar *at, qint64 n, bool utf16, bool bigEndian)
{
    qint64 from = 0, zeros = 0;
    auto segment = [&](qint64 begin, qint64 end) {
        if (utf16) {
            begin += begin % 2; // the units as the run holds them
            end -= (end - begin) % 2;
        }
        return end <= begin || holdsText(at + begin, end - begin, utf16, bigEndian);
    };
    for (qint64 i = 0; i < n; ++i) {
        if (at[i] == 0) {
            ++zeros;
            continue;
        }
        if (zeros >= kHole) {
            if (!segment(from, i - zeros))
                return false;
            from = i;
        }
        zeros = 0;
    }
    return segment(from, zeros >= kHole ? n - zeros : n);
}

} // namespace

bool textControl(uint c)
{
    switch (c) {
    case 0x03: case 0x04: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0D:
    case 0x16: case 0x17: case 0x18: case 0x19:
        return true;
    default:
        return false;
    }
}

qint64 runBytes(const QByteArray &data, qint64 pos, bool bigEndian)
{
    if (pos < 0 || pos + 2 > data.size())
        return -1;
    return dataBytes(headerAt(reinterpret_cast<const uchar *>(data.constData()), pos, bigEndian));
}

bool utf16Run(const QByteArray &data, qint64 pos, bool bigEndian)
{
    return pos >= 0 && pos + 2 <= data.size()
        && headerAt(reinterpret_cast<const uchar *>(data.constData()), pos, bigEndian).type == Utf16Run;
}

qint64 decode(const QByteArray &data, qint64 pos, quint32 byteCount, bool bigEndian, Units units, QString &out,
              Damage *damage, Held *held)
{
    if (pos < 0 || pos >= data.size())
        return 0;
    // What the runs may use: the part, and never past the data.
    const qint64 end = qMin<qint64>(data.size(), pos + qint64(byteCount));
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint64 start = pos;
    // Damage is only looked for in a part its runs do not fill.
    int tries = fillsPart(bytes, pos, end, bigEndian) ? 0 : kMaxRepairTries;
    while (end - pos >= 2) {
        const Header h = headerAt(bytes, pos, bigEndian);
        const uchar count = h.count;
        uchar type = h.type;
        if (dataBytes(h) < 0 && tries > 0) {
            --tries;
            type = repairedType(bytes, pos, end, bigEndian);
            if (type != 0) {
                if (damage)
                    ++damage->repairedRuns;
            } else if (!fillsPart(bytes, pos + 2, end, bigEndian)) {
                // What follows is read as it comes; no later header of it is
                // taken for another damaged one.
                if (damage)
                    ++damage->unreadableRuns;
                tries = 0;
            }
        }
        pos += 2;
        const int before = out.size();
        const qint64 dataAt = pos;
        if (type >= Latin1Run && type <= LongestLatin1Run) {
            const qint64 length = type == Latin1Run ? count : qint64(type - Latin1Run) * 256 + count;
            const qint64 n = qMin(length, end - pos);
            // A zero byte ends the run's text; the stored characters after
            // it still count. Salvaged text goes on after a piece that could
            // not be read (zeros at its length): what follows is the run's
            // own text again.
            bool ended = false;
            qint64 zeros = 0;
            for (qint64 i = 0; i < n; ++i) {
                const uchar c = bytes[pos + i];
                if (c == 0) {
                    ++zeros;
                    ended = true;
                } else {
                    if (units == Units::Salvage && zeros >= kHole)
                        ended = false;
                    zeros = 0;
                }
                out += QChar(ended ? NoText : ushort(c));
            }
            pos += n;
        } else if (type == Utf16Run) {
            for (int i = 0; i < count && end - pos >= 2; ++i) {
                const ushort unit = bigEndian ? ushort((bytes[pos] << 8) | bytes[pos + 1])
                                              : ushort((bytes[pos + 1] << 8) | bytes[pos]);
                pos += 2;
                if (units == Units::Story)
                    out += QChar(unit == AnchorCharacter ? ushort(' ') : unit == XmlMarker ? NoText : unit);
                else
                    out += QChar(unit == XmlMarker || unit == 0xFCFF ? NoText : unit);
            }
        }
        // Any other type carries no data.
        if (held && pos > dataAt) {
            const bool text = holdsTextAroundHoles(bytes + dataAt, pos - dataAt, type == Utf16Run, bigEndian);
            for (int i = before; i < out.size(); ++i) {
                const QChar c = out.at(i);
                if (c.unicode() == NoText)
                    continue;
                if (!text) {
                    ++held->otherCharacters;
                    continue;
                }
                ++held->textCharacters;
                held->letters += c.isLetterOrNumber() ? 1 : 0;
            }
        }
    }
    return pos - start;
}

bool fills(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian)
{
    if (pos < 0 || end < pos || end > data.size())
        return false;
    return fillsPart(reinterpret_cast<const uchar *>(data.constData()), pos, end, bigEndian);
}

bool runHoldsText(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian)
{
    end = qMin<qint64>(end, data.size());
    if (pos < 0 || end - pos < 2)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const Header h = headerAt(bytes, pos, bigEndian);
    const qint64 n = dataBytes(h);
    if (n < 0 || n > end - pos - 2)
        return false;
    return holdsText(bytes + pos + 2, n, h.type == Utf16Run, bigEndian);
}

bool fillsWithText(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian)
{
    if (pos < 0 || end < pos || end > data.size())
        return false;
    return textRunsEnd(data, pos, end, bigEndian) == end
        && fillsPart(reinterpret_cast<const uchar *>(data.constData()), pos, end, bigEndian);
}

qint64 textRunsEnd(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian)
{
    end = qMin<qint64>(end, data.size());
    if (pos < 0)
        return end;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    while (end - pos >= 2 && runHoldsText(data, pos, end, bigEndian))
        pos += 2 + dataBytes(headerAt(bytes, pos, bigEndian));
    return qMin(pos, end);
}

QString visible(const QString &decoded)
{
    if (!decoded.contains(QChar(NoText)))
        return decoded;
    QString out = decoded;
    out.remove(QChar(NoText));
    return out;
}

TextTails::TextTails(const QByteArray &data, qint64 from, qint64 end, bool bigEndian)
{
    end = qMin<qint64>(end, data.size());
    from = qBound<qint64>(0, from, end);
    m_from = from;
    m_characters.fill(-1, int(end - from));
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // The bytes that are no 8-bit text, counted up to each position: an
    // 8-bit run of any length is judged at once.
    QVector<qint32> notText(int(end - from) + 1, 0);
    for (qint64 i = from; i < end; ++i)
        notText[int(i - from) + 1] = notText[int(i - from)] + (textByte(bytes[i]) ? 0 : 1);
    for (qint64 pos = end - 2; pos >= from; --pos) {
        const Header h = headerAt(bytes, pos, bigEndian);
        const qint64 n = dataBytes(h);
        if (n < 0 || n > end - pos - 2)
            continue;
        const qint64 dataAt = pos + 2 - from;
        // A UTF-16 run holds at most 255 units.
        const bool text = h.type == Utf16Run ? holdsText(bytes + pos + 2, n, true, bigEndian)
                                             : notText.at(int(dataAt + n)) == notText.at(int(dataAt));
        if (!text)
            continue;
        const qint64 next = pos + 2 + n;
        const qint64 own = h.type == Utf16Run ? n / 2 : n;
        const qint64 rest = next == end ? 0 : m_characters.at(int(next - from));
        if (rest >= 0)
            m_characters[int(pos - from)] = qint32(qMin<qint64>(own + rest, std::numeric_limits<qint32>::max()));
    }
}

qint64 TextTails::characters(qint64 pos) const
{
    return pos >= m_from && pos - m_from < m_characters.size() ? m_characters.at(int(pos - m_from)) : -1;
}

} // namespace TextRuns
