// The bookmark reader: every bookmark of the document from its own record,
// in the bookmark panel's order and nesting, and the text anchors of the
// stories with the destinations they name.
//
// Each record is read whole into memory through the one record reader
// (a split record comes joined) and taken apart there: an attribute, a count
// or a name that reaches past its record reads nothing, and a record met
// twice (a bookmark nested in itself, or in two parents) is read once.
#include "links/Bookmarks.h"
#include "links/HyperlinkChain.h"
#include "links/LinkDestinationKeys.h"
#include "reader/ByteReader.h"
#include "reader/CountedText.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QHash>
#include <QSet>
#include <QVector>

using namespace RecordTags;
using namespace TaggedAttributes;

namespace {

// The attributes of a bookmark's records, in order: an attribute whose
// payload would reach past the content ends the walk.
constexpr Policy kBookmarkWalk{UnknownTag::Skip, Oversize::End, StopCheck::EachAttribute};

// How deep bookmarks are nested in one another at most: each is made in
// the one above it, found by the names of all the bookmarks above it, so a
// chain of records nested without end would cost scripts of ever more lines.
// A bookmark deeper than this comes back beside the one above it.
constexpr int kMaxBookmarkDepth = 64;

// One record's content in memory; id 0 names no record.
ByteReader contentOf(DocumentRebuild &r, quint32 id)
{
    return id != 0 ? RecordBytes::read(r, id) : ByteReader();
}

// One bookmark record as stored.
struct StoredBookmark {
    bool found = false;         // the record was reached
    QString name;               // every byte of its name (the name rule cleans it when it is made)
    quint32 destination = 0;    // its destination's record (0: none stored)
    QList<quint32> children;    // the bookmarks nested in it, in order
};

StoredBookmark readStoredBookmark(DocumentRebuild &r, quint32 id)
{
    StoredBookmark out;
    const RecordBytes c = RecordBytes::read(r, id);
    out.found = c.found();
    walkAttributes(c, kBookmarkWalk, [&](const Attribute &a) {
        if (a.tag != TagObjectName)
            return Step::unknown();
        // 3 bytes, the name (a u16 count of characters and its text runs),
        // three words, the ids of the bookmarks nested in it, and last its
        // destination's id.
        const CountedText::Text name = CountedText::counted(c, a.payload + 3, a.end, CountedText::Zero::Kept);
        out.name = name.text;
        const qint64 ids = name.end + 12;
        const qint64 rest = a.end - ids;
        if (rest >= 4 && rest % 4 == 0) {
            for (qint64 at = ids; at + 4 < a.end; at += 4) {
                const quint32 child = c.u32(at);
                if (child != 0)
                    out.children.append(child);
            }
            out.destination = c.u32(a.end - 4);
        } else if (rest >= 4) {
            // Bytes that are no list of ids: the destination where a bookmark
            // with nothing nested in it holds it.
            out.destination = c.u32(ids);
        }
        return Step::stop();
    });
    return out;
}

// Whether a bookmark can go to a record of class `cls`: a story's text
// anchor, or a destination (which one InDesign takes is the writer's to
// say).
bool bookmarkMayGoTo(quint32 cls)
{
    return cls == ClassBookmark || HyperlinkChain::isDestination(cls);
}

// Where the bookmark goes, from the id stored as its destination: that
// record when it is a text anchor or a destination; otherwise, when the
// document's table of links pairs it as a key with a destination, that one,
// as a hyperlink's key leads to its destination. A record the table of
// records does not list, and no key names, is kept: only a text anchor that
// names it as its destination can take it. A record of any other class is
// never taken.
void settleDestination(DocumentRebuild &r, const LinkDestinationKeys::Table &keys, bookmarkname &b)
{
    const quint32 stored = b.destinationId;
    if (stored == 0)
        return;
    if (bookmarkMayGoTo(r.RecordClass(stored))) {
        b.destinationRecord = stored;
    } else if (const quint32 keyed = keys.destinationOf(stored)) {
        b.destinationByKey = true;
        if (bookmarkMayGoTo(r.RecordClass(keyed)))
            b.destinationRecord = keyed;
    } else if (!r.RecordListed(stored)) {
        b.destinationRecord = stored;
    }
    b.destinationPage = HyperlinkChain::destinationPage(r, b.destinationRecord);
}

// Records for a note: the first few.
QString someRecords(const QList<quint32> &records)
{
    constexpr int kShown = 5;
    QStringList shown;
    for (int i = 0; i < records.size() && i < kShown; ++i)
        shown << QString::number(records.at(i));
    if (records.size() > kShown)
        shown << QStringLiteral("...");
    return shown.join(QStringLiteral(", "));
}

} // namespace

QString someNames(const QStringList &names)
{
    constexpr int kShown = 5;
    QStringList shown;
    for (int i = 0; i < names.size() && i < kShown; ++i)
        shown << QLatin1Char('"') + shownName(names.at(i)) + QLatin1Char('"');
    if (names.size() > kShown)
        shown << QStringLiteral("...");
    return shown.join(QStringLiteral(", "));
}

BookmarkAnchor readBookmarkAnchor(DocumentRebuild &r, quint32 anchorId)
{
    BookmarkAnchor out;
    const ByteReader anchor = contentOf(r, anchorId);
    out.found = anchor.size() > 0;
    walkAttributes(anchor, kBookmarkWalk, [&](const Attribute &a) {
        switch (a.tag) {
        case TagAnchorStoryObjects:
            out.storyObjects = anchor.u32(a.payload);
            return Step::past();
        case TagAnchorDestination:
            out.destination = anchor.u32(a.payload);
            return Step::past();
        case TagBookmarkList:
            out.listRecord = anchor.u32(a.payload + 4);
            return Step::past();
        default:
            return Step::unknown();
        }
    });
    if (out.destination == 0 || out.destination == anchorId)
        return out;
    out.destinationClass = r.RecordClass(out.destination);
    const ByteReader destination = contentOf(r, out.destination);
    walkAttributes(destination, kBookmarkWalk, [&](const Attribute &a) {
        if (a.tag != TagTextDestinationName)
            return Step::unknown();
        // 2 bytes, then a counted name: 3 bytes, a u16 count of characters
        // and its text runs (ending early at a zero byte), never past the
        // attribute.
        out.destinationName =
            CountedText::counted(destination, a.payload + 5, a.end, CountedText::Zero::Ends).text;
        return Step::stop();
    });
    return out;
}

bool marksAParagraph(const BookmarkAnchor &anchor)
{
    return anchor.destinationClass == ClassParagraphDestination && !anchor.destinationName.isEmpty();
}

const bookmarkname *bookmarkTo(const QList<bookmarkname> &bookmarks, quint32 anchorId, quint32 destinationId)
{
    for (const bookmarkname &b : bookmarks)
        if (b.destinationRecord != 0 && (b.destinationRecord == anchorId || b.destinationRecord == destinationId))
            return &b;
    return nullptr;
}

void DocumentRebuild::ReadTextAnchor(objectapplypos &object)
{
    if (bProsStop || object.objectId == 0)
        return;
    const BookmarkAnchor anchor = readBookmarkAnchor(*this, object.objectId);
    object.anchorName = anchor.destinationName;
    object.anchorDestinationId = anchor.destination;
    ReadBookMarkName();
    object.paragraphAnchor =
        marksAParagraph(anchor) && !bookmarkTo(bookmarkNames, object.objectId, anchor.destination);
}

void DocumentRebuild::ReadBookMarkName()
{
    if (bookmarksRead || bProsStop)
        return;
    bookmarksRead = true;
    bookmarkNames.clear();
    const LinkDestinationKeys::Table &keys = LinkDestinations();

    QHash<quint32, StoredBookmark> stored; // each record read once
    const auto storedOf = [&](quint32 id) -> const StoredBookmark & {
        auto it = stored.find(id);
        if (it == stored.end())
            it = stored.insert(id, readStoredBookmark(*this, id));
        return *it;
    };
    // An id the record-id table lists as something else names no bookmark
    // (a list read at the wrong place): it is not read as one.
    const auto mayBeBookmark = [&](quint32 id) {
        return id != 0 && id != DocumentRootRecordId && (!RecordListed(id) || RecordClass(id) == ClassDocumentBookmark);
    };
    QSet<quint32> placed;
    QStringList unread;
    int raised = 0; // bookmarks nested deeper than kMaxBookmarkDepth
    // Bookmarks that name one they are nested in (or themselves) as nested
    // in them: the ring ends there.
    QList<quint32> ringed;
    QSet<quint32> inside; // the bookmarks the walk is inside of, as stored
    // Each bookmark before the ones nested in it, each record once, however
    // the records name one another.
    struct Pending {
        quint32 id;
        quint32 parent;
        int depth;     // 0: the document's own
        bool raised;   // it is stored deeper than that
        quint32 namer; // the bookmark whose list names it (0: none)
        bool leave;    // the walk leaves bookmark `id`: all nested in it are placed
    };
    const auto place = [&](quint32 top, quint32 parent) {
        QVector<Pending> stack{{top, parent, 0, false, 0, false}};
        while (!stack.isEmpty() && !bProsStop) {
            const Pending next = stack.takeLast();
            if (next.leave) {
                inside.remove(next.id);
                continue;
            }
            if (placed.contains(next.id)) {
                if (inside.contains(next.id))
                    ringed << next.namer;
                continue;
            }
            if (!mayBeBookmark(next.id))
                continue;
            placed.insert(next.id);
            const StoredBookmark &b = storedOf(next.id);
            if (!b.found) {
                unread << QString::number(next.id);
                continue;
            }
            bookmarkname entry{b.destination, b.name, next.id, next.parent};
            settleDestination(*this, keys, entry);
            bookmarkNames.append(entry);
            if (next.raised)
                ++raised;
            stack.append(Pending{next.id, 0, 0, false, 0, true});
            inside.insert(next.id);
            const bool deeper = next.depth + 1 < kMaxBookmarkDepth;
            for (int i = b.children.size() - 1; i >= 0; --i)
                stack.append(deeper ? Pending{b.children.at(i), next.id, next.depth + 1, false, next.id, false}
                                    : Pending{b.children.at(i), next.parent, next.depth, true, next.id, false});
        }
        inside.clear();
    };

    // The document's own, in the panel's order, as its table of links lists
    // them; a table that cannot be read whole lists none.
    for (const quint32 id : keys.bookmarks)
        place(id, 0);

    // Bookmark records the root's list does not reach (a list lost or cut
    // short): each at the end of the document's own, with those nested in it.
    QList<quint32> unreached;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable))
        if (entry.classId == ClassDocumentBookmark && !placed.contains(entry.recordId))
            unreached << entry.recordId;
    QSet<quint32> nested;
    for (const quint32 id : qAsConst(unreached))
        for (const quint32 child : storedOf(id).children)
            nested.insert(child);
    const int listed = bookmarkNames.size();
    for (const quint32 id : qAsConst(unreached))
        if (!nested.contains(id))
            place(id, 0);
    for (const quint32 id : qAsConst(unreached)) // a ring of records naming one another
        place(id, 0);

    QStringList moved;
    for (int i = listed; i < bookmarkNames.size(); ++i)
        if (bookmarkNames.at(i).parentId == 0)
            moved << bookmarkNames.at(i).name;
    if (!moved.isEmpty() && !bProsStop)
        repairNotes.add(RepairNote::changed("bookmark").withAmount(moved.size()).withText(
            QStringLiteral("%1 %2 came back after the document's other bookmarks: the document's list of its "
                           "bookmarks does not say where %3.")
                .arg(moved.size() == 1 ? QStringLiteral("The bookmark") : QStringLiteral("The bookmarks"),
                     someNames(moved), moved.size() == 1 ? QStringLiteral("it stood") : QStringLiteral("they stood"))));
    if (raised > 0 && !bProsStop)
        repairNotes.add(RepairNote::changed("bookmark").withAmount(raised).withText(
            QStringLiteral("%1 nested more than %2 deep in one another %3 beside the bookmark above %4.")
                .arg(raised == 1 ? QStringLiteral("A bookmark") : QStringLiteral("%1 bookmarks").arg(raised))
                .arg(kMaxBookmarkDepth)
                .arg(raised == 1 ? QStringLiteral("comes back") : QStringLiteral("come back"),
                     raised == 1 ? QStringLiteral("it") : QStringLiteral("them"))));
    if (!ringed.isEmpty() && !bProsStop) {
        QStringList names;
        for (const quint32 id : qAsConst(ringed))
            names << storedOf(id).name;
        repairNotes.add(RepairNote::changed("bookmark").withAmount(ringed.size()).withRecord(ringed.first()).withText(
            ringed.size() == 1
                ? QStringLiteral("The bookmark %1 (record %2) names a bookmark it is nested in as nested in it: the ring "
                                 "ends there, and each bookmark of it is made once.")
                      .arg(someNames(names))
                      .arg(ringed.first())
                : QStringLiteral("%1 bookmarks (%2; records %3) name a bookmark they are nested in as nested in them: "
                                 "each ring ends there, and each bookmark of it is made once.")
                      .arg(ringed.size())
                      .arg(someNames(names), someRecords(ringed))));
    }
    if (!unread.isEmpty() && !bProsStop)
        repairNotes.add(RepairNote::lost("bookmark").withAmount(unread.size()).withText(
            unread.size() == 1
                ? QStringLiteral("A bookmark named in the document's bookmarks (record %1) could not be read: it is "
                                 "not rebuilt.")
                      .arg(unread.first())
                : QStringLiteral("%1 bookmarks named in the document's bookmarks (records %2) could not be read: "
                                 "they are not rebuilt.")
                      .arg(unread.size())
                      .arg(unread.join(QStringLiteral(", ")))));
}
