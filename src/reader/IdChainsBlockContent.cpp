#include "reader/IdChainsBlockContent.h"

#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/DocumentReader.h"

#include <QtEndian>
#include <cstring>
#include <vector>

namespace IdChains {

using namespace BlockAccess;

RecordHeader recordHeaderAt(QIODevice *d, qint64 recordStart)
{
    BlockAccess::seekTo(d, recordStart);
    DeviceReader in(d);
    record = in.readU32();
    Size = in.readU32();
    return RecordHeader{record, Size};
}

qint64 pos(QIODevice *d)
{
    return d && d->isOpen() ? d->pos() : 0;
}

void skip(QIODevice *d, qint64 n)
{
    if (!d || !d->isOpen() || n <= 0)
        return;
    seekTo(d, d->pos() + n);
}

QString counted8Bit(QIODevice *d, qint64 n, qint64 bufferSize)
{
    if (n <= 0)
        return QString();
    const qint64 start = pos(d);
    const qint64 kept = qMin(n, qMax<qint64>(bufferSize, 0));
    std::vector<char> buffer(size_t(kept) + 1, 0);
    if (kept > 0)
        readBytesAt(d, start, buffer.data(), kept);
    seekTo(d, start + n);
    return QString::fromLatin1(buffer.data()); // up to the first zero byte
}

namespace {

// The most content bytes a block at this offset can hold without leaving its page.
qint64 roomInPage(qint64 offsetInPage, qint64 headerSize)
{
    return qMax<qint64>(0, kTrailerOffset - offsetInPage - headerSize);
}

QByteArray bytesAt(QIODevice *d, qint64 position, qint64 n)
{
    QByteArray out(int(qBound<qint64>(0, n, kTrailerOffset)), '\0');
    if (!out.isEmpty())
        readBytesAt(d, position, out.data(), out.size());
    return out;
}

thread_local int g_depth = 0;

// The document is the device and stands at the first byte of one of its data
// pages, as ReadDataBlocks leaves it.
bool atDataPageStart(const DocumentReader &reader)
{
    if (btempFileOpen || !reader.device)
        return false;
    const qint64 position = reader.device->pos();
    if (position % kPageSize != 0)
        return false;
    const qint64 page = position / kPageSize;
    for (const PageTypeInfo &p : reader.dataPages) {
        if (p.pageNumber == page)
            return true;
    }
    return false;
}

} // namespace

BlockContent::BlockContent(DocumentReader &reader, quint16 slot, quint16 length, const QString &tempName,
                           QString *pathVariable, bool *mismatchFlag, bool alwaysSlotted)
    : m_reader(reader)
{
    QIODevice *d = reader.device;
    if (!d || !d->isOpen())
        return;
    if (slot == 0 && !alwaysSlotted && !(length >= 1 && length <= kMaxSlottedLength && atDataPageStart(reader))) {
        m_start = d->pos();
        m_length = length;
        return;
    }
    const qint64 base = d->pos();
    // The block must prove it is the record's, by its slot id.
    const SlotBlock block = slotBlock(d, base, slot);
    if (block.holds == SlotHolds::NotTheRecords) {
        // No block, or another record's (an entry written over with zeros
        // leads to the page's first block): read in place it would give this
        // record another's content. The content is empty; where a block with
        // content stands there, the record is named lost here, as no reader
        // after this one can tell it from a record that holds nothing (a
        // header wiped reads as no content, which the readers already take
        // as a lost record).
        if (mismatchFlag && block.offset >= 0 && block.slotId != slot)
            *mismatchFlag = true;
        seekTo(d, base);
        if (block.offset >= 0 && block.length > 4)
            reader.NoteRecordNotInItsSlot(blockinfo.recordId);
        return;
    }
    const qint64 offset = block.offset;
    const quint16 blockLength = block.length;
    m_start = base + offset + 4;
    m_length = qMin<qint64>(blockLength - 4, roomInPage(offset, 4));
    if (block.holds == SlotHolds::Split) {
        if (mismatchFlag)
            *mismatchFlag = true;
        if (pathVariable)
            *pathVariable = tempFilePath(tempPath, tempName);
        joinSplitBlock(base + offset, blockLength);
        return;
    }
    seekTo(d, m_start);
}

void BlockContent::joinSplitBlock(qint64 blockPos, quint16 blockLength)
{
    QIODevice *d = m_reader.device;
    const qint64 offsetInPage = blockPos % kPageSize;
    const quint16 nextSlot = readU16At(d, blockPos + 6);
    const quint32 nextKey = readU32At(d, blockPos + 8);
    const qint64 first = qMin<qint64>(blockLength >= 12 ? blockLength - 12 : 0, roomInPage(offsetInPage, 12));
    QByteArray joined = bytesAt(d, blockPos + 12, first);
    // No first piece of a record is all zeros: its bytes were zeroed.
    m_startLost = joined.size() >= 8 && joined.count('\0') == joined.size();
    if (m_startLost)
        m_reader.NoteRecordReadShort(blockinfo.recordId);

    // The pieces that continue it, on the live pages of their keys.
    bool cut = false;
    bool pieceZeroed = false;
    for (const ContentSpan &piece : continuationPieces(d, m_reader.dataPages, nextSlot, nextKey, d->size(), &cut)) {
        const QByteArray bytes = bytesAt(d, piece.position, piece.length);
        // A piece that continues it zeroed in place is lost as one whose
        // page is gone.
        pieceZeroed = pieceZeroed || pieceReadsAsZeros(m_reader, blockinfo.recordId, bytes.constData(), bytes.size());
        joined += bytes;
    }
    if (cut || pieceZeroed)
        m_reader.NoteRecordReadShort(blockinfo.recordId);

    m_joinedInput.emplace(m_reader, InputGuard::JoinedBytes{joined});
    m_tempMode = true;
    m_start = 0;
    m_length = joined.size();
}

void BlockContent::finish()
{
    if (!m_joinedInput)
        return;
    m_joinedInput.reset();
    if (!btempFileOpen)
        seekTo(m_reader.device, 0);
}

NestingGuard::NestingGuard()
    : m_allowed(g_depth < kMaxNesting)
{
    ++g_depth;
}

NestingGuard::~NestingGuard()
{
    --g_depth;
}

int nestingDepth()
{
    return g_depth;
}

void resetNesting()
{
    g_depth = 0;
}

} // namespace IdChains
