#include "reader/RecordTableIndex.h"

#include <QHash>

namespace {

// One table's index: for each record its first entry, and for each entry the
// next entry of the same record, so a record's entries are met in the
// table's order without a look at any other.
template <typename Table>
struct Index {
    Table held;                // the table indexed (shared with the caller's while it is unchanged)
    bool made = false;
    QHash<quint32, int> first; // record -> its first entry
    QVector<int> next;         // entry -> the next entry of its record (-1: none)

    void makeFor(const Table &table)
    {
        held = table;
        made = true;
        first.clear();
        next.fill(-1, held.size());
        first.reserve(held.size());
        for (int i = held.size() - 1; i >= 0; --i) {
            const quint32 id = held.at(i).recordId;
            const auto it = first.find(id);
            if (it == first.end()) {
                first.insert(id, i);
            } else {
                next[i] = *it;
                *it = i;
            }
        }
    }

    QVector<int> entriesOf(const Table &table, quint32 id)
    {
        // Two lists that share their data hold the same entries; a list
        // changed since was given data of its own.
        if (!made || !held.isSharedWith(table))
            makeFor(table);
        QVector<int> out;
        for (int i = first.value(id, -1); i >= 0; i = next.at(i))
            out.append(i);
        return out;
    }
};

thread_local Index<QVector<BlockInfo>> g_blockInfos;
thread_local Index<QList<RecordIdInfo>> g_recordIds;

} // namespace

QVector<int> RecordTableIndex::blockInfoEntries(const QVector<BlockInfo> &table, quint32 id)
{
    return g_blockInfos.entriesOf(table, id);
}

QVector<int> RecordTableIndex::recordIdEntries(const QList<RecordIdInfo> &table, quint32 id)
{
    return g_recordIds.entriesOf(table, id);
}
