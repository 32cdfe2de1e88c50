#pragma once
// One repair run: the reader (reader/DocumentReader.h) and the rebuild
// (rebuild/DocumentRebuild.h) of one document, made together. It owns the
// rebuild's answer to what the reader finds; OpenFile (run/RunSequence.cpp)
// runs it.
#include "rebuild/DocumentRebuild.h"
#include <memory>

class ReadRecords : public DocumentRebuild
{
public:
    explicit ReadRecords(QObject *parent = nullptr);
    ~ReadRecords() override;

    // Opens the damaged document read-only, checks its header and version,
    // makes and saves the target document, reads the page index stage by
    // stage and hands over to the layout driver (or to raw recovery in a raw
    // run), in that order (run/RunSequence.h). Reports through the run-state
    // flags and MessagePrompt.
    void OpenFile(QString path);

private:
    std::unique_ptr<Findings> rebuildFindings; // the rebuild's, which found starts at
};
