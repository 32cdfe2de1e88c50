// One page record: its block (page items, layers, colours), the spread it
// opens, and the page's objects.
#include "layout/LayoutScripts.h"
#include "layout/LayoutWalk.h"
#include "rebuild/DocumentRebuild.h"

void DocumentRebuild::ReadObjectData()
{
    if (bProsStop)
        return;

    bool located = true;
    if (blockinfo.slot != 0 || bImageData || !btempFileOpen) {
        bSucess = ReadDataBlocks();
        // A slotted block whose data page is missing is not read from
        // wherever the device happens to stand; a whole-page block is read
        // from its page, where ReadDataBlocks has put the device.
        located = bSucess || LayoutWalk::isWholePageLength(blockinfo.length);
    } else {
        // The input is a temp file holding the whole joined record.
        const qint64 size = device ? device->size() : 0;
        blockinfo.length = quint16(qBound<qint64>(0, size, 0xFFFF));
    }
    if (located)
        ReadBlockOffset(blockinfo.slot, blockinfo.length);

    if (bMasterPage) {
        bMasterFlag = false;
    } else if (bMasterFlag) {
        bMasterFlag = false;
        CreateJSXFile(LayoutScripts::spreadScript(Sp, TotalPageOnSpread, documentPageSetup));
        PageFraminginfo();
    }
    ReadTextFrameData();
}
