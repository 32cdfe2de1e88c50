// A book's front matter repaired into the stand-in, in both byte orders: a
// table of contents on the first spread whose hyperlinks go to pages of the
// document. Each goes to the page its destination record names, wherever the
// spreads' order puts it and whatever its label (which the document renews
// only now and then) says; only where that page was not rebuilt does the
// label place it, with a note, and a link neither places is named in the
// log. InDesign refuses nothing.
#include "layout/LayoutDocument.h"
#include "layout/PageItemDocument.h"
#include "links/BookmarkRecords.h"
#include "support/HeadlessRepair.h"
#include "support/HyperlinkSummary.h"
#include "tools/indd-report/BookmarkAnchorsReport.h"

#include <QJsonArray>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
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
    // What the document holds besides its links: the story's text as stored
    // runs of `chars` characters and the sub-records after its text (its
    // anchored objects); the document's own bookmarks and more of the table
    // of links' (key, record) pairs.
    struct More {
        QByteArray runs; // empty: the text as one run
        quint32 chars = 0;
        QByteArray storyRecords;
        QList<quint32> bookmarks;
        QList<QPair<quint32, quint32>> keys;
    };
    // Spread 0x200 holds frame 0x400, whose story 0x500 is the contents, on
    // page 0x202; spread 0x210 holds page 0x212, and comes first in the
    // document's order. The root lists one section, numbered from 1, and
    // the table of links: each link's key names its page destination,
    // stored before the link.
    void frontMatter(const QByteArray &text, const QList<Link> &links) { frontMatter(text, links, More()); }
    void frontMatter(const QByteArray &text, const QList<Link> &links, const More &more)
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
        QByteArray bookmarks = b.u32(quint32(more.bookmarks.size()));
        for (const quint32 id : more.bookmarks)
            bookmarks += b.u32(id);
        for (const auto &k : more.keys)
            keys += b.u32(k.first) + b.u32(k.second);
        const QByteArray linkTable =
            b.tagged(0x13501, b.u32(1000) + QByteArray(2, '\0') + QByteArray(8, '\0') + bookmarks
                                  + QByteArray(4, '\0') + b.u32(quint32(links.size() + more.keys.size())) + keys);
        const QByteArray table = QByteArray(16, '\0') + b.u32(1) + b.u32(2) + b.u32(quint32(links.size())) + entries;
        const QByteArray runs = more.runs.isEmpty() ? b.u16(quint16(0x4000 | text.size())) + text : more.runs;
        const quint32 chars = more.runs.isEmpty() ? quint32(text.size()) : more.chars;
        const QByteArray part = b.u32(quint32(runs.size() + 4)) + b.u32(chars) + runs;
        b.record(0x500, 0xCA18,
                 b.tagged(0x262, b.u32(0x202) + QByteArray(4, '\0') + b.u16(1) + part + QByteArray(8, '\0') + b.u32(0)
                                     + more.storyRecords)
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

// The document's bookmarks, nested as stored, each to the place its
// destination names: the contents to its page destination's page, which the
// spreads' order makes the second; a bookmark nested in it to a text anchor
// of the contents, its destination stored as a key of the table of links.
// One whose page was not rebuilt, and one whose key names a record that is no
// destination (another bookmark), go to the first page, each named with why.
TEST_P(PageHyperlinkRepair, BookmarksReachThePagesAndAnchorsTheirDestinationsName)
{
    using namespace BookmarkRecords;
    More more;
    // "Preface " <anchor> "Notes"
    more.runs = b.u16(0x4000 | 8) + "Preface " + b.u16(0x8000 | 1) + b.u16(0xFEFF) + b.u16(0x4000 | 5) + "Notes";
    more.chars = 14;
    more.storyRecords = b.u32(0x209) + QByteArray(4, '\0') + b.u16(3) + b.u32(4) + b.u32(8) + b.u32(14)
        + QByteArray(6, '\0') + b.u32(0x1353C) + b.u32(0x800) + b.u32(4) + b.u32(5) + QByteArray(8, '\0') + b.u32(0);
    more.bookmarks = {0x900, 0x930};
    more.keys = {{201, 0x801}, {202, 0x610}, {203, 0x900}};
    b.record(0x800, 0x1353C, b.tagged(0x13567, b.u32(0x500)) + b.tagged(0x1352B, b.u32(0x801) + QByteArray(4, '\0')));
    b.record(0x801, 0x13504,
             b.tagged(0x13508, QByteArray(2, '\0') + QByteArray("\x02\x02\x00", 3) + b.u16(6) + QByteArray(1, '\x06')
                                   + '\x40' + "Anchor" + b.u32(16)));
    b.record(0x600, 0x13505, b.tagged(0x13527, b.u32(0x202) + QByteArray(8, '\0') + b.u32(1)));
    b.record(0x610, 0x13505, b.tagged(0x13527, b.u32(0x299) + QByteArray(8, '\0') + b.u32(1)));
    bookmark(b, 0x900, "Contents", 0x600, {0x910, 0x920});
    bookmark(b, 0x910, "Notes", 201);
    bookmark(b, 0x920, "Index", 202);
    bookmark(b, 0x930, "Lost", 203);
    frontMatter(QByteArray(), {}, more);

    // indd-report lists each bookmark with its parent and where it goes.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("bookmarks.indd")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(b.build());
    file.close();
    QStringList listed;
    for (const QJsonValue &v : IndexReport::reportDocument(file.fileName(), nullptr, {BookmarkAnchorsReport::section})
                                   .value(QStringLiteral("bookmarks"))
                                   .toArray()) {
        const QJsonObject o = v.toObject();
        listed << QStringLiteral("%1 in %2: stored %3, to %4 %5%6 page %7")
                      .arg(o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("parent_name")).toString())
                      .arg(o.value(QStringLiteral("destination")).toInt())
                      .arg(o.value(QStringLiteral("destination_kind")).toString())
                      .arg(o.value(QStringLiteral("destination_record")).toInt())
                      .arg(o.value(QStringLiteral("destination_by_key")).toBool() ? QStringLiteral(" by key") : QString())
                      .arg(o.value(QStringLiteral("page_record")).toInt());
    }
    EXPECT_EQ(listed, QStringList({QStringLiteral("Contents in : stored 1536, to page 1536 page 514"),
                                   QStringLiteral("Notes in Contents: stored 201, to anchor 2049 by key page 0"),
                                   QStringLiteral("Index in Contents: stored 202, to page 1552 by key page 665"),
                                   QStringLiteral("Lost in : stored 203, to none 0 by key page 0")}))
        << listed.join('\n').toStdString();

    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, b.build());
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(), 0)
        << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().toStdString();
    QStringList made;
    for (const QJsonValue &v : r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("bookmarks")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString kind = o.value(QStringLiteral("destination")).toString();
        made << QString(2 * o.value(QStringLiteral("level")).toInt(), QLatin1Char(' '))
                + QStringLiteral("%1: %2 %3")
                      .arg(o.value(QStringLiteral("name")).toString(), kind)
                      .arg(o.value(kind == QLatin1String("page") ? QStringLiteral("page") : QStringLiteral("position"))
                               .toInt(-1));
    }
    EXPECT_EQ(made, QStringList({QStringLiteral("Contents: page 1"), QStringLiteral("  Notes: text 8"),
                                 QStringLiteral("  Index: page 0"), QStringLiteral("Lost: page 0")}))
        << made.join('\n').toStdString();
    const QStringList log = r.outcome.logTexts();
    EXPECT_EQ(log.filter(QStringLiteral("goes to the document's first page")),
              QStringList({QStringLiteral("The bookmark \"Index\" goes to the document's first page: its destination "
                                          "could not be made (the page its page destination (record 1552, which key "
                                          "202 of the document's table of links names) names (record 665) was not "
                                          "rebuilt)."),
                           QStringLiteral("The bookmark \"Lost\" goes to the document's first page: its destination "
                                          "could not be made (key 203 of the document's table of links names record "
                                          "2304, of class 0x1354c, which is no destination).")}))
        << log.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothOrders, PageHyperlinkRepair,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));
