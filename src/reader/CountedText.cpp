/*
 * Decodes a stored name into a QString and reports the offset where its bytes stop. The count read
 * by counted goes to runs, which walks the run headers and appends characters until the count is
 * met, the bytes run out or a header is unknown. Under Zero::Ends a zero ends the text but not the
 * walk, so later runs still move the end offset.
 */
#include "reader/CountedText.h"

namespace CountedText {

namespace {

QString latin1(const QByteArray &bytes, Zero zero)
{
    const int stop = zero == Zero::Ends && bytes.indexOf('\0') >= 0 ? bytes.indexOf('\0') : bytes.size();
    return QString::fromLatin1(bytes.constData(), stop);
}

} // namespace

Text runs(const ByteReader &b, qint64 at, qint64 count, qint64 end, Zero zero)
{
    Text out;
    const qint64 limit = qMin<qint64>(end, b.bytes().size());
    qint64 taken = 0;
    bool stopped = false; // an 8-bit run met a zero: the rest is no text
    bool first = true;
    while (taken < count && at >= 0 && at + 2 <= limit) {
        const quint16 header = b.u16(at);
        const uint type = header >> 8;
        const qint64 data = at + 2;
        if (type >= 0x40 && type <= 0x7F) {
            // Header 0x4105 gives (0x41 - 0x40) * 256 + 5 = 261 characters.
            const qint64 stored = qint64(type - 0x40) * 256 + (header & 0xFF);
            const qint64 n = qMin(qMin(stored, count - taken), limit - data);
            if (!stopped) {
                const QString piece = latin1(b.bytes().mid(int(data), int(n)), zero);
                // A piece shorter than n means latin1 cut it at a zero.
                stopped = piece.size() < n;
                out.text += piece;
            }
            taken += n;
            at = data + n;
        } else if (type == 0x80) {
            // Each unit takes two bytes, so the room left is halved; 5 bytes hold 2 units.
            const qint64 n = qMin(qMin<qint64>(header & 0xFF, count - taken), (limit - data) / 2);
            for (qint64 i = 0; i < n; ++i) {
                const quint16 unit = b.u16(data + 2 * i);
                if (stopped)
                    continue;
                if (unit == 0 && zero == Zero::Ends)
                    stopped = true;
                else
                    out.text += QChar(unit);
            }
            taken += n;
            at = data + 2 * n;
        } else if (first) {
            // No run type: the name's bytes follow this one header.
            const qint64 n = qMin(count, limit - data);
            out.text = latin1(b.bytes().mid(int(data), int(qMax<qint64>(n, 0))), zero);
            at = data + qMax<qint64>(n, 0);
            break;
        } else {
            // The offset stays on this header, so out.end points at it, not past it.
            break; // a damaged header: what follows it is not read as text
        }
        first = false;
    }
    out.end = qMax<qint64>(at, 0);
    return out;
}

Text counted(const ByteReader &b, qint64 at, qint64 end, Zero zero)
{
    return runs(b, at + 2, b.u16(at), end, zero);
}

} // namespace CountedText
