#pragma once
// The bookmarks of a document and the places in its stories they go to.
//
// A bookmark of the document's bookmark panel is a record of its own
// (ClassDocumentBookmark): its name, the bookmarks nested in it and its
// destination's record. The root record lists the document's own
// (top-level) bookmarks. A place in a story's text that a bookmark or a
// cross-reference goes to is an anchored object (a text anchor, record class
// ClassBookmark) that names its destination record and that destination's
// name ("Anchor 2").
#include "reader/ByteReader.h"
#include "records/InteractiveRecords.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class DocumentRebuild;

struct BookmarkAnchor {
    bool found = false;          // the anchor's record was reached
    quint32 storyObjects = 0;    // the anchored-objects record of its story (0: none stored)
    quint32 destination = 0;     // its text destination record (0: none stored)
    quint32 destinationClass = 0; // that record's class (0: not known)
    QString destinationName;     // that record's name (empty: none read)
    quint32 listRecord = 0;      // the record its bookmark-list attribute names (0: none)
};

BookmarkAnchor readBookmarkAnchor(DocumentRebuild &r, quint32 anchorId);

// Whether the anchor's destination has the form of a paragraph's a
// cross-reference goes to (a named ClassParagraphDestination record). It is
// made as one only when no bookmark goes to it: InDesign gives a bookmark a
// text anchor, never a paragraph's destination.
bool marksAParagraph(const BookmarkAnchor &anchor);

// The first bookmark of `bookmarks` that goes to the text anchor `anchorId`
// or to its destination record `destinationId` (either may be the record a
// bookmark goes to, stored or by its key); null when none does.
const bookmarkname *bookmarkTo(const QList<bookmarkname> &bookmarks, quint32 anchorId, quint32 destinationId);

// Names for a note: the first few, each in quotes, then "..." where there
// are more.
QString someNames(const QStringList &names);
