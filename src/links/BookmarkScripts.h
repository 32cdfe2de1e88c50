#pragma once
// The script of one bookmark of the document's bookmark panel, made once
// every story and page is written. Pure builder; BookmarkWriter.cpp decides
// what is written.
//
// A bookmark is made in the bookmark it is nested in, found by the names of
// the bookmarks above it (a bookmark's name is unique among those nested in
// one bookmark), and goes to a text anchor, found by its name, to a page, or
// to a page of another document (a HyperlinkExternalPageDestination made for
// it). InDesign takes no other destination for a bookmark (a paragraph's
// destination among them). Names from the document enter the script escaped.
#include <QString>
#include <QStringList>

namespace BookmarkScripts {

struct Destination {
    enum Kind { TextAnchor, Page, ExternalPage };
    Kind kind = Page;
    QString anchor;        // the text anchor's name
    int page = 0;          // the page's position in the document (0: its first)
    QString documentPath;  // ExternalPage: the other document's path
    quint32 pageIndex = 0; // ExternalPage: its page as the links name it (0: not known, its first)
};

// The script that makes the bookmark `name` in the one `parents` names (the
// names from the document's own bookmarks down; none: the document's own),
// going to `destination`.
QString bookmarkScript(const QStringList &parents, const Destination &destination, const QString &name);

} // namespace BookmarkScripts
