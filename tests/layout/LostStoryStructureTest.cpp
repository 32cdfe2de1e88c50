// A frame's story whose structure is lost while its text records are intact:
// its story object or the list of its text records lies on a page that is
// gone. The text records still name their list and each other, and the lists
// name the story object: the story comes back whole in its frame, and the
// note names the structure that was lost, not the text.
#include "LayoutDocument.h"
#include "PageItemDocument.h"
#include "support/HeadlessRepair.h"
#include "support/HyperlinkSummary.h"
#include "support/TableSummary.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace PageItemDocument;

namespace {

constexpr quint32 ItemList = 0x300, Frame = 0x400, StoryObject = 0x4FF, TextList = 0x500;
constexpr quint32 ClassStoryObject = 0x201;

std::string lines(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

// Makes a page record's frame record gone: its block-info entry names a page
// the document does not hold.
void losePage(const DocumentBuilder &b, QByteArray &document, quint32 id)
{
    DocumentBuilder::putU32(document, b.layout().pieces.value(id).first().infoEntry + 12, 0xFFFF);
}

// Two frames on one spread, the second below the first, referring to
// `first` and `second`.
void twoFrames(DocumentBuilder &b, quint32 first, quint32 second)
{
    constexpr quint32 Item2 = 0x401;
    onePageSpread(b, ItemList, {Frame, Item2});
    Item one, two;
    one.id = Frame;
    one.refersTo = first;
    two.id = Item2;
    two.y1 = 60;
    two.y2 = 110;
    two.refersTo = second;
    addItem(b, one);
    addItem(b, two);
}

// Frames one below another on one spread, the i-th referring to
// `refersTo[i]`.
void framesInAColumn(DocumentBuilder &b, const QList<quint32> &refersTo)
{
    QList<quint32> items;
    for (int i = 0; i < refersTo.size(); ++i) {
        Item item;
        item.id = Frame + quint32(i);
        item.y1 = 60 * i;
        item.y2 = 60 * i + 50;
        item.refersTo = refersTo.at(i);
        addItem(b, item);
        items << item.id;
    }
    onePageSpread(b, ItemList, items);
}

// One frame of 400 x 400 on one spread holding the story, whose object names
// its lists in the order it has them read: anchored objects, text lengths,
// and the text last.
void aFrameOfAStoryWithItsLists(DocumentBuilder &b, quint32 objectsList, quint32 lengthsList)
{
    onePageSpread(b, ItemList, {Frame});
    Item frame;
    frame.id = Frame;
    frame.refersTo = StoryObject;
    frame.x2 = 400;
    frame.y2 = 400;
    addItem(b, frame);
    b.record(StoryObject, ClassStoryObject,
             b.tagged(0x20E, b.u32(objectsList)) + b.tagged(0xCA24, b.u32(lengthsList))
                 + b.tagged(0x210, b.u32(TextList)));
}

QStringList logOf(const HeadlessRepair::Report &report)
{
    QStringList log;
    for (const QJsonValue &line : report.json.value(QStringLiteral("log")).toArray())
        log << line.toString();
    return log;
}

class LostStoryStructure : public ::testing::TestWithParam<DocumentBuilder::Order> {};

TEST_P(LostStoryStructure, AStoryWhoseObjectOrTextListIsLostComesBackWholeInItsFrame)
{
    const QByteArray first = QByteArray("First words. ").repeated(60), middle = QByteArray("Middle words. ").repeated(90),
                     last = QByteArray("Last words.");
    const struct {
        const char *what;
        quint32 lost; // the record whose page is gone (0: none)
        const char *note;
        quint32 lostToo = 0;  // and a record whose page is gone too
        bool zeroed = false;  // the record's block reads as zeros, its page stays
        bool headerToo = false; // zeroed from the block's header on: its slot no longer matches
    } cases[] = {
        {"nothing lost", 0, nullptr},
        {"the story object", StoryObject,
         "The story object (record 1279) of a frame on spread 0 could not be read: its story is rebuilt into the "
         "frame from the lists that name it (1 record 1280); no list of the document names it for its paragraph "
         "formatting, its character formatting, its anchored objects, the lengths of its objects' texts, which are "
         "lost (its text keeps the default formatting); what the story object itself held (the story's own settings) "
         "is lost. Text those lists could not bring back is named with the stories no rebuilt frame holds."},
        {"the list of its text records", TextList,
         "The list of a story's text records (record 1280) of a frame on spread 0 could not be read: the story is "
         "rebuilt into the frame from the 3 text records that name that list, in the order their words name each "
         "other. Text those records could not bring back is named with the stories no rebuilt frame holds."},
        {"the list and the first text record", TextList,
         "The list of a story's text records (record 1280) of a frame on spread 0 could not be read: the story is "
         "rebuilt into the frame from the 2 text records that name that list, in the order their words name each "
         "other. Text those records could not bring back is named with the stories no rebuilt frame holds.",
         0x501},
        // Lost together, as on one page: the list is the text list that
        // follows the story object, and its text records name it.
        {"the story object and its list", StoryObject,
         "The story object (record 1279) of a frame on spread 0 could not be read: its story is rebuilt into the "
         "frame from the text records of its text list (record 1280), the first list of text after it in the record "
         "table, which could not be read either; no list of the document names it for its paragraph formatting, its "
         "character formatting, its anchored objects, the lengths of its objects' texts, which are lost (its text "
         "keeps the default formatting); what the story object itself held (the story's own settings) is lost. Text "
         "those lists could not bring back is named with the stories no rebuilt frame holds.",
         TextList},
        // Zeroed in place, their pages otherwise whole: lost as well.
        {"the story object, zeroed", StoryObject,
         "The story object (record 1279) of a frame on spread 0 could not be read: its story is rebuilt into the "
         "frame from the lists that name it (1 record 1280)",
         0, true},
        {"the list of its text records, zeroed", TextList,
         "The list of a story's text records (record 1280) of a frame on spread 0 could not be read: the story is "
         "rebuilt into the frame from the 3 text records that name that list",
         0, true},
        {"the story object's slot, zeroed with its header", StoryObject,
         "The story object (record 1279) of a frame on spread 0 could not be read: its story is rebuilt into the "
         "frame from the lists that name it (1 record 1280)",
         0, true, true},
        {"the list's slot, zeroed with its header", TextList,
         "The list of a story's text records (record 1280) of a frame on spread 0 could not be read: the story is "
         "rebuilt into the frame from the 3 text records that name that list",
         0, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        onePageSpread(b, ItemList, {Frame});
        Item frame;
        frame.id = Frame;
        frame.refersTo = StoryObject;
        addItem(b, frame);
        // The story object names the list of its text; the list names the
        // text records in order and the story object back.
        b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
        b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x503, middle}, {0x502, last}});
        QByteArray document = b.build();
        for (const quint32 lost : {c.lost, c.lostToo})
            if (lost != 0 && c.headerToo)
                b.zeroBlockAndHeader(document, lost);
            else if (lost != 0 && c.zeroed)
                b.zeroBlock(document, lost);
            else if (lost != 0)
                DocumentBuilder::putU32(document, b.layout().pieces.value(lost).first().infoEntry + 12, 0xFFFF);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("structure.indd"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(document);
        f.close();
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const bool firstLost = c.lostToo == 0x501;
        EXPECT_EQ(report.storyTexts, QStringList{QString::fromLatin1((firstLost ? QByteArray() : first) + middle + last)});
        QStringList log;
        for (const QJsonValue &line : report.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
        EXPECT_EQ(log.filter(QStringLiteral("not rebuilt")), QStringList()) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("could not be read")).size(), (c.note ? 1 : 0) + (c.lostToo ? 1 : 0))
            << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("refers to")), QStringList()) << lines(log);
        if (c.note) {
            EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), 1) << lines(log);
        }
    }
}

// The bounds of each text frame the repair made, by name.
QHash<QString, QJsonArray> frameBounds(const HeadlessRepair::Report &report)
{
    QHash<QString, QJsonArray> out;
    for (const QJsonValue &v : HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = v.toObject();
        if (!item.value(QStringLiteral("name")).toString().isEmpty())
            out.insert(item.value(QStringLiteral("name")).toString(), item.value(QStringLiteral("bounds")).toArray());
    }
    return out;
}

// A text frame is made larger than it is while its story is written into
// it; whatever becomes of the story (read into it, read into another frame
// of its thread, or lost), the frame ends on its stored bounds, as the
// undamaged document's repair has it.
TEST_P(LostStoryStructure, AFrameEndsOnItsBoundsWhateverBecomesOfItsStory)
{
    constexpr quint32 Frame1 = 0x600, Frame2 = 0x601, Thread = 0x610, StoryFrames = 0x611;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228, ClassStoryFrames = 0x23C;
    const QByteArray text = QByteArray("Harbour words. ").repeated(40);
    const struct {
        const char *what;
        QList<quint32> lost; // records whose page is gone
    } cases[] = {
        {"nothing lost", {}},
        {"the record that ties the frames", {Thread}},
        {"the story's text records", {0x501, 0x502}},
        {"the whole story", {Thread, StoryObject, TextList, 0x501, 0x502}},
    };
    QHash<QString, QJsonArray> intact;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        twoFrames(b, Frame1, Frame2);
        for (const quint32 frame : {Frame1, Frame2})
            b.record(frame, ClassThreadFrame, b.tagged(0x220, b.u32(Thread) + b.u32(0)));
        b.record(Thread, ClassStoryThread,
                 b.tagged(0x2AB, b.u32(StoryFrames) + b.u32(StoryObject))
                     + b.tagged(0x205, b.u32(StoryObject) + b.u32(2) + b.u32(Frame1) + b.u32(Frame2)));
        b.record(StoryFrames, ClassStoryFrames,
                 b.tagged(0x262, b.u32(0x24E) + b.u32(Thread) + QByteArray(16, '\0') + b.u32(0x29F) + b.u32(16)
                                     + b.u32(StoryObject) + b.u32(Frame1) + QByteArray(8, '\0')));
        b.record(StoryObject, ClassStoryObject,
                 b.tagged(0x223, QByteArray(6, '\0') + b.u32(TextList) + b.u32(0) + b.u32(Thread)));
        b.longStoryText(TextList, StoryObject, {{0x501, text}, {0x502, text}});
        QByteArray document = b.build();
        for (const quint32 id : c.lost)
            losePage(b, document, id);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QHash<QString, QJsonArray> bounds = frameBounds(report);
        if (c.lost.isEmpty()) {
            intact = bounds;
            // The first frame 100 wide and 50 high, the second below it.
            ASSERT_EQ(intact.size(), 2);
            const QJsonArray first = intact.value(QStringLiteral("Spread0TxtFrame0"));
            ASSERT_EQ(first.size(), 4);
            EXPECT_NEAR(first.at(3).toDouble() - first.at(1).toDouble(), 2 * (first.at(2).toDouble() - first.at(0).toDouble()),
                        0.01);
        }
        EXPECT_EQ(bounds, intact);
    }
}

// A thread of three frames on a spread of two pages, each frame's own page
// item naming the record that ties them (as InDesign keeps them): the first
// and the third on page 1, the second on page 2, the frame on page 2 made
// before the third. Where the record that ties them is lost, the story
// reads page 1 before page 2, whatever order the frames were made in; where
// a frame's own record is lost, the story flows through one frame fewer,
// and a note says the story lost a frame of its thread.
TEST_P(LostStoryStructure, AThreadReadsItsSpreadPageByPageAndNamesAFrameItLost)
{
    constexpr quint32 Thread = 0x610, StoryFrames = 0x611;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228, ClassStoryFrames = 0x23C;
    constexpr quint32 Spread = 0x200;
    const QByteArray text = QByteArray("Harbour words. ").repeated(40);
    // Record, left edge: 0x600 and 0x602 on page 1, 0x601 on page 2.
    const QList<QPair<quint32, double>> frames = {{0x600, 36}, {0x601, 650}, {0x602, 300}};
    const QList<quint32> inThread = {0x600, 0x602, 0x601};
    const struct {
        const char *what;
        QList<quint32> lost;
        QStringList thread;  // the frames threaded, by name
        const char *note;    // a note the log holds
        QList<quint32> zeroed = {}, headerZeroed = {}; // records zeroed in place; with their block's header
    } cases[] = {
        {"nothing lost", {}, {"Spread0TxtFrame0", "Spread0TxtFrame2", "Spread0TxtFrame1"}, nullptr},
        {"the record that ties the frames", {Thread}, {"Spread0TxtFrame0", "Spread0TxtFrame2", "Spread0TxtFrame1"},
         "The record that ties the frames of a story to it (record 1552) of a frame on spread 0 could not be read: "
         "the story (record 1279), which names the lost record, is rebuilt into the frame and threaded on through the "
         "2 other frames"},
        {"the record that ties the frames, zeroed", {}, {"Spread0TxtFrame0", "Spread0TxtFrame2", "Spread0TxtFrame1"},
         "The record that ties the frames of a story to it (record 1552) of a frame on spread 0 could not be read: "
         "the story (record 1279), which names the lost record, is rebuilt into the frame and threaded on through the "
         "2 other frames", {Thread}},
        {"the record that ties the frames, zeroed with its header", {},
         {"Spread0TxtFrame0", "Spread0TxtFrame2", "Spread0TxtFrame1"},
         "The record that ties the frames of a story to it (record 1552) of a frame on spread 0 could not be read: "
         "the story (record 1279), which names the lost record, is rebuilt into the frame and threaded on through the "
         "2 other frames", {}, {Thread}},
        // Its page item with it, as on one page: the frame is not rebuilt.
        {"the second frame's records", {Frame + 2, 0x602}, {"Spread0TxtFrame0", "Spread0TxtFrame1"},
         "The story of frame Spread0TxtFrame0 on spread 0 lost a frame of its thread: the record of that frame (record "
         "1538) could not be read, and it was not rebuilt. The story flows through the 2 frames of its thread that "
         "were rebuilt, 1 fewer than the document holds; the text the lost frame held runs on into the next frame or "
         "is overset."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        QList<quint32> items;
        for (int i = 0; i < frames.size(); ++i) {
            const quint32 frame = frames.at(i).first;
            const double left = frames.at(i).second;
            Item item;
            item.id = Frame + quint32(i);
            item.x1 = left;
            item.x2 = left + 200;
            item.y1 = 36;
            item.y2 = 336;
            item.refersTo = frame;
            addItem(b, item);
            items << item.id;
            // The frame's record: the record that ties it, its place (the
            // spread first), its transform and its bounds.
            b.record(frame, ClassThreadFrame,
                     b.tagged(0x220, b.u32(Thread) + b.u32(0)) + b.tagged(0x15B, b.u32(Spread) + b.u32(0) + b.u32(0))
                         + b.tagged(0x2DE, b.f64(1) + b.f64(0) + b.f64(0) + b.f64(1) + b.f64(0) + b.f64(0))
                         + b.tagged(0x21F, b.f64(left) + b.f64(36) + b.f64(left + 200) + b.f64(336)));
        }
        addItemList(b, ItemList, 0, items);
        LayoutDocument::Spread spread;
        spread.id = Spread;
        spread.holderId = 0x201;
        spread.pages = {LayoutDocument::page(0x202, 0, 0, 612, 792), LayoutDocument::page(0x203, 612, 0, 612, 792)};
        spread.moreEntries = {ItemList};
        LayoutDocument::add(b, LayoutDocument::masterA({Spread}));
        LayoutDocument::add(b, spread);
        QByteArray listed;
        for (const quint32 frame : inThread)
            listed += b.u32(frame);
        b.record(Thread, ClassStoryThread,
                 b.tagged(0x2AB, b.u32(StoryFrames) + b.u32(StoryObject))
                     + b.tagged(0x205, b.u32(StoryObject) + b.u32(3) + listed));
        b.record(StoryFrames, ClassStoryFrames,
                 b.tagged(0x262, b.u32(0x24E) + b.u32(Thread) + QByteArray(16, '\0') + b.u32(0x29F) + b.u32(16)
                                     + b.u32(StoryObject) + b.u32(inThread.first()) + QByteArray(8, '\0')));
        b.record(StoryObject, ClassStoryObject,
                 b.tagged(0x223, QByteArray(6, '\0') + b.u32(TextList) + b.u32(0) + b.u32(Thread)));
        b.longStoryText(TextList, StoryObject, {{0x501, text}, {0x502, text}});
        QByteArray document = b.build();
        for (const quint32 id : c.lost)
            losePage(b, document, id);
        for (const quint32 id : c.zeroed)
            b.zeroBlock(document, id);
        for (const quint32 id : c.headerZeroed)
            b.zeroBlockAndHeader(document, id);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), QStringList{QString::fromLatin1(text + text)});
        EXPECT_EQ(HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("threads")).toArray(),
                  QJsonArray{QJsonArray::fromStringList(c.thread)});
        const QStringList log = logOf(report);
        EXPECT_EQ(log.filter(QStringLiteral("lost a frame of its thread")).size(), c.lost.contains(0x602) ? 1 : 0)
            << lines(log);
        if (c.note) {
            EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), 1) << lines(log);
        }
    }
}

// A frame of several columns holds one frame record per column (class
// 0x227, under the frame's columns record, 0x263), each naming the record
// that ties the story's frames to it; that record lists the columns in thread
// order. Here a frame of two columns and a frame of one, or one frame of
// three, hold the story. With that record lost, the frame whose columns the
// thread starts with takes the story in its own walk, whichever of its
// columns the walk read last and whichever frame it meets first, and the
// note counts the other frames, not columns (a column of a rebuilt frame is
// no frame left unbuilt).
TEST_P(LostStoryStructure, AFrameOfSeveralColumnsTakesTheStoryItsFirstColumnStarts)
{
    constexpr quint32 Thread = 0x610, StoryFrames = 0x611;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228, ClassStoryFrames = 0x23C,
                      ClassColumns = 0x263;
    const QByteArray text = QByteArray("Column words. ").repeated(60);
    const QList<quint32> inThread = {0x600, 0x601, 0x602};
    const QString note = QStringLiteral(
        "The record that ties the frames of a story to it (record 1552) of a frame on spread 0 could not be read: the "
        "story (record 1279), which names the lost record, is rebuilt into the frame");
    const QString onward = QStringLiteral(
        " and threaded on through the 1 other frame whose records name the lost record, from the frame the story's "
        "first story frames record names, then in the order of their spreads and records (the order the lost record "
        "kept is not known).");
    const struct {
        const char *what;
        QList<QList<quint32>> frames; // each frame's columns, in the order the spread lists the frames
        QStringList thread;           // the frames threaded, by name
    } cases[] = {
        {"two columns, then one", {{0x600, 0x601}, {0x602}}, {"Spread0TxtFrame0", "Spread0TxtFrame1"}},
        {"the walk meets the frame of one column first", {{0x602}, {0x600, 0x601}},
         {"Spread0TxtFrame1", "Spread0TxtFrame0"}},
        {"one frame of three columns", {{0x600, 0x601, 0x602}}, {}},
    };
    enum class Loss { Zeroed, ZeroedWithHeader };
    for (const auto &c : cases) {
        for (const Loss loss : {Loss::Zeroed, Loss::ZeroedWithHeader}) {
            SCOPED_TRACE(std::string(c.what) + (loss == Loss::Zeroed ? ", zeroed" : ", zeroed with its header"));
            DocumentBuilder b(GetParam());
            QList<quint32> items;
            for (int i = 0; i < c.frames.size(); ++i) {
                Item item;
                item.id = Frame + 0x10 * quint32(i);
                const quint32 columns = item.id + 1;
                item.x1 = 36 + 300 * i;
                item.x2 = item.x1 + 260;
                item.y1 = 36;
                item.y2 = 336;
                item.members = {columns};
                addItem(b, item);
                items << item.id;
                b.record(columns, ClassColumns,
                         b.tagged(0x15B, b.u32(0x200) + b.u32(item.id) + LayoutDocument::idList(b, c.frames.at(i))));
                for (const quint32 column : c.frames.at(i))
                    b.record(column, ClassThreadFrame,
                             b.tagged(0x220, b.u32(Thread) + b.u32(0))
                                 + b.tagged(0x15B, b.u32(0x200) + b.u32(columns) + b.u32(0)));
            }
            onePageSpread(b, ItemList, items);
            QByteArray listed;
            for (const quint32 column : inThread)
                listed += b.u32(column);
            b.record(Thread, ClassStoryThread,
                     b.tagged(0x2AB, b.u32(StoryFrames) + b.u32(StoryObject))
                         + b.tagged(0x205, b.u32(StoryObject) + b.u32(3) + listed));
            // One story frames record per column, made as the text reaches it.
            for (int k = 0; k < inThread.size(); ++k)
                b.record(StoryFrames + quint32(k), ClassStoryFrames,
                         b.tagged(0x262, b.u32(0x24E) + b.u32(Thread) + QByteArray(16, '\0') + b.u32(0x29F) + b.u32(16)
                                             + b.u32(StoryObject) + b.u32(inThread.at(k)) + QByteArray(8, '\0')));
            b.record(StoryObject, ClassStoryObject,
                     b.tagged(0x223, QByteArray(6, '\0') + b.u32(TextList) + b.u32(0) + b.u32(Thread)));
            b.longStoryText(TextList, StoryObject, {{0x501, text}, {0x502, text}});
            QByteArray document = b.build();
            if (loss == Loss::Zeroed)
                b.zeroBlock(document, Thread);
            else
                b.zeroBlockAndHeader(document, Thread);
            const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
            EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
            const QStringList log = logOf(report);
            EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), QStringList{QString::fromLatin1(text + text)})
                << lines(log);
            const QJsonArray thread = QJsonArray::fromStringList(c.thread);
            EXPECT_EQ(HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("threads")).toArray(),
                      c.thread.isEmpty() ? QJsonArray() : QJsonArray{thread});
            EXPECT_EQ(log.filter(QStringLiteral("not rebuilt")), QStringList()) << lines(log);
            EXPECT_EQ(log.filter(QStringLiteral("The first frame of a threaded story")), QStringList()) << lines(log);
            EXPECT_EQ(log.filter(QStringLiteral("(record 1552)")),
                      QStringList{note + (c.thread.isEmpty() ? QStringLiteral(".") : onward)})
                << lines(log);
        }
    }
}

// A story of one text record whose record tag (0x262) or text tag (0x202)
// has a bit or two flipped: the record table still says it is a text record,
// and it is read as one.
TEST_P(LostStoryStructure, ATextRecordWhoseTagIsDamagedIsReadByItsClass)
{
    const struct {
        const char *what;
        int at;        // the word of the record's content that is damaged
        quint32 value; // what it becomes
        const char *note;
    } cases[] = {
        {"the record's tag, one bit", 0, 0x262 ^ 0x4000,
         "The story (record 1281) of a frame on spread 0 is damaged: the tag of its record (0x4262) is not a story's; "
         "the document's record table names it a story's text record, and it was read as one."},
        {"the text's tag, one bit", 8, 0x202 ^ 0x1,
         "The story (record 1281) of a frame on spread 0 is damaged: the tag of its text (0x203) is not a story's; "
         "the document's record table names it a story's text record, and it was read as one."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        onePageSpread(b, ItemList, {Frame});
        Item frame;
        frame.id = Frame;
        frame.refersTo = 0x501;
        addItem(b, frame);
        const QByteArray text("Harbour lights at dusk.");
        b.longStoryText(TextList, StoryObject, {{0x501, text}});
        QByteArray document = b.build();
        const DocumentBuilder::Piece piece = b.layout().pieces.value(0x501).first();
        document.replace(int(DocumentBuilder::pageStart(piece.page) + piece.blockOffset + 4 + c.at), 4, b.u32(c.value));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("flipped.indd"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(document);
        f.close();
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.storyTexts, QStringList{QString::fromLatin1(text)});
        const QStringList log = logOf(report);
        EXPECT_EQ(log.filter(QStringLiteral("could not be read")), QStringList()) << lines(log);
        EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), 1) << lines(log);
    }
}

// A story of one text record stored in two pieces, a whole page and a slotted
// rest, whose whole page is zeroed: the record's tags are lost with it, and
// the parts the rest holds are found again by what they hold.
TEST_P(LostStoryStructure, TheRestOfATextRecordWhoseFirstPieceIsLostComesBack)
{
    QByteArray text;
    for (int i = 0; text.size() < 4600; ++i)
        text += "w" + QByteArray::number(i).rightJustified(4, '0') + ' ';
    DocumentBuilder b(GetParam());
    onePageSpread(b, ItemList, {Frame});
    Item frame;
    frame.id = Frame;
    frame.refersTo = 0x501;
    addItem(b, frame);
    b.longStoryText(TextList, StoryObject, {{0x501, text, DocumentBuilder::Shape::WholePageAndRest}});
    QByteArray document = b.build();
    const int page = b.layout().pieces.value(0x501).first().page;
    document.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                     QByteArray(DocumentBuilder::PageSize, '\0'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("first.indd"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(document);
    f.close();
    const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
    EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
    ASSERT_EQ(report.storyTexts.size(), 1);
    // The last part the rest holds whole (the record's parts hold 1000
    // characters each) comes back, and nothing of the lost page is made up.
    const QString story = report.storyTexts.first().trimmed();
    EXPECT_TRUE(QString::fromLatin1(text.trimmed()).endsWith(story.right(qMin(story.size(), 600))))
        << story.right(80).toStdString();
    EXPECT_GE(story.size(), 600);
    QStringList log;
    for (const QJsonValue &line : report.json.value(QStringLiteral("log")).toArray())
        log << line.toString();
    EXPECT_EQ(log.filter(QStringLiteral("record 1281")).filter(QStringLiteral("could not be read")).size(), 1)
        << lines(log);
}

// A document whose only page-offset page is zeroed (no older copy of the
// index): nothing can be rebuilt in place, and the log says why and that Raw
// Recovery salvages the text, as it does.
TEST_P(LostStoryStructure, AnIndexThatCannotBeReadSendsToRawRecovery)
{
    DocumentBuilder b(GetParam());
    onePageSpread(b, ItemList, {Frame});
    Item frame;
    frame.id = Frame;
    frame.refersTo = 0x501;
    addItem(b, frame);
    b.longStoryText(TextList, StoryObject, {{0x501, QByteArray("Harbour lights at dusk.")}});
    QByteArray document = b.build();
    ASSERT_EQ(b.layout().pageOffsetPages.size(), 1);
    const int page = b.layout().pageOffsetPages.first();
    document.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                     QByteArray(DocumentBuilder::PageSize, '\0'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.indd"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(document);
    f.close();
    const HeadlessRepair::Report preview = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
    QStringList log;
    for (const QJsonValue &line : preview.json.value(QStringLiteral("log")).toArray())
        log << line.toString();
    EXPECT_EQ(log.filter(QStringLiteral("Raw Recovery salvages the text and images the document's pages still hold."))
                  .size(),
              1)
        << lines(log);
    const HeadlessRepair::Report raw = HeadlessRepair::repair(RepairRun::Mode::Raw, path);
    EXPECT_EQ(raw.storyTexts.join(QString()).trimmed(), QStringLiteral("Harbour lights at dusk."));
}

// Two frames of one thread, as InDesign keeps them: each frame's record
// (0x227) names the record that ties the story's frames to it (0x228), which
// names the story frames record (0x23C) and the story object, and the thread
// of the two frames; the story frames record names it and the story object;
// the story object names its text list and, after its id list's ids, the
// record that ties its frames. Whatever of that is lost, the story comes
// back once, in the first frame, threaded on to the second.
TEST_P(LostStoryStructure, AStoryWhoseFramesRecordIsLostComesBackInItsThread)
{
    enum class Stored { OneBlock, TwoEntries, Split };
    constexpr quint32 Frame1 = 0x600, Frame2 = 0x601, Thread = 0x610, StoryFrames = 0x611;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228, ClassStoryFrames = 0x23C;
    const QByteArray first = QByteArray("First words. ").repeated(60), middle = QByteArray("Middle words. ").repeated(90),
                     last = QByteArray("Last words.");
    const char *const threadNote =
        "The record that ties the frames of a story to it (record 1552) of a frame on spread 0 could not be read: "
        "the story (record 1279), which %1, is rebuilt into the frame and threaded on through the 1 other frame "
        "whose records name the lost record, from the frame the story's first story frames record names, then in "
        "the order of their spreads and records (the order the lost record kept is not known).";
    const QString byObject = QString::fromLatin1(threadNote).arg(QStringLiteral("names the lost record"));
    const QString byFrames = QString::fromLatin1(threadNote).arg(
        QStringLiteral("the records of the frames it flows through name with the lost record"));
    const struct {
        const char *what;
        QList<quint32> lost; // records whose page is gone
        QList<quint32> zeroed; // records whose block reads as zeros
        QString note;        // the note of the lost thread record
        int notes;           // notes that say what could not be read
        QList<quint32> headerZeroed = {}; // records zeroed from their block's header on: the slot no longer matches
        // The record that ties the frames stored in two pieces (its first
        // record in the first): two block-info entries, or one block split
        // over two pages; its first piece zeroed: in place (a split block's
        // headers kept), with its header, or with its slot table entry (the
        // slot then leads to another record's block).
        Stored stored = Stored::OneBlock;
        QList<quint32> slotEntryZeroed = {};
    } cases[] = {
        {"nothing lost", {}, {}, QString(), 0},
        {"the record's page", {Thread}, {}, byObject, 1},
        {"the record, zeroed", {}, {Thread}, byObject, 1},
        {"the record's slot, zeroed with its header", {}, {}, byObject, 1, {Thread}},
        {"with the story object", {Thread, StoryObject}, {}, byFrames, 2},
        {"with the story object's slot", {Thread}, {}, byFrames, 2, {StoryObject}},
        {"with the story object and its list", {Thread, StoryObject, TextList}, {}, byFrames, 3},
        // The first frame's own record: the frame stands, and the record
        // that ties the frames lists it in its thread.
        {"the first frame's record", {Frame1}, {}, QString(), 1},
        {"the first frame's record, zeroed", {}, {Frame1}, QString(), 1},
        // Both on one page: the story frames record names the frame with the
        // lost record that ties the frames, and the story object names that.
        {"with the first frame's record", {Thread, Frame1}, {}, byObject, 2},
        {"in two pieces, nothing lost", {}, {}, QString(), 0, {}, Stored::TwoEntries},
        {"in two pieces, the first zeroed", {}, {Thread}, byObject, 1, {}, Stored::TwoEntries},
        {"in two pieces, the first zeroed with its header", {}, {}, byObject, 1, {Thread}, Stored::TwoEntries},
        {"in two pieces, the first zeroed with its slot entry", {}, {}, byObject, 1, {}, Stored::TwoEntries, {Thread}},
        {"split, nothing lost", {}, {}, QString(), 0, {}, Stored::Split},
        {"split, the first piece zeroed", {}, {Thread}, byObject, 1, {}, Stored::Split},
        {"split, zeroed with its slot entry", {}, {}, byObject, 1, {}, Stored::Split, {Thread}},
        {"the record zeroed with its slot entry", {}, {}, byObject, 1, {}, Stored::OneBlock, {Thread}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        twoFrames(b, Frame1, Frame2);
        for (const quint32 frame : {Frame1, Frame2})
            b.record(frame, ClassThreadFrame, b.tagged(0x220, b.u32(Thread) + b.u32(0)));
        const QByteArray threadFirst = b.tagged(0x2AB, b.u32(StoryFrames) + b.u32(StoryObject)),
                         threadRest = b.tagged(0x205, b.u32(StoryObject) + b.u32(2) + b.u32(Frame1) + b.u32(Frame2));
        if (c.stored == Stored::TwoEntries)
            b.multiPieceRecord(Thread, ClassStoryThread, {threadFirst, threadRest});
        else if (c.stored == Stored::Split)
            b.splitRecord(Thread, ClassStoryThread, threadFirst, threadRest);
        else
            b.record(Thread, ClassStoryThread, threadFirst + threadRest);
        b.record(StoryFrames, ClassStoryFrames,
                 b.tagged(0x262, b.u32(0x24E) + b.u32(Thread) + QByteArray(16, '\0') + b.u32(0x29F) + b.u32(16)
                                     + b.u32(StoryObject) + b.u32(Frame1) + QByteArray(8, '\0')));
        // The id list: six bytes, its first id (the text list), no further
        // ids, then the record that ties the story's frames.
        b.record(StoryObject, ClassStoryObject,
                 b.tagged(0x223, QByteArray(6, '\0') + b.u32(TextList) + b.u32(0) + b.u32(Thread)));
        b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x503, middle}, {0x502, last}});
        QByteArray document = b.build();
        for (const quint32 id : c.lost)
            losePage(b, document, id);
        for (const quint32 id : c.zeroed)
            b.zeroBlockContent(document, id);
        for (const quint32 id : c.headerZeroed)
            b.zeroBlockAndHeader(document, id);
        for (const quint32 id : c.slotEntryZeroed)
            b.zeroBlockAndSlotEntry(document, id);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QString text = QString::fromLatin1(first + middle + last);
        EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), QStringList{text});
        EXPECT_EQ(HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("threads")).toArray(),
                  (QJsonArray{QJsonArray{"Spread0TxtFrame0", "Spread0TxtFrame1"}}));
        const QStringList log = logOf(report);
        EXPECT_EQ(log.filter(QStringLiteral("not rebuilt")), QStringList()) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("refers to")), QStringList()) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("could not be read")).size(), c.notes) << lines(log);
        if (!c.note.isEmpty()) {
            EXPECT_EQ(log.filter(c.note).size(), 1) << lines(log);
        }
        if (c.lost.contains(Frame1) || c.zeroed.contains(Frame1)) {
            EXPECT_EQ(log.filter(QStringLiteral("The record of frame Spread0TxtFrame0 on spread 0 that ties it to its "
                                                "story (record 1536) could not be read: the frame is tied to its story "
                                                "again by "))
                          .size(),
                      1)
                << lines(log);
        }
    }
}

// Three frames of one thread, on one spread. The record that ties them lists
// them in order; where it is lost, the frame the story's first story frames
// record names is where the story starts (the thread's first frame may have
// been made after the others, or stand later in the page's list of items),
// and the others follow by their spreads and records. The story starts in
// that frame wherever the walk meets it, and the note counts the frames it
// threads.
TEST_P(LostStoryStructure, AThreadWhoseFramesRecordIsLostStartsWhereItsFramesStillTell)
{
    constexpr quint32 Thread = 0x610, StoryFrames = 0x611;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228, ClassStoryFrames = 0x23C;
    const QByteArray first = QByteArray("First words. ").repeated(60), middle = QByteArray("Middle words. ").repeated(90),
                     last = QByteArray("Last words.");
    const struct {
        const char *what;
        QList<quint32> thread; // the frames' records in thread order
        QList<quint32> walked; // those the spread lists items of, in the list's order
    } cases[] = {
        {"the thread's first frame made last", {0x602, 0x600, 0x601}, {0x600, 0x601, 0x602}},
        {"the walk meets the thread's last frame first", {0x600, 0x601, 0x602}, {0x602, 0x600, 0x601}},
        // The third frame's record names the lost record, but no spread
        // lists its item: it is not rebuilt, and the note does not count it.
        {"the last frame on no spread", {0x600, 0x601, 0x602}, {0x600, 0x601}},
    };
    // How the record that ties the frames is lost: its page gone, its block
    // zeroed, or its block zeroed with its header.
    enum class Loss { None, Page, Zeroed, ZeroedWithHeader };
    const struct {
        Loss loss;
        const char *what;
    } losses[] = {{Loss::None, ", nothing lost"},
                  {Loss::Page, ", its frames record's page lost"},
                  {Loss::Zeroed, ", its frames record zeroed"},
                  {Loss::ZeroedWithHeader, ", its frames record zeroed with its header"}};
    for (const auto &c : cases) {
        for (const auto &how : losses) {
            const bool lost = how.loss != Loss::None;
            SCOPED_TRACE(std::string(c.what) + how.what);
            DocumentBuilder b(GetParam());
            framesInAColumn(b, c.walked);
            QByteArray listed;
            for (const quint32 frame : c.thread) {
                b.record(frame, ClassThreadFrame, b.tagged(0x220, b.u32(Thread) + b.u32(0)));
                listed += b.u32(frame);
            }
            b.record(Thread, ClassStoryThread,
                     b.tagged(0x2AB, b.u32(StoryFrames) + b.u32(StoryObject))
                         + b.tagged(0x205, b.u32(StoryObject) + b.u32(3) + listed));
            // One story frames record per frame, made as the text reaches it.
            for (int k = 0; k < c.thread.size(); ++k)
                b.record(StoryFrames + quint32(k), ClassStoryFrames,
                         b.tagged(0x262, b.u32(0x24E) + b.u32(Thread) + QByteArray(16, '\0') + b.u32(0x29F) + b.u32(16)
                                             + b.u32(StoryObject) + b.u32(c.thread.at(k)) + QByteArray(8, '\0')));
            b.record(StoryObject, ClassStoryObject,
                     b.tagged(0x223, QByteArray(6, '\0') + b.u32(TextList) + b.u32(0) + b.u32(Thread)));
            b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x503, middle}, {0x502, last}});
            QByteArray document = b.build();
            if (how.loss == Loss::Page)
                losePage(b, document, Thread);
            else if (how.loss == Loss::Zeroed)
                b.zeroBlock(document, Thread);
            else if (how.loss == Loss::ZeroedWithHeader)
                b.zeroBlockAndHeader(document, Thread);
            const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
            EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
            EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), QStringList{QString::fromLatin1(first + middle + last)});
            // The frames are named in the order the walk meets them.
            QJsonArray thread;
            for (const quint32 frame : c.thread)
                if (c.walked.contains(frame))
                    thread << QStringLiteral("Spread0TxtFrame%1").arg(c.walked.indexOf(frame));
            EXPECT_EQ(HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("threads")).toArray(),
                      QJsonArray{thread});
            const QStringList log = logOf(report);
            // Only the note on the lost record names the frame not rebuilt.
            EXPECT_EQ(log.filter(QStringLiteral("not rebuilt")).size(), lost && c.walked.size() < 3 ? 1 : 0)
                << lines(log);
            EXPECT_EQ(log.filter(QStringLiteral("could not be read")).size(), lost ? 1 : 0) << lines(log);
            if (lost) {
                const QString note = QStringLiteral(
                    "The record that ties the frames of a story to it (record 1552) of a frame on spread 0 could not be "
                    "read: the story (record 1279), which names the lost record, is rebuilt into the frame and "
                    "threaded on through the %1 whose records name the lost record, from the frame the story's first "
                    "story frames record names, then in the order of their spreads and records (the order the lost "
                    "record kept is not known).%2")
                    .arg(c.walked.size() == 3 ? QStringLiteral("2 other frames") : QStringLiteral("1 other frame"),
                         c.walked.size() == 3 ? QString()
                                              : QStringLiteral(" The records of 1 other frame name it too; that "
                                                               "frame was not rebuilt."));
                EXPECT_EQ(log.filter(QStringLiteral("(record 1552)")), QStringList{note}) << lines(log);
            }
        }
    }
}

// Two story objects may stand for the same lost record that ties frames to
// their story: the record names neither any more, so the story frames
// records, which name the story they hold, decide by their count; where as
// many name each, the story object made first (the lower record) is taken.
// The other story's text does not go into the frames; the note says how the
// records split and where the other story's text went.
TEST_P(LostStoryStructure, TwoStoryObjectsForOneLostFramesRecordAreToldApartByTheFrames)
{
    constexpr quint32 Frame1 = 0x600, Frame2 = 0x601, Thread = 0x610;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228, ClassStoryFrames = 0x23C;
    const QByteArray first = QByteArray("First words. ").repeated(60), last = QByteArray("Last words."),
                     other = QByteArray("Other lines. ").repeated(20);
    const struct {
        const char *what;
        quint32 other;          // the other story object (its text list and record follow it)
        bool objectsNameIt;     // both story objects' id lists name the lost record
        QList<quint32> frameVotes; // the story object each story frames record names
        bool otherFramed;          // a third frame's own thread holds the other story
        const char *which;         // the note: how many name the story rebuilt
        const char *others;        // the note: what the others name (%1: the other story object)
    } cases[] = {
        {"both name it, a copy made before it, most frames records name the story", 0x4F0, true,
         {StoryObject, 0x4F0, StoryObject}, false, "2 of the 3 records of the frames that name the lost record name with it",
         "1 names story record %1 instead, whose text no rebuilt frame holds: the notes on the stories no rebuilt "
         "frame holds say where it stands."},
        {"neither names it, one frames record names each", 0x520, false, {0x520, StoryObject}, false,
         "1 of the 2 records of the frames that name the lost record names with it (as many name another story; of "
         "the stories named most, its record id is the lowest)",
         "1 names story record %1 instead, whose text no rebuilt frame holds: the notes on the stories no rebuilt "
         "frame holds say where it stands."},
        {"most frames records name the story, the other has a frame of its own", 0x4F0, true,
         {StoryObject, 0x4F0, StoryObject}, true, "2 of the 3 records of the frames that name the lost record name with it",
         "1 names story record %1 instead, whose text is rebuilt in another frame."},
        {"most name the story, the others five story objects, four of them without text", 0x4F0, true,
         {StoryObject, 0x530, StoryObject, 0x4F0, 0x533, StoryObject, 0x531, 0x532}, false,
         "3 of the 8 records of the frames that name the lost record name with it",
         "1 names story record %1 instead, whose text no rebuilt frame holds: the notes on the stories no rebuilt "
         "frame holds say where it stands; 1 names story record 1328 instead, which no text record of the document names: it had no text to "
         "rebuild; 1 names story record 1329 instead, which no text record of the document names: it had no text to "
         "rebuild; 2 more name 2 other stories."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        if (c.otherFramed) {
            // The two frames of the lost record's thread, then a frame whose
            // own thread names the other story object.
            constexpr quint32 Frame3 = 0x602, OtherThread = 0x620;
            onePageSpread(b, ItemList, {Frame, 0x401, 0x402});
            const quint32 refers[] = {Frame1, Frame2, Frame3};
            for (int k = 0; k < 3; ++k) {
                Item item;
                item.id = Frame + quint32(k);
                item.y1 = 60 * k;
                item.y2 = 60 * k + 50;
                item.refersTo = refers[k];
                addItem(b, item);
            }
            b.record(Frame3, ClassThreadFrame, b.tagged(0x220, b.u32(OtherThread) + b.u32(0)));
            b.record(OtherThread, ClassStoryThread, b.tagged(0x205, b.u32(c.other) + b.u32(1) + b.u32(Frame3)));
        } else {
            twoFrames(b, Frame1, Frame2);
        }
        for (const quint32 frame : {Frame1, Frame2})
            b.record(frame, ClassThreadFrame, b.tagged(0x220, b.u32(Thread) + b.u32(0)));
        b.record(Thread, ClassStoryThread,
                 b.tagged(0x2AB, b.u32(Thread + 1) + b.u32(StoryObject))
                     + b.tagged(0x205, b.u32(StoryObject) + b.u32(2) + b.u32(Frame1) + b.u32(Frame2)));
        for (int k = 0; k < c.frameVotes.size(); ++k)
            b.record(Thread + 1 + quint32(k), ClassStoryFrames,
                     b.tagged(0x262, b.u32(0x24E) + b.u32(Thread) + QByteArray(16, '\0') + b.u32(0x29F) + b.u32(16)
                                         + b.u32(c.frameVotes.at(k)) + b.u32(Frame1) + QByteArray(8, '\0')));
        for (const auto &object : {qMakePair(c.other, c.other + 1), qMakePair(StoryObject, TextList)}) {
            // The id list: six bytes, its first id (the text list), no
            // further ids, then (where it names it) the lost record.
            b.record(object.first, ClassStoryObject,
                     b.tagged(0x223, QByteArray(6, '\0') + b.u32(object.second) + b.u32(0)
                                         + b.u32(c.objectsNameIt ? Thread : 0)));
        }
        // The other story objects the frames' records name hold no text.
        QSet<quint32> bare;
        for (const quint32 named : c.frameVotes)
            if (named != StoryObject && named != c.other && !bare.contains(named)) {
                bare.insert(named);
                b.record(named, ClassStoryObject, b.tagged(0x223, QByteArray(6, '\0') + b.u32(0) + b.u32(0) + b.u32(0)));
            }
        b.longStoryText(c.other + 1, c.other, {{c.other + 2, other}});
        b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x502, last}});
        QByteArray document = b.build();
        losePage(b, document, Thread);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), QStringList{QString::fromLatin1(first + last)});
        // The other story stands in its own frame, or in a frame of its own.
        EXPECT_EQ(report.storyTexts.filter(QStringLiteral("Other")), QStringList{QString::fromLatin1(other)});
        EXPECT_EQ(HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("threads")).toArray(),
                  (QJsonArray{QJsonArray{"Spread0TxtFrame0", "Spread0TxtFrame1"}}));
        const QStringList log = logOf(report);
        EXPECT_EQ(log.filter(QStringLiteral("could not be read: the story (record %1)").arg(StoryObject)).size(), 1)
            << lines(log);
        // The note says how many of the frames' records named the story
        // rebuilt, and what became of the story the other one named.
        EXPECT_EQ(log.filter(QStringLiteral("the story (record %1), which %2, is rebuilt into the frame")
                                 .arg(StoryObject)
                                 .arg(QLatin1String(c.which)))
                      .size(),
                  1)
            << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("(the order the lost record kept is not known). Of those records, ")
                             + QString::fromLatin1(c.others).arg(c.other))
                      .size(),
                  1)
            << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("A story of the document that no rebuilt frame holds is rebuilt in a frame "
                                            "of its own, UnframedStory")).filter(QStringLiteral("\"Other lines.")).size(),
                  c.otherFramed ? 0 : 1)
            << lines(log);
    }
}

// Two frames that are no thread name one lost list or story object: the
// story goes into the first, once; the second stays empty and is named.
TEST_P(LostStoryStructure, AStoryTwoFramesNameGoesIntoTheFirstOnce)
{
    const QByteArray text = QByteArray("Harbour lights at dusk. ").repeated(20);
    for (const quint32 lost : {TextList, StoryObject}) {
        SCOPED_TRACE(lost);
        DocumentBuilder b(GetParam());
        twoFrames(b, lost, lost);
        b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
        b.longStoryText(TextList, StoryObject, {{0x501, text}});
        QByteArray document = b.build();
        losePage(b, document, lost);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.storyTexts.filter(QStringLiteral("Harbour")), QStringList{QString::fromLatin1(text)});
        const QStringList log = logOf(report);
        EXPECT_EQ(log.filter(QStringLiteral("could not be read: ")).size(), 1) << lines(log);
        const QString which = lost == TextList ? QStringLiteral("list of text records") : QStringLiteral("story object");
        EXPECT_EQ(log.filter(QStringLiteral("Frame Spread0TxtFrame1 on spread 0 names the story whose %1 (record %2) "
                                            "could not be read, and which frame Spread0TxtFrame0 on spread 0 already "
                                            "holds: the story is rebuilt once, in that frame, and frame "
                                            "Spread0TxtFrame1 is left empty.")
                                 .arg(which)
                                 .arg(lost))
                      .size(),
                  1)
            << lines(log);
    }
}

// A story whose text records' words pass over one of them: the record before
// it names the one after it as its next, and that one names it back. A second
// frame's story record names the same story object. The first frame's walk
// writes the story as its words chain it, and the record passed over is left
// unwritten. It is not read into the second frame with the rest of the chain
// after it (that text is written already, and would come back twice): its
// text is named with the stories not rebuilt.
TEST_P(LostStoryStructure, ARecordTheChainPassesOverIsNamedNotReadWithTheTextAfterIt)
{
    constexpr quint32 FrameA = 0x600, FrameB = 0x601, RecordA = 0x610, RecordB = 0x611;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228;
    const QByteArray first = QByteArray("First words. ").repeated(60), middle = QByteArray("Middle words. ").repeated(90),
                     last = QByteArray("Last words.");
    DocumentBuilder b(GetParam());
    twoFrames(b, FrameA, FrameB);
    b.record(FrameA, ClassThreadFrame, b.tagged(0x220, b.u32(RecordA) + b.u32(0)));
    b.record(FrameB, ClassThreadFrame, b.tagged(0x220, b.u32(RecordB) + b.u32(0)));
    b.record(RecordA, ClassStoryThread,
             b.tagged(0x2AB, b.u32(StoryObject) + b.u32(StoryObject))
                 + b.tagged(0x205, b.u32(StoryObject) + b.u32(1) + b.u32(FrameA)));
    b.record(RecordB, ClassStoryThread, b.tagged(0x205, b.u32(StoryObject) + b.u32(1) + b.u32(FrameB)));
    b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
    b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x503, middle}, {0x502, last}});
    QByteArray document = b.build();
    // The last words of each record: its characters, the record before it
    // and the one after it.
    const auto rechain = [&](const QByteArray &words, int word, quint32 id) {
        const int at = document.indexOf(words);
        ASSERT_GE(at, 0);
        document.replace(at + 4 * word, 4, b.u32(id));
    };
    rechain(b.u32(quint32(first.size())) + b.u32(0) + b.u32(0x503), 2, 0x502);
    rechain(b.u32(quint32(last.size())) + b.u32(0x503) + b.u32(0), 1, 0x501);
    const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
    EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
    const QStringList log = logOf(report);
    // The record passed over goes into the frame of the story that stands
    // empty, as read (its formats go with the story the chain read).
    EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")),
              (QStringList{QString::fromLatin1(first + last), QString::fromLatin1(middle)}))
        << lines(log);
    EXPECT_EQ(log.filter(QStringLiteral("could not be reached from the frame")), QStringList()) << lines(log);
    EXPECT_EQ(log.filter(QStringLiteral("its text, \"Middle words. Middle words. Middle words. Middle words....\" "
                                        "(1260 characters), is written into that frame (Spread0TxtFrame1) as plain "
                                        "text."))
                  .size(),
              1)
        << lines(log);
}

// Two records that tie the frames of one story to it (one left over from an
// earlier save), each naming the thread of the two frames and the story
// object, which is lost; each frame's record names one of them. The first
// frame's walk makes the thread known and rebuilds the story from the lists
// that name its object; the second's reaches the lost object again through
// the other record, finds it rebuilt into the first frame of its own thread,
// and the story flows on into it: the second frame is not left empty.
TEST_P(LostStoryStructure, AStoryTwoRecordsTieToTheSameThreadComesBackOnceAndFlowsOn)
{
    constexpr quint32 FrameA = 0x600, FrameB = 0x601, RecordA = 0x610, RecordB = 0x611;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228;
    const QByteArray first = QByteArray("First words. ").repeated(60), last = QByteArray("Last words.");
    DocumentBuilder b(GetParam());
    twoFrames(b, FrameA, FrameB);
    b.record(FrameA, ClassThreadFrame, b.tagged(0x220, b.u32(RecordA) + b.u32(0)));
    b.record(FrameB, ClassThreadFrame, b.tagged(0x220, b.u32(RecordB) + b.u32(0)));
    for (const quint32 record : {RecordA, RecordB})
        b.record(record, ClassStoryThread,
                 b.tagged(0x205, b.u32(StoryObject) + b.u32(2) + b.u32(FrameA) + b.u32(FrameB))
                     + b.tagged(0x2AB, b.u32(StoryObject) + b.u32(StoryObject)));
    b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
    b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x502, last}});
    QByteArray document = b.build();
    losePage(b, document, StoryObject);
    const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
    EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
    const QStringList log = logOf(report);
    EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), QStringList{QString::fromLatin1(first + last)})
        << lines(log);
    EXPECT_EQ(HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("threads")).toArray(),
              (QJsonArray{QJsonArray{"Spread0TxtFrame0", "Spread0TxtFrame1"}}));
    EXPECT_EQ(log.filter(QStringLiteral("left empty")), QStringList()) << lines(log);
    EXPECT_EQ(log.filter(QStringLiteral("The story object (record 1279)")).size(), 1) << lines(log);
}

// Two records that tie the frames of one story to it, each naming the
// thread's three frames and the story object; the second frame's record names
// one, the third frame's the other. The thread's first frame stands on no
// spread. The walk that reads the thread second finds its first frame known
// and writes the story into its own frame; the first standing frame takes the
// story from there once threaded, and is not given it again, whichever frame
// the walk meets first.
TEST_P(LostStoryStructure, AThreadWhoseFirstFrameIsNotRebuiltTakesAStoryItsOtherFrameWroteOnce)
{
    constexpr quint32 Head = 0x600, Second = 0x601, Third = 0x602, RecordA = 0x610, RecordB = 0x611;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228;
    const QByteArray first = QByteArray("First words. ").repeated(60), last = QByteArray("Last words.");
    for (const bool secondFirst : {true, false}) {
        SCOPED_TRACE(secondFirst ? "the walk meets the second frame first" : "the walk meets the third frame first");
        DocumentBuilder b(GetParam());
        const QList<quint32> walked = secondFirst ? QList<quint32>{Second, Third} : QList<quint32>{Third, Second};
        framesInAColumn(b, walked);
        b.record(Head, ClassThreadFrame, b.tagged(0x220, b.u32(RecordA) + b.u32(0)));
        b.record(Second, ClassThreadFrame, b.tagged(0x220, b.u32(RecordA) + b.u32(0)));
        b.record(Third, ClassThreadFrame, b.tagged(0x220, b.u32(RecordB) + b.u32(0)));
        for (const quint32 record : {RecordA, RecordB})
            b.record(record, ClassStoryThread,
                     b.tagged(0x2AB, b.u32(StoryObject) + b.u32(StoryObject))
                         + b.tagged(0x205, b.u32(StoryObject) + b.u32(3) + b.u32(Head) + b.u32(Second) + b.u32(Third)));
        b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
        b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x502, last}});
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, b.build());
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QStringList log = logOf(report);
        EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), QStringList{QString::fromLatin1(first + last)})
            << lines(log);
        EXPECT_EQ(HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("threads")).toArray(),
                  (QJsonArray{QJsonArray{QStringLiteral("Spread0TxtFrame%1").arg(walked.indexOf(Second)),
                                         QStringLiteral("Spread0TxtFrame%1").arg(walked.indexOf(Third))}}));
    }
}

// A thread the document still holds (its record names the first two frames)
// and a lost record that ties the second and a third frame to the same story
// (one left over from an earlier save). The second frame continues the held
// thread; the lost record does not give it the story a second time, in
// whichever order its frames are listed, and the third frame, which only the
// lost record names, is named in the note and stays empty.
TEST_P(LostStoryStructure, AFrameAHeldThreadContinuesIsNotGivenItsStoryAgainByALostRecord)
{
    constexpr quint32 FrameA = 0x600, FrameB = 0x601, FrameC = 0x602, Held = 0x610, Lost = 0x612, StoryFrames = 0x620;
    constexpr quint32 ClassThreadFrame = 0x227, ClassStoryThread = 0x228, ClassStoryFrames = 0x23C;
    const QByteArray first = QByteArray("First words. ").repeated(60), last = QByteArray("Last words.");
    for (const quint32 head : {FrameB, FrameC}) {
        SCOPED_TRACE(head == FrameB ? "the lost record lists the held thread's frame first"
                                    : "the lost record lists the other frame first");
        DocumentBuilder b(GetParam());
        const QList<quint32> frames{FrameA, FrameB, FrameC};
        framesInAColumn(b, frames);
        b.record(FrameA, ClassThreadFrame, b.tagged(0x220, b.u32(Held) + b.u32(0)));
        b.record(FrameB, ClassThreadFrame, b.tagged(0x220, b.u32(Lost) + b.u32(0)));
        b.record(FrameC, ClassThreadFrame, b.tagged(0x220, b.u32(Lost) + b.u32(0)));
        b.record(Held, ClassStoryThread,
                 b.tagged(0x2AB, b.u32(StoryObject) + b.u32(StoryObject))
                     + b.tagged(0x205, b.u32(StoryObject) + b.u32(2) + b.u32(FrameA) + b.u32(FrameB)));
        b.record(Lost, ClassStoryThread,
                 b.tagged(0x2AB, b.u32(StoryFrames) + b.u32(StoryObject))
                     + b.tagged(0x205, b.u32(StoryObject) + b.u32(2) + b.u32(head) + b.u32(head == FrameB ? FrameC : FrameB)));
        b.record(StoryFrames, ClassStoryFrames,
                 b.tagged(0x262, b.u32(0x24E) + b.u32(Lost) + QByteArray(16, '\0') + b.u32(0x29F) + b.u32(16)
                                     + b.u32(StoryObject) + b.u32(head) + QByteArray(8, '\0')));
        b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
        b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x502, last}});
        QByteArray document = b.build();
        losePage(b, document, Lost);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QStringList log = logOf(report);
        EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), QStringList{QString::fromLatin1(first + last)})
            << lines(log);
        EXPECT_EQ(HeadlessRepair::summarizeDocument(report.document).value(QStringLiteral("threads")).toArray(),
                  (QJsonArray{QJsonArray{"Spread0TxtFrame0", "Spread0TxtFrame1"}}));
        EXPECT_EQ(log.filter(QStringLiteral("(record 1554)")),
                  QStringList{QStringLiteral(
                      "The record that ties the frames of a story to it (record 1554) of frame Spread0TxtFrame1 on "
                      "spread 0 could not be read: the frame continues the thread of frame record 1536, which the "
                      "document still holds, and is not given the story again. The records of 1 other frame name the "
                      "lost record too; that frame is given no text of its own: the story is rebuilt once.")})
            << lines(log);
    }
}

// What the reading of a lost structure decides, each shown by a document
// where deciding otherwise loses or misplaces text.
TEST_P(LostStoryStructure, WhatALostStructureIsRebuiltFrom)
{
    const QByteArray alpha = QByteArray("Alpha words. ").repeated(30), beta = QByteArray("Beta words. ").repeated(30),
                     gamma = QByteArray("Gamma words.");
    const QString lost1279 = QStringLiteral("refers to record 1279, which could not be read");
    struct Case {
        const char *what;
        std::function<void(DocumentBuilder &)> build;
        std::function<void(const DocumentBuilder &, QByteArray &)> damage;
        QStringList texts;  // the rebuilt stories that hold words
        QString note;       // a note the log holds
    };
    const Case cases[] = {
        // The lists of a lost story object are those that name it: the
        // first text list of the document names another story.
        {"the list that names the story object",
         [&](DocumentBuilder &b) {
             b.record(0x4F0, ClassStoryObject, b.tagged(0x210, b.u32(0x4F1)));
             b.longStoryText(0x4F1, 0x4F0, {{0x4F2, alpha}});
             b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
             b.longStoryText(TextList, StoryObject, {{0x501, beta}});
         },
         [](const DocumentBuilder &b, QByteArray &d) { losePage(b, d, StoryObject); },
         // The other story, which no frame holds, stands in a frame of its own.
         {QString::fromLatin1(beta), QString::fromLatin1(alpha)},
         QStringLiteral("its story is rebuilt into the frame from the lists that name it (1 record 1280)")},
        // Of two text lists that name the lost story object, the first of
        // the record table is its own: a list after it that names the
        // same object (one left over from an earlier save) brings nothing
        // to it: its text stands in a frame of its own.
        {"the first list that names the story object",
         [&](DocumentBuilder &b) {
             b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
             b.longStoryText(TextList, StoryObject, {{0x501, beta}});
             b.longStoryText(0x510, StoryObject, {{0x511, gamma}});
         },
         [](const DocumentBuilder &b, QByteArray &d) { losePage(b, d, StoryObject); },
         {QString::fromLatin1(beta), QString::fromLatin1(gamma)},
         QStringLiteral("its story is rebuilt into the frame from the lists that name it (1 record 1280)")},
        // A lost story object whose text no list names, lost or not (its
        // paragraph list names it; the text list before it is another's):
        // nothing is rebuilt from the paragraph list alone into the frame,
        // which names the record it could not read; the other story's text
        // stands in a frame of its own.
        {"no text list",
         [&](DocumentBuilder &b) {
             b.longStoryText(0x4F1, 0x4F0, {{0x4F2, alpha}});
             b.record(StoryObject, ClassStoryObject, b.tagged(0x211, b.u32(0x4FE)));
             b.record(0x4FE, 0x236, b.tagged(0x211, b.u32(0) + b.u32(StoryObject)));
         },
         [](const DocumentBuilder &b, QByteArray &d) { losePage(b, d, StoryObject); },
         {QString::fromLatin1(alpha)},
         lost1279},
        // A lost list whose text records' words make two heads (the third
        // record's word of the one before it is damaged to 0): the chain
        // starts at the first head of the record table, and goes on by the
        // records' words.
        {"the first head of a broken chain",
         [&](DocumentBuilder &b) {
             b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
             b.longStoryText(TextList, StoryObject, {{0x501, alpha}, {0x503, beta}, {0x502, gamma}});
         },
         [&](const DocumentBuilder &b, QByteArray &d) {
             losePage(b, d, TextList);
             // The last words of record 0x502: its characters, the record
             // before it (0x503) and after it (none).
             const QByteArray words = b.u32(quint32(gamma.size())) + b.u32(0x503) + b.u32(0);
             const int at = d.indexOf(words);
             ASSERT_GE(at, 0);
             d.replace(at + 4, 4, b.u32(0));
         },
         {QString::fromLatin1(alpha + beta + gamma)},
         QStringLiteral("their chain breaks where a record of it is lost")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        onePageSpread(b, ItemList, {Frame});
        Item frame;
        frame.id = Frame;
        frame.refersTo = StoryObject;
        addItem(b, frame);
        c.build(b);
        QByteArray document = b.build();
        c.damage(b, document);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.storyTexts.filter(QStringLiteral("words")), c.texts);
        const QStringList log = logOf(report);
        EXPECT_EQ(log.filter(c.note).size(), 1) << lines(log);
    }
}

// A story with a hyperlink, as InDesign keeps it: the story object lists its
// text list and the record of its hyperlinks, which names the story object
// back and the story's table of text sources. Its story object lost, the
// story is rebuilt from its lists and the record of its hyperlinks is found
// by the story it names: the hyperlink is made on the characters it covers,
// as in the whole document. That record lost too, the table that names it as
// its own is read in its place, after the story's text (whose list may be
// lost as well); the table lost too, or the record naming another story, the
// hyperlink is named, not made.
TEST_P(LostStoryStructure, AStoryWhoseObjectIsLostKeepsItsHyperlinksOnTheirText)
{
    constexpr quint32 Hyperlinks = 0x510, SourceTable = 0x511, Source = 0x520, Link = 0x521, Url = 0x522,
                      OtherStory = 0x530;
    const QByteArray text("Visit the site today and stay a while.");
    const auto counted = [](const DocumentBuilder &b, const QByteArray &s) {
        return b.u16(quint16(s.size())) + QByteArray(2, '\0') + s;
    };
    const struct {
        const char *what;
        QList<quint32> lost;
        bool named;         // the record of the hyperlinks names this story (not another)
        bool made;          // the hyperlink is made on "site"
        const char *note;   // a note the log holds
    } cases[] = {
        {"nothing lost", {}, true, true, nullptr},
        {"the story object", {StoryObject}, true, true,
         "its story is rebuilt into the frame from the lists that name it (1 record 1280), its hyperlinks and "
         "cross-references from the record that names it with their table of text sources (record 1296)"},
        {"the story object and the record of its hyperlinks", {StoryObject, Hyperlinks}, true, true,
         "its hyperlinks and cross-references from their table of text sources (record 1297), which names the "
         "record of the story's hyperlinks (record 1296), the first after it in the record table, which could not be "
         "read either"},
        {"the story object, its text list and the record of its hyperlinks", {StoryObject, TextList, Hyperlinks}, true,
         true, "their table of text sources (record 1297)"},
        {"the story object, the record of its hyperlinks and their table", {StoryObject, Hyperlinks, SourceTable}, true,
         false, "which says where the text of a story's hyperlinks lies, could not be read"},
        {"the story object, the record of the hyperlinks naming another", {StoryObject}, false, false,
         "is named by no record of a story that could be read, so the text it covers is not known"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        onePageSpread(b, ItemList, {Frame});
        Item frame;
        frame.id = Frame;
        frame.refersTo = StoryObject;
        frame.x2 = 400;
        addItem(b, frame);
        // The id list: six bytes, the text list, one more id (the record of
        // the hyperlinks) and the word after the ids.
        b.record(StoryObject, ClassStoryObject,
                 b.tagged(0x223, QByteArray(6, '\0') + b.u32(TextList) + b.u32(1) + b.u32(Hyperlinks) + b.u32(0)));
        b.longStoryText(TextList, StoryObject, {{0x501, text}});
        b.record(Hyperlinks, 0xCA1C,
                 b.tagged(0xCADE, b.u32(c.named ? StoryObject : OtherStory)) + b.tagged(0x16126, b.u32(SourceTable)));
        // One source: "site", characters 10 to 13 of the story; the table
        // names the record of the hyperlinks as its own.
        const QByteArray entry = b.u32(51742) + QByteArray(6, '\0') + b.u32(51940) + QByteArray(10, '\0') + b.u32(0)
            + QByteArray(4, '\0') + b.u32(1) + QByteArray(16, '\0') + b.u32(10) + b.u32(4) + b.u32(Source)
            + QByteArray(4, '\0');
        b.record(SourceTable, 0x1610A,
                 b.tagged(0x16127, QByteArray(8, '\0') + b.u32(Hyperlinks) + QByteArray(4, '\0') + b.u32(1) + b.u32(2)
                                       + b.u32(1) + entry));
        b.record(Source, 0x13502, b.tagged(0x13504, QByteArray(2, '\0') + b.u32(Link)));
        b.record(Link, 0x13501,
                 b.tagged(0x13566, QByteArray(3, '\0') + counted(b, "http://example.org/"))
                     + b.tagged(0x13502, QByteArray(4, '\0') + b.u32(65536) + b.u32(0) + b.u32(2002)
                                             + QByteArray(4, '\0') + b.u32(79105) + QByteArray(3, '\0')
                                             + counted(b, "Site")));
        b.record(Url, 0x13506, b.tagged(0x13527, QByteArray(12, '\0') + b.u32(1)));
        QByteArray document = b.build();
        for (const quint32 lost : c.lost)
            losePage(b, document, lost);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.storyTexts, QStringList{QString::fromLatin1(text)});
        const QJsonArray links = hyperlinkList(report.document);
        const QStringList log = logOf(report);
        if (c.made) {
            ASSERT_EQ(links.size(), 1) << lines(log);
            EXPECT_EQ(links.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Site"));
            EXPECT_EQ(links.at(0).toObject().value(QStringLiteral("source_text")).toString(), QStringLiteral("site"));
            // The lost record of the hyperlinks is named by the story object's note alone.
            EXPECT_EQ(log.filter(QStringLiteral("1296, which could not be read")), QStringList()) << lines(log);
        } else {
            EXPECT_EQ(links.size(), 0) << lines(log);
        }
        if (c.note) {
            EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), 1) << lines(log);
        }
    }
}

// A story that holds a table, as InDesign keeps it: the story object names
// its lists (anchored objects, text lengths, text) and the table; the
// anchored objects' record places the table's anchor in the main text, the
// lengths give the main text's and each cell's text, and the text record
// holds the main text and then the cells' texts. Whatever of its structure
// is lost, the table comes back at its anchor with each cell's text in its
// cell, and no cell's text comes back as running text.
TEST_P(LostStoryStructure, AStoryWhoseStructureIsLostKeepsItsTablesAndTheirCells)
{
    constexpr quint32 ObjectsList = 0x510, Objects = 0x511, LengthsList = 0x512, Lengths = 0x513, Anchor = 0x514,
                      Table = 0x515, ClassTable = 0xB651;
    const QByteArray before("Harbour survey results.\r"), after("Fisheries data follow.\r");
    const QByteArray main = before + char(0x16) + char(0x17) + after;
    const QList<QByteArray> cells{"North reef\r", "South reef\r", "Mangrove coast\r", "Outer channel\r"};
    const struct {
        const char *what;
        QList<quint32> zeroed; // records whose blocks read as zeros
        QList<quint32> gone;   // records whose pages are gone
        int notes;             // notes of what could not be read
    } cases[] = {
        {"nothing lost", {}, {}, 0},
        {"the story object, zeroed", {StoryObject}, {}, 1},
        // As on one page: the lists are those that follow the story object
        // in the record table, and the records of their chains name them.
        {"the story object and its lists", {}, {StoryObject, ObjectsList, LengthsList, TextList}, 2},
        // The story object read, a list of it lost: the records of that
        // list's chain name it, and the first is read in its place.
        {"the list of its anchored objects", {}, {ObjectsList}, 1},
        {"the list of its text lengths", {}, {LengthsList}, 1},
        {"both those lists, as on one page", {}, {ObjectsList, LengthsList}, 2},
        {"both those lists, zeroed", {ObjectsList, LengthsList}, {}, 2},
        // The record of its anchored objects written over with zeros: lost
        // as one whose page is gone, not read as anchoring nothing (which
        // dropped the table and its cells' texts in silence). The lengths
        // still name the table, which goes to the one table character no
        // object holds.
        {"the record of its anchored objects, zeroed", {Objects}, {}, 1},
        // The record of its text lengths written over with zeros: the
        // anchored objects name the table, and its cells keep their texts.
        {"the record of its text lengths, zeroed", {Lengths}, {}, 1},
        // The story object read, its lists lost: each list's chain is read
        // from the records that name it, once, and each lost list named.
        {"its lists", {}, {ObjectsList, LengthsList, TextList}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        aFrameOfAStoryWithItsLists(b, ObjectsList, LengthsList);
        const auto length = [&](quint32 n) { return b.u32(4) + b.u32(n); };
        b.record(Objects, 0xCA13,
                 b.tagged(0x262, b.u32(0x209) + b.u32(ObjectsList) + b.u16(3) + length(quint32(before.size()))
                                     + b.u32(14) + QByteArray(6, '\0') + b.u32(ClassTable) + b.u32(Anchor)
                                     + length(quint32(main.size() - before.size() - 1)) + b.u32(quint32(main.size()))
                                     + b.u32(0) + b.u32(0)));
        b.record(ObjectsList, 0x208,
                 b.tagged(0x20E, b.u32(Objects) + b.u32(StoryObject))
                     + b.tagged(0x261, b.u16(1) + b.u32(quint32(main.size())) + b.u32(Objects)));
        b.record(Anchor, 0x610, b.tagged(0x11613, b.u32(Table)));
        b.record(Table, ClassTable, b.tagged(46600, b.u32(2) + b.u32(2) + b.u32(0) + b.u32(0) + b.u32(0)));
        QList<DocumentBuilder::Length> lengths{{quint32(main.size()), StoryObject, 0}};
        QByteArray stored = main;
        for (int k = 0; k < cells.size(); ++k) {
            lengths.append({quint32(cells.at(k).size()), Table, quint32(k)});
            stored += cells.at(k);
        }
        b.lengthChain(LengthsList, StoryObject, {Lengths}, {lengths});
        b.longStoryText(TextList, StoryObject, {{0x501, stored}});
        QByteArray document = b.build();
        for (const quint32 id : c.zeroed)
            b.zeroBlock(document, id);
        for (const quint32 id : c.gone)
            losePage(b, document, id);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QStringList log = logOf(report);
        const QJsonArray tables = tableList(report.document);
        ASSERT_EQ(tables.size(), 1) << lines(log);
        const QJsonObject table = tables.first().toObject();
        EXPECT_EQ(table.value(QStringLiteral("position")).toInt(), before.size());
        QJsonArray texts;
        for (const QByteArray &cell : cells)
            texts.append(QString::fromLatin1(cell.chopped(1)));
        EXPECT_EQ(table.value(QStringLiteral("cells")).toArray(), texts) << lines(log);
        ASSERT_EQ(report.storyTexts.size(), 1);
        for (const QByteArray &cell : cells)
            EXPECT_FALSE(report.storyTexts.first().contains(QString::fromLatin1(cell.chopped(1))))
                << report.storyTexts.first().toStdString();
        EXPECT_EQ(log.filter(QStringLiteral("could not be read")).size(), c.notes) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("not rebuilt")), QStringList()) << lines(log);
    }
}

// A story whose text lengths are lost, so that its main text and its cells'
// texts cannot be told apart by them: every cell's text is at least one
// paragraph and the cells' texts end the story, so only the last paragraphs,
// one for each cell, must be cells' texts. What may be the story's own text
// (here its reference list after its last table) stays in the story;
// what must be cells goes to the cells, or, where which is whose cannot be
// told, stays in the story too, named. No text read is only in a note. The
// table's anchor is
// found again where the record of the anchored objects was lost with the
// lengths (the anchor's record names that record, and the table), and a
// table nested in a cell is told by its anchor lying in the cells' texts.
TEST_P(LostStoryStructure, WithItsTextLengthsLostAStoryKeepsItsMainTextAndItsTablesTheirCells)
{
    constexpr quint32 ObjectsList = 0x510, Objects = 0x511, LengthsList = 0x512, Lengths = 0x513, Anchor = 0x514,
                      Table = 0x515, NestedAnchor = 0x516, Nested = 0x517, ClassTable = 0xB651,
                      ClassTableRecord = 0xB608;
    const QByteArray before("Harbour survey results.\r"), after("Fisheries data follow.\r");
    const QByteArray references("References.\rSmith, J. (2001) Reef surveys of the coast.\r");
    const struct {
        const char *what;
        bool references;          // the story's text goes on after the paragraph of its table
        bool nested;              // the table's second cell holds a 1 x 2 table
        QList<quint32> gone;      // records whose pages are gone
        bool cellsBack;           // the cells come back with their texts
        QStringList notes;        // notes of the log that must be there (in part)
    } cases[] = {
        {"the lengths record and the list of anchored objects", true, false, {Lengths, ObjectsList}, false,
         {QStringLiteral("which can only be those texts, are kept at the end of the story's text, where they were "
                         "read, not in the cells."),
          QStringLiteral("The 2 paragraphs before them, after the paragraph of the last table")}},
        {"the lengths and anchored-objects records", true, false, {Lengths, Objects}, false,
         {QStringLiteral("was placed at a table character of the story with no table"),
          QStringLiteral("which can only be those texts, are kept at the end of the story's text")}},
        {"the lengths and anchored-objects records, the text ending with the table's paragraph", false, false,
         {Lengths, Objects}, true,
         {QStringLiteral("was placed at a table character of the story with no table"),
          QStringLiteral("were told apart by their paragraph ends, one to a cell")}},
        {"the lists of the anchored objects and lengths, and their records", false, false,
         {ObjectsList, Objects, LengthsList, Lengths}, true,
         {QStringLiteral("was placed at a table character of the story with no table"),
          QStringLiteral("were told apart by their paragraph ends, one to a cell")}},
        {"the story object, its lists and its lengths record, a table nested in a cell", false, true,
         {StoryObject, ObjectsList, LengthsList, TextList, Lengths}, true,
         {QStringLiteral("were told apart by their paragraph ends, one to a cell")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        aFrameOfAStoryWithItsLists(b, ObjectsList, LengthsList);
        const QByteArray main = before + char(0x16) + char(0x17) + after + (c.references ? references : QByteArray());
        QList<QByteArray> cells{"North reef\r", "South reef\r", "Mangrove coast\r", "Outer channel\r"};
        if (c.nested)
            cells[1] = QByteArray(1, char(0x16)) + '\r';
        const QList<QByteArray> nestedCells{"Bay\r", "Inlet\r"};
        QByteArray stored = main;
        for (const QByteArray &cell : cells)
            stored += cell;
        if (c.nested)
            for (const QByteArray &cell : nestedCells)
                stored += cell;
        // The anchors: the table in the main text, the nested one in its
        // cell's text.
        const quint32 nestedAt = quint32(main.size() + cells.at(0).size());
        const auto length = [&](quint32 n) { return b.u32(4) + b.u32(n); };
        const auto object = [&](quint32 id) { return b.u32(14) + QByteArray(6, '\0') + b.u32(ClassTable) + b.u32(id); };
        QByteArray entries = length(quint32(before.size())) + object(Anchor);
        quint16 count = 2;
        if (c.nested) {
            entries += length(nestedAt - quint32(before.size()) - 1) + object(NestedAnchor);
            count += 2;
        }
        b.record(Objects, 0xCA13,
                 b.tagged(0x262, b.u32(0x209) + b.u32(ObjectsList) + b.u16(count) + entries
                                     + b.u32(quint32(stored.size())) + b.u32(0) + b.u32(0)));
        b.record(ObjectsList, 0x208,
                 b.tagged(0x20E, b.u32(Objects) + b.u32(StoryObject))
                     + b.tagged(0x261, b.u16(1) + b.u32(quint32(stored.size())) + b.u32(Objects)));
        // As documents hold them: the anchor names the record of the
        // anchored objects that holds it, then its table.
        b.record(Anchor, ClassTable, b.tagged(0x1044B, b.u32(Objects)) + b.tagged(0xB67D, b.u32(Table)));
        b.record(Table, ClassTableRecord, b.tagged(46600, b.u32(2) + b.u32(2) + b.u32(0) + b.u32(0) + b.u32(0)));
        QList<DocumentBuilder::Length> lengths{{quint32(main.size()), StoryObject, 0}};
        for (int k = 0; k < cells.size(); ++k)
            lengths.append({quint32(cells.at(k).size()), Table, quint32(k)});
        if (c.nested) {
            b.record(NestedAnchor, ClassTable, b.tagged(0x1044B, b.u32(Objects)) + b.tagged(0xB67D, b.u32(Nested)));
            b.record(Nested, ClassTableRecord, b.tagged(46600, b.u32(1) + b.u32(2) + b.u32(0) + b.u32(0) + b.u32(0)));
            for (int k = 0; k < nestedCells.size(); ++k)
                lengths.append({quint32(nestedCells.at(k).size()), Nested, quint32(k)});
        }
        b.lengthChain(LengthsList, StoryObject, {Lengths}, {lengths});
        b.longStoryText(TextList, StoryObject, {{0x501, stored}});
        QByteArray document = b.build();
        for (const quint32 id : c.gone)
            losePage(b, document, id);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QStringList log = logOf(report);
        // The story keeps its own text whole, and no cell's text but where
        // which paragraph is whose cannot be told: there every one stays.
        EXPECT_EQ(report.storyTexts.size(), 1) << lines(log);
        if (report.storyTexts.size() != 1)
            continue;
        const QString story = report.storyTexts.first();
        for (const QByteArray &paragraph : (before + after + (c.references ? references : QByteArray())).split('\r'))
            EXPECT_TRUE(story.contains(QString::fromLatin1(paragraph))) << paragraph.constData() << "\n" << lines(log);
        for (const QByteArray &cell : cells + nestedCells)
            if (cell.size() > 2)
                EXPECT_EQ(story.contains(QString::fromLatin1(cell.chopped(1))),
                          !c.cellsBack && (c.nested || cells.contains(cell)))
                    << story.toStdString();
        const QJsonArray tables = tableList(report.document);
        EXPECT_EQ(tables.size(), 1) << lines(log);
        if (tables.size() != 1)
            continue;
        const QJsonObject table = tables.first().toObject();
        EXPECT_EQ(table.value(QStringLiteral("position")).toInt(), before.size());
        QJsonArray texts;
        for (const QByteArray &cell : cells)
            texts.append(c.cellsBack ? QString::fromLatin1(cell.chopped(1)) : QString());
        EXPECT_EQ(table.value(QStringLiteral("cells")).toArray(), texts) << lines(log);
        const QJsonArray nested = nestedTableList(report.document);
        EXPECT_EQ(nested.size(), c.nested ? 1 : 0) << lines(log);
        if (c.nested && nested.size() == 1) {
            EXPECT_EQ(nested.first().toObject().value(QStringLiteral("cell")).toInt(), 1);
            EXPECT_EQ(nested.first().toObject().value(QStringLiteral("cells")).toArray(), QJsonArray({"Bay", "Inlet"}));
        }
        for (const QString &note : c.notes)
            EXPECT_EQ(log.filter(note).size(), 1) << note.toStdString() << "\n" << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("not rebuilt")), QStringList()) << lines(log);
    }
}

// A form: a story that is one 2 x 3 table, a 6 x 2 table nested in its
// second cell and a 1 x 2 table at the end of its third, whose lists and text
// lengths record are lost (the record of its anchored objects is read).
// Where each cell holds one paragraph, the cells' texts are told apart by
// them and the nested tables come back in their cells. Where a cell holds
// more, which paragraph is whose cannot be told, nor whether the later
// anchors lie in the story's own text or in the cells' texts: those tables
// are rebuilt at their anchors in the story's text, where every paragraph
// stays, and their notes say they may have been nested in a cell of the
// table before them and stand outside it, never that they stand where they
// were anchored. A table whose anchor can only lie in the cells' texts, and
// whose cells' texts a later record of the lengths gave, is rebuilt at its
// anchor too, with those texts, its note saying it left its cell: the texts
// read are kept.
TEST_P(LostStoryStructure, ATableNestedInACellOfAFormWhoseTextLengthsAreLostStaysInItOrIsSaidToHaveLeftIt)
{
    constexpr quint32 ObjectsList = 0x510, Objects = 0x511, LengthsList = 0x512, Lengths = 0x513,
                      ClassTable = 0xB651, ClassTableRecord = 0xB608;
    struct Table {
        quint32 anchor, record, rows, columns;
    };
    const QList<Table> grids{{0x514, 0x515, 2, 3}, {0x516, 0x517, 6, 2}, {0x518, 0x519, 1, 2}};
    const QByteArray main = QByteArray("Screening form\r") + char(0x16) + char(0x17) + '\r';
    const QByteArray nestedA = QByteArray(1, char(0x16)) + QByteArray(5, char(0x17)) + '\r';
    const QByteArray nestedB = QByteArray("Consent given") + char(0x16) + '\r';
    QList<QByteArray> inner;
    for (const char *text : {"Height", "cm", "Weight", "kg", "Pulse", "bpm", "Systolic", "mmHg", "Diastolic",
                             "mmHg", "Temperature", "C"})
        inner << QByteArray(text) + '\r';
    QList<QByteArray> innerB{"Yes\r", "No\r"};
    const struct {
        const char *what;
        QList<QByteArray> cells; // the 2 x 3 table's
        bool nestedBack;         // the nested tables come back in their cells, with their texts
        bool lastOpen = false;   // the last cell's paragraph end was not read
        QStringList said = {};   // notes of the log, each there once (in part)
        // Only the first of two text-length records lost (the second sized
        // the nested tables' cells' texts); the lists are read.
        bool firstLengthsOnly = false;
    } cases[] = {
        {"a paragraph to a cell",
         {"Patient details\r", nestedA, nestedB, "Visit\r", "Signature\r", "Notes\r"}, true},
        {"cells of two paragraphs",
         {"Patient details\rName and date of birth\r", nestedA, nestedB, "Visit\rDate of the visit\r",
          "Signature\rOf the investigator\r", "Notes\rAny further notes\rSigned off\r"},
         false,
         false,
         {QStringLiteral("(record 1301, 2 rows and 3 columns) anchored at character 15 of the story in frame "
                         "Spread0TxtFrame0 (record 1281) could not be told apart: the story's text lengths could not "
                         "be read. The table is rebuilt at its anchor with its cells empty"),
          QStringLiteral("A table (record 1303, 6 rows and 2 columns) anchored at character 57 of the story in frame "
                         "Spread0TxtFrame0 (record 1281) may have been nested in a cell of the table anchored before "
                         "it (record 1301, 2 rows and 3 columns): its anchor lies after the paragraph of the story's "
                         "first table, in text that may be the story's own or those cells' texts; the story's text "
                         "lengths, which tell them apart, could not be read. It is rebuilt at that character of the "
                         "story's text, outside any cell, with its cells empty"),
          QStringLiteral("A table (record 1305, 1 row and 2 columns) anchored at character 77 of the story in frame "
                         "Spread0TxtFrame0 (record 1281) may have been nested in a cell of one of the 2 tables "
                         "anchored before it (records 1301, 1303)")}},
        {"the last cell's paragraph end not read",
         {"Patient details\r", nestedA, nestedB, "Visit\r", "Signature\r", "Notes\r"},
         false,
         true,
         {QStringLiteral("The tables are rebuilt at their table characters in the story's text with their cells "
                         "empty"),
          // Each table that may have stood in a cell is named by its record
          // and grid; which cell cannot be told.
          QStringLiteral("The anchors of the table (record 1303, 6 rows and 2 columns) anchored at character 34 as "
                         "stored and the table (record 1305, 1 row and 2 columns) anchored at character 54 as stored "
                         "lie after the paragraph of the story's first table, in text that may be the texts of the "
                         "cells of the tables before them: each may have been nested in a cell of one of those "
                         "tables, which cell unknown, and they are rebuilt at those characters in the story's text, "
                         "outside any cell.")}},
        {"the first of two text-length records, the nested tables' cells read",
         {"Patient details\rName and date of birth\r", nestedA, "Consent given\r", "Visit\rDate of the visit\r",
          QByteArray("Signature") + char(0x16) + '\r', "Notes\r"},
         false,
         false,
         {QStringLiteral("The table is rebuilt at its anchor with its cells empty"),
          QStringLiteral("A table (record 1303, 6 rows and 2 columns) nested in a cell of the table anchored before it "
                         "(record 1301, 2 rows and 3 columns), its cell unknown, is rebuilt outside that cell, at its "
                         "table character (character 57 as stored) in the text of the story in frame Spread0TxtFrame0 "
                         "(record 1281), where the texts of the cells that hold it stay"),
          QStringLiteral("A table (record 1305, 1 row and 2 columns) nested in a cell of one of the 2 tables anchored "
                         "before it (records 1301, 1303)"),
          // The texts the lost record sized stay in the story's text: the
          // note on the division names it, none says they are left out.
          QStringLiteral("The lengths lost are the first of the story (record 1299)")},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        aFrameOfAStoryWithItsLists(b, ObjectsList, LengthsList);
        innerB.last() = c.lastOpen ? QByteArray("No") : QByteArray("No\r");
        QByteArray stored = main;
        for (const QByteArray &cell : c.cells)
            stored += cell;
        const quint32 anchorA = quint32(main.size() + c.cells.at(0).size());
        const int cellB = c.cells.at(2).contains(char(0x16)) ? 2 : 4;
        quint32 anchorB = quint32(main.size());
        for (int k = 0; k <= cellB; ++k)
            anchorB += quint32(c.cells.at(k).size());
        anchorB -= 2;
        for (const QByteArray &cell : inner + innerB)
            stored += cell;
        const QList<quint32> anchors{quint32(main.size() - 3), anchorA, anchorB};
        const auto length = [&](quint32 n) { return b.u32(4) + b.u32(n); };
        const auto object = [&](quint32 id) { return b.u32(14) + QByteArray(6, '\0') + b.u32(ClassTable) + b.u32(id); };
        QByteArray entries;
        quint32 at = 0;
        for (int t = 0; t < grids.size(); ++t) {
            entries += length(anchors.at(t) - at) + object(grids.at(t).anchor);
            at = anchors.at(t) + 1;
        }
        b.record(Objects, 0xCA13,
                 b.tagged(0x262, b.u32(0x209) + b.u32(ObjectsList) + b.u16(quint16(2 * grids.size())) + entries
                                     + b.u32(quint32(stored.size())) + b.u32(0) + b.u32(0)));
        b.record(ObjectsList, 0x208,
                 b.tagged(0x20E, b.u32(Objects) + b.u32(StoryObject))
                     + b.tagged(0x261, b.u16(1) + b.u32(quint32(stored.size())) + b.u32(Objects)));
        // The main text's and the first table's lengths in one record, the
        // nested tables' in a second.
        QList<QList<DocumentBuilder::Length>> lengths{{{quint32(main.size()), StoryObject, 0}}, {}};
        const QList<QList<QByteArray>> texts{c.cells, inner, innerB};
        for (int t = 0; t < grids.size(); ++t) {
            const Table &g = grids.at(t);
            b.record(g.anchor, ClassTable, b.tagged(0x1044B, b.u32(Objects)) + b.tagged(0xB67D, b.u32(g.record)));
            b.record(g.record, ClassTableRecord,
                     b.tagged(46600, b.u32(g.rows) + b.u32(g.columns) + b.u32(0) + b.u32(0) + b.u32(0)));
            for (int k = 0; k < texts.at(t).size(); ++k)
                lengths[t == 0 ? 0 : 1].append({quint32(texts.at(t).at(k).size()), g.record, quint32(k)});
        }
        constexpr quint32 Lengths2 = 0x51A;
        b.lengthChain(LengthsList, StoryObject, {Lengths, Lengths2}, lengths);
        b.longStoryText(TextList, StoryObject, {{0x501, stored}});
        QByteArray document = b.build();
        for (const quint32 id : c.firstLengthsOnly ? QList<quint32>{Lengths}
                                                   : QList<quint32>{ObjectsList, LengthsList, TextList, Lengths})
            losePage(b, document, id);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QStringList log = logOf(report);
        ASSERT_EQ(report.storyTexts.size(), 1) << lines(log);
        const QString story = report.storyTexts.first();
        // Every paragraph read stays in the story but those that went to
        // their cells.
        for (int t = 0; t < texts.size(); ++t)
            for (const QByteArray &cell : texts.at(t))
                for (const QByteArray &paragraph : cell.split('\r'))
                    if (paragraph.size() > 2 && paragraph.at(0) != char(0x16))
                        EXPECT_EQ(story.contains(QString::fromLatin1(paragraph)),
                                  !c.nestedBack && (t == 0 || !c.firstLengthsOnly))
                            << paragraph.constData() << "\n" << story.toStdString();
        const QJsonArray tables = tableList(report.document);
        const QJsonArray nested = nestedTableList(report.document);
        if (c.nestedBack) {
            ASSERT_EQ(tables.size(), 1) << lines(log);
            ASSERT_EQ(nested.size(), 2) << lines(log);
            for (int n = 0; n < 2; ++n) {
                SCOPED_TRACE(n);
                QJsonArray cells;
                for (const QByteArray &cell : texts.at(n + 1))
                    cells.append(QString::fromLatin1(cell.chopped(1)));
                EXPECT_EQ(nested.at(n).toObject().value(QStringLiteral("cell")).toInt(), n + 1);
                EXPECT_EQ(nested.at(n).toObject().value(QStringLiteral("cells")).toArray(), cells);
            }
        } else {
            // All three at their anchors in the story's text, empty but
            // for the cells whose texts a record of the lengths gave.
            ASSERT_EQ(tables.size(), 3) << lines(log);
            EXPECT_EQ(nested.size(), 0) << lines(log);
            for (int t = 0; t < tables.size(); ++t) {
                QJsonArray cells;
                for (const QByteArray &cell : texts.at(t))
                    cells.append(t > 0 && c.firstLengthsOnly ? QString::fromLatin1(cell.chopped(1)) : QString());
                EXPECT_EQ(tables.at(t).toObject().value(QStringLiteral("cells")).toArray(), cells) << t;
            }
            // The first is the story's own: it stands at its anchor. The
            // others may have been nested in its cells: their notes say so,
            // and that they stand outside them.
            for (const QString &note : c.said)
                EXPECT_EQ(log.filter(note).size(), 1) << note.toStdString() << "\n" << lines(log);
        }
        EXPECT_EQ(log.filter(QStringLiteral("not rebuilt")), QStringList()) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("are left out")), QStringList()) << lines(log);
    }
}

// A form's story of two tables, a 47 x 6 one and a 3 x 2 one, as a forms
// document keeps it: the text lengths lie in a chain of four records (the
// main text and the first hundred cells, the next hundred, the rest of the
// first table's cells, the second table's), the text in three records.
// Whatever page is lost with its records, every table comes back at its
// anchor with each cell's text in its own cell or empty, and a note names a
// table that has cells emptied (its record, its grid, how many); no cell's
// text stands in the running text but those of the cells emptied, kept right
// after their table; no cell holds another cell's text.
TEST_P(LostStoryStructure, EveryTableOfAStoryWhoseRecordsAreLostComesBackOrIsNamed)
{
    constexpr quint32 ObjectsList = 0x510, Objects = 0x511, LengthsList = 0x512, Lengths = 0x513,
                      MoreLengths = 0x518, LastLengths = 0x519, SmallLengths = 0x51A, Anchor = 0x514, Table = 0x515,
                      SmallAnchor = 0x516, Small = 0x517, ClassTable = 0xB651, ClassTableRecord = 0xB608;
    constexpr quint32 FirstText = 0x501, SecondText = 0x502, ThirdText = 0x503;
    constexpr quint32 Rows = 47, Columns = 6;
    constexpr quint32 Note = 0x51B, ClassNote = 0xA429;
    const QByteArray before("Intake form.\r"), between("Signatures.\r"), after("End of form.\r");
    const QByteArray noteText("Checked by the nurse on duty.\r");
    const QByteArray main = before + char(0x16) + QByteArray(Rows - 1, char(0x17)) + between + char(0x16)
        + QByteArray(2, char(0x17)) + after;
    QList<QByteArray> cells, smallCells;
    for (quint32 r = 0; r < Rows; ++r)
        for (quint32 c = 0; c < Columns; ++c)
            cells << "Field " + QByteArray::number(r) + "-" + QByteArray::number(c) + "\r";
    for (int k = 0; k < 6; ++k)
        smallCells << "Signed by " + QByteArray::number(k) + "\r";
    const struct {
        const char *what;
        QList<quint32> gone; // records whose pages are gone
        int emptied;         // cells of the large table that come back empty (-1: they may be shifted, named)
        QString note;        // a note of the log (in part)
        int offset = 0;      // characters the text records' bounds lie past the cells' bounds
        int cut = 0;         // cells of the large table that come back with part of their text
        int inFirst = 40;    // cells whose texts the first text record holds
        // Cell texts kept in the story's text right after the large table
        // (-1: those of the cells emptied, none where their text record was
        // lost).
        int kept = -1;
        bool withNote = false; // a note anchored between the tables, its text stored between their cells' texts
        QString alsoSaid;      // another note of the log (in part)
    } cases[] = {
        {"nothing lost", {}, 0, {}},
        // The tables are found by the table characters no object holds and
        // the tables the later lengths name; the first cells' texts are told
        // apart from the main text by their paragraphs.
        {"the first lengths record and the anchored objects", {Lengths, Objects}, 0,
         QStringLiteral("A table (record 1301, 47 rows and 6 columns) of the story in frame Spread0TxtFrame0 was "
                        "placed at a table character of the story with no table (character 13 as stored)")},
        // The cells the lost record sized come back empty, named, their
        // texts kept in the story's text right after the table; those
        // before and after them keep their own texts.
        {"the second lengths record and the anchored objects", {MoreLengths, Objects}, 100,
         QStringLiteral("The table (record 1301, 47 rows and 6 columns) placed at the 1st table anchor of the story in "
                        "frame Spread0TxtFrame0 comes back with 100 cells empty: the lengths of their texts could not "
                        "be read. Its other 182 cells keep their own texts.")},
        {"the story object, its lengths list, the first lengths record and the first text record",
         {StoryObject, LengthsList, Lengths, FirstText}, 0, {}},
        // With the lengths list gone nothing says how many characters the
        // lost lengths record sized: the cells before it keep their texts,
        // the lengths after it size the last characters of the story (the
        // large table's last cells and the small table's), and what is left
        // between holds one paragraph for each cell the lost record sized.
        {"the story object, its lengths list, the second lengths record and the second text record",
         {StoryObject, LengthsList, MoreLengths, SecondText}, 0,
         QStringLiteral("The lengths of the texts of 100 cells of the table (record 1301, 47 rows and 6 columns) "
                        "anchored at character 13 of the story in frame Spread0TxtFrame0 could not be read (record "
                        "1304): the 100 paragraphs read between the texts of the cells before and after them were "
                        "given to them, one to a cell, as many as those cells.")},
        // How many characters the lost text record held only the lost list
        // says, but the lengths size the whole stream: the texts read after
        // it are its end, each in its own cell; the cells it held come back
        // empty, named with their rows.
        {"the text list and the second text record", {TextList, SecondText}, 140,
         QStringLiteral("The table (record 1301, 47 rows and 6 columns) anchored at character 13 of the story in "
                        "frame Spread0TxtFrame0 comes back with cells 41 to 180 (rows 7 to 30) empty: the texts of "
                        "those cells lay in the 1520 characters of the story that could not be read (record 1282).")},
        // The same with the record's bounds inside cells: the cell it
        // begins in keeps what was read before it, the one it ends in what
        // was read after it.
        {"the text list and the second text record, its bounds inside cells", {TextList, SecondText}, 139,
         QStringLiteral("comes back with cells 42 to 180 (rows 7 to 30) empty, and cell 41 (row 7) and cell 181 "
                        "(row 31) with part of their texts: the texts of those cells lay in the 1520 characters"),
         3, 2},
        // The lost record began in the main text: its end stays in the
        // story, none of the cells' texts read after the loss goes into it.
        {"the text list and the second text record, beginning in the main text", {TextList, SecondText}, 179,
         QStringLiteral("comes back with cells 1 to 179 (rows 1 to 30) empty, and cell 180 (row 30) with part of "
                        "its text: the texts of those cells lay in the 1920 characters"),
         -3, 1, 0},
        // With lengths lost too the stream's size is not known: the cells
        // after the loss are not given the texts read after it in stored
        // order (other cells' texts) but come back empty, those texts kept
        // right after the table; the small table's cells, after the lost
        // lengths, take theirs from the end of the story's text.
        {"the text list, the second text record and the last lengths record", {TextList, SecondText, LastLengths},
         242,
         QStringLiteral("The table (record 1301, 47 rows and 6 columns) anchored at character 13 of the story in frame "
                        "Spread0TxtFrame0 comes back with cells 41 to 200 (rows 7 to 34) empty: characters of the "
                        "story's text before them could not be read (record 1282), how many is not known"),
         0, 0, 40, 102, false,
         // The texts of the lost lengths were read with those after the
         // loss: they are not said to be left out.
         QStringLiteral("could not be read: record 1305, text-length record 3 of 4, lies on a page of the document "
                        "that is missing or damaged. What was read of those texts lay after characters of the story "
                        "that could not be read, how many not known (record 1282): it is kept in the story's text "
                        "with the texts read after them.")},
        // A note's text after the loss is kept as shown, not as stored: the
        // lengths do not size the stream through it. The small table's
        // cells, after it, are placed from the end; the large table's after
        // the loss come back empty, the texts read after the loss kept.
        {"the text list and the second text record, a note after the table", {TextList, SecondText}, 242,
         QStringLiteral("comes back with cells 41 to 282 (rows 7 to 47) empty: characters of the story's text before "
                        "them could not be read (record 1282), how many is not known, so which cells the texts read "
                        "after them belong to cannot be told"),
         0, 0, 40, 102, true},
        // The same with the record's bounds inside cells: the cell the loss
        // begins in keeps the start of its text.
        {"the text list and the second text record, its bounds inside cells, a note after the table",
         {TextList, SecondText}, 241,
         QStringLiteral("comes back with cells 42 to 282 (rows 7 to 47) empty, and cell 41 (row 7) with only the "
                        "start of its text"),
         3, 1, 40, 101, true},
        // The loss began in the main text: every cell's text was read
        // after it, so every cell comes back empty but the small table's,
        // placed from the end.
        {"the text list and the second text record, beginning in the main text, a note after the table",
         {TextList, SecondText}, 282,
         QStringLiteral("comes back with cells 1 to 282 (rows 1 to 47) empty: characters of the story's text before "
                        "them could not be read (record 1282), how many is not known"),
         -3, 0, 0, 102, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        aFrameOfAStoryWithItsLists(b, ObjectsList, LengthsList);
        QByteArray stored = main;
        for (const QByteArray &cell : cells)
            stored += cell;
        if (c.withNote)
            stored += noteText;
        for (const QByteArray &cell : smallCells)
            stored += cell;
        const auto length = [&](quint32 n) { return b.u32(4) + b.u32(n); };
        const auto objectOf = [&](quint32 id, quint32 kind) {
            return b.u32(14) + QByteArray(6, '\0') + b.u32(kind) + b.u32(id);
        };
        const auto object = [&](quint32 id) { return objectOf(id, ClassTable); };
        const quint32 smallAt = quint32(before.size() + Rows + between.size());
        // The note anchored at the start of the paragraph between the tables.
        const quint32 noteAt = quint32(before.size() + Rows);
        const QByteArray entries = length(quint32(before.size())) + object(Anchor)
            + (c.withNote ? length(noteAt - quint32(before.size()) - 1) + objectOf(Note, ClassNote)
                          + length(smallAt - noteAt - 1)
                      : length(smallAt - quint32(before.size()) - 1))
            + object(SmallAnchor) + length(quint32(stored.size()) - smallAt - 1);
        b.record(Objects, 0xCA13,
                 b.tagged(0x262, b.u32(0x209) + b.u32(ObjectsList) + b.u16(c.withNote ? 7 : 5) + entries
                                     + b.u32(quint32(stored.size())) + b.u32(0) + b.u32(0)));
        b.record(ObjectsList, 0x208,
                 b.tagged(0x20E, b.u32(Objects) + b.u32(StoryObject))
                     + b.tagged(0x261, b.u16(1) + b.u32(quint32(stored.size())) + b.u32(Objects)));
        b.record(Anchor, ClassTable, b.tagged(0x1044B, b.u32(Objects)) + b.tagged(0xB67D, b.u32(Table)));
        b.record(Table, ClassTableRecord,
                 b.tagged(46600, b.u32(Rows) + b.u32(Columns) + b.u32(0) + b.u32(0) + b.u32(0)));
        b.record(SmallAnchor, ClassTable, b.tagged(0x1044B, b.u32(Objects)) + b.tagged(0xB67D, b.u32(Small)));
        b.record(Small, ClassTableRecord, b.tagged(46600, b.u32(3) + b.u32(2) + b.u32(0) + b.u32(0) + b.u32(0)));
        // A hundred entries to a record at most, as the records are slotted.
        QList<QList<DocumentBuilder::Length>> lengths{{{quint32(main.size()), StoryObject, 0}}, {}, {}, {}};
        for (int k = 0; k < cells.size(); ++k)
            lengths[k / 100].append({quint32(cells.at(k).size()), Table, quint32(k)});
        if (c.withNote)
            lengths[3].append({quint32(noteText.size()), Note, 0});
        for (int k = 0; k < smallCells.size(); ++k)
            lengths[3].append({quint32(smallCells.at(k).size()), Small, quint32(k)});
        b.lengthChain(LengthsList, StoryObject, {Lengths, MoreLengths, LastLengths, SmallLengths}, lengths);
        // Each text record slotted: the main text and 40 cells, 140 cells, the rest.
        int first = main.size() + c.offset, second = 0;
        for (int k = 0; k < 180; ++k)
            (k < c.inFirst ? first : second) += int(cells.at(k).size());
        b.longStoryText(TextList, StoryObject,
                        {{FirstText, stored.left(first)}, {SecondText, stored.mid(first, second)},
                         {ThirdText, stored.mid(first + second)}});
        QByteArray document = b.build();
        for (const quint32 id : c.gone)
            losePage(b, document, id);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QStringList log = logOf(report);
        ASSERT_EQ(report.storyTexts.size(), 1) << lines(log);
        const QString story = report.storyTexts.first();
        // (What the lost record held of the main text's end aside.)
        for (const QByteArray &paragraph : {before, between, after.left(after.size() + qMin(0, c.offset))})
            EXPECT_TRUE(story.contains(QString::fromLatin1(paragraph.left(after.size() - 1)))) << story.toStdString();
        const QJsonArray tables = tableList(report.document);
        ASSERT_EQ(tables.size(), 2) << lines(log);
        // A cell's text stands in the running text only where its table
        // came back without it: then it is kept there, right after the
        // paragraph that holds the table (here the paragraph "Signatures.",
        // which follows it), with the others of no known cell, in their
        // stored order.
        QStringList inCells;
        for (const QJsonValue &t : tables)
            for (const QJsonValue &cell : t.toObject().value(QStringLiteral("cells")).toArray())
                inCells << cell.toString();
        QString kept;
        for (const QByteArray &cell : cells + smallCells) {
            const QString text = QString::fromLatin1(cell.chopped(1));
            if (inCells.contains(text))
                EXPECT_FALSE(story.contains(text + QLatin1Char('\r'))) << cell.constData() << "\n" << lines(log);
            else if (story.contains(text + QLatin1Char('\r')))
                kept += text + QLatin1Char('\r');
        }
        // Cells emptied because their texts were lost with a text record
        // have nothing to keep.
        const int keptWanted = c.kept >= 0 ? c.kept : c.gone.contains(SecondText) ? 0 : c.emptied;
        if (c.emptied > 0) {
            EXPECT_EQ(kept.count(QLatin1Char('\r')), keptWanted) << lines(log);
            // Right after it, in stored order (the first may be the end of
            // a cell's text where the loss ended inside it).
            if (c.offset == 0)
                EXPECT_TRUE(story.contains(QString::fromLatin1(between) + kept))
                    << kept.count(QLatin1Char('\r')) << "\n" << story.toStdString();
            int from = story.indexOf(QString::fromLatin1(between)) + between.size();
            for (const QString &paragraph : kept.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
                const int at = story.indexOf(paragraph + QLatin1Char('\r'), from);
                EXPECT_GE(at, from) << paragraph.toStdString() << "\n" << story.toStdString();
                from = qMax(from, at);
            }
        }
        // With a note, what was read after the loss holds its text too,
        // kept with the cells' texts (the note comes back with none), and,
        // where the loss ended inside a cell, the end of that cell's text;
        // the note stands in the running text before the small table too.
        const int alsoKept = c.withNote
            ? int(noteText.size()) + 1 + (c.offset > 0 ? int(cells.at(180).size()) - c.offset : 0)
            : 0;
        if (c.withNote)
            EXPECT_TRUE(story.contains(QString::fromLatin1(noteText))) << story.toStdString();
        for (int t = 0; t < 2 && c.emptied >= 0; ++t) {
            const QList<QByteArray> &want = t == 0 ? cells : smallCells;
            const QJsonArray got = tables.at(t).toObject().value(QStringLiteral("cells")).toArray();
            EXPECT_EQ(tables.at(t).toObject().value(QStringLiteral("position")).toInt(),
                      t == 0 ? before.size() : before.size() + 1 + between.size() + kept.size() + alsoKept);
            ASSERT_EQ(got.size(), want.size());
            int emptied = 0, cut = 0;
            for (int k = 0; k < got.size(); ++k) {
                const QString text = got.at(k).toString();
                const QString own = QString::fromLatin1(want.at(k).chopped(1));
                emptied += text.isEmpty() ? 1 : 0;
                // A cell cut keeps the start or the end of its own text.
                const bool isCut = !text.isEmpty() && text != own
                    && (own.startsWith(text) || QString::fromLatin1(want.at(k)).endsWith(text + QLatin1Char('\r'))
                        || QString::fromLatin1(want.at(k)).endsWith(text));
                cut += isCut ? 1 : 0;
                EXPECT_TRUE(text.isEmpty() || text == own || isCut) << "cell " << k << " holds " << text.toStdString();
            }
            EXPECT_EQ(emptied, t == 0 ? c.emptied : 0) << lines(log);
            EXPECT_EQ(cut, t == 0 ? c.cut : 0) << lines(log);
        }
        if (!c.note.isEmpty())
            EXPECT_EQ(log.filter(c.note).size(), 1) << lines(log);
        if (!c.alsoSaid.isEmpty())
            EXPECT_EQ(log.filter(c.alsoSaid).size(), 1) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("table")).filter(QStringLiteral("not rebuilt")), QStringList()) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("other cells' texts")), QStringList()) << lines(log);
    }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, LostStoryStructure,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));

} // namespace
