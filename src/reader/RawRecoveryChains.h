#pragma once
// The order in which raw recovery joins the text records it salvaged into
// stories. A long story is stored as a chain of text records, each naming the
// chain's list record and the records before and after it; the list names
// them all in order, with the characters each covers (reader/ChainRecords.h).
// The records of one chain are joined in that order into one story, wherever
// the list or the records' own words tell it; where a record of the chain
// could not be read, the story goes on with the next piece found, and the gap
// is told: which records it lacks and, where the list says, how many
// characters they held.
//
// Pure: the pieces and the lists in, the stories out; nothing is read here.
#include "reader/ChainRecords.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace RawRecoveryChains {

// One text record salvaged.
struct Piece {
    quint32 id = 0;        // its record id; 0 for a block found on a page, which says no id
    bool chained = false;  // its words were read (`words` holds them)
    ChainRecords::Words words;
    // The list a record names whose words could not be read, its record
    // being cut short (0: none known). It joins that chain only where the
    // chain's list names its id.
    quint32 listOfCut = 0;
};

// Where a story lacks records of its chain.
struct Gap {
    int before = 0;            // the place in Story::pieces the gap lies before (pieces.size(): at the end)
    QVector<quint32> records;  // the records lacking there, as far as known
    bool allKnown = false;     // `records` are all of them (else: from the first of them on)
    qint64 characters = -1;    // the characters they held (-1: not known)
    QVector<qint64> listed;    // per record of `records`, the characters its list says it held (where a list says)
    // Records beside the gap read only in part: the characters their lists
    // say they held beyond what came back are counted in `characters` too.
    QVector<quint32> partly;
    bool countUnbelieved = false; // the list's count is more than the file could hold: how many is not known
    bool placeUnknown = false; // the pieces that follow belong to the story at a place not known
};

struct Story {
    QVector<int> pieces; // indices of the pieces, in chain order
    QVector<Gap> gaps;   // in story order
    // Another version of a record that a story of the same chain holds: a
    // second piece for its place, or a second start of the chain.
    bool copy = false;
};

// The stories the pieces make, in the order of each story's first piece
// among `pieces`. `lists` holds the chains' lists by their record id;
// `unnamedLists` lists found on pages without an id, each taken for the chain
// whose records it names. A piece without words, or whose chain has no list
// id, is a story of its own; so is a second piece that takes the place of one
// already in its chain (an older copy of the record), a piece whose own id the
// chain's list does not name, and a second piece that
// says it begins the chain when one begins it already: pieces are joined only
// where the list or their own words say they belong together. A piece cut
// short joins the chain its list word names where that list names its id.
QVector<Story> stories(const QVector<Piece> &pieces, const QHash<quint32, QVector<ChainRecords::Entry>> &lists,
                       const QVector<QVector<ChainRecords::Entry>> &unnamedLists);

// What a gap lacks, for a note: "1,024 characters (record 5130)", "1,200
// characters (record 5130, and the rest of record 5129)", "the text of record
// 5130 (how many characters is not known)", "the text of record 5130", "the
// text of record 5130 and perhaps more", "a part of it".
QString gapWording(const Gap &gap);

} // namespace RawRecoveryChains
