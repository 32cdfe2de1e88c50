// A page's position, size, applied master, columns, margins and colours, read
// into the work object PageBlockCoord; the end of the page's block hands a
// copy of it to the spread reader.
#include "reader/BlockWalk.h"
#include "reader/ScriptWriting.h"
#include "records/ReadRecords.h"

using ScriptWriting::toCoordinate;

void ReadRecords::ReadPagePositionRecord(BlockWalk &walk)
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

void ReadRecords::ReadPageSizeRecord(BlockWalk &walk)
{
    PageBlockCoord.masterPageFlag = bMasterPage;
    walk.skip(16);
    PageBlockCoord.boundsX2 = toCoordinate(walk.readF64());
    PageBlockCoord.boundsY2 = toCoordinate(walk.readF64());
}

void ReadRecords::ReadAppliedMasterRecord(BlockWalk &walk)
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

void ReadRecords::ReadPageColumnsRecord(BlockWalk &walk)
{
    const quint32 n = walk.readU32();
    walk.skip(8 * quint64(n));
    PageBlockCoord.columnCount = qint32(n / 2);
    PageBlockCoord.columnGutter = toCoordinate(walk.readF64());
}

void ReadRecords::ReadPageMarginsRecord(BlockWalk &walk)
{
    if (walk.remaining < 32)
        return;
    PageBlockCoord.top = toCoordinate(walk.readF64());
    PageBlockCoord.bottom = toCoordinate(walk.readF64());
    PageBlockCoord.left = toCoordinate(walk.readF64());
    PageBlockCoord.right = toCoordinate(walk.readF64());
}

void ReadRecords::ReadPageColorRecord(BlockWalk &walk)
{
    const quint32 id = walk.readU32();
    const qint64 afterId = walk.devicePos();
    if (id == 0)
        return;
    Dispatcher::readFromDocument(*this, /*alsoWhileJoined=*/true, [&] { ReadColorValue(qint32(id)); });
    if (!colorList.isEmpty()) {
        const RgbColor &c = colorList.first();
        PageBlockCoord.currentColor.colorValue1 = c.colorValue1;
        PageBlockCoord.currentColor.colorValue2 = c.colorValue2;
        PageBlockCoord.currentColor.colorValue3 = c.colorValue3;
        PageBlockCoord.currentColor.colorValue4 = c.colorValue4;
        PageBlockCoord.currentColor.space = double(c.space);
        PageBlockCoord.currentColor.name = c.name;
        PageBlockCoord.colorEntries.append(PageBlockCoord.currentColor);
    }
    walk.returnTo(afterId);
}
