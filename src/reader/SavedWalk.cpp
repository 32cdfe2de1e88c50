// The walk's state, saved whole and given back whole (reader/DocumentReader.h).
#include "reader/DocumentReader.h"

// Copies the values as they stand now, so it must be built before the walk changes any of them.
SavedWalk::SavedWalk(DocumentReader &reader)
    : r(reader), items(reader.pageItemLists()), pageObjects(reader.pageObjectIds), info(frameInfo),
      frameName(TextFrameName), forMasterPage(bForMasterPage), masterPage(bMasterPage), spread(Sp), masterSpread(Mp),
      frameCounter(TextFrameCounter), followed(recId), readRecord(FrameId)
{
}

// Restoring on destruction covers early returns too; whatever was written to these fields in
// between is discarded.
SavedWalk::~SavedWalk()
{
    r.pageItemLists() = items;
    r.pageObjectIds = pageObjects;
    // From here on the state is reached without the reader.
    frameInfo = info;
    TextFrameName = frameName;
    bForMasterPage = forMasterPage;
    bMasterPage = masterPage;
    Sp = spread;
    Mp = masterSpread;
    TextFrameCounter = frameCounter;
    recId = followed;
    FrameId = readRecord;
}
