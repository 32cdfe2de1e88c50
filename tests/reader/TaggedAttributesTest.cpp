// The one walk over tagged attributes in memory: each policy a reader
// declares (unknown tags, sizes past the span, stop requests), what a handler
// answers, and the span's bounds, in both byte orders.
#include "reader/TaggedAttributes.h"
#include "support/DocumentBuilder.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace TaggedAttributes;

// The tags are nonzero because content() takes tag 0 as junk. Visits print a known tag in hex, so
// A shows as "101" and K as "303"; B is in no case's answers and so always takes the unknown path.
constexpr quint32 A = 0x101, B = 0x202, K = 0x303;

QByteArray word(quint32 v, ByteOrder order)
{
    return DocumentBuilder(order == ByteOrder::Big ? DocumentBuilder::Order::Big : DocumentBuilder::Order::Little).u32(v);
}

// One piece of content: an attribute {tag, size, `payload` zero bytes}
// (size as given, whatever follows), or `junk` zero bytes when tag is 0.
struct Piece {
    // A size that differs from the payload makes a damaged attribute: {B, 100, 6} writes 14 bytes
    // whose header claims 100 bytes of payload.
    quint32 tag;
    quint32 size;
    int payload;
};

QByteArray content(const QList<Piece> &pieces, ByteOrder order)
{
    QByteArray out;
    for (const Piece &p : pieces) {
        if (p.tag != 0)
            out += word(p.tag, order) + word(p.size, order);
        out += QByteArray(p.payload, '\0');
    }
    return out;
}

// What the test's handler answers for a tag it knows; any other tag is
// answered Step::unknown().
enum class Answer { Past, Stop, OneOn, Back };

TEST(TaggedAttributes, EachDeclaredPolicyMovesTheWalkAsItSays)
{
    // With {A, 4, 4}, {B, 100, 6} the content is 26 bytes. The attribute at 12 would end at 12 + 8
    // + 100 = 120, so the handler never sees it.
    const Policy skipEnd{UnknownTag::Skip, Oversize::End, StopCheck::EachAttribute};
    // The same oversize attribute is handed over here with its end held to the content's, 26, or
    // to the walk's own bound: from 16 with size 20 it would end at 44, but a bound of 30 gives
    // "101@16-30".
    const Policy skipClamp{UnknownTag::Skip, Oversize::Clamp, StopCheck::EachAttribute};
    // Three junk bytes put K at 3, so offsets 0, 1 and 2 are each tried as a header. Once K is
    // known the walk steps over it whole, to 3 + 8 + 2 = 13.
    const Policy scan{UnknownTag::ByteScan, Oversize::Clamp, StopCheck::EachAttribute};
    // The header at 12 claims 40 bytes where 1 follows, so the walk goes on at 13 instead of
    // trusting the size. From 14 only 7 of the 21 bytes would be left, too few for another header.
    const Policy plausible{UnknownTag::SkipIfPlausible, Oversize::Clamp, StopCheck::EachAttribute};
    // The content is 27 bytes. The zeros at 16 read as an attribute of size 0, and the step to 24
    // leaves 3 bytes, which ends the walk.
    const Policy nearEnd{UnknownTag::SkipNearEnd, Oversize::Clamp, StopCheck::EachAttribute};
    const Policy unheeded{UnknownTag::Skip, Oversize::End, StopCheck::None};
    struct Case {
        const char *name;
        QList<Piece> pieces;
        Policy policy;
        // A tag missing from this map is one the handler does not know; what happens next is then
        // up to the policy.
        QMap<quint32, Answer> answers;
        QStringList visits; // "tag@at-end" for a tag the handler knows, "at" for any other
        qint64 from = 0;
        // The default of -1 lets the walk run to the end of the content.
        qint64 to = -1;
        bool stopRequested = false;
    };
    const Case cases[] = {
        {"unknown tags are skipped by their size, a zero size too",
         {{B, 4, 4}, {B, 0, 0}, {A, 2, 2}}, skipEnd, {{A, Answer::Past}}, {"0", "12", "101@20-30"}},
        {"a size past the content ends the walk before the attribute",
         {{A, 4, 4}, {B, 100, 6}}, skipEnd, {{A, Answer::Past}}, {"101@0-12"}},
        {"a size past the content is held to it, and the walk ends past it",
         {{A, 4, 4}, {A, 100, 6}}, skipClamp, {{A, Answer::Past}}, {"101@0-12", "101@12-26"}},
        {"a stop answer ends the walk",
         {{A, 0, 0}, {A, 0, 0}}, skipEnd, {{A, Answer::Stop}}, {"101@0-8"}},
        {"a byte scan tries every offset until a known tag, then steps over it",
         {{0, 0, 3}, {K, 2, 2}, {K, 0, 0}}, scan, {{K, Answer::Past}}, {"0", "1", "2", "303@3-13", "303@13-21"}},
        {"an answer of where to go on moves the walk there, one byte at least",
         {{K, 0, 1}, {A, 0, 0}, {0, 0, 8}}, skipEnd, {{K, Answer::OneOn}, {A, Answer::Back}},
         {"303@0-8", "1", "101@9-17", "10"}},
        {"an implausible size moves a plausible skip on by one byte",
         {{B, 4, 4}, {B, 40, 1}}, plausible, {}, {"0", "12", "13"}},
        {"a skip near the end ends the walk when fewer than 4 bytes follow",
         {{B, 0, 0}, {B, 0, 11}}, nearEnd, {}, {"0", "8", "16"}},
        {"the walk stays inside its bounds, whose end holds a clamped size",
         {{B, 0, 0}, {A, 0, 0}, {A, 20, 20}}, skipClamp, {{A, Answer::Past}}, {"101@8-16", "101@16-30"}, 8, 30},
        {"an attribute past the bounds' end ends the walk",
         {{A, 0, 0}, {A, 20, 20}}, skipEnd, {{A, Answer::Past}}, {"101@0-8"}, 0, 30},
        {"a stop request ends a walk that asks for it before any attribute",
         {{A, 0, 0}}, skipEnd, {{A, Answer::Past}}, {}, 0, -1, true},
        {"a walk that does not ask runs to its end",
         {{A, 0, 0}, {A, 0, 0}}, unheeded, {{A, Answer::Past}}, {"101@0-8", "101@8-16"}, 0, -1, true},
    };
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (const Case &t : cases) {
            SCOPED_TRACE(std::string(t.name) + (order == ByteOrder::Big ? " (big-endian)" : " (little-endian)"));
            const ByteReader c(content(t.pieces, order), order);
            QStringList visits;
            // The walk reads this shared flag itself, so it has to be set before the call.
            bProsStop = t.stopRequested;
            walkAttributes(c, t.policy, [&](const Attribute &a) {
                if (!t.answers.contains(a.tag)) {
                    visits << QString::number(a.at);
                    return Step::unknown();
                }
                // The payload starts right after the two 32-bit header words.
                EXPECT_EQ(a.payload, a.at + 8);
                visits << QStringLiteral("%1@%2-%3").arg(a.tag, 0, 16).arg(a.at).arg(a.end);
                switch (t.answers.value(a.tag)) {
                case Answer::Past: return Step::past();
                case Answer::Stop: return Step::stop();
                // From K at 0 the walk goes on at 1, where the shifted bytes read as an unknown
                // tag of size 0; skipping that lands on 9, where A starts.
                case Answer::OneOn: return Step::to(a.at + 1);
                // This asks to go backwards, from 9 to 5. The walk must resume at 10 instead, or
                // it would meet the same attribute for ever.
                case Answer::Back: return Step::to(a.at - 4);
                }
                return Step::unknown();
            }, t.from, t.to);
            // Left set, the flag would end the walks of later cases and tests before their first
            // attribute.
            bProsStop = false;
            EXPECT_EQ(visits, t.visits);
        }
    }
}

TEST(TaggedAttributes, APayloadReadsOnlyItsOwnBytesInTheContentsOrder)
{
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        // The size covers only the first of the two words, so bytes that must not be read lie
        // directly behind the payload.
        const QByteArray bytes = word(A, order) + word(4, order) + word(0x11223344, order) + word(0x55667788, order);
        const ByteReader c(bytes, order);
        walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::EachAttribute}, [&](const Attribute &a) {
            ByteReader payload = payloadOf(c, a);
            EXPECT_EQ(payload.order(), order);
            EXPECT_EQ(payload.readU32(), 0x11223344u);
            EXPECT_EQ(payload.readU32(), 0u); // the next word is not the payload's
            EXPECT_TRUE(payload.shortRead());
            return Step::stop();
        });
    }
}

} // namespace
