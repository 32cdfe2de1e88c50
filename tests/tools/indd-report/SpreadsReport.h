#pragma once
// The "master_spreads_read" and "spreads" keys of indd-report: until the
// layout driver walks the document, the report itself walks every master
// spread and spread that the record-id table lists through the id-following
// readers (ReadMasterBlock, which has ReadBlockOffset build each spread's
// page geometry) and prints, per spread, its pages as read.
//
// Lengths are printed in points: the readers hold them after the coordinate
// factor (ScriptWriting::toCoordinate), which is undone here.
//
// Header-only so that the tool and the corpus tests share it.
#include "IndexReport.h"
#include "reader/BlockAccess.h"
#include "script/ScriptWriting.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace SpreadsReport {

inline double toPoints(double coordinate)
{
    const double points = ScriptWriting::toPoints(coordinate);
    return std::round(points * 10000.0) / 10000.0;
}

inline QJsonObject pageJson(const pageproblockcord &page)
{
    QJsonObject p;
    const double x1 = page.originX;
    const double y1 = page.originY;
    p.insert(QStringLiteral("bounds"), QJsonArray{toPoints(x1), toPoints(y1), toPoints(x1 + page.boundsX2),
                                                  toPoints(y1 + page.boundsY2)});
    QJsonObject margins;
    margins.insert(QStringLiteral("top"), toPoints(page.top));
    margins.insert(QStringLiteral("bottom"), toPoints(page.bottom));
    margins.insert(QStringLiteral("left"), toPoints(page.left));
    margins.insert(QStringLiteral("right"), toPoints(page.right));
    p.insert(QStringLiteral("margins"), margins);
    p.insert(QStringLiteral("columns"), page.columnCount);
    p.insert(QStringLiteral("gutter"), toPoints(page.columnGutter));
    if (!page.appliedMaster.isEmpty())
        p.insert(QStringLiteral("applied_master"), page.appliedMaster);
    return p;
}

// Reads the block of one master spread or spread, whichever way it is stored
// (one block, a whole-page block, several pieces). False when it has none.
inline bool readSpreadBlock(ReadRecords &r, quint32 id)
{
    if (r.ReadNextBlockInfo(qint32(id))) {
        const quint16 length = blockinfo.length;
        if (r.ReadDataBlocks()) {
            r.ReadMasterBlock(blockinfo.slot, length);
            return true;
        }
        if (length > BlockAccess::kMaxSlottedLength && length <= BlockAccess::kMaxWholePageLength) {
            r.ReadMasterBlock(0, length); // the content fills the page from its first byte
            return true;
        }
        return false;
    }
    if (r.recordPieces.size() < 2)
        return false;
    const qint64 back = r.device ? r.device->pos() : 0;
    const QString joined = r.ReadMultiplePageData();
    auto *file = new QFile(joined);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return false;
    }
    if (r.device) {
        r.device->close();
        delete r.device;
    }
    r.device = file;
    btempFileOpen = true;
    const qint64 size = file->size();
    r.ReadMasterBlock(0, quint16(qMin<qint64>(size, 0xFFFF)));
    if (btempFileOpen) {
        r.device->close();
        delete r.device;
        r.device = nullptr;
        btempFileOpen = false;
    }
    QFile::remove(joined);
    if (r.device) {
        r.device->close();
        delete r.device;
    }
    auto *document = new QFile(fileName);
    r.device = document;
    if (document->open(QIODevice::ReadOnly))
        document->seek(back);
    return true;
}

// One master spread or spread: its pages as the readers left them in
// framingPageCoords.
inline QJsonObject readSpread(ReadRecords &r, quint32 id, bool masterSpread, int index)
{
    r.framingPageCoords.clear();
    r.spreadPageIds.clear();
    r.spreadOrigin.clear();
    r.pageLefts.clear();
    r.pageTops.clear();
    SpreadPageIndex = 0;
    TotalPageOnSpread = 0;
    bDoneCountPageOnSpread = false;
    bTotalPageOnSpread = false;
    bMasterPage = masterSpread;
    bForMasterPage = masterSpread;
    // The pass keeps the pages whose spread index is Sp or Mp: the other one
    // is set where no page can be.
    Mp = masterSpread ? index : -1;
    Sp = masterSpread ? -1 : index;

    QJsonObject s;
    s.insert(QStringLiteral("record_id"), double(id));
    const bool read = readSpreadBlock(r, id);
    QJsonArray pages;
    for (const pageproblockcord &page : qAsConst(r.framingPageCoords))
        pages.append(pageJson(page));
    s.insert(QStringLiteral("pages"), pages);
    if (!read)
        s.insert(QStringLiteral("unread"), true);
    return s;
}

// Walks the masters first (their names are what the pages of the spreads
// refer to), then the spreads.
inline void section(const IndexReport::Run &run, QJsonObject &out)
{
    ReadRecords *reader = IndexReport::readerToWalk(run);
    if (!reader)
        return;
    ReadRecords &r = *reader;

    // The document's own page setup, as the layout walk reads it first.
    r.ReadPageSetup();
    const pagesetup &setup = r.documentPageSetup;
    QJsonObject pageSetup;
    pageSetup.insert(QStringLiteral("facing_pages"), setup.facingKnown() ? QJsonValue(setup.facingPages()) : QJsonValue());
    pageSetup.insert(QStringLiteral("page_width"), setup.pageWidth);
    pageSetup.insert(QStringLiteral("page_height"), setup.pageHeight);
    out.insert(QStringLiteral("page_setup"), pageSetup);

    QJsonArray masters;
    for (int i = 0; i < r.masterSpreads.size() && !bProsStop; ++i) {
        Mpage = r.masterSpreads.at(i);
        r.spreadIdsFromMasters.clear();
        QJsonObject m = readSpread(r, r.masterSpreads.at(i).recordId, true, i);
        // The spreads this master lists: the layout walk makes them right
        // after the master, in ascending id order.
        QJsonArray listed;
        for (int id : qAsConst(r.spreadIdsFromMasters))
            listed.append(double(quint32(id)));
        m.insert(QStringLiteral("spreads_listed"), listed);
        r.spreadIdsFromMasters.clear();
        r.masterSpreads[i].namePrefix = Mpage.namePrefix;
        r.masterSpreads[i].baseName = Mpage.baseName;
        if (!Mpage.baseName.isEmpty())
            m.insert(QStringLiteral("name"), Mpage.namePrefix + QStringLiteral("-") + Mpage.baseName);
        masters.append(m);
    }
    // Applied masters are known once every master block has been read.
    for (int i = 0; i < masters.size() && i < r.masterSpreads.size(); ++i) {
        if (r.masterSpreads.at(i).appliedMaster.isEmpty())
            continue;
        QJsonObject m = masters.at(i).toObject();
        m.insert(QStringLiteral("based_on"), r.masterSpreads.at(i).appliedMaster);
        masters.replace(i, m);
    }
    out.insert(QStringLiteral("master_spreads_read"), masters);

    QJsonArray spreads;
    for (int i = 0; i < r.spreadIds.size() && !bProsStop; ++i)
        spreads.append(readSpread(r, quint32(r.spreadIds.at(i)), false, i));
    out.insert(QStringLiteral("spreads"), spreads);

    // The document's own order of its spreads (its root record), which the
    // layout driver's last passes give the rebuilt spreads.
    r.spreadOrder.clear();
    r.layerOrder.clear();
    r.ReadSpreadSequence();
    QJsonArray order;
    for (quint32 id : qAsConst(r.spreadOrder))
        order.append(double(id));
    out.insert(QStringLiteral("spread_order"), order);
    r.spreadOrder.clear();
    r.layerOrder.clear();
    bMasterPage = false;
    bForMasterPage = false;
}

} // namespace SpreadsReport
