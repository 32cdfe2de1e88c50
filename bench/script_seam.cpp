// Scripts per second through the whole script seam: the script file written
// as UTF-16 after its byte-order mark, the AppleScript text built, the script run (by the InDesign
// stand-in off the Mac, by osascript and InDesign on it) and the file
// deleted. A second case replaces the run by a no-op to show what the bridge
// itself costs.
#include "AppStartup.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "script/ScriptBridge.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_script_seam";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    // The scripts run as the program runs them: by the stand-in off the Mac.
    static const bool hostInstalled = (installProgramHost(), true);
    Q_UNUSED(hostInstalled);
    return instance ? *instance : *QCoreApplication::instance();
}

const QString kVolume = QStringLiteral("Macintosh HD");
const QString kInDesign = QStringLiteral("Adobe InDesign CC");

QString frameScript(int n)
{
    return QStringLiteral("#target indesign\n"
                          "var myDocument = app.activeDocument;\n"
                          "var tf = myDocument.pages[0].textFrames.add({geometricBounds:[12.7, 12.7, 84.3, 97.3], "
                          "name:\"Spread1TxtFrame%1\"});\n")
        .arg(n);
}

void BM_ScriptThroughSeam(benchmark::State &state)
{
    app();
    QTemporaryDir root;
    Platform::setRoot(root.path());
    // Off the Mac, the stand-in's start-up disk carries the volume's name.
    StandIn::setStartupDiskName(kVolume);
    // The frames go into a fresh target document, as in a repair.
    const bool made = ScriptBridge::runScript(ScriptBridge::createFileScript(), kVolume, kInDesign);
    int n = 0;
    int failed = 0;
    for (auto _ : state) {
        if (!ScriptBridge::runScript(frameScript(++n), kVolume, kInDesign))
            ++failed;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["failed"] = failed;
    state.counters["document_made"] = made ? 1 : 0;
}
// The stand-in runs the scripts on its own thread: wall time is what counts.
BENCHMARK(BM_ScriptThroughSeam)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BridgeWithoutRun(benchmark::State &state)
{
    app();
    QTemporaryDir root;
    Platform::setRoot(root.path());
    const ScriptBridge::AppleScriptRunner noop = [](const QString &, int) {
        Platform::ProgramResult r;
        r.started = true;
        r.exitCode = 0;
        return r;
    };
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptBridge::runScript(frameScript(++n), kVolume, kInDesign, noop));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BridgeWithoutRun)->Unit(benchmark::kMicrosecond);

} // namespace
