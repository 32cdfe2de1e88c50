// Bookmarks as the document reader calls them. These entry points keep the
// contract their callers rely on until the bookmark readers are filled in:
// each returns at once when a stop is requested and reads nothing.
#include "records/ReadRecords.h"

void ReadRecords::ReadBookMarkName()
{
    if (bProsStop)
        return;
}

void ReadRecords::ReadBookMarkInfo(int bookmarkId)
{
    Q_UNUSED(bookmarkId);
    if (bProsStop)
        return;
}
