// How a repair through the InDesign stand-in grows with what a document
// holds: each benchmark repairs built books (support/BookDocument.h) of
// growing size end to end, through every script of the run, and reports the
// time per unit of what grew, on the clock and in the CPU time of the whole
// process (the repair thread and the stand-in's engine thread, whatever else
// the machine runs). A counter that stays flat as the argument doubles is
// time growing linearly.
//
// - BM_BookPreview/<stories>, BM_BookSave/<stories>: the preview and the save
//   repair of a book of that many stories of 20,000 characters each, each
//   with two tables (seconds_per_story).
// - BM_RawBook/<stories>: raw recovery of a book of that many stories of
//   40,000 characters each, each salvaged onto pages of its own (some 60),
//   then the end passes and the export (seconds_per_story, pages).
// - BM_RawStoryLength/<characters>: raw recovery of a book of one story of
//   that many characters, whose page script adds pages while the text
//   overflows (seconds_per_100k_characters, pages).
// - BM_SalvagedStories/<stories>: raw recovery of a book of that many short
//   stories, each salvaged onto a page of its own, then the end passes that
//   remove empty frames and pages and the export (seconds_per_story, pages).
// - BM_ModelJson/<stories>: the stand-in's model of a book of that many
//   stories (preview-repaired, left open) written out as JSON, as a save and
//   the harness's snapshot write it (seconds_per_story, model_mb).
// - BM_TablesInOneStory/<tables>: the preview repair of one story holding
//   that many one-cell tables, each after a few words (seconds_per_table).
// - BM_UnreachedStoriesRun/<stories>: the preview repair of that many
//   one-frame stories no frame's walk reaches, each read into its frame by the
//   pass over the unreached stories, with every script run by the stand-in
//   (seconds_per_story; bench_structure_walks times the pass without them).
// - BM_UnreachedThreadsRun/<stories>: the same with three frames threaded in
//   each story and six paragraphs of text (seconds_per_story).
// - BM_LongThread/<frames>: the preview repair of one story threaded through
//   that many frames, one a page (seconds_per_frame, and scripts_per_frame,
//   which stays flat when each frame costs the same scripts).
#include "BenchScripts.h"
#include "RecoveryThread.h"
#include "script/DocumentScripts.h"
#include "support/BookDocument.h"
#include "support/HeadlessRepair.h"
#include "support/RepairRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QString>
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace {

// The CPU time this process has used, in seconds.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Repaired {
    double seconds = 0;
    double cpuSeconds = 0;
    int pages = 0;
    int scripts = 0;
    bool made = false;
};

Repaired repairDocument(RepairRun::Mode mode, const QByteArray &document)
{
    BenchScripts::app();
    QElapsedTimer t;
    t.start();
    const double cpu = processCpuSeconds();
    const HeadlessRepair::Report r = HeadlessRepair::repair(mode, document, QStringLiteral("book.indd"));
    Repaired out;
    out.seconds = t.nsecsElapsed() / 1e9;
    out.cpuSeconds = processCpuSeconds() - cpu;
    out.pages = r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("pages")).toInt();
    out.scripts = r.json.value(QStringLiteral("scripts")).toInt();
    out.made = r.json.value(QStringLiteral("result")).toString() == QStringLiteral("FilePreview") && out.pages > 0;
    return out;
}

void run(benchmark::State &state, RepairRun::Mode mode, const QByteArray &document, double units, const char *perUnit)
{
    double seconds = 0, cpuSeconds = 0;
    int pages = 0, scripts = 0;
    bool made = true;
    for (auto _ : state) {
        const Repaired r = repairDocument(mode, document);
        seconds += r.seconds;
        cpuSeconds += r.cpuSeconds;
        pages = r.pages;
        scripts = r.scripts;
        made = made && r.made;
    }
    if (!made)
        state.SkipWithError("the run made no preview");
    state.counters[perUnit] = seconds / double(state.iterations()) / units;
    state.counters[std::string("cpu_") + perUnit] = cpuSeconds / double(state.iterations()) / units;
    state.counters["pages"] = pages;
    state.counters["scripts"] = scripts;
}

QByteArray book(int stories, int characters)
{
    return BookDocument::book(DocumentBuilder::Order::Little, 48, stories, characters);
}

void BM_BookPreview(benchmark::State &state)
{
    const int stories = int(state.range(0));
    run(state, RepairRun::Mode::Preview, book(stories, 20000), stories, "seconds_per_story");
}
BENCHMARK(BM_BookPreview)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_BookSave(benchmark::State &state)
{
    const int stories = int(state.range(0));
    run(state, RepairRun::Mode::Save, book(stories, 20000), stories, "seconds_per_story");
}
BENCHMARK(BM_BookSave)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_RawBook(benchmark::State &state)
{
    const int stories = int(state.range(0));
    run(state, RepairRun::Mode::Raw, book(stories, 40000), stories, "seconds_per_story");
}
BENCHMARK(BM_RawBook)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_RawStoryLength(benchmark::State &state)
{
    const int characters = int(state.range(0));
    run(state, RepairRun::Mode::Raw, book(1, characters), characters / 100000.0, "seconds_per_100k_characters");
}
BENCHMARK(BM_RawStoryLength)->Arg(20000)->Arg(40000)->Arg(80000)->Arg(160000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SalvagedStories(benchmark::State &state)
{
    const int stories = int(state.range(0));
    run(state, RepairRun::Mode::Raw, book(stories, 1000), stories, "seconds_per_story");
}
BENCHMARK(BM_SalvagedStories)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ModelJson(benchmark::State &state)
{
    BenchScripts::app();
    const int stories = int(state.range(0));
    QTemporaryDir root;
    const QString previousRoot = Platform::root();
    Platform::setRoot(root.path());
    StandIn::resetAll();
    const QString path = root.path() + QStringLiteral("/book.indd");
    const QByteArray document = book(stories, 20000);
    if (!BenchScripts::writeBuilt(state, path, document))
        return;
    RepairRun::Settings settings;
    settings.mode = RepairRun::Mode::Preview;
    settings.document = path;
    RepairRun::prepareMachine(settings);
    // The run's closing scripts are left out, so that the rebuilt document
    // stays open in the stand-in.
    const QString target = RecoveryThread::repairedName(path);
    ScriptBridge::setRecorder([&target](const QString &script) {
        return DocumentScripts::closesDocument(script, target)
               || ScriptBridge::runScript(script, VolumeName, InDesignVersionName);
    });
    RepairRun::run(settings);
    ScriptBridge::setRecorder(nullptr);
    qint64 bytes = 0;
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu = processCpuSeconds();
        bytes = StandIn::documentJson().size();
        seconds += t.nsecsElapsed() / 1e9;
        cpuSeconds += processCpuSeconds() - cpu;
    }
    if (bytes < 1000)
        state.SkipWithError("no rebuilt document");
    state.counters["seconds_per_story"] = seconds / double(state.iterations()) / stories;
    state.counters["cpu_seconds_per_story"] = cpuSeconds / double(state.iterations()) / stories;
    state.counters["model_mb"] = double(bytes) / (1024.0 * 1024.0);
    StandIn::resetAll();
    Platform::setRoot(previousRoot);
}
BENCHMARK(BM_ModelJson)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_LongThread(benchmark::State &state)
{
    const int frames = int(state.range(0));
    run(state, RepairRun::Mode::Preview, BookDocument::threadedStory(DocumentBuilder::Order::Little, 48, frames), frames,
        "seconds_per_frame");
    state.counters["scripts_per_frame"] = state.counters["scripts"] / frames;
}
BENCHMARK(BM_LongThread)->Arg(80)->Arg(160)->Arg(320)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_TablesInOneStory(benchmark::State &state)
{
    const int tables = int(state.range(0));
    run(state, RepairRun::Mode::Preview, BookDocument::storyOfTables(DocumentBuilder::Order::Little, tables), tables,
        "seconds_per_table");
}
BENCHMARK(BM_TablesInOneStory)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_UnreachedStoriesRun(benchmark::State &state)
{
    const int stories = int(state.range(0));
    run(state, RepairRun::Mode::Preview, BookDocument::unreachedStories(DocumentBuilder::Order::Little, stories),
        stories, "seconds_per_story");
}
BENCHMARK(BM_UnreachedStoriesRun)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_UnreachedThreadsRun(benchmark::State &state)
{
    const int stories = int(state.range(0));
    run(state, RepairRun::Mode::Preview, BookDocument::unreachedThreads(DocumentBuilder::Order::Little, stories, 3, 6),
        stories, "seconds_per_story");
}
BENCHMARK(BM_UnreachedThreadsRun)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
