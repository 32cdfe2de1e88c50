// The layout driver's entry test, master spread lookup and list lifecycle,
// and the page framing's walk over framingPageCoords, with every script going
// to the recorder.
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

class LayoutDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        bProsStop = false;
        resetReaderState();
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts << s;
            return true;
        });
        // Three zero pages: whatever is read there is empty.
        auto *buffer = new QBuffer;
        buffer->setData(QByteArray(3 * 4096, '\0'));
        buffer->open(QIODevice::ReadOnly);
        reader.device = buffer;
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        bProsStop = false;
        resetReaderState();
    }

    static master masterWithId(quint32 id)
    {
        master m;
        m.recordId = id;
        return m;
    }
    static BlockInfo info(quint32 id, quint16 length, quint32 key)
    {
        BlockInfo b;
        b.recordId = id;
        b.length = length;
        b.slot = 1;
        b.pageKey = key;
        return b;
    }
    static pageproblockcord framedPage(int spread, int index)
    {
        pageproblockcord p;
        p.spreadIndex = spread;
        p.spreadPageIndex = index;
        p.boundsX2 = 100;
        p.boundsY2 = 100;
        return p;
    }

    ReadRecords reader;
    QStringList scripts;
};

} // namespace

TEST_F(LayoutDriver, BlockInfoTableShorterThanTheMasterListGetsNoLayout)
{
    reader.masterSpreads = {masterWithId(1), masterWithId(2), masterWithId(3)};
    reader.blockInfoTable = {info(1, 3000, 1), info(2, 3000, 2)};
    reader.framingPageCoords = {framedPage(0, 0)};
    reader.spreadIds = {5};
    reader.ReadMasterPageBlockInfo();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(reader.masterSpreads.size(), 3); // nothing cleared either
    EXPECT_EQ(reader.framingPageCoords.size(), 1);
}

TEST_F(LayoutDriver, OnlyMasterSpreadsWhoseBlockIsFoundAreCreatedAndTakeAnIndex)
{
    // 7: no block info at all. 8: a slotted block on a data page the document
    // does not have. 9: a whole-page block, listed twice; only the first
    // entry is read.
    reader.masterSpreads = {masterWithId(7), masterWithId(8), masterWithId(9)};
    reader.blockInfoTable = {info(8, 100, 77), info(9, 3000, 1), info(9, 3000, 2)};
    reader.spreadIds = {40};
    reader.tocStyles = {tocproperty()};
    reader.ReadMasterPageBlockInfo();

    // The master spread, spread 40 (in the record-id table, without a block:
    // made with one default page) and the table of contents.
    ASSERT_EQ(scripts.size(), 3);
    EXPECT_TRUE(scripts.first().contains(QStringLiteral("masterSpreads.item(\"A-Master\")")));
    EXPECT_TRUE(scripts.at(1).contains(QStringLiteral("allowPageShuffle")));
    EXPECT_TRUE(scripts.at(2).contains(QStringLiteral("createTOC")));
    EXPECT_EQ(Mp, 1); // one master spread created
    // Lists the driver consumes are empty afterwards; spreadIds stays.
    EXPECT_TRUE(reader.masterSpreads.isEmpty());
    EXPECT_TRUE(reader.createdSpreads.isEmpty());
    EXPECT_TRUE(reader.framingPageCoords.isEmpty());
    EXPECT_TRUE(reader.tocStyles.isEmpty());
    EXPECT_EQ(reader.spreadIds, QList<int>{40});
}

TEST_F(LayoutDriver, StopRequestBeforeTheWalkWritesNothing)
{
    reader.masterSpreads = {masterWithId(9)};
    reader.blockInfoTable = {info(9, 3000, 1)};
    bProsStop = true;
    reader.ReadMasterPageBlockInfo();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(reader.masterSpreads.isEmpty()); // the end still clears
}

TEST_F(LayoutDriver, FramingWritesTheEntriesFromPageCuntOnOnce)
{
    reader.framingPageCoords = {framedPage(0, 0), framedPage(1, 0), framedPage(1, 1)};

    PageCunt = 3;
    reader.PageFraminginfo();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(PageCunt, 3);

    PageCunt = 1;
    reader.PageFraminginfo();
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_TRUE(scripts.at(0).contains(QStringLiteral("var page=myDocument.spreads.item(1).pages.item(0);\n")));
    EXPECT_TRUE(scripts.at(1).contains(QStringLiteral("var page=myDocument.spreads.item(1).pages.item(1);\n")));
    EXPECT_EQ(PageCunt, 3);
    EXPECT_EQ(PageBlockCoord.spreadPageIndex, 1); // the last page framed
    EXPECT_EQ(PageBlockCoord.columnCount, 1);

    // Called again, nothing new to frame.
    reader.PageFraminginfo();
    EXPECT_EQ(scripts.size(), 2);
}

TEST_F(LayoutDriver, MasterPagesAreFramedOnTheCurrentMasterSpread)
{
    pageproblockcord p = framedPage(5, 0);
    p.masterPageFlag = true;
    reader.framingPageCoords = {p};
    Mp = 2;
    reader.PageFraminginfo();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts.first().contains(QStringLiteral("var page=myDocument.masterSpreads.item(2).pages.item(0);\n")));
}

TEST_F(LayoutDriver, StopRequestEndsTheFramingBeforeTheNextPage)
{
    reader.framingPageCoords = {framedPage(0, 0), framedPage(0, 1)};
    ScriptBridge::setRecorder([this](const QString &s) {
        scripts << s;
        bProsStop = true;
        return true;
    });
    reader.PageFraminginfo();
    EXPECT_EQ(scripts.size(), 1);
    EXPECT_EQ(PageCunt, 2); // the entry it stopped at counts as taken
}
