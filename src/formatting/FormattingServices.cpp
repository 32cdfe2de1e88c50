// Formatting, styles and colours as the document reader calls them. These
// entry points keep the contract their callers rely on until the readers and
// writers behind them are filled in: each returns at once when a stop is
// requested, reads nothing and writes no script. A colour that was not read
// leaves colorList empty, so no caller takes a stale colour for it.
#include "records/ReadRecords.h"

void ReadRecords::ReadColorValue(qint32 colorId)
{
    Q_UNUSED(colorId);
    if (bProsStop)
        return;
    colorList.clear(); // nothing could be read
}

QString ReadRecords::ReadColorInfo()
{
    if (bProsStop)
        return QString();
    return QString();
}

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
