// Story writer sections that are still to be filled in. Each keeps the
// contract its caller relies on meanwhile: it returns at once when a stop is
// requested, reads nothing and writes no script.
#include "records/ReadRecords.h"

void ReadRecords::WriteTextTable(const objectapplypos &object, AnchoredWalkState &walk)
{
    Q_UNUSED(object);
    Q_UNUSED(walk);
    if (bProsStop)
        return;
}
