// Story writer sections and readers that are still to be filled in. Each keeps
// the contract its caller relies on meanwhile: it returns at once when a stop
// is requested, reads nothing and writes no script.
#include "records/ReadRecords.h"

void ReadRecords::ReadFootNoteInfo(int optionsId)
{
    Q_UNUSED(optionsId);
    if (bProsStop)
        return;
}

// The frame's properties and its hyperlinks, after the character runs.
void ReadRecords::WriteFrameProperties()
{
    if (bProsStop)
        return;
}

// Notes, footnotes, anchored frames, bookmarks and tables, one walk over
// anchoredObjects in story order. The lists it consumes are its own to clear.
void ReadRecords::WriteAnchoredObjects()
{
    if (bProsStop)
        return;
}

void ReadRecords::WriteAnchoredFrame(const objectapplypos &object, AnchoredWalkState &walk)
{
    Q_UNUSED(object);
    Q_UNUSED(walk);
    if (bProsStop)
        return;
}

void ReadRecords::WriteTextBookmark(const objectapplypos &object, AnchoredWalkState &walk)
{
    Q_UNUSED(object);
    Q_UNUSED(walk);
    if (bProsStop)
        return;
}
