#pragma once
// Where the records of a story's chains lie when the block-info table no
// longer says: found on the pages by their own words. Every record of a chain
// (a story's text, its formatting runs, its text lengths, its anchored
// objects) begins with the id
// of the chain's list and ends with the characters it covers and the records
// before and after it; the list names its records in order with the
// characters of each (reader/ChainRecords.h). Those words together tell one
// record of one chain, so a block that carries them is that record, wherever
// the table that placed it went.
#include "records/IndexRecords.h"

#include <QSet>
#include <QVector>

class DocumentReader;

namespace BlockAccess {

struct ChainRecordsFound {
    QVector<BlockInfo> entries; // block-info entries for the records found, in their pieces' order
    QList<quint32> records;     // the records found: the lists, then the records in the order their lists name them
};

// The records of `missing` that a list of a chain names and no block-info
// entry locates, found among the blocks no entry claims. A list of `missing`
// is found first: a free block that begins as a list of its chain's kind
// (told by the tag beside it that names the chain's first record) is the list
// a free record's head names where that record closes with the words the
// block gives one of its records, the story object the tag names is that
// list's (the one before it in record-id order: a story's lists follow its
// object), and no other free block reads so as that list (a block that is
// another lost list's one reading counts for that list alone). Then each
// record is found: a free
// block of a data page (a split block with the pieces that continue it) or a
// free whole page whose content begins the chain's sub-record with the list's
// id and closes with the words the list gives the record (its characters, the
// records before and after it); a whole page whose record goes on is joined
// with the free whole pages that follow it in the file (each beginning no
// record) as far as the record reaches past one slotted block, then with the
// one free block, beginning no record, that is as long as the rest and
// closes with those words. Where more than one whole page is joined, each
// page after the first must hold the head of one of the record's entries or
// its closing words, and those words must end the record: a record whose
// entries all have one size (its text lengths) proves no page so and is not
// joined over them. A record is taken only where exactly one place
// reads as it (places of the same bytes count once): an older copy of it
// whose words differ is not it, and two that both read as it leave it lost.
// Bounded: the pages are gone through three times at most (a whole page a
// record goes on on is read once more, for the one record head before it
// that reaches it: a walk stops at a page that begins a chain record), and a block's
// content is read at most to the length its record states.
ChainRecordsFound chainRecordsByTheirWords(DocumentReader &r, const QSet<quint32> &missing);

} // namespace BlockAccess
