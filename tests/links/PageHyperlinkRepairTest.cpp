// A book's front matter repaired into the stand-in, in both byte orders: a
// table of contents on the first spread whose hyperlinks go to pages of the
// document numbered by its sections. A page the rebuilt document has is
// reached by its place, once every page exists; a page whose place cannot
// be told is named in the log, and InDesign refuses nothing.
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

    // Spread 0x200 holds frame 0x400, whose story 0x500 is the contents;
    // spread 0x210 holds the second page, and comes first in the document's
    // order. The root lists one section, numbered from 1.
    void frontMatter(const QByteArray &text, const QList<QPair<QByteArray, QPair<int, int>>> &links)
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
        for (int i = 0; i < links.size(); ++i) {
            const quint32 source = 0x600 + 0x10 * quint32(i);
            entries += b.u32(51742) + QByteArray(6, '\0') + b.u32(51940) + QByteArray(10, '\0') + b.u32(0)
                + QByteArray(4, '\0') + b.u32(quint32(i + 1)) + QByteArray(16, '\0')
                + b.u32(quint32(links[i].second.first)) + b.u32(quint32(links[i].second.second)) + b.u32(source)
                + QByteArray(4, '\0');
            b.record(source, ClassHolder, b.tagged(0x13504, QByteArray(2, '\0') + b.u32(source + 1)));
            b.record(source + 1, ClassHolder,
                     b.tagged(0x13566, QByteArray(3, '\0') + counted("Page: " + links[i].first))
                         + b.tagged(0x13502, QByteArray(4, '\0') + b.u32(77) + QByteArray(4, '\0') + b.u32(2001)
                                                 + QByteArray(4, '\0') + b.u32(79105) + QByteArray(3, '\0')
                                                 + counted("To " + links[i].first)));
        }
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
        b.record(1, 0xE01, b.tagged(0x4C01, b.u32(1) + b.u32(0x700)) + b.tagged(0x0501, idList(b, {0x210, 0x200})));
        b.record(0x700, 0x4C01, section);
    }
};

} // namespace

TEST_P(PageHyperlinkRepair, ContentsLinksReachTheirPagesOrAreNamed)
{
    frontMatter("Preface ii Notes B", {{"ii", {0, 7}}, {"B", {17, 1}}});
    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, b.build());
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(), 0)
        << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().toStdString();
    EXPECT_EQ(r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("pages")).toInt(), 2);
    const QJsonArray links = hyperlinkList(r.document);
    ASSERT_EQ(links.size(), 1) << QJsonDocument(links).toJson().toStdString();
    const QJsonObject link = links.at(0).toObject();
    EXPECT_EQ(link.value(QStringLiteral("destination")).toString(), QStringLiteral("page"));
    // "ii" is the second page in the document's order: the contents' own.
    EXPECT_EQ(link.value(QStringLiteral("target")).toString(), QStringLiteral("2"));
    EXPECT_EQ(link.value(QStringLiteral("source_text")).toString(), QStringLiteral("Preface"));
    EXPECT_EQ(link.value(QStringLiteral("name")).toString(), QStringLiteral("To ii"));
    const QStringList log = r.outcome.logTexts();
    EXPECT_EQ(log.filter(QStringLiteral("The hyperlink \"To B\" to page \"B\" in frame ")).size(), 1)
        << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("Some content could not be rebuilt")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, PageHyperlinkRepair,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));
