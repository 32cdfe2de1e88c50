// Hyperlinks of real documents: what the repair rebuilds against what the
// documents' exports show. The IDML exports count hyperlinks and their URL
// destinations; one resume has only its PDF, whose link annotations name
// twelve URLs, each on the text the document links.
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"
#include "tools/indd-report/IndexReport.h"
#include "tools/indd-report/LinkRecordsReport.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QStringList>

namespace {

QJsonArray rebuiltHyperlinks(const QString &document)
{
    const HeadlessRepair::Report r =
        HeadlessRepair::repair(RepairRun::Mode::Preview, CorpusIndex::root() + QLatin1Char('/') + document);
    return r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("hyperlinks")).toArray();
}

std::vector<std::string> documentsWithIdml()
{
    std::vector<std::string> out;
    for (const CorpusIndex::Truth &t : CorpusIndex::supportedTruths())
        if (!CorpusIndex::companion(t.document, QStringLiteral("idml")).isEmpty())
            out.push_back(t.document.toStdString());
    return CorpusIndex::params(out);
}

class HyperlinkCorpus : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(HyperlinkCorpus, AsManyHyperlinksAsTheExportHolds)
{
    SKIP_WITHOUT_CORPUS();
    const QString document = QString::fromStdString(GetParam());
    const QJsonObject idml = CorpusIndex::companion(document, QStringLiteral("idml"));
    const QJsonArray links = rebuiltHyperlinks(document);
    int urls = 0;
    for (const QJsonValue &v : links)
        urls += v.toObject().value(QStringLiteral("destination")).toString() == QLatin1String("url");
    EXPECT_EQ(links.size(), idml.value(QStringLiteral("hyperlinks")).toInt());
    EXPECT_EQ(urls, idml.value(QStringLiteral("hyperlink_url_destinations")).toInt());
}

INSTANTIATE_TEST_SUITE_P(Documents, HyperlinkCorpus, ::testing::ValuesIn(documentsWithIdml()));

TEST(HyperlinkCorpusPdf, TheResumeLinksEveryUrlOfItsPdfOnItsText)
{
    SKIP_WITHOUT_CORPUS();
    const QJsonArray links = rebuiltHyperlinks(QStringLiteral("arnavk-Resume/Resume.indd"));
    // The URLs of the PDF's link annotations.
    const QSet<QString> pdf = {
        "mailto:arnavkumar24%40gmail.com?subject=", "mailto:arnav1%40e.ntu.edu.sg?subject=",
        "http://github.com/radzinzki", "http://sg.linkedin.com/in/arnavkumar24/", "http://arnavkumar.com",
        "http://bit.ly/1fBUkXG", "https://github.com/radzinzki/Twitter-Visualiser", "https://github.com/radzinzki/NLP",
        "http://bit.ly/1asoybb", "https://github.com/twitter/twitter-cldr-js", "http://bit.ly/1coxvWi",
        "https://github.com/radzinzki/Pebble-MusicTweeter"};
    QSet<QString> rebuilt;
    int onTheirText = 0;
    for (const QJsonValue &v : links) {
        const QJsonObject h = v.toObject();
        EXPECT_EQ(h.value(QStringLiteral("source")).toString(), QStringLiteral("text"));
        rebuilt.insert(h.value(QStringLiteral("target")).toString());
        // The link's text is its name where the document named it after the
        // text (the last character of the range included).
        const QString name = h.value(QStringLiteral("name")).toString();
        onTheirText += name.compare(h.value(QStringLiteral("source_text")).toString(), Qt::CaseInsensitive) == 0;
    }
    EXPECT_EQ(links.size(), 12);
    EXPECT_EQ(rebuilt, pdf);
    EXPECT_GE(onTheirText, 8);
}

// The resumes keep a table of links in their root records, and their URL
// destinations in another order than their hyperlinks: each rebuilt link
// goes to the URL destination its key names, hidden from the panel as that
// destination is (the destination stored after a hyperlink is another
// link's, and half of their flags differ).
TEST(HyperlinkCorpusKeys, EveryUrlLinkTakesTheDestinationItsKeyNames)
{
    SKIP_WITHOUT_CORPUS();
    for (const char *document : {"arnavk-Resume/Resume.indd", "liber145-CV/CV_PhD.indd", "liber145-CV/CV_PhD_11pt.indd",
                                 "liber145-CV/cv.indd"}) {
        SCOPED_TRACE(document);
        const QString path = CorpusIndex::root() + QLatin1Char('/') + QLatin1String(document);
        const QJsonObject records = IndexReport::reportDocument(path, nullptr, {LinkRecordsReport::section})
                                        .value(QStringLiteral("link_records")).toObject();
        EXPECT_TRUE(records.value(QStringLiteral("table_read")).toBool());
        QHash<QString, QJsonObject> byName;
        for (const QJsonValue &v : records.value(QStringLiteral("links")).toArray())
            byName.insert(v.toObject().value(QStringLiteral("name")).toString(), v.toObject());
        const QJsonArray links = rebuiltHyperlinks(QLatin1String(document));
        ASSERT_EQ(links.size(), records.value(QStringLiteral("hyperlink_records")).toInt());
        for (const QJsonValue &v : links) {
            const QJsonObject made = v.toObject();
            const QJsonObject stored = byName.value(made.value(QStringLiteral("name")).toString());
            SCOPED_TRACE(made.value(QStringLiteral("name")).toString().toStdString());
            EXPECT_EQ(stored.value(QStringLiteral("destination_class")).toString(), QStringLiteral("0x13506"));
            EXPECT_EQ(made.value(QStringLiteral("target")), stored.value(QStringLiteral("url")));
            EXPECT_EQ(made.value(QStringLiteral("hidden")), stored.value(QStringLiteral("hidden")));
        }
    }
}

// The book chapter's ten cross-references in the format "Paragraph Number"
// go to the captions their anchors mark ("Table 5.4" to the caption of that
// table): each anchor comes back as the paragraph destination the records
// name, one for each table or figure, and none as a bookmark the document
// never had.
TEST(HyperlinkCorpusChapter, EveryCrossReferenceReachesTheParagraphItsAnchorMarks)
{
    SKIP_WITHOUT_CORPUS();
    const QString path = CorpusIndex::root() + QStringLiteral("/lugoga-msp-scoping/chapter5.indd");
    ASSERT_TRUE(QFile::exists(path)) << "the corpus lacks chapter5.indd";
    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
    const QJsonObject document = r.json.value(QStringLiteral("document")).toObject();
    const QJsonArray xrefs = document.value(QStringLiteral("cross_references")).toArray();
    ASSERT_EQ(xrefs.size(), 10);
    QHash<QString, QString> targetOf; // source text -> destination name
    QSet<QString> captions;
    for (const QJsonValue &v : xrefs) {
        const QJsonObject x = v.toObject();
        const QString source = x.value(QStringLiteral("source_text")).toString();
        const QString target = x.value(QStringLiteral("target")).toString();
        EXPECT_EQ(x.value(QStringLiteral("destination")).toString(), QStringLiteral("paragraph")) << qPrintable(source);
        EXPECT_TRUE(target.startsWith(QLatin1String("Anchor"))) << qPrintable(target);
        EXPECT_EQ(targetOf.value(source, target), target) << "one table, one anchor: " << qPrintable(source);
        targetOf.insert(source, target);
        captions.insert(x.value(QStringLiteral("destination_text")).toString());
    }
    // Table 5.1 to 5.6 and Figure 5.1, each to a caption of its own.
    EXPECT_EQ(targetOf.size(), 7);
    EXPECT_EQ(QSet<QString>(targetOf.begin(), targetOf.end()).size(), 7);
    EXPECT_TRUE(captions.contains(QStringLiteral("Lead research agencies for the URT"))) << qPrintable(QStringList(captions.values()).join('|'));
    EXPECT_TRUE(document.value(QStringLiteral("bookmarks")).toArray().isEmpty());
    EXPECT_TRUE(r.outcome.logTexts().filter(QStringLiteral("without its destination")).isEmpty());
}
