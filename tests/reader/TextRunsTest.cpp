#include "reader/TextRuns.h"

#include <QVector>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Text runs in either byte order.
struct Runs {
    bool big = false;
    QByteArray header(uchar count, uchar type) const
    {
        QByteArray b;
        b.append(char(big ? type : count));
        b.append(char(big ? count : type));
        return b;
    }
    QByteArray latin1(const QByteArray &text) const { return header(uchar(text.size()), 0x40) + text; }
    QByteArray utf16(const QVector<quint16> &units) const
    {
        QByteArray b = header(uchar(units.size()), 0x80);
        for (quint16 u : units) {
            QByteArray unit(2, '\0');
            if (big)
                qToBigEndian(u, unit.data());
            else
                qToLittleEndian(u, unit.data());
            b += unit;
        }
        return b;
    }
};

QString decodeAll(const QByteArray &data, bool big, TextRuns::Units units = TextRuns::Units::Story,
                  quint32 byteCount = 0xFFFFFFFFu, qint64 *used = nullptr)
{
    QString out;
    const qint64 n = TextRuns::decode(data, 0, byteCount, big, units, out);
    if (used)
        *used = n;
    return out;
}

} // namespace

TEST(TextRuns, HeaderOrderFollowsTheByteOrder)
{
    // Little-endian: 05 40 "Hello"; big-endian: 40 05 "Hello".
    EXPECT_EQ(decodeAll(QByteArray::fromHex("0540") + "Hello", false), QStringLiteral("Hello"));
    EXPECT_EQ(decodeAll(QByteArray::fromHex("4005") + "Hello", true), QStringLiteral("Hello"));
    // The same bytes in the other order are a header of another type.
    EXPECT_EQ(decodeAll(QByteArray::fromHex("4005") + "Hello", false).left(1), QStringLiteral("l"));
}

TEST(TextRuns, RunTypesInBothByteOrders)
{
    for (const bool big : {false, true}) {
        Runs r{big};
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        // Type 0x42, count 0x10: 2 * 256 + 16 = 528 bytes of 8-bit text.
        QByteArray long8(528, 'x');
        long8[527] = 'z';
        const QString got = decodeAll(r.header(0x10, 0x42) + long8 + r.latin1("!"), big);
        EXPECT_EQ(got.size(), 529);
        EXPECT_TRUE(got.endsWith(QStringLiteral("z!")));
        // A UTF-16 unit is its character, whatever its range.
        EXPECT_EQ(decodeAll(r.utf16({0x4E00, 0x0100, 0x0041}), big), QString::fromUtf8("\u4e00\u0100A"));
        // A header of any other type stands alone.
        EXPECT_EQ(decodeAll(r.header(7, 0x12) + r.latin1("ok"), big), QStringLiteral("ok"));
    }
    // Little-endian bytes 01 80 00 4E: one unit, U+4E00.
    EXPECT_EQ(decodeAll(QByteArray::fromHex("0180004e"), false), QString::fromUtf8("\u4e00"));
}

TEST(TextRuns, AnchorsAndMarksKeepTheirPlace)
{
    Runs r;
    const QByteArray runs = r.latin1("a") + r.utf16({0xFFFC, 0xFEFF}) + r.latin1("b");
    // A story keeps one character at the anchor (a space); the marker of an
    // XML element keeps its place but carries no text.
    const QString story = decodeAll(runs, false);
    EXPECT_EQ(story, QStringLiteral("a ") + QChar(TextRuns::NoText) + QStringLiteral("b"));
    EXPECT_EQ(TextRuns::visible(story), QStringLiteral("a b"));
    // Salvaged text drops the marks and keeps the anchor character.
    const QString salvaged = decodeAll(r.latin1("a") + r.utf16({0xFEFF, 0xFCFF, 0xFFFC}) + r.latin1("b"), false,
                                       TextRuns::Units::Salvage);
    EXPECT_EQ(salvaged.size(), 5); // every stored character counts
    EXPECT_EQ(TextRuns::visible(salvaged), QStringLiteral("a\ufffcb"));
}

TEST(TextRuns, ZeroByteEndsTheRunsTextButNotItsCount)
{
    Runs r;
    const QString decoded = decodeAll(r.latin1(QByteArray("ab\0cd", 5)) + r.latin1("e"), false);
    EXPECT_EQ(decoded.size(), 6);
    EXPECT_EQ(TextRuns::visible(decoded), QStringLiteral("abe"));
}

TEST(TextRuns, RunsAreCutAtThePartAndTheData)
{
    Runs r;
    qint64 used = -1;
    // byteCount 0: nothing read.
    EXPECT_TRUE(decodeAll(r.latin1("abc"), false, TextRuns::Units::Story, 0, &used).isEmpty());
    EXPECT_EQ(used, 0);
    // A run longer than what is left of the part is cut there, the next run is
    // not read.
    EXPECT_EQ(decodeAll(r.latin1("abcdef") + r.latin1("gh"), false, TextRuns::Units::Story, 5, &used),
              QStringLiteral("abc"));
    EXPECT_EQ(used, 5);
    // A UTF-16 run whose count passes the part: only whole units inside it.
    EXPECT_EQ(decodeAll(r.utf16({'o', 'k', 'x'}), false, TextRuns::Units::Story, 7, &used), QStringLiteral("ok"));
    EXPECT_EQ(used, 6);
    // A header that claims more than the data holds.
    EXPECT_EQ(decodeAll(QByteArray::fromHex("ff7f") + "ok", false), QStringLiteral("ok"));
    // A lone header byte is not a run.
    EXPECT_TRUE(decodeAll(QByteArray::fromHex("05"), false).isEmpty());
}

// A header of an unknown type in a part its runs do not fill is a damaged
// type byte: the one run type that makes the rest of the part fit is read;
// where none or several do, or the header alone fits, nothing is guessed.
TEST(TextRuns, ADamagedRunTypeIsReadAsTheTypeThatFitsItsPart)
{
    for (const bool big : {false, true}) {
        Runs r{big};
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const QByteArray long8 = QByteArray(300, 'x'); // type 0x41, count 44
        struct Case {
            const char *what;
            QByteArray runs;
            QString text;
            int repaired, unreadable;
        };
        const Case cases[] = {
            {"8-bit run", r.header(5, 0x00) + "Hello" + r.latin1("!"), QStringLiteral("Hello!"), 1, 0},
            {"long 8-bit run", r.header(44, 0x12) + long8, QString::fromLatin1(long8), 1, 0},
            {"UTF-16 run", r.header(1, 0x00) + r.utf16({0x4E00}).mid(2) + r.latin1("a"),
             QString::fromUtf8("\u4e00a"), 1, 0},
            {"a header that stands alone", r.header(7, 0x12) + r.latin1("ok"), QStringLiteral("ok"), 0, 0},
            {"runs that fill their part", r.latin1("ok"), QStringLiteral("ok"), 0, 0},
            {"no type fits", r.header(3, 0x00) + "abcd", QString(), 0, 1},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            TextRuns::Damage damage;
            QString out;
            EXPECT_EQ(TextRuns::decode(c.runs, 0, quint32(c.runs.size()), big, TextRuns::Units::Story, out, &damage),
                      c.runs.size());
            if (!c.text.isNull()) {
                EXPECT_EQ(TextRuns::visible(out), c.text);
            }
            EXPECT_EQ(damage.repairedRuns, c.repaired);
            EXPECT_EQ(damage.unreadableRuns, c.unreadable);
        }
    }
}

// What counts as text in a run: the units bytes written over make (a
// control code, U+007F, a C1 code, half of a surrogate pair alone) do not;
// letters, a pair whole and the controls a story keeps do.
TEST(TextRuns, OnlyTheCharactersOfTextHoldText)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const Runs r{big};
        const struct {
            const char *what;
            QByteArray run;
            bool text;
        } cases[] = {
            {"letters", r.utf16({'a', 0x00E9, 0x4E2D}), true},
            {"a surrogate pair whole", r.utf16({'a', 0xD83D, 0xDE00}), true},
            {"a tab and a return", r.utf16({'a', 0x09, 0x0D}), true},
            {"U+007F", r.utf16({'a', 0x7F, 'b'}), false},
            {"a C1 code", r.utf16({'a', 0x85}), false},
            {"a lone low half", r.utf16({'a', 0xDE00, 'b'}), false},
            {"a low half first", r.utf16({0xDE00, 0xD83D}), false},
            {"a high half at the end", r.utf16({'a', 0xD83D}), false},
            {"8-bit letters", r.latin1("text"), true},
            {"8-bit U+007F", r.latin1("te\x7Fxt"), false},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(TextRuns::runHoldsText(c.run, 0, c.run.size(), big), c.text);
        }
    }
}

// The starts from which runs fill the rest with text, found in one pass,
// are the starts fillsWithText takes, one by one, with the characters the
// runs decode to: over runs of every kind and bytes written over them (an
// 8-bit run holding a byte no text holds among them), up to the end of the
// data and up to a place short of it that the last run reaches past.
TEST(TextRuns, TheTextTailsOfOnePassAreThoseOfEveryStart)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const Runs r{big};
        const QByteArray data = r.latin1("before") + QByteArray("\x01\x85\x40\x02", 4) + r.utf16({'x', 0x7F})
            + r.latin1("ab") + r.utf16({'c', 0xD83D, 0xDE00}) + QByteArray("\x05\x40", 2) + r.latin1("tail!")
            + r.latin1("te\x7Fxt") + r.header(3, 0x41) + QByteArray(259, 'z') + r.latin1("end") + r.utf16({'q', 'r'});
        for (const qint64 end : {qint64(data.size()), qint64(data.size() - 2)}) {
            SCOPED_TRACE(end);
            const TextRuns::TextTails tails(data, 0, end, big);
            int filling = 0;
            for (qint64 s = 0; s < end; ++s) {
                SCOPED_TRACE(s);
                const bool fills = TextRuns::fillsWithText(data, s, end, big);
                EXPECT_EQ(tails.fillsWithText(s), fills);
                QString decoded;
                TextRuns::decode(data, s, quint32(end - s), big, TextRuns::Units::Story, decoded);
                EXPECT_EQ(tails.characters(s), fills ? decoded.size() : -1);
                filling += fills ? 1 : 0;
            }
            if (end == data.size())
                EXPECT_GE(filling, 3);
        }
        const TextRuns::TextTails tails(data, 0, data.size(), big);
        EXPECT_EQ(tails.characters(-1), -1);
        EXPECT_EQ(tails.characters(data.size()), -1);
    }
}
