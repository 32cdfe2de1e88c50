// The order in which raw recovery joins the text records it salvaged: a
// chain's records in its list's order, or by their own words where no list is
// left, found pieces without ids placed by their neighbours, and every gap
// told with what it lacks.
#include "reader/RawRecoveryChains.h"

#include <gtest/gtest.h>

using RawRecoveryChains::Gap;
using RawRecoveryChains::Piece;
using RawRecoveryChains::Story;
using ChainRecords::Entry;

namespace {

// A chain record: its id (0: found on a page), its list, before and after.
Piece chained(quint32 id, quint32 previous, quint32 next, quint32 list = 0x40)
{
    Piece p;
    p.id = id;
    p.chained = true;
    p.words.list = list;
    p.words.previous = previous;
    p.words.next = next;
    p.words.characters = 100;
    return p;
}

Piece alone()
{
    return Piece();
}

// A record cut short: its words could not be read, only the list it names.
Piece cut(quint32 id, quint32 list = 0x40)
{
    Piece p;
    p.id = id;
    p.listOfCut = list;
    return p;
}

// Records 0x52, 0x50, 0x55, 0x51 in chain order: ids do not ascend.
const QVector<Entry> kList{{0x52, 10}, {0x50, 20}, {0x55, 30}, {0x51, 40}};
const QVector<quint32> kChain{0x52, 0x50, 0x55, 0x51};

// The chain record at place k of kChain, with or without its id.
Piece at(int k, bool idKnown = true)
{
    return chained(idKnown ? kChain.at(k) : 0, k > 0 ? kChain.at(k - 1) : 0, k + 1 < kChain.size() ? kChain.at(k + 1) : 0);
}

QString shape(const QVector<Story> &stories)
{
    QStringList out;
    for (const Story &s : stories) {
        QStringList items;
        int g = 0;
        for (int k = 0; k <= s.pieces.size(); ++k) {
            for (; g < s.gaps.size() && s.gaps.at(g).before == k; ++g) {
                const Gap &gap = s.gaps.at(g);
                QStringList ids;
                for (const quint32 id : gap.records)
                    ids << QString::number(id, 16);
                items << QStringLiteral("gap(%1%2%3%4)")
                             .arg(ids.join(QLatin1Char(',')), gap.allKnown ? QString() : QStringLiteral("+"),
                                  gap.characters >= 0 ? QStringLiteral(":%1").arg(gap.characters) : QString(),
                                  gap.placeUnknown ? QStringLiteral("?") : QString());
            }
            if (k < s.pieces.size())
                items << QString::number(s.pieces.at(k));
        }
        out << items.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(" | "));
}

} // namespace

TEST(RawRecoveryChainsTest, ChainsAreJoinedInTheirOrderAndGapsTold)
{
    const struct {
        const char *what;
        QVector<Piece> pieces;
        bool withList;     // the list is known by its id
        bool listOnAPage;  // the list was found on a page, its id unknown
        const char *want;
    } cases[] = {
        {"pieces of no chain stay apart", {alone(), alone()}, false, false, "0 | 1"},
        {"list order, not found order", {at(3), at(1), alone(), at(0), at(2)}, true, false, "3 1 4 0 | 2"},
        {"by the records' own words without a list", {at(3), at(1), at(0), at(2)}, false, false, "2 1 3 0"},
        {"found pieces placed by the list", {at(2, false), at(0, false), at(3, false), at(1, false)}, true, false, "1 3 0 2"},
        {"a list found on a page", {at(3, false), at(1, false), at(0, false)}, false, true, "2 1 gap(55:30) 0"},
        {"found pieces placed by known neighbours", {at(1, false), at(0), at(3, false), at(2)}, false, false, "1 0 3 2"},
        // A found piece whose one known neighbour lies before it learns its
        // id as that neighbour's next, one whose known neighbour lies after
        // it as that neighbour's previous: with every id known, the record
        // lost beside it is the one gap, and the chain is joined across it.
        {"a found piece after its one known neighbour, the record after it lost", {at(0), at(1, false), at(3)}, false,
         false, "0 1 gap(55) 2"},
        {"a found piece before its one known neighbour, the record before it lost", {at(0), at(2, false), at(3)}, false,
         false, "0 gap(50) 1 2"},
        {"found pieces by the chain's ends alone", {at(2, false), at(3, false), at(0, false), at(1, false)}, false, false,
         "2 3 0 1"},
        {"a lost record named by the list", {at(0), at(2), at(3)}, true, false, "0 gap(50:20) 1 2"},
        {"lost records at both ends", {at(1), at(2)}, true, false, "gap(52:10) 0 1 gap(51:40)"},
        {"a lost record named by its neighbours", {at(0), at(2), at(3)}, false, false, "0 gap(50) 1 2"},
        {"a lost start without a list", {at(2), at(3)}, false, false, "gap(50+) 0 1"},
        {"a lost end without a list", {at(0), at(1)}, false, false, "0 1 gap(55+)"},
        {"an older copy of a record is a story of its own", {at(0), at(1), at(1)}, true, false, "0 1 gap(55,51:70) | 2"},
        {"two chains", {at(0), chained(0x60, 0, 0x61, 0x41), at(1), chained(0x61, 0x60, 0, 0x41)}, false, false,
         "0 2 gap(55+) | 1 3"},
        // One record's story found twice (the record and a copy on a page):
        // both say they begin the chain, and neither goes on in the other.
        {"a second start of a chain is a story of its own", {chained(0x70, 0, 0, 0x41), chained(0, 0, 0, 0x41)}, false,
         false, "0 | 1"},
        {"a second start with the chain's records after the first",
         {chained(0x60, 0, 0x61, 0x41), chained(0, 0, 0, 0x41), chained(0x61, 0x60, 0, 0x41)}, false, false, "0 2 | 1"},
        {"a record cut short takes its place in the list", {at(0), at(2), at(3), cut(0x50)}, true, false, "0 3 1 2"},
        {"a record cut short the list does not name", {at(0), at(1), at(2), at(3), cut(0x77)}, true, false,
         "0 1 2 3 | 4"},
        {"a record cut short without its list", {at(0), at(2), cut(0x50)}, false, false, "0 gap(50) 1 gap(51+) | 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QHash<quint32, QVector<Entry>> lists;
        QVector<QVector<Entry>> found;
        if (c.withList)
            lists.insert(0x40, kList);
        if (c.listOnAPage)
            found << QVector<Entry>{{0x99, 1}} << kList;
        EXPECT_EQ(shape(RawRecoveryChains::stories(c.pieces, lists, found)).toStdString(), std::string(c.want));
    }
}

// A chain whose list is known by no id takes, among the lists found on pages,
// the one that names most of its records and their neighbours, the first of
// them on a tie; an id that very many lists name (none of them the chain's
// own by it) weighs for none.
TEST(RawRecoveryChainsTest, AChainTakesTheListFoundThatNamesMostOfIt)
{
    QVector<Entry> doubled = kList; // the same records, with other counts of characters
    for (Entry &e : doubled)
        e.characters *= 2;
    const QVector<Entry> oneOfIt{{0x50, 1}, {0x77, 1}};
    const QVector<Entry> otherChain{{0x60, 5}, {0x61, 5}};
    const QVector<Entry> sharedId{{0x55, 9}, {0x78, 9}};
    const struct {
        const char *what;
        QVector<QVector<Entry>> found;
        const char *want;
    } cases[] = {
        {"the list naming most of it, found after one naming less", {otherChain, oneOfIt, kList}, "2 1 gap(55:30) 0"},
        {"the first of two naming as much", {doubled, kList}, "2 1 gap(55:60) 0"},
        {"an id many lists name", QVector<QVector<Entry>>(70, sharedId) << kList, "2 1 gap(55:30) 0"},
        {"no list naming it: its records' own words", {otherChain}, "2 1 gap(55+) 0"},
    };
    const QVector<Piece> pieces{at(3, false), at(1, false), at(0, false)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shape(RawRecoveryChains::stories(pieces, {}, c.found)).toStdString(), std::string(c.want));
    }
}

TEST(RawRecoveryChainsTest, GapsAreWordedByWhatIsKnown)
{
    Gap known;
    known.records = {5130, 5131};
    known.allKnown = true;
    known.characters = 1024;
    EXPECT_EQ(RawRecoveryChains::gapWording(known), QStringLiteral("1024 characters (records 5130, 5131)"));
    Gap one;
    one.records = {5130};
    one.allKnown = true;
    EXPECT_EQ(RawRecoveryChains::gapWording(one), QStringLiteral("the text of record 5130"));
    one.allKnown = false;
    EXPECT_EQ(RawRecoveryChains::gapWording(one), QStringLiteral("the text of record 5130 and perhaps more"));
    Gap many;
    many.allKnown = true;
    many.characters = 7;
    for (quint32 id = 1; id <= 7; ++id)
        many.records << id;
    EXPECT_EQ(RawRecoveryChains::gapWording(many), QStringLiteral("7 characters (records 1, 2, 3, 4, 5 and 2 more)"));
    EXPECT_EQ(RawRecoveryChains::gapWording(Gap()), QStringLiteral("a part of it"));
}

// A story split off its chain as another version of one of its records is
// marked as such: raw recovery salvages it only where its text is not the
// chain's own.
TEST(RawRecoveryChainsTest, AnotherVersionOfARecordIsMarkedACopy)
{
    const QVector<Story> two = RawRecoveryChains::stories(
        {chained(0x70, 0, 0, 0x41), chained(0, 0, 0, 0x41), chained(0x71, 0, 0, 0x42)}, {}, {});
    ASSERT_EQ(two.size(), 3);
    EXPECT_FALSE(two.at(0).copy);
    EXPECT_TRUE(two.at(1).copy);
    EXPECT_FALSE(two.at(2).copy);
}
