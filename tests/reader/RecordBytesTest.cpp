// The one read of a record's content into memory: every shape of record, a
// cap, a record cut by the end of the document, a record that cannot be
// reached, in both byte orders.
#include "reader/RecordBytes.h"
#include "support/DocumentBuilder.h"
#include "support/ReaderOnBytes.h"

#include <gtest/gtest.h>

namespace {

using B = DocumentBuilder;

TEST(RecordBytes, ReadsAtMostTheCapNeverPastTheInputAndSaysWhetherTheRecordWasReached)
{
    const QByteArray small = B::filler(40, 'a');
    const QByteArray page = B::filler(3000, 'A');
    const QByteArray first = B::filler(300, '0'), second = B::filler(200, 'k');
    struct Case {
        const char *name;
        quint32 id;
        qint64 cap;
        qint64 cutAfter; // the document ends this many bytes into the whole-page record (-1: whole)
        bool found;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a slotted record, whole", 0x20, -1, -1, true, small},
        {"a cap below its length", 0x20, 10, -1, true, small.left(10)},
        {"a cap above its length", 0x20, 4000, -1, true, small},
        {"a cap of nothing", 0x20, 0, -1, true, QByteArray()},
        {"a whole-page record", 0x21, -1, -1, true, page},
        {"a whole-page record the document's end cuts", 0x21, -1, 1000, true, page.left(1000)},
        {"a record of several pieces, joined", 0x22, -1, -1, true, first + second},
        {"an id the index does not hold", 0x99, -1, -1, false, QByteArray()},
    };
    for (const B::Order order : {B::Order::Little, B::Order::Big}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (order == B::Order::Big ? " (big-endian)" : " (little-endian)"));
            B b(order);
            b.record(0x20, 0x0301, small).multiPieceRecord(0x22, 0x0301, {first, second});
            b.wholePageRecord(0x21, 0x0301, page);
            QByteArray doc = b.build();
            if (c.cutAfter >= 0)
                doc.truncate(int(B::pageStart(b.layout().pieces.value(0x21).first().page) + c.cutAfter));
            ReaderOnBytes on(doc);
            bBigEndian = order == B::Order::Big;
            ReadRecords &r = on.loadIndexOf(b);

            const RecordBytes content = RecordBytes::read(r, c.id, c.cap);
            EXPECT_EQ(content.found(), c.found);
            EXPECT_EQ(content.bytes(), c.bytes);
            EXPECT_EQ(content.order(), order == B::Order::Big ? ByteOrder::Big : ByteOrder::Little);
        }
    }
    bBigEndian = false;
}

// A record piece that is a whole page of zeros under a data page's trailer
// is an image's own bytes (its black rows), read whole and named by no note;
// a page zeroed trailer and all is gone, and its part of the record is named
// as lost. A structure or text record holds no page of zeros: there the
// piece was written over, trailer or none, and is named as lost.
TEST(RecordBytes, AWholePageOfZerosUnderAValidTrailerIsAnImagesOwnBytesOnly)
{
    const QByteArray zeros(3000, '\0'), rest = B::filler(200, 'k');
    for (const B::Order order : {B::Order::Little, B::Order::Big}) {
        for (const quint32 classId : {quint32(0x129), quint32(0x0301)}) {
            for (const bool trailerKept : {true, false}) {
                SCOPED_TRACE(std::string(trailerKept ? "trailer kept" : "page zeroed whole")
                             + (classId == 0x129 ? ", an image" : ", a structure record")
                             + (order == B::Order::Big ? " (big-endian)" : " (little-endian)"));
                B b(order);
                b.multiPieceRecord(0x22, classId, {zeros, rest});
                QByteArray doc = b.build();
                const qint64 page = b.layout().pieces.value(0x22).first().page;
                if (!trailerKept)
                    doc.replace(int(B::pageStart(page)), 4096, QByteArray(4096, '\0'));
                ReaderOnBytes on(doc);
                bBigEndian = order == B::Order::Big;
                ReadRecords &r = on.loadIndexOf(b);
                r.TakeRecordPiecesOnce(0x22);
                EXPECT_EQ(r.JoinedRecordBytes(), zeros + rest);
                QStringList notes;
                for (const RepairNote &n : r.repairNotes.all())
                    if (n.record == 0x22)
                        notes << n.text;
                EXPECT_EQ(notes.size(), trailerKept && classId == 0x129 ? 0 : 1) << notes.join('\n').toStdString();
            }
        }
    }
    bBigEndian = false;
}

} // namespace
