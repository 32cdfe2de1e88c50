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
    if (!run.reader || !run.indexObserved)
        return;
    ReadRecords &r = const_cast<ReadRecords &>(*run.reader);
    if (!r.device)
        return;
    QJsonArray anchors;
    const QList<RecordIdInfo> ids = r.recordIdTable;
    for (const RecordIdInfo &info : ids) {
        if (info.classId != RecordTags::ClassBookmark)
            continue;
        BookmarkAnchor a;
        InputGuard::readFromDocument(r, [&] { a = readBookmarkAnchor(r, info.recordId); });
        r.bookmarkNames.clear();
        InputGuard::readFromDocument(r, [&] { r.ReadBookMarkInfo(int(info.recordId)); });
        QJsonArray names;
        for (const bookmarkname &b : qAsConst(r.bookmarkNames))
            names.append(b.name);
        r.bookmarkNames.clear();
        QJsonObject o;
        o.insert(QStringLiteral("record"), double(info.recordId));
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
