// A story threaded through three frames. Its first frame lost (the frame
// record zeroed in place, or the page item not found): the story is read
// into the first frame of its thread that was rebuilt and flows on through
// the rest, and the note names the lost frame. Its frames rebuilt but its
// story's record not leading to the story: the text is read into the frames
// that stand, through the story object that the story's record and the list
// of its text both name. Its story's record lost: the note names the frames
// that stand empty rather than saying that no rebuilt frame holds it.
#include "LayoutDocument.h"
#include "PageItemDocument.h"
#include "support/HeadlessRepair.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace PageItemDocument;

namespace {

constexpr quint32 ItemList = 0x300, StoryRef = 0x4F0, StoryObject = 0x4FF, TextList = 0x500;
constexpr quint32 ClassFrame = 0x263, ClassTextFrame = 0x227, ClassStoryRef = 0x228, ClassStoryObject = 0x201;

// Frame n of the thread: its page item, the frame record the item holds and
// the text-frame record the frame holds, which names the story's record.
quint32 pageItem(int n) { return 0x400 + 0x10 * quint32(n); }
quint32 frameRecord(int n) { return pageItem(n) + 1; }
quint32 textFrame(int n) { return pageItem(n) + 2; }

std::string lines(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

QStringList logOf(const HeadlessRepair::Report &report)
{
    QStringList log;
    for (const QJsonValue &line : report.json.value(QStringLiteral("log")).toArray())
        log << line.toString();
    return log;
}

// The rebuilt stories that hold text, and the frames they run through.
void storiesOf(const HeadlessRepair::Report &report, QStringList &texts, QStringList &frames)
{
    const QJsonObject summary = HeadlessRepair::summarizeDocument(report.document);
    for (const QJsonValue &s : summary.value(QStringLiteral("stories")).toArray()) {
        if (s.toObject().value(QStringLiteral("text")).toString().isEmpty())
            continue;
        texts << s.toObject().value(QStringLiteral("text")).toString();
        for (const QJsonValue &f : s.toObject().value(QStringLiteral("frames")).toArray())
            frames << f.toString();
    }
}

// Three frames (or as many as asked, up to 12) on one page, one story
// threaded through them in page-item order; the story is long enough to need
// all three.
QByteArray threeFrameStory(DocumentBuilder &b, const QByteArray &first, const QByteArray &second,
                           quint32 storyReached = StoryObject, bool firstFrameShaped = true, int frames = 3,
                           bool storyObject = true)
{
    QList<quint32> items;
    for (int n = 0; n < frames; ++n)
        items << pageItem(n);
    onePageSpread(b, ItemList, items);
    QList<quint32> thread;
    for (int n = 0; n < frames; ++n) {
        Item item;
        item.id = pageItem(n);
        item.y1 = 60.0 * n;
        item.y2 = item.y1 + 50;
        item.members = {frameRecord(n)};
        if (n == 0 && !firstFrameShaped)
            item.path = Path::None;
        addItem(b, item);
        b.record(frameRecord(n), ClassFrame, b.tagged(0x15B, QByteArray(8, '\0') + LayoutDocument::idList(b, {textFrame(n)})));
        // The text-frame record names its story's record, and its spread
        // and frame record (with no children of its own).
        b.record(textFrame(n), ClassTextFrame,
                 b.tagged(0x220, b.u32(StoryRef) + b.u32(0)) + b.tagged(0x15B, b.u32(0x200) + b.u32(frameRecord(n)) + b.u32(0)));
        thread << textFrame(n);
    }
    // The story's record: the thread (the story object, then the text
    // frames in order) and the story object it goes on to.
    b.record(StoryRef, ClassStoryRef,
             b.tagged(0x205, b.u32(StoryObject) + LayoutDocument::idList(b, thread)) + b.tagged(0x2AB, b.u32(storyReached) + b.u32(StoryObject)));
    if (storyObject) {
        b.record(StoryObject, ClassStoryObject, b.tagged(0x210, b.u32(TextList)));
        b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x502, second}});
    }
    return b.build();
}

class ThreadedStory : public ::testing::TestWithParam<DocumentBuilder::Order> {};

TEST_P(ThreadedStory, AStoryWhoseFirstFrameIsLostStartsInTheNextFrameOfItsThread)
{
    const QByteArray first = QByteArray("Tides turn at the harbour wall. ").repeated(40),
                     second = QByteArray("Boats come home by lamplight. ").repeated(40);
    const QString story = QString::fromLatin1(first + second);
    enum class Loss { None, FrameZeroed, PageItemNotFound };
    const struct {
        const char *what;
        Loss loss;
        QStringList frames; // the frames the story runs through
        int threaded = 3;   // the frames of the thread
    } cases[] = {
        {"nothing lost", Loss::None, {"Spread0TxtFrame0", "Spread0TxtFrame1", "Spread0TxtFrame2"}},
        {"the first frame's record zeroed in place", Loss::FrameZeroed, {"Spread0TxtFrame1", "Spread0TxtFrame2"}},
        {"the first frame's page item not found", Loss::PageItemNotFound, {"Spread0TxtFrame0", "Spread0TxtFrame1"}},
        // A thread of two frames is a thread: the one frame left of it
        // takes the story, and the note says why.
        {"the first of two frames zeroed in place", Loss::FrameZeroed, {"Spread0TxtFrame1"}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        QByteArray document = threeFrameStory(b, first, second, StoryObject, true, c.threaded);
        if (c.loss == Loss::FrameZeroed) {
            b.zeroBlock(document, frameRecord(0));
        } else if (c.loss == Loss::PageItemNotFound) {
            DocumentBuilder::putU32(document, b.layout().pieces.value(pageItem(0)).first().infoEntry + 12, 0xFFFF);
        }
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QStringList log = logOf(report);
        // The story, whole, in the frames that stand, threaded in order.
        QStringList texts, frames;
        storiesOf(report, texts, frames);
        EXPECT_EQ(texts, QStringList{story}) << lines(log);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(log.filter(QStringLiteral("no rebuilt frame holds")), QStringList()) << lines(log);
        const QStringList named = log.filter(QStringLiteral("The first frame of a threaded story"));
        if (c.loss == Loss::None) {
            EXPECT_EQ(named, QStringList()) << lines(log);
        } else {
            EXPECT_EQ(named, QStringList{QStringLiteral(
                "The first frame of a threaded story (record %1 on spread 0) was not rebuilt: a record it stands on is missing "
                "or damaged. The story starts in the next frame of its thread that was rebuilt, %2 on spread 0, "
                "and flows on through the rest of the thread.")
                                             .arg(textFrame(0))
                                             .arg(c.frames.first())})
                << lines(log);
        }
    }
}

TEST_P(ThreadedStory, FramesWhoseStoryRecordIsLostAreNamedInTheNoteOnTheirStory)
{
    const QByteArray first = QByteArray("Gulls over the pier. ").repeated(20), second = QByteArray("Rain on slate. ").repeated(20);
    const QString note =
        QStringLiteral("A story of the document that no rebuilt frame was known to hold is rebuilt in a frame of its "
                       "own, UnframedStory4 on page 2, a page added at the end of the document: \"Gulls over the pier. "
                       "Gulls over the pier. Gulls over the...\" (720 characters in 2 text records). 3 frames rebuilt "
                       "without text, whose story's record (record %1) is lost, may be its frames (Spread0TxtFrame0, "
                       "Spread0TxtFrame1 and Spread0TxtFrame2).")
            .arg(StoryRef);
    DocumentBuilder b(GetParam());
    QByteArray document = threeFrameStory(b, first, second);
    DocumentBuilder::putU32(document, b.layout().pieces.value(StoryRef).first().infoEntry + 12, 0xFFFF);
    const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
    EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
    const QStringList log = logOf(report);
    EXPECT_EQ(log.filter(QStringLiteral("no rebuilt frame holds")), QStringList()) << lines(log);
    EXPECT_EQ(log.filter(note), QStringList{note}) << lines(log);
    // Which frames are its own is not known: its text stands in a frame of
    // its own, the empty frames stay as they are.
    QStringList texts, frames;
    storiesOf(report, texts, frames);
    EXPECT_EQ(texts, QStringList{QString::fromLatin1(first + second)}) << lines(log);
    EXPECT_EQ(frames, QStringList{"UnframedStory4"});
}

TEST_P(ThreadedStory, AStoryTheWalkOfItsFramesDoesNotReachIsReadIntoTheFramesThatStand)
{
    // The story's record names no story object to go on to: no frame's walk
    // reaches the story, though its record and its text list name its object.
    const QByteArray first = QByteArray("Gulls over the pier. ").repeated(40), second = QByteArray("Rain on slate. ").repeated(40);
    const QString story = QString::fromLatin1(first + second);
    const struct {
        const char *what;
        bool firstFrameLost;
        QStringList frames; // the frames the story runs through
    } cases[] = {
        {"its frames all stand", false, {"Spread0TxtFrame0", "Spread0TxtFrame1", "Spread0TxtFrame2"}},
        {"its thread's first frame lost too", true, {"Spread0TxtFrame1", "Spread0TxtFrame2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        QByteArray document = threeFrameStory(b, first, second, 0);
        if (c.firstFrameLost) {
            b.zeroBlock(document, frameRecord(0));
        }
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        const QStringList log = logOf(report);
        // The story, whole, in the frames that stand, threaded in order.
        QStringList texts, frames;
        storiesOf(report, texts, frames);
        EXPECT_EQ(texts, QStringList{story}) << lines(log);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(log.filter(QStringLiteral("no rebuilt frame holds")), QStringList()) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("stand empty")), QStringList()) << lines(log);
        const QString note =
            QStringLiteral("The story of frame %1 on spread 0 could not be reached from the frame: a record between the "
                           "frame and its story is missing or damaged. The frame's story record (record %2) and the list "
                           "of the story's text records (record %3) both name its story object (record %4): the story is "
                           "read into the frame from there, and flows on through the %5 of its thread that stand.")
                .arg(c.frames.first())
                .arg(StoryRef)
                .arg(TextList)
                .arg(StoryObject)
                .arg(c.frames.size() == 3 ? QStringLiteral("2 other frames") : QStringLiteral("1 other frame"));
        EXPECT_EQ(log.filter(QStringLiteral("could not be reached from the frame")), QStringList{note}) << lines(log);
    }
}

TEST_P(ThreadedStory, AListOfTextLostWithTheShapeOfTheThreadsFirstFrameIsNamedOnceWhereTheStoryGoes)
{
    // The first frame's item has no shape, so no frame is made for it, and
    // the list of the story's text cannot be found: the story goes into the
    // next frame of the thread, from the text records that name the list,
    // and the lost list is named once, with that frame.
    const QByteArray first = QByteArray("Tides turn at the harbour wall. ").repeated(40),
                     second = QByteArray("Boats come home by lamplight. ").repeated(40);
    DocumentBuilder b(GetParam());
    QByteArray document = threeFrameStory(b, first, second, StoryObject, false);
    DocumentBuilder::putU32(document, b.layout().pieces.value(TextList).first().infoEntry + 12, 0xFFFF);
    const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
    EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
    const QStringList log = logOf(report);
    QStringList texts, frames;
    storiesOf(report, texts, frames);
    EXPECT_EQ(texts, QStringList{QString::fromLatin1(first + second)}) << lines(log);
    EXPECT_EQ(frames, (QStringList{"Spread0TxtFrame0", "Spread0TxtFrame1"}));
    const QString note =
        QStringLiteral("The list of a story's text records (record %1) of a frame on spread 0 could not be read: the story "
                       "is rebuilt into the frame from the 2 text records that name that list, in the order their words "
                       "name each other. Text those records could not bring back is named with the stories no rebuilt "
                       "frame holds.")
            .arg(TextList);
    EXPECT_EQ(log.filter(QStringLiteral("The list of a story's text records")), QStringList{note}) << lines(log);
    EXPECT_EQ(log.filter(QStringLiteral("no rebuilt frame holds was not rebuilt")), QStringList()) << lines(log);
}

// Three story objects in a ring: the first id of each one's id list names
// the next story object where its text's list should stand. The frames'
// story record reaches none of them. The walk from the first story object
// does not go on into another story: the story its frames name keeps its own
// text, and the other two, whose text no frame holds, stand in frames of
// their own.
TEST_P(ThreadedStory, StoryObjectsWhoseIdListsNameEachOtherInARingKeepTheirOwnText)
{
    const QByteArray first = QByteArray("Gulls over the pier. ").repeated(40), second = QByteArray("Rain on slate. ").repeated(40);
    const QByteArray ringB = QByteArray("Second ring story. ").repeated(10), ringC = QByteArray("Third ring story. ").repeated(12);
    constexpr quint32 ObjectB = 0x520, ObjectC = 0x540;
    DocumentBuilder b(GetParam());
    const struct {
        quint32 object, next, list;
    } ring[] = {{StoryObject, ObjectB, TextList}, {ObjectB, ObjectC, ObjectB + 1}, {ObjectC, StoryObject, ObjectC + 1}};
    for (const auto &link : ring)
        b.record(link.object, ClassStoryObject,
                 b.tagged(0x223, QByteArray(6, '\0') + b.u32(link.next) + b.u32(0)) + b.tagged(0x210, b.u32(link.list)));
    b.longStoryText(TextList, StoryObject, {{0x501, first}, {0x502, second}});
    b.longStoryText(ObjectB + 1, ObjectB, {{ObjectB + 2, ringB}});
    b.longStoryText(ObjectC + 1, ObjectC, {{ObjectC + 2, ringC}});
    const QByteArray document = threeFrameStory(b, first, second, 0, true, 3, false);
    const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
    EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
    const QStringList log = logOf(report);
    QStringList texts, frames;
    storiesOf(report, texts, frames);
    // The two stories no frame reaches stand each in a frame of its own,
    // with their own text.
    EXPECT_EQ(texts, (QStringList{QString::fromLatin1(first + second), QString::fromLatin1(ringB),
                                  QString::fromLatin1(ringC)}))
        << lines(log);
    EXPECT_EQ(frames, (QStringList{"Spread0TxtFrame0", "Spread0TxtFrame1", "Spread0TxtFrame2", "UnframedStory4",
                                   "UnframedStory5"}));
    const QString ringNote = QStringLiteral("The story object (record %1) names another story object (record %2) where "
                                            "the lists of its own story should stand")
                                 .arg(StoryObject)
                                 .arg(ObjectB);
    EXPECT_EQ(log.filter(ringNote).size(), 1) << lines(log);
    // Each story of the ring, read from its own story object, names the
    // object its list names in turn.
    EXPECT_EQ(log.filter(QStringLiteral("names another story object")).size(), 3) << lines(log);
    const QStringList unplaced = log.filter(QStringLiteral("that no rebuilt frame holds is rebuilt in a frame of its own"));
    EXPECT_EQ(unplaced.size(), 2) << lines(log);
    EXPECT_EQ(unplaced.filter(QStringLiteral("\"Second ring story.")).size(), 1) << lines(log);
    EXPECT_EQ(unplaced.filter(QStringLiteral("\"Third ring story.")).size(), 1) << lines(log);
}

// The entry of a spread's page list that lists the page items, zeroed in
// place: its frames are gone, and the note names the entry.
TEST_P(ThreadedStory, AnEntryOfASpreadsPageListThatReadsAsZerosIsNamed)
{
    DocumentBuilder b(GetParam());
    QByteArray document = threeFrameStory(b, "Tides turn.", "Boats come home.");
    const DocumentBuilder::Piece p = b.layout().pieces.value(ItemList).first();
    document.replace(int(DocumentBuilder::pageStart(p.page) + p.blockOffset + 4), p.length - 4, QByteArray(p.length - 4, '\0'));
    const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
    const QStringList log = logOf(report);
    const QString note = QStringLiteral("Spread 1 (record 512): entry 2 (record %1) of its page list reads as zeros (its "
                                        "record is damaged); the page or page items it listed are left out.")
                             .arg(ItemList);
    EXPECT_EQ(log.filter(note), QStringList{note}) << lines(log);
}

// The records of every frame of a story lost (the page items' list zeroed,
// or the page items themselves): no rebuilt frame holds the story,
// and it stands, read with its formats by the story reader, in a frame of
// its own on a page added at the end of the document, where it prints over
// nothing; the note says where, quoting its first words. A long story flows
// on into frames threaded on further pages.
TEST_P(ThreadedStory, AStoryNoRebuiltFrameHoldsStandsInAFrameOfItsOwnOnAPageAdded)
{
    const QByteArray first = QByteArray("Tides turn at the harbour wall. ").repeated(40),
                     second = QByteArray("Boats come home by lamplight. ").repeated(40);
    const struct {
        const char *what;
        bool itemList;
    } cases[] = {{"the page items' list zeroed", true}, {"the page items zeroed", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        QByteArray document = threeFrameStory(b, first, second);
        QList<quint32> lost;
        if (c.itemList)
            lost << ItemList;
        else
            lost << pageItem(0) << pageItem(1) << pageItem(2);
        for (const quint32 id : lost) {
            const DocumentBuilder::Piece p = b.layout().pieces.value(id).first();
            document.replace(int(DocumentBuilder::pageStart(p.page) + p.blockOffset + 4), p.length - 4,
                             QByteArray(p.length - 4, '\0'));
        }
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.json.value(QStringLiteral("refused_steps")).toInt(), 0);
        const QStringList log = logOf(report);
        QStringList texts, frames;
        storiesOf(report, texts, frames);
        EXPECT_EQ(texts, QStringList{QString::fromLatin1(first + second)}) << lines(log);
        ASSERT_FALSE(frames.isEmpty()) << lines(log);
        EXPECT_TRUE(frames.first().startsWith(QLatin1String("UnframedStory"))) << lines(log);
        // The frame stands on a page of its own after the document's one page,
        // and the story's overset flows on to pages after it.
        const QJsonObject summary = HeadlessRepair::summarizeDocument(report.document);
        int pages = 0;
        for (const QJsonValue &spread : summary.value(QStringLiteral("spread_pages")).toArray())
            pages += spread.toArray().size();
        EXPECT_GE(pages, 2);
        EXPECT_EQ(pages, 1 + frames.size()) << lines(log);
        const QStringList notes =
            log.filter(QStringLiteral("A story of the document that no rebuilt frame holds is rebuilt in a frame of its "
                                      "own, %1 on page 2, a page added at the end of the document: \"Tides turn at "
                                      "the harbour wall.")
                           .arg(frames.first()));
        EXPECT_EQ(notes.size(), 1) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("was not rebuilt")), QStringList()) << lines(log);
        // Where it stood is lost: a change, and the run does not end on its
        // success alone.
        int changed = 0;
        for (const QJsonValue &n : report.json.value(QStringLiteral("repair_notes")).toArray())
            changed += n.toObject().value(QStringLiteral("text")).toString() == notes.value(0)
                && n.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("changed");
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(log.filter(QStringLiteral("Status: Preview generated successfully.")).size(), 1);
        EXPECT_FALSE(log.filter(QStringLiteral("see the list above")).isEmpty()) << lines(log);
    }
}

// A frame further down the thread has its bounds written as often as the
// frame before it, however many frames stand before it: each frame added to
// the thread adds as many scripts as the one before it did.
TEST_P(ThreadedStory, EachFrameAddedToTheThreadAddsAsManyScriptsAsTheOneBefore)
{
    const QByteArray first = QByteArray("Tides turn at the harbour wall. ").repeated(60),
                     second = QByteArray("Boats come home by lamplight. ").repeated(60);
    QList<int> scripts;
    for (const int count : {4, 6, 8}) {
        SCOPED_TRACE(count);
        DocumentBuilder b(GetParam());
        const QByteArray document = threeFrameStory(b, first, second, StoryObject, true, count);
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        QStringList texts, frames;
        storiesOf(report, texts, frames);
        EXPECT_EQ(texts, QStringList{QString::fromLatin1(first + second)});
        EXPECT_EQ(frames.size(), count);
        scripts << report.json.value(QStringLiteral("scripts")).toInt();
    }
    EXPECT_EQ(scripts.at(2) - scripts.at(1), scripts.at(1) - scripts.at(0)) << scripts.at(0) << " " << scripts.at(1)
                                                                              << " " << scripts.at(2);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ThreadedStory,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));

} // namespace
