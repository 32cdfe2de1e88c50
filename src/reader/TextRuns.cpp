#include "reader/TextRuns.h"

namespace TextRuns {

namespace {

constexpr uchar Latin1Run = 0x40;
constexpr uchar LongestLatin1Run = 0x7F;
constexpr uchar Utf16Run = 0x80;
constexpr ushort AnchorCharacter = 0xFFFC;
constexpr ushort XmlMarker = 0xFEFF;

} // namespace

qint64 decode(const QByteArray &data, qint64 pos, quint32 byteCount, bool bigEndian, Units units, QString &out)
{
    if (pos < 0 || pos >= data.size())
        return 0;
    // What the runs may use: the part, and never past the data.
    const qint64 end = qMin<qint64>(data.size(), pos + qint64(byteCount));
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint64 start = pos;
    while (end - pos >= 2) {
        const uchar first = bytes[pos];
        const uchar second = bytes[pos + 1];
        pos += 2;
        const uchar count = bigEndian ? second : first;
        const uchar type = bigEndian ? first : second;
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

QString visible(const QString &decoded)
{
    if (!decoded.contains(QChar(NoText)))
        return decoded;
    QString out = decoded;
    out.remove(QChar(NoText));
    return out;
}

} // namespace TextRuns
