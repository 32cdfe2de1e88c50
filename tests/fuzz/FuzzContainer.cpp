// libFuzzer target: ReadRecords::OpenFile over arbitrary bytes to the end of
// the index stages, then the block reader over the records the index names
// (lookup, data page, slot table, split and multi-piece joining), with every
// block content read through the content-parser seam. No InDesign: the
// script recorder takes the scripts; the layout and raw-recovery hand-overs
// are replaced.
#include "platform/Paths.h"
#include "reader/BlockAccess.h"
#include "reader/DocumentHeader.h"
#include "reader/ScriptBridge.h"
#include "records/ReadRecords.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
QString g_path;

// Every record the index names, read as a caller reads it (bounded).
void walkBlocks(ReadRecords &r)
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
    static QCoreApplication app(*argc, *argv);
    g_dir.reset(new QTemporaryDir());
    Platform::setRoot(g_dir->path() + QStringLiteral("/root"));
    g_path = g_dir->path() + QStringLiteral("/input.indd");
    ScriptBridge::setRecorder([](const QString &) { return true; });
    DocumentContainer::setIndexObserver(walkBlocks);
    DocumentContainer::setLayoutHandOver([](ReadRecords &) {});
    DocumentContainer::setRawRecoveryHandOver([](ReadRecords &) {});
    BlockAccess::setContentParser([](ReadRecords &r, quint32 length) {
        if (r.device)
            r.device->read(qMin<qint64>(length, 1 << 20));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile f(g_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    bRawRecovery = false;
    bRepair = false;
    bProsStop = false;
    bTryRawRecovery = false;
    TempFilePath = QStringLiteral("/Applications/Inddtmp");
    strTempPath = TempFilePath;
    ReadRecords reader;
    reader.OpenFile(g_path);
    return 0;
}
