#pragma once
// The chains a long story is stored in, and the lists that hold them.
//
// A story's text, the lengths of its objects' texts and its anchored objects
// are each stored in one record, or, when long, in a chain of records. Each
// record of a chain holds one sub-record (the text 0x202, the text lengths
// 0x2A4, the anchored objects 0x209) whose tag is followed by the id of the
// chain's list record and whose entries are followed by three words: the
// characters the record covers, the record before it and the record after it
// (0: none). The list record (ClassTextList, ClassTextLengthsList or
// ClassAnchoredObjectsList in records/RecordTags.h) names the chain's records
// in order, with the characters each covers: TagChainList, a u16 count, then
// that many {u32 characters, u32 record id}. Record ids do not ascend along a
// chain.
//
// When a record of a chain cannot be read, the reader takes the record after
// it from here: from the list, or from the record that names it as the one
// before. The lists and the records' words are read from the document when
// first needed, once per run.
#include <QHash>
#include <QList>
#include <QVector>
#include <QtGlobal>

class DocumentRebuild;

namespace StoryChains {

enum class Kind { Text, Lengths, Objects };

// The record classes of a chain's lists and records.
quint32 listClass(Kind kind);
quint32 recordClass(Kind kind);

struct Entry {
    quint32 id = 0;
    quint32 characters = 0;
};

// One list record: the chain's records in order.
struct List {
    quint32 record = 0; // 0: no list holds the record asked for
    QVector<Entry> entries;
    // Where `id` stands in the list (-1: not in it): its first place.
    int indexOf(quint32 id) const;

    // Each record's first place in entries, so that a walk that asks at
    // every record of a long chain does not go through the list each time.
    QHash<quint32, int> places;
};

// The list that holds record `id` of a chain of this kind: the list record
// `named` (the one a record of the chain names) when it holds it, else the
// first list of that kind in the record-id table that holds it. A list is
// believed only when it holds the record. Each list is read once per run.
List listHolding(DocumentRebuild &r, quint32 id, quint32 named, Kind kind);

// Every record the lists of that kind name, each once, in no set order.
QList<quint32> listedRecords(DocumentRebuild &r, Kind kind);
// The record of the kind's record class whose words name `previous` as the
// record before it, read from the records themselves (0: none, or more than
// one).
quint32 recordAfter(DocumentRebuild &r, quint32 previous, Kind kind);

// The records before and after record `id` of a chain, as its words name
// them (0: none). False when its words could not be read.
bool neighbours(DocumentRebuild &r, quint32 id, Kind kind, quint32 &previous, quint32 &next);

// A record of a chain as its own words place it.
struct Placed {
    quint32 id = 0;
    quint32 characters = 0;
    quint32 previous = 0;
    quint32 next = 0;
};

// The records of the kind's record class whose words name `list` as their
// chain's list, in the order of the record-id table: the chain of a list
// record that cannot be read. Each record's words are read once per run.
QVector<Placed> recordsNamingList(DocumentRebuild &r, quint32 list, Kind kind);

// The records of the record-id table of class `cls`, each once, in the
// table's order.
QList<quint32> recordsOfClass(DocumentRebuild &r, quint32 cls);

// What the run learnt of the document's lists and records, forgotten: part
// of the run's one reset.
void resetState();

} // namespace StoryChains
