// Links as the document reader calls them. These entry points
// keep the contract their callers rely on until the link readers and writers
// are filled in: each returns at once when a stop is requested, reads nothing
// and writes no script. The payload reader answers that the whole payload is
// left unread; the tagged-record walk goes on after the record.
#include "records/ReadRecords.h"

void ReadRecords::ReadFrameHyperLink(int hyperlinkId)
{
    Q_UNUSED(hyperlinkId);
    if (bProsStop)
        return;
}

quint32 ReadRecords::ReadHyperLinkCrossRefInfo(quint32 size)
{
    if (bProsStop)
        return 0;
    return size; // nothing read: the whole payload is left
}

void ReadRecords::CreateFrameHyperlink()
{
    if (bProsStop)
        return;
}

void ReadRecords::CreateHyperlink()
{
    if (bProsStop)
        return;
}
