// The page content block: a page's items, a spread's pages and their
// geometry relative to the spread, layers read once and their colours, the
// table-of-contents reference, split blocks read in memory, and the position
// each nested read comes back to.
#include "IdChainTestFixture.h"

namespace {

class PageContentBlock : public IdReaderFixture {};
VK_BOTH_BYTE_ORDERS(PageContentBlock);

TEST_P(PageContentBlock, APageOnTwoLayersListsItsObjectsAndCreatesEachLayerOnce)
{
    // One page-list entry per layer: its layer reference, then its objects.
    b.record(0x20, ClassPageListEntry, layerRef(0x40) + pageContent({0x101, 0x102}));
    b.record(0x21, ClassPageListEntry, layerRef(0x41) + pageContent({0x103}));
    b.record(0x22, ClassPageListEntry, layerRef(0x40) + pageContent({0x104}));
    b.record(0x40, ClassLayer, layerRecord("Text", 0x50));
    b.record(0x41, ClassLayer, layerRecord("Images", 0x51, /*visible=*/false));
    b.record(0x50, 0x1F01, layerColor(0.5, 0.25, 1.0));
    ReadRecords &r = open();

    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101, 0x102}));
    ASSERT_EQ(r.currentLayers.size(), 1);
    EXPECT_STREQ(r.currentLayers.first().name, "Text");
    EXPECT_EQ(r.currentLayers.first().layerId, 0x40u);
    EXPECT_EQ(r.currentLayers.first().colorId, 0x50u);
    EXPECT_TRUE(r.currentLayers.first().visible);
    EXPECT_TRUE(r.currentLayers.first().ignoreWrap);
    EXPECT_TRUE(ActiveLayerName.isEmpty()); // a layer read for the first time is not yet selected

    readBlockOffset(0x21);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101, 0x102, 0x103}));
    ASSERT_EQ(r.allLayers.size(), 2);
    EXPECT_STREQ(r.allLayers.at(1).name, "Images");
    EXPECT_FALSE(r.allLayers.at(1).visible);

    // The same layer again: not read again, only selected.
    readBlockOffset(0x22);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101, 0x102, 0x103, 0x104}));
    EXPECT_EQ(r.allLayers.size(), 2);
    EXPECT_TRUE(r.currentLayers.isEmpty());
    EXPECT_EQ(ActiveLayerName, QStringLiteral("Text"));
    EXPECT_TRUE(onDocument());
}

TEST_P(PageContentBlock, ALayerIsToldAsFoundTheFirstTimeItIsRead)
{
    b.record(0x20, ClassPageListEntry, layerRef(0x40) + pageContent({0x101}));
    b.record(0x21, ClassPageListEntry, layerRef(0x40) + pageContent({0x102}));
    b.record(0x40, ClassLayer, layerRecord("Text", 0x50));
    b.record(0x50, 0x1F01, layerColor(0.5, 0.25, 1.0));
    ReadRecords &r = open();
    RecordedFindings recorded;
    r.found = &recorded;

    readBlockOffset(0x20);
    ASSERT_EQ(recorded.findings.size(), 1);
    EXPECT_EQ(recorded.findings.first().kind, RecordedFindings::Layer);
    readBlockOffset(0x21); // only selected: nothing more to make
    EXPECT_EQ(recorded.findings.size(), 1);
}

TEST_P(PageContentBlock, ALayerColourReplacesTheColourList)
{
    b.record(0x50, 0x1F01, layerColor(0.5, 0.25, 1.0));
    ReadRecords &r = open();
    r.colorList << RgbColor() << RgbColor();
    r.colorList[0].name = QStringLiteral("old");
    readBlockOffset(0x50);
    ASSERT_EQ(r.colorList.size(), 1);
    const RgbColor &c = r.colorList.first();
    EXPECT_DOUBLE_EQ(c.colorValue1, 0.5);
    EXPECT_DOUBLE_EQ(c.colorValue2, 0.25);
    EXPECT_DOUBLE_EQ(c.colorValue3, 1.0);
    EXPECT_EQ(c.colorValue4, 0.0);
    EXPECT_EQ(c.space, 0u);
    EXPECT_EQ(c.model, 0u);
    EXPECT_TRUE(c.name.isEmpty());
}

TEST_P(PageContentBlock, RecordsAreSteppedByTheirSizes)
{
    // An unknown record of size 0, then the page's content; ids of 0 are kept.
    b.record(0x20, ClassPage, rec(0x7777, QByteArray()) + pageContent({0x101, 0, 0x102}) + pageContent({}));
    ReadRecords &r = open();
    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101, 0, 0x102}));
}

TEST_P(PageContentBlock, ContentShorterThanARecordHeaderReadsNothing)
{
    b.record(0x20, ClassPage, pageContent({0x101}));
    ReadRecords &r = open();
    ASSERT_TRUE(locate(0x20));
    const qint64 content = r.device->pos() + b.layout().pieces[0x20][0].blockOffset + 4;
    r.device->seek(content);
    r.ReadBlockOffset(0, 7);
    EXPECT_TRUE(r.pageObjectIds.isEmpty());
    r.device->seek(content);
    r.ReadBlockOffset(0, quint16(pageContent({0x101}).size()));
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101}));
}

TEST_P(PageContentBlock, TheFirstPageListEntryOfASpreadPlacesItsPagesRelativeToTheSpread)
{
    // Three pages at lefts 1224, 0 and 612 (points), tops 10 and 0.
    b.record(0x20, ClassPageListEntry, pageContent({0x30, 0x31, 0x32}) + layerRef(0x40));
    b.record(0x30, ClassPage, pageBlock(1224, 10));
    b.record(0x31, ClassPage, pageBlock(0, 0));
    b.record(0x32, ClassPage, pageBlock(612, 0));
    b.record(0x40, ClassLayer, layerRecord("never read", 0));
    ReadRecords &r = open();
    Sp = 3;
    Mp = 99;
    SpreadPageIndex = 0;
    bTotalPageOnSpread = true;
    readBlockOffset(0x20);

    EXPECT_EQ(TotalPageOnSpread, 3);
    EXPECT_FALSE(bTotalPageOnSpread);
    ASSERT_EQ(r.spreadOrigin.size(), 1);
    EXPECT_DOUBLE_EQ(r.spreadOrigin.first().left, 0.0);
    EXPECT_DOUBLE_EQ(r.spreadOrigin.first().top, 0.0);
    ASSERT_EQ(r.framingPageCoords.size(), 3);
    // In the order the pages were read, each relative to the smallest left and top.
    EXPECT_DOUBLE_EQ(r.framingPageCoords.at(0).originX, toCoordinate(1224));
    EXPECT_DOUBLE_EQ(r.framingPageCoords.at(0).originY, toCoordinate(10));
    EXPECT_DOUBLE_EQ(r.framingPageCoords.at(1).originX, 0.0);
    EXPECT_DOUBLE_EQ(r.framingPageCoords.at(2).originX, toCoordinate(612));
    EXPECT_EQ(r.framingPageCoords.at(2).spreadPageIndex, 2);
    EXPECT_EQ(r.framingPageCoords.at(0).spreadIndex, 3);
    EXPECT_DOUBLE_EQ(r.framingPageCoords.at(1).boundsX2, toCoordinate(612));
    EXPECT_TRUE(r.pageLefts.isEmpty());
    EXPECT_TRUE(r.pageTops.isEmpty());
    EXPECT_TRUE(r.pageCoordsForLeft.isEmpty());
    // Nothing after the page list is read, and no page id becomes a page item.
    EXPECT_TRUE(r.allLayers.isEmpty());
    EXPECT_TRUE(r.pageObjectIds.isEmpty());
}

TEST_P(PageContentBlock, ThePagesOfASpreadWithNegativeLeftsStartAtTheSpreadOrigin)
{
    b.record(0x20, ClassPageListEntry, pageContent({0x30, 0x31}));
    b.record(0x30, ClassPage, pageBlock(-612, -396));
    b.record(0x31, ClassPage, pageBlock(0, -396));
    ReadRecords &r = open();
    bTotalPageOnSpread = true;
    readBlockOffset(0x20);
    ASSERT_EQ(r.framingPageCoords.size(), 2);
    EXPECT_DOUBLE_EQ(r.spreadOrigin.first().left, toCoordinate(-612));
    EXPECT_DOUBLE_EQ(r.spreadOrigin.first().top, toCoordinate(-396));
    EXPECT_NEAR(r.framingPageCoords.at(0).originX, 0.0, 1e-9);
    EXPECT_NEAR(r.framingPageCoords.at(1).originX, toCoordinate(612), 1e-9);
    EXPECT_NEAR(r.framingPageCoords.at(1).originY, 0.0, 1e-9);
}

TEST_P(PageContentBlock, TheFirstEntryOfACountedSpreadIsNotReadAgain)
{
    b.record(0x20, ClassPageListEntry, pageContent({0x30}));
    b.record(0x30, ClassPage, pageBlock(0, 0));
    ReadRecords &r = open();
    bDoneCountPageOnSpread = true;
    readBlockOffset(0x20);
    EXPECT_TRUE(r.pageObjectIds.isEmpty());
    EXPECT_TRUE(r.framingPageCoords.isEmpty());
}

TEST_P(PageContentBlock, AfterEachNestedReadTheBlockGoesOnWhereItWas)
{
    // The layer reference leads to another page of the document; the records
    // after it must still be read from this block.
    b.record(0x20, ClassPageListEntry, layerRef(0x40) + rec(0x7777, zeros(12)) + pageContent({0x101, 0x102}));
    for (quint32 i = 0; i < 6; ++i)
        b.record(0x200 + i, ClassItem, zeros(1500)); // pushes the layer onto another data page
    b.record(0x40, ClassLayer, layerRecord("Far", 0x50));
    b.record(0x50, 0x1F01, layerColor(1, 0, 0));
    ReadRecords &r = open();
    ASSERT_NE(b.layout().pieces[0x20][0].page, b.layout().pieces[0x40][0].page);
    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101, 0x102}));
    ASSERT_EQ(r.allLayers.size(), 1);
    EXPECT_STREQ(r.allLayers.first().name, "Far");
}

TEST_P(PageContentBlock, ASplitBlockIsReadWholeAndTheDocumentIsTheInputAfterwards)
{
    // The layer reference sits in the first piece, the page items in the second.
    const QByteArray first = layerRef(0x40) + rec(0x7777, zeros(40));
    const QByteArray second = pageContent({0x101, 0x102, 0x103});
    b.splitRecord(0x20, ClassPageListEntry, first, second);
    b.record(0x40, ClassLayer, layerRecord("Split", 0));
    ReadRecords &r = open();
    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101, 0x102, 0x103}));
    ASSERT_EQ(r.allLayers.size(), 1);
    EXPECT_STREQ(r.allLayers.first().name, "Split");
    EXPECT_TRUE(onDocument());
    EXPECT_EQ(r.device->pos(), 0);
}

TEST_P(PageContentBlock, ASplitBlockOfThreePiecesIsReadWhole)
{
    b.splitRecord(0x20, ClassPageListEntry,
                  {layerRef(0x40) + rec(0x7777, zeros(40)), rec(0x7777, zeros(80)), pageContent({0x101, 0x102, 0x103})});
    b.record(0x40, ClassLayer, layerRecord("Chain", 0));
    ReadRecords &r = open();
    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101, 0x102, 0x103}));
    ASSERT_EQ(r.allLayers.size(), 1);
    EXPECT_STREQ(r.allLayers.first().name, "Chain");
    EXPECT_TRUE(onDocument());
}

TEST_P(PageContentBlock, ASplitSpreadEntryReadsItsPagesFromTheDocument)
{
    b.splitRecord(0x20, ClassPageListEntry, rec(0x7777, zeros(60)), pageContent({0x30, 0x31}));
    b.record(0x30, ClassPage, pageBlock(0, 0));
    b.record(0x31, ClassPage, pageBlock(612, 0));
    ReadRecords &r = open();
    bTotalPageOnSpread = true;
    readBlockOffset(0x20);
    ASSERT_EQ(r.framingPageCoords.size(), 2);
    EXPECT_DOUBLE_EQ(r.framingPageCoords.at(1).originX, toCoordinate(612));
    EXPECT_TRUE(onDocument());
}

TEST_P(PageContentBlock, ALayerThatNamesItselfIsReadOnce)
{
    // The layer's own block refers back to the layer before its layer record.
    b.record(0x40, ClassLayer, layerRef(0x40) + layerRecord("Loop", 0));
    b.record(0x20, ClassPageListEntry, layerRef(0x40) + pageContent({0x101}));
    ReadRecords &r = open();
    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101}));
    ASSERT_EQ(r.allLayers.size(), 1);
    EXPECT_STREQ(r.allLayers.first().name, "Loop");
}

TEST_P(PageContentBlock, TwoLayersThatNameEachOtherEnd)
{
    b.record(0x40, ClassLayer, layerRef(0x41) + layerRecord("A", 0));
    b.record(0x41, ClassLayer, layerRef(0x40) + layerRecord("B", 0));
    b.record(0x20, ClassPageListEntry, layerRef(0x40) + pageContent({0x101}));
    ReadRecords &r = open();
    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101}));
    EXPECT_EQ(r.allLayers.size(), 2);
}

TEST_P(PageContentBlock, ALongRunOfLayersNamingTheNextIsCutAtTheNestingBound)
{
    // Each layer block refers to the next one before its own layer record:
    // every reference nests one level deeper.
    const int layers = 60;
    for (int i = 0; i < layers; ++i)
        b.record(0x1000 + i, ClassLayer, layerRef(0x1000 + i + 1) + layerRecord("L", 0));
    b.record(0x20, ClassPageListEntry, layerRef(0x1000) + pageContent({0x101}));
    ReadRecords &r = open();
    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101}));
    EXPECT_GT(r.allLayers.size(), 10);
    EXPECT_LT(r.allLayers.size(), layers);
    EXPECT_TRUE(onDocument());
}

TEST_P(PageContentBlock, DamagedCountsAndSizesStayInsideTheBlock)
{
    // A count far beyond the ids present, a name longer than its field, and
    // a record whose size runs past the block.
    QByteArray longName(400, 'n');
    b.record(0x20, ClassPage, rec(0x303, zeros(8) + u32(0xFFFFFFFFu) + ids({0x101, 0x102})));
    b.record(0x40, ClassLayer, layerRecord(longName, 0) + layerColor(1, 1, 1));
    b.record(0x21, ClassPage, pageContent({0x105}) + u32(0x303) + u32(2000) + ids({1, 2, 3}));
    ReadRecords &r = open();
    readBlockOffset(0x20);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101, 0x102}));
    readBlockOffset(0x40);
    ASSERT_EQ(r.currentLayers.size(), 1);
    EXPECT_EQ(qstrlen(r.currentLayers.first().name), 254u);
    EXPECT_EQ(r.colorList.size(), 1); // read from the right place after the long name
    r.pageObjectIds.clear();
    readBlockOffset(0x21);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x105}));
}

TEST_P(PageContentBlock, ATableOfContentsReferenceFollowsItsChain)
{
    QByteArray toc = rec(0x2848, u32(0) + zeros(108) + u32(0x60) + zeros(4));
    b.record(0x20, ClassPage, toc + pageContent({0x101}));
    b.record(0x60, 0x1234, chainNext(0x61));
    ReadRecords &r = open();
    readBlockOffset(0x20);
    EXPECT_EQ(NextId, 0x61u);
    EXPECT_EQ(r.pageObjectIds, (QList<int>{0x101}));
}

TEST_P(PageContentBlock, AStopRequestReadsNothing)
{
    b.record(0x20, ClassPage, pageContent({0x101}));
    ReadRecords &r = open();
    ASSERT_TRUE(locate(0x20));
    bProsStop = true;
    r.ReadBlockOffset(blockinfo.slot, blockinfo.length);
    bProsStop = false;
    EXPECT_TRUE(r.pageObjectIds.isEmpty());
}

TEST_P(PageContentBlock, ABlockInSlotZeroIsFoundThroughTheSlotTable)
{
    // Real documents keep blocks in slot 0 too; a lookup leaves the device at
    // the data page with slot 0.
    b.record(0x20, ClassPage, pageContent({0x101}));
    ReadRecords &r = open();
    const DocumentBuilder::Piece piece = b.layout().pieces[0x20][0];
    ASSERT_TRUE(locate(0x20));
    const qint64 pageStart = r.device->pos();
    // Move the block's slot-table entry to slot 0 and renumber its header.
    QByteArray bytes = b.build();
    DocumentBuilder::putU32(bytes, pageStart + 4060, quint32(piece.blockOffset));
    DocumentBuilder::putU16(bytes, pageStart + piece.blockOffset + 2, 0);
    on = std::make_unique<ReaderOnBytes>(bytes);
    bBigEndian = bigEndian();
    ReadRecords &r2 = on->reader;
    r2.dataPages << PageTypeInfo{piece.page, piece.key};
    r2.device->seek(pageStart);
    r2.ReadBlockOffset(0, piece.length);
    EXPECT_EQ(r2.pageObjectIds, (QList<int>{0x101}));
}

} // namespace
