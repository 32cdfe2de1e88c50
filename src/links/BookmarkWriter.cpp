// The document's bookmarks, made once every story is written: a bookmark
// goes to a text anchor of a story written anywhere in the document, and is
// made inside the bookmark it is nested in, which must be made first. They
// are made in the bookmark panel's order, each before the ones nested in it,
// so each comes last among its siblings when it is made, as stored.
//
// Nothing is dropped in silence: a bookmark whose destination was not made
// goes to the document's first page, so that its name and the bookmarks
// nested in it stay, and is named; one InDesign refuses is named, and the
// bookmarks nested in it go into the nearest bookmark above it that was made.
#include "links/BookmarkScripts.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QHash>

using namespace RecordTags;

namespace {

// Why a bookmark's destination was not made, for its note.
QString whyNoDestination(DocumentRebuild &r, quint32 destination)
{
    if (destination == 0)
        return QStringLiteral("it stores none");
    const quint32 cls = r.RecordClass(destination);
    if (cls == ClassBookmark || cls == ClassParagraphDestination)
        return QStringLiteral("its text anchor (record %1) was not rebuilt").arg(destination);
    if (cls == 0)
        return QStringLiteral("its record (%1) is not in the document's list of records").arg(destination);
    return QStringLiteral("it is a record of class 0x%1 (record %2), not a text anchor the repair rebuilds")
        .arg(cls, 0, 16)
        .arg(destination);
}

} // namespace

void DocumentRebuild::WriteBookmarks()
{
    if (bProsStop)
        return;
    // Read here when no story's anchor asked for them, wherever the reader
    // stands.
    InputGuard::readFromDocument(*this, [&] { ReadBookMarkName(); });
    QHash<quint32, quint32> storedParent; // bookmark record -> the one it is stored in
    for (const bookmarkname &b : qAsConst(bookmarkNames))
        storedParent.insert(b.recordId, b.parentId);
    QHash<quint32, QStringList> made; // bookmark record -> the names down to it, its own last

    for (const bookmarkname &b : qAsConst(bookmarkNames)) {
        if (bProsStop)
            return;
        // In the bookmark it is stored in or, when that one was not made, the
        // nearest one above it that was (the chain is bounded by the list).
        quint32 parent = b.parentId;
        for (int up = 0; parent != 0 && !made.contains(parent) && up <= bookmarkNames.size(); ++up)
            parent = storedParent.value(parent, 0);
        if (parent != 0 && !made.contains(parent))
            parent = 0;
        const QString name =
            rebuiltNames.settle(RebuiltNames::Bookmark, b.recordId, b.name, QStringLiteral("Bookmark"), &repairNotes,
                                parent);

        BookmarkScripts::Destination destination;
        const QString anchor = textAnchorsMade.value(b.destinationId);
        if (b.destinationId != 0 && !anchor.isEmpty()) {
            destination.kind = BookmarkScripts::Destination::TextAnchor;
            destination.anchor = anchor;
        }
        const QStringList parents = parent != 0 ? made.value(parent) : QStringList();
        if (!CreateJSXFile(BookmarkScripts::bookmarkScript(parents, destination, name))) {
            repairNotes.add(RepairNote::lost("bookmark").withRecord(b.recordId).withText(
                QStringLiteral("The bookmark \"%1\" was not made: InDesign refused it.%2")
                    .arg(shownName(name),
                         storedParent.key(b.recordId, 0) != 0
                             ? QStringLiteral(" The bookmarks nested in it are made in the one above it.")
                             : QString())));
            continue;
        }
        made.insert(b.recordId, QStringList(parents) << name);
        if (destination.kind != BookmarkScripts::Destination::TextAnchor)
            repairNotes.add(RepairNote::lost("bookmark destination").withRecord(b.recordId).withText(
                QStringLiteral("The bookmark \"%1\" goes to the document's first page: its destination could not be "
                               "made (%2).")
                    .arg(shownName(name), whyNoDestination(*this, b.destinationId))));
        if (parent != b.parentId)
            repairNotes.add(RepairNote::changed("bookmark").withRecord(b.recordId).withText(
                QStringLiteral("The bookmark \"%1\" is made %2: the bookmark it was nested in was not made.")
                    .arg(shownName(name), parent != 0
                                              ? QStringLiteral("in \"%1\"").arg(shownName(made.value(parent).last()))
                                              : QStringLiteral("among the document's own bookmarks"))));
    }
}
