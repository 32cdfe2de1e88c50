#pragma once
// The state of one walk over a block's tagged records (DocumentReader::ReadBlocks)
// and the payload reads every record handler uses.
//
// A block content is a sequence of tagged records: u32 tag, u32 size, then
// size bytes of payload, all in the document's byte order. The walk keeps its
// bookkeeping here, local to one call, so walks may nest (the story reader
// walks the blocks of frames anchored in text while the outer walk waits).
//
// Payload reads never leave the current record: a value that would reach past
// the payload reads as zero and consumes nothing, so a short or damaged record
// can neither desynchronise the walk nor make a handler read its neighbour.
// After every handler the walk continues at the record's end.
#include "records/LayoutRecords.h"
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The document's 8-bit text of a byte array, up to its first zero byte.
inline QString text8Bit(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

class DocumentReader;

// A record that claims more bytes than its block has left (a damaged size).
// In a story's or a table's block the rest of the block is read as that
// record's payload: its fixed part (a reference, a story's text) most likely
// still stands where it was, and losing the whole story or table for one
// size byte would be worse than reading a record cut short. Elsewhere the
// walk ends at the record. `cutRecordOwner` names the kind of the record
// whose block is read ("story", "table", or empty for any other);
// `noteCutRecord` writes the repair note for a story's or a table's block.
QString cutRecordOwner(const DocumentReader &r, quint32 recordId);
void noteCutRecord(DocumentReader &r, const QString &owner, quint32 recordId, quint32 tag, quint32 size, quint64 left,
                   bool readRest);

struct BlockWalk {
    BlockWalk(DocumentReader &reader, quint32 length);

    DocumentReader &reader;
    quint32 length = 0;      // content length the caller passed
    // The record whose bytes are walked: the one the last lookup found (or
    // joined) as the walk began. A read nested in the walk may look up other
    // records; this stays the walked record's own.
    quint32 record = 0;
    quint32 consumed = 0;    // bytes accounted for: size + 8 for every record met
    quint32 tag = 0;         // tag of the current record
    quint32 size = 0;        // payload size of the current record
    quint32 remaining = 0;   // payload bytes of the current record not yet read
    qint64 payloadStart = 0; // device position of the current payload
    bool ended = false;      // a handler ended the walk (the id chain record)
    idStruct blockRefs;      // record ids the object refers to
    int refsHandedOn = 0;    // how many of them handOnRefs has appended to storyIdLists
    bool followOnFrame = false; // the frame continues a story another frame holds
    bool storyFrame = false;    // the block recorded a reference the object keeps
    // Where a page's own bounds start (page-size record), coordinate factor
    // applied. Its left and top edges are its translation plus these; the
    // end of the block settles them, whichever of the two records came first.
    double pageBoundsX1 = 0;
    double pageBoundsY1 = 0;

    // Payload reads in the document's byte order, through the device adapter
    // (reader/ByteReader.h).
    quint8 readU8();
    quint16 readU16();
    quint32 readU32();
    double readF64();
    // Moves forward by n payload bytes (at most to the payload's end).
    void skip(quint64 n);
    // Reads n payload bytes (at most what is left) into a byte array.
    QByteArray readBytes(quint32 n);
    // Position of the reader's device (0 when there is none).
    qint64 devicePos() const;
    // Moves the device back to a position inside the current payload, as a
    // handler does after it followed a record id elsewhere; the remaining
    // count follows the position.
    void returnTo(qint64 pos);

    // Makes the record with this tag and payload size, whose payload starts
    // at payloadPos, the current one.
    void beginRecord(quint32 recordTag, quint32 payloadSize, qint64 payloadPos)
    {
        tag = recordTag;
        size = payloadSize;
        remaining = payloadSize;
        payloadStart = payloadPos;
    }

    // Appends the ids of blockRefs not yet handed on to the reader's
    // storyIdLists, as one entry (nothing when there are none). The object
    // loop reads each record once, so an entry that repeated the ids before
    // it would only make the list grow with the square of the references.
    void handOnRefs();

    // Record header values: outside any payload, in the document's byte order.
    quint32 readHeaderU32();

private:
    bool take(quint64 n); // true when n payload bytes are left; consumes them
    // A number of `width` bytes at the device position: always for a record
    // header, for a payload only when the payload still holds it (zero else).
    quint64 number(int width, bool payload);
};
