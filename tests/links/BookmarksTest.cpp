// The bookmark reader: from a bookmark anchored in a story to the document's
// bookmark list and every bookmark's name and destination, in both byte
// orders, with lists, names and objects that are damaged or split.
#include "reader/IdChainTestFixture.h"
#include "links/Bookmarks.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr quint32 ClassBookmarkObject = 0x1353C;
constexpr quint32 ClassBookmarkList = 0x13541;
constexpr quint32 ClassBookmark = 0x13542;

class Bookmarks : public IdReaderFixture {
protected:
    // The anchored object's attribute naming the list.
    QByteArray listRef(quint32 listId) const { return rec(0x13571, zeros(4) + u32(listId)); }
    // The list record's children, `count` as stored.
    QByteArray children(const QList<quint32> &list, quint32 count) const
    {
        return rec(0x13501, zeros(14) + u32(count) + ids(list));
    }
    QByteArray children(const QList<quint32> &list) const { return children(list, quint32(list.size())); }
    // A bookmark record's name attribute.
    QByteArray objectName(const QByteArray &name, quint32 destination) const
    {
        return rec(0x13547, zeros(3) + u16(quint16(name.size())) + zeros(2) + name + zeros(12) + u32(destination));
    }
    QByteArray other() const { return rec(0x13560, u32(7)); }

    QStringList names()
    {
        QStringList out;
        for (const bookmarkname &e : reader().bookmarkNames)
            out << e.name;
        return out;
    }
};

TEST_P(Bookmarks, TheListGivesEveryBookmarkInOrderWithItsDestination)
{
    b.record(10, ClassBookmarkObject, other() + listRef(20));
    b.record(20, ClassBookmarkList, children({31, 0, 32}));
    b.record(31, ClassBookmark, other() + objectName("Intro", 501));
    b.record(32, ClassBookmark, objectName("Chapter \"2\"", 502) + objectName("Second", 9));
    open();

    reader().ReadBookMarkInfo(10);
    ASSERT_EQ(names(), QStringList({QStringLiteral("Intro"), QStringLiteral("Chapter \"2\"")}));
    EXPECT_EQ(reader().bookmarkNames.at(0).destinationId, 501u);
    EXPECT_EQ(reader().bookmarkNames.at(0).recordId, 31u);
    EXPECT_EQ(reader().bookmarkNames.at(1).destinationId, 502u);
    EXPECT_EQ(reader().bookmarkNames.at(1).recordId, 32u);
}

// Names, counts and records as a damaged document may hold them: a name ends
// at a zero byte; a count beyond its record reads only the ids it holds; a
// record without a name keeps its place (an unnamed entry), so the bookmarks
// after it keep their own names; a list that names itself or one id twice is
// read once; an object whose first list attribute names no list goes on to
// the attribute right after it.
TEST_P(Bookmarks, DamagedListsAndNamesReadOnlyWhatTheyHold)
{
    b.record(10, ClassBookmarkObject, listRef(0) + listRef(20));
    b.record(20, ClassBookmarkList, children({31, 33, 32, 20, 31}, 1000));
    b.record(31, ClassBookmark, objectName(QByteArray("Top\0secret", 10), 501));
    b.record(33, ClassBookmark, other());
    b.record(32, ClassBookmark, objectName("Last", 503));
    // A name whose length reaches past its record.
    b.record(40, ClassBookmarkObject, listRef(41));
    b.record(41, ClassBookmarkList, children({42}));
    b.record(42, ClassBookmark, rec(0x13547, zeros(3) + u16(500) + zeros(2) + "Cut"));
    open();

    reader().ReadBookMarkInfo(10);
    // A zero inside a name is left out, not an end: the rest is kept.
    EXPECT_EQ(names(), QStringList({QStringLiteral("Topsecret"), QString(), QStringLiteral("Last")}));
    EXPECT_EQ(reader().bookmarkNames.at(1).recordId, 33u);
    EXPECT_EQ(reader().bookmarkNames.at(2).destinationId, 503u);

    reader().bookmarkNames.clear();
    reader().ReadBookMarkInfo(40);
    EXPECT_EQ(names(), QStringList({QStringLiteral("Cut")}));
    EXPECT_EQ(reader().bookmarkNames.at(0).destinationId, 0u);

    // Ids the index does not hold, and no object at all.
    reader().bookmarkNames.clear();
    reader().ReadBookMarkInfo(99);
    EXPECT_TRUE(reader().bookmarkNames.isEmpty());
}

// An anchored object split over two data pages is joined before it is read;
// the list is read from the document, no joined copy is left behind, and the
// document is the input again, where it was.
TEST_P(Bookmarks, ASplitObjectIsJoinedAndTheDocumentComesBack)
{
    const QByteArray content = other() + other() + listRef(20);
    b.splitRecord(10, ClassBookmarkObject, content.left(12), content.mid(12));
    b.splitRecord(20, ClassBookmarkList, children({31}).left(10), children({31}).mid(10));
    b.record(31, ClassBookmark, objectName("Joined", 1));
    open();
    QIODevice *document = reader().device;
    document->seek(4096);
    const QStringList before = QDir(BlockAccess::privateTempFolder()).entryList(QDir::Files);

    reader().ReadBookMarkInfo(10);
    EXPECT_EQ(names(), QStringList({QStringLiteral("Joined")}));
    EXPECT_EQ(reader().device, document);
    EXPECT_EQ(on->devicePath(), on->path());
    EXPECT_EQ(reader().device->pos(), 4096);
    EXPECT_FALSE(btempFileOpen);
    EXPECT_EQ(QDir(BlockAccess::privateTempFolder()).entryList(QDir::Files), before);
}

// A bookmark's anchor as documents store it: its story's anchored-objects
// record, its text destination, and a list attribute whose second word names
// a colour, not a list. The destination's name is read; the bookmark list
// gives no name, for there is none stored.
TEST_P(Bookmarks, TheAnchorGivesItsStoryAndItsTextDestinationsName)
{
    auto counted = [&](const QByteArray &name) {
        return QByteArray("\x02\x02\x00", 3) + u16(quint16(name.size())) + QByteArray(1, char(name.size())) + '\x40' + name;
    };
    b.record(10, ClassBookmarkObject,
             rec(0x13567, u32(40)) + rec(0x1352B, u32(11) + zeros(4)) + rec(0x13571, u32(50) + u32(17)));
    b.record(11, 0x13504, rec(0x13508, zeros(2) + counted("Anchor 2") + u32(16)) + rec(0x13526, u32(10) + u16(1)));
    b.record(17, 0x1F05, rec(0x1F42, u32(0x7B7B) + zeros(2)));
    // A name whose count reaches past its attribute keeps what it holds; a
    // destination that is the anchor itself is not read.
    b.record(20, ClassBookmarkObject, rec(0x1352B, u32(21) + zeros(4)));
    b.record(21, 0x13504, rec(0x13508, zeros(2) + QByteArray("\x02\x02\x00", 3) + u16(400) + "\x09\x40" + "Cut"));
    b.record(30, ClassBookmarkObject, rec(0x1352B, u32(30) + zeros(4)) + rec(0x13508, zeros(2) + counted("Self")));
    open();

    const BookmarkAnchor a = readBookmarkAnchor(reader(), 10);
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.storyObjects, 40u);
    EXPECT_EQ(a.destination, 11u);
    EXPECT_EQ(a.destinationName, QStringLiteral("Anchor 2"));
    EXPECT_EQ(a.listRecord, 17u);
    reader().ReadBookMarkInfo(10);
    EXPECT_TRUE(reader().bookmarkNames.isEmpty());

    EXPECT_EQ(readBookmarkAnchor(reader(), 20).destinationName, QStringLiteral("Cut"));
    EXPECT_TRUE(readBookmarkAnchor(reader(), 30).destinationName.isEmpty());
    EXPECT_FALSE(readBookmarkAnchor(reader(), 99).found);
}

TEST_P(Bookmarks, AStopReadsNothing)
{
    b.record(10, ClassBookmarkObject, listRef(20));
    b.record(20, ClassBookmarkList, children({31}));
    b.record(31, ClassBookmark, objectName("A", 1));
    open();
    bProsStop = true;
    reader().ReadBookMarkInfo(10);
    bProsStop = false;
    EXPECT_TRUE(reader().bookmarkNames.isEmpty());
}

VK_BOTH_BYTE_ORDERS(Bookmarks);

} // namespace
