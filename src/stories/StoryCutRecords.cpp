// The ends of cut text records, found once a run among the blocks no
// block-info entry claims (StoryCutRecords.h).
#include "stories/StoryCutRecords.h"

#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "rebuild/DocumentRebuild.h"
#include "stories/StoryChains.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

using StoryChains::Kind;

namespace StoryReading {

namespace {

// The words that close text record `id` of a chain, as its list gives
// them: the characters the list gives the record, the record before it and
// the one after it. Empty when no list names it.
QByteArray closingWords(DocumentRebuild &r, quint32 id)
{
    const StoryChains::List list = StoryChains::listHolding(r, id, 0, Kind::Text);
    const int at = list.indexOf(id);
    if (at < 0)
        return QByteArray();
    QByteArray words(12, '\0');
    const auto put = [&](int pos, quint32 v) {
        if (bBigEndian)
            qToBigEndian(v, words.data() + pos);
        else
            qToLittleEndian(v, words.data() + pos);
    };
    put(0, list.entries.at(at).characters);
    put(4, at > 0 ? list.entries.at(at - 1).id : 0);
    put(8, at + 1 < list.entries.size() ? list.entries.at(at + 1).id : 0);
    return words;
}

// The ends of cut text records among the blocks no block-info entry claims,
// found in one pass over the data pages for every record the text lists
// name: per closing words, the blocks that end with them (a block that ends
// so for two records counts for each).
struct CutRecordEnds {
    struct Block {
        int count = 0;     // the blocks that end with the words
        qint64 page = 0;   // the first one's page (its device position)
        int at = 0;        // where its content begins on the page
        int length = 0;    // its content up to the end of the words
    };
    const DocumentRebuild *built = nullptr; // the run it was built for
    qint64 fileSize = -1;
    QHash<QByteArray, Block> ends; // per closing words
};
CutRecordEnds g_cutRecordEnds;

void findCutRecordEnds(DocumentRebuild &r)
{
    CutRecordEnds &index = g_cutRecordEnds;
    index = CutRecordEnds();
    index.built = &r;
    index.fileSize = FileSize;
    for (const quint32 id : StoryChains::listedRecords(r, Kind::Text)) {
        const QByteArray words = closingWords(r, id);
        if (!words.isEmpty())
            index.ends.insert(words, CutRecordEnds::Block());
    }
    if (index.ends.isEmpty())
        return;
    QSet<quint64> claimed;
    for (const BlockInfo &info : qAsConst(r.blockInfoTable))
        claimed.insert((quint64(info.pageKey) << 16) | info.slot);
    QSet<QByteArray> met; // the words one block ends with
    for (const PageTypeInfo &page : qAsConst(r.dataPages)) {
        if (bProsStop)
            break;
        const qint64 base = BlockAccess::pageStart(quint32(page.pageNumber));
        const ByteReader bytes = BlockAccess::pageBytesAt(r.device, base, BlockAccess::kPageSize);
        for (int slot = 1; slot <= BlockAccess::kMaxSlot; ++slot) {
            const quint32 offset = bytes.u32(BlockAccess::kSlotTableTop - 4 * slot);
            // A block may begin the page (offset 0): its slot id and its
            // words tell it from a slot that is not used.
            if (offset + 16 > quint32(BlockAccess::kTrailerOffset)
                || claimed.contains((quint64(page.key) << 16) | quint32(slot)))
                continue;
            const quint16 length = bytes.u16(offset);
            if (bytes.u16(offset + 2) != slot || length < 16 || offset + length > quint32(BlockAccess::kTrailerOffset))
                continue;
            // The words end the content, or lie a few bytes of padding
            // before its end: the last place they stand is the one taken.
            const int size = length - 4;
            const char *content = bytes.bytes().constData() + offset + 4;
            met.clear();
            for (int w = size - 12; w >= 0 && w + 12 >= size - 16; --w) {
                const QByteArray words = QByteArray::fromRawData(content + w, 12);
                const auto end = index.ends.find(words);
                if (end == index.ends.end() || met.contains(end.key()))
                    continue;
                met.insert(end.key());
                if (++end->count == 1) {
                    end->page = base;
                    end->at = int(offset) + 4;
                    end->length = w + 12;
                }
            }
        }
    }
}

} // namespace

QByteArray restOfCutRecord(DocumentRebuild &r, quint32 id)
{
    if (!r.device)
        return QByteArray();
    const QByteArray words = closingWords(r, id);
    if (words.isEmpty())
        return QByteArray();
    if (g_cutRecordEnds.built != &r || g_cutRecordEnds.fileSize != FileSize)
        findCutRecordEnds(r);
    const CutRecordEnds::Block end = g_cutRecordEnds.ends.value(words);
    if (end.count != 1 || bProsStop)
        return QByteArray();
    return BlockAccess::pageBytesAt(r.device, end.page, BlockAccess::kPageSize).bytes().mid(end.at, end.length);
}

void resetCutRecordEnds()
{
    g_cutRecordEnds = CutRecordEnds();
}

} // namespace StoryReading
