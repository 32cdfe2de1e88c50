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
        if (g_layoutHandOver) {
            g_layoutHandOver(*this);
        } else {
            ReadMasterPageBlockInfo();
            // A layout that rebuilt no master spread, no spread and no story
            // (the records that lead to them lay where the tables that
            // locate them were lost, past the end of a file cut short most
            // often) leaves an empty document: raw recovery is proposed, as
            // where the index ends the walk, and salvages the text the pages
            // still hold.
            if (!bProsStop && !bTryRawRecovery && nTotalMasterPage == 0 && nTotalSpread == 0 && nTotalImage == 0
                && storiesWritten.isEmpty())
                noteIndexEndedEarly(QStringLiteral("none of its master spreads, spreads and stories could be rebuilt"),
                                    openedIndex.source == DocumentContainer::IndexSource::PreviousSave, true);
        }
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
