// Raw recovery of real documents through the InDesign stand-in: the text the
// stand-in holds afterwards is compared with what the document's truth file
// (from its IDML or PDF export) says the document contains.
#include "support/CorpusIndex.h"
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString corpus(const QString &name)
{
    return QStringLiteral(VK_CORPUS_DIR "/") + name;
}

HeadlessRepair::Report rawRecovery(const QString &document)
{
    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Raw, corpus(document));
    EXPECT_TRUE(r.outcome.finished) << document.toStdString();
    EXPECT_EQ(r.outcome.result(), QStringLiteral("FilePreview")) << document.toStdString();
    EXPECT_GE(r.json.value(QStringLiteral("preview_images")).toInt(), 1) << document.toStdString();
    return r;
}

} // namespace

// Every story of the IDML export is found, with its paragraph breaks (line
// feeds in the truth file, carriage returns in InDesign), in one salvaged story.
TEST(RawRecoveryCorpus, StoriesComeBackWithTheirLineBreaks)
{
    SKIP_WITHOUT_CORPUS();
    for (const QString &doc : {QStringLiteral("Starou-SimpleIDML/4-pages.indd"),           // 7.5, stories in single blocks
                              QStringLiteral("Starou-SimpleIDML/magazineA-edito.indd")}) { // 7.5, a story over a whole page
        const QJsonObject idml = CorpusIndex::companion(doc, QStringLiteral("idml"));
        ASSERT_FALSE(idml.isEmpty()) << doc.toStdString();
        const HeadlessRepair::Report r = rawRecovery(doc);
        int truthStories = 0;
        for (const QJsonValue &v : idml.value(QStringLiteral("story_texts")).toArray()) {
            QString text = v.toObject().value(QStringLiteral("text")).toString();
            if (text.trimmed().isEmpty())
                continue;
            ++truthStories;
            text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
            bool found = false;
            for (const QString &salvaged : r.storyTexts)
                found = found || salvaged.contains(text);
            EXPECT_TRUE(found) << doc.toStdString() << ": " << text.left(60).toStdString();
        }
        EXPECT_GT(truthStories, 0);
        // Each salvaged story on pages of its own, one frame a page, every
        // page a spread of its own.
        const QJsonObject summary = r.json.value(QStringLiteral("document")).toObject();
        const int pages = summary.value(QStringLiteral("pages")).toInt();
        EXPECT_EQ(summary.value(QStringLiteral("frames")).toObject().value(QStringLiteral("text")).toInt(), pages);
        EXPECT_EQ(summary.value(QStringLiteral("spreads")).toInt(), pages);
        EXPECT_GE(pages, r.storyTexts.size());
    }
}

// A CS6 document whose only truth is its PDF: every word of the PDF's text
// is among the salvaged text.
TEST(RawRecoveryCorpus, BusinessCardWordsAreSalvaged)
{
    SKIP_WITHOUT_CORPUS();
    const QString doc = QStringLiteral("Monicasc-adobe-indesign-works/B_CARD_MASTER.indd"); // 8.0
    const QJsonObject pdf = CorpusIndex::companion(doc, QStringLiteral("pdf"));
    ASSERT_FALSE(pdf.isEmpty());
    const HeadlessRepair::Report r = rawRecovery(doc);
    const QString salvaged = r.storyTexts.join(QLatin1Char(' '));
    const QStringList words = pdf.value(QStringLiteral("text_first_500")).toString().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_FALSE(words.isEmpty());
    for (const QString &w : words)
        EXPECT_TRUE(salvaged.contains(w)) << w.toStdString();
}
