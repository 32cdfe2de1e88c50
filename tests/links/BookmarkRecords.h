#pragma once
// The records of a document's bookmarks as documents store them, for the
// tests' built documents: the root record's list of the document's own
// bookmarks, and a bookmark record with its name, the bookmarks nested in it
// and its destination.
#include "support/DocumentBuilder.h"

#include <QList>
#include <QPair>

namespace BookmarkRecords {

constexpr quint32 ClassBookmark = 0x1354C;
constexpr quint32 ClassRoot = 0xE01;

inline QByteArray ids(const DocumentBuilder &b, const QList<quint32> &list)
{
    QByteArray out;
    for (const quint32 id : list)
        out += b.u32(id);
    return out;
}

// Record 1, the root: a spread list, then its table of links: the next key,
// the lists of ids of the hyperlinks' sources, the hyperlinks, the
// document's own bookmarks (`top`, their count stored as `count`) and the
// cross-reference formats, then the (key, record) pairs `keys` (their count
// stored as `keyCount`, or as many as there are).
inline void root(DocumentBuilder &b, const QList<quint32> &top, quint32 count,
                 const QList<QPair<quint32, quint32>> &keys = {}, qint64 keyCount = -1)
{
    QByteArray pairs = b.u32(keyCount < 0 ? quint32(keys.size()) : quint32(keyCount));
    for (const auto &k : keys)
        pairs += b.u32(k.first) + b.u32(k.second);
    const QByteArray lists = b.u32(23) + b.u16(0) + b.u32(2) + ids(b, {5015, 5018}) + b.u32(2) + ids(b, {5016, 5019})
        + b.u32(count) + ids(b, top) + b.u32(2) + ids(b, {150, 151}) + pairs;
    b.record(1, ClassRoot, b.tagged(0x501, b.u32(1) + b.u32(7)) + b.tagged(0x13501, lists) + b.tagged(0x301, b.u32(0)));
}
inline void root(DocumentBuilder &b, const QList<quint32> &top) { root(b, top, quint32(top.size())); }

// A bookmark record's name attribute: 3 bytes, the name's length, its run
// header, the name, three words, the ids of the bookmarks nested in it, and
// its destination's record.
inline QByteArray bookmarkName(const DocumentBuilder &b, const QByteArray &name, quint32 destination,
                               const QList<quint32> &children = {})
{
    return b.tagged(0x13547, QByteArray("\x02\x02\x00", 3) + b.u16(quint16(name.size()))
                                 + b.u16(quint16(0x4000 | name.size())) + name + b.u32(0) + b.u32(1)
                                 + b.u32(quint32(children.size())) + ids(b, children) + b.u32(destination));
}

inline void bookmark(DocumentBuilder &b, quint32 id, const QByteArray &name, quint32 destination,
                     const QList<quint32> &children = {})
{
    b.record(id, ClassBookmark, b.tagged(0x13560, b.u32(7)) + bookmarkName(b, name, destination, children));
}

} // namespace BookmarkRecords
