// The tagged-record walk over every block of the largest supported document
// of the corpus (located, read and dispatched one record at a time, as the
// document report does), against the open and index that precede it. The
// counter records_per_second gives the dispatcher's throughput in tagged
// records.
#include "BenchCorpus.h"
#include "../tests/tools/indd-report/DispatcherReport.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

using BenchCorpus::largestSupportedDocument;

void BM_WalkEveryBlock(benchmark::State &state)
{
    const QString path = largestSupportedDocument();
    if (path.isEmpty()) {
        state.SkipWithError("no supported corpus document");
        return;
    }
    quint64 records = 0;
    IndexReport::Section walkRepeatedly = [&](const IndexReport::Run &run, QJsonObject &) {
        auto &reader = const_cast<ReadRecords &>(*run.reader);
        for (auto _ : state) {
            const DispatcherReport::Result result = DispatcherReport::walkAllBlocks(reader);
            for (const DispatcherReport::ClassWalk &c : result.classes) {
                for (quint64 n : c.tags)
                    records += n;
            }
            reader.storyIdLists.clear();
            reader.seenTextFrameRefs.clear();
            reader.textThreads.clear();
            reader.textFrameIds.clear();
            reader.threadFrames.clear();
        }
    };
    IndexReport::reportDocument(path, nullptr, {walkRepeatedly});
    state.counters["records_per_second"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}
BENCHMARK(BM_WalkEveryBlock)->Unit(benchmark::kMillisecond);

} // namespace
