// The stand-in's spreads as InDesign's scripting reference describes them:
// facing pages (the first page alone on the right, then pairs) or one page
// a spread; a spread whose allowPageShuffle is false, or any spread of a
// document whose allowPageShuffle is false, keeps its pages and takes the
// pages added next to it (up to ten); the others are laid out again when
// pages come or go or facing pages change; preserveLayoutWhenShuffling;
// spreads.add with one or two pages; ten pages a spread at the most, masters
// too; a document keeps at least one page, and its preferences through a
// save and a reopen.
#include "StandInTestSupport.h"
#include "support/StandInJudge.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

class SpreadModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
    }
    bool run(const QString &script) { return runScript(script).ok; }
    TempRoot root;
};

// Defines layout(d): the document's spreads as their page names, "1|2 3|4".
const char *const kLayout =
    "#target indesign\n"
    "function layout(d) {\n"
    " var out = [];\n"
    " for (var i = 0; i < d.spreads.length; i++) {\n"
    "  var s = d.spreads.item(i), names = [];\n"
    "  for (var j = 0; j < s.pages.length; j++) names.push(s.pages.item(j).name);\n"
    "  out.push(names.join(' '));\n"
    " }\n"
    " return out.join('|');\n"
    "}\n"
    "var d = app.documents.add();\n";

struct Case {
    const char *name;
    const char *script; // runs on d, a new document with facing pages and one page
    const char *layout; // what layout(d) gives afterwards
};

} // namespace

TEST_F(SpreadModel, SpreadsKeepOrShuffleTheirPagesAsInDesignDoes)
{
    const Case cases[] = {
        {"facing pages: the first page alone, then pairs", "d.pages.add(); d.pages.add(); d.pages.add();",
         "1|2 3|4"},
        {"single pages: a spread each", "d.documentPreferences.facingPages = false; d.pages.add(); d.pages.add();",
         "1|2|3"},
        {"facing pages off and on again lay the spreads out anew",
         "d.pages.add(); d.pages.add(); d.pages.add(); d.documentPreferences.facingPages = false;\n"
         "if (layout(d) != '1|2|3|4') throw new Error(layout(d));\n"
         "d.documentPreferences.facingPages = true;",
         "1|2 3|4"},
        {"a spread that keeps its pages stays through facing pages",
         "d.documentPreferences.facingPages = false; d.pages.add(); d.pages.add(); d.pages.add();\n"
         "d.spreads.item(1).allowPageShuffle = false; d.spreads.item(2).allowPageShuffle = false;\n"
         "d.documentPreferences.facingPages = true;",
         "1|2|3|4"},
        {"pages added at the end join a last spread that keeps its pages",
         "d.spreads.item(0).allowPageShuffle = false; d.pages.add(); d.pages.add();", "1 2 3"},
        {"... up to ten pages",
         "d.spreads.item(0).allowPageShuffle = false; for (var i = 0; i < 10; i++) d.pages.add();",
         "1 2 3 4 5 6 7 8 9 10|11"},
        {"after a spread that keeps its pages the others start afresh",
         "d.spreads.item(0).allowPageShuffle = false; d.pages.add(); d.spreads.add();\n"
         "d.documentPreferences.facingPages = false; d.documentPreferences.facingPages = true;",
         "1 2|3|4"},
        {"the document's pages that do not shuffle: every page joins the last spread",
         "d.documentPreferences.allowPageShuffle = false; d.pages.add(); d.pages.add();\n"
         "d.documentPreferences.facingPages = false;",
         "1 2 3"},
        {"shuffling on again keeps spreads of more than two pages (preserveLayoutWhenShuffling)",
         "d.documentPreferences.allowPageShuffle = false; d.pages.add(); d.pages.add();\n"
         "d.spreads.add(); d.documentPreferences.facingPages = false;\n"
         "d.documentPreferences.allowPageShuffle = true;",
         "1 2 3|4|5"},
        {"... and lays them out too without it",
         "d.documentPreferences.allowPageShuffle = false; d.pages.add(); d.pages.add();\n"
         "d.documentPreferences.preserveLayoutWhenShuffling = false;\n"
         "d.documentPreferences.allowPageShuffle = true;",
         "1|2 3"},
        {"a spread allowed to shuffle again gives its pages back",
         "d.spreads.item(0).allowPageShuffle = false; d.pages.add(); d.pages.add();\n"
         "d.spreads.item(0).allowPageShuffle = true;",
         "1|2 3"},
        {"a spread that shuffles holds at most two pages",
         "d.pages.add(); d.pages.add(); d.spreads.item(1).pages.add();", "1|2 3|4"},
        {"a page before or after a page of a spread that keeps its pages goes into it",
         "d.pages.add(); d.pages.add(); d.spreads.item(1).allowPageShuffle = false;\n"
         "d.pages.add(LocationOptions.AFTER, d.pages.item(1)); d.pages.add(LocationOptions.BEFORE, d.pages.item(1));",
         "1|2 3 4 5"},
        {"a page removed: the pages after it shuffle",
         "d.pages.add(); d.pages.add(); d.pages.add(); d.pages.add(); d.pages.item(1).remove();", "1|2 3|4"},
        {"a spread removed: the same", "d.pages.add(); d.pages.add(); d.pages.add(); d.spreads.item(1).remove();",
         "1|2"},
        {"spreads.add: two pages with facing pages, one without",
         "d.spreads.add(); d.spreads.item(1).allowPageShuffle = false;\n"
         "d.documentPreferences.facingPages = false; d.spreads.add();",
         "1|2 3|4"},
    };
    // Each case ends by checking the layout it makes.
    std::vector<StandInJudge::Line> lines;
    for (const Case &c : cases)
        lines.emplace_back(QString::fromLatin1(c.name),
                           QString::fromLatin1(c.script) + QStringLiteral("\nif (layout(d) != '")
                               + QString::fromLatin1(c.layout) + QStringLiteral("') throw new Error(layout(d));\n"),
                           true);
    StandInJudge::Judge{QString::fromLatin1(kLayout)}(lines);
}

// Pages added one by one at the end of a document without facing pages, as
// a script does that adds a page while a story overflows: each takes a spread
// of its own, the items on the pages before keep their pages, and the
// spreads stand as a layout of the whole document gives them, whatever was
// done to the spreads before.
TEST_F(SpreadModel, PagesAddedOneByOneAtTheEndTakeASpreadEach)
{
    const QString prelude = QString::fromLatin1(kLayout) + QStringLiteral(
        "d.documentPreferences.facingPages = false;\n"
        "d.pages.item(0).textFrames.add({geometricBounds: [10, 10, 50, 50]});\n"
        "function addFramed(n) {\n"
        " for (var i = 0; i < n; i++) {\n"
        "  var p = d.pages.add(LocationOptions.AT_END);\n"
        "  p.textFrames.add({geometricBounds: [10, 10, 50, 50]});\n"
        " }\n"
        "}\n"
        "function framesOnTheirPages() {\n"
        " for (var i = 0; i < d.pages.length; i++) {\n"
        "  var p = d.pages.item(i);\n"
        "  if (p.textFrames.length !== 1 || p.textFrames.item(0).parentPage.name !== p.name || p.documentOffset !== i)\n"
        "   throw Error('page ' + p.name + ' at ' + p.documentOffset + ' holds ' + p.textFrames.length);\n"
        " }\n"
        "}\n");
    const StandInJudge::Line cases[] = {
        {"a spread each, the frames on their pages",
         "addFramed(5); framesOnTheirPages(); if (layout(d) !== '1|2|3|4|5|6') throw Error(layout(d));"
         "if (d.pages.lastItem().name !== '6' || d.spreads.lastItem().pages.item(0) !== d.pages.lastItem()) throw Error('last');",
         true},
        {"after a spread that keeps its pages",
         "addFramed(2); d.spreads.item(1).allowPageShuffle = false;\n"
         "d.pages.add(LocationOptions.AFTER, d.pages.item(1)); d.pages.item(2).textFrames.add();\n"
         "addFramed(2); framesOnTheirPages(); if (layout(d) !== '1|2 3|4|5|6') throw Error(layout(d));",
         true},
        {"after spreads moved, a page removed and one added at the start",
         "addFramed(3); d.spreads.item(3).move(LocationOptions.AT_BEGINNING); d.pages.item(2).remove();\n"
         "d.pages.add(LocationOptions.AT_BEGINNING).textFrames.add();\n"
         "addFramed(3); framesOnTheirPages(); if (layout(d) !== '1|2|3|4|5|6|7') throw Error(layout(d));",
         true},
        {"after a frame put on a spread, not on a page of it",
         "addFramed(2); d.spreads.item(2).textFrames.add({geometricBounds: [60, 10, 90, 50]});\n"
         "addFramed(2); if (layout(d) !== '1|2|3|4|5') throw Error(layout(d));\n"
         "if (d.pages.item(2).textFrames.length !== 2) throw Error(d.pages.item(2).textFrames.length);",
         true},
        {"after facing pages on and off again",
         "addFramed(2); d.documentPreferences.facingPages = true; d.documentPreferences.facingPages = false;\n"
         "addFramed(2); framesOnTheirPages(); if (layout(d) !== '1|2|3|4|5') throw Error(layout(d));",
         true},
        {"in a document saved and opened again",
         "addFramed(2); d.save(File('/Applications/Inddtmp/pages.indd')); d.close();\n"
         "d = app.open(File('/Applications/Inddtmp/pages.indd')); addFramed(2); framesOnTheirPages();\n"
         "if (layout(d) !== '1|2|3|4|5') throw Error(layout(d));",
         true},
    };
    StandInJudge::Judge{prelude}(cases);
}

TEST_F(SpreadModel, SpreadsThatKeepTheirPagesStayTheSameObjects)
{
    // A spread found before facing pages change is still valid afterwards,
    // as later scripts address spreads made by earlier ones.
    EXPECT_TRUE(run(QString::fromLatin1(kLayout) + QStringLiteral(
        "d.documentPreferences.facingPages = false;\n"
        "d.spreads.item(0).allowPageShuffle = false; d.spreads.add(); d.spreads.item(1).allowPageShuffle = false;\n"
        "var second = d.spreads.item(1);\n"
        "d.documentPreferences.facingPages = true;\n"
        "if (!second.isValid || second.pages.length != 1 || d.spreads.item(1) != second) throw new Error('lost');\n"
        "if (d.spreads.item(1).allowPageShuffle) throw new Error('shuffles');\n")))
        << lastEntry().error.toStdString() << " line " << lastEntry().line;
}

TEST_F(SpreadModel, ADocumentKeepsOnePageAndItsPreferencesThroughAReopen)
{
    EXPECT_FALSE(run(QString::fromLatin1(kLayout) + QStringLiteral("d.pages.item(0).remove();\n")));
    EXPECT_TRUE(lastEntry().error.contains(QLatin1String("at least one page"))) << lastEntry().error.toStdString();
    EXPECT_FALSE(run(QString::fromLatin1(kLayout) + QStringLiteral("d.spreads.item(0).remove();\n")));
    // A master spread holds ten pages at the most, as every spread.
    EXPECT_FALSE(run(QString::fromLatin1(kLayout)
                     + QStringLiteral("for (var i = 0; i < 9; i++) d.masterSpreads.item(0).pages.add();\n")));
    EXPECT_EQ(lastEntry().line, 12) << lastEntry().error.toStdString();

    ASSERT_TRUE(run(QString::fromLatin1(kLayout) + QStringLiteral(
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.documentPreferences.facingPages = false; d.documentPreferences.pageWidth = 180;\n"
        "d.save(File('/Applications/Inddtmp/setup.indd')); d.close();\n"
        "var e = app.open(File('/Applications/Inddtmp/setup.indd'));\n"
        "if (e.documentPreferences.facingPages || e.documentPreferences.pageWidth != 180) throw new Error('lost');\n")))
        << lastEntry().error.toStdString() << " line " << lastEntry().line;
}

// A page item stands on the page it lies on: bounds (and moves) are measured
// across the spread, whichever page the item was added to; placed off every
// page it keeps the page it had.
TEST_F(SpreadModel, ItemsStandOnThePageTheyLieOn)
{
    // A spread of three 612-point pages that keeps its pages; the frame f is
    // added to the third.
    const QString prelude = QString::fromLatin1(kLayout) + QStringLiteral(
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.documentPreferences.facingPages = false; d.documentPreferences.allowPageShuffle = false;\n"
        "d.pages.add(); d.pages.add();\n"
        "var f = d.pages.item(2).textFrames.add();\n"
        "function on(name) {\n"
        " if (f.parentPage.name !== name) throw Error('on page ' + f.parentPage.name);\n"
        " for (var i = 0; i < 3; i++)\n"
        "  if (d.pages.item(i).textFrames.length !== (d.pages.item(i).name === name ? 1 : 0)) throw Error('listed on ' + i);\n"
        "}\n");
    const StandInJudge::Line cases[] = {
        {"bounds on the first page", "f.geometricBounds = [36, 36, 300, 500]; on('1');", true},
        {"bounds across the first two pages: the page under its centre",
         "f.geometricBounds = [36, 400, 300, 1000]; on('2');", true},
        {"visible bounds as well", "f.visibleBounds = [36, 36, 300, 500]; on('1');", true},
        {"moved to the second page", "f.geometricBounds = [36, 36, 300, 500]; f.move([650, 36]); on('2');", true},
        {"moved by an offset", "f.geometricBounds = [36, 1260, 300, 1700]; f.move(undefined, [-1224, 0]); on('1');",
         true},
        {"off every page it stays where it was", "f.geometricBounds = [-300, 36, -100, 500]; on('3');", true},
    };
    StandInJudge::Judge{prelude}(cases);
}

// A document's own lists of page items (textFrames, rectangles, ...) are
// gathered again after every change: each case reads them, changes the
// document one way and reads them again.
TEST_F(SpreadModel, ADocumentsPageItemListsFollowEveryChange)
{
    const QString prelude = QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\n"
        "d.pages.add();\n"
        "var a = d.pages[0].textFrames.add({geometricBounds: [0, 0, 50, 50]});\n"
        "var b = d.pages[1].textFrames.add({geometricBounds: [0, 0, 50, 50]});\n"
        "var r = d.pages[1].rectangles.add({geometricBounds: [60, 0, 90, 50]});\n"
        "function expect(frames, rectangles) {\n"
        " if (d.textFrames.length !== frames || d.rectangles.length !== rectangles || d.pageItems.length !== frames + rectangles)\n"
        "  throw Error(d.textFrames.length + ' frames, ' + d.rectangles.length + ' rectangles, ' + d.pageItems.length + ' items');\n"
        "}\n"
        "expect(2, 1);\n");
    const StandInJudge::Line cases[] = {
        {"a frame added", "d.pages[1].textFrames.add(); expect(3, 1);", true},
        {"a frame removed", "d.textFrames[0].remove(); expect(1, 1);", true},
        {"a text frame made a graphic frame", "b.contentType = ContentType.GRAPHIC_TYPE; expect(1, 2);", true},
        {"a rectangle made a text frame", "r.contentType = ContentType.TEXT_TYPE; expect(3, 0);", true},
        {"a frame duplicated", "a.duplicate(); expect(3, 1);", true},
        {"two items grouped",
         "d.groups.add([b, r]); if (d.groups.length !== 1 || d.pageItems.length !== 2 || d.textFrames.length !== 1) "
         "throw Error(d.groups.length + ' groups, ' + d.pageItems.length + ' items');", true},
        {"a page and its items removed", "d.pages[1].remove(); expect(1, 0);", true},
        {"a frame moved to the other page", "a.move(d.pages[1]); expect(2, 1); if (d.textFrames[1] !== a && d.textFrames[0] !== a) throw Error('moved');", true},
        {"a frame made in the middle of reading the list",
         "var n = d.textFrames.length; d.textFrames.add(); if (d.textFrames.length !== n + 1) throw Error('added'); expect(3, 1);", true},
    };
    StandInJudge::Judge{prelude}(cases);
}
