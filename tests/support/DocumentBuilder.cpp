/*
 * Builds the bytes of synthetic paged documents and remembers where everything landed. The chained
 * setters and record methods queue options and records, and the story helpers encode text and
 * length lists into such records. build() then numbers the pages, places the blocks, and writes
 * headers, index pages, tables and data pages into one byte array. It fills m_layout on the way,
 * and the zeroing methods look up block positions there, so they need a build() first and the
 * bytes that build returned. Record content follows the byte order given to the constructor, while
 * page structure is always written little-endian.
 */
#include "support/DocumentBuilder.h"

#include "records/RecordTags.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {
constexpr quint32 FirstKey = 101; // keys stay apart from page numbers in small documents
// A slotted block is at most 2500 bytes, 4 of them its header, which leaves 2496 for content.
constexpr int MaxSlottedContent = 2500 - 4;

// Grows the document with zero bytes so that a write past the end lands in valid memory; a
// document already long enough is left alone.
void ensureSize(QByteArray &doc, qint64 size)
{
    if (doc.size() < size)
        doc.append(QByteArray(int(size - doc.size()), '\0'));
}
} // namespace

DocumentBuilder::DocumentBuilder(Order order) : m_order(order) {}

DocumentBuilder &DocumentBuilder::version(quint32 major, quint32 minor)
{
    m_major = major;
    m_minor = minor;
    return *this;
}
// Overrides only the order byte of the headers and the field offsets that go with it; the content
// helpers keep using the constructor's order.
DocumentBuilder &DocumentBuilder::byteOrderByte(quint8 value) { m_byteOrderByte = value; return *this; }
// The parity of this value picks the root index page in build(): odd gives page 6, even gives page
// 7.
DocumentBuilder &DocumentBuilder::modificationValue(quint8 value) { m_mod = value; return *this; }
// Without the copy, page 1 stays in the document but is left all zero.
DocumentBuilder &DocumentBuilder::headerCopy(bool write) { m_copy = write; return *this; }
DocumentBuilder &DocumentBuilder::copyModificationValue(quint8 value) { m_copyMod = value; return *this; }
// Replaces the page count written in the headers; the document keeps its real number of pages.
DocumentBuilder &DocumentBuilder::totalPage(quint32 pages) { m_totalPage = pages; return *this; }
// Puts a 0 before the first page number in the page-offset list, which uses up one of that page's
// entries.
DocumentBuilder &DocumentBuilder::leadingZeroEntry(bool on) { m_leadingZero = on; return *this; }
DocumentBuilder &DocumentBuilder::indexCopies(bool both) { m_indexCopies = both; return *this; }
// A small number spreads a few records over several table pages. The lower bound of 1 matters
// because build() divides by this value, and the upper bound is what one page holds.
DocumentBuilder &DocumentBuilder::recordIdsPerPage(int n) { m_ridPerPage = qBound(1, n, RecordIdsPerPage); return *this; }
DocumentBuilder &DocumentBuilder::blockInfosPerPage(int n) { m_biPerPage = qBound(1, n, BlockInfosPerPage); return *this; }
// Table pages normally take the numbers from 10 on, before the blocks; with this set they are
// numbered after the data and whole pages.
DocumentBuilder &DocumentBuilder::tablesLast(bool on) { m_tablesLast = on; return *this; }
// The page gets a number, an entry in the page-offset list and a trailer with this kind and key;
// its body stays zero.
DocumentBuilder &DocumentBuilder::extraTypedPage(quint32 kind, quint32 key)
{
    m_extraTyped.append({kind, key});
    return *this;
}

// Such a record appears in the record-id table with its class but has no block and no block-info
// entry, so its list of pieces in the layout is empty.
DocumentBuilder &DocumentBuilder::classOnly(quint32 id, quint32 classId)
{
    m_records.append({id, classId, Kind::ClassOnly, {}});
    return *this;
}
DocumentBuilder &DocumentBuilder::record(quint32 id, quint32 classId, const QByteArray &content)
{
    Q_ASSERT(content.size() <= MaxSlottedContent);
    m_records.append({id, classId, Kind::Single, {content}});
    return *this;
}
// The first piece may hold 2488 bytes at most, as its block header is 12 bytes instead of 4: the
// extra 8 name the piece that follows.
DocumentBuilder &DocumentBuilder::splitRecord(quint32 id, quint32 classId, const QByteArray &first,
                                              const QByteArray &second)
{
    Q_ASSERT(first.size() <= MaxSlottedContent - 8 && second.size() <= MaxSlottedContent);
    m_records.append({id, classId, Kind::Split, {first, second}});
    return *this;
}
DocumentBuilder &DocumentBuilder::splitRecord(quint32 id, quint32 classId, const QList<QByteArray> &pieces)
{
    Q_ASSERT(pieces.size() >= 2);
    // Each piece but the last carries the longer header that points onward, so only the last may
    // use the full 2496 bytes.
    for (int i = 0; i < pieces.size(); ++i)
        Q_ASSERT(pieces[i].size() <= MaxSlottedContent - (i + 1 < pieces.size() ? 8 : 0));
    m_records.append({id, classId, Kind::Split, pieces});
    return *this;
}
// The pieces are not chained by their headers: each has its own block-info entry, numbered in
// order. A piece above 2496 bytes gets a page of its own and is cut at 3952.
DocumentBuilder &DocumentBuilder::multiPieceRecord(quint32 id, quint32 classId, const QList<QByteArray> &pieces)
{
    m_records.append({id, classId, Kind::Multi, pieces});
    return *this;
}
// The first piece keeps its first place in the block-info table, but its block is placed after all
// the others, so table order and page order differ.
DocumentBuilder &DocumentBuilder::multiPieceRecordHeadLast(quint32 id, quint32 classId, const QList<QByteArray> &pieces)
{
    Q_ASSERT(pieces.size() >= 2);
    m_records.append({id, classId, Kind::Multi, pieces, true});
    return *this;
}
// The content fills a page from its first byte, with no block header and no slot. Below 2501 bytes
// it does not count as a whole page.
DocumentBuilder &DocumentBuilder::wholePageRecord(quint32 id, quint32 classId, const QByteArray &content)
{
    Q_ASSERT(content.size() >= 2501 && content.size() <= 3952);
    m_records.append({id, classId, Kind::WholePage, {content}});
    return *this;
}

// --- content helpers -------------------------------------------------------

QByteArray DocumentBuilder::filler(int n, char seed)
{
    // The pattern repeats every 23 bytes, so shifted or missing bytes show up in a comparison:
    // seed 'A' gives 'A' to 'W' and then 'A' again.
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = char(seed + i % 23);
    return out;
}

// For record content, in the document's byte order. Page structure goes through putU16 and its
// siblings, which ignore that order.
QByteArray DocumentBuilder::u16(quint16 v) const
{
    QByteArray b(2, '\0');
    if (m_order == Order::Big)
        qToBigEndian(v, b.data());
    else
        qToLittleEndian(v, b.data());
    return b;
}
QByteArray DocumentBuilder::u32(quint32 v) const
{
    QByteArray b(4, '\0');
    if (m_order == Order::Big)
        qToBigEndian(v, b.data());
    else
        qToLittleEndian(v, b.data());
    return b;
}
QByteArray DocumentBuilder::u64(quint64 v) const
{
    QByteArray b(8, '\0');
    if (m_order == Order::Big)
        qToBigEndian(v, b.data());
    else
        qToLittleEndian(v, b.data());
    return b;
}
QByteArray DocumentBuilder::f64(double v) const
{
    quint64 bits;
    // Copying the bit pattern into an integer lets u64() apply the byte order to the double.
    std::memcpy(&bits, &v, sizeof bits);
    return u64(bits);
}
QByteArray DocumentBuilder::tagged(quint32 tag, const QByteArray &payload) const
{
    // The length counts the payload alone, without the 8 bytes of tag and length: a 3-byte payload
    // gives 11 bytes in all.
    return u32(tag) + u32(quint32(payload.size())) + payload;
}

// --- long stories --------------------------------------------------------------

namespace {
using RecordTags::ClassTextList;
using RecordTags::ClassTextLengths;
using RecordTags::ClassTextLengthsList;
constexpr quint32 ClassTextRecord = RecordTags::ClassStory;
constexpr int CharactersPerPart = 1000;
// A run's count is stored in one byte, and 255 is the most it can hold.
constexpr int CharactersPerRun = 255;
} // namespace

// Counts a surrogate pair as one character, where QString counts two units: a letter followed by
// one pair has three units but two stored characters. The 8-bit text is used only when the unicode
// text is empty.
quint32 DocumentBuilder::storedCharacters(const TextRecord &record)
{
    if (record.unicode.isEmpty())
        return quint32(record.text.size());
    quint32 n = 0;
    for (int i = 0; i < record.unicode.size(); ++i)
        n += record.unicode.at(i).isLowSurrogate() && i > 0 && record.unicode.at(i - 1).isHighSurrogate() ? 0 : 1;
    return n;
}

// Encodes one record of a story as a tagged payload: a fixed head, the text cut into parts and the
// parts into runs, then the character total and the ids of the neighbouring records.
QByteArray DocumentBuilder::textRecordContent(quint32 listId, const QList<TextRecord> &records, int index) const
{
    const TextRecord &record = records.at(index);
    // The record's characters as UTF-16 units (Latin-1 bytes widened).
    const QString units = record.unicode.isEmpty() ? QString::fromLatin1(record.text) : record.unicode;
    QByteArray parts;
    quint16 count = 0;
    int at = 0;
    while (at < units.size()) {
        // A part of up to CharactersPerPart stored characters, a pair never
        // cut.
        int end = at, stored = 0;
        // The limit counts stored characters, so a part of 1000 pairs spans 2000 units. A text of
        // 1500 plain characters gives parts of 1000 and 500.
        while (end < units.size() && stored < CharactersPerPart) {
            end += units.at(end).isHighSurrogate() && end + 1 < units.size() ? 2 : 1;
            ++stored;
        }
        const QString text = units.mid(at, end - at);
        QByteArray runs;
        for (int r = 0; r < text.size();) {
            // A run of characters of one width: 8-bit up to U+00FF, UTF-16
            // otherwise; up to CharactersPerRun bytes or units.
            const bool wide = text.at(r).unicode() > 0xFF;
            int n = 0;
            // The last condition keeps a pair inside one run: if the 255th unit would be a high
            // surrogate, the run stops at 254 and the pair opens the next one. The first unit
            // always fits, so the loop around it moves on each time.
            while (r + n < text.size() && n < CharactersPerRun && (text.at(r + n).unicode() > 0xFF) == wide
                   && !(wide && n + 1 == CharactersPerRun && text.at(r + n).isHighSurrogate()))
                ++n;
            // The run header: its count and type (0x40 8-bit, 0x80 UTF-16),
            // the count first in a little-endian document.
            const char size = char(n), type = char(wide ? 0x80 : 0x40);
            runs += m_order == Order::Big ? QByteArray(1, type) + QByteArray(1, size) : QByteArray(1, size) + QByteArray(1, type);
            for (int i = 0; i < n; ++i)
                runs += wide ? u16(text.at(r + i).unicode()) : QByteArray(1, char(text.at(r + i).unicode()));
            r += n;
        }
        // The count can be given in UTF-16 units or in stored characters; the two differ only in a
        // part that contains pairs, where each pair adds 2 or 1.
        const int partCount = record.partCount == TextRecord::PartCount::Units ? text.size() : stored;
        // The part's length covers the 4-byte count as well as the runs, hence the added 4.
        parts += u32(quint32(runs.size() + 4)) + u32(quint32(partCount)) + runs;
        at = end;
        ++count;
    }
    // Neighbours are taken from the list given, even when one is marked as not stored, so a chain
    // can name a record that has no entry in the tables. 0 marks either end.
    const quint32 previous = index > 0 ? records.at(index - 1).id : 0;
    const quint32 next = index + 1 < records.size() ? records.at(index + 1).id : 0;
    const QByteArray payload = u32(0x202) + u32(listId) + u16(count) + parts + u32(storedCharacters(record))
        + u32(previous) + u32(next);
    return tagged(0x262, payload);
}

// Queues the list record first, then a text record for each entry marked as stored, in the shape
// that entry asks for.
DocumentBuilder &DocumentBuilder::longStoryText(quint32 listId, quint32 storyId, const QList<TextRecord> &records)
{
    QByteArray pairs = u16(quint16(records.size()));
    // Every record is listed with its character count and id, including those not stored, so the
    // list can promise text that is absent.
    for (const TextRecord &record : records)
        pairs += u32(storedCharacters(record)) + u32(record.id);
    record(listId, ClassTextList,
           tagged(0x210, u32(records.isEmpty() ? 0 : records.first().id) + u32(storyId)) + tagged(RecordTags::TagChainList, pairs));
    for (int i = 0; i < records.size(); ++i) {
        if (!records.at(i).stored)
            continue;
        const QByteArray content = textRecordContent(listId, records, i);
        switch (records.at(i).shape) {
        case Shape::Slotted:
            // Padding is zero bytes after the tagged payload, outside its stated length; the other
            // shapes ignore it.
            record(records.at(i).id, ClassTextRecord, content + QByteArray(records.at(i).padding, '\0'));
            break;
        case Shape::WholePage:
            wholePageRecord(records.at(i).id, ClassTextRecord, content);
            break;
        case Shape::WholePageAndRest:
            // The content must overflow one page of 3952 bytes, and the remainder must still fit a
            // slot.
            Q_ASSERT(content.size() > 3952 && content.size() - 3952 <= MaxSlottedContent);
            multiPieceRecord(records.at(i).id, ClassTextRecord, {content.left(3952), content.mid(3952)});
            break;
        case Shape::AroundSlottedPiece:
            // The third piece must hold 2501 to 3952 bytes, so that it too is placed on a page of
            // its own.
            Q_ASSERT(content.size() - 3952 - MiddlePieceLength >= 2501
                     && content.size() - 3952 - MiddlePieceLength <= 3952);
            multiPieceRecord(records.at(i).id, ClassTextRecord,
                             {content.left(3952), content.mid(3952, MiddlePieceLength),
                              content.mid(3952 + MiddlePieceLength)});
            break;
        case Shape::SplitOverTwoPages:
            Q_ASSERT(content.size() > SplitPieceLength && content.size() - SplitPieceLength <= MaxSlottedContent);
            splitRecord(records.at(i).id, ClassTextRecord, content.left(SplitPieceLength), content.mid(SplitPieceLength));
            break;
        }
    }
    return *this;
}

// Writes a list record and one record per id, each holding the run lengths of its stretch of text.
// Ids and entries are matched by position; an id without entries gets an empty list and a total of
// 0.
DocumentBuilder &DocumentBuilder::lengthChain(quint32 listId, quint32 storyId, const QList<quint32> &ids,
                                              const QList<QList<Length>> &entries)
{
    QByteArray pairs = u16(quint16(ids.size()));
    QList<quint32> covered;
    for (const QList<Length> &list : entries) {
        // Sums the characters of each list, as both the list record and the record itself state
        // the total: lengths 3 and 4 give 7.
        quint32 n = 0;
        for (const Length &l : list)
            n += l.characters;
        covered << n;
    }
    for (int i = 0; i < ids.size(); ++i)
        pairs += u32(covered.value(i)) + u32(ids.at(i));
    record(listId, ClassTextLengthsList,
           tagged(0xCA24, u32(ids.isEmpty() ? 0 : ids.first()) + u32(storyId)) + tagged(RecordTags::TagChainList, pairs));
    for (int i = 0; i < ids.size(); ++i) {
        const QList<Length> list = entries.value(i);
        QByteArray payload = u32(0x2A4) + u32(listId) + u16(quint16(list.size()));
        // The leading 16 is the size of the four 32-bit values after it: characters, owner, cell
        // and a zero.
        for (const Length &l : list)
            payload += u32(16) + u32(l.characters) + u32(l.owner) + u32(l.cell) + u32(0);
        payload += u32(covered.value(i)) + u32(i > 0 ? ids.at(i - 1) : 0) + u32(i + 1 < ids.size() ? ids.at(i + 1) : 0);
        record(ids.at(i), ClassTextLengths, tagged(0x262, payload));
    }
    return *this;
}

// --- page-level helpers ------------------------------------------------------

const QByteArray &DocumentBuilder::signature()
{
    // The 16 hex-coded bytes and the 8 letters make 24 bytes, so the byte-order byte at offset 24
    // follows directly.
    static const QByteArray sig = QByteArray::fromHex("0606EDF5D81D46E5BD31EFE7FE74B71D") + QByteArray("DOCUMENT");
    return sig;
}
void DocumentBuilder::putU8(QByteArray &doc, qint64 offset, quint8 v)
{
    ensureSize(doc, offset + 1);
    doc[int(offset)] = char(v);
}
void DocumentBuilder::putU16(QByteArray &doc, qint64 offset, quint16 v)
{
    ensureSize(doc, offset + 2);
    qToLittleEndian(v, doc.data() + offset);
}
// Clears the first piece of a record but keeps its 4 header bytes, so length and slot id still
// read as before. The id must have at least one placed piece.
void DocumentBuilder::zeroBlock(QByteArray &doc, quint32 id) const
{
    const Piece piece = m_layout.pieces.value(id).first();
    doc.replace(int(pageStart(piece.page) + piece.blockOffset + 4), piece.length - 4, QByteArray(piece.length - 4, '\0'));
}

// Clears the header along with the content; the slot entry and the block-info entry still point at
// the zeroed bytes.
void DocumentBuilder::zeroBlockAndHeader(QByteArray &doc, quint32 id) const
{
    const Piece piece = m_layout.pieces.value(id).first();
    doc.replace(int(pageStart(piece.page) + piece.blockOffset), piece.length, QByteArray(piece.length, '\0'));
}

void DocumentBuilder::zeroBlockContent(QByteArray &doc, quint32 id) const
{
    const Piece piece = m_layout.pieces.value(id).first();
    // The first block of a split record has a 12-byte header naming its continuation. Keeping it
    // whole leaves the chain to the next piece readable.
    const int header = piece.continuationPage >= 0 ? 12 : 4;
    doc.replace(int(pageStart(piece.page) + piece.blockOffset + header), piece.length - header,
                QByteArray(piece.length - header, '\0'));
}

void DocumentBuilder::zeroBlockAndSlotEntry(QByteArray &doc, quint32 id) const
{
    zeroBlockAndHeader(doc, id);
    const Piece piece = m_layout.pieces.value(id).first();
    // The slot table grows downwards: the entry of slot n lies 4 * n bytes below SlotTableTop.
    putU32(doc, pageStart(piece.page) + SlotTableTop - 4 * qint64(piece.slot), 0);
}

void DocumentBuilder::putU32(QByteArray &doc, qint64 offset, quint32 v)
{
    ensureSize(doc, offset + 4);
    qToLittleEndian(v, doc.data() + offset);
}
void DocumentBuilder::putU64(QByteArray &doc, qint64 offset, quint64 v)
{
    ensureSize(doc, offset + 8);
    qToLittleEndian(v, doc.data() + offset);
}
// Gives 0 for an offset outside the document, which a caller cannot tell from a stored zero.
quint32 DocumentBuilder::getU32(const QByteArray &doc, qint64 offset)
{
    if (offset < 0 || offset + 4 > doc.size())
        return 0;
    return qFromLittleEndian<quint32>(doc.constData() + offset);
}
quint16 DocumentBuilder::getU16(const QByteArray &doc, qint64 offset)
{
    if (offset < 0 || offset + 2 > doc.size())
        return 0;
    return qFromLittleEndian<quint16>(doc.constData() + offset);
}
void DocumentBuilder::setTrailer(QByteArray &doc, int page, quint32 kind, quint32 key)
{
    // The document is extended to the end of this page first, so the trailer lies inside a
    // complete page.
    ensureSize(doc, pageStart(page + 1));
    putU32(doc, pageStart(page) + TrailerOffset, kind);
    putU32(doc, pageStart(page) + TrailerOffset + 4, key);
}

// --- layout ------------------------------------------------------------------

DocumentBuilder::DataPage &DocumentBuilder::pageFor(int need, bool fresh)
{
    if (!fresh && !m_dataPages.isEmpty()) {
        DataPage &last = m_dataPages.last();
        // The block and one more slot entry must stay clear of the slot table.
        if (last.used + need <= SlotTableTop - 4 * (last.nextSlot + 1))
            return last;
    }
    DataPage dp;
    dp.page = m_nextPage++;
    dp.key = m_nextKey++;
    dp.bytes = QByteArray(PageSize, '\0');
    m_dataPages.append(dp);
    return m_dataPages.last();
}

// Copies the block to the free position of the page, fills in its header and slot entry, and
// advances that position. A slotOverride of 0 means the next free slot; split pieces pass a slot
// they reserved earlier.
DocumentBuilder::Piece DocumentBuilder::placeBlock(DataPage &dp, const QByteArray &block, quint16 slotOverride,
                                                   bool keepSlotId)
{
    Piece p;
    p.page = dp.page;
    p.key = dp.key;
    p.slot = slotOverride ? slotOverride : dp.nextSlot++;
    // The length includes the block's own header, so 100 bytes of content with a 4-byte header
    // give 104.
    p.length = quint16(block.size());
    p.blockOffset = dp.used;
    std::memcpy(dp.bytes.data() + dp.used, block.constData(), size_t(block.size()));
    putU16(dp.bytes, dp.used, p.length);
    // Split pieces come with this field already set, with the 0x8000 bit in it, and it must not be
    // overwritten.
    if (!keepSlotId)
        putU16(dp.bytes, dp.used + 2, p.slot);
    putU32(dp.bytes, SlotTableTop - 4 * p.slot, quint32(dp.used));
    dp.used += block.size();
    return p;
}

QByteArray DocumentBuilder::build()
{
    // Starting again from empty state makes build() repeatable: the queued records stay, and page
    // numbers and keys are handed out as before.
    m_layout = Layout();
    m_dataPages.clear();
    m_nextKey = FirstKey;

    // What the tables will hold, to know how many table pages come first.
    int recordIds = m_records.size();
    // This count must match the entries added to infos below, because the table loop reads exactly
    // this many. A split record therefore counts once, a multi-piece one once per piece.
    int blockInfos = 0;
    for (const Rec &r : m_records) {
        switch (r.kind) {
        case Kind::ClassOnly: break;
        case Kind::Single:
        case Kind::Split:
        case Kind::WholePage: blockInfos += 1; break;
        case Kind::Multi: blockInfos += r.parts.size(); break;
        }
    }
    // Rounds up: 5 records at 2 per page need (5 + 1) / 2 = 3 pages.
    const int ridPages = (recordIds + m_ridPerPage - 1) / m_ridPerPage;
    const int biPages = (blockInfos + m_biPerPage - 1) / m_biPerPage;

    // Pages 0..9 are fixed: headers, two reserved pairs, root pair, page-offset pair.
    QList<int> ridPageNos, biPageNos;
    QMap<int, quint32> tableKey;
    m_nextPage = 10;
    auto placeTables = [&] {
        // Numbers and keys are only reserved here, since the entries depend on blocks not yet
        // placed. With the tables first, three such pages become 10 to 12 with keys 101 to 103.
        for (int i = 0; i < ridPages; ++i) { ridPageNos << m_nextPage; tableKey[m_nextPage] = m_nextKey++; ++m_nextPage; }
        for (int i = 0; i < biPages; ++i) { biPageNos << m_nextPage; tableKey[m_nextPage] = m_nextKey++; ++m_nextPage; }
    };
    if (!m_tablesLast)
        placeTables();

    // Blocks.
    struct Info { quint32 id; quint16 length; quint16 slot; quint32 key; };
    QList<Info> infos;
    QList<QPair<int, QByteArray>> wholePages;
    // A piece of a multi-piece record, as a block-info entry lists it.
    auto placePiece = [&](quint32 id, const QByteArray &part, bool fresh) {
        Piece p;
        if (part.size() > MaxSlottedContent) {
            p.page = m_nextPage++;
            // A whole page has no slot and no key of its own; its table entry has slot 0 and the
            // page number in place of a key.
            p.key = quint32(p.page);
            p.length = quint16(qMin(part.size(), 3952));
            wholePages << qMakePair(p.page, part.left(3952));
            return qMakePair(p, Info{id, p.length, 0, p.key});
        }
        QByteArray block = QByteArray(4, '\0') + part;
        p = placeBlock(pageFor(block.size(), fresh), block);
        // As real documents list a piece of a record stored in
        // several: by the length of its content.
        return qMakePair(p, Info{id, quint16(part.size()), p.slot, p.key});
    };
    struct Head { const Rec *record; int info; };
    QList<Head> heads; // first pieces that go after every other block
    for (const Rec &r : m_records) {
        QList<Piece> &placed = m_layout.pieces[r.id];
        switch (r.kind) {
        case Kind::ClassOnly:
            break;
        case Kind::Single: {
            QByteArray block = QByteArray(4, '\0') + r.parts[0];
            Piece p = placeBlock(pageFor(block.size(), false), block);
            placed << p;
            // A single block is listed with its header included, unlike a piece of a multi-piece
            // record: 100 bytes of content are listed as 104 here and as 100 there.
            infos << Info{r.id, p.length, p.slot, p.key};
            break;
        }
        case Kind::Split: {
            QByteArray firstBlock = QByteArray(12, '\0') + r.parts[0];
            // The first piece goes on the current page, each further one on
            // a new page; the last is placed first, so that every piece
            // before it can name the one that follows.
            DataPage &a = pageFor(firstBlock.size(), false);
            // The index is kept because the pages added for the later pieces may move the list and
            // leave the reference dangling.
            const int aIndex = m_dataPages.size() - 1;
            // Reserves the slot now, while the block itself is written last. Its room cannot be
            // taken meanwhile, as every further piece goes on a fresh page.
            const quint16 aSlot = a.nextSlot++;
            QList<int> chainPages;
            Piece next;
            for (int i = r.parts.size() - 1; i >= 1; --i) {
                if (i == r.parts.size() - 1) {
                    const QByteArray block = QByteArray(4, '\0') + r.parts[i];
                    next = placeBlock(pageFor(block.size(), true), block);
                } else {
                    QByteArray block = QByteArray(12, '\0') + r.parts[i];
                    DataPage &dp = pageFor(block.size(), true);
                    const quint16 slot = dp.nextSlot++;
                    // Split pieces that continue have the 0x8000 bit set beside the low byte of
                    // their slot; offset 6 holds the slot and offset 8 the page key of the next
                    // piece.
                    putU16(block, 2, quint16(0x8000 | (slot & 0xFF)));
                    putU16(block, 6, next.slot);
                    putU32(block, 8, next.key);
                    next = placeBlock(dp, block, slot, true);
                }
                // Pieces are placed from last to first, so prepending gives the pages in reading
                // order. For pieces A, B and C, C is placed first and the list ends as the pages
                // of B and C.
                chainPages.prepend(next.page);
            }
            putU16(firstBlock, 2, quint16(0x8000 | (aSlot & 0xFF)));
            putU16(firstBlock, 6, next.slot);
            putU32(firstBlock, 8, next.key);
            Piece p = placeBlock(m_dataPages[aIndex], firstBlock, aSlot, true);
            p.continuationPage = next.page;
            p.continuationSlot = next.slot;
            p.chainPages = chainPages;
            placed << p;
            // As real documents list a split block: by the content of all
            // its pieces.
            int content = 0;
            for (const QByteArray &part : r.parts)
                content += part.size();
            infos << Info{r.id, quint16(qMin(content, 0xFFFF)), p.slot, p.key};
            break;
        }
        case Kind::Multi:
            for (int i = 0; i < r.parts.size(); ++i) {
                if (i == 0 && r.headLast) {
                    // Its place in the tables is kept; its block comes later.
                    heads << Head{&r, infos.size()};
                    // The placeholders hold the head's position in both lists, so the later pieces
                    // keep their numbers; the loop over heads replaces them.
                    placed << Piece();
                    infos << Info{r.id, 0, 0, 0};
                    continue;
                }
                const auto piece = placePiece(r.id, r.parts.at(i), false);
                placed << piece.first;
                infos << piece.second;
            }
            break;
        case Kind::WholePage: {
            Piece p;
            p.page = m_nextPage++;
            p.key = quint32(p.page);
            p.length = quint16(r.parts[0].size());
            wholePages << qMakePair(p.page, r.parts[0]);
            placed << p;
            infos << Info{r.id, p.length, 0, p.key};
            break;
        }
        }
    }

    for (int h = 0; h < heads.size(); ++h) {
        // The first head asks for a fresh page, so if it is slotted it does not share a page with
        // the blocks placed before it.
        const auto piece = placePiece(heads.at(h).record->id, heads.at(h).record->parts.first(), h == 0);
        m_layout.pieces[heads.at(h).record->id][0] = piece.first;
        infos[heads.at(h).info] = piece.second;
    }
    if (m_tablesLast)
        placeTables();

    // Extra typed pages (other kinds, id-list pages, ...).
    QList<int> extraPageNos;
    for (int i = 0; i < m_extraTyped.size(); ++i)
        extraPageNos << m_nextPage++;

    // Page-offset pages: 8, then further ones at the end when 989 entries do not suffice.
    QList<quint32> typed;
    // This order is the order of the page-offset entries: tables, data pages, then extra pages.
    // Whole pages are not listed.
    for (int p : ridPageNos) typed << quint32(p);
    for (int p : biPageNos) typed << quint32(p);
    for (const DataPage &dp : m_dataPages) typed << quint32(dp.page);
    for (int p : extraPageNos) typed << quint32(p);
    QList<QList<quint32>> offsetPageEntries;
    {
        QList<quint32> entries;
        if (m_leadingZero)
            entries << 0;
        for (quint32 t : typed) {
            if (entries.size() == PageOffsetEntries) {
                offsetPageEntries << entries;
                entries.clear();
            }
            entries << t;
        }
        // The last list is added even when empty, so there is always at least one page-offset
        // page. With 989 typed pages and a leading zero, the 990 entries split into 989 and 1.
        offsetPageEntries << entries;
    }
    // Root 6 goes with page 8, root 7 with page 9.
    const int root = (m_mod % 2) ? 6 : 7;
    QList<int> offsetPageNos;
    // Without index copies page 8 is used for either root; with them it is the partner of the
    // chosen root.
    offsetPageNos << (m_indexCopies ? root + 2 : 8);
    for (int i = 1; i < offsetPageEntries.size(); ++i)
        offsetPageNos << m_nextPage++;

    // The count is final only here, after the further page-offset pages have taken their numbers.
    const int pages = m_nextPage;
    QByteArray doc(pages * PageSize, '\0');

    // Reserved pairs, as real documents have them.
    setTrailer(doc, 2, 2, 3);
    // Each page of a pair has its partner's number as key, as pages 2 and 3 name each other.
    setTrailer(doc, 3, 2, 2);
    setTrailer(doc, 4, 3, 5);
    setTrailer(doc, 5, 3, 4);
    setTrailer(doc, 6, 4, 7);
    setTrailer(doc, 7, 4, 6);
    setTrailer(doc, 8, 5, 9);
    setTrailer(doc, 9, 5, 8);

    // Header and its copy.
    const quint8 orderByte = m_byteOrderByte >= 0 ? quint8(m_byteOrderByte) : quint8(m_order);
    // The byte actually written, not the builder's order, decides where version and modification
    // value go: from offset 32 for 2, from 29 otherwise.
    auto writeHeader = [&](qint64 base, quint8 mod, quint32 sequence) {
        doc.replace(int(base), signature().size(), signature());
        putU8(doc, base + 24, orderByte);
        const bool big = orderByte == 2;
        putU32(doc, base + (big ? 32 : 29), m_major);
        putU32(doc, base + (big ? 36 : 33), m_minor);
        putU8(doc, base + (big ? 40 : 37), mod);
        putU32(doc, base + 264, sequence);
        putU32(doc, base + 280, m_totalPage >= 0 ? quint32(m_totalPage) : quint32(pages));
    };
    writeHeader(0, m_mod, 5);
    // Unless set explicitly, the copy's modification value is 0 when the header's is 1 and the
    // same as the header's otherwise. Its sequence number is one lower.
    if (m_copy)
        writeHeader(PageSize, m_copyMod >= 0 ? quint8(m_copyMod) : (m_mod == 1 ? 0 : m_mod), 4);

    // Root index page: the one the header byte's parity names.
    for (int i = 0; i < offsetPageNos.size() && i < PageOffsetEntries; ++i)
        putU32(doc, pageStart(root) + 128 + 4 * i, quint32(offsetPageNos[i]));
    // The previous save's root lists the other page of the first pair and
    // the further page-offset pages as they are.
    const int previousRoot = root == 6 ? 7 : 6;
    const int previousOffsetPage = previousRoot + 2;
    if (m_indexCopies) {
        putU32(doc, pageStart(previousRoot) + 128, quint32(previousOffsetPage));
        for (int i = 1; i < offsetPageNos.size() && i < PageOffsetEntries; ++i)
            putU32(doc, pageStart(previousRoot) + 128 + 4 * i, quint32(offsetPageNos[i]));
    }

    for (int i = 0; i < offsetPageNos.size(); ++i) {
        const qint64 base = pageStart(offsetPageNos[i]);
        const QList<quint32> &entries = offsetPageEntries[i];
        // The page starts with the number of unused entries, not used ones: with room for 989
        // entries, 3 listed pages give 986.
        putU32(doc, base, quint32(PageOffsetEntries - entries.size()));
        for (int e = 0; e < entries.size(); ++e)
            putU32(doc, base + 128 + 4 * e, entries[e]);
        // The first page keeps the trailer of its reserved pair; further ones need their own key.
        if (i > 0)
            setTrailer(doc, offsetPageNos[i], 5, m_nextKey++);
        // Copied only after the entries are written, and only up to the trailer, so the other page
        // keeps its own key.
        if (i == 0 && m_indexCopies)
            doc.replace(int(pageStart(previousOffsetPage)), TrailerOffset, doc.mid(int(base), TrailerOffset));
    }

    // Record-id table pages.
    for (int i = 0; i < ridPageNos.size(); ++i) {
        const qint64 base = pageStart(ridPageNos[i]);
        const int first = i * m_ridPerPage;
        // The last page takes what remains: 5 records at 2 per page fill 2, 2 and 1.
        const int n = qMin(m_ridPerPage, recordIds - first);
        putU64(doc, base, quint64(n));
        for (int e = 0; e < n; ++e) {
            putU32(doc, base + 8 + 16 * e, m_records[first + e].id);
            putU32(doc, base + 12 + 16 * e, m_records[first + e].classId);
        }
        setTrailer(doc, ridPageNos[i], 6, tableKey[ridPageNos[i]]);
    }

    // Block-info table pages.
    QMap<quint32, int> pieceIndex;
    for (int i = 0; i < biPageNos.size(); ++i) {
        const qint64 base = pageStart(biPageNos[i]);
        const int first = i * m_biPerPage;
        const int n = qMin(m_biPerPage, blockInfos - first);
        putU32(doc, base, quint32(n));
        for (int e = 0; e < n; ++e) {
            const Info &info = infos[first + e];
            const qint64 at = base + 4 + 16 * e;
            // Counted per record id across all table pages, so a record whose entries run over a
            // page break keeps its numbering.
            const int idx = pieceIndex[info.id]++;
            // The piece's place in its record, 1 for the first, as documents number them.
            putU32(doc, at, quint32(idx + 1));
            putU32(doc, at + 4, info.id);
            putU16(doc, at + 8, info.length);
            putU16(doc, at + 10, info.slot);
            putU32(doc, at + 12, info.key);
            // The entry's byte offset in the document is recorded, so that it can be found and
            // altered after the build.
            m_layout.pieces[info.id][idx].infoEntry = at;
        }
        setTrailer(doc, biPageNos[i], 6, tableKey[biPageNos[i]]);
    }

    // Data pages and whole pages.
    for (const DataPage &dp : m_dataPages) {
        // The page's bytes include a blank trailer, so the real one must be written after this
        // copy.
        doc.replace(int(pageStart(dp.page)), PageSize, dp.bytes);
        setTrailer(doc, dp.page, 9, dp.key);
    }
    // A page that is one block has the data page's kind and no key, as in
    // real documents.
    for (const auto &wp : wholePages) {
        // Replaces exactly as many bytes as it inserts, so the pages behind it do not shift.
        doc.replace(int(pageStart(wp.first)), wp.second.size(), wp.second);
        setTrailer(doc, wp.first, 8, 0);
    }
    for (int i = 0; i < extraPageNos.size(); ++i)
        setTrailer(doc, extraPageNos[i], m_extraTyped[i].first, m_extraTyped[i].second);

    m_layout.rootPage = root;
    m_layout.pageOffsetPages = offsetPageNos;
    if (m_indexCopies) {
        m_layout.previousRootPage = previousRoot;
        m_layout.previousPageOffsetPage = previousOffsetPage;
    }
    for (quint32 t : typed) m_layout.typedPages << int(t);
    m_layout.recordIdTablePages = ridPageNos;
    m_layout.blockInfoTablePages = biPageNos;
    for (const DataPage &dp : m_dataPages) {
        m_layout.dataPages << dp.page;
        m_layout.keyOfPage[dp.page] = dp.key;
    }
    // Keys are recorded for data and table pages only; whole, extra and page-offset pages get no
    // entry.
    for (int p : ridPageNos) m_layout.keyOfPage[p] = tableKey[p];
    for (int p : biPageNos) m_layout.keyOfPage[p] = tableKey[p];
    m_layout.recordIds = recordIds;
    m_layout.blockInfos = blockInfos;
    m_layout.pages = pages;
    return doc;
}

// Builds afresh, so the layout afterwards describes the file written. An existing file is
// replaced; the result is false if it cannot be opened or not all bytes are accepted.
bool DocumentBuilder::writeTo(const QString &path)
{
    const QByteArray doc = build();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(doc) == doc.size();
}
