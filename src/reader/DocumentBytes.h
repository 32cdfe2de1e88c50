#pragma once
// Bytes of the document held in memory (a record's content, a payload),
// read as numbers in the document's byte order (bBigEndian). A number that
// would reach past the bytes reads as zero, so a parser over them cannot
// read past its buffer whatever offsets the document gives it.
#include "records/ReaderState.h"

#include <QByteArray>
#include <QtEndian>
#include <cstring>

struct DocumentBytes {
    QByteArray bytes;

    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= bytes.size() - n; }
    quint32 u32(qint64 at) const { return number<quint32>(at); }
    quint16 u16(qint64 at) const { return number<quint16>(at); }
    double f64(qint64 at) const
    {
        const quint64 bits = number<quint64>(at);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    template <typename T>
    T number(qint64 at) const
    {
        if (!has(at, qint64(sizeof(T))))
            return 0;
        T v;
        std::memcpy(&v, bytes.constData() + at, sizeof(T));
        v = qFromLittleEndian(v);
        return bBigEndian ? qbswap(v) : v;
    }
};
