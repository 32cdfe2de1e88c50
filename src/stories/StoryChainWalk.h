#pragma once
// The walk along a story's chains (its text, its anchored objects, the
// lengths of its objects' texts) from a record just read to the chain's
// end: the next record taken from the words of the one before, or from the
// chain's list where they do not lead on; a record that cannot be read, or
// that the document does not hold, kept as a gap with what it held in its
// place; a record read in part settled with what it lost. Internal to
// stories/.
#include "stories/StoryScan.h"

#include <QtGlobal>

class DocumentRebuild;

namespace StoryReading {

// Record `id` of a chain could not be read: what it held keeps its place
// (the text's characters, the anchors' count, the stretch of text its lengths
// sized) and the gap is kept for the notes. Returns the link the chain goes
// on from.
Link lostRecord(DocumentRebuild &r, quint32 id, quint32 named, Kind kind);

// Record `id` of a chain was read, but its payload held none of the chain's
// entries (written over after its header): a record lost as lostRecord
// keeps it, its note saying it is damaged where it is stored.
Link recordHoldingNothing(DocumentRebuild &r, quint32 id, quint32 named, Kind kind);

// The chain whose record `record` was just read (its text or its anchored
// objects), followed to its end: a record that cannot be read does not end
// it. The next record is the one the words of the record name; where they
// could not be read, where they lead back into the chain, or where the
// record they name cannot be read, the chain's list (or the record that
// names the last one read as the one before it) tells which comes next.
void walkChain(DocumentRebuild &r, quint32 record, Link link);

// The lengths of the objects' texts, followed from record `record` to the
// end of their chain, one record after the other.
void walkLengths(DocumentRebuild &r, quint32 record, Link link);

} // namespace StoryReading
