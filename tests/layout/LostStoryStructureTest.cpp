// A frame's story whose structure is lost while its text records are intact:
// its story object or the list of its text records lies on a page that is
// gone. The text records still name their list and each other, and the lists
// name the story object: the story comes back whole in its frame, and the
// note names the structure that was lost, not the text.
#include "LayoutDocument.h"
#include "PageItemDocument.h"
#include "support/HeadlessRepair.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PageItemDocument;

namespace {

constexpr quint32 ItemList = 0x300, Frame = 0x400, StoryObject = 0x4FF, TextList = 0x500;
constexpr quint32 ClassStoryObject = 0x201;

std::string lines(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

class LostStoryStructure : public ::testing::TestWithParam<DocumentBuilder::Order> {};

TEST_P(LostStoryStructure, AStoryWhoseObjectOrTextListIsLostComesBackWholeInItsFrame)
{
    const QByteArray first = QByteArray("First words. ").repeated(60), middle = QByteArray("Middle words. ").repeated(90),
                     last = QByteArray("Last words.");
    const struct {
        const char *what;
        quint32 lost; // the record whose page is gone (0: none)
        const char *note;
        quint32 lostToo = 0; // and a text record whose page is gone too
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
            if (lost != 0)
                DocumentBuilder::putU32(document, b.layout().pieces.value(lost).first().infoEntry + 12, 0xFFFF);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("structure.indd"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(document);
        f.close();
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.storyTexts, QStringList{QString::fromLatin1((c.lostToo ? QByteArray() : first) + middle + last)});
        QStringList log;
        for (const QJsonValue &line : report.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
        EXPECT_EQ(log.filter(QStringLiteral("not rebuilt")), QStringList()) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("could not be read")).size(), (c.note ? 1 : 0) + (c.lostToo ? 1 : 0))
            << lines(log);
        if (c.note) {
            EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), 1) << lines(log);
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
        QStringList log;
        for (const QJsonValue &line : report.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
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

INSTANTIATE_TEST_SUITE_P(BothOrders, LostStoryStructure,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));

} // namespace
