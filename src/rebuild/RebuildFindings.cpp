#include "rebuild/RebuildFindings.h"
#include "run/ReadRecords.h"

void RebuildFindings::imageFound()
{
    rebuild.CreateImage();
}

void RebuildFindings::layerFound()
{
    rebuild.CreateLayer();
}

void RebuildFindings::mediaFound(const QString &path)
{
    rebuild.PlaceMediaObject(path);
}

void RebuildFindings::frameBoundsFound()
{
    rebuild.WriteFrameBoundsScript();
}
