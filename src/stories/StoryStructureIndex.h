#pragma once
// What the records of the document's story structure say of one another, for
// a story whose structure record is lost: which list of each kind names a
// story object, which story object a lost record that ties frames to their
// story stood for, which frames name that record, and which text list follows
// a story object. Each is learnt from the document when first asked, once a
// run: a document with many lost story objects reads its lists once, not once
// for each of them.
#include <QHash>
#include <QList>
#include <QtGlobal>

class DocumentRebuild;

namespace StoryStructureIndex {

// The first list record of class `listClass` (in the record table's order)
// whose attribute `tag` ({u32 first record, u32 story object}) names story
// object `story`; 0 when none does.
quint32 listNaming(DocumentRebuild &r, quint32 listClass, quint32 tag, quint32 story);

// How the story object of a lost story thread record was found.
enum class FoundBy {
    None,
    StoryObject,  // the one story object whose id list names the record
    StoryFrames,  // the story object most of the story frames records that name the record name
};

// The story object that the story thread record `thread` (ClassStoryThread)
// ties its frames to, found by the records that name it (0 when none does);
// `how` says by which.
quint32 storyOfThread(DocumentRebuild &r, quint32 thread, FoundBy &how);

// The story objects the story frames records that name the story thread
// record `thread` name with it, each with how many of those records name it
// (a record names the story of its first frame reference): what
// storyOfThread weighed where no one story object names the record.
QHash<quint32, int> storyFramesVotes(DocumentRebuild &r, quint32 thread);

// The frames' records (ClassThreadFrame) whose TagTextFrame names the story
// thread record `thread`, in record-id order.
QList<quint32> framesNaming(DocumentRebuild &r, quint32 thread);

// `frames` (frames' records that name the story thread record `thread`) in
// the order of the thread the record kept, as far as what survives tells it:
// first the frame the first story frames record that names `thread` names
// (the story's text starts in it; the records made later, as the text is
// edited, do not follow the thread's order); then the others by the place of
// their spread in the document's order of spreads (each frame's record names
// its spread first among the ids of its place), and by their record ids (a
// thread grows by frames made after it). `headByStoryFrames` says whether
// the first was so found.
QList<quint32> inThreadOrder(DocumentRebuild &r, quint32 thread, const QList<quint32> &frames, bool &headByStoryFrames);

// The text list (ClassTextList) that follows story object `story` in record-id
// order before the next story object: InDesign makes a story's lists right
// after its object, so that is where the list of its text is (0: none there).
quint32 textListAfter(DocumentRebuild &r, quint32 story);

// The list of class `listClass` that follows story object `story` in the same
// way (0: none there): each of a story's lists is made right after its object.
quint32 listAfter(DocumentRebuild &r, quint32 listClass, quint32 story);

// The story object whose list of class `listClass` is `list` by the order
// listAfter follows: the story object before it in record-id order, when
// that list is the one after it (0: none).
quint32 storyBefore(DocumentRebuild &r, quint32 listClass, quint32 list);

// The record of story object `story`'s hyperlinks (ClassStoryHyperlinks):
// the first in record-id order that names the story in its
// TagStoryOfHyperlinks and, in its TagRef16126, a table of text sources
// (ClassTextSourceTable); 0 when none does.
quint32 hyperlinksOf(DocumentRebuild &r, quint32 story);

// The first record of a story's table of text sources (ClassTextSourceTable,
// one that can be read) whose table names `hyperlinks`, the record of the
// story's hyperlinks, as its own (the third word of its payload); 0 when
// none does.
quint32 tableOfHyperlinks(DocumentRebuild &r, quint32 hyperlinks);

// The story thread record (ClassStoryThread, one that can be read) whose
// thread lists the frame's record `frame` (ClassThreadFrame); 0 when none.
quint32 threadListing(DocumentRebuild &r, quint32 frame);

// A story frames record (ClassStoryFrames) that names a frame's record: the
// story thread record it names first and the story object its frame
// reference names with the frame.
struct FrameTie {
    quint32 storyFrames = 0;
    quint32 thread = 0;
    quint32 story = 0;
};
// The story frames records that name the frame's record `frame`, in the
// record table's order.
QList<FrameTie> storyFramesNaming(DocumentRebuild &r, quint32 frame);

// What the run learnt, forgotten: part of the run's one reset.
void resetState();

} // namespace StoryStructureIndex
