// The page items of one page, item by item: each item's record is read, then
// each of its members (the ids its record lists as its children), and every
// member becomes a text frame for the records it refers to (its story), a
// graphic, or an empty frame of its shape. The writers always take the first
// entry of pathBounds and transforms; the loop removes an object's entries
// once the object is done, so the next object's come first.
#include "layout/FrameScripts.h"
#include "reader/InputGuard.h"
#include "records/ReadRecords.h"

namespace {

// Animation scripts written so far, so that a member knows whether its frame
// took an animation.
thread_local int animationScripts = 0;

unsigned shapeFlags()
{
    using namespace FrameScripts;
    return (bRounded ? Rounded : 0u) | (bPolygon ? Polygon : 0u) | (bInverseRounded ? InverseRounded : 0u)
        | (bBevel ? Bevel : 0u) | (bTriangle ? Triangle : 0u) | (bEllipse ? Ellipse : 0u);
}

void clearShapeFlags()
{
    bPolygon = bRounded = bInverseRounded = bBevel = bTriangle = bEllipse = false;
}

template <typename T>
void dropFirst(QList<T> &list)
{
    if (!list.isEmpty())
        list.removeFirst();
}

} // namespace

// Everything one page item is read into starts empty.
static void resetPageItem(ReadRecords &r)
{
    r.RefreashTextFrameInfo();
    r.textFrameIds.clear();
    dTxtFrameOpacity = 0.0;
    IgnorTextWrap = 0;
    bGroupFrameCount = true;
    r.groupMemberIds.clear();
    r.buttonGroupOffsets.clear();
    r.frameColumns.clear();
    r.frameInsets.clear();
    TextFrameName.clear();
    bBothImgAndTxt = false;
    r.footnoteOptionList.clear();
    r.anchoredObjects.clear();
    r.tableList.clear();
    r.transforms.clear();
    r.pathBounds.clear();
    r.innerPathBounds.clear();
    r.frameBounds.clear();
    r.innerTransforms.clear();
    r.textFrameSizes.clear();
    r.imageOffsets.clear();
    r.imageSizes.clear();
    r.imageIds.clear();
    r.mediaLinks.clear();
    r.mediaLinkOptions.clear();
    r.pendingMediaOptions = -1;
    r.mediaIds.clear();
    r.imageInBoxIds.clear();
    bVedioFile = bAudioFile = false;
    bTxtFrameBookMark = true;
    r.bookmarkNames.clear();
    r.paragraphRuns.clear();
    r.characterRuns.clear();
    r.frameRects.clear();
    bImageInBox = bLine = bImage = false;
    clearShapeFlags();
    bImgWithButton = bTempShape = false;
    r.imageTransforms.clear();
    r.shapeBounds.clear();
    r.buttonOffsets.clear();
    r.groupOffsets.clear();
    r.inlineShapeKinds.clear();
    r.frameWraps.clear();
    // One item's lock, tint, gradient, effects, graphics, references and
    // animation never reach the next item: each item reads its own.
    LockedTxtFrame = 0;
    dTxtFrameTint = 0.0;
    dFrameGradientAngle = 0.0;
    r.frameEffects.clear();
    r.placedGraphicIds.clear();
    r.storyIdLists.clear();
    r.animations.clear();
}

void ReadRecords::ReadTextFrameData()
{
    tf = 0;
    if (pageObjectIds.isEmpty() || bProsStop) {
        pageObjectIds.clear();
        return;
    }
    do {
        resetPageItem(*this);

        // The item itself.
        recId = quint32(pageObjectIds.at(tf));
        bIdPresent = ReadNextBlockInfo(qint32(recId));
        ReadGroupFrameNumber();
        bool framePending = true;

        // Its members; the list is counted afresh at every step.
        for (int i = 0; i < groupMemberIds.size() && !bProsStop; ++i)
            readPageItemMember(i, framePending);

        // A record the item refers to itself (with no member to hold it)
        // goes into the item's own frame.
        if (!storyIdLists.isEmpty())
            readReferencedRecords(framePending);

        // The item's own frame, when no member made one from its bounds.
        if (!pathBounds.isEmpty() && framePending)
            makeBlankFrame();
        dropFirst(pathBounds);
        dropFirst(transforms);

        ++tf;
    } while (tf < pageObjectIds.size() && !bProsStop);
    pageObjectIds.clear();
}

void ReadRecords::readPageItemMember(int i, bool &framePending)
{
    bImageInBox = bLine = bImage = false;
    recId = quint32(groupMemberIds.at(i));
    // An animation belongs to the frame of the record that holds it: the
    // member's own, or else the item's (read with the item's record). One
    // the member read but did not use never reaches the next member.
    const QList<animation> itemAnimations = animations;
    animations.clear();
    const int scriptsBefore = animationScripts;
    bIdPresent = ReadNextBlockInfo(qint32(recId));
    ReadGroupFrameNumber();
    if (animations.isEmpty())
        animations = itemAnimations;

    if (!storyIdLists.isEmpty()) {
        readReferencedRecords(framePending);
    } else if (!placedGraphicIds.isEmpty()) {
        readPlacedGraphic();
        framePending = true;
    } else {
        framePending = true;
        if (!pathBounds.isEmpty()) {
            makeBlankFrame();
            dropFirst(pathBounds);
            framePending = false;
        }
        dropFirst(transforms);
    }

    animations = animationScripts == scriptsBefore ? itemAnimations : QList<animation>();

    // Every member but the last hands the first geometry entries on.
    if (i < groupMemberIds.size() - 1) {
        dropFirst(pathBounds);
        dropFirst(transforms);
    }
}

void ReadRecords::readReferencedRecords(bool &framePending)
{
    framePending = true;
    // Entries appended while the records are read (frames a story refers
    // to) are read in the same pass.
    for (int k = 0; k < storyIdLists.size() && !bProsStop; ++k) {
        const QList<qint32> ids = storyIdLists.at(k).ids;
        for (int j = 0; j < ids.size() && !bProsStop; ++j) {
            TotalAfterLen = 0;
            recId = FrameId = quint32(ids.at(j));
            // One frame per member, made before its first record is read.
            if (!pathBounds.isEmpty() && framePending) {
                CreateTextFrame();
                if (!animations.isEmpty()) {
                    WriteAnimationScript(animations.last());
                    animations.clear();
                    ++animationScripts;
                }
                framePending = false;
            }
            bIdPresent = ReadNextBlockInfo(qint32(recId));
            ReadGroupFrameNumber();
        }
    }
    storyIdLists.clear();
}

void ReadRecords::readPlacedGraphic()
{
    // Each graphic is read once: the next member's is the next entry.
    recId = quint32(placedGraphicIds.takeFirst());
    bIdPresent = ReadNextBlockInfo(qint32(recId));
    if (!bIdPresent)
        return;
    InputGuard::readFromDocument(*this, [this] {
        bSucess = ReadDataBlocks();
        if (bSucess) {
            NextId = 0;
            NextId = ReadSingleIdBlock(blockinfo.slot, blockinfo.length);
        }
    });
}

void ReadRecords::makeBlankFrame()
{
    bBlankTxtFrame = true;
    CreateTextFrame();
    bBlankTxtFrame = false;
    if (frameBounds.isEmpty() || bLine || bProsStop)
        return;
    std::optional<double> rotation;
    if (!transforms.isEmpty())
        rotation = transforms.first().rotationAngle;
    const QString script = FrameScripts::blankFrameScript(bForMasterPage, Sp, Mp, TextFrameName, frameBounds.first(),
                                                          shapeFlags(), rotation, LockedTxtFrame != 0);
    if (!script.isEmpty())
        CreateJSXFile(script);
    colorList.clear();
    clearShapeFlags();
}
