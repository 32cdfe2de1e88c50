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
#include "BenchScripts.h"
#include "InDesignStandIn.h"
#include "links/BookmarkScripts.h"
#include "records/RebuiltNames.h"

#include <QElapsedTimer>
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

} // namespace
