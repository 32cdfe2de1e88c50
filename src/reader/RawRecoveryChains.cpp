#include "reader/RawRecoveryChains.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <QSet>

namespace RawRecoveryChains {

using ChainRecords::Entry;

namespace {

// The records a gap note names at most; the rest are counted.
constexpr int kNamedRecords = 5;

const ChainRecords::Words &wordsOf(const QVector<Piece> &pieces, int i) { return pieces.at(i).words; }

// An id the lists name more often than this is passed over when they are
// weighed: a record stands in one chain (and in the few older copies of its
// list the pages keep), so such an id tells no list apart, and counting it
// for every chain would weigh every list again for each.
constexpr int kListsPerId = 64;

// The lists found on pages, indexed once by the ids they name, so that the
// list of each chain is found by its records' ids alone.
class ListIndex
{
public:
    explicit ListIndex(const QVector<QVector<Entry>> &lists) : m_lists(lists)
    {
        for (int l = 0; l < lists.size(); ++l) {
            for (const Entry &e : lists.at(l))
                m_naming[e.id] << l; // once per entry: an id a list names twice counts twice
        }
    }

    // The list that names the most of the chain's records and their
    // neighbours (the first such list on a tie); none when no list names any.
    const QVector<Entry> *naming(const QVector<int> &members, const QVector<Piece> &pieces) const
    {
        QSet<quint32> ids;
        for (const int i : members) {
            for (const quint32 v : {pieces.at(i).id, wordsOf(pieces, i).previous, wordsOf(pieces, i).next}) {
                if (v != 0)
                    ids.insert(v);
            }
        }
        QHash<int, int> count;
        for (const quint32 id : qAsConst(ids)) {
            const auto lists = m_naming.constFind(id);
            if (lists == m_naming.constEnd() || lists->size() > kListsPerId)
                continue;
            for (const int l : *lists)
                ++count[l];
        }
        int best = -1, most = 0;
        for (auto it = count.cbegin(); it != count.cend(); ++it) {
            if (it.value() > most || (it.value() == most && it.key() < best)) {
                most = it.value();
                best = it.key();
            }
        }
        return best < 0 ? nullptr : &m_lists.at(best);
    }

private:
    const QVector<QVector<Entry>> &m_lists;
    QHash<quint32, QVector<int>> m_naming;
};

Gap lacking(int before, const QVector<Entry> &entries, int from, int to)
{
    Gap g;
    g.before = before;
    g.allKnown = true;
    g.characters = 0;
    for (int k = from; k < to; ++k) {
        g.records << entries.at(k).id;
        g.listed << qint64(entries.at(k).characters);
        g.characters += entries.at(k).characters;
    }
    return g;
}

// The chain in its list's order. A piece whose own id is not known takes the
// place after the record it names as the one before it (the first place when
// it names none), or before the record it names as the one after it. Pieces
// the list has no place for follow at the end; a second piece for a place
// goes to `alone`, and so does a piece whose own id the list does not name:
// a record of its own (another story's block that an older entry leads to,
// a record deleted since), which nothing says is part of this chain. False
// when no piece has a place in the list.
bool orderByList(const QVector<int> &members, const QVector<Piece> &pieces, const QVector<Entry> &entries, Story &s,
                 QVector<int> &alone)
{
    QHash<quint32, int> place;
    for (int k = 0; k < entries.size(); ++k) {
        if (!place.contains(entries.at(k).id))
            place.insert(entries.at(k).id, k);
    }
    QMap<int, int> at;
    QVector<int> unplaced;
    for (const int i : members) {
        const Piece &p = pieces.at(i);
        int k = -1;
        if (p.id != 0 && !place.contains(p.id)) {
            alone << i;
            continue;
        }
        if (p.id != 0)
            k = place.value(p.id, -1);
        else if (p.words.previous == 0)
            k = entries.isEmpty() ? -1 : 0;
        else if (place.contains(p.words.previous))
            k = place.value(p.words.previous) + 1 < entries.size() ? place.value(p.words.previous) + 1 : -1;
        else if (p.words.next != 0 && place.value(p.words.next, -1) > 0)
            k = place.value(p.words.next) - 1;
        if (k < 0)
            unplaced << i;
        else if (at.contains(k))
            alone << i;
        else
            at.insert(k, i);
    }
    if (at.isEmpty())
        return false;
    int expected = 0;
    for (auto it = at.cbegin(); it != at.cend(); ++it) {
        if (it.key() > expected)
            s.gaps << lacking(s.pieces.size(), entries, expected, it.key());
        s.pieces << it.value();
        expected = it.key() + 1;
    }
    if (expected < entries.size())
        s.gaps << lacking(s.pieces.size(), entries, expected, entries.size());
    if (!unplaced.isEmpty()) {
        Gap g;
        g.before = s.pieces.size();
        g.placeUnknown = true;
        s.gaps << g;
        s.pieces << unplaced;
    }
    return true;
}

// The chain by its records' own words, without a list. Ids not known (of
// blocks found on pages) are learnt from neighbours whose ids are known: the
// record after one names it as the one before, and so on along the chain.
void orderByLinks(const QVector<int> &members, const QVector<Piece> &pieces, Story &s, QVector<int> &alone)
{
    const int n = members.size();
    auto w = [&](int j) -> const ChainRecords::Words & { return wordsOf(pieces, members.at(j)); };
    QVector<quint32> self(n);
    QHash<quint32, int> bySelf;
    QVector<bool> used(n, false);
    for (int j = 0; j < n; ++j) {
        self[j] = pieces.at(members.at(j)).id;
        if (self[j] == 0)
            continue;
        if (bySelf.contains(self[j])) {
            // A second copy of a record: a story of its own.
            alone << members.at(j);
            used[j] = true;
            self[j] = 0;
        } else {
            bySelf.insert(self[j], j);
        }
    }
    auto learn = [&](int j, quint32 id) {
        if (id == 0 || bySelf.contains(id))
            return false;
        self[j] = id;
        bySelf.insert(id, j);
        return true;
    };
    // The chain's first record (none before it) is named as the one before
    // by the second, whose "before" no record of the chain names as its
    // "after"; the same at the end. Only a single such candidate is taken.
    // The candidates are the same for every piece at an end, so they are
    // gathered once, and an id learnt leaves them.
    QSet<quint32> nexts, previouses;
    for (int j = 0; j < n; ++j) {
        if (!used[j]) {
            nexts.insert(w(j).next);
            previouses.insert(w(j).previous);
        }
    }
    QSet<quint32> namedBeforeOnly, namedAfterOnly;
    for (int j = 0; j < n; ++j) {
        if (used[j])
            continue;
        const quint32 before = w(j).previous, after = w(j).next;
        if (before != 0 && !nexts.contains(before) && !bySelf.contains(before))
            namedBeforeOnly.insert(before);
        if (after != 0 && !previouses.contains(after) && !bySelf.contains(after))
            namedAfterOnly.insert(after);
    }
    for (int j = 0; j < n; ++j) {
        if (used[j] || self[j] != 0 || (w(j).previous != 0 && w(j).next != 0))
            continue;
        const QSet<quint32> &candidates = w(j).previous == 0 ? namedBeforeOnly : namedAfterOnly;
        if (candidates.size() != 1)
            continue;
        const quint32 id = *candidates.cbegin();
        if (learn(j, id)) {
            namedBeforeOnly.remove(id);
            namedAfterOnly.remove(id);
        }
    }
    // Ids along the chain, from the known ones: a piece whose neighbour is
    // known learns its id from that neighbour's word, and then teaches the
    // pieces next to it. Each piece is taken once, however long the chain
    // and in whatever order its pieces were found.
    QHash<quint32, QVector<int>> namingAsBefore, namingAsAfter; // an id: the unknown pieces that name it
    QVector<int> known;
    for (int j = 0; j < n; ++j) {
        if (used[j])
            continue;
        if (self[j] != 0) {
            known << j;
            continue;
        }
        if (w(j).previous != 0)
            namingAsBefore[w(j).previous] << j;
        if (w(j).next != 0)
            namingAsAfter[w(j).next] << j;
    }
    while (!known.isEmpty()) {
        const int t = known.takeLast();
        for (const int k : namingAsBefore.value(self[t])) {
            if (self[k] == 0 && learn(k, w(t).next))
                known << k;
        }
        for (const int k : namingAsAfter.value(self[t])) {
            if (self[k] == 0 && learn(k, w(t).previous))
                known << k;
        }
    }
    bool allKnown = true;
    QHash<quint32, int> byPrevious;
    for (int j = 0; j < n; ++j) {
        if (used[j])
            continue;
        allKnown = allKnown && self[j] != 0;
        if (w(j).previous != 0 && !byPrevious.contains(w(j).previous))
            byPrevious.insert(w(j).previous, j);
    }
    auto after = [&](int j) {
        int k = self[j] != 0 ? byPrevious.value(self[j], -1) : -1;
        if ((k < 0 || used[k]) && w(j).next != 0)
            k = bySelf.value(w(j).next, -1);
        return k >= 0 && !used[k] ? k : -1;
    };
    // The chain's start first, then the pieces in the order they were found.
    // A chain has one first record: a second piece that names none before it
    // is another version of that record, or of another story, and no part of
    // this one.
    QVector<int> starts;
    for (int j = 0; j < n; ++j) {
        if (used[j] || w(j).previous != 0)
            continue;
        if (starts.isEmpty()) {
            starts << j;
        } else {
            alone << members.at(j);
            used[j] = true;
        }
    }
    for (int j = 0; j < n; ++j) {
        if (!used[j] && w(j).previous != 0)
            starts << j;
    }
    int j = -1;
    for (const int start : qAsConst(starts)) {
        if (used[start])
            continue;
        if (j < 0) {
            if (w(start).previous != 0) {
                Gap g;
                g.records << w(start).previous;
                s.gaps << g;
            }
        } else {
            Gap g;
            g.before = s.pieces.size();
            if (w(j).next != 0)
                g.records << w(j).next;
            else
                g.placeUnknown = true;
            s.gaps << g;
        }
        j = start;
        while (j >= 0) {
            used[j] = true;
            s.pieces << members.at(j);
            int k = after(j);
            if (k < 0 && allKnown && w(j).next != 0) {
                // One record lacking: the one the piece names as the next
                // is named as the one before by a piece found.
                k = byPrevious.value(w(j).next, -1);
                if (k >= 0 && !used[k]) {
                    Gap g;
                    g.before = s.pieces.size();
                    g.records << w(j).next;
                    g.allKnown = true;
                    s.gaps << g;
                } else {
                    k = -1;
                }
            }
            if (k < 0)
                break;
            j = k;
        }
    }
    if (j >= 0 && w(j).next != 0) {
        Gap g;
        g.before = s.pieces.size();
        g.records << w(j).next;
        s.gaps << g;
    }
}

} // namespace

QVector<Story> stories(const QVector<Piece> &pieces, const QHash<quint32, QVector<Entry>> &lists,
                       const QVector<QVector<Entry>> &unnamedLists)
{
    // Each chain, and each piece of no chain, at the place of its first piece.
    QVector<QVector<int>> groups;
    QHash<quint32, int> groupOfList;
    QVector<quint32> listOf;
    // Whether a known list names the id: a piece cut short is placed by it.
    auto listNames = [&lists](quint32 list, quint32 id) {
        const auto it = lists.constFind(list);
        return id != 0 && it != lists.constEnd()
            && std::any_of(it->cbegin(), it->cend(), [id](const Entry &e) { return e.id == id; });
    };
    for (int i = 0; i < pieces.size(); ++i) {
        const Piece &p = pieces.at(i);
        const quint32 list = p.chained ? p.words.list : (listNames(p.listOfCut, p.id) ? p.listOfCut : 0);
        if (list != 0 && groupOfList.contains(list)) {
            groups[groupOfList.value(list)] << i;
            continue;
        }
        if (list != 0)
            groupOfList.insert(list, groups.size());
        groups << QVector<int>{i};
        listOf << list;
    }
    const ListIndex unnamed(unnamedLists);
    QVector<Story> out;
    for (int g = 0; g < groups.size(); ++g) {
        const QVector<int> &members = groups.at(g);
        Story s;
        QVector<int> alone;
        if (listOf.at(g) == 0) {
            s.pieces = members;
        } else {
            const QVector<Entry> *entries =
                lists.contains(listOf.at(g)) ? &*lists.find(listOf.at(g)) : unnamed.naming(members, pieces);
            if (!entries || !orderByList(members, pieces, *entries, s, alone)) {
                s = Story();
                alone.clear();
                orderByLinks(members, pieces, s, alone);
            }
        }
        // A record whose text the story holds is not lacking from it,
        // whatever a neighbour's word says (a record that names itself, a
        // chain that runs round in a cycle): a gap left naming none is none.
        QSet<quint32> held;
        for (const int i : qAsConst(s.pieces)) {
            if (pieces.at(i).id != 0)
                held.insert(pieces.at(i).id);
        }
        for (auto gap = s.gaps.begin(); gap != s.gaps.end();) {
            const int named = gap->records.size();
            const bool counted = gap->listed.size() == named;
            for (int k = named - 1; k >= 0; --k) {
                if (!held.contains(gap->records.at(k)))
                    continue;
                gap->records.remove(k);
                if (counted) {
                    gap->characters -= gap->listed.at(k);
                    gap->listed.remove(k);
                }
            }
            if (named > 0 && gap->records.isEmpty())
                gap = s.gaps.erase(gap);
            else
                ++gap;
        }
        out << s;
        for (const int i : qAsConst(alone)) {
            Story a;
            a.pieces << i;
            a.copy = true;
            out << a;
        }
    }
    // In the order of each story's first piece found.
    std::stable_sort(out.begin(), out.end(), [](const Story &a, const Story &b) {
        return *std::min_element(a.pieces.cbegin(), a.pieces.cend()) < *std::min_element(b.pieces.cbegin(), b.pieces.cend());
    });
    return out;
}

QString gapWording(const Gap &gap)
{
    if (gap.records.isEmpty())
        return QStringLiteral("a part of it");
    QStringList named;
    for (int k = 0; k < gap.records.size() && k < kNamedRecords; ++k)
        named << QString::number(gap.records.at(k));
    QString records = named.join(QStringLiteral(", "));
    if (gap.records.size() > kNamedRecords)
        records += QStringLiteral(" and %1 more").arg(gap.records.size() - kNamedRecords);
    const QString noun = gap.records.size() == 1 ? QStringLiteral("record") : QStringLiteral("records");
    if (gap.allKnown && gap.countUnbelieved)
        return QStringLiteral("the text of %1 %2 (how many characters is not known)").arg(noun, records);
    if (gap.allKnown && gap.characters >= 0) {
        QString rest;
        if (!gap.partly.isEmpty()) {
            QStringList parts;
            for (const quint32 id : gap.partly)
                parts << QString::number(id);
            rest = QStringLiteral(", and the rest of %1 %2")
                       .arg(gap.partly.size() == 1 ? QStringLiteral("record") : QStringLiteral("records"),
                            parts.join(QStringLiteral(", ")));
        }
        return QStringLiteral("%1 characters (%2 %3%4)").arg(gap.characters).arg(noun, records, rest);
    }
    if (gap.allKnown)
        return QStringLiteral("the text of %1 %2").arg(noun, records);
    return QStringLiteral("the text of %1 %2 and perhaps more").arg(noun, records);
}

} // namespace RawRecoveryChains
