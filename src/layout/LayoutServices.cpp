// Layout rebuild as the document reader calls it. These entry points keep the
// contract their callers rely on until the layout code behind them is filled
// in: each returns at once when a stop is requested, reads nothing and writes
// no script. The two payload readers answer that the whole payload is left
// unread, so the tagged-record walk steps over it by its size.
#include "records/ReadRecords.h"

void ReadRecords::WriteAnimationScript(const animation &settings)
{
    Q_UNUSED(settings);
    if (bProsStop)
        return;
}

quint32 ReadRecords::ReadAudioMediaFileOption(quint32 size)
{
    if (bProsStop)
        return 0;
    return size; // nothing read: the whole payload is left
}

void ReadRecords::PlaceMediaObject(QString path)
{
    Q_UNUSED(path);
    if (bProsStop)
        return;
}

int ReadRecords::ReadAnimationInfo(int size)
{
    if (bProsStop)
        return 0;
    return size; // nothing read: the whole payload is left
}

QString ReadRecords::ReadAnimationPresetBlock(quint16 slot, quint16 length)
{
    Q_UNUSED(slot);
    Q_UNUSED(length);
    return QString(); // no preset name read
}
