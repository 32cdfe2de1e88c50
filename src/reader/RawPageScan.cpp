#include "reader/RawPageScan.h"

#include "reader/ByteReader.h"
#include "records/RecordTags.h"
#include "records/RunState.h"

#include <functional>

namespace RawPageScan {

using namespace BlockAccess;

namespace {

constexpr qint64 kBlockHeader = 4;
constexpr qint64 kSplitHeader = 12; // header, 2 bytes, next slot, next page key
constexpr quint8 kSplitMark = 0x80;

// Where slot k's entry lies in its page.
qint64 slotEntry(quint32 slot) { return kSlotTableTop - 4 * qint64(slot); }

// The pieces that continue a split block whose header names nextSlot on the
// data page keyed nextKey: a piece whose slot id is nextSlot ends the chain,
// one that carries the split mark again names the next. A place already
// taken (by this chain or an earlier one) ends it too, so that the whole look
// at the pages follows each block once; so does running out of `budget`.
QList<ContentSpan> continuation(QIODevice *document, const QList<PageTypeInfo> &dataPages, quint16 nextSlot,
                                quint32 nextKey, qint64 budget, QSet<quint64> &taken, bool &cut)
{
    QList<ContentSpan> pieces;
    cut = true;
    while (nextKey != 0 && budget > 0 && !bProsStop) {
        const PageTypeInfo *page = dataPageOfKey(dataPages, nextKey);
        if (!page || nextSlot == 0 || nextSlot > kMaxSlot)
            return pieces;
        const quint64 here = place(page->pageNumber, nextSlot);
        if (taken.contains(here))
            return pieces;
        taken.insert(here);
        const qint64 base = qint64(page->pageNumber) * kPageSize;
        const qint64 entry = slotEntry(nextSlot);
        const quint32 offset = readU32At(document, base + entry);
        if (qint64(offset) + kBlockHeader > entry)
            return pieces;
        const quint16 length = readU16At(document, base + offset);
        const quint16 slotId = readU16At(document, base + offset + 2);
        if (length < kBlockHeader || qint64(offset) + length > entry)
            return pieces;
        if (slotId == nextSlot) {
            pieces << ContentSpan{base + offset + kBlockHeader, qMin<qint64>(length - kBlockHeader, budget)};
            cut = false;
            return pieces;
        }
        if ((slotId >> 8) != kSplitMark || (slotId & 0xFF) != (nextSlot & 0xFF) || length < kSplitHeader)
            return pieces;
        const qint64 n = qMin<qint64>(length - kSplitHeader, budget);
        pieces << ContentSpan{base + offset + kSplitHeader, n};
        budget -= n;
        nextSlot = readU16At(document, base + offset + 6);
        nextKey = readU32At(document, base + offset + 8);
    }
    cut = nextKey != 0 && !bProsStop;
    return pieces;
}

} // namespace

QList<Block> slottedBlocks(QIODevice *document, const QList<PageTypeInfo> &dataPages, qint64 page, qint64 budget,
                           QSet<quint64> &taken, const std::function<bool(const QByteArray &)> &wanted)
{
    QList<Block> blocks;
    if (!document || page < 0)
        return blocks;
    const qint64 base = page * kPageSize;
    // The page once, in memory; what lies past the end of the file reads as
    // zeros and names no block.
    const ByteReader bytes = pageBytesAt(document, base, kPageSize);
    for (quint32 slot = 1; slot <= quint32(kMaxSlot) && !bProsStop; ++slot) {
        const qint64 entry = slotEntry(slot);
        const quint32 offset = bytes.u32(entry);
        // The block lies above the slot table. (A slot no block uses points
        // at the page's start, whose words then read as a block: its
        // content begins with no record, and nothing takes it for one.)
        if (qint64(offset) + kBlockHeader > entry)
            continue;
        const quint16 length = bytes.u16(offset);
        const quint16 slotId = bytes.u16(offset + 2);
        if (length < kBlockHeader || qint64(offset) + length > entry || taken.contains(place(page, quint16(slot))))
            continue;
        Block b;
        b.page = page;
        b.slot = quint16(slot);
        const bool split = slotId != slot;
        if (split && ((slotId >> 8) != kSplitMark || (slotId & 0xFF) != (slot & 0xFF) || length < kSplitHeader))
            continue;
        b.split = split;
        const qint64 header = split ? kSplitHeader : kBlockHeader;
        b.content << ContentSpan{base + offset + header, length - header};
        if (!wanted(bytes.bytes().mid(int(offset + header), int(qMin<qint64>(16, length - header)))))
            continue;
        taken.insert(place(page, quint16(slot)));
        if (split)
            b.content << continuation(document, dataPages, bytes.u16(offset + 6), bytes.u32(offset + 8),
                                      qMax<qint64>(0, budget - length), taken, b.cut);
        blocks << b;
    }
    return blocks;
}

Block wholePageBlock(qint64 page)
{
    Block b;
    b.page = page;
    b.slot = kWholePage;
    b.content << ContentSpan{page * kPageSize, kMaxWholePageLength};
    return b;
}

QByteArray content(QIODevice *document, const Block &block, qint64 budget)
{
    QByteArray out;
    for (const ContentSpan &piece : block.content) {
        const qint64 n = qMin(piece.length, budget - qint64(out.size()));
        if (n <= 0)
            break;
        QByteArray bytes(int(n), '\0');
        readBytesAt(document, piece.position, bytes.data(), n);
        out += bytes;
    }
    return out;
}

bool beginsAStory(const QByteArray &head, bool bigEndian)
{
    const ByteReader in(head, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    return head.size() >= 12 && in.u32(0) == RecordTags::TagStory && in.u32(8) == RecordTags::TagStoryText;
}

bool beginsAChainList(const QByteArray &head, bool bigEndian)
{
    const ByteReader in(head, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    return head.size() >= 8 && (in.u32(0) == RecordTags::TagChainList || in.u32(0) == RecordTags::TagRef0210);
}

QList<qint64> storyRecordsIn(const QByteArray &bytes, bool bigEndian)
{
    QList<qint64> out;
    const ByteReader in(bytes, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    for (qint64 at = 0; at + 12 <= in.size();) {
        if (in.u32(at) != RecordTags::TagStory || in.u32(at + 8) != RecordTags::TagStoryText) {
            ++at;
            continue;
        }
        out << at;
        at = qMax(at + 12, qMin<qint64>(in.size(), at + 8 + qint64(in.u32(at + 4))));
    }
    return out;
}

bool storyWhole(const QByteArray &content, bool bigEndian)
{
    const ByteReader in(content, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    return content.size() >= 8 && 8 + qint64(in.u32(4)) <= content.size();
}

} // namespace RawPageScan
