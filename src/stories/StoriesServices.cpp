// Stories as the document reader calls them. These entry points keep the
// contract their callers rely on until the story reader and writer are filled
// in: each returns at once when a stop is requested, reads nothing and writes
// no script. The story reader leaves bTextBlock clear (no text was read), so
// the tagged-record walk does not ask for the story to be written and goes on
// after the story record.
#include "records/ReadRecords.h"

void ReadRecords::ReadTextBlock(quint32 size)
{
    Q_UNUSED(size);
    if (bProsStop)
        return;
}

void ReadRecords::WriteText()
{
    if (bProsStop)
        return;
}

void ReadRecords::ReadFootNoteInfo(int optionsId)
{
    Q_UNUSED(optionsId);
    if (bProsStop)
        return;
}
