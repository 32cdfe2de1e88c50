// The byte reader: numbers in either byte order, bounds that turn a read past
// the end into zero and report it, and the device adapter reading the same
// numbers (partial bytes kept, as the cleared read buffers give them).
#include "reader/ByteReader.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

const QByteArray kBytes = QByteArray::fromHex("0102030405060708090a");

TEST(ByteReaderTest, ReadsNumbersInItsOwnOrder)
{
    struct Case {
        ByteOrder order;
        quint16 u16;
        quint32 u32;
        quint64 u64;
    };
    for (const Case &c : {Case{ByteOrder::Little, 0x0201, 0x06050403, 0x0a09080706050403},
                          Case{ByteOrder::Big, 0x0102, 0x03040506, 0x030405060708090a}}) {
        ByteReader in(kBytes, c.order);
        EXPECT_EQ(in.readU16(), c.u16);
        EXPECT_EQ(in.u16(0), c.u16);
        EXPECT_EQ(in.readU32(), c.u32);
        EXPECT_EQ(in.u64(2), c.u64);
        EXPECT_EQ(in.pos(), 6);
        EXPECT_FALSE(in.shortRead());

        QBuffer buffer;
        buffer.setData(kBytes);
        buffer.open(QIODevice::ReadOnly);
        DeviceReader device(&buffer, c.order);
        EXPECT_EQ(device.readU16(), c.u16);
        EXPECT_EQ(device.readU32(), c.u32);
        EXPECT_FALSE(device.shortRead());
    }
    // A double keeps its bits.
    const double value = 1.5;
    QByteArray bits(reinterpret_cast<const char *>(&value), 8);
    EXPECT_EQ(ByteReader(bits, ByteOrder::Little).readF64(), 1.5);
    std::reverse(bits.begin(), bits.end());
    EXPECT_EQ(ByteReader(bits, ByteOrder::Big).f64(0), 1.5);
}

TEST(ByteReaderTest, AReadPastTheEndIsZeroEndsAtTheEndAndIsReported)
{
    ByteReader in(kBytes, ByteOrder::Little);
    in.seek(8);
    EXPECT_EQ(in.readU32(), 0u);
    EXPECT_TRUE(in.atEnd());
    EXPECT_TRUE(in.shortRead());
    EXPECT_EQ(in.readU8(), 0u);

    ByteReader at(kBytes, ByteOrder::Big);
    EXPECT_EQ(at.u32(7), 0u);
    EXPECT_EQ(at.u32(-1), 0u);
    EXPECT_EQ(at.u16(qint64(1) << 40), 0u);
    EXPECT_TRUE(at.shortRead());
    EXPECT_EQ(at.pos(), 0);

    ByteReader bytes(kBytes);
    bytes.skip(7);
    EXPECT_EQ(bytes.readBytes(100), kBytes.mid(7));
    EXPECT_TRUE(bytes.shortRead());
    bytes.seek(-5);
    EXPECT_EQ(bytes.pos(), 0);
    bytes.skip(quint64(1) << 63);
    EXPECT_TRUE(bytes.atEnd());
}

TEST(ByteReaderTest, TheDeviceAdapterKeepsWhatItGotAndReportsTheRest)
{
    QBuffer buffer;
    buffer.setData(kBytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(8);
    DeviceReader device(&buffer, ByteOrder::Little);
    EXPECT_EQ(device.readU32(), 0x0a09u); // what the document holds, zeros past its end
    EXPECT_TRUE(device.shortRead());
    EXPECT_EQ(FourBytebuff[2], 0);

    buffer.seek(4);
    DeviceReader bytes(&buffer, ByteOrder::Big);
    ByteReader in = bytes.readBytes(qint64(1) << 40); // a damaged length asks for far too much
    EXPECT_EQ(in.bytes(), kBytes.mid(4));
    EXPECT_EQ(in.readU16(), 0x0506);
    EXPECT_TRUE(bytes.shortRead());

    DeviceReader none(nullptr);
    EXPECT_EQ(none.readU64(), 0u);
    EXPECT_TRUE(none.shortRead());
}

} // namespace
