#pragma once
// The record ids a walk has read, for the walks over a list that grows while
// it is walked (the records a page item refers to, the members of a group,
// the items of a page): reading one record can append further ids to the
// list. A damaged id can make records name each other in a ring, and the
// list would then grow for ever. With WalkedIds each id is read once per
// walk, and a walk reads no more records than the document holds.
//
//   WalkedIds walked(blockInfoTable.size());
//   for (int k = 0; k < list.size() && !walked.bounded(); ++k)
//       if (walked.first(list.at(k)))
//           read(list.at(k));            // may append to list
#include <QSet>
#include <QtGlobal>

class WalkedIds {
public:
    // `records`: how many records the document can hold (its block-info
    // entries); a walk reads at most that many, and at least one.
    explicit WalkedIds(qint64 records) : m_bound(qMax<qint64>(records, 1)) {}

    // True the first time `id` comes while the bound is not reached: the id
    // is then taken as read. An id read before, and every id once the walk
    // has read as many records as the document holds, gives false.
    bool first(quint32 id)
    {
        if (m_ids.contains(id))
            return false;
        if (m_ids.size() >= m_bound) {
            m_bounded = true;
            return false;
        }
        m_ids.insert(id);
        return true;
    }

    // The walk met more distinct ids than the document holds records.
    bool bounded() const { return m_bounded; }
    // Ids taken as read so far.
    int count() const { return m_ids.size(); }

private:
    QSet<quint32> m_ids;
    qint64 m_bound;
    bool m_bounded = false;
};
