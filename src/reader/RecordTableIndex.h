#pragma once
// Where a record stands in the document's record-id table and block-info
// table, found without a walk of the whole table: the readers look a record
// up for every record they read, and a walk per look-up made reading a
// document grow with the square of its records.
//
// An index is made at the first look-up in a table and believed only while
// the table it was made of is still the very list the caller holds: it keeps
// a shallow copy of the table, so any change to the table (an older copy's
// entries added, raw recovery reading its tables again, a new run's reader)
// gives the caller a list of its own and the next look-up indexes that one.
// Nothing has to tell the index that a table changed. The copy is per
// thread (a run reads on its own thread).
//
// Entries of one record come back in the table's order, duplicates and all,
// so a caller that takes the first (or the last) takes what a walk took.
#include "records/IndexRecords.h"

#include <QList>
#include <QVector>

namespace RecordTableIndex {

// The positions in `table` of the block-info entries of record `id`, in the
// table's order.
QVector<int> blockInfoEntries(const QVector<BlockInfo> &table, quint32 id);

// The positions in `table` of the record-id entries of record `id`, in the
// table's order.
QVector<int> recordIdEntries(const QList<RecordIdInfo> &table, quint32 id);

} // namespace RecordTableIndex
