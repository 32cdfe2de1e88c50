// indd-report's tables as a comparison with raw recovery reads them: every
// cell's text, however large the table, under the keys it always had.
#include "standins/StandInTestSupport.h"
#include "support/HeadlessRepair.h"
#include "support/TableSummary.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class TableSummary : public StandInTest::Fixture {};

// A table of 7 rows by 5 columns (35 cells, a header row among them), each
// cell holding its own number, and one cell left empty.
TEST_F(TableSummary, EveryCellOfALargeTableIsListed)
{
    QString error;
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "var f = d.spreads.item(0).textFrames.add(); f.contents = 'ab';\n"
        "var t = f.parentStory.insertionPoints.item(1).tables.add();\n"
        "t.columnCount = 5; t.bodyRowCount = 6; t.headerRowCount = 1;\n"
        "for (var i = 0; i < 35; ++i) if (i != 22) t.cells.item(i).contents = 'cell ' + i;\n"), &error))
        << error.toStdString();
    const QJsonArray tables = tableList(StandInTest::activeDocument());
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject table = tables.at(0).toObject();
    QJsonArray expected;
    for (int i = 0; i < 35; ++i)
        expected.append(i == 22 ? QString() : QStringLiteral("cell %1").arg(i));
    EXPECT_EQ(table.value(QStringLiteral("cells")).toArray(), expected);
    const QStringList keys{"cells", "columns", "footer_rows", "header_rows", "merges", "position", "rows", "story"};
    EXPECT_EQ(table.keys(), keys);
    EXPECT_EQ(table.value(QStringLiteral("rows")).toInt(), 7);
    EXPECT_EQ(HeadlessRepair::summarizeDocument(StandInTest::activeDocument()).value(QStringLiteral("tables")).toArray(),
              tables);
}

} // namespace
