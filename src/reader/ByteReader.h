#pragma once
// The one way numbers are read from the damaged document's bytes.
//
// ByteReader holds bytes in memory (a record's content, a payload, a table
// object) and reads them in its own byte order. Every read is bounded by the
// bytes it holds: a value that would reach past the end reads as zero and
// leaves the position at the end, and shortRead() then stays true, so a
// parser can tell a damaged count or length from a real zero when it needs
// to, and can never read past its buffer whatever offsets the document gives.
//
// DeviceReader is the adapter for the input device (the document itself, or
// a joined block held in a buffer while it is read): the same numbers read at
// the device's position, through the process-wide read buffers, each cleared
// before the read, so a read past the end of the document yields zeros for
// the bytes it could not get (and is reported as short).
#include "records/ReaderState.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <QtGlobal>
#include <cstring>

enum class ByteOrder { Little, Big };

// The byte order of the document being read (the header's byte-order byte).
inline ByteOrder documentOrder() { return bBigEndian ? ByteOrder::Big : ByteOrder::Little; }

namespace ByteOrdering {

// The number whose `width` bytes (1 to 8) lie at p in this order.
inline quint64 decode(const unsigned char *p, int width, ByteOrder order)
{
    const bool big = order == ByteOrder::Big;
    switch (width) {
    case 1:
        return p[0];
    case 2:
        return big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    case 4:
        return big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    case 8:
        return big ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
    default:
        break;
    }
    quint64 v = 0;
    for (int i = 0; i < width; ++i)
        v |= quint64(p[big ? width - 1 - i : i]) << (8 * i);
    return v;
}

inline double toDouble(quint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace ByteOrdering

class ByteReader {
public:
    explicit ByteReader(QByteArray bytes = QByteArray(), ByteOrder order = documentOrder())
        : m_bytes(std::move(bytes)), m_order(order)
    {
    }

    const QByteArray &bytes() const { return m_bytes; }
    // Reads these bytes from their start instead.
    void setBytes(QByteArray bytes)
    {
        m_bytes = std::move(bytes);
        m_pos = 0;
        m_short = false;
    }
    ByteOrder order() const { return m_order; }
    void setOrder(ByteOrder order) { m_order = order; }
    // True once a read reached past the end (values read as zero there).
    bool shortRead() const { return m_short; }

    // --- at the position, which moves on ------------------------------------
    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_bytes.size(); }
    qint64 left() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // A position outside the bytes is held to their bounds.
    void seek(qint64 pos) { m_pos = qBound<qint64>(0, pos, m_bytes.size()); }
    // Moves forward by n bytes, at most to the end.
    void skip(quint64 n) { seek(m_pos + qint64(qMin<quint64>(n, quint64(left())))); }

    quint8 readU8() { return quint8(take(1)); }
    quint16 readU16() { return quint16(take(2)); }
    quint32 readU32() { return quint32(take(4)); }
    quint64 readU64() { return take(8); }
    double readF64() { return ByteOrdering::toDouble(take(8)); }
    // A number of `width` bytes (1, 2 or 4).
    quint32 readWord(int width) { return quint32(take(width)); }
    // Up to n bytes (fewer at the end).
    QByteArray readBytes(quint32 n);

    // --- at an absolute position, which stays ---------------------------------
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= m_bytes.size() - n; }
    quint8 u8(qint64 at) const { return quint8(peek(at, 1)); }
    quint16 u16(qint64 at) const { return quint16(peek(at, 2)); }
    quint32 u32(qint64 at) const { return quint32(peek(at, 4)); }
    quint64 u64(qint64 at) const { return peek(at, 8); }
    double f64(qint64 at) const { return ByteOrdering::toDouble(peek(at, 8)); }

private:
    quint64 peek(qint64 at, int width) const
    {
        if (!has(at, width)) {
            m_short = true;
            return 0;
        }
        return ByteOrdering::decode(reinterpret_cast<const unsigned char *>(m_bytes.constData()) + at, width, m_order);
    }
    quint64 take(int width)
    {
        if (width > left()) {
            // The rest is too short for the value: it reads as zero, and
            // nothing after it can be read either.
            m_short = true;
            m_pos = m_bytes.size();
            return 0;
        }
        const quint64 v = peek(m_pos, width);
        m_pos += width;
        return v;
    }

    QByteArray m_bytes;
    qint64 m_pos = 0;
    ByteOrder m_order = ByteOrder::Little;
    mutable bool m_short = false;
};

// The input device read as numbers in one byte order. A null or closed
// device reads as zeros; reads move the device on by what they got.
class DeviceReader {
public:
    explicit DeviceReader(QIODevice *device, ByteOrder order = documentOrder()) : m_device(device), m_order(order) {}

    QIODevice *device() const { return m_device; }
    bool usable() const { return m_device && m_device->isOpen(); }
    bool shortRead() const { return m_short; }
    qint64 pos() const { return usable() ? m_device->pos() : 0; }

    quint8 readU8() { return quint8(number(OneBytebuff, 1)); }
    quint16 readU16() { return quint16(number(TwoBytebuff, 2)); }
    quint32 readU32() { return quint32(number(FourBytebuff, 4)); }
    quint64 readU64() { return number(EightBytebuff, 8); }
    double readF64() { return ByteOrdering::toDouble(readU64()); }
    // Up to n bytes into buf, cleared first; returns how many were read.
    qint64 read(char *buf, qint64 n);
    // Up to n bytes, in memory: the device adapter's way to a ByteReader.
    ByteReader readBytes(qint64 n);

private:
    quint64 number(char *buffer, int width);

    QIODevice *m_device;
    ByteOrder m_order;
    bool m_short = false;
};
