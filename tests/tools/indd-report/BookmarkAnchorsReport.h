#pragma once
// The "bookmark_anchors" key of indd-report: every text anchor of a story
// (record class 0x1353C in the record-id table) with what its records store:
// the anchored-objects record of its story, its text destination and that
// destination's name, the record its bookmark-list attribute names, and the
// names of the bookmarks that go to it.
// The "bookmarks" key: every bookmark the bookmark reader reads, in the
// bookmark panel's order (each before the ones nested in it): its record,
// name, the record and name of the bookmark it is nested in (0 and null: the
// document's own), its level (0: the document's own), the id stored as its
// destination and the class of the record of that id; then where it goes:
// the destination's record (the one stored, or the one the document's table
// of links pairs with it as a key: by_key) and its class, what kind of
// destination that is ("anchor", "page" or "none") and a page destination's
// page record.
//
// Header-only so that the tool and the corpus tests share it.
#include "IndexReport.h"
#include "links/Bookmarks.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace BookmarkAnchorsReport {

inline void section(const IndexReport::Run &run, QJsonObject &out)
{
    ReadRecords *reader = IndexReport::readerToWalk(run);
    if (!reader)
        return;
    ReadRecords &r = *reader;
    r.bookmarksRead = false;
    InputGuard::readFromDocument(r, [&] { r.ReadBookMarkName(); });
    QJsonArray anchors;
    for (const quint32 id : IndexReport::recordsOfClass(r, RecordTags::ClassBookmark)) {
        BookmarkAnchor a;
        InputGuard::readFromDocument(r, [&] { a = readBookmarkAnchor(r, id); });
        QJsonArray names;
        for (const bookmarkname &b : qAsConst(r.bookmarkNames))
            if (b.destinationRecord != 0 && (b.destinationRecord == id || b.destinationRecord == a.destination))
                names.append(b.name);
        QJsonObject o;
        o.insert(QStringLiteral("record"), double(id));
        o.insert(QStringLiteral("found"), a.found);
        o.insert(QStringLiteral("story_objects"), double(a.storyObjects));
        o.insert(QStringLiteral("destination"), double(a.destination));
        o.insert(QStringLiteral("destination_name"), a.destinationName);
        // What the destination is: a paragraph's (made with no bookmark) or
        // a text anchor's.
        o.insert(QStringLiteral("destination_kind"),
                 marksAParagraph(a) && !bookmarkTo(r.bookmarkNames, id, a.destination) ? QStringLiteral("paragraph")
                                                                                         : QStringLiteral("text"));
        o.insert(QStringLiteral("list_record"), double(a.listRecord));
        o.insert(QStringLiteral("bookmark_names"), names);
        anchors.append(o);
    }
    out.insert(QStringLiteral("bookmark_anchors"), anchors);

    QHash<quint32, QPair<QString, int>> byRecord; // name and level
    QJsonArray bookmarks;
    for (const bookmarkname &b : qAsConst(r.bookmarkNames)) {
        const int level = b.parentId != 0 ? byRecord.value(b.parentId).second + 1 : 0;
        byRecord.insert(b.recordId, {b.name, level});
        QJsonObject o;
        o.insert(QStringLiteral("record"), double(b.recordId));
        o.insert(QStringLiteral("name"), b.name);
        o.insert(QStringLiteral("parent"), double(b.parentId));
        o.insert(QStringLiteral("parent_name"),
                 b.parentId != 0 ? QJsonValue(byRecord.value(b.parentId).first) : QJsonValue());
        o.insert(QStringLiteral("level"), level);
        o.insert(QStringLiteral("destination"), double(b.destinationId));
        o.insert(QStringLiteral("destination_class"),
                 IndexReport::hexClass(r.RecordClass(b.destinationId)));
        o.insert(QStringLiteral("destination_record"), double(b.destinationRecord));
        o.insert(QStringLiteral("destination_record_class"), IndexReport::hexClass(r.RecordClass(b.destinationRecord)));
        o.insert(QStringLiteral("destination_by_key"), b.destinationByKey);
        o.insert(QStringLiteral("destination_kind"),
                 b.destinationRecord == 0 ? QStringLiteral("none")
                 : r.RecordClass(b.destinationRecord) == RecordTags::ClassPageDestination ? QStringLiteral("page")
                                                                                          : QStringLiteral("anchor"));
        o.insert(QStringLiteral("page_record"), double(b.destinationPage));
        bookmarks.append(o);
    }
    out.insert(QStringLiteral("bookmarks"), bookmarks);
}

} // namespace BookmarkAnchorsReport
