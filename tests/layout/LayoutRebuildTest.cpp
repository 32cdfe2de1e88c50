// A synthetic document of two master spreads (B based on A) and three spreads
// of one, two and one pages, rebuilt through the whole layout walk: first
// into the InDesign stand-in, then script by script through the recorder.
#include "LayoutDocument.h"
#include "PageItemDocument.h"
#include "support/HeadlessRepair.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LayoutDocument;

namespace {

// Master A (a quote and a backslash in its base name) with two 612 x 792
// pages, applied to master B and to spreads 0x200 and 0x210; master B with
// one 400 x 600 page, applied to spread 0x220. Spreads: 0x200 one page,
// 0x210 two 500 x 700 pages side by side with their own margins and three
// columns, 0x220 one page. Spread records come in the table in the order
// 0x220, 0x210, 0x200, so the masters' lists decide the order of creation.
QByteArray twoMastersThreeSpreads(bool withMasterA = true, bool withSpread0x210 = true, bool unlisted = false,
                                  DocumentBuilder::Order order = DocumentBuilder::Order::Little)
{
    DocumentBuilder b(order);
    if (unlisted) {
        // A spread no master lists, first in the record-id table.
        Spread u;
        u.id = 0x230;
        u.holderId = 0x231;
        u.pages = {page(0x232, 0, 0, 300, 300)};
        add(b, u);
    }
    Spread a;
    a.master = true;
    a.id = 0x100;
    a.holderId = 0x101;
    a.prefix = "A";
    a.baseName = "Mas\"ter\\1";
    a.appliedTo = {0x210, 0x110, 0x200};
    a.pages = {page(0x102, -612, -396, 612, 792), page(0x103, 0, -396, 612, 792)};

    Spread m;
    m.master = true;
    m.id = 0x110;
    m.holderId = 0x111;
    m.prefix = "B";
    m.baseName = "Master";
    m.appliedTo = {0x220};
    m.pages = {page(0x112, 0, -300, 400, 600)};

    Spread s0;
    s0.id = 0x200;
    s0.holderId = 0x201;
    s0.pages = {page(0x202, 0, -396, 612, 792)};

    Spread s1;
    s1.id = 0x210;
    s1.holderId = 0x211;
    Page left = page(0x212, -500, -350, 500, 700);
    Page right = page(0x213, 0, -350, 500, 700);
    for (Page *p : {&left, &right}) {
        p->top = 10;
        p->bottom = 20;
        p->left = 30;
        p->right = 40;
        p->columns = 3;
        p->gutter = 6;
    }
    s1.pages = {left, right};

    Spread s2;
    s2.id = 0x220;
    s2.holderId = 0x221;
    s2.pages = {page(0x222, 0, -300, 400, 600)};

    if (withMasterA)
        add(b, a);
    else
        b.classOnly(a.id, ClassMasterSpread);
    add(b, m);
    add(b, s2);
    if (withSpread0x210)
        add(b, s1);
    else
        b.classOnly(s1.id, ClassSpread);
    add(b, s0);
    return b.build();
}

QJsonObject props(const QJsonObject &node) { return node.value(QStringLiteral("props")).toObject(); }

QJsonObject margins(const QJsonObject &page)
{
    return page.value(QStringLiteral("kids"))
        .toObject()
        .value(QStringLiteral("marginPreferences"))
        .toObject()
        .value(QStringLiteral("props"))
        .toObject();
}

QStringList recordAll(const QByteArray &document)
{
    QStringList scripts;
    LayoutDocument::open(document, [&](const QString &s) {
        scripts << s;
        return true;
    });
    return scripts;
}

// The scripts of the layout walk: those that create a master spread or a
// spread, or frame a page (the target document's own scripts left out), up
// to the end passes, which begin with the applied masters.
QStringList layoutScripts(const QStringList &all)
{
    QStringList out;
    for (const QString &s : all)
        if (s.contains(QLatin1String("page.appliedMaster=")))
            break;
        else if (s.contains(QLatin1String("masterspread")) || s.contains(QLatin1String("allowPageShuffle"))
            || s.contains(QLatin1String("var page=myDocument.")))
            out << s;
    return out;
}

QString kind(const QString &script)
{
    if (script.contains(QLatin1String("masterSpreads.item(\"A-Master\")")))
        return QStringLiteral("master reuse");
    if (script.contains(QLatin1String("masterSpreads.add(")))
        return QStringLiteral("master add");
    if (script.contains(QLatin1String("spreads.add()")))
        return QStringLiteral("spread add");
    if (script.contains(QLatin1String("allowPageShuffle")))
        return QStringLiteral("spread reuse");
    const int at = script.indexOf(QLatin1String("var page=myDocument."));
    return QStringLiteral("frame ") + script.mid(at + 20, script.indexOf(QLatin1Char(';'), at) - at - 20);
}

// One line per script, for readable comparisons.
std::string kinds(const QStringList &scripts)
{
    QStringList out;
    for (const QString &s : scripts)
        out << kind(s);
    return out.join(QLatin1Char('\n')).toStdString();
}

std::string lines(const QStringList &list) { return list.join(QLatin1Char('\n')).toStdString(); }

} // namespace

TEST(LayoutRebuild, StandInHoldsTheMastersSpreadsPagesAndMarginsOfTheDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("masters.indd"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(twoMastersThreeSpreads());
    f.close();

    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0)
        << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().constData();

    const QJsonArray masters = r.document.value(QStringLiteral("masterSpreads")).toArray();
    ASSERT_EQ(masters.size(), 2);
    const QJsonObject a = masters.at(0).toObject();
    const QJsonObject b = masters.at(1).toObject();
    EXPECT_EQ(props(a).value(QStringLiteral("namePrefix")).toString(), QStringLiteral("A"));
    EXPECT_EQ(props(a).value(QStringLiteral("baseName")).toString(), QStringLiteral("Mas\"ter\\1"));
    EXPECT_EQ(props(b).value(QStringLiteral("namePrefix")).toString(), QStringLiteral("B"));
    EXPECT_EQ(props(b).value(QStringLiteral("baseName")).toString(), QStringLiteral("Master"));
    // B is based on A, found by A's full name.
    EXPECT_EQ(props(b).value(QStringLiteral("appliedMaster")).toObject().value(QStringLiteral("$masterSpread")).toString(),
              QStringLiteral("A-Mas\"ter\\1"))
        << QJsonDocument(props(b)).toJson().constData();

    struct Want {
        double width, height, top, bottom, left, right;
        int columns;
    };
    const QList<QList<Want>> masterPages = {{{612, 792, 36, 36, 36, 36, 1}, {612, 792, 36, 36, 36, 36, 1}},
                                            {{400, 600, 36, 36, 36, 36, 1}}};
    const QList<QList<Want>> spreadPages = {{{612, 792, 36, 36, 36, 36, 1}},
                                            {{500, 700, 10, 20, 30, 40, 3}, {500, 700, 10, 20, 30, 40, 3}},
                                            {{400, 600, 36, 36, 36, 36, 1}}};
    const auto check = [](const QJsonArray &spreads, const QList<QList<Want>> &want) {
        ASSERT_EQ(spreads.size(), want.size());
        for (int s = 0; s < want.size(); ++s) {
            const QJsonArray pages = spreads.at(s).toObject().value(QStringLiteral("pages")).toArray();
            ASSERT_EQ(pages.size(), want.at(s).size()) << "spread " << s;
            for (int p = 0; p < pages.size(); ++p) {
                SCOPED_TRACE(testing::Message() << "spread " << s << " page " << p);
                const QJsonObject page = pages.at(p).toObject();
                const Want &w = want.at(s).at(p);
                EXPECT_NEAR(props(page).value(QStringLiteral("__width")).toDouble(), w.width, 0.01);
                EXPECT_NEAR(props(page).value(QStringLiteral("__height")).toDouble(), w.height, 0.01);
                const QJsonObject m = margins(page);
                EXPECT_NEAR(m.value(QStringLiteral("top")).toDouble(), w.top, 0.01);
                EXPECT_NEAR(m.value(QStringLiteral("bottom")).toDouble(), w.bottom, 0.01);
                EXPECT_NEAR(m.value(QStringLiteral("left")).toDouble(), w.left, 0.01);
                EXPECT_NEAR(m.value(QStringLiteral("right")).toDouble(), w.right, 0.01);
                EXPECT_EQ(m.value(QStringLiteral("columnCount")).toInt(), w.columns);
            }
        }
    };
    check(masters, masterPages);
    check(r.document.value(QStringLiteral("spreads")).toArray(), spreadPages);
}

// A damaged document: two masters whose prefixes were not read, one whose
// prefix is longer than InDesign takes, and a page whose column count is
// 8193. Every master is made, and the page keeps its size and margins.
TEST(LayoutRebuild, DamagedMasterNamesAndPageValuesStillMakeEveryMasterAndPage)
{
    DocumentBuilder b;
    Spread a = masterA({0x200});
    a.prefix = "";
    Spread m2 = masterA({});
    m2.id = 0x110;
    m2.holderId = 0x111;
    m2.prefix = "";
    m2.baseName = QByteArray("\x01Sec\0ond", 8); // control characters inside the name
    m2.pages = {page(0x112, 0, 0, 400, 600)};
    Spread m3 = m2;
    m3.id = 0x120;
    m3.holderId = 0x121;
    m3.prefix = "LONGER";
    m3.baseName = "Third";
    m3.pages = {page(0x122, 0, 0, 400, 600)};
    for (const Spread &sp : {a, m2, m3})
        add(b, sp);
    // The spread's page: its column list claims 8193 columns (one changed
    // byte) and holds one.
    b.record(0x200, ClassSpread, b.tagged(0x0503, QByteArray(8, '\0') + idList(b, {0x201})));
    b.record(0x201, ClassHolder, b.tagged(0x303, QByteArray(8, '\0') + idList(b, {0x202})));
    Page damaged = page(0x202, 0, 0, 612, 792);
    damaged.top = 50;
    QByteArray content = pageContent(b, damaged);
    const QByteArray columns = b.tagged(0x528, b.u32(2) + b.f64(0) + b.f64(0) + b.f64(12));
    const int at = content.indexOf(columns);
    ASSERT_GE(at, 0);
    content.replace(at, columns.size(), b.tagged(0x528, b.u32(2 * 8193) + b.f64(0) + b.f64(0) + b.f64(12)));
    // The page names master A, whose prefix is empty.
    content += b.tagged(0x140F, b.u32(0x100));
    b.record(0x202, ClassPage, content);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.indd"));
    ASSERT_TRUE(b.writeTo(path));
    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0)
        << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().constData();
    EXPECT_EQ(r.outcome.result(), QStringLiteral("FilePreview"));

    const QJsonArray masters = r.document.value(QStringLiteral("masterSpreads")).toArray();
    ASSERT_EQ(masters.size(), 3);
    QStringList prefixes;
    for (const QJsonValue &m : masters)
        prefixes << props(m.toObject()).value(QStringLiteral("namePrefix")).toString();
    EXPECT_EQ(prefixes, (QStringList{"A", "B", "LONG"}));
    EXPECT_EQ(props(masters.at(1).toObject()).value(QStringLiteral("baseName")).toString(), QStringLiteral("Second"));
    EXPECT_EQ(props(masters.at(2).toObject()).value(QStringLiteral("baseName")).toString(), QStringLiteral("Third"));
    QStringList log;
    for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
        log << line.toString();
    EXPECT_EQ(log.filter(QStringLiteral("Master spread (record")),
              (QStringList{"Master spread (record 256) \"-Master\" is made as \"A-Master\".",
                           "Master spread (record 272) \"-\\u0001Sec\\u0000ond\" is made as \"B-Second\".",
                           "Master spread (record 288) \"LONGER-Third\" is made as \"LONG-Third\"."}))
        << lines(log);
    // The page names its master as it was made, with the prefix it got.

    const QJsonArray spreads = r.document.value(QStringLiteral("spreads")).toArray();
    ASSERT_EQ(spreads.size(), 1);
    const QJsonObject pageNode = spreads.at(0).toObject().value(QStringLiteral("pages")).toArray().at(0).toObject();
    EXPECT_EQ(props(pageNode).value(QStringLiteral("appliedMaster")).toObject().value(QStringLiteral("$masterSpread")).toString(),
              QStringLiteral("A-Master"))
        << QJsonDocument(props(pageNode)).toJson().constData();
    const QJsonObject m = margins(pageNode);
    EXPECT_EQ(m.value(QStringLiteral("columnCount")).toInt(), 216);
    EXPECT_NEAR(m.value(QStringLiteral("top")).toDouble(), 50, 0.01);
    EXPECT_NEAR(m.value(QStringLiteral("left")).toDouble(), 36, 0.01);
    EXPECT_NEAR(props(pageNode).value(QStringLiteral("__width")).toDouble(), 612, 0.01);
}

// Spreads and pages that cannot be rebuilt are named in the run's notes
// with the reason; the others are rebuilt as before.
TEST(LayoutRebuild, LostSpreadsAndPagesAreNamedWithTheReason)
{
    DocumentBuilder b;
    add(b, masterA({0x200, 0x210, 0x220, 0x230}));
    Spread whole;
    whole.id = 0x200;
    whole.holderId = 0x201;
    whole.pages = {page(0x202, 0, 0, 612, 792)};
    add(b, whole);
    b.classOnly(0x210, ClassSpread); // its record has no block
    Spread empty;
    empty.id = 0x220;
    empty.holderId = 0x221; // its page list names no page
    add(b, empty);
    // Two pages listed, the second's record lost.
    b.record(0x230, ClassSpread, b.tagged(0x0503, QByteArray(8, '\0') + idList(b, {0x231})));
    b.record(0x231, ClassHolder, b.tagged(0x303, QByteArray(8, '\0') + idList(b, {0x232, 0x233})));
    b.record(0x232, ClassPage, pageContent(b, page(0x232, 0, 0, 612, 792)));
    b.classOnly(0x233, ClassPage);

    QStringList notes;
    int spreads = 0;
    LayoutDocument::open(
        b.build(), [&](const QString &script) {
            if (script.contains(QLatin1String("allowPageShuffle = false;\nfor")) || script.contains(QLatin1String("spreads.add()")))
                ++spreads;
            return true;
        },
        [&](ReadRecords &reader) { notes = reader.repairNotes.texts(); });
    // The spread without a record is made with one page of the document's
    // size, so the spreads after it keep their places; the one whose list
    // names no page keeps the one page a new spread has; the page without a
    // record is made without its own size.
    EXPECT_EQ(spreads, 4);
    EXPECT_EQ(notes, (QStringList{"Spread 2 (record 528) was rebuilt with one empty page of the document's size: its "
                                  "record could not be found.",
                                  "Spread 4, page 2: its record could not be read; the page keeps the default size and margins.",
                                  // The document holds no root record, nor the spreads their places.
                                  "The document's order of its spreads (record 1) could not be read: their places on "
                                  "the pasteboard could not be read either: the 4 spreads stand in the order of their "
                                  "records, which may not be the document's."}))
        << lines(notes);
}

// A holder whose count disagrees with the ids it holds: the ids are read
// (in both byte orders), and the disagreement is noted; nothing is lost by
// it.
TEST(LayoutRebuild, HolderCountThatDisagreesWithItsIdsReadsTheIdsItHolds)
{
    for (const DocumentBuilder::Order order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const quint32 count : {0u, 1u, 7u}) {
            SCOPED_TRACE(count);
            DocumentBuilder b(order);
            add(b, masterA({0x200}));
            b.record(0x200, ClassSpread, b.tagged(0x0503, QByteArray(8, '\0') + idList(b, {0x201})));
            b.record(0x201, ClassHolder,
                     b.tagged(0x303, QByteArray(8, '\0') + b.u32(count) + b.u32(0x202) + b.u32(0x203)));
            b.record(0x202, ClassPage, pageContent(b, page(0x202, 0, 0, 612, 792)));
            b.record(0x203, ClassPage, pageContent(b, page(0x203, 612, 0, 612, 792)));
            QStringList notes, scripts;
            bool loss = true;
            LayoutDocument::open(
                b.build(), [&](const QString &script) {
                    scripts << script;
                    return true;
                },
                [&](ReadRecords &r) {
                    notes = r.repairNotes.texts();
                    loss = r.repairNotes.reportsLoss();
                });
            EXPECT_EQ(layoutScripts(scripts).filter(QStringLiteral("spreads.item(0).pages.item(")).size(), 2)
                << lines(layoutScripts(scripts));
            EXPECT_EQ(notes, QStringList{QStringLiteral("Spread 1: its list of pages counts %1 but holds 2; the 2 it "
                                                        "holds were read.").arg(count)});
            EXPECT_FALSE(loss);
        }
    }
}

TEST(LayoutRebuild, ScriptsComeInWalkOrderAndPlaceEachPageBesideThePreviousOne)
{
    const QStringList scripts = layoutScripts(recordAll(twoMastersThreeSpreads()));
    // Master A with its pages, the spreads it lists in ascending id order,
    // then master B (added, based on A) and its spread.
    EXPECT_EQ(kinds(scripts),
              lines(QStringList{"master reuse", "frame masterSpreads.item(0).pages.item(0)",
                           "frame masterSpreads.item(0).pages.item(1)", "spread reuse",
                           "frame spreads.item(0).pages.item(0)", "spread add", "frame spreads.item(1).pages.item(0)",
                           "frame spreads.item(1).pages.item(1)", "master add",
                           "frame masterSpreads.item(1).pages.item(0)", "spread add",
                           "frame spreads.item(2).pages.item(0)"}));
    ASSERT_EQ(scripts.size(), 12);

    // The names go in escaped; B's parent is A by its full name.
    EXPECT_TRUE(scripts.at(0).contains(QStringLiteral("masterspread.baseName =\"Mas\\\"ter\\\\1\";\n")));
    EXPECT_TRUE(scripts.at(8).contains(QStringLiteral("masterSpreads.add(1);\n")));
    EXPECT_TRUE(scripts.at(8).endsWith(
        QStringLiteral("masterspread.appliedMaster =myDocument.masterSpreads.item(\"A-Mas\\\"ter\\\\1\");\n")));
    // Page counts: master A two pages, spread 1 two pages (one added beside
    // the spread's own), spread 2 one page.
    EXPECT_TRUE(scripts.at(0).contains(QStringLiteral("for(var k=0; k<0;k++)")));
    EXPECT_TRUE(scripts.at(3).contains(QStringLiteral("for (var i = 0; i < 1; i++)")));
    EXPECT_TRUE(scripts.at(5).contains(QStringLiteral("for (var i = 1; i < 2; i++)")));

    // Spread 1: the left page keeps its place at the spread's origin, the
    // right page is measured from the left page's right edge: both at 0, 0.
    for (int i : {6, 7}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(scripts.at(i).contains(QStringLiteral("var myY1 = 0;\nvar myX1 = 0;\nvar myY2 = 700;\nvar myX2 = 500;\n")))
            << scripts.at(i).toStdString();
        EXPECT_TRUE(scripts.at(i).contains(QStringLiteral(
            "with (page.marginPreferences)\n{\n columnCount =3;\n columnGutter =6\ntop =10;\nbottom =20;\nleft =30;\nright =40;\n\n}\n")))
            << scripts.at(i).toStdString();
    }
}

TEST(LayoutRebuild, IndicesFollowWhatWasCreated)
{
    // Master A has no block: master B takes index 0 and reuses "A-Master".
    // Spread 0x210 has no block either: it is made with one default page at
    // index 1, so spread 0x220 keeps its place at index 2.
    const QStringList scripts = layoutScripts(recordAll(twoMastersThreeSpreads(false, false)));
    EXPECT_EQ(kinds(scripts),
              lines(QStringList{"master reuse", "frame masterSpreads.item(0).pages.item(0)", "spread reuse",
                                "frame spreads.item(0).pages.item(0)", "spread add", "spread add",
                                "frame spreads.item(2).pages.item(0)"}));
    ASSERT_EQ(scripts.size(), 7);
    EXPECT_TRUE(scripts.at(0).contains(QStringLiteral("masterspread.namePrefix =\"B\";\n")));
    EXPECT_TRUE(scripts.at(4).contains(QStringLiteral("myDocument.spreads.item(1).allowPageShuffle")));
    EXPECT_TRUE(scripts.at(5).contains(QStringLiteral("myDocument.spreads.item(2).allowPageShuffle")));
}

TEST(LayoutRebuild, StopRequestEndsTheWalkBetweenSpreads)
{
    QStringList scripts;
    int spreadIndexAfter = -1;
    qint32 spAfter = -1;
    LayoutDocument::open(
        twoMastersThreeSpreads(),
        [&](const QString &s) {
            scripts << s;
            if (s.contains(QLatin1String("allowPageShuffle")))
                bProsStop = true; // the user stops while the first spread is made
            return true;
        },
        [&](ReadRecords &r) {
            spreadIndexAfter = r.createdSpreads.size();
            spAfter = Sp;
        });
    const QStringList walk = layoutScripts(scripts);
    EXPECT_EQ(kinds(walk), lines(QStringList{"master reuse", "frame masterSpreads.item(0).pages.item(0)",
                                        "frame masterSpreads.item(0).pages.item(1)", "spread reuse"}));
    EXPECT_EQ(walk.size(), scripts.filter(QStringLiteral("#target")).size() - (scripts.size() - walk.size()));
    EXPECT_EQ(spAfter, 1);           // the spread that was made keeps its index
    EXPECT_EQ(spreadIndexAfter, 0);  // the driver's lists are cleared on the way out
}

TEST(LayoutRebuild, SpreadWithoutPageListIsReadOnceAndKeepsItsPlace)
{
    // Master A lists spreads 0x300 and 0x310. 0x300 has no page list, and its
    // block names itself (and 0x300 again) as a spread to create; 0x310 is
    // an ordinary one-page spread.
    DocumentBuilder b;
    const Spread a = masterA({0x300, 0x310});
    Spread looping;
    looping.id = 0x300;
    looping.pageList = false;
    looping.appliedTo = {0x300, 0x300};
    Spread plain;
    plain.id = 0x310;
    plain.holderId = 0x311;
    plain.pages = {page(0x312, 0, 0, 612, 792)};
    add(b, a);
    add(b, looping);
    add(b, plain);

    // 0x300 is made once, with one default page; 0x310 follows it.
    const QStringList walk = layoutScripts(recordAll(b.build()));
    EXPECT_EQ(kinds(walk), lines(QStringList{"master reuse", "frame masterSpreads.item(0).pages.item(0)",
                                             "spread reuse", "spread add", "frame spreads.item(1).pages.item(0)"}));
}

TEST(LayoutRebuild, PageRecordInSeveralPiecesIsReadFromItsJoinAndTheDocumentComesBack)
{
    DocumentBuilder b;
    const Spread a = masterA({0x200});
    Spread s;
    s.id = 0x200;
    s.holderId = 0x201;
    s.pages = {page(0x202, 0, 0, 612, 792)};
    s.moreEntries = {0x203};
    add(b, a);
    add(b, s);
    // The spread's second page-list entry, stored in two pieces: its item list.
    const QByteArray items = b.tagged(0x303, QByteArray(8, '\0') + idList(b, {0x501, 0x502, 0x503}));
    b.multiPieceRecord(0x203, ClassHolder, {items.left(10), items.mid(10)});
    for (quint32 id : {0x501u, 0x502u, 0x503u}) {
        PageItemDocument::Item it;
        it.id = id;
        PageItemDocument::addItem(b, it);
    }

    int pageItems = -1;
    QString input;
    bool tempInput = true;
    QStringList scripts;
    LayoutDocument::open(
        b.build(),
        [&](const QString &script) {
            scripts << script;
            return true;
        },
        [&](ReadRecords &r) {
            pageItems = r.pageObjectIds.size();
            if (auto *f = qobject_cast<QFile *>(r.device))
                input = f->fileName();
            tempInput = btempFileOpen;
        });
    // The three items the joined list names are read and made, in order, and
    // the list is done with.
    EXPECT_EQ(pageItems, 0);
    const QStringList frames = scripts.filter(QStringLiteral(".textFrames.add("));
    ASSERT_EQ(frames.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(frames.at(i).contains(QStringLiteral("\"Spread0TxtFrame%1\"").arg(i))) << frames.at(i).toStdString();
    EXPECT_TRUE(input.endsWith(QLatin1String("layout.indd"))) << input.toStdString();
    EXPECT_FALSE(tempInput);
    EXPECT_EQ(kinds(layoutScripts(scripts)),
              lines(QStringList{"master reuse", "frame masterSpreads.item(0).pages.item(0)", "spread reuse",
                                "frame spreads.item(0).pages.item(0)"}));
}

TEST(LayoutRebuild, SpreadThatNoMasterListsComesAfterAllMasters)
{
    const QStringList scripts = layoutScripts(recordAll(twoMastersThreeSpreads(true, true, true)));
    ASSERT_EQ(scripts.size(), 14);
    EXPECT_EQ(kind(scripts.at(11)), QStringLiteral("frame spreads.item(2).pages.item(0)"));
    EXPECT_EQ(kind(scripts.at(12)), QStringLiteral("spread add"));
    EXPECT_TRUE(scripts.at(12).contains(QStringLiteral("myDocument.spreads.item(3).allowPageShuffle")));
    EXPECT_TRUE(scripts.at(13).contains(QString::fromStdString(
        "var page=myDocument.spreads.item(3).pages.item(0);\nvar myY1 = 0;\nvar myX1 = 0;\nvar myY2 = 300;\nvar myX2 = 300;\n")));
}

// A master spread's page list is read as a document spread's: an entry (the
// list of a layer's page items) stored in several pieces is joined and its
// items made on the master; an entry not found (or whose data page is gone),
// or found reading as zeros, is named with the master, as nothing else names
// what it held. In both byte orders.
TEST(LayoutRebuild, AMastersPageListEntriesAreReadAndNamedAsASpreadsAre)
{
    enum class Entry { Whole, Pieces, Missing, PageGone, Zeroed };
    const struct {
        const char *what;
        Entry entry;
        int masterFrames;
        const char *note;
    } cases[] = {
        {"whole", Entry::Whole, 3, nullptr},
        {"in two pieces", Entry::Pieces, 3, nullptr},
        {"not found", Entry::Missing, 0,
         "Master spread 1 (record 256): entry 2 of its page list (2 entries) could not be found; what it holds is "
         "left out."},
        {"its data page gone", Entry::PageGone, 0,
         "Master spread 1 (record 256): entry 2 (record 259) of its page list (2 entries) could not be found; what it holds is "
         "left out."},
        {"zeroed", Entry::Zeroed, 0,
         "Master spread 1 (record 256): entry 2 (record 259) of its page list reads as zeros (its record is "
         "damaged); the page or page items it listed are left out."},
    };
    for (const DocumentBuilder::Order order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            DocumentBuilder b(order);
            Spread a = masterA({0x200});
            a.moreEntries = {0x103};
            Spread s;
            s.id = 0x200;
            s.holderId = 0x201;
            s.pages = {page(0x202, 0, 0, 612, 792)};
            add(b, a);
            add(b, s);
            const QByteArray items = b.tagged(0x303, QByteArray(8, '\0') + idList(b, {0x501, 0x502, 0x503}));
            if (c.entry == Entry::Pieces)
                b.multiPieceRecord(0x103, ClassHolder, {items.left(10), items.mid(10)});
            else if (c.entry == Entry::Missing)
                b.classOnly(0x103, ClassHolder);
            else
                b.record(0x103, ClassHolder, items);
            for (quint32 id : {0x501u, 0x502u, 0x503u}) {
                PageItemDocument::Item it;
                it.id = id;
                PageItemDocument::addItem(b, it);
            }
            QByteArray document = b.build();
            if (c.entry == Entry::Zeroed)
                b.zeroBlock(document, 0x103);
            else if (c.entry == Entry::PageGone)
                DocumentBuilder::putU32(document, b.layout().pieces.value(0x103).first().infoEntry + 12, 0xFFFF);

            QStringList scripts, notes;
            LayoutDocument::open(
                document,
                [&](const QString &script) {
                    scripts << script;
                    return true;
                },
                [&](ReadRecords &r) { notes = r.repairNotes.texts().filter(QStringLiteral("Master spread 1")); });
            const QStringList frames = scripts.filter(QStringLiteral(".textFrames.add("));
            EXPECT_EQ(frames.filter(QStringLiteral("masterSpreads.item(0)")).size(), c.masterFrames)
                << frames.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(notes, c.note ? QStringList{QString::fromLatin1(c.note)} : QStringList()) << lines(notes);
        }
    }
}

// A master spread whose record cannot be read is named: its pages and what
// they held are gone, and the pages it was applied to have no master.
TEST(LayoutRebuild, AMasterSpreadWhoseRecordIsLostIsNamed)
{
    for (const DocumentBuilder::Order order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        const QByteArray document = twoMastersThreeSpreads(false, true, false, order);
        QStringList notes;
        LayoutDocument::open(document, [](const QString &) { return true; },
                             [&](ReadRecords &r) { notes = r.repairNotes.texts().filter(QStringLiteral("Master spread")); });
        EXPECT_EQ(notes, QStringList{QStringLiteral(
                             "Master spread (record 256) was not rebuilt: its record could not be found; its pages, "
                             "page items and layers are left out, and the pages it was applied to take no master.")})
            << lines(notes);
    }
}
