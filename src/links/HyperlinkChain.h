#pragma once
// One hyperlink or cross-reference of the damaged document is a chain of
// records, read in four steps into one `hyperlink` record:
//
//   1. the source record (the id the caller has): the hyperlink object's id
//      and, for a cross-reference, its format name;
//   2. the hyperlink object (the id step 1 left in NextId): destination name
//      and text, hidden flag, appearance, destination kind, name, linked
//      document;
//   3. the destination record (the one the document's table of links pairs
//      with the key the object names it by; in a document without that
//      table, the one stored after the object, past records of another kind
//      between them; never a record of a class no destination has): hidden
//      flag, view setting, linked document, and a page destination's page;
//   4. the view-setting record: the id at index FixedCunt of
//      hyperlinkRecordIds, whose view setting is the one that counts.
//
// Every record is read whole into memory through the one record reader and
// taken apart there: an attribute, a counted string or a path that reaches
// past its record reads nothing more than the record holds.
#include "rebuild/DocumentRebuild.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace HyperlinkChain {

// The frame hyperlink reader also takes the hyperlink object's id from the
// second reference tag of the source record; the text reader does not.
enum class Reader { Frame, Text };

// Steps 1 to 4 for the source record sourceId (0: none, step 1 is skipped
// and steps 2 and 3 go on from the NextId an earlier entry of the same
// reader left). Fills h; leaves NextId at the last id it used and FixedCunt
// one higher when an id of hyperlinkRecordIds was taken.
void read(DocumentRebuild &reader, quint32 sourceId, hyperlink &h, Reader who);

// Whether a record of class `cls` is a destination of the hyperlinks' own
// classes (paragraph, page and URL destinations among them; the documents
// seen so far do not show every kind's number), and not one of the records
// a hyperlink or a bookmark is made of, nor a text anchor: a record of
// another class is no destination, whatever stands where one was looked for.
bool isDestination(quint32 cls);

// The page record that the page destination `destination` names (the first
// word of its view setting); 0 when the record is no page destination (by
// its class) or names none.
quint32 destinationPage(DocumentRebuild &reader, quint32 destination);

// One text source of the table of text sources (the hyperlinks attribute of
// a story). The sources are the nodes of a binary tree ordered by story
// position: `chainTo` is the node's id, `chainFrom` its parent's (0 for the
// root), `start` its position relative to its parent's (before it when the
// node is its parent's left child, after it when the right one; the root's
// is the story position itself), `left` and `right` its children's ids.
struct TextSource {
    quint32 chainFrom = 0;
    quint32 chainTo = 0;
    quint32 start = 0;
    quint32 length = 0;
    quint32 sourceId = 0;
    quint32 left = 0;
    quint32 right = 0;
};
// The complete text source entries of the attribute's payload, in order.
// Counts are bounded by the payload: the scan ends at its end whatever count
// the table states.
QList<TextSource> textSources(const QByteArray &payload);

// The story position of every source the tree reaches from its root, in
// table order: entries[i] belongs to sources[i] and comes back with
// textSourceStart set to its story position. A node whose parent names no
// children takes the start composed from its parent's as a chain (equal
// steps: the parent's start plus the node's when it is the larger, else the
// difference; a longer step further on adds; otherwise the difference when
// it is not negative). A node reached twice, a second root of the same id,
// or one whose parent is not reached is left out; `unplaced`, when given,
// receives the entries of the nodes left out that no other entry of the
// same node stands for (their place in the story cannot be told), each once.
QList<hyperlink> resolveTextSources(const QList<TextSource> &sources, const QList<hyperlink> &entries,
                                   QList<hyperlink> *unplaced = nullptr);

// The stored link path of a destination document in its own form (a URL's
// scheme taken off; a Windows, POSIX or Mac path as stored): see
// LinkedDocuments. Text, not script text: it enters a script escaped.
QString documentPathOf(const QString &storedPath);

// The document a destination record names through its linked document, as
// DocumentRebuild::LinkedDocumentPath gives it; "" when it names none.
QString documentOf(DocumentRebuild &r, quint32 destination);

// A URL destination's own record (class ClassUrlDestination), as a
// document keeps one that no hyperlink need use: its TagDestinationHidden
// holds the hidden flag (u16), 3 bytes, the destination's counted name and
// its key; its TagDestinationName holds 3 bytes and the counted address.
struct UrlDestination {
    bool found = false; // the record was read
    QString name;
    QString url;
    QString hidden;     // "true", "false", or "" when the flag is neither
};
UrlDestination urlDestination(DocumentRebuild &reader, quint32 record);

// The four code tables: the enumeration value of a stored code, or 0 when
// the code is not in the table (the field is then left as it was).
quint32 widthOf(quint32 code);
quint32 highlightOf(quint32 code);
quint32 borderStyleOf(quint32 code);
quint32 viewSettingOf(quint32 code);

} // namespace HyperlinkChain
