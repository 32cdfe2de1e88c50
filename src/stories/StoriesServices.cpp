// Story writer sections and readers that are still to be filled in. Each keeps
// the contract its caller relies on meanwhile: it returns at once when a stop
// is requested, reads nothing and writes no script.
#include "records/ReadRecords.h"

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

void ReadRecords::WriteTextTable(const objectapplypos &object, AnchoredWalkState &walk)
{
    Q_UNUSED(object);
    Q_UNUSED(walk);
    if (bProsStop)
        return;
}
