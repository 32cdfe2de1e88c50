#pragma once
// Raw recovery's account of the text records it could not bring back, or
// brought back short, once every story and image is salvaged. A record of a
// long story's chain is named by the story its chain went into; one whose
// text is lost whole is named by its record and the characters it held, as
// far as its own words or its chain's list tell them and the file has room
// for them; the records read short are named by the stories salvaged from
// them, each story once (DocumentReader::noteRawReadsShort, defined here).
#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryLists.h"
#include "reader/RawRecoveryPieces.h"
#include "reader/RawRecoveryStories.h"
#include "reader/RawRecoveryTableRecords.h"

#include <QHash>
#include <QSet>

class DocumentReader;

namespace RawRecoveryLostRecords {

// What the records named lost leave to the note on records read short.
struct Named {
    // The records named lost here (and the lists read short on the way,
    // which are no loss of a story): no other note names them.
    QSet<quint32> namedLost;
    // Salvaged story records, each with the story it went into: those of
    // the stories salvaged, and the records lost whole whose chain went into
    // a story salvaged, which are named with it.
    QHash<quint32, int> partStories;
};

// Names the text records read short in this run that went into no story
// salvaged, those the tables name whose every block is lost (`notTaken.
// unread`), and those no block-table entry leads to that the look at the
// pages did not bring back (`notTaken.unlisted`). Reads the lists the record
// table names where a record lost is not placed yet (`lists` grows).
Named nameLost(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages, const RawRecoveryBlocks::Tables &tables,
               const RawRecoveryPieces::Pieces &pieces, const RawRecoveryStories::Stories &stories,
               RawRecoveryTableRecords::NotTaken notTaken, const QSet<quint32> &readShortBefore,
               RawRecoveryLists::ChainLists &lists, RawRecoveryBlocks::LossRoom &room);

} // namespace RawRecoveryLostRecords
