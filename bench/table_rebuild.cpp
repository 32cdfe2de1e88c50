// The rebuild of one table of 50 rows by 8 columns: the table script, one
// script per cell (400) and the merge script, as the story writer's table
// branch writes them. Counters: scripts_per_second and seconds_per_table.
//
// - BM_TableWriter/<where>: 0 builds the scripts only, 1 runs each in the
//   stand-in directly, 2 runs each through the whole script seam (script
//   file, AppleScript, stand-in), as a repair does.
#include "BenchScripts.h"
#include "InDesignStandIn.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "run/ReadRecords.h"
#include "script/ScriptBridge.h"
#include "run/RunReset.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr quint32 kRows = 50;
constexpr quint32 kColumns = 8;

tableRowColumn table()
{
    tableRowColumn t;
    t.tableId = 5;
    t.totalRowCount = kRows;
    t.headerRowCount = 1;
    t.bodyRowCount = kRows - 1;
    t.columnCount = kColumns;
    t.borderStrokeWeight = QStringLiteral("1");
    t.leftInset = QStringLiteral("1.5");
    tableRowColumn::StructTableCellInfo row;
    row.height = 14;
    row.repeatCount = kRows;
    t.rows = {row};
    tableRowColumn::StructTableColumnInfo column;
    column.width = 60;
    column.repeatCount = kColumns;
    t.columns = {column};
    t.rowMergeCells = {{1, 0, 1, 2}};
    t.columnMergeCells = {{10, 3, 4, 2}};
    return t;
}

void BM_TableWriter(benchmark::State &state)
{
    BenchScripts::app();
    const int where = int(state.range(0));
    QTemporaryDir root;
    qint64 scripts = 0;
    BenchScripts::routeScripts(root.path(), where, scripts);
    objectapplypos object;
    object.isTable = true;
    object.objectId = 5;
    object.textPosition = 6;
    for (quint32 i = 0; i < kRows * kColumns; ++i) {
        objectapplypos::table cell;
        cell.cellIndex = qint32(i);
        cell.text = QStringLiteral("Cell %1 of the table").arg(i);
        object.cells.append(cell);
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StandIn::resetAll();
        StandIn::runExtendScript(QStringLiteral("var d = app.documents.add();\n"
                                                "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n"
                                                "f.contents = 'Table  below';\n"));
        resetReaderState();
        ReadRecords reader;
        bForMasterPage = false;
        Sp = 0;
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        reader.tableList = {table()};
        ReadRecords::AnchoredWalkState walk;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        reader.WriteTextTable(object, walk);
        seconds += t.nsecsElapsed() / 1e9;
    }
    ScriptBridge::setRecorder(nullptr);
    StandIn::resetAll();
    state.counters["scripts_per_second"] = seconds > 0 ? double(scripts) / seconds : 0;
    state.counters["seconds_per_table"] = seconds / double(state.iterations());
}
BENCHMARK(BM_TableWriter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
