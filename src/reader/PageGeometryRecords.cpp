// A page's position, size, applied master, columns, margins and colours, read
// into the work object PageBlockCoord; the end of the page's block hands a
// copy of it to the spread reader.
#include "reader/BlockWalk.h"
#include "reader/InputGuard.h"
#include "script/ScriptWriting.h"
#include "reader/DocumentReader.h"

#include <cmath>

using ScriptWriting::toCoordinate;

void DocumentReader::ReadPagePositionRecord(BlockWalk &walk)
{
    bPageProBlock = true;
    walk.skip(32);
    PageBlockCoord.originX = toCoordinate(walk.readF64());
    PageBlockCoord.originY = toCoordinate(walk.readF64());
    if (bMasterPage) {
        PageBlockCoord.spreadPageFlag = false;
        PageBlockCoord.spreadPageIndex = SpreadPageIndex;
        ++SpreadPageIndex;
        PageBlockCoord.spreadIndex = Mp;
    } else {
        PageBlockCoord.spreadPageFlag = true;
        PageBlockCoord.spreadIndex = Sp;
        PageBlockCoord.spreadPageIndex = SpreadPageIndex;
        ++SpreadPageIndex;
    }
}

void DocumentReader::ReadPageSizeRecord(BlockWalk &walk)
{
    PageBlockCoord.masterPageFlag = bMasterPage;
    // The page's own bounds x1, y1, x2, y2. They need not start at 0 (a page
    // cut from a wider sheet: 7.2, 0, 244.8, 144 is 237.6 wide), so the size
    // is x2 - x1 by y2 - y1. A start that is not a number counts as 0; a size
    // that is not a number stays so, and the page keeps the frame the target
    // gave it.
    const double x1 = walk.readF64();
    const double y1 = walk.readF64();
    const double x2 = walk.readF64();
    const double y2 = walk.readF64();
    const double left = std::isfinite(x1) ? x1 : 0.0;
    const double top = std::isfinite(y1) ? y1 : 0.0;
    PageBlockCoord.boundsX2 = toCoordinate(x2 - left);
    PageBlockCoord.boundsY2 = toCoordinate(y2 - top);
    walk.pageBoundsX1 = toCoordinate(left);
    walk.pageBoundsY1 = toCoordinate(top);
}

void DocumentReader::ReadAppliedMasterRecord(BlockWalk &walk)
{
    const quint32 id = walk.readU32();
    PageBlockCoord.masterId = id;
    for (int i = 0; i < masterSpreads.size() && !bProsStop; ++i) {
        const master &m = masterSpreads.at(i);
        if (m.recordId != id)
            continue;
        if (!m.baseName.isEmpty())
            PageBlockCoord.appliedMaster = m.namePrefix + QStringLiteral("-") + m.baseName;
        else
            PageBlockCoord.appliedMaster.clear();
        return;
    }
    // A master that is not listed keeps the id and leaves the name as it was.
}

void DocumentReader::ReadPageColumnsRecord(BlockWalk &walk)
{
    const quint32 n = walk.readU32();
    walk.skip(8 * quint64(n));
    PageBlockCoord.columnCount = qint32(n / 2);
    PageBlockCoord.columnGutter = toCoordinate(walk.readF64());
}

void DocumentReader::ReadPageMarginsRecord(BlockWalk &walk)
{
    if (walk.remaining < 32)
        return;
    PageBlockCoord.top = toCoordinate(walk.readF64());
    PageBlockCoord.bottom = toCoordinate(walk.readF64());
    PageBlockCoord.left = toCoordinate(walk.readF64());
    PageBlockCoord.right = toCoordinate(walk.readF64());
}

void DocumentReader::ReadPageColorRecord(BlockWalk &walk)
{
    const quint32 id = walk.readU32();
    const qint64 afterId = walk.devicePos();
    if (id == 0)
        return;
    InputGuard::readFromDocument(*this, [&] { ReadColorValue(qint32(id)); });
    if (!colorList.isEmpty()) {
        assignColour(PageBlockCoord.currentColor, colorList.first());
        PageBlockCoord.colorEntries.append(PageBlockCoord.currentColor);
    }
    walk.returnTo(afterId);
}
