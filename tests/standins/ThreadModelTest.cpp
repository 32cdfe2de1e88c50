// The stand-in's text threads, as InDesign has them: a frame set to continue
// another joins its story (a frame that holds text of its own brings it
// along), a master's story stays on its master spread, and a link that would
// make a loop, or take a frame from the middle of another thread, is refused.
#include "StandInTestSupport.h"
#include "indesign/TextFlow.h"
#include "support/StandInJudge.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

class ThreadModel : public Fixture {};

// A new document with frames a, b and c on the first spread (a holds "one",
// c holds "three") and m on the first master spread.
const char *const kFrames =
    "#target indesign\nvar d = app.documents.add();\n"
    "var a = d.spreads[0].textFrames.add({name: 'a', geometricBounds: [0, 0, 10, 10], contents: 'one'});\n"
    "var b = d.spreads[0].textFrames.add({name: 'b', geometricBounds: [12, 0, 22, 10]});\n"
    "var c = d.spreads[0].textFrames.add({name: 'c', geometricBounds: [24, 0, 34, 10], contents: 'three'});\n"
    "var m = d.masterSpreads[0].textFrames.add({name: 'm', geometricBounds: [0, 0, 10, 10]});\n";

// name, script (runs after kFrames), accepted
using Case = StandInJudge::Line;

} // namespace

TEST_F(ThreadModel, ThreadsJoinStoriesAndRefuseWhatInDesignRefuses)
{
    const Case cases[] = {
        {"one story through three frames",
         "b.previousTextFrame = a; c.previousTextFrame = b;\n"
         "if (d.stories.length !== 2 || a.parentStory.contents !== 'onethree') throw Error(d.stories.length + a.parentStory.contents);\n"
         "if (c.previousTextFrame.name !== 'b' || a.nextTextFrame.name !== 'b') throw Error('order');",
         true},
        {"the same link twice changes nothing", "b.previousTextFrame = a; b.previousTextFrame = a;", true},
        {"a link that closes a loop", "b.previousTextFrame = a; a.previousTextFrame = b;", false},
        {"a frame from the middle of another thread",
         "b.previousTextFrame = a; c.previousTextFrame = b; b.previousTextFrame = c;", false},
        {"a frame that already has a next frame", "b.previousTextFrame = a; c.previousTextFrame = a;", false},
        {"a master frame to a document frame", "a.previousTextFrame = m;", false},
        {"a document frame to a master frame", "m.previousTextFrame = a;", false},
        {"a frame that was never made",
         "d.spreads[0].textFrames.item('none').previousTextFrame = a;", false},
        {"no previous frame unthreads",
         "b.previousTextFrame = a; b.previousTextFrame = NothingEnum.NOTHING;\n"
         "if (d.stories.length !== 4) throw Error(d.stories.length);",
         true},
    };
    StandInJudge::Judge{QString::fromLatin1(kFrames)}(cases);
}

// Overset text as InDesign reports it (TextFrame.overflows, Story.overflows:
// the story holds more than its frames show), from the stand-in's own layout
// of the story; threading more frames takes it in.
TEST_F(ThreadModel, OversetTextIsWhatTheFramesDoNotShow)
{
    // A story of 40 lines of text in p, a frame 100 points high; q and r
    // further frames of the same size, not yet threaded.
    const QString prelude = QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\n"
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "var lines = []; for (var i = 0; i < 40; i++) lines.push('Line ' + i);\n"
        "var p = d.spreads[0].textFrames.add({geometricBounds: [0, 0, 100, 300]});\n"
        "var q = d.spreads[0].textFrames.add({geometricBounds: [110, 0, 410, 300]});\n"
        "var r = d.spreads[0].textFrames.add({geometricBounds: [420, 0, 720, 300]});\n"
        "function expect(frame, overset) {\n"
        " if (frame.overflows !== overset || frame.parentStory.overflows !== overset)\n"
        "  throw Error('overflows ' + frame.overflows + ' ' + frame.parentStory.overflows);\n"
        "}\n");
    const Case cases[] = {
        {"an empty frame", "expect(p, false);", true},
        {"a line that fits", "p.contents = 'One line'; expect(p, false);", true},
        {"forty lines in one frame", "p.contents = lines.join('\\r'); expect(p, true);", true},
        {"... in a frame tall enough", "p.contents = lines.join('\\r'); p.geometricBounds = [0, 0, 720, 300]; expect(p, false);",
         true},
        {"... in a larger type that no longer fits",
         "p.contents = lines.join('\\r'); p.geometricBounds = [0, 0, 720, 300]; p.parentStory.pointSize = 30; expect(p, true);",
         true},
        {"... threaded on into a second frame: not yet all shown",
         "p.contents = lines.join('\\r'); p.nextTextFrame = q; expect(p, true); expect(q, true);", true},
        {"... and a third: all shown",
         "p.contents = lines.join('\\r'); p.nextTextFrame = q; q.nextTextFrame = r; expect(p, false); expect(r, false);",
         true},
        {"a long line wraps and oversets as well",
         "var w = []; for (var i = 0; i < 400; i++) w.push('word'); p.contents = w.join(' '); expect(p, true);", true},
        {"overflows is InDesign's to say", "p.overflows = true;", false},
    };
    StandInJudge::Judge{prelude}(cases);
}

// A script that grows a thread while its text overflows asks after every
// frame it adds; the stand-in goes on from where the flow stood. Whatever
// changed in between (more text, smaller type, a style, a taller or wider
// earlier frame, columns, a frame taken out of the thread), the answer is the
// one a layout of the whole story from scratch gives (forced here by asking
// about another story in between: the check goes on for one story only).
TEST_F(ThreadModel, OversetOfAGrowingThreadIsWhatALayoutFromScratchSays)
{
    const QString prelude = QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\n"
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "var words = []; for (var i = 0; i < 900; i++) words.push(i % 37 == 36 ? 'end' + i + '.\\r' : 'word' + i);\n"
        "var first = d.pages[0].textFrames.add({geometricBounds: [0, 0, 150, 250]});\n"
        "first.contents = words.join(' ');\n"
        "var style = d.paragraphStyles.add({name: 'Body', pointSize: 12});\n"
        "first.parentStory.appliedParagraphStyle = style;\n"
        "var other = d.pages[0].textFrames.add({geometricBounds: [160, 0, 200, 250], contents: 'Another story'});\n"
        "var thread = [first];\n"
        "function last() { return thread[thread.length - 1]; }\n"
        "function check() {\n"
        " var going = last().overflows;\n"
        " other.overflows;\n"
        " var fresh = last().overflows;\n"
        " if (going !== fresh) throw Error('frame ' + thread.length + ': ' + going + ', from scratch ' + fresh);\n"
        " return going;\n"
        "}\n"
        "function grow(times) {\n"
        " for (var k = 0; k < times && check(); k++) {\n"
        "  var f = d.pages.add().textFrames.add({geometricBounds: [0, 0, 150, 250]});\n"
        "  last().nextTextFrame = f;\n"
        "  thread.push(f);\n"
        " }\n"
        " check();\n"
        "}\n");
    // Each change turns the answer over at the first question after it.
    const Case cases[] = {
        {"frames added until all is shown", "grow(200); if (last().overflows) throw Error('still overset');", true},
        {"all shown, then more text",
         "grow(200); first.parentStory.insertionPoints[-1].contents = words.join(' '); grow(200);", true},
        {"all shown, then larger type", "grow(200); first.parentStory.pointSize = 30; grow(200);", true},
        {"all shown, then larger type in the style", "grow(200); style.pointSize = 30; grow(200);", true},
        {"all shown, then an earlier frame set in three columns",
         "grow(200); thread[1].textFramePreferences.textColumnCount = 3; grow(200);", true},
        {"all shown, then the thread cut after its second frame",
         "grow(200); thread[1].nextTextFrame = NothingEnum.NOTHING; thread.length = 2; grow(200);", true},
        {"overset, then much smaller type", "grow(2); first.parentStory.pointSize = 2; grow(200);", true},
        {"overset, then an earlier frame made much taller",
         "grow(2); thread[1].geometricBounds = [0, 0, 5000, 250]; grow(200);", true},
    };
    StandInJudge::Judge{prelude}(cases);
}

// Which frames hold a text (Text.parentTextFrames), as InDesign answers from
// its layout: the frame in which each character stands, in thread order,
// and none for overset text; the text of a table's cell stands with its
// row, a footnote's with its reference. The stand-in lays the story out as
// its page images do, so where a frame ends depends on this machine's fonts:
// the rows find the boundary (the first paragraph q holds) and judge what
// stands on either side of it.
TEST_F(ThreadModel, TextStandsInTheFrameItsLayoutPutsItIn)
{
    // 40 one-line paragraphs through p (page 1) and q (page 2), frames 100
    // points high: more than both show.
    const QString prelude = QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\n"
        "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "var lines = []; for (var i = 0; i < 40; i++) lines.push('Line ' + i);\n"
        "var p = d.pages[0].textFrames.add({name: 'p', geometricBounds: [0, 0, 100, 300]});\n"
        "var q = d.pages.add().textFrames.add({name: 'q', geometricBounds: [0, 0, 100, 300]});\n"
        "p.contents = lines.join('\\r');\n"
        "p.nextTextFrame = q;\n"
        "var s = p.parentStory;\n"
        "function holders(t) {\n"
        " var f = t.parentTextFrames, names = [];\n"
        " for (var i = 0; i < f.length; i++) names.push(f[i].name);\n"
        " return names.join(',');\n"
        "}\n"
        "function expect(t, names) {\n"
        " var h = holders(t);\n"
        " if (h !== names) throw Error('held by \"' + h + '\", not \"' + names + '\"');\n"
        "}\n"
        "function firstInQ() {\n"
        " for (var k = 1; k < 30; k++) if (holders(s.paragraphs[k].characters[0]) === 'q') return k;\n"
        " throw Error('q holds no paragraph');\n"
        "}\n");
    const Case cases[] = {
        {"a character in the first frame", "expect(s.characters[0], 'p'); expect(s.paragraphs[1].characters[2], 'p');",
         true},
        {"a character in the later frame",
         "var k = firstInQ(); if (k < 2) throw Error(k); expect(s.paragraphs[k + 1].characters[3], 'q');", true},
        {"either side of the frames' boundary",
         "var k = firstInQ(); expect(s.paragraphs[k - 1].characters[-1], 'p'); expect(s.paragraphs[k].characters[0], 'q');\n"
         "expect(s.insertionPoints[s.paragraphs[k].index], 'q'); expect(s.paragraphs[k - 1].insertionPoints[0], 'p');",
         true},
        {"a paragraph that runs on into the next frame is held by both",
         "var w = []; for (var i = 0; i < 60; i++) w.push('word' + i); p.contents = w.join(' ');\n"
         "expect(s.paragraphs[0], 'p,q'); expect(s.characters[0], 'p'); expect(s.characters[-1], 'q');",
         true},
        {"overset text is held by no frame",
         "expect(s.characters[-1], ''); expect(s.insertionPoints[-1], ''); expect(s.paragraphs[39], '');\n"
         "if (s.characters[-1].parentTextFrames.length !== 0) throw Error('not empty');",
         true},
        {"a text partly overset: the frames of what is shown", "expect(s.texts[0], 'p,q');", true},
        {"through a frame of the thread found by its name, as the repair asks",
         "var n = s.paragraphs[firstInQ()].index + 2;\n"
         "var h = d.textFrames.itemByName('p').parentStory.characters.item(n).parentTextFrames[0];\n"
         "if (h.name !== 'q' || h.parentPage.documentOffset + 1 !== 2) throw Error(h.name + ' ' + h.parentPage.name);\n"
         "if (d.textFrames.itemByName('q').parentStory.characters.item(0).parentTextFrames[0].name !== 'p') throw Error('0');",
         true},
        {"a first frame made taller takes the text in",
         "var k = firstInQ(); p.geometricBounds = [0, 0, 700, 300];\n"
         "expect(s.paragraphs[k].characters[0], 'p'); expect(s.characters[-1], 'p');",
         true},
        {"smaller type: everything in the first frame",
         "var k = firstInQ(); s.pointSize = 1; expect(s.paragraphs[k].characters[0], 'p'); expect(s.characters[-1], 'p');",
         true},
        {"the thread cut: what q held is overset",
         "var k = firstInQ(); q.previousTextFrame = NothingEnum.NOTHING; expect(s.paragraphs[k].characters[0], '');",
         true},
        {"a table's cells stand with their rows",
         "q.geometricBounds = [0, 0, 700, 300];\n"
         "var t0 = s.paragraphs[1].insertionPoints[0].tables.add({bodyRowCount: 1, columnCount: 2});\n"
         "var t1 = s.paragraphs[39].insertionPoints[0].tables.add({bodyRowCount: 1, columnCount: 2});\n"
         "t0.cells[0].contents = 'in p'; t1.cells[1].contents = 'in q';\n"
         "expect(t0.cells[0].texts[0], 'p'); expect(t1.cells[1].texts[0], 'q');\n"
         "expect(s.characters[t1.storyOffset.index], 'q');",
         true},
        {"a footnote's text stands with its reference",
         "q.geometricBounds = [0, 0, 700, 300];\n"
         "var f = s.paragraphs[39].insertionPoints[0].footnotes.add(); f.texts[0].contents = 'a note';\n"
         "expect(f.texts[0], 'q'); expect(f.characters[0], 'q');",
         true},
        {"an empty frame holds its insertion point",
         "var e = d.pages[0].textFrames.add({name: 'e', geometricBounds: [200, 0, 300, 300]}); "
         "expect(e.insertionPoints[0], 'e');",
         true},
        {"which frames hold a text is InDesign's to say", "s.characters[0].parentTextFrames = [q];", false},
    };
    StandInJudge::Judge{prelude}(cases);
}

// A script that asks where many places of one story stand (the repair asks
// for each gap of a story) costs one layout of the story; a change of the
// document, and only that, costs another.
TEST_F(ThreadModel, PlacesInAStoryCostOneLayoutUntilTheDocumentChanges)
{
    const QString prelude = QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\n"
        "var lines = []; for (var i = 0; i < 400; i++) lines.push('Line ' + i);\n"
        "var p = d.pages[0].textFrames.add({name: 'p', geometricBounds: [0, 0, 300, 300]});\n"
        "var q = d.pages.add().textFrames.add({name: 'q', geometricBounds: [0, 0, 300, 300]});\n"
        "p.contents = lines.join('\\r'); p.nextTextFrame = q;\n"
        "function ask(n) {\n"
        " for (var k = 0; k < n; k++)\n"
        "  d.textFrames.itemByName('q').parentStory.characters.item(k * 5).parentTextFrames[0];\n"
        "}\n");
    struct Row {
        const char *name;
        const char *script;
        int layouts;
    };
    const Row rows[] = {
        {"500 places", "ask(500);", 1},
        {"500 places, a change, 500 more", "ask(500); q.geometricBounds = [0, 0, 600, 300]; ask(500);", 2},
        {"a change of the text between", "ask(10); p.parentStory.insertionPoints[0].contents = 'x'; ask(10);", 2},
        {"another story between", "ask(10); d.pages[0].textFrames.add({contents: 'other'}).parentStory.characters[0].parentTextFrames; ask(10);", 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        StandIn::resetAll();
        const int before = StandIn::PageRenderer::storyPlacesLaidOut();
        const StandIn::Reply r = runScript(prelude + QLatin1String(row.script));
        ASSERT_TRUE(r.ok) << lastEntry().error.toStdString() << " line " << lastEntry().line;
        EXPECT_EQ(StandIn::PageRenderer::storyPlacesLaidOut() - before, row.layouts);
    }
}
