// The master block: names of a master, the masters and spreads that use it,
// the page list with the page geometry of the spread, the byte scan over
// records it does not know, split blocks, and the scan going on after the
// nested read of the page list's first entry.
#include "IdChainTestFixture.h"

namespace {

class MasterBlock : public IdReaderFixture {};
VK_BOTH_BYTE_ORDERS(MasterBlock);

master masterEntry(quint32 id)
{
    master m;
    m.recordId = id;
    return m;
}

TEST_P(MasterBlock, AMasterOfTwoPagesBasedOnAnotherMaster)
{
    // Master A is used by master B and by spread 0x90; B has two pages.
    b.record(0x10, ClassMasterSpread, rec(0x565, zeros(32)) + masterUsers({0x11, 0x90}) + masterNames("A", "Master"));
    b.record(0x11, ClassMasterSpread, masterNames("B", "Facing") + spreadPageList({0x20, 0x21}));
    b.record(0x20, ClassPageListEntry, pageContent({0x30, 0x31}));
    b.record(0x21, ClassPageListEntry, pageContent({}));
    b.record(0x30, ClassPage, pageBlock(-612, -396));
    b.record(0x31, ClassPage, pageBlock(0, -396));
    ReadRecords &r = open();
    r.masterSpreads << masterEntry(0x10) << masterEntry(0x11);

    // A's users record comes before its names: the names are not known yet.
    Mp = 0;
    Mpage = r.masterSpreads.at(0);
    readMasterBlock(0x10);
    EXPECT_EQ(Mpage.namePrefix, QStringLiteral("A"));
    EXPECT_EQ(Mpage.baseName, QStringLiteral("Master"));
    EXPECT_TRUE(r.masterSpreads.at(1).appliedMaster.isEmpty());
    EXPECT_EQ(r.spreadIdsFromMasters, (QList<int>{0x90}));
    EXPECT_EQ(TotalSpread, 2);

    // Read again with the names known, the based-on master is named.
    readMasterBlock(0x10);
    EXPECT_EQ(r.masterSpreads.at(1).appliedMaster, QStringLiteral("A-Master"));
    EXPECT_TRUE(r.masterSpreads.at(0).appliedMaster.isEmpty());

    r.masterSpreads[0].namePrefix = Mpage.namePrefix;
    r.masterSpreads[0].baseName = Mpage.baseName;
    Mp = 1;
    Sp = -1;
    bMasterPage = true;
    Mpage = r.masterSpreads.at(1);
    readMasterBlock(0x11);
    EXPECT_EQ(Mpage.namePrefix, QStringLiteral("B"));
    EXPECT_EQ(r.spreadPageIds, (QList<int>{0x20, 0x21}));
    EXPECT_EQ(TotalPageOnSpread, 2);
    EXPECT_FALSE(bTotalPageOnSpread);
    ASSERT_EQ(r.framingPageCoords.size(), 2);
    EXPECT_NEAR(r.framingPageCoords.at(0).originX, 0.0, 1e-9);
    EXPECT_NEAR(r.framingPageCoords.at(1).originX, toCoordinate(612), 1e-9);
    EXPECT_EQ(r.framingPageCoords.at(0).spreadIndex, 1);
    EXPECT_EQ(r.framingPageCoords.at(1).spreadPageIndex, 1);
    EXPECT_FALSE(r.framingPageCoords.at(0).spreadPageFlag);
    EXPECT_DOUBLE_EQ(r.spreadOrigin.first().left, toCoordinate(-612));
    EXPECT_TRUE(onDocument());
}

TEST_P(MasterBlock, WithoutMastersEveryListedIdIsASpreadToCreate)
{
    b.record(0x10, ClassMasterSpread, masterNames("A", "Master") + masterUsers({0x11, 0x90}));
    ReadRecords &r = open();
    readMasterBlock(0x10);
    EXPECT_EQ(r.spreadIdsFromMasters, (QList<int>{0x11, 0x90}));
}

TEST_P(MasterBlock, AnEmptyBaseNameLeavesTheListedMastersAlone)
{
    b.record(0x10, ClassMasterSpread, masterNames("A", "") + masterUsers({0x11}));
    ReadRecords &r = open();
    r.masterSpreads << masterEntry(0x10) << masterEntry(0x11);
    r.masterSpreads[1].appliedMaster = QStringLiteral("kept");
    readMasterBlock(0x10);
    EXPECT_EQ(r.masterSpreads.at(1).appliedMaster, QStringLiteral("kept"));
    EXPECT_TRUE(r.spreadIdsFromMasters.isEmpty());
}

TEST_P(MasterBlock, APageListBeginningWithZeroReadsNoGeometry)
{
    b.record(0x80, ClassSpread, spreadPageList({0, 0x20, 0x21}));
    b.record(0x20, ClassPageListEntry, pageContent({0x30}));
    b.record(0x30, ClassPage, pageBlock(0, 0));
    ReadRecords &r = open();
    readMasterBlock(0x80);
    EXPECT_EQ(r.spreadPageIds, (QList<int>{0x20, 0x21}));
    EXPECT_TRUE(r.framingPageCoords.isEmpty());
    EXPECT_EQ(TotalPageOnSpread, 0);
}

TEST_P(MasterBlock, TheScanFindsRecordsInsideRecordsItDoesNotKnowAndRightAfterOnesItDoes)
{
    // An unknown record whose payload holds a page list, then a users record
    // followed at once (no gap) by a names record, as real documents store them.
    const QByteArray hidden = zeros(5) + spreadPageList({0x20});
    b.record(0x10, ClassMasterSpread,
             rec(0x7777, hidden) + masterUsers({0x90}) + masterNames("C", "Cover") + masterUsers({0x91}));
    b.record(0x20, ClassPageListEntry, pageContent({}));
    ReadRecords &r = open();
    r.masterSpreads << masterEntry(0x10);
    readMasterBlock(0x10);
    EXPECT_EQ(r.spreadPageIds, (QList<int>{0x20}));
    EXPECT_EQ(Mpage.baseName, QStringLiteral("Cover"));
    EXPECT_EQ(r.spreadIdsFromMasters, (QList<int>{0x90, 0x91}));
}

TEST_P(MasterBlock, BytesThatLookLikeARecordReachingPastTheContentAreNoRecord)
{
    // A page-list tag whose size runs past the block, then a real names record.
    b.record(0x10, ClassMasterSpread, u32(0x503) + u32(5000) + masterNames("D", "Real"));
    ReadRecords &r = open();
    readMasterBlock(0x10);
    EXPECT_EQ(Mpage.namePrefix, QStringLiteral("D"));
    EXPECT_EQ(Mpage.baseName, QStringLiteral("Real"));
    EXPECT_TRUE(r.spreadPageIds.isEmpty());
}

TEST_P(MasterBlock, TheScanGoesOnWhereItWasAfterReadingTheFirstEntry)
{
    // The first entry's pages lie on other data pages; the page list's other
    // entries and the records after it are still read from this block.
    b.record(0x80, ClassSpread, spreadPageList({0x20, 0x21, 0x22}) + masterNames("E", "After"));
    for (quint32 i = 0; i < 6; ++i)
        b.record(0x200 + i, 0x6201, zeros(1500));
    b.record(0x20, ClassPageListEntry, pageContent({0x30}));
    b.record(0x30, ClassPage, pageBlock(0, 0));
    ReadRecords &r = open();
    ASSERT_NE(b.layout().pieces[0x80][0].page, b.layout().pieces[0x30][0].page);
    readMasterBlock(0x80);
    EXPECT_EQ(r.spreadPageIds, (QList<int>{0x20, 0x21, 0x22}));
    EXPECT_EQ(r.framingPageCoords.size(), 1);
    EXPECT_EQ(Mpage.baseName, QStringLiteral("After"));
}

TEST_P(MasterBlock, ASplitSpreadBlockIsJoinedAndItsPagesAreReadFromTheDocument)
{
    b.splitRecord(0x80, ClassSpread, masterNames("S", "Split") + rec(0x7777, zeros(30)),
                  spreadPageList({0x20, 0x21}));
    b.record(0x20, ClassPageListEntry, pageContent({0x30, 0x31}));
    b.record(0x30, ClassPage, pageBlock(0, 0));
    b.record(0x31, ClassPage, pageBlock(612, 0));
    ReadRecords &r = open();
    readMasterBlock(0x80);
    EXPECT_EQ(Mpage.baseName, QStringLiteral("Split"));
    EXPECT_EQ(r.spreadPageIds, (QList<int>{0x20, 0x21}));
    EXPECT_EQ(r.framingPageCoords.size(), 2);
    EXPECT_FALSE(bRedMasBlk80Case);
    EXPECT_TRUE(onDocument());
}

TEST_P(MasterBlock, AnEntryWithoutAPageListLeavesNoCountingBehind)
{
    b.record(0x80, ClassSpread, spreadPageList({0x20}));
    b.record(0x20, ClassPageListEntry, rec(0x7777, zeros(4)));
    ReadRecords &r = open();
    readMasterBlock(0x80);
    EXPECT_FALSE(bTotalPageOnSpread);
    EXPECT_EQ(TotalPageOnSpread, 0);
    EXPECT_EQ(r.spreadPageIds, (QList<int>{0x20}));
}

TEST_P(MasterBlock, EmptyContentAndAStopReadNothing)
{
    b.record(0x10, ClassMasterSpread, QByteArray());
    b.record(0x11, ClassMasterSpread, masterNames("A", "B"));
    ReadRecords &r = open();
    readMasterBlock(0x10);
    EXPECT_TRUE(Mpage.baseName.isEmpty());
    ASSERT_TRUE(locate(0x11));
    bProsStop = true;
    r.ReadMasterBlock(blockinfo.slot, blockinfo.length);
    bProsStop = false;
    EXPECT_TRUE(Mpage.baseName.isEmpty());
}

TEST_P(MasterBlock, DamagedCountsEndAtTheRecord)
{
    b.record(0x80, ClassSpread,
             rec(0x503, zeros(8) + u32(0x7FFFFFFF) + ids({0x20})) + rec(0x3780, u32(0xFFFFFFFF) + ids({0x91})));
    b.record(0x20, ClassPageListEntry, pageContent({}));
    ReadRecords &r = open();
    readMasterBlock(0x80);
    EXPECT_EQ(r.spreadPageIds, (QList<int>{0x20}));
    EXPECT_EQ(r.spreadIdsFromMasters, (QList<int>{0x91}));
}

} // namespace
