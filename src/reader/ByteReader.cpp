#include "reader/ByteReader.h"

QByteArray ByteReader::readBytes(quint32 n)
{
    const qint64 count = qMin<qint64>(n, left());
    if (count < qint64(n))
        m_short = true;
    const QByteArray out = m_bytes.mid(int(m_pos), int(count));
    m_pos += count;
    return out;
}

qint64 DeviceReader::read(char *buf, qint64 n)
{
    if (n <= 0)
        return 0;
    std::memset(buf, 0, size_t(n));
    qint64 got = usable() ? m_device->read(buf, n) : 0;
    if (got < 0) {
        std::memset(buf, 0, size_t(n));
        got = 0;
    }
    if (got < n)
        m_short = true;
    return got;
}

ByteReader DeviceReader::readBytes(qint64 n)
{
    QByteArray bytes;
    // Never more than the device holds: a damaged length asks for gigabytes.
    if (usable() && n > 0)
        bytes = m_device->read(qMin(n, qMax<qint64>(0, m_device->size() - m_device->pos())));
    if (bytes.size() < n)
        m_short = true;
    return ByteReader(bytes, m_order);
}

quint64 DeviceReader::number(char *buffer, int width)
{
    read(buffer, width);
    return ByteOrdering::decode(reinterpret_cast<const unsigned char *>(buffer), width, m_order);
}
