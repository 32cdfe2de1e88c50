// The passes that find again what a lost record of a story's structure kept
// the frames' walk from, over a whole preview run with its scripts written
// but not run (the stand-in's time would hide the passes' own):
//
// - BM_UnreachedStories/<stories>: that many one-frame stories whose frames'
//   story records name no story object to go on to; each story is read into
//   its frame by the pass over the stories no frame's walk reached.
// - BM_ThreadsWithoutHead/<threads>: that many two-frame threads whose first
//   frame is lost; each story starts in the second frame of its thread.
//
// Counter seconds_per_story stays flat where the run grows linearly; notes
// counts the notes of the pass (one per story when each was placed).
//
// And what a story's gap notes ask, alone:
// - BM_MergedGaps/<gaps>: that many text gaps, each in a record of its own,
//   one after the other with nothing read between them: one stretch.
// - BM_GapHolders/<objects>: that many tables of four cells after the main
//   text, and as many gaps, one in each table's cells: which cell holds each
//   and which tables a gap in the lost lengths can belong to.
// Counter items_per_second (gaps per second) stays flat where the time
// grows linearly.
#include "BenchScripts.h"
#include "platform/Paths.h"
#include "support/BookDocument.h"
#include "stories/GapPlaces.h"
#include "stories/StoryGaps.h"
#include "support/RepairRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void runPreview(benchmark::State &state, const QByteArray &document, const QString &noted, int stories)
{
    BenchScripts::app();
    QTemporaryDir root;
    const QString previousRoot = Platform::root();
    Platform::setRoot(root.path());
    const QString path = root.path() + QStringLiteral("/book.indd");
    if (!BenchScripts::writeBuilt(state, path, document))
        return;
    RepairRun::Settings settings;
    settings.mode = RepairRun::Mode::Preview;
    settings.document = path;
    RepairRun::prepareMachine(settings);
    qint64 scripts = 0;
    ScriptBridge::setRecorder([&scripts](const QString &) {
        ++scripts;
        return true;
    });
    double seconds = 0;
    int notes = 0;
    for (auto _ : state) {
        scripts = 0;
        QElapsedTimer t;
        t.start();
        const RepairRun::Outcome out = RepairRun::run(settings);
        seconds += t.nsecsElapsed() / 1e9;
        notes = out.logTexts().filter(noted).size();
    }
    ScriptBridge::setRecorder(nullptr);
    Platform::setRoot(previousRoot);
    state.counters["seconds_per_story"] = seconds / double(state.iterations()) / stories;
    state.counters["notes"] = notes;
    state.counters["scripts"] = double(scripts);
}

void BM_UnreachedStories(benchmark::State &state)
{
    const int stories = int(state.range(0));
    runPreview(state, BookDocument::unreachedStories(DocumentBuilder::Order::Little, stories),
               QStringLiteral("could not be reached from the frame"), stories);
}
BENCHMARK(BM_UnreachedStories)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ThreadsWithoutHead(benchmark::State &state)
{
    const int threads = int(state.range(0));
    runPreview(state, BookDocument::threadsWithoutHead(DocumentBuilder::Order::Little, threads),
               QStringLiteral("The first frame of a threaded story"), threads);
}
BENCHMARK(BM_ThreadsWithoutHead)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_MergedGaps(benchmark::State &state)
{
    const int n = int(state.range(0));
    QList<StoryDamage::Gap> gaps;
    for (int i = 0; i < n; ++i) {
        StoryDamage::Gap g;
        g.record = 0x1000 + quint32(i);
        g.at = 100 * qint64(i);
        g.characters = 100;
        gaps << g;
    }
    int merged = 0;
    for (auto _ : state)
        merged = StoryDamage::mergedGaps(gaps).value(0).alsoIn.size() + 1;
    if (merged != n)
        state.SkipWithError("the gaps were not merged into one stretch");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MergedGaps)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_GapHolders(benchmark::State &state)
{
    const int n = int(state.range(0));
    constexpr qint64 MainLength = 1000, CellLength = 10;
    QList<objectapplypos> objects;
    for (int i = 0; i < n; ++i) {
        objectapplypos table;
        table.isTable = true;
        for (int c = 0; c < 4; ++c) {
            objectapplypos::table cell;
            cell.cellIndex = c;
            cell.textLength = qint32(CellLength);
            table.cells << cell;
        }
        objects << table;
    }
    const GapPlaces::Stretches none;
    qint64 found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < n; ++i) {
            const qint64 at = MainLength + 4 * CellLength * i + 1;
            found += GapPlaces::holderAt(objects, MainLength, none, at).object == i ? 1 : 0;
            found += GapPlaces::tablesOf(objects, MainLength, none, at, 2).lastObject == i ? 1 : 0;
        }
    }
    if (found != 2 * qint64(n))
        state.SkipWithError("a gap's cell was not found");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GapHolders)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
