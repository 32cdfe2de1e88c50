#pragma once
// The document's own table of its links, kept in the root record (record 1)
// as one attribute (TagLinkTable):
//
//   u32 the next key the document would give, 2 bytes,
//   four counted lists of record ids (a u32 count, then the ids): the
//   hyperlink sources, the hyperlinks, the bookmarks at the top of the
//   bookmark tree, the cross-reference formats;
//   a counted list of pairs (u32 key, u32 record): the destination each key
//   names;
//   then the names of all of these, which nothing here reads.
//
// A hyperlink's destination attribute names its destination by such a key,
// not by its record: the record is the one the table pairs with the key.
// Every count is checked against what the attribute holds: a table whose
// lists reach past it is not read at all (a half-read pair list would give
// keys no record, and the links would be named lost for nothing).
#include "reader/ByteReader.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

class DocumentReader;

namespace LinkDestinationKeys {

struct Table {
    bool read = false; // the root record held a table that was read whole
    quint32 nextKey = 0;
    QList<quint32> sources;
    QList<quint32> hyperlinks;
    QList<quint32> bookmarks;
    QList<quint32> formats;
    QHash<quint32, quint32> destinations; // key -> the destination's record (a key listed twice keeps its first)

    // The record the key names, or 0 when the table pairs none with it.
    quint32 destinationOf(quint32 key) const { return key == 0 ? 0 : destinations.value(key, 0); }
};

// The table held in a payload of the root record's attribute.
Table parse(const ByteReader &payload);

// The table of the document's root record; not `read` when the root, or the
// attribute in it, cannot be read.
Table read(DocumentReader &reader);

} // namespace LinkDestinationKeys
