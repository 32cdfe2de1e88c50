#pragma once
// Synthetic documents for the layout tests, written with the document
// builder: master spreads with their names, the spreads and masters they are
// applied to and their page lists; spreads with their page lists; pages with
// position, size, margins and columns. Lengths are given in points, as the
// document stores them.
//
// A spread's page list (0x0503) names one holder record whose page-content
// list (0x303) names the spread's pages, in the order they are given.
//
// And a runner that opens such a document with ReadRecords::OpenFile on a
// private root, every script going to a recorder.
#include "support/DocumentBuilder.h"
#include "tools/indd-report/IndexReport.h"

#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace LayoutDocument {

constexpr quint32 ClassMasterSpread = 0x1401;
constexpr quint32 ClassSpread = 0x0501;
constexpr quint32 ClassPage = 0x0601;   // any class the lookup does not take for a graphic
constexpr quint32 ClassHolder = 0x0602;
constexpr quint32 ClassDocumentPreferences = 0x2202;

struct Page {
    quint32 id = 0;
    double x = 0, y = 0;          // position within the spread
    double width = 612, height = 792;
    double top = 36, bottom = 36, left = 36, right = 36;
    quint32 columns = 1;
    double gutter = 12;
    quint32 master = 0;           // the master it applies (0: no applied-master entry)
};

struct Spread {
    quint32 id = 0;
    quint32 holderId = 0;         // record that lists the pages
    QList<Page> pages;
    // Master spreads only.
    bool master = false;
    QByteArray prefix, baseName;  // 8-bit names as stored
    QList<quint32> appliedTo;     // spreads and master spreads this master is applied to
    bool pageList = true;         // false: the block has no page list (nor holder, nor pages)
    QList<quint32> moreEntries;   // page-list entries after the holder (records added by the caller)
    // Where the spread stands on the pasteboard (the vertical offset of its
    // transform); none: the block holds no transform.
    std::optional<double> place;
    quint32 pageClass = ClassPage; // the class its pages' records are listed with
};

inline Page page(quint32 id, double x, double y, double w, double h)
{
    Page p;
    p.id = id;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    return p;
}

// Master "A-Master" (id 0x100) with one 612 x 792 page, listing the spreads
// it is applied to.
inline Spread masterA(const QList<quint32> &appliedTo)
{
    Spread a;
    a.master = true;
    a.id = 0x100;
    a.holderId = 0x101;
    a.prefix = "A";
    a.baseName = "Master";
    a.appliedTo = appliedTo;
    a.pages = {page(0x102, 0, 0, 612, 792)};
    return a;
}

inline QByteArray countedName(const DocumentBuilder &b, const QByteArray &name)
{
    return QByteArray(3, '\0') + b.u16(quint16(name.size())) + QByteArray(2, '\0') + name;
}

inline QByteArray pageContent(const DocumentBuilder &b, const Page &p)
{
    QByteArray columns = b.u32(p.columns * 2);
    for (quint32 i = 0; i < p.columns * 2; ++i)
        columns += b.f64(0);
    columns += b.f64(p.gutter);
    return b.tagged(0x5CC, QByteArray(32, '\0') + b.f64(p.x) + b.f64(p.y))
        + b.tagged(0x5DD, QByteArray(16, '\0') + b.f64(p.width) + b.f64(p.height))
        + b.tagged(0x528, columns)
        + b.tagged(0x51A, b.f64(p.top) + b.f64(p.bottom) + b.f64(p.left) + b.f64(p.right))
        + (p.master ? b.tagged(0x140F, b.u32(p.master)) : QByteArray());
}

inline QByteArray idList(const DocumentBuilder &b, const QList<quint32> &ids)
{
    QByteArray out = b.u32(quint32(ids.size()));
    for (quint32 id : ids)
        out += b.u32(id);
    return out;
}

// Adds the spread (or master spread), its page holder and its pages.
inline void add(DocumentBuilder &b, const Spread &s)
{
    QByteArray content;
    if (s.master)
        content += b.tagged(0x1402, countedName(b, s.prefix) + countedName(b, s.baseName));
    if (!s.appliedTo.isEmpty())
        content += b.tagged(0x3780, idList(b, s.appliedTo));
    if (s.place)
        content += b.tagged(0x56E, b.f64(1) + b.f64(0) + b.f64(0) + b.f64(1) + b.f64(0) + b.f64(*s.place));
    if (!s.pageList) {
        b.record(s.id, s.master ? ClassMasterSpread : ClassSpread, content);
        return;
    }
    QList<quint32> pageIds;
    for (const Page &p : s.pages)
        pageIds << p.id;
    content += b.tagged(0x0503, QByteArray(8, '\0') + idList(b, QList<quint32>{s.holderId} + s.moreEntries));
    b.record(s.id, s.master ? ClassMasterSpread : ClassSpread, content);
    b.record(s.holderId, ClassHolder, b.tagged(0x303, QByteArray(8, '\0') + idList(b, pageIds)));
    for (const Page &p : s.pages)
        b.record(p.id, s.pageClass, pageContent(b, p));
}

// The page setup entry (tag 0x533) of the document-preferences record, as
// InDesign CS6 and CC store it (146 bytes: page width and height first), or
// CS5.5 (126 bytes: 16 bytes, then the size): the pages a spread holds, 2
// with facing pages and 1 without, follow the size. Lengths in points.
inline QByteArray pageSetupEntry(const DocumentBuilder &b, quint32 pagesPerSpread, double width, double height,
                                 bool cs55 = false)
{
    QByteArray setup;
    if (cs55)
        setup = QByteArray(16, '\0') + b.f64(width) + b.f64(height);
    else
        setup = b.f64(width) + b.f64(height) + b.f64(1) + b.f64(1) + b.u32(0) + b.f64(1) + b.f64(1);
    setup += b.u16(0) + b.u32(1) + b.u32(pagesPerSpread) + b.u16(1) + b.u16(0) + b.u32(0);
    setup += QByteArray((cs55 ? 126 : 146) - setup.size(), '\0');
    return b.tagged(0x533, setup);
}

// The document-preferences record with a screen-mode entry and the page setup.
inline void pageSetup(DocumentBuilder &b, quint32 id, bool facing, double width, double height, bool cs55 = false)
{
    b.record(id, ClassDocumentPreferences, b.tagged(0x83C, b.u32(1)) + pageSetupEntry(b, facing ? 2 : 1, width, height, cs55));
}

// Opens the document the way a preview run does, on a private root, with
// every script handed to `recorder`; `before` sees the reader before it opens
// the document, `after` once it is done.
inline void open(const QByteArray &document, const ScriptBridge::Recorder &recorder,
                 const std::function<void(ReadRecords &)> &after = {},
                 const std::function<void(ReadRecords &)> &before = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.indd"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(document);
        f.close();
    }
    const QString previousRoot = Platform::root();
    QTemporaryDir root;
    Platform::setRoot(root.path());
    resetReaderState();
    IndexReport::preparePreviewRun();
    ScriptBridge::setRecorder(recorder);
    {
        ReadRecords reader;
        if (before)
            before(reader);
        reader.OpenFile(path);
        if (after)
            after(reader);
    }
    ScriptBridge::setRecorder(nullptr);
    bProsStop = false;
    Platform::setRoot(previousRoot);
}

} // namespace LayoutDocument
