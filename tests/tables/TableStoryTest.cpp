// A story that holds tables, as documents store it, read and rebuilt through
// the stand-in: the main text holds each table as its character and one
// continuation per further body row; the cells' texts follow the main text,
// each closed by a paragraph end; a table anchored in a cell's text lies
// past the main text. The rebuilt story holds the table once, at its place,
// and the inner table sits in its cell.
#include "stories/StoryTestFixture.h"

#include "InDesignStandIn.h"
#include "script/ScriptBridge.h"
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
    // A table record of its grid alone.
    QByteArray table(quint32 rows, quint32 columns) const
    {
        return rec(46600, u32(rows) + u32(columns) + zeros(8) + u32(0));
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

    TempRoot root;
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
        "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5';\n")));
    ScriptBridge::setRecorder([this](const QString &s) {
        scripts.append(s);
        return StandIn::runExtendScript(s);
    });
    const int failedBefore = StandIn::scriptsFailed();
    readStory({40});
    ScriptBridge::setRecorder(nullptr);

    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reader().repairNotes.isEmpty()) << reader().repairNotes.join(QLatin1Char('\n')).toStdString();
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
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
