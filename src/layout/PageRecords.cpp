// One page record: its block (page items, layers, colours), the spread it
// opens, and the page's objects.
#include "layout/LayoutScripts.h"
#include "layout/LayoutWalk.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"

#include <algorithm>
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
    // A list of page items that lost part of itself: the items whose own
    // records name it as their list, and that nothing has led to, are read
    // after those it still lists.
    const quint32 list = pageListEntry;
    pageListEntry = 0;
    itemsFromNaming.clear();
    if (list != 0 && !bProsStop && RecordClass(list) == RecordTags::ClassPageItemList && itemListLostPart(list)) {
        // Ids zeroed with it name no item.
        pageObjectIds.removeAll(0);
        itemsFromNaming = itemsOnlyNamingList(list);
        for (const quint32 id : qAsConst(itemsFromNaming))
            pageObjectIds.append(int(id));
    }
    ReadTextFrameData();
}

void DocumentRebuild::CountRebuiltSpread(int pageCount)
{
    // As the spread script bounds it.
    const int pages = qBound(LayoutScripts::MinSpreadPages, pageCount, LayoutScripts::MaxSpreadPages);
    rebuiltPageCount += pages;
    // The spread's pages stand in the order its page list gives them; a page
    // past those the script made has no page of its own.
    if (createdSpreads.isEmpty())
        return;
    const quint32 spread = createdSpreads.last().spreadId;
    rebuiltSpreadPageCounts.insert(spread, pages);
    for (int k = 0; k < spreadPageRecords.size() && k < pages; ++k) {
        const quint32 page = spreadPageRecords.at(k);
        if (page != 0 && !rebuiltPageRecords.contains(page))
            rebuiltPageRecords.insert(page, qMakePair(spread, k));
    }
}

void DocumentRebuild::PlaceRebuiltPages()
{
    rebuiltPagePlaces.clear();
    // The spreads made, in the order they now stand; a spread's pages follow
    // those of the spreads before it.
    QList<createdspread> made;
    for (const createdspread &c : qAsConst(createdSpreads))
        if (c.spreadIndex != LayoutWalk::NotCreated && rebuiltSpreadPageCounts.contains(c.spreadId))
            made << c;
    std::stable_sort(made.begin(), made.end(),
                     [](const createdspread &a, const createdspread &b) { return a.spreadIndex < b.spreadIndex; });
    QHash<quint32, int> firstPage;
    int next = 0;
    for (const createdspread &c : qAsConst(made)) {
        firstPage.insert(c.spreadId, next);
        next += rebuiltSpreadPageCounts.value(c.spreadId);
    }
    for (auto it = rebuiltPageRecords.cbegin(); it != rebuiltPageRecords.cend(); ++it) {
        const auto first = firstPage.constFind(it.value().first);
        if (first != firstPage.cend())
            rebuiltPagePlaces.insert(it.key(), *first + it.value().second);
    }
}
