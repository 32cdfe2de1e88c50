// Tables inside table cells, and a table in a story threaded over two text
// frames, as the InDesign stand-in takes them: made, found through their
// cells, merged, removed, saved and opened again, reported by indd-report,
// drawn in the preview; and what InDesign refuses of them.
#include "run/ReadRecords.h"
#include "script/ScriptBridge.h"
#include "standins/StandInTestSupport.h"
#include "support/HeadlessRepair.h"
#include "support/StandInJudge.h"
#include "support/TableSummary.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A document with a text frame "F" whose story holds the table
// "Spread0TxtFrame00" (2 columns, 3 body rows), as the repair names them.
const char *const kOuter =
    "var d = app.documents.add();\n"
    "var myTextFrame = d.spreads.item(0).textFrames.add({geometricBounds: [0, 0, 40, 40]});\n"
    "myTextFrame.name = 'F';\n"
    "myTextFrame.contents = 'ab';\n"
    "var t = myTextFrame.parentStory.insertionPoints.item(1).tables.add();\n"
    "t.name = 'Spread0TxtFrame00'; t.columnCount = 2; t.bodyRowCount = 3;\n";

// The outer table of the active document, as later scripts find it.
const char *const kFind =
    "var myTextFrame = app.activeDocument.spreads.item(0).textFrames.item('F');\n"
    "var outer = myTextFrame.parentStory.tables.itemByName('Spread0TxtFrame00');\n";

class NestedTables : public StandInTest::Fixture {
protected:
    static bool run(const QString &script, QString *error = nullptr)
    {
        return StandIn::runExtendScript(script, error);
    }
    static QJsonObject model() { return StandInTest::activeDocument(); }
};

} // namespace

// The repair's form: a table in cell "1:2" (its anchor's space taken away
// first), one inside that, each found again by name through its cell; they
// survive save and open, and are reported under nested_tables while tables
// lists only the story's own.
TEST_F(NestedTables, MadeFoundSavedReopenedAndReported)
{
    QString error;
    ASSERT_TRUE(run(QLatin1String(kOuter) + QLatin1String(kFind) + QStringLiteral(
        "outer.cells.item('1:2').contents = ' ';\n"
        "var cell = outer.cells.item('1:2');\n"
        "var myAnchor = cell.characters.item(0);\n"
        "if(myAnchor.isValid && myAnchor.contents==' ') { myAnchor.remove(); }\n"
        "var table = cell.insertionPoints.item(0).tables.add();\n"
        "table.name = 'Spread0TxtFrame01';\n"
        "table.columnCount = 3; table.bodyRowCount = 2; table.headerRowCount = 1;\n"
        "table.cells.item('0:1').merge(table.cells.item('1:1'));\n"
        "table.rows.item(1).height = 30;\n"
        "var inner = table.cells.item('2:2').insertionPoints.item(0).tables.add();\n"
        "inner.name = 'Spread0TxtFrame02';\n"
        "inner.cells.item(0).contents = 'deep';\n"
        "cell.insertionPoints.item(-1).contents = 'after';\n"), &error)) << qPrintable(error);
    const QString check = QLatin1String(kFind) + QStringLiteral(
        "var nested = outer.cells.item('1:2').tables.itemByName('Spread0TxtFrame01');\n"
        "nested.cells.item('0:1').contents = 'merged';\n"
        "if (nested.parent.name != '1:2' || nested.parent.parent.name != 'Spread0TxtFrame00') throw new Error('parent');\n"
        "if (nested.cells.length != 8 || nested.rows.item(1).height != 30) throw new Error('grid');\n"
        "var inner = nested.cells.item('2:2').tables.itemByName('Spread0TxtFrame02');\n"
        "if (inner.cells.item(0).contents != 'deep') throw new Error('deep');\n"
        "if (outer.cells.item('1:2').contents != '\\u0016after') throw new Error('anchor');\n");
    ASSERT_TRUE(run(check, &error)) << qPrintable(error);

    ASSERT_TRUE(run(QStringLiteral("app.activeDocument.save(File('/Applications/Inddtmp/n.indd'));\n"
                                   "app.activeDocument.close();\n"
                                   "app.open(File('/Applications/Inddtmp/n.indd'));\n"), &error)) << qPrintable(error);
    ASSERT_TRUE(run(check, &error)) << qPrintable(error);

    const QJsonObject report = HeadlessRepair::summarizeDocument(model());
    const QJsonArray tables = report.value(QStringLiteral("tables")).toArray();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray().at(5).toString(),
              QStringLiteral("\u0016after"));
    const QJsonArray nested = report.value(QStringLiteral("nested_tables")).toArray();
    ASSERT_EQ(nested.size(), 2);
    const QJsonObject first = nested.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("story")).toInt(), 0);
    EXPECT_EQ(first.value(QStringLiteral("table")).toInt(), 0);
    EXPECT_FALSE(first.value(QStringLiteral("in_nested")).toBool());
    EXPECT_EQ(first.value(QStringLiteral("cell")).toInt(), 5); // row 2, column 1
    EXPECT_EQ(first.value(QStringLiteral("position")).toInt(), 0);
    EXPECT_EQ(first.value(QStringLiteral("rows")).toInt(), 3);
    EXPECT_EQ(first.value(QStringLiteral("columns")).toInt(), 3);
    EXPECT_EQ(first.value(QStringLiteral("header_rows")).toInt(), 1);
    EXPECT_EQ(first.value(QStringLiteral("footer_rows")).toInt(), 0);
    EXPECT_EQ(first.value(QStringLiteral("merges")).toInt(), 1);
    EXPECT_EQ(first.value(QStringLiteral("cells")).toArray().at(3).toString(), QStringLiteral("merged"));
    const QJsonObject second = nested.at(1).toObject();
    EXPECT_EQ(second.value(QStringLiteral("table")).toInt(), 0); // the first entry of nested_tables
    EXPECT_TRUE(second.value(QStringLiteral("in_nested")).toBool());
    EXPECT_EQ(second.value(QStringLiteral("cell")).toInt(), 8);
    EXPECT_EQ(second.value(QStringLiteral("cells")).toArray(), QJsonArray{QStringLiteral("deep")});
}

// Merging takes a cell's tables with its text to the first cell; removing
// a table, or the text that anchors it, removes the tables inside it.
TEST_F(NestedTables, MergeCarriesThemAndRemovalTakesThemAlong)
{
    QString error;
    ASSERT_TRUE(run(QLatin1String(kOuter) + QStringLiteral(
        "t.cells.item('0:1').contents = 'one';\n"
        "t.cells.item('1:1').contents = 'xy';\n"
        "var a = t.cells.item('1:1').insertionPoints.item(1).tables.add(); a.name = 'A';\n"
        "var b = a.cells.item(0).insertionPoints.item(0).tables.add(); b.name = 'B';\n"
        "var z = t.cells.item('0:1').insertionPoints.item(-1).tables.add(); z.name = 'Z';\n"
        "t.cells.item('0:1').merge(t.cells.item('1:1'));\n"
        "var first = t.cells.item('0:1');\n"
        "if (first.contents != 'one\\u0016\\rx\\u0016y') throw new Error('text ' + escape(first.contents));\n"
        "if (first.tables.length != 2 || first.tables.item(1).name != 'A' || a.storyOffset.index != 6)\n"
        "    throw new Error('moved');\n"
        "z.remove();\n"
        "if (first.tables.itemByName('A').cells.item(0).tables.item(0).name != 'B') throw new Error('deep');\n"
        "var c = t.cells.item('0:2').insertionPoints.item(0).tables.add();\n"
        "var d2 = c.cells.item(0).insertionPoints.item(0).tables.add();\n"
        "t.cells.item('0:2').contents = 'text';\n"
        "if (c.isValid || d2.isValid) throw new Error('text removal');\n"
        "a.remove();\n"
        "if (a.isValid || b.isValid || first.tables.length != 0) throw new Error('removal');\n"
        "if (first.contents != 'one\\rxy') throw new Error('anchor ' + escape(first.contents));\n"), &error))
        << qPrintable(error);
    EXPECT_TRUE(nestedTableList(model()).isEmpty());
}

// What InDesign refuses: a cell outside the grid, a nested table looked for
// among the story's tables (a cell's text belongs to the outer story, whose
// tables are its own), and a nested table of a removed table.
TEST_F(NestedTables, RefusesWhatInDesignRefuses)
{
    ASSERT_TRUE(run(QLatin1String(kOuter) + QStringLiteral(
        "var n = t.cells.item('0:0').insertionPoints.item(0).tables.add(); n.name = 'N'; n.columnCount = 2;\n"
        "n.bodyRowCount = 2;\n")));
    // The lines run one after another on that document.
    const StandInJudge::Line lines[] = {
        {"outer.cells.item('0:0').tables.itemByName('N').cells.item('1:1').contents = 'x';", true},
        {"outer.cells.item('0:0').tables.itemByName('N').cells.item('9:9').contents = 'x';", false},
        {"outer.cells.item('0:0').tables.itemByName('M').name;", false},
        {"myTextFrame.parentStory.tables.itemByName('N').name;", false},
        {"myTextFrame.tables.itemByName('N').name;", false},
        {"outer.cells.item('0:0').insertionPoints.item(0).parentStory.tables.itemByName('N').name;", false},
        {"if (outer.cells.item('0:0').insertionPoints.item(0).parentStory.tables.length != 1) throw 'x';", true},
        {"var n = outer.cells.item('0:0').tables.item(0); outer.remove(); n.cells.item(0).contents = 'x';", false},
    };
    StandInJudge::Judge{QString::fromLatin1(kFind), false, StandInJudge::Path::Direct}(lines);
}

// A story threaded over two frames whose table is taller than the first:
// the table is the story's, once; saved and reported once; the preview
// flows the story through both frames, the rows that do not fit in the
// first going on in the second. The nested table is drawn in its cell.
TEST_F(NestedTables, ATableOverTwoThreadedFramesIsTheStorysOnce)
{
    const QString make = QStringLiteral(
        "var d = app.documents.add();\n"
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "var a = d.spreads.item(0).textFrames.add({geometricBounds: [20, 20, 120, 300]});\n"
        "var b = d.spreads.item(0).textFrames.add({geometricBounds: [300, 20, 500, 300]});\n"
        "a.nextTextFrame = b;\n"
        "a.contents = 'before\\rafter';\n"
        "var t = a.parentStory.insertionPoints.item(7).tables.add();\n"
        "t.bodyRowCount = 40; t.columnCount = 2;\n"
        "t.rows.everyItem().height = 20;\n"
        "t.cells.item(0).contents = 'first';\n"
        "if (b.parentStory.tables.length != 1 || b.tables.length != 1 || b.previousTextFrame != a) throw 'threads';\n");
    const QString page = QStringLiteral("app.activeDocument.exportFile(ExportFormat.JPG, "
                                        "File('/Applications/Inddtmp/1.jpg'));\n");
    ASSERT_TRUE(run(make + page));
    const QJsonObject saved = model();
    ASSERT_EQ(saved.value(QStringLiteral("stories")).toArray().size(), 1);
    const QJsonArray tables = tableList(saved);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("rows")).toInt(), 40);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), 7);

    const auto ink = [](const QImage &img, int y0, int y1, int x0, int x1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    const QImage plain(root(QStringLiteral("/Applications/Inddtmp/1.jpg")));
    ASSERT_FALSE(plain.isNull());
    EXPECT_GT(ink(plain, 22, 118, 22, 298), 0);
    EXPECT_GT(ink(plain, 302, 498, 22, 298), 0);

    // The same with a table inside the second cell: its cells' texts stand in
    // the cell, "[WWWW | MMMM]", which had no text before.
    ASSERT_TRUE(run(QStringLiteral(
        "var t = app.activeDocument.stories.item(0).tables.item(0);\n"
        "var n = t.cells.item(1).insertionPoints.item(0).tables.add();\n"
        "n.columnCount = 2; n.cells.item(0).contents = 'WWWW'; n.cells.item(1).contents = 'MMMM';\n") + page));
    const QImage withNested(root(QStringLiteral("/Applications/Inddtmp/1.jpg")));
    EXPECT_GT(ink(withNested, 22, 118, 165, 295), ink(plain, 22, 118, 165, 295) + 40);
    EXPECT_GT(ink(withNested, 302, 498, 22, 298), 0);
    EXPECT_EQ(tableList(model()).size(), 1);
}

// The repair's own scripts: two frames linked as the thread writer links
// them, the second holding a table of its own before, and the table writer's
// 40-row table in the first. Threading carries the second frame's table
// into the one story; each table is reported once, in that story.
TEST_F(NestedTables, TheRepairsThreadAndTableScriptsKeepEachTableOnce)
{
    ASSERT_TRUE(run(QStringLiteral(
        "var d = app.documents.add();\n"
        "var a = d.spreads.item(0).textFrames.add({geometricBounds: [2, 2, 10, 30]});\n"
        "a.name = 'Spread0TxtFrame0'; a.contents = 'ab';\n"
        "var b = d.spreads.item(0).textFrames.add({geometricBounds: [20, 2, 40, 30]});\n"
        "b.name = 'Spread0TxtFrame1'; b.contents = 'cd';\n"
        "var t = b.parentStory.insertionPoints.item(1).tables.add(); t.name = 'second';\n")));
    QStringList scripts;
    ScriptBridge::setRecorder([&scripts](const QString &s) {
        scripts << s;
        return StandIn::runExtendScript(s);
    });
    const int failedBefore = StandIn::scriptsFailed();
    ReadRecords reader;
    bProsStop = false;
    for (quint32 id : {1u, 2u}) {
        textframeinfo f;
        f.frameId = id;
        f.frameName = QStringLiteral("Spread0TxtFrame%1").arg(id - 1);
        reader.threadFrames.append(f);
    }
    reader.textThreads.append(LinkedFrame{{1, 2}});
    reader.WriteTextThreads();

    Sp = 0;
    TextFrameName = QStringLiteral("Spread0TxtFrame0");
    tableRowColumn tall;
    tall.tableId = 5;
    tall.totalRowCount = tall.bodyRowCount = 40;
    tall.columnCount = 2;
    tableRowColumn::StructTableCellInfo rows;
    rows.height = 20;
    rows.repeatCount = 40;
    tall.rows = {rows};
    reader.tableList = {tall};
    objectapplypos anchor;
    anchor.isTable = true;
    anchor.objectId = 5;
    anchor.textPosition = 1;
    ReadRecords::AnchoredWalkState walk;
    reader.WriteTextTable(anchor, walk);
    ScriptBridge::setRecorder(nullptr);
    TextFrameName.clear();

    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << qPrintable(scripts.join(QLatin1Char('\n')));
    const QJsonObject saved = model();
    ASSERT_EQ(saved.value(QStringLiteral("stories")).toArray().size(), 1);
    EXPECT_EQ(saved.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("a\u0016bc\u0016d"));
    const QJsonArray tables = tableList(saved);
    ASSERT_EQ(tables.size(), 2);
    // in the order they were made: the second frame's first
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("position")).toInt(), 4); // moved with its text
    EXPECT_EQ(tables.at(1).toObject().value(QStringLiteral("position")).toInt(), 1);
    EXPECT_EQ(tables.at(1).toObject().value(QStringLiteral("rows")).toInt(), 40);
    EXPECT_TRUE(nestedTableList(saved).isEmpty());
    ASSERT_TRUE(run(QStringLiteral("var s = app.activeDocument.textFrames.item('Spread0TxtFrame1').parentStory;\n"
                                   "if (s.tables.length != 2 || s.tables.item(1).name != 'second') throw 'lost';\n")));
}
