// The layout driver's end passes that need no frames or stories: the
// document root record's spread and layer order (read within its bytes, in
// both byte orders), the spread and layer moves with their bookkeeping, the
// applied masters, and the document-preferences record's bleed, slug and
// screen mode, written in points with the screen mode last and guarded.
#include "LayoutDocument.h"
#include "layout/LayoutScripts.h"
#include "layout/LayoutWalk.h"
#include "script/ScriptWriting.h"

#include <QMap>
#include <limits>

#include <gtest/gtest.h>

using namespace LayoutDocument;

namespace {

// Must differ from the root record's id 1 and from the spread, holder and page ids, which start at
// 0x200, because all of them are written into the same built document.
constexpr quint32 PreferencesId = 0x90;

// Records every script written while `f` runs.
QStringList scriptsOf(const std::function<void()> &f)
{
    QStringList scripts;
    // The recorder receives each script text as it is written and returns true for it. It captures
    // the local list by reference, so it may stay set only as long as this function runs.
    ScriptBridge::setRecorder([&](const QString &s) {
        scripts << s;
        return true;
    });
    f();
    // Unsets the recorder before the list goes out of scope. Left in place, it would append the
    // next script written by another test to a list that no longer exists.
    ScriptBridge::setRecorder(nullptr);
    return scripts;
}

// A document of master A listing spreads 0x200, 0x210 and 0x220 (so they
// are created in that order), with a root record (id 1) of the given content.
struct Opened {
    // Both lists are copied out of the reader inside the open callback, in the order
    // ReadSpreadSequence produced them.
    QList<unsigned int> spreadOrder, layerOrder;
    QStringList scripts;
};

Opened openWithRoot(DocumentBuilder::Order order, const std::function<QByteArray(DocumentBuilder &)> &root)
{
    DocumentBuilder b(order);
    add(b, masterA({0x200, 0x210, 0x220}));
    // Each spread uses three ids in a row: its own, the holder's (+1) and the page's (+2). The
    // step of 0x10 keeps the spreads from sharing an id.
    for (quint32 id : {0x200u, 0x210u, 0x220u}) {
        Spread s;
        s.id = id;
        s.holderId = id + 1;
        s.pages = {page(id + 2, 0, 0, 612, 792)};
        add(b, s);
    }
    // A null function means that no record 1 is written at all, which is the "no root record"
    // case. The content is built through the same builder so that it gets the document's byte
    // order.
    if (root)
        b.record(1, 0x0101, root(b));
    Opened o;
    o.scripts = scriptsOf([&] {
        LayoutDocument::open(b.build(), ScriptBridge::Recorder(), [&](ReadRecords &r) {
            // The lists are emptied first so that what is copied below comes from this one
            // ReadSpreadSequence call, not from anything the reader held before it.
            r.spreadOrder.clear();
            r.layerOrder.clear();
            r.ReadSpreadSequence();
            o.spreadOrder = r.spreadOrder;
            o.layerOrder = r.layerOrder;
        });
    });
    return o;
}

LayerInformation layer(quint32 id, const char *name, bool visible = true, bool locked = false)
{
    LayerInformation l;
    l.layerId = id;
    // qstrncpy cuts a name that is too long for the field and still ends it with a null byte, so
    // the fixed-size array always holds a valid string.
    qstrncpy(l.name, name, sizeof l.name);
    l.visible = visible;
    l.unlocked = locked; // the first stored flag: set for a locked layer
    return l;
}

// A page-setup entry whose bleed top is `bleedTop` (all other offsets 0).
QByteArray setupWithBleedTop(const DocumentBuilder &b, double bleedTop, bool cs55)
{
    QByteArray entry = pageSetupEntry(b, 2, 612, 792, cs55);
    // The first 8 bytes are the entry's tag and length, four each. The bleed top then lies 50
    // bytes into the payload for CS5.5 and 70 otherwise, so bytes 58 to 65 or 78 to 85 are
    // overwritten. Replacing eight bytes with eight keeps the stored length true.
    entry.replace(8 + (cs55 ? 50 : 70), 8, b.f64(bleedTop));
    return entry;
}

// Builds a small document of one master and one spread around the given preferences content and
// returns the scripts that opening it writes. The caller passes the builder in with its byte order
// and version already chosen. If `read` is given, the callback also fills it with the decoded
// record.
QStringList openWithPreferences(DocumentBuilder &b, const QByteArray &content, documentpreferences *read = nullptr)
{
    add(b, masterA({0x200}));
    Spread s;
    s.id = 0x200;
    s.holderId = 0x201;
    s.pages = {page(0x202, 0, 0, 612, 792)};
    add(b, s);
    b.record(PreferencesId, ClassDocumentPreferences, content);
    QStringList scripts;
    LayoutDocument::open(
        b.build(),
        [&](const QString &script) {
            scripts << script;
            return true;
        },
        [&](ReadRecords &r) {
            if (read)
                *read = r.ReadDocumentPreferences();
        });
    return scripts;
}

} // namespace

TEST(EndPasses, RootRecordGivesSpreadAndLayerOrderWithinItsBytes)
{
    const auto LE = DocumentBuilder::Order::Little, BE = DocumentBuilder::Order::Big;
    struct Case {
        const char *name;
        DocumentBuilder::Order order;
        // Takes the builder rather than ready bytes, so each case is encoded in its own byte
        // order.
        std::function<QByteArray(DocumentBuilder &)> root;
        QList<unsigned int> spreads, layers;
    };
    // Builds one entry of the root record: a tag and a length, then a payload of a count followed
    // by that many four-byte ids. Tag 0x0501 carries the spreads and 0x0301 the layers.
    const auto ids = [](DocumentBuilder &b, quint32 tag, const QList<quint32> &list) {
        return b.tagged(tag, idList(b, list));
    };
    // The damaged cases set the bounds of the walk. With a count of 0xFFFFFFFF the payload is 12
    // bytes, the count and two ids, so two ids are read. The entry claiming 4000 bytes has only 8
    // behind it and yields no spreads, but layer 7 read before it is kept. The big-endian case
    // puts an entry of another tag first and the layers before the spreads, so neither list may
    // depend on position.
    const Case cases[] = {
        {"both lists", LE, [&](DocumentBuilder &b) { return ids(b, 0x0501, {0x210, 0x200, 0x220}) + ids(b, 0x0301, {7, 8}); },
         {0x210, 0x200, 0x220}, {7, 8}},
        {"big-endian", BE, [&](DocumentBuilder &b) { return b.tagged(0x99, b.u32(5)) + ids(b, 0x0301, {9}) + ids(b, 0x0501, {0x220}); },
         {0x220}, {9}},
        {"a duplicated tag is read once", LE,
         [&](DocumentBuilder &b) { return ids(b, 0x0501, {0x200}) + ids(b, 0x0501, {0x210}) + ids(b, 0x0301, {7}); },
         {0x200}, {7}},
        {"a count of 0xFFFFFFFF reads the ids its payload holds", LE,
         [&](DocumentBuilder &b) { return b.tagged(0x0501, b.u32(0xFFFFFFFFu) + b.u32(0x210) + b.u32(0x200)); },
         {0x210, 0x200}, {}},
        {"a count of 0 reads nothing", LE, [&](DocumentBuilder &b) { return ids(b, 0x0501, {}) + ids(b, 0x0301, {7}); },
         {}, {7}},
        {"an entry running past the record ends the walk", LE,
         [&](DocumentBuilder &b) { return ids(b, 0x0301, {7}) + b.u32(0x0501) + b.u32(4000) + idList(b, {0x200}); },
         {}, {7}},
        {"no root record", LE, nullptr, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Opened o = openWithRoot(c.order, c.root);
        // List equality checks the sequence as well as the members, which matters because the
        // sequence is the result being read.
        EXPECT_EQ(o.spreadOrder, c.spreads);
        EXPECT_EQ(o.layerOrder, c.layers);
    }
}

TEST(EndPasses, SpreadsMoveIntoDocumentOrderAndKeepTheirTrueIndices)
{
    // Created as s1 (index 0), s0 (index 1), s2 (index 2); a spread s3 that
    // could not be created; the document's order s3, s0, s1, s2.
    ReadRecords r;
    // Each pair is a spread id and its current index in the target document. The NotCreated marker
    // stands in for an index where there is no spread to address.
    r.createdSpreads = {{0x210, 0}, {0x200, 1}, {0x220, 2}, {0x230, LayoutWalk::NotCreated}};
    r.spreadOrder = {0x230, 0x200, 0x210, 0x220};
    const QStringList scripts = scriptsOf([&] { r.WriteSpreadOrder(); });
    // 0x230 is passed over, so 0x200 is the first to place and moves from index 1 to the front.
    // That pushes 0x210 to index 1, and 0x220 is already at 2, so neither needs a script.
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts.at(0), QStringLiteral("#target indesign\nvar myDocument =app.activeDocument;\n"
                                            "var mySpread =myDocument.spreads[1];\n"
                                            "mySpread.move(LocationOptions.AT_BEGINNING, myDocument);\n"));
    // Every spread at the index it now has; the one never created has none.
    QMap<quint32, quint32> index;
    // Looked up by id, so the checks do not depend on the order in which the entries stand after
    // the call.
    for (const createdspread &c : qAsConst(r.createdSpreads))
        index.insert(c.spreadId, c.spreadIndex);
    // The stored indices must follow each move, including those of spreads that were only pushed
    // along, because scripts address a spread by its index.
    EXPECT_EQ(index.value(0x200), 0u);
    EXPECT_EQ(index.value(0x210), 1u);
    EXPECT_EQ(index.value(0x220), 2u);
    EXPECT_EQ(index.value(0x230), LayoutWalk::NotCreated);

    // A later spread moves after the one placed before it.
    r.createdSpreads = {{0x200, 0}, {0x210, 1}, {0x220, 2}};
    r.spreadOrder = {0x220, 0x210, 0x200};
    const QStringList reversed = scriptsOf([&] { r.WriteSpreadOrder(); });
    // Moving 0x220 from index 2 to the front gives 0x220, 0x200, 0x210. Now 0x210 is at index 2
    // and moves after index 0, which leaves 0x200 last without a third script. Both scripts
    // therefore name spreads[2] but mean different spreads.
    ASSERT_EQ(reversed.size(), 2);
    EXPECT_TRUE(reversed.at(0).endsWith(QStringLiteral("spreads[2];\nmySpread.move(LocationOptions.AT_BEGINNING, myDocument);\n")));
    EXPECT_TRUE(reversed.at(1).endsWith(QStringLiteral(
        "spreads[2];\nvar AfterSpread =myDocument.spreads[0];\nmySpread.move(LocationOptions.AFTER, AfterSpread);\n")));
}

// Without the root record's order of the spreads (its record lost with the
// block table's page that lists it), the spreads' own places on the
// pasteboard give the order, and a note says so. Spreads 0x200, 0x210 and
// 0x220 are made in that order; they stand 0x210, 0x220, 0x200.
TEST(EndPasses, WithoutTheRootsOrderTheSpreadsPlacesGiveIt)
{
    // These two moves turn the creation order 0x200, 0x210, 0x220 into 0x210, 0x220, 0x200. The
    // first brings 0x210 from index 1 to the front; 0x220 is still at index 2 and then goes after
    // index 0.
    const QString moveFirst = QStringLiteral("spreads[1];\nmySpread.move(LocationOptions.AT_BEGINNING, myDocument);\n");
    const QString moveSecond = QStringLiteral(
        "spreads[2];\nvar AfterSpread =myDocument.spreads[0];\nmySpread.move(LocationOptions.AFTER, AfterSpread);\n");
    const struct {
        const char *what;
        bool root;
        // An empty optional is a place that could not be read. With only 0x200 lost, the other two
        // are sorted by place and 0x200 follows them, which gives the same two moves. With all
        // three lost nothing moves.
        QList<std::optional<double>> places; // of 0x200, 0x210, 0x220
        QStringList moves;
        // Null means that no note may appear, as when the root's order was read. The note is
        // expected even if no move was needed, since the order then still rests on the places
        // alone.
        const char *note;
    } cases[] = {
        {"the root's order", true, {1600.0, 0.0, 800.0}, {moveFirst, moveSecond}, nullptr},
        {"no root: the places", false, {1600.0, 0.0, 800.0}, {moveFirst, moveSecond},
         "The document's order of its spreads (record 1) could not be read: the 3 spreads are put in the order of "
         "their places on the pasteboard, not that of their records."},
        {"no root, a place lost", false, {std::nullopt, 0.0, 800.0}, {moveFirst, moveSecond},
         "The document's order of its spreads (record 1) could not be read: the 2 spreads are put in the order of "
         "their places on the pasteboard, not that of their records; 1 spread whose place could not be read stands "
         "after them (record 512)."},
        {"no root, no place", false, {std::nullopt, std::nullopt, std::nullopt}, {},
         "The document's order of its spreads (record 1) could not be read: their places on the pasteboard could "
         "not be read either: the 3 spreads stand in the order of their records, which may not be the document's."},
        {"no root, in order", false, {0.0, 800.0, 1600.0}, {},
         "The document's order of its spreads (record 1) could not be read: the 3 spreads stand in the order of "
         "their places on the pasteboard, which is that of their records."},
    };
    for (const DocumentBuilder::Order order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            DocumentBuilder b(order);
            add(b, masterA({0x200, 0x210, 0x220}));
            for (int i = 0; i < 3; ++i) {
                const quint32 id = 0x200 + 0x10 * quint32(i);
                Spread s;
                s.id = id;
                s.holderId = id + 1;
                s.pages = {page(id + 2, 0, 0, 612, 792)};
                s.place = c.places.at(i);
                add(b, s);
            }
            if (c.root)
                b.record(1, 0x0101, b.tagged(0x0501, idList(b, {0x210, 0x220, 0x200})));
            QStringList moves, notes;
            LayoutDocument::open(
                b.build(),
                [&](const QString &script) {
                    // Opening writes other scripts too; only the spread moves are kept for
                    // comparison.
                    if (script.contains(QLatin1String("mySpread.move(")))
                        moves << script;
                    return true;
                },
                [&](ReadRecords &r) { notes = r.repairNotes.texts().filter(QStringLiteral("order of its spreads")); });
            // Must stop the test on a mismatch, because the loop below uses the number of recorded
            // moves to index the expected ones.
            ASSERT_EQ(moves.size(), c.moves.size()) << moves.join(QLatin1Char('\n')).toStdString();
            for (int i = 0; i < moves.size(); ++i)
                EXPECT_TRUE(moves.at(i).endsWith(c.moves.at(i))) << moves.at(i).toStdString();
            // Compares the whole list, so a second note about the order would fail as well as a
            // wrong one. Record 512 in the expected text is 0x200 in decimal.
            EXPECT_EQ(notes, c.note ? QStringList{QString::fromLatin1(c.note)} : QStringList());
        }
    }
}

TEST(EndPasses, LayersTakeTheirOrderVisibilityAndLock)
{
    // Order [c, b, a] (top first): c goes to the top, b after c, a after b;
    // a (the bottom) is hidden and locked. "Pages" met before any layer of a
    // name of its own was never added to the target and is not addressed.
    ReadRecords r;
    r.allLayers = {layer(5, "Pages"), layer(1, "a", false, true), layer(2, "b"), layer(3, "c\"q")};
    // Layer 5, "Pages", stands between b and a on purpose: a must be placed after b, the nearest
    // layer above it that exists in the target, not after the skipped one.
    r.layerOrder = {3, 2, 5, 1};
    const QStringList scripts = scriptsOf([&] { r.WriteLayerOrder(); });
    // Four layers are listed but only three scripts come out, one for each layer that is
    // addressed.
    ASSERT_EQ(scripts.size(), 3);
    // Layers are found by name, so a quote in the name has to be escaped or it would end the
    // script's string early. The move sits inside the isValid check, so a layer missing from the
    // target is left alone.
    EXPECT_TRUE(scripts.at(0).contains(QStringLiteral("itemByName(\"c\\\"q\");\nif (myLayer.isValid)\n{\n"
                                                      "myLayer.move(LocationOptions.AT_BEGINNING);\n}\n")))
        << scripts.at(0).toStdString();
    EXPECT_TRUE(scripts.at(1).contains(QStringLiteral("var AfterLayer =myDocument.layers.itemByName(\"c\\\"q\");\n")));
    EXPECT_TRUE(scripts.at(2).contains(QStringLiteral("itemByName(\"a\");\n")));
    EXPECT_TRUE(scripts.at(2).contains(QStringLiteral("itemByName(\"b\");\n")));
    // Visibility and lock are set in the same script as the move and before the closing brace, so
    // the isValid check covers them too.
    EXPECT_TRUE(scripts.at(2).endsWith(QStringLiteral("myLayer.visible=false;\nmyLayer.locked=true;\n}\n")));
    EXPECT_FALSE(scripts.join(QString()).contains(QLatin1String("Pages")));
}

TEST(EndPasses, EveryPageGetsItsMasterByNameOrNone)
{
    pageproblockcord named;
    named.spreadPageFlag = true;
    named.spreadIndex = 2;
    named.spreadPageIndex = 1;
    named.appliedMaster = QStringLiteral("B-Ma\"ster");
    pageproblockcord none = named;
    none.appliedMaster.clear();
    // The copy keeps spreadPageFlag set, so both flags are true here. The expected script
    // addresses masterSpreads, which means the master flag decides.
    none.masterPageFlag = true;
    EXPECT_TRUE(LayoutScripts::appliedMasterScript(named).endsWith(QStringLiteral(
        "var page=myDocument.spreads.item(2).pages.item(1);\n"
        "page.appliedMaster=app.activeDocument.masterSpreads.itemByName(\"B-Ma\\\"ster\");\n")));
    // With an empty master name the script assigns a fixed number instead of looking up a master
    // by name.
    EXPECT_TRUE(LayoutScripts::appliedMasterScript(none).endsWith(
        QStringLiteral("var page=myDocument.masterSpreads.item(2).pages.item(1);\npage.appliedMaster=1851876449;\n")));
}

TEST(EndPasses, BleedAndSlugReachInDesignInPointsWithTheScreenModeLast)
{
    struct Case {
        const char *name;
        DocumentBuilder::Order order;
        bool cs55;
    };
    for (const Case &c : {Case{"CS6, little-endian", DocumentBuilder::Order::Little, false},
                          Case{"CS6, big-endian", DocumentBuilder::Order::Big, false},
                          Case{"CS5.5", DocumentBuilder::Order::Little, true}}) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b(c.order);
        // The version written in the file and the flag given to setupWithBleedTop must agree, or
        // the offset would be placed for one layout in a file that declares the other.
        if (c.cs55)
            b.version(7, 5);
        documentpreferences read;
        // The screen mode entry, 0x83C, is written first in the record, yet its line must come
        // last in the script. The script's order is thus fixed by the writer and not by the order
        // of the entries.
        const QStringList scripts = openWithPreferences(
            b, b.tagged(0x83C, b.u32(2)) + setupWithBleedTop(b, 8.5, c.cs55) + b.tagged(0x593, b.u16(1)), &read);
        // The field is held in the reader's own coordinate unit, so it is converted back to points
        // and compared with a small tolerance.
        EXPECT_NEAR(ScriptWriting::toPoints(read.bleedTop), 8.5, 1e-9);
        EXPECT_EQ(read.pageSetup.pagesPerSpread, 2u);
        const QStringList preferences = scripts.filter(QStringLiteral("documentBleedTopOffset"));
        ASSERT_EQ(preferences.size(), 1);
        const QString &p = preferences.first();
        EXPECT_TRUE(p.contains(QStringLiteral("horizontalMeasurementUnits = MeasurementUnits.POINTS")));
        // The top is 8.5 and the other sides are 0, so the sides cannot be linked: the uniform
        // flag is false and a zero side is still written out.
        EXPECT_TRUE(p.contains(QStringLiteral(" documentBleedUniformSize = false;\n documentBleedTopOffset =8.5;\n"
                                              " documentBleedBottomOffset = 0;\n")))
            << p.toStdString();
        EXPECT_FALSE(p.contains(QLatin1String("facingPages")));
        // The screen mode comes last, guarded.
        EXPECT_TRUE(p.endsWith(QStringLiteral("try{\napp.activeWindow.screenMode =1936552034;\n}\ncatch (myError){\n}\n")))
            << p.toStdString();
        // Frame edges are hidden after it.
        ASSERT_FALSE(scripts.isEmpty());
        // Exactly one script, the one that hides the frame edges, may follow the preferences
        // script.
        EXPECT_EQ(scripts.indexOf(p), scripts.size() - 2);
        EXPECT_TRUE(scripts.last().endsWith(QStringLiteral("myDocument.viewPreferences.showFrameEdges=false;\n")));
    }
}

TEST(EndPasses, PreferencesRecordOfNoEntryOrShortEntriesSetsOnlyTheDefaultScreenMode)
{
    const auto LE = DocumentBuilder::Order::Little;
    struct Case {
        const char *name;
        std::function<QByteArray(DocumentBuilder &)> content;
    };
    // In the first case the entry has a tag and a zero length but no payload. The 100-byte payload
    // does reach past the bleed top at 70 to 77, yet nothing is taken from it, so a partial set of
    // offsets counts as none. The third entry claims 5000 bytes, more than the record holds. The
    // last has a readable mode, 9, that is treated like a missing one.
    const Case cases[] = {
        {"an 8-byte record", [](DocumentBuilder &b) { return b.u32(0x533) + b.u32(0); }},
        {"a page-setup entry too short for the offsets", [](DocumentBuilder &b) { return b.tagged(0x533, QByteArray(100, '\1')); }},
        {"an entry running past the record",
         [](DocumentBuilder &b) { return b.u32(0x533) + b.u32(5000) + setupWithBleedTop(b, 8.5, false); }},
        {"a screen mode of another value", [](DocumentBuilder &b) { return b.tagged(0x83C, b.u32(9)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b(LE);
        const QStringList scripts = openWithPreferences(b, c.content(b));
        const QStringList preferences = scripts.filter(QStringLiteral("screenMode"));
        ASSERT_EQ(preferences.size(), 1);
        // Comparing the whole script shows that no unit, bleed or slug line slipped in. The mode
        // number differs from the one that a stored value of 2 gives in the test above.
        EXPECT_EQ(preferences.first(), QStringLiteral("#target indesign\nvar myDocument =app.activeDocument;\n"
                                                      "try{\napp.activeWindow.screenMode =1936552047;\n}\n"
                                                      "catch (myError){\n}\n"));
        // None of these records leads to the script that hides the frame edges, which the full
        // record above does.
        EXPECT_TRUE(scripts.filter(QStringLiteral("showFrameEdges")).isEmpty());
    }
}

TEST(EndPasses, OffsetsOutsideInDesignsLimitsAreLeftOut)
{
    documentpreferences p;
    // No record is read here, so the flag that says the offsets were read is set by hand along
    // with the values.
    p.bleedAndSlugRead = true;
    p.bleedTop = p.bleedBottom = p.bleedInsideOrLeft = p.bleedOutsideOrRight = ScriptWriting::toCoordinate(9);
    p.slugTop = ScriptWriting::toCoordinate(500);             // beyond 432 pt
    p.slugBottom = ScriptWriting::toCoordinate(-1);           // below 0
    // NaN compares false with both limits, so a test for "too small or too large" would let it
    // through. It is dropped only if the value has to prove that it lies inside the range.
    p.slugInsideOrLeft = std::numeric_limits<double>::quiet_NaN();
    p.slugRightOrOutside = ScriptWriting::toCoordinate(12);
    const QString s = LayoutScripts::documentPreferencesScript(p);
    // One bleed on all sides stays linked.
    EXPECT_TRUE(s.contains(QStringLiteral(" documentBleedUniformSize = true;\n documentBleedTopOffset =9;\n")));
    // While the sides are linked only the top offset is written, and it stands for the other
    // three.
    EXPECT_FALSE(s.contains(QLatin1String("documentBleedBottomOffset")));
    // The limits apply to each offset by itself: 12 lies between 0 and 432 and is written although
    // the three other slug offsets are dropped.
    EXPECT_TRUE(s.contains(QStringLiteral(" slugRightOrOutsideOffset =12;\n")));
    // The last entry looks for the text of the number itself, in case NaN were printed under some
    // other property.
    for (const char *left : {"slugTopOffset", "slugBottomOffset", "slugInsideOrLeftOffset", "nan"})
        EXPECT_FALSE(s.contains(QLatin1String(left))) << left;
}
