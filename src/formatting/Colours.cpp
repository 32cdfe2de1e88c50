// Colours and swatches for the scripts: the current colour of ParaFormating
// formatted as the tail of a colors.add call. The colour records themselves
// are read on the reader's floor (reader/ColourRecords.cpp).
#include "formatting/ColourScripts.h"
#include "rebuild/DocumentRebuild.h"

QString DocumentRebuild::ReadColorInfo()
{
    if (bProsStop)
        return QString();
    return ColourScripts::colorInfo(ParaFormating.currentColor);
}
