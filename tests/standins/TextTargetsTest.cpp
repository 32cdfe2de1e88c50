// What InDesign refuses of the targets of the story writer's scripts and of
// the objects anchored in a story, the stand-in refuses too: a paragraph or
// a character range beyond the story, contents that are not text, text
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
        {"f.contents = 5;", false},
        {"f.contents = \"text\";", true},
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
        {"var b = d.bookmarks.add(d.pages.item(0)); b.name = 'A'; d.bookmarks.add(d.pages.item(0)).name = 'A';", false},
        {"var t = s.insertionPoints.item(2).textFrames.add(); t.geometricBounds = ['0pt','0pt','10pt','10pt'];", true},
        {"s.insertionPoints.item(99).textFrames.add();", false},
    };
    judgeOnAStory("one two", lines, std::size(lines));
    StandIn::resetAll();
}

} // namespace
