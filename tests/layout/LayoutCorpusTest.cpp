// Real documents through a headless preview repair with the InDesign stand-in:
// the rebuilt document has the master spreads, spreads and pages the truth
// file gives, each page of the truth's size and margins, and no script fails;
// every supported document comes back with the spreads its record-id table
// lists, each with the pages the reader found there, at their sizes and
// positions, and with its own facing-pages setting. Prints one line per
// document (the tables of the layout's corpus results).
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"
#include "tools/indd-report/SpreadsReport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const QString kCorpus = QStringLiteral(VK_CORPUS_DIR);
constexpr double kTolerance = 0.01; // points

struct PageTruth {
    double width = 0, height = 0;
    bool hasMargins = false;
    double top = 0, bottom = 0, left = 0, right = 0;
    int columns = 0;
};

struct DocumentTruth {
    QString document; // path relative to the corpus
    QString version;
    int spreads = -1, pages = -1, masterSpreads = -1; // -1: not known
    QList<QList<PageTruth>> spreadPages;              // from the IDML; empty for a PDF truth
    double pdfWidth = 0, pdfHeight = 0;               // every page, from a PDF truth
    QStringList appliedMasters;                       // per page in document order, the IDML's master id ("n": none)
    int facingPages = -1;                             // the IDML's FacingPages: 1, 0, or -1 when not known
};

PageTruth pageTruth(const QJsonObject &page)
{
    PageTruth t;
    // GeometricBounds: top left bottom right.
    const QStringList b = page.value(QStringLiteral("bounds")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (b.size() == 4) {
        t.height = b.at(2).toDouble() - b.at(0).toDouble();
        t.width = b.at(3).toDouble() - b.at(1).toDouble();
    }
    const QJsonObject m = page.value(QStringLiteral("margins")).toObject();
    if (!m.isEmpty()) {
        t.hasMargins = true;
        t.top = m.value(QStringLiteral("Top")).toString().toDouble();
        t.bottom = m.value(QStringLiteral("Bottom")).toString().toDouble();
        t.left = m.value(QStringLiteral("Left")).toString().toDouble();
        t.right = m.value(QStringLiteral("Right")).toString().toDouble();
        t.columns = m.value(QStringLiteral("ColumnCount")).toString().toInt();
    }
    return t;
}

QList<DocumentTruth> supportedDocuments()
{
    QList<DocumentTruth> out;
    for (const CorpusIndex::Truth &t : CorpusIndex::supportedTruths()) {
        const QJsonObject &truth = t.truth;
        DocumentTruth d;
        d.document = t.document;
        d.version = t.version;
        for (const QJsonValue &cv : truth.value(QStringLiteral("companions")).toArray()) {
            const QJsonObject c = cv.toObject();
            if (c.value(QStringLiteral("kind")).toString() == QLatin1String("idml")) {
                d.spreads = c.value(QStringLiteral("spreads")).toInt(-1);
                d.pages = c.value(QStringLiteral("pages")).toInt(-1);
                d.masterSpreads = c.value(QStringLiteral("master_spreads")).toInt(-1);
                d.spreadPages.clear();
                for (const QJsonValue &sv : c.value(QStringLiteral("spread_pages")).toArray()) {
                    QList<PageTruth> pages;
                    for (const QJsonValue &pv : sv.toArray()) {
                        pages << pageTruth(pv.toObject());
                        d.appliedMasters << pv.toObject().value(QStringLiteral("applied_master")).toString();
                    }
                    d.spreadPages << pages;
                }
                const QString facing = c.value(QStringLiteral("document_preference"))
                                           .toObject()
                                           .value(QStringLiteral("FacingPages"))
                                           .toString();
                if (!facing.isEmpty())
                    d.facingPages = facing == QLatin1String("true") ? 1 : 0;
            } else if (c.value(QStringLiteral("kind")).toString() == QLatin1String("pdf") && d.pages < 0) {
                d.pages = c.value(QStringLiteral("pages")).toInt(-1);
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts"))
                                                      .match(c.value(QStringLiteral("page_size")).toString());
                if (m.hasMatch()) {
                    d.pdfWidth = m.captured(1).toDouble();
                    d.pdfHeight = m.captured(2).toDouble();
                }
            }
        }
        out << d;
    }
    return out;
}

struct RebuiltPage {
    double width = 0, height = 0;
    bool framed = false; // the page was given a size
    double top = 0, bottom = 0, left = 0, right = 0;
    int columns = 0;
};

QList<QList<RebuiltPage>> pagesOf(const QJsonArray &spreads)
{
    QList<QList<RebuiltPage>> out;
    for (const QJsonValue &sv : spreads) {
        QList<RebuiltPage> pages;
        for (const QJsonValue &pv : sv.toObject().value(QStringLiteral("pages")).toArray()) {
            const QJsonObject p = pv.toObject();
            const QJsonObject props = p.value(QStringLiteral("props")).toObject();
            RebuiltPage r;
            r.framed = props.contains(QStringLiteral("__width"));
            r.width = props.value(QStringLiteral("__width")).toDouble();
            r.height = props.value(QStringLiteral("__height")).toDouble();
            const QJsonObject m = p.value(QStringLiteral("kids"))
                                      .toObject()
                                      .value(QStringLiteral("marginPreferences"))
                                      .toObject()
                                      .value(QStringLiteral("props"))
                                      .toObject();
            r.top = m.value(QStringLiteral("top")).toDouble(36);
            r.bottom = m.value(QStringLiteral("bottom")).toDouble(36);
            r.left = m.value(QStringLiteral("left")).toDouble(36);
            r.right = m.value(QStringLiteral("right")).toDouble(36);
            r.columns = m.value(QStringLiteral("columnCount")).toInt(1);
            pages << r;
        }
        out << pages;
    }
    return out;
}

bool near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

// Documents whose page frames are known not to match their truth, and why.
// Counts and scripts are still checked for them.
const QMap<QString, QString> &knownPageDifferences()
{
    static const QMap<QString, QString> known{
        // The truth is a PDF printed through a Windows printer driver: its
        // page is the printer's paper (595.22 x 842), not the document's A4
        // page (595.276 x 841.89), which is what is rebuilt.
        {QStringLiteral("ychubachi-jsarticle_format/12Q47_gyo_nibun_shibun_aki.indd"),
         QStringLiteral("PDF truth shows the printer's paper size")},
    };
    return known;
}

} // namespace

TEST(LayoutCorpus, SupportedDocumentsRebuildTheirSpreadsPagesAndPageFrames)
{
    SKIP_WITHOUT_CORPUS();
    const QList<DocumentTruth> documents = supportedDocuments();
    ASSERT_FALSE(documents.isEmpty()) << "no supported document with a truth file in " << qPrintable(kCorpus);

    std::printf("| document | version | master spreads (truth/rebuilt) | spreads | pages | page sizes and margins | "
                "failed scripts |\n|---|---|---|---|---|---|---|\n");
    for (const DocumentTruth &d : documents) {
        SCOPED_TRACE(qPrintable(d.document));
        const HeadlessRepair::Report r =
            HeadlessRepair::repair(RepairRun::Mode::Preview, QDir(kCorpus).filePath(d.document));
        const QJsonArray spreads = r.document.value(QStringLiteral("spreads")).toArray();
        const QJsonArray masters = r.document.value(QStringLiteral("masterSpreads")).toArray();
        const QList<QList<RebuiltPage>> rebuilt = pagesOf(spreads);
        int pageCount = 0;
        for (const auto &s : rebuilt)
            pageCount += s.size();
        const int failed = r.json.value(QStringLiteral("failed_scripts")).toInt(-1);

        EXPECT_EQ(failed, 0);
        if (d.masterSpreads >= 0) {
            EXPECT_EQ(masters.size(), d.masterSpreads);
        }
        if (d.spreads >= 0) {
            EXPECT_EQ(spreads.size(), d.spreads);
        }
        if (d.pages >= 0 && CorpusIndex::pdfOfSpreads(d.document)) {
            EXPECT_EQ(spreads.size(), d.pages); // one PDF page per spread
        } else if (d.pages >= 0) {
            EXPECT_EQ(pageCount, d.pages);
        }

        // Page frames, spread by spread.
        int pagesChecked = 0, pagesWrong = 0;
        QString firstWrong;
        const auto check = [&](const RebuiltPage &got, const PageTruth &want, const QString &where) {
            ++pagesChecked;
            const bool sizeOk = got.framed && near(got.width, want.width) && near(got.height, want.height);
            const bool marginsOk = !want.hasMargins
                || (near(got.top, want.top) && near(got.bottom, want.bottom) && near(got.left, want.left)
                    && near(got.right, want.right) && got.columns == want.columns);
            if (sizeOk && marginsOk)
                return;
            ++pagesWrong;
            if (firstWrong.isEmpty())
                firstWrong = QStringLiteral("%1: %2 x %3, margins %4 %5 %6 %7 (truth %8 x %9, %10 %11 %12 %13)")
                                 .arg(where)
                                 .arg(got.width)
                                 .arg(got.height)
                                 .arg(got.top)
                                 .arg(got.bottom)
                                 .arg(got.left)
                                 .arg(got.right)
                                 .arg(want.width)
                                 .arg(want.height)
                                 .arg(want.top)
                                 .arg(want.bottom)
                                 .arg(want.left)
                                 .arg(want.right);
        };
        if (!d.spreadPages.isEmpty()) {
            for (int s = 0; s < d.spreadPages.size() && s < rebuilt.size(); ++s)
                for (int p = 0; p < d.spreadPages.at(s).size() && p < rebuilt.at(s).size(); ++p)
                    check(rebuilt.at(s).at(p), d.spreadPages.at(s).at(p), QStringLiteral("spread %1 page %2").arg(s).arg(p));
        } else if (d.pdfWidth > 0) {
            PageTruth pdf;
            pdf.width = d.pdfWidth;
            pdf.height = d.pdfHeight;
            for (int s = 0; s < rebuilt.size(); ++s)
                for (int p = 0; p < rebuilt.at(s).size(); ++p)
                    check(rebuilt.at(s).at(p), pdf, QStringLiteral("spread %1 page %2").arg(s).arg(p));
        }
        const QString known = knownPageDifferences().value(d.document);
        if (known.isEmpty())
            EXPECT_EQ(pagesWrong, 0) << qPrintable(firstWrong);
        else
            firstWrong += QStringLiteral(" [known: ") + known + QLatin1Char(']');

        const auto pair = [](int truth, int got) {
            return (truth < 0 ? QStringLiteral("?") : QString::number(truth)) + QLatin1Char('/') + QString::number(got);
        };
        std::printf("| %s | %s | %s | %s | %s | %d/%d right%s | %d |\n", qPrintable(d.document), qPrintable(d.version),
                    qPrintable(pair(d.masterSpreads, masters.size())), qPrintable(pair(d.spreads, spreads.size())),
                    qPrintable(pair(d.pages, pageCount)), pagesChecked - pagesWrong, pagesChecked,
                    firstWrong.isEmpty() ? "" : qPrintable(QStringLiteral("; ") + firstWrong), failed);
    }
}

namespace {

// The spreads as the reader finds them, in the order the rebuilt document
// ends with: the layout walk makes each master's listed spreads in ascending
// id order, master after master, then the spreads no master lists, in
// record-id table order; the document's own spread order then rearranges
// them. Each spread as its pages' bounds [x1, y1, x2, y2] in points.
QList<QJsonArray> spreadsInDocumentOrder(const QJsonObject &report)
{
    QMap<double, QJsonArray> byId;
    QList<double> tableOrder;
    for (const QJsonValue &v : report.value(QStringLiteral("spreads")).toArray()) {
        const QJsonObject s = v.toObject();
        const double id = s.value(QStringLiteral("record_id")).toDouble();
        tableOrder << id;
        QJsonArray pages;
        for (const QJsonValue &p : s.value(QStringLiteral("pages")).toArray())
            pages.append(p.toObject().value(QStringLiteral("bounds")));
        byId.insert(id, pages);
    }
    QList<double> order;
    for (const QJsonValue &m : report.value(QStringLiteral("master_spreads_read")).toArray()) {
        QList<double> listed;
        for (const QJsonValue &id : m.toObject().value(QStringLiteral("spreads_listed")).toArray())
            listed << id.toDouble();
        std::sort(listed.begin(), listed.end());
        for (double id : listed)
            if (byId.contains(id) && !order.contains(id))
                order << id;
    }
    for (double id : tableOrder)
        if (!order.contains(id))
            order << id;
    // Then the document's own order, as the driver's last pass moves them:
    // each spread it lists to the next place, those it does not list behind
    // them in walk order. A book whose spreads were moved or inserted while
    // it was edited keeps its reading order (chapter5's first spread has the
    // highest id, and its story's thread starts there).
    QList<double> placed;
    for (const QJsonValue &id : report.value(QStringLiteral("spread_order")).toArray())
        if (order.contains(id.toDouble()) && !placed.contains(id.toDouble()))
            placed << id.toDouble();
    for (double id : order)
        if (!placed.contains(id))
            placed << id;
    order = placed;
    QList<QJsonArray> out;
    for (double id : order)
        out << byId.value(id);
    return out;
}

QString pageCounts(const QList<QJsonArray> &spreads)
{
    // "1 2x30 1": runs of equal counts folded.
    QStringList out;
    for (int i = 0; i < spreads.size();) {
        int j = i;
        while (j < spreads.size() && spreads.at(j).size() == spreads.at(i).size())
            ++j;
        out << (j - i == 1 ? QString::number(spreads.at(i).size())
                           : QStringLiteral("%1x%2").arg(spreads.at(i).size()).arg(j - i));
        i = j;
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(LayoutCorpus, EverySupportedDocumentRebuildsItsSpreadsAndPagesAsRead)
{
    SKIP_WITHOUT_CORPUS();
    const QStringList documents = CorpusIndex::indexedDocuments();

    std::printf("| document | facing pages (read/rebuilt) | spreads (table/rebuilt) | pages per spread | pages at size and "
                "place | failed scripts |\n|---|---|---|---|---|---|\n");
    for (const QString &document : documents) {
        SCOPED_TRACE(qPrintable(document));
        const QString path = QDir(kCorpus).filePath(document);
        const QJsonObject read = IndexReport::reportDocument(path, nullptr, {SpreadsReport::section});
        const QList<QJsonArray> want = spreadsInDocumentOrder(read);
        const QJsonValue facingRead = read.value(QStringLiteral("page_setup")).toObject().value(QStringLiteral("facing_pages"));

        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
        const QJsonObject summary = r.json.value(QStringLiteral("document")).toObject();
        QList<QJsonArray> got;
        for (const QJsonValue &s : summary.value(QStringLiteral("spread_pages")).toArray())
            got << s.toArray();
        // A story of the document that no frame holds stands on a page added
        // at the end (the document keeps a few such stories unharmed): those
        // pages are no pages of its layout.
        int added = 0;
        for (const QJsonValue &n : r.json.value(QStringLiteral("repair_notes")).toArray())
            added += n.toObject().value(QStringLiteral("text")).toString().contains(
                QLatin1String("a page added at the end of the document"));
        for (; added > 0 && !got.isEmpty(); --added) {
            got.last().removeLast();
            if (got.last().isEmpty())
                got.removeLast();
        }
        const bool facingRebuilt =
            summary.value(QStringLiteral("preferences")).toObject().value(QStringLiteral("facing_pages")).toBool();
        const int failed = r.json.value(QStringLiteral("failed_scripts")).toInt(-1);

        EXPECT_EQ(failed, 0) << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().constData();
        EXPECT_EQ(got.size(), want.size());
        EXPECT_EQ(pageCounts(got), pageCounts(want));
        if (!facingRead.isNull()) {
            EXPECT_EQ(facingRebuilt, facingRead.toBool());
        }

        // Each page's width, height and left edge within its spread.
        int pages = 0, right = 0;
        for (int s = 0; s < want.size(); ++s) {
            for (int p = 0; p < want.at(s).size(); ++p) {
                ++pages;
                if (s >= got.size() || p >= got.at(s).size())
                    continue;
                const QJsonArray w = want.at(s).at(p).toArray(), g = got.at(s).at(p).toArray();
                const double dims[3][2] = {{w.at(2).toDouble() - w.at(0).toDouble(), g.at(2).toDouble() - g.at(0).toDouble()},
                                           {w.at(3).toDouble() - w.at(1).toDouble(), g.at(3).toDouble() - g.at(1).toDouble()},
                                           {w.at(0).toDouble(), g.at(0).toDouble()}};
                bool same = true;
                for (const auto &d : dims)
                    same = same && near(d[0], d[1]);
                right += same ? 1 : 0;
                EXPECT_TRUE(same) << "spread " << s << " page " << p << ": read "
                                  << QJsonDocument(w).toJson(QJsonDocument::Compact).constData() << ", rebuilt "
                                  << QJsonDocument(g).toJson(QJsonDocument::Compact).constData();
            }
        }
        const auto facingText = [](const QJsonValue &v) {
            return v.isNull() ? QStringLiteral("?") : v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
        };
        std::printf("| %s | %s/%s | %d/%d | %s | %d/%d | %d |\n", qPrintable(document), qPrintable(facingText(facingRead)),
                    qPrintable(facingText(facingRebuilt)), int(want.size()), int(got.size()), qPrintable(pageCounts(got)),
                    right, pages, failed);
    }
}

// Every page gets the master its truth gives it: pages of one master in the
// IDML share one rebuilt master, pages of different masters different ones,
// and a page without a master ("n") none; the document keeps its facing
// pages.
TEST(LayoutCorpus, SupportedDocumentsApplyEachPagesMasterAndKeepTheirFacingPages)
{
    SKIP_WITHOUT_CORPUS();
    std::printf("| document | applied master per page (agree/truth) | facing pages (truth/rebuilt) | bleed | slug |\n"
                "|---|---|---|---|---|\n");
    for (const DocumentTruth &d : supportedDocuments()) {
        if (d.appliedMasters.isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(d.document));
        const HeadlessRepair::Report r =
            HeadlessRepair::repair(RepairRun::Mode::Preview, QDir(kCorpus).filePath(d.document));
        const QJsonObject summary = HeadlessRepair::summarizeDocument(r.document);
        const QJsonArray pages = summary.value(QStringLiteral("page_list")).toArray();
        ASSERT_EQ(pages.size(), d.appliedMasters.size());
        QMap<QString, QJsonValue> rebuiltOf; // truth master id -> rebuilt master name
        QMap<QString, QString> truthOf;      // rebuilt master name -> truth master id
        int agree = 0;
        for (int i = 0; i < pages.size(); ++i) {
            const QString want = d.appliedMasters.at(i);
            const QJsonValue got = pages.at(i).toObject().value(QStringLiteral("applied_master"));
            bool ok = want == QLatin1String("n") ? got.isNull() : got.isString();
            if (ok && got.isString()) {
                ok = rebuiltOf.value(want, got) == got && truthOf.value(got.toString(), want) == want;
                rebuiltOf.insert(want, got);
                truthOf.insert(got.toString(), want);
            }
            agree += ok ? 1 : 0;
        }
        EXPECT_EQ(agree, pages.size());
        const QJsonObject preferences = summary.value(QStringLiteral("preferences")).toObject();
        const bool facing = preferences.value(QStringLiteral("facing_pages")).toBool();
        if (d.facingPages >= 0) {
            EXPECT_EQ(facing, d.facingPages == 1);
        }
        const auto offsets = [&](const char *key) {
            QStringList out;
            for (const QJsonValue &v : preferences.value(QLatin1String(key)).toArray())
                out << QString::number(v.toDouble());
            return out.join(QLatin1Char(' '));
        };
        std::printf("| %s | %d/%d | %s/%s | %s | %s |\n", qPrintable(d.document), agree, int(pages.size()),
                    d.facingPages < 0 ? "?" : (d.facingPages ? "true" : "false"), facing ? "true" : "false",
                    qPrintable(offsets("bleed")), qPrintable(offsets("slug")));
    }
}

// A book whose spreads were reordered while it was edited: its one story is
// threaded from the first spread of the document's order to the last, so its
// frames in thread order stand on spreads in ascending order once the
// rebuilt spreads are in that order.
TEST(LayoutCorpus, ALongStorysThreadRunsThroughTheSpreadsInTheirOrder)
{
    SKIP_WITHOUT_CORPUS();
    const QString path = QDir(kCorpus).filePath(QStringLiteral("lugoga-msp-scoping/chapter5.indd"));
    ASSERT_TRUE(QFile::exists(path)) << "the corpus lacks chapter5.indd";
    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
    const QJsonObject summary = r.json.value(QStringLiteral("document")).toObject();
    QMap<QString, int> spreadOf;
    for (const QJsonValue &v : summary.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = v.toObject();
        if (!item.value(QStringLiteral("master")).toBool())
            spreadOf.insert(item.value(QStringLiteral("name")).toString(), item.value(QStringLiteral("spread")).toInt());
    }
    const QJsonArray threads = summary.value(QStringLiteral("threads")).toArray();
    ASSERT_EQ(threads.size(), 1);
    const QJsonArray thread = threads.at(0).toArray();
    ASSERT_EQ(thread.size(), 34);
    int last = 0;
    for (const QJsonValue &frame : thread) {
        ASSERT_TRUE(spreadOf.contains(frame.toString())) << qPrintable(frame.toString());
        const int spread = spreadOf.value(frame.toString());
        EXPECT_GE(spread, last) << qPrintable(frame.toString());
        last = spread;
    }
    EXPECT_EQ(spreadOf.value(thread.at(0).toString()), 0);
}
