#pragma once
// How many characters a record of a story's chains that could not be read
// may be said to have held: what its chain's list and its own words say,
// believed no further than the document has room for (its bytes, the
// record's pieces, the bytes no record accounts for, less what the run's
// other lost records claimed). Internal to stories/.
#include "stories/StoryChains.h"

#include <QtGlobal>

class DocumentRebuild;

namespace StoryReading {

using StoryChains::Kind;

// The most characters a record of the story's chains can have covered that
// could not be read: never more than the document holds bytes (less what the
// story stores and what the run's other lost records claimed), for a text
// record no more than its stored pieces hold, and for a record no block-info
// entry names no more than the bytes no record accounts for (less what the
// run's other such records claimed). A record no entry names that says it
// held more than the whole document is not believed: -1 (not known).
qint64 boundedLoss(DocumentRebuild &r, quint32 record, qint64 characters, Kind kind);

// The characters record `record` of a chain holds, as the words after its
// entries say (`said`): a damaged record's word is believed no further than
// the record's pieces can hold; past that, the chain's list `list` says it,
// where what it says fits.
qint64 heldCharacters(DocumentRebuild &r, quint32 record, quint32 list, qint64 said, Kind kind);

// The characters the list of its chain says record `id` holds (-1: not known).
qint64 listedCharacters(DocumentRebuild &r, quint32 id, quint32 named, Kind kind, int *index = nullptr, int *count = nullptr);

// Whether a block-info entry names record `id`.
bool heldRecord(DocumentRebuild &r, quint32 id);

// The run's claims and what they were counted against, forgotten: part of
// StoryReading::resetState.
void resetLossBounds();

} // namespace StoryReading
