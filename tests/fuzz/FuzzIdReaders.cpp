// libFuzzer target: the readers that follow record ids from block to block,
// over arbitrary bytes as a document. OpenFile reads the index; in place of
// the layout driver every master spread and spread is read with
// ReadMasterBlock (which has ReadBlockOffset build the page geometry through
// the real dispatcher), every page-list entry and layer with ReadBlockOffset,
// and records of the index as id-chain records with ReadSingleIdBlock,
// following each chain to its end, as colour records with ReadColorValue,
// as style records and run lists, as table objects, and as story records,
// whole or lost, whose long-story chains (text, text lengths, anchored
// objects) are followed through their lists; first, the page setup of the
// document-preferences record. Ids that lead back, point at themselves or at
// nothing must end; nothing may crash, hang or grow without bound.
// No InDesign: the script recorder takes the scripts.
#include "FuzzDocument.h"
#include "run/RunSequence.h"

#include <QSet>

namespace {

constexpr int kMaxRecords = 120; // records read per kind and input
constexpr int kMaxChainLinks = 64;

bool locate(ReadRecords &r, quint32 id)
{
    return r.ReadNextBlockInfo(qint32(id)) && r.ReadDataBlocks();
}

void readSpreads(ReadRecords &r)
{
    for (int i = 0; i < r.masterSpreads.size() && i < kMaxRecords && r.device; ++i) {
        Mpage = r.masterSpreads.at(i);
        Mp = i;
        Sp = -1;
        bMasterPage = bForMasterPage = true;
        SpreadPageIndex = 0;
        if (locate(r, r.masterSpreads.at(i).recordId))
            r.ReadMasterBlock(blockinfo.slot, blockinfo.length);
        r.masterSpreads[i].namePrefix = Mpage.namePrefix;
        r.masterSpreads[i].baseName = Mpage.baseName;
    }
    bMasterPage = bForMasterPage = false;
    for (int i = 0; i < r.spreadIds.size() && i < kMaxRecords && r.device; ++i) {
        Sp = i;
        Mp = -1;
        SpreadPageIndex = 0;
        r.spreadPageIds.clear();
        if (locate(r, quint32(r.spreadIds.at(i))))
            r.ReadMasterBlock(blockinfo.slot, blockinfo.length);
        // The page-list entries as the per-page reader meets them.
        const QList<int> entries = r.spreadPageIds;
        for (int e = 0; e < entries.size() && e < kMaxRecords && r.device; ++e) {
            bDoneCountPageOnSpread = e == 0;
            if (locate(r, quint32(entries.at(e))))
                r.ReadBlockOffset(blockinfo.slot, blockinfo.length);
        }
        bDoneCountPageOnSpread = false;
    }
}

void readChains(ReadRecords &r)
{
    QList<quint32> ids;
    for (int i = 0; i < r.blockInfoTable.size() && ids.size() < kMaxRecords; ++i)
        ids << r.blockInfoTable.at(i).recordId;
    for (quint32 first : ids) {
        if (!r.device)
            break;
        QSet<quint32> seen;
        quint32 id = first;
        for (int link = 0; id != 0 && link < kMaxChainLinks && !seen.contains(id); ++link) {
            seen.insert(id);
            if (!locate(r, id))
                break;
            NextId = 0;
            NextId = r.ReadSingleIdBlock(blockinfo.slot, blockinfo.length);
            id = NextId;
        }
        // The same record as a page content block.
        if (r.device && locate(r, first))
            r.ReadBlockOffset(blockinfo.slot, blockinfo.length);
        // The same record as a frame's record, read as the per-page reader
        // reads it: through the dispatcher, a story record read and written
        // into the frame with its long-story chains followed past records
        // that cannot be read; a record that cannot be read, or holds no
        // text, taken up by the chain it belongs to (its list, its
        // neighbours' words).
        TextFrameName = QStringLiteral("FuzzTxtFrame");
        if (r.device) {
            recId = FrameId = first;
            TotalAfterLen = 0;
            bIdPresent = r.ReadNextBlockInfo(qint32(first));
            const bool read = r.ReadGroupFrameNumber();
            if (r.device && (!read || !r.storiesWritten.contains(first)))
                r.ReadStoryFromLostRecord(first);
        }
        r.ResetStoryRunState();
        TextFrameName.clear();
        // The same record as a style record of either kind, and its first
        // block's content as the runs of a story.
        for (const bool character : {false, true}) {
            charStyle = character;
            BasedStyleCunt = 0;
            bStyleBased = false;
            if (r.device)
                r.ReadAndCreateBasedOnStyle(qint32(first));
        }
        charStyle = false;
        if (r.device && locate(r, first)) {
            StartPosition = 0;
            r.ReadCharacterFormating(0, blockinfo.length);
        }
        if (r.device && locate(r, first))
            r.ReadParagraphFormatingInfo(0, blockinfo.length);
        r.paragraphRuns.clear();
        r.characterRuns.clear();
        r.pageObjectIds.clear();
        r.tocStyles.clear();
        r.storyIdLists.clear();
        // The same record as a colour, a swatch or a gradient and its stops.
        if (r.device)
            r.ReadColorValue(qint32(first));
        r.colorList.clear();
        ParaFormating.colorEntries.clear();
        bGradient = false;
        // The same record as a table object, its cell reference and cell
        // formatting followed.
        if (r.device)
            r.ReadTableInfo(qint32(first));
        r.tableList.clear();
    }
}

void resetWalk()
{
    bProsStop = false;
    btempFileOpen = false;
    b80Case = false;
    bRedMasBlk80Case = false;
    bImage = bImageData = false;
    bVedioFile = bAudioFile = false;
    bImageInBox = bGroupFrameCount = false;
    bPageProBlock = bMasterPage = bForMasterPage = false;
    bTotalPageOnSpread = bDoneCountPageOnSpread = false;
    SpreadPageIndex = 0;
    TotalPageOnSpread = 0;
    NextId = 0;
    bIdPresent = false;
    Sp = Mp = tf = 0;
    Mpage = master();
    TocProp = tocproperty();
    PageBlockCoord = pageproblockcord();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzDocument::setUp(argc, argv);
    RunSequence::setLayoutHandOver([](ReadRecords &r) {
        r.ReadPageSetup(); // the preferences record, as the layout driver reads it first
        readSpreads(r);
        readChains(r);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!FuzzDocument::prepare(data, size))
        return 0;
    resetWalk();
    FuzzDocument::open();
    resetWalk();
    return 0;
}
