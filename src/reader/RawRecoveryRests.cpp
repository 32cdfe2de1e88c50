// The rests of records longer than a page, found and fitted for the look at the
// pages (RawRecoveryRests.h).
#include "reader/RawRecoveryRests.h"

#include "reader/ByteReader.h"
#include "reader/ChainRecords.h"
#include "records/RecordTags.h"
#include "records/RunState.h"

#include <utility>

using namespace RecordTags;

namespace RawRecoveryRests {

namespace {

// How many rests of records longer than a page may be tried, per block that
// may be one and per whole page's story that may need one, where the rest's
// own bytes decide whether it fits: a record meets its rest among the first
// few of its length.
constexpr qint64 kRestTriesPerBlock = 32;
// The most bytes a record longer than a page may lack for its head to be
// probed for whether the rest's own bytes decide that a rest fits.
constexpr qint64 kRestProbe = 64 * 1024;
// The most bytes of such rests kept in memory between tries.
constexpr qint64 kRestBytesKept = 64 * 1024 * 1024;

} // namespace

Rests::Rests(QIODevice *device, const QList<PageTypeInfo> &dataPages, qint64 budget, QSet<quint64> &taken,
             std::function<bool(const QByteArray &)> beginsARecord, qint64 wholePages)
    : m_device(device), m_dataPages(dataPages), m_budget(budget), m_taken(taken),
      m_beginsARecord(std::move(beginsARecord)), m_wholePages(wholePages)
{
}

void Rests::find()
{
    if (m_found)
        return;
    m_found = true;
    QSet<quint64> seen = m_taken;
    for (const PageTypeInfo &page : qAsConst(m_dataPages)) {
        if (bProsStop)
            break;
        if (page.key == 0)
            continue;
        for (const RawPageScan::Block &block : RawPageScan::slottedBlocks(
                 m_device, m_dataPages, page.pageNumber, m_budget, seen,
                 [&](const QByteArray &h) { return !m_beginsARecord(h); })) {
            qint64 n = 0;
            for (const BlockAccess::ContentSpan &span : block.content)
                n += span.length;
            m_byLength.insert(n, m_rests.size());
            m_rests.append({block, QByteArray(), false});
        }
    }
    m_triesLeft = kRestTriesPerBlock * (qint64(m_rests.size()) + m_wholePages);
}

QByteArray Rests::restOf(const QByteArray &head)
{
    if (RawPageScan::storyWhole(head, bBigEndian) || head.size() < 8)
        return QByteArray();
    find();
    // Its content is at least what the record lacks, and a few bytes
    // more at most: a block's length is rounded up.
    const qint64 lacking = 8 + qint64(ByteReader(head, documentOrder()).u32(4)) - head.size();
    auto first = m_byLength.lowerBound(lacking);
    if (first == m_byLength.end() || first.key() >= lacking + 8)
        return QByteArray();
    // Whether the record's words can be read with a rest at all, and
    // whether the rest's own bytes decide it: when they do not, the
    // first rest of the length is as good as any.
    // (A record that lacks more than a probe's worth is tried with
    // each rest as it is.)
    ChainRecords::Words words;
    qint64 decidedBy = head.size() + 1;
    const bool anyRest = lacking > kRestProbe
        || ChainRecords::words(ByteReader(head + QByteArray(int(lacking), '\0')), TagStoryText, words, &decidedBy);
    const bool restDecides = decidedBy > head.size();
    if (!restDecides && !anyRest)
        return QByteArray();
    for (auto it = first; it != m_byLength.end() && it.key() < lacking + 8; ++it) {
        Rest &r = m_rests[it.value()];
        if (restDecides && m_triesLeft-- <= 0)
            break;
        QByteArray rest = r.bytes;
        if (!r.read) {
            rest = RawPageScan::content(m_device, r.block, lacking);
            // Kept for the next story that tries it, within bounds.
            r.read = m_bytesKept + rest.size() <= kRestBytesKept;
            if (r.read) {
                r.bytes = rest;
                m_bytesKept += rest.size();
            }
        }
        if (!restDecides || ChainRecords::words(ByteReader(head + rest.left(int(lacking))), TagStoryText, words)) {
            m_taken.insert(RawPageScan::place(r.block.page, r.block.slot));
            m_bytesKept -= r.bytes.size();
            r.bytes.clear();
            m_byLength.erase(it);
            return rest.left(int(lacking));
        }
    }
    return QByteArray();
}

QVector<RawPageScan::Block> Rests::leftOver()
{
    find();
    QVector<RawPageScan::Block> out;
    for (const int r : qAsConst(m_byLength))
        out << m_rests.at(r).block;
    return out;
}

} // namespace RawRecoveryRests
