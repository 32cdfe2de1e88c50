/*
 * Builds the script as text and runs nothing: it sets myParent, then myDestination, and last adds
 * the bookmark that needs both.
 */
#include "links/BookmarkScripts.h"

#include "script/ScriptWriting.h"

using namespace ScriptWriting;

namespace BookmarkScripts {

QString bookmarkScript(const QStringList &parents, const Destination &destination, const QString &name)
{
    Script s(header(Binding::Tight));
    s << "var myParent=myDocument";
    // Each name extends the one open statement, outermost first: A, B gives
    // myDocument.bookmarks.itemByName("A").bookmarks.itemByName("B"); with none, myParent is
    // myDocument itself.
    for (const QString &parent : parents)
        s << ".bookmarks.itemByName(\"" << str(parent) << "\")";
    s << ";\n";
    if (destination.kind == Destination::TextAnchor)
        s << "var myDestination=myDocument.hyperlinkTextDestinations.itemByName(\"" << str(destination.anchor)
          << "\");\n";
    else if (destination.kind == Destination::ExternalPage) {
        // Each run of the script adds a new destination, even for a document path used before.
        s << "var myDestination=myDocument.hyperlinkExternalPageDestinations.add();\n"
          << "myDestination.documentPath=File(\"" << str(destination.documentPath) << "\");\n";
        if (destination.pageIndex > 0)
            s << "myDestination.destinationPageIndex=" << udec(destination.pageIndex) << ";\n";
    } else
        s << "var myDestination=myDocument.pages.item(" << dec(destination.page) << ");\n";
    s << "var bookmark=myParent.bookmarks.add(myDestination";
    // An empty name leaves out the whole properties argument, not just its value.
    if (!name.isEmpty())
        s << ", {name:\"" << str(name) << "\"}";
    s << ");\n";
    return s.text();
}

} // namespace BookmarkScripts
