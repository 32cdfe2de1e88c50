#include "reader/RecordContent.h"

#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "records/ReadRecords.h"

using namespace BlockAccess;

namespace RecordContent {

bool readRecordContent(ReadRecords &r, qint32 recordId, const std::function<void(qint64 length)> &read)
{
    if (bProsStop)
        return false;
    InputGuard onDocument(r, InputGuard::Document{});
    if (!onDocument.opened() || !r.device)
        return false;

    bIdPresent = r.ReadNextBlockInfo(recordId);
    if (!bIdPresent) {
        // Several pieces: joined in list order.
        if (r.recordPieces.size() < 2 || bImageData)
            return false;
        InputGuard joined(r, InputGuard::JoinedFile{r.ReadMultiplePageData()});
        if (!joined.opened() || !r.device || r.device->size() <= 0)
            return false;
        seekTo(r.device, 0);
        read(r.device->size());
        return true;
    }
    const quint16 length = blockinfo.length;
    bSucess = r.ReadDataBlocks();
    if (!bSucess) {
        // A whole-page block: the content fills the page of its key.
        if (length <= kMaxSlottedLength || length > kMaxWholePageLength || bImageData)
            return false;
        const qint64 start = pageStart(blockinfo.pageKey);
        const qint64 room = r.device->size() - start;
        if (room <= 0 || !seekTo(r.device, start))
            return false;
        read(qMin<qint64>(length, room));
        return true;
    }
    // A split block is joined with its continuation in memory; a block of
    // another slot id without the split mark belongs to another record.
    bool otherSlot = false;
    IdChains::BlockContent content(r, blockinfo.slot, length, QStringLiteral("\\idtoctemp"), &RedToctempFilePath,
                                   &otherSlot, /*alwaysSlotted=*/true);
    if ((otherSlot && !content.tempMode()) || content.length() <= 0)
        return false;
    read(content.length());
    return true;
}

} // namespace RecordContent
