#include "reader/Findings.h"

Findings::~Findings() = default;

void RecordedFindings::imageFound()
{
    findings.append({Image, QString()});
}

void RecordedFindings::layerFound()
{
    findings.append({Layer, QString()});
}

void RecordedFindings::mediaFound(const QString &path)
{
    findings.append({Media, path});
}

void RecordedFindings::frameBoundsFound()
{
    findings.append({FrameBounds, QString()});
}
