#pragma once
// The rebuild's answer to what the reader finds: each finding is handed to
// the rebuild method that writes its script, at once, as the walk goes on.
#include "reader/Findings.h"

class ReadRecords;

class RebuildFindings : public Findings
{
public:
    explicit RebuildFindings(ReadRecords &run) : rebuild(run) {}

    void imageFound() override;
    void layerFound() override;
    void mediaFound(const QString &path) override;
    void frameBoundsFound() override;

private:
    ReadRecords &rebuild;
};
