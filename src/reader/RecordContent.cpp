#include "reader/RecordContent.h"

#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "reader/DocumentReader.h"

using namespace BlockAccess;

bool RecordContent::read(DocumentReader &reader, qint32 recordId, const std::function<void(qint64)> &read,
                         bool *startLost)
{
    if (startLost)
        *startLost = false;
    if (bProsStop)
        return false;
    InputGuard onDocument(reader, InputGuard::Document{});
    if (!onDocument.opened() || !reader.device)
        return false;

    bIdPresent = reader.ReadNextBlockInfo(recordId);
    if (!bIdPresent) {
        // Several pieces: joined in list order, the joined copy is the input.
        if (reader.recordPieces.size() < 2 || bImageData)
            return false;
        InputGuard joined(reader, InputGuard::JoinedFile{reader.ReadMultiplePageData()});
        if (startLost)
            *startLost = !reader.joinedHoles.isEmpty() && reader.joinedHoles.first().first == 0;
        if (!joined.opened() || !reader.device || reader.device->size() <= 0)
            return false;
        seekTo(reader.device, 0);
        read(reader.device->size());
        return true;
    }

    const quint16 length = blockinfo.length;
    if (length > kMaxSlottedLength && length <= kMaxWholePageLength) {
        // A whole-page block: its content fills the page of its key from byte 0.
        bSucess = reader.ReadDataBlocks();
        const qint64 start = pageStart(blockinfo.pageKey);
        const qint64 room = reader.device->size() - start;
        if (room <= 0 || !seekTo(reader.device, start))
            return false;
        read(qMin<qint64>(length, room));
        return true;
    }

    bSucess = reader.ReadDataBlocks();
    if (!bSucess)
        return false;
    // A split block is joined with its continuation (in memory) and read
    // from there; a block of another slot id without the split mark belongs
    // to another record.
    bool otherSlot = false;
    IdChains::BlockContent content(reader, blockinfo.slot, length, QStringLiteral("\\RecordTemp"), nullptr,
                                   &otherSlot, /*alwaysSlotted=*/true);
    if ((otherSlot && !content.tempMode()) || content.length() <= 0)
        return false;
    if (startLost)
        *startLost = content.startLost();
    read(content.length());
    return true;
}
