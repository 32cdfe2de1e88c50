#pragma once
// One repair run: the reader (reader/DocumentReader.h) and the rebuild
// (rebuild/DocumentRebuild.h) of one document, made together. It owns the
// rebuild's answer to what the reader finds and the device the reader
// reads; OpenFile (reader/DocumentHeader.cpp) runs it.
#include "rebuild/DocumentRebuild.h"
#include <memory>

class ReadRecords : public DocumentRebuild
{
public:
    explicit ReadRecords(QObject *parent = nullptr);
    ~ReadRecords() override;

private:
    std::unique_ptr<Findings> rebuildFindings; // the rebuild's, which found starts at
};
