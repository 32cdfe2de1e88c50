#pragma once
// What the script-writing benchmarks share: a headless GUI application (the
// stand-in renders its pages), and the script seam routed by `where`: 0 builds
// the scripts only, 1 runs each in the stand-in directly, 2 runs each through
// the whole script seam (script file, AppleScript, stand-in), as a repair does.
#include "AppStartup.h"
#include "InDesignStandIn.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "records/RunState.h"
#include "script/ScriptBridge.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace BenchScripts {

inline void app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        installProgramHost();
    }
}

// Makes `root` the Mac's root and counts every script written into `scripts`.
inline void routeScripts(const QString &root, int where, qint64 &scripts)
{
    Platform::setRoot(root);
    StandIn::setStartupDiskName(QStringLiteral("Macintosh HD"));
    VolumeName = QStringLiteral("Macintosh HD");
    InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
    ScriptBridge::setRecorder([&scripts, where](const QString &script) {
        ++scripts;
        if (where == 1)
            return StandIn::runExtendScript(script);
        if (where == 2)
            return ScriptBridge::runScript(script, VolumeName, InDesignVersionName);
        return true;
    });
}

// Writes a built document to `path` for a run to open; a benchmark that
// cannot write it is skipped, and false is returned.
inline bool writeBuilt(benchmark::State &state, const QString &path, const QByteArray &document)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(document) != document.size()) {
        state.SkipWithError("cannot write the built document");
        return false;
    }
    return true;
}

} // namespace BenchScripts
