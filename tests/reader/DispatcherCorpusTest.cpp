// The tagged-record walk over every block of the real documents the reader
// supports: nothing crashes, no record of a page item or page claims more
// than its block holds, no walk has to be cut off, and the handlers meet what
// real frames and pages carry.
#include "support/CorpusTest.h"
#include "tools/indd-report/DispatcherReport.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const QString kCorpus = CorpusIndex::root();

class DispatcherCorpus : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(DispatcherCorpus, EveryBlockIsWalkedWithinItself)
{
    SKIP_WITHOUT_CORPUS();
    const QString path = kCorpus + QLatin1Char('/') + QString::fromStdString(GetParam());
    ASSERT_TRUE(QFile::exists(path));
    DispatcherReport::Result result;
    const QJsonObject report =
        IndexReport::reportDocument(path, nullptr, {DispatcherReport::section(&result)});
    ASSERT_EQ(report.value("outcome").toString(), QStringLiteral("indexed"));

    EXPECT_GT(result.blocks, 0u);
    EXPECT_GT(result.objectRecords(), 0u);
    // No record of a page item or page claims more than its block holds. (In
    // content joined from the pieces of a split block a record can run past
    // what the join found: the walk stops there, counted apart.)
    EXPECT_EQ(result.oversizedRecords(), 0u) << QJsonDocument(report.value("walk").toObject()).toJson().constData();
    EXPECT_EQ(result.refusedNestedWalks, 0u);
    EXPECT_EQ(result.appearanceEntryMismatches, 0u);
    // Every document has pages and page items with transforms.
    EXPECT_GT(result.handlers.value("pagePosition"), 0u);
    EXPECT_GT(result.handlers.value("pageSize"), 0u);
    EXPECT_GT(result.handlers.value("transform"), 0u);
    EXPECT_GT(result.handlers.value("pathGeometry"), 0u);
    for (const QString &key : QStringList{"tags", "handlers", "unknown_tags", "walk"})
        EXPECT_TRUE(report.contains(key)) << key.toStdString();
    EXPECT_FALSE(bProsStop);
}

INSTANTIATE_TEST_SUITE_P(Documents, DispatcherCorpus, ::testing::ValuesIn(CorpusIndex::params(CorpusIndex::indexedDocumentParams())),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             for (char &c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });
