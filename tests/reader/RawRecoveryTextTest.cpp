#include "reader/RawRecoveryText.h"
#include "records/RecordTags.h"
#include "support/DocumentBuilder.h"

#include <QList>
#include <QVector>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Numbers of a story block in either byte order.
struct Bytes {
    bool big = false;
    QByteArray u32(quint32 v) const
    {
        QByteArray b(4, '\0');
        if (big)
            qToBigEndian(v, b.data());
        else
            qToLittleEndian(v, b.data());
        return b;
    }
    QByteArray u16(quint16 v) const
    {
        QByteArray b(2, '\0');
        if (big)
            qToBigEndian(v, b.data());
        else
            qToLittleEndian(v, b.data());
        return b;
    }
    // A text run header: count and type, in the order of the byte order.
    QByteArray run(uchar count, uchar type) const
    {
        QByteArray b;
        if (big) {
            b.append(char(type));
            b.append(char(count));
        } else {
            b.append(char(count));
            b.append(char(type));
        }
        return b;
    }
    QByteArray latin1Run(const QByteArray &text) const { return run(uchar(text.size()), 0x40) + text; }
    QByteArray utf16Run(const QVector<quint16> &units) const
    {
        QByteArray b = run(uchar(units.size()), 0x80);
        for (quint16 u : units)
            b += u16(u);
        return b;
    }
    // One part: length L (4 + runs), character count, runs.
    QByteArray part(const QByteArray &runs) const { return u32(quint32(runs.size() + 4)) + u32(0) + runs; }
    QByteArray textRecord(const QList<QByteArray> &parts) const
    {
        QByteArray b = u32(RecordTags::TagStoryText) + QByteArray(4, '\x7f') + u16(quint16(parts.size()));
        for (const QByteArray &p : parts)
            b += p;
        return b;
    }
    QByteArray story(const QByteArray &payload) const
    {
        return u32(RecordTags::TagStory) + u32(quint32(payload.size())) + payload;
    }
};

} // namespace

TEST(RawRecoveryText, DecodesRunsInBothByteOrders)
{
    for (const bool big : {false, true}) {
        Bytes b{big};
        const QByteArray runs = b.latin1Run("Hello ") + b.utf16Run({0xFEFF, 0x00E9, 0x6771, 0xFCFF})
            + b.latin1Run("ab") + b.latin1Run("\r\"x\"")
            // A table's, an anchored object's, a footnote's, a right indent
            // tab's and a page number's markers.
            + b.latin1Run("\rTable\x16\x17\x17\rframe\x04") + b.utf16Run({0xFFFC, 'a', 0x0008, 'b', 0x0018, 0x0009, 'c'});
        const QByteArray content = QByteArray("junk") + b.story(QByteArray(3, '\0') + b.textRecord({b.part(runs)}));
        EXPECT_EQ(RawRecoveryText::storyText(content, big),
                  QString::fromUtf8("Hello \u00e9\u6771ab\r\"x\"\rTable \rframe a\tb\tc"))
            << (big ? "big" : "little");
    }
}

TEST(RawRecoveryText, LongRunCarriesTypeTimes256PlusCount)
{
    Bytes b;
    // Type 0x41, count 2: 258 bytes of text.
    QByteArray text(258, 'a');
    text[257] = 'z';
    const QByteArray runs = b.run(2, 0x41) + text + b.latin1Run("!");
    const QString got = RawRecoveryText::storyText(b.story(b.textRecord({b.part(runs)})), false);
    EXPECT_EQ(got.size(), 259);
    EXPECT_TRUE(got.endsWith(QStringLiteral("z!")));
}

TEST(RawRecoveryText, JoinsEveryPartAndRecordInOrderAtAnyOffset)
{
    Bytes b;
    const QByteArray first = b.textRecord({b.part(b.latin1Run("one ")), b.part(b.latin1Run("two "))});
    const QByteArray second = b.textRecord({b.part(b.latin1Run("three"))});
    // The story record starts at an odd offset; other bytes sit between the
    // text records.
    const QByteArray content = QByteArray(5, '\x01') + b.story(first + QByteArray(7, '\x02') + second) + QByteArray(3, '\0');
    EXPECT_EQ(RawRecoveryText::storyText(content, false), QStringLiteral("one two three"));
}

TEST(RawRecoveryText, HostileLengthsStayInsideTheBlock)
{
    Bytes b;
    struct Case { const char *what; QByteArray content; };
    const Case cases[] = {
        {"story size past the block", b.u32(RecordTags::TagStory) + b.u32(0xFFFFFFF0u) + b.textRecord({b.part(b.latin1Run("ok"))})},
        {"part length past the block", b.story(b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(3) + b.u32(0xFFFFFFFFu) + b.u32(0) + b.latin1Run("ok"))},
        {"part length below 4", b.story(b.textRecord({b.u32(2) + b.u32(0)}))},
        {"run longer than its part", b.story(b.textRecord({b.u32(8) + b.u32(0) + b.run(200, 0x7F) + "ok"}))},
        {"utf-16 count past the part", b.story(b.textRecord({b.u32(8) + b.u32(0) + b.run(255, 0x80) + b.u16('o') + b.u16('k')}))},
        {"part count past the block", b.story(b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(0xFFFF))},
        {"truncated header", b.u32(RecordTags::TagStory)},
    };
    for (const Case &c : cases) {
        const QString text = RawRecoveryText::storyText(c.content, false);
        EXPECT_LE(text.size(), c.content.size()) << c.what;
    }
    // A run that claims more than its part holds was written over, as the
    // story reader judges it: nothing from it on is text, and a record
    // with no text before it is left out.
    const QByteArray clipped = b.story(b.textRecord({b.u32(8) + b.u32(0) + b.run(200, 0x7F) + "ok" + "zzzz"}));
    const RawRecoveryText::StoryRuns runs = RawRecoveryText::storyRuns(clipped, false);
    EXPECT_TRUE(runs.text.isEmpty());
    EXPECT_EQ(runs.leftOut.size(), 1);
}

TEST(RawRecoveryText, OnlyLineBreaksAndQuotesMakeNoPage)
{
    EXPECT_FALSE(RawRecoveryText::worthAPage(QString()));
    EXPECT_FALSE(RawRecoveryText::worthAPage(QStringLiteral("\r\n\"\r")));
    EXPECT_TRUE(RawRecoveryText::worthAPage(QStringLiteral("\r.")));
}

// The later pieces of a story record whose first piece is lost begin inside a
// run: their text is read from the first run that reads on in order to the
// piece's end, with the end of the run they began in before it; a piece that
// could not be read (zeros) parts the text; bytes that are no runs of text
// give none.
TEST(RawRecoveryTextTest, TextOfAPieceThatContinuesARecord)
{
    QByteArray text;
    for (int i = 0; text.size() < 2600; ++i)
        text += "word" + QByteArray::number(i) + ' ';
    const QList<DocumentBuilder::TextRecord> chain{{0x50, text}};
    for (const auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        const DocumentBuilder b(order);
        const QByteArray record = b.textRecordContent(0x40, chain, 0);
        const bool big = order == DocumentBuilder::Order::Big;
        // Where the record's parts and runs lie: its text record's header,
        // then per part of 1000 characters a header of 8 bytes and runs of
        // 255 characters with headers of 2.
        auto at = [](int part, int character) {
            return 8 + 10 + part * (8 + 1000 + 4 * 2) + 8 + (character / 255) * 2 + 2 + character;
        };
        const struct {
            const char *what;
            int from;
            int to;
            int firstCharacter; // of the text: where the piece's text begins
        } cases[] = {
            {"inside a run", at(0, 100), record.size(), 100},
            {"inside a later part's header", at(1, 0) - 5, record.size(), 1000},
            {"inside a run of a later part", at(1, 600), record.size(), 1600},
            {"at a run's header", at(0, 255) - 2, record.size(), 255},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const QString got = RawRecoveryText::continuedText(record.mid(c.from, c.to - c.from), big);
            EXPECT_EQ(got, QString::fromLatin1(text.mid(c.firstCharacter)));
        }
        // Two pieces, the one between them unreadable.
        const QByteArray apart = record.mid(at(0, 600), at(1, 300) - at(0, 600)) + QByteArray(300, '\0')
            + record.mid(at(1, 600));
        EXPECT_EQ(RawRecoveryText::continuedText(apart, big),
                  QString::fromLatin1(text.mid(600, 700)) + '\r' + QString::fromLatin1(text.mid(1600)));
        // A piece inside one part, with no part's header among its runs: from
        // the first run of those that read on to its end (two whole ones at
        // least), with the end of the run it began in.
        EXPECT_EQ(RawRecoveryText::continuedText(record.mid(at(0, 100), 800), big),
                  QString::fromLatin1(text.mid(100, 794)));
        // Bytes of text alone are no runs, though a character here and there
        // reads as a run's header.
        EXPECT_EQ(RawRecoveryText::continuedText(QByteArray("name@example.org, ").repeated(120), big), QString());
        EXPECT_EQ(RawRecoveryText::continuedText(QByteArray("words without a header ").repeated(120), big), QString());
        // Too short for two whole runs.
        EXPECT_EQ(RawRecoveryText::continuedText(record.mid(at(0, 100), 400), big), QString());
        // No runs of text.
        EXPECT_EQ(RawRecoveryText::continuedText(DocumentBuilder::filler(3000, 'A'), big), QString());
        QByteArray noise(3000, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        EXPECT_EQ(RawRecoveryText::continuedText(noise, big), QString());
    }
}
