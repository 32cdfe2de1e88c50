// Counted texts (names, destinations) stored in several runs: a zero byte
// ends the text where the zero counts as its end, in whichever run follows.
#include "reader/CountedText.h"

#include <gtest/gtest.h>

namespace {

// A u16 in the order given.
QByteArray word(quint16 v, bool big)
{
    QByteArray out(2, '\0');
    out[big ? 1 : 0] = char(v & 0xFF);
    out[big ? 0 : 1] = char(v >> 8);
    return out;
}

} // namespace

TEST(CountedText, AZeroInAnEightBitRunEndsTheTextForTheRunsAfterIt)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        // "Ann" and a zero in an 8-bit run of 4, then a UTF-16 run "x" and an
        // 8-bit run "yz": 7 characters in all.
        const QByteArray bytes = word(7, big) + word(0x4004, big) + QByteArray("Ann\0", 4) + word(0x8001, big)
            + word('x', big) + word(0x4002, big) + QByteArray("yz");
        const ByteReader b(bytes, big ? ByteOrder::Big : ByteOrder::Little);
        const CountedText::Text ends = CountedText::counted(b, 0, bytes.size(), CountedText::Zero::Ends);
        EXPECT_EQ(ends.text, QStringLiteral("Ann"));
        EXPECT_EQ(ends.end, bytes.size());
        const CountedText::Text kept = CountedText::counted(b, 0, bytes.size(), CountedText::Zero::Kept);
        EXPECT_EQ(kept.text, QStringLiteral("Ann") + QChar(0) + QStringLiteral("xyz"));
        EXPECT_EQ(kept.end, bytes.size());
    }
}
