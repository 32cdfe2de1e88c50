#pragma once
// Raw recovery's take of the records the tables lead to: the story records
// the record-id table names (those of the last save first, those only an
// older copy of the block table lists after the look at the pages), and the
// records no record table names, whose first bytes tell a story's text from
// an image's data. Each is taken once, as a piece of text
// (RawRecoveryPieces); the images are left to the image salvage.
#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryPieces.h"

#include <QList>

class DocumentReader;

namespace RawRecoveryTableRecords {

// What the taking stages hand on: the pieces, the records taken and the
// text records left out for holding no text.
struct Taken {
    RawRecoveryPieces::Pieces pieces;
    RawRecoveryPieces::RecordsTaken records;
    RawRecoveryPieces::NoTextRecords noText;
    // Records no record table names whose bytes give no story's text but
    // read as text all the same (RawRecoveryText::readsAsText): named where
    // nothing else is salvaged, as the blocks the look at the pages finds so.
    qint64 unreadTextBlocks = 0;
    qint64 unreadTextBytes = 0;
};

// Text records the last save's record table names that could not be taken:
// each is named at the end, unless a story salvaged names it.
struct NotTaken {
    // Every block of them lies on pages that are missing or damaged.
    QList<quint32> unread;
    // No block-table entry leads to them, where the tables cannot be whole
    // (a page of the block table may be lost): the look at the pages may
    // bring them back.
    QList<quint32> unlisted;
};

enum class Listed {
    ByTheLastSave, // the records a block table of the last save lists
    OnlyByOlder,   // the records only an older copy of the block table lists
};

// Takes the story records of the reader's storyRecordIds that `which` asks
// for, in their order. A record only an older copy lists is never named as
// not taken.
NotTaken takeNamedStories(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                          const RawRecoveryBlocks::Tables &tables, bool lookAtPages, Listed which, Taken &taken);

// The records no table names whose first bytes are an image's: the image
// salvage takes them (they are given back to be taken again).
struct UnnamedImages {
    QList<int> unnamed; // of records.unnamed
    QList<int> deleted; // of records.deleted
};

// Takes the records no record table names (records.unnamed, then
// records.deleted): a story record's text, the later pieces of one whose
// first is lost where they hold words enough, or an image's data.
UnnamedImages takeUnnamedRecords(DocumentReader &reader, const RawRecoveryBlocks::Records &records, Taken &taken);

} // namespace RawRecoveryTableRecords
