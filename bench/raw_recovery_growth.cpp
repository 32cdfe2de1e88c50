// Raw recovery over built documents whose tables are lost, as the count of
// what the pages alone show grows: the time per run should grow with the
// count, not with its square.
//
// BM_RawRecoveryChainLists: N long stories of two text records each, with
// their lists, found on the pages alone; each chain is ordered by the list
// found among N that names its records.
// BM_RawRecoveryWholePageRests: N records longer than a page whose rests are
// lost, among N blocks of the length they lack that are no rest of theirs:
// each whole page's story looks among the blocks of that length for its rest.
//
// Counter items_per_second (the count N per second of run) stays flat where
// the time grows linearly.
#include "BenchScripts.h"
#include "platform/Paths.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "support/DocumentBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr quint32 ClassOther = 0x0501;

// The record-id and block-info table pages zeroed: the pages alone show what
// the document holds.
QByteArray withoutTables(DocumentBuilder &b)
{
    QByteArray doc = b.build();
    for (const int page : b.layout().recordIdTablePages + b.layout().blockInfoTablePages)
        doc.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                    QByteArray(DocumentBuilder::PageSize, '\0'));
    return doc;
}

QByteArray chainLists(int n, DocumentBuilder::Order order)
{
    DocumentBuilder b(order);
    for (int i = 0; i < n; ++i) {
        const quint32 base = 0x1000 + 4 * quint32(i);
        b.longStoryText(base, base + 1,
                        {{base + 2, "The first words of story " + QByteArray::number(i) + " go on "},
                         {base + 3, "into its second record.", DocumentBuilder::Shape::Slotted, true}});
    }
    return withoutTables(b);
}

QByteArray wholePageRests(int n, DocumentBuilder::Order order)
{
    DocumentBuilder b(order);
    for (int i = 0; i < n; ++i) {
        const quint32 base = 0x1000 + 4 * quint32(i);
        // Words of its own: no story is taken for an older copy of another.
        const QByteArray text = ("record" + QByteArray::number(i) + "word ").repeated(4400 / 14);
        const QList<DocumentBuilder::TextRecord> chain{{base + 2, text}};
        const QByteArray content = b.textRecordContent(base, chain, 0);
        b.wholePageRecord(base + 2, 0xCA18, content.left(3952));
        // A block as long as the rest the record lacks, which is no rest of it.
        b.record(base + 3, ClassOther, DocumentBuilder::filler(content.size() - 3952, char('A' + i % 7)));
    }
    return withoutTables(b);
}

void runRecovery(benchmark::State &state, const QByteArray &document)
{
    QTemporaryDir root;
    Platform::setRoot(root.path());
    QDir().mkpath(Platform::workFolder());
    TempFilePath = QStringLiteral("/Applications/Inddtmp");
    strTempPath = TempFilePath;
    InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
    const QString path = root.path() + QStringLiteral("/built.indd");
    if (!BenchScripts::writeBuilt(state, path, document))
        return;
    qint64 stories = 0;
    ScriptBridge::setRecorder([&stories](const QString &script) {
        stories += script.contains(QLatin1String("myTextFrame.contents")) ? 1 : 0;
        return true;
    });
    for (auto _ : state) {
        bRawRecovery = true;
        bRepair = false;
        bProsStop = false;
        resetReaderState();
        ReadRecords reader;
        reader.OpenFile(path);
    }
    ScriptBridge::setRecorder(nullptr);
    bRawRecovery = false;
    state.counters["stories_per_run"] = double(stories) / double(state.iterations());
    state.counters["file_mb"] = double(document.size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RawRecoveryChainLists(benchmark::State &state)
{
    runRecovery(state, chainLists(int(state.range(0)), DocumentBuilder::Order::Little));
}
BENCHMARK(BM_RawRecoveryChainLists)->Arg(4000)->Arg(8000)->Arg(16000)->Arg(32000)->Arg(64000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RawRecoveryWholePageRests(benchmark::State &state)
{
    runRecovery(state, wholePageRests(int(state.range(0)), DocumentBuilder::Order::Little));
}
BENCHMARK(BM_RawRecoveryWholePageRests)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
