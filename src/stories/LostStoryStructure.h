#pragma once
// A frame's story whose object record or list of text records cannot be read,
// while the records that name it can: see LostStoryStructure.cpp.
#include <QtGlobal>

class DocumentRebuild;

namespace LostStoryStructure {

// Record `id`, which the frame's walk could not read, is a story object, the
// list of a story's text records, anchored objects or their texts' lengths, or
// the record that ties a story's frames to it: the lists that name the story
// object (or, where none names it for its text, the lost text list after it),
// the records of the chain that name the list, or
// the story object that names the lost record are handed to the frame's walk
// in its place, and a note names what was lost. A story goes into the first
// frame that names it: another frame naming it later stays empty (unless the
// two are a thread) and a note names it. True when handed or named; false
// leaves the record to the walk's own note.
bool readInItsPlace(DocumentRebuild &r, quint32 id);

// Record `id`, which the frame's walk could not read, is a frame's record of
// its text (ClassThreadFrame) of a frame that stands: the record that ties
// the story's frames to it and lists the frame in its thread, or, where that
// is lost too, the one a story frames record names with the frame, is read
// for the frame as the lost record would have named it, and a note names
// the frame's text settings lost. True when so read.
bool frameInItsPlace(DocumentRebuild &r, quint32 id);

// Text record `id` (its class in the record table is a story's text) whose
// block was reached but held no story: where its first tag or its text
// sub-record's tag is a bit from the story's own and the size after it
// fits the record, the record is read as what its class says it is, and a
// note says so. True when its story was written.
bool readByItsClass(DocumentRebuild &r, quint32 id);

// Whether `stored` is `tag` with one of its bits changed: a damaged tag where
// the record's class says which tag stands there.
bool nearTag(quint32 stored, quint32 tag);

// Says that text record `id`, whose record tag (`ofRecord`) or text tag was
// `stored`, was read as its class says.
void noteReadByItsClass(DocumentRebuild &r, quint32 id, quint32 stored, bool ofRecord);

// Whether record `id`, which the frame's walk read, is a record of a story's
// structure (a story object, one of its lists, the record that ties its
// frames to it) whose block reads as zeros: no record is all zeros, so it was
// written over, and it is lost as one whose page is gone; so is a record of
// the chain of a story's anchored objects. So is one stored in several
// pieces whose first piece could not be read.
bool readsAsZeros(DocumentRebuild &r, quint32 id);

// The notes on the threads rebuilt for lost records that tie a story's frames
// to it, written once every frame and thread is: each counts the frames of
// its thread that were rebuilt, which the walk that read the story does not
// know yet (a frame whose record names the lost record may stand on a spread
// read later, or on none).
void noteThreads(DocumentRebuild &r);

// The stories of lost records that tie a story's frames to it whose frames
// waited for the thread's first frame, where that frame stands but never
// took the story: read into it now, once every spread is read, so that a
// story whose object and lists stand is never lost with the record alone.
void readWaitingStories(DocumentRebuild &r);

// What the run learnt of the story structure and where the stories of lost
// structure records went, forgotten: part of the run's one reset.
void resetState();

} // namespace LostStoryStructure
