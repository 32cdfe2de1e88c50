// Bookmarks nested in one another deeper than the repair nests them, all
// named alike, the last naming the first again, repaired whole into the
// stand-in in both byte orders: every bookmark is made once, the ring ends
// and is named, and the bookmarks renamed because another beside them has
// their name are named together in one note with their count.
#include "layout/PageItemDocument.h"
#include "links/BookmarkRecords.h"
#include "support/HeadlessRepair.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class NestedBookmarks : public ::testing::TestWithParam<DocumentBuilder::Order> {
protected:
    DocumentBuilder b{GetParam()};
};

TEST_P(NestedBookmarks, ARingOfAlikeBookmarksIsMadeOnceAndNamedInAFewNotes)
{
    constexpr quint32 first = 0x1000;
    constexpr int count = 70; // 64 deep, the 7 from the 63rd on beside one another
    BookmarkRecords::root(b, {first});
    for (int i = 0; i < count; ++i)
        BookmarkRecords::bookmark(b, first + quint32(i), "Mark", 0,
                                  {i + 1 < count ? first + quint32(i) + 1 : first});
    PageItemDocument::onePageSpread(b, 0x300, {});
    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, b.build());
    QStringList log;
    for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
        log << line.toString();
    const std::string all = log.join('\n').toStdString();

    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(), 0) << all;
    const QJsonArray made = r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("bookmarks")).toArray();
    ASSERT_EQ(made.size(), count) << all;
    QStringList deepest;
    for (const QJsonValue &v : made)
        if (v.toObject().value(QStringLiteral("level")).toInt() == 63)
            deepest << v.toObject().value(QStringLiteral("name")).toString();
    EXPECT_EQ(deepest, QStringList({QStringLiteral("Mark"), QStringLiteral("Mark 2"), QStringLiteral("Mark 3"),
                                    QStringLiteral("Mark 4"), QStringLiteral("Mark 5"), QStringLiteral("Mark 6"),
                                    QStringLiteral("Mark 7")}))
        << all;

    EXPECT_TRUE(log.filter(QStringLiteral("is rebuilt as")).isEmpty()) << all;
    EXPECT_EQ(log.filter(QStringLiteral("6 bookmarks named \"Mark\" are rebuilt under names with a number (\"Mark 2\", "
                                        "\"Mark 3\", \"Mark 4\", \"Mark 5\", \"Mark 6\", ...): another bookmark beside "
                                        "each has its name."))
                  .size(),
              1)
        << all;
    EXPECT_EQ(log.filter(QStringLiteral("The bookmark \"Mark\" (record %1) names a bookmark it is nested in as nested in "
                                        "it: the ring ends there, and each bookmark of it is made once.")
                             .arg(first + count - 1))
                  .size(),
              1)
        << all;
}

INSTANTIATE_TEST_SUITE_P(BothOrders, NestedBookmarks,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));

} // namespace
