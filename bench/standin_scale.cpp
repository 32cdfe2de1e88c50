// How a repair through the InDesign stand-in grows with what a document
// holds: each benchmark repairs built books (support/BookDocument.h) of
// growing size end to end, through every script of the run, and reports the
// time per unit of what grew, on the clock and in the CPU time of the whole
// process (the repair thread and the stand-in's engine thread, whatever else
// the machine runs). A counter that stays flat as the argument doubles is
// time growing linearly.
//
// - BM_BookPreview/<stories>: the preview repair of a book of that many
//   stories of 20,000 characters each (seconds_per_story).
// - BM_RawStoryLength/<characters>: raw recovery of a book of one story of
//   that many characters, whose page script adds pages while the text
//   overflows (seconds_per_100k_characters, pages).
// - BM_SalvagedStories/<stories>: raw recovery of a book of that many short
//   stories, each salvaged onto a page of its own, then the end passes that
//   remove empty frames and pages and the export (seconds_per_story, pages).
#include "BenchScripts.h"
#include "support/BookDocument.h"
#include "support/HeadlessRepair.h"

#include <QElapsedTimer>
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
    bool previewMade = false;
};

Repaired repairBook(RepairRun::Mode mode, int stories, int characters)
{
    BenchScripts::app();
    const QByteArray book = BookDocument::book(DocumentBuilder::Order::Little, 48, stories, characters);
    QElapsedTimer t;
    t.start();
    const double cpu = processCpuSeconds();
    const HeadlessRepair::Report r = HeadlessRepair::repair(mode, book, QStringLiteral("book.indd"));
    Repaired out;
    out.seconds = t.nsecsElapsed() / 1e9;
    out.cpuSeconds = processCpuSeconds() - cpu;
    out.pages = r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("pages")).toInt();
    out.previewMade = r.json.value(QStringLiteral("result")).toString() == QStringLiteral("FilePreview");
    return out;
}

void run(benchmark::State &state, RepairRun::Mode mode, int stories, int characters, double units, const char *perUnit)
{
    double seconds = 0, cpuSeconds = 0;
    int pages = 0;
    bool made = true;
    for (auto _ : state) {
        const Repaired r = repairBook(mode, stories, characters);
        seconds += r.seconds;
        cpuSeconds += r.cpuSeconds;
        pages = r.pages;
        made = made && r.previewMade;
    }
    if (!made)
        state.SkipWithError("the run made no preview");
    state.counters[perUnit] = seconds / double(state.iterations()) / units;
    state.counters[std::string("cpu_") + perUnit] = cpuSeconds / double(state.iterations()) / units;
    state.counters["pages"] = pages;
}

void BM_BookPreview(benchmark::State &state)
{
    const int stories = int(state.range(0));
    run(state, RepairRun::Mode::Preview, stories, 20000, stories, "seconds_per_story");
}
BENCHMARK(BM_BookPreview)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_RawStoryLength(benchmark::State &state)
{
    const int characters = int(state.range(0));
    run(state, RepairRun::Mode::Raw, 1, characters, characters / 100000.0, "seconds_per_100k_characters");
}
BENCHMARK(BM_RawStoryLength)->Arg(20000)->Arg(40000)->Arg(80000)->Arg(160000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SalvagedStories(benchmark::State &state)
{
    const int stories = int(state.range(0));
    run(state, RepairRun::Mode::Raw, stories, 1000, stories, "seconds_per_story");
}
BENCHMARK(BM_SalvagedStories)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
