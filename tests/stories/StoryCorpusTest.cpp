// The stories of real documents rebuilt through the InDesign stand-in,
// measured against the document's truth file. An IDML truth: the share of the
// truth's story characters found in the rebuilt stories (a truth story counts
// as found when one rebuilt story holds its whole text, as raw recovery's
// measure counts it), each story in a frame of its own, and the paragraphs'
// styles among the truth's. A PDF truth: the share of the PDF's letters found
// in the rebuilt stories by a measure that what a PDF export does to the text
// does not move (see pdfShare), held to each document's own bound.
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
#include <iterator>
#include <vector>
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

// What each document with a PDF truth meets today, and why not more. The
// measure is over the PDF's first 500 characters (all the truth file holds).
struct PdfBound {
    const char *document;
    double share;
    const char *reason;
};
const PdfBound kPdfBounds[] = {
    {"Monicasc-adobe-indesign-works/B-CARD_MULTIPLE.indd", 1.0, "every letter"},
    {"Monicasc-adobe-indesign-works/B_CARD_MASTER.indd", 1.0, "every letter"},
    {"TinaNanzala-Internship-work/TRIFOLD_BROCHURE.indd", 0.95,
     "the tagline \"...Makao poa, Bei poa\" is in no story: the document's file holds none of its words (the "
     "PDF graphic it places, a logo, most likely shows it)"},
    {"arnavk-Resume/Resume.indd", 0.98, "the five list bullets are drawn by paragraph formatting, not held in the text"},
    {"atyndall-countir/poster.indd", 0.30,
     "most of the first 500 characters are the axis labels of charts placed as PDF graphics (\"Active pixels\", "
     "\"Temp (°C)\"): the document's file holds none of them; the title lines are found"},
};

// The PDF text's letters are looked for in windows of this many letters.
constexpr int kWindow = 5;

// Text as a PDF comparison sees it: no white space (tracked type comes out
// letter by letter, a line breaks where its frame wrapped it), case folded
// (capitals set by formatting come out as capitals), no markers of XML
// elements or anchored objects (the story holds them, the PDF does not).
QString folded(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace() && c != QChar(0xFEFF) && c != QChar(0xFFFC))
            out += c.toCaseFolded();
    return out;
}

struct Share {
    qint64 letters = 0;
    qint64 found = 0;
    QStringList missing; // the PDF lines with a letter not found
};

// The share of the PDF text's letters found in the rebuilt stories. Each
// line of the PDF text is taken alone (frames come out in the page's order,
// not the stories'), folded, and cut into overlapping windows of kWindow
// letters; a letter is found when a window that holds it is found in one
// rebuilt story (a line shorter than a window is looked for whole).
Share pdfShare(const QString &pdfText, const QJsonArray &stories)
{
    QString rebuilt;
    for (const QJsonValue &s : stories)
        rebuilt += folded(s.toObject().value(QStringLiteral("text")).toString()) + QChar(0x1); // no window spans two
    Share out;
    for (const QString &line : pdfText.split(QLatin1Char('\n'))) {
        const QString l = folded(line);
        if (l.isEmpty())
            continue;
        const int window = std::min(kWindow, int(l.size()));
        std::vector<bool> found(size_t(l.size()), false);
        for (int i = 0; i + window <= l.size(); ++i)
            if (rebuilt.contains(l.mid(i, window)))
                std::fill(found.begin() + i, found.begin() + i + window, true);
        const qint64 n = std::count(found.begin(), found.end(), true);
        out.letters += l.size();
        out.found += n;
        if (n < l.size())
            out.missing << line.trimmed();
    }
    return out;
}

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
    const QJsonArray stories = rebuilt.value(QStringLiteral("stories")).toArray();
    // Every document here has text: a repair that rebuilds no text frame of
    // it has lost all of it.
    ASSERT_GT(rebuilt.value(QStringLiteral("frames")).toObject().value(QStringLiteral("text")).toInt(), 0)
        << "no text frame rebuilt";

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
            // The export ends paragraphs with line feeds (and keeps a forced
            // line break as U+2028 or as a line feed too): a break of either
            // kind is compared as one.
            text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
            text.replace(QChar(0x2028), QLatin1Char('\r'));
            if (text.trimmed().isEmpty())
                continue;
            truthChars += text.size();
            int at = -1;
            for (int i = 0; i < stories.size() && at < 0; ++i) {
                // The markers of XML elements (U+FEFF) the story stores are no
                // text: neither the export nor the rebuilt story holds them.
                if (!used.contains(i)
                    && stories.at(i).toObject().value(QStringLiteral("text")).toString().replace(QLatin1Char('\n'),
                                                                                                  QLatin1Char('\r'))
                           .contains(text))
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
        const Share s = pdfShare(pdf.value(QStringLiteral("text_first_500")).toString(), stories);
        truthChars = s.letters;
        foundChars = s.found;
        missing = s.missing;
    }
    ASSERT_GT(truthChars, 0) << "the truth file holds no text";
    const double share = double(foundChars) / double(truthChars);
    std::printf("[story corpus] %s\t%lld/%lld\t%.1f %%\tstories %d\tmissing: %s\n", qPrintable(document),
                qint64(foundChars), qint64(truthChars), share * 100, int(stories.size()),
                qPrintable(missing.join(QStringLiteral(" | ")).left(200)));
    if (!idml.isEmpty()) {
        EXPECT_GE(share, 0.98) << missing.join(QStringLiteral(" | ")).toStdString();
        return;
    }
    const auto bound = std::find_if(std::begin(kPdfBounds), std::end(kPdfBounds),
                                    [&](const PdfBound &b) { return document == QLatin1String(b.document); });
    ASSERT_NE(bound, std::end(kPdfBounds)) << "a document with a PDF truth needs its bound";
    EXPECT_GE(share, bound->share) << bound->reason << "; missing: " << missing.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documents, StoryCorpus, ::testing::ValuesIn(CorpusIndex::params(kDocuments)),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             QString name = QString::fromStdString(info.param);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });
