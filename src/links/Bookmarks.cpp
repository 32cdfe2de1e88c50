// The bookmark reader: from a bookmark anchored in a story to the document's
// bookmark list, and from the list to every bookmark's name and destination.
//
// Each record is read whole into memory through the one record reader
// (a split record comes joined) and taken apart there: an attribute, a count
// or a name that reaches past its record reads nothing, and a list or a
// record met twice is read once.
#include "links/Bookmarks.h"
#include "reader/ByteReader.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QSet>

using namespace RecordTags;
using namespace TaggedAttributes;

namespace {

// The attributes of a bookmark's records, in order: an attribute whose
// payload would reach past the content ends the walk.
constexpr Policy kBookmarkWalk{UnknownTag::Skip, Oversize::End, StopCheck::EachAttribute};

// One record's content in memory; id 0 names no record.
ByteReader contentOf(DocumentRebuild &r, quint32 id)
{
    return id != 0 ? RecordBytes::read(r, id) : ByteReader();
}

// The list record whose bookmarks ReadBookMarkName reads next.
quint32 g_listId = 0;

// One bookmark record: its name and destination, from its first name
// attribute. A record without one still holds its place in the list.
bookmarkname readBookmark(DocumentRebuild &r, quint32 id)
{
    bookmarkname entry;
    entry.recordId = id;
    const ByteReader c = contentOf(r, id);
    walkAttributes(c, kBookmarkWalk, [&](const Attribute &a) {
        if (a.tag != TagObjectName)
            return Step::unknown();
        // 3 bytes, u16 n, 2 bytes, n bytes of 8-bit text, 12 bytes, u32 destination.
        const quint16 n = c.u16(a.payload + 3);
        const qint64 text = a.payload + 7;
        const qint64 end = a.end;
        const qint64 kept = qBound<qint64>(0, qMin<qint64>(n, end - text), n);
        // Every byte of the name: the name rule leaves out a zero inside it
        // rather than cutting the name there, and keeps bookmark names unique.
        const QByteArray stored = c.bytes().mid(int(text), int(kept));
        entry.name = r.rebuiltNames.settle(RebuiltNames::Bookmark, id,
                                           QString::fromLatin1(stored.constData(), stored.size()), QString(),
                                           &r.repairNotes);
        if (text + n + 16 <= end)
            entry.destinationId = c.u32(text + n + 12);
        return Step::stop();
    });
    return entry;
}

} // namespace

BookmarkAnchor readBookmarkAnchor(DocumentRebuild &r, quint32 anchorId)
{
    BookmarkAnchor out;
    const ByteReader anchor = contentOf(r, anchorId);
    out.found = anchor.size() > 0;
    walkAttributes(anchor, kBookmarkWalk, [&](const Attribute &a) {
        switch (a.tag) {
        case TagAnchorStoryObjects:
            out.storyObjects = anchor.u32(a.payload);
            return Step::past();
        case TagAnchorDestination:
            out.destination = anchor.u32(a.payload);
            return Step::past();
        case TagBookmarkList:
            out.listRecord = anchor.u32(a.payload + 4);
            return Step::past();
        default:
            return Step::unknown();
        }
    });
    if (out.destination == 0 || out.destination == anchorId)
        return out;
    out.destinationClass = r.RecordClass(out.destination);
    const ByteReader destination = contentOf(r, out.destination);
    walkAttributes(destination, kBookmarkWalk, [&](const Attribute &a) {
        if (a.tag != TagTextDestinationName)
            return Step::unknown();
        // 2 bytes, then a counted name: 3 bytes, u16 n, 2 bytes, n bytes of
        // 8-bit text (ending early at a zero byte), never past the attribute.
        const qint64 text = a.payload + 9;
        const qint64 kept = qBound<qint64>(0, qMin<qint64>(destination.u16(a.payload + 5), a.end - text), a.end);
        const QByteArray stored = destination.bytes().mid(int(text), int(kept));
        const int zero = stored.indexOf('\0');
        out.destinationName = QString::fromLatin1(stored.constData(), zero < 0 ? stored.size() : zero);
        return Step::stop();
    });
    return out;
}

bool marksAParagraph(const BookmarkAnchor &anchor)
{
    return anchor.destinationClass == ClassParagraphDestination && !anchor.destinationName.isEmpty();
}

void DocumentRebuild::ReadTextAnchor(objectapplypos &object)
{
    if (bProsStop || object.objectId == 0)
        return;
    const BookmarkAnchor anchor = readBookmarkAnchor(*this, object.objectId);
    object.anchorName = anchor.destinationName;
    object.paragraphAnchor = marksAParagraph(anchor);
}

void DocumentRebuild::ReadBookMarkName()
{
    if (bProsStop)
        return;
    const quint32 listId = g_listId;
    const ByteReader list = contentOf(*this, listId);
    QList<quint32> ids;
    walkAttributes(list, kBookmarkWalk, [&](const Attribute &a) {
        if (a.tag != TagChildRecords)
            return Step::unknown();
        // 14 bytes, u32 N, N ids: a count larger than the attribute holds
        // reads only the ids it holds.
        const quint32 count = list.u32(a.payload + 14);
        const qint64 room = qMax<qint64>(0, (qint64(a.size) - 18) / 4);
        const qint64 n = qMin<qint64>(count, room);
        for (qint64 i = 0; i < n; ++i) {
            const quint32 id = list.u32(a.payload + 18 + 4 * i);
            if (id != 0)
                ids.append(id);
        }
        return Step::past();
    });
    QSet<quint32> read;
    for (quint32 id : ids) {
        if (bProsStop)
            return;
        if (id == listId || read.contains(id))
            continue;
        read.insert(id);
        bookmarkNames.append(readBookmark(*this, id));
    }
}

void DocumentRebuild::ReadBookMarkInfo(int bookmarkId)
{
    if (bProsStop)
        return;
    const ByteReader object = contentOf(*this, quint32(bookmarkId));
    QSet<quint32> lists;
    walkAttributes(object, kBookmarkWalk, [&](const Attribute &a) {
        if (a.tag != TagBookmarkList)
            return Step::unknown();
        // 4 bytes, then the list record's id.
        const quint32 listId = object.u32(a.payload + 4);
        if (listId != 0 && listId != quint32(bookmarkId) && !lists.contains(listId)) {
            lists.insert(listId);
            g_listId = listId;
            ReadBookMarkName();
            g_listId = 0;
        }
        return Step::past();
    });
}
