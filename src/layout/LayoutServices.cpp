// Layout rebuild as the document reader calls it. These entry points keep the
// contract their callers rely on until the layout code behind them is filled
// in: each returns at once when a stop is requested, reads nothing and writes
// no script.
#include "records/ReadRecords.h"

void ReadRecords::CreateImage()
{
    if (bProsStop)
        return;
}
