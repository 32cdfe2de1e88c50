#include "reader/TextRuns.h"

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

} // namespace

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
              Damage *damage)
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
        if (type >= Latin1Run && type <= LongestLatin1Run) {
            const qint64 length = type == Latin1Run ? count : qint64(type - Latin1Run) * 256 + count;
            const qint64 n = qMin(length, end - pos);
            // A zero byte ends the run's text; the stored characters after
            // it still count.
            bool ended = false;
            for (qint64 i = 0; i < n; ++i) {
                const uchar c = bytes[pos + i];
                ended = ended || c == 0;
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
    }
    return pos - start;
}

bool fills(const QByteArray &data, qint64 pos, qint64 end, bool bigEndian)
{
    if (pos < 0 || end < pos || end > data.size())
        return false;
    return fillsPart(reinterpret_cast<const uchar *>(data.constData()), pos, end, bigEndian);
}

QString visible(const QString &decoded)
{
    if (!decoded.contains(QChar(NoText)))
        return decoded;
    QString out = decoded;
    out.remove(QChar(NoText));
    return out;
}

} // namespace TextRuns
