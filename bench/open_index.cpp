// Opening and indexing a document (header, root index, page-offset pages,
// trailers, table kinds, record-id and block-info tables, record classes)
// against reading the same file's bytes once. The largest supported document
// of the corpus is used; the open benchmark reports its time as a multiple
// of one plain read (counter read_ratio).
//
// BM_TablesAskedInTurn/<entries>: a record's pieces looked up in two readers'
// block-info tables of that many entries in turn, as a caller that reads from
// two tables asks them. The time per look-up (items_per_second) stays flat as
// the tables grow while each table keeps its own index.
#include "BenchCorpus.h"
#include "platform/Paths.h"
#include "reader/BlockAccess.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "run/RunSequence.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using BenchCorpus::largestSupportedDocument;

const QString &document()
{
    static const QString path = largestSupportedDocument();
    return path;
}

qint64 readOnce(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().size();
}

void openAndIndex(const QString &path, int *recordIds)
{
    bRawRecovery = false;
    bRepair = false;
    bProsStop = false;
    resetReaderState();
    ReadRecords reader;
    reader.OpenFile(path);
    if (recordIds)
        *recordIds = reader.recordIdTable.size();
}

struct Quiet {
    QTemporaryDir root;
    Quiet()
    {
        Platform::setRoot(root.path());
        TempFilePath = QStringLiteral("/Applications/Inddtmp");
        ScriptBridge::setRecorder([](const QString &) { return true; });
        RunSequence::setLayoutHandOver([](ReadRecords &) {});
    }
    ~Quiet()
    {
        ScriptBridge::setRecorder(nullptr);
        RunSequence::setLayoutHandOver(nullptr);
    }
};

void BM_ReadFileOnce(benchmark::State &state)
{
    const QString path = document();
    if (path.isEmpty()) {
        state.SkipWithError("no supported corpus document");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readOnce(path));
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMicrosecond);

void BM_OpenAndIndex(benchmark::State &state)
{
    const QString path = document();
    if (path.isEmpty()) {
        state.SkipWithError("no supported corpus document");
        return;
    }
    Quiet quiet;
    // One plain read of the file, warm and averaged, as the yardstick.
    for (int i = 0; i < 5; ++i)
        benchmark::DoNotOptimize(readOnce(path));
    QElapsedTimer t;
    t.start();
    const int reads = 100;
    for (int i = 0; i < reads; ++i)
        benchmark::DoNotOptimize(readOnce(path));
    const double readNs = double(t.nsecsElapsed()) / reads;

    int recordIds = 0;
    qint64 totalNs = 0;
    for (auto _ : state) {
        QElapsedTimer one;
        one.start();
        openAndIndex(path, &recordIds);
        totalNs += one.nsecsElapsed();
    }
    state.counters["record_ids"] = recordIds;
    state.counters["read_ratio"] = readNs > 0 ? double(totalNs) / state.iterations() / readNs : 0;
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}
BENCHMARK(BM_OpenAndIndex)->Unit(benchmark::kMicrosecond);

void BM_TablesAskedInTurn(benchmark::State &state)
{
    const quint32 entries = quint32(state.range(0));
    bProsStop = false;
    ReadRecords first, second;
    for (quint32 i = 0; i < entries; ++i) {
        first.blockInfoTable << BlockInfo{1, i, 100, quint16(i % 40), i / 40};
        second.blockInfoTable << BlockInfo{1, entries + i, 100, quint16(i % 40), i / 40};
    }
    quint32 k = 0;
    qint64 found = 0;
    for (auto _ : state) {
        found += BlockAccess::piecesOfRecord(first.blockInfoTable, k % entries).size();
        found += BlockAccess::piecesOfRecord(second.blockInfoTable, entries + k % entries).size();
        k += 7919; // a prime: the look-ups go all over the tables
    }
    if (found != 2 * qint64(state.iterations()))
        state.SkipWithError("a record's piece was not found");
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TablesAskedInTurn)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMicrosecond);

} // namespace
