// Where the cells read after lost text lengths go (StoryCellRuns.h).
#include "stories/StoryCellRuns.h"

#include "reader/RawRecoveryText.h"
#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryReaderState.h"

#include <algorithm>

namespace StoryReading {

void placeCellRuns(DocumentRebuild &r)
{
    if (g_story.cellRuns.isEmpty() || bProsStop)
        return;
    if (g_story.lengthsGap && g_story.lastLengthOwner != 0)
        g_story.cutAfterLastRun.insert(g_story.lastLengthOwner);
    for (objectapplypos &o : r.anchoredObjects) {
        const auto found = g_story.cellRuns.constFind(o.objectId);
        if (!o.isTable || found == g_story.cellRuns.cend() || found->isEmpty())
            continue;
        const tableRowColumn *grid = nullptr;
        for (const tableRowColumn &t : qAsConst(r.tableList))
            if (t.tableId == o.objectId)
                grid = &t;
        if (!grid)
            continue; // not rebuilt: its cells are named with it
        const qint64 cells = cellsAfterMerges(*grid);
        const int read = o.cells.size();
        if (read > cells)
            continue; // more texts than cells: the grid itself is in doubt
        if (read == cells) {
            // Every cell's length came, whatever was lost around them.
            for (int c = 0; c < read; ++c)
                o.cells[c].cellIndex = c;
            continue;
        }
        // The runs of cells: the first from the table's start unless lengths
        // were lost before it, the others each after lost lengths.
        QList<int> starts = *found;
        std::sort(starts.begin(), starts.end());
        const bool fromStart = starts.first() != 0;
        if (!fromStart)
            starts.removeFirst();
        QList<QPair<int, int>> runs; // [first, end) in o.cells
        int at = 0;
        for (const int s : qAsConst(starts)) {
            if (s > at)
                runs.append({at, s});
            at = qMax(at, s);
        }
        runs.append({at, read});
        int placedEnd = 0; // the cells counted from the start end here
        QList<int> unplaced;
        for (int k = 0; k < runs.size(); ++k) {
            const int first = runs.at(k).first, end = runs.at(k).second;
            const bool last = k == runs.size() - 1;
            if (k == 0 && fromStart) {
                for (int c = first; c < end; ++c)
                    o.cells[c].cellIndex = c - first;
                placedEnd = end - first;
            } else if (last && !g_story.cutAfterLastRun.contains(o.objectId)
                       && cells - (end - first) >= placedEnd) {
                for (int c = first; c < end; ++c)
                    o.cells[c].cellIndex = qint32(cells - (end - c));
            } else {
                for (int c = first; c < end; ++c)
                    unplaced << c;
            }
        }
        if (unplaced.isEmpty())
            continue;
        QStringList texts;
        for (const int c : qAsConst(unplaced)) {
            o.cells[c].cellIndex = objectapplypos::table::kUnplaced;
            texts << StoryText::cellText(o.cells.at(c).text);
        }
        const QString words = texts.join(QLatin1Char(' ')).simplified();
        QString note = QStringLiteral("The texts of %1 of a table (record %2) of the story in frame %3 are left out: "
                                      "the lengths of the cells' texts before and after them could not all be read, "
                                      "so which cells they are is not known; the other cells keep their own texts.")
                           .arg(counted(unplaced.size(), "cell", "cells"))
                           .arg(o.objectId)
                           .arg(TextFrameName);
        if (!words.isEmpty())
            note += QStringLiteral(" They held: \"%1\" (%2).")
                        .arg(RawRecoveryText::firstWords(words), counted(words.size(), "character", "characters"));
        r.repairNotes.add(RepairNote::lost("cell text")
                              .withRecord(o.objectId)
                              .withFrame(TextFrameName)
                              .withAmount(unplaced.size())
                              .withText(note));
    }
}

} // namespace StoryReading
