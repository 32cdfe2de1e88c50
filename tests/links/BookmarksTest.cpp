// The bookmark reader: every bookmark of the document from its own record,
// in the bookmark panel's order and nesting, from the list the root record
// holds, in both byte orders, with lists, names and records that are
// damaged, split or not listed at all; and a text anchor's own records.
#include "reader/IdChainTestFixture.h"
#include "links/BookmarkRecords.h"
#include "links/Bookmarks.h"
#include "links/HyperlinkChain.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr quint32 ClassAnchor = 0x1353C;
using BookmarkRecords::ClassBookmark;

class Bookmarks : public IdReaderFixture {
protected:
    void root(const QList<quint32> &top) { BookmarkRecords::root(b, top); }
    void root(const QList<quint32> &top, quint32 count) { BookmarkRecords::root(b, top, count); }
    QByteArray bookmark(const QByteArray &name, quint32 destination, const QList<quint32> &children = {}) const
    {
        return BookmarkRecords::bookmarkName(b, name, destination, children);
    }
    QByteArray other() const { return rec(0x13560, u32(7)); }

    // What the reader read, one line per bookmark: record, the record it is
    // nested in, destination, name.
    QStringList read()
    {
        reader().bookmarksRead = false;
        reader().ReadBookMarkName();
        QStringList out;
        for (const bookmarkname &e : reader().bookmarkNames)
            out << QStringLiteral("%1 in %2 to %3: %4").arg(e.recordId).arg(e.parentId).arg(e.destinationId).arg(e.name);
        return out;
    }
    QStringList notes() { return reader().repairNotes.texts(); }
};

// The document's own bookmarks in the root's order, each with the ones
// nested in it right after it, in their order, with their names (a tab
// kept) and destinations.
TEST_P(Bookmarks, TheRootListsTheDocumentsBookmarksAndEachNestsItsOwn)
{
    root({360, 549, 552});
    b.record(360, ClassBookmark, other() + bookmark("1.\tchapter one: INTRODUCTION", 900, {361, 362}));
    b.record(361, ClassBookmark, bookmark("1.1 Scope", 901));
    b.record(362, ClassBookmark, bookmark("1.2 Terms", 902, {363}));
    b.record(363, ClassBookmark, bookmark("Defined", 903));
    b.record(549, ClassBookmark, bookmark("Editing", 904));
    b.record(552, ClassBookmark, bookmark("_GoBack", 905));
    open();

    EXPECT_EQ(read(), QStringList({QStringLiteral("360 in 0 to 900: 1.\tchapter one: INTRODUCTION"),
                                   QStringLiteral("361 in 360 to 901: 1.1 Scope"),
                                   QStringLiteral("362 in 360 to 902: 1.2 Terms"),
                                   QStringLiteral("363 in 362 to 903: Defined"),
                                   QStringLiteral("549 in 0 to 904: Editing"),
                                   QStringLiteral("552 in 0 to 905: _GoBack")}));
    EXPECT_TRUE(notes().isEmpty()) << notes().join('\n').toStdString();
    // Read once per run, and kept for the whole run: the next page item's
    // lists start empty, the bookmarks do not.
    b.record(560, ClassBookmark, bookmark("Late", 0));
    reader().ReadBookMarkName();
    reader().pageItemLists() = PageItemLists();
    reader().ReadBookMarkName();
    EXPECT_EQ(reader().bookmarkNames.size(), 6);
}

// A name is a count of characters and its text runs: one holding a
// character past 8 bits is stored as an 8-bit run, a UTF-16 run and another
// 8-bit run, and what follows it (the words, the bookmarks nested in it, its
// destination) starts where its last run ends. The same runs name a text
// anchor's destination.
TEST_P(Bookmarks, NamesAreReadAsTheirTextRuns)
{
    const QByteArray first = "4.7.\tMonitoring and Surveillance Capacity in the URT";
    const QByteArray last = "s Marine Space";
    const auto runs = [&](const QByteArray &a, quint16 unit, const QByteArray &c) {
        return u16(quint16(0x4000 | a.size())) + a + u16(0x8001) + u16(unit) + u16(quint16(0x4000 | c.size())) + c;
    };
    const QString expected = QString::fromLatin1(first) + QChar(0x2019) + QString::fromLatin1(last);
    const quint16 count = quint16(first.size() + 1 + last.size());
    root({10});
    b.record(10, ClassBookmark,
             other() + rec(0x13547, QByteArray("\x02\x02\x19", 3) + u16(count) + runs(first, 0x2019, last) + u32(0)
                                       + u32(1) + u32(1) + u32(11) + u32(10326)));
    b.record(11, ClassBookmark, bookmark("Inside", 5));
    b.record(20, ClassAnchor, rec(0x1352B, u32(21) + zeros(4)));
    b.record(21, 0x13504,
             rec(0x13508, zeros(2) + QByteArray("\x02\x02\x00", 3) + u16(count) + runs(first, 0x2019, last) + u32(16)));
    open();

    EXPECT_EQ(read(), QStringList({QStringLiteral("10 in 0 to 10326: ") + expected, QStringLiteral("11 in 10 to 5: Inside")}));
    EXPECT_TRUE(notes().isEmpty()) << notes().join('\n').toStdString();
    EXPECT_EQ(readBookmarkAnchor(reader(), 20).destinationName, expected);
}

// Lists and records as a damaged document may hold them: a bookmark nested
// in itself or in a ring is read once, and the ring is named (a bookmark
// listed twice among the document's own is no ring); an id the record table lists as
// something else is no bookmark; a record that cannot be read is named; one
// without a name keeps its place; a name holding a zero keeps every byte
// (the name rule cleans it when it is made); a name whose count reaches past
// its record holds what the record holds and no destination.
TEST_P(Bookmarks, DamagedListsAndRecordsReadOnlyWhatTheyHold)
{
    root({10, 20, 30, 10});
    b.record(10, ClassBookmark, bookmark(QByteArray("Top\0secret", 10), 501, {10, 11, 40}));
    b.record(11, ClassBookmark, bookmark("Ring", 502, {10, 12}));
    b.record(12, ClassBookmark, other());
    b.record(40, 0x1F05, rec(0x1F42, u32(1)));
    b.classOnly(20, ClassBookmark);
    b.record(30, ClassBookmark, rec(0x13547, QByteArray("\x02\x02\x00", 3) + u16(500) + "\x09\x40" + "Cut"));
    open();

    EXPECT_EQ(read(), QStringList({QStringLiteral("10 in 0 to 501: ") + QString::fromLatin1("Top\0secret", 10),
                                   QStringLiteral("11 in 10 to 502: Ring"), QStringLiteral("12 in 11 to 0: "),
                                   QStringLiteral("30 in 0 to 0: Cut")}));
    EXPECT_EQ(notes(), QStringList({QStringLiteral("2 bookmarks (\"Top\\u0000secret\", \"Ring\"; records 10, 11) name a "
                                                   "bookmark they are nested in as nested in them: each ring ends there, "
                                                   "and each bookmark of it is made once."),
                                    QStringLiteral(
                                        "A bookmark named in the document's bookmarks (record 20) could not be read: it "
                                        "is not rebuilt.")}));
}

// Bookmark records the root's list does not reach (its count reaches past
// the list, it names none, or the table of links it stands in reaches past
// its attribute further on, and so is read not at all) come back after the
// others, in the record table's order, each with the ones nested in it, and
// are named.
TEST_P(Bookmarks, RecordsTheRootDoesNotListComeBackAfterTheOthersAndAreNamed)
{
    struct Case {
        quint32 count;    // the count of the root's bookmarks as stored
        qint64 keyCount;  // the count of its (key, record) pairs as stored (-1: as many as there are)
        bool listed;      // the root's list is read
    };
    for (const Case c : {Case{1, -1, true}, Case{900, -1, false}, Case{1, 900, false}}) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.keyCount);
        b = DocumentBuilder(GetParam());
        BookmarkRecords::root(b, {70}, c.count, {{300, 62}}, c.keyCount);
        b.record(60, ClassBookmark, bookmark("Child", 3));
        b.record(61, ClassBookmark, bookmark("Parent", 4, {60}));
        b.record(62, ClassBookmark, bookmark("Alone", 5));
        b.record(70, ClassBookmark, bookmark("Listed", 6));
        open();
        QStringList expected = {QStringLiteral("61 in 0 to 4: Parent"), QStringLiteral("60 in 61 to 3: Child"),
                                QStringLiteral("62 in 0 to 5: Alone")};
        // The list is read: the bookmark it names comes first.
        if (c.listed)
            expected.prepend(QStringLiteral("70 in 0 to 6: Listed"));
        else
            expected.append(QStringLiteral("70 in 0 to 6: Listed"));
        EXPECT_EQ(read(), expected);
        ASSERT_EQ(reader().repairNotes.size(), 1) << notes().join('\n').toStdString();
        EXPECT_TRUE(notes().first().startsWith(QStringLiteral("The bookmarks \"Parent\", \"Alone\"")))
            << notes().first().toStdString();
        EXPECT_EQ(reader().repairNotes.all().first().amount, c.listed ? 2 : 3);
    }
}

// Where each bookmark goes, from the id stored as its destination: the
// record of that id when it is a destination or a text anchor (even when the
// table of links also pairs the id as a key), else the record the table
// pairs with it as a key, but never one of a class no destination has; an id
// of no listed record and no key is kept for a text anchor that names it. A
// page destination names its page's record.
TEST_P(Bookmarks, EachGoesToTheDestinationItsRecordOrItsKeyNames)
{
    constexpr quint32 PageDestination = 0x13505, ParagraphDestination = 0x13504;
    BookmarkRecords::root(b, {10, 11, 12, 13, 14, 15, 16, 17}, 8,
                          {{101, 610}, {102, 10}, {103, 630}, {104, 950}, {620, 610}});
    b.record(600, PageDestination, rec(0x13527, u32(0x202) + zeros(8) + u32(1)));
    b.record(610, PageDestination, rec(0x13509, u16(0)) + rec(0x13527, u32(0x212) + zeros(8) + u32(1)));
    b.record(620, ParagraphDestination, rec(0x13508, zeros(12)));
    b.record(630, ClassAnchor, rec(0x1352B, u32(620) + zeros(4)));
    b.record(40, 0x1F05, rec(0x1F42, u32(1)));
    const struct {
        quint32 id;
        const char *name;
        quint32 stored;
    } marks[] = {{10, "Page", 600},      {11, "Page by key", 101}, {12, "Key to a bookmark", 102},
                 {13, "Anchor by key", 103}, {14, "Key to no record", 104}, {15, "Record first", 620},
                 {16, "No destination", 40}, {17, "Not listed", 900}};
    for (const auto &m : marks)
        b.record(m.id, ClassBookmark, bookmark(m.name, m.stored));
    open();
    read();
    QStringList got;
    for (const bookmarkname &e : reader().bookmarkNames)
        got << QStringLiteral("%1: %2%3 page %4")
                   .arg(e.name)
                   .arg(e.destinationRecord)
                   .arg(e.destinationByKey ? QStringLiteral(" by key") : QString())
                   .arg(e.destinationPage, 0, 16);
    EXPECT_EQ(got, QStringList({QStringLiteral("Page: 600 page 202"), QStringLiteral("Page by key: 610 by key page 212"),
                                QStringLiteral("Key to a bookmark: 0 by key page 0"),
                                QStringLiteral("Anchor by key: 630 by key page 0"),
                                QStringLiteral("Key to no record: 0 by key page 0"),
                                QStringLiteral("Record first: 620 page 0"), QStringLiteral("No destination: 0 page 0"),
                                QStringLiteral("Not listed: 900 page 0")}))
        << got.join('\n').toStdString();
    EXPECT_TRUE(notes().isEmpty()) << notes().join('\n').toStdString();
}

// A chain of bookmarks nested deeper than the repair nests them (each is
// found through the names of all above it) comes back 64 deep: the deeper
// ones beside the bookmark above them, named once.
TEST_P(Bookmarks, BookmarksNestedBeyondTheDepthComeBackBesideTheOneAbove)
{
    constexpr quint32 first = 1000, count = 66;
    root({first});
    for (quint32 i = 0; i < count; ++i)
        b.record(first + i, ClassBookmark,
                 bookmark("B" + QByteArray::number(i), 0, i + 1 < count ? QList<quint32>{first + i + 1} : QList<quint32>{}));
    open();
    const QStringList got = read();
    ASSERT_EQ(got.size(), int(count));
    EXPECT_EQ(got.at(63), QStringLiteral("1063 in 1062 to 0: B63"));
    EXPECT_EQ(got.at(64), QStringLiteral("1064 in 1062 to 0: B64"));
    EXPECT_EQ(got.at(65), QStringLiteral("1065 in 1062 to 0: B65"));
    EXPECT_EQ(notes(), QStringList({QStringLiteral("2 bookmarks nested more than 64 deep in one another come back "
                                                   "beside the bookmark above them.")}));
}

// A bookmark record split over two data pages is read joined; the document
// is the input again afterwards, where it was, and no joined copy is left.
TEST_P(Bookmarks, ASplitRecordIsJoinedAndTheDocumentComesBack)
{
    root({10});
    const QByteArray content = other() + other() + bookmark("Joined", 77, {11});
    b.splitRecord(10, ClassBookmark, content.left(12), content.mid(12));
    b.record(11, ClassBookmark, bookmark("Inside", 78));
    open();
    QIODevice *document = reader().device;
    document->seek(4096);
    const QStringList before = QDir(BlockAccess::privateTempFolder()).entryList(QDir::Files);

    EXPECT_EQ(read(), QStringList({QStringLiteral("10 in 0 to 77: Joined"), QStringLiteral("11 in 10 to 78: Inside")}));
    EXPECT_EQ(reader().device, document);
    EXPECT_EQ(on->devicePath(), on->path());
    EXPECT_EQ(reader().device->pos(), 4096);
    EXPECT_FALSE(btempFileOpen);
    EXPECT_EQ(QDir(BlockAccess::privateTempFolder()).entryList(QDir::Files), before);
}

// A bookmark's anchor as documents store it: its story's anchored-objects
// record, its text destination, and a list attribute whose second word names
// a colour, not a list. The destination's name is read; the bookmarks that go
// to it are the ones whose destination is the anchor or its destination.
TEST_P(Bookmarks, TheAnchorGivesItsStoryAndItsTextDestinationsName)
{
    auto counted = [&](const QByteArray &name) {
        return QByteArray("\x02\x02\x00", 3) + u16(quint16(name.size())) + QByteArray(1, char(name.size())) + '\x40' + name;
    };
    b.record(10, ClassAnchor,
             rec(0x13567, u32(40)) + rec(0x1352B, u32(11) + zeros(4)) + rec(0x13571, u32(50) + u32(17)));
    b.record(11, 0x13504, rec(0x13508, zeros(2) + counted("Anchor 2") + u32(16)) + rec(0x13526, u32(10) + u16(1)));
    b.record(17, 0x1F05, rec(0x1F42, u32(0x7B7B) + zeros(2)));
    // A name whose count reaches past its attribute keeps what it holds; a
    // destination that is the anchor itself is not read.
    b.record(20, ClassAnchor, rec(0x1352B, u32(21) + zeros(4)));
    b.record(21, 0x13504, rec(0x13508, zeros(2) + QByteArray("\x02\x02\x00", 3) + u16(400) + "\x09\x40" + "Cut"));
    b.record(30, ClassAnchor, rec(0x1352B, u32(30) + zeros(4)) + rec(0x13508, zeros(2) + counted("Self")));
    open();

    const BookmarkAnchor a = readBookmarkAnchor(reader(), 10);
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.storyObjects, 40u);
    EXPECT_EQ(a.destination, 11u);
    EXPECT_EQ(a.destinationName, QStringLiteral("Anchor 2"));
    EXPECT_EQ(a.listRecord, 17u);
    EXPECT_TRUE(marksAParagraph(a));

    EXPECT_EQ(readBookmarkAnchor(reader(), 20).destinationName, QStringLiteral("Cut"));
    EXPECT_TRUE(readBookmarkAnchor(reader(), 30).destinationName.isEmpty());
    EXPECT_FALSE(readBookmarkAnchor(reader(), 99).found);

    // By the record each goes to, whatever id it stores.
    const QList<bookmarkname> marks = {{11, QStringLiteral("None"), 1, 0, 0},
                                       {7, QStringLiteral("To it"), 2, 0, 11},
                                       {10, QStringLiteral("To the anchor"), 3, 0, 10}};
    ASSERT_NE(bookmarkTo(marks, 10, 11), nullptr);
    EXPECT_EQ(bookmarkTo(marks, 10, 11)->name, QStringLiteral("To it"));
    EXPECT_EQ(bookmarkTo(marks, 10, 0)->name, QStringLiteral("To the anchor"));
    EXPECT_EQ(bookmarkTo(marks, 0, 0), nullptr);
    EXPECT_EQ(bookmarkTo(marks, 20, 21), nullptr);
}

// A bookmark to a page of another document goes there, as the links to the
// same destination do: to the page a link names; to that document's first
// page when no link goes there, named; and, when which document could not be
// read, to this document's first page, with a note saying what it was.
TEST_P(Bookmarks, ABookmarkToAnotherDocumentsPageGoesWhereTheLinksGo)
{
    constexpr quint32 ClassExternalPage = 0x13552;
    const QByteArray path = "file:F:/2023/msp/typsetMSP/chapter2.indd";
    const QByteArray view = rec(0x13527, zeros(12) + u32(1));
    const QByteArray linkedDocument = rec(0x1359F, zeros(8) + u32(60));
    BookmarkRecords::root(b, {10, 11, 12}, 3, {{900, 20}});
    b.record(10, ClassBookmark, bookmark("To chapter two", 20));
    b.record(11, ClassBookmark, bookmark("No link goes there", 30));
    b.record(12, ClassBookmark, bookmark("Its document lost", 40));
    b.record(20, ClassExternalPage, view + linkedDocument);
    b.record(30, ClassExternalPage, view + linkedDocument);
    b.record(40, ClassExternalPage, view);
    b.record(60, 0x8C42, rec(0x8C9B, zeros(8) + u32(61)));
    b.record(61, 0x8C43, rec(0x8C92, zeros(1) + u32(quint32(path.size()) + 5) + zeros(5) + path));
    // A link to the same destination, by its key: its source, then the
    // hyperlink with its page label.
    const auto counted = [&](const QByteArray &t) { return u16(quint16(t.size())) + zeros(2) + t; };
    b.record(50, 0x13502, rec(0x13504, zeros(2) + u32(51)));
    b.record(51, 0x13501,
             rec(0x13566, zeros(3) + counted("chapter2.indd - Page: 12"))
                 + rec(0x13502, zeros(4) + u32(65536) + u32(900) + u32(2004) + zeros(4) + u32(0)));
    open();
    const QString saved = fileName;
    fileName = QStringLiteral("/nowhere/front.indd");
    NextId = 0;
    FixedCunt = -1;
    hyperlink link;
    HyperlinkChain::read(reader(), 50, link, HyperlinkChain::Reader::Text);
    ASSERT_TRUE(link.externalPageDestination);
    reader().bookmarksRead = false;
    scripts.clear();
    reader().WriteBookmarks();
    fileName = saved;

    ASSERT_EQ(scripts.size(), 3);
    const QString chapter = QStringLiteral("myDocument.hyperlinkExternalPageDestinations.add();\n"
                                           "myDestination.documentPath=File(\"F:/2023/msp/typsetMSP/chapter2.indd\");\n");
    EXPECT_TRUE(scripts.at(0).contains(chapter + QStringLiteral("myDestination.destinationPageIndex=12;\n")))
        << scripts.at(0).toStdString();
    EXPECT_TRUE(scripts.at(1).contains(chapter + QStringLiteral("var bookmark="))) << scripts.at(1).toStdString();
    EXPECT_TRUE(scripts.at(2).contains(QStringLiteral("var myDestination=myDocument.pages.item(0);\n")))
        << scripts.at(2).toStdString();
    EXPECT_EQ(notes(),
              QStringList({QStringLiteral("The bookmark \"No link goes there\" goes to the first page of "
                                          "\"F:/2023/msp/typsetMSP/chapter2.indd\": no link of the document goes to its "
                                          "destination (record 30), and the page is stored with the links."),
                           QStringLiteral("The bookmark \"Its document lost\" goes to the document's first page: its "
                                          "destination could not be made (its destination (record 40) is a page of "
                                          "another document whose file could not be read)."),
                           QStringLiteral("The links and bookmarks to \"file:F:/2023/msp/typsetMSP/chapter2.indd\" keep "
                                          "that path as stored: it names no file here, nor does a file of its name stand "
                                          "beside the document.")}))
        << notes().join('\n').toStdString();
}

TEST_P(Bookmarks, AStopReadsNothing)
{
    root({10});
    b.record(10, ClassBookmark, bookmark("A", 1));
    open();
    bProsStop = true;
    reader().ReadBookMarkName();
    bProsStop = false;
    EXPECT_TRUE(reader().bookmarkNames.isEmpty());
}

VK_BOTH_BYTE_ORDERS(Bookmarks);

} // namespace
