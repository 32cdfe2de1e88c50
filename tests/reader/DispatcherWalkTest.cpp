// The walk over a block's records: stepping, skipping, the records handed on
// to other readers, stop requests, the end of the block, and damaged input
// (sizes past the block, short payloads, lengths past the input, endless
// nesting); both byte orders.
#include "DispatcherTestFixture.h"

namespace {

class DispatcherWalk : public DispatcherFixture {
protected:
    QByteArray ignoreWrap(quint16 v) const { return rec(0x3730, u16(v)); }
    QByteArray header(quint32 tag, quint32 size) const { return u32(tag) + u32(size); }
};

} // namespace

TEST_P(DispatcherWalk, UnlistedTagsAreSkippedBySize)
{
    const QByteArray content = rec(0x7777, QByteArray(13, '\x05')) + rec(0x7778, QByteArray()) + ignoreWrap(4);
    walk(content);
    EXPECT_EQ(IgnorTextWrap, 4);
    EXPECT_EQ(position(), content.size());
    EXPECT_EQ(Dispatcher::stats().unknownTags.value(0x7777), 1u);
    EXPECT_EQ(Dispatcher::stats().unknownTags.value(0x7778), 1u);
    EXPECT_EQ(Dispatcher::stats().handlers.value("ignoreWrap"), 1u);
}

TEST_P(DispatcherWalk, StatisticsKeepABoundedNumberOfDistinctTags)
{
    QByteArray content;
    for (quint32 tag = 0x70000; tag < 0x70000 + 5000; ++tag)
        content += rec(tag, QByteArray());
    content += ignoreWrap(9);
    walk(content);
    EXPECT_EQ(IgnorTextWrap, 9);
    EXPECT_EQ(Dispatcher::stats().unknownTags.size(), 4096);
    EXPECT_EQ(Dispatcher::stats().tags.size(), 4096);
    EXPECT_EQ(Dispatcher::stats().uncountedTags, 2u * (5000 - 4096) + 1);
}

TEST_P(DispatcherWalk, OnlyAnUnlistedRecordLeavesEverythingAsItWasAndEndsAfterIt)
{
    const QByteArray content = rec(0x9999, u32(5) + u32(6));
    walk(content);
    EXPECT_EQ(position(), content.size());
    EXPECT_TRUE(reader->storyIdLists.isEmpty());
    EXPECT_TRUE(reader->transforms.isEmpty());
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_P(DispatcherWalk, RecordLargerThanTheContentEndsTheWalkBeforeItsHandler)
{
    bPageProBlock = true;
    walk(ignoreWrap(1) + header(0x3730, 500) + u16(2) + ignoreWrap(3));
    EXPECT_EQ(IgnorTextWrap, 1);
    EXPECT_EQ(reader->spreadPageCoords.size(), 1); // the end of the block still runs
}

TEST_P(DispatcherWalk, RecordClaimingMoreThanIsLeftOfTheBlockEndsTheWalk)
{
    // Its size fits the content length but not what is left of it: reading
    // it would take bytes from beyond the block.
    const QByteArray inside = ignoreWrap(1) + header(0x2C2D, 20) + u32(9);
    walk(inside + u32(7) + u32(7) + u32(7) + u32(7), quint32(inside.size()));
    EXPECT_EQ(IgnorTextWrap, 1);
    EXPECT_EQ(LockedTxtFrame, 0u);
    EXPECT_EQ(Dispatcher::stats().oversizedRecords, 1u);
}

TEST_P(DispatcherWalk, ShortPayloadReadsZerosAndTheNextRecordIsReadInItsPlace)
{
    walk(rec(0x2C7, f64(5)) + ignoreWrap(3) + rec(0x6E03, QByteArray()) + ignoreWrap(5));
    ASSERT_EQ(reader->textFrameSizes.size(), 1);
    EXPECT_DOUBLE_EQ(reader->textFrameSizes.first().x, 0);
    EXPECT_EQ(IgnorTextWrap, 5);
    EXPECT_EQ(reader->frameEffects.size(), 1);
}

TEST_P(DispatcherWalk, EmptyContentReadsNoRecordButStillHandsThePageOver)
{
    bPageProBlock = true;
    walk(ignoreWrap(6), 8); // a 10-byte record in a content said to be 8 bytes long
    EXPECT_EQ(IgnorTextWrap, 0);
    EXPECT_EQ(reader->spreadPageCoords.size(), 1);
    EXPECT_FALSE(bPageProBlock);
    walk(QByteArray(), 0);
    EXPECT_EQ(reader->spreadPageCoords.size(), 1);
}

TEST_P(DispatcherWalk, StopBeforeTheWalkDoesNothingAtAll)
{
    bPageProBlock = true;
    bProsStop = true;
    walk(ignoreWrap(2));
    EXPECT_EQ(IgnorTextWrap, 0);
    EXPECT_TRUE(bPageProBlock);
    EXPECT_TRUE(reader->spreadPageCoords.isEmpty());
}

TEST_P(DispatcherWalk, StopDuringTheWalkEndsItButTheBlockIsStillClosed)
{
    reader->seenTextFrameRefs = {77};
    reader->textThreads = {LinkedFrame{{500, 501}}};
    block2B16coordinate bounds;
    bounds.x2 = 10;
    reader->frameBounds = {bounds};
    bPageProBlock = true;
    onScript = [] { bProsStop = true; };
    FrameId = 501;
    walk(rec(0x220, u32(77)) + ignoreWrap(8));
    EXPECT_EQ(IgnorTextWrap, 0);
    EXPECT_EQ(reader->spreadPageCoords.size(), 1);
}

TEST_P(DispatcherWalk, LengthBeyondTheInputOnlyWalksWhatTheInputHolds)
{
    const QByteArray content = ignoreWrap(2) + rec(0x7777, zeros(3));
    walk(content, 0xFFFFFFFFu);
    EXPECT_EQ(IgnorTextWrap, 2);
    EXPECT_EQ(Dispatcher::stats().walks, 1u);
    EXPECT_LE(Dispatcher::stats().tags.value(0x7777) + Dispatcher::stats().tags.value(0), 2u);
}

TEST_P(DispatcherWalk, WalkWithoutAnInputReadsNothing)
{
    delete reader->device;
    reader->device = nullptr;
    bPageProBlock = true;
    reader->ReadBlocks(400);
    EXPECT_EQ(reader->spreadPageCoords.size(), 1);
    EXPECT_TRUE(Dispatcher::stats().tags.isEmpty());
}

TEST_P(DispatcherWalk, EndlessNestingIsCutOff)
{
    // A bounds script whose writing leads back into the same block, again and
    // again, as a damaged document can make the story and chain readers do.
    reader->seenTextFrameRefs = {77};
    reader->textThreads = {LinkedFrame{{500, 501}}};
    reader->frameBounds = {block2B16coordinate()};
    FrameId = 501;
    const QByteArray content = rec(0x220, u32(77));
    int nesting = 0, deepest = 0, calls = 0;
    onScript = [&] {
        if (++calls > 2000)
            return;
        ++nesting;
        deepest = qMax(deepest, nesting);
        reader->device->seek(0);
        reader->ReadBlocks(quint32(content.size()));
        --nesting;
    };
    walk(content);
    EXPECT_LT(deepest, 64);
    EXPECT_GT(Dispatcher::stats().refusedNestedWalks, 0u);
}

TEST_P(DispatcherWalk, RecordsHandedOnContinueAfterTheirRecord)
{
    // The story, hyperlink, media and animation readers read nothing yet;
    // the walk must still go on at the next record, not inside the payload.
    TotalReadLen = 12;
    bTextBlock = true;
    const QByteArray lookalike = ignoreWrap(99); // a record inside each payload
    walk(rec(0x262, lookalike) + rec(0x16127, lookalike) + rec(0x14004, lookalike)
         + rec(0x2055F, lookalike) + rec(0x1351D, u32(0) + lookalike) + rec(0x2DD, u32(31) + lookalike)
         + ignoreWrap(7));
    EXPECT_EQ(IgnorTextWrap, 7);
    EXPECT_EQ(TotalReadLen, 0);
    EXPECT_FALSE(bTextBlock);
    EXPECT_TRUE(bFrameHypLink);
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_P(DispatcherWalk, RecordsHandedOnAreToldInOrderWithTheirPayloads)
{
    // Without the rebuild listening, each record of another subsystem is told
    // as found, in the walk's order, with its payload's size; nothing of it
    // is read, and the walk goes on after it.
    RecordedFindings recorded;
    reader->found = &recorded;
    const QByteArray lookalike = ignoreWrap(99);
    walk(rec(0x262, lookalike) + rec(0x16127, lookalike) + rec(0x14004, lookalike + u16(0))
         + rec(0x2055F, lookalike) + ignoreWrap(7));
    const qint64 n = lookalike.size();
    const QList<QPair<RecordedFindings::Kind, qint64>> expected{{RecordedFindings::StoryRecord, n},
                                                                {RecordedFindings::TextHyperlinks, n},
                                                                {RecordedFindings::MediaOptions, n + 2},
                                                                {RecordedFindings::Animation, n}};
    QList<QPair<RecordedFindings::Kind, qint64>> told;
    for (const RecordedFindings::Finding &f : recorded.findings)
        told.append({f.kind, f.value});
    EXPECT_EQ(told, expected);
    EXPECT_EQ(IgnorTextWrap, 7);
}

TEST_P(DispatcherWalk, BigEndianAndLittleEndianBlocksGiveTheSameLists)
{
    // The same records in the other byte order must read the same.
    DocumentBuilder other(bigEndian() ? DocumentBuilder::Order::Little : DocumentBuilder::Order::Big);
    auto content = [](const DocumentBuilder &d) {
        return d.tagged(0x151, d.f64(0.5) + d.f64(0.7) + d.f64(0) + d.f64(1) + d.f64(30) + d.f64(60))
               + d.tagged(0x2D1, d.u32(2) + d.f64(12) + d.u16(1)) + d.tagged(0x2C32, d.u16(1))
               + d.tagged(0x5CC, QByteArray(32, '\0') + d.f64(100) + d.f64(200));
    };
    walk(content(b));
    const block5101coordinate mine = reader->transforms.first();
    const pageproblockcord page = reader->spreadPageCoords.first();

    reader = std::make_unique<ReadRecords>();
    auto *buffer = new QBuffer;
    buffer->setData(content(other));
    buffer->open(QIODevice::ReadOnly);
    reader->device = buffer;
    bBigEndian = !bigEndian();
    reader->ReadBlocks(quint32(buffer->size()));
    EXPECT_DOUBLE_EQ(reader->transforms.first().rotationAngle, mine.rotationAngle);
    EXPECT_DOUBLE_EQ(reader->transforms.first().translateY, mine.translateY);
    EXPECT_EQ(reader->frameColumns.first().textColumnCount, 2u);
    EXPECT_EQ(HideFrame, 1);
    EXPECT_DOUBLE_EQ(reader->spreadPageCoords.first().originY, page.originY);
}

VK_BOTH_BYTE_ORDERS(DispatcherWalk);
