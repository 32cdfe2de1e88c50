// The page index: page-offset pages, table-page kinds, record-id and
// block-info tables, page kinds from trailers, and the record index classes.
#include "support/ContainerRun.h"
#include "support/DocumentBuilder.h"
#include "support/ReaderOnBytes.h"

#include <gtest/gtest.h>

namespace {

using B = DocumentBuilder;

// One page-offset page at page 1 of a two-page buffer.
QByteArray offsetPage(quint32 v, const QList<quint32> &entries)
{
    QByteArray doc(3 * 4096, '\0');
    B::putU32(doc, 4096, v);
    for (int i = 0; i < entries.size(); ++i)
        B::putU32(doc, 4096 + 128 + 4 * i, entries[i]);
    return doc;
}

QList<quint32> run(quint32 from, int n)
{
    QList<quint32> out;
    for (int i = 0; i < n; ++i)
        out << from + quint32(i);
    return out;
}

TEST(PageIndex, PageOffsetPageEntries)
{
    struct Case { const char *name; quint32 v; QList<quint32> entries; int offsetCountBefore; QList<int> expected; };
    const QList<quint32> full = run(100, 989);
    QList<int> fullInts;
    for (quint32 e : full) fullInts << int(e);
    const Case cases[] = {
        {"V 989 wants nothing", 989, {5, 6, 7}, 0, {}},
        {"V 0 takes all 989 words", 0, full, 0, fullInts},
        {"zeros between entries are skipped, not counted", 980, {5, 0, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0,
         {5, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"a first word 0 on the run's first page counts", 980, {0, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0,
         {5, 6, 7, 8, 9, 10, 11, 12}},
        {"a first word 0 on a later page does not", 980, {0, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 5,
         {5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"V above 989 stops at the page's end", 0xFFFFFFFFu, full, 0, fullInts},
        {"V 990 with few entries ends at the page", 990, {3, 0, 4, 5}, 0, {3, 4, 5}},
        {"one wanted, first word 0", 988, {0, 0, 9}, 0, {}},
        {"count at the signed limit, first word 0", 0x800003DDu, {0, 5, 6}, 0, {5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReaderOnBytes on(offsetPage(c.v, c.entries));
        OffsetCount = c.offsetCountBefore + 1; // the caller counts the page
        on.reader.device->seek(4096);
        on.reader.ReadDataPageOffset();
        EXPECT_EQ(on.reader.typedPages, c.expected);
    }
}

TEST(PageIndex, TablePageKinds)
{
    struct Case { quint32 w0, w4, w16; int kind; }; // 0 dropped, 1 record ids, 2 block infos
    const Case cases[] = {
        {0, 0, 0, 0}, {0, 7, 7, 0}, {1, 0, 0, 1}, {300, 0, 0, 1},
        {1, 2, 3, 2}, {1, 0, 5, 0}, {1, 5, 0, 0},
    };
    QByteArray doc(8 * 4096, '\0');
    ReaderOnBytes *on = nullptr;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        B::putU32(doc, B::pageStart(i + 1), cases[i].w0);
        B::putU32(doc, B::pageStart(i + 1) + 4, cases[i].w4);
        B::putU32(doc, B::pageStart(i + 1) + 16, cases[i].w16);
    }
    on = new ReaderOnBytes(doc);
    QList<int> rit, bit;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        PageTypeInfo p;
        p.pageNumber = i + 1;
        p.key = 50 + i;
        on->reader.tablePages << p;
        if (cases[i].kind == 1) rit << i + 1;
        if (cases[i].kind == 2) bit << i + 1;
    }
    // A page listed twice is sorted once.
    on->reader.tablePages << on->reader.tablePages.at(2) << on->reader.tablePages.at(4);
    on->reader.SeprateAandBtypePage();
    EXPECT_EQ(on->reader.recordIdTablePages, rit);
    EXPECT_EQ(on->reader.blockInfoTablePages, bit);
    EXPECT_EQ(on->reader.orderedTablePages.size(), int(std::size(cases)) + 2);
    delete on;
}

TEST(PageIndex, RecordIdTableCounts)
{
    struct Case { quint64 count; int expected; };
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {254, 254}, {255, 254}, {0xFFFFFFFFFFull, 254}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        QByteArray doc(3 * 4096, '\0');
        B::putU64(doc, 4096, c.count);
        for (int i = 0; i < 255; ++i) {
            B::putU32(doc, 4096 + 8 + 16 * i, 1000 + i);
            B::putU32(doc, 4096 + 12 + 16 * i, 0x500 + i);
        }
        ReaderOnBytes on(doc);
        on.reader.recordIdTablePages << 1;
        on.reader.ReadRecordId();
        ASSERT_EQ(on.reader.recordIdTable.size(), c.expected);
        if (c.expected) {
            EXPECT_EQ(on.reader.recordIdTable.last().recordId, quint32(1000 + c.expected - 1));
            EXPECT_EQ(on.reader.recordIdTable.last().classId, quint32(0x500 + c.expected - 1));
        }
    }
}

TEST(PageIndex, BlockInfoTableCounts)
{
    struct Case { quint32 count; int expected; };
    const Case cases[] = {{0, 0}, {1, 1}, {255, 255}, {273, 273}, {274, 0}, {0xFFFFFFFFu, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        QByteArray doc(4 * 4096, '\0');
        B::putU32(doc, 4096, c.count);
        for (int i = 0; i < 273; ++i) {
            const qint64 at = 4096 + 4 + 16 * i;
            B::putU32(doc, at, 1);
            B::putU32(doc, at + 4, 2000 + i);
            B::putU16(doc, at + 8, quint16(10 + i));
            B::putU16(doc, at + 10, quint16(i));
            B::putU32(doc, at + 12, 300 + i);
        }
        ReaderOnBytes on(doc);
        on.reader.blockInfoTablePages << 1;
        on.reader.ReadDataBlockInfo();
        ASSERT_EQ(on.reader.blockInfoTable.size(), c.expected);
        if (c.expected) {
            // Entries past 255 are read from the next page as they stand.
            const BlockInfo &last = on.reader.blockInfoTable.last();
            EXPECT_EQ(last.ordinal, 1u);
            EXPECT_EQ(last.recordId, quint32(2000 + c.expected - 1));
            EXPECT_EQ(last.length, quint16(10 + c.expected - 1));
            EXPECT_EQ(last.slot, quint16(c.expected - 1));
            EXPECT_EQ(last.pageKey, quint32(300 + c.expected - 1));
        }
    }
}

TEST(PageIndex, TablesAcrossSeveralPagesKeepTheirOrder)
{
    B b;
    b.recordIdsPerPage(3).blockInfosPerPage(2);
    QList<quint32> classes = {0x1401, 0x0501, 0x2202, 0x13505, 0x1401, 0x0501, 0x2202, 0x13505, 0xCA18};
    for (int i = 0; i < classes.size(); ++i)
        b.record(quint32(0x100 + i), classes[i], QByteArray(8 + i, char('a' + i)));
    const QByteArray doc = b.build();
    const ContainerRun r = openContainer(doc);
    ASSERT_EQ(r.outcome(), "indexed");
    EXPECT_EQ(r.recordIdTablePages, b.layout().recordIdTablePages);
    EXPECT_EQ(r.blockInfoTablePages, b.layout().blockInfoTablePages);
    ASSERT_EQ(r.recordIdTable.size(), classes.size());
    ASSERT_EQ(r.blockInfoTable.size(), classes.size());
    for (int i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(r.recordIdTable[i].recordId, quint32(0x100 + i));
        EXPECT_EQ(r.recordIdTable[i].classId, classes[i]);
        EXPECT_EQ(r.blockInfoTable[i].recordId, quint32(0x100 + i));
        EXPECT_EQ(r.blockInfoTable[i].length, quint16(4 + 8 + i));
    }
    ASSERT_EQ(r.masterSpreads.size(), 2);
    EXPECT_EQ(r.masterSpreads[0].recordId, 0x100u);
    EXPECT_EQ(r.masterSpreads[1].recordId, 0x104u);
    EXPECT_TRUE(r.masterSpreads[0].baseName.isEmpty());
    EXPECT_EQ(r.spreadIds, (QList<int>{0x101, 0x105}));
    EXPECT_EQ(ScreenModeId, 0x106u) << "the later document-preferences record wins";
    EXPECT_EQ(r.hyperlinkRecordIds, (QList<int>{0x103, 0x107}));
    EXPECT_EQ(r.run.pageOffsetPages, 1);
    EXPECT_EQ(r.pageOffsetPagesAfter, 0) << "OpenFile clears the page-offset pages at its end";
}

TEST(PageIndex, PageKindsFromTrailers)
{
    B b;
    b.record(1, 0x1401, QByteArray(10, 'x'))
        .extraTypedPage(7, 900)  // id-list page
        .extraTypedPage(8, 901)  // data page of kind 8
        .extraTypedPage(8, 901)  // the same key again: listed twice
        .extraTypedPage(3, 902)  // not used
        .extraTypedPage(0, 0);
    const ContainerRun r = openContainer(b.build());
    ASSERT_EQ(r.outcome(), "indexed");
    ASSERT_EQ(r.idListPages.size(), 1);
    EXPECT_EQ(r.idListPages[0].key, 900u);
    int kind8 = 0;
    for (const PageTypeInfo &p : r.dataPages)
        kind8 += p.key == 901;
    EXPECT_EQ(kind8, 2);
    EXPECT_EQ(r.dataPages.size(), b.layout().dataPages.size() + 2);
    EXPECT_EQ(r.typedPages.size(), b.layout().typedPages.size());
}

TEST(PageIndex, EmptyStagesProposeRawRecovery)
{
    B b;
    b.record(1, 0x1401, QByteArray(10, 'x')).record(2, 0x0501, QByteArray(10, 'y'));
    const QByteArray good = b.build();
    const B::Layout layout = b.layout();

    // Each case damages one stage; scripts says whether the target document
    // was made before the walk ended.
    struct Case { const char *name; std::function<void(QByteArray &)> damage; int scripts; };
    const Case cases[] = {
        // The root's own pair page would still be read as the last save's
        // page-offset page: it lists nothing either.
        {"root index lists nothing", [&](QByteArray &d) {
             B::putU32(d, B::pageStart(layout.rootPage) + 128, 0);
             B::putU32(d, B::pageStart(8), 989);
         }, 0},
        {"page-offset page lists nothing", [&](QByteArray &d) { B::putU32(d, B::pageStart(8), 989); }, 2},
        {"no trailer of a used kind", [&](QByteArray &d) {
             for (int p : layout.typedPages) B::putU32(d, B::pageStart(p) + 4084, 3);
         }, 2},
        {"no record-id table page", [&](QByteArray &d) {
             for (int p : layout.recordIdTablePages) B::putU32(d, B::pageStart(p), 0);
         }, 2},
        {"no block-info table page", [&](QByteArray &d) {
             for (int p : layout.blockInfoTablePages) B::putU32(d, B::pageStart(p) + 4, 0);
         }, 2},
        {"no master spread", [&](QByteArray &d) {
             B::putU32(d, B::pageStart(layout.recordIdTablePages[0]) + 12, 0x0501);
         }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray doc = good;
        c.damage(doc);
        const ContainerRun r = openContainer(doc);
        EXPECT_EQ(r.outcome(), "raw_recovery_proposed");
        EXPECT_TRUE(bTryRawRecovery);
        EXPECT_EQ(r.run.scripts.size(), c.scripts);
        EXPECT_FALSE(r.run.layoutHandOver);
        EXPECT_TRUE(r.run.messages.isEmpty());
    }
}

TEST(PageIndex, RootWith989WordsAndRepeatedPagesStaysBounded)
{
    B b;
    b.record(1, 0x1401, QByteArray(10, 'x')).record(2, 0x0501, QByteArray(10, 'y'));
    QByteArray doc = b.build();
    // 989 non-zero words, all naming the one page-offset page: every typed
    // page is listed 989 times, yet each table page is read once.
    for (int i = 0; i < 989; ++i)
        B::putU32(doc, B::pageStart(b.layout().rootPage) + 128 + 4 * i, 8);
    const ContainerRun r = openContainer(doc);
    EXPECT_EQ(r.run.pageOffsetPages, 989);
    EXPECT_EQ(r.typedPages.size(), 989 * b.layout().typedPages.size());
    EXPECT_EQ(r.recordIdTable.size(), 2);
    EXPECT_EQ(r.blockInfoTable.size(), 2);
    EXPECT_EQ(r.outcome(), "indexed");
}

TEST(RecordIndex, GetMasterPageIdResetsTheWorkObjectAndHonoursStop)
{
    ReaderOnBytes on(QByteArray(4096, '\0'));
    Mpage.recordId = 77;
    Mpage.baseName = QStringLiteral("stale");
    // Left by the document read before, whose preferences record it named;
    // this one has none (and a record of that id of another class).
    ScreenModeId = 6;
    on.reader.recordIdTable << RecordIdInfo{5, 0x1401} << RecordIdInfo{6, 0x0501};
    bProsStop = true;
    on.reader.GetMasterPageId();
    EXPECT_EQ(Mpage.recordId, 0u);
    EXPECT_TRUE(Mpage.baseName.isEmpty());
    EXPECT_EQ(ScreenModeId, 0u);
    EXPECT_TRUE(on.reader.masterSpreads.isEmpty());
    EXPECT_TRUE(on.reader.spreadIds.isEmpty());
    bProsStop = false;
    on.reader.GetMasterPageId();
    ASSERT_EQ(on.reader.masterSpreads.size(), 1);
    EXPECT_EQ(on.reader.masterSpreads[0].recordId, 5u);
    EXPECT_EQ(on.reader.spreadIds, QList<int>{6});
    EXPECT_EQ(ScreenModeId, 0u);
}

} // namespace

namespace {

// A data page whose trailer (its kind and key) was written over is found by
// no key. The one such page is the data page of the one key the block table
// names that no page has, when its blocks, walked from its start (its slot
// table may be gone too), hold a piece placed there; never a guess among
// two such pages, nor a page that holds no such piece.
TEST(PageIndex, ADataPageWhoseTrailerWasWrittenOverIsTheOneKeyNoPageNames)
{
    struct Case {
        const char *name;
        QList<quint32> trailersLost; // records whose data page loses its trailer
        bool blocksWiped;            // the page of 0x31 loses its first block's header as well
        bool taken;                  // that page is read as the data page of its key
    };
    const Case cases[] = {
        {"one trailer lost", {0x31}, false, true},
        {"two trailers lost", {0x30, 0x31}, false, false},
        {"the page's blocks wiped too", {0x31}, true, false},
    };
    for (const auto order : {B::Order::Little, B::Order::Big}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (order == B::Order::Big ? ", big-endian" : ", little-endian"));
            B b(order);
            b.record(1, 0x1401, QByteArray(10, 'x')).record(2, 0x0501, QByteArray(10, 'y'))
                .record(0x30, 0x0301, B::filler(2400, 'a')).record(0x31, 0x0301, B::filler(2400, 'b'));
            QByteArray doc = b.build();
            const B::Piece p = b.layout().pieces[0x31][0];
            ASSERT_NE(b.layout().pieces[0x30][0].page, p.page);
            for (const quint32 id : c.trailersLost) {
                const qint64 page = B::pageStart(b.layout().pieces[id][0].page);
                B::putU32(doc, page + B::TrailerOffset, 0);
                B::putU32(doc, page + B::TrailerOffset + 4, 0);
                for (int at = 3400; at < B::SlotTableTop + 4; at += 4)
                    B::putU32(doc, page + at, 0);
            }
            if (c.blocksWiped)
                B::putU32(doc, B::pageStart(p.page) + p.blockOffset, 0);
            const ContainerRun r = openContainer(doc);
            bool taken = false;
            for (const PageTypeInfo &info : r.dataPages)
                taken = taken || (info.pageNumber == p.page && info.key == p.key);
            EXPECT_EQ(taken, c.taken);
            EXPECT_EQ(r.repairNotes.filter(QStringLiteral("is read as the data page the block table names by key %1")
                                               .arg(p.key))
                          .size(),
                      c.taken ? 1 : 0)
                << r.repairNotes.join(QLatin1Char('\n')).toStdString();
        }
    }
}

} // namespace
