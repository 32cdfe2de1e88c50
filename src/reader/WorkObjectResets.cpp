// Resets of the work objects between two records. Each returns at once when a
// stop is requested: the run is ending and nothing will be read into them.
#include "reader/DocumentReader.h"

void DocumentReader::RefreshFormatingVariable()
{
    if (bProsStop)
        return;
    // The current colour's values (space, model, components, name and its two
    // colour flags) stay: the decoder overwrites them before every append and
    // the writers copy an entry in before formatting it. Its use flags go, so
    // no property of the previous record is fed by accident.
    const Paragraphformating::color keptColour = ParaFormating.currentColor;
    ParaFormating = Paragraphformating();
    assignColour(ParaFormating.currentColor, keptColour);
}

void DocumentReader::RefreashTableInfoStructure()
{
    if (bProsStop)
        return;
    // The current entries are overwritten by the reader before each use, so
    // they stay, as does the spare merge list nothing uses. The merges read
    // for the previous table go: the column grouping expects exactly this
    // table's multi-row merges, and would otherwise skip them or repeat the
    // previous table's.
    tableRowColumn fresh;
    fresh.currentColor = tableinfo.currentColor;
    fresh.currentMergeCell = tableinfo.currentMergeCell;
    fresh.currentColumn = tableinfo.currentColumn;
    fresh.currentRow = tableinfo.currentRow;
    fresh.spareMergeCells = tableinfo.spareMergeCells;
    tableinfo = fresh;
}

void DocumentReader::RefreashTextFrameEffect()
{
    if (bProsStop)
        return;
    objTextFrameEffect = TextFrameEffectinfo();
}

void DocumentReader::RefreashTextFrameInfo()
{
    if (bProsStop)
        return;
    frameInfo = textframeinfo();
}

void DocumentReader::PageBlockCoordRefresh()
{
    if (bProsStop)
        return;
    // Each page starts without colours: kept, the colours of one page would
    // add up over the pages after it, and every later page would be written
    // with the first page's colour instead of its own.
    PageBlockCoord = pageproblockcord();
}
