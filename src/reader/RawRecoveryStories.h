#pragma once
// Raw recovery's stories: the pieces taken joined into stories, a long
// story's chain in its order (RawRecoveryChains), and each story salvaged
// onto pages of its own in turn: what the document as last saved holds
// first, an older copy of a story after it, and only where it is not (nearly)
// the text of one salvaged already. A story of bytes that only read as text
// runs is left out, and named; each story salvaged names what it lacks (the
// gaps of its chain) and the older copy it came from.
#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryLists.h"
#include "reader/RawRecoveryPieces.h"
#include "reader/RawRecoverySalvage.h"

#include <QHash>
#include <QSet>
#include <QStringList>

class DocumentReader;

namespace RawRecoveryStories {

// What the stories salvaged tell the notes that follow.
struct Stories {
    // The first words of each story salvaged, in order.
    QStringList salvagedNames;
    // Salvaged story records: the story each went into (its place in
    // salvagedNames).
    QHash<quint32, int> partStories;
    // A piece salvaged: the story it went into.
    QHash<int, int> storyOfPiece;
    // The pieces whose text came back (in this story, or in the one it is a
    // copy of).
    QSet<int> piecesBack;
    // The records the gap notes of the stories salvaged name.
    QSet<quint32> gapNamed;
    // Stories salvaged cut short, by their first words: the rest lay in a
    // block no table leads to; past the end of the file; the later part of a
    // record whose beginning was not found.
    QStringList cutStories, endStories, headlessNames;
};

// Joins the pieces into stories and salvages each (RawRecoverySalvage::
// putStory), in order. `readShortBefore`: the records read short before the
// run began, whose short reads are no part of this run; `room` believes the
// characters a gap lacks.
Stories salvageStories(DocumentReader &reader, const RawRecoveryPieces::Pieces &pieces,
                       const RawRecoveryLists::ChainLists &lists, const QSet<quint32> &readShortBefore,
                       RawRecoveryBlocks::LossRoom &room, RawRecoverySalvage::Salvage &salvage);

} // namespace RawRecoveryStories
