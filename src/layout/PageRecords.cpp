// One page record: its block (page items, layers, colours), the spread it
// opens, and the page's objects.
#include "layout/LayoutScripts.h"
#include "layout/LayoutWalk.h"
#include "rebuild/DocumentRebuild.h"

#include <cmath>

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
        CountRebuiltSpread(TotalPageOnSpread);
        PageFraminginfo();
    }
    ReadTextFrameData();
}

void DocumentRebuild::CountRebuiltSpread(int pageCount)
{
    // As the spread script bounds it.
    const int pages = qBound(LayoutScripts::MinSpreadPages, pageCount, LayoutScripts::MaxSpreadPages);
    rebuiltSpreadPages.insert(Sp, qMakePair(rebuiltPageCount + 1, pages));
    rebuiltPageCount += pages;
}

void DocumentRebuild::PlaceRebuiltFrame(const block2B16coordinate &bounds)
{
    const auto spread = rebuiltSpreadPages.constFind(Sp);
    if (bForMasterPage || spread == rebuiltSpreadPages.constEnd())
        return;
    const int first = spread->first, count = spread->second;
    // The pages of a spread stand side by side from its left, each as wide
    // as the document's page: the frame's middle says which it is on.
    const double width = documentPageSetup.pageWidth;
    const double middle = (bounds.x1 + bounds.x2) / 2;
    if (count == 1) {
        rebuiltFramePages.insert(TextFrameName, qMakePair(first, first));
    } else if (width > 0 && std::isfinite(middle)) {
        const int k = int(qBound(0.0, std::floor(middle / width), double(count - 1)));
        rebuiltFramePages.insert(TextFrameName, qMakePair(first + k, first + k));
    } else {
        rebuiltFramePages.insert(TextFrameName, qMakePair(first, first + count - 1));
    }
}

QString DocumentRebuild::RebuiltPageOf(const QString &frameName) const
{
    const auto pages = rebuiltFramePages.constFind(frameName);
    if (frameName.isEmpty() || pages == rebuiltFramePages.constEnd())
        return QString();
    return pages->first == pages->second
        ? QStringLiteral("page %1 of the rebuilt document").arg(pages->first)
        : QStringLiteral("pages %1 to %2 of the rebuilt document").arg(pages->first).arg(pages->second);
}
