// Stands in for the object reader of the layout rebuild until it lands: the
// story reader calls it for an object a frame reference names.
#include "records/ReadRecords.h"

void ReadRecords::ReadGroupFrameNumber()
{
    if (bProsStop)
        return;
}
