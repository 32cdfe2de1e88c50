// Movies, sounds and animations: the option and animation readers on their
// payloads (both byte orders, damaged counts), the scripts they lead to, and
// synthetic documents whose page-level movie and animated frame are read by
// the object loop.
#include "LayoutDocument.h"
#include "PageItemDocument.h"
#include "layout/FrameScripts.h"
#include "layout/ImageScripts.h"
#include "layout/MediaScripts.h"
#include "platform/Paths.h"
#include "script/ScriptBridge.h"
#include "support/HeadlessRepair.h"
#include "support/ReaderOnBytes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QIODevice>
#include <gtest/gtest.h>
#include <limits>

using namespace LayoutDocument;
using namespace PageItemDocument;

namespace {

using Order = DocumentBuilder::Order;

// A reader whose device holds `payload`, standing at its start.
struct PayloadReader {
    // Byte order is a global, so constructing a reader switches it for everything that follows
    // until the destructor runs. Keep only one alive at a time, because the end of either one
    // would put both back to little endian.
    PayloadReader(const QByteArray &payload, Order order) : on(payload)
    {
        bBigEndian = order == Order::Big;
    }
    // Returns the shared flag to little endian even when a failed ASSERT leaves the test early;
    // otherwise a big-endian run would leak into whichever test comes next.
    ~PayloadReader() { bBigEndian = false; }
    // Counted from the start of the payload, so it can be compared directly with payload sizes in
    // the tests.
    qint64 pos() const { return on.reader.device->pos(); }
    ReaderOnBytes on;
};

// Each test runs once per byte order. The builder that writes the payload and the PayloadReader
// that reads it must both get GetParam(), or the counts and tags would come out byte-swapped.
class MediaReaders : public ::testing::TestWithParam<Order> {
protected:
    DocumentBuilder b{GetParam()};

    // A flag entry, a text entry, a navigation point, as the option list
    // stores them.
    QByteArray flag(quint32 tag) const { return b.u32(tag) + QByteArray(2, '\0'); }
    // An entry takes 11 bytes plus its text: tag 4, gap 3, length 2, gap 2. "Sk" therefore takes
    // 13 bytes. The length counts bytes, not characters, and must fit 16 bits.
    QByteArray textEntry(quint32 tag, const QByteArray &t) const
    {
        return b.u32(tag) + QByteArray(3, '\0') + b.u16(quint16(t.size())) + QByteArray(2, '\0') + t;
    }
    // Differs from a text entry in having no leading tag and in ending with a 32-bit value. It
    // takes 11 bytes plus the name, so "start" takes 16 and "middle" 17.
    QByteArray point(const QByteArray &name, quint32 value) const
    {
        return QByteArray(3, '\0') + b.u16(quint16(name.size())) + QByteArray(2, '\0') + name + b.u32(value);
    }

    // The fixed part of an animation payload (offsets 0 to 39).
    QByteArray animationHead(quint32 presetId, double duration, quint16 ease, quint32 plays = 0,
                             quint16 loop = 0, quint16 hidden = 0, quint16 hiddenAfter = 0) const
    {
        // The preset id lies at 4, the duration at 8, the two hidden words at 28 and 30, plays at
        // 32, loop at 36 and ease at 38. The parameters are in a different order from the bytes,
        // so check both when adding one.
        return QByteArray(4, '\0') + b.u32(presetId) + b.f64(duration) + QByteArray(8, '\0') + b.u32(0)
            + b.u16(hidden) + b.u16(hiddenAfter) + b.u32(plays) + b.u16(loop) + b.u16(ease);
    }
    // The count is passed apart from the values so that a test can store a count that doesn't
    // match the data. The gap after the name depends on the name: 18 bytes after the eight letters
    // of "Rotation", 13 after the seven of "Scale_X" or "Scale_Y".
    QByteArray keyFrames(const QByteArray &name, quint32 count, const QList<double> &values) const
    {
        QByteArray out = name + QByteArray(name.size() == 8 ? 18 : 13, '\0') + b.u32(count);
        // A key frame takes 16 bytes, and its value is the second half. The first half stays zero
        // here, so a reader taking the wrong double would see 0.
        for (double v : values)
            out += QByteArray(8, '\0') + b.f64(v);
        return out;
    }
};

// The list is laid out as a flag count, 6-byte flags, a selector with the bytes it passes over, a
// text count and the texts, with an optional navigation list at the end. The cases differ in which
// parts are present and how truthful the counts are.
TEST_P(MediaReaders, OptionListSetsItsFlagsTextsAndNavigationPoints)
{
    struct Case {
        const char *name;
        QByteArray payload;
        // The number of unread bytes the reader must report. The first case has 4 + 12 + 4 + 4 =
        // 24 bytes of list and 2 extra, so it reports 2 and the device stands at 24.
        quint32 left;
        std::function<void(const media &)> check;
    };
    const QList<Case> cases = {
        // Two flags (one with value bytes 0), selector 0, no texts, 2 bytes over.
        {"two flags", b.u32(2) + flag(0x14006) + flag(0x1400E) + b.u32(0) + b.u32(0) + QByteArray(2, 'x'), 2,
         [](const media &m) {
             EXPECT_TRUE(m.playOnPageTurn);
             EXPECT_TRUE(m.loop);
             EXPECT_FALSE(m.showController || m.embedInPDF || m.stopOnPageTurn || m.hasNavigationPoints);
         }},
        // Selector 2 passes over 32 bytes; the skin is kept, another text skipped.
        {"selector 2 and texts",
         b.u32(3) + flag(0x1400C) + flag(0x14803) + flag(0x14003) + b.u32(2) + QByteArray(32, '\x7f') + b.u32(2)
             + textEntry(0x14008, "Sk") + textEntry(0x14000, "other"),
         0,
         [](const media &m) {
             // Selector 2 with its 32 bytes must be passed exactly: one byte too few or too many
             // would shift the text count, and the skin name would not be found.
             EXPECT_TRUE(m.showController);
             EXPECT_TRUE(m.embedInPDF);
             EXPECT_EQ(m.controllerSkin, QStringLiteral("Sk"));
             EXPECT_TRUE(m.optionText.isEmpty());
         }},
        // Navigation list with C = 3: two points; 10 bytes left after it.
        {"navigation points",
         b.u32(2) + flag(0x140FF) + flag(0x1400D) + b.u32(1) + QByteArray(24, '\0') + b.u32(1)
             + textEntry(0x14002, "opt") + QByteArray(4, '\0') + b.u32(0x14009) + b.u32(3) + QByteArray(12, '\0')
             + point("start", 10) + point("middle", 500) + QByteArray(10, 'z'),
         10,
         [](const media &m) {
             // Selector 1 passes over 24 bytes here, against 32 for selector 2 and none for 0. The
             // payload has 129 bytes, and the second point ends at 119, which leaves the 10 filler
             // bytes.
             EXPECT_TRUE(m.stopOnPageTurn);
             EXPECT_EQ(m.optionText, QStringLiteral("opt"));
             ASSERT_EQ(m.navigationPoints.size(), 2);
             EXPECT_EQ(m.navigationPoints.at(0).name, QStringLiteral("start"));
             // Both points stay in the list, while pointName and pointTime hold the last one read,
             // "middle" at 500.
             EXPECT_EQ(m.pointName, QStringLiteral("middle"));
             EXPECT_EQ(m.pointTime, 500u);
         }},
        // Counts far beyond the payload: bounded by it, nothing read past it.
        {"huge counts", b.u32(0xFFFFFFFF) + flag(0x14006) + b.u32(0) + b.u32(0x7FFFFFFF) + textEntry(0x14008, "a"), 0,
         [](const media &m) { EXPECT_TRUE(m.playOnPageTurn); }},
        // Shorter than the text count: nothing is read after the payload.
        {"short", b.u32(1) + flag(0x1400E) + b.u32(0), 0, [](const media &m) { EXPECT_TRUE(m.loop); }},
    };
    for (const Case &c : cases) {
        // Names the failing case in the output, since all cases share the assertions below.
        SCOPED_TRACE(c.name);
        // Bytes after the payload that a reader going past its end would take.
        const QByteArray after = b.u32(1) + flag(0x1400C) + QByteArray(64, '\x01');
        // The device holds more than the size passed to the reader. Only that size tells it where
        // to stop, so reading too far picks up real-looking data instead of hitting the end of the
        // device.
        PayloadReader p(c.payload + after, GetParam());
        ReadRecords &r = p.on.reader;
        EXPECT_EQ(r.ReadAudioMediaFileOption(quint32(c.payload.size())), c.left);
        // Checks the return value against the device: bytes consumed plus bytes reported as left
        // must make up the whole payload, or the caller would continue at the wrong place.
        EXPECT_EQ(p.pos(), c.payload.size() - qint64(c.left));
        ASSERT_EQ(r.mediaOptions.size(), 1);
        // The list holds one entry, and the pending value equals its index, 0.
        EXPECT_EQ(r.pendingMediaOptions, 0);
        c.check(r.mediaOptions.first());
        // The bytes after the payload carry flag 0x1400C. The excluded case is the one whose own
        // payload turns the controller on; in the others a set showController would mean that the
        // reader had run past the end.
        if (QByteArray(c.name) != "selector 2 and texts") {
            EXPECT_FALSE(r.mediaOptions.first().showController);
        }
    }
}

// Covers three size classes: payloads too short for an entry, one with the fixed part and little
// more, and ones whose remaining area is searched for key-frame lists by name.
TEST_P(MediaReaders, AnimationPayloadSizesAndKeyFrameLists)
{
    // Sizes 3 and 4: no entry, the input at the payload start + size.
    for (int size : {3, 4}) {
        // The device has 16 bytes, more than either size, so the final position shows that the
        // reader stopped because of the size and not because the data ran out.
        PayloadReader p(QByteArray(16, '\0'), GetParam());
        EXPECT_EQ(p.on.reader.ReadAnimationInfo(size), 0);
        EXPECT_EQ(p.pos(), size);
        EXPECT_TRUE(p.on.reader.animations.isEmpty());
    }

    // 48 bytes: no search, one entry, 1 left; ease 4 is the custom ease.
    {
        // The 40-byte fixed part plus 8 zero bytes. Every setting has a value different from its
        // default, so a field read from a wrong offset shows up in the checks below.
        const QByteArray payload = animationHead(0, 2.5, 4, 3, 1, 1, 1) + QByteArray(8, '\0');
        ASSERT_EQ(payload.size(), 48);
        PayloadReader p(payload, GetParam());
        EXPECT_EQ(p.on.reader.ReadAnimationInfo(48), 1);
        ASSERT_EQ(p.on.reader.animations.size(), 1);
        const animation &a = p.on.reader.animations.first();
        EXPECT_EQ(a.duration, 2.5);
        EXPECT_EQ(a.plays, 3u);
        EXPECT_TRUE(a.playsLoop && a.initiallyHidden && a.hiddenAfter);
        EXPECT_EQ(a.easeType, QStringLiteral("AnimationEaseOptions.CUSTOM_EASE"));
        EXPECT_TRUE(a.preset.isEmpty());
    }

    struct Case {
        const char *name;
        // Only the bytes after the 40-byte fixed part; the loop below puts the head in front, with
        // duration 1 and this case's ease code.
        QByteArray area;
        quint16 ease;
        std::function<void(const animation &)> check;
    };
    const QList<Case> cases = {
        {"three rotations, then both scales",
         QByteArray(5, '\0') + keyFrames("Rotation", 3, {0, 90, 180}) + QByteArray(6, '\0')
             + keyFrames("Scale_X", 2, {100, 50}) + QByteArray(6, '\0') + keyFrames("Scale_Y", 2, {100, 25})
             + QByteArray(4, '\0'),
         1,
         [](const animation &a) {
             // Of the three rotations 0, 90 and 180 only the first two are kept, but the third
             // must still be passed over for the search to reach Scale_X.
             EXPECT_EQ(a.rotationFirst, 0);
             EXPECT_EQ(a.rotationSecond, 90);
             EXPECT_EQ(a.scaleXFirst, 100);
             EXPECT_EQ(a.scaleXSecond, 50);
             EXPECT_EQ(a.scaleYSecond, 25);
             EXPECT_EQ(a.easeType, QStringLiteral("AnimationEaseOptions.EASE_IN"));
         }},
        {"Scale_Y without Scale_X",
         keyFrames("Rotation", 1, {45}) + QByteArray(6, '\0') + QByteArray(7, 'q') + QByteArray(6, '\0')
             + keyFrames("Scale_Y", 2, {10, 20}) + QByteArray(4, '\0'),
         0,
         [](const animation &a) {
             // A list with one key frame fills only the first value. The seven filler bytes stand
             // where "Scale_X" would be, and their absence as a name must not stop the search for
             // Scale_Y.
             EXPECT_EQ(a.rotationFirst, 45);
             EXPECT_EQ(a.scaleXFirst, 0);
             EXPECT_EQ(a.scaleXSecond, 0);
             EXPECT_EQ(a.scaleYFirst, 10);
             EXPECT_EQ(a.scaleYSecond, 20);
         }},
        {"Scale_X without Rotation is not read", keyFrames("Scale_X", 2, {7, 8}) + QByteArray(4, '\0'), 2,
         [](const animation &a) {
             // The scale lists are looked for only once a rotation list has been found, so the
             // stored 7 is ignored and the field keeps its 0. The ease is unaffected, because it
             // comes from the fixed part.
             EXPECT_EQ(a.scaleXFirst, 0);
             EXPECT_EQ(a.easeType, QStringLiteral("AnimationEaseOptions.EASE_OUT"));
         }},
        // A code without a name: no ease (its low byte could be any character).
        {"ease 7", QByteArray(8, '\0'), 7, [](const animation &a) { EXPECT_TRUE(a.easeType.isEmpty()); }},
        {"ease 0x22", QByteArray(8, '\0'), 0x22, [](const animation &a) { EXPECT_TRUE(a.easeType.isEmpty()); }},
        // A count of 0xFFFFFFFF reads no entry; the search ends in the payload.
        {"count 0xFFFFFFFF", keyFrames("Rotation", 0xFFFFFFFF, {}) + QByteArray(40, '\x01'), 3,
         [](const animation &a) { EXPECT_EQ(a.rotationFirst, 0); }},
        {"count beyond the payload", keyFrames("Rotation", 0x7FFFFFF0, {12}) + QByteArray(3, '\0'), 3,
         [](const animation &a) { EXPECT_EQ(a.rotationFirst, 12); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray payload = animationHead(0, 1, c.ease) + c.area;
        // What follows the payload looks like another rotation list.
        PayloadReader p(payload + keyFrames("Rotation", 2, {666, 777}), GetParam());
        const int left = p.on.reader.ReadAnimationInfo(payload.size());
        EXPECT_GE(left, 0);
        // With damaged counts the exact stopping point is left open. What must hold is that the
        // bytes read plus the bytes reported as left never exceed the payload.
        EXPECT_LE(p.pos() + left, payload.size());
        ASSERT_EQ(p.on.reader.animations.size(), 1);
        c.check(p.on.reader.animations.first());
        EXPECT_NE(p.on.reader.animations.first().rotationFirst, 666);
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MediaReaders, ::testing::Values(Order::Little, Order::Big));

// The name follows a marker of two 32-bit numbers, a 16-bit length and two more bytes. The marker
// is found by searching, so it may start at an odd offset, as after the nine filler bytes in the
// first check.
TEST(AnimationPreset, NameFollowsTheMarker)
{
    for (Order order : {Order::Little, Order::Big}) {
        DocumentBuilder b(order);
        // The function is called without a PayloadReader, so the global order is set by hand here
        // and put back at the end of each round.
        bBigEndian = order == Order::Big;
        const QByteArray marker = b.u32(513) + b.u32(131328);
        EXPECT_EQ(ReadRecords::AnimationPresetName(QByteArray(9, 'x') + marker + b.u16(11) + QByteArray(2, '\0')
                                                   + "Fade Bounce" + QByteArray(3, '\0')),
                  QStringLiteral("Fade Bounce"));
        // The explicit length 11 keeps the zero byte inside the array; a plain literal would end
        // at "Fade" and test nothing. The stored length covers all 11 bytes, yet the name stops at
        // the zero.
        EXPECT_EQ(ReadRecords::AnimationPresetName(marker + b.u16(11) + QByteArray(2, '\0') + QByteArray("Fade\0Bounce", 11)),
                  QStringLiteral("Fade"));
        // A length past the content, no marker, a marker at the very end.
        EXPECT_TRUE(ReadRecords::AnimationPresetName(marker + b.u16(200) + QByteArray(2, '\0') + "Fade").isEmpty());
        // Content without a marker gives an empty name, as does a marker with no room behind it
        // for a length; neither may read outside the array.
        EXPECT_TRUE(ReadRecords::AnimationPresetName(QByteArray(40, '\x02')).isEmpty());
        EXPECT_TRUE(ReadRecords::AnimationPresetName(QByteArray(3, '\0') + marker).isEmpty());
        bBigEndian = false;
    }
}

// --- scripts -------------------------------------------------------------------

MediaScripts::FrameRef spreadFrame()
{
    MediaScripts::FrameRef f;
    // Both indices are set to different numbers, so the scripts show which one was used:
    // spreads.item(2) normally, masterSpreads.item(1) once onMaster is set.
    f.sp = 2;
    f.mp = 1;
    f.name = QStringLiteral("Spread2TxtFrame4");
    return f;
}

// Ends a try block with an empty catch. As each option line gets its own block, one that InDesign
// refuses doesn't keep the following lines from running.
const char *const Guard = "}\n catch(myError)\n {\n }\n";
QString guardedText(const QString &line) { return QStringLiteral("try{\n") + line + QLatin1String(Guard); }

// Compares whole script texts, so the order of lines, the blanks and the line ends all count.
TEST(MediaScript, MovieAndSoundPlacedWithTheirOwnOptions)
{
    MediaScripts::Placement p;
    p.frame = spreadFrame();
    // The quotes in the file name would end the string literal in the script early, so the
    // expected text has a backslash before each of them.
    p.path = QStringLiteral("/Users/me/clip \"1\".mov");
    p.options.playOnPageTurn = true;
    p.options.loop = true;
    p.movie = true;
    const QString head = QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                                        "var myDocument=app.activeDocument;\n"
                                        "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame4\");\n"
                                        "var myMovie = myTextFrame.place(File(\"/Users/me/clip \\\"1\\\".mov\"))[0];\n");
    EXPECT_EQ(MediaScripts::placeScript(p),
              head + guardedText("myMovie.playOnPageTurn = true;\n") + guardedText("myMovie.movieLoop = true;\n")
                  + guardedText("myMovie.moviePosterType = 1298558310;\n"));
    // The options stay as they were and only the kind changes: the loop line turns from movieLoop
    // into soundLoop, and the poster line, written for movies, goes away.
    p.movie = false;
    p.sound = true;
    EXPECT_EQ(MediaScripts::placeScript(p),
              head + guardedText("myMovie.playOnPageTurn = true;\n") + guardedText("myMovie.soundLoop = true;\n"));

    // On a master spread; every option in order, the skin escaped.
    p.frame.onMaster = true;
    // Starts from default options again, so that playOnPageTurn and loop from the earlier checks
    // don't add lines.
    p.options = media();
    p.options.embedInPDF = p.options.showController = p.options.stopOnPageTurn = true;
    p.options.controllerSkin = QStringLiteral("Sk\"in");
    const QString master = MediaScripts::placeScript(p);
    EXPECT_TRUE(master.startsWith(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\nvar masterSpread=myDocument.masterSpreads.item(1);\n"
        "var myTextFrame = masterSpread.textFrames.item(\"Spread2TxtFrame4\");\n")));
    // The line order is fixed by the writer, not by the order of assignment: embed, controller,
    // stop, then the skin.
    EXPECT_TRUE(master.endsWith(guardedText("myMovie.embedInPDF = true;\n") + guardedText("myMovie.showController = true;\n")
                                + guardedText("myMovie.stopOnPageTurn = true;\n")
                                + guardedText("myMovie.controllerSkin=\"Sk\\\"in\";\n")));

    // An anchored object: the frame lines the story writer prepared.
    p.start = QStringLiteral("#target indesign\nvar myTextFrame=x;\n");
    // A non-empty start replaces the frame lookup altogether. The frame still says onMaster, and
    // yet no master spread line comes between the prepared text and the place call.
    EXPECT_TRUE(MediaScripts::placeScript(p).startsWith(p.start + "var myMovie = myTextFrame.place("));
}

TEST(MediaScript, FrameUpdateKeepsBlackAndShapesConvert)
{
    // InDesign takes bounds as top, left, bottom, right, so 10, 20, 110, 70 is written as 20, 10,
    // 70, 110. The null colour pointer selects the None swatch.
    block2B16coordinate bounds{10, 20, 110, 70};
    EXPECT_EQ(MediaScripts::frameUpdateScript(spreadFrame(), bounds, nullptr, QString()),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame4\");\n"
                             "myTextFrame.geometricBounds =[\"20.000000\",\"10.000000\",\"70.000000\",\"110.000000\"];\n"
                             "myTextFrame.fillColor = myDocument.swatches.itemByName(\"None\");\n"));
    // (0, 0, 0, 100) is Black, not None.
    RgbColor black;
    // Only the fourth component is set. A test for "no colour" that looked at the first three
    // alone would take this for None and lose the black fill.
    black.fourComponents = true;
    black.colorValue4 = 100;
    black.space = ScriptWriting::fourCharCode("CMYK");
    black.model = ScriptWriting::fourCharCode("prss");
    const QString withBlack = MediaScripts::frameUpdateScript(spreadFrame(), bounds, &black, QString());
    EXPECT_TRUE(withBlack.contains(QStringLiteral("C=0 M=0 Y=0 K=100"))) << withBlack.toStdString();
    EXPECT_EQ(withBlack.count(QStringLiteral("itemByName(\"None\")")), 1);
    // A bound that is not a number: no script.
    bounds.x1 = std::numeric_limits<double>::quiet_NaN();
    // A NaN would be written into the script as text that isn't a number, so the whole script is
    // dropped rather than just the bounds line.
    EXPECT_TRUE(MediaScripts::frameUpdateScript(spreadFrame(), bounds, nullptr, QString()).isEmpty());

    MediaScripts::FrameRef master = spreadFrame();
    master.onMaster = true;
    // The expected text has a blank before the second var. It does no harm in the script, but the
    // comparison is exact.
    EXPECT_EQ(ImageScripts::shapeConversionScript(master, FrameScripts::Ellipse),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var masterSpread=myDocument.masterSpreads.item(1);\n"
                             " var myTextFrame=masterSpread.textFrames.item(\"Spread2TxtFrame4\");\n"
                             "myTextFrame.convertShape(ConvertShapeOptions.convertToOval);\n"));
}

TEST(AnimationScript, LinesFollowTheSettings)
{
    // Written even for an animation with nothing set. The preset name is empty there, and "Grow
    // Large" takes its place.
    const QString head = QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                                        "var myMotionPreset = app.motionPresets.item(\"Grow Large\");\n"
                                        "var myTextFrame=myDocument.spreads.item(2).textFrames.item(\"Spread2TxtFrame4\");\n")
        + guardedText("myTextFrame.select(1919250519);\n")
        + guardedText("myTextFrame.animationSettings.preset=myMotionPreset;\n");
    animation a;
    EXPECT_EQ(MediaScripts::animationScript(spreadFrame(), a), head);

    // Duration 0: neither duration nor rotation.
    a.rotationFirst = 90;
    a.rotationSecond = 180;
    EXPECT_EQ(MediaScripts::animationScript(spreadFrame(), a), head);

    a.duration = 2;
    a.rotationFirst = 0;
    a.rotationSecond = 360;
    // The second scale value stays 0, and the expected line is [[0,100]]; the rotations 0 and 360
    // give [[0,360]]. So the number after the 0 is the first value for the scale and the second
    // one for the rotation.
    a.scaleXFirst = 100;
    a.playsLoop = true;
    a.plays = 3;
    // The custom ease is read from documents under this name but written to the script as EASE_IN.
    a.easeType = QStringLiteral("AnimationEaseOptions.CUSTOM_EASE");
    a.hiddenAfter = true;
    EXPECT_EQ(MediaScripts::animationScript(spreadFrame(), a),
              head + guardedText("myTextFrame.animationSettings.playsLoop=true;\n")
                  + guardedText("myTextFrame.animationSettings.plays=3;\n")
                  + guardedText("myTextFrame.animationSettings.scaleXArray=[[0,100]];\n")
                  + guardedText("myTextFrame.animationSettings.duration=2;\n")
                  + guardedText("myTextFrame.animationSettings.rotationArray=[[0,360]];\n")
                  + guardedText("myTextFrame.animationSettings.easeType=AnimationEaseOptions.EASE_IN;\n")
                  + guardedText("myTextFrame.animationSettings.hiddenAfter=true;\n"));

    // A non-finite duration is never written; an ease that is no name neither;
    // a preset name is escaped; the master lookup has blanks.
    a = animation();
    a.duration = std::numeric_limits<double>::infinity();
    a.easeType = QStringLiteral("\"");
    a.preset = QStringLiteral("Fly \"in\"");
    MediaScripts::FrameRef master = spreadFrame();
    master.onMaster = true;
    const QString s = MediaScripts::animationScript(master, a);
    EXPECT_FALSE(s.contains(QStringLiteral("duration")));
    EXPECT_FALSE(s.contains(QStringLiteral("easeType")));
    EXPECT_TRUE(s.contains(QStringLiteral("item(\"Fly \\\"in\\\"\")")));
    EXPECT_TRUE(s.contains(QStringLiteral("var masterSpread=myDocument.masterSpreads.item(1);\n"
                                          "var myTextFrame = masterSpread.textFrames.item(")));
}

// Stored links come as file URLs, plain paths or colon-separated Mac paths. In the colon form the
// start volume is dropped, another volume goes under /Volumes, and a slash in a name becomes a
// colon, so "a/b.mov" turns into "a:b.mov". The colon in "C:/" must not be taken for a volume
// separator.
TEST(LinkedFilePath, StoredFormsBecomeThePathInDesignOpens)
{
    const struct {
        const char *stored, *volume, *path;
    } cases[] = {
        {"file:/Users/me/a%20b.mov", "Macintosh HD", "/Users/me/a b.mov"},
        {"file:///Users/me/a.mov", "", "/Users/me/a.mov"},
        {"file://localhost/Users/me/a.mov", "", "/Users/me/a.mov"},
        {"/Users/me/clip.mov", "Macintosh HD", "/Users/me/clip.mov"},   // no prefix: nothing dropped
        {"Macintosh HD:Users:me:a/b.mov", "Macintosh HD", "/Users/me/a:b.mov"},
        {"Media:Clips:a.mov", "Macintosh HD:", "/Volumes/Media/Clips/a.mov"},
        {"file:C:/Users/x/a.mp3", "", "C:/Users/x/a.mp3"},
        {"file:", "", ""},
        {"a.mov", "", "a.mov"},
    };
    // The stored form is printed on failure, because the loop adds no trace of its own.
    for (const auto &c : cases)
        EXPECT_EQ(Platform::linkedFilePath(QString::fromUtf8(c.stored), QString::fromUtf8(c.volume)),
                  QString::fromUtf8(c.path))
            << c.stored;
}

// --- placing: the object's own options -------------------------------------------

struct Recorded {
    // The recorder is global and its lambda holds this object's address, so the object must stay
    // where it is and only one should be active at a time.
    Recorded()
    {
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts << s;
            return true;
        });
    }
    // Removes the recorder before the list it writes to is destroyed; a later script would
    // otherwise reach a dead object.
    ~Recorded() { ScriptBridge::setRecorder(nullptr); }
    QStringList scripts;
};

// Eq selects the link, and mediaLinkOptions maps that link to an entry of mediaOptions. Link 0
// maps to entry 1, so its script must have embedInPDF from the second entry and not showController
// from the first.
TEST(PlaceMedia, AnchoredMediaTakesTheOptionsReadWithItsLink)
{
    Recorded rec;
    ReadRecords r;
    media first, second;
    first.showController = true;
    second.embedInPDF = true;
    r.mediaOptions = {first, second, media()};
    r.mediaLinks = {QStringLiteral("file:/a.mp3"), QStringLiteral("file:/b.mp3")};
    r.mediaLinkOptions = {1, -1};
    // Placement takes its state from globals. With bImageInBox set, ImgScript supplies the opening
    // lines that select the frame.
    bImageInBox = true;
    bAudioFile = true;
    ImgScript = QStringLiteral("#target indesign\nvar myTextFrame=x;\n");
    Eq = 0;
    r.PlaceMediaObject(r.mediaLinks.at(0));
    // Eq = 3 while two links (and three options) are held: no option line.
    Eq = 3;
    r.PlaceMediaObject(r.mediaLinks.at(1));
    // Link 1 is mapped to -1, meaning that no options were read with it, so its script has no
    // option lines either.
    Eq = 1;
    r.PlaceMediaObject(r.mediaLinks.at(1));
    // These globals outlive the test, so they are cleared before the assertions, where a failure
    // could return early.
    bImageInBox = bAudioFile = false;
    Eq = 0;
    ImgScript.clear();

    ASSERT_EQ(rec.scripts.size(), 3);
    EXPECT_TRUE(rec.scripts.at(0).contains(QStringLiteral("File(\"/a.mp3\")")));
    EXPECT_TRUE(rec.scripts.at(0).contains(QStringLiteral("embedInPDF")));
    EXPECT_FALSE(rec.scripts.at(0).contains(QStringLiteral("showController")));
    // Ending right after the place call proves that no option line was added, both for the index
    // out of range and for the link without options.
    for (int i : {1, 2})
        EXPECT_TRUE(rec.scripts.at(i).endsWith(QStringLiteral("[0];\n"))) << rec.scripts.at(i).toStdString();
}

TEST(PlaceMedia, OnlyAMovieOrASoundIsPlaced)
{
    Recorded rec;
    ReadRecords r;
    // Cleared explicitly because the flags are global; a leftover movie or sound flag would let
    // the picture through.
    bVedioFile = bAudioFile = bImageInBox = false;
    r.PlaceMediaObject(QStringLiteral("file:/Users/me/photo.jpg"));
    EXPECT_TRUE(rec.scripts.isEmpty());
}

// --- documents -----------------------------------------------------------------------

constexpr quint32 ItemList = 0x300;
// Record class of the movies that page items refer to in these documents.
constexpr quint32 ClassMovie = 0x14801;

// Unlike the reader tests, these build a whole document in each byte order and judge it by the
// scripts that opening it produces.
class MediaDocuments : public ::testing::TestWithParam<Order> {
protected:
    DocumentBuilder b{GetParam()};

    void layout(const QList<quint32> &items) { onePageSpread(b, ItemList, items); }
    QStringList run()
    {
        QStringList scripts;
        // The callback returns true for every script, so the run goes on to the end while the list
        // keeps them in order.
        open(b.build(), [&](const QString &s) {
            scripts << s;
            return true;
        });
        return scripts;
    }
    QByteArray options(quint32 flagTag) const
    {
        // The smallest complete option list: one flag, selector 0 and no texts, 18 bytes in all.
        return b.tagged(0x14004, b.u32(1) + b.u32(flagTag) + QByteArray(2, '\0') + b.u32(0) + b.u32(0));
    }
    QByteArray linkPath(const QByteArray &path) const
    {
        // The length is a 32-bit byte count after one leading byte. The path stays percent-encoded
        // here; decoding is the reader's task.
        return b.tagged(0x8C92, QByteArray(1, '\0') + b.u32(quint32(path.size())) + path);
    }
    // Item 0x510, animated (duration 2, a turn of 360 and a scale), whose one
    // member holds a story.
    void addAnimatedFrame()
    {
        Item animated;
        // The animation sits on the outer item and the story on its member, so the setting has to
        // be carried down to the frame made for 0x511.
        animated.id = 0x510;
        animated.path = Path::None;
        animated.members = {0x511};
        animated.extra = animationRecord(2, 360);
        addItem(b, animated);
        Item inner;
        inner.id = 0x511;
        inner.refersTo = 0x701;
        addItem(b, inner);
        b.record(0x701, ClassPage, b.tagged(0x1, b.u32(0)));
    }
    // Follows the same layout as animationHead and keyFrames, wrapped in a tag: two rotations from
    // 0 to the given angle, then a horizontal scale from 100 to 0. Ease code 3 comes out as
    // EASE_IN_OUT.
    QByteArray animationRecord(double duration, double rotation) const
    {
        const QByteArray area = QByteArray("Rotation") + QByteArray(18, '\0') + b.u32(2) + QByteArray(8, '\0')
            + b.f64(0) + QByteArray(8, '\0') + b.f64(rotation) + QByteArray(6, '\0') + QByteArray("Scale_X")
            + QByteArray(13, '\0') + b.u32(2) + QByteArray(8, '\0') + b.f64(100) + QByteArray(8, '\0') + b.f64(0)
            + QByteArray(8, '\0');
        return b.tagged(0x2055F, QByteArray(4, '\0') + b.u32(0) + b.f64(duration) + QByteArray(8, '\0') + b.u32(0)
                                     + b.u16(0) + b.u16(0) + b.u32(0) + b.u16(0) + b.u16(3) + area);
    }
};

TEST_P(MediaDocuments, PageLevelMoviesTakeTheirOwnOptionsAndTheGroupKeepsItsFrames)
{
    // A group of two movie frames: each member refers to its movie, whose
    // record holds its options and its link.
    Item group;
    group.id = 0x500;
    group.path = Path::None;
    group.members = {0x501, 0x502};
    addItem(b, group);
    for (int i = 0; i < 2; ++i) {
        // The first round makes 0x501 at x 0 referring to 0x601, the second 0x502 at x 200
        // referring to 0x602.
        Item m;
        m.id = 0x501 + quint32(i);
        m.t.tx = 200.0 * i;
        m.refersTo = 0x601 + quint32(i);
        addItem(b, m);
    }
    // Each movie has a different flag, so options carried over from one to the other would be seen
    // in the paired TRUE and FALSE checks below.
    b.record(0x601, ClassMovie, options(0x14006) + linkPath("file:/Movies/first%20one.mov"));
    b.record(0x602, ClassMovie, options(0x1400E) + linkPath("file:/Movies/second.mov"));
    layout({0x500});

    const QStringList placed = run().filter(QStringLiteral("myTextFrame.place("));
    ASSERT_EQ(placed.size(), 2);
    EXPECT_TRUE(placed.at(0).contains(QStringLiteral("textFrames.item(\"Spread0TxtFrame0\")")));
    EXPECT_TRUE(placed.at(0).contains(QStringLiteral("File(\"/Movies/first one.mov\")")));
    EXPECT_TRUE(placed.at(0).contains(QStringLiteral("playOnPageTurn")));
    EXPECT_FALSE(placed.at(0).contains(QStringLiteral("movieLoop")));
    EXPECT_TRUE(placed.at(1).contains(QStringLiteral("textFrames.item(\"Spread0TxtFrame1\")")));
    EXPECT_TRUE(placed.at(1).contains(QStringLiteral("movieLoop")));
    EXPECT_FALSE(placed.at(1).contains(QStringLiteral("playOnPageTurn")));
}

// Guards against an animation staying pending. The one read for 0x501 has no story frame to go to
// and must not land on the next frame, that of 0x502.
TEST_P(MediaDocuments, AnAnimationGoesToTheFrameOfItsOwnObject)
{
    // Member 1 is animated but holds no story; member 2 holds one and is not
    // animated; the item 0x510 is animated and its one member holds a story.
    Item group;
    group.id = 0x500;
    group.path = Path::None;
    group.members = {0x501, 0x502};
    addItem(b, group);
    Item blank;
    blank.id = 0x501;
    // Duration 1 and angle 90 differ from the 2 and 360 of 0x510, so the checks can tell whose
    // animation was written.
    blank.extra = animationRecord(1, 90);
    addItem(b, blank);
    Item story;
    story.id = 0x502;
    story.refersTo = 0x700;
    addItem(b, story);
    b.record(0x700, ClassPage, b.tagged(0x1, b.u32(0)));
    addAnimatedFrame();
    layout({0x500, 0x510});

    const QStringList animations = run().filter(QStringLiteral("animationSettings"));
    ASSERT_EQ(animations.size(), 1);
    // The two group members take frame numbers 0 and 1, which makes the frame inside 0x510 number
    // 2.
    EXPECT_TRUE(animations.first().contains(QStringLiteral("\"Spread0TxtFrame2\"")));
    EXPECT_TRUE(animations.first().contains(QStringLiteral("duration=2;")));
    EXPECT_TRUE(animations.first().contains(QStringLiteral("rotationArray=[[0,360]]")));
    EXPECT_TRUE(animations.first().contains(QStringLiteral("scaleXArray=[[0,100]]")));
    EXPECT_TRUE(animations.first().contains(QStringLiteral("easeType=AnimationEaseOptions.EASE_IN_OUT")));
}

// Goes one step beyond the script text: the scripts are carried out in preview mode, and the
// resulting document is read back from the JSON report.
TEST_P(MediaDocuments, TheStandInTakesTheAnimationOfAFrameWithRotationAndScale)
{
    addAnimatedFrame();
    layout({0x510});

    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, b.build());
    // The default of -1 makes a missing key fail, where a plain toInt() would return 0 and pass.
    EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0);
    const QJsonArray animations =
        r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("animations")).toArray();
    ASSERT_EQ(animations.size(), 1);
    const QJsonObject a = animations.first().toObject();
    EXPECT_EQ(a.value(QStringLiteral("frame")).toString(), QStringLiteral("Spread0TxtFrame0"));
    const QJsonObject settings = a.value(QStringLiteral("settings")).toObject();
    EXPECT_EQ(settings.value(QStringLiteral("duration")).toDouble(), 2);
    // The record names no preset, so the default one is expected, reported as an object that
    // refers to the preset by name.
    EXPECT_EQ(settings.value(QStringLiteral("preset")).toObject().value(QStringLiteral("$motionPreset")).toString(),
              QStringLiteral("Grow Large"));
    // The value is a list of pairs, [[0,360]], so the angle is the last number of the first pair.
    EXPECT_EQ(settings.value(QStringLiteral("rotationArray")).toArray().first().toArray().last().toDouble(), 360);
    EXPECT_EQ(settings.value(QStringLiteral("easeType")).toString(), QStringLiteral("AnimationEaseOptions.EASE_IN_OUT"));
    EXPECT_TRUE(r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("movies")).toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MediaDocuments, ::testing::Values(Order::Little, Order::Big));

} // namespace
