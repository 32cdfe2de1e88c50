// Tables as the story reader calls them. These entry points keep the contract
// their callers rely on until the table readers are filled in: each returns
// at once when a stop is requested, reads nothing and appends no table.
#include "records/ReadRecords.h"

void ReadRecords::ReadTableInfo(qint32 tableId)
{
    Q_UNUSED(tableId);
    if (bProsStop)
        return;
}

void ReadRecords::ReadTableFormating(quint32 cellFormattingId)
{
    Q_UNUSED(cellFormattingId);
    if (bProsStop)
        return;
}

void ReadRecords::table_cell(quint32 cellFormattingId)
{
    Q_UNUSED(cellFormattingId);
    if (bProsStop)
        return;
}
