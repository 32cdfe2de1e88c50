#include "reader/RecordTableIndex.h"

namespace RecordTableIndex {

template <typename List>
void Index<List>::makeFor(const List &table)
{
    m_held = table;
    ++m_made;
    m_first.clear();
    m_next.fill(-1, m_held.size());
    m_first.reserve(m_held.size());
    for (int i = m_held.size() - 1; i >= 0; --i) {
        const quint32 id = m_held.at(i).recordId;
        const auto it = m_first.find(id);
        if (it == m_first.end()) {
            m_first.insert(id, i);
        } else {
            m_next[i] = *it;
            *it = i;
        }
    }
}

template <typename List>
QVector<int> Index<List>::entriesOf(const List &table, quint32 id)
{
    // Two lists that share their data hold the same entries; a list
    // changed since was given data of its own.
    if (m_made == 0 || !m_held.isSharedWith(table))
        makeFor(table);
    QVector<int> out;
    for (int i = m_first.value(id, -1); i >= 0; i = m_next.at(i))
        out.append(i);
    return out;
}

template class Index<QVector<BlockInfo>>;
template class Index<QList<RecordIdInfo>>;

} // namespace RecordTableIndex
