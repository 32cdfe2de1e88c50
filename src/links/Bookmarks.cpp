// The bookmark reader: from a bookmark anchored in a story to the document's
// bookmark list, and from the list to every bookmark's name and destination.
//
// Each record is read whole into memory through the one record reader
// (a split record comes joined) and taken apart there: an attribute, a count
// or a name that reaches past its record reads nothing, and a list or a
// record met twice is read once.
#include "reader/ByteReader.h"
#include "reader/RecordBytes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QSet>
#include <functional>

using namespace RecordTags;

namespace {

// One record's content in memory.
struct Content : ByteReader {
    // Calls visit(tag, payload offset, payload size) for each attribute in
    // order; an attribute whose payload would reach past the content ends
    // the walk. visit returns false to end it early.
    void attributes(const std::function<bool(quint32, qint64, quint32)> &visit) const
    {
        qint64 at = 0;
        while (has(at, 8) && !bProsStop) {
            const quint32 tag = u32(at);
            const quint32 size = u32(at + 4);
            if (!has(at + 8, size))
                return;
            if (!visit(tag, at + 8, size))
                return;
            at += 8 + qint64(size);
        }
    }
};

Content contentOf(DocumentRebuild &r, quint32 id)
{
    // Id 0 names no record.
    Content c;
    if (id != 0)
        c.setBytes(RecordBytes::read(r, id).bytes());
    return c;
}

// The list record whose bookmarks ReadBookMarkName reads next.
quint32 g_listId = 0;

// One bookmark record: its name and destination, from its first name
// attribute. A record without one still holds its place in the list.
bookmarkname readBookmark(DocumentRebuild &r, quint32 id)
{
    bookmarkname entry;
    entry.recordId = id;
    const Content c = contentOf(r, id);
    c.attributes([&](quint32 tag, qint64 at, quint32 size) {
        if (tag != TagObjectName)
            return true;
        // 3 bytes, u16 n, 2 bytes, n bytes of 8-bit text, 12 bytes, u32 destination.
        const quint16 n = c.u16(at + 3);
        const qint64 text = at + 7;
        const qint64 end = at + qint64(size);
        const qint64 kept = qBound<qint64>(0, qMin<qint64>(n, end - text), n);
        // Every byte of the name: the name rule leaves out a zero inside it
        // rather than cutting the name there, and keeps bookmark names unique.
        const QByteArray stored = c.bytes().mid(int(text), int(kept));
        entry.name = r.rebuiltNames.settle(RebuiltNames::Bookmark, id,
                                           QString::fromLatin1(stored.constData(), stored.size()), QString(),
                                           &r.repairNotes);
        if (text + n + 16 <= end)
            entry.destinationId = c.u32(text + n + 12);
        return false;
    });
    return entry;
}

} // namespace

void DocumentRebuild::ReadBookMarkName()
{
    if (bProsStop)
        return;
    const quint32 listId = g_listId;
    const Content list = contentOf(*this, listId);
    QList<quint32> ids;
    list.attributes([&](quint32 tag, qint64 at, quint32 size) {
        if (tag != TagChildRecords)
            return true;
        // 14 bytes, u32 N, N ids: a count larger than the attribute holds
        // reads only the ids it holds.
        const quint32 count = list.u32(at + 14);
        const qint64 room = qMax<qint64>(0, (qint64(size) - 18) / 4);
        const qint64 n = qMin<qint64>(count, room);
        for (qint64 i = 0; i < n; ++i) {
            const quint32 id = list.u32(at + 18 + 4 * i);
            if (id != 0)
                ids.append(id);
        }
        return true;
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
    const Content object = contentOf(*this, quint32(bookmarkId));
    QSet<quint32> lists;
    object.attributes([&](quint32 tag, qint64 at, quint32) {
        if (tag != TagBookmarkList)
            return true;
        // 4 bytes, then the list record's id.
        const quint32 listId = object.u32(at + 4);
        if (listId != 0 && listId != quint32(bookmarkId) && !lists.contains(listId)) {
            lists.insert(listId);
            g_listId = listId;
            ReadBookMarkName();
            g_listId = 0;
        }
        return true;
    });
}
