// The record of one page item, group member or record a member refers to:
// stored in one block, as image data, or in several pieces joined first. It
// is walked by the tagged-record dispatcher, which fills the per-object lists
// and flags the object loop inspects. The record is always read from the
// document; whatever input was current before (the document, or the joined
// copy of another record being walked) is the input again afterwards, at the
// position it had.
#include "layout/LayoutWalk.h"
#include "reader/BlockAccess.h"
#include "reader/InputGuard.h"
#include "rebuild/DocumentRebuild.h"

bool DocumentRebuild::readSingleBlockObjectRecord(bool zerosAreLost)
{
    bSucess = ReadDataBlocks();
    // A slot whose block is not the record's (its header written over) is a
    // lost record, as one whose page is gone: the walk's lost-record paths
    // take it.
    if (bSucess)
        return ReadInnerBlock(blockinfo.slot, blockinfo.length);
    if (LayoutWalk::isWholePageLength(blockinfo.length)) {
        // A whole page that reads as zeros (the page zeroed, its kind and key
        // with it) holds no record: the record is lost, as one whose page is
        // gone, and the walk's lost-record paths name it.
        if (zerosAreLost && device) {
            const QByteArray bytes = device->peek(blockinfo.length);
            if (bytes.size() >= 8 && bytes.count('\0') == bytes.size())
                return false;
        }
        ReadBlocks(blockinfo.length); // from the page start, where the lookup put the device
    } else
        return false; // a slotted block whose data page is missing is not read
                      // from wherever the device happens to stand
    return true;
}

bool DocumentRebuild::readJoinedObjectRecord()
{
    const qint64 entry = device ? device->pos() : 0;
    const QString path = ReadMultiplePageData();
    // The join moved the document; it comes back to where it was.
    BlockAccess::seekTo(device, entry);
    // The joined copy's name is released as soon as it is open, so a record
    // joined while this one is walked gets a file of its own.
    InputGuard joined(*this, InputGuard::JoinedFile{path});
    if (joined.opened())
        ReadBlocks(quint32(qBound<qint64>(0, device->size(), 0xFFFFFFFF)));
    const bool read = joined.opened();
    joined.restore();
    CurrentPos = device ? device->pos() : 0;
    return read;
}

bool DocumentRebuild::ReadGroupFrameNumber(bool zerosAreLost)
{
    // While the joined copy of another record is the input, this record is
    // read from the document all the same, also when it is stored in pieces:
    // each join has a copy of its own. An image that cannot be placed is
    // noted where it is placed.
    bool read = false;
    InputGuard::readFromDocument(*this, [this, &read, zerosAreLost] {
        if (bIdPresent) {
            read = readSingleBlockObjectRecord(zerosAreLost);
        } else if (bImageData) {
            CreateImage();
            read = true;
        } else if (!recordPieces.isEmpty()) {
            read = readJoinedObjectRecord();
        }
    });
    if (device)
        CurrentPos = device->pos();
    return read;
}
