// What InDesign refuses of the targets of the story writer's scripts and of
// the objects anchored in a story, the stand-in refuses too: a paragraph, a
// character range or an insertion point beyond the story (also one taken
// before the story grew shorter), contents that are not text, text
// destinations and bookmarks of what cannot hold them, a bookmark name
// taken twice, an anchored frame beyond the story.
#include "InDesignStandIn.h"
#include "support/StandInJudge.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>
#include <iterator>

namespace {

using Line = StandInJudge::Line;

// Each line on its own, on a new document whose one text frame f holds
// `contents` (ExtendScript literal text), with s its story.
void judgeOnAStory(const char *contents, const Line *lines, std::size_t count)
{
    const StandInJudge::Judge judge{QStringLiteral("var d = app.documents.add(); var f = d.spreads.item(0).textFrames.add();\n"
                                                   "f.contents = '%1'; var s = f.parentStory;\n")
                                        .arg(QLatin1String(contents)),
                                    true, StandInJudge::Path::Direct};
    judge(lines, count);
}

TEST(StoryStandIn, TargetsBeyondTheStoryAreRefused)
{
    TempRoot root;
    const Line lines[] = {
        {"s.paragraphs.item(2).pointSize=12;", true},
        {"s.paragraphs.item(3).pointSize=12;", false},
        {"s.characters.itemByRange(0,9).pointSize=12;", true}, // the ten characters of the story
        {"s.characters.itemByRange(0,10).pointSize=12;", false},
        {"s.insertionPoints.item(10).contents='!';", true}, // after the last character
        {"s.insertionPoints.item(11).contents='!';", false},
        // A range taken before the story grew shorter: InDesign finds it
        // again by its place, and past the new end there is none.
        {"var r = s.characters.itemByRange(0,2); s.contents='one'; r.pointSize=12;", true},
        {"var r = s.characters.itemByRange(4,9); s.contents='one'; r.pointSize=12;", false},
        {"var r = s.characters.itemByRange(2,4); s.contents='one'; r.contents='x';", false},
        {"var r = s.characters.itemByRange(4,9); s.contents='one'; r.characters.item(0).pointSize=12;", false},
        {"var r = s.characters.itemByRange(4,9); s.contents='one'; d.hyperlinkTextSources.add(r);", false},
        {"var r = s.characters.itemByRange(4,9); s.contents='one'; if (r.isValid) throw new Error('valid');", true},
        {"var p = s.insertionPoints.item(3); s.contents='one'; p.contents='!';", true},
        {"f.contents = 5;", false},
        {"f.contents = \"text\";", true},
    };
    judgeOnAStory("one\\rtwo\\rth", lines, std::size(lines));
    StandIn::resetAll();
}

// "\n" is a forced line break, as InDesign keeps it in its text: the line
// breaks, the paragraph goes on; the other special characters the story
// writer writes stay the characters they are.
TEST(StoryStandIn, AForcedLineBreakStaysInItsParagraph)
{
    TempRoot root;
    const Line lines[] = {
        {"if (s.paragraphs.length != 2) throw new Error('paragraphs ' + s.paragraphs.length);"
         "if (s.contents != 'one\\ntwo\\rthree') throw new Error('contents');", true},
        {"s.paragraphs.item(0).spaceBefore = 6; if (s.paragraphs.item(0).contents != 'one\\ntwo\\r') throw new Error('kept');",
         true},
        {"s.insertionPoints.item(-1).contents = SpecialCharacters.FORCED_LINE_BREAK;"
         "if (s.paragraphs.length != 2 || s.contents.charAt(s.contents.length - 1) != '\\n') throw new Error('break');", true},
        // A return and the line feed after it in one text are one return,
        // as InDesign reads "\r\n"; the line feed set on its own stays.
        {"s.contents = 'a\\r\\nb'; if (s.contents != 'a\\rb') throw new Error('folded ' + encodeURIComponent(s.contents));", true},
        {"s.contents = 'a\\r'; s.insertionPoints.item(-1).contents = SpecialCharacters.FORCED_LINE_BREAK;"
         "s.insertionPoints.item(-1).contents = 'b';"
         "if (s.contents != 'a\\r\\nb' || s.paragraphs.length != 2) throw new Error('kept ' + encodeURIComponent(s.contents));",
         true},
        {"s.contents = 'a\\u0007b\\u0003c\\u0008d\\u0018e\\u0019f\\tg';"
         "if (s.contents != 'a\\u0007b\\u0003c\\u0008d\\u0018e\\u0019f\\tg' || s.paragraphs.length != 1)"
         " throw new Error('special');", true},
    };
    judgeOnAStory("one\\ntwo\\rthree", lines, std::size(lines));
    StandIn::resetAll();
}

// Each character keeps its formatting through edits made one after another
// from the story's start to its end (a story whose tables are put in one
// by one), through an edit before them, and through one whose neighbour
// was formatted by an edit just before it: new text takes the formatting of
// the character before it (the first character's at the start).
TEST(StoryStandIn, FormattingFollowsEditsForwardAndBack)
{
    TempRoot root;
    const Line lines[] = {
        {"s.characters.itemByRange(0,2).pointSize=11; s.characters.itemByRange(4,6).pointSize=20;"
         "s.characters.itemByRange(8,9).pointSize=30; var D = s.characters.item(3).pointSize;"
         "s.insertionPoints.item(1).contents = 'x'; s.characters.item(5).remove();"
         "s.insertionPoints.item(5).contents = 'yy'; s.characters.itemByRange(9,9).contents = 'z';"
         "s.insertionPoints.item(-1).contents = 'w'; s.insertionPoints.item(0).contents = 'v';"
         "var got = []; for (var i = 0; i < s.characters.length; ++i) got.push(s.characters.item(i).pointSize);"
         "var want = [11,11,11,11,11,D,D,D,20,20,20,30,30,30];"
         "if (got.join() != want.join() || s.textStyleRanges.length != 4) throw new Error(got.join());", true},
        // Removed in two steps at the start: nothing is left, and what is
        // typed then takes the story's default.
        {"var D = s.characters.item(0).pointSize; s.characters.itemByRange(0,9).pointSize = D + 2;"
         "s.characters.itemByRange(0,4).remove(); s.characters.itemByRange(0,4).remove();"
         "s.insertionPoints.item(0).contents = 'q';"
         "if (s.contents != 'q' || s.characters.item(0).pointSize != D) throw new Error(s.contents);", true},
    };
    judgeOnAStory("one\\rtwo\\rth", lines, std::size(lines));
    StandIn::resetAll();
}

// A long story reads back, through any run of edits, what the same edits
// make of a plain string: its length, its characters and short ranges read
// between edits (which do not make the whole text again), and its whole
// contents at the end. Each row edits a story of 20,000 characters (a
// paragraph every 97) from its start to its end, from its end to its start,
// across thousands of characters, all of it, and at random.
TEST(StoryStandIn, TextReadsBackThroughEditsAnywhere)
{
    TempRoot root;
    const QString prelude = QStringLiteral(
        "var d = app.documents.add(); var f = d.spreads.item(0).textFrames.add(); var s = f.parentStory;\n"
        "var w = ''; for (var i = 0; i < 20000; ++i) w += i % 97 == 96 ? '\\r' : String.fromCharCode(97 + i % 26);\n"
        "s.contents = w;\n"
        // [from, to) of the story becomes str, and of w.
        "function ed(from, to, str) {\n"
        "  if (from == to) s.insertionPoints.item(from).contents = str;\n"
        "  else s.characters.itemByRange(from, to - 1).contents = str;\n"
        "  w = w.slice(0, from) + str + w.slice(to);\n"
        "  if (s.length != w.length) throw new Error('length ' + s.length + ' for ' + w.length);\n"
        "}\n"
        // Characters and ranges around place at, read before the contents.
        "function near(at) {\n"
        "  for (var i = Math.max(0, at - 3); i < Math.min(w.length, at + 3); ++i)\n"
        "    if (s.characters.item(i).contents != w.charAt(i)) throw new Error('character ' + i);\n"
        "  var a = Math.max(0, at - 2100), b = Math.min(w.length, at + 2100);\n"
        "  if (a < b && s.characters.itemByRange(a, b - 1).contents != w.slice(a, b)) throw new Error('range ' + a);\n"
        "}\n"
        "function whole() { if (s.contents != w) throw new Error('contents'); }\n");
    const Line lines[] = {
        {"start to end", "for (var at = 10; at < w.length; at += 131) { ed(at, at + 1, ''); ed(at, at, '\\u0016'); near(at); }"
         "whole();", true},
        {"end to start", "for (var at = w.length - 10; at > 0; at -= 131) { ed(at, at + 1, 'xy'); near(at); } whole();", true},
        {"across pieces",
         "ed(1000, 9000, 'q'); near(1000); ed(0, 0, 'head'); near(0); ed(w.length, w.length, 'tail'); near(w.length - 1);"
         "var big = ''; for (var i = 0; i < 9000; ++i) big += String.fromCharCode(65 + i % 26);"
         "ed(5000, 5001, big); near(5000); near(14000); ed(3000, 15000, ''); near(3000); whole();"
         "ed(0, w.length, ''); if (s.characters.length != 0) throw new Error('left'); ed(0, 0, 'again'); near(0); whole();",
         true},
        {"at random",
         "var seed = 7; function rnd(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; }"
         "for (var k = 0; k < 400; ++k) {"
         "  var from = rnd(w.length + 1), to = Math.min(w.length, from + (rnd(4) ? rnd(8) : rnd(5000)));"
         "  var str = ''; for (var n = rnd(3) ? rnd(4) : rnd(6000); n > 0; --n) str += String.fromCharCode(48 + rnd(40));"
         "  ed(from, to, str); near(from); near(rnd(w.length + 1));"
         "  if (k % 50 == 49) whole();"
         "}"
         "whole();", true},
    };
    const StandInJudge::Judge judge{prelude, true, StandInJudge::Path::Direct};
    judge(lines, std::size(lines));
    StandIn::resetAll();
}

// A story's tables by name: the first of that name in the story's order,
// whatever order they were made in, and none once renamed or gone; an edit
// moves the tables after it and takes the one whose character it removes,
// whichever was made first.
TEST(AnchoredStandIn, TablesByNameAndPlaceFollowTheStory)
{
    TempRoot root;
    const Line lines[] = {
        {"var a = s.insertionPoints.item(-1).tables.add(); a.name = 'A'; a.cells.item(0).contents = 'late';"
         "var b = s.insertionPoints.item(0).tables.add(); b.name = 'A'; b.cells.item(0).contents = 'early';"
         "if (s.tables.itemByName('A').cells.item(0).contents != 'early') throw new Error('not the first');", true},
        {"var a = s.insertionPoints.item(-1).tables.add(); a.name = 'A'; s.tables.itemByName('A'); a.name = 'B';"
         "if (s.tables.itemByName('A').isValid || !s.tables.itemByName('B').isValid) throw new Error('renamed');", true},
        {"var a = s.insertionPoints.item(-1).tables.add(); a.name = 'A'; s.tables.itemByName('A'); a.remove();"
         "s.tables.itemByName('A').name;", false},
        {"var a = s.insertionPoints.item(-1).tables.add(); a.name = 'end';"
         "var b = s.insertionPoints.item(0).tables.add(); b.name = 'start'; s.insertionPoints.item(0).contents = 'xx';"
         "s.characters.item(2).remove();"
         "if (s.tables.length != 1 || s.tables.item(0).name != 'end' || s.tables.itemByName('start').isValid)"
         " throw new Error('wrong table went');", true},
        {"var a = s.insertionPoints.item(-1).tables.add(); a.name = 'end';"
         "var b = s.insertionPoints.item(0).tables.add(); b.name = 'start';"
         "s.characters.itemByRange(1, 3).contents = 'x';"
         "if (s.tables.item(0).name != 'start' || s.tables.item(1).name != 'end' || s.characters.item(-1).contents != '\\u0016')"
         " throw new Error('places');", true},
    };
    judgeOnAStory("one\\rtwo\\rth", lines, std::size(lines));
    StandIn::resetAll();
}

TEST(AnchoredStandIn, RefusesWhatInDesignRefuses)
{
    TempRoot root;
    const Line lines[] = {
        {"d.hyperlinkTextDestinations.add(s.insertionPoints.item(3));", true},
        {"d.hyperlinkTextDestinations.add(f);", false},
        {"d.hyperlinkTextDestinations.add();", false},
        {"d.bookmarks.add(d.hyperlinkTextDestinations.add(s.insertionPoints.item(3)));", true},
        {"d.bookmarks.add(s.insertionPoints.item(3));", false},
        {"d.bookmarks.add(d.pages.item(0));", true},
        // A page, or a destination of a page, this document or another's;
        // no page past the document's last, and no URL.
        {"d.bookmarks.add(d.pages.item(1));", false},
        {"d.bookmarks.add(d.hyperlinkPageDestinations.add(d.pages.item(0)));", true},
        {"d.bookmarks.add(d.hyperlinkURLDestinations.add('http://example.com/'));", false},
        {"var e = d.hyperlinkExternalPageDestinations.add(); e.documentPath = File('F:/2023/chapter2.indd');"
         "e.destinationPageIndex = 12; d.bookmarks.add(e);", true},
        {"d.bookmarks.add(d.hyperlinkExternalPageDestinations);", false},
        {"var b = d.bookmarks.add(d.pages.item(0)); b.name = 'A'; d.bookmarks.add(d.pages.item(0)).name = 'A';", false},
        {"var t = s.insertionPoints.item(2).textFrames.add(); t.geometricBounds = ['0pt','0pt','10pt','10pt'];", true},
        {"s.insertionPoints.item(99).textFrames.add();", false},
        // A paragraph's destination is made on text and takes the start of
        // its paragraph, moving with the text before it; no bookmark goes
        // to it.
        {"d.paragraphDestinations.add(f);", false},
        {"var p = d.paragraphDestinations.add(s.insertionPoints.item(6), {name:'Anchor 2'});"
         "if (p.destinationText.index != 4) throw new Error('at ' + p.destinationText.index);"
         "s.insertionPoints.item(0).contents = 'a';"
         "if (d.paragraphDestinations.itemByName('Anchor 2').destinationText.index != 5) throw new Error('moved');", true},
        {"d.bookmarks.add(d.paragraphDestinations.add(s.insertionPoints.item(3)));", false},
        // A bookmark nested in another takes what the document's own take.
        {"d.bookmarks.add(d.pages.item(0), {name:'A'}).bookmarks.add(d.pages.item(0), {name:'A'});", true},
        {"d.bookmarks.add(d.pages.item(0)).bookmarks.add(d.paragraphDestinations.add(s.insertionPoints.item(3)));",
         false},
        {"d.paragraphDestinations.add(s.insertionPoints.item(1), {name:'A'});"
         "d.paragraphDestinations.add(s.insertionPoints.item(5), {name:'A'});", false},
    };
    judgeOnAStory("one\\rtwo", lines, std::size(lines));
    StandIn::resetAll();
}

} // namespace
