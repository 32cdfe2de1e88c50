// The reader object of a run and the run's one reset: what the reset returns
// to its start, what it leaves, and what the reader releases.
#include "RecordProbes.h"
#include "reader/DispatcherStats.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <functional>

namespace {

struct FlagRef {
    const char *name;
    std::function<void(bool)> set;
    std::function<bool()> get;
};

#define FLAG_REF(f) FlagRef{#f, [](bool v) { f = v; }, [] { return bool(f); }}

// Every flag of the reader: the run's one reset clears them.
std::vector<FlagRef> flagsOfTheReader()
{
    return {
        FLAG_REF(bHideFrameEdge), FLAG_REF(bRemoveDefaultLayer), FLAG_REF(bLayerRemoved),
        FLAG_REF(bWrongFileFormat), FLAG_REF(FileVersionNotSupport), FLAG_REF(bFrameHypLink),
        FLAG_REF(bGradient), FLAG_REF(bHideTxtFrame), FLAG_REF(bChangePatern),
        FLAG_REF(bImageInTableCell), FLAG_REF(bStyleBased), FLAG_REF(bTextBlock),
        FLAG_REF(bMediaPlaceFalse), FLAG_REF(bGroupFrameCount), FLAG_REF(bBlankTxtFrame),
        FLAG_REF(bTableCellOnMultiplePage), FLAG_REF(b80Case), FLAG_REF(bRedMasBlk80Case),
        FLAG_REF(bImageInBox), FLAG_REF(bPageProBlock), FLAG_REF(bTxtFrameBookMark),
        FLAG_REF(charStyle), FLAG_REF(btempFileOpen), FLAG_REF(bImgWithButton),
        FLAG_REF(bTempShape), FLAG_REF(bCorrectSig), FLAG_REF(bLittleEndian),
        FLAG_REF(bBigEndian), FLAG_REF(bIdPresent), FLAG_REF(bImageData), FLAG_REF(bVedioFile),
        FLAG_REF(bAudioFile), FLAG_REF(bImage), FLAG_REF(bFileVersionIs5_5),
        FLAG_REF(bFileVersionIsCS6_0), FLAG_REF(bFileVersionIsCS7_0), FLAG_REF(bForMasterPage),
        FLAG_REF(bSucess), FLAG_REF(bTotalPageOnSpread), FLAG_REF(bDoneCountPageOnSpread),
        FLAG_REF(bMasterPage), FLAG_REF(bMasterFlag), FLAG_REF(bMediaInTxt), FLAG_REF(bEllipse),
        FLAG_REF(bPolygon), FLAG_REF(bTriangle), FLAG_REF(bLine), FLAG_REF(bRounded),
        FLAG_REF(bInverseRounded), FLAG_REF(bBevel), FLAG_REF(bFileOpenSucess),
        FLAG_REF(bBothImgAndTxt), FLAG_REF(bObjectRelatedTxt),
    };
}

// Flags of the run's mode, stop and outcome, set by whoever starts the run:
// the reset leaves them.
std::vector<FlagRef> flagsOfTheRun()
{
    return {
        FLAG_REF(bRawDataNotFound), FLAG_REF(bRawTextUnread), FLAG_REF(bRecovered), FLAG_REF(bTryRawRecovery),
        FLAG_REF(bFilePreview), FLAG_REF(bRepair), FLAG_REF(bRawRecovery),
        FLAG_REF(bthreadStart), FLAG_REF(bProsStop),
        FLAG_REF(bRepairSucessfully),
    };
}

// Every member list, by name, so a test can fill or inspect them all.
#define VK_READER_LISTS(X) \
    X(hyperlinkRecordIds) X(pageOffsetPages) X(typedPages) X(recordIdTablePages) \
    X(blockInfoTablePages) X(masterSpreads) X(spreadIdsFromMasters) X(createdSpreads) \
    X(spreadIds) X(spreadPageIds) X(pageObjectIds) X(groupMemberIds) X(placedGraphicIds) \
    X(imageInBoxIds) X(colorList) X(tablePages) X(dataPages) X(recordIdTable) \
    X(currentLayers) X(allLayers) X(blockInfoTable) X(textFrameSizes) X(lastFrameBounds) \
    X(tocFrameBounds) X(graphicFrameBounds) X(recordPieces) X(imageOffsets) X(imageSizes) \
    X(bookmarkNames) X(storyIdLists) X(anchoredObjects) X(tocStyles) X(footnoteOptionList) \
    X(characterRuns) X(frameHyperlinks) X(textHyperlinks) X(paragraphRuns) X(animations) \
    X(pageCoordsForLeft) X(pageCoordsForTop) X(spreadPageCoords) X(mediaOptions) \
    X(framingPageCoords) X(spreadOrigin) X(tableList) X(pathBounds) X(innerPathBounds) \
    X(frameBounds) X(transforms) X(innerTransforms) X(innerChildIds) X(imageIds) \
    X(frameRects) X(mediaIds) X(mediaLinks) X(shapeBounds) X(imageTransforms) \
    X(buttonOffsets) X(groupOffsets) X(buttonGroupOffsets) X(inlineShapeKinds) \
    X(storyRecordIds) X(imageRecordIds) X(threadFrames) X(seenTextFrameRefs) X(pageLefts) \
    X(pageTops) X(frameInsets) X(frameColumns) X(frameFirstBaselines) X(frameBaselineGrids) \
    X(frameWraps) X(frameEffects) X(orderedTablePages) X(gradientStopLocations) \
    X(gradientStopMidpoints) X(spreadOrder) X(textThreads) X(textFrameIds) X(layerOrder) \
    X(idListPages)

void fillEveryList(ReadRecords &r)
{
#define VK_FILL(list) r.list.append(decltype(r.list)::value_type());
    VK_READER_LISTS(VK_FILL)
#undef VK_FILL
}

QStringList nonEmptyLists(const ReadRecords &r)
{
    QStringList names;
#define VK_CHECK(list) if (!r.list.isEmpty()) names << QStringLiteral(#list);
    VK_READER_LISTS(VK_CHECK)
#undef VK_CHECK
    return names;
}

} // namespace

// A save run follows a preview run in the same process: the run's one reset
// returns every reader global, work object and subsystem state to its start,
// the second reader starts with empty lists, and the run's mode and paths are
// left to whoever starts the run.
TEST(ReaderObject, ResetAndASecondReaderStartAfreshButLeaveTheRunsMode)
{
    {
        ReadRecords preview;
        fillEveryList(preview);
        ASSERT_TRUE(nonEmptyLists(preview).size() > 80);
        preview.opened = true;
        for (const auto &f : flagsOfTheReader())
            f.set(true);
        for (const auto &f : flagsOfTheRun())
            f.set(true);
        TextFrameCounter = 17;
        Sp = 3;
        Mp = 2;
        PageCunt = 5;
        FixedCunt = 4;
        TotalPage = 99;
        TotalAfterLen = 40;
        CurrentPos = 8192;
        tempbuff[7] = 'x';
        TextFrameName = QStringLiteral("Spread0TxtFrame17");
        ActiveLayerName = QStringLiteral("Layer 2");
        TocTxtFrmName = QStringLiteral("Spread0TxtFrame3");
        IdtempFilePath = QStringLiteral("\\IdTemp");
        fileName = QStringLiteral("/Volumes/Data/broken.indd");
        ParaFormating.appliedLanguage = QStringLiteral("\"English: UK\"");
        tableinfo.tableId = 46673;
        blockinfo.recordId = 12;
        Dispatcher::stats().walks = 3;
    }

    resetReaderState();
    ReadRecords save;
    EXPECT_TRUE(nonEmptyLists(save).isEmpty()) << nonEmptyLists(save).join(' ').toStdString();
    EXPECT_EQ(save.device, nullptr);
    EXPECT_FALSE(save.opened);
    for (const auto &f : flagsOfTheReader())
        EXPECT_FALSE(f.get()) << f.name << " survived the reset";
    for (const auto &f : flagsOfTheRun())
        EXPECT_TRUE(f.get()) << f.name << " was cleared by the reset";

    EXPECT_EQ(TextFrameCounter + Sp + Mp + PageCunt + FixedCunt + TotalAfterLen, 0);
    EXPECT_EQ(TotalPage, 0u);
    EXPECT_EQ(CurrentPos, 0);
    EXPECT_EQ(tempbuff[7], 0);
    EXPECT_TRUE(TextFrameName.isEmpty() && ActiveLayerName.isEmpty() && TocTxtFrmName.isEmpty()
                && IdtempFilePath.isEmpty());
    EXPECT_EQ(nonDefaultFields(ParaFormating, paragraphProbes()), QStringList());
    EXPECT_EQ(nonDefaultFields(tableinfo, tableProbes()), QStringList());
    EXPECT_EQ(blockinfo.recordId, 0u);
    EXPECT_EQ(Dispatcher::stats().walks, 0u);
    // The run's paths are set by whoever starts it.
    EXPECT_EQ(fileName, QStringLiteral("/Volumes/Data/broken.indd"));
}

TEST(ReaderObject, DestructionClosesAndReleasesTheDevice)
{
    QPointer<QBuffer> buffer = new QBuffer;
    ASSERT_TRUE(buffer->open(QIODevice::ReadOnly));
    {
        ReadRecords reader;
        reader.device = buffer;
    }
    EXPECT_TRUE(buffer.isNull());

    // A reader that never opened a document has nothing but empty lists.
    ReadRecords never;
    EXPECT_EQ(never.device, nullptr);
}
