#include "stories/StoryChains.h"

#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/ChainRecords.h"
#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QFile>
#include <QHash>

using namespace RecordTags;

namespace {

struct KindInfo {
    quint32 listClass;
    quint32 recordClass;
    quint32 subRecord;
};

KindInfo info(StoryChains::Kind kind)
{
    switch (kind) {
    case StoryChains::Kind::Text:
        return {ClassTextList, ClassStory, TagStoryText};
    case StoryChains::Kind::Lengths:
        return {ClassTextLengthsList, ClassTextLengths, TagTextLengths};
    case StoryChains::Kind::Objects:
        return {ClassAnchoredObjectsList, ClassAnchoredObjects, TagAnchoredObjects};
    }
    return {0, 0, 0};
}

// What the run has read of the document's lists and chain records.
struct Learnt {
    // Every list of a kind, read once: list record -> its entries.
    QHash<int, QHash<quint32, StoryChains::List>> lists;
    QSet<int> listsRead;
    // Per kind, record -> the first of those lists that holds it.
    QHash<int, QHash<quint32, quint32>> holders;
    // The lists records of the chains named, each read once: list record ->
    // its entries.
    QHash<quint32, StoryChains::List> named;
    // Per kind, record -> the record its words name as the one before it.
    QHash<int, QHash<quint32, QList<quint32>>> after;
    QSet<int> recordsRead;
    // Per kind, list record -> the records whose words name it.
    QHash<int, QHash<quint32, QVector<StoryChains::Placed>>> byList;
    QSet<int> byListRead;
};
Learnt g_learnt;

// The content of record `id` as it is stored, its pieces joined; what could
// not be read of it reads as zeros. Read from the document, without a note:
// these records only say where the story's records are, and a loss among
// them is no loss of the story's content.
QByteArray contentOf(DocumentRebuild &r, quint32 id)
{
    QByteArray out;
    const QVector<BlockInfo> pieces = BlockAccess::piecesOfRecord(r.blockInfoTable, id);
    if (pieces.size() >= 2) {
        const QVector<BlockInfo> savedPieces = r.recordPieces;
        const BlockInfo savedInfo = blockinfo;
        InputGuard::readFromDocument(r, [&] {
            QFile joined(BlockAccess::tempFilePath(QStringLiteral("/ChainTemp")));
            if (!joined.open(QIODevice::ReadWrite | QIODevice::Truncate))
                return;
            r.recordPieces = pieces;
            QList<BlockAccess::ContentSpan> holes;
            BlockAccess::joinRecordPieces(r, joined, &holes);
            joined.seek(0);
            out = joined.read(qMax<qint64>(FileSize, 0));
            joined.close();
            joined.remove();
        });
        r.recordPieces = savedPieces;
        blockinfo = savedInfo;
        return out;
    }
    return RecordBytes::read(r, id, qMax<qint64>(FileSize, 0)).bytes();
}

// The entries of the list tag in one list record's content; a record whose
// size runs past the content ends the walk.
StoryChains::List parseList(quint32 record, const QByteArray &content)
{
    StoryChains::List list;
    bool found = false;
    const QVector<ChainRecords::Entry> entries = ChainRecords::listEntries(ByteReader(content), &found);
    if (!found)
        return list;
    list.record = record;
    list.entries.reserve(entries.size());
    for (const ChainRecords::Entry &e : entries) {
        list.entries.append({e.id, e.characters});
        if (!list.places.contains(e.id))
            list.places.insert(e.id, list.entries.size() - 1);
    }
    return list;
}

// The record before a chain record and the one after it, as the words after
// its sub-record's entries name them. False when the content holds no whole
// sub-record of the kind.
bool wordsOf(const QByteArray &content, const KindInfo &k, quint32 &previous, quint32 *next = nullptr)
{
    ChainRecords::Words w;
    if (!ChainRecords::words(ByteReader(content), k.subRecord, w))
        return false;
    previous = w.previous;
    if (next)
        *next = w.next;
    return true;
}

} // namespace

namespace StoryChains {

namespace {

// The lists of the kind's list class in the record-id table, read once a
// run, and for every record they name the first list that holds it.
void learnLists(DocumentRebuild &r, Kind kind)
{
    if (g_learnt.listsRead.contains(int(kind)))
        return;
    g_learnt.listsRead.insert(int(kind));
    QHash<quint32, List> &lists = g_learnt.lists[int(kind)];
    QHash<quint32, quint32> &holders = g_learnt.holders[int(kind)];
    for (const quint32 record : recordsOfClass(r, info(kind).listClass)) {
        const List list = parseList(record, contentOf(r, record));
        if (list.record == 0)
            continue;
        lists.insert(record, list);
        for (const Entry &entry : list.entries) {
            if (!holders.contains(entry.id))
                holders.insert(entry.id, record);
        }
    }
}

} // namespace

quint32 listClass(Kind kind) { return info(kind).listClass; }
quint32 recordClass(Kind kind) { return info(kind).recordClass; }

int List::indexOf(quint32 id) const
{
    return places.value(id, -1);
}

List listHolding(DocumentRebuild &r, quint32 id, quint32 named, Kind kind)
{
    const KindInfo k = info(kind);
    if (id == 0 || bProsStop)
        return List();
    if (named != 0 && r.RecordClass(named) == k.listClass) {
        // Read once: every record of a long chain names its list.
        auto known = g_learnt.named.constFind(named);
        if (known == g_learnt.named.cend())
            known = g_learnt.named.insert(named, parseList(named, contentOf(r, named)));
        if (known->indexOf(id) >= 0)
            return *known;
    }
    learnLists(r, kind);
    const QHash<quint32, quint32> &holders = g_learnt.holders[int(kind)];
    const auto holder = holders.constFind(id);
    return holder == holders.cend() ? List() : g_learnt.lists[int(kind)].value(*holder);
}

QList<quint32> listedRecords(DocumentRebuild &r, Kind kind)
{
    if (bProsStop)
        return {};
    learnLists(r, kind);
    return g_learnt.holders[int(kind)].keys();
}

quint32 recordAfter(DocumentRebuild &r, quint32 previous, Kind kind)
{
    const KindInfo k = info(kind);
    if (previous == 0 || bProsStop)
        return 0;
    QHash<quint32, QList<quint32>> &after = g_learnt.after[int(kind)];
    if (!g_learnt.recordsRead.contains(int(kind))) {
        g_learnt.recordsRead.insert(int(kind));
        for (const quint32 record : recordsOfClass(r, k.recordClass)) {
            quint32 before = 0;
            if (!bProsStop && wordsOf(contentOf(r, record), k, before) && before != 0)
                after[before].append(record);
        }
    }
    const QList<quint32> found = after.value(previous);
    return found.size() == 1 ? found.first() : 0;
}

bool neighbours(DocumentRebuild &r, quint32 id, Kind kind, quint32 &previous, quint32 &next)
{
    previous = next = 0;
    return !bProsStop && wordsOf(contentOf(r, id), info(kind), previous, &next);
}

QVector<Placed> recordsNamingList(DocumentRebuild &r, quint32 list, Kind kind)
{
    const KindInfo k = info(kind);
    if (list == 0 || bProsStop)
        return {};
    QHash<quint32, QVector<Placed>> &byList = g_learnt.byList[int(kind)];
    if (!g_learnt.byListRead.contains(int(kind))) {
        g_learnt.byListRead.insert(int(kind));
        for (const quint32 record : recordsOfClass(r, k.recordClass)) {
            ChainRecords::Words w;
            if (bProsStop || !ChainRecords::words(ByteReader(contentOf(r, record)), k.subRecord, w) || w.list == 0)
                continue;
            byList[w.list].append({record, w.characters, w.previous, w.next});
        }
    }
    return byList.value(list);
}

QList<quint32> recordsOfClass(DocumentRebuild &r, quint32 cls)
{
    QList<quint32> out;
    QSet<quint32> seen;
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
        if (bProsStop)
            break;
        if (entry.classId == cls && !seen.contains(entry.recordId)) {
            seen.insert(entry.recordId);
            out << entry.recordId;
        }
    }
    return out;
}

void resetState() { g_learnt = Learnt(); }

} // namespace StoryChains
