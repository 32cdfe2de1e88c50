// The story writer's branch for a frame anchored in the text that holds no
// image, movie or sound: a text frame, or a shape. A text frame comes back as
// InDesign holds it, a frame anchored at its character with its size, and
// its story is written into it by the same story writer (paragraphs, runs,
// its own anchored objects). A frame anchored in a table cell's text goes
// into that cell, in the place of its anchor there (tables/TableWriter.cpp
// finds the cell). The frame's record names no story; the story
// names its frames, so the stories are looked up by frame once per run.
//
// A story anchors a frame whose story may anchor a frame again: the stories
// being written are remembered, and one already under way or written is
// never written again, so that records naming each other in a ring end and
// no chain is longer than the stories the document holds. Each frame's
// story is written inside the one that anchors it, so the nesting also has a
// depth bound that keeps it well inside a thread's stack; a frame below it is
// named. What cannot be rebuilt is named in the repair notes with its first
// words.
#include "layout/FrameScripts.h"
#include "reader/ByteReader.h"
#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "reader/RawRecoveryText.h"
#include "reader/TaggedAttributes.h"
#include "reader/WalkedIds.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "script/ScriptWriting.h"
#include "stories/AnchoredScripts.h"
#include "stories/LostStoryStructure.h"
#include "stories/StoryReading.h"
#include "script/NoteWording.h"

#include <QSet>

using namespace RecordTags;

namespace {

// What a note says of an item anchored at `position` in the text of `frame`
// that was not rebuilt: what it is, where it stood (in a cell, which comes
// back without it) and why.
QString notRebuiltText(const QString &what, const QString &frame, qint64 position, const QString &inCell,
                       const QString &why)
{
    const QString where = inCell.isEmpty()
        ? QString()
        : QStringLiteral(", in the text of %1, which comes back without it,").arg(inCell);
    return QStringLiteral("%1 anchored in the text of frame %2 at character %3%4 was not rebuilt: %5.")
        .arg(what, frame)
        .arg(position)
        .arg(where, why);
}

// Frames anchored in frames anchored in a story, at most. Each level reads
// its story with a walk of the record dispatcher inside the walk of the
// level above (a few kilobytes of stack, about 2.5 measured), and the
// dispatcher refuses to nest its walks beyond a depth of its own: this bound
// stays below it, so that the frame where the nesting stops is named for
// what it is. Documents nest a handful of levels.
constexpr int kMaxAnchoredDepth = 16;

// Each record's class: a record the table lists twice is what its first
// entry says, as the block lookup (ReadNextBlockInfo) and raw recovery take it.
void fillRecordClasses(const QList<RecordIdInfo> &table, QHash<quint32, quint32> &classes)
{
    for (const RecordIdInfo &entry : table)
        if (!classes.contains(entry.recordId))
            classes.insert(entry.recordId, entry.classId);
}

} // namespace

void DocumentRebuild::MakeAnchoredLookups()
{
    if (anchoredLookupsMade)
        return;
    anchoredLookupsMade = true;
    fillRecordClasses(recordIdTable, recordClasses);
    QSet<quint32> seen;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (bProsStop)
            return;
        const bool storyRecord = entry.classId == ClassStory;
        if ((!storyRecord && entry.classId != ClassStoryFrames) || seen.contains(entry.recordId))
            continue;
        seen.insert(entry.recordId);
        // The record, its pieces joined. A story record names its frames
        // itself; a story's frame list names the story object and the
        // frame. Only ids of the classes named count (anything else that
        // reads as the tag is passed over).
        ByteReader content;
        InputGuard::readFromDocument(*this, [&] {
            TakeRecordPiecesOnce(entry.recordId);
            if (!recordPieces.isEmpty())
                content.setBytes(JoinedRecordBytes());
        });
        if (content.u32(0) != TagStory)
            continue;
        // A reference may start at any byte of the story record's payload,
        // and the scan goes on at the byte after it: 8 bytes on it names
        // the frame (a frame list: the story object, then the frame).
        const qint64 end = qMin<qint64>(content.size(), qint64(content.u32(4)) + 8);
        using namespace TaggedAttributes;
        walkAttributes(content, {UnknownTag::ByteScan, Oversize::Clamp, StopCheck::None}, [&](const Attribute &a) {
            if (a.tag != TagFrameRef)
                return Step::unknown();
            if (a.at + 12 > end)
                return Step::stop();
            quint32 story = entry.recordId;
            quint32 frame = content.u32(a.at + 8);
            if (!storyRecord) {
                if (a.at + 16 > end)
                    return Step::stop();
                story = content.u32(a.at + 8);
                frame = content.u32(a.at + 12);
                if (RecordClass(story) != ClassStoryObject || RecordClass(frame) == 0)
                    return Step::unknown();
            } else if (RecordClass(frame) != ClassTextFrame) {
                return Step::unknown();
            }
            if (frame != 0 && frame != story && !storyOfFrame.contains(frame))
                storyOfFrame.insert(frame, story);
            return Step::to(a.at + 1);
        }, 8, end);
    }
}

quint32 DocumentRebuild::StoryFrameAmong(const QList<unsigned int> &ids)
{
    MakeAnchoredLookups();
    for (unsigned int id : ids)
        if (id != 0 && storyOfFrame.contains(id))
            return id;
    return 0;
}

void DocumentRebuild::ReadListedStory(quint32 storyObject)
{
    const int writtenBefore = storiesWritten.size();
    storyIdLists.clear();
    WalkedIds walked(blockInfoTable.size());
    walked.first(storyObject);
    // A record of the story's structure that cannot be read (its page is
    // gone, or it reads as zeros) is found again from the records that name
    // it, as the frame's walk of a page item finds it: what it leads to is
    // handed on in its place and read next.
    const auto read = [this](quint32 id) {
        recId = id;
        const bool pageFound = StoryReading::readRecord(*this, id, true);
        const quint32 cls = RecordClass(id);
        // A record of the story's anchored objects whose block reads as
        // zeros gives no tag: read as a story that anchors nothing, its
        // objects would go in silence. It is lost as one that could not be
        // read, as a page frame's story takes it.
        if (!bProsStop && cls == ClassAnchoredObjects && pageFound && LostStoryStructure::readsAsZeros(*this, id)) {
            ReadStoryFromLostRecord(id);
            return;
        }
        if (bProsStop
            || (cls != ClassStoryObject && cls != ClassTextList && cls != ClassStoryThread
                && cls != ClassAnchoredObjectsList && cls != ClassTextLengthsList))
            return;
        if (!pageFound || !RecordBytes::read(*this, id, 64).found() || LostStoryStructure::readsAsZeros(*this, id))
            LostStoryStructure::readInItsPlace(*this, id);
    };
    read(storyObject);
    // The lists grow while they are read; every id is read once, and no
    // more records than the document holds.
    for (int k = 0; k < storyIdLists.size() && !bProsStop && !walked.bounded(); ++k) {
        const QList<qint32> ids = storyIdLists.at(k).ids;
        for (int j = 0; j < ids.size() && !bProsStop; ++j) {
            if (!walked.first(quint32(ids.at(j))))
                continue;
            read(quint32(ids.at(j)));
            if (storiesWritten.size() > writtenBefore) {
                storiesWritten.insert(storyObject);
                storyIdLists.clear();
                return;
            }
        }
    }
    storyIdLists.clear();
}

quint32 DocumentRebuild::RecordClass(quint32 id)
{
    if (!anchoredLookupsMade && recordClasses.isEmpty())
        fillRecordClasses(recordIdTable, recordClasses);
    return recordClasses.value(id, 0);
}

bool DocumentRebuild::RecordListed(quint32 id)
{
    RecordClass(id);
    return recordClasses.contains(id);
}

void DocumentRebuild::WriteAnchoredTextFrame(const objectapplypos &object, AnchoredWalkState &walk)
{
    if (bProsStop)
        return;
    // The frame takes its entry of the anchored frames' geometry, so that
    // the images after it take theirs.
    ++walk.frames;
    const bool inObjectText = walk.textsStart >= 0 && qint64(object.textPosition) >= walk.textsStart;
    // In the text of a table cell, the frame goes into that cell; in the
    // text of a note or a footnote it has no place, and the frame (a group
    // as one) is named.
    CellPlace cell = inObjectText ? PlaceInCell(object, walk) : CellPlace();
    if (inObjectText && !cell.inCell) {
        // Which of the texts holds it is not known: it comes back at the end
        // of the story's text rather than not at all.
        cell.position = UnknownHolderStoryEnd(object, walk);
        if (cell.position < 0) {
            NoteObjectTextFrame(object, walk);
            return;
        }
        cell.atStoryEnd = true;
    }
    if (object.groupMembers.isEmpty()) {
        const QString name = ScriptWriting::nextAnchoredFrameName();
        if (writeAnchoredFrameItem(object, walk, cell, 0) && cell.atStoryEnd)
            NoteObjectTextFrameMoved(object, QStringLiteral("as frame %1").arg(name), cell.position);
        return;
    }
    // A group: its members side by side at its anchor, each a character of
    // the text.
    int made = 0;
    QList<GroupMemberNotRebuilt> notRebuilt;
    QList<GroupMemberNotRebuilt> *const outerGathered = groupMembersNotRebuilt;
    groupMembersNotRebuilt = &notRebuilt;
    for (const objectapplypos::member &member : object.groupMembers) {
        if (bProsStop)
            break;
        objectapplypos item = object;
        item.groupMembers.clear();
        item.textFrameId = member.textFrameId;
        item.frameStoryId = 0;
        item.isAnchoredShape = member.textFrameId == 0;
        item.frameWidth = member.width;
        item.frameHeight = member.height;
        item.shapeFlags = member.shapeFlags;
        item.isLine = member.isLine;
        if (writeAnchoredFrameItem(item, walk, cell, made))
            ++made;
    }
    groupMembersNotRebuilt = outerGathered;
    NoteGroupMembersNotRebuilt(object, notRebuilt);
    if (bProsStop)
        return;
    // In a cell, the members after the first lengthen its text.
    if (cell.inCell && made > 1)
        walk.cellInserted[cell.cell] += made - 1;
    // Their contents are back, but not where they sat within the group.
    if (made > 0 && cell.atStoryEnd)
        NoteObjectTextFrameMoved(object, QStringLiteral("as %1 of its members side by side").arg(made), cell.position);
    else if (made > 0 && !bProsStop)
        repairNotes.add(RepairNote::changed("group").withRecord(object.objectId).withFrame(TextFrameName).withAmount(object.groupMembers.size()).withText(
            QStringLiteral("A group of %1 anchored in the text of frame %2 at character %3 came back as "
                                      "its members side by side at its anchor; their places within the group were "
                                      "not rebuilt.")
                           .arg(counted(object.groupMembers.size(), "item", "items"), TextFrameName)
                           .arg(object.textPosition)));
}

bool DocumentRebuild::writeAnchoredFrameItem(const objectapplypos &object, AnchoredWalkState &walk,
                                         const CellPlace &cell, int after)
{
    // The first member takes the anchor's placeholder; the others follow it,
    // each a character more.
    // An anchor in stored text that could not be read has no placeholder
    // there: the frame goes in where that text stands, beside none, and
    // each member after it a character further on, as the walk counts them.
    const bool unreadAnchor = !cell.inCell && !cell.atStoryEnd && walk.story
        && qint64(object.textPosition) < walk.story->storedLength() && walk.story->unread(object.textPosition);
    const qint64 at = cell.inCell || cell.atStoryEnd ? cell.position + after
                                                     : walk.storyPosition(object) + (after > 0 && !unreadAnchor ? 1 : 0);

    const quint32 story = AnchoredFrameStory(object.textFrameId, object.frameStoryId);
    // A story written already (threaded on from a frame rebuilt before) is
    // not written twice; its frame is still anchored here.
    QString lost;
    if (object.textFrameId == 0 && !object.isAnchoredShape)
        lost = QStringLiteral("what it holds could not be read");
    else if (!cell.lost.isEmpty())
        lost = QStringLiteral("it is anchored in a table cell, and %1").arg(cell.lost);
    else if (object.textFrameId != 0 && story == 0)
        lost = QStringLiteral("no story names its frame");
    else if (storiesUnderWay.contains(story))
        lost = QStringLiteral("its story holds the frame that anchors it");
    else if (anchoredFramesUnderWay >= kMaxAnchoredDepth)
        lost = QStringLiteral("it lies more than %1 frames deep in frames anchored in one another, deeper than the "
                              "repair follows")
                   .arg(kMaxAnchoredDepth);
    if (!lost.isEmpty()) {
        NoteAnchoredFrameNotRebuilt(object, story, lost, false, cell.named);
        return false;
    }

    const bool shape = object.textFrameId == 0;
    AnchoredScripts::AnchoredItem item;
    item.kind = !shape ? AnchoredScripts::AnchoredItem::TextFrame
        : object.isLine ? AnchoredScripts::AnchoredItem::GraphicLine
                        : AnchoredScripts::AnchoredItem::Shape;
    item.shapes = object.shapeFlags;
    // A name of its own kind (never one of a page frame), and a number of the
    // spread's count as every frame made takes, so that the page frames
    // after it keep their names.
    item.name = ScriptWriting::takeAnchoredFrameName();
    ++TextFrameCounter;
    const LayerChoice layer = NewFrameLayer();
    item.layer = layer.layer;
    item.width = object.frameWidth;
    item.height = object.frameHeight;
    item.holder = cell.holder;
    const bool inUnread = unreadAnchor && after == 0;
    item.besidePlaceholder = after > 0 || cell.atStoryEnd || inUnread;
    const QString &name = item.name;
    const StoryScripts::Frame host = StoryScripts::currentFrame();
    const QString script = AnchoredScripts::anchoredFrameScript(host, at, item);
    if (!CreateJSXFile(script)) {
        NoteAnchoredFrameNotRebuilt(object, story, QStringLiteral("InDesign refused its frame"), false, cell.named);
        return false;
    }
    FrameMadeOn(layer, name);
    if (cell.inCell) {
        // The frame took its placeholder's place: the cell's text is as long.
        ScriptWriting::anchorFrameInText(name, cell.absolute, host.onMaster ? QString() : host.name, cell.holder);
    } else {
        // The frame took its placeholder's place; a member beside it, or a
        // frame put at the story's end, lengthens the story by one character.
        if (after > 0 || cell.atStoryEnd || unreadAnchor)
            ++walk.insertedChars;
        if (inUnread)
            repairNotes.add(RepairNote::changed("anchored frame").withRecord(object.objectId).withFrame(host.name).withText(
                QStringLiteral("A frame anchored in the text of frame %1 moved: its anchor lay in text of the story "
                               "that could not be read (stored character %2), so it is rebuilt where that text "
                               "stands, at character %3 of the rebuilt story.")
                    .arg(host.name)
                    .arg(object.textPosition)
                    .arg(at)));
        ScriptWriting::anchorFrame(name, ScriptWriting::frameExpression(host.onMaster, host.mp, host.sp, host.name),
                                   host.onMaster ? QString() : host.name);
    }
    if (shape || storiesWritten.contains(story))
        return true;

    // The frame's story, read and written into it as any story is; the
    // story around it comes back whole afterwards.
    StoryReading::SavedStory outer(*this);
    paragraphRuns.clear();
    characterRuns.clear();
    anchoredObjects.clear();
    tableList.clear();
    transforms.clear();
    pathBounds.clear();
    innerPathBounds.clear();
    innerTransforms.clear();
    textFrameSizes.clear();
    frameRects.clear();
    frameBounds.clear();
    imageIds.clear();
    mediaLinks.clear();
    storyIdLists.clear();
    bFrameHypLink = false;
    CuntImgMed = 0;
    ResetStoryRunState();
    TotalAfterLen = 0;
    bChangePatern = false;
    TextFrameName = name;
    FrameId = object.textFrameId;
    storiesUnderWay.append(story);
    ++anchoredFramesUnderWay;
    // The frames anchored in this story are not members of the group that
    // holds this frame: they are named on their own.
    QList<GroupMemberNotRebuilt> *const gathering = groupMembersNotRebuilt;
    groupMembersNotRebuilt = nullptr;
    recId = story;
    bool pageFound = true;
    if (RecordClass(story) == ClassStoryObject)
        ReadListedStory(story);
    else
        pageFound = StoryReading::readRecord(*this, story, true);
    groupMembersNotRebuilt = gathering;
    --anchoredFramesUnderWay;
    storiesUnderWay.removeLast();
    // A story that holds no text is not written and says nothing; one whose
    // record lies on a page that is gone is named, whatever its text was.
    if (!storiesWritten.contains(story) && !bProsStop)
        NoteAnchoredFrameNotRebuilt(object, story,
                                    pageFound ? QStringLiteral("its story could not be read")
                                              : QStringLiteral("its story (record %1) lies on a page of the document "
                                                               "that is missing or damaged")
                                                    .arg(story),
                                    pageFound);
    return true;
}

void DocumentRebuild::NoteAnchoredFrameNotRebuilt(const objectapplypos &object, quint32 story, const QString &why,
                                              bool onlyWithText, const QString &inCell)
{
    const QString words = AnchoredStoryWords(story);
    if (onlyWithText && words.isEmpty())
        return;
    // A member of a group that holds no words is named with the group.
    if (groupMembersNotRebuilt && words.isEmpty()) {
        groupMembersNotRebuilt->append({object.textFrameId != 0, why, inCell});
        return;
    }
    const QString what = object.textFrameId != 0 ? QStringLiteral("A text frame") : QStringLiteral("A shape");
    // In a cell, the cell and its table are named: the cell comes back
    // without it.
    QString note = notRebuiltText(what, TextFrameName, object.textPosition, inCell, why);
    if (!words.isEmpty()) {
        note += QStringLiteral(" Its text: \"%1\" (%2).")
                    .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
        if (RawRecoveryText::salvaged(words))
            note += QStringLiteral(" Raw Recovery salvages it.");
        // Named here with its frame: not again among the stories no frame
        // holds.
        storiesNamedLost.insert(story);
    }
    repairNotes.add(RepairNote::lost(object.textFrameId != 0 ? "text frame" : "shape").withRecord(object.objectId).withFrame(TextFrameName).withText(
        note));
}

void DocumentRebuild::NoteGroupMembersNotRebuilt(const objectapplypos &group,
                                                 const QList<GroupMemberNotRebuilt> &members)
{
    QList<int> done;
    for (int i = 0; i < members.size(); ++i) {
        if (done.contains(i))
            continue;
        int frames = 0;
        int shapes = 0;
        for (int j = i; j < members.size(); ++j) {
            if (members.at(j).why != members.at(i).why || members.at(j).inCell != members.at(i).inCell)
                continue;
            done.append(j);
            (members.at(j).textFrame ? frames : shapes) += 1;
        }
        const GroupMemberNotRebuilt &first = members.at(i);
        if (frames + shapes == 1) {
            repairNotes.add(RepairNote::lost(first.textFrame ? "text frame" : "shape").withRecord(group.objectId).withFrame(TextFrameName).withText(
                notRebuiltText(first.textFrame ? QStringLiteral("A text frame") : QStringLiteral("A shape"),
                               TextFrameName, group.textPosition, first.inCell, first.why)));
            continue;
        }
        QStringList kinds;
        if (frames > 0)
            kinds << counted(frames, "text frame", "text frames");
        if (shapes > 0)
            kinds << counted(shapes, "shape", "shapes");
        const int count = frames + shapes;
        const QString which = count == group.groupMembers.size()
            ? QStringLiteral("A group of %1 (%2)").arg(counted(count, "item", "items"), kinds.join(QStringLiteral(", ")))
            : QStringLiteral("%1 of the %2 items (%3) of a group")
                  .arg(count)
                  .arg(group.groupMembers.size())
                  .arg(kinds.join(QStringLiteral(", ")));
        repairNotes.add(RepairNote::lost("group").withRecord(group.objectId).withFrame(TextFrameName).withAmount(count).withText(
            notRebuiltText(which, TextFrameName, group.textPosition, first.inCell, first.why)));
    }
}
