#pragma once
// Writes small synthetic InDesign documents for the reader's tests: the two
// header pages, the root index pair, page-offset pages, record-id and
// block-info table pages, data pages with their slot tables, and blocks of
// every shape the reader meets (single, split over two data pages, several
// pieces, whole-page). The layout follows what real documents show: headers
// on pages 0 and 1, the root index pair on pages 6 and 7 (the header byte's
// parity names the live one), the page-offset pair on 8 and 9, then tables
// and data pages; the first entry word of the page-offset page is 0.
//
// Page-level structures are always little-endian. The content helpers
// (u16, u32, f64, tagged) write in the document's byte order.
//
//   DocumentBuilder b;                       // little-endian, version 8.0
//   b.record(0x10, 0x1401, b.tagged(0x501, b.u32(7)));
//   b.record(0x11, 0x0501, QByteArray(40, 'x'));
//   QByteArray doc = b.build();              // or b.writeTo(path)
//   b.layout().pieces[0x10][0].page          // where the block went
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

class DocumentBuilder {
public:
    enum class Order { Little = 1, Big = 2 };

    static constexpr int PageSize = 4096;
    static constexpr int TrailerOffset = 4084;
    static constexpr int SlotTableTop = 4060;       // slot 0's entry
    static constexpr int RecordIdsPerPage = 254;    // what one table page holds
    static constexpr int BlockInfosPerPage = 255;
    static constexpr int PageOffsetEntries = 989;

    explicit DocumentBuilder(Order order = Order::Little);

    // --- header -----------------------------------------------------------
    DocumentBuilder &version(quint32 major, quint32 minor);
    // The byte at 24 (1 little-endian, 2 big-endian); defaults to the order.
    DocumentBuilder &byteOrderByte(quint8 value);
    // The header byte whose parity names the root page (odd 6, even 7).
    DocumentBuilder &modificationValue(quint8 value);
    // The copy on page 1. By default it is written, with the value real
    // documents show there (the same byte, except 1 becomes 0).
    DocumentBuilder &headerCopy(bool write);
    DocumentBuilder &copyModificationValue(quint8 value);
    // The page count stored at 280 (default: the built document's pages).
    DocumentBuilder &totalPage(quint32 pages);

    // --- index ------------------------------------------------------------
    // Both index copies, as a document saved twice holds them: the named
    // root (6 or 7) lists its pair page (8 or 9), the other root lists the
    // other page of that pair, and both pair pages list the same pages (a
    // test makes the previous save differ by editing its list). Off, the one
    // root lists page 8 and the other root page stays empty.
    DocumentBuilder &indexCopies(bool both);
    // Real documents begin the page-offset entries with one 0 word.
    DocumentBuilder &leadingZeroEntry(bool on);
    // Entries per table page (to force several table pages).
    DocumentBuilder &recordIdsPerPage(int n);
    DocumentBuilder &blockInfosPerPage(int n);
    // Typed pages listed by the page-offset page beyond the built ones:
    // a page of the given trailer kind and key (empty otherwise).
    DocumentBuilder &extraTypedPage(quint32 kind, quint32 key);
    // The record-id and block-info table pages after every data page, at the
    // end of the file, where a save that rewrote them put them.
    DocumentBuilder &tablesLast(bool on);

    // --- records ----------------------------------------------------------
    // A record-id table entry with no block.
    DocumentBuilder &classOnly(quint32 id, quint32 classId);
    // One slotted block (content up to 2496 bytes).
    DocumentBuilder &record(quint32 id, quint32 classId, const QByteArray &content);
    // A block split over two data pages: the first piece carries the
    // continuation header (slot id with 0x80 in its second byte, next slot,
    // next page key), the second is an ordinary block on another page.
    DocumentBuilder &splitRecord(quint32 id, quint32 classId, const QByteArray &first,
                                 const QByteArray &second);
    // A block split into a chain of three or more pieces, each on a data
    // page of its own: every piece but the last carries the split mark and
    // names the next one, as the second piece of a long record does in real
    // documents.
    DocumentBuilder &splitRecord(quint32 id, quint32 classId, const QList<QByteArray> &pieces);
    // Several block-info entries for one id, each its own slotted block
    // (a piece longer than 2496 bytes becomes a whole-page block).
    DocumentBuilder &multiPieceRecord(quint32 id, quint32 classId, const QList<QByteArray> &pieces);
    // As multiPieceRecord, but the first piece goes on a page after every
    // other record's blocks (before the tables where they go last): a record
    // whose start a later save rewrote at the end of the file, its later
    // pieces left where they were.
    DocumentBuilder &multiPieceRecordHeadLast(quint32 id, quint32 classId, const QList<QByteArray> &pieces);
    // One whole-page block: content of 2501..3952 bytes from byte 0 of a
    // page whose number is the block-info page key.
    DocumentBuilder &wholePageRecord(quint32 id, quint32 classId, const QByteArray &content);

    // --- long stories -----------------------------------------------------
    // A long story is stored as chains of records, each chain named in order
    // by a list record: its text (list class 0x234, text records of class
    // 0xCA18), and the lengths of its objects' texts (list class 0x2A3,
    // records of class 0x27E). Every record of a chain is a story record
    // (0x262) holding one sub-record: its tag, the id of the chain's list,
    // a u16 count and the entries, then the characters the record covers, the
    // record before it and the record after it (0: none). The list holds tag
    // 0x261 (a u16 count, then {u32 characters, u32 record id} per record, in
    // chain order) and a tag naming the chain's first record and the story.
    enum class Shape {
        Slotted,          // one slotted block (content up to 2496 bytes)
        WholePage,        // one whole-page block (content of 2501..3952 bytes)
        WholePageAndRest, // two pieces: a whole page (3952 bytes) and a slotted rest
        // three pieces: a whole page (3952 bytes), a slotted piece of
        // MiddlePieceLength bytes and a whole page for the rest (2501..3952
        // bytes): the slotted pieces of records built one after the other
        // share one data page, each record going on on pages of its own
        AroundSlottedPiece,
        // one slotted block split over two data pages, its content divided
        // after SplitPieceLength bytes (one block-info entry, as real
        // documents list such a block)
        SplitOverTwoPages,
    };
    static constexpr int MiddlePieceLength = 700;
    static constexpr int SplitPieceLength = 900;
    struct TextRecord {
        quint32 id = 0;
        QByteArray text; // Latin-1 characters, one byte each
        Shape shape = Shape::Slotted;
        bool stored = true; // false: the list and its neighbours name it, the document holds no such record
        int padding = 0;    // zero bytes its block holds after its content (a slotted record)
        // Characters of any code, in place of `text` where not empty: those
        // up to U+00FF go in 8-bit runs, the others in UTF-16 runs (a
        // character past U+FFFF as its two units, one stored character).
        QString unicode = {};
        // What each part's own count counts: its stored characters, or its
        // UTF-16 units (a character past U+FFFF twice). The record's count
        // and its list's count stored characters.
        enum class PartCount { Stored, Units } partCount = PartCount::Stored;
    };
    // The stored characters of such a record (its count in the list).
    static quint32 storedCharacters(const TextRecord &record);
    // The story's text chain: the text records in chain order and their list
    // `listId` (naming the first record and the story object `storyId`).
    DocumentBuilder &longStoryText(quint32 listId, quint32 storyId, const QList<TextRecord> &records);
    // The content of text record `index` of such a chain (its story record):
    // its characters in parts of up to 1000, runs of up to 255.
    QByteArray textRecordContent(quint32 listId, const QList<TextRecord> &records, int index) const;
    // One text-length entry: the length of a text and the object it belongs
    // to (the first entry of a story: its main text, owned by the story), and
    // the stored number of a table's cell.
    struct Length {
        quint32 characters = 0;
        quint32 owner = 0;
        quint32 cell = 0;
    };
    // The story's text-length chain: records `ids`, each holding its entries,
    // and their list `listId`.
    DocumentBuilder &lengthChain(quint32 listId, quint32 storyId, const QList<quint32> &ids,
                                 const QList<QList<Length>> &entries);

    // --- output -----------------------------------------------------------
    QByteArray build();
    bool writeTo(const QString &path);

    struct Piece {
        int page = 0;             // page number of the block
        quint32 key = 0;          // that page's trailer key (page number for whole-page)
        quint16 slot = 0;
        quint16 length = 0;       // block length including its 4-byte header
        int blockOffset = 0;      // offset of the block in its page
        qint64 infoEntry = 0;     // file offset of its block-info entry
        int continuationPage = -1; // split blocks: page of the second piece
        quint16 continuationSlot = 0;
        QList<int> chainPages;     // split blocks: pages of the second and every further piece
    };
    struct Layout {
        int rootPage = 0;
        QList<int> pageOffsetPages;
        int previousRootPage = 0;            // with indexCopies: the other root and its pair page
        int previousPageOffsetPage = 0;
        QList<int> typedPages;         // every page number the page-offset pages list
        QList<int> recordIdTablePages;
        QList<int> blockInfoTablePages;
        QList<int> dataPages;
        QMap<int, quint32> keyOfPage;  // trailer key of every typed page
        QMap<quint32, QList<Piece>> pieces; // per record id, in table order
        int recordIds = 0;
        int blockInfos = 0;
        int pages = 0;
    };
    // Where build() put everything (valid after build()).
    const Layout &layout() const { return m_layout; }

    // --- content in the document's byte order -----------------------------
    QByteArray u16(quint16 v) const;
    QByteArray u32(quint32 v) const;
    QByteArray u64(quint64 v) const;
    QByteArray f64(double v) const;
    // One tagged record: u32 tag, u32 payload size, payload.
    QByteArray tagged(quint32 tag, const QByteArray &payload) const;
    Order order() const { return m_order; }
    // n bytes of a pattern that starts at `seed` and repeats every 23 bytes,
    // so that content read from a wrong offset shows.
    static QByteArray filler(int n, char seed);

    // --- page-level patching (always little-endian) -------------------------
    static const QByteArray &signature();
    static void putU8(QByteArray &doc, qint64 offset, quint8 v);
    static void putU16(QByteArray &doc, qint64 offset, quint16 v);
    static void putU32(QByteArray &doc, qint64 offset, quint32 v);
    static void putU64(QByteArray &doc, qint64 offset, quint64 v);
    static quint32 getU32(const QByteArray &doc, qint64 offset);
    static quint16 getU16(const QByteArray &doc, qint64 offset);
    static qint64 pageStart(int page) { return qint64(page) * PageSize; }
    // Writes zeros over the content of record `id`'s first block (after the
    // block's length), its page otherwise left as it was (valid after build()).
    void zeroBlock(QByteArray &doc, quint32 id) const;
    // Writes zeros over record `id`'s first block from its first byte, its
    // length and slot id among them (so the slot no longer matches), the rest
    // of the page left as it was (valid after build()).
    void zeroBlockAndHeader(QByteArray &doc, quint32 id) const;
    // As zeroBlock, but a split block's continuation header (its next slot
    // and page) is kept: only the content of its first piece is zeroed.
    void zeroBlockContent(QByteArray &doc, quint32 id) const;
    // As zeroBlockAndHeader, and the block's entry in its page's slot table
    // zeroed too: the slot then leads to offset 0, the page's first block.
    void zeroBlockAndSlotEntry(QByteArray &doc, quint32 id) const;
    // Sets a page's trailer (kind and key), growing the document if needed.
    static void setTrailer(QByteArray &doc, int page, quint32 kind, quint32 key);

private:
    enum class Kind { ClassOnly, Single, Split, Multi, WholePage };
    struct Rec {
        quint32 id;
        quint32 classId;
        Kind kind;
        QList<QByteArray> parts;
        bool headLast = false;
    };
    struct DataPage {
        int page;
        quint32 key;
        int used = 0;       // bytes used from the page start
        quint16 nextSlot = 1;
        QByteArray bytes;
    };

    DataPage &pageFor(int need, bool fresh);
    Piece placeBlock(DataPage &dp, const QByteArray &block, quint16 slotOverride = 0, bool keepSlotId = false);

    Order m_order;
    quint32 m_major = 8, m_minor = 0;
    int m_byteOrderByte = -1;
    quint8 m_mod = 1;
    bool m_copy = true;
    int m_copyMod = -1;
    qint64 m_totalPage = -1;
    bool m_leadingZero = true;
    bool m_indexCopies = false;
    int m_ridPerPage = RecordIdsPerPage;
    int m_biPerPage = 254;
    QList<QPair<quint32, quint32>> m_extraTyped;
    bool m_tablesLast = false;
    QList<Rec> m_records;

    // build state
    QList<DataPage> m_dataPages;
    int m_nextPage = 0;
    quint32 m_nextKey = 0;
    Layout m_layout;
};
