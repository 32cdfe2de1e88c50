// Text frame records: identity and story reference with the thread logic that
// decides between the story and a bounds script, threads, and the frame's
// columns, insets, baselines, wrap, lock and hidden states; both byte orders.
#include "DispatcherTestFixture.h"
#include "script/ScriptWriting.h"

namespace {

// Scales a length as the record stores it, in points, to the coordinate space the reader keeps: 18
// becomes 18 * 1.058 / 3 = 6.348.
constexpr double kCoord = 1.058 / 3.0;

// The reader's lists and the frame state stay from one frameBlock() to the next within a test. The
// order of the blocks therefore decides which frame is the first of its story and which follows.
class TextFrameRecords : public DispatcherFixture {
protected:
    QByteArray textFrame(quint32 storyRef) const { return rec(0x220, u32(storyRef)); }
    QByteArray thread(const QList<quint32> &ids) const
    {
        // Four zero bytes come first, then the number of ids, then the ids in thread order with
        // the head of the thread first.
        QByteArray p = zeros(4) + u32(quint32(ids.size()));
        for (quint32 id : ids)
            p += u32(id);
        return rec(0x205, p);
    }
    // One frame block as the object loop walks it.
    void frameBlock(quint32 frameId, const QByteArray &content)
    {
        // Set before the walk, because the records themselves do not say which frame they belong
        // to; the reader takes the id from here.
        FrameId = frameId;
        walk(content);
    }
    void setBounds(double x1, double y1, double x2, double y2)
    {
        block2B16coordinate b;
        b.x1 = x1;
        b.y1 = y1;
        b.x2 = x2;
        b.y2 = y2;
        // Replaces any earlier bounds, and they remain in place for every later block until set
        // again.
        reader->frameBounds = {b};
    }
    static QString boundsScript(const QString &frameLine)
    {
        // geometricBounds runs top, left, bottom, right, so setBounds(10.25, 20.5, 100, 200) comes
        // out as y1, x1, y2, x2. The numbers are fixed here: a test that compares with this script
        // has to set exactly those bounds.
        return QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n") + frameLine
               + QStringLiteral("myTextFrame.geometricBounds =[\"20.500000\",\"10.250000\",\"200.000000\",\"100.000000\"];\n");
    }
};

QList<int> ids(const idStruct &s) { return s.ids; }

} // namespace

TEST_P(TextFrameRecords, FirstFrameOfAStoryKeepsItsReference)
{
    Sp = 2;
    Mp = 1;
    tf = 3;
    // This flag ends up in frameInfo. The master spread form of the bounds script is chosen by
    // another one, bForMasterPage.
    bMasterPage = true;
    TextFrameName = QStringLiteral("Spread2TxtFrame7");
    frameBlock(500, textFrame(77));
    ASSERT_EQ(reader->storyIdLists.size(), 1);
    EXPECT_EQ(ids(reader->storyIdLists.first()), QList<int>({77}));
    // Once 77 is listed here, a later frame that refers to 77 counts as a follow-on frame.
    EXPECT_EQ(reader->seenTextFrameRefs, QList<unsigned int>({77}));
    EXPECT_EQ(reader->textFrameIds, QList<unsigned int>({500}));
    EXPECT_EQ(TxtFrameId, 500u);
    EXPECT_TRUE(frameInfo.onMasterSpread);
    EXPECT_EQ(frameInfo.masterIndex, 1);
    EXPECT_EQ(frameInfo.spreadIndex, 2);
    EXPECT_EQ(frameInfo.frameIndex, 3);
    EXPECT_EQ(frameInfo.refId, 77u);
    EXPECT_EQ(frameInfo.frameId, 500u);
    EXPECT_EQ(frameInfo.frameName, QStringLiteral("Spread2TxtFrame7"));
    EXPECT_TRUE(reader->threadFrames.isEmpty());
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_P(TextFrameRecords, LaterFrameOfAStoryGetsNothingWithoutAKnownThread)
{
    frameBlock(500, textFrame(77));
    // With bounds at hand, the missing thread is the only reason left for there being no script.
    setBounds(10.25, 20.5, 100, 200);
    frameBlock(501, textFrame(77));
    EXPECT_EQ(reader->storyIdLists.size(), 1); // only the first frame's
    EXPECT_EQ(reader->threadFrames.size(), 1);
    EXPECT_EQ(reader->threadFrames.first().frameId, 501u);
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_P(TextFrameRecords, FrameFurtherDownAKnownThreadGetsItsBoundsScript)
{
    Sp = 4;
    TextFrameName = QStringLiteral("Spread4TxtFrame2");
    // The text frame record comes first, so frame 500 already has its story when the thread that
    // it heads is read.
    frameBlock(500, textFrame(77) + thread({500, 501}));
    ASSERT_EQ(reader->textThreads.size(), 1);
    EXPECT_EQ(reader->textThreads.first().frameIds, QList<quint32>({500, 501}));
    // Counted after the first block, so that the comparison below measures only what frame 501
    // adds.
    const int storiesBefore = reader->storyIdLists.size();

    setBounds(10.25, 20.5, 100, 200);
    frameBlock(501, textFrame(77));
    EXPECT_EQ(reader->storyIdLists.size(), storiesBefore);
    ASSERT_FALSE(scripts.isEmpty());
    EXPECT_EQ(scripts.last(),
              boundsScript("var myTextFrame=myDocument.spreads.item(4).textFrames.item(\"Spread4TxtFrame2\");\n"));
}

TEST_P(TextFrameRecords, BoundsScriptOnAMasterSpreadAndWithAQuotedName)
{
    frameBlock(500, textFrame(77) + thread({500, 501}));
    bForMasterPage = true;
    Mp = 1;
    // The quote in the name has to reach the script as \", or it would end the string literal
    // early.
    TextFrameName = QStringLiteral("A\"B");
    setBounds(10.25, 20.5, 100, 200);
    frameBlock(501, textFrame(77));
    ASSERT_FALSE(scripts.isEmpty());
    EXPECT_EQ(scripts.last(), boundsScript("var masterSpread=myDocument.masterSpreads.item(1);\n"
                                           " var myTextFrame=masterSpread.textFrames.item(\"A\\\"B\");\n"));
}

TEST_P(TextFrameRecords, NoBoundsScriptForShapesOrWithoutBounds)
{
    frameBlock(500, textFrame(77) + thread({500, 501}));
    // The two conditions are tried one at a time: this block has a known thread but no bounds,
    // while the last one has both and fails only on bLine.
    frameBlock(501, textFrame(77)); // no bounds yet
    setBounds(1, 2, 3, 4);
    bLine = true;
    frameBlock(501, textFrame(77));
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_P(TextFrameRecords, FollowOnFrameThatHeadsAThreadTakesTheStory)
{
    frameBlock(400, textFrame(77));
    // The thread is put in directly, so it is known before its head, frame 600, is met. Frame 400
    // took story 77 earlier, yet 600 gets a story entry of its own and no script, although bounds
    // are set.
    reader->textThreads.append(LinkedFrame{{600, 601}});
    setBounds(1, 2, 3, 4);
    frameBlock(600, textFrame(77));
    ASSERT_EQ(reader->storyIdLists.size(), 2);
    EXPECT_EQ(ids(reader->storyIdLists.last()), QList<int>({77}));
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_P(TextFrameRecords, ThreadRecords)
{
    // A count of 1 records nothing but still lists the frame.
    frameBlock(10, thread({10}));
    EXPECT_TRUE(reader->textThreads.isEmpty());
    EXPECT_EQ(reader->threadFrames.size(), 1);

    // A thread whose second id is already known keeps only its first id.
    reader->textThreads.append(LinkedFrame{{20, 21}});
    frameBlock(30, thread({30, 21, 32}));
    ASSERT_EQ(reader->textThreads.size(), 2);
    EXPECT_EQ(reader->textThreads.last().frameIds, QList<quint32>({30}));

    // A count beyond the record reads only the ids the record holds.
    frameBlock(40, rec(0x205, zeros(4) + u32(0xFFFFFFF0u) + u32(40) + u32(41)));
    EXPECT_EQ(reader->textThreads.last().frameIds, QList<quint32>({40, 41}));
}

TEST_P(TextFrameRecords, ThreadWhoseHeadWasAlreadyReadLeavesTheStoryWithThisFrame)
{
    frameBlock(50, textFrame(0)); // frame 50 met earlier, without a story
    // The thread names 50 as its head, but 50 has already been walked and had no story to carry.
    // The entry for 88 must therefore survive the thread record that follows it.
    frameBlock(51, textFrame(88) + thread({50, 51}));
    ASSERT_EQ(reader->storyIdLists.size(), 1);
    EXPECT_EQ(ids(reader->storyIdLists.first()), QList<int>({88}));
}

TEST_P(TextFrameRecords, FrameProperties)
{
    // Two column records in one walk show that the later replaces the earlier: 3 columns with a
    // gutter of 18 remain, not 2 with 12.
    walk(rec(0x2D1, u32(2) + f64(12) + u16(1)) + rec(0x2D1, u32(3) + f64(18) + u16(0))
         + rec(0x3723, zeros(12) + f64(3) + f64(6) + f64(9) + f64(12))
         + rec(0x2CE, u16(3) + u16(1) + f64(30) + f64(60) + u16(1))
         + rec(0x2834, u16(1) + f64(36) + u16(2) + f64(14.4)) + rec(0x3730, u16(1))
         + rec(0x2C2D, u32(1)) + rec(0x2C32, u16(0)));

    ASSERT_EQ(reader->frameColumns.size(), 1); // the last record only
    EXPECT_EQ(reader->frameColumns.first().textColumnCount, 3u);
    EXPECT_DOUBLE_EQ(reader->frameColumns.first().textColumnGutter, 18 * kCoord);
    EXPECT_EQ(reader->frameColumns.first().useFixedColumnWidth, 0);

    ASSERT_EQ(reader->frameInsets.size(), 1);
    const TextFrameInsetSpacingInfo &in = reader->frameInsets.first();
    EXPECT_DOUBLE_EQ(in.left, 3 * kCoord);
    EXPECT_DOUBLE_EQ(in.top, 6 * kCoord);
    EXPECT_DOUBLE_EQ(in.right, 9 * kCoord);
    EXPECT_DOUBLE_EQ(in.bottom, 12 * kCoord);

    ASSERT_EQ(reader->frameFirstBaselines.size(), 1);
    const TextFrameBaselineInfo &fb = reader->frameFirstBaselines.first();
    // These enumeration values are four ASCII characters packed into 32 bits, the first one
    // highest: 'M', 'L', 'd', 'o' is 0x4D4C646F, or 1296852079.
    EXPECT_EQ(fb.firstBaselineOffset, 1296852079u); // 'MLdo'
    EXPECT_EQ(fb.verticalJustification, 1667591796u); // 'cent'
    EXPECT_DOUBLE_EQ(fb.verticalThreshold, 30 * kCoord);
    EXPECT_DOUBLE_EQ(fb.minimumFirstBaselineOffset, 60 * kCoord);
    EXPECT_EQ(fb.verticalBalanceColumns, 1);

    ASSERT_EQ(reader->frameBaselineGrids.size(), 1);
    const TextFrameBaseLineGridInfo &g = reader->frameBaselineGrids.first();
    EXPECT_EQ(g.useCustomBaselineFrameGrid, 1);
    EXPECT_DOUBLE_EQ(g.startingOffsetForBaselineFrameGrid, 36 * kCoord);
    EXPECT_EQ(g.relativeOption, 1163161446u); // 'ETof'
    // The increment stays in points, unlike the starting offset beside it, which is scaled from 36
    // to 12.696. Scaling both alike would break the grid.
    EXPECT_DOUBLE_EQ(g.baselineFrameGridIncrement, 14.4);

    EXPECT_EQ(IgnorTextWrap, 1);
    EXPECT_EQ(LockedTxtFrame, 1u);
    // The two hide values run opposite ways: bHideTxtFrame is true while HideFrame is 0.
    EXPECT_TRUE(bHideTxtFrame);
    EXPECT_EQ(HideFrame, 0);
}

TEST_P(TextFrameRecords, CodesOutsideTheirTablesAreNotSet)
{
    // A code past its table still leaves an entry in the list, with 0 in that field, so code that
    // uses these entries has to take 0 as "not set".
    walk(rec(0x2CE, u16(7) + u16(4) + f64(0) + f64(0) + u16(0)) + rec(0x2834, u16(0) + f64(0) + u16(4) + f64(0)));
    EXPECT_EQ(reader->frameFirstBaselines.first().firstBaselineOffset, 0u);
    EXPECT_EQ(reader->frameFirstBaselines.first().verticalJustification, 0u);
    EXPECT_EQ(reader->frameBaselineGrids.first().relativeOption, 0u);
}

TEST_P(TextFrameRecords, TextWrap)
{
    struct Row {
        quint16 mode, inverse, side;
        quint32 modeCode;
        // Empty stands for a stored value that is neither 0 nor 1, which a plain bool could not
        // tell from false.
        std::optional<bool> inverseValue;
        quint32 sideCode;
    };
    // The enumeration values InDesign gives the modes and sides; 0 and no
    // inverse for a code the reader does not know.
    const Row rows[] = {
        {0, 0, 0, 1852796517, false, 1953981043},
        {3, 1, 5, 1651729523, true, 1953975411},
        {6, 1, 2, 1835233134, true, 1953985139},
        {4, 2, 6, 0, std::nullopt, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        // Emptied for each row, so that the single entry checked below is the one this row's
        // record made.
        reader->frameWraps.clear();
        // Mode and inverse come first, then after four zero bytes left, top, right and bottom in
        // points; the side follows two more zero bytes.
        walk(rec(0x3703, u16(r.mode) + u16(r.inverse) + zeros(4) + f64(3) + f64(6) + f64(-3) + f64(0) + zeros(2)
                             + u16(r.side)));
        ASSERT_EQ(reader->frameWraps.size(), 1);
        const WrapingTxtFrameInfo &w = reader->frameWraps.first();
        EXPECT_EQ(w.textWrapMode, r.modeCode);
        EXPECT_EQ(w.inverse, r.inverseValue);
        EXPECT_EQ(w.textWrapSide, r.sideCode);
        // In coordinate space; back to points the document's own 3, 6, -3.
        EXPECT_DOUBLE_EQ(ScriptWriting::toPoints(w.left), 3);
        EXPECT_DOUBLE_EQ(ScriptWriting::toPoints(w.top), 6);
        EXPECT_DOUBLE_EQ(ScriptWriting::toPoints(w.right), -3);
        EXPECT_EQ(w.bottom, 0);
    }
}

// Tests declared with TEST_P run only once they are instantiated; this does it for both byte
// orders.
VK_BOTH_BYTE_ORDERS(TextFrameRecords);
