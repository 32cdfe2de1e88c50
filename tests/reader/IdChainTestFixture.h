#pragma once
// A built document opened by a reader with its index loaded, for the readers
// that follow record ids from block to block (page content, master, id-chain
// blocks, and the dispatcher's content-id records). Both byte orders.
// Scripts are recorded, not run.
#include "ByteOrderFixture.h"
#include "reader/BlockAccess.h"
#include "support/ReaderOnBytes.h"

#include <memory>

class IdReaderFixture : public ByteOrderFixture {
protected:
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        BlockAccess::setContentParser(nullptr);
        on.reset();
        ByteOrderFixture::TearDown();
    }

    // Record classes the tests' documents use.
    static constexpr quint32 ClassMasterSpread = 0x1401;
    static constexpr quint32 ClassSpread = 0x501;
    static constexpr quint32 ClassPageListEntry = 0x301;
    static constexpr quint32 ClassPage = 0x50F;
    static constexpr quint32 ClassLayer = 0x302;
    static constexpr quint32 ClassItem = 0x6201;

    // --- content, in the document's byte order ---------------------------
    QByteArray ids(const QList<quint32> &list) const
    {
        QByteArray out;
        for (quint32 id : list)
            out += u32(id);
        return out;
    }

    // Records of page-list entries, pages and layers.
    QByteArray pageContent(const QList<quint32> &list) const
    {
        return rec(0x303, zeros(8) + u32(quint32(list.size())) + ids(list));
    }
    QByteArray layerRef(quint32 id) const { return rec(0x302, u32(id) + zeros(2)); }
    QByteArray layerRecord(const QByteArray &name, quint32 colorId, bool visible = true) const
    {
        return rec(0x304, u16(1) + u16(visible ? 1 : 0) + u16(1) + u16(0) + u16(1) + u32(colorId) + zeros(7)
                              + u16(quint16(name.size())) + zeros(2) + name + u16(1) + zeros(3));
    }
    QByteArray layerColor(double r, double g, double bl) const
    {
        return rec(0x1F01, zeros(6) + f64(r) + f64(g) + f64(bl) + zeros(4));
    }
    QByteArray pagePosition(double x, double y) const { return rec(0x5CC, zeros(32) + f64(x) + f64(y)); }
    QByteArray pageSize(double w, double h) const { return rec(0x5DD, zeros(16) + f64(w) + f64(h)); }
    QByteArray pageBlock(double x, double y, double w = 612, double h = 792) const
    {
        return pageSize(w, h) + pagePosition(x, y);
    }
    // Master and spread blocks.
    static QByteArray countedName(const QByteArray &name, quint16 length, bool bigEndian)
    {
        QByteArray out("\x02\x02\x00", 3);
        out += bigEndian ? QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF))
                         : QByteArray(1, char(length & 0xFF)) + QByteArray(1, char(length >> 8));
        out += QByteArray("\x01\x40", 2);
        return out + name;
    }
    QByteArray masterNames(const QByteArray &prefix, const QByteArray &base) const
    {
        return rec(0x1402, countedName(prefix, quint16(prefix.size()), bigEndian())
                               + countedName(base, quint16(base.size()), bigEndian()));
    }
    QByteArray masterUsers(const QList<quint32> &list) const
    {
        return rec(0x3780, u32(quint32(list.size())) + ids(list) + u32(0));
    }
    QByteArray spreadPageList(const QList<quint32> &list) const
    {
        return rec(0x503, zeros(8) + u32(quint32(list.size())) + ids(list));
    }
    // Id chains.
    QByteArray chainNext(quint32 id) const { return rec(0x11613, u32(id)); }

    // --- the document ------------------------------------------------------
    // What a fixture sets for its reader, once the reader's state has been
    // reset by making it.
    virtual void readerMade() {}
    ReadRecords &open()
    {
        QByteArray bytes = b.build();
        if (damage)
            damage(bytes);
        on = std::make_unique<ReaderOnBytes>(bytes);
        bBigEndian = bigEndian();
        readerMade();
        return on->loadIndexOf(b);
    }
    ReadRecords &reader() { return on->reader; }
    // Changes the built document before it is opened (b.layout() tells where
    // the blocks went).
    std::function<void(QByteArray &)> damage;
    // Where the content of a record's (first) block begins in the document.
    qint64 contentAt(quint32 id) const
    {
        const DocumentBuilder::Piece p = b.layout().pieces.value(id).first();
        return DocumentBuilder::pageStart(p.page) + p.blockOffset + 4;
    }

    // Looks the record up and moves to its data page, as every caller does.
    bool locate(quint32 id)
    {
        return reader().ReadNextBlockInfo(qint32(id)) && reader().ReadDataBlocks();
    }
    void readBlockOffset(quint32 id)
    {
        ASSERT_TRUE(locate(id));
        reader().ReadBlockOffset(blockinfo.slot, blockinfo.length);
    }
    void readMasterBlock(quint32 id)
    {
        ASSERT_TRUE(locate(id));
        reader().ReadMasterBlock(blockinfo.slot, blockinfo.length);
    }
    quint32 readSingleIdBlock(quint32 id)
    {
        if (!locate(id))
            return 0xFFFFFFFF;
        NextId = 0;
        NextId = reader().ReadSingleIdBlock(blockinfo.slot, blockinfo.length);
        return NextId;
    }
    // The reader ends with the damaged document as its input.
    bool onDocument() const { return !btempFileOpen && on->devicePath() == on->path(); }

    std::unique_ptr<ReaderOnBytes> on;
};

// Coordinates as the page records store them once converted for the script.
inline double toCoordinate(double v)
{
    return v / 3.0 * 1.058;
}

