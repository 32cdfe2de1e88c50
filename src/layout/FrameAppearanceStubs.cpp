// The appearance lines of the frame script until the colour and effect
// writers fill them: no fill, stroke or gradient line, no transparency block.
// The colour entries of the item just written are still dropped, so they
// never reach the next item.
#include "records/ReadRecords.h"

QString ReadRecords::FrameColorLines()
{
    ParaFormating.colorEntries.clear();
    return QString();
}

QString ReadRecords::TransparencyBlock(const QString &item)
{
    Q_UNUSED(item);
    return QString();
}
