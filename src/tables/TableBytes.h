#pragma once
// A table object's or a cell-formatting object's content, read from memory in
// the document's byte order. Every read is bounded by the content: what lies
// past its end reads as zero and moves the position no further than the end,
// so a damaged count or length can neither read past the buffer nor loop
// beyond what the content holds. It is a source for Attributes::decode.
#include "records/ReaderState.h"

#include <QByteArray>
#include <QtEndian>
#include <cstring>

class TableBytes {
public:
    explicit TableBytes(QByteArray bytes, bool bigEndian = bBigEndian)
        : m_bytes(std::move(bytes)), m_big(bigEndian)
    {
    }

    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_bytes.size(); }
    qint64 left() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    void seek(qint64 pos) { m_pos = qBound<qint64>(0, pos, m_bytes.size()); }
    void skip(quint64 n) { seek(m_pos + qint64(qMin<quint64>(n, quint64(left())))); }

    quint8 readU8() { return quint8(number(1)); }
    quint16 readU16() { return quint16(number(2)); }
    quint32 readU32() { return quint32(number(4)); }
    quint64 readU64() { return number(8); }
    double readF64()
    {
        const quint64 bits = readU64();
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    QByteArray readBytes(quint32 n)
    {
        const qint64 take = qMin<qint64>(n, left());
        const QByteArray out = m_bytes.mid(int(m_pos), int(take));
        m_pos += take;
        return out;
    }
    // A number of `width` bytes (1, 2 or 4) in the document's byte order.
    quint32 readWord(int width) { return quint32(number(width)); }

private:
    quint64 number(int width)
    {
        unsigned char b[8] = {};
        const qint64 take = qMin<qint64>(width, left());
        if (take > 0)
            std::memcpy(b, m_bytes.constData() + m_pos, size_t(take));
        m_pos += take;
        quint64 v = 0;
        for (int i = 0; i < width; ++i)
            v |= quint64(b[m_big ? width - 1 - i : i]) << (8 * i);
        return v;
    }

    QByteArray m_bytes;
    qint64 m_pos = 0;
    bool m_big = false;
};
