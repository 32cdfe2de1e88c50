// The block of a master spread or of a spread. From a master spread it takes
// the master's name prefix and base name and the spreads and master spreads
// that use the master (a master based on another one learns its applied
// master there, and the spreads that use a master are queued for creation).
// From any spread it takes the page list, and the first entry of that list
// has the page content reader build the page geometry of the whole spread.
//
// Unlike the other block readers it scans the content byte by byte for the
// records it knows: a known record is consumed whole and the scan goes on
// right after it; after anything else the scan moves on by one byte.
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/IdChainsBlockContent.h"
#include "records/RecordTags.h"
#include "reader/DocumentReader.h"

#include <cmath>

using namespace RecordTags;

namespace {

bool knownTag(quint32 tag)
{
    return tag == TagMasterNames || tag == TagMasterUsers || tag == TagSpreadPageList
        || tag == TagPageTransition || tag == TagSpreadTransform;
}

// A counted 8-bit string of the names record, all of it: a zero or another
// control character inside it is left out when the master is made, not
// taken for its end.
QString countedName(BlockWalk &walk)
{
    walk.skip(3);
    const quint16 length = walk.readU16();
    walk.skip(2);
    const QByteArray bytes = walk.readBytes(length);
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

} // namespace

void DocumentReader::ReadMasterBlock(quint16 slot, quint16 length)
{
    if (bProsStop || !device)
        return;
    IdChains::NestingGuard nesting;
    if (!nesting.allowed())
        return;

    // The record whose block this is, as its lookup left it (the page list
    // looks up other records).
    const quint32 spreadRecord = blockinfo.recordId;
    NewPosTwo = device->pos();
    IdChains::BlockContent block(*this, slot, length, QStringLiteral("\\IdMBlkTemp"), &MstBlkTmpFilePath,
                                 &bRedMasBlk80Case);
    const qint64 contentLength = block.length();

    qint64 c = 0;
    while (c < contentLength && !bProsStop) {
        const qint64 recordStart = block.start() + c;
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(device, recordStart);
        const quint32 tag = header.tag;
        const quint32 size = header.size;
        // Bytes that look like a known record but would reach past the
        // content are no record: the scan moves on by one byte.
        if (!knownTag(tag) || qint64(size) > contentLength - c - 8) {
            ++c;
            continue;
        }

        BlockWalk walk(*this, quint32(contentLength));
        walk.beginRecord(tag, size, recordStart + 8);

        switch (tag) {
        case TagMasterNames:
            Mpage.namePrefix = countedName(walk);
            Mpage.baseName = countedName(walk);
            break;
        case TagMasterUsers: {
            const quint32 count = walk.readU32();
            TotalSpread = qint32(count);
            const quint32 n = qMin(count, walk.remaining / 4);
            for (quint32 i = 0; i < n && !bProsStop; ++i) {
                const quint32 id = walk.readU32();
                if (masterSpreads.isEmpty()) {
                    spreadIdsFromMasters.append(int(id));
                    continue;
                }
                int found = -1;
                for (int m = 0; m < masterSpreads.size(); ++m) {
                    if (masterSpreads.at(m).recordId == id) {
                        found = m;
                        break;
                    }
                }
                if (found < 0)
                    spreadIdsFromMasters.append(int(id));
                else if (!Mpage.baseName.isEmpty()) {
                    masterSpreads[found].appliedMaster = Mpage.namePrefix + QStringLiteral("-") + Mpage.baseName;
                    masterSpreads[found].parentId = Mpage.recordId;
                }
            }
            break;
        }
        case TagSpreadPageList: {
            walk.skip(8);
            const qint32 count = qint32(walk.readU32());
            if (count <= 0)
                break;
            const quint32 n = qMin(quint32(count), walk.remaining / 4);
            for (quint32 i = 0; i < n && !bProsStop; ++i) {
                const quint32 id = walk.readU32();
                if (id == 0)
                    continue;
                spreadPageIds.append(int(id));
                if (i != 0)
                    continue;
                // The first entry lists the spread's pages: build the page
                // geometry of the spread from it, then come back here.
                SpreadPageIndex = 0;
                const qint64 afterId = walk.devicePos();
                block.readElsewhere([&] {
                    bool pagesRead = false;
                    bIdPresent = ReadNextBlockInfo(qint32(id));
                    if (bIdPresent) {
                        TotalPageOnSpread = 0;
                        bSucess = ReadDataBlocks();
                        if (bSucess) {
                            bTotalPageOnSpread = true;
                            ReadBlockOffset(blockinfo.slot, blockinfo.length);
                            // The page list read clears the flag; an entry
                            // without one leaves it set, and it must not make
                            // the next page read as a page list.
                            pagesRead = !bTotalPageOnSpread;
                            bTotalPageOnSpread = false;
                        }
                    }
                    if (!pagesRead && !bProsStop)
                        readPagesOfLostList(id, spreadRecord);
                });
                walk.returnTo(afterId);
            }
            break;
        }
        case TagSpreadTransform: {
            if (size < 6 * 8)
                break;
            walk.skip(5 * 8);
            const double ty = walk.readF64();
            if (std::isfinite(ty) && spreadRecord != 0)
                spreadPlaces.insert(spreadRecord, ty);
            break;
        }
        case TagPageTransition:
        default:
            break; // consumed whole; its values are not kept
        }
        c += 8 + qint64(size);
    }

    block.finish();
    bRedMasBlk80Case = false;
}

void DocumentReader::readPagesOfLostList(quint32 list, quint32 spread)
{
    // Without its pages the spread has no origin to place its items against:
    // they would all be left out, and the spread made with one page of the
    // document's size. Its pages' own records name the entry that lists them.
    const QList<quint32> pages = PagesNamingList(list);
    const QString which = bMasterPage ? QStringLiteral("Master spread %1").arg(Mp + 1)
                                      : QStringLiteral("Spread %1").arg(createdSpreads.size());
    const QString where = spread != 0 ? QStringLiteral("%1 (record %2)").arg(which).arg(spread) : which;
    if (pages.isEmpty()) {
        repairNotes.add(RepairNote::lost(bMasterPage ? "master spread" : "spread").withRecord(list).withText(
            QStringLiteral("%1: the list of its pages (record %2) could not be read, and no page record names it: "
                           "the spread is rebuilt with one page of the document's size, and the page items on it, "
                           "whose places are told against its pages, are left out.")
                .arg(where)
                .arg(list)));
        return;
    }
    QStringList ids;
    for (const quint32 id : pages)
        ids << QString::number(id);
    repairNotes.add(RepairNote::changed(bMasterPage ? "master spread" : "spread").withRecord(list).withAmount(pages.size()).withText(
        pages.size() == 1
            ? QStringLiteral("%1: the list of its pages (record %2) could not be read; its page (record %3) is read "
                             "from the page record that names that list.")
                  .arg(where)
                  .arg(list)
                  .arg(ids.first())
            : QStringLiteral("%1: the list of its pages (record %2) could not be read; its %3 pages (records %4) are "
                             "read from the page records that name that list, in the order of their records, which "
                             "may not be the order the list gave them.")
                  .arg(where)
                  .arg(list)
                  .arg(pages.size())
                  .arg(ids.join(QStringLiteral(", ")))));
    pageListsReadFromPages.insert(list);
    bTotalPageOnSpread = true;
    ReadSpreadPages(pages);
}
