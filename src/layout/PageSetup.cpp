// The document's own page setup: facing pages or single pages, and the page
// size, read from the page-setup entry of the document-preferences record
// (the record of ScreenModeId) before any spread is made. The entry is read
// with the rest of that record (DocumentRecords.cpp), where its layout is
// described; this is also where a record's content is read whole, for that
// record and the document root record alike.
#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "layout/LayoutWalk.h"
#include "records/ReadRecords.h"

QByteArray ReadRecords::ReadRecordContent(quint32 id)
{
    QByteArray content;
    if (bProsStop || !device)
        return content;
    // The record is read from the document, whatever the input is now, and
    // that input is the current one again afterwards, at its position.
    InputGuard::readFromDocument(*this, [&] {
        if (ReadNextBlockInfo(qint32(id))) {
            const quint16 length = blockinfo.length;
            if (ReadDataBlocks()) {
                // A block whose slot id is another one (and which is not
                // split) is not this record's: nothing is read from it.
                QString joinedName;
                bool otherSlot = false;
                IdChains::BlockContent block(*this, blockinfo.slot, length, QStringLiteral("\\RecordContent"),
                                             &joinedName, &otherSlot, /*alwaysSlotted=*/true);
                if ((!otherSlot || block.tempMode()) && device && BlockAccess::seekTo(device, block.start()))
                    content = device->read(block.length());
            } else if (LayoutWalk::isWholePageLength(length) && !bImageData) {
                content = device->read(length); // ReadDataBlocks has put the device at the page
            }
        } else if (recordPieces.size() >= 2 && !bImageData) {
            InputGuard joined(*this, InputGuard::JoinedFile{ReadMultiplePageData()});
            if (joined.opened())
                content = device->read(qMax<qint64>(FileSize, 0)); // the join is never longer than the document
        }
    });
    return content;
}

void ReadRecords::ReadPageSetup()
{
    documentPageSetup = ReadDocumentPreferences().pageSetup;
}
