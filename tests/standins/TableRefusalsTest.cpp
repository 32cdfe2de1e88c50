// What InDesign refuses of tables, the stand-in refuses too: cells beyond
// the merged grid, merges that cut a merged area or join header and body,
// stroke types the document does not hold, counts and sizes out of range.
#include "InDesignStandIn.h"
#include "support/StandInJudge.h"
#include "support/TableSummary.h"
#include "support/TempRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(TableStandIn, RefusesWhatInDesignRefuses)
{
    TempRoot root;
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "var f = d.spreads.item(0).textFrames.add(); f.name = 'F';\n"
        "f.contents = 'x';\n"
        "var t = f.parentStory.insertionPoints.item(1).tables.add();\n"
        "t.name = 'T'; t.columnCount = 4; t.bodyRowCount = 3; t.headerRowCount = 1;\n"
        "t.cells.item('1:1').merge(t.cells.item('2:2'));\n")));
    // The lines run one after another on that table.
    const StandInJudge::Line lines[] = {
        // Cells by number are those of the merged table: 16 less 3.
        {"t.cells.item(12).contents = 'last';", true},
        {"t.cells.item(13).contents = 'beyond';", false},
        {"t.cells.item('0:2').merge(t.cells.item('3:2'));", false},  // cuts the merged area
        {"t.cells.item('0:1').merge(t.cells.item('3:3'));", true},   // holds it whole
        {"t.cells.item('2:2').contents = 'gone';", false},          // merged away
        {"t.cells.item('0:0').merge(t.cells.item('0:1'));", false},  // header with body
        {"t.endColumnStrokeType = 'Dotted';", false},
        {"t.endColumnLineStyle = 'Dotted';", true},
        {"t.headerRowCount = 26;", false},
        {"t.bodyRowCount = 0;", false},
        {"t.cells.everyItem().firstBaselineOffset = FirstBaseline.EMBOX_HEIGHT;", true},
        {"t.cells.everyItem().leftInset = '2mm';", true},
        {"t.rows.item(0).height = -1;", false},
        {"t.leftBorderStrokeType = 'No Such Stroke';", false},
    };
    StandInJudge::Judge{QStringLiteral("var d = app.activeDocument;\n"
                                       "var t = d.spreads.item(0).textFrames.item('F').parentStory.tables.itemByName('T');\n"),
                        false, StandInJudge::Path::Direct}(lines);
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("merges")).toInt(), 1);
    StandIn::resetAll();
}

} // namespace
