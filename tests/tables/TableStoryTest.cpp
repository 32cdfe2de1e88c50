// A story that holds tables, as documents store it, read and rebuilt through
// the stand-in: the main text holds each table as its character and one
// continuation per further body row; the cells' texts follow the main text,
// each closed by a paragraph end; a table anchored in a cell's text lies
// past the main text. The rebuilt story holds the table once, at its place,
// and the inner table sits in its cell.
#include "stories/StoryTestFixture.h"

#include "InDesignStandIn.h"
#include "script/ScriptBridge.h"
#include "support/HyperlinkSummary.h"
#include "support/TableSummary.h"
#include "support/TempRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class TableStory : public StoryFixture {
protected:
    static constexpr quint32 ClassTable = 0xB651;
    static constexpr quint32 ChainNext = 0x11613;
    // A table record of its grid alone: rows, columns, header rows and its
    // merged areas {row, column, rows, columns}.
    QByteArray table(quint32 rows, quint32 columns, quint32 header = 0,
                     const QList<QVector<quint32>> &merges = {}) const
    {
        QByteArray grid = u32(rows) + u32(columns) + u32(header) + u32(0) + u32(quint32(merges.size()));
        for (const QVector<quint32> &m : merges)
            for (quint32 v : m)
                grid += u32(v);
        return rec(46600, grid);
    }
    void startStandIn()
    {
        StandIn::resetAll();
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
            "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5';\n")));
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts.append(s);
            return StandIn::runExtendScript(s);
        });
    }
    // Reads and rebuilds the story of record `id` through the stand-in: no
    // script may fail, nothing is noted; the rebuilt document's model.
    QJsonObject rebuilt(quint32 id)
    {
        TempRoot root;
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        readStory({id});
        ScriptBridge::setRecorder(nullptr);
        EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(reader().repairNotes.isEmpty()) << reader().repairNotes.join(QLatin1Char('\n')).toStdString();
        return QJsonDocument::fromJson(StandIn::documentJson()).object();
    }
    // The anchored object: a record naming its table.
    QByteArray tableAnchor(quint32 tableId) const { return rec(ChainNext, u32(tableId)); }
};
VK_BOTH_BYTE_ORDERS(TableStory);

} // namespace

TEST_P(TableStory, TablesComeBackInTheirStoryAndInsideTheirCell)
{
    // "ab", a 2 x 2 table of two body rows, "cd". Its cells: "x", the inner
    // 1 x 2 table, empty, "y"; the inner table's cells: "p", "q".
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    const QByteArray cells = QByteArray("x\r") + char(0x16) + QByteArray("\r\ry\rp\rq\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(6),
                                    objectEntry(ClassTable, 89)})
                   + textLengths({{7, 40}, {2, 100}, {2, 100}, {1, 100}, {2, 100}, {2, 101}, {2, 101}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(89, 0x610, tableAnchor(101));
    b.record(100, ClassTable, table(2, 2));
    b.record(101, ClassTable, table(1, 2));

    const QJsonObject model = rebuilt(40);
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\r"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject outer = tables.at(0).toObject();
    EXPECT_EQ(outer.value(QStringLiteral("position")).toInt(), 2);
    EXPECT_EQ(outer.value(QStringLiteral("rows")).toInt(), 2);
    EXPECT_EQ(outer.value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x"), QString(QChar(0x16)), QString(), QStringLiteral("y")}));
    const QJsonArray nested = nestedTableList(model);
    ASSERT_EQ(nested.size(), 1);
    const QJsonObject inner = nested.at(0).toObject();
    EXPECT_EQ(inner.value(QStringLiteral("table")).toInt(), 0);
    EXPECT_FALSE(inner.value(QStringLiteral("in_nested")).toBool());
    EXPECT_EQ(inner.value(QStringLiteral("cell")).toInt(), 1);
    EXPECT_EQ(inner.value(QStringLiteral("position")).toInt(), 0);
    EXPECT_EQ(inner.value(QStringLiteral("cells")).toArray(), QJsonArray({QStringLiteral("p"), QStringLiteral("q")}));
    StandIn::resetAll();
}

// A 3 x 4 table with a header row, a merge within row 1 and a 2 x 2 merge:
// the document keeps one text per cell of the merged table (eight), which
// come back in those cells.
TEST_P(TableStory, CellTextsGoToTheCellsOfTheMergedTable)
{
    const QByteArray main = QByteArray(1, char(0x16)) + char(0x17) + QByteArray("\r");
    QByteArray cells;
    QList<std::pair<quint32, quint32>> lengths = {{3, 40}};
    for (int i = 0; i < 8; ++i) {
        cells += "c" + QByteArray::number(i) + "\r";
        lengths.append({3, 100});
    }
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({objectEntry(ClassTable, 88), lengthEntry(2)}) + textLengths(lengths)
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(3, 4, 1, {{1, 0, 1, 2}, {1, 2, 2, 2}}));

    TempRoot root;
    startStandIn();
    const int failedBefore = StandIn::scriptsFailed();
    readStory({40});
    ScriptBridge::setRecorder(nullptr);

    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject t = tables.at(0).toObject();
    EXPECT_EQ(t.value(QStringLiteral("header_rows")).toInt(), 1);
    EXPECT_EQ(t.value(QStringLiteral("merges")).toInt(), 2);
    // The grid, row by row: a merged area's text at its first cell.
    EXPECT_EQ(t.value(QStringLiteral("cells")).toArray(),
              QJsonArray({"c0", "c1", "c2", "c3", "c4", "", "c5", "", "c6", "c7", "", ""}));
    StandIn::resetAll();
}

// A text hyperlink whose range lies in a cell's text (its range counts the
// story's stored characters, cells after the main text) is made on that
// cell's characters: on the story's, it named characters the story does not
// have, and InDesign refused the whole hyperlink.
TEST_P(TableStory, ATextHyperlinkInACellIsMadeInThatCell)
{
    // "ab", a 1 x 2 table, "c". Cells: "one\r" at 5, "see link\r" at 9.
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("c\r");
    const QByteArray cells = QByteArray("one\rsee link\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(2)})
                   + textLengths({{5, 40}, {4, 100}, {9, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)), part(quint32(cells.size()), latin1(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(1, 2));

    TempRoot root;
    startStandIn();
    const int failedBefore = StandIn::scriptsFailed();
    readStory({40});
    hyperlink inCell, inStory;
    inCell.destination = QStringLiteral("http://example.org/");
    inCell.textSourceStart = 13; // "link"
    inCell.textSourceLength = 4;
    inStory.destination = QStringLiteral("http://example.org/ab");
    inStory.textSourceStart = 0; // "ab"
    inStory.textSourceLength = 2;
    reader().textHyperlinks = {inCell, inStory};
    reader().CreateHyperlink();
    ScriptBridge::setRecorder(nullptr);

    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    const QJsonArray links = hyperlinkList(QJsonDocument::fromJson(StandIn::documentJson()).object());
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(0).toObject().value(QStringLiteral("source_text")).toString(), QStringLiteral("link"));
    EXPECT_EQ(links.at(1).toObject().value(QStringLiteral("source_text")).toString(), QStringLiteral("ab"));
    StandIn::resetAll();
}

// A table that runs from one threaded frame into the next, as documents store
// it: the story keeps the table once (its character, a continuation for each
// further body row, the cells' texts after the main text), and anchors the
// table again at the continuation of the first row that lies in the later
// frame, both anchors naming the same table. The table comes back once, whole,
// with every cell's text; the cells of the later rows come from the second
// part of the stored text.
TEST_P(TableStory, ATableRunningIntoALaterFrameComesBackOnceWhole)
{
    // "ab", a 3 x 2 table whose rows 2 and 3 lie in the later frame, "cd".
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + char(0x17) + QByteArray("cd\r");
    const QByteArray first = QByteArray("r1a\rr1b\r");
    const QByteArray later = QByteArray("r2a\rr2b\rr3a\rr3b\r");
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), objectEntry(ClassTable, 90),
                                    lengthEntry(4)})
                   + textLengths({{8, 40}, {4, 100}, {4, 100}, {4, 100}, {4, 100}, {4, 100}, {4, 100}})
                   + storyText({part(quint32(main.size() + first.size()), latin1(main + first)),
                                part(quint32(later.size()), latin1(later))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(90, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(3, 2));

    const QJsonObject model = rebuilt(40);
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("ab") + QChar(0x16) + QStringLiteral("cd\r"));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject t = tables.at(0).toObject();
    EXPECT_EQ(t.value(QStringLiteral("position")).toInt(), 2);
    EXPECT_EQ(t.value(QStringLiteral("rows")).toInt(), 3);
    EXPECT_EQ(t.value(QStringLiteral("cells")).toArray(), QJsonArray({"r1a", "r1b", "r2a", "r2b", "r3a", "r3b"}));
    StandIn::resetAll();
}

// A text frame anchored in a table cell, as documents store it: the cell's
// text holds the anchor character, the anchored-object list names the frame's
// object past the main text (where the cells' texts lie), and the frame's
// story names the frame. The frame comes back in that cell at its anchor,
// with its story written into it, a table of its own included.
TEST_P(TableStory, AFrameAnchoredInACellComesBackInThatCellWithItsStory)
{
    // "ab", a 2 x 2 table, "cd". Cells: "x", "p<anchor>q", empty, "y"; the
    // anchor (stored position 10) holds a frame whose story is "Inner " and
    // a 1 x 1 table whose cell reads "z".
    const QByteArray main = QByteArray("ab") + char(0x16) + char(0x17) + QByteArray("cd\r");
    QVector<quint16> cells;
    for (const QChar c : QStringLiteral("x\rp") + QChar(0xFFFC) + QStringLiteral("q\r\ry\r"))
        cells.append(c.unicode());
    b.record(40, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(2), objectEntry(ClassTable, 88), lengthEntry(7),
                                    objectEntry(0x262, 70)})
                   + textLengths({{7, 40}, {2, 100}, {4, 100}, {1, 100}, {2, 100}})
                   + storyText({part(quint32(main.size()), latin1(main)),
                                part(quint32(cells.size()), utf16(cells))})));
    b.record(88, 0x610, tableAnchor(100));
    b.record(100, ClassTable, table(2, 2));
    // The anchored object lists the spline that holds the frame; the frame's
    // story names the frame.
    b.record(70, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(71)));
    b.record(71, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(72)));
    b.record(72, 0x1F11, rec(0x999, zeros(8)));
    const QByteArray inner = QByteArray("Inner ") + char(0x16) + QByteArray("\rz\r");
    b.record(80, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(6), objectEntry(ClassTable, 89)})
                   + textLengths({{8, 80}, {2, 101}})
                   + storyText({part(quint32(inner.size()), latin1(inner))}) + u32(0x29F) + zeros(4) + u32(72)));
    b.record(89, 0x610, tableAnchor(101));
    b.record(101, ClassTable, table(1, 1));

    const QJsonObject model = rebuilt(40);
    EXPECT_TRUE(reader().storiesWritten.contains(80));
    const QJsonArray tables = tableList(model);
    ASSERT_EQ(tables.size(), 2);
    const QJsonObject outer = tables.at(0).toObject();
    EXPECT_EQ(outer.value(QStringLiteral("position")).toInt(), 2);
    // The frame took its anchor's placeholder: the cell reads "p", the
    // frame's anchor, "q".
    EXPECT_EQ(outer.value(QStringLiteral("cells")).toArray(),
              QJsonArray({QStringLiteral("x"), QStringLiteral("p") + QChar(0xFFFC) + QStringLiteral("q"), QString(),
                          QStringLiteral("y")}));
    EXPECT_EQ(tables.at(1).toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({QStringLiteral("z")}));
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var c = app.activeDocument.spreads.item(2).textFrames.item('Spread2TxtFrame5').parentStory.tables.item(0)"
        ".cells.item(1);\n"
        "if (c.textFrames.length != 1) throw new Error('frames: ' + c.textFrames.length);\n"
        "var a = c.textFrames.item(0);\n"
        "if (a.parent.index != 1) throw new Error('anchor at ' + a.parent.index);\n"
        "if (a.parentStory.contents != 'Inner \\u0016\\r') throw new Error('text: ' + escape(a.parentStory.contents));\n"
        "if (a.parentStory.tables.item(0).cells.item(0).contents != 'z') throw new Error('inner table');\n"),
        &error)) << error.toStdString();
    StandIn::resetAll();
}
