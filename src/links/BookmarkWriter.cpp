// The document's bookmarks, made once every story is written and every page
// stands in the document's order: a bookmark goes to a text anchor of a story
// written anywhere in the document, or to a page, and is made inside the bookmark it is nested in, which must be made first. They
// are made in the bookmark panel's order, each before the ones nested in it,
// so each comes last among its siblings when it is made, as stored.
//
// A page is found by its record, which the page destination names, at the
// place the spreads' order has put it.
//
// Nothing is dropped in silence: a bookmark whose destination was not made
// goes to the document's first page, so that its name and the bookmarks
// nested in it stay, and is named; one InDesign refuses is named, and the
// bookmarks nested in it go into the nearest bookmark above it that was made.
#include "links/BookmarkScripts.h"
#include "links/Bookmarks.h"
#include "links/HyperlinkChain.h"
#include "links/LinkDestinationKeys.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QHash>
#include <QSet>

using namespace RecordTags;

namespace {

// Why a bookmark's destination was not made, for its note.
QString whyNoDestination(DocumentRebuild &r, const bookmarkname &b)
{
    const quint32 stored = b.destinationId;
    if (stored == 0)
        return QStringLiteral("it stores none");
    const LinkDestinationKeys::Table &keys = r.LinkDestinations();
    const auto classOf = [&](quint32 record) {
        const quint32 cls = r.RecordClass(record);
        return cls == 0 ? QStringLiteral("which is not in the document's list of records")
                        : QStringLiteral("of class 0x%1, which is no destination").arg(cls, 0, 16);
    };
    const quint32 record = b.destinationRecord;
    if (record == 0)
        return b.destinationByKey
            ? QStringLiteral("key %1 of the document's table of links names record %2, %3")
                  .arg(stored)
                  .arg(keys.destinationOf(stored))
                  .arg(classOf(keys.destinationOf(stored)))
            : QStringLiteral("it names record %1, %2%3")
                  .arg(stored)
                  .arg(classOf(stored),
                       keys.read ? QStringLiteral(", and no key of the document's table of links") : QString());
    const QString which = b.destinationByKey
        ? QStringLiteral("record %1, which key %2 of the document's table of links names").arg(record).arg(stored)
        : QStringLiteral("record %1").arg(record);
    const quint32 cls = r.RecordClass(record);
    if (cls == ClassPageDestination)
        return b.destinationPage != 0
            ? QStringLiteral("the page its page destination (%1) names (record %2) was not rebuilt")
                  .arg(which)
                  .arg(b.destinationPage)
            : QStringLiteral("its page destination (%1) names no page").arg(which);
    if (cls == ClassExternalPageDestination)
        return QStringLiteral("its destination (%1) is a page of another document whose file could not be read")
            .arg(which);
    if (cls == ClassBookmark || cls == ClassParagraphDestination)
        return QStringLiteral("its text anchor (%1) was not rebuilt").arg(which);
    if (cls == 0)
        return QStringLiteral("its record (%1) is not in the document's list of records%2")
            .arg(record)
            .arg(keys.read ? QStringLiteral(", nor a key of the document's table of links") : QString());
    return QStringLiteral("no text anchor rebuilt from the document's stories goes to its destination (%1, of class "
                          "0x%2)")
        .arg(which)
        .arg(cls, 0, 16);
}

} // namespace

void DocumentRebuild::WriteBookmarks()
{
    if (bProsStop)
        return;
    // Read here when no story's anchor asked for them, wherever the reader
    // stands.
    // A page of another document that no link read: its document from the
    // destination's own record (the page is then not known).
    QHash<quint32, QString> otherDocuments;
    InputGuard::readFromDocument(*this, [&] {
        ReadBookMarkName();
        for (const bookmarkname &b : qAsConst(bookmarkNames))
            if (b.destinationRecord != 0 && RecordClass(b.destinationRecord) == ClassExternalPageDestination
                && !externalPages.contains(b.destinationRecord) && !otherDocuments.contains(b.destinationRecord))
                otherDocuments.insert(b.destinationRecord, HyperlinkChain::documentOf(*this, b.destinationRecord));
    });
    QHash<quint32, quint32> storedParent; // bookmark record -> the one it is stored in
    QSet<quint32> holding;                // the bookmarks others are stored in
    for (const bookmarkname &b : qAsConst(bookmarkNames)) {
        storedParent.insert(b.recordId, b.parentId);
        holding.insert(b.parentId);
    }
    QHash<quint32, QStringList> made; // bookmark record -> the names down to it, its own last

    // The notes of the bookmarks, in their order, added once all are made:
    // bookmarks renamed only because another beside them has their name are
    // named together, by the name read, in one note where the first stands
    // (a document may hold thousands named alike).
    QVector<RepairNote> notes;
    struct Alike {
        int note;           // its place among the notes
        QStringList names;  // the names they were given
    };
    QHash<QString, Alike> alike;
    const auto addNotes = [&] {
        for (auto it = alike.cbegin(); it != alike.cend(); ++it)
            if (it->names.size() > 1)
                notes[it->note] = RepairNote::changed("name").withAmount(it->names.size()).withText(
                    QStringLiteral("%1 bookmarks named \"%2\" are rebuilt under names with a number (%3): another "
                                   "bookmark beside each has its name.")
                        .arg(it->names.size())
                        .arg(shownName(it.key()), someNames(it->names)));
        for (const RepairNote &note : qAsConst(notes))
            repairNotes.add(note);
    };

    for (const bookmarkname &b : qAsConst(bookmarkNames)) {
        if (bProsStop) {
            addNotes();
            return;
        }
        // In the bookmark it is stored in or, when that one was not made, the
        // nearest one above it that was (the chain is bounded by the list).
        quint32 parent = b.parentId;
        for (int up = 0; parent != 0 && !made.contains(parent) && up <= bookmarkNames.size(); ++up)
            parent = storedParent.value(parent, 0);
        if (parent != 0 && !made.contains(parent))
            parent = 0;
        const RebuiltNames::Settled settled =
            rebuiltNames.settleName(RebuiltNames::Bookmark, b.recordId, b.name, QStringLiteral("Bookmark"), parent);
        const QString &name = settled.name;
        if (settled.why == QStringList{RebuiltNames::takenReason()}) {
            auto group = alike.find(b.name);
            if (group == alike.end())
                group = alike.insert(b.name, Alike{notes.size(), {}});
            if (group->names.isEmpty())
                notes << RebuiltNames::changeNote(RebuiltNames::Bookmark, b.recordId, b.name, settled);
            group->names << name;
        } else if (!settled.why.isEmpty()) {
            notes << RebuiltNames::changeNote(RebuiltNames::Bookmark, b.recordId, b.name, settled);
        }

        // A text anchor made from a story, or a page where the spreads now
        // stand; otherwise the first page.
        BookmarkScripts::Destination destination;
        bool reached = true;
        const QString anchor = b.destinationRecord != 0 ? textAnchorsMade.value(b.destinationRecord) : QString();
        const auto page = b.destinationPage != 0 ? rebuiltPagePlaces.constFind(b.destinationPage)
                                                 : rebuiltPagePlaces.cend();
        if (!anchor.isEmpty()) {
            destination.kind = BookmarkScripts::Destination::TextAnchor;
            destination.anchor = anchor;
        } else if (page != rebuiltPagePlaces.cend()) {
            destination.page = *page;
        } else if (externalPages.contains(b.destinationRecord)) {
            const ExternalPage &other = externalPages[b.destinationRecord];
            destination.kind = BookmarkScripts::Destination::ExternalPage;
            destination.documentPath = other.path;
            destination.pageIndex = other.pageIndex;
        } else if (!otherDocuments.value(b.destinationRecord).isEmpty()) {
            destination.kind = BookmarkScripts::Destination::ExternalPage;
            destination.documentPath = otherDocuments.value(b.destinationRecord);
        } else {
            reached = false;
        }
        const QStringList parents = parent != 0 ? made.value(parent) : QStringList();
        if (!CreateJSXFile(BookmarkScripts::bookmarkScript(parents, destination, name))) {
            notes << (RepairNote::lost("bookmark").withRecord(b.recordId).withText(
                QStringLiteral("The bookmark \"%1\" was not made: InDesign refused it.%2")
                    .arg(shownName(name),
                         holding.contains(b.recordId)
                             ? QStringLiteral(" The bookmarks nested in it are made in the one above it.")
                             : QString())));
            continue;
        }
        made.insert(b.recordId, QStringList(parents) << name);
        if (destination.kind == BookmarkScripts::Destination::ExternalPage)
            LinkedDocumentUsed(destination.documentPath);
        if (destination.kind == BookmarkScripts::Destination::ExternalPage && destination.pageIndex == 0)
            notes << (RepairNote::changed("bookmark destination").withRecord(b.recordId).withText(
                QStringLiteral("The bookmark \"%1\" goes to the first page of \"%2\": %3.")
                    .arg(shownName(name), shownName(destination.documentPath),
                         externalPages.contains(b.destinationRecord)
                             ? QStringLiteral("the page it went to (\"%1\") is no page number")
                                   .arg(shownName(externalPages[b.destinationRecord].label))
                             : QStringLiteral("no link of the document goes to its destination (record %1), and "
                                              "the page is stored with the links")
                                   .arg(b.destinationRecord))));
        if (!reached)
            notes << (RepairNote::lost("bookmark destination").withRecord(b.recordId).withText(
                QStringLiteral("The bookmark \"%1\" goes to the document's first page: its destination could not be "
                               "made (%2).")
                    .arg(shownName(name), whyNoDestination(*this, b))));
        if (parent != b.parentId)
            notes << (RepairNote::changed("bookmark").withRecord(b.recordId).withText(
                QStringLiteral("The bookmark \"%1\" is made %2: the bookmark it was nested in was not made.")
                    .arg(shownName(name), parent != 0
                                              ? QStringLiteral("in \"%1\"").arg(shownName(made.value(parent).last()))
                                              : QStringLiteral("among the document's own bookmarks"))));
    }
    addNotes();
    // Every link and bookmark to another document is made: the log tells
    // where their paths led.
    NoteLinkedDocuments();
}
