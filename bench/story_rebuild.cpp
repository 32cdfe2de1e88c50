// The rebuild of stories, one script per paragraph and per character run, as
// the design has it. Counters: scripts_per_second and
// seconds_per_1000_paragraphs.
//
// - BM_CorpusRepair: the preview repair of the largest supported corpus
//   document end to end through the InDesign stand-in (every script of the
//   run, the stories' among them); paragraphs are those of the rebuilt
//   stories.
// - BM_StoryWriter/<where>: one story of 1,000 paragraphs (one paragraph run,
//   one character run per paragraph) written into its frame, to show where
//   the time goes: 0 builds the scripts only, 1 runs each in the stand-in
//   directly, 2 runs each through the whole script seam (script file,
//   AppleScript, stand-in), as a repair does.
#include "BenchScripts.h"
#include "BenchCorpus.h"
#include "InDesignStandIn.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "run/ReadRecords.h"
#include "script/ScriptBridge.h"
#include "support/HeadlessRepair.h"
#include "run/RunReset.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kParagraphs = 1000;

void BM_StoryWriter(benchmark::State &state)
{
    BenchScripts::app();
    const int where = int(state.range(0));
    QTemporaryDir root;
    qint64 scripts = 0;
    BenchScripts::routeScripts(root.path(), where, scripts);
    QString text;
    for (int p = 0; p < kParagraphs; ++p)
        text += QStringLiteral("Paragraph %1 of the story, with a few words in it.\r").arg(p);
    text.chop(1);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StandIn::resetAll();
        StandIn::runExtendScript(QStringLiteral("var d = app.documents.add();\n"
                                                "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n"));
        resetReaderState();
        ReadRecords reader;
        bForMasterPage = false;
        Sp = 0;
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        TotalTextString = text;
        TotalTextLen = text.size();
        Paragraphformating body;
        body.paragraphCount = kParagraphs;
        body.pointSize = 10;
        reader.paragraphRuns = {body};
        int start = 0;
        for (const QString &paragraph : text.split(QLatin1Char('\r'))) {
            Paragraphformating run;
            run.runStart = start;
            run.runEnd = start + 8;
            run.fontStyle = QStringLiteral("Bold");
            reader.characterRuns.append(run);
            start += paragraph.size() + 1;
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        reader.WriteText();
        seconds += t.nsecsElapsed() / 1e9;
    }
    ScriptBridge::setRecorder(nullptr);
    StandIn::resetAll();
    state.counters["scripts_per_second"] = seconds > 0 ? double(scripts) / seconds : 0;
    state.counters["seconds_per_1000_paragraphs"] = seconds / double(state.iterations()) * 1000.0 / kParagraphs;
}
BENCHMARK(BM_StoryWriter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CorpusRepair(benchmark::State &state)
{
    BenchScripts::app();
    const QString path = BenchCorpus::largestSupportedDocument();
    if (path.isEmpty()) {
        state.SkipWithError("no supported corpus document");
        return;
    }
    double seconds = 0;
    qint64 scripts = 0;
    qint64 paragraphs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
        seconds += t.nsecsElapsed() / 1e9;
        scripts += r.json.value(QStringLiteral("scripts")).toInt();
        for (const QJsonValue &s : r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("stories")).toArray())
            paragraphs += s.toObject().value(QStringLiteral("paragraphs")).toArray().size();
    }
    state.counters["scripts"] = double(scripts) / double(state.iterations());
    state.counters["paragraphs"] = double(paragraphs) / double(state.iterations());
    state.counters["scripts_per_second"] = seconds > 0 ? double(scripts) / seconds : 0;
    state.counters["seconds_per_1000_paragraphs"] = paragraphs > 0 ? seconds / double(paragraphs) * 1000.0 : 0;
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}
BENCHMARK(BM_CorpusRepair)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
