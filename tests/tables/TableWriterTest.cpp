// The table branch of the story writer: which entry an anchored table takes,
// the names of a story's tables, the scripts of a table, its cells and its
// merges; and, through the stand-in, that InDesign would take them and
// rebuild the table at its anchor.
#include "tables/TableScripts.h"

#include "InDesignStandIn.h"
#include "run/ReadRecords.h"
#include "script/ScriptBridge.h"
#include "support/HeadlessRepair.h"
#include "support/TableSummary.h"
#include "support/TempRoot.h"
#include "run/RunReset.h"
#include "reader/StoryText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class TableWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        bProsStop = false;
        bForMasterPage = false;
        Sp = 2;
        Mp = 0;
        TextFrameName = QStringLiteral("Spread2TxtFrame7");
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts.append(s);
            return run ? StandIn::runExtendScript(s) : true;
        });
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        resetReaderState();
    }
    static tableRowColumn table(quint32 id, quint32 rows, quint32 columns)
    {
        tableRowColumn t;
        t.tableId = id;
        t.totalRowCount = rows;
        t.bodyRowCount = rows;
        t.columnCount = columns;
        return t;
    }
    static objectapplypos anchored(quint32 id, quint32 position, const QStringList &cells = {})
    {
        objectapplypos o;
        o.isTable = true;
        o.objectId = id;
        o.textPosition = position;
        for (int i = 0; i < cells.size(); ++i) {
            objectapplypos::table c;
            c.cellIndex = i;
            c.tableId = qint32(id);
            c.text = cells.at(i);
            c.textLength = cells.at(i).size();
            o.cells.append(c);
        }
        return o;
    }
    QString scriptsText() const { return scripts.join(QLatin1Char('\n')); }

    ReadRecords reader;
    QStringList scripts;
    bool run = false;
};

} // namespace

TEST_F(TableWriter, TablesAreNamedInStoryOrderAndTakeTheirOwnEntry)
{
    reader.tableList = {table(5, 1, 1), table(6, 1, 1), table(5, 2, 2)};
    ReadRecords::AnchoredWalkState walk;
    reader.WriteTextTable(anchored(9, 0), walk);  // no entry: no script, the number is used
    reader.WriteTextTable(anchored(5, 3), walk);
    reader.WriteTextTable(anchored(5, 8), walk);  // the second entry of id 5
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_TRUE(scripts[0].contains("table.name=\"Spread2TxtFrame71\";"));
    EXPECT_TRUE(scripts[0].contains("table.columnCount = 1;"));
    EXPECT_TRUE(scripts[1].contains("table.name=\"Spread2TxtFrame72\";"));
    EXPECT_TRUE(scripts[1].contains("table.columnCount = 2;"));
    EXPECT_TRUE(scripts[1].contains("var insertionPoint=myStory.insertionPoints.item(8);"));
    ASSERT_EQ(reader.tableList.size(), 1);
    EXPECT_EQ(reader.tableList[0].tableId, 6u);

    ReadRecords::AnchoredWalkState next; // the next story starts again at 0
    reader.WriteTextTable(anchored(6, 0), next);
    EXPECT_TRUE(scripts.last().contains("table.name=\"Spread2TxtFrame70\";"));
}

// A table whose anchor lies beyond the story's contents (a table inside
// another table's cell) has no insertion point: it writes no script, which
// would only fail with its cells, and the loss is noted.
TEST_F(TableWriter, AnAnchorBeyondTheStoryWritesNothingAndIsNoted)
{
    reader.tableList = {table(5, 1, 2), table(6, 1, 2)};
    ReadRecords::AnchoredWalkState walk;
    walk.storyLength = 21;
    reader.WriteTextTable(anchored(5, 21, {QStringLiteral("a"), QStringLiteral("b")}), walk); // at the end: made
    reader.WriteTextTable(anchored(6, 222, {QStringLiteral("c"), QStringLiteral("d")}), walk);
    ASSERT_EQ(scripts.size(), 3); // the first table and its two cells
    EXPECT_TRUE(scripts[0].contains("insertionPoints.item(21);"));
    ASSERT_EQ(reader.repairNotes.size(), 1);
    EXPECT_TRUE(reader.repairNotes.texts()[0].contains(QStringLiteral("was not rebuilt")));
}

// A story as stored: "ab", a table of two body rows (its character and one
// continuation), "cd". The table's cells follow the main text; the second
// cell holds a table of its own. The story is rebuilt with one placeholder
// for the table, the run over "cd" moved onto it, the table at its place,
// its cells without their closing returns, and the inner table in the
// outer table's cell "1:0", in place of the cell's placeholder.
TEST_F(TableWriter, ATableInsideACellGoesIntoThatCell)
{
    TotalTextString = QStringLiteral("ab") + QChar(0x16) + QChar(0x17) + QStringLiteral("cd\r");
    TotalTextLen = 7;
    Paragraphformating run;
    run.runStart = 4;
    run.runEnd = 5;
    reader.characterRuns = {run};
    const QString anchor = QString(QChar(0x16));
    reader.anchoredObjects = {anchored(5, 2, {QStringLiteral("x\r"), anchor + QStringLiteral("\r"), QStringLiteral("\r"),
                                              QStringLiteral("y\r")}),
                              anchored(6, 9, {QStringLiteral("p\r"), QStringLiteral("q\r")})};
    objectapplypos movie; // anchored in the inner table's second cell
    movie.isInlineMedia = movie.isMovie = true;
    movie.textPosition = 16;
    reader.anchoredObjects << movie;
    reader.tableList = {table(5, 2, 2), table(6, 1, 2)};
    reader.WriteText();

    ASSERT_GE(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].contains("myTextFrame.contents =\"ab cd\\r\"")) << scripts[0].toStdString();
    EXPECT_TRUE(scriptsText().contains("characters.itemByRange(3,4)"));
    const QString outer = QStringLiteral("myTextFrame.parentStory.tables.itemByName(\"Spread2TxtFrame70\")");
    const QString inner = outer + QStringLiteral(".cells.item(1)");
    int nested = -1;
    for (int i = 0; i < scripts.size(); ++i)
        if (scripts[i].contains("table.name=\"Spread2TxtFrame71\";"))
            nested = i;
    ASSERT_GE(nested, 0) << scriptsText().toStdString();
    EXPECT_TRUE(scripts[nested].contains("var myStory=" + inner + ";\n"));
    EXPECT_TRUE(scripts[nested].contains("var insertionPoint=myStory.insertionPoints.item(0);"));
    EXPECT_TRUE(scriptsText().contains("var table =" + inner + ".tables.itemByName(\"Spread2TxtFrame71\");\nvar cell=table.cells.item(1);\ntry{\ncell.contents=\"q\";"));
    EXPECT_TRUE(scriptsText().contains("var cell=table.cells.item(1);\ntry{\ncell.contents=\" \";"));
    EXPECT_TRUE(scriptsText().contains("var cell=table.cells.item(2);\ntry{\ncell.contents=\"\";"));
    // The movie has no place in a cell: noted, no script.
    ASSERT_EQ(reader.repairNotes.size(), 1) << reader.repairNotes.texts().join('\n').toStdString();
    EXPECT_TRUE(reader.repairNotes.texts()[0].contains("movie or sound"));
    EXPECT_FALSE(scriptsText().contains("movies.add") || scriptsText().contains("place("));
}

// A table inside a cell of a table that was not rebuilt, or in a cell text
// the table has no cell for, is noted; two tables side by side in a cell go
// each to its own place. The cells are those of the merged table.
TEST_F(TableWriter, TablesInsideCellsThatCannotHoldThemAreNoted)
{
    const QString t2 = QString(QChar(0x16)) + QChar(0x16) + QStringLiteral("\r");
    tableRowColumn merged = table(5, 1, 3);
    merged.rowMergeCells = {{0, 1, 1, 2}}; // cells 1 and 2 of the row: two cells are left
    reader.tableList = {merged, table(6, 1, 1), table(7, 1, 1), table(8, 1, 1), table(9, 1, 1)};
    ReadRecords::AnchoredWalkState walk;
    walk.storyLength = 2;
    walk.textsStart = 2;
    reader.anchoredObjects = {anchored(5, 0, {t2, QStringLiteral("\r"), QString(QChar(0x16)) + QStringLiteral("\r")}),
                              anchored(6, 2, {}), anchored(7, 3, {}), anchored(8, 6, {}),
                              anchored(9, 100, {QStringLiteral("Dose\r"), QStringLiteral("Weight\r")})};
    for (const objectapplypos &o : reader.anchoredObjects)
        reader.WriteTextTable(o, walk);
    const QString text = scriptsText();
    EXPECT_TRUE(text.contains("cells.item(0);\nvar myAnchor=myStory.characters.item(0);"));
    EXPECT_TRUE(text.contains("cells.item(0);\nvar myAnchor=myStory.characters.item(1);"));
    // The merge comes before the texts, which go to the two cells.
    EXPECT_LT(text.indexOf(".merge("), text.indexOf("var cell=table.cells.item(0);"));
    EXPECT_FALSE(text.contains("var cell=table.cells.item(2);"));
    ASSERT_EQ(reader.repairNotes.size(), 3) << reader.repairNotes.texts().join('\n').toStdString();
    EXPECT_TRUE(reader.repairNotes.texts()[0].contains("1 cell text of table Spread2TxtFrame70 was left out"));
    EXPECT_TRUE(reader.repairNotes.texts()[1].contains("the cell that holds it is not in its table"));
    // Several tables of one size may be lost in a story: the note names
    // this one by its record and its cells' words.
    const RepairNote &outside = reader.repairNotes.all()[2];
    EXPECT_EQ(outside.record, 9u);
    EXPECT_TRUE(outside.text.startsWith("A table (record 9) of 1 row and 1 column in frame "
                                        "Spread2TxtFrame7 was not rebuilt: its anchor (character 100 as stored) lies "
                                        "after the story's main text, in the text of a table cell, note or footnote "
                                        "whose place is not known: it stood inside one, not in the running text. Its "
                                        "cells held: \"Dose Weight\"")) << outside.text.toStdString();
}

TEST_F(TableWriter, EveryLineThatMayBeRefusedIsGuardedAlone)
{
    tableRowColumn t = table(5, 55, 2);
    t.borderStrokeType = QStringLiteral("Dashed");
    t.endColumnStrokeType = QStringLiteral("Dotted");
    t.spaceBefore = QStringLiteral("1.058");
    t.leftInset = QStringLiteral("10");
    t.firstBaselineOffset = QStringLiteral("FirstBaseline.EMBOX_HEIGHT");
    tableRowColumn::StructTableCellInfo r;
    r.height = 12;
    r.repeatCount = 3;
    tableRowColumn::StructTableCellInfo none; // a run of length 0 writes nothing
    t.rows = {r, none};
    tableRowColumn::StructTableColumnInfo c;
    c.width = 72;
    c.repeatCount = 2;
    t.columns = {c};
    const QString s = TableScripts::tableScript({false, 0, 2, QStringLiteral("Spread2TxtFrame7")},
                                                QStringLiteral("Spread2TxtFrame70"), 4, t);
    EXPECT_TRUE(s.startsWith("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame7\");\n"));
    EXPECT_TRUE(s.contains("try{\ntable.bodyRowCount = 55;\n}\ncatch(e)\n{\n}\n"));
    EXPECT_TRUE(s.contains("try{\ntable.leftBorderStrokeType = table.rightBorderStrokeType= table.topBorderStrokeType"
                           " = table.bottomBorderStrokeType = \"Dashed\";\n}\ncatch(e)\n{\n}\n"));
    EXPECT_TRUE(s.contains("try{\ntable.endColumnLineStyle = \"Dotted\";\n}"));
    EXPECT_TRUE(s.contains("try{\ntable.spaceBefore = \"1.058mm\";\n}"));
    EXPECT_TRUE(s.contains("try{\ntable.cells.everyItem().leftInset = \"10mm\";\n}"));
    EXPECT_TRUE(s.contains("try{\ntable.cells.everyItem().firstBaselineOffset = FirstBaseline.EMBOX_HEIGHT;\n}"));
    EXPECT_TRUE(s.contains("try{\nvar myCell = table.rows.item(2);\nmyCell.height = 12;\n}"));
    EXPECT_FALSE(s.contains("table.rows.item(3)"));
    EXPECT_TRUE(s.contains("try{\nvar myCell = table.columns.item(1);\nmyCell.width = 72;\n}"));
    EXPECT_FALSE(s.contains("StrokeStyle.strokeStyleType"));
}

TEST_F(TableWriter, CellTextsAreEscapedWithTheirParagraphsAndImageCellsLeftEmpty)
{
    tableRowColumn::cellformat own;
    own.fillTint = QStringLiteral("40");
    const TableScripts::Frame frame{true, 1, 0, QStringLiteral("F")};
    const QString text = QStringLiteral("say \"hi\"\rnext");
    const QString s = TableScripts::cellScript(frame, QStringLiteral("F0"), 3, &text, own);
    EXPECT_TRUE(s.contains("var masterSpread=myDocument.masterSpreads.item(1);\n"));
    EXPECT_TRUE(s.contains("var cell=table.cells.item(3);\n"));
    // Its paragraphs stay paragraphs: the return goes in escaped.
    EXPECT_TRUE(s.contains("cell.contents=\"say \\\"hi\\\"\\rnext\";"));
    // A line break after a return goes in on its own: InDesign would fold
    // "\r\n" into one return.
    const QString title = QStringLiteral("Title\r\nsub");
    EXPECT_TRUE(TableScripts::cellScript(frame, QStringLiteral("F0"), 3, &title, own)
                    .contains("cell.contents=\"Title\\r\";\n"
                              "cell.insertionPoints.item(-1).contents=SpecialCharacters.FORCED_LINE_BREAK;\n"
                              "cell.insertionPoints.item(-1).contents=\"sub\";\n"));
    EXPECT_TRUE(s.contains("try{\ncell.fillTint = 40;\n}"));
    EXPECT_FALSE(s.contains("Minion Pro"));
    for (const QString &image : {QStringLiteral("FFFC"), QString(QChar(0xFFFC))})
        EXPECT_TRUE(TableScripts::cellScript(frame, QStringLiteral("F0"), 0, &image, {}).contains("cell.contents=\"\";"));
}

TEST_F(TableWriter, MergesNameTheirCells)
{
    tableRowColumn t = table(5, 6, 6);
    EXPECT_TRUE(TableScripts::mergeScript({}, QStringLiteral("T"), t).isEmpty());
    t.rowMergeCells = {{2, 1, 1, 3}};
    t.columnMergeCells = {{0, 5, 3, 1}};
    const QString s = TableScripts::mergeScript({false, 0, 2, QStringLiteral("F")}, QStringLiteral("T"), t);
    EXPECT_TRUE(s.contains("try{\ntable.cells.item(\"1:2\").merge(table.cells.item(\"3:2\"));\n}\ncatch(e)\n{\n}\n"));
    EXPECT_TRUE(s.contains("try{\ntable.cells.item(\"5:0\").merge(table.cells.item(\"5:2\"));\n}"));
    EXPECT_LT(s.indexOf("\"1:2\""), s.indexOf("\"5:0\""));
}

// The whole table through the stand-in: made at its anchor in place of the
// placeholder, with its header row, cell texts, merges, heights and widths,
// saved, and reported by indd-report.
TEST_F(TableWriter, TheStandInRebuildsTheTableAtItsAnchor)
{
    TempRoot root;
    StandIn::resetAll();
    run = true;
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n"
        "f.contents = 'ab cd';\n")));
    Sp = 0;
    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    const int before = StandIn::scriptsFailed();

    tableRowColumn t = table(5, 3, 4);
    t.headerRowCount = 1;
    t.bodyRowCount = 2;
    t.borderStrokeType = QStringLiteral("Dashed");
    t.leftInset = QStringLiteral("2");
    tableRowColumn::StructTableCellInfo r;
    r.height = 20;
    r.repeatCount = 3;
    t.rows = {r};
    tableRowColumn::StructTableColumnInfo c;
    c.width = 50;
    c.repeatCount = 4;
    t.columns = {c};
    t.rowMergeCells = {{1, 0, 1, 2}};
    t.columnMergeCells = {{1, 2, 2, 2}}; // a 2 x 2 merge
    reader.tableList = {t};
    // One text per cell of the merged table: 12 cells, 4 fewer for the merges.
    QStringList texts;
    for (int i = 0; i < 8; ++i)
        texts << QStringLiteral("c%1").arg(i);
    ReadRecords::AnchoredWalkState walk;
    reader.WriteTextTable(anchored(5, 2, texts), walk);

    EXPECT_EQ(StandIn::scriptsFailed() - before, 0) << scriptsText().toStdString();
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonObject story = model.value(QStringLiteral("stories")).toArray().at(0).toObject();
    EXPECT_EQ(story.value(QStringLiteral("text")).toString(), QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject reported = tables.at(0).toObject();
    EXPECT_EQ(reported.value(QStringLiteral("position")).toInt(), 2);
    EXPECT_EQ(reported.value(QStringLiteral("rows")).toInt(), 3);
    EXPECT_EQ(reported.value(QStringLiteral("columns")).toInt(), 4);
    EXPECT_EQ(reported.value(QStringLiteral("header_rows")).toInt(), 1);
    EXPECT_EQ(reported.value(QStringLiteral("merges")).toInt(), 2);
    const QJsonArray cells = reported.value(QStringLiteral("cells")).toArray();
    // The grid, row by row: the merged areas hold their one text at their
    // first cell.
    EXPECT_EQ(cells, QJsonArray({"c0", "c1", "c2", "c3", "c4", "", "c5", "", "c6", "c7", "", ""}));
    const QJsonObject saved = story.value(QStringLiteral("tables")).toArray().at(0).toObject();
    EXPECT_EQ(saved.value(QStringLiteral("rowHeights")).toArray().at(2).toDouble(), 20);
    EXPECT_EQ(saved.value(QStringLiteral("columnWidths")).toArray().at(3).toDouble(), 50);
    EXPECT_EQ(HeadlessRepair::summarizeDocument(model).value(QStringLiteral("tables")).toArray(), tables);
    StandIn::resetAll();
}

// A table takes the place of its anchor's placeholder; where the text holds
// none (the anchor's character could not be read), it goes in before the
// character at its place, which stays.
TEST_F(TableWriter, ATableReplacesItsPlaceholderOnlyWhereTheTextHoldsOne)
{
    const TableScripts::Frame frame{false, 0, 0, QStringLiteral("Spread0TxtFrame1")};
    for (const bool placeholder : {true, false}) {
        SCOPED_TRACE(placeholder);
        TempRoot root;
        StandIn::resetAll();
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add();\n"
            "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n"
            "f.contents = 'ab cd';\n")));
        ASSERT_TRUE(StandIn::runExtendScript(TableScripts::tableScript(
            frame, QStringLiteral("Spread0TxtFrame10"), 2, table(1, 1, 1), QString(), placeholder)));
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        EXPECT_EQ(model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
                  QStringLiteral("ab") + QChar(0x16) + QLatin1String(placeholder ? "cd" : " cd"));
        StandIn::resetAll();
    }
}

// A cell text the table refuses (a cell the table does not have) is not lost
// in silence: its script still gives the cell what else it can, then fails
// naming the text, so the run counts a refused step whose log line names the
// cell texts of the table; a text the cell takes fails nothing.
TEST_F(TableWriter, ACellTextTheTableRefusesFailsItsScriptNamingTheText)
{
    TempRoot root;
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n"
        "f.contents = 'ab';\n")));
    const TableScripts::Frame frame{false, 0, 0, QStringLiteral("Spread0TxtFrame1")};
    const TableScripts::Target target(QStringLiteral("Spread0TxtFrame10"));
    ASSERT_TRUE(StandIn::runExtendScript(TableScripts::tableScript(frame, target, 1, table(5, 1, 1))));

    tableRowColumn::cellformat own;
    own.fillTint = QStringLiteral("40");
    const QString kept = QStringLiteral("Kept\r\nwords"); // its line break after the return too
    EXPECT_TRUE(StandIn::runExtendScript(TableScripts::cellScript(frame, target, 0, &kept, own)));
    const QString text = QStringLiteral("Quarterly figures\rfor the north");
    const QString refused = TableScripts::cellScript(frame, target, 3, &text, own);
    QString error;
    EXPECT_FALSE(StandIn::runExtendScript(refused, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The text \"Quarterly figures for the north\" of cell 3 of table "
                                                "Spread0TxtFrame10 was not written: ")))
        << error.toStdString();
    EXPECT_EQ(ScriptBridge::refusalEffect(refused),
              QStringLiteral("The cell texts of a table in frame Spread0TxtFrame1 could not be written"));

    const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({kept}));
    StandIn::resetAll();
}

// The texts kept after a table once it is made go in where a paragraph
// begins, a line feed after a return as a forced line break; where the
// story's text is not as the writer counted it (no return before the place,
// or the story not ending where it is said to), the script makes nothing and
// fails, and the run's log names what was not written. At the end of a
// cell's text they follow what the cell holds.
TEST_F(TableWriter, TextsKeptAfterATableGoInOnlyWhereTheWriterCountedThem)
{
    const TableScripts::Frame frame{false, 0, 0, QStringLiteral("Spread0TxtFrame1")};
    const struct {
        const char *what;
        qint64 position;
        bool atEnd;
        QString text;
        QString story; // empty: refused, the story as it was
    } cases[] = {
        {"after the first paragraph", 6, false, QStringLiteral("one\r\ntwo\rthree\r"),
         QStringLiteral("ab cd\rone\r\ntwo\rthree\ref")},
        {"inside a paragraph", 3, false, QStringLiteral("one\r"), QString()},
        {"past the story", 40, false, QStringLiteral("one\r"), QString()},
        {"at the story's end", 8, true, QStringLiteral("\rone"), QStringLiteral("ab cd\ref\rone")},
        {"short of the story's end", 7, true, QStringLiteral("\rone"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot root;
        StandIn::resetAll();
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add();\n"
            "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n"
            "f.contents = 'ab cd\\ref';\n")));
        const QString script = TableScripts::keptTextsScript(frame, QString(), c.position, c.text, c.atEnd);
        QString error;
        EXPECT_EQ(StandIn::runExtendScript(script, &error), !c.story.isEmpty()) << error.toStdString();
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        EXPECT_EQ(model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
                  c.story.isEmpty() ? QStringLiteral("ab cd\ref") : c.story);
        if (c.story.isEmpty())
            EXPECT_EQ(ScriptBridge::refusalEffect(script),
                      QStringLiteral("The texts of table cells kept after their table in frame Spread0TxtFrame1 could "
                                     "not be written"));
        StandIn::resetAll();
    }

    TempRoot root;
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\n"
        "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n"
        "f.contents = 'ab';\n")));
    const TableScripts::Target target(QStringLiteral("Spread0TxtFrame10"));
    ASSERT_TRUE(StandIn::runExtendScript(TableScripts::tableScript(frame, target, 1, table(5, 1, 2))));
    const QString first = QStringLiteral("x");
    ASSERT_TRUE(StandIn::runExtendScript(TableScripts::cellScript(frame, target, 0, &first, {})));
    EXPECT_TRUE(StandIn::runExtendScript(TableScripts::keptTextsScript(
        frame, TableScripts::cellHolder(TableScripts::address(target), 0), -1, QStringLiteral("\rone\rtwo"))));
    const QJsonArray tables = tableList(QJsonDocument::fromJson(StandIn::documentJson()).object());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.at(0).toObject().value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x\rone\rtwo"), QString()}));
    StandIn::resetAll();
}

// Texts no cell of the made table can hold that the story reader did not
// keep in the story's text (past the table's last cell; in cells after
// merges that were lost) are kept there once the table is made, a paragraph
// each after the table's paragraph, and the note says so.
TEST_F(TableWriter, CellTextsTheStoryDidNotKeepAreKeptAfterTheTableOnceItIsMade)
{
    const struct {
        const char *what;
        quint32 rows;
        quint32 mergesLost;
        QStringList texts;
        QString story;
        QString note;
    } cases[] = {
        {"past the last cell", 1, 0, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("extra words\r")},
         QStringLiteral("cd\rextra words"),
         QStringLiteral("1 cell text of table Spread0TxtFrame10 is kept in the story's text right after the table, a "
                        "paragraph each: the table has 2 cells. They held: \"extra words\" (11 characters).")},
        {"after lost merges", 2, 1,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("unsure c"), QStringLiteral("unsure d")},
         QStringLiteral("cd\runsure c\runsure d"),
         QStringLiteral("The 2 cells from row 2 on could not be placed: they are left empty and their 2 texts kept "
                        "in the story's text right after the table, in their stored order, no cell given another's "
                        "text.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot root;
        StandIn::resetAll();
        run = true;
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add();\n"
            "var f = d.spreads.item(0).textFrames.add(); f.name = 'Spread0TxtFrame1';\n"
            "f.contents = 'ab cd';\n")));
        Sp = 0;
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        const int before = StandIn::scriptsFailed();
        tableRowColumn t = table(5, c.rows, 2);
        t.mergesLost = c.mergesLost;
        t.mergeCount = c.mergesLost;
        t.sureCells = 2;
        t.unsureFromRow = 1;
        reader.tableList = {t};
        reader.repairNotes.clear();
        reader.writtenStory = StoryText::Written(QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd"));
        ReadRecords::AnchoredWalkState walk;
        walk.story = &reader.writtenStory;
        walk.storyLength = 5;
        reader.WriteTextTable(anchored(5, 2, c.texts), walk);

        EXPECT_EQ(StandIn::scriptsFailed() - before, 0) << scriptsText().toStdString();
        const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
        EXPECT_EQ(model.value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text"))
                      .toString()
                      .toStdString(),
                  (QStringLiteral("ab") + QChar(0x16) + c.story).toStdString());
        EXPECT_EQ(walk.storyLength, 5 + c.story.size() - 2);
        const QStringList notes = reader.repairNotes.texts();
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.first().contains(c.note)) << notes.first().toStdString();
        StandIn::resetAll();
    }
}
