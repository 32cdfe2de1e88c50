// The blocks between a spread and its page items: a page's block (the ids of
// its page items), the first entry of a spread's page list (the spread's
// pages, from which the page geometry of the whole spread is built), the
// layer references of a spread with the layer blocks and layer colours they
// lead to, and a reference to a table-of-contents record.
//
// The block is walked record by record: each record starts where the one
// before it ends, whatever its handler read. A handler that reads another
// record (a page, a layer, the table-of-contents chain) comes back to where
// it was before it goes on.
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/IdChainsBlockContent.h"
#include "records/LayoutRecords.h"
#include "records/RebuiltNames.h"
#include "records/RecordTags.h"
#include "script/ScriptWriting.h"
#include "reader/DocumentReader.h"
#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace RecordTags;

namespace {

// Layers whose block is being read right now: a reference back to one of
// them (a layer block naming itself) is not followed again.
QSet<quint32> &layersBeingRead()
{
    static thread_local QSet<quint32> ids;
    return ids;
}

// A layer's name: `length` characters stored in runs, each behind a u16
// that gives its kind and count (0x4000 | n: n 8-bit characters, 0x8000 | n:
// n UTF-16 units, as a name with characters beyond 8 bits is stored). A
// header without either bit is followed by the whole name in 8-bit
// characters. Runs never take more than the record holds.
// All the bytes, a zero among them too (the name's rule leaves it out).
QString latin1(const QByteArray &bytes) { return QString::fromLatin1(bytes.constData(), bytes.size()); }

QString readLayerName(BlockWalk &walk, quint16 length)
{
    QString name;
    bool first = true;
    while (name.size() < length && walk.remaining >= 2) {
        const quint16 header = walk.readU16();
        const int count = header & 0x3FFF;
        if (header & 0x8000) {
            for (int i = 0; i < count && name.size() < length && walk.remaining >= 2; ++i)
                name += QChar(walk.readU16());
        } else if (header & 0x4000) {
            name += latin1(walk.readBytes(quint32(qMin(count, length - name.size()))));
        } else if (first) {
            name += latin1(walk.readBytes(length));
        } else {
            break;
        }
        first = false;
    }
    return name;
}

// Where a spread's pages start, told from what survives when page records
// are lost. InDesign stands every page of a spread centred on the spread's
// horizontal axis (its top at minus half its height) and the pages side by
// side, left to right in the order of the page list: single pages centred on
// the spread's vertical axis, facing pages on either side of the spine at 0.
// A lost page is taken to be as large as `width` by `height`: the page read
// last (pages of a document rarely differ in size), else the document's page
// size. With facing pages, pages alternate right and left of the spine in
// document order: a lone page with an even number of pages before its spread
// (`pagesBefore`, -1 when not known) stands right of the spine, with an odd
// number left of it.
struct SpreadOriginGuess {
    bool hasLeft = false;
    bool hasTop = false;
    bool unknown = false; // a page of the spread is lost and its place is not told
    double left = 0.0;
    double top = 0.0;
};

SpreadOriginGuess guessSpreadOrigin(const pagesetup &setup, double width, double height, int pages, int firstReadPage,
                                    double firstReadLeft, bool topRead, bool firstSpread, int pagesBefore)
{
    SpreadOriginGuess g;
    const int lostBefore = firstReadPage < 0 ? pages : firstReadPage;
    if (pages <= 0 || (topRead && lostBefore == 0))
        return g;
    if (!topRead) {
        g.hasTop = height > 0.0;
        g.top = -height / 2.0;
        g.unknown = !g.hasTop;
    }
    if (lostBefore == 0)
        return g;
    if (width <= 0.0) {
        g.unknown = true;
    } else if (firstReadPage >= 0) {
        g.hasLeft = true;
        g.left = firstReadLeft - lostBefore * width;
    } else if (setup.pagesPerSpread == 1) {
        g.hasLeft = true;
        g.left = -pages * width / 2.0;
    } else if (setup.facingPages() && pages == 2) {
        g.hasLeft = true;
        g.left = -width;
    } else if (setup.facingPages() && pages == 1 && firstSpread) {
        // The first page of a facing document stands right of the spine.
        g.hasLeft = true;
        g.left = 0.0;
    } else if (setup.facingPages() && pages == 1 && pagesBefore >= 0) {
        g.hasLeft = true;
        g.left = pagesBefore % 2 ? -width : 0.0;
    } else {
        g.unknown = true;
    }
    return g;
}


// Each page record the record-id table lists, read once (those in `seen`
// passed over), until `each` says to stop.
template <typename Each>
void forEachPageRecord(DocumentReader &r, QSet<quint32> seen, Each each)
{
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
        if (bProsStop)
            return;
        if (entry.classId != ClassPageRecord || entry.recordId == 0 || seen.contains(entry.recordId))
            continue;
        seen.insert(entry.recordId);
        const RecordBytes c = RecordBytes::read(r, entry.recordId, 64 * 1024);
        if (c.found() && !each(entry.recordId, c))
            return;
    }
}
} // namespace

void DocumentReader::ReadBlockOffset(quint16 slot, quint16 length)
{
    if (bProsStop || !device)
        return;
    IdChains::NestingGuard nesting;
    if (!nesting.allowed())
        return;

    // The record id of the block being read, as its lookup left it (a layer
    // record takes it as its layer id; nested lookups replace blockinfo).
    const quint32 blockRecordId = blockinfo.recordId;
    NewPosOne = device->pos();
    IdChains::BlockContent block(*this, slot, length, QStringLiteral("\\IdBlkOffTemp"), &BlkOffTmpFilePath);
    const qint64 contentLength = block.length();

    qint64 consumed = 0;
    bool endOfBlock = contentLength < 8;
    while (!endOfBlock && !bProsStop) {
        const qint64 recordStart = block.start() + consumed;
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(device, recordStart);
        const quint32 size = header.size;
        // A record that does not fit in what is left of the block would make
        // its handler read the neighbouring data: it ends the block.
        if (qint64(size) > contentLength - consumed - 8)
            break;

        BlockWalk walk(*this, quint32(contentLength));
        walk.beginRecord(header.tag, size, recordStart + 8);
        const quint32 tag = header.tag;

        switch (tag) {
        case TagPageContent: {
            walk.skip(8);
            const quint32 count = walk.readU32();
            // The record holds exactly its ids after the count: where the two
            // disagree the count is the damaged one, and the ids the record
            // holds are read (a count past the record reads no further).
            const quint32 n = walk.remaining / 4;
            const bool countDamaged = count != n;
            if (bDoneCountPageOnSpread) {
                // The first entry of a spread's page list: its pages were
                // counted already.
            } else if (!bTotalPageOnSpread) {
                for (quint32 i = 0; i < n && !bProsStop; ++i)
                    pageObjectIds.append(int(walk.readU32()));
            } else {
                // PageGeometryPass: read every page of the spread, then place
                // the pages relative to the spread's origin.
                QList<quint32> pageIds;
                for (quint32 i = 0; i < n && !bProsStop; ++i)
                    pageIds << walk.readU32();
                if (countDamaged && !bProsStop)
                    noteSpreadPageCount(count, n);
                ReadSpreadPages(pageIds);
                endOfBlock = true; // nothing after the page list is read
            }
            break;
        }
        case TagLayerRef: {
            const quint32 layerId = walk.readU32();
            if (layerId == 0)
                break;
            const LayerInformation *known = nullptr;
            for (const LayerInformation &layer : qAsConst(allLayers)) {
                if (layer.layerId == layerId) {
                    known = &layer;
                    break;
                }
            }
            currentLayers.clear();
            unreadLayerRecord = 0;
            if (known) {
                // Read and created once; a later reference only selects it.
                ActiveLayerName = layerName(*known);
                break;
            }
            ActiveLayerName.clear();
            if (layersBeingRead().contains(layerId))
                break;
            layersBeingRead().insert(layerId);
            block.readElsewhere([&] {
                if (ReadNextBlockInfo(qint32(layerId))) {
                    bSucess = ReadDataBlocks();
                    if (bSucess)
                        ReadBlockOffset(blockinfo.slot, blockinfo.length);
                }
                // The layer's script reads the layer's colour record, so it
                // runs while the document is the input. A layer whose record
                // gave no layer is remembered: the items on it go elsewhere.
                if (!currentLayers.isEmpty())
                    found->layerFound();
                else
                    unreadLayerRecord = layerId;
            });
            layersBeingRead().remove(layerId);
            break;
        }
        case TagLayer: {
            LayerInformation layer;
            layer.unlocked = walk.readU16() == 1;
            layer.visible = walk.readU16() == 1;
            layer.printable = walk.readU16() == 1;
            layer.lockGuides = walk.readU16() == 1;
            layer.showGuides = walk.readU16() == 1;
            layer.colorId = walk.readU32();
            walk.skip(7);
            layer.nameLength = walk.readU16();
            // The name field keeps at most 254 bytes (UTF-8) and a
            // terminating zero; the rest of a longer name is passed over.
            QString text = rebuiltNames.settle(RebuiltNames::Layer, blockRecordId,
                                               readLayerName(walk, layer.nameLength), QStringLiteral("Layer"),
                                               &repairNotes);
            text.truncate(int(sizeof layer.name) - 1);
            QByteArray name = text.toUtf8();
            while (name.size() > int(sizeof layer.name) - 1) { // whole characters only
                text.chop(1);
                name = text.toUtf8();
            }
            std::memcpy(layer.name, name.constData(), size_t(name.size()));
            layer.ignoreWrap = walk.readU16() == 1;
            layer.layerId = blockRecordId;
            currentLayers.append(layer);
            bool listed = false;
            for (const LayerInformation &l : qAsConst(allLayers)) {
                if (l.layerId == layer.layerId) {
                    listed = true;
                    break;
                }
            }
            if (!listed)
                allLayers.append(layer);
            break;
        }
        case TagColorValue: {
            colorList.clear();
            walk.skip(6);
            RgbColor colour;
            colour.colorValue1 = walk.readF64();
            colour.colorValue2 = walk.readF64();
            colour.colorValue3 = walk.readF64();
            colorList.append(colour);
            break;
        }
        case TagTocRef: {
            walk.readU32();
            walk.skip(108);
            const quint32 tocId = walk.readU32();
            if (tocId == 0)
                break;
            block.readElsewhere([&] {
                if (ReadNextBlockInfo(qint32(tocId))) {
                    bSucess = ReadDataBlocks();
                    if (bSucess) {
                        NextId = 0;
                        NextId = ReadSingleIdBlock(blockinfo.slot, blockinfo.length);
                    }
                }
            });
            break;
        }
        default:
            break;
        }

        consumed += 8 + qint64(size);
        // Go on at the end of the record, whatever its handler read.
        BlockAccess::seekTo(device, recordStart + 8 + qint64(size));
        if (consumed > contentLength - 8)
            break;
    }
    block.finish();
}

void DocumentReader::noteSpreadPageCount(quint32 count, quint32 held)
{
    // Every page it holds is read: the note only informs.
    repairNotes.add(RepairNote::informs(bMasterPage ? "master spread" : "spread").withAmount(count).withText(
        QStringLiteral("%1 %2: its list of pages counts %3 but holds %4; the %4 it holds were read.")
            .arg(bMasterPage ? QStringLiteral("Master spread") : QStringLiteral("Spread"))
            .arg(bMasterPage ? Mp + 1 : createdSpreads.size())
            .arg(count)
            .arg(held)));
}

void DocumentReader::ReadSpreadPages(const QList<quint32> &pageIds)
{
    TotalPageOnSpread = qint32(pageIds.size());
    spreadPageCoords.clear();
    spreadPageRecords.clear();
    // The first page of the list whose record was read: its index and left
    // edge (the pages stand left to right in list order).
    int firstReadPage = -1;
    double firstReadLeft = 0.0;
    for (int i = 0; i < pageIds.size() && !bProsStop; ++i) {
        PageBlockCoordRefresh();
        const quint32 pageId = pageIds.at(i);
        spreadPageRecords.append(pageId);
        bool pageRead = false;
        if (pageId != 0) {
            InputGuard::readFromDocument(*this, [&] {
                if (ReadNextBlockInfo(qint32(pageId))) {
                    bSucess = ReadDataBlocks();
                    if (bSucess)
                        pageRead = ReadInnerBlock(blockinfo.slot, blockinfo.length);
                }
            });
        }
        // The page is still made (the spread keeps its page count), without
        // its own size, margins and colour.
        if (!pageRead && !bProsStop)
            repairNotes.add(RepairNote::changed("page").withText(
                QStringLiteral("%1 %2, page %3: its record could not be read; the page keeps the default size and "
                               "margins.")
                    .arg(bMasterPage ? QStringLiteral("Master spread") : QStringLiteral("Spread"))
                    .arg(bMasterPage ? Mp + 1 : createdSpreads.size())
                    .arg(i + 1)));
        if (!pageCoordsForLeft.isEmpty()) {
            pageLefts.append(pageCoordsForLeft.first().originX);
            lastPageWidth = pageCoordsForLeft.first().boundsX2;
            lastPageHeight = pageCoordsForLeft.first().boundsY2;
            lastPageOfMaster = bMasterPage;
            if (firstReadPage < 0) {
                firstReadPage = i;
                firstReadLeft = pageCoordsForLeft.first().originX;
            }
        }
        if (!pageCoordsForTop.isEmpty())
            pageTops.append(pageCoordsForTop.first().originY);
        pageCoordsForLeft.clear();
        pageCoordsForTop.clear();
    }
    bTotalPageOnSpread = false;
    std::sort(pageLefts.begin(), pageLefts.end());
    std::sort(pageTops.begin(), pageTops.end());
    const bool knownSize = lastPageWidth > 0.0 && lastPageHeight > 0.0;
    double lostWidth = knownSize ? lastPageWidth : ScriptWriting::toCoordinate(documentPageSetup.pageWidth);
    double lostHeight = knownSize ? lastPageHeight : ScriptWriting::toCoordinate(documentPageSetup.pageHeight);
    // No page of a spread read yet: the document's other pages tell the size
    // its pages have better than the page setup or a master does, which a
    // document whose pages were resized keeps at the size it was made with.
    if ((!knownSize || lastPageOfMaster) && !bMasterPage && !bProsStop) {
        double w = 0.0, h = 0.0;
        if (PageSizeFromDocumentPages(pageIds, &w, &h)) {
            lostWidth = w;
            lostHeight = h;
        }
    }
    const SpreadOriginGuess guess = guessSpreadOrigin(
        documentPageSetup, lostWidth, lostHeight, pageIds.size(),
        firstReadPage, firstReadLeft, !pageTops.isEmpty(), !bMasterPage && createdSpreads.size() == 1,
        bMasterPage ? -1 : spreadPagesBefore);
    spreadshortedcoordinate origin;
    origin.left = pageLefts.isEmpty() ? 0.0 : pageLefts.first();
    origin.top = pageTops.isEmpty() ? 0.0 : pageTops.first();
    if (guess.hasLeft)
        origin.left = pageLefts.isEmpty() ? guess.left : qMin(origin.left, guess.left);
    if (guess.hasTop)
        origin.top = guess.top;
    // The items are placed against where a page whose record is lost stood;
    // where that cannot be told, they may stand off their place.
    if (guess.unknown && !bProsStop)
        repairNotes.add(RepairNote::changed(bMasterPage ? "master spread" : "spread").withText(
            QStringLiteral("%1 %2: where its pages stand could not be told, their records being lost; its page items "
                           "may stand off their place on its pages.")
                .arg(bMasterPage ? QStringLiteral("Master spread") : QStringLiteral("Spread"))
                .arg(bMasterPage ? Mp + 1 : createdSpreads.size())));
    spreadOrigin.clear();
    spreadOrigin.append(origin);
    for (int i = 0; i < spreadPageCoords.size() && !bProsStop; ++i) {
        pageproblockcord &page = spreadPageCoords[i];
        if (page.spreadIndex != Sp && page.spreadIndex != Mp)
            continue;
        if (!pageLefts.isEmpty() && pageLefts.first() <= page.originX)
            page.originX -= pageLefts.first();
        if (!pageTops.isEmpty() && pageTops.first() <= page.originY)
            page.originY -= pageTops.first();
        framingPageCoords.append(page);
    }
    pageLefts.clear();
    pageTops.clear();
}

QList<quint32> DocumentReader::PagesNamingList(quint32 list)
{
    QList<quint32> pages;
    if (list == 0 || bProsStop)
        return pages;
    forEachPageRecord(*this, {}, [&](quint32 id, const RecordBytes &c) {
        if (TaggedAttributes::parentNamedBy(c) == list)
            pages << id;
        return pages.size() < 256;
    });
    std::sort(pages.begin(), pages.end());
    return pages;
}

bool DocumentReader::PageSizeFromDocumentPages(const QList<quint32> &skip, double *width, double *height)
{
    // Sizes in the document's own units, counted by how many pages have them.
    QList<QPair<QPair<double, double>, int>> sizes;
    int pagesRead = 0;
    forEachPageRecord(*this, QSet<quint32>(skip.cbegin(), skip.cend()), [&](quint32, const RecordBytes &c) {
        bool appliesMaster = false, sized = false;
        double w = 0.0, h = 0.0;
        TaggedAttributes::walkAttributes(
            c, {TaggedAttributes::UnknownTag::Skip, TaggedAttributes::Oversize::End,
                TaggedAttributes::StopCheck::EachAttribute},
            [&](const TaggedAttributes::Attribute &a) {
                if (a.tag == TagAppliedMaster && a.size >= 4) {
                    appliesMaster = c.u32(a.payload) != 0;
                } else if (a.tag == TagPageSize && a.size >= 32) {
                    const double x1 = c.f64(a.payload), y1 = c.f64(a.payload + 8);
                    w = c.f64(a.payload + 16) - (std::isfinite(x1) ? x1 : 0.0);
                    h = c.f64(a.payload + 24) - (std::isfinite(y1) ? y1 : 0.0);
                    sized = true;
                } else {
                    return TaggedAttributes::Step::unknown();
                }
                return TaggedAttributes::Step::past();
            });
        // A page of no sensible size (a damaged record) says nothing.
        if (!sized || !appliesMaster || !std::isfinite(w) || !std::isfinite(h) || w < 1.0 || h < 1.0 || w > 1.0e6
            || h > 1.0e6)
            return true;
        ++pagesRead;
        bool counted = false;
        for (auto &s : sizes)
            if (qAbs(s.first.first - w) < 0.01 && qAbs(s.first.second - h) < 0.01) {
                ++s.second;
                counted = true;
                break;
            }
        if (!counted)
            sizes.append(qMakePair(qMakePair(w, h), 1));
        return pagesRead < 256;
    });
    if (sizes.isEmpty())
        return false;
    // The commonest size; of sizes as common, the one met first.
    const auto best = std::max_element(sizes.cbegin(), sizes.cend(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    *width = ScriptWriting::toCoordinate(best->first.first);
    *height = ScriptWriting::toCoordinate(best->first.second);
    return true;
}
