// Text threads: each frame of a stored thread continues the story of the
// frame before it, found by the name it was created under on its spread or
// master spread. Frames never written are passed over, a damaged thread that
// names a frame twice closes no loop, and the link is guarded, so one that
// InDesign refuses ends only its own script.
#include "InDesignStandIn.h"
#include "StandIn.h"
#include "layout/ThreadScripts.h"
#include "run/ReadRecords.h"
#include "script/ScriptBridge.h"
#include "support/HeadlessRepair.h"
#include "support/TempRoot.h"
#include "../standins/StandInTestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// The defaults give a page frame on spread 0. When master is true, the expected scripts look the
// frame up by masterIndex and the spread index plays no part: frame(1, "Spread0TxtFrame0", 0,
// true, 1) is found through masterSpreads.item(1).
textframeinfo frame(quint32 id, const QString &name, int spread = 0, bool master = false, int masterIndex = 0)
{
    textframeinfo f;
    f.frameId = id;
    f.frameName = name;
    f.spreadIndex = spread;
    f.onMasterSpread = master;
    f.masterIndex = masterIndex;
    return f;
}

// Collects the scripts that WriteTextThreads sends through the bridge, in the order sent, without
// running them. Each inner list of threads holds frame ids in thread order; frames says which of
// those ids were written, and where.
QStringList threadScripts(const QList<textframeinfo> &frames, const QList<QList<quint32>> &threads)
{
    ReadRecords r;
    // This flag lives outside the function, so it is set for each call rather than left as an
    // earlier test had it.
    bProsStop = false;
    r.threadFrames = frames;
    for (const QList<quint32> &t : threads)
        r.textThreads.append(LinkedFrame{t});
    QStringList scripts;
    // The recorder holds a reference to the local list, so it must be taken off before this
    // function returns.
    ScriptBridge::setRecorder([&](const QString &s) {
        scripts << s;
        return true;
    });
    r.WriteTextThreads();
    ScriptBridge::setRecorder(nullptr);
    return scripts;
}

const char *const kLink = "try{\nmyCurentTextFrame.previousTextFrame = myPreviousTextFrame;\n}\n catch(myError)\n {\n }\n";

} // namespace

TEST(TextThreads, ScriptsLinkEachWrittenFrameToTheOneBefore)
{
    const QString head = QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n");
    // Writes the name as given, without escaping, and knows page spreads only. The cases for an
    // escaped name and for a master spread therefore spell out their lines by hand.
    const auto onSpread = [](const char *var, int sp, const char *name) {
        return QStringLiteral("var %1=myDocument.spreads.item(%2).textFrames.item(\"%3\");\n")
            .arg(QLatin1String(var)).arg(sp).arg(QLatin1String(name));
    };
    // The ids 1, 2 and 3 are what the threads below refer to; c is the one on spread 1.
    const textframeinfo a = frame(1, "Spread0TxtFrame0"), b = frame(2, "Spread0TxtFrame1"),
                        c = frame(3, "Spread1TxtFrame0", 1);
    struct Case {
        const char *what;
        QList<textframeinfo> frames;
        QList<QList<quint32>> threads;
        QStringList scripts;
    };
    // A thread with n usable frames gives n - 1 scripts, as each links one frame to the last
    // usable one before it. With {1, 2, 3} and frame 2 unwritten, the one script links 3 to 1.
    // With {1, 2, 1} the second 1 adds no script.
    const Case cases[] = {
        {"one frame writes nothing", {a}, {{1}}, {}},
        {"three frames on two spreads: B after A, C after B",
         {a, b, c},
         {{1, 2, 3}},
         {head + onSpread("myPreviousTextFrame", 0, "Spread0TxtFrame0") + onSpread("myCurentTextFrame", 0, "Spread0TxtFrame1") + kLink,
          head + onSpread("myPreviousTextFrame", 0, "Spread0TxtFrame1") + onSpread("myCurentTextFrame", 1, "Spread1TxtFrame0") + kLink}},
        {"an entry of B under A's name is passed over for the next",
         {a, frame(2, "Spread0TxtFrame0"), b},
         {{1, 2}},
         {head + onSpread("myPreviousTextFrame", 0, "Spread0TxtFrame0") + onSpread("myCurentTextFrame", 0, "Spread0TxtFrame1") + kLink}},
        {"a frame never written: C follows A",
         {a, c},
         {{1, 2, 3}},
         {head + onSpread("myPreviousTextFrame", 0, "Spread0TxtFrame0") + onSpread("myCurentTextFrame", 1, "Spread1TxtFrame0") + kLink}},
        {"no later frame written: nothing", {a}, {{1, 2}}, {}},
        {"a frame written without a name cannot be found", {a, frame(2, QString())}, {{1, 2}}, {}},
        {"a thread naming a frame twice closes no loop",
         {a, b},
         {{1, 2, 1}},
         {head + onSpread("myPreviousTextFrame", 0, "Spread0TxtFrame0") + onSpread("myCurentTextFrame", 0, "Spread0TxtFrame1") + kLink}},
        {"frames on a master spread",
         {frame(1, "Spread0TxtFrame0", 0, true, 1), frame(2, "Spread0TxtFrame1", 0, true, 1)},
         {{1, 2}},
         {head + "var masterSpread=myDocument.masterSpreads.item(1);\n"
                 "var myPreviousTextFrame = masterSpread.textFrames.item(\"Spread0TxtFrame0\");\n"
                 "var myCurentTextFrame=myDocument.masterSpreads.item(1).textFrames.item(\"Spread0TxtFrame1\");\n"
              + kLink}},
        {"a name enters the script escaped",
         {a, frame(2, "x\");app.quit();(\"")},
         {{1, 2}},
         {head + onSpread("myPreviousTextFrame", 0, "Spread0TxtFrame0")
          + "var myCurentTextFrame=myDocument.spreads.item(0).textFrames.item(\"x\\\");app.quit();(\\\"\");\n" + kLink}},
        {"two threads, each in list order",
         {a, b, c, frame(4, "Spread1TxtFrame1", 1)},
         {{3, 4}, {1, 2}},
         {head + onSpread("myPreviousTextFrame", 1, "Spread1TxtFrame0") + onSpread("myCurentTextFrame", 1, "Spread1TxtFrame1") + kLink,
          head + onSpread("myPreviousTextFrame", 0, "Spread0TxtFrame0") + onSpread("myCurentTextFrame", 0, "Spread0TxtFrame1") + kLink}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Whole lists are compared, so a missing, extra or reordered script fails the case too.
        EXPECT_EQ(threadScripts(c.frames, c.threads), c.scripts);
    }
}

// The scripts run in the stand-in: three frames on two spreads become one
// story in thread order; a link InDesign refuses (a master frame to a page
// frame) fails inside its guard and the script still runs to its end.
class TextThreadsInStandIn : public StandInTest::Fixture {};

TEST_F(TextThreadsInStandIn, ThreadsTheFramesAndTheRefusedLinkEndsOnlyItsGuard)
{
    // The names and spreads made here must agree with the frames passed to threadScripts below,
    // since the scripts find their frames by them. Only the first frame has text.
    ASSERT_TRUE(StandInTest::runScript(QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\nd.spreads.add();\n"
        "d.spreads[0].textFrames.add({name: 'Spread0TxtFrame0', geometricBounds: [0, 0, 10, 10], contents: 'story'});\n"
        "d.spreads[0].textFrames.add({name: 'Spread0TxtFrame1', geometricBounds: [12, 0, 22, 10]});\n"
        "d.spreads[1].textFrames.add({name: 'Spread1TxtFrame0', geometricBounds: [0, 0, 10, 10]});\n"
        "d.masterSpreads[0].textFrames.add({name: 'M', geometricBounds: [0, 0, 10, 10]});\n")).ok);
    // Frame 10 has the name and spread of frame 3, so the second thread tries to put a page frame
    // that is already threaded after master frame M. The threads give 2 + 1 scripts, the refused
    // link last.
    const QStringList scripts = threadScripts(
        {frame(1, "Spread0TxtFrame0"), frame(2, "Spread0TxtFrame1"), frame(3, "Spread1TxtFrame0", 1),
         frame(9, "M", 0, true, 0), frame(10, "Spread1TxtFrame0", 1)},
        {{1, 2, 3}, {9, 10}});
    // Stops the test here on a wrong count, because scripts.last() below needs a list that is not
    // empty.
    ASSERT_EQ(scripts.size(), 3);
    // Run in order on the same document, so the second link builds on the first. The last script
    // also reports ok, as its catch swallows the refusal.
    for (const QString &s : scripts)
        EXPECT_TRUE(StandInTest::runScript(s).ok) << StandInTest::lastEntry().error.toStdString();
    // The refused link did fail inside its guard.
    EXPECT_FALSE(StandInTest::runScript(QString(scripts.last()).replace(QLatin1String(kLink),
                                        QStringLiteral("myCurentTextFrame.previousTextFrame = myPreviousTextFrame;\n"))).ok);
    const QJsonObject summary = HeadlessRepair::summarizeDocument(StandInTest::activeDocument());
    // One thread and no more: the refused link neither added M nor broke the thread that frame 3
    // was in.
    EXPECT_EQ(summary.value(QStringLiteral("threads")).toArray(),
              (QJsonArray{QJsonArray{"Spread0TxtFrame0", "Spread0TxtFrame1", "Spread1TxtFrame0"}}));
    // Stories with another number of frames, such as the one in M, are passed over. The two frames
    // joined on were empty, so the text is still that of the first frame.
    for (const QJsonValue &s : summary.value(QStringLiteral("stories")).toArray()) {
        if (s.toObject().value(QStringLiteral("frames")).toArray().size() == 3) {
            EXPECT_EQ(s.toObject().value(QStringLiteral("text")).toString(), QStringLiteral("story"));
        }
    }
}
