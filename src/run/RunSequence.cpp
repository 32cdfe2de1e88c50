#include "run/RunSequence.h"

#include "run/ReadRecords.h"

namespace RunSequence {
namespace {
Step g_layoutHandOver;
Step g_rawHandOver;
} // namespace

void setLayoutHandOver(Step step) { g_layoutHandOver = std::move(step); }
void setRawRecoveryHandOver(Step step) { g_rawHandOver = std::move(step); }

} // namespace RunSequence

using namespace RunSequence;

void ReadRecords::OpenFile(QString path)
{
    switch (OpenDocument(path)) {
    case OpenStage::Raw:
        MakeTargetDocument();
        if (g_rawHandOver)
            g_rawHandOver(*this);
        else
            RawRecovery();
        return;
    case OpenStage::Indexed:
        MakeTargetDocument();
        if (!ReadPageIndex())
            return;
        if (g_layoutHandOver)
            g_layoutHandOver(*this);
        else
            ReadMasterPageBlockInfo();
        // The document stays open on device.
        if (!bProsStop)
            pageOffsetPages.clear();
        return;
    case OpenStage::Unopened:
    case OpenStage::Refused:
    case OpenStage::Stopped:
    case OpenStage::NoIndex:
        return;
    }
}
