// Stories of whole documents, repaired through the stand-in: page items one
// after another on a spread, each a text frame whose story anchors objects
// (shapes, tables, text frames that anchor images), in both byte orders.
// What one page item's story leaves behind never reaches the next story,
// and what a story anchors comes back in its place.
#include "layout/PageItemDocument.h"
#include "links/BookmarkRecords.h"
#include "stories/StoryTestFixture.h"
#include "support/HeadlessRepair.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

namespace {

class DocumentStories : public StoryFixture {
protected:
    static constexpr quint32 ItemList = 0x300;
    static constexpr quint32 ClassTable = 0xB651;
    static constexpr quint32 ClassMovie = 0x14801;

    // Page item `id`: a text frame `x` units from the spread's left, whose
    // story is record `story`.
    void textFrame(quint32 id, quint32 story, double x)
    {
        PageItemDocument::Item frame;
        frame.id = id;
        frame.t.tx = x;
        frame.refersTo = story;
        PageItemDocument::addItem(b, frame);
    }
    // Record `anchor`: a rectangle anchored in a story (its anchor record
    // lists the rectangle `anchor` + 1, a path of its own).
    void anchoredRectangle(quint32 anchor)
    {
        b.record(anchor, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(anchor + 1)));
        PageItemDocument::Item rectangle;
        rectangle.id = anchor + 1;
        rectangle.hasTransform = false;
        rectangle.x2 = 30;
        rectangle.y2 = 20;
        b.record(anchor + 1, 0x6201, PageItemDocument::pathRecord(b, rectangle));
    }
    // Record `anchor` anchors a rectangle (`anchor` + 1, its path 40 x 30
    // units) whose one child is record `anchor` + 2.
    void anchoredHolder(quint32 anchor)
    {
        b.record(anchor, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(anchor + 1)));
        PageItemDocument::Item rectangle;
        rectangle.id = anchor + 1;
        rectangle.x2 = 40;
        rectangle.y2 = 30;
        rectangle.members = {anchor + 2};
        b.record(anchor + 1, 0x6201, PageItemDocument::itemContent(b, rectangle));
    }
    // Record `anchor`: an image anchored in a story, as documents store it:
    // the anchor record lists a rectangle (`anchor` + 1, its path 40 x 30
    // units), whose child is the graphic (+ 2), which names the record (+ 3)
    // that names the image record (+ 4, a JPEG).
    // With `pieces`, the image record is stored in those pieces of the JPEG
    // (padded to their lengths), each on a page of its own.
    void anchoredImage(quint32 anchor, const QList<int> &pieces = {})
    {
        anchoredHolder(anchor);
        b.record(anchor + 2, 0x1702, rec(0x170D, u32(anchor + 3)));
        b.record(anchor + 3, 0x1708, rec(0x119, u32(anchor + 4)));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        if (pieces.isEmpty()) {
            b.record(anchor + 4, 0x129, jpeg);
            return;
        }
        QList<QByteArray> parts;
        int at = 0;
        for (const int length : pieces) {
            for (int i = 0; jpeg.size() < at + length; ++i)
                jpeg += char(i * 7);
            parts << jpeg.mid(at, length);
            at += length;
        }
        b.multiPieceRecord(anchor + 4, 0x129, parts);
    }
    // Record `anchor`: a text frame anchored in a story: the anchor record
    // lists the frame's spline (`anchor` + 1), whose child is the text frame
    // (+ 2); the frame's story names the frame (storyRecord's `frame`).
    void anchoredTextFrame(quint32 anchor)
    {
        b.record(anchor, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(anchor + 1)));
        PageItemDocument::Item spline;
        spline.id = anchor + 1;
        spline.members = {anchor + 2};
        b.record(anchor + 1, 0x6201, PageItemDocument::itemContent(b, spline));
        b.record(anchor + 2, 0x1F11, rec(0x999, zeros(8)));
    }
    // Record `anchor`: a movie anchored in a story: the anchor record lists
    // a rectangle (`anchor` + 1), whose child is the movie (+ 2), whose
    // content is the record (+ 3) that holds its link.
    void anchoredMovie(quint32 anchor, const QByteArray &link)
    {
        anchoredHolder(anchor);
        b.record(anchor + 2, ClassMovie, rec(0x8C9B, zeros(8) + u32(anchor + 3)));
        b.record(anchor + 3, ClassMovie, rec(0x8C92, zeros(1) + u32(quint32(link.size())) + link));
    }
    // Record `anchor`: a group anchored in a story: the anchor record lists
    // the group (`anchor` + 1), the group its two members: a spline (+ 2)
    // holding a text frame (+ 3) whose story names it, and an empty shape
    // (+ 4).
    void anchoredGroup(quint32 anchor)
    {
        b.record(anchor, 0x262, rec(0x2C8, zeros(8) + u32(1) + u32(anchor + 1)));
        b.record(anchor + 1, 0x401, rec(0x15B, zeros(8) + u32(2) + u32(anchor + 2) + u32(anchor + 4)));
        b.record(anchor + 2, 0x6201, rec(0x15B, zeros(8) + u32(1) + u32(anchor + 3)));
        b.record(anchor + 3, 0x1F11, rec(0x999, zeros(8)));
        b.record(anchor + 4, 0x6201, rec(0x999, zeros(8)));
    }
    // A story record of `text` (8-bit), its anchored-object entries and its
    // text lengths after the main text's own.
    // A story anchored in a text frame names the frame (`frame`, 0: none).
    void storyRecord(quint32 id, const QByteArray &text, const QList<QByteArray> &anchors,
                     const QList<std::pair<quint32, quint32>> &objectLengths = {}, const QByteArray &objectTexts = {},
                     quint32 frame = 0)
    {
        QList<std::pair<quint32, quint32>> lengths = {{quint32(text.size()), id}};
        lengths += objectLengths;
        QList<QByteArray> parts = {part(quint32(text.size()), latin1(text))};
        if (!objectTexts.isEmpty())
            parts << part(quint32(objectTexts.size()), latin1(objectTexts));
        b.record(id, ClassStoryRecord,
                 story((anchors.isEmpty() ? QByteArray() : anchoredObjects(anchors)) + textLengths(lengths)
                       + storyText(parts) + (frame ? u32(0x29F) + zeros(4) + u32(frame) : QByteArray())));
    }

    // The document with the spread's item list naming `items`, repaired.
    HeadlessRepair::Report repaired(const QList<quint32> &items)
    {
        PageItemDocument::onePageSpread(b, ItemList, items);
        return HeadlessRepair::repair(RepairRun::Mode::Preview, b.build());
    }
    static QJsonObject document(const HeadlessRepair::Report &r)
    {
        return r.json.value(QStringLiteral("document")).toObject();
    }
    static std::vector<std::string> strings(const QJsonArray &values)
    {
        std::vector<std::string> out;
        for (const QJsonValue &v : values)
            out.push_back(v.toString().toStdString());
        return out;
    }
    static std::string log(const HeadlessRepair::Report &r)
    {
        QStringList lines;
        for (const QJsonValue &v : r.json.value(QStringLiteral("log")).toArray())
            lines << v.toString();
        return lines.join(QLatin1Char('\n')).toStdString();
    }
    static void expectNoRefusal(const HeadlessRepair::Report &r)
    {
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0)
            << QJsonDocument(r.json.value(QStringLiteral("errors")).toArray()).toJson().toStdString();
        EXPECT_EQ(r.json.value(QStringLiteral("refused_steps")).toInt(-1), 0) << log(r);
    }
};
VK_BOTH_BYTE_ORDERS(DocumentStories);

} // namespace

// Page item A's story anchors rectangles; page item B, next on the spread,
// holds a 2 x 2 table as its story's first anchored object. B's cells take
// B's cell texts: the division of a story's object texts starts afresh with
// every page item, however many objects the item before it anchored.
TEST_P(DocumentStories, ATableAfterAPageItemWithAnchoredObjectsTakesItsOwnCells)
{
    for (int rectangles : {1, 3}) {
        SCOPED_TRACE(rectangles);
        b = DocumentBuilder(GetParam());
        // A's rectangles stand side by side after its first character.
        QList<QByteArray> anchors = {lengthEntry(1)};
        for (int i = 0; i < rectangles; ++i) {
            anchoredRectangle(0x700 + 2 * quint32(i));
            anchors << objectEntry(0x262, 0x700 + 2 * quint32(i));
        }
        textFrame(0x400, 0x600, 0);
        storyRecord(0x600, "Shapes\r", anchors);
        textFrame(0x401, 0x601, 200);
        storyRecord(0x601, QByteArray("\x16\x17\r"), {objectEntry(ClassTable, 0x610), lengthEntry(2)},
                    {{2, 0x620}, {2, 0x620}, {2, 0x620}, {2, 0x620}}, "a\rb\rc\rd\r");
        b.record(0x610, 0x610, rec(0x11613, u32(0x620)));
        b.record(0x620, ClassTable, rec(46600, u32(2) + u32(2) + u32(0) + u32(0) + u32(0)));

        const HeadlessRepair::Report r = repaired({0x400, 0x401});
        expectNoRefusal(r);
        const QJsonArray tables = document(r).value(QStringLiteral("tables")).toArray();
        ASSERT_EQ(tables.size(), 1) << log(r);
        EXPECT_EQ(strings(tables.at(0).toObject().value(QStringLiteral("cells")).toArray()),
                  std::vector<std::string>({"a", "b", "c", "d"}))
            << log(r);
        EXPECT_EQ(document(r).value(QStringLiteral("anchored")).toArray().size(), rectangles) << log(r);
    }
}

// A group of two text frames, each story anchoring a rectangle: each story
// anchors its own rectangle alone, at its own place (the second story once
// anchored the first one's again, at the first one's place).
TEST_P(DocumentStories, TheStoriesOfAGroupEachAnchorTheirOwnObjects)
{
    PageItemDocument::Item group;
    group.id = 0x400;
    group.path = PageItemDocument::Path::None;
    group.members = {0x401, 0x402};
    PageItemDocument::addItem(b, group);
    anchoredRectangle(0x700);
    anchoredRectangle(0x702);
    textFrame(0x401, 0x600, 0);
    storyRecord(0x600, "First\r", {lengthEntry(1), objectEntry(0x262, 0x700)});
    textFrame(0x402, 0x601, 200);
    storyRecord(0x601, "Second\r", {lengthEntry(3), objectEntry(0x262, 0x702)});

    const HeadlessRepair::Report r = repaired({0x400});
    expectNoRefusal(r);
    const QJsonArray anchored = document(r).value(QStringLiteral("anchored")).toArray();
    ASSERT_EQ(anchored.size(), 2) << QJsonDocument(anchored).toJson().toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(anchored.at(i).toObject().value(QStringLiteral("story")).toInt(), i);
        EXPECT_EQ(anchored.at(i).toObject().value(QStringLiteral("position")).toInt(), i == 0 ? 1 : 3);
    }
}

// An image anchored in the story of a text frame that is itself anchored in
// the page item's story: the image is placed in the inner story, at its
// anchor, as one anchored in the page item's story is.
TEST_P(DocumentStories, AnImageAnchoredInAnAnchoredTextFramesStoryIsPlaced)
{
    textFrame(0x400, 0x600, 0);
    storyRecord(0x600, "Outer\r", {lengthEntry(2), objectEntry(0x262, 0x700)});
    anchoredTextFrame(0x700);
    storyRecord(0x610, "Inner\r", {objectEntry(0x262, 0x720)}, {}, {}, 0x702);
    anchoredImage(0x720);

    const HeadlessRepair::Report r = repaired({0x400});
    expectNoRefusal(r);
    const QJsonArray anchored = document(r).value(QStringLiteral("anchored")).toArray();
    ASSERT_EQ(anchored.size(), 2) << QJsonDocument(anchored).toJson().toStdString() << log(r);
    EXPECT_EQ(anchored.at(0).toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
    const QJsonObject image = anchored.at(1).toObject();
    EXPECT_EQ(image.value(QStringLiteral("kind")).toString(), QStringLiteral("image"));
    EXPECT_EQ(image.value(QStringLiteral("position")).toInt(), 0);
    EXPECT_EQ(document(r).value(QStringLiteral("stories")).toArray().at(image.value(QStringLiteral("story")).toInt())
                  .toObject().value(QStringLiteral("text")).toString().remove(QChar(0xFFFC)),
              QStringLiteral("Inner\r"));
}

// An image anchored in a story takes the place its anchor holds in the
// text: the story reads as stored, with the image's anchor character where
// the document has it (an image at the start of an empty paragraph stays in
// that paragraph, a line break after a return stays a character of the
// text), and the images after it land on their own characters.
TEST_P(DocumentStories, AnInlineImageTakesItsAnchorsPlace)
{
    const quint16 anchor = 0xFFFC;
    struct Case {
        const char *what;
        QVector<quint16> text;    // as stored, each image's anchor U+FFFC
        QList<quint32> at;        // where the images are anchored
    };
    const Case cases[] = {
        {"in an empty paragraph", {'i', 'n', '.', ' ', '\r', '\r', anchor, '\r'}, {6}},
        {"two in a line", {'A', anchor, 'B', ' ', anchor, 'C', '\r'}, {1, 4}},
        // a title block's line break after a return stays, and the image
        // after it keeps its character
        {"after a line break that follows a return", {'c', 'h', '\r', '\n', 't', 'h', anchor, '\r', '\n'}, {6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        textFrame(0x400, 0x600, 0);
        QList<QByteArray> anchors;
        quint32 from = 0;
        for (int i = 0; i < c.at.size(); ++i) {
            if (c.at.at(i) > from)
                anchors << lengthEntry(c.at.at(i) - from);
            anchors << objectEntry(0x262, 0x700 + 8 * quint32(i));
            anchoredImage(0x700 + 8 * quint32(i));
            from = c.at.at(i) + 1;
        }
        if (quint32(c.text.size()) > from)
            anchors << lengthEntry(quint32(c.text.size()) - from);
        const quint32 n = quint32(c.text.size());
        b.record(0x600, ClassStoryRecord,
                 story(anchoredObjects(anchors) + textLengths({{n, 0x600}}) + storyText({part(n, utf16(c.text))})));

        const HeadlessRepair::Report r = repaired({0x400});
        expectNoRefusal(r);
        const QJsonArray anchored = document(r).value(QStringLiteral("anchored")).toArray();
        ASSERT_EQ(anchored.size(), c.at.size()) << QJsonDocument(anchored).toJson().toStdString() << log(r);
        for (int i = 0; i < c.at.size(); ++i) {
            EXPECT_EQ(anchored.at(i).toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("image"));
            EXPECT_EQ(anchored.at(i).toObject().value(QStringLiteral("position")).toInt(), int(c.at.at(i)));
        }
        QString stored;
        for (const quint16 u : c.text)
            stored += QChar(u);
        EXPECT_EQ(document(r).value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text"))
                      .toString()
                      .toStdString(),
                  stored.toStdString());
    }
}

// A repair makes every bookmark the document's records hold, from the root
// record's list: with its name, in its order, nested as stored, to the text
// anchor it goes to, whether its destination record has the form of a
// paragraph's or not. Read as the reader reads any document: the anchors'
// records name their destinations, the bookmarks' records their anchors.
TEST_P(DocumentStories, EveryBookmarkComesBackWithItsNameNestingAndAnchor)
{
    textFrame(0x400, 0x600, 0);
    // "Intro.\r" <anchor> "Editing here.\r"
    b.record(0x600, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(7), objectEntry(0x1353C, 0x660), lengthEntry(14)})
                   + textLengths({{22, 0x600}})
                   + storyText({part(22, latin1("Intro.\r") + utf16({0xFEFF}) + latin1("Editing here.\r"))})));
    b.record(0x660, 0x1353C, rec(0x13567, u32(0x650)) + rec(0x1352B, u32(0x661) + zeros(4)));
    b.record(0x661, 0x13504,
             rec(0x13508, zeros(2) + QByteArray("\x02\x02\x00", 3) + u16(6) + QByteArray("\x06\x40", 2) + "Anchor"
                              + u32(16)));
    BookmarkRecords::root(b, {0x700, 0x702});
    BookmarkRecords::bookmark(b, 0x700, "1.\tchapter one: INTRODUCTION", 0x661, {0x701});
    BookmarkRecords::bookmark(b, 0x701, "Editing", 0x660);
    BookmarkRecords::bookmark(b, 0x702, "_GoBack", 0x660);

    const HeadlessRepair::Report r = repaired({0x400});
    expectNoRefusal(r);
    const QJsonArray bookmarks = document(r).value(QStringLiteral("bookmarks")).toArray();
    ASSERT_EQ(bookmarks.size(), 3) << log(r);
    const char *names[] = {"1.\tchapter one: INTRODUCTION", "Editing", "_GoBack"};
    const int levels[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject o = bookmarks.at(i).toObject();
        EXPECT_EQ(o.value(QStringLiteral("name")).toString(), QLatin1String(names[i]));
        EXPECT_EQ(o.value(QStringLiteral("level")).toInt(), levels[i]);
        EXPECT_EQ(o.value(QStringLiteral("destination")).toString(), QStringLiteral("text"));
        EXPECT_EQ(o.value(QStringLiteral("position")).toInt(), 7);
    }
    EXPECT_EQ(bookmarks.at(1).toObject().value(QStringLiteral("parent")).toString(), QLatin1String(names[0]));
}

// Frames anchored in the text of a footnote or a note have no place in the
// rebuilt text: each kind (image, text frame, shape, group, movie) is named
// once in the log, with where it was and what it held, and nothing else
// names it again.
TEST_P(DocumentStories, FramesAnchoredInANoteOrAFootnoteAreNamedOnceWithWhatTheyHeld)
{
    // "Note here.\r": a footnote at 4, a note at 8. The footnote's text
    // (from 11) anchors an image, a text frame and a shape; the note's
    // (from 18) a group and a movie.
    const quint16 anchor = 0xFFFC;
    textFrame(0x400, 0x600, 0);
    const QVector<quint16> objectTexts = {'F', anchor, 'x', anchor, 'y', anchor, '.', 'N', anchor, 'n', anchor, '.'};
    b.record(0x600, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(4), objectEntry(0x24F, 0x650), lengthEntry(3), objectEntry(0xA429, 0x660),
                                    lengthEntry(3), objectEntry(0x262, 0x700), lengthEntry(1), objectEntry(0x262, 0x710),
                                    lengthEntry(1), objectEntry(0x262, 0x720), lengthEntry(2),
                                    objectEntry(0x262, 0x730), lengthEntry(1), objectEntry(0x262, 0x740),
                                    lengthEntry(1)})
                   + textLengths({{11, 0x600}, {7, 0x650}, {5, 0x660}})
                   + storyText({part(11, latin1("Note here.\r")), part(12, utf16(objectTexts))})));
    anchoredImage(0x700);
    anchoredTextFrame(0x710);
    storyRecord(0x611, "Framed words\r", {}, {}, {}, 0x712);
    anchoredRectangle(0x720);
    anchoredGroup(0x730);
    storyRecord(0x612, "Grouped words\r", {}, {}, {}, 0x733);
    anchoredMovie(0x740, "file:/Movies/clip.mov");

    const HeadlessRepair::Report r = repaired({0x400});
    expectNoRefusal(r);
    const QString footnote = QStringLiteral("in the text of the footnote at character 4 in frame Spread0TxtFrame0 was "
                                            "not rebuilt: frames anchored in notes and footnotes are not rebuilt.");
    const QString note = QStringLiteral("in the text of the note at character 8 in frame Spread0TxtFrame0 was not "
                                        "rebuilt: frames anchored in notes and footnotes are not rebuilt.");
    const QStringList expected = {
        "An image anchored " + footnote + " It held an image (JPEG, 8 x 6 pixels). Raw Recovery salvages it.",
        "A text frame anchored " + footnote + " Its text: \"Framed words\" (13 characters). Raw Recovery salvages it.",
        "A shape anchored " + footnote,
        "A group of 2 items anchored " + note +
            " Its text frames held: \"Grouped words\" (14 characters). Raw Recovery salvages it.",
        "A movie anchored " + note + " Its file: \"/Movies/clip.mov\".",
    };
    // Every line that names something not rebuilt or not placed, in order:
    // these and nothing else (not the image again among the images no frame
    // holds, nor the stories among those no frame holds).
    QStringList lost;
    for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
        if (line.toString().contains(QLatin1String(" not rebuilt")) || line.toString().contains(QLatin1String(" not placed")))
            lost << line.toString();
    EXPECT_EQ(lost.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(QString::fromStdString(log(r)).contains(QLatin1String("Some content could not be rebuilt"))) << log(r);
    EXPECT_EQ(document(r).value(QStringLiteral("anchored")).toArray().size(), 0) << log(r);
}

// A movie anchored in a table cell's text: the rebuilt cells hold text and
// images alone, and the log names the movie with its table and its file.
TEST_P(DocumentStories, AMovieAnchoredInATableCellIsNamedWithItsTable)
{
    // The table at 0; its cells' texts from 3: "a\r", "b\r", "c" + anchor
    // + "\r" (the movie at 8), "d\r".
    const quint16 anchor = 0xFFFC;
    textFrame(0x400, 0x600, 0);
    const QVector<quint16> cells = {'a', '\r', 'b', '\r', 'c', anchor, '\r', 'd', '\r'};
    b.record(0x600, ClassStoryRecord,
             story(anchoredObjects({objectEntry(ClassTable, 0x610), lengthEntry(2), lengthEntry(5),
                                    objectEntry(0x262, 0x740), lengthEntry(3)})
                   + textLengths({{3, 0x600}, {2, 0x620}, {2, 0x620}, {3, 0x620}, {2, 0x620}})
                   + storyText({part(3, latin1("\x16\x17\r")), part(9, utf16(cells))})));
    b.record(0x610, 0x610, rec(0x11613, u32(0x620)));
    b.record(0x620, ClassTable, rec(46600, u32(2) + u32(2) + u32(0) + u32(0) + u32(0)));
    anchoredMovie(0x740, "file:/Movies/clip.mov");

    const HeadlessRepair::Report r = repaired({0x400});
    expectNoRefusal(r);
    EXPECT_EQ(document(r).value(QStringLiteral("tables")).toArray().size(), 1) << log(r);
    const QStringList logLines = QString::fromStdString(log(r)).split(QLatin1Char('\n'));
    EXPECT_TRUE(logLines.contains(QStringLiteral(
        "A movie anchored in the text of a cell of the table at character 0 in frame Spread0TxtFrame0 was not "
        "rebuilt: a movie or sound in a table cell is not rebuilt. Its file: \"/Movies/clip.mov\".")))
        << log(r);
}

// An image anchored in a footnote's text, whose record lies in part on a
// page that is zeroed: the note that names it says it is damaged, which of
// its bytes could not be read, and no note says part of its record was
// left out.
TEST_P(DocumentStories, ADamagedImageInAFootnoteIsNamedWithTheBytesThatCouldNotBeRead)
{
    const quint16 anchor = 0xFFFC;
    textFrame(0x400, 0x600, 0);
    const QVector<quint16> footnoteText = {'F', anchor, '.'};
    b.record(0x600, ClassStoryRecord,
             story(anchoredObjects({lengthEntry(4), objectEntry(0x24F, 0x650), lengthEntry(7), objectEntry(0x262, 0x700),
                                    lengthEntry(1)})
                   + textLengths({{11, 0x600}, {3, 0x650}})
                   + storyText({part(11, latin1("Note here.\r")), part(3, utf16(footnoteText))})));
    anchoredImage(0x700, {1000, 3000, 3000});
    PageItemDocument::onePageSpread(b, ItemList, {0x400});
    QByteArray doc = b.build();
    const int lost = b.layout().pieces.value(0x704).at(1).page;
    doc.replace(int(DocumentBuilder::pageStart(lost)), 4096, QByteArray(4096, '\0'));

    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, doc);
    expectNoRefusal(r);
    const QStringList logLines = QString::fromStdString(log(r)).split(QLatin1Char('\n'));
    EXPECT_TRUE(logLines.contains(QStringLiteral(
        "An image anchored in the text of the footnote at character 4 in frame Spread0TxtFrame0 was not rebuilt: "
        "frames anchored in notes and footnotes are not rebuilt. It held an image (JPEG, 8 x 6 pixels). Raw Recovery "
        "salvages it. The image (record 1796) is damaged: 3000 of its 7000 bytes (bytes 1000 to 3999) could not be "
        "read, on a page of the document that is missing or damaged; what is salvaged of it holds zeros in their "
        "place, so that part of its picture is wrong: replace it with the original image.")))
        << log(r);
    EXPECT_FALSE(QString::fromStdString(log(r)).contains(QStringLiteral("Part of record"))) << log(r);
}

// Frames anchored in a table cell's text whose cells' text lengths were lost
// with the record that continues them: which text holds each is not known,
// but the frame and what it holds are read from their own records. Each
// comes back at the end of the story's text (one after the other, each a
// character), and the log says so, where it went and why, not that it was
// lost, nor that it was a frame anchored in a note or a footnote.
TEST_P(DocumentStories, FramesInCellsWhoseLengthsAreLostComeBackAtTheStorysEnd)
{
    const quint16 anchor = 0xFFFC;
    const QString why = QStringLiteral(
        " at the end of the text of the story in frame Spread0TxtFrame0 on page 1 of the rebuilt document, not where it "
        "stood: which of the story's notes, footnotes and table cells holds it is not known, as the lengths of their "
        "texts could not be read.");
    struct Case {
        const char *what;
        QList<QString> kinds;    // what the rebuilt story anchors, in order
        QStringList notes;       // the log's lines on them
        QString framedText;      // a story written into a frame anchored there
    };
    const Case cases[] = {
        {"a text frame",
         {QStringLiteral("text")},
         {QStringLiteral("A text frame (record 1808) anchored in the text of a note, a footnote or a table cell in frame "
                         "Spread0TxtFrame0 came back as frame AnchoredFrame0")
          + why},
         QStringLiteral("Framed words\r")},
        {"an image",
         {QStringLiteral("image")},
         {QStringLiteral("An image (record 1808) anchored in the text of a note, a footnote or a table cell in frame "
                         "Spread0TxtFrame0 came back in a frame of its own")
          + why},
         QString()},
        {"a group",
         {QStringLiteral("text"), QStringLiteral("rectangle")},
         {QStringLiteral("A group of 2 items (record 1808) anchored in the text of a note, a footnote or a table cell in frame "
                         "Spread0TxtFrame0 came back as 2 of its members side by side")
          + why},
         QStringLiteral("Grouped words\r")},
        {"a text frame and an image",
         {QStringLiteral("text"), QStringLiteral("image")},
         {QStringLiteral("A text frame (record 1808) anchored in the text of a note, a footnote or a table cell in frame "
                         "Spread0TxtFrame0 came back as frame AnchoredFrame0")
              + why,
          QStringLiteral("An image (record 1824) anchored in the text of a note, a footnote or a table cell in frame "
                         "Spread0TxtFrame0 came back in a frame of its own")
              + why},
         QStringLiteral("Framed words\r")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        const bool two = c.kinds.size() == 2 && c.kinds.at(1) == QLatin1String("image");
        // A frame the table and the frames fit in: the note names its page.
        PageItemDocument::Item frame;
        frame.id = 0x400;
        frame.refersTo = 0x600;
        frame.x2 = 400;
        frame.y2 = 600;
        PageItemDocument::addItem(b, frame);
        // The cells' texts: "a\r", "b\r", "c" + anchor + "\r", "d" (+
        // anchor) + "\r"; the lengths after the first cell's are lost.
        QVector<quint16> cells = {'a', '\r', 'b', '\r', 'c', anchor, '\r', 'd', '\r'};
        QList<QByteArray> anchors = {objectEntry(ClassTable, 0x610), lengthEntry(2), lengthEntry(5),
                                     objectEntry(0x262, 0x710)};
        if (two) {
            cells.insert(8, anchor);
            anchors << lengthEntry(2) << objectEntry(0x262, 0x720) << lengthEntry(1);
        } else {
            anchors << lengthEntry(3);
        }
        const quint32 n = quint32(cells.size());
        b.record(0x600, ClassStoryRecord,
                 story(anchoredObjects(anchors) + textLengths({{3, 0x600}, {2, 0x620}}, 0x6F0)
                       + storyText({part(3, latin1("\x16\x17\r")), part(n, utf16(cells))})));
        b.record(0x610, 0x610, rec(0x11613, u32(0x620)));
        b.record(0x620, ClassTable, rec(46600, u32(2) + u32(2) + u32(0) + u32(0) + u32(0)));
        if (c.kinds.first() == QLatin1String("image")) {
            anchoredImage(0x710);
        } else if (c.kinds.size() == 2 && !two) {
            anchoredGroup(0x710);
            storyRecord(0x611, c.framedText.toLatin1(), {}, {}, {}, 0x713);
        } else {
            anchoredTextFrame(0x710);
            storyRecord(0x611, c.framedText.toLatin1(), {}, {}, {}, 0x712);
        }
        if (two)
            anchoredImage(0x720);

        const HeadlessRepair::Report r = repaired({0x400});
        expectNoRefusal(r);
        const QJsonArray anchored = document(r).value(QStringLiteral("anchored")).toArray();
        ASSERT_EQ(anchored.size(), c.kinds.size()) << QJsonDocument(anchored).toJson().toStdString() << log(r);
        const QJsonArray stories = document(r).value(QStringLiteral("stories")).toArray();
        const QString outer = stories.at(0).toObject().value(QStringLiteral("text")).toString();
        for (int i = 0; i < anchored.size(); ++i) {
            const QJsonObject a = anchored.at(i).toObject();
            EXPECT_EQ(a.value(QStringLiteral("kind")).toString(), c.kinds.at(i));
            EXPECT_EQ(a.value(QStringLiteral("story")).toInt(), 0);
            // At the end of the story's text, one after the other.
            EXPECT_EQ(a.value(QStringLiteral("position")).toInt(), outer.size() - anchored.size() + i) << outer.toStdString();
        }
        if (!c.framedText.isEmpty()) {
            QStringList texts;
            for (const QJsonValue &story : stories)
                texts << story.toObject().value(QStringLiteral("text")).toString();
            EXPECT_TRUE(texts.contains(c.framedText)) << texts.join(QLatin1Char('|')).toStdString();
        }
        const QStringList logLines = QString::fromStdString(log(r)).split(QLatin1Char('\n'));
        for (const QString &note : c.notes)
            EXPECT_TRUE(logLines.contains(note)) << log(r);
        const QString logText = QString::fromStdString(log(r));
        EXPECT_FALSE(logText.contains(QStringLiteral("was not rebuilt: which of the story's"))) << log(r);
        EXPECT_FALSE(logText.contains(QStringLiteral("frames anchored in notes and footnotes are not rebuilt"))) << log(r);
        EXPECT_FALSE(logText.contains(QStringLiteral("no rebuilt frame holds"))) << log(r);
    }
}

// Text a hidden condition hides: the story anchors it (kind 0x20704) and
// stores its characters with the objects' texts. It has no place in the
// rebuilt story, and the log names it in one line per story, however many
// places hide it: how many places, how many characters, and the first words
// they hold. Hidden text of no characters is no loss and not named.
TEST_P(DocumentStories, TextAHiddenConditionHidesIsNamedInTheLog)
{
    constexpr quint32 HiddenText = 0x20704;
    // Thirty places, one after the other after the visible text's first
    // character.
    QList<QByteArray> thirty = {lengthEntry(1)};
    QList<std::pair<quint32, quint32>> thirtyLengths;
    QByteArray thirtyTexts;
    for (quint32 k = 0; k < 30; ++k) {
        thirty << objectEntry(HiddenText, 0x700 + k) << lengthEntry(0);
        thirtyLengths.append({6, 0x700 + k});
        thirtyTexts += "mg " + QByteArray::number(10 + k) + '\r';
    }
    struct Case {
        const char *what;
        QList<QByteArray> anchors;
        QList<std::pair<quint32, quint32>> lengths; // of the hidden texts 0x700, 0x701 ...
        QByteArray texts;
        const char *note; // "": none
        bool secondFrame = false;
    };
    const QList<QByteArray> two = {lengthEntry(8), objectEntry(HiddenText, 0x700), lengthEntry(4),
                                   objectEntry(HiddenText, 0x701), lengthEntry(1)};
    const Case cases[] = {
        {"two places", two, {{16, 0x700}, {2, 0x701}}, "Dose per weight\rmg",
         "Conditional text in the story of frame Spread0TxtFrame0 was not rebuilt: the document hides it under a "
         "condition that is not shown, and the rebuilt story has no conditions; 18 characters in 2 places, beginning "
         "\"Dose per weight mg\"."},
        {"thirty places", thirty, thirtyLengths, thirtyTexts,
         "Conditional text in the story of frame Spread0TxtFrame0 was not rebuilt: the document hides it under a "
         "condition that is not shown, and the rebuilt story has no conditions; 180 characters in 30 places, "
         "beginning \"mg 10 mg 11 mg 12 mg 13 mg 14 mg 15 mg 16 mg 17 mg 18 mg 19...\"."},
        {"no characters", two, {{0, 0x700}, {0, 0x701}}, "", ""},
        // The story flows through a second frame that refers to it as well:
        // it is named once.
        {"two frames of one story", two, {{16, 0x700}, {2, 0x701}}, "Dose per weight\rmg",
         "Conditional text in the story of frame Spread0TxtFrame0 was not rebuilt: the document hides it under a "
         "condition that is not shown, and the rebuilt story has no conditions; 18 characters in 2 places, beginning "
         "\"Dose per weight mg\".", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        textFrame(0x400, 0x600, 0);
        if (c.secondFrame)
            textFrame(0x401, 0x600, 200);
        storyRecord(0x600, "Visible words.\r", c.anchors, c.lengths, c.texts);
        for (quint32 k = 0; k < quint32(c.lengths.size()); ++k)
            b.record(0x700 + k, HiddenText, rec(0x999, zeros(8)));

        const HeadlessRepair::Report r = repaired(c.secondFrame ? QList<quint32>{0x400, 0x401} : QList<quint32>{0x400});
        expectNoRefusal(r);
        EXPECT_EQ(document(r).value(QStringLiteral("stories")).toArray().at(0).toObject().value(QStringLiteral("text")),
                  QStringLiteral("Visible words.\r"));
        QStringList notes;
        for (const QJsonValue &line : r.json.value(QStringLiteral("log")).toArray())
            if (line.toString().startsWith(QLatin1String("Conditional text")))
                notes << line.toString();
        EXPECT_EQ(notes.join(QLatin1Char('\n')).toStdString(), std::string(c.note)) << log(r);
    }
}

// The note on hidden conditional text carries its own kind, the record of
// the first hidden text it names and the characters it names, not those of an
// anchored object and no record.
TEST_P(DocumentStories, HiddenConditionalTextIsNotedAsItsOwnKindWithItsRecord)
{
    constexpr quint32 HiddenText = 0x20704;
    textFrame(0x400, 0x600, 0);
    storyRecord(0x600, "Visible words.\r",
                {lengthEntry(8), objectEntry(HiddenText, 0x700), lengthEntry(4), objectEntry(HiddenText, 0x701),
                 lengthEntry(1)},
                {{0, 0x700}, {2, 0x701}}, "mg");
    b.record(0x700, HiddenText, rec(0x999, zeros(8)));
    b.record(0x701, HiddenText, rec(0x999, zeros(8)));

    const HeadlessRepair::Report r = repaired({0x400});
    QList<QJsonObject> notes;
    for (const QJsonValue &n : r.json.value(QStringLiteral("repair_notes")).toArray())
        if (n.toObject().value(QStringLiteral("text")).toString().startsWith(QLatin1String("Conditional text")))
            notes << n.toObject();
    ASSERT_EQ(notes.size(), 1) << log(r);
    EXPECT_EQ(notes[0].value(QStringLiteral("what")).toString(), QStringLiteral("conditional text"));
    EXPECT_EQ(notes[0].value(QStringLiteral("record")).toInt(), 0x701);
    EXPECT_EQ(notes[0].value(QStringLiteral("amount")).toInt(), 2);
    EXPECT_EQ(notes[0].value(QStringLiteral("frame")).toString(), QStringLiteral("Spread0TxtFrame0"));
}

// Text frames anchored in one another, each story anchoring the next frame
// (once only four levels came back): sixteen levels come back, each story in
// its frame; the seventeenth frame is named with its text, as the frame
// where the repair stops following them.
TEST_P(DocumentStories, FramesAnchoredInOneAnotherComeBackSixteenLevelsDeep)
{
    const QString cut = QStringLiteral(
        "A text frame anchored in the text of frame AnchoredFrame15 at character 1 was not rebuilt: it lies more "
        "than 16 frames deep in frames anchored in one another, deeper than the repair follows. Its text: \"Level "
        "17\" (9 characters). Raw Recovery salvages it.");
    for (int depth : {16, 18}) {
        SCOPED_TRACE(depth);
        b = DocumentBuilder(GetParam());
        // Level 0 is the page item's story; level i the story of the frame
        // anchored in level i - 1.
        textFrame(0x400, 0x600, 0);
        storyRecord(0x600, "Level 0\r", {lengthEntry(1), objectEntry(0x262, 0x700)});
        for (int i = 1; i <= depth; ++i) {
            const quint32 anchor = 0x700 + 4 * quint32(i - 1);
            anchoredTextFrame(anchor);
            QList<QByteArray> anchors;
            if (i < depth)
                anchors = {lengthEntry(1), objectEntry(0x262, anchor + 4)};
            storyRecord(0x600 + quint32(i), "Level " + QByteArray::number(i) + "\r", anchors, {}, {}, anchor + 2);
        }

        const HeadlessRepair::Report r = repaired({0x400});
        expectNoRefusal(r);
        const QJsonArray stories = document(r).value(QStringLiteral("stories")).toArray();
        ASSERT_EQ(stories.size(), 17) << log(r);
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(stories.at(i).toObject().value(QStringLiteral("text")).toString().remove(QChar(0xFFFC)),
                      QStringLiteral("Level %1\r").arg(i));
        const QStringList logLines = QString::fromStdString(log(r)).split(QLatin1Char('\n'));
        EXPECT_EQ(logLines.contains(cut), depth > 16) << log(r);
    }
}

// A caption in a text frame anchored in a story, whose story object or list
// of text records is lost: the records that name them still lead to its
// text, which comes back in the anchored frame, and the note names the
// structure lost rather than the caption.
TEST_P(DocumentStories, AnAnchoredFramesStoryWhoseStructureIsLostComesBackInItsFrame)
{
    constexpr quint32 StoryObject = 0x800, TextList = 0x801, TextRecord = 0x802, FrameList = 0x810;
    const QByteArray caption("Figure 3: the harbour wall at low tide, seen from the old pier steps.");
    const struct {
        const char *what;
        quint32 lost;
        bool pageGone; // its page is gone, rather than its block zeroed
        const char *note;
    } cases[] = {
        {"nothing lost", 0, false, nullptr},
        {"the story object, zeroed", StoryObject, false,
         "The story object (record 2048) of a frame on spread 0 could not be read: its story is rebuilt into the frame "
         "from the lists that name it (1 record 2049)"},
        {"the story object's page", StoryObject, true,
         "The story object (record 2048) of a frame on spread 0 could not be read: its story is rebuilt into the frame "
         "from the lists that name it (1 record 2049)"},
        {"the list of its text records, zeroed", TextList, false,
         "The list of a story's text records (record 2049) of a frame on spread 0 could not be read: the story is "
         "rebuilt into the frame from the 1 text record that name that list"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        b = DocumentBuilder(GetParam());
        textFrame(0x400, 0x600, 0);
        storyRecord(0x600, "Outer\r", {lengthEntry(2), objectEntry(0x262, 0x700)});
        anchoredTextFrame(0x700);
        // The anchored frame's story: a story object whose frame list names
        // the frame (0x702), and a list of one text record.
        b.record(StoryObject, 0x201, b.tagged(0x210, b.u32(TextList)));
        b.longStoryText(TextList, StoryObject, {{TextRecord, caption}});
        b.record(FrameList, 0x23C, story(u32(0x29F) + u32(0x38) + u32(StoryObject) + u32(0x702) + zeros(0x30)));
        PageItemDocument::onePageSpread(b, ItemList, {0x400});
        QByteArray document = b.build();
        if (c.lost != 0 && c.pageGone)
            DocumentBuilder::putU32(document, b.layout().pieces.value(c.lost).first().infoEntry + 12, 0xFFFF);
        else if (c.lost != 0)
            b.zeroBlock(document, c.lost);
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, document);
        expectNoRefusal(r);
        QStringList texts;
        for (const QString &t : r.storyTexts)
            texts << QString(t).remove(QChar(0xFFFC));
        EXPECT_TRUE(texts.contains(QString::fromLatin1(caption))) << texts.join(QLatin1Char('|')).toStdString();
        const QString notes = QString::fromStdString(log(r));
        EXPECT_FALSE(notes.contains(QLatin1String("not rebuilt"))) << log(r);
        if (c.note) {
            EXPECT_TRUE(notes.contains(QLatin1String(c.note))) << log(r);
        } else {
            EXPECT_FALSE(notes.contains(QLatin1String("could not be read"))) << log(r);
        }
    }
}

// The story of a text frame anchored in a story, read from its story
// object's lists, whose record of anchored objects (0xCA13) reads as zeros:
// it gives no tag, yet the story anchored a rectangle. The rectangle is lost
// with the record, and a note says so; never a story read as one that
// anchors nothing, its object gone in silence.
TEST_P(DocumentStories, AnAnchoredFramesStoryWhoseAnchoredObjectsReadAsZerosNamesThem)
{
    constexpr quint32 StoryObject = 0x800, TextList = 0x801, TextRecord = 0x802, FrameList = 0x810,
                      ObjectsList = 0x820, Objects = 0x821;
    const QString caption = QStringLiteral("A") + QChar(0xFFFC) + QStringLiteral(" mark\r");
    for (const bool zeroed : {false, true}) {
        SCOPED_TRACE(zeroed ? "its anchored objects zeroed" : "nothing lost");
        b = DocumentBuilder(GetParam());
        textFrame(0x400, 0x600, 0);
        storyRecord(0x600, "Outer\r", {lengthEntry(2), objectEntry(0x262, 0x700)});
        anchoredTextFrame(0x700);
        b.record(StoryObject, 0x201, b.tagged(0x20E, b.u32(ObjectsList)) + b.tagged(0x210, b.u32(TextList)));
        DocumentBuilder::TextRecord text;
        text.id = TextRecord;
        text.unicode = caption;
        b.longStoryText(TextList, StoryObject, {text});
        b.record(ObjectsList, 0x208, rec(0x20E, u32(Objects) + u32(StoryObject)) + rec(0x261, u16(1) + u32(8) + u32(Objects)));
        b.record(Objects, 0xCA13, story(u32(0x209) + u32(ObjectsList) + u16(3) + lengthEntry(1)
                                        + objectEntry(0x262, 0x730) + lengthEntry(6) + u32(8) + u32(0) + u32(0)));
        anchoredRectangle(0x730);
        b.record(FrameList, 0x23C, story(u32(0x29F) + u32(0x38) + u32(StoryObject) + u32(0x702) + zeros(0x30)));
        PageItemDocument::onePageSpread(b, ItemList, {0x400});
        QByteArray bytes = b.build();
        if (zeroed)
            b.zeroBlock(bytes, Objects);
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, bytes);
        expectNoRefusal(r);
        QStringList texts;
        for (const QString &t : r.storyTexts)
            texts << QString(t).remove(QChar(0xFFFC)).remove(QLatin1Char(' '));
        EXPECT_TRUE(texts.contains(QStringLiteral("Amark\r"))) << texts.join(QLatin1Char('|')).toStdString();
        const QJsonArray anchored = document(r).value(QStringLiteral("anchored")).toArray();
        EXPECT_EQ(anchored.size(), zeroed ? 1 : 2) << QJsonDocument(anchored).toJson().toStdString() << log(r);
        const QString notes = QString::fromStdString(log(r));
        EXPECT_EQ(notes.contains(QStringLiteral("could not be read: record %1, anchored-object record 1 of 1").arg(Objects)),
                  zeroed)
            << log(r);
    }
}

// A table whose story no rebuilt frame reads (its frame's record is lost,
// or the spread's list does not name the frame) is named by its record and
// its size, once; a table rebuilt is named by no note. The anchor and the
// table are stored as documents store them: the anchor of class 0xB651
// names the table record, of class 0xB608. A story whose text lengths and
// anchored objects are lost keeps its cells' texts in its text, which the
// note says, naming the story and its table characters no table was given.
TEST_P(DocumentStories, ATableOfAStoryNoFrameReadsIsNamedByItsRecordAndSize)
{
    struct Case {
        const char *name;
        bool frameStored;  // the table's frame has its record
        bool frameListed;  // the spread's list names the table's frame
        bool named;        // a note names the table
        bool lengthsLost = false; // the story holds neither its text lengths nor its anchored objects
    };
    const Case cases[] = {
        {"rebuilt", true, true, false},
        {"its frame's record lost", false, true, true},
        {"its frame not listed", true, false, true},
        {"its story's lengths and anchored objects lost", true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        b = DocumentBuilder(GetParam());
        textFrame(0x400, 0x600, 0);
        storyRecord(0x600, "Before\r", {});
        if (c.frameStored)
            textFrame(0x401, 0x601, 200);
        if (c.lengthsLost) {
            const QByteArray text("\x16\x17\x17\rDose\rUnit\r1\rmg\r2\rml\r");
            b.record(0x601, ClassStoryRecord, story(storyText({part(quint32(text.size()), latin1(text))})));
        } else {
            storyRecord(0x601, QByteArray("\x16\x17\x17\r"), {objectEntry(ClassTable, 0x610), lengthEntry(3)},
                        {{5, 0x620}, {5, 0x620}, {2, 0x620}, {2, 0x620}, {2, 0x620}, {2, 0x620}},
                        "Dose\rUnit\r1\rmg\r2\rml\r");
        }
        b.record(0x610, ClassTable, rec(0x11613, u32(0x620)));
        b.record(0x620, 0xB608, rec(46600, u32(3) + u32(2) + u32(0) + u32(0) + u32(0)));

        const HeadlessRepair::Report r = repaired(c.frameListed ? QList<quint32>{0x400, 0x401} : QList<quint32>{0x400});
        expectNoRefusal(r);
        QList<QJsonObject> tableNotes;
        for (const QJsonValue &n : r.json.value(QStringLiteral("repair_notes")).toArray())
            if (n.toObject().value(QStringLiteral("what")).toString() == QLatin1String("table"))
                tableNotes << n.toObject();
        EXPECT_EQ(document(r).value(QStringLiteral("tables")).toArray().size(), c.named ? 0 : 1) << log(r);
        ASSERT_EQ(tableNotes.size(), c.named ? 1 : 0) << log(r);
        if (!c.named)
            continue;
        EXPECT_EQ(tableNotes[0].value(QStringLiteral("record")).toInt(), 0x620);
        EXPECT_EQ(tableNotes[0].value(QStringLiteral("kind")).toString(), QStringLiteral("lost"));
        EXPECT_EQ(tableNotes[0].value(QStringLiteral("text")).toString().toStdString(),
                  std::string("A table of the document (record 1568, 3 rows and 2 columns) was not rebuilt: no text "
                              "of the rebuilt document anchors it.")
                      + (c.lengthsLost ? " Its cells' texts may stand in the text of the story in frame "
                                         "Spread0TxtFrame1 (record 1537), whose 1 table character was given no "
                                         "table: the story's text lengths and the record of its anchored objects "
                                         "could not be read, so its text is kept as it was read, the texts of its "
                                         "tables' cells with it."
                                       : ""));
        if (c.lengthsLost) {
            // As the note says: the cells' texts stand in the story's text.
            QStringList texts;
            for (const QJsonValue &s : document(r).value(QStringLiteral("stories")).toArray())
                texts << s.toObject().value(QStringLiteral("text")).toString();
            EXPECT_EQ(texts.filter(QStringLiteral("Dose\rUnit\r1\rmg\r2\rml")).size(), 1) << log(r);
        }
    }
}
