#include "run/ReadRecords.h"
#include "rebuild/RebuildFindings.h"

ReadRecords::ReadRecords(QObject *parent)
    : DocumentRebuild(parent)
    , rebuildFindings(std::make_unique<RebuildFindings>(*this))
{
    found = rebuildFindings.get();
    // Whoever runs the reader connects its messages to a window (the repair
    // thread passes them on); the reader knows no window of its own.
    // The reader's process-wide state is set back by the run's one reset
    // (run/RunReset.h), which whoever starts a run calls before making the
    // reader.
}

ReadRecords::~ReadRecords() = default;
