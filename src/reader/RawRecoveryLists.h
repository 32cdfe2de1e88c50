#pragma once
// The lists of the long stories' chains, as raw recovery reads them: the
// lists the pieces taken name, where a table leads to every piece of one, and
// each record's place in a list read. A piece whose record's first piece is
// lost says nothing of its chain; where a list names it, its place there is
// given it. Later, the lists the record table names are asked where the
// records lost whole stood (placeLost).
#include "reader/ChainRecords.h"
#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryPieces.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

class DocumentReader;

namespace RawRecoveryLists {

struct ChainLists {
    // The chains' lists read, by their record id.
    QHash<quint32, QVector<ChainRecords::Entry>> lists;
    // A record: its list and its place there (the first list read that
    // names it).
    QHash<quint32, QPair<quint32, int>> placeInAList;
};

// Reads the lists the pieces name, and places in them the pieces whose
// record lacks its start (their chain words in `pieces` are filled from the
// list).
ChainLists readChainLists(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                          RawRecoveryPieces::Pieces &pieces);

// Places the records of `unplaced` by the lists the last save's record table
// names (`currentClass`) that were not read yet, each read once where it can
// be reached, and only while a record is left unplaced: a record placed
// leaves `unplaced`, and each list read joins `lists`. Gives the lists whose
// own read came out short: that is no loss of a story.
QSet<quint32> placeLost(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                        const QHash<quint32, quint32> &currentClass, QSet<quint32> &unplaced, ChainLists &lists);

} // namespace RawRecoveryLists
