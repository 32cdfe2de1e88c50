// The page index: page-offset pages, the sorting of table pages into their
// two kinds, and the record-id and block-info tables. Page structures are
// little-endian whatever the document's byte order. Every loop is bounded by
// what one page can hold.
#include "reader/BlockAccess.h"
#include "reader/DocumentReader.h"
#include "reader/OlderBlockInfos.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>

using namespace BlockAccess;

namespace {
// A table page holds one of two tables, told apart by its first words: the
// record-id table's 8-byte count and 8 unread bytes of its first entry hold
// 0 at 4 and 16; the block-info table's first entry does not.
enum class TableShape { None, RecordIds, BlockInfos };

TableShape tableShape(QIODevice *device, qint32 page)
{
    const ByteReader words = pageBytesAt(device, pageStart(quint32(page)), 20);
    if (words.u32(0) == 0)
        return TableShape::None;
    const quint32 w4 = words.u32(4);
    const quint32 w16 = words.u32(16);
    if (w4 == 0 && w16 == 0)
        return TableShape::RecordIds;
    if (w4 != 0 && w16 != 0)
        return TableShape::BlockInfos;
    return TableShape::None;
}

constexpr quint32 kTablePageKind = 6;
} // namespace

void DocumentReader::ReadDataPageOffset()
{
    if (bProsStop || !device)
        return;
    const qint64 base = device->pos();
    const quint32 v = readU32At(device, base);
    NewValue = qint32(quint32(kPageOffsetEntries) - v);
    if (NewValue == 0)
        return;

    // The count is compared unsigned, so a V above 989 asks for more entries
    // than the page holds; the page's own 989 entry words end the reading.
    // The words are fetched at once (zeros past the end of the file) and
    // taken one after the other.
    const ByteReader words = pageBytesAt(device, base + 128, 4 * kPageOffsetEntries);
    quint32 taken = 0;
    int i = 0;
    for (; i < kPageOffsetEntries && taken < quint32(NewValue); ++i) {
        if (bProsStop)
            return;
        const quint32 word = words.u32(4 * i);
        ++OffsetCount;
        if (word != 0) {
            typedPages.append(int(word));
            ++taken;
        } else if (OffsetCount == 2) {
            // The first entry word of the run's first page-offset page is 0
            // in real documents, and counted in V.
            NewValue = qint32(quint32(NewValue) - 1u); // wraps like the unsigned count it is
        }
    }
    seekTo(device, base + 128 + 4 * i);
}

void DocumentReader::SeprateAandBtypePage()
{
    if (bProsStop || !device)
        return;
    orderedTablePages = tablePages;

    // A page listed twice is sorted once: reading it again would only repeat
    // its entries (and a page listed thousands of times would multiply them
    // without bound).
    QSet<qint32> sorted;
    for (int p : qAsConst(recordIdTablePages))
        sorted.insert(p);
    for (int p : qAsConst(blockInfoTablePages))
        sorted.insert(p);

    for (int i = 0; i < orderedTablePages.size(); ++i) {
        if (bProsStop)
            return;
        const qint32 page = orderedTablePages.at(i).pageNumber;
        if (sorted.contains(page))
            continue;
        const TableShape shape = tableShape(device, page);
        if (shape == TableShape::RecordIds) {
            recordIdTablePages.append(page);
            sorted.insert(page);
        } else if (shape == TableShape::BlockInfos) {
            blockInfoTablePages.append(page);
            sorted.insert(page);
        }
    }
}

void DocumentReader::ReadRecordId()
{
    if (bProsStop || !device)
        return;
    for (int page : qAsConst(recordIdTablePages)) {
        if (bProsStop)
            return;
        const qint64 base = pageStart(quint32(page));
        EightbyteValue = readU64At(device, base);
        if (EightbyteValue == 0)
            continue;
        // No more entries than fit before the page's trailer.
        const quint64 count = qMin<quint64>(EightbyteValue, kRecordIdsPerPage);
        seekTo(device, base + 8);
        DeviceReader entries = pageReader(device);
        for (quint64 i = 0; i < count; ++i) {
            if (bProsStop)
                return;
            RecordIdInfo entry;
            entry.recordId = entries.readU32();
            entry.classId = entries.readU32();
            entries.readU64(); // 8 bytes not read for their meaning
            recordIdTable.append(entry);
        }
    }
}

void DocumentReader::ReadDataBlockInfo()
{
    if (bProsStop || !device)
        return;
    for (int page : qAsConst(blockInfoTablePages)) {
        if (bProsStop)
            return;
        const qint64 base = pageStart(quint32(page));
        TotalRecord = readU32At(device, base);
        if (TotalRecord == 0 || TotalRecord > kMaxBlockInfos)
            continue;
        // Counts of 256 to 273 run past this page's trailer into the next
        // page; those entries are read as they stand.
        seekTo(device, base + 4);
        DeviceReader entries = pageReader(device);
        for (quint32 i = 0; i < TotalRecord; ++i) {
            if (bProsStop)
                return;
            blockinfo = BlockInfo();
            blockinfo.ordinal = entries.readU32();
            blockinfo.recordId = entries.readU32();
            blockinfo.length = entries.readU16();
            blockinfo.slot = entries.readU16();
            blockinfo.pageKey = entries.readU32();
            blockInfoTable.append(blockinfo);
        }
    }
}

QSet<qint32> BlockAccess::pagesListedBy(QIODevice *d, const QList<quint32> &pageOffsetPages)
{
    QSet<qint32> listed;
    if (!d || !d->isOpen())
        return listed;
    const qint64 pagesInFile = d->size() / kPageSize;
    auto inFile = [pagesInFile](quint32 page) { return page != 0 && qint64(page) < pagesInFile; };
    // Each page-offset page once.
    QList<quint32> offsetPages;
    for (const quint32 page : pageOffsetPages)
        if (inFile(page) && !offsetPages.contains(page))
            offsetPages.append(page);
    for (const quint32 page : qAsConst(offsetPages)) {
        if (bProsStop)
            break;
        const ByteReader words = pageBytesAt(d, pageStart(page) + 128, 4 * kPageOffsetEntries);
        for (int i = 0; i < kPageOffsetEntries; ++i) {
            const quint32 entry = words.u32(4 * i);
            if (inFile(entry))
                listed.insert(qint32(entry));
        }
    }
    return listed;
}

OlderRecordIds BlockAccess::olderRecordIds(QIODevice *d, const QList<quint32> &pageOffsetPages,
                                           const QSet<qint32> &live, const QSet<quint32> &wanted)
{
    OlderRecordIds out;
    if (!d || !d->isOpen() || wanted.isEmpty())
        return out;
    const QSet<qint32> listed = pagesListedBy(d, pageOffsetPages);
    QList<qint32> pages(listed.cbegin(), listed.cend());
    std::sort(pages.begin(), pages.end());
    QSet<quint32> taken;
    for (const qint32 page : qAsConst(pages)) {
        if (bProsStop)
            break;
        // A page the last save's index lists is its own, whatever it held
        // before; and a page the file does not hold whole is not believed.
        if (live.contains(page) || pageStart(quint32(page)) + kPageSize > d->size())
            continue;
        if (readU32At(d, pageStart(quint32(page)) + kTrailerOffset) != kTablePageKind
            || tableShape(d, page) != TableShape::RecordIds)
            continue;
        const ByteReader words = pageBytesAt(d, pageStart(quint32(page)), kPageSize);
        const quint64 count = words.u64(0);
        if (count > quint64(kRecordIdsPerPage))
            continue;
        bool gave = false;
        for (int i = 0; i < int(count); ++i) {
            const quint32 id = words.u32(8 + 16 * i);
            const quint32 classId = words.u32(12 + 16 * i);
            if (classId == 0 || !wanted.contains(id) || taken.contains(id))
                continue;
            taken.insert(id);
            out.entries.append(RecordIdInfo{id, classId});
            gave = true;
        }
        if (gave)
            out.pages.append(page);
    }
    return out;
}

quint64 BlockAccess::placeOfPiece(const BlockInfo &info, const QList<PageTypeInfo> &dataPages)
{
    if (info.length > kMaxSlottedLength && info.length <= kMaxWholePageLength)
        return (quint64(info.pageKey) << 16) | 0xFFFF;
    if (info.length == 0 || info.length > kMaxSlottedLength)
        return 0;
    const PageTypeInfo *page = dataPageOfKey(dataPages, info.pageKey);
    return page ? (quint64(quint32(page->pageNumber)) << 16) | info.slot : 0;
}

namespace {

// Whether the document as it is now bears out an older entry's piece.
bool pieceBorneOut(QIODevice *d, const BlockInfo &info, const QList<PageTypeInfo> &dataPages)
{
    constexpr quint32 kDataPage = 8, kDataPage2 = 9;
    if (info.length > kMaxSlottedLength && info.length <= kMaxWholePageLength) {
        const qint64 base = pageStart(info.pageKey);
        if (base + kPageSize > d->size())
            return false;
        const quint32 kind = readU32At(d, base + kTrailerOffset);
        if ((kind != kDataPage && kind != kDataPage2) || readU32At(d, base + kTrailerOffset + 4) != 0)
            return false;
        const QByteArray head = pageBytesAt(d, base, 64).bytes();
        return head.count('\0') != head.size();
    }
    if (info.length == 0 || info.length > kMaxSlottedLength || info.slot > quint32(kMaxSlot))
        return false;
    const PageTypeInfo *page = dataPageOfKey(dataPages, info.pageKey);
    if (!page)
        return false;
    const qint64 base = pageStart(quint32(page->pageNumber));
    const quint32 offset = readU32At(d, base + kSlotTableTop - 4 * qint64(info.slot));
    if (offset > quint32(kTrailerOffset - 4))
        return false;
    const quint16 length = readU16At(d, base + offset);
    const quint16 slotId = readU16At(d, base + offset + 2);
    if (slotId == info.slot)
        // The entry counts the block's content (its header then counts
        // itself and pads the content to a word: 4 to 11 bytes more), or
        // the block with its header.
        return length >= info.length && length <= info.length + 11 && offset + length <= quint32(kTrailerOffset);
    // The first piece of a split block: its slot's low byte and the mark,
    // and the pieces its chain joins at least as long as the entry says. The
    // mark proves little alone: the slot may since hold the first piece of
    // another record's split block, which then reads as this record (a
    // page-item list read from another record's bytes lists nothing, and its
    // items go unnamed). A chain longer than the entry is taken: the record's
    // own blocks are seen to join more than it says (a text frame's 852
    // bytes joined as 884). A chain that
    // leads to a page that is gone is not measured: what it joins stands as
    // far as it goes.
    if ((slotId >> 8) != 0x80 || (slotId & 0xFF) != (info.slot & 0xFF) || length < 12)
        return false;
    qint64 joined = qMin<qint64>(length - 12, qMax<qint64>(0, qint64(kTrailerOffset) - offset - 12));
    bool cut = false;
    const qint64 budget = qint64(info.length) + 12; // past the longest length borne out
    for (const BlockAccess::ContentSpan &piece : BlockAccess::continuationPieces(
             d, dataPages, readU16At(d, base + offset + 6), readU32At(d, base + offset + 8), budget, &cut))
        joined += piece.length;
    return cut || joined >= qint64(info.length) - 4;
}

} // namespace

OlderBlockInfos BlockAccess::olderBlockInfos(QIODevice *d, const QList<quint32> &pageOffsetPages,
                                             const QSet<qint32> &live, const QSet<quint32> &wanted,
                                             const QList<PageTypeInfo> &dataPages, const QSet<quint64> &claimed)
{
    OlderBlockInfos out;
    if (!d || !d->isOpen() || wanted.isEmpty())
        return out;
    const QSet<qint32> listed = pagesListedBy(d, pageOffsetPages);
    QList<qint32> pages(listed.cbegin(), listed.cend());
    std::sort(pages.begin(), pages.end());
    // Every piece the older pages list for a wanted record, in their order;
    // the page that first lists a record gives all its pieces.
    QHash<quint32, QVector<BlockInfo>> pieces;
    QHash<quint32, qint32> pageOf;
    QList<quint32> order;
    for (const qint32 page : qAsConst(pages)) {
        if (bProsStop)
            return out;
        if (live.contains(page) || pageStart(quint32(page)) + kPageSize > d->size())
            continue;
        if (readU32At(d, pageStart(quint32(page)) + kTrailerOffset) != kTablePageKind
            || tableShape(d, page) != TableShape::BlockInfos)
            continue;
        const ByteReader words = pageBytesAt(d, pageStart(quint32(page)), kPageSize);
        // Entries that run into the trailer are not believed.
        const quint32 count = words.u32(0);
        if (count == 0 || 4 + 16 * qint64(count) > kTrailerOffset)
            continue;
        for (quint32 i = 0; i < count; ++i) {
            BlockInfo info;
            const qint64 at = 4 + 16 * qint64(i);
            info.ordinal = words.u32(at);
            info.recordId = words.u32(at + 4);
            info.length = words.u16(at + 8);
            info.slot = words.u16(at + 10);
            info.pageKey = words.u32(at + 12);
            if (!wanted.contains(info.recordId))
                continue;
            const auto first = pageOf.constFind(info.recordId);
            if (first != pageOf.constEnd() && *first != page)
                continue;
            if (first == pageOf.constEnd()) {
                pageOf.insert(info.recordId, page);
                order.append(info.recordId);
            }
            pieces[info.recordId].append(info);
        }
    }
    QSet<quint64> taken = claimed;
    for (const quint32 id : qAsConst(order)) {
        if (bProsStop)
            break;
        const QVector<BlockInfo> &list = pieces[id];
        bool borne = true;
        QSet<quint64> places;
        for (int i = 0; i < list.size() && borne; ++i) {
            const quint64 place = placeOfPiece(list.at(i), dataPages);
            borne = place != 0 && !taken.contains(place) && !places.contains(place)
                && pieceBorneOut(d, list.at(i), dataPages);
            places.insert(place);
        }
        if (!borne)
            continue;
        taken.unite(places);
        out.entries += list;
        ++out.records;
        if (!out.pages.contains(pageOf.value(id)))
            out.pages.append(pageOf.value(id));
    }
    std::sort(out.pages.begin(), out.pages.end());
    return out;
}
