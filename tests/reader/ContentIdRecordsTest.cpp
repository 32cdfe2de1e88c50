// The dispatcher's content-id and id-list records: where each id goes
// (reference list, story lists, group, inner, media and graphic lists), the
// positional list, the linked media path, and damaged counts.
#include "reader/BlockWalk.h"
#include "../reader/DispatcherTestFixture.h"

namespace {

class ContentIdRecords : public DispatcherFixture {
protected:
    QByteArray idList(quint32 tag, int skipped, const QList<quint32> &ids) const
    {
        QByteArray p = zeros(skipped) + u32(quint32(ids.size()));
        for (quint32 id : ids)
            p += u32(id);
        return rec(tag, p);
    }
    QList<QList<qint32>> storyLists() const
    {
        QList<QList<qint32>> out;
        for (const idStruct &s : reader->storyIdLists)
            out << s.ids;
        return out;
    }
};
VK_BOTH_BYTE_ORDERS(ContentIdRecords);

TEST_P(ContentIdRecords, AGroupsChildrenAreItsMembers)
{
    bGroupFrameCount = true;
    walk(idList(0x15B, 8, {5, 0, 7}));
    EXPECT_EQ(reader->groupMemberIds, (QList<int>{5, 7}));
    EXPECT_TRUE(reader->storyIdLists.isEmpty());
    EXPECT_FALSE(bGroupFrameCount);
}

TEST_P(ContentIdRecords, ChildrenOfAnObjectAreItsReferencesAndChildrenInsideAFrameAreInner)
{
    walk(idList(0x15B, 8, {5, 6}));
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{5, 6}}));

    reader->storyIdLists.clear();
    bImageInBox = true;
    bGroupFrameCount = true;
    walk(idList(0x15B, 8, {8, 0, 9}));
    EXPECT_EQ(reader->innerChildIds, (QList<unsigned int>{8, 9}));
    EXPECT_TRUE(bGroupFrameCount); // kept for the group that holds the frame
    EXPECT_TRUE(reader->storyIdLists.isEmpty());
}

// Each shared reference hands its id on at once; an entry never repeats the
// ids handed on before it (the object loop reads each record once), so a
// block of many references gives as many ids, not their square.
TEST_P(ContentIdRecords, EachSharedReferenceHandsOnTheIdsNotHandedOnBefore)
{
    walk(rec(0x211, u32(10)) + rec(0xCA24, u32(11)) + rec(0x10442, u32(0)));
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{10}, {11}}));

    reader->storyIdLists.clear();
    QByteArray many;
    for (quint32 id = 1; id <= 2000; ++id)
        many += rec(0x211, u32(id));
    walk(many);
    int handedOn = 0;
    for (const QList<qint32> &ids : storyLists())
        handedOn += ids.size();
    EXPECT_EQ(handedOn, 2000);
}

TEST_P(ContentIdRecords, ATextFrameReferenceIsKeptForTheEndOfTheBlock)
{
    walk(rec(0x2AB, u32(0x44)));
    // Handed over once, by the end of the block.
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{0x44}}));
}

TEST_P(ContentIdRecords, GroupItemsSkipEightBytesBeforeEachId)
{
    QByteArray p = zeros(8) + u32(2) + zeros(8) + u32(21) + zeros(8) + u32(22);
    bGroupFrameCount = true;
    walk(rec(0x14526, p));
    EXPECT_EQ(reader->groupMemberIds, (QList<int>{21, 22}));
    bGroupFrameCount = false;
    walk(rec(0x14526, p));
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{21, 22}}));
}

TEST_P(ContentIdRecords, MediaIdsAreReadOnlyForMoviesAndSounds)
{
    const QByteArray list = idList(0x8CBC, 4, {31, 32});
    walk(list);
    EXPECT_TRUE(reader->storyIdLists.isEmpty());
    EXPECT_TRUE(reader->mediaIds.isEmpty());

    bVedioFile = true;
    walk(list);
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{31, 32}}));
    bImageInBox = true;
    walk(list);
    EXPECT_EQ(reader->mediaIds, (QList<unsigned int>{31, 32}));
    bVedioFile = false;
}

TEST_P(ContentIdRecords, SingleIdsGoToTheInnerListsInsideAFrame)
{
    const QByteArray content = rec(0x8C9B, zeros(8) + u32(41)) + rec(0x170D, u32(42)) + rec(0x119, u32(43));
    walk(content);
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{41}, {42}, {43}}));
    EXPECT_TRUE(bImage);

    reader->storyIdLists.clear();
    bImage = false;
    walk(idList(0x2C8, 8, {51, 0}) + content);
    EXPECT_TRUE(bImageInBox);
    EXPECT_EQ(reader->imageInBoxIds, (QList<int>{51}));
    EXPECT_EQ(reader->mediaIds, (QList<unsigned int>{41}));
    EXPECT_EQ(reader->placedGraphicIds, (QList<int>{42}));
    EXPECT_EQ(reader->imageIds, (QList<unsigned int>{43}));
    EXPECT_FALSE(bImage);
    EXPECT_TRUE(reader->storyIdLists.isEmpty());
}

// The positional list: slot 0, then slot 2 for slot 1, then a slot that
// names a record of class 0xBF1F (the id follows it) or 0x2A3 (the id itself).
TEST_P(ContentIdRecords, ThePositionalListReadsItsSlotsOutOfOrder)
{
    struct Case {
        const char *what;
        QList<quint32> words;
        quint32 classOfThird;
        QList<qint32> expected;
    };
    const QList<Case> cases = {
        {"two slots", {0xA, 0xB, 0xE}, 0, {0x1, 0xA, 0xE}},
        // After the record of class 0xBF1F or 0x2A3 the cursor is back at
        // slot 1, so slot 3 reads B; otherwise it reads on after the record.
        {"an id after a 0xBF1F record", {0xA, 0xB, 0xE, 0x30, 0x31}, 0xBF1F, {0x1, 0xA, 0xE, 0x31, 0xB}},
        {"a 0x2A3 record", {0xA, 0xB, 0xE, 0x30, 0x31}, 0x2A3, {0x1, 0xA, 0xE, 0x30, 0xB}},
        {"another class", {0xA, 0xB, 0xE, 0x30, 0x31, 0x32, 0x33, 0x34}, 0x1234, {0x1, 0xA, 0xE, 0x30, 0x31}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reader->storyIdLists.clear();
        reader->recordIdTable.clear();
        if (c.classOfThird)
            reader->recordIdTable << RecordIdInfo{0x30, c.classOfThird};
        const quint32 count = c.words.size() == 3 ? 2 : 4;
        QByteArray p = zeros(6) + u32(1) + u32(count);
        for (quint32 s : c.words)
            p += u32(s);
        walk(rec(0x223, p) + rec(0x211, u32(0x77)));
        ASSERT_EQ(reader->storyIdLists.size(), 2);
        EXPECT_EQ(reader->storyIdLists.first().ids, c.expected);
        // The record after the list is still found.
        EXPECT_EQ(reader->storyIdLists.last().ids.last(), 0x77);
    }
}

TEST_P(ContentIdRecords, APositionalListWithoutRoomForSlotsHasOnlyItsLeadingId)
{
    walk(rec(0x223, zeros(6) + u32(3) + zeros(3)));
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{3}}));
}

TEST_P(ContentIdRecords, ALinkedMediaPathIsPlacedOrKeptForItsFrame)
{
    reader->mediaIds << 99;
    const QByteArray path("/media/clip.mp4");
    const QByteArray link = rec(0x8C92, zeros(1) + u32(quint32(path.size())) + path + zeros(3));
    bImageInBox = true;
    walk(link + rec(0x211, u32(5)));
    EXPECT_EQ(reader->mediaLinks, QList<QString>{QString::fromLatin1(path)});
    EXPECT_TRUE(reader->mediaIds.isEmpty());
    EXPECT_TRUE(bMediaInTxt);

    // Placed at once outside a frame (nothing kept), and the walk goes on.
    bImageInBox = false;
    bMediaInTxt = false;
    reader->mediaLinks.clear();
    reader->storyIdLists.clear();
    walk(link + rec(0x211, u32(5)));
    EXPECT_TRUE(reader->mediaLinks.isEmpty());
    EXPECT_TRUE(bMediaInTxt);
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{5}}));

    // An empty path keeps nothing but still clears the media ids.
    reader->mediaIds << 98;
    bMediaInTxt = false;
    walk(rec(0x8C92, zeros(1) + u32(0)));
    EXPECT_TRUE(reader->mediaIds.isEmpty());
    EXPECT_TRUE(bMediaInTxt);
}

TEST_P(ContentIdRecords, AMediaLinkOutsideAFrameIsToldAsFoundWithItsPath)
{
    // Without the rebuild listening, the walk still tells what it found, at
    // the link, and only for media that is not kept for a frame.
    RecordedFindings recorded;
    reader->found = &recorded;
    const QByteArray path("/media/clip.mp4");
    const QByteArray link = rec(0x8C92, zeros(1) + u32(quint32(path.size())) + path + zeros(3));
    bImageInBox = true;
    walk(link);
    EXPECT_TRUE(recorded.findings.isEmpty());

    bImageInBox = false;
    walk(link + rec(0x211, u32(5)));
    ASSERT_EQ(recorded.findings.size(), 1);
    EXPECT_EQ(recorded.findings.first().kind, RecordedFindings::Media);
    EXPECT_EQ(recorded.findings.first().path, QString::fromLatin1(path));
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{5}})); // the walk went on
}

TEST_P(ContentIdRecords, CountsBeyondTheRecordReadOnlyWhatItHolds)
{
    bGroupFrameCount = true;
    walk(rec(0x15B, zeros(8) + u32(0xFFFFFFFF) + u32(5) + u32(6)) + rec(0x211, u32(7)));
    EXPECT_EQ(reader->groupMemberIds, (QList<int>{5, 6}));
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{7}}));

    reader->storyIdLists.clear();
    walk(rec(0x14526, zeros(8) + u32(0x7FFFFFFF) + zeros(8) + u32(8)) + rec(0x2C8, zeros(8) + u32(0xFFFFFFF0) + u32(9))
         + rec(0x223, zeros(6) + u32(1) + u32(0xFFFFFFFF) + u32(2)));
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{8}, {1, 2}}));
    EXPECT_EQ(reader->imageInBoxIds, (QList<int>{9}));
}

TEST_P(ContentIdRecords, TheFlagRecordIsReadWithoutEffect)
{
    walk(rec(0x251B, u32(1) + u16(2) + u32(3) + zeros(4) + u32(4)) + rec(0x211, u32(6)));
    EXPECT_EQ(storyLists(), (QList<QList<qint32>>{{6}}));
}

} // namespace
