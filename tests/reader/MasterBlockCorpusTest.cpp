// The master spreads and spreads of the real documents the reader supports,
// walked through the master and page content readers as indd-report does:
// every spread yields its pages, and where an IDML export shows the document,
// the page counts, page size, margins and columns agree with it.
#include "support/CorpusTest.h"
#include "tools/indd-report/SpreadsReport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Each document goes through reportDocument with the spreads section alone, and the JSON that
// comes back is checked twice. The first pass holds it against its own counts and wants at least
// one page per spread. The second pass needs a companion from the truth file beside the document:
// comparePages then walks the read spreads and the expected ones in step, once for spreads and
// once for masters. A document without such a companion ends after the first pass.
const QString kCorpus = CorpusIndex::root();

// The IDML entry of the document's truth file, when there is one.
QJsonObject idmlTruth(const QString &document)
{
    // The list holds paths relative to the corpus root, so the full path is cut down before the
    // lookup. A listed document is never compared with its truth file.
    if (CorpusIndex::otherRevisions().contains(QDir(kCorpus).relativeFilePath(document)))
        return QJsonObject();
    QString truthPath = document;
    truthPath.replace(QRegularExpression(QStringLiteral("\\.indd$")), QStringLiteral(".truth.json"));
    QFile f(truthPath);
    if (!f.open(QIODevice::ReadOnly))
        return QJsonObject();
    // A file that does not parse, or one without "companions", gives an empty array here, so it
    // ends in the same empty object as a missing file.
    const QJsonArray companions = QJsonDocument::fromJson(f.readAll()).object().value("companions").toArray();
    for (const QJsonValue &c : companions) {
        if (c.toObject().contains("spread_pages"))
            return c.toObject();
    }
    return QJsonObject();
}

double number(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

void comparePages(const QJsonArray &read, const QJsonArray &truth, double width, double height,
                  const char *what)
{
    // A failed ASSERT leaves only this function, so the caller still compares the masters after
    // the spreads differ. The sizes must match before the loop uses one index for both arrays.
    ASSERT_EQ(read.size(), truth.size()) << what;
    for (int s = 0; s < read.size(); ++s) {
        const QJsonArray pages = read.at(s).toObject().value("pages").toArray();
        const QJsonArray expected = truth.at(s).toArray();
        ASSERT_EQ(pages.size(), expected.size()) << what << " spread " << s;
        for (int p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(testing::Message() << what << " spread " << s << " page " << p);
            const QJsonObject page = pages.at(p).toObject();
            const QJsonArray bounds = page.value("bounds").toArray();
            // Bounds run left, top, right, bottom, so entries 2 and 0 give the width: 244.8 - 7.2
            // = 237.6.
            EXPECT_NEAR(bounds.at(2).toDouble() - bounds.at(0).toDouble(), width, 0.01);
            EXPECT_NEAR(bounds.at(3).toDouble() - bounds.at(1).toDouble(), height, 0.01);
            const QJsonObject margins = expected.at(p).toObject().value("margins").toObject();
            const QJsonObject m = page.value("margins").toObject();
            EXPECT_NEAR(m.value("top").toDouble(), number(margins.value("Top")), 0.01);
            EXPECT_NEAR(m.value("bottom").toDouble(), number(margins.value("Bottom")), 0.01);
            EXPECT_NEAR(m.value("left").toDouble(), number(margins.value("Left")), 0.01);
            EXPECT_NEAR(m.value("right").toDouble(), number(margins.value("Right")), 0.01);
            EXPECT_EQ(page.value("columns").toInt(), int(number(margins.value("ColumnCount"))));
            EXPECT_NEAR(page.value("gutter").toDouble(), number(margins.value("ColumnGutter")), 0.01);
        }
    }
}

class SpreadsCorpus : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(SpreadsCorpus, EverySpreadYieldsItsPagesAsTheExportShowsThem)
{
    SKIP_WITHOUT_CORPUS();
    const QString path = kCorpus + QLatin1Char('/') + QString::fromStdString(GetParam());
    ASSERT_TRUE(QFile::exists(path));
    const QJsonObject report = IndexReport::reportDocument(path, nullptr, {SpreadsReport::section});
    // Missing keys read as empty arrays and 0, so a report that failed would otherwise pass the
    // count checks below as 0 == 0.
    ASSERT_EQ(report.value("outcome").toString(), QStringLiteral("indexed"));

    const QJsonArray masters = report.value("master_spreads_read").toArray();
    const QJsonArray spreads = report.value("spreads").toArray();
    const QJsonObject counts = report.value("counts").toObject();
    EXPECT_EQ(masters.size(), counts.value("master_spreads").toInt());
    EXPECT_EQ(spreads.size(), counts.value("spreads").toInt());
    for (const QJsonValue &s : spreads) {
        EXPECT_FALSE(s.toObject().contains("unread"));
        EXPECT_GE(s.toObject().value("pages").toArray().size(), 1);
    }
    for (const QJsonValue &m : masters)
        EXPECT_GE(m.toObject().value("pages").toArray().size(), 1);

    const QJsonObject truth = idmlTruth(path);
    if (truth.isEmpty())
        return;
    // One page size serves the whole document, so every page of the spreads and the masters is
    // held against the same width and height.
    const QJsonObject preference = truth.value("document_preference").toObject();
    const double width = number(preference.value("PageWidth"));
    const double height = number(preference.value("PageHeight"));
    comparePages(spreads, truth.value("spread_pages").toArray(), width, height, "spreads");
    comparePages(masters, truth.value("master_spread_pages").toArray(), width, height, "master spreads");
}

INSTANTIATE_TEST_SUITE_P(Documents, SpreadsCorpus, ::testing::ValuesIn(CorpusIndex::params(CorpusIndex::indexedDocumentParams())),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so "a/b-1.indd" becomes "a_b_1_indd". The cast keeps bytes
                             // above 127 from reaching isalnum as negative values.
                             std::string name = info.param;
                             for (char &c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });
