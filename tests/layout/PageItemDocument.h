#pragma once
// Page items for the synthetic layout documents: the record of a frame, shape
// or group as the dispatcher reads it (item transform, path, members, the
// record it refers to, lock, text wrap), and layers with their colour
// records. Lengths are given as the document stores them.
#include "LayoutDocument.h"
#include <cmath>

namespace PageItemDocument {

using LayoutDocument::ClassHolder;
using LayoutDocument::ClassPage;

struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// A transform turning an item by `degrees` (the matrix as InDesign stores a
// clockwise turn on the page), moved to (tx, ty).
inline Transform turned(double degrees, double tx = 0, double ty = 0)
{
    const double r = degrees * 3.14159265358979 / 180.0;
    return Transform{std::cos(r), -std::sin(r), std::sin(r), std::cos(r), tx, ty};
}

enum class Path { None, Rect, Line, Oval };

struct Wrap {
    quint16 mode = 1, inverse = 0, side = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct Item {
    quint32 id = 0;
    bool hasTransform = true;
    Transform t;
    Path path = Path::Rect;
    double x1 = 0, y1 = 0, x2 = 100, y2 = 50;
    QList<quint32> members;       // a group's members (its first child list)
    quint32 parent = 0;           // the group (or list) its child list names as its own
    quint32 refersTo = 0;         // a record the item refers to (its story)
    bool locked = false;
    QList<Wrap> wraps;
    QByteArray extra;             // further tagged records, as they are
};

inline QByteArray pathRecord(const DocumentBuilder &b, const Item &it)
{
    const QByteArray none;
    switch (it.path) {
    case Path::None:
        return none;
    case Path::Rect:
        return b.tagged(0x162B, b.u32(1) + b.u32(4) + b.u32(2) + b.f64(it.x1) + b.f64(it.y1) + QByteArray(20, '\0')
                                    + b.u32(2) + b.f64(it.x2) + b.f64(it.y2));
    case Path::Line:
        return b.tagged(0x162B, b.u32(1) + b.u32(2) + b.u32(2) + b.f64(it.x1) + b.f64(it.y1) + QByteArray(4, '\0')
                                    + b.f64(it.x2) + b.f64(it.y2));
    case Path::Oval:
        return b.tagged(0x162B, b.u32(1) + b.u32(4) + b.u32(0) + QByteArray(24, '\0') + b.f64(it.y2)
                                    + QByteArray(36, '\0') + b.f64(it.x2) + QByteArray(36, '\0') + b.f64(it.y1)
                                    + QByteArray(36, '\0') + b.f64(it.x1));
    }
    return none;
}

inline QByteArray itemContent(const DocumentBuilder &b, const Item &it)
{
    QByteArray out;
    if (!it.members.isEmpty() || it.parent != 0)
        out += b.tagged(0x15B, b.u32(0) + b.u32(it.parent) + LayoutDocument::idList(b, it.members));
    if (it.hasTransform)
        out += b.tagged(0x151, b.f64(it.t.a) + b.f64(it.t.b) + b.f64(it.t.c) + b.f64(it.t.d) + b.f64(it.t.tx)
                                   + b.f64(it.t.ty));
    out += pathRecord(b, it);
    if (it.locked)
        out += b.tagged(0x2C2D, b.u32(1));
    for (const Wrap &w : it.wraps)
        out += b.tagged(0x3703, b.u16(w.mode) + b.u16(w.inverse) + QByteArray(4, '\0') + b.f64(w.left)
                                    + b.f64(w.top) + b.f64(w.right) + b.f64(w.bottom) + QByteArray(2, '\0')
                                    + b.u16(w.side));
    if (it.refersTo)
        out += b.tagged(0x8C9B, QByteArray(8, '\0') + b.u32(it.refersTo));
    return out + it.extra;
}

inline void addItem(DocumentBuilder &b, const Item &it)
{
    b.record(it.id, ClassPage, itemContent(b, it));
}

struct Layer {
    quint32 id = 0;
    QString name;
    quint32 colourId = 0;      // 0: no colour record
    double red = 1, green = 0, blue = 0;
    bool locked = false, visible = true, printable = true;
};

// A name as a layer record stores it: runs of 8-bit characters (0x4000 |
// count) and of UTF-16 units (0x8000 | count).
inline QByteArray storedName(const DocumentBuilder &b, const QString &name)
{
    QByteArray out;
    for (int i = 0; i < name.size();) {
        const bool wide = name.at(i).unicode() > 0xFF;
        int n = 0;
        QByteArray run;
        for (; i < name.size() && (name.at(i).unicode() > 0xFF) == wide; ++i, ++n)
            run += wide ? b.u16(name.at(i).unicode()) : QByteArray(1, char(name.at(i).unicode()));
        out += b.u16(quint16((wide ? 0x8000 : 0x4000) | n)) + run;
    }
    return out;
}

// The layer's record and its colour record.
inline void addLayer(DocumentBuilder &b, const Layer &l)
{
    const QByteArray record = b.u16(l.locked ? 0 : 1) + b.u16(l.visible ? 1 : 0) + b.u16(l.printable ? 1 : 0)
        + b.u16(0) + b.u16(1) + b.u32(l.colourId) + QByteArray(7, '\0') + b.u16(quint16(l.name.size()))
        + storedName(b, l.name) + b.u16(0);
    b.record(l.id, ClassHolder, b.tagged(0x304, record));
    if (l.colourId)
        b.record(l.colourId, ClassHolder,
                 b.tagged(0x1F01, QByteArray(6, '\0') + b.f64(l.red) + b.f64(l.green) + b.f64(l.blue)));
}

// A page-list entry of a spread that names its layer (0 for none) and lists
// its page items.
inline void addItemList(DocumentBuilder &b, quint32 id, quint32 layerId, const QList<quint32> &items)
{
    QByteArray content;
    if (layerId)
        content += b.tagged(0x302, b.u32(layerId));
    content += b.tagged(0x303, QByteArray(8, '\0') + LayoutDocument::idList(b, items));
    b.record(id, ClassHolder, content);
}

// Master A and spread 0x200 with one page, whose page list goes on with the
// item list `itemList` naming `items`.
inline void onePageSpread(DocumentBuilder &b, quint32 itemList, const QList<quint32> &items)
{
    addItemList(b, itemList, 0, items);
    LayoutDocument::Spread s;
    s.id = 0x200;
    s.holderId = 0x201;
    s.pages = {LayoutDocument::page(0x202, 0, 0, 612, 792)};
    s.moreEntries = {itemList};
    LayoutDocument::add(b, LayoutDocument::masterA({0x200}));
    LayoutDocument::add(b, s);
}

} // namespace PageItemDocument
