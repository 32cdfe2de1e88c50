#pragma once
// The "bookmark_anchors" key of indd-report: every bookmark anchored in a
// story (record class 0x1353C in the record-id table) with what its records
// store: the anchored-objects record of its story, its text destination and
// that destination's name, the record its bookmark-list attribute names, and
// the bookmark names the bookmark reader reads through that list (empty when
// the document stores none that can be read).
//
// Header-only so that the tool and the corpus tests share it.
#include "IndexReport.h"
#include "links/Bookmarks.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"

#include <QJsonArray>
#include <QJsonObject>

namespace BookmarkAnchorsReport {

inline void section(const IndexReport::Run &run, QJsonObject &out)
{
    ReadRecords *reader = IndexReport::readerToWalk(run);
    if (!reader)
        return;
    ReadRecords &r = *reader;
    QJsonArray anchors;
    for (const quint32 id : IndexReport::recordsOfClass(r, RecordTags::ClassBookmark)) {
        BookmarkAnchor a;
        InputGuard::readFromDocument(r, [&] { a = readBookmarkAnchor(r, id); });
        r.bookmarkNames.clear();
        InputGuard::readFromDocument(r, [&] { r.ReadBookMarkInfo(int(id)); });
        QJsonArray names;
        for (const bookmarkname &b : qAsConst(r.bookmarkNames))
            names.append(b.name);
        r.bookmarkNames.clear();
        QJsonObject o;
        o.insert(QStringLiteral("record"), double(id));
        o.insert(QStringLiteral("found"), a.found);
        o.insert(QStringLiteral("story_objects"), double(a.storyObjects));
        o.insert(QStringLiteral("destination"), double(a.destination));
        o.insert(QStringLiteral("destination_name"), a.destinationName);
        // What the destination is: a paragraph's (made with no bookmark) or
        // a text anchor's.
        o.insert(QStringLiteral("destination_kind"),
                 marksAParagraph(a) ? QStringLiteral("paragraph") : QStringLiteral("text"));
        o.insert(QStringLiteral("list_record"), double(a.listRecord));
        o.insert(QStringLiteral("bookmark_names"), names);
        anchors.append(o);
    }
    out.insert(QStringLiteral("bookmark_anchors"), anchors);
}

} // namespace BookmarkAnchorsReport
