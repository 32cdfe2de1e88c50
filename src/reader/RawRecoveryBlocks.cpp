// Raw recovery's first stages: the pages' trailers read, the tables of the last
// save sifted from older copies, the records no table names, and the room the
// file leaves for characters lost (RawRecoveryBlocks.h). Also raw recovery's
// own bounded read and the sorting of the story and image record ids.
#include "reader/RawRecoveryBlocks.h"

#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/DocumentHeader.h"
#include "reader/DocumentReader.h"
#include "reader/RawPageScan.h"
#include "records/RecordTags.h"

#include <QHash>
#include <algorithm>

using namespace RecordTags;

namespace {

constexpr qint64 PageSize = 4096;
constexpr qint64 TrailerOffset = 4084;
constexpr int CopyBufferSize = 3952;   // the largest whole-page block
constexpr quint32 KindPageOffsetPage = 5;
constexpr quint32 KindTablePage = 6;
constexpr quint32 KindDataPage = 8;
constexpr quint32 KindDataPage2 = 9;

// The page-offset pages of the index to trust. A file cut short keeps the
// last save's index, whose lists name pages the file no longer holds: its
// named root is read as it stands, rather than the index check's choice,
// which takes a list that names missing pages for a damaged one. `whole`
// says whether those pages are the last save's whole index: its own (not
// the previous save's copy read in their place), every page it lists still
// within the file.
struct LastSaveIndex {
    QList<quint32> offsetPages;
    bool whole = false;
};

// Whether every page the page-offset pages list, and they themselves, lie
// within the file's whole pages.
bool listsOnlyPagesHeld(QIODevice *device, const QList<quint32> &offsetPages)
{
    const qint64 wholePages = device->size() / BlockAccess::kPageSize;
    for (const quint32 page : offsetPages) {
        if (qint64(page) >= wholePages)
            return false;
        const ByteReader words = BlockAccess::pageBytesAt(device, BlockAccess::pageStart(page) + 128,
                                                          4 * BlockAccess::kPageOffsetEntries);
        for (int i = 0; i < BlockAccess::kPageOffsetEntries; ++i)
            if (words.u32(4 * i) != 0 && qint64(words.u32(4 * i)) >= wholePages)
                return false;
    }
    return true;
}

LastSaveIndex lastSaveOffsetPages(QIODevice *device, bool cutShort)
{
    const int named = DocumentContainer::readHeader(device).rootPage;
    LastSaveIndex out;
    bool rootCut = false;
    if (cutShort && (named == 6 || named == 7)) {
        const qint64 pagesInFile = device->size() / BlockAccess::kPageSize;
        const ByteReader words = BlockAccess::pageBytesAt(device, BlockAccess::pageStart(quint32(named)) + 128,
                                                          4 * BlockAccess::kPageOffsetEntries);
        for (int i = 0; i < BlockAccess::kPageOffsetEntries && words.u32(4 * i) != 0; ++i) {
            if (qint64(words.u32(4 * i)) < pagesInFile)
                out.offsetPages.append(words.u32(4 * i));
            else
                rootCut = true;
        }
    }
    if (!out.offsetPages.isEmpty()) {
        out.whole = !rootCut && listsOnlyPagesHeld(device, out.offsetPages);
        return out;
    }
    const DocumentContainer::IndexToRead index = DocumentContainer::indexToRead(device, named);
    out.offsetPages = index.pageOffsetPages;
    out.whole = !rootCut && !out.offsetPages.isEmpty()
        && (index.source == DocumentContainer::IndexSource::LastSave
            || index.source == DocumentContainer::IndexSource::LastSaveThroughTwins)
        && listsOnlyPagesHeld(device, out.offsetPages);
    return out;
}

} // namespace

QByteArray DocumentReader::RawReadAt(qint64 position, qint64 length)
{
    QByteArray out(int(qBound<qint64>(0, length, CopyBufferSize * 16)), '\0');
    if (!device || position < 0 || out.isEmpty())
        return out;
    const qint64 size = device->size();
    if (position >= size)
        return out;
    const qint64 available = qMin<qint64>(out.size(), size - position);
    if (!device->seek(position))
        return out;
    const qint64 got = device->read(out.data(), available);
    Q_UNUSED(got);
    return out;
}

void DocumentReader::ReadImageAndTextBlockId()
{
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (bProsStop)
            return;
        if (entry.classId == ClassImage)
            imageRecordIds.append(int(entry.recordId));
        else if (entry.classId == StoryRecordClass)
            storyRecordIds.append(int(entry.recordId));
    }
}

namespace RawRecoveryBlocks {

Pages countPages(DocumentReader &reader)
{
    Pages out;
    QIODevice *device = reader.device;
    out.fileSize = device->size();
    out.pagesInFile = (out.fileSize + PageSize - 1) / PageSize;
    quint64 pages = TotalPage != 0 ? quint64(TotalPage) : quint64(FileSize / PageSize);
    out.pages = qMin(pages, quint64(out.pagesInFile));
    out.cutShort = (TotalPage != 0 && quint64(TotalPage) > quint64(out.pagesInFile)) || out.fileSize % PageSize != 0;

    reader.tablePages.clear();
    reader.dataPages.clear();
    // Stale copies of data pages (an earlier save's) carry the same key as
    // the live page: of several pages with a key, the one the current root's
    // page-offset table lists is kept, else the first.
    const LastSaveIndex lastSave = lastSaveOffsetPages(device, out.cutShort);
    out.livePages = BlockAccess::pagesListedBy(device, lastSave.offsetPages);
    out.lastSaveIndexWhole = lastSave.whole;
    QHash<quint32, int> dataPageIndex;
    for (quint64 i = 10; i < out.pages; ++i) {
        if (bProsStop)
            break;
        const QByteArray trailer = reader.RawReadAt(qint64(i) * PageSize + TrailerOffset, 8);
        const ByteReader words(trailer, ByteOrder::Little);
        const quint32 kind = words.u32(0);
        const quint32 key = words.u32(4);
        PageTypeInfo info;
        info.pageNumber = qint32(i);
        info.key = key;
        if (out.livePages.contains(qint32(i)) && (kind < KindPageOffsetPage || kind > KindDataPage2))
            out.indexedPageLost = true;
        if (kind == KindDataPage || kind == KindDataPage2)
            out.dataKindPages.insert(qint64(i));
        if (kind == KindTablePage) {
            reader.tablePages.append(info);
        } else if (kind == KindDataPage || kind == KindDataPage2) {
            if (key == 0)
                out.wholePages.append(qint64(i));
            const auto known = dataPageIndex.constFind(key);
            if (known == dataPageIndex.constEnd()) {
                dataPageIndex.insert(key, reader.dataPages.size());
                reader.dataPages.append(info);
            } else if (out.livePages.contains(info.pageNumber)
                       && !out.livePages.contains(reader.dataPages.at(*known).pageNumber)) {
                reader.dataPages[*known] = info;
            }
        }
    }
    return out;
}

Tables siftTables(DocumentReader &reader, const Pages &pages)
{
    // The tables, as far as they are there. What the record-id table of the
    // last save says of each record: the scan also finds older copies of the
    // table, which name records the document has since deleted. Those are
    // still salvaged (in a damaged document they may be all that is left),
    // but the note says which.
    Tables out;
    if (reader.tablePages.isEmpty())
        return out;
    const QSet<qint32> &livePages = pages.livePages;
    reader.SeprateAandBtypePage();
    if (!reader.recordIdTablePages.isEmpty() && !livePages.isEmpty()) {
        const QList<int> allTablePages = reader.recordIdTablePages;
        reader.recordIdTablePages.clear();
        for (const int page : allTablePages)
            if (livePages.contains(page))
                reader.recordIdTablePages.append(page);
        reader.ReadRecordId();
        // A record the table lists twice is what its first entry says, as
        // the block lookup and the rebuild take it.
        for (const RecordIdInfo &entry : qAsConst(reader.recordIdTable))
            if (!out.currentClass.contains(entry.recordId))
                out.currentClass.insert(entry.recordId, entry.classId);
        reader.recordIdTable.clear();
        reader.recordIdTablePages = allTablePages;
    }
    if (!reader.recordIdTablePages.isEmpty())
        reader.ReadRecordId();
    for (const RecordIdInfo &entry : qAsConst(reader.recordIdTable)) {
        out.namedByACopy.insert(entry.recordId);
        if (entry.classId == StoryRecordClass)
            out.storyByACopy.insert(entry.recordId);
    }
    if (!reader.blockInfoTablePages.isEmpty()) {
        // The block-info table pages the current index lists come
        // first: an older copy's entries of a record they list would
        // join an earlier version of its pieces to the current ones.
        // Records only an older copy lists keep its entries, and are
        // known as such.
        const QList<int> allTablePages = reader.blockInfoTablePages;
        QList<int> older;
        reader.blockInfoTablePages.clear();
        for (const int page : allTablePages)
            (livePages.isEmpty() || livePages.contains(page) ? reader.blockInfoTablePages : older).append(page);
        reader.blockInfoTable.clear();
        reader.ReadDataBlockInfo();
        if (!older.isEmpty()) {
            QSet<quint32> current;
            QSet<quint64> currentPlaces;
            for (const BlockInfo &info : qAsConst(reader.blockInfoTable)) {
                current.insert(info.recordId);
                if (const quint64 place = placeOf(info, reader.dataPages, pages.pagesInFile))
                    currentPlaces.insert(place);
            }
            QVector<BlockInfo> kept = reader.blockInfoTable;
            reader.blockInfoTable.clear();
            reader.blockInfoTablePages = older;
            reader.ReadDataBlockInfo();
            for (const BlockInfo &info : qAsConst(reader.blockInfoTable)) {
                const bool wholePage =
                    info.length > BlockAccess::kMaxSlottedLength && info.length <= BlockAccess::kMaxWholePageLength;
                out.olderEntries[olderPlace(info.pageKey, wholePage ? RawPageScan::kWholePage : info.slot)].append(
                    Tables::OlderEntry{info.recordId, info.length});
            }
            // A place whose block the last save's table names is that
            // record's: an older entry that leads there leads to no older
            // copy of its own record, which a later save wrote over. A
            // record all of whose pieces lead to such places is known as one
            // only an older copy lists, with no pieces: the document deleted
            // it, and nothing of it is left. One with a piece elsewhere still
            // holds what that piece holds, and is salvaged as before.
            QHash<quint32, int> piecesLeft;
            for (const BlockInfo &info : qAsConst(reader.blockInfoTable))
                if (!current.contains(info.recordId)) {
                    int &left = piecesLeft[info.recordId];
                    if (!currentPlaces.contains(placeOf(info, reader.dataPages, pages.pagesInFile)))
                        ++left;
                }
            QSet<quint32> overwritten;
            for (auto it = piecesLeft.cbegin(); it != piecesLeft.cend(); ++it)
                if (it.value() == 0)
                    overwritten.insert(it.key());
            for (const BlockInfo &info : qAsConst(reader.blockInfoTable)) {
                if (!current.contains(info.recordId)) {
                    if (!overwritten.contains(info.recordId))
                        kept.append(info);
                    out.olderOnly.insert(info.recordId);
                }
            }
            reader.blockInfoTable = kept;
        }
        reader.blockInfoTablePages = allTablePages;
    }
    // A record the last save's record table does not name is gone from the
    // document only where that table is there whole: the last save's index
    // is its own and lists no page past the end of the file, and the table
    // names every record the last save's block table lists (a page of it
    // lost would leave some unnamed).
    if (pages.lastSaveIndexWhole && !livePages.isEmpty() && !out.currentClass.isEmpty()) {
        out.currentWhole = std::all_of(reader.blockInfoTable.cbegin(), reader.blockInfoTable.cend(),
                                       [&out](const BlockInfo &info) {
                                           return out.olderOnly.contains(info.recordId)
                                               || out.currentClass.contains(info.recordId);
                                       });
    }
    return out;
}

Records sortRecords(const DocumentReader &reader, const Pages &pages, const Tables &tables)
{
    Records out;
    QSet<quint32> named;
    for (const RecordIdInfo &entry : qAsConst(reader.recordIdTable))
        named.insert(entry.recordId);
    QSet<quint32> seen;
    for (const BlockInfo &info : qAsConst(reader.blockInfoTable)) {
        if (!named.contains(info.recordId) && !seen.contains(info.recordId)) {
            seen.insert(info.recordId);
            out.unnamed.append(info.recordId);
        }
        // A record only an older copy of the block table lists that a record
        // table names is taken after the look at the pages: the current
        // block at its place is the pages' to show. One no record table
        // names is taken before the look, by the records no table names:
        // its block is not read a second time as a piece with no id.
        if (tables.olderOnly.contains(info.recordId) && named.contains(info.recordId))
            continue;
        if (const quint64 place = placeOf(info, reader.dataPages, pages.pagesInFile))
            out.listed.insert(place);
    }
    // Where the last save's record table is whole and the file is not cut
    // short, a record that only an older copy of the block table lists and
    // no record table names is one the document has deleted since: no page
    // of the record table is missing for it. A page of the record table is
    // lost where a record the current block table lists is named by none; a
    // lost page that held records' data leaves the table whole.
    const bool recordTablePageLost = std::any_of(out.unnamed.cbegin(), out.unnamed.cend(), [&](quint32 id) {
        return !tables.olderOnly.contains(id);
    });
    if (!pages.livePages.isEmpty() && !pages.cutShort && !recordTablePageLost) {
        for (auto it = out.unnamed.begin(); it != out.unnamed.end();) {
            if (tables.olderOnly.contains(*it)) {
                out.deleted.append(*it);
                it = out.unnamed.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The tables cannot be whole where none were found, a record they list
    // is named by none, a page the index lists is lost, or the file has lost
    // its end.
    out.lookAtPages = reader.recordIdTable.isEmpty() || reader.blockInfoTable.isEmpty() || !out.unnamed.isEmpty()
        || pages.indexedPageLost || pages.cutShort;
    return out;
}

quint64 olderPlace(quint32 key, quint16 slot)
{
    return (quint64(key) << 16) | slot;
}

quint32 Tables::noStoryAt(quint32 key, quint16 slot, qint64 contentLength, bool split) const
{
    // An entry gives its block's content length (or, in some files, the
    // block's with its 4-byte header), the content padded a few bytes at
    // most; a split block holds the first part of that content.
    constexpr int kSlack = 8;
    const auto found = olderEntries.constFind(olderPlace(key, slot));
    if (found == olderEntries.constEnd())
        return 0;
    for (const OlderEntry &entry : *found) {
        const auto named = currentClass.constFind(entry.recordId);
        const bool noStory = named != currentClass.constEnd()
            ? *named != StoryRecordClass
            : currentWhole && !currentClass.isEmpty() && namedByACopy.contains(entry.recordId)
                && !storyByACopy.contains(entry.recordId);
        if (!noStory)
            continue;
        const bool fits = slot == RawPageScan::kWholePage || (split ? contentLength <= qint64(entry.length)
                                                                    : qAbs(contentLength - qint64(entry.length)) <= kSlack);
        if (fits)
            return entry.recordId;
    }
    return 0;
}

qint64 LossRoom::believed(qint64 characters)
{
    if (characters < 0 || characters > m_left)
        return -1;
    m_left -= characters;
    return characters;
}

LossRoom roomForLosses(const DocumentReader &reader, const Pages &pages, const Tables &tables)
{
    qint64 lossLeft = pages.fileSize;
    QSet<quint64> counted;
    for (const BlockInfo &info : qAsConst(reader.blockInfoTable)) {
        if (tables.olderOnly.contains(info.recordId))
            continue;
        const quint64 place = placeOf(info, reader.dataPages, pages.pagesInFile);
        const bool wholePage =
            info.length > BlockAccess::kMaxSlottedLength && info.length <= BlockAccess::kMaxWholePageLength;
        if (place == 0 || counted.contains(place) || (wholePage && !pages.dataKindPages.contains(qint64(info.pageKey))))
            continue;
        counted.insert(place);
        lossLeft -= info.length;
    }
    return LossRoom(qMax<qint64>(0, lossLeft));
}

OlderCopy olderCopyOf(const DocumentReader &reader, const Pages &pages, const BlockInfo &info)
{
    if (!pages.lastSaveIndexWhole || pages.livePages.isEmpty() || info.length > BlockAccess::kMaxSlottedLength)
        return OlderCopy::None;
    const PageTypeInfo *page = BlockAccess::dataPageOfKey(reader.dataPages, info.pageKey);
    if (!page || pages.livePages.contains(page->pageNumber))
        return OlderCopy::None;
    // An entry gives its block's content length (or, in some files, the
    // block's with its 4-byte header), and the content is padded a few bytes
    // at most: an earlier version of the block, or another record's, is
    // told by a length further off, or by a block whole where the entry's
    // is split.
    constexpr int kSlack = 8;
    const BlockAccess::SlotBlock block =
        BlockAccess::slotBlock(reader.device, qint64(page->pageNumber) * PageSize, info.slot);
    // A block split over pages holds the first part of the content the
    // entry gives the length of, after its 12-byte header.
    if (block.holds == BlockAccess::SlotHolds::Own && block.length >= 4) {
        const int over = int(block.length) - 4 - int(info.length);
        if (qAbs(over) <= kSlack)
            return OlderCopy::Fits;
        // A block of the record's own slot of another length is what an
        // earlier save wrote of it: the entry's length of a longer one, and
        // the whole of a shorter one, is its text as it was then.
        return over > 0 ? OlderCopy::Longer : OlderCopy::Shorter;
    }
    const bool fits =
        block.holds == BlockAccess::SlotHolds::Split && block.length >= 12 && block.length - 12 <= info.length;
    return fits ? OlderCopy::Fits : OlderCopy::DoesNotFit;
}

quint64 placeOf(const BlockInfo &info, const QList<PageTypeInfo> &dataPages, qint64 pagesInFile)
{
    if (info.length > BlockAccess::kMaxSlottedLength && info.length <= BlockAccess::kMaxWholePageLength)
        return qint64(info.pageKey) < pagesInFile ? RawPageScan::place(info.pageKey, RawPageScan::kWholePage) : 0;
    const PageTypeInfo *page = BlockAccess::dataPageOfKey(dataPages, info.pageKey);
    return page ? RawPageScan::place(page->pageNumber, info.slot) : 0;
}

bool allPlaced(const QVector<BlockInfo> &pieces, const QList<PageTypeInfo> &dataPages, qint64 pagesInFile)
{
    if (pieces.isEmpty())
        return false;
    for (const BlockInfo &info : pieces)
        if (placeOf(info, dataPages, pagesInFile) == 0)
            return false;
    return true;
}

} // namespace RawRecoveryBlocks
