// Real documents with an IDML truth through a headless preview repair: the
// rebuilt document has the truth's text frames, rectangles, lines, ovals and
// polygons on its spreads and master spreads, on the truth's layers, and no
// script fails. Prints one line per document (the page items' corpus table).
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// VK_CORPUS_DIR has to be a string literal at compile time, because QStringLiteral takes nothing
// else.
const QString kCorpus = QStringLiteral(VK_CORPUS_DIR);

// The IDML's names of the kinds indd-report gives.
const QMap<QString, QString> &idmlKinds()
{
    // Built on the first call and shared afterwards. The table filters only the truth: a rebuilt
    // item of a kind not given here is still counted, and so makes the comparison fail.
    static const QMap<QString, QString> kinds{{QStringLiteral("TextFrame"), QStringLiteral("text")},
                                              {QStringLiteral("Rectangle"), QStringLiteral("rectangle")},
                                              {QStringLiteral("GraphicLine"), QStringLiteral("line")},
                                              {QStringLiteral("Oval"), QStringLiteral("oval")},
                                              {QStringLiteral("Polygon"), QStringLiteral("polygon")},
                                              // a placed image: the graphic inside its frame
                                              {QStringLiteral("Image"), QStringLiteral("graphic")}};
    return kinds;
}

// Turns the truth's counts into the report's kind names so both sides can be compared as maps.
// Names outside the table are dropped: {Rectangle: 3, Group: 2} gives {rectangle: 3}.
QMap<QString, int> truthCounts(const QJsonObject &byKind)
{
    QMap<QString, int> out;
    for (auto it = byKind.begin(); it != byKind.end(); ++it)
        if (idmlKinds().contains(it.key()))
            out[idmlKinds().value(it.key())] += it.value().toInt();
    return out;
}

// QMap iterates in key order, so a cell reads the same way on both sides, for example "2 line, 3
// text".
QString shown(const QMap<QString, int> &counts)
{
    QStringList parts;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

} // namespace

TEST(PageItemsCorpus, SupportedDocumentsRebuildTheirFramesRectanglesLinesAndLayers)
{
    SKIP_WITHOUT_CORPUS();
    // The columns must stay in step with the row printed at the end of the loop.
    std::printf("| document | version | spread items (truth / rebuilt) | master items | layers | failed scripts |\n"
                "|---|---|---|---|---|---|\n");
    int documents = 0;
    const QDir root(kCorpus);
    for (const CorpusIndex::Truth &t : CorpusIndex::supportedTruths()) {
        const QString &document = t.document;
        const QString &version = t.version;
        QJsonObject idml;
        // There is no break, so with several IDML companions the last one is used.
        for (const QJsonValue &c : t.truth.value(QStringLiteral("companions")).toArray())
            if (c.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("idml"))
                idml = c.toObject();
        // Skipped documents are not counted, which lets the check after the loop notice a run that
        // compared nothing.
        if (idml.isEmpty() || !QFile::exists(root.filePath(document)))
            continue;
        ++documents;
        SCOPED_TRACE(qPrintable(document));

        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, root.filePath(document));
        const QJsonObject rebuilt = r.json.value(QStringLiteral("document")).toObject();
        QMap<QString, int> onSpreads, onMasters;
        for (const QJsonValue &v : rebuilt.value(QStringLiteral("items")).toArray()) {
            // The conditional yields a reference to one of the two maps, so the increment lands in
            // that map. An item without a "master" value counts as standing on a spread.
            const QJsonObject it = v.toObject();
            (it.value(QStringLiteral("master")).toBool() ? onMasters : onSpreads)[it.value(QStringLiteral("kind")).toString()]++;
        }
        const QMap<QString, int> wantSpreads = truthCounts(idml.value(QStringLiteral("page_items_on_spreads")).toObject());
        const QMap<QString, int> wantMasters = truthCounts(idml.value(QStringLiteral("page_items_on_masters")).toObject());
        // As sets, the layer names are compared without regard to order or repetition.
        QSet<QString> wantLayers, gotLayers;
        for (const QJsonValue &v : idml.value(QStringLiteral("layers")).toArray())
            wantLayers << v.toString();
        for (const QJsonValue &v : rebuilt.value(QStringLiteral("layer_list")).toArray())
            gotLayers << v.toObject().value(QStringLiteral("name")).toString();
        // A report without this value gives -1, which fails the check below instead of passing as
        // zero failures.
        const int failed = r.json.value(QStringLiteral("failed_scripts")).toInt(-1);

        // EXPECT rather than ASSERT: after a mismatch the document's row is still printed and the
        // remaining documents still run.
        EXPECT_EQ(onSpreads, wantSpreads);
        EXPECT_EQ(onMasters, wantMasters);
        EXPECT_EQ(gotLayers, wantLayers);
        EXPECT_EQ(failed, 0);
        std::printf("| %s | %s | %s / %s | %s / %s | %d / %d | %d |\n", qPrintable(document), qPrintable(version),
                    qPrintable(shown(wantSpreads)), qPrintable(shown(onSpreads)), qPrintable(shown(wantMasters)),
                    qPrintable(shown(onMasters)), int(wantLayers.size()), int(gotLayers.size()), failed);
    }
    // Without this, a corpus in which every document was skipped would pass.
    EXPECT_GT(documents, 0) << "no supported document with an IDML truth in " << qPrintable(kCorpus);
}
