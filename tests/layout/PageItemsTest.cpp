// Page items through the object loop, in both byte orders: synthetic
// documents (one master, one spread whose page list names the items) read
// by ReadRecords::OpenFile with every script recorded, and, where what
// counts is what InDesign makes of the scripts, repaired into the stand-in.
#include "LayoutDocument.h"
#include "PageItemDocument.h"
#include "layout/FrameScripts.h"
#include "script/ScriptWriting.h"
#include "support/HeadlessRepair.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>

using namespace LayoutDocument;
using namespace PageItemDocument;

namespace {

constexpr quint32 ItemList = 0x300;

// The length a stored value has in a script, in points.
double points(double stored) { return stored / 3.0 * 1.058 * ScriptWriting::PointFactor; }

class PageItems : public ::testing::TestWithParam<DocumentBuilder::Order> {
protected:
    DocumentBuilder b{GetParam()};

    // Master A and spread 0x200 with one page, whose page list goes on with
    // `entries` (item lists).
    void spreads(DocumentBuilder &d, const QList<quint32> &entries)
    {
        Spread s;
        s.id = 0x200;
        s.holderId = 0x201;
        s.pages = {page(0x202, 0, 0, 612, 792)};
        s.moreEntries = entries;
        add(d, masterA({0x200}));
        add(d, s);
    }

    // The spread's one item list names `items` on `layerId` (0: none).
    void layout(const QList<quint32> &items, quint32 layerId = 0)
    {
        addItemList(b, ItemList, layerId, items);
        spreads(b, {ItemList});
    }

    // Items 0x501..0x503, each moved 100 units right of the one before and
    // 10 units larger, as a group's members.
    void addSpacedMembers()
    {
        for (int i = 0; i < 3; ++i) {
            Item m;
            m.id = 0x501 + quint32(i);
            m.t.tx = 100.0 * i;
            m.x2 = m.y2 = 10.0 * (i + 1);
            addItem(b, m);
        }
    }

    // Every script of the run; the log lines the reader gave.
    QStringList run(QStringList *log = nullptr, const std::function<void(const QString &)> &onScript = {})
    {
        return run(b, log, onScript);
    }
    QStringList run(DocumentBuilder &d, QStringList *log = nullptr,
                    const std::function<void(const QString &)> &onScript = {})
    {
        QStringList scripts;
        open(
            d.build(),
            [&](const QString &script) {
                scripts << script;
                if (onScript)
                    onScript(script);
                return true;
            },
            {},
            [&](ReadRecords &r) {
                QObject::connect(&r, &ReadRecords::UpdateLog, [log](quint16, const QString &text) {
                    if (log)
                        *log << text;
                });
            });
        return scripts;
    }

    // The repair of the document into the stand-in.
    HeadlessRepair::Report repaired() { return HeadlessRepair::repair(RepairRun::Mode::Preview, b.build()); }
};

// The scripts that create a frame or a line, and those that put a blank frame
// on its bounds.
QStringList frameScripts(const QStringList &all) { return all.filter(QStringLiteral("myPlaceGun")); }
QStringList blankScripts(const QStringList &all) { return all.filter(QStringLiteral(".textFrames.item(\"")); }

// The four numbers of a script's geometricBounds line, y1, x1, y2, x2.
QList<double> boundsOf(const QString &script)
{
    static const QRegularExpression re(QStringLiteral("geometricBounds =\\[\"([^\"]*)\",\"([^\"]*)\",\"([^\"]*)\",\"([^\"]*)\"\\]"));
    const QRegularExpressionMatch m = re.match(script);
    QList<double> out;
    for (int i = 1; m.hasMatch() && i <= 4; ++i)
        out << m.captured(i).toDouble();
    return out;
}

void expectBounds(const QString &script, double y1, double x1, double y2, double x2)
{
    const QList<double> b = boundsOf(script);
    ASSERT_EQ(b.size(), 4) << script.toStdString();
    EXPECT_NEAR(b[0], y1, 1e-4);
    EXPECT_NEAR(b[1], x1, 1e-4);
    EXPECT_NEAR(b[2], y2, 1e-4);
    EXPECT_NEAR(b[3], x2, 1e-4);
}

// The run made one blank frame for each member addSpacedMembers added, on
// its own bounds; the blank frames' scripts.
QStringList expectSpacedMembers(const QStringList &scripts)
{
    const QStringList blanks = blankScripts(scripts);
    EXPECT_EQ(frameScripts(scripts).size(), 3);
    EXPECT_EQ(blanks.size(), 3);
    for (int i = 0; i < qMin(3, int(blanks.size())); ++i) {
        SCOPED_TRACE(i);
        const double left = points(100.0 * i);
        expectBounds(blanks.at(i), 0, left, points(10.0 * (i + 1)), left + points(10.0 * (i + 1)));
    }
    return blanks;
}

TEST_P(PageItems, GroupOfThreeMembersTakesItsGeometryInTurn)
{
    // The group has a transform but no path; each member is moved by its own
    // transform and has a path of its own size.
    Item group;
    group.id = 0x500;
    group.path = Path::None;
    group.members = {0x501, 0x502, 0x503};
    addItem(b, group);
    addSpacedMembers();
    layout({0x500});

    const QStringList blanks = expectSpacedMembers(run());
    for (int i = 0; i < blanks.size(); ++i)
        EXPECT_TRUE(blanks.at(i).contains(QStringLiteral("\"Spread0TxtFrame%1\"").arg(i))) << i;
}

TEST_P(PageItems, RotatedFrameIsTurnedToWholeDegreesAndOneItemsStateStaysItsOwn)
{
    // A locked frame turned by 30.4 degrees, then a plain one.
    Item turnedFrame;
    turnedFrame.id = 0x500;
    turnedFrame.t = turned(30.4, 50, 60);
    turnedFrame.locked = true;
    Item plain;
    plain.id = 0x501;
    addItem(b, turnedFrame);
    addItem(b, plain);
    layout({0x500, 0x501});

    const QStringList blanks = blankScripts(run());
    ASSERT_EQ(blanks.size(), 2);
    EXPECT_TRUE(blanks.at(0).contains(QStringLiteral("myTextFrame.rotationAngle=30;\n"))) << blanks.at(0).toStdString();
    // Locked last, after the bounds and the turn: InDesign changes nothing of
    // a locked item. The next item is neither turned nor locked.
    EXPECT_TRUE(blanks.at(0).endsWith(QStringLiteral("myTextFrame.locked = true;\n")));
    EXPECT_TRUE(blanks.at(1).contains(QStringLiteral("rotationAngle=0;")));
    EXPECT_FALSE(blanks.at(1).contains(QStringLiteral("locked")));
}

TEST_P(PageItems, WrapEntryWithAnEmptyFieldLeavesOnlyThatLineOut)
{
    Item it;
    it.id = 0x500;
    Wrap none;
    none.mode = 0;
    Wrap unknown; // a mode and an inverse the reader has no value for
    unknown.mode = 9;
    unknown.inverse = 7;
    unknown.side = 1;
    unknown.top = 3;
    it.wraps = {none, unknown};
    addItem(b, it);
    layout({0x500});

    const QStringList frames = frameScripts(run());
    ASSERT_EQ(frames.size(), 1);
    const QString &s = frames.first();
    EXPECT_FALSE(s.contains(QStringLiteral("= ;"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("var myTextWrapPreference =myTextFrame.textWrapPreferences;\n")));
    EXPECT_FALSE(s.contains(QStringLiteral("textWrapMode")));
    EXPECT_FALSE(s.contains(QStringLiteral("inverse")));
    EXPECT_TRUE(s.contains(QStringLiteral("myTextWrapPreference.textWrapSide = 1953983603;\n"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("myTextWrapPreference.textWrapOffset = [%1,0,0,0];\n")
                               .arg(QString::number(points(3), 'g', 6))));
}

// A group among a group's members (class 0x401) lists its own members as a
// member lists the records it refers to: they are members in turn, each with
// its frame on its own bounds, not records one frame holds.
TEST_P(PageItems, AGroupAmongTheMembersHasItsMembersMadeInTurn)
{
    Item group;
    group.id = 0x500;
    group.path = Path::None;
    group.members = {0x510, 0x503};
    addItem(b, group);
    Item inner;
    inner.id = 0x510;
    inner.path = Path::None;
    inner.members = {0x501, 0x502};
    b.record(inner.id, 0x401, itemContent(b, inner));
    addSpacedMembers();
    layout({0x500});

    expectSpacedMembers(run());
}

TEST_P(PageItems, MemberWithRecordsButNoBoundsGetsNoFrameAndTheNextItemIsMade)
{
    Item group;
    group.id = 0x500;
    group.path = Path::None;
    group.members = {0x501};
    Item member;
    member.id = 0x501;
    member.path = Path::None;
    member.refersTo = 0x600; // not in the document
    Item next;
    next.id = 0x502;
    addItem(b, group);
    addItem(b, member);
    addItem(b, next);
    layout({0x500, 0x502});

    const QStringList frames = frameScripts(run());
    ASSERT_EQ(frames.size(), 1);
    EXPECT_TRUE(frames.first().contains(QStringLiteral("\"Spread0TxtFrame0\"")));
}

TEST_P(PageItems, MemberThatRefersToAStoryGetsAStoryFrame)
{
    Item group;
    group.id = 0x500;
    group.path = Path::None;
    group.members = {0x501};
    Item member;
    member.id = 0x501;
    member.refersTo = 0x600;
    member.x2 = 100;
    member.y2 = 50;
    addItem(b, group);
    addItem(b, member);
    layout({0x500});

    const QStringList scripts = run();
    const QStringList frames = frameScripts(scripts);
    ASSERT_EQ(frames.size(), 1);
    // Made for its story: far edges doubled until the story puts it on its
    // bounds. The document holds no such story: once the layout is done the
    // frame is put back on its own bounds, still a text frame (no
    // blank-frame script).
    expectBounds(frames.first(), 0, 0, 2 * points(50), 2 * points(100));
    const QStringList later = blankScripts(scripts);
    ASSERT_EQ(later.size(), 1);
    expectBounds(later.first(), 0, 0, points(50), points(100));
    EXPECT_FALSE(later.first().contains(QStringLiteral("contentType")));
}

TEST_P(PageItems, FrameWhoseGeometryIsNotANumberIsLeftOutWithARepairNote)
{
    Item broken;
    broken.id = 0x500;
    broken.t.tx = std::numeric_limits<double>::quiet_NaN();
    Item next;
    next.id = 0x501;
    addItem(b, broken);
    addItem(b, next);
    layout({0x500, 0x501});

    QStringList log;
    const QStringList scripts = run(&log);
    ASSERT_EQ(frameScripts(scripts).size(), 1);
    EXPECT_TRUE(frameScripts(scripts).first().contains(QStringLiteral("\"Spread0TxtFrame0\"")));
    for (const QString &script : scripts)
        EXPECT_FALSE(script.contains(QRegularExpression(QStringLiteral("\\bnan\\b"),
                                                        QRegularExpression::CaseInsensitiveOption)))
            << script.toStdString();
    // Named among the repair notes, so the run's last line does not say
    // "successfully" alone.
    const HeadlessRepair::Report r = repaired();
    const QStringList lines = r.json.value(QStringLiteral("log")).toVariant().toStringList();
    EXPECT_EQ(lines.filter(QStringLiteral("was left out: its position or size is not a number")).size(), 1)
        << lines.join('\n').toStdString();
    const int status = lines.indexOf(QStringLiteral("Status: Preview generated successfully."));
    ASSERT_GE(status, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(status + 1), QStringLiteral("Some content could not be rebuilt: see the list above."))
        << lines.join('\n').toStdString();
}

TEST_P(PageItems, StopRequestEndsTheLoopAfterTheCurrentItem)
{
    Item group;
    group.id = 0x500;
    group.path = Path::None;
    group.members = {0x501, 0x502};
    addItem(b, group);
    for (quint32 id : {0x501u, 0x502u, 0x503u}) {
        Item m;
        m.id = id;
        addItem(b, m);
    }
    layout({0x500, 0x503});

    // Stop once the first member's frame exists: its blank-frame script is
    // not run, the second member and the next item are not made.
    const QStringList scripts = run(nullptr, [](const QString &script) {
        if (script.contains(QLatin1String("myPlaceGun")))
            bProsStop = true;
    });
    EXPECT_EQ(frameScripts(scripts).size(), 1);
    EXPECT_TRUE(blankScripts(scripts).isEmpty());
}

struct LayerCase {
    const char *what;
    QStringList names;         // layers met in this order, one item list each
    bool colour;
    int created;               // layer scripts written
    bool removesLayer1;
};

TEST_P(PageItems, LayersAreMadeOnceWithOrWithoutAColourAndLayer1GoesOnlyWhenEmpty)
{
    const LayerCase cases[] = {
        {"a layer of its own, no colour record", {"Notes"}, false, 1, true},
        {"\"Pages\" first, then a layer of its own", {"Pages", "Notes"}, true, 1, true},
        {"\"Layer 1\" first stands for the target's own", {"Layer 1", "Notes"}, true, 1, false},
        {"a name that begins with \"Layer 1\"", {"Layer 12"}, true, 1, true},
        {"a name beyond 8 bits", {QString::fromUtf8("\u30EC\u30A4\u30E4\u30FC 1")}, true, 1, true},
        {"default names only", {"Layer 1", "Internal_pages_layer_name"}, true, 0, false},
    };
    for (const LayerCase &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder d(GetParam());
        QList<quint32> entries;
        for (int i = 0; i < c.names.size(); ++i) {
            Layer l;
            l.id = 0x700 + quint32(i);
            l.name = c.names.at(i);
            l.colourId = c.colour ? 0x780 + quint32(i) : 0;
            addLayer(d, l);
            addItemList(d, 0x300 + quint32(i), l.id, {});
            entries << 0x300 + quint32(i);
        }
        spreads(d, entries);
        const QStringList scripts = run(d);
        const QStringList layers = scripts.filter(QStringLiteral("myDocument.layers.add();"));
        EXPECT_EQ(layers.size(), c.created);
        if (c.created) {
            EXPECT_TRUE(layers.first().contains(QStringLiteral("myLayer.name=\"%1\";").arg(c.names.last())))
                << layers.first().toStdString();
        }
        if (!layers.isEmpty()) {
            EXPECT_EQ(layers.first().contains(QStringLiteral("myLayer.layerColor=[255.000000,0.000000,0.000000];\n")),
                      c.colour)
                << layers.first().toStdString();
        }
        const QStringList removal = scripts.filter(QStringLiteral("layers.item(\"Layer 1\");\nif (myLayer.allPageItems.length == 0)"));
        EXPECT_EQ(removal.size(), c.removesLayer1 ? 1 : 0);
    }
}

TEST_P(PageItems, LineOvalAndFrameOnANamedLockedLayerAreWhatTheyAreInTheStandIn)
{
    Layer notes;
    notes.id = 0x700;
    notes.name = "Notes";
    notes.colourId = 0x701;
    notes.locked = true;
    addLayer(b, notes);

    Item line;
    line.id = 0x500;
    line.path = Path::Line;
    line.x1 = 10, line.y1 = 20, line.x2 = 110, line.y2 = 20;
    Item oval;
    oval.id = 0x501;
    oval.path = Path::Oval;
    oval.x1 = 200, oval.y1 = 200, oval.x2 = 300, oval.y2 = 250;
    Item frame;
    frame.id = 0x502;
    frame.x1 = 50, frame.y1 = 300, frame.x2 = 150, frame.y2 = 400;
    addItem(b, line);
    addItem(b, oval);
    addItem(b, frame);
    layout({0x500, 0x501, 0x502}, notes.id);

    const HeadlessRepair::Report r = repaired();
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0)
        << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().constData();
    const QJsonObject doc = r.json.value(QStringLiteral("document")).toObject();
    const QJsonArray items = doc.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 3) << QJsonDocument(items).toJson().constData();

    struct Want {
        const char *kind;
        double y1, x1, y2, x2;
    };
    const Want want[] = {{"line", 20, 10, 20, 110}, {"oval", 200, 200, 250, 300}, {"rectangle", 300, 50, 400, 150}};
    for (const Want &w : want) {
        SCOPED_TRACE(w.kind);
        QJsonObject found;
        for (const QJsonValue &v : items)
            if (v.toObject().value(QStringLiteral("kind")).toString() == QLatin1String(w.kind))
                found = v.toObject();
        ASSERT_FALSE(found.isEmpty()) << QJsonDocument(items).toJson().constData();
        EXPECT_EQ(found.value(QStringLiteral("layer")).toString(), QStringLiteral("Notes"));
        EXPECT_FALSE(found.value(QStringLiteral("master")).toBool(true));
        EXPECT_EQ(found.value(QStringLiteral("spread")).toInt(-1), 0);
        const QJsonArray bounds = found.value(QStringLiteral("bounds")).toArray();
        ASSERT_EQ(bounds.size(), 4);
        EXPECT_NEAR(bounds.at(0).toDouble(), points(w.y1), 0.01);
        EXPECT_NEAR(bounds.at(1).toDouble(), points(w.x1), 0.01);
        EXPECT_NEAR(bounds.at(2).toDouble(), points(w.y2), 0.01);
        EXPECT_NEAR(bounds.at(3).toDouble(), points(w.x2), 0.01);
    }
    // The document's own layer took the place of the target's "Layer 1".
    const QJsonArray layers = doc.value(QStringLiteral("layer_list")).toArray();
    ASSERT_EQ(layers.size(), 1) << QJsonDocument(layers).toJson().constData();
    EXPECT_EQ(layers.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Notes"));
}

// Layer names that begin with or hold a NUL (a UTF-16 run whose first unit
// is 0), or are nothing else: control characters are left out, a name
// another layer has gets " 2", an empty one "Layer"; each change is noted,
// every frame lands on its layer and no script fails.
TEST_P(PageItems, DamagedLayerNamesAreRebuiltUniqueAndNoted)
{
    const QList<QString> names = {QString(QChar(0)) + QChar(0x4E2D) + QStringLiteral("Text"),
                                  QChar(0x4E2D) + QStringLiteral("Te") + QChar(0) + QStringLiteral("xt"),
                                  QString(QChar(0)) + QChar(1)};
    QList<quint32> lists;
    for (int i = 0; i < names.size(); ++i) {
        Layer l;
        l.id = 0x700 + quint32(i);
        l.name = names.at(i);
        addLayer(b, l);
        Item frame;
        frame.id = 0x500 + quint32(i);
        addItem(b, frame);
        lists << 0x310 + quint32(i);
        addItemList(b, lists.last(), l.id, {frame.id});
    }
    spreads(b, lists);

    const HeadlessRepair::Report r = repaired();
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0)
        << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().constData();
    const QJsonObject doc = r.json.value(QStringLiteral("document")).toObject();
    QStringList onLayers;
    for (const QJsonValue &v : doc.value(QStringLiteral("items")).toArray())
        onLayers << v.toObject().value(QStringLiteral("layer")).toString();
    const QString text = QChar(0x4E2D) + QStringLiteral("Text");
    onLayers.sort(); // the items come in the order of their layers
    EXPECT_EQ(onLayers, (QStringList{"Layer", text, text + " 2"}));
    QStringList log;
    for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
        log << line.toString();
    EXPECT_EQ(log.filter(QStringLiteral("Layer (record ")),
              (QStringList{QStringLiteral("Layer (record 1792) \"\\u0000%1\" is rebuilt as \"%1\": its control "
                                          "characters are left out.").arg(text),
                           QStringLiteral("Layer (record 1793) \"%1\" is rebuilt as \"%2 2\": its control "
                                          "characters are left out, another has its name.")
                               .arg(QChar(0x4E2D) + QStringLiteral("Te\\u0000xt"), text),
                           QStringLiteral("Layer (record 1794) \"\\u0000\\u0001\" is rebuilt as \"Layer\": its "
                                          "control characters are left out, it has no name.")}))
        << log.join(QLatin1Char('\n')).toStdString();
}

// A frame goes on a layer the rebuilt document holds: one whose layer record
// could not be read, or that stands on a default layer passed over once the
// target's "Layer 1" is gone, goes on the first layer made, and one note names
// the frames so moved; a frame on a default layer while "Layer 1" stands (it
// holds a frame) goes there. No script names a layer never made.
TEST_P(PageItems, AFrameWhoseLayerWasNotMadeGoesOnALayerThatWas)
{
    struct Case {
        const char *what;
        QList<quint32> layers;  // the layer each item list names (0x7FF: a record that is not there)
        QStringList onLayers;   // the layer of each frame, in the order made
        const char *note;       // the note on frames moved, "" for none
    };
    const Case cases[] = {
        {"a layer record lost once a layer of the document's own is made",
         {0x700, 0x7FF, 0x7FF},
         {"Notes", "Notes", "Notes"},
         "Page items stood on a layer whose record (2047) could not be read, and are on the layer \"Notes\" "
         "instead: Spread0TxtFrame1, Spread0TxtFrame2."},
        {"a layer record lost before any",
         {0x7FF, 0x700},
         {"Layer 1", "Notes"},
         "A page item stood on a layer whose record (2047) could not be read, and is on the layer \"Layer 1\" "
         "instead: Spread0TxtFrame0."},
        {"a default layer met again while \"Layer 1\" holds a frame",
         {0x701, 0x700, 0x701},
         {"Layer 1", "Notes", "Layer 1"},
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        Layer notes;
        notes.id = 0x700;
        notes.name = "Notes";
        addLayer(b, notes);
        Layer pages;
        pages.id = 0x701;
        pages.name = "Pages";
        addLayer(b, pages);
        QList<quint32> lists;
        for (int i = 0; i < c.layers.size(); ++i) {
            Item frame;
            frame.id = 0x500 + quint32(i);
            frame.t.tx = 120.0 * i;
            addItem(b, frame);
            lists << 0x310 + quint32(i);
            addItemList(b, lists.last(), c.layers.at(i), {frame.id});
        }
        spreads(b, lists);

        const HeadlessRepair::Report r = repaired();
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0)
            << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().constData();
        QStringList onLayers;
        for (const QJsonValue &v : r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("items")).toArray())
            onLayers << v.toObject().value(QStringLiteral("layer")).toString();
        onLayers.sort();
        QStringList want = c.onLayers;
        want.sort();
        EXPECT_EQ(onLayers, want);
        QStringList moved;
        for (const QJsonValue &v : r.json.value(QStringLiteral("repair_notes")).toArray())
            if (v.toObject().value(QStringLiteral("what")).toString() == QLatin1String("page item"))
                moved << v.toObject().value(QStringLiteral("text")).toString();
        EXPECT_EQ(moved, *c.note ? QStringList{QString::fromUtf8(c.note)} : QStringList());
        QStringList log;
        for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
        if (*c.note)
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.note))) << log.join(QLatin1Char('\n')).toStdString();
    }
}

// Which layer of the target a frame goes on, by the layer it stood on.
TEST(FrameLayer, AFrameGoesOnALayerTheTargetHolds)
{
    struct Case {
        const char *wanted;
        QStringList made;
        bool defaultStands;
        const char *layer;
        bool moved;
    };
    const Case cases[] = {
        {"Notes", {"Notes"}, false, "Notes", false},
        {"Layer 1", {}, true, "Layer 1", false},
        {"Pages", {}, true, "Layer 1", false},                      // the target's own stands for a default layer
        {"Pages", {"Notes", "Art"}, true, "Layer 1", false},
        {"Pages", {"Notes", "Art"}, false, "Notes", true},          // "Layer 1" is gone: the first made
        {"Layer 1", {"Notes"}, false, "Notes", true},
        {"Layer 1", {"Notes", "Layer 1"}, false, "Layer 1", false}, // the document's own "Layer 1", made
        {"", {"Notes"}, true, "Notes", true},                       // a layer whose record was not read
        {"", {}, true, "Layer 1", true},
        {"Art", {"Notes"}, true, "Notes", true},                    // a layer InDesign did not make
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.wanted) + " of " + c.made.join(',').toStdString());
        const FrameScripts::FrameLayer got = FrameScripts::frameLayer(QString::fromUtf8(c.wanted), c.made, c.defaultStands);
        EXPECT_EQ(got.layer, QString::fromUtf8(c.layer));
        EXPECT_EQ(got.moved, c.moved);
    }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, PageItems,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));

// --- the pure builders ---------------------------------------------------------

TEST(FramePlacement, AHalfTurnKeepsThePathSizeAndAScaledItemItsScale)
{
    struct Case {
        double rotation, a, d;
        double width, height; // of the frame, in coordinate space
    };
    const Case cases[] = {
        {0, 2, 3, 10, 15},      // scaled, unrotated: the scale stays
        {179.4, 2, 3, 10, 15},  // 179 degrees: still scaled
        {179.6, 2, 3, 5, 5},    // 180 degrees: the path size
        {180.4, 2, 3, 5, 5},
    };
    const block2B16coordinate path{0, 0, 5, 5};
    const spreadshortedcoordinate origin{};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotation);
        block5101coordinate t;
        t.matrixA = c.a;
        t.matrixD = c.d;
        t.translateX = 10;
        t.translateY = 20;
        t.rotationAngle = c.rotation;
        FrameScripts::PlacementInput in;
        in.transform = &t;
        in.path = &path;
        in.origin = &origin;
        const FrameScripts::FramePlacement p = FrameScripts::placeFrame(in);
        ASSERT_TRUE(p.hasRect && p.hasBounds);
        EXPECT_DOUBLE_EQ(p.rect.x2, c.width);
        EXPECT_DOUBLE_EQ(p.rect.y2, c.height);
        EXPECT_NEAR(p.bounds.x1, 10 * ScriptWriting::PointFactor, 1e-9);
        EXPECT_NEAR(p.bounds.y2, (20 + c.height) * ScriptWriting::PointFactor, 1e-9);
    }
}

TEST(FrameScript, ValuesInDesignWouldRefuseLeaveTheirOwnLineOut)
{
    FrameScripts::FrameDescription f;
    f.sp = 2;
    f.layer = QStringLiteral("Text \"A\"");
    f.name = QStringLiteral("Spread2TxtFrame0");
    f.bounds = Coordinate{QStringLiteral("1.000000"), QStringLiteral("2.000000"), QStringLiteral("3.000000"),
                          QStringLiteral("4.000000")};
    f.lineWeight = std::numeric_limits<double>::infinity();
    f.opacity = 150;
    f.tint = 40;
    TextFrameColInfo cols;
    cols.textColumnCount = 0;
    cols.textColumnGutter = 12 / ScriptWriting::PointFactor;
    f.columns = cols;
    const QString s = FrameScripts::frameScript(f);
    EXPECT_TRUE(s.contains(QStringLiteral(
        "var myTextFrame=myDocument.spreads.item(2).textFrames.add((myDocument.layers.item(\"Text \\\"A\\\"\")));\n")))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("myTextFrame.geometricBounds =[\"2.000000\",\"1.000000\",\"4.000000\",\"3.000000\"];\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("with(myTextFrame.textFramePreferences)\n{\ntextColumnGutter = 12;\n}\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("myTextFrame.fillTint = 40;\n")));
    EXPECT_FALSE(s.contains(QStringLiteral("strokeWeight")));
    EXPECT_FALSE(s.contains(QStringLiteral("opacity")));
    EXPECT_FALSE(s.contains(QStringLiteral("textColumnCount")));

    // A bound that is not a number: no frame at all.
    f.bounds.x2 = QStringLiteral("nan");
    EXPECT_TRUE(FrameScripts::frameScript(f).isEmpty());
}

} // namespace

// A spread's list of page items in one block whose header is wiped, or whose
// slot table entry is zeroed with it (the slot then leads to another record's
// block): its items cannot be made, and the spread's note names the entry of
// its page list that could not be found; nothing of the other block is read
// as the list.
TEST_P(PageItems, AListOfPageItemsWhoseBlockIsNotThereIsNamedWithTheSpread)
{
    constexpr quint32 ItemList = 0x300;
    const QList<quint32> items = {0x400, 0x401, 0x402};
    for (const bool slotEntry : {false, true}) {
        SCOPED_TRACE(slotEntry ? "with its slot entry" : "its header wiped");
        DocumentBuilder b(GetParam());
        for (int i = 0; i < items.size(); ++i) {
            PageItemDocument::Item it;
            it.id = items.at(i);
            it.y1 = 10 + 60 * i;
            it.y2 = 50 + 60 * i;
            b.record(it.id, 0x6201, PageItemDocument::itemContent(b, it));
        }
        b.record(ItemList, LayoutDocument::ClassHolder,
                 b.tagged(0x303, QByteArray(8, '\0') + LayoutDocument::idList(b, items)));
        LayoutDocument::Spread s;
        s.id = 0x200;
        s.holderId = 0x201;
        s.pages = {LayoutDocument::page(0x202, 0, 0, 612, 792)};
        s.moreEntries = {ItemList};
        LayoutDocument::add(b, LayoutDocument::masterA({0x200}));
        LayoutDocument::add(b, s);
        QByteArray document = b.build();
        if (slotEntry)
            b.zeroBlockAndSlotEntry(document, ItemList);
        else
            b.zeroBlockAndHeader(document, ItemList);
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0);
        QStringList log;
        for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
        int made = 0;
        for (const QJsonValue &n :
             r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("frames")).toObject())
            made += n.toInt();
        EXPECT_EQ(made, 0) << log.join('\n').toStdString();
        EXPECT_EQ(log.filter(QStringLiteral("entry 2 (record 768) of its page list (2 entries) could not be found"))
                      .size(),
                  1)
            << log.join('\n').toStdString();
    }
}

// A spread's list of page items stored in three pieces whose first piece is
// lost (its layer, its count and its first ids): the items the two pieces
// that stand list are still made, and one note names the list and what it
// lost; whole, every item is made and nothing is said. The first piece is
// lost whether its page is gone, its bytes are zeroed in place, with their
// header, or with their slot table entry (the slot then leads to another
// record's block, which is not this list's).
TEST_P(PageItems, AListOfPageItemsWhoseFirstPieceIsLostKeepsTheItemsThePiecesThatStandList)
{
    constexpr quint32 ItemList = 0x300;
    const QList<quint32> items = {0x400, 0x401, 0x402, 0x403, 0x404, 0x405};
    enum class Damage { None, PageGone, Zeroed, ZeroedWithHeader, ZeroedWithSlotEntry };
    for (const Damage damage :
         {Damage::None, Damage::PageGone, Damage::Zeroed, Damage::ZeroedWithHeader, Damage::ZeroedWithSlotEntry}) {
        SCOPED_TRACE(int(damage));
        const bool lost = damage != Damage::None;
        DocumentBuilder b(GetParam());
        for (int i = 0; i < items.size(); ++i) {
            PageItemDocument::Item it;
            it.id = items.at(i);
            it.y1 = 10 + 60 * i;
            it.y2 = 50 + 60 * i;
            b.record(it.id, 0x6201, PageItemDocument::itemContent(b, it));
        }
        // The list's record: its tag, size, eight bytes, the count and the
        // first id in the first piece; three ids, then two, in the others.
        const QByteArray content = b.tagged(0x303, QByteArray(8, '\0') + LayoutDocument::idList(b, items));
        b.multiPieceRecord(ItemList, LayoutDocument::ClassHolder, {content.left(24), content.mid(24, 12), content.mid(36)});
        LayoutDocument::Spread s;
        s.id = 0x200;
        s.holderId = 0x201;
        s.pages = {LayoutDocument::page(0x202, 0, 0, 612, 792)};
        s.moreEntries = {ItemList};
        LayoutDocument::add(b, LayoutDocument::masterA({0x200}));
        LayoutDocument::add(b, s);
        QByteArray document = b.build();
        switch (damage) {
        case Damage::None:
            break;
        case Damage::PageGone:
            DocumentBuilder::putU32(document, b.layout().pieces.value(ItemList).first().infoEntry + 12, 0xFFFF);
            break;
        case Damage::Zeroed:
            b.zeroBlock(document, ItemList);
            break;
        case Damage::ZeroedWithHeader:
            b.zeroBlockAndHeader(document, ItemList);
            break;
        case Damage::ZeroedWithSlotEntry:
            b.zeroBlockAndSlotEntry(document, ItemList);
            break;
        }
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0);
        QStringList log;
        for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
        const QJsonObject frames =
            r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("frames")).toObject();
        int made = 0;
        for (const QJsonValue &n : frames)
            made += n.toInt();
        EXPECT_EQ(made, lost ? 5 : 6) << QJsonDocument(frames).toJson().toStdString() << log.join('\n').toStdString();
        const QStringList named = log.filter(QStringLiteral("the list of page items (record 768), stored in 3 pieces, "
                                                            "lost its first piece (24 bytes)"));
        EXPECT_EQ(named.size(), lost ? 1 : 0) << log.join('\n').toStdString();
        if (lost) {
            EXPECT_TRUE(named.value(0).contains(QStringLiteral("the 5 page items the pieces that stand list were read")))
                << named.value(0).toStdString();
        }
    }
}

// A page item whose record is stored in two pieces, its first piece lost
// (its page gone or its bytes zeroed): no frame comes of it, and it is named
// as the page item it was, with its spread; the item beside it is made.
// Whole, both items are made and nothing is said.
TEST_P(PageItems, APageItemWhoseFirstPieceIsLostIsNamedAsAPageItem)
{
    constexpr quint32 Whole = 0x400, Split = 0x401;
    enum class Damage { None, PageGone, Zeroed };
    for (const Damage damage : {Damage::None, Damage::PageGone, Damage::Zeroed}) {
        SCOPED_TRACE(int(damage));
        const bool lost = damage != Damage::None;
        DocumentBuilder d(GetParam());
        Item whole;
        whole.id = Whole;
        whole.y1 = 10;
        whole.y2 = 50;
        d.record(Whole, 0x6201, itemContent(d, whole));
        Item split;
        split.id = Split;
        split.y1 = 70;
        split.y2 = 110;
        const QByteArray content = itemContent(d, split);
        const int half = int(content.size() / 2);
        d.multiPieceRecord(Split, 0x6201, {content.left(half), content.mid(half)});
        addItemList(d, ItemList, 0, {Whole, Split});
        spreads(d, {ItemList});
        QByteArray document = d.build();
        if (damage == Damage::PageGone)
            DocumentBuilder::putU32(document, d.layout().pieces.value(Split).first().infoEntry + 12, 0xFFFF);
        else if (damage == Damage::Zeroed)
            d.zeroBlock(document, Split);
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0);
        QStringList log;
        for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
        const QJsonObject frames =
            r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("frames")).toObject();
        int made = 0;
        for (const QJsonValue &n : frames)
            made += n.toInt();
        EXPECT_EQ(made, lost ? 1 : 2) << QJsonDocument(frames).toJson().toStdString() << log.join('\n').toStdString();
        const QStringList named = log.filter(QStringLiteral("A page item (record 1025) on spread"));
        EXPECT_EQ(named.size(), lost ? 1 : 0) << log.join('\n').toStdString();
        if (lost) {
            EXPECT_TRUE(named.value(0).contains(QStringLiteral("it is left out"))) << named.value(0).toStdString();
        }
        EXPECT_TRUE(log.filter(QStringLiteral("Part of record 1025")).isEmpty()) << log.join('\n').toStdString();
    }
}

// A page whose record is lost is made at the size of the page read last (the
// master's here), and the items of its spread are placed against where that
// page stood, told from how InDesign lays pages on a spread: centred on the
// spread's horizontal axis; single pages centred on its vertical axis; facing
// pages either side of the spine, the document's first page right of it;
// beside the pages whose records stand. Every item keeps the bounds it has
// in the whole document. Where the place cannot be told (facing pages not
// known, or a lone facing page past the first spread) a note says the items
// may stand off their place.
TEST_P(PageItems, ItemsKeepTheirPlaceOnAPageWhoseRecordIsLost)
{
    struct Case {
        const char *name;
        int setup;                   // 0: no preferences record, 1: single pages, 2: facing pages
        QList<Page> pages;           // the spread holding the item (the first page's record is lost)
        bool second;                 // the spread is the document's second (a one-page spread before it)
        bool told;                   // the place is told: no note
        QList<quint32> order = {};   // the spreads in document order, as the root record gives them
    };
    const Case cases[] = {
        {"facing pages, the first page alone", 2, {page(0x202, 0, -396, 612, 792)}, false, true},
        {"single pages, one page", 1, {page(0x202, -306, -396, 612, 792)}, false, true},
        {"facing pages, the left page of two", 2, {page(0x202, -612, -396, 612, 792), page(0x203, 0, -396, 612, 792)},
         false, true},
        {"facing pages, both pages of two", 2, {page(0x202, -612, -396, 612, 792), page(0x203, 0, -396, 612, 792)},
         false, true},
        {"facing pages not known", 0, {page(0x202, 0, -396, 612, 792)}, false, false},
        {"facing pages, a lone page past the first spread", 2, {page(0x202, -612, -396, 612, 792)}, true, false},
        {"facing pages, a lone page after one page in document order", 2, {page(0x202, -612, -396, 612, 792)}, true,
         true, {0x200, 0x210}},
        {"facing pages, a lone page first in document order", 2, {page(0x202, 0, -396, 612, 792)}, true, true,
         {0x210, 0x200}},
        {"facing pages, a lone page after a spread not yet read", 2, {page(0x202, 0, -396, 612, 792)}, true, false,
         {0x230, 0x210, 0x200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QList<double>> bounds[2];
        QStringList notes[2];
        for (const bool lost : {false, true}) {
            DocumentBuilder d(GetParam());
            Item it;
            it.id = 0x400;
            it.t.tx = 100;
            it.t.ty = -300;
            addItem(d, it);
            addItemList(d, ItemList, 0, {0x400});
            Spread s;
            s.id = 0x210;
            s.holderId = 0x211;
            s.pages = c.pages;
            s.moreEntries = {ItemList};
            Spread before;
            before.id = 0x200;
            before.holderId = 0x201;
            before.pages = {page(0x220, 0, -396, 612, 792)};
            add(d, masterA(c.second ? QList<quint32>{0x200, 0x210} : QList<quint32>{0x210}));
            if (c.second)
                add(d, before);
            add(d, s);
            if (c.setup)
                pageSetup(d, 0x90, c.setup == 2, 612, 792);
            if (!c.order.isEmpty())
                d.record(1, 0x0101, d.tagged(0x0501, idList(d, c.order)));
            QByteArray document = d.build();
            if (lost) {
                d.zeroBlockAndHeader(document, 0x202);
                if (QByteArray(c.name).contains("both"))
                    d.zeroBlockAndHeader(document, 0x203);
            }
            QStringList scripts;
            open(
                document,
                [&](const QString &script) {
                    scripts << script;
                    return true;
                },
                [&](ReadRecords &r) { notes[lost] = r.repairNotes.texts().filter(QStringLiteral("may stand off")); });
            for (const QString &script : frameScripts(scripts))
                bounds[lost] << boundsOf(script);
        }
        ASSERT_EQ(bounds[0].size(), 1);
        if (c.told)
            EXPECT_EQ(bounds[1], bounds[0]);
        EXPECT_EQ(notes[0].size(), 0);
        EXPECT_EQ(notes[1].size(), c.told ? 0 : 1) << notes[1].join('\n').toStdString();
    }
}

// A document whose pages were made larger than its page setup (and its
// master) says: a page whose record is lost takes the size the document's
// other pages have, so the items of its spread keep their place on it, read
// before any page of a spread (the first spread's only page lost) and whether
// or not the master was read. A document whose pages name no master keeps the
// master's or the setup's size.
TEST_P(PageItems, AnItemOfALostPageStandsWhereThePagesOfTheDocumentsSizePutIt)
{
    struct Case {
        const char *name;
        bool masterLost;
        quint32 appliedMaster; // what the other page applies (0: no entry)
        bool told;
    };
    const Case cases[] = {
        {"the master read", false, 0x100, true},
        {"the master lost too", true, 0x100, true},
        {"no page applies a master", false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QList<double>> bounds[2];
        for (const bool lost : {false, true}) {
            DocumentBuilder d(GetParam());
            Item it;
            it.id = 0x400;
            it.t.tx = 100;
            it.t.ty = -300;
            addItem(d, it);
            addItemList(d, ItemList, 0, {0x400});
            Page first = page(0x202, 0, -540, 864, 1080);
            first.master = c.appliedMaster;
            Spread s;
            s.id = 0x210;
            s.holderId = 0x211;
            s.pages = {first};
            s.moreEntries = {ItemList};
            Page other = page(0x220, -864, -540, 864, 1080);
            other.master = c.appliedMaster;
            // As InDesign lists a page's record.
            s.pageClass = 0x50F;
            Spread after;
            after.pageClass = 0x50F;
            after.id = 0x230;
            after.holderId = 0x231;
            after.pages = {other};
            add(d, masterA({0x210, 0x230}));
            add(d, s);
            add(d, after);
            pageSetup(d, 0x90, true, 612, 792);
            QByteArray document = d.build();
            if (lost) {
                d.zeroBlockAndHeader(document, 0x202);
                if (c.masterLost)
                    d.zeroBlockAndHeader(document, 0x102);
            }
            QStringList scripts;
            open(document, [&](const QString &script) {
                scripts << script;
                return true;
            });
            for (const QString &script : frameScripts(scripts))
                bounds[lost] << boundsOf(script);
        }
        ASSERT_EQ(bounds[0].size(), 1);
        ASSERT_EQ(bounds[1].size(), 1);
        if (c.told)
            EXPECT_EQ(bounds[1], bounds[0]);
        else
            EXPECT_NE(bounds[1], bounds[0]);
    }
}

// A spread's list of page items (class 0x301) that lost part of itself while
// the records of its items stand, each naming the list as its own: the items
// the lost part listed are read from those records after the ones the list
// still names, each once, on the list's spread, and one note names the list
// and the items that came back so. Lost are: the second piece of a split
// block zeroed in place (its ids read as zeros) or its page gone, the first
// of three pieces zeroed (its count and first id).
// Items that name another list are never taken for the list's.
TEST_P(PageItems, AListOfPageItemsThatLostPartOfItselfGivesWayToTheItemsThatNameIt)
{
    constexpr quint32 ItemList = 0x300, ClassItemList = 0x301;
    const QList<quint32> items = {0x400, 0x401, 0x402, 0x403, 0x404, 0x405};
    enum class Shape { Split, ThreePieces, Single };
    enum class Damage { None, SecondZeroed, SecondPageGone, FirstZeroed, HeaderWiped };
    struct Case {
        const char *what;
        Shape shape;
        Damage damage;
        quint32 parent; // the list the items' own records name
        int frames;
        QString note; // a part of the one note on the items that came back, empty for none
    };
    const QString three = QStringLiteral("the 3 page items whose own records name it as their list (records 1027, "
                                         "1028, 1029) that it no longer lists are rebuilt from those records");
    // Where the list cannot be read past its lost part, every item comes
    // back from its own record.
    const QString six = QStringLiteral("the 6 page items whose own records name it as their list (records 1024, "
                                       "1025, 1026, 1027, 1028, 1029) that it no longer lists are rebuilt from those "
                                       "records");
    const Case cases[] = {
        {"whole", Shape::Split, Damage::None, ItemList, 6, QString()},
        {"second piece zeroed", Shape::Split, Damage::SecondZeroed, ItemList, 6, three},
        {"second piece's page gone", Shape::Split, Damage::SecondPageGone, ItemList, 6, six},
        {"second piece zeroed, items of another list", Shape::Split, Damage::SecondZeroed, 0x3FF, 3, QString()},
        {"first of three pieces zeroed", Shape::ThreePieces, Damage::FirstZeroed, ItemList, 6,
         QStringLiteral("lost its first piece (24 bytes), with the layer it names; the 5 page items the pieces that "
                        "stand list were read (1025, 1026, 1027, 1028, 1029); the page item whose own record "
                        "names it as its list (record 1024) is rebuilt from that record")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        for (int i = 0; i < items.size(); ++i) {
            PageItemDocument::Item it;
            it.id = items.at(i);
            it.parent = c.parent;
            it.y1 = 10 + 60 * i;
            it.y2 = 50 + 60 * i;
            b.record(it.id, 0x6201, PageItemDocument::itemContent(b, it));
        }
        // Its tag, size, eight bytes, the count and three ids, then three ids.
        const QByteArray content = b.tagged(0x303, QByteArray(8, '\0') + LayoutDocument::idList(b, items));
        switch (c.shape) {
        case Shape::Split:
            b.splitRecord(ItemList, ClassItemList, content.left(32), content.mid(32));
            break;
        case Shape::ThreePieces:
            b.multiPieceRecord(ItemList, ClassItemList, {content.left(24), content.mid(24, 12), content.mid(36)});
            break;
        case Shape::Single:
            b.record(ItemList, ClassItemList, content);
            break;
        }
        LayoutDocument::Spread s;
        s.id = 0x200;
        s.holderId = 0x201;
        s.pages = {LayoutDocument::page(0x202, 0, 0, 612, 792)};
        s.moreEntries = {ItemList};
        LayoutDocument::add(b, LayoutDocument::masterA({0x200}));
        LayoutDocument::add(b, s);
        QByteArray document = b.build();
        const int second = b.layout().pieces.value(ItemList).first().continuationPage;
        switch (c.damage) {
        case Damage::None:
            break;
        case Damage::SecondZeroed: {
            // The three ids of the second piece, where its page holds them.
            const qint64 at = document.indexOf(content.mid(32), DocumentBuilder::pageStart(second));
            ASSERT_GE(at, DocumentBuilder::pageStart(second));
            ASSERT_LT(at, DocumentBuilder::pageStart(second + 1));
            document.replace(int(at), 12, QByteArray(12, '\0'));
            break;
        }
        case Damage::SecondPageGone: {
            // The first piece names a page no data page is: the second is
            // gone with its page.
            const DocumentBuilder::Piece &first = b.layout().pieces.value(ItemList).first();
            DocumentBuilder::putU32(document, DocumentBuilder::pageStart(first.page) + first.blockOffset + 8, 0xFFFF);
            break;
        }
        case Damage::FirstZeroed:
            b.zeroBlock(document, ItemList);
            break;
        case Damage::HeaderWiped:
            b.zeroBlockAndHeader(document, ItemList);
            break;
        }
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0);
        QStringList log;
        for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
        const QJsonObject frames =
            r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("frames")).toObject();
        int made = 0;
        for (const QJsonValue &n : frames)
            made += n.toInt();
        EXPECT_EQ(made, c.frames) << QJsonDocument(frames).toJson().toStdString() << log.join('\n').toStdString();
        // Each item once, on the list's spread.
        QSet<QString> bounds;
        for (const QJsonValue &item : r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = item.toObject();
            if (o.value(QStringLiteral("master")).toBool())
                continue;
            EXPECT_EQ(o.value(QStringLiteral("spread")).toInt(-1), 0);
            const QString key = QJsonDocument(o.value(QStringLiteral("bounds")).toArray()).toJson(QJsonDocument::Compact);
            EXPECT_FALSE(bounds.contains(key)) << key.toStdString();
            bounds.insert(key);
        }
        const QStringList named = log.filter(QStringLiteral("the list of page items (record 768)"));
        if (c.note.isEmpty()) {
            EXPECT_TRUE(log.filter(QStringLiteral("own records name it as their list")).isEmpty())
                << log.join('\n').toStdString();
        } else {
            ASSERT_EQ(named.size(), 1) << log.join('\n').toStdString();
            EXPECT_TRUE(named.first().contains(c.note)) << named.first().toStdString();
        }
        // An id zeroed with the list is no page item of its own.
        EXPECT_TRUE(log.filter(QStringLiteral("(record 0)")).isEmpty()) << log.join('\n').toStdString();
        // A damaged run never ends on "successfully" alone.
        if (c.damage != Damage::None)
            EXPECT_GT(log.filter(QRegularExpression(QStringLiteral("lost|could not"))).size(), 0);
    }
}
