// Raw recovery of the largest supported document of the corpus, reading side
// only: the trailer scan of every page, the tables found, the joining of each
// story's pieces and the image pieces. Scripts go to the recorder (counted,
// not run), so the time is the reader's own; counter scripts_per_run.
#include "BenchCorpus.h"
#include "platform/Paths.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using BenchCorpus::largestSupportedDocument;

void BM_RawRecovery(benchmark::State &state)
{
    const QString path = largestSupportedDocument();
    if (path.isEmpty()) {
        state.SkipWithError("no supported corpus document");
        return;
    }
    QTemporaryDir root;
    Platform::setRoot(root.path());
    QDir().mkpath(Platform::workFolder());
    TempFilePath = QStringLiteral("/Applications/Inddtmp");
    strTempPath = TempFilePath;
    InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
    qint64 scripts = 0;
    ScriptBridge::setRecorder([&scripts](const QString &) {
        ++scripts;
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
    state.counters["scripts_per_run"] = double(scripts) / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}
BENCHMARK(BM_RawRecovery)->Unit(benchmark::kMillisecond);

} // namespace
