// How making the document's bookmarks grows with their count: each bookmark's
// name settled among the others (RebuiltNames), its script built and run in
// the stand-in, one script per bookmark as the bookmark writer sends them,
// all at the top of the bookmark panel and going to the first page.
// Counter: seconds_per_bookmark, which stays flat as the count doubles when
// the time grows linearly.
//
// - BM_Bookmarks/<count>/0: every bookmark named apart ("Mark 1", "Mark 2", ...).
// - BM_Bookmarks/<count>/1: every bookmark named alike ("Mark"): each after
//   the first is rebuilt as "Mark 2", "Mark 3", ...
// - BM_NestedBookmarks/<count>: a built document whose bookmarks are nested
//   in one another, all named alike, the last naming the first again,
//   repaired whole through the stand-in (read, made, logged). Counters:
//   seconds_per_bookmark and log_lines (the run's log; a flood of alike
//   renames is one note, not one line each).
#include "BenchScripts.h"
#include "InDesignStandIn.h"
#include "layout/PageItemDocument.h"
#include "links/BookmarkRecords.h"
#include "links/BookmarkScripts.h"
#include "records/RebuiltNames.h"
#include "support/DocumentBuilder.h"
#include "support/HeadlessRepair.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_Bookmarks(benchmark::State &state)
{
    BenchScripts::app();
    const int count = int(state.range(0));
    const bool alike = state.range(1) != 0;
    QTemporaryDir root;
    qint64 scripts = 0;
    BenchScripts::routeScripts(root.path(), 1, scripts);
    double seconds = 0;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StandIn::resetAll();
        StandIn::runExtendScript(QStringLiteral("app.documents.add();\n"));
        const int failedBefore = StandIn::scriptsFailed();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        RebuiltNames names;
        BookmarkScripts::Destination firstPage;
        for (int i = 0; i < count; ++i) {
            const QString read = alike ? QStringLiteral("Mark") : QStringLiteral("Mark %1").arg(i + 1);
            const QString name = names.settle(RebuiltNames::Bookmark, quint32(1000 + i), read, QString(), nullptr);
            ScriptBridge::recorder()(BookmarkScripts::bookmarkScript({}, firstPage, name));
        }
        seconds += t.nsecsElapsed() / 1e9;
        failed += StandIn::scriptsFailed() - failedBefore;
    }
    if (failed > 0)
        state.SkipWithError("a bookmark script failed");
    state.counters["seconds_per_bookmark"] = seconds / double(state.iterations()) / count;
    ScriptBridge::setRecorder(nullptr);
}
BENCHMARK(BM_Bookmarks)
    ->ArgsProduct({{1000, 2000, 4000, 8000}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_NestedBookmarks(benchmark::State &state)
{
    BenchScripts::app();
    const int count = int(state.range(0));
    constexpr quint32 first = 0x1000;
    DocumentBuilder b(DocumentBuilder::Order::Little);
    BookmarkRecords::root(b, {first});
    for (int i = 0; i < count; ++i)
        BookmarkRecords::bookmark(b, first + quint32(i), "Mark", 0, {i + 1 < count ? first + quint32(i) + 1 : first});
    PageItemDocument::onePageSpread(b, 0x300, {});
    const QByteArray document = b.build();
    double seconds = 0;
    int logLines = 0, made = 0, failed = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        seconds += t.nsecsElapsed() / 1e9;
        logLines = r.json.value(QStringLiteral("log")).toArray().size();
        made = r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("bookmarks")).toArray().size();
        failed += r.json.value(QStringLiteral("failed_scripts")).toInt();
    }
    if (failed > 0)
        state.SkipWithError("a script failed");
    state.counters["seconds_per_bookmark"] = seconds / double(state.iterations()) / count;
    state.counters["log_lines"] = logLines;
    state.counters["made"] = made;
}
BENCHMARK(BM_NestedBookmarks)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kSecond)->Iterations(1)
    ->UseRealTime();

} // namespace
