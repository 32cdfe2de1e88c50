// The tagged-record walk over every block of the largest supported document
// of the corpus (located, read and dispatched one record at a time, as the
// document report does), against the open and index that precede it. The
// counter records_per_second gives the dispatcher's throughput in tagged
// records.
#include "../tests/tools/indd-report/DispatcherReport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

const QString kCorpus = QStringLiteral(VK_CORPUS_DIR);

QString largestSupportedDocument()
{
    QFile f(kCorpus + QStringLiteral("/index-expected.json"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    QString best;
    qint64 bestSize = -1;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.value().toObject().value(QStringLiteral("outcome")).toString() != QLatin1String("indexed"))
            continue;
        const QString path = kCorpus + QLatin1Char('/') + it.key();
        const qint64 size = QFileInfo(path).size();
        if (size > bestSize) {
            bestSize = size;
            best = path;
        }
    }
    return best;
}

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
