// Record lookup and block reading: from a record id to its block pieces, to
// the data page that holds a block, through the page's slot table to the
// block, and the joining of split blocks and multi-piece records into a block
// temp file before their content is parsed.
#include "reader/BlockAccess.h"
#include "reader/InputGuard.h"
#include "reader/RecordTableIndex.h"
#include "records/RecordTags.h"
#include "reader/DocumentReader.h"

#include <QFile>
#include <QSet>
#include <QVector>
#include <QtEndian>
#include <algorithm>
#include <cstring>

using namespace BlockAccess;

using namespace RecordTags;

namespace {

// The tagged-record dispatcher parses block content; the content parser seam
// (tests, the report tool) comes first when it is set.
void parseContent(DocumentReader &reader, quint32 length)
{
    if (const ContentParser &parser = contentParser())
        parser(reader, length);
    else
        reader.ReadBlocks(length);
}

// Where the slot table entry of a slot lies in a page, or -1 when the slot
// number is too large for its entry to lie inside the page.
qint64 slotEntry(qint64 pageBase, quint32 slot)
{
    if (slot > quint32(kMaxSlot))
        return -1;
    return pageBase + kSlotTableTop - 4 * qint64(slot);
}

// The block of a slot: its offset within the page, or -1 when the slot table
// entry points where no block header can start (a block lies in its page,
// before the trailer).
qint64 blockOffset(QIODevice *d, qint64 pageBase, quint32 slot)
{
    const qint64 entry = slotEntry(pageBase, slot);
    if (entry < 0)
        return -1;
    const quint32 offset = readU32At(d, entry);
    if (offset > quint32(kTrailerOffset - 4))
        return -1;
    return offset;
}

// The longest content a block at this offset can have without leaving its page.
qint64 roomInPage(qint64 offsetInPage, qint64 headerSize)
{
    return qMax<qint64>(0, kTrailerOffset - offsetInPage - headerSize);
}

// Copies n bytes at pos of the device into the file through the copy buffer,
// its first n bytes cleared (a short read leaves zeros); never more than the
// buffer holds. Returns the bytes written.
qint64 copyPiece(QIODevice *d, qint64 pos, qint64 n, QFile &out)
{
    n = qBound<qint64>(0, n, kTempBuffSize);
    std::memset(tempbuff, 0, size_t(n));
    readBytesAt(d, pos, tempbuff, n);
    return out.isOpen() ? qMax<qint64>(0, out.write(tempbuff, n)) : 0;
}

// The zeros that keep a missing piece's place: counted, not written; the
// file is lengthened to them (its new bytes are zeros) before the next
// piece is copied, or when the joining ends. A damaged index may list
// thousands of missing pieces.
qint64 writeZeros(qint64 n, QFile &out)
{
    return out.isOpen() ? qBound<qint64>(0, n, kTempBuffSize) : 0;
}

// Lengthens the file to `size` with zeros where zeros are owed.
void settleZeros(QFile &out, qint64 size)
{
    if (!out.isOpen() || out.pos() >= size)
        return;
    out.flush();
    if (out.resize(size))
        out.seek(size);
}

// Whether the record holds placed data (an image, a movie, a sound, a placed
// PDF or document): bytes in which long runs of zeros are content.
bool placedData(const DocumentReader &r, quint32 id)
{
    for (const int at : r.recordIdTable.entriesOf(id)) {
        switch (r.recordIdTable.at(at).classId) {
        case ClassImage:
        case ClassMovie:
        case ClassSound:
        case ClassPdf:
        case ClassPlacedDocument:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Creates the block temp file empty (an earlier one of the name is replaced).
bool createTempFile(QFile &file, const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile::remove(path);
    file.setFileName(path);
    return file.open(QIODevice::ReadWrite | QIODevice::NewOnly);
}

} // namespace

const PageTypeInfo *BlockAccess::dataPageOfKey(const QList<PageTypeInfo> &dataPages, quint32 key)
{
    for (const PageTypeInfo &p : dataPages) {
        if (bProsStop)
            return nullptr;
        if (p.key == key)
            return &p;
    }
    return nullptr;
}

QVector<BlockInfo> BlockAccess::piecesOfRecord(const BlockInfoTable &blockInfoTable, quint32 id)
{
    QVector<BlockInfo> pieces;
    if (bProsStop)
        return pieces;
    for (const int at : blockInfoTable.entriesOf(id))
        pieces.append(blockInfoTable.at(at));
    putInRecordOrder(pieces);
    return pieces;
}

void BlockAccess::putInRecordOrder(QVector<BlockInfo> &pieces)
{
    const int n = pieces.size();
    if (n < 2)
        return;
    QVector<bool> seen(n, false);
    for (const BlockInfo &piece : qAsConst(pieces)) {
        if (piece.ordinal < 1 || piece.ordinal > quint32(n) || seen[int(piece.ordinal) - 1])
            return;
        seen[int(piece.ordinal) - 1] = true;
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const BlockInfo &a, const BlockInfo &b) { return a.ordinal < b.ordinal; });
}

namespace {

// What a block with this header is to `slot`.
SlotHolds holdsOf(quint16 length, quint16 slotId, quint32 slot)
{
    if (slotId == slot)
        return length >= 4 ? SlotHolds::Own : SlotHolds::NotTheRecords;
    if ((slotId >> 8) == 0x80 && (slotId & 0xFF) == (slot & 0xFF) && length >= 12)
        return SlotHolds::Split;
    return SlotHolds::NotTheRecords;
}

// The block of `slot` found by walking the page's blocks from its start,
// each header's length leading to the next (the blocks of a data page lie
// one after the other, unused ones with slot id 0): for a slot table entry
// written over while the blocks before the damage are whole. Believed only
// when the walk reaches it through sound headers, it ends before the slot's
// own entry, and no other block of the walk carries the slot too.
SlotBlock walkedSlotBlock(QIODevice *d, qint64 pageBase, quint32 slot)
{
    SlotBlock found;
    if (slot == 0 || slot > quint32(kMaxSlot))
        return found;
    const ByteReader page = pageBytesAt(d, pageBase, kTrailerOffset);
    const qint64 entry = kSlotTableTop - 4 * qint64(slot);
    qint64 offset = 0;
    while (offset + 4 <= entry) {
        const quint16 length = page.u16(offset), slotId = page.u16(offset + 2);
        if (length < 4 || offset + length > kTrailerOffset)
            break;
        const SlotHolds holds = holdsOf(length, slotId, slot);
        if (holds != SlotHolds::NotTheRecords) {
            if (found.offset >= 0 || offset + length > entry)
                return SlotBlock();
            found.holds = holds;
            found.offset = offset;
            found.length = length;
            found.slotId = slotId;
        }
        offset += length;
    }
    return found;
}

} // namespace

SlotBlock BlockAccess::slotBlock(QIODevice *d, qint64 pageBase, quint32 slot)
{
    SlotBlock block;
    block.offset = blockOffset(d, pageBase, slot);
    if (block.offset >= 0) {
        block.length = readU16At(d, pageBase + block.offset);
        block.slotId = pageReader(d).readU16();
        block.holds = holdsOf(block.length, block.slotId, slot);
        if (block.holds != SlotHolds::NotTheRecords)
            return block;
    }
    // The entry leads to no block of the slot: the page's blocks, walked
    // from its start, may still lead to it.
    const SlotBlock walked = walkedSlotBlock(d, pageBase, slot);
    return walked.offset >= 0 ? walked : block;
}

bool BlockAccess::pieceReadsAsZeros(const DocumentReader &reader, quint32 id, const char *bytes, qint64 size)
{
    return size >= 8 && bytes && std::all_of(bytes, bytes + size, [](char c) { return c == 0; })
        && !placedData(reader, id);
}

QList<ContentSpan> BlockAccess::continuationPieces(QIODevice *d, const QList<PageTypeInfo> &dataPages,
                                                   quint16 nextSlot, quint32 nextKey, qint64 budget, bool *cut)
{
    QList<ContentSpan> pieces;
    QSet<quint64> visited;
    bool ended = false; // the piece that ends the chain was met
    while (nextKey != 0 && budget > 0 && !bProsStop) {
        const quint64 place = (quint64(nextKey) << 16) | nextSlot;
        if (visited.contains(place))
            break; // a chain that leads back into itself
        visited.insert(place);
        const PageTypeInfo *page = dataPageOfKey(dataPages, nextKey);
        if (!page)
            break;
        const qint64 base = pageStart(quint32(page->pageNumber));
        // Through the slot table, or the page's blocks walked where its
        // entry was written over.
        const SlotBlock block = slotBlock(d, base, nextSlot);
        const qint64 offset = block.offset;
        if (offset < 0)
            break;
        const quint16 length = block.length;
        const quint16 slotId = block.slotId;
        if (slotId == nextSlot) {
            const qint64 n = qMin(qMin<qint64>(length >= 4 ? length - 4 : 0, roomInPage(offset, 4)), budget);
            pieces << ContentSpan{base + offset + 4, n};
            ended = true;
            break;
        }
        // Split again: this piece names the one after it.
        if ((slotId >> 8) != 0x80 || (slotId & 0xFF) != (nextSlot & 0xFF))
            break;
        const qint64 n = qMin(qMin<qint64>(length >= 12 ? length - 12 : 0, roomInPage(offset, 12)), budget);
        pieces << ContentSpan{base + offset + 12, n};
        budget -= n;
        nextSlot = readU16At(d, base + offset + 6);
        nextKey = readU32At(d, base + offset + 8);
    }
    // A chain cut short by the budget or a stop request is not damage.
    if (cut)
        *cut = !ended && nextKey != 0 && budget > 0 && !bProsStop;
    return pieces;
}

quint16 DocumentReader::Swap2Byte(quint16 value)
{
    return qbswap(value);
}

quint32 DocumentReader::Swap4Byte(quint32 value)
{
    return qbswap(value);
}

double DocumentReader::Swap8Byte(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qbswap(bits);
    double out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

bool DocumentReader::ReadNextBlockInfo(qint32 id)
{
    if (bProsStop)
        return false;
    recordPieces.clear();
    bIdPresent = false;
    bImageData = false;

    const quint32 wanted = quint32(id);
    recordPieces = piecesOfRecord(blockInfoTable, wanted);
    if (bProsStop)
        return false;

    // The record's entries in the table's order: the first of a class named
    // here says what the record is.
    for (const int at : recordIdTable.entriesOf(wanted)) {
        if (bProsStop)
            return false;
        const RecordIdInfo &entry = recordIdTable.at(at);
        bool classFound = true;
        switch (entry.classId) {
        case ClassImage:
            bImageData = true;
            bIdPresent = false;
            break;
        case ClassMovie:
            bVedioFile = true;
            break;
        case ClassSound:
            bAudioFile = true;
            break;
        case ClassPdf:
        case ClassPlacedDocument:
            break;
        default:
            classFound = false;
        }
        if (classFound)
            break;
    }

    if (recordPieces.size() == 1 && !bImageData) {
        blockinfo = recordPieces.first();
        bIdPresent = true;
    } else if (recordPieces.size() >= 2 && bImage) {
        bImageData = true;
    }
    return bIdPresent;
}

bool DocumentReader::ReadDataBlocks()
{
    if (bProsStop)
        return false;
    bSucess = false;
    const quint16 length = blockinfo.length;
    if (length >= 1 && length <= kMaxSlottedLength) {
        if (const PageTypeInfo *page = dataPageOfKey(dataPages, blockinfo.pageKey)) {
            seekTo(device, pageStart(quint32(page->pageNumber)));
            bSucess = true;
        }
        return bSucess;
    }
    if (length > kMaxSlottedLength && length <= kMaxWholePageLength) {
        if (!bImageData)
            seekTo(device, pageStart(blockinfo.pageKey));
        return false;
    }
    return false;
}

bool DocumentReader::ReadInnerBlock(quint16 slot, quint16 length)
{
    Q_UNUSED(length); // the block header's own length counts
    if (bProsStop || !device)
        return false;
    const qint64 base = device->pos();
    const SlotBlock block = slotBlock(device, base, slot);
    if (block.holds == SlotHolds::NotTheRecords) {
        // Another record's block, or none: reading it as this record would
        // give this record another's content. It is a lost record, which the
        // caller's lost-record paths take. The device stays where the block
        // was met (at its content), as for a block of another slot id.
        seekTo(device, block.offset >= 0 ? base + block.offset + 4 : base);
        return false;
    }
    const qint64 offset = block.offset;
    seekTo(device, base + offset + 4);
    if (block.holds == SlotHolds::Own) {
        const qint64 content = block.length - 4;
        parseContent(*this, quint32(qMin(content, roomInPage(offset, 4))));
        return true;
    }
    return ReadInnerBlockTempFileData(block.length);
}

bool DocumentReader::ReadInnerBlockTempFileData(quint16 length)
{
    if (bProsStop || !device)
        return false;
    b80Case = true;
    const qint64 p = device->pos(); // offset 4 of the block
    OneByteValue = readU8At(device, p - 1);
    seekTo(device, p);
    if (OneByteValue != 0x80) {
        b80Case = false;
        return false;
    }
    const quint16 nextSlot = readU16At(device, p + 2);
    const quint32 nextKey = readU32At(device, p + 4);
    // The first piece's content follows the 12 bytes of header and
    // continuation header; a length too short for them leaves no content.
    const qint64 offsetInPage = p - 4 - (p - 4) / kPageSize * kPageSize;
    const qint64 firstLength = qMin<qint64>(length >= 12 ? length - 12 : 0, roomInPage(offsetInPage, 12));

    IdtempFilePath = tempFilePath(tempPath, QStringLiteral("\\idtemp"));
    QFile joined;
    if (createTempFile(joined, IdtempFilePath)) {
        qint64 held = copyPiece(device, p + 8, firstLength, joined);
        // The first piece read as zeros (its bytes zeroed, its headers
        // kept): the record's start is lost, as where its page is gone.
        const bool firstZeroed = firstLength >= 8
            && std::all_of(tempbuff, tempbuff + qBound<qint64>(0, firstLength, kTempBuffSize),
                           [](char c) { return c == 0; });
        bool cut = false;
        bool pieceZeroed = false;
        for (const ContentSpan &piece : continuationPieces(device, dataPages, nextSlot, nextKey, device->size(), &cut)) {
            std::memset(tempbuff, 0, sizeof tempbuff);
            const qint64 copied = copyPiece(device, piece.position, piece.length, joined);
            pieceZeroed = pieceZeroed
                || pieceReadsAsZeros(*this, blockinfo.recordId, tempbuff, qBound<qint64>(0, copied, kTempBuffSize));
            held += copied;
        }
        // A piece that continues it zeroed in place: part of the record is
        // lost as where its page is gone.
        if (pieceZeroed)
            NoteRecordReadShort(blockinfo.recordId);
        if (cut) {
            // A piece that continues it lies on a page that is gone: what the
            // lost pieces held is kept as zeros up to the length the block
            // table gives the record, and the joined copy's hole is told, so
            // that its reader knows those bytes were never read (a story's
            // text read short, not written over).
            // (A split block is listed by the content of all its pieces,
            // in one entry or in one per piece.)
            qint64 stored = 0;
            for (const BlockInfo &piece : piecesOfRecord(blockInfoTable, blockinfo.recordId))
                stored += piece.length;
            stored = qBound<qint64>(0, qMax<qint64>(stored, blockinfo.length), qMax<qint64>(FileSize, 0));
            const qint64 zeros = stored > held ? writeZeros(stored - held, joined) : 0;
            settleZeros(joined, held + zeros);
            joinedRecord = blockinfo.recordId;
            joinedHoles = {{held, zeros > 0 ? zeros : -1}};
            if (zeros > 0 && held > 0)
                readShortBytes.insert(joinedRecord, {held, stored});
            NoteRecordReadShort(blockinfo.recordId);
        } else if (joinedRecord == blockinfo.recordId) {
            joinedRecord = 0;
            joinedHoles.clear();
        }
        if (firstZeroed) {
            if (joinedRecord != blockinfo.recordId)
                joinedHoles.clear();
            joinedRecord = blockinfo.recordId;
            joinedHoles.prepend({0, firstLength});
            NoteRecordReadShort(blockinfo.recordId);
        }
        joined.close();
        // The joined content is the input while it is parsed; then the
        // joined copy goes and the input is where the block was met.
        InputGuard input(*this, InputGuard::JoinedFile{IdtempFilePath});
        if (input.opened())
            parseContent(*this, quint32(device->size()));
    }
    seekTo(device, p);
    b80Case = false;
    return true;
}

namespace {
QString readShortNote(quint32 id)
{
    return QStringLiteral("Part of record %1 could not be read: the record continues on a page of the document that "
                          "is missing or damaged, and what that part holds (text, frames, the records it names) is "
                          "left out.")
        .arg(id);
}
} // namespace

void DocumentReader::NoteRecordReadShort(quint32 id)
{
    if (bProsStop || recordsReadShort.contains(id))
        return;
    recordsReadShort.insert(id);
    if (recordsNamedUnread.contains(id))
        return;
    repairNotes.add(RepairNote::lost("record").withRecord(id).withText(readShortNote(id)));
}

namespace {
QString notInItsSlotNote(quint32 id)
{
    return QStringLiteral("Record %1 could not be read: where its data page's slot table leads there is no block of it "
                          "(its block or its entry in the slot table is damaged, and the entry leads to another "
                          "record's block or to none), so what it holds (text, frames, tables, the records it names) "
                          "is left out.")
        .arg(id);
}
} // namespace

void DocumentReader::NoteRecordNotInItsSlot(quint32 id)
{
    if (bProsStop || id == 0 || recordsNotInSlot.contains(id))
        return;
    recordsNotInSlot.insert(id);
    repairNotes.add(RepairNote::lost("record").withRecord(id).withText(notInItsSlotNote(id)));
}

void DocumentReader::WithdrawRecordNotInItsSlot(quint32 id)
{
    repairNotes.withdraw(notInItsSlotNote(id));
}

bool DocumentReader::WithdrawRecordReadShort(quint32 id)
{
    recordsReadShort.insert(id);
    return repairNotes.withdraw(readShortNote(id));
}

QString DocumentReader::ReadMultiplePageData()
{
    ImageFilePath = tempFilePath(strTempPath, QStringLiteral("\\DTemp"));
    QFile joined;
    createTempFile(joined, ImageFilePath);
    joinedRecord = recordPieces.isEmpty() ? 0 : recordPieces.first().recordId;
    QList<ContentSpan> holes;
    qint64 stored = 0;
    for (const BlockInfo &piece : qAsConst(recordPieces))
        stored += piece.length;
    joinRecordPieces(*this, joined, &holes);
    joinedHoles.clear();
    for (const ContentSpan &hole : qAsConst(holes))
        joinedHoles.append({hole.position, hole.length});
    if (!holes.isEmpty()) {
        if (holes.first().position > 0 && holes.first().position < stored)
            readShortBytes.insert(joinedRecord, {holes.first().position, stored});
        NoteRecordReadShort(joinedRecord);
    }
    recordPieces.clear();
    joined.close();
    return ImageFilePath;
}

void BlockAccess::joinRecordPieces(DocumentReader &r, QFile &joined, QList<ContentSpan> *holes)
{
    // The joined content is made of the document's own bytes, so it cannot
    // sensibly be longer than the document; that also bounds the zero fill
    // of missing pieces.
    const qint64 limit = qMax<qint64>(FileSize, 0);
    // What the file holds, counted as it is written: asking the file its
    // size costs a system call, and a damaged index may list thousands of
    // pieces for one record.
    qint64 size = joined.isOpen() ? joined.size() : 0;
    const qint64 first = size;
    QList<ContentSpan> missing;
    // A span of the joined content that holds none of the record's bytes;
    // one that runs to the end (a chain of split pieces cut short, whose
    // length is not known) has the length -1.
    auto lost = [&](qint64 at, qint64 n) {
        if (n != 0)
            missing << ContentSpan{at - first, n};
    };
    auto copyJoined = [&](QIODevice *d, qint64 pos, qint64 n, QFile &out) {
        settleZeros(out, size);
        return copyPiece(d, pos, n, out);
    };
    // The piece just copied (its bytes still in the copy buffer) reads as
    // zeros: no piece of a structure or text record stored in several is all
    // zeros, so its bytes were zeroed. A few bytes of zeros may be a real
    // piece's, and so may any piece of an image's or a placed file's data.
    const bool zerosMayBeData = !r.recordPieces.isEmpty() && placedData(r, r.recordPieces.first().recordId);
    auto readsAsZeros = [](qint64 copied) {
        return copied >= 8
            && std::all_of(tempbuff, tempbuff + qBound<qint64>(0, copied, kTempBuffSize), [](char c) { return c == 0; });
    };
    const int pieceCount = r.recordPieces.size();
    int pieceIndex = -1;
    for (const BlockInfo &piece : qAsConst(r.recordPieces)) {
        ++pieceIndex;
        QIODevice *device = r.device;
        if (bProsStop || !device)
            break;
        if (joined.isOpen() && size >= limit)
            break;
        blockinfo = piece;
        std::memset(tempbuff, 0, sizeof tempbuff);
        const quint16 length = blockinfo.length;
        if (length > kMaxSlottedLength && length <= kMaxWholePageLength) {
            const qint64 written = copyJoined(device, pageStart(blockinfo.pageKey), length, joined);
            // A page that reads as zeros, trailer and all, is gone (a zeroed
            // or unwritten page): the piece's place is kept, and it is told
            // as missing. Zeros under a data page's trailer are an image's
            // own bytes (its black rows), but no structure or text record
            // holds a page of them: there they were written over.
            const quint32 kind = readU32At(device, pageStart(blockinfo.pageKey) + kTrailerOffset);
            if (readsAsZeros(written) && (!zerosMayBeData || (kind != 8 && kind != 9)))
                lost(size, written);
            size += written;
            continue;
        }
        if (!r.ReadDataBlocks()) {
            // Keep the following pieces at their places.
            const qint64 written = writeZeros(length, joined);
            lost(size, written);
            size += written;
            continue;
        }
        const qint64 base = device->pos();
        const SlotBlock block = slotBlock(device, base, blockinfo.slot);
        const qint64 offset = block.offset;
        if (block.holds == SlotHolds::NotTheRecords) {
            // No block, another record's block (an entry written over leads
            // to the page's first block), or one whose header was wiped: the
            // piece is as long as the table says, and lost.
            const qint64 written = writeZeros(length, joined);
            lost(size, written);
            size += written;
            continue;
        }
        const quint16 blockLength = block.length;
        blockinfo.length = blockLength;
        const qint64 content = qMin<qint64>(blockLength >= 4 ? blockLength - 4 : 0, roomInPage(offset, 4));
        if (block.holds == SlotHolds::Own) {
            // A whole block is the record's stored length and the slot's
            // padding after it: the padding is no part of the record (two
            // copies of one image differ there). Its bytes zeroed in place,
            // header kept, it is as lost as a piece whose page is gone.
            // A block shorter than its entry by more than the few bytes an
            // entry counts its header or padding (an earlier save's version
            // of it on an older copy of its page) is read at its own length,
            // and never joined to the pieces on either side as one text:
            // what an earlier save wrote need not go on from the piece
            // before, nor the next piece from it. A stretch of zeros told
            // as missing stands before it (after the record's first piece)
            // and after it (where another piece follows), together the
            // rest of the entry's length, so that the next piece stays at
            // its place.
            constexpr qint64 kSlack = 8, kParting = 16;
            const qint64 own = qMin<qint64>(content, length);
            const bool shorter = length - own > kSlack;
            const bool last = pieceIndex + 1 >= pieceCount;
            const qint64 before = shorter && pieceIndex > 0 && (last || length - own >= 2 * kParting) ? kParting : 0;
            if (before > 0) {
                const qint64 zeros = writeZeros(before, joined);
                lost(size, zeros);
                size += zeros;
            }
            const qint64 written = copyJoined(device, base + offset + 4, own, joined);
            if (readsAsZeros(written) && !zerosMayBeData)
                lost(size, written);
            size += written;
            if (shorter && !last && length - written - before > 0) {
                const qint64 rest = writeZeros(length - written - before, joined);
                lost(size, rest);
                size += rest;
            }
            continue;
        }
        OneByteValue = readU8At(device, base + offset + 3);
        const quint16 nextSlot = readU16At(device, base + offset + 6);
        const quint32 nextKey = readU32At(device, base + offset + 8);
        const qint64 firstPiece = qMin<qint64>(blockLength >= 12 ? blockLength - 12 : 0, roomInPage(offset, 12));
        const qint64 pieceStart = size;
        const qint64 firstWritten = copyJoined(device, base + offset + 12, firstPiece, joined);
        if (readsAsZeros(firstWritten) && !zerosMayBeData)
            lost(size, firstWritten);
        size += firstWritten;
        bool cut = false;
        for (const ContentSpan &span :
             continuationPieces(device, r.dataPages, nextSlot, nextKey, qMax<qint64>(0, limit - size), &cut)) {
            std::memset(tempbuff, 0, sizeof tempbuff);
            const qint64 written = copyJoined(device, span.position, span.length, joined);
            // A piece that continues it zeroed in place is lost as one whose
            // page is gone.
            if (readsAsZeros(written) && !zerosMayBeData)
                lost(size, written);
            size += written;
        }
        if (cut) {
            // The table lists a split block by the content of all its
            // pieces: what the lost ones held is kept as zeros, so that the
            // pieces after it stay at their places. A length no longer than
            // what was read says nothing of how much is missing.
            const qint64 held = size - pieceStart;
            const qint64 written = length > held ? writeZeros(length - held, joined) : 0;
            lost(size, written > 0 ? written : -1);
            size += written;
        }
    }
    settleZeros(joined, size);
    if (holes)
        *holes = missing;
    else if (!missing.isEmpty() && !r.recordPieces.isEmpty())
        r.NoteRecordReadShort(r.recordPieces.first().recordId);
}
