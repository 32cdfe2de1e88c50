// The stories of real documents rebuilt through the InDesign stand-in,
// measured against the document's truth file: the share of the truth's story
// characters found in the rebuilt stories (a truth story counts as found when
// one rebuilt story holds its whole text, as raw recovery's measure counts
// it; a PDF truth counts the characters of its words), each story in a frame
// of its own, and the paragraphs' styles among the truth's.
#include "support/CorpusIndex.h"
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Supported documents with an IDML or PDF truth.
const std::vector<std::string> kDocuments = {
    "Starou-SimpleIDML/4-pages.indd",
    "Starou-SimpleIDML/4-pages-layers-with-guides.indd",
    "Starou-SimpleIDML/article-1photo-with-attributes.indd",
    "Starou-SimpleIDML/article-1photo_2012.indd",
    "Starou-SimpleIDML/article-1photo_imported-xml.indd",
    "Starou-SimpleIDML/magazineA-bloc-notes.indd",
    "Starou-SimpleIDML/magazineA-courrier-des-lecteurs.indd",
    "Starou-SimpleIDML/magazineA-edito.indd",
    "Monicasc-adobe-indesign-works/B-CARD_MULTIPLE.indd",
    "Monicasc-adobe-indesign-works/B_CARD_MASTER.indd",
    "TinaNanzala-Internship-work/TRIFOLD_BROCHURE.indd",
    "arnavk-Resume/Resume.indd",
    "atyndall-countir/poster.indd",
};

// The truth's paragraph style names as the rebuilt document names them.
QSet<QString> truthStyles(const QJsonObject &idml)
{
    QSet<QString> out;
    for (const QJsonValue &v : idml.value(QStringLiteral("paragraph_style_names")).toArray()) {
        QString name = v.toString();
        if (name == QLatin1String("$ID/NormalParagraphStyle"))
            name = QStringLiteral("[Basic Paragraph]");
        else if (name == QLatin1String("$ID/[No paragraph style]"))
            name = QStringLiteral("[No Paragraph Style]");
        name.remove(QRegularExpression(QStringLiteral("^\\$ID/")));
        out.insert(name);
    }
    return out;
}

class StoryCorpus : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(StoryCorpus, TruthStoriesAreRebuiltInTheirFrames)
{
    SKIP_WITHOUT_CORPUS();
    const QString document = QString::fromStdString(GetParam());
    const HeadlessRepair::Report r =
        HeadlessRepair::repair(RepairRun::Mode::Preview, CorpusIndex::root() + QLatin1Char('/') + document);
    const QJsonObject rebuilt = r.json.value(QStringLiteral("document")).toObject();
    if (rebuilt.value(QStringLiteral("frames")).toObject().value(QStringLiteral("text")).toInt() == 0)
        GTEST_SKIP() << "the repair rebuilds no text frames yet";
    const QJsonArray stories = rebuilt.value(QStringLiteral("stories")).toArray();

    const QJsonObject idml = CorpusIndex::companion(document, QStringLiteral("idml"));
    qint64 truthChars = 0;
    qint64 foundChars = 0;
    QStringList missing;
    if (!idml.isEmpty()) {
        // Longest first, so that a short story whose text a longer one quotes
        // is not taken for it.
        QStringList texts;
        for (const QJsonValue &v : idml.value(QStringLiteral("story_texts")).toArray())
            texts << v.toObject().value(QStringLiteral("text")).toString();
        std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        QSet<int> used;
        for (QString text : texts) {
            text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
            if (text.trimmed().isEmpty())
                continue;
            truthChars += text.size();
            int at = -1;
            for (int i = 0; i < stories.size() && at < 0; ++i) {
                // The markers of XML elements (U+FEFF) the story stores are no
                // text: neither the export nor the rebuilt story holds them.
                if (!used.contains(i) && stories.at(i).toObject().value(QStringLiteral("text")).toString().contains(text))
                    at = i;
            }
            if (at < 0) {
                missing << text.left(40);
                continue;
            }
            used.insert(at); // a story of its own, in a frame of its own
            foundChars += text.size();
            EXPECT_FALSE(stories.at(at).toObject().value(QStringLiteral("frames")).toArray().isEmpty());
        }
        const QSet<QString> styles = truthStyles(idml);
        for (const QJsonValue &s : stories)
            for (const QJsonValue &p : s.toObject().value(QStringLiteral("paragraphs")).toArray())
                EXPECT_TRUE(styles.contains(p.toObject().value(QStringLiteral("style")).toString()))
                    << p.toObject().value(QStringLiteral("style")).toString().toStdString();
    } else {
        const QJsonObject pdf = CorpusIndex::companion(document, QStringLiteral("pdf"));
        QString all;
        for (const QJsonValue &s : stories)
            all += s.toObject().value(QStringLiteral("text")).toString() + QLatin1Char(' ');
        const QStringList words = pdf.value(QStringLiteral("text_first_500")).toString().split(
            QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString &w : words) {
            truthChars += w.size();
            if (all.contains(w))
                foundChars += w.size();
            else
                missing << w;
        }
    }
    const double share = truthChars > 0 ? double(foundChars) / double(truthChars) : 1.0;
    std::printf("[story corpus] %s\t%lld/%lld\t%.1f %%\tstories %d\tmissing: %s\n", qPrintable(document),
                qint64(foundChars), qint64(truthChars), share * 100, int(stories.size()),
                qPrintable(missing.join(QStringLiteral(" | ")).left(200)));
    // A PDF also shows what formatting makes of the text (capitals, bullets)
    // and the text of placed graphics: it is measured, not held to the aim.
    if (!idml.isEmpty()) {
        EXPECT_GE(share, 0.98) << missing.join(QStringLiteral(" | ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, StoryCorpus, ::testing::ValuesIn(CorpusIndex::params(kDocuments)),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             QString name = QString::fromStdString(info.param);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });
