// Block location and reading: record lookup, the data page, the slot table,
// split blocks joined through a block temp file, multi-piece records,
// whole-page blocks, byte order, and blocks that lie about their size.
#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/RecordBytes.h"
#include "support/DocumentBuilder.h"
#include "support/ReaderOnBytes.h"

#include <QBuffer>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using B = DocumentBuilder;

struct Seen {
    QByteArray content;
    quint32 length = 0;
    bool tempFile = false;
    bool split = false;
    QString devicePath;
};

// Watches what the block readers hand to the content parser.
class ParserWatch {
public:
    ParserWatch()
    {
        BlockAccess::setContentParser([this](DocumentReader &r, quint32 length) {
            Seen s;
            s.length = length;
            s.content = r.device->read(length);
            s.tempFile = btempFileOpen;
            s.split = b80Case;
            if (auto *f = qobject_cast<QFile *>(r.device))
                s.devicePath = f->fileName();
            seen << s;
        });
    }
    ~ParserWatch() { BlockAccess::setContentParser(nullptr); }
    QList<Seen> seen;
};

// The reader with the index lists of a built document loaded.
void loadIndex(ReaderOnBytes &on, const B &b)
{
    on.loadIndexOf(b);
}

// Looks the record up and reads its block as a caller does.
void readRecord(ReadRecords &r, quint32 id)
{
    ASSERT_TRUE(r.ReadNextBlockInfo(qint32(id)));
    ASSERT_TRUE(r.ReadDataBlocks());
    r.ReadInnerBlock(blockinfo.slot, 7 /* not used */);
}

QByteArray bytesOf(int n, char seed)
{
    return B::filler(n, seed);
}

TEST(BlockAccess, SwapsReverseTheBytesOfEachWidth)
{
    ReadRecords r;
    EXPECT_EQ(r.Swap2Byte(0x0102), 0x0201);
    EXPECT_EQ(r.Swap4Byte(0x01020304u), 0x04030201u);
    const double in = 1.5;
    const double out = r.Swap8Byte(in);
    const auto *a = reinterpret_cast<const unsigned char *>(&in);
    const auto *b = reinterpret_cast<const unsigned char *>(&out);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a[i], b[7 - i]);
    EXPECT_EQ(r.Swap8Byte(out), in);
}

TEST(BlockAccess, LookupByClassAndPieces)
{
    struct Case { const char *name; quint32 classId; int pieces; bool image; bool result; bool imageData; bool movie; bool sound; };
    const Case cases[] = {
        {"one piece", 0x0301, 1, false, true, false, false, false},
        {"image with one piece", 0x129, 1, false, false, true, false, false},
        {"two pieces", 0x0301, 2, false, false, false, false, false},
        {"two pieces while an image is followed", 0x0301, 2, true, false, true, false, false},
        {"movie", 0x14801, 1, false, true, false, true, false},
        {"sound", 0x14F01, 1, false, true, false, false, true},
        {"pdf", 0x2501, 1, false, true, false, false, false},
        {"no piece", 0x0301, 0, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReaderOnBytes on(QByteArray(4096, '\0'));
        ReadRecords &r = on.reader;
        // Another class for the same id first: it does not end the walk. One
        // of the five classes ends it, so a later image entry is not seen.
        const bool ends = c.classId == 0x129 || c.classId == 0x14801 || c.classId == 0x14F01 || c.classId == 0x2501;
        r.recordIdTable << RecordIdInfo{9, 0x0777} << RecordIdInfo{9, c.classId};
        if (ends)
            r.recordIdTable << RecordIdInfo{9, 0x129};
        for (int i = 0; i < c.pieces; ++i)
            r.blockInfoTable << BlockInfo{1, 9, quint16(10 + i), quint16(i), 200};
        r.blockInfoTable << BlockInfo{1, 8, 5, 5, 5};
        bImage = c.image;
        EXPECT_EQ(r.ReadNextBlockInfo(9), c.result);
        EXPECT_EQ(bIdPresent, c.result);
        EXPECT_EQ(bImageData, c.imageData);
        EXPECT_EQ(bVedioFile, c.movie);
        EXPECT_EQ(bAudioFile, c.sound);
        EXPECT_EQ(r.recordPieces.size(), c.pieces);
        if (c.result) {
            EXPECT_EQ(blockinfo.length, 10);
        }
    }
}

// A record's pieces and its class are looked up in the tables as they stand
// at that moment, however they changed since the last look-up: entries of an
// older table added, a table read afresh and the first put back (as raw
// recovery does), an entry changed in place, entries put before the others;
// and a later reader's tables, of the same size, hold other records.
TEST(BlockAccess, LookUpsFollowTheTablesAsTheyChange)
{
    ReaderOnBytes on(QByteArray(4096, '\0'));
    ReadRecords &r = on.reader;
    const auto slotOf = [](const BlockInfoTable &table, quint32 id) {
        QList<int> places;
        for (const BlockInfo &piece : BlockAccess::piecesOfRecord(table, id))
            places << piece.slot;
        return places;
    };
    r.blockInfoTable = {BlockInfo{1, 7, 20, 1, 200}, BlockInfo{1, 8, 21, 2, 200}};
    EXPECT_EQ(slotOf(r.blockInfoTable, 7), QList<int>{1});
    EXPECT_TRUE(slotOf(r.blockInfoTable, 9).isEmpty());

    r.blockInfoTable += QVector<BlockInfo>{BlockInfo{2, 7, 22, 3, 200}, BlockInfo{1, 9, 23, 4, 200}};
    EXPECT_EQ(slotOf(r.blockInfoTable, 7), (QList<int>{1, 3}));
    EXPECT_EQ(slotOf(r.blockInfoTable, 9), QList<int>{4});

    const BlockInfoTable kept = r.blockInfoTable;
    r.blockInfoTable.clear();
    r.blockInfoTable << BlockInfo{1, 5, 24, 5, 200};
    EXPECT_TRUE(slotOf(r.blockInfoTable, 7).isEmpty());
    EXPECT_EQ(slotOf(r.blockInfoTable, 5), QList<int>{5});
    EXPECT_EQ(slotOf(kept, 7), (QList<int>{1, 3})); // two tables in turn
    r.blockInfoTable = kept;
    EXPECT_EQ(slotOf(r.blockInfoTable, 7), (QList<int>{1, 3}));
    EXPECT_TRUE(slotOf(r.blockInfoTable, 5).isEmpty());

    r.blockInfoTable[0].recordId = 5;
    EXPECT_EQ(slotOf(r.blockInfoTable, 5), QList<int>{1});
    EXPECT_EQ(slotOf(r.blockInfoTable, 7), QList<int>{3});

    // The first entry of a class the look-up knows says what the record is.
    r.recordIdTable << RecordIdInfo{5, 0x0777};
    bImage = bVedioFile = false;
    r.ReadNextBlockInfo(5);
    EXPECT_FALSE(bImageData);
    r.recordIdTable << RecordIdInfo{5, 0x129};
    r.ReadNextBlockInfo(5);
    EXPECT_TRUE(bImageData);
    r.recordIdTable.prepend(RecordIdInfo{5, 0x14801});
    r.ReadNextBlockInfo(5);
    EXPECT_FALSE(bImageData);
    EXPECT_TRUE(bVedioFile);

    for (quint32 run = 0; run < 4; ++run) {
        ReaderOnBytes next(QByteArray(4096, '\0'));
        for (quint32 i = 0; i < 3; ++i)
            next.reader.blockInfoTable << BlockInfo{1, 100 * run + i, 30, quint16(i + 1), 200};
        next.reader.recordIdTable << RecordIdInfo{100 * run, run % 2 ? 0x129u : 0x0777u};
        EXPECT_EQ(slotOf(next.reader.blockInfoTable, 100 * run + 2), QList<int>{3});
        EXPECT_TRUE(slotOf(next.reader.blockInfoTable, 100 * (run - 1) + 2).isEmpty());
        next.reader.ReadNextBlockInfo(qint32(100 * run));
        EXPECT_EQ(bImageData, run % 2 == 1);
    }
}

// Each table holds its own index: a caller that asks of two tables in turn
// (two readers' tables, or a table and a copy kept aside) has each indexed
// once, and a change to one has that one alone indexed again.
TEST(BlockAccess, TablesAskedInTurnAreEachIndexedOnce)
{
    BlockInfoTable blocksA{BlockInfo{1, 7, 20, 1, 200}, BlockInfo{1, 8, 21, 2, 200}};
    BlockInfoTable blocksB{BlockInfo{1, 7, 22, 3, 200}};
    RecordIdTable classesA{RecordIdInfo{7, 0x129}, RecordIdInfo{8, 0x0777}};
    RecordIdTable classesB{RecordIdInfo{8, 0x0777}, RecordIdInfo{7, 0x129}, RecordIdInfo{7, 0x0777}};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(BlockAccess::piecesOfRecord(blocksA, 7).value(0).slot, 1);
        EXPECT_EQ(BlockAccess::piecesOfRecord(blocksB, 7).value(0).slot, 3);
        EXPECT_EQ(classesA.entriesOf(7), QVector<int>{0});
        EXPECT_EQ(classesB.entriesOf(7), (QVector<int>{1, 2}));
    }
    EXPECT_EQ(blocksA.indexesMade(), 1);
    EXPECT_EQ(blocksB.indexesMade(), 1);
    EXPECT_EQ(classesA.indexesMade(), 1);
    EXPECT_EQ(classesB.indexesMade(), 1);

    blocksA << BlockInfo{2, 7, 23, 4, 200};
    EXPECT_EQ(BlockAccess::piecesOfRecord(blocksA, 7).size(), 2);
    EXPECT_EQ(BlockAccess::piecesOfRecord(blocksB, 7).size(), 1);
    EXPECT_EQ(blocksA.indexesMade(), 2);
    EXPECT_EQ(blocksB.indexesMade(), 1);
    // A copy is a table of its own, indexed when it is first asked.
    const BlockInfoTable copy = blocksA;
    EXPECT_EQ(copy.indexesMade(), 0);
    EXPECT_EQ(BlockAccess::piecesOfRecord(copy, 7).size(), 2);
    EXPECT_EQ(copy.indexesMade(), 1);
}

TEST(BlockAccess, DataPageByKeyAndWholePageLengths)
{
    QByteArray doc(20 * 4096, '\0');
    struct Case { const char *name; quint16 length; quint32 key; bool imageData; bool result; qint64 pos; };
    const qint64 untouched = 123;
    const Case cases[] = {
        {"slotted, key found", 40, 77, false, true, 5 * 4096},
        {"slotted at the limit", 2500, 77, false, true, 5 * 4096},
        {"key not listed", 40, 78, false, false, untouched},
        {"whole page", 2600, 9, false, false, 9 * 4096},
        {"whole page at the limit", 3952, 9, false, false, 9 * 4096},
        {"whole page of image data", 2600, 9, true, false, untouched},
        {"length 0", 0, 77, false, false, untouched},
        {"length 3953", 3953, 77, false, false, untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReaderOnBytes on(doc);
        on.reader.dataPages << PageTypeInfo{4, 76} << PageTypeInfo{5, 77} << PageTypeInfo{6, 77};
        blockinfo = BlockInfo{1, 2, c.length, 3, c.key};
        bImageData = c.imageData;
        on.reader.device->seek(untouched);
        EXPECT_EQ(on.reader.ReadDataBlocks(), c.result);
        EXPECT_EQ(bSucess, c.result);
        EXPECT_EQ(on.reader.device->pos(), c.pos);
    }
}

TEST(BlockAccess, SlotTableEntriesGrowDownFromTheTrailer)
{
    // Slot 0's offset at 4060, slot 10's at 4020; the block header's length
    // counts, whatever the caller passes.
    QByteArray doc(2 * 4096, '\0');
    const qint64 page = 4096;
    B::putU32(doc, page + 4060, 100);
    B::putU32(doc, page + 4020, 200);
    B::putU16(doc, page + 100, 4 + 6);
    B::putU16(doc, page + 102, 0);
    doc.replace(int(page + 104), 6, "slot-0");
    B::putU16(doc, page + 200, 4 + 7);
    B::putU16(doc, page + 202, 10);
    doc.replace(int(page + 204), 7, "slot-10");
    struct Case { quint16 slot; quint16 passedLength; QByteArray content; };
    const Case cases[] = {{0, 999, "slot-0"}, {10, 1, "slot-10"}};
    for (const Case &c : cases) {
        ReaderOnBytes on(doc);
        ParserWatch watch;
        on.reader.device->seek(page);
        on.reader.ReadInnerBlock(c.slot, c.passedLength);
        ASSERT_EQ(watch.seen.size(), 1);
        EXPECT_EQ(watch.seen[0].content, c.content);
        EXPECT_EQ(watch.seen[0].length, quint32(c.content.size()));
        EXPECT_FALSE(watch.seen[0].tempFile);
    }
}

TEST(BlockAccess, SingleBlocksInBothByteOrdersReachTheParserUnchanged)
{
    for (auto order : {B::Order::Little, B::Order::Big}) {
        SCOPED_TRACE(int(order));
        B b(order);
        const QByteArray a = b.tagged(0x0B01, b.u32(0x11223344)) + b.tagged(0x0B02, b.f64(2.5));
        const QByteArray big = bytesOf(2400, 'k');
        b.record(0x20, 0x0301, a).record(0x21, 0x0301, big).record(0x22, 0x0301, QByteArray());
        ReaderOnBytes on(b.build());
        loadIndex(on, b);
        ParserWatch watch;
        readRecord(on.reader, 0x20);
        readRecord(on.reader, 0x21);
        readRecord(on.reader, 0x22);
        ASSERT_EQ(watch.seen.size(), 3);
        EXPECT_EQ(watch.seen[0].content, a);
        EXPECT_EQ(watch.seen[1].content, big);
        EXPECT_EQ(watch.seen[2].length, 0u);
    }
}

// Long records are split into more than two pieces: a continuation that
// carries the split mark names the piece after it, and the chain is followed
// to its unmarked last piece. The multi-piece join reads the same content.
TEST(BlockAccess, SplitBlocksAreJoinedInAPrivateTempFile)
{
    const QByteArray first = bytesOf(300, 'a');
    const QByteArray second = bytesOf(500, 'A');
    const QByteArray third = bytesOf(400, '0');
    // Where the second piece's block lies.
    auto secondBlock = [](const QByteArray &d, const B::Piece &p) {
        const qint64 page = B::pageStart(p.continuationPage);
        return page + B::getU32(d, page + 4060 - 4 * p.continuationSlot);
    };
    struct Case {
        const char *name;
        QList<QByteArray> pieces;
        std::function<void(QByteArray &, const B::Piece &)> damage;
        QByteArray expected;
        bool cut = false; // the chain is cut: zeros keep the rest of the block's place
    };
    const auto none = [](QByteArray &, const B::Piece &) {};
    // The joined copy of the record keeps what the lost pieces held as zeros,
    // as long as the block-info table says the split block is (the content of
    // all its pieces), so that what follows it stays at its place and its
    // reader knows what was never read (a hole, not bytes written over). A
    // chain that says it ends (a next page key of 0) is no cut.
    const Case cases[] = {
        {"both pieces", {first, second}, none, first + second},
        {"next page key 0", {first, second}, [](QByteArray &d, const B::Piece &p) {
             B::putU32(d, B::pageStart(p.page) + p.blockOffset + 8, 0);
         }, first},
        {"next page key listed nowhere", {first, second}, [](QByteArray &d, const B::Piece &p) {
             B::putU32(d, B::pageStart(p.page) + p.blockOffset + 8, 0xABCDEF);
         }, first, true},
        {"continuation has another slot id", {first, second}, [&](QByteArray &d, const B::Piece &p) {
             B::putU16(d, secondBlock(d, p) + 2, quint16(p.continuationSlot + 1));
         }, first, true},
        {"three pieces", {first, second, third}, none, first + second + third},
        {"the second piece names itself", {first, second, third}, [&](QByteArray &d, const B::Piece &p) {
             B::putU16(d, secondBlock(d, p) + 6, p.continuationSlot);
             B::putU32(d, secondBlock(d, p) + 8, B::getU32(d, B::pageStart(p.page) + p.blockOffset + 8));
         }, first + second, true},
        {"the third piece's page is listed nowhere", {first, second, third}, [&](QByteArray &d, const B::Piece &p) {
             B::putU32(d, secondBlock(d, p) + 8, 0xABCDEF);
         }, first + second, true},
        {"the second piece is marked for another slot", {first, second, third}, [&](QByteArray &d, const B::Piece &p) {
             B::putU8(d, secondBlock(d, p) + 2, quint8(p.continuationSlot + 1));
         }, first, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        B b;
        b.record(0x30, 0x0301, QByteArray(20, 'z')).splitRecord(0x31, 0x0301, c.pieces);
        QByteArray doc = b.build();
        const B::Piece piece = b.layout().pieces[0x31][0];
        ASSERT_EQ(piece.chainPages.size(), c.pieces.size() - 1);
        c.damage(doc, piece);
        ReaderOnBytes on(doc);
        loadIndex(on, b);
        ParserWatch watch;
        readRecord(on.reader, 0x31);
        ASSERT_EQ(watch.seen.size(), 1);
        const Seen &s = watch.seen[0];
        QByteArray expected = c.expected;
        if (c.cut)
            expected += QByteArray(int(c.pieces.join().size() - expected.size()), '\0');
        EXPECT_EQ(s.content, expected);
        EXPECT_TRUE(s.tempFile);
        EXPECT_TRUE(s.split);
        // Never a fixed name in a shared folder: a file of its own folder,
        // readable by this user only.
        EXPECT_TRUE(s.devicePath.startsWith(BlockAccess::privateTempFolder() + "/"));
        EXPECT_EQ(QFileInfo(BlockAccess::privateTempFolder()).permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
        EXPECT_FALSE(QFile::exists(s.devicePath)) << "the joined copy is removed";
        // Back on the document, at offset 4 of the first piece.
        EXPECT_EQ(on.devicePath(), on.path());
        EXPECT_EQ(on.reader.device->pos(), B::pageStart(piece.page) + piece.blockOffset + 4);
        EXPECT_FALSE(b80Case);
        EXPECT_FALSE(btempFileOpen);

        on.reader.ReadNextBlockInfo(0x31);
        QFile joined(on.reader.ReadMultiplePageData());
        ASSERT_TRUE(joined.open(QIODevice::ReadOnly));
        int stored = 0;
        for (const QByteArray &p : c.pieces)
            stored += p.size();
        const bool ended = B::getU32(doc, B::pageStart(piece.page) + piece.blockOffset + 8) == 0;
        EXPECT_EQ(joined.readAll(), ended ? c.expected : c.expected + QByteArray(stored - c.expected.size(), '\0'));
        joined.remove();
    }
}

TEST(BlockAccess, MismatchedSlotIdWithoutMarkIsNotRead)
{
    B b;
    b.record(0x40, 0x0301, QByteArray(30, 'q'));
    QByteArray doc = b.build();
    const B::Piece p = b.layout().pieces[0x40][0];
    B::putU16(doc, B::pageStart(p.page) + p.blockOffset + 2, quint16(p.slot + 3));
    ReaderOnBytes on(doc);
    loadIndex(on, b);
    ParserWatch watch;
    readRecord(on.reader, 0x40);
    EXPECT_TRUE(watch.seen.isEmpty());
    EXPECT_EQ(on.reader.device->pos(), B::pageStart(p.page) + p.blockOffset + 4);
    EXPECT_FALSE(b80Case);
}

// A block zeroed with its slot table entry: the entry leads to offset 0,
// the page's first block, which is another record's. Whatever reads the
// record (a single block, the block the id-following readers locate, its
// content taken into memory) reads nothing of that block, and the record is
// named lost once. A split mark that names another slot is no proof either.
// (A block of its own slot shorter than the block table says is the record's:
// an older copy of the table, read where the last save's is lost, may give
// the length the record had then; BlockAccess.ABlockOfItsOwnSlot... below.)
TEST(BlockAccess, ABlockThatIsNotTheRecordsIsNeverReadAsTheRecord)
{
    enum class Damage { ZeroedWithSlotEntry, SplitMarkOfAnotherSlot };
    for (const B::Order order : {B::Order::Little, B::Order::Big}) {
        for (const Damage damage : {Damage::ZeroedWithSlotEntry, Damage::SplitMarkOfAnotherSlot}) {
            SCOPED_TRACE(int(damage) + 10 * int(order));
            B b(order);
            b.record(0x40, 0x0301, QByteArray(60, 'a')).record(0x41, 0x0301, QByteArray(30, 'b'));
            QByteArray doc = b.build();
            const B::Piece first = b.layout().pieces[0x40][0], lost = b.layout().pieces[0x41][0];
            ASSERT_EQ(first.page, lost.page);
            ASSERT_EQ(first.blockOffset, 0);
            const qint64 at = B::pageStart(lost.page) + lost.blockOffset;
            switch (damage) {
            case Damage::ZeroedWithSlotEntry:
                b.zeroBlockAndSlotEntry(doc, 0x41);
                break;
            case Damage::SplitMarkOfAnotherSlot:
                B::putU16(doc, at + 2, quint16(0x8000 | (lost.slot + 1)));
                break;
            }
            ReaderOnBytes on(doc);
            bBigEndian = order == B::Order::Big;
            loadIndex(on, b);
            ReadRecords &r = on.reader;

            ParserWatch watch;
            readRecord(r, 0x41);
            EXPECT_TRUE(watch.seen.isEmpty());

            ASSERT_TRUE(r.ReadNextBlockInfo(0x41));
            ASSERT_TRUE(r.ReadDataBlocks());
            {
                IdChains::BlockContent content(r, blockinfo.slot, blockinfo.length, QStringLiteral("\\test"), nullptr);
                EXPECT_EQ(content.length(), 0);
            }
            EXPECT_FALSE(RecordBytes::read(r, 0x41).found());
            QStringList notes;
            for (const RepairNote &n : r.repairNotes.all())
                if (n.record == 0x41)
                    notes << n.text;
            EXPECT_EQ(notes.size(), 1) << notes.join('\n').toStdString();
            // The record whose block it is reads as it is.
            EXPECT_EQ(RecordBytes::read(r, 0x40).bytes(), QByteArray(60, 'a'));
        }
    }
    bBigEndian = false;
}

// A block of the record's own slot that is shorter than the block table
// says: the record shrank in its slot since the copy of the table that was
// read was written. It is the record's, read as it stands. In both byte
// orders.
TEST(BlockAccess, ABlockOfItsOwnSlotShorterThanTheTableSaysIsTheRecords)
{
    for (const B::Order order : {B::Order::Little, B::Order::Big}) {
        SCOPED_TRACE(int(order));
        B b(order);
        b.record(0x40, 0x0301, QByteArray(60, 'a')).record(0x41, 0x0301, QByteArray(30, 'b'));
        QByteArray doc = b.build();
        const B::Piece piece = b.layout().pieces[0x41][0];
        B::putU16(doc, B::pageStart(piece.page) + piece.blockOffset, 12);
        ReaderOnBytes on(doc);
        bBigEndian = order == B::Order::Big;
        loadIndex(on, b);
        EXPECT_EQ(RecordBytes::read(on.reader, 0x41).bytes(), QByteArray(8, 'b'));
    }
    bBigEndian = false;
}

TEST(BlockAccess, MultiPieceRecordsAreJoinedInTheirNumberedOrder)
{
    // The table lists record 0x50's pieces last first; `number` then sets
    // their numbers (their order in the record) as the case has them.
    auto listedBackwards = [](quint32 first, quint32 second, quint32 third) {
        return [=](ReadRecords &r) {
            QVector<BlockInfo> pieces, others;
            for (const BlockInfo &bi : qAsConst(r.blockInfoTable))
                (bi.recordId == 0x50 ? pieces : others) << bi;
            ASSERT_EQ(pieces.size(), 3);
            std::reverse(pieces.begin(), pieces.end());
            pieces[0].ordinal = first;
            pieces[1].ordinal = second;
            pieces[2].ordinal = third;
            r.blockInfoTable = pieces + others;
        };
    };
    const QByteArray p1 = bytesOf(100, '1'), p2 = bytesOf(200, '2'), p3 = bytesOf(300, '3');
    const QByteArray whole = bytesOf(2700, 'w');
    const QByteArray s1 = bytesOf(120, 's'), s2 = bytesOf(80, 'S');
    struct Case { const char *name; int recordId; std::function<void(ReadRecords &)> damage; QByteArray expected; };
    const Case cases[] = {
        {"three pieces", 0x50, [](ReadRecords &) {}, p1 + p2 + p3},
        {"middle page missing keeps the places", 0x50,
         [](ReadRecords &r) {
             for (BlockInfo &bi : r.blockInfoTable)
                 if (bi.recordId == 0x50 && bi.length == 200) bi.pageKey = 0xDEAD;
         },
         p1 + QByteArray(200, '\0') + p3},
        {"a whole-page piece", 0x51, [](ReadRecords &) {}, p1 + whole},
        {"a split piece brings its continuation", 0x52, [](ReadRecords &) {}, s1 + s2},
        {"listed last first, joined by their numbers", 0x50, listedBackwards(3, 2, 1), p1 + p2 + p3},
        {"numbers twice: the table order", 0x50, listedBackwards(1, 1, 2), p3 + p2 + p1},
        {"a number past the count: the table order", 0x50, listedBackwards(3, 7, 1), p3 + p2 + p1},
        {"a zero number: the table order", 0x50, listedBackwards(3, 0, 1), p3 + p2 + p1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        B b;
        b.multiPieceRecord(0x50, 0x0301, {p1, p2, p3})
            .multiPieceRecord(0x51, 0x0301, {p1, whole})
            .splitRecord(0x52, 0x0301, s1, s2);
        ReaderOnBytes on(b.build());
        loadIndex(on, b);
        c.damage(on.reader);
        on.reader.ReadNextBlockInfo(c.recordId);
        const QString path = on.reader.ReadMultiplePageData();
        EXPECT_TRUE(on.reader.recordPieces.isEmpty());
        EXPECT_TRUE(path.startsWith(BlockAccess::privateTempFolder() + "/"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.expected);
        f.close();
        QFile::remove(path);
    }
}

// A piece that could not be read keeps its place in the joined copy (as
// zeros) and is told: where it lies in the copy, and in the notes. A piece
// on a page that is gone, a whole page that reads as zeros (a zeroed page:
// no record's piece is all zeros) and a split piece's chain cut short.
TEST(BlockAccess, APieceThatCannotBeReadIsToldWhereItWasAndNamed)
{
    const QByteArray p1 = bytesOf(100, '1'), p2 = bytesOf(200, '2'), whole = bytesOf(2700, 'w');
    const QByteArray s1 = bytesOf(120, 's'), s2 = bytesOf(80, 'S');
    struct Case {
        const char *name;
        quint32 record;
        std::function<void(QByteArray &, const B &)> damage;
        QList<QPair<qint64, qint64>> holes;
    };
    const Case cases[] = {
        {"nothing damaged", 0x51, nullptr, {}},
        {"a slotted piece whose page is gone", 0x50,
         [](QByteArray &doc, const B &b) { B::putU32(doc, b.layout().pieces[0x50][1].infoEntry + 12, 0xDEAD); },
         {{100, 200}}},
        {"a whole page zeroed", 0x51,
         [](QByteArray &doc, const B &b) {
             doc.replace(int(B::pageStart(b.layout().pieces[0x51][1].page)), B::PageSize, QByteArray(B::PageSize, '\0'));
         },
         {{100, 2700}}},
        // The block-info table lists the split block by all its content: the
        // part past the cut is as long as the table says.
        {"a split piece whose continuation's page is gone", 0x53,
         [](QByteArray &doc, const B &b) {
             const B::Piece first = b.layout().pieces[0x53][0];
             B::putU32(doc, B::pageStart(first.page) + first.blockOffset + 8, 0xDEAD); // the next piece's page key
         },
         {{120, 80}}},
        {"a split piece cut where the table's length says nothing of what is missing", 0x53,
         [](QByteArray &doc, const B &b) {
             const B::Piece first = b.layout().pieces[0x53][0];
             B::putU32(doc, B::pageStart(first.page) + first.blockOffset + 8, 0xDEAD);
             B::putU16(doc, first.infoEntry + 8, 120);
         },
         {{120, -1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        B b;
        b.multiPieceRecord(0x50, 0x0301, {p1, p2})
            .multiPieceRecord(0x51, 0x0301, {p1, whole})
            .splitRecord(0x53, 0x0301, s1, s2);
        QByteArray doc = b.build();
        if (c.damage)
            c.damage(doc, b);
        ReaderOnBytes on(doc);
        loadIndex(on, b);
        const quint32 record = c.record;
        on.reader.recordPieces = BlockAccess::piecesOfRecord(on.reader.blockInfoTable, record);
        QFile::remove(on.reader.ReadMultiplePageData());
        EXPECT_EQ(on.reader.joinedRecord, record);
        EXPECT_EQ(on.reader.joinedHoles, c.holes);
        EXPECT_EQ(on.reader.repairNotes.texts().filter(QStringLiteral("Part of record %1 could not be read").arg(record)).size(),
                  c.holes.isEmpty() ? 0 : 1)
            << on.reader.repairNotes.texts().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(BlockAccess, BlocksThatLieAboutTheirPlaceStayInTheirPage)
{
    B b;
    b.record(0x60, 0x0301, QByteArray(16, 'r'));
    const QByteArray good = b.build();
    const B::Piece p = b.layout().pieces[0x60][0];
    const qint64 page = B::pageStart(p.page);
    struct Case { const char *name; std::function<void(QByteArray &)> damage; quint16 slot; int parsed; quint32 maxLength; };
    const Case cases[] = {
        {"slot beyond the slot table", [](QByteArray &) {}, 2000, 0, 0},
        // An entry that leads out of the page's blocks leads nowhere: the
        // block is found where it stands, by walking the page's blocks.
        {"slot entry pointing past the page", [&](QByteArray &d) { B::putU32(d, page + 4060 - 4 * p.slot, 5000); }, p.slot, 1, 16},
        {"slot entry pointing into the trailer", [&](QByteArray &d) { B::putU32(d, page + 4060 - 4 * p.slot, 4082); }, p.slot, 1, 16},
        {"length 65535", [&](QByteArray &d) { B::putU16(d, page + p.blockOffset, 0xFFFF); }, p.slot, 1,
         quint32(4084 - p.blockOffset - 4)},
        // A length below its own header's is no block of the record.
        {"length below the header", [&](QByteArray &d) { B::putU16(d, page + p.blockOffset, 2); }, p.slot, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray doc = good;
        c.damage(doc);
        ReaderOnBytes on(doc);
        ParserWatch watch;
        on.reader.device->seek(page);
        on.reader.ReadInnerBlock(c.slot, 16);
        ASSERT_EQ(watch.seen.size(), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(watch.seen[0].length, c.maxLength);
        }
    }
}

// A data page whose slot table was written over (zeros: every entry leads
// to the page's first block) still holds its blocks one after the other:
// each record's block is found by walking them from the page's start, a
// split block's further piece too. A walk broken by a wiped header, or a
// slot two blocks carry, finds nothing rather than another record's bytes.
TEST(BlockAccess, ABlockWhoseSlotEntryWasWrittenOverIsFoundByWalkingItsPage)
{
    const QByteArray a = bytesOf(40, 'a'), c = bytesOf(24, 'c');
    const QByteArray first = bytesOf(300, 's'), second = bytesOf(500, 'S');
    const auto wipeSlotTable = [](QByteArray &d, int page) {
        for (int at = 3400; at < B::SlotTableTop + 4; at += 4)
            B::putU32(d, B::pageStart(page) + at, 0);
    };
    struct Case {
        const char *name;
        std::function<void(QByteArray &, const B &)> damage;
        QList<QByteArray> expected; // records 0x20, 0x21 and 0x22 (empty: not read)
        QByteArray split;           // record 0x23, whose first piece shares their page (empty: not read)
    };
    const Case cases[] = {
        {"slot table zeroed", [&](QByteArray &d, const B &b) { wipeSlotTable(d, b.layout().pieces[0x20][0].page); },
         {a, bytesOf(60, 'b'), c}, first + second},
        // (Its second piece is the first block of its page: an entry of
        // zeros would still lead to it, one of another offset does not.)
        {"the entry of the split block's second piece written over", [&](QByteArray &d, const B &b) {
             const B::Piece p = b.layout().pieces[0x23][0];
             B::putU32(d, B::pageStart(p.continuationPage) + B::SlotTableTop - 4 * p.continuationSlot, 16);
         }, {a, bytesOf(60, 'b'), c}, first + second},
        {"the first block's header wiped too", [&](QByteArray &d, const B &b) {
             const B::Piece p = b.layout().pieces[0x20][0];
             wipeSlotTable(d, p.page);
             B::putU32(d, B::pageStart(p.page) + p.blockOffset, 0);
         }, {{}, {}, {}}, {}},
        // (The entry of 0x20 written over still leads to its block, the
        // page's first.)
        {"a second block carrying the slot of record 0x22", [&](QByteArray &d, const B &b) {
             const B::Piece p = b.layout().pieces[0x21][0], q = b.layout().pieces[0x22][0];
             wipeSlotTable(d, p.page);
             B::putU16(d, B::pageStart(p.page) + p.blockOffset + 2, q.slot);
         }, {a, {}, {}}, first + second},
    };
    for (const auto order : {B::Order::Little, B::Order::Big}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.name) + (order == B::Order::Big ? ", big-endian" : ", little-endian"));
            B b(order);
            b.record(0x20, 0x0301, a).record(0x21, 0x0301, bytesOf(60, 'b')).record(0x22, 0x0301, c)
                .splitRecord(0x23, 0x0301, first, second);
            QByteArray doc = b.build();
            ASSERT_EQ(b.layout().pieces[0x20][0].page, b.layout().pieces[0x22][0].page);
            k.damage(doc, b);
            ReaderOnBytes on(doc);
            loadIndex(on, b);
            ParserWatch watch;
            QList<QByteArray> read;
            for (const quint32 id : {0x20u, 0x21u, 0x22u}) {
                watch.seen.clear();
                ASSERT_TRUE(on.reader.ReadNextBlockInfo(qint32(id)));
                ASSERT_TRUE(on.reader.ReadDataBlocks());
                on.reader.ReadInnerBlock(blockinfo.slot, 7);
                read << (watch.seen.isEmpty() ? QByteArray() : watch.seen.first().content);
            }
            EXPECT_EQ(read, k.expected);
            watch.seen.clear();
            ASSERT_TRUE(on.reader.ReadNextBlockInfo(0x23));
            ASSERT_TRUE(on.reader.ReadDataBlocks());
            on.reader.ReadInnerBlock(blockinfo.slot, 7);
            EXPECT_EQ(watch.seen.isEmpty() ? QByteArray() : watch.seen.first().content, k.split);
        }
    }
}

TEST(BlockAccess, TempFileNamesAreKeysInThePrivateFolder)
{
    const QString folder = BlockAccess::privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    struct Case { QString literal; QString name; };
    const Case cases[] = {
        {"\\idtemp", "idtemp"}, {"/TextTemp", "TextTemp"}, {"\\DTemp", "DTemp"},
        {"/../../etc/passwd", ".._.._etc_passwd"}, {"", "block"}, {"..", "block"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BlockAccess::tempFilePath(c.literal), folder + "/" + c.name) << c.literal.toStdString();
    EXPECT_EQ(BlockAccess::tempFilePath(QStringLiteral("/Applications/Inddtmp"), QStringLiteral("\\DTemp")),
              folder + "/DTemp");
}

} // namespace

namespace {

TEST(BlockAccess, ReadsPastTheEndYieldZerosAndKeepThePosition)
{
    ReaderOnBytes on(QByteArray(100, char(0x7F)));
    QIODevice *d = on.reader.device;
    EXPECT_EQ(BlockAccess::readU32At(d, 96), 0x7F7F7F7Fu);
    // Straddling the end: the missing bytes are zeros.
    EXPECT_EQ(BlockAccess::readU32At(d, 98), 0x00007F7Fu);
    // Past the end: the position is kept, the read is zeros.
    EXPECT_TRUE(BlockAccess::seekTo(d, 5000));
    EXPECT_EQ(d->pos(), 5000);
    EXPECT_EQ(BlockAccess::pageReader(d).readU32(), 0u);
    // Where no document reaches, and before the start.
    EXPECT_FALSE(BlockAccess::seekTo(d, BlockAccess::pageStart(0xFFFFFFFFu)));
    EXPECT_EQ(d->pos(), 100);
    EXPECT_EQ(BlockAccess::readU64At(d, BlockAccess::pageStart(0xFFFFFFFFu)), 0u);
    EXPECT_FALSE(BlockAccess::seekTo(d, -4));
    EXPECT_EQ(BlockAccess::readU16At(d, -4), 0u);
    EXPECT_FALSE(BlockAccess::seekTo(nullptr, 0));
    EXPECT_EQ(BlockAccess::readU8At(nullptr, 0), 0u);
}

// A block joined in memory cannot be positioned past its end: it is left at
// its end (reads yield zeros), and the buffer is never asked, so a damaged
// list that seeks there thousands of times writes no warning each time.
TEST(BlockAccess, ABufferIsLeftAtItsEndWithoutAWarning)
{
    static int warnings;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { ++warnings; });
    QBuffer buffer;
    buffer.setData(QByteArray(100, char(0x7F)));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(BlockAccess::seekTo(&buffer, 100));
    EXPECT_FALSE(BlockAccess::seekTo(&buffer, 5000));
    EXPECT_EQ(buffer.pos(), 100);
    EXPECT_EQ(BlockAccess::readU32At(&buffer, 5000), 0u);
    EXPECT_TRUE(BlockAccess::seekTo(&buffer, 40));
    EXPECT_EQ(buffer.pos(), 40);
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
}

} // namespace
