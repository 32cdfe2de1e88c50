// How the division of a story's cells' texts grows with its tables, where
// the story's text lengths were all lost: a story of N one-cell tables, each
// anchored in its own paragraph of the main text, the cells' texts after it,
// one paragraph each. Each table's grid is looked up once and each place's
// paragraphs counted by a search, so the time grows with N, not its square.
// Counter: microseconds_per_table.
//
// - BM_CellTextsWithoutLengths/<tables>: 250, 1,000 and 4,000 tables.
// - BM_PlaceUnplacedTables/<tables>: the same story whose anchored objects
//   were lost while its text lengths were read: every table is given its
//   table character by order, with its cell's text.
#include "BenchScripts.h"
#include "rebuild/DocumentRebuild.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "stories/CellTextsWithoutLengths.h"
#include "stories/StoryReaderState.h"
#include "stories/UnplacedTableAnchors.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

void BM_CellTextsWithoutLengths(benchmark::State &state)
{
    BenchScripts::app();
    const int tables = int(state.range(0));
    QString main, cells;
    for (int i = 0; i < tables; ++i) {
        main += QChar(0x16);
        main += QLatin1Char('\r');
        cells += QStringLiteral("c%1\r").arg(i);
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetReaderState();
        ReadRecords reader;
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        for (int i = 0; i < tables; ++i) {
            tableRowColumn grid;
            grid.tableId = quint32(100 + i);
            grid.totalRowCount = grid.bodyRowCount = 1;
            grid.columnCount = 1;
            reader.tableList.append(grid);
            objectapplypos anchor;
            anchor.isTable = true;
            anchor.objectId = quint32(100 + i);
            anchor.textPosition = quint32(2 * i);
            reader.anchoredObjects.append(anchor);
        }
        TotalTextString = main + cells;
        StoryReading::g_story.lengthsKnown = false;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        StoryReading::divideCellTextsWithoutLengths(reader);
        seconds += t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (reader.anchoredObjects.last().cells.size() != 1)
            state.SkipWithError("the cells' texts were not divided");
        TotalTextString.clear();
        state.ResumeTiming();
    }
    state.counters["microseconds_per_table"] = seconds * 1e6 / double(state.iterations()) / tables;
}
BENCHMARK(BM_CellTextsWithoutLengths)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlaceUnplacedTables(benchmark::State &state)
{
    BenchScripts::app();
    const int tables = int(state.range(0));
    QString main, cells;
    for (int i = 0; i < tables; ++i) {
        main += QChar(0x16);
        main += QLatin1Char('\r');
        cells += QStringLiteral("ab\r");
    }
    const qint64 mainLength = main.size();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetReaderState();
        ReadRecords reader;
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        StoryReading::StoryContext &story = StoryReading::g_story;
        for (int i = 0; i < tables; ++i) {
            tableRowColumn grid;
            grid.tableId = quint32(100 + i);
            grid.totalRowCount = grid.bodyRowCount = 1;
            grid.columnCount = 1;
            reader.tableList.append(grid);
            StoryReading::StoryContext::UnplacedTable lost;
            lost.id = quint32(100 + i);
            lost.cells = 1;
            lost.characters = 3;
            lost.texts.append({mainLength + 3 * i, 3});
            story.unplacedTables.append(lost);
        }
        story.lengthsKnown = true;
        story.orphans = {{mainLength, 3 * qint64(tables)}};
        story.orphanCharacters.insert(mainLength, cells);
        TotalTextString = main;
        TotalTextLen = qint32(mainLength);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        StoryReading::placeUnplacedTables(reader);
        seconds += t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (reader.anchoredObjects.size() != tables)
            state.SkipWithError("the tables were not placed");
        TotalTextString.clear();
        state.ResumeTiming();
    }
    state.counters["microseconds_per_table"] = seconds * 1e6 / double(state.iterations()) / tables;
}
BENCHMARK(BM_PlaceUnplacedTables)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
