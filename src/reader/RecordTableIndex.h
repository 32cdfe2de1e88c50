#pragma once
// The document's record-id table and block-info table, each holding the index
// that finds where a record stands in it without a walk of the whole table:
// the readers look a record up for every record they read, and a walk per
// look-up made reading a document grow with the square of its records.
//
// The index belongs to its table, so it lives and goes with whoever holds the
// table (a run's reader), and a caller that asks of two tables in turn finds
// each indexed once. It is made at the first look-up and believed only while
// the table is still the very list it was made of: it keeps a shallow copy of
// it, so any change to the table (an older copy's entries added, raw recovery
// reading its tables again, an entry changed in place) gives the table data of
// its own and the next look-up indexes that. Nothing has to tell the index
// that its table changed. A copy of a table starts without an index. A table
// is looked up from one thread at a time, as a run's reader is.
//
// Entries of one record come back in the table's order, duplicates and all,
// so a caller that takes the first (or the last) takes what a walk took.
#include "records/IndexRecords.h"

#include <QHash>
#include <QList>
#include <QVector>

#include <initializer_list>

namespace RecordTableIndex {

// One table's index: for each record its first entry, and for each entry the
// next entry of the same record, so a record's entries are met in the
// table's order without a look at any other.
template <typename List>
class Index {
public:
    // The positions in `table` of the entries of record `id`.
    QVector<int> entriesOf(const List &table, quint32 id);
    // How many times an index was made (a look-up after a change makes one).
    int made() const { return m_made; }

private:
    void makeFor(const List &table);

    List m_held;                 // the table indexed (shared with the table while it is unchanged)
    int m_made = 0;
    QHash<quint32, int> m_first; // record -> its first entry
    QVector<int> m_next;         // entry -> the next entry of its record (-1: none)
};

extern template class Index<QVector<BlockInfo>>;
extern template class Index<QList<RecordIdInfo>>;

} // namespace RecordTableIndex

// A table of record entries (QVector<BlockInfo> or QList<RecordIdInfo>) with
// its index. It is the list in every other way: filled, changed, copied and
// walked as one.
template <typename List>
class IndexedTable : public List {
public:
    using List::List;
    IndexedTable() = default;
    explicit IndexedTable(const List &list) : List(list) {}
    IndexedTable(const IndexedTable &other) : List(other) {}
    IndexedTable(IndexedTable &&other) noexcept : List(std::move(other)) {}
    IndexedTable &operator=(const IndexedTable &other)
    {
        List::operator=(other);
        return *this;
    }
    IndexedTable &operator=(IndexedTable &&other) noexcept
    {
        List::operator=(std::move(other));
        return *this;
    }
    IndexedTable &operator=(const List &list)
    {
        List::operator=(list);
        return *this;
    }
    IndexedTable &operator=(std::initializer_list<typename List::value_type> entries)
    {
        List::operator=(List(entries));
        return *this;
    }

    // The positions of the entries of record `id`, in the table's order.
    QVector<int> entriesOf(quint32 id) const { return m_index.entriesOf(*this, id); }
    // How many times this table was indexed.
    int indexesMade() const { return m_index.made(); }

private:
    mutable RecordTableIndex::Index<List> m_index;
};

// The block-info table (every block of every record) and the record-id table
// (each record's class), as a reader holds them.
using BlockInfoTable = IndexedTable<QVector<BlockInfo>>;
using RecordIdTable = IndexedTable<QList<RecordIdInfo>>;
