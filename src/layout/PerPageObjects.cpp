// The page items of one page, item by item: each item's record is read, then
// each of its members (the ids its record lists as its children), and every
// member becomes a text frame for the records it refers to (its story), a
// graphic, or an empty frame of its shape. The writers always take the first
// entry of pathBounds and transforms; the loop removes an object's entries
// once the object is done, so the next object's come first.
//
// Reading a record can append to the list being walked (the members of a
// group, the records a member refers to): each walk reads an id once and no
// more records than the document holds, so that records naming each other
// in a ring cannot keep it going. A record that cannot be found or read is
// named in the repair notes.
#include "layout/FrameScripts.h"
#include "reader/InputGuard.h"
#include "reader/WalkedIds.h"
#include "layout/LayoutWalk.h"
#include "records/RecordTags.h"
#include "run/ReadRecords.h"

using namespace RecordTags;

namespace {

// Animation scripts written so far, so that a member knows whether its frame
// took an animation.
thread_local int animationScripts = 0;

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

// A record a page item refers to (its story, graphic or media) that could
// not be read: what the frame lacks, in the notes.
bool isStoryRecord(const ReadRecords &r, quint32 id)
{
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
        if (entry.recordId == id)
            return entry.classId == StoryRecordClass;
    }
    return false;
}

void noteLostReference(ReadRecords &r, quint32 id)
{
    const QString how = r.recordPieces.isEmpty() ? QStringLiteral("found") : QStringLiteral("read");
    if (isStoryRecord(r, id))
        r.repairNotes << QStringLiteral("The story (record %1) of a frame on %2 could not be %3; its text is lost.")
                             .arg(id)
                             .arg(r.spreadInNotes(), how);
    else
        r.repairNotes << QStringLiteral("Record %1, which a page item on %2 refers to, could not be %3; what it "
                                        "holds is left out.")
                             .arg(id)
                             .arg(r.spreadInNotes(), how);
}

} // namespace

void LayoutWalk::resetAnimationScripts()
{
    animationScripts = 0;
}

// Everything one page item is read into starts empty.
static void resetPageItem(ReadRecords &r)
{
    r.RefreashTextFrameInfo();
    // Its name, lock, tint, gradient, shape and kind flags: one assignment.
    pageItemScratch = PageItemScratch();
    r.textFrameIds.clear();
    r.groupMemberIds.clear();
    r.buttonGroupOffsets.clear();
    r.frameColumns.clear();
    r.frameInsets.clear();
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
    r.bookmarkNames.clear();
    r.paragraphRuns.clear();
    r.characterRuns.clear();
    r.frameRects.clear();
    r.imageTransforms.clear();
    r.shapeBounds.clear();
    r.buttonOffsets.clear();
    r.groupOffsets.clear();
    r.inlineShapeKinds.clear();
    r.frameWraps.clear();
    // One item's effects, graphics, references and animation never reach
    // the next item: each item reads its own.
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
    WalkedIds items(blockInfoTable.size());
    do {
        // An item listed twice is read once.
        if (!items.first(quint32(pageObjectIds.at(tf)))) {
            ++tf;
            continue;
        }
        resetPageItem(*this);

        // The item itself.
        recId = quint32(pageObjectIds.at(tf));
        bIdPresent = ReadNextBlockInfo(qint32(recId));
        if (!ReadGroupFrameNumber() && !bProsStop)
            repairNotes << QStringLiteral("A page item (record %1) on %2 could not be %3; it is left out.")
                               .arg(recId)
                               .arg(spreadInNotes())
                               .arg(recordPieces.isEmpty() ? QStringLiteral("found") : QStringLiteral("read"));
        bool framePending = true;

        // Its members; the list is counted afresh at every step, as reading
        // a member can add members.
        WalkedIds members(blockInfoTable.size());
        for (int i = 0; i < groupMemberIds.size() && !bProsStop && !members.bounded(); ++i)
            if (members.first(quint32(groupMemberIds.at(i))))
                readPageItemMember(i, framePending);
        if (members.bounded() && !bProsStop)
            repairNotes << QStringLiteral("A group (record %1) on %2 lists more members than the document holds "
                                          "records; the first %3 were read.")
                               .arg(pageObjectIds.at(tf))
                               .arg(spreadInNotes())
                               .arg(members.count());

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
    if (!ReadGroupFrameNumber() && !bProsStop)
        repairNotes << QStringLiteral("A group member (record %1) on %2 could not be %3; it is left out.")
                           .arg(recId)
                           .arg(spreadInNotes())
                           .arg(recordPieces.isEmpty() ? QStringLiteral("found") : QStringLiteral("read"));
    if (animations.isEmpty())
        animations = itemAnimations;
    // A group among the members lists its own members: they follow it, each
    // a member with a frame of its own, not records that one frame holds.
    if (RecordClass(recId) == ClassGroup) {
        int at = i + 1;
        for (const idStruct &refs : qAsConst(storyIdLists))
            for (qint32 id : refs.ids)
                groupMemberIds.insert(at++, int(id));
        storyIdLists.clear();
    }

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
    // to) are read in the same pass. An entry repeats the ids of the entries
    // its block appended before it: each record is read once.
    WalkedIds walked(blockInfoTable.size());
    for (int k = 0; k < storyIdLists.size() && !bProsStop && !walked.bounded(); ++k) {
        const QList<qint32> ids = storyIdLists.at(k).ids;
        for (int j = 0; j < ids.size() && !bProsStop; ++j) {
            if (!walked.first(quint32(ids.at(j))))
                continue;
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
            if (!ReadGroupFrameNumber()) {
                if (!bProsStop)
                    noteLostReference(*this, recId);
            } else if (!bProsStop && !storiesWritten.contains(recId) && isStoryRecord(*this, recId)) {
                // Its block was read, but no story text record was met in it
                // (a damaged tag): the frame stays empty.
                repairNotes << QStringLiteral("The story (record %1) of a frame on %2 holds no text record that "
                                              "could be read; its text is lost.")
                                   .arg(recId)
                                   .arg(spreadInNotes());
            }
        }
    }
    if (walked.bounded() && !bProsStop)
        repairNotes << QStringLiteral("The records a page item on %1 refers to name more records than the document "
                                      "holds; the first %2 were read.")
                           .arg(spreadInNotes())
                           .arg(walked.count());
    storyIdLists.clear();
}

QString ReadRecords::spreadInNotes() const
{
    return bForMasterPage ? QStringLiteral("master spread %1").arg(Mp) : QStringLiteral("spread %1").arg(Sp);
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
                                                          FrameScripts::shapeFlags(pageItemScratch), rotation, LockedTxtFrame != 0);
    if (!script.isEmpty())
        CreateJSXFile(script);
    colorList.clear();
    clearShapeFlags();
}
