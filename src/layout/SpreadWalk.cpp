// The walk over a master spread's pages and the document spreads it lists,
// and the reading of one document spread with its pages. Every spread is
// started once: createdSpreads records each spread id as it is started.
#include "layout/LayoutScripts.h"
#include "layout/LayoutWalk.h"
#include "reader/InputGuard.h"
#include "reader/ByteReader.h"
#include "reader/RecordBytes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"

#include <QSet>
#include <algorithm>

namespace {

// Runs work with the document as the input. While a joined copy is the
// input, the work reads from the document and the joined copy is the input
// again afterwards, at its position.
void withDocument(DocumentRebuild &reader, const std::function<void()> &work)
{
    if (!btempFileOpen) {
        work();
        return;
    }
    InputGuard::readFromDocument(reader, work);
    if (btempFileOpen && reader.device)
        CurrentPos = reader.device->pos();
}

// A joined record's length as the block readers take it (16 bits): a longer
// join is read up to that bound instead of wrapping to a few bytes.
quint16 joinedLength(const QIODevice *device)
{
    const qint64 size = device ? device->size() : 0;
    return quint16(qBound<qint64>(0, size, 0xFFFF));
}

// What a page-list entry the block table places gave: its bytes; nothing
// but zeros (a record zeroed in place, which reads as an empty one, or a
// split block whose first piece reads as zeros: it has lost its start the
// same way); or nothing at all, its data page missing or damaged, its header
// wiped or its slot leading to another record's block.
enum class EntryBytes { Read, Zeros, Unreadable };
EntryBytes entryBytes(DocumentRebuild &reader, quint32 id)
{
    if (bProsStop)
        return EntryBytes::Read;
    const RecordBytes c = RecordBytes::read(reader, id, 64 * 1024);
    const QByteArray bytes = c.bytes();
    if (!c.found())
        return EntryBytes::Unreadable;
    return c.startLost() || (bytes.size() >= 8 && bytes.count('\0') == bytes.size()) ? EntryBytes::Zeros
                                                                                     : EntryBytes::Read;
}

// Whether record `id` is one a list of page items names: a page item.
bool pageItemRecord(DocumentRebuild &reader, quint32 id)
{
    using namespace RecordTags;
    const quint32 cls = reader.RecordClass(id);
    return cls == ClassPageItemPath || cls == ClassGroup || cls == ClassPageItem50F || cls == ClassPageItem3301;
}

// The page items a joined list names after `from`, where the piece that held
// its start (its layer, its count and its first ids) is lost: its ids go on
// in the pieces that stand, each four bytes, from a place the lost bytes no
// longer tell. Of the four places a word may start, the one that reads the
// longest run of page items the run has not met is taken; the run ends at
// the first word that names none (the end of the list).
QList<quint32> itemsAfterLostStart(DocumentRebuild &reader, const QByteArray &bytes, qint64 from,
                                  const QSet<quint32> &met)
{
    ByteReader content;
    content.setBytes(bytes);
    QList<quint32> best;
    for (int shift = 0; shift < 4 && !bProsStop; ++shift) {
        QList<quint32> run, longest;
        QSet<quint32> inRun;
        for (qint64 at = from + shift; at + 4 <= qint64(bytes.size()) && !bProsStop; at += 4) {
            const quint32 id = content.u32(at);
            if (id != 0 && !inRun.contains(id) && !met.contains(id) && pageItemRecord(reader, id)) {
                run << id;
                inRun.insert(id);
                continue;
            }
            if (run.size() > longest.size())
                longest = run;
            run.clear();
            inRun.clear();
        }
        if (run.size() > longest.size())
            longest = run;
        if (longest.size() > best.size())
            best = longest;
    }
    return best;
}

// The items a list of page items gave back from their own records, as a
// note names them: "the 3 page items whose own records name it as their list
// (records 4, 5, 6) <which> are rebuilt from those records".
QString itemsNamingListClause(const QList<quint32> &named, const QString &which)
{
    QStringList ids;
    for (const quint32 id : named)
        ids << QString::number(id);
    const QString also = which.isEmpty() ? QString() : QLatin1Char(' ') + which;
    if (named.size() == 1)
        return QStringLiteral("the page item whose own record names it as its list (record %1)%2 is rebuilt from "
                              "that record")
            .arg(ids.first(), also);
    return QStringLiteral("the %1 whose own records name it as their list (records %2)%3 are rebuilt from those "
                          "records")
        .arg(counted(named.size(), "page item", "page items"), firstOf(ids, 12, QStringLiteral(", ")), also);
}

// The layer those items are rebuilt on: the one read last.
QString layerOfNamedItems(const QString &layer, bool readBefore)
{
    if (layer.isEmpty() || isDefaultLayerName(layer))
        return QStringLiteral("on the document's first layer");
    return readBefore ? QStringLiteral("on layer \"%1\", the layer read before it").arg(layer)
                      : QStringLiteral("on layer \"%1\"").arg(layer);
}

} // namespace

bool DocumentRebuild::ReadMasterPageData()
{
    // A. The master's own pages: its page list's entries are read as a
    // document spread's are, those stored in several pieces too, and what is
    // lost of them is named the same way.
    const int listedPages = spreadPageIds.size();
    const PageListRead read = readPageList(true);
    spreadPageIds.clear();
    if (!bProsStop) {
        const QString spread = QStringLiteral("Master spread %1 (record %2)").arg(Mp + 1).arg(Mpage.recordId);
        // Every master lists its pages: without the list, whatever they held
        // is gone, and only this note says so.
        if (listedPages == 0)
            repairNotes.add(RepairNote::lost("page").withRecord(Mpage.recordId).withText(
                spread + QStringLiteral(": its list of pages is empty or damaged; the page items and layers its "
                                        "pages held are left out.")));
        notePageListLost(spread, Mpage.recordId, listedPages, read, true);
    }

    // B. The document spreads this master lists, in ascending id order.
    std::sort(spreadIdsFromMasters.begin(), spreadIdsFromMasters.end());
    if (spreadIdsFromMasters.isEmpty())
        return bIdPresent;
    bMasterPage = false;
    const QList<int> spreads = spreadIdsFromMasters;
    for (int i = 0; i < spreads.size() && !bProsStop; ++i) {
        mostFramesNamed = qMax(mostFramesNamed, TextFrameCounter);
        TextFrameCounter = 0;
        ReadListedSpread(quint32(spreads.at(i)));
    }
    spreadIdsFromMasters.clear();
    return bIdPresent;
}

void DocumentRebuild::ReadListedSpread(quint32 spreadId)
{
    pageLefts.clear();
    pageTops.clear();
    spreadOrigin.clear();
    transforms.clear();
    pathBounds.clear();
    storyIdLists.clear();
    bTotalPageOnSpread = false;
    bForMasterPage = false;
    bMasterFlag = true;
    CurrentPos = device ? device->pos() : 0;
    recId = spreadId;
    if (!LayoutWalk::isCreated(createdSpreads, spreadId))
        ReadSpreadData(spreadId);
}

// The pages of the spreads that stand before `spreadId` in the order the
// document's root record gives, where each of those was rebuilt from its own
// page records already; -1 when the order or one of those counts is not known.
static int pagesBeforeSpread(DocumentRebuild &r, quint32 spreadId)
{
    if (bProsStop)
        return -1;
    // The order as the root record holds it now; the end passes read it
    // again to order the spreads.
    const QList<unsigned int> kept = r.spreadOrder, keptLayers = r.layerOrder;
    r.spreadOrder.clear();
    r.layerOrder.clear();
    withDocument(r, [&r] { r.ReadSpreadSequence(); });
    const QList<unsigned int> order = r.spreadOrder;
    r.spreadOrder = kept;
    r.layerOrder = keptLayers;
    const int at = order.indexOf(spreadId);
    if (at < 0)
        return -1;
    QSet<quint32> fromPages;
    for (const QPair<quint32, int> &place : qAsConst(r.rebuiltPageRecords))
        fromPages.insert(place.first);
    int pages = 0;
    for (int i = 0; i < at; ++i) {
        const quint32 before = order.at(i);
        if (!fromPages.contains(before) || !r.rebuiltSpreadPageCounts.contains(before))
            return -1;
        pages += r.rebuiltSpreadPageCounts.value(before);
    }
    return pages;
}

void DocumentRebuild::ReadSpreadData(quint32 spreadId)
{
    SpreadPageIndex = 0;
    spreadPagesBefore = documentPageSetup.facingPages() ? pagesBeforeSpread(*this, spreadId) : -1;
    const int entry = createdSpreads.size();
    createdspread started;
    started.spreadId = spreadId;
    started.spreadIndex = quint32(Sp);
    createdSpreads.append(started);

    // The spread's block: its page list and the pages' geometry.
    TotalPageOnSpread = 0; // never the count of the spread read before
    spreadPageIds.clear();
    spreadPageRecords.clear();
    bool blockRead = false;
    bIdPresent = ReadNextBlockInfo(qint32(spreadId));
    if (bIdPresent) {
        const auto readSpreadBlock = [this, &blockRead] {
            bSucess = ReadDataBlocks();
            // A slotted block whose data page is missing is not read from
            // wherever the device stands; a whole-page block is read from its
            // page, where ReadDataBlocks has put the device.
            if (bSucess || LayoutWalk::isWholePageLength(blockinfo.length)) {
                blockRead = true;
                ReadMasterBlock(blockinfo.slot, blockinfo.length);
            }
        };
        withDocument(*this, readSpreadBlock);
    }
    const int listedPages = spreadPageIds.size();

    // The spread's pages; the first one read creates the spread.
    const PageListRead read = readPageList(false);
    spreadPagesBefore = -1;

    // A spread of the record-id table none of whose pages could be read is
    // still made, with one page of the document's page size, so that the
    // spreads after it keep their places and the user sees where it was.
    const bool lost = bMasterFlag && !bProsStop;
    const bool keptEmpty = lost && spreadIds.contains(int(spreadId));
    if (keptEmpty) {
        bMasterFlag = false;
        CreateJSXFile(LayoutScripts::spreadScript(Sp, 1, documentPageSetup));
        // Its one page stands for none of the pages it lists.
        spreadPageRecords.clear();
        CountRebuiltSpread(1);
    }

    // Sp names the spread in every later script, so it only moves on when
    // this spread was really created (its first page record wrote the spread
    // script, which clears bMasterFlag). A spread that never was keeps its
    // entry, so that it is not read again, but is marked as not created.
    if (!bMasterFlag) {
        ++Sp;
        ++nTotalSpread; // for the log's totals
    } else if (entry < createdSpreads.size() && createdSpreads.at(entry).spreadId == spreadId) {
        createdSpreads[entry].spreadIndex = LayoutWalk::NotCreated;
    }
    spreadPageIds.clear();

    // A spread or page that cannot be rebuilt is named in the log, with the
    // reason, so that the user knows what the repaired document lacks.
    if (bProsStop)
        return;
    const QString spread = QStringLiteral("Spread %1 (record %2)").arg(entry + 1).arg(spreadId);
    if (lost) {
        const QString why = !blockRead      ? QStringLiteral("its record could not be found")
                            : listedPages == 0 ? QStringLiteral("its list of pages is empty or damaged")
                                               : QStringLiteral("none of its %1 could be found").arg(counted(listedPages, "page", "pages"));
        repairNotes.add(RepairNote::lost("spread").withRecord(spreadId).withText(
            spread
                + (keptEmpty ? QStringLiteral(" was rebuilt with one empty page of the document's size: ")
                             : QStringLiteral(" was not rebuilt: "))
                + why + QStringLiteral(".")));
    }
    notePageListLost(spread, spreadId, listedPages, read, !lost);
}

DocumentRebuild::PageListRead DocumentRebuild::readPageList(bool master)
{
    PageListRead read;
    if (spreadPageIds.isEmpty() || bProsStop)
        return read;
    // A copy: the readers it calls may append to the list, which must not
    // make the loop longer.
    const QList<int> pages = spreadPageIds;
    for (int i = 0; i < pages.size(); ++i) {
        const int id = pages.at(i);
        if (master) {
            bForMasterPage = true;
            recId = quint32(id);
        }
        bIdPresent = ReadNextBlockInfo(id);
        bDoneCountPageOnSpread = (i == 0);
        if (bIdPresent) {
            pageListEntry = quint32(id);
            withDocument(*this, [this] { ReadObjectData(); });
            pageListEntry = 0;
            const QList<quint32> named = itemsFromNaming;
            itemsFromNaming.clear();
            const EntryBytes bytes = pageListsReadFromPages.contains(quint32(id)) ? EntryBytes::Read
                                                                                   : entryBytes(*this, quint32(id));
            // The items its own records name came back in its place: the
            // note on them says what is lost.
            if (!named.isEmpty()) {
                if (!bProsStop)
                    noteItemsFromNaming(quint32(id), named);
            } else if (bytes == EntryBytes::Zeros) {
                read.zeroedPages << QStringLiteral("%1 (record %2)").arg(i + 1).arg(id);
            } else if (bytes == EntryBytes::Unreadable) {
                // Its block is not there (its data page gone, a header wiped,
                // a slot that leads to another record's block): what it
                // listed is left out as an entry's that could not be found.
                read.lostPages << QStringLiteral("%1 (record %2)").arg(i + 1).arg(id);
            }
        } else if (bImageData) {
            CreateImage();
        } else if (recordPieces.size() >= 2) {
            pageListEntry = quint32(id);
            readJoinedPageRecord();
            pageListEntry = 0;
        } else if (!readLostItemList(quint32(id), master) && !pageListsReadFromPages.contains(quint32(id))) {
            read.lostPages << QString::number(i + 1);
        }
        // Only while the first entry is read: left set, it would make the
        // next spread's page list be taken as already counted.
        bDoneCountPageOnSpread = false;
        if (bProsStop)
            break;
    }
    return read;
}

bool DocumentRebuild::readLostItemList(quint32 id, bool master)
{
    using namespace RecordTags;
    // Only a list of page items the block table no longer places, on a
    // spread already made (its first page read).
    if (bProsStop || !recordPieces.isEmpty() || RecordClass(id) != ClassPageItemList || (!master && bMasterFlag))
        return false;
    const QList<quint32> items = membersNamingGroup(id);
    QList<quint32> standing;
    for (const quint32 item : items)
        if (!pageObjectIds.contains(int(item)) && !pageItemsWalked.contains(item))
            standing << item;
    if (standing.isEmpty())
        return false;
    const QString layer = ActiveLayerName;
    pageObjectIds.clear();
    for (const quint32 item : qAsConst(standing))
        pageObjectIds.append(int(item));
    ReadTextFrameData();
    QStringList ids;
    for (const quint32 item : qAsConst(standing))
        ids << QString::number(item);
    const QString where = layer.isEmpty() || isDefaultLayerName(layer)
        ? QStringLiteral("on the document's first layer")
        : QStringLiteral("on layer \"%1\", the layer read before it").arg(layer);
    repairNotes.add(RepairNote::lost("page").withRecord(id).withAmount(standing.size()).withText(
        QStringLiteral("The list of page items (record %1) of a layer on %2 could not be found: the document's block "
                       "table, a page of which is missing or damaged, does not say where it lies. %3 the layer the "
                       "list named is lost with it; an item whose own record is lost too is left out.")
            .arg(id)
            .arg(spreadInNotes(),
                 standing.size() == 1
                     ? QStringLiteral("The page item whose own record names it as its list (record %1) is rebuilt "
                                      "from that record, %2:")
                           .arg(ids.first(), where)
                     : QStringLiteral("The %1 whose own records name it as their list (records %2) are rebuilt from "
                                      "those records, %3:")
                           .arg(counted(standing.size(), "page item", "page items"),
                                firstOf(ids, 12, QStringLiteral(", ")), where))));
    return true;
}

void DocumentRebuild::notePageListLost(const QString &spread, quint32 record, int listedPages,
                                       const PageListRead &read, bool noteLostEntries)
{
    const QStringList &lostPages = read.lostPages;
    const QStringList &zeroedPages = read.zeroedPages;
    if (noteLostEntries && !lostPages.isEmpty()) {
        const bool one = lostPages.size() == 1;
        repairNotes.add(RepairNote::lost("page").withRecord(record).withAmount(lostPages.size()).withText(
            spread + QStringLiteral(": %1 %2 of its page list (%3) could not be found; what %4 "
                                               "left out.")
                                    .arg(QLatin1String(one ? "entry" : "entries"), lostPages.join(QStringLiteral(", ")),
                                         counted(listedPages, "entry", "entries"),
                                         QLatin1String(one ? "it holds is" : "they hold is"))));
    }
    // An entry found where its block reads as zeros: the page, or the page
    // items of a layer, it listed are gone with it, and nothing else names
    // them.
    if (!zeroedPages.isEmpty()) {
        const bool one = zeroedPages.size() == 1;
        repairNotes.add(RepairNote::lost("page").withRecord(record).withAmount(zeroedPages.size()).withText(
            spread + QStringLiteral(": %1 %2 of its page list %3 as zeros (%4 damaged); the page or page items "
                                    "%5 left out.")
                         .arg(QLatin1String(one ? "entry" : "entries"), zeroedPages.join(QStringLiteral(", ")),
                              QLatin1String(one ? "reads" : "read"), QLatin1String(one ? "its record is" : "their records are"),
                              QLatin1String(one ? "it listed are" : "they listed are"))));
    }
}

void DocumentRebuild::readJoinedPageRecord()
{
    const int pieces = recordPieces.size();
    {
        InputGuard joined(*this, InputGuard::JoinedFile{ReadMultiplePageData()});
        if (joined.opened()) {
            // Its first piece lost: the walk of its records finds nothing in
            // the zeros where they began, nor in the middle of a record after
            // them. The page items the pieces that stand still list are read.
            const quint32 record = joinedRecord;
            QList<quint32> standing;
            qint64 lostBytes = 0;
            if (!joinedHoles.isEmpty() && joinedHoles.first().first == 0 && device) {
                const qint64 size = device->size();
                lostBytes = joinedHoles.first().second < 0 ? size : joinedHoles.first().second;
                const QByteArray bytes = device->read(qMin<qint64>(size, qint64(64) << 20));
                device->seek(0);
                QSet<quint32> met;
                for (const int id : qAsConst(pageObjectIds))
                    met.insert(quint32(id));
                standing = itemsAfterLostStart(*this, bytes, lostBytes, met);
                for (const quint32 id : qAsConst(standing))
                    pageObjectIds.append(int(id));
            }
            blockinfo.length = joinedLength(device);
            blockinfo.slot = 0;
            ReadObjectData();
            const QList<quint32> named = itemsFromNaming;
            itemsFromNaming.clear();
            if (lostBytes > 0 && !bProsStop)
                noteListStartLost(record, pieces, lostBytes, standing, named);
            else if (!named.isEmpty() && !bProsStop)
                noteItemsFromNaming(record, named);
        }
    }
    // Back on the document, at its start.
    if (!btempFileOpen && device) {
        device->seek(0);
        CurrentPos = device->pos();
    }
}

void DocumentRebuild::noteListStartLost(quint32 record, int pieces, qint64 lostBytes, const QList<quint32> &standing,
                                        const QList<quint32> &named)
{
    const QString read = standing.isEmpty()
        ? QStringLiteral("none of the pieces that stand lists a page item that could be told")
        : QStringLiteral("the %1 the pieces that stand list %2 read (%3)")
              .arg(counted(standing.size(), "page item", "page items"),
                   standing.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"), recordIdList(standing));
    if (named.isEmpty()) {
        repairNotes.add(RepairNote::lost("page item").withRecord(record).withText(
            QStringLiteral("On %1 the list of page items (record %2), stored in %3, lost its first piece (%4): the "
                           "layer it names and the page items that piece listed are left out, how many is not "
                           "known; %5.")
                .arg(spreadInNotes())
                .arg(record)
                .arg(counted(pieces, "piece", "pieces"), counted(lostBytes, "byte", "bytes"), read)));
        return;
    }
    // What its own records name came back: only the layer, the items' order
    // and an item whose own record is lost too are not known.
    repairNotes.add(RepairNote::changed("page item").withRecord(record).withAmount(named.size()).withText(
        QStringLiteral("On %1 the list of page items (record %2), stored in %3, lost its first piece (%4), with "
                       "the layer it names; %5; %6, %7. Where %8 stood among the list's items (above or below "
                       "the others) is not known, and an item whose own record is lost too is left out.")
            .arg(spreadInNotes())
            .arg(record)
            .arg(counted(pieces, "piece", "pieces"), counted(lostBytes, "byte", "bytes"), read,
                 itemsNamingListClause(named, QString()), layerOfNamedItems(ActiveLayerName, true),
                 named.size() == 1 ? QStringLiteral("it") : QStringLiteral("they"))));
}

bool DocumentRebuild::itemListLostPart(quint32 list)
{
    if (recordsReadShort.contains(list) || (joinedRecord == list && !joinedHoles.isEmpty()))
        return true;
    // Ids zeroed in place read as record 0. (A list whose block reads as
    // zeros whole, or is not there, is named with its spread's page list.)
    return pageObjectIds.contains(0);
}

QList<quint32> DocumentRebuild::itemsOnlyNamingList(quint32 list)
{
    QList<quint32> out;
    for (const quint32 id : membersNamingGroup(list))
        if (!pageObjectIds.contains(int(id)) && !pageItemsWalked.contains(id))
            out << id;
    return out;
}

void DocumentRebuild::noteItemsFromNaming(quint32 list, const QList<quint32> &named)
{
    repairNotes.add(RepairNote::changed("page item").withRecord(list).withAmount(named.size()).withText(
        QStringLiteral("On %1 the list of page items (record %2) could not be read whole (a piece of it lies on a "
                       "page of the document that is missing or damaged, or was written over): %3, %4. Where %5 "
                       "stood among the list's items (above or below the others) is not known, and an item whose "
                       "own record is lost too is left out.")
            .arg(spreadInNotes())
            .arg(list)
            .arg(itemsNamingListClause(named, QStringLiteral("that it no longer lists")),
                 layerOfNamedItems(ActiveLayerName, false),
                 named.size() == 1 ? QStringLiteral("it") : QStringLiteral("they"))));
}
