#pragma once
// Low-level access to the damaged document shared by every reader: bounded
// page-level reads (reader/ByteReader.h: a read past the end yields zeros),
// page arithmetic, the private folder of the
// block temp files, and the test seam through which block content can be
// observed instead of dispatched.
#include "reader/ByteReader.h"
#include "reader/RecordTableIndex.h"
#include "records/IndexRecords.h"

#include <QFile>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <functional>

class DocumentReader;

namespace BlockAccess {

constexpr qint64 kPageSize = 4096;
constexpr int kTrailerOffset = 4084;      // page kind, key, 4 unread bytes
constexpr int kSlotTableTop = 4060;       // slot 0's entry; slot k at 4060 - 4k
constexpr int kMaxSlot = kSlotTableTop / 4; // the last slot whose entry lies inside the page
constexpr int kPageOffsetEntries = 989;   // words from 128 up to the trailer
constexpr int kRecordIdsPerPage = 254;    // 16-byte entries from 8 up to 4072
constexpr quint32 kMaxBlockInfos = 273;   // larger counts make the page be skipped
constexpr quint16 kMaxSlottedLength = 2500;
constexpr quint16 kMaxWholePageLength = 3952;

// Start of page n. Page numbers are unsigned 32-bit words in the file; the
// position is computed without wrapping, so a page number past 4 GiB / 4096
// lies past the end of the file instead of aliasing a low page.
inline qint64 pageStart(quint32 page) { return qint64(page) * kPageSize; }

// Moves the device to pos. A position past the end is allowed (reads there
// yield zeros); a negative one, a null or closed device is refused.
bool seekTo(QIODevice *d, qint64 pos);

// Page-level structures are stored little-endian whatever the document's
// byte order: they are read with pageReader, at the device's position, or
// with these at an absolute position. A position that cannot be reached,
// and what lies past the end, read as zeros.
DeviceReader pageReader(QIODevice *d);
quint8 readU8At(QIODevice *d, qint64 pos);
quint16 readU16At(QIODevice *d, qint64 pos);
quint32 readU32At(QIODevice *d, qint64 pos);
quint64 readU64At(QIODevice *d, qint64 pos);
// The n bytes at pos in memory, little-endian (fewer where the document
// ends: the reader reads zeros past them).
ByteReader pageBytesAt(QIODevice *d, qint64 pos, qint64 n);
// Reads up to n bytes at pos into buf (cleared first); returns what was read.
qint64 readBytesAt(QIODevice *d, qint64 pos, char *buf, qint64 n);

// The block temp files. Each reader keeps its own name (a literal such as
// "\\idtemp" or "/TextTemp"), used as a key, so that each reader joins its
// blocks into a file of its own. The file lives in a folder private to this
// process (created 0700 beneath the system's temporary folder and removed at
// exit), never at a fixed name in a shared folder, where another user could
// put a link in its place. The prefix argument (the shared folder the
// readers pass, as in "tempPath + name") is accepted so that the callers stay
// as they are, and ignored.
QString tempFilePath(const QString &nameLiteral);
QString tempFilePath(const QString &prefix, const QString &nameLiteral);
// The private folder itself ("" if it could not be made).
QString privateTempFolder();

// --- data pages by key -----------------------------------------------------
// Documents keep stale copies of data pages (an earlier save's) under the
// same trailer key as the live page; the current root's page-offset table
// lists the live one. The reader's list of data pages holds, for each key,
// the page that table lists (the index takes only those; raw recovery,
// which finds pages by scanning, keeps the listed one of several).

// The data page of a key in that list, or null.
const PageTypeInfo *dataPageOfKey(const QList<PageTypeInfo> &dataPages, quint32 key);

// The pieces of record `id` in the block-info table, in the record's own
// order. A record stored in several blocks numbers its pieces 1, 2, 3, ...;
// the table pages list them in any order (a record that grew after a save
// has its first pieces on a later table page), and joined in table order its
// data would start in the middle. Where the numbers are not exactly 1..n (a
// damaged or stale entry) the table order is kept.
QVector<BlockInfo> piecesOfRecord(const BlockInfoTable &blockInfoTable, quint32 id);
// The same ordering for pieces already gathered.
void putInRecordOrder(QVector<BlockInfo> &pieces);

// Every page the given page-offset pages list, read from the document
// (bounded by what those pages hold and by its size).
QSet<qint32> pagesListedBy(QIODevice *document, const QList<quint32> &pageOffsetPages);

// The kinds an older copy of the record-id table gives records the live
// table lacks. Its pages are the record-id table pages that the given
// page-offset pages list and `live` (the pages the index read) does not,
// each believed only whole: its trailer names a table page, its words have
// the record-id table's shape and its count fits the page. Only ids in
// `wanted` are taken, each once, and an entry of class 0 (no kind) is passed
// over.
struct OlderRecordIds {
    QList<RecordIdInfo> entries;
    QList<qint32> pages; // the older pages that gave at least one entry
};
OlderRecordIds olderRecordIds(QIODevice *document, const QList<quint32> &pageOffsetPages, const QSet<qint32> &live,
                              const QSet<quint32> &wanted);

// What the slot of a data page leads to, for the piece of a record that the
// block-info table places there. A slot table entry written over with zeros
// points at offset 0, the page's first block, which is another record's; a
// header wiped reads as length 0 and slot id 0. So a block is believed to be
// the piece's only when it proves it: its own block carries the slot as its
// slot id (and a length that holds its header); the first piece of a split
// block carries the split mark (0x80 in the slot id's second byte) with the
// slot in its first byte. The block table's length proves nothing: where the
// last save's table is lost an older copy of it is read, and the record may
// have grown or shrunk in its slot since.
enum class SlotHolds { Own, Split, NotTheRecords };
struct SlotBlock {
    SlotHolds holds = SlotHolds::NotTheRecords;
    qint64 offset = -1;   // of the block in its page; -1 when the entry leads nowhere
    quint16 length = 0;   // from its header
    quint16 slotId = 0;   // from its header
};
SlotBlock slotBlock(QIODevice *d, qint64 pageBase, quint32 slot);

// One piece of a block's content in the document.
struct ContentSpan {
    qint64 position = 0;
    qint64 length = 0;
};

// The pieces that continue a split block whose continuation header names
// nextSlot on the data page keyed nextKey: that block's content when its slot
// id is nextSlot; when it carries the split mark itself (0x80 in its slot id's
// second byte, nextSlot in the first), its own content after its continuation
// header and then the pieces it names in turn. The chain ends at a missing
// page or slot, another slot id, a place met before, or once `budget` bytes
// (what the document can hold) have been taken. `cut`, when given, is set
// when the chain ends before its last piece: at a key that names no data
// page (a page that reads as zeros has no key), a slot that cannot be
// reached, another slot id or a place met before. What the missing pieces
// held is not in the result.
QList<ContentSpan> continuationPieces(QIODevice *document, const QList<PageTypeInfo> &dataPages, quint16 nextSlot,
                                      quint32 nextKey, qint64 budget, bool *cut = nullptr);

// Whether a piece of record `id` of `bytes` read as zeros is lost: no piece of
// a structure or text record is all zeros (of 8 bytes or more), while an
// image's or a placed file's data may hold a piece of them.
bool pieceReadsAsZeros(const DocumentReader &reader, quint32 id, const char *bytes, qint64 size);

// Appends the content of every piece of reader.recordPieces to `out`, in
// list order, reading the document through reader.device: a whole-page
// block, a slotted block without its header, or a split block with the
// pieces that continue it. A piece that cannot be located adds zeros of its
// length, so the pieces after it stay at their places; so does a whole-page
// piece whose page reads as zeros (a page that is gone: no record's piece
// is all zeros). Never more than the document holds; stops on a stop
// request. recordPieces is left as it was.
// What could not be read is told: with `holes` given, as the spans of `out`
// (positions from the start of what this call wrote) that hold no content
// of the record, for a caller that names the loss itself; without, in the
// repair notes (DocumentReader::NoteRecordReadShort).
void joinRecordPieces(DocumentReader &reader, QFile &out, QList<ContentSpan> *holes = nullptr);

// Test and fuzzing seam: while a parser is set, the block readers hand each
// block content to it (device positioned at the content, its length) instead
// of DocumentReader::ReadBlocks.
using ContentParser = std::function<void(DocumentReader &reader, quint32 length)>;
void setContentParser(ContentParser parser);
const ContentParser &contentParser();

} // namespace BlockAccess
