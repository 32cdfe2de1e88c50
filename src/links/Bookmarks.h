#pragma once
// What a bookmark's anchor in a story stores of its own, beside the bookmark
// list the bookmark reader follows: the anchored-objects record of its story
// and its text destination, with that destination's name. In the documents
// seen so far the anchor and its destination hold no name of a bookmark: the
// name they hold is the text destination's ("Anchor 2").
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

// Whether the anchor marks a paragraph a cross-reference goes to: its
// destination is a paragraph destination, which is made with its name and
// takes no bookmark.
bool marksAParagraph(const BookmarkAnchor &anchor);
