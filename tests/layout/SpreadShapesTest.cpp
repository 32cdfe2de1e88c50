// Documents of every spread shape rebuilt through a headless preview repair
// into the InDesign stand-in: single-page spreads without facing pages, a
// facing-pages document whose first spread holds one right-hand page and
// whose last holds one left-hand page, first spreads of two and three pages,
// a three-page spread, master spreads of one and two pages. Each comes back
// with as many spreads as it stores, each with its pages in order, at their
// sizes, side by side, and with the document's own facing-pages setting; no
// script fails.
#include "LayoutDocument.h"
#include "support/HeadlessRepair.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LayoutDocument;

namespace {

struct PageSize {
    double width, height;
};

// A document: one master spread per entry of `masters` (page sizes), the
// first one applied to every spread; spreads with their page sizes, pages
// side by side and centred on the spine (facing pages) or starting at 0.
struct Shape {
    const char *name;
    int facing; // 1 facing pages, 0 single pages, -1 no page setup stored
    QList<QList<PageSize>> masters;
    QList<QList<PageSize>> spreads;
    bool cs55 = false;
};

void build(DocumentBuilder &b, const Shape &shape)
{
    if (shape.cs55)
        b.version(7, 5);
    quint32 next = 0x100;
    QList<quint32> spreadIds;
    for (int s = 0; s < shape.spreads.size(); ++s)
        spreadIds << 0x1000 + 0x100 * quint32(s);

    const auto pagesOf = [&](const QList<PageSize> &sizes, bool firstOfFacing) {
        QList<Page> pages;
        double x = 0;
        // Facing pages: the spine lies before the first page of the first
        // spread, and in the middle of a two-page spread; here simply at
        // the spread's left edge otherwise. The reader places the pages
        // from the leftmost one, so where the spine lies does not matter.
        if (shape.facing == 1 && !firstOfFacing && sizes.size() > 1)
            x = -sizes.first().width;
        for (const PageSize &z : sizes) {
            pages << page(next++, x, -z.height / 2, z.width, z.height);
            x += z.width;
        }
        return pages;
    };

    for (int m = 0; m < shape.masters.size(); ++m) {
        Spread master;
        master.master = true;
        master.id = next++;
        master.holderId = next++;
        master.prefix = QByteArray(1, char('A' + m));
        master.baseName = "Master";
        if (m == 0)
            master.appliedTo = spreadIds;
        master.pages = pagesOf(shape.masters.at(m), false);
        add(b, master);
    }
    for (int s = 0; s < shape.spreads.size(); ++s) {
        Spread spread;
        spread.id = spreadIds.at(s);
        spread.holderId = next++;
        spread.pages = pagesOf(shape.spreads.at(s), s == 0);
        add(b, spread);
    }
    if (shape.facing >= 0)
        pageSetup(b, next++, shape.facing == 1, shape.spreads.first().first().width,
                  shape.spreads.first().first().height, shape.cs55);
}

QJsonObject props(const QJsonValue &node) { return node.toObject().value(QStringLiteral("props")).toObject(); }

// The spreads of the stand-in's model as page sizes, each page checked to
// have been framed.
QList<QList<PageSize>> sizesOf(const QJsonArray &spreads)
{
    QList<QList<PageSize>> out;
    for (const QJsonValue &s : spreads) {
        QList<PageSize> pages;
        for (const QJsonValue &p : s.toObject().value(QStringLiteral("pages")).toArray()) {
            const QJsonObject pp = props(p);
            pages << PageSize{pp.value(QStringLiteral("__width")).toDouble(-1), pp.value(QStringLiteral("__height")).toDouble(-1)};
        }
        out << pages;
    }
    return out;
}

std::string text(const QList<QList<PageSize>> &spreads)
{
    QStringList out;
    for (const auto &s : spreads) {
        QStringList pages;
        for (const PageSize &z : s)
            pages << QStringLiteral("%1x%2").arg(z.width).arg(z.height);
        out << QLatin1Char('[') + pages.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    return out.join(QLatin1Char(' ')).toStdString();
}

HeadlessRepair::Report repair(const Shape &shape)
{
    DocumentBuilder b;
    build(b, shape);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shape.indd"));
    b.writeTo(path);
    return HeadlessRepair::repair(RepairRun::Mode::Preview, path);
}

} // namespace

TEST(SpreadShapes, EverySpreadComesBackWithItsPagesAndTheDocumentsFacingPages)
{
    const PageSize card{180, 252}, letter{612, 792}, wide{700, 792}, a4{595.276, 841.89};
    const QList<Shape> shapes = {
        {"five single-page spreads, no facing pages", 0, {{card}}, {{card}, {card}, {card}, {card}, {card}}},
        {"facing: one right-hand page, two two-page spreads, one left-hand page", 1, {{letter, letter}},
         {{letter}, {letter, letter}, {letter, letter}, {letter}}},
        {"facing: a three-page spread between one- and two-page spreads", 1, {{letter, letter}},
         {{letter}, {letter, wide, letter}, {letter, letter}}},
        {"facing: a first spread of two pages (the document begins on a left-hand page)", 1, {{letter, letter}},
         {{letter, letter}, {letter}}},
        {"a first spread of three pages", 0, {{a4}}, {{a4, a4, a4}, {a4}}},
        {"CS5.5: four single-page spreads", 0, {{a4}}, {{a4}, {a4}, {a4}, {a4}}, true},
        {"no page setup stored: three single-page spreads", -1, {{letter}}, {{letter}, {letter}, {letter}}},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        const HeadlessRepair::Report r = repair(shape);
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0)
            << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().constData();

        const QList<QList<PageSize>> got = sizesOf(r.document.value(QStringLiteral("spreads")).toArray());
        EXPECT_EQ(text(got), text(shape.spreads));
        const QList<QList<PageSize>> masters = sizesOf(r.document.value(QStringLiteral("masterSpreads")).toArray());
        EXPECT_EQ(text(masters), text(shape.masters));

        const QJsonObject preferences = props(r.document.value(QStringLiteral("kids"))
                                                  .toObject()
                                                  .value(QStringLiteral("documentPreferences")));
        if (shape.facing >= 0) {
            EXPECT_EQ(preferences.value(QStringLiteral("facingPages")).toBool(), shape.facing == 1);
        }
    }
}

TEST(SpreadShapes, MasterSpreadsOfOneAndTwoPages)
{
    const PageSize letter{612, 792}, half{396, 612};
    for (int facing : {0, 1}) {
        SCOPED_TRACE(facing);
        const Shape shape{"masters", facing, {{half}, {letter, letter}}, {{letter}, {letter}}};
        const HeadlessRepair::Report r = repair(shape);
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0)
            << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().constData();
        const QJsonArray masters = r.document.value(QStringLiteral("masterSpreads")).toArray();
        EXPECT_EQ(text(sizesOf(masters)), text(shape.masters));
        ASSERT_EQ(masters.size(), 2);
        EXPECT_EQ(props(masters.at(0)).value(QStringLiteral("namePrefix")).toString(), QStringLiteral("A"));
        EXPECT_EQ(props(masters.at(1)).value(QStringLiteral("namePrefix")).toString(), QStringLiteral("B"));
        EXPECT_EQ(text(sizesOf(r.document.value(QStringLiteral("spreads")).toArray())), text(shape.spreads));
    }
}
