// The bounds on what a lost record of a story's chains held
// (StoryLossBounds.h), and the run's claims they are counted against.
#include "stories/StoryLossBounds.h"

#include "reader/BlockAccess.h"
#include "rebuild/DocumentRebuild.h"
#include "stories/StoryReaderState.h"

#include <QHash>
#include <QSet>

namespace StoryReading {

namespace {

// What the records of the run's stories that could not be read claimed to
// have held, per record: together they claim no more than the document
// holds bytes, however many stories name lost records. A record read again
// (a story read twice) claims again what it claimed before. Of those claims,
// the ones of records no block-info entry names, which share the bytes no
// record accounts for.
QHash<quint32, qint64> g_lossClaims;
qint64 g_lossClaimed = 0;
qint64 g_unheldClaimed = 0;
struct Unaccounted {
    const DocumentRebuild *built = nullptr; // the run it was counted for
    qint64 fileSize = -1;
    qint64 bytes = 0;
};
Unaccounted g_unaccounted;

// Whether a block-info entry names record `id`: the record-ids of the
// table, gathered once per table.
struct HeldRecords {
    const BlockInfo *table = nullptr;
    int size = -1;
    QSet<quint32> ids;
};
HeldRecords g_heldRecords;

// The bytes of the document no record accounts for: its data pages less
// what the block-info entries say their blocks hold. A record no entry names
// can have held no more than these (less what other such records claimed).
qint64 unaccountedBytes(const DocumentRebuild &r)
{
    // Every data page, and every page a whole-page block fills, holds
    // records; what their blocks do not fill is free.
    qint64 capacity = qint64(r.dataPages.size()) * BlockAccess::kPageSize;
    qint64 held = 0;
    for (const BlockInfo &info : r.blockInfoTable) {
        held += info.length;
        if (info.length > BlockAccess::kMaxSlottedLength)
            capacity += BlockAccess::kPageSize;
    }
    return qBound<qint64>(0, capacity - held, qMax<qint64>(0, FileSize));
}

} // namespace

qint64 boundedLoss(DocumentRebuild &r, quint32 record, qint64 characters, Kind kind)
{
    if (characters <= 0)
        return characters;
    const qint64 claimed = g_lossClaims.value(record);
    qint64 bound = qMax<qint64>(0, qMin<qint64>(FileSize - g_story.stored, FileSize - (g_lossClaimed - claimed)));
    const QVector<BlockInfo> pieces = kind == Kind::Text ? BlockAccess::piecesOfRecord(r.blockInfoTable, record)
                                                         : QVector<BlockInfo>();
    const bool held = !pieces.isEmpty() || heldRecord(r, record);
    if (!pieces.isEmpty()) {
        qint64 bytes = 0;
        for (const BlockInfo &piece : pieces)
            bytes += piece.length;
        bound = qMin(bound, bytes);
    }
    if (!held) {
        if (characters > FileSize)
            return -1;
        if (g_unaccounted.built != &r || g_unaccounted.fileSize != FileSize)
            g_unaccounted = {&r, FileSize, unaccountedBytes(r)};
        bound = qMin(bound, qMax<qint64>(0, g_unaccounted.bytes - (g_unheldClaimed - claimed)));
    }
    const qint64 claim = qMin(characters, bound);
    if (claim > claimed) {
        g_lossClaimed += claim - claimed;
        g_unheldClaimed += held ? 0 : claim - claimed;
        g_lossClaims.insert(record, claim);
    }
    return claim;
}

qint64 heldCharacters(DocumentRebuild &r, quint32 record, quint32 list, qint64 said, Kind kind)
{
    const qint64 most = boundedLoss(r, record, said, kind);
    if (most >= said)
        return said;
    const qint64 listed = listedCharacters(r, record, list, kind, nullptr, nullptr);
    return listed >= 0 && listed <= most ? listed : most;
}

qint64 listedCharacters(DocumentRebuild &r, quint32 id, quint32 named, Kind kind, int *index, int *count)
{
    const StoryChains::List list = StoryChains::listHolding(r, id, named, kind);
    const int at = list.indexOf(id);
    if (index)
        *index = at;
    if (count)
        *count = list.entries.size();
    return at >= 0 ? qint64(list.entries.at(at).characters) : -1;
}

bool heldRecord(DocumentRebuild &r, quint32 id)
{
    HeldRecords &held = g_heldRecords;
    if (held.table != r.blockInfoTable.constData() || held.size != r.blockInfoTable.size()) {
        held.table = r.blockInfoTable.constData();
        held.size = r.blockInfoTable.size();
        held.ids.clear();
        for (const BlockInfo &info : qAsConst(r.blockInfoTable))
            held.ids.insert(info.recordId);
    }
    return held.ids.contains(id);
}

void resetLossBounds()
{
    g_lossClaims.clear();
    g_lossClaimed = 0;
    g_unheldClaimed = 0;
    g_unaccounted = Unaccounted();
    g_heldRecords = HeldRecords();
}

} // namespace StoryReading
