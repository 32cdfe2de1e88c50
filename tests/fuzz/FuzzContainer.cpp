// libFuzzer target: ReadRecords::OpenFile over arbitrary bytes to the end of
// the index stages, then the block reader over the records the index names
// (lookup, data page, slot table, split and multi-piece joining), with every
// block content read through the content-parser seam; then the same bytes
// as a raw run, through the real raw recovery: its walk of the tables, the
// look at the pages (RawPageScan) and the salvage pages the rebuild writes.
// No InDesign: the script recorder takes the scripts; the layout hand-over
// is replaced (the id-reader target reads the layout's records).
#include "FuzzDocument.h"
#include "reader/BlockAccess.h"
#include "reader/DocumentHeader.h"
#include "run/RunSequence.h"

namespace {

// Every record the index names, read as a caller reads it (bounded).
void walkBlocks(DocumentReader &r)
{
    const int limit = qMin(r.blockInfoTable.size(), 200);
    QList<quint32> ids;
    for (int i = 0; i < limit; ++i)
        ids << r.blockInfoTable.at(i).recordId;
    for (quint32 id : ids) {
        bImage = (id & 1) != 0;
        if (r.ReadNextBlockInfo(qint32(id))) {
            if (r.ReadDataBlocks())
                r.ReadInnerBlock(blockinfo.slot, blockinfo.length);
            else if (r.device && blockinfo.length > 2500)
                r.device->read(qMin<qint64>(blockinfo.length, 3952));
        } else if (r.recordPieces.size() >= 2) {
            const QString joined = r.ReadMultiplePageData();
            QFile f(joined);
            if (f.open(QIODevice::ReadOnly))
                f.readAll();
            f.close();
            QFile::remove(joined);
        }
        if (!r.device)
            break;
    }
    bImage = false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzDocument::setUp(argc, argv);
    DocumentContainer::setIndexObserver(walkBlocks);
    RunSequence::setLayoutHandOver([](ReadRecords &) {});
    // The content is read (never more than the input holds: a damaged
    // length must not make each input allocate a megabyte).
    BlockAccess::setContentParser([](DocumentReader &r, quint32 length) { DeviceReader(r.device).readBytes(length); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!FuzzDocument::prepare(data, size))
        return 0;
    FuzzDocument::open();
    // The raw run the window offers for a document whose index fails, here
    // for every input: the salvage must hold wherever the tables lead.
    FuzzDocument::prepare(data, size);
    bRawRecovery = true;
    FuzzDocument::open();
    return 0;
}
