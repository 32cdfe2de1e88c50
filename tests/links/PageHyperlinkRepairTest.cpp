// A book's front matter repaired into the stand-in, in both byte orders: a
// table of contents on the first spread whose hyperlinks go to pages of the
// document. Each goes to the page its destination record names, wherever the
// spreads' order puts it and whatever its label (which the document renews
// only now and then) says; only where that page was not rebuilt does the
// label place it, with a note, and a link neither places is named in the
// log. InDesign refuses nothing.
#include "layout/LayoutDocument.h"
#include "layout/PageItemDocument.h"
#include "support/HeadlessRepair.h"
#include "support/HyperlinkSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace LayoutDocument;
using namespace PageItemDocument;

namespace {

class PageHyperlinkRepair : public ::testing::TestWithParam<DocumentBuilder::Order> {
protected:
    DocumentBuilder b{GetParam()};

    QByteArray counted(const QByteArray &s) const { return b.u16(quint16(s.size())) + QByteArray(2, '\0') + s; }
    QByteArray stored(const QByteArray &s) const
    {
        return QByteArray(1, '\0') + QByteArray("\x02\x00", 2) + b.u16(quint16(s.size()))
            + (s.isEmpty() ? QByteArray() : b.u16(quint16(0x4000 | s.size())) + s);
    }

    struct Link {
        QByteArray label;   // the page's label as the link keeps it
        int start, length;  // the text it covers
        quint32 pageRecord; // the page record its destination names
    };
    // Spread 0x200 holds frame 0x400, whose story 0x500 is the contents, on
    // page 0x202; spread 0x210 holds page 0x212, and comes first in the
    // document's order. The root lists one section, numbered from 1, and
    // the table of links: each link's key names its page destination,
    // stored before the link.
    void frontMatter(const QByteArray &text, const QList<Link> &links)
    {
        addItemList(b, 0x300, 0, {0x400});
        Spread first;
        first.id = 0x200;
        first.holderId = 0x201;
        first.pages = {page(0x202, 0, 0, 612, 792)};
        first.moreEntries = {0x300};
        Spread second;
        second.id = 0x210;
        second.holderId = 0x211;
        second.pages = {page(0x212, 0, 0, 612, 792)};
        add(b, masterA({0x200, 0x210}));
        add(b, first);
        add(b, second);
        Item frame;
        frame.id = 0x400;
        frame.refersTo = 0x500;
        addItem(b, frame);

        QByteArray entries;
        QByteArray keys;
        for (int i = 0; i < links.size(); ++i) {
            const quint32 destination = 0x600 + 0x10 * quint32(i);
            const quint32 source = destination + 1;
            const quint32 key = 100 + quint32(i);
            entries += b.u32(51742) + QByteArray(6, '\0') + b.u32(51940) + QByteArray(10, '\0') + b.u32(0)
                + QByteArray(4, '\0') + b.u32(quint32(i + 1)) + QByteArray(16, '\0')
                + b.u32(quint32(links[i].start)) + b.u32(quint32(links[i].length)) + b.u32(source)
                + QByteArray(4, '\0');
            keys += b.u32(key) + b.u32(destination);
            b.record(destination, 0x13505,
                     b.tagged(0x13527, b.u32(links[i].pageRecord) + QByteArray(8, '\0') + b.u32(1)));
            b.record(source, 0x13502, b.tagged(0x13504, QByteArray(2, '\0') + b.u32(source + 1)));
            b.record(source + 1, 0x13501,
                     b.tagged(0x13566, QByteArray(3, '\0') + counted("Page: " + links[i].label))
                         + b.tagged(0x13502, QByteArray(4, '\0') + b.u32(65536) + b.u32(key) + b.u32(2001)
                                                 + QByteArray(4, '\0') + b.u32(79105) + QByteArray(3, '\0')
                                                 + counted("To " + links[i].label)));
        }
        const QByteArray linkTable = b.tagged(0x13501, b.u32(1000) + QByteArray(2, '\0') + QByteArray(16, '\0')
                                                           + b.u32(quint32(links.size())) + keys);
        const QByteArray table = QByteArray(16, '\0') + b.u32(1) + b.u32(2) + b.u32(quint32(links.size())) + entries;
        const QByteArray runs = b.u16(quint16(0x4000 | text.size())) + text;
        const QByteArray part = b.u32(quint32(runs.size() + 4)) + b.u32(quint32(text.size())) + runs;
        b.record(0x500, 0xCA18,
                 b.tagged(0x262, b.u32(0x202) + QByteArray(4, '\0') + b.u16(1) + part + QByteArray(8, '\0') + b.u32(0))
                     + b.tagged(0x16127, table));

        const QByteArray section = b.tagged(0x4C02, stored("") + stored("") + b.u32(0) + b.u32(1) + b.u32(0x4C15)
                                                        + b.u32(1) + QByteArray(6, '\0'));
        // The document's own order puts the second spread first: the
        // contents' frame is on the second spread once the spreads are moved.
        b.record(1, 0xE01,
                 b.tagged(0x4C01, b.u32(1) + b.u32(0x700)) + b.tagged(0x0501, idList(b, {0x210, 0x200})) + linkTable);
        b.record(0x700, 0x4C01, section);
    }
};

} // namespace

TEST_P(PageHyperlinkRepair, ContentsLinksReachThePagesTheirDestinationsName)
{
    // The contents' own page (0x202) is the second in the document's order,
    // 0x212 the first; 0x299 and 0x298 name no page that was rebuilt.
    frontMatter("Preface Notes Index Glossary", {{"i", 0, 7, 0x202},   // a label older than its page
                                                 {"B", 8, 5, 0x212},   // a label no rebuilt page has
                                                 {"ii", 14, 5, 0x299}, // a page not rebuilt: by its label
                                                 {"C", 20, 8, 0x298}});
    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, b.build());
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(), 0)
        << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().toStdString();
    EXPECT_EQ(r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("pages")).toInt(), 2);
    const QJsonArray links = hyperlinkList(r.document);
    ASSERT_EQ(links.size(), 3) << QJsonDocument(links).toJson().toStdString();
    const auto at = [&](int i, const char *key) { return links.at(i).toObject().value(QLatin1String(key)).toString(); };
    const QStringList expected[] = {{"To i", "Preface", "2"}, {"To B", "Notes", "1"}, {"To ii", "Index", "2"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at(i, "destination"), QStringLiteral("page"));
        EXPECT_EQ((QStringList{at(i, "name"), at(i, "source_text"), at(i, "target")}), expected[i]);
    }
    const QStringList log = r.outcome.logTexts();
    EXPECT_EQ(log.filter(QStringLiteral("The hyperlink \"To ii\" to page \"ii\" in frame ")).filter(
                  QStringLiteral("goes to page 2 of the rebuilt document, by its label \"ii\": the page its "
                                 "destination names (record 665) was not rebuilt")).size(),
              1)
        << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("The hyperlink \"To C\" to page \"C\" in frame ")).filter(
                  QStringLiteral("was not made: the page its destination names (record 664) was not rebuilt")).size(),
              1);
    EXPECT_EQ(log.filter(QStringLiteral("Some content could not be rebuilt")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, PageHyperlinkRepair,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));
