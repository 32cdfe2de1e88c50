// Refused scripts: InDesign's message as osascript reports it, what the
// refused script was to make, the run's tally and the log's lines for it.
#include "script/DocumentScripts.h"
#include "script/ScriptBridge.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Builds the outcome of a program that did start and then ended with an error. The exit status
// defaults to 1, so a case passes its own only where the status itself shows up in the message.
Platform::ProgramResult refused(const QByteArray &err, int exitCode = 1)
{
    Platform::ProgramResult r;
    r.started = true;
    r.exitCode = exitCode;
    r.err = err;
    return r;
}

} // namespace

// One table covers both sources of a message: text cut out of standard error, and a sentence made
// up when there is no such text to quote.
TEST(RefusalTally, InDesignsMessageIsTakenFromWhatOsascriptReports)
{
    // Apart from the flag this equals a refusal with empty standard error and exit status 1. The
    // case therefore holds only if the timeout takes precedence over the exit status wording used
    // for the status 3 case.
    Platform::ProgramResult timedOut = refused("");
    timedOut.timedOut = true;
    // Left as constructed, so the case relies on a fresh result counting as not started.
    Platform::ProgramResult notStarted;
    const struct {
        const char *what;
        Platform::ProgramResult result;
        const char *message;
    } cases[] = {
        {"osascript on the Mac", refused("12:40: execution error: Adobe InDesign CS6 got an error: Object is invalid. (-2753)\n"),
         "Object is invalid."},
        {"a JavaScript error through do script",
         refused("5:60: execution error: Adobe InDesign CS6 got an error: Error Number: 30477\rError String: Invalid value "
                 "for set property 'contents'.\rLine: 4\r (30477)\n"),
         "Invalid value for set property 'contents'."},
        {"the stand-in", refused("execution error: Adobe InDesign got an error: Object is invalid\n"), "Object is invalid"},
        {"AppleScript's own error", refused("syntax error: File Macintosh HD:tmp.jsx wasn't found. (-43)\n"),
         "File Macintosh HD:tmp.jsx wasn't found."},
        {"nothing on standard error", refused("", 3), "osascript ended with exit status 3"},
        {"the 30 seconds passed", timedOut, "InDesign did not finish it within 30 seconds"},
        {"osascript did not start", notStarted, "InDesign could not be asked: osascript did not start"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptBridge::refusalMessage(c.result), QString::fromUtf8(c.message)) << c.what;
}

// The effect is worked out from the script's text alone; nothing is run. The frame's name comes
// from the quoted argument with its escapes undone, so Say \"hi\" in the script is reported as Say
// "hi". A script that matches no known step, such as the zoom one, gives an empty effect.
TEST(RefusalTally, TheEffectOfARefusedScriptIsNamedWhereTheScriptSaysIt)
{
    const struct {
        const char *script;
        const char *effect;
    } cases[] = {
        {"var myDocument=app.activeDocument;\nvar myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
         "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread3TxtFrame2\");\n"
         "myTextFrame.contents =\"Hello\"\n;",
         "The text of frame Spread3TxtFrame2 could not be written"},
        {"var myTextFrame=myDocument.spreads.item(0).textFrames.item(\"Say \\\"hi\\\"\");\n"
         "var myTextObject = myTextFrame.parentStory.paragraphs.item(3);\n",
         "The paragraph formatting of frame Say \"hi\" could not be applied"},
        {"var tf = myDocument.pages[0].textFrames.add({name:\"Spread1TxtFrame1\"});\n", "Frame Spread1TxtFrame1 could not be made"},
        {"var myDocument = app.documents.item('Repaired_a.indd');\nmyDocument.save(File(\"/tmp/out/Repaired_a.indd\"));\n"
         "myDocument.close()",
         "The repaired document could not be saved"},
        {"myFrame.place(File(\"/Applications/Inddtmp/.images1/3.jpg\"));\n", "An image in a frame could not be placed"},
        {"app.activeWindow.zoomPercentage=100;\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptBridge::refusalEffect(QString::fromUtf8(c.script)), QString::fromUtf8(c.effect)) << c.script;
    // Raw recovery's salvaged story: the script that writes its text, and
    // the one after it that flows its overset onto further pages, which
    // finds the text written.
    EXPECT_EQ(ScriptBridge::refusalEffect(DocumentScripts::storyPageScript(QStringLiteral("Salvaged words"))),
              QStringLiteral("The text of a frame could not be written"));
    // This script follows the one that wrote the story, so its refusal must not claim the text is
    // missing: the sentence speaks only of pages and overset.
    EXPECT_EQ(ScriptBridge::refusalEffect(DocumentScripts::storyOversetScript(4000)),
              QStringLiteral("The text of a salvaged story was written, but not every page its overset text flows "
                             "onto was added: what did not fit stays overset"));
}

// The tally is shared by the whole process, so each part of this test starts from a reset and
// would otherwise count the steps of the part before it.
TEST(RefusalTally, TheLogCountsTheRefusalsNamesTheirEffectsOnceAndQuotesTheFirstOtherMessages)
{
    ScriptBridge::resetTally();
    // An untouched tally gives no lines at all, not a line saying that zero steps were refused.
    EXPECT_TRUE(ScriptBridge::refusalLog(ScriptBridge::tally()).isEmpty());

    const QString text = QStringLiteral("var myTextFrame=x.textFrames.item(\"F1\");\nmyTextFrame.contents =\"a\"\n;");
    // A step that succeeds still raises the step total, which is why the log can say 7 of 8: one
    // success, two refusals of the same frame text and five of the loop below.
    ScriptBridge::count(QStringLiteral("ok"), false, QString());
    ScriptBridge::count(text, true, QStringLiteral("Object is invalid"));
    ScriptBridge::count(text, true, QStringLiteral("Object is invalid"));
    // These scripts have no nameable effect, so the log can only quote their messages. Five
    // different ones are counted, but only messages 0 to 2 are expected in the log; 3 and 4 show
    // up in the total alone.
    for (int i = 0; i < 5; ++i)
        ScriptBridge::count(QStringLiteral("x.y = %1;").arg(i), true, QStringLiteral("message %1").arg(i));
    const ScriptBridge::Tally t = ScriptBridge::tally();
    EXPECT_EQ(t.steps, 8);
    EXPECT_EQ(t.refused, 7);
    // The two refusals with the same effect and message fold into one line ending in (2 times),
    // and that line comes before the quoted messages.
    EXPECT_EQ(ScriptBridge::refusalLog(t),
              QStringList({"InDesign refused 7 of 8 steps of the rebuild; what they held may be missing.",
                           "The text of frame F1 could not be written: Object is invalid (2 times)",
                           "InDesign's message: message 0", "InDesign's message: message 1",
                           "InDesign's message: message 2"}));

    // Steps not run are counted and named apart: InDesign refused none of
    // them and has no message for them.
    const QString other = QStringLiteral("var myTextFrame=x.textFrames.item(\"F2\");\nmyTextFrame.contents =\"b\"\n;");
    const struct {
        const char *what;
        // Held as a function so that the counting happens inside the loop, after the reset, and
        // not while the table is being built.
        std::function<void()> steps;
        QStringList log;
    } cases[] = {
        {"one step not run, its effect unnamed",
         [] {
             // One success and one step not run make 2 steps. With a single step the sentence
             // turns to the singular, and as its effect is unnamed no second line follows.
             ScriptBridge::count(QStringLiteral("ok"), false, QString());
             ScriptBridge::countNotRun(QStringLiteral("x.y = 1;"));
         },
         {"1 of 2 steps of the rebuild was not run: its script file could not be written; what it held may be missing."}},
        {"refused and not run in one run",
         [&] {
             // One refusal and three steps not run make 4 steps, the total both summary lines
             // share. The two for frame F2 fold into one line, while the last has no nameable
             // effect and appears only in the count of 3.
             ScriptBridge::count(text, true, QStringLiteral("Object is invalid"));
             ScriptBridge::countNotRun(other);
             ScriptBridge::countNotRun(other);
             ScriptBridge::countNotRun(QStringLiteral("x.y = 1;"));
         },
         {"InDesign refused 1 of 4 steps of the rebuild; what it held may be missing.",
          "The text of frame F1 could not be written: Object is invalid",
          "3 of 4 steps of the rebuild were not run: their script files could not be written; what they held may be "
          "missing.",
          "The text of frame F2 could not be written (2 times)"}},
    };
    for (const auto &c : cases) {
        // Without this the second case would also count the two steps of the first.
        ScriptBridge::resetTally();
        c.steps();
        EXPECT_EQ(ScriptBridge::refusalLog(ScriptBridge::tally()), c.log) << c.what;
    }

    // However many are refused, the run keeps only the first few of them.
    ScriptBridge::resetTally();
    // Goes 50 past the limit with identical refusals. The total must go on counting while the kept
    // list stops at kKeptRefusals, and repeats take up room in that list like any other refusal.
    for (int i = 0; i < ScriptBridge::kKeptRefusals + 50; ++i)
        ScriptBridge::count(text, true, QStringLiteral("m"));
    EXPECT_EQ(ScriptBridge::tally().refused, ScriptBridge::kKeptRefusals + 50);
    EXPECT_EQ(ScriptBridge::tally().kept.size(), ScriptBridge::kKeptRefusals);
    // Leaves an empty tally for whichever test runs next in this process.
    ScriptBridge::resetTally();
}
