// Formatting, styles and colours as the document reader calls them. These
// entry points keep the contract their callers rely on until the readers and
// writers behind them are filled in: each returns at once when a stop is
// requested, reads nothing and writes no script.
#include "records/ReadRecords.h"

void ReadRecords::CreateStyle()
{
    if (bProsStop)
        return;
}

QString ReadRecords::ReadTOCStyleInfo(int styleId)
{
    Q_UNUSED(styleId);
    return QString(); // empty: the style could not be read
}

QString ReadRecords::ReadAndCreateBasedOnStyle(qint32 styleId)
{
    Q_UNUSED(styleId);
    return QString(); // empty: the style is not applied
}

qint32 ReadRecords::ReadParagraphFormatingInfo(quint32 offset, quint32 payloadLength)
{
    Q_UNUSED(payloadLength);
    if (bProsStop)
        return 0;
    return qint32(offset); // nothing read: the caller goes on scanning after the tag
}

quint32 ReadRecords::ReadCharacterFormating(quint32 offset, quint32 payloadLength)
{
    Q_UNUSED(payloadLength);
    if (bProsStop)
        return 0;
    return offset; // nothing read: the caller goes on scanning after the tag
}
