#pragma once
// What the records of a long story's chains say of their order, read from
// their content alone: the list record that names a chain's records in order,
// and the words that follow the entries of each chain record (its list, the
// characters it covers, the records before and after it). The story reader
// (stories/StoryChains) and raw recovery read them alike.
//
// A chain record is a story record (0x262) holding one sub-record: its tag,
// the id of the chain's list, a u16 count and the entries, then three words:
// the characters the record covers, the record before it and the record after
// it (0: none). A list record holds TagChainList: a u16 count, then that many
// {u32 characters, u32 record id}. Everything is read inside the content.
#include "reader/ByteReader.h"

#include <QVector>
#include <QtGlobal>

namespace ChainRecords {

struct Entry {
    quint32 id = 0;
    quint32 characters = 0;
};

// The entries of the list tag in a list record's content, in chain order;
// `found` says the content holds one. A count past the list tag's size is
// held to it.
QVector<Entry> listEntries(const ByteReader &content, bool *found = nullptr);

// The words a chain record's sub-record ends with.
struct Words {
    quint32 list = 0;       // the chain's list record
    quint32 characters = 0; // the characters the record covers
    quint32 previous = 0;   // the record before it (0: none)
    quint32 next = 0;       // the record after it (0: none)
};

// The words of a chain record whose content begins with a story record
// holding sub-record `subRecord` (the text 0x202, the text lengths 0x2A4, the
// anchored objects 0x209). False when the content holds no whole sub-record
// of that kind. `decidedBy`, when given, is set to the end of the bytes the
// answer rests on (the words themselves aside): content that differs only
// after it gets the same answer.
bool words(const ByteReader &content, quint32 subRecord, Words &out, qint64 *decidedBy = nullptr);

} // namespace ChainRecords
