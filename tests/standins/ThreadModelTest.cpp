// The stand-in's text threads, as InDesign has them: a frame set to continue
// another joins its story (a frame that holds text of its own brings it
// along), a master's story stays on its master spread, and a link that would
// make a loop, or take a frame from the middle of another thread, is refused.
#include "StandInTestSupport.h"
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
