// Opening the damaged document: header, version check, the raw-run decision
// and the root index (OpenDocument), then the page index stage by stage
// (ReadPageIndex). The run sequences them with the target document and the
// hand-over to the layout driver or to raw recovery (run/RunSequence.cpp).
#include "reader/DocumentHeader.h"

#include <algorithm>

#include "reader/BlockAccess.h"
#include "reader/ChainRecordsByWords.h"
#include "reader/DocumentReader.h"
#include "reader/OlderBlockInfos.h"
#include "records/RecordTags.h"
#include "script/NoteWording.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QtEndian>

using namespace BlockAccess;

namespace DocumentContainer {
namespace {
HeaderInfo g_lastHeader;
Step g_indexObserver;

constexpr int kSignatureSize = 24;
} // namespace

const QByteArray &signature()
{
    static const QByteArray sig =
        QByteArray::fromHex("0606EDF5D81D46E5BD31EFE7FE74B71D") + QByteArray("DOCUMENT", 8);
    return sig;
}

static bool signatureAt(QIODevice *device, qint64 pos)
{
    char bytes[kSignatureSize];
    readBytesAt(device, pos, bytes, kSignatureSize);
    return QByteArray::fromRawData(bytes, kSignatureSize) == signature();
}

HeaderInfo readHeader(QIODevice *device)
{
    HeaderInfo h;
    if (signatureAt(device, 0))
        h.headerBase = 0;
    else if (signatureAt(device, kPageSize))
        h.headerBase = kPageSize;
    else
        return h;
    h.signatureFound = true;
    const qint64 base = h.headerBase;
    h.endianCheck = readU8At(device, base + 24);
    // The fields move by three bytes in big-endian documents, but are
    // little-endian numbers in both.
    const bool big = h.endianCheck == 2;
    h.major = readU32At(device, base + (big ? 32 : 29));
    h.minor = readU32At(device, base + (big ? 36 : 33));
    h.modificationValue = readU8At(device, base + (big ? 40 : 37));
    h.totalPage = readU32At(device, base + 280);
    // The copy on page 1 belongs to the previous save; where it holds 0 the
    // live header holds 1, which is what the replacement restores.
    if (h.headerBase == kPageSize && h.modificationValue == 0)
        h.modificationValue = 1;
    h.rootPage = (h.modificationValue % 2) ? 6 : 7;
    return h;
}

namespace {
// A page-offset page lists at most 989 pages (989 minus the count at its
// start), at least one by its count and by its words, and none past the end
// of the document. Its trailer is not asked: one changed byte there leaves
// the list itself whole.
bool offsetPageUsable(QIODevice *device, quint32 page, qint64 pagesInFile)
{
    const qint64 start = pageStart(page);
    if (readU32At(device, start) >= quint32(kPageOffsetEntries))
        return false;
    const ByteReader words = pageBytesAt(device, start + 128, 4 * kPageOffsetEntries);
    bool any = false;
    for (int i = 0; i < kPageOffsetEntries; ++i) {
        const quint32 entry = words.u32(4 * i);
        if (entry == 0)
            continue;
        if (qint64(entry) >= pagesInFile)
            return false;
        any = true;
    }
    return any;
}
} // namespace

bool indexCopyUsable(QIODevice *device, int rootPage)
{
    if (!device || (rootPage != 6 && rootPage != 7))
        return false;
    const qint64 pagesInFile = device->size() / kPageSize;
    if (pagesInFile <= rootPage)
        return false;
    const ByteReader words = pageBytesAt(device, pageStart(quint32(rootPage)) + 128, 4 * kPageOffsetEntries);
    int listed = 0;
    for (int i = 0; i < kPageOffsetEntries; ++i) {
        const quint32 page = words.u32(4 * i);
        if (page == 0)
            break;
        if (qint64(page) >= pagesInFile || page <= 1 || !offsetPageUsable(device, page, pagesInFile))
            return false;
        ++listed;
    }
    return listed > 0;
}

namespace {
// The page-offset pages a root page lists, up to the first 0.
QList<quint32> rootList(QIODevice *device, int rootPage)
{
    QList<quint32> pages;
    const ByteReader words = pageBytesAt(device, pageStart(quint32(rootPage)) + 128, 4 * kPageOffsetEntries);
    for (int i = 0; i < kPageOffsetEntries; ++i) {
        const quint32 page = words.u32(4 * i);
        if (page == 0)
            break;
        pages.append(page);
    }
    return pages;
}

constexpr quint32 kPageOffsetKind = 5;

// The other page of a page-offset pair, as the page's trailer names it; 0
// when the page is no page-offset page or its twin is not in the document.
quint32 twinOf(QIODevice *device, quint32 page, qint64 pagesInFile)
{
    if (qint64(page) >= pagesInFile)
        return 0;
    const qint64 trailer = pageStart(page) + kTrailerOffset;
    if (readU32At(device, trailer) != kPageOffsetKind)
        return 0;
    const quint32 twin = readU32At(device, trailer + 4);
    return twin > 1 && twin != page && qint64(twin) < pagesInFile ? twin : 0;
}

// The last save's page-offset pages when its root is gone: the twins of the
// pages the previous save's root lists, or, that root listing none, the
// named root's own pair page (root 6 with page 8, root 7 with page 9). None
// of them may be a page the previous save lists, and each must hold a
// usable list.
QList<quint32> lastSaveThroughTwins(QIODevice *device, int namedRootPage, const QList<quint32> &older)
{
    const qint64 pagesInFile = device->size() / kPageSize;
    QList<quint32> twins;
    for (const quint32 page : older) {
        const quint32 twin = twinOf(device, page, pagesInFile);
        if (!twin || older.contains(twin) || twins.contains(twin) || !offsetPageUsable(device, twin, pagesInFile))
            return {};
        twins.append(twin);
    }
    if (older.isEmpty()) {
        const quint32 own = quint32(namedRootPage + 2);
        if (twinOf(device, own, pagesInFile) && offsetPageUsable(device, own, pagesInFile))
            twins.append(own);
    }
    return twins;
}
} // namespace

IndexToRead indexToRead(QIODevice *device, int namedRootPage)
{
    IndexToRead out;
    if (!device)
        return out;
    out.source = IndexSource::LastSave;
    out.rootPage = namedRootPage;
    if ((namedRootPage != 6 && namedRootPage != 7) || indexCopyUsable(device, namedRootPage)) {
        out.pageOffsetPages = rootList(device, namedRootPage);
        return out;
    }
    const int other = namedRootPage == 6 ? 7 : 6;
    const QList<quint32> older = device->size() / kPageSize > other ? rootList(device, other) : QList<quint32>();
    const QList<quint32> twins = lastSaveThroughTwins(device, namedRootPage, older);
    if (!twins.isEmpty()) {
        out.source = IndexSource::LastSaveThroughTwins;
        out.pageOffsetPages = twins;
    } else if (indexCopyUsable(device, other)) {
        out.source = IndexSource::PreviousSave;
        out.rootPage = other;
        out.pageOffsetPages = older;
    } else {
        out.pageOffsetPages = rootList(device, namedRootPage);
    }
    return out;
}

QList<quint32> previousSaveOffsetPages(QIODevice *device, const IndexToRead &index, int namedRootPage)
{
    if (!device || index.source == IndexSource::PreviousSave || index.source == IndexSource::None
        || (namedRootPage != 6 && namedRootPage != 7))
        return {};
    const qint64 pagesInFile = device->size() / kPageSize;
    const int other = namedRootPage == 6 ? 7 : 6;
    QList<quint32> older = pagesInFile > other ? rootList(device, other) : QList<quint32>();
    if (older.isEmpty()) {
        for (const quint32 page : index.pageOffsetPages) {
            const quint32 twin = twinOf(device, page, pagesInFile);
            if (twin && !older.contains(twin))
                older.append(twin);
        }
    }
    for (const quint32 page : qAsConst(older))
        if (index.pageOffsetPages.contains(page) || !offsetPageUsable(device, page, pagesInFile))
            return {};
    return older;
}

const HeaderInfo &lastHeader() { return g_lastHeader; }

namespace {
Source g_source;
}

void setDocumentSource(Source source) { g_source = std::move(source); }

QIODevice *openDocument(const QString &path)
{
    if (g_source) {
        if (QIODevice *given = g_source(path))
            return given;
    }
    auto *file = new QFile(path);
    if (QFileInfo(path).isFile())
        file->open(QIODevice::ReadOnly);
    return file;
}
void setIndexObserver(Step step) { g_indexObserver = std::move(step); }

} // namespace DocumentContainer

using namespace DocumentContainer;

// The previous save's index was read: the document is rebuilt as it stood
// then. The note says so, with what that index holds, and counts the data
// pages the file holds beyond it: the last save's changes were written there.
static QString previousSaveNote(QIODevice *device, int namedRoot, int readRoot, const QList<RecordIdInfo> &records,
                                int spreads, const QList<int> &listed)
{
    int stories = 0;
    for (const RecordIdInfo &entry : records)
        stories += entry.classId == StoryRecordClass ? 1 : 0;
    const QSet<int> listedPages(listed.cbegin(), listed.cend());
    int unlisted = 0;
    const qint64 pagesInFile = device->size() / kPageSize;
    for (qint64 page = 10; page < pagesInFile && !bProsStop; ++page) {
        const quint32 kind = readU32At(device, page * kPageSize + kTrailerOffset);
        if ((kind == 8 || kind == 9) && !listedPages.contains(int(page)))
            ++unlisted;
    }
    return QStringLiteral("The index of the last save (page %1) could not be read; the copy of the previous save "
                          "(page %2) was read instead: the document is rebuilt as it stood at the save before "
                          "the last, from %3 (%4, %5). What the last save added or "
                          "changed is lost; the file holds %6 that this index does not list.")
        .arg(namedRoot)
        .arg(readRoot)
        .arg(counted(records.size(), "record", "records"), counted(stories, "story", "stories"),
             counted(spreads, "spread", "spreads"), counted(unlisted, "data page", "data pages"));
}

// A page of the record table that could not be read (zeroed, it is no
// longer counted as a table page) leaves records that have their blocks but
// no kind. The previous save's index may list an older copy of that page
// elsewhere in the file: a record keeps its kind from save to save, so the
// missing kinds are taken from it, while the content is still the last
// save's. The note says so when a kind was missing and one was found; when
// every missing kind was found it only informs.
static void kindsFromOlderCopy(DocumentReader &r, const IndexToRead &index, int namedRootPage)
{
    QSet<quint32> listed;
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable))
        listed.insert(entry.recordId);
    QSet<quint32> missing;
    for (const BlockInfo &info : qAsConst(r.blockInfoTable))
        if (!listed.contains(info.recordId))
            missing.insert(info.recordId);
    if (missing.isEmpty() || bProsStop)
        return;
    const QList<quint32> older = previousSaveOffsetPages(r.device, index, namedRootPage);
    if (older.isEmpty())
        return;
    const QSet<qint32> live(r.typedPages.cbegin(), r.typedPages.cend());
    const BlockAccess::OlderRecordIds found = BlockAccess::olderRecordIds(r.device, older, live, missing);
    if (found.entries.isEmpty())
        return;
    r.recordIdTable.append(found.entries);
    QStringList pages;
    for (const qint32 page : found.pages)
        pages << QString::number(page);
    const int unknown = missing.size() - found.entries.size();
    const QString stillUnknown =
        unknown == 0 ? QString()
                     : QStringLiteral("; the kind of %1 stays unknown").arg(counted(unknown, "record", "records"));
    const QString note =
        QStringLiteral("The document's record table does not list %1 with content, as a page of the table is "
                       "missing or damaged; the previous save's copy of the table (%2 %3) gives the kind of %4%5.")
            .arg(counted(missing.size(), "record", "records"),
                 pages.size() == 1 ? QStringLiteral("page") : QStringLiteral("pages"), pages.join(QStringLiteral(", ")),
                 counted(found.entries.size(), "record", "records"), stillUnknown);
    r.repairNotes.add((unknown == 0 ? RepairNote::informs("record table") : RepairNote::lost("record table"))
                          .withAmount(missing.size())
                          .withText(note));
}

// The first words of a record's content, as they decide its kind: its first
// tag, and the tag of its first sub-record where the first tag opens one
// (text records and the records a story keeps beside them open alike, the
// sub-record telling them apart) or the kind of record a list holds. Empty
// where the record's first piece cannot be read or proves to be another's.
static QVector<quint32> contentSignature(DocumentReader &r, const QHash<quint32, int> &pageOfKey, quint32 id)
{
    const QVector<BlockInfo> pieces = BlockAccess::piecesOfRecord(r.blockInfoTable, id);
    if (pieces.isEmpty())
        return {};
    const BlockInfo &first = pieces.first();
    qint64 at = -1;
    qint64 room = 0;
    if (first.length > BlockAccess::kMaxSlottedLength) {
        at = pageStart(first.pageKey);
        room = first.length;
    } else {
        const auto page = pageOfKey.constFind(first.pageKey);
        if (page == pageOfKey.constEnd())
            return {};
        const qint64 base = pageStart(quint32(*page));
        const BlockAccess::SlotBlock block = BlockAccess::slotBlock(r.device, base, first.slot);
        if (block.holds == BlockAccess::SlotHolds::NotTheRecords)
            return {};
        const int head = block.holds == BlockAccess::SlotHolds::Split ? 12 : 4;
        at = base + block.offset + head;
        room = qint64(block.length) - head;
    }
    char bytes[24] = {};
    if (room < 4 || at + 4 > FileSize || BlockAccess::readBytesAt(r.device, at, bytes, 24) < 4)
        return {};
    const auto u32 = [&bytes](int pos) {
        return bBigEndian ? qFromBigEndian<quint32>(bytes + pos) : qFromLittleEndian<quint32>(bytes + pos);
    };
    const auto u16 = [&bytes](int pos) {
        return quint32(bBigEndian ? qFromBigEndian<quint16>(bytes + pos) : qFromLittleEndian<quint16>(bytes + pos));
    };
    // A page that reads as zeros (past the end of a file cut short) tells nothing.
    if (std::all_of(bytes, bytes + qMin<qint64>(room, 24), [](char c) { return c == 0; }))
        return {};
    const quint32 tag = u32(0);
    if (tag == 0x262 && room >= 12)
        return {tag, u32(8)};
    if (tag == 0x261 && room >= 20)
        return {tag, u16(18)};
    return {tag};
}

// The records of a story's structure open with words that are the format's
// own, the same in every document: a chain record (TagStory) names its kind
// by the one sub-record it holds (the text, its character and paragraph
// runs, its anchored objects, its frames, its text lengths), and a list of a
// story kept as a chain list (TagChainList) names the tag of what it lists.
// Those words tell the kind even where the table lists too few records of it
// to show it. 0 for any other opening.
static quint32 structureRecordKind(const QVector<quint32> &words)
{
    if (words.size() == 2 && words.at(0) == RecordTags::TagStory) {
        switch (words.at(1)) {
        case RecordTags::TagStoryText:
            return RecordTags::ClassStory;
        case RecordTags::TagCharacterRuns:
            return 0xCA17;
        case RecordTags::TagParagraphRuns:
            return 0x27F;
        case RecordTags::TagAnchoredObjects:
            return RecordTags::ClassAnchoredObjects;
        case RecordTags::TagFixed024E:
            return RecordTags::ClassStoryFrames;
        case RecordTags::TagTextLengths:
            return RecordTags::ClassTextLengths;
        default:
            return 0;
        }
    }
    // (A list that opens with its tag alone is not told so: one tag is the
    // first attribute of records of other kinds too.)
    if (words.size() != 2 || words.at(0) != RecordTags::TagChainList)
        return 0;
    switch (words.last()) {
    case RecordTags::TagRef0210:
        return RecordTags::ClassTextList;
    case RecordTags::TagRef020F:
        return RecordTags::ClassCharacterRunsList;
    case RecordTags::TagRef0211:
        return RecordTags::ClassParagraphRunsList;
    case RecordTags::TagRef020E:
        return RecordTags::ClassAnchoredObjectsList;
    case RecordTags::TagRefCA24:
        return RecordTags::ClassTextLengthsList;
    case RecordTags::TagRef02AB:
        return RecordTags::ClassStoryThread;
    default:
        return 0;
    }
}

// Records the block-info table locates that no record table (the last
// save's, nor the previous save's copy) gives a kind, because a page of the
// table is missing or damaged (past the end of a file cut short, most
// often). The story a frame names is read only through records of known
// kinds, so those records would leave its text unread though every byte of
// it is still in the file. A record's first words tell its kind as they
// tell it for the records the table does list: where the records of one
// kind of a story's structure open with words that no record of another
// kind opens with, and at least two listed records show it, a missing
// record opening so takes that kind. Words shared by two kinds, seen once,
// or those of a kind that is no part of a story are left as they are, but
// for the words every chain record and chain list of a story opens with
// (structureRecordKind), which tell the kind however few records the table
// still lists, unless a listed record of another kind opens so. The note
// says how many records were told so, and how many stay unknown.
static void kindsFromContent(DocumentReader &r)
{
    static const QSet<quint32> storyKinds = {
        RecordTags::ClassStoryObject, RecordTags::ClassThreadFrame, RecordTags::ClassStoryThread,
        RecordTags::ClassStoryFrames, RecordTags::ClassTextList, RecordTags::ClassCharacterRunsList,
        RecordTags::ClassParagraphRunsList, RecordTags::ClassAnchoredObjectsList, RecordTags::ClassTextLengthsList,
        RecordTags::ClassTextLengths, RecordTags::ClassAnchoredObjects, RecordTags::ClassStory,
        RecordTags::ClassIdListSlotValue, 0x27F, 0xCA17, 0xCA1C, 0xA465, 0xA47D, 0x2025,
        // the records of a table anchored in a story
        RecordTags::ClassTable, RecordTags::ClassTableRecord, RecordTags::ClassCellFormatting, 0xB604, 0xB606, 0xB607,
        0xB60A, 0xB617, 0xB665};
    QSet<quint32> listed;
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable))
        listed.insert(entry.recordId);
    QList<quint32> missing;
    QSet<quint32> seen;
    for (const BlockInfo &info : qAsConst(r.blockInfoTable))
        if (!listed.contains(info.recordId) && !seen.contains(info.recordId)) {
            seen.insert(info.recordId);
            missing << info.recordId;
        }
    // With no table left at all the walk ends, and the note that proposes
    // raw recovery says why.
    if (missing.isEmpty() || r.recordIdTable.isEmpty() || bProsStop)
        return;
    // The data page of each key, as dataPageOfKey finds it (the first the
    // index lists), looked up once for every record.
    QHash<quint32, int> pageOfKey;
    for (const PageTypeInfo &page : qAsConst(r.dataPages))
        if (!pageOfKey.contains(page.key))
            pageOfKey.insert(page.key, page.pageNumber);
    // What the listed records open with, per kind: a kind of 0 marks words
    // two kinds share.
    struct Seen {
        quint32 kind = 0;
        int count = 0;
    };
    QHash<QVector<quint32>, Seen> kinds;
    QSet<quint32> read;
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
        if (bProsStop)
            return;
        if (entry.classId == 0 || read.contains(entry.recordId))
            continue;
        read.insert(entry.recordId);
        const QVector<quint32> words = contentSignature(r, pageOfKey, entry.recordId);
        if (words.isEmpty())
            continue;
        auto known = kinds.find(words);
        if (known == kinds.end())
            kinds.insert(words, Seen{entry.classId, 1});
        else if (known->kind != entry.classId)
            known->kind = 0;
        else
            ++known->count;
    }
    QList<RecordIdInfo> told;
    // Of those, the records told by the format's words alone.
    int byFormat = 0;
    for (const quint32 id : qAsConst(missing)) {
        if (bProsStop)
            return;
        const QVector<quint32> words = contentSignature(r, pageOfKey, id);
        if (words.isEmpty())
            continue;
        const Seen known = kinds.value(words);
        if (known.kind == 0 || known.count < 2 || !storyKinds.contains(known.kind)) {
            const quint32 kind = structureRecordKind(words);
            if (kind == 0 || (kinds.contains(words) && known.kind != kind))
                continue;
            told << RecordIdInfo{id, kind};
            ++byFormat;
            continue;
        }
        told << RecordIdInfo{id, known.kind};
    }
    const int unknown = missing.size() - told.size();
    // Records whose kind stays unknown are named where their loss shows
    // (the frames and stories that could not be read through them).
    if (told.isEmpty())
        return;
    r.recordIdTable.append(told);
    const QString stillUnknown =
        unknown == 0 ? QString()
                     : QStringLiteral("; the kind of %1 stays unknown").arg(counted(unknown, "record", "records"));
    const bool one = told.size() == 1;
    // Why the kinds are known: the listed records that open alike, the words
    // every record of the kind opens with, or some of each.
    const QString why = byFormat == 0
        ? QStringLiteral("as the records of %1 the table lists begin alike")
              .arg(one ? QStringLiteral("that kind") : QStringLiteral("those kinds"))
        : byFormat == told.size()
        ? QStringLiteral("as every record of %1 begins so").arg(one ? QStringLiteral("that kind")
                                                                   : QStringLiteral("those kinds"))
        : QStringLiteral("as the records of those kinds the table lists begin alike (%1) or as every record of "
                         "its kind begins so (%2)")
              .arg(told.size() - byFormat)
              .arg(byFormat);
    r.repairNotes.add(RepairNote::changed("record table").withAmount(told.size()).withText(
        QStringLiteral("The document's record table does not list %1 with content, as a page of the table is missing "
                       "or damaged; %2 %3 of a story %4 known by what %5, %6, and %7 read so%8.")
            .arg(counted(missing.size(), "record", "records"),
                 one ? QStringLiteral("the kind of") : QStringLiteral("the kinds of"),
                 counted(told.size(), "record", "records"), one ? QStringLiteral("is") : QStringLiteral("are"),
                 one ? QStringLiteral("it holds") : QStringLiteral("they hold"), why,
                 one ? QStringLiteral("it is") : QStringLiteral("they are"), stillUnknown)));
}

// A data page whose trailer (its kind and key) was written over is found by
// no key, and every record on it is lost though its blocks may still stand.
// Where one such page is in the file and one key of the block table's
// slotted pieces names no data page, that page is the key's when its blocks,
// walked from its start, hold a piece the table places there.
static void dataPageOfLostTrailer(DocumentReader &r, const QList<int> &kindLost)
{
    if (kindLost.size() != 1)
        return;
    QSet<quint32> keys;
    for (const PageTypeInfo &page : qAsConst(r.dataPages))
        keys.insert(page.key);
    QSet<quint32> keyless; // keys of slotted pieces no data page has
    for (const BlockInfo &info : qAsConst(r.blockInfoTable))
        if (info.length >= 1 && info.length <= BlockAccess::kMaxSlottedLength && !keys.contains(info.pageKey))
            keyless.insert(info.pageKey);
    if (keyless.size() != 1 || bProsStop)
        return;
    const quint32 key = *keyless.constBegin();
    const qint64 base = pageStart(quint32(kindLost.first()));
    bool holds = false;
    for (const BlockInfo &info : qAsConst(r.blockInfoTable))
        if (!holds && info.pageKey == key && info.length >= 1 && info.length <= BlockAccess::kMaxSlottedLength)
            holds = BlockAccess::slotBlock(r.device, base, info.slot).holds != BlockAccess::SlotHolds::NotTheRecords;
    if (!holds)
        return;
    PageTypeInfo info;
    info.pageNumber = kindLost.first();
    info.key = key;
    r.dataPages.append(info);
    r.repairNotes.add(RepairNote::informs("record").withText(
        QStringLiteral("Page %1 of the document, whose last bytes (which say what kind of page it is) are damaged, "
                       "is read as the data page the block table names by key %2, the one no page names: the "
                       "records whose blocks still stand on it are read from there.")
            .arg(info.pageNumber)
            .arg(key)));
}

// Records the record-id table lists that the block-info table does not
// locate, when a page of the index is lost (its trailer names no page kind)
// or a block-info page could not be read; none otherwise: a record with no
// content has no block-info entry in an undamaged document either. Whether a
// typed page lost its kind was seen when the page kinds were read: its
// trailer is not read again, so an intact document costs no read here but
// those of its few block-info pages.
static QSet<quint32> unlocatedRecords(DocumentReader &r, bool typedPageLost, QSet<quint32> *headless = nullptr)
{
    QSet<quint32> located;
    QHash<quint32, bool> hasHead; // record -> whether an entry locates its first piece
    for (const BlockInfo &info : qAsConst(r.blockInfoTable)) {
        located.insert(info.recordId);
        if (headless)
            hasHead[info.recordId] = hasHead.value(info.recordId) || info.ordinal <= 1;
    }
    QSet<quint32> missing;
    // A record of class 0 is no record (the table keeps ids it has freed).
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable))
        if (entry.classId != 0 && !located.contains(entry.recordId))
            missing.insert(entry.recordId);
    if (headless) {
        headless->clear();
        for (auto it = hasHead.cbegin(); it != hasHead.cend(); ++it)
            if (!it.value())
                headless->insert(it.key());
    }
    if ((missing.isEmpty() && (!headless || headless->isEmpty())) || bProsStop) {
        if (headless)
            headless->clear();
        return {};
    }
    bool pageLost = typedPageLost;
    for (int i = 0; i < r.blockInfoTablePages.size() && !pageLost; ++i) {
        const quint32 count = readU32At(r.device, pageStart(quint32(r.blockInfoTablePages.at(i))));
        pageLost = count == 0 || count > kMaxBlockInfos;
    }
    // A table page whose head reads as neither table (its first words
    // zeroed or overwritten) was sorted into neither: where it was a page of
    // the block table, what it located is lost with it.
    for (int i = 0; i < r.orderedTablePages.size() && !pageLost; ++i) {
        const int page = r.orderedTablePages.at(i).pageNumber;
        pageLost = !r.blockInfoTablePages.contains(page) && !r.recordIdTablePages.contains(page);
    }
    if (!pageLost && headless)
        headless->clear();
    return pageLost ? missing : QSet<quint32>();
}

// The records of a story's chains (its text, its text lengths, its anchored
// objects) and their lists that the block-info table no longer locates, found
// on the pages by their own words: the chain's list they begin with and the
// characters and neighbours they close with, as their list gives them. They are the records
// the last save wrote, read as they stand; one note says how many were found
// so. The records left unlocated are named where their loss shows.
static bool locationsFromWords(DocumentReader &r, bool typedPageLost)
{
    // A record whose first piece the lost page located, its later pieces
    // located by another page, is looked for too: read from its later pieces
    // alone it would begin in its middle.
    QSet<quint32> headless;
    QSet<quint32> missing = unlocatedRecords(r, typedPageLost, &headless);
    missing += headless;
    if (missing.isEmpty())
        return false;
    const BlockAccess::ChainRecordsFound found = BlockAccess::chainRecordsByTheirWords(r, missing);
    if (found.records.isEmpty() || bProsStop)
        return false;
    // Found whole, such a record is read from what was found alone.
    const QSet<quint32> foundHeadless = headless & QSet<quint32>(found.records.cbegin(), found.records.cend());
    if (!foundHeadless.isEmpty())
        r.blockInfoTable.erase(std::remove_if(r.blockInfoTable.begin(), r.blockInfoTable.end(),
                                              [&](const BlockInfo &info) {
                                                  return foundHeadless.contains(info.recordId);
                                              }),
                               r.blockInfoTable.end());
    r.blockInfoTable += found.entries;
    r.repairNotes.add(RepairNote::informs("record").withAmount(found.records.size()).withText(
        QStringLiteral("A page of the document's block table, which says where each record lies, is missing or "
                       "damaged; %1 of the stories' text, formatting runs, text lengths and anchored objects (and "
                       "of the lists that name them in order) it lacked %2 found on the document's pages by their "
                       "own words (each "
                       "record names its list and closes with the characters the list gives it and the records "
                       "before and after it), and %3 read from there as the last save left them.")
            .arg(counted(found.records.size(), "record", "records"),
                 found.records.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                 found.records.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"))));
    return true;
}

// Records the record-id table lists that the block-info table does not
// locate, when a page of the index is lost: the previous save's copy of the
// block-info table says where they lay, and each record it places where the
// document still bears it out is located there. One note says how many were
// found so; the records left unlocated are named where their loss shows
// (the page items and stories that could not be found).
static bool locationsFromOlderCopy(DocumentReader &r, const IndexToRead &index, int namedRootPage,
                                   bool typedPageLost)
{
    const QSet<quint32> missing = unlocatedRecords(r, typedPageLost);
    if (missing.isEmpty())
        return false;
    const QSet<int> typed(r.typedPages.cbegin(), r.typedPages.cend());
    const QList<quint32> older = previousSaveOffsetPages(r.device, index, namedRootPage);
    if (older.isEmpty())
        return false;
    QSet<quint64> claimed;
    for (const BlockInfo &info : qAsConst(r.blockInfoTable))
        if (const quint64 place = BlockAccess::placeOfPiece(info, r.dataPages))
            claimed.insert(place);
    const BlockAccess::OlderBlockInfos found =
        BlockAccess::olderBlockInfos(r.device, older, QSet<qint32>(typed.cbegin(), typed.cend()), missing, r.dataPages,
                                     claimed);
    if (found.entries.isEmpty())
        return false;
    r.blockInfoTable += found.entries;
    for (const BlockInfo &info : found.entries)
        r.placedByPreviousSave.insert(info.recordId);
    QStringList pages;
    for (const qint32 page : found.pages)
        pages << QString::number(page);
    // What the previous save's table points to is that record's block as the
    // previous save left it: where the record was written again since, its
    // newer block lies where only the lost page said, and what is read is an
    // earlier version (a table's cells, a story's text): a change, not news.
    r.repairNotes.add(RepairNote::changed("record").withAmount(found.records).withText(
        QStringLiteral("A page of the document's block table, which says where each record lies, is missing or "
                       "damaged; the previous save's copy of the table (%1 %2) places %3 it lacked where the "
                       "document still holds them, and they are read from there. What they hold there is what the "
                       "previous save wrote: where the document was saved again after it, their text, tables and "
                       "items may come back as they stood then.")
            .arg(pages.size() == 1 ? QStringLiteral("page") : QStringLiteral("pages"), pages.join(QStringLiteral(", ")),
                 counted(found.records, "record", "records"))));
    return true;
}

// What a file cut short holds against what its header counts, as the notes
// that call it truncated say it.
static QString cutShortHolds(qint64 fileSize, quint32 totalPages)
{
    return QStringLiteral("it holds %1 (%2), but its header counts %3")
        .arg(counted(fileSize, "byte", "bytes"), counted(fileSize / kPageSize, "whole page", "whole pages"),
             counted(qint64(totalPages), "page", "pages"));
}

void DocumentReader::noteIndexEndedEarly(const QString &reason, bool previousSave, bool cutNoted)
{
    if (bRawRecovery || bProsStop)
        return;
    bTryRawRecovery = true;
    // Bytes after the last whole page the header counts are no cut.
    const bool cut = !cutNoted && TotalPage != 0 && qint64(TotalPage) > FileSize / kPageSize;
    if (!cut) {
        repairNotes.addOnce(RepairNote::lost("document").withText(
            QStringLiteral("The document's index could not be read far enough to rebuild its pages: %1. Raw "
                           "Recovery salvages the text and images the document's pages still hold.")
                .arg(reason)));
        return;
    }
    // The index read is one the cut left (the last save's own may lie in the
    // missing part): the walk ends on it, and nothing of the content is
    // rebuilt.
    const QString which = previousSave
        ? QStringLiteral("its last save's index lay in the missing part, and the index of the save before the last, "
                         "read in its place, could not be read far enough to rebuild its pages")
        : QStringLiteral("its index could not be read far enough to rebuild its pages");
    repairNotes.addOnce(RepairNote::lost("document").withText(
        QStringLiteral("The document is truncated: %1; %2: %3. The document's content could not be rebuilt. Raw "
                       "Recovery salvages the text and images the pages the file keeps still hold.")
            .arg(cutShortHolds(FileSize, TotalPage), which, reason)));
}

// A file cut short (shorter than its header counts) whose index lists no
// page past its end: the index read is one the cut left whole, most often
// the previous save's, the last save's own lying in the missing part. The
// note says the file is cut short, and what that leaves to rebuild. Where
// the save read holds no story and no image, nothing of the document's
// content can be rebuilt from it: the run proposes raw recovery, which
// salvages what the last save wrote on the pages the file keeps (true: the
// walk ends).
bool DocumentReader::noteCutShortIndex(bool previousSave)
{
    const qint64 wholePages = FileSize / kPageSize;
    // Bytes after the last whole page the header counts are no cut.
    if (TotalPage == 0 || qint64(TotalPage) <= wholePages || bProsStop)
        return false;
    int stories = 0;
    int images = 0;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        stories += entry.classId == StoryRecordClass ? 1 : 0;
        images += entry.classId == RecordTags::ClassImage ? 1 : 0;
    }
    const QString holds = cutShortHolds(FileSize, TotalPage);
    const bool nothing = previousSave && stories == 0 && images == 0;
    const QString what =
        !previousSave ? QStringLiteral("what the missing pages held is lost.")
        : nothing
            ? QStringLiteral("its last save's index lay in the missing part, and the save before the last, whose "
                             "index is read in its place, holds no story and no image: the document's content "
                             "could not be rebuilt. Raw Recovery salvages the text and images the pages the file "
                             "keeps still hold.")
            : QStringLiteral("its last save's index lay in the missing part, so the document is rebuilt from the "
                             "save before the last, and what the last save held could not be rebuilt. Raw Recovery "
                             "salvages the text and images the pages the file keeps still hold.");
    repairNotes.add(RepairNote::lost("page").withText(
        QStringLiteral("The document is truncated: %1; %2").arg(holds, what)));
    if (nothing && !bRawRecovery)
        bTryRawRecovery = true;
    return nothing;
}

DocumentReader::~DocumentReader()
{
    if (device) {
        if (device->isOpen())
            device->close();
        delete device;
        device = nullptr;
    }
}

DocumentReader::OpenStage DocumentReader::OpenDocument(const QString &path)
{
    // 1. Open read-only.
    PageCunt = 0;
    qImageNameCount = 0;
    opened = false;
    fileName = path;
    if (device) {
        device->close();
        delete device;
    }
    device = openDocument(fileName);
    opened = device->isOpen();
    g_lastHeader = HeaderInfo();
    openedHeader = HeaderInfo();
    openedIndex = IndexToRead();
    if (!opened) {
        bFileOpenSucess = false;
        return OpenStage::Unopened;
    }

    // 2. Resets.
    bFileVersionIs5_5 = false;
    bFileVersionIsCS6_0 = false;
    bFileVersionIsCS7_0 = false;
    bLittleEndian = false;
    bBigEndian = false;
    bFileOpenSucess = true;
    nTotalMasterPage = 0;
    nTotalSpread = 0;
    nTotalImage = 0;
    Sp = 0;
    rawPage = 0;
    bCorrectSig = false;
    FileSize = device->size();
    qFileSize = FileSize;
    OffsetCount = 0;

    // 3.-6. Signature, header, version, root page.
    const HeaderInfo header = readHeader(device);
    g_lastHeader = header;
    openedHeader = header;
    if (header.signatureFound) {
        bCorrectSig = true;
        EndianCheck = header.endianCheck;
        if (EndianCheck == 1)
            bLittleEndian = true;
        else if (EndianCheck == 2)
            bBigEndian = true;
        DocumentVresion = header.major;
        DocumentSubVresion = header.minor;
        FileModificationValue = header.modificationValue;
        TotalPage = header.totalPage;
        if (DocumentVresion == 7 && DocumentSubVresion == 5)
            bFileVersionIs5_5 = true;
        else if (DocumentVresion == 8 && DocumentSubVresion == 0)
            bFileVersionIsCS6_0 = true;
        else if (DocumentVresion == 9 && DocumentSubVresion == 0)
            bFileVersionIsCS7_0 = true;
        seekTo(device, pageStart(quint32(header.rootPage)));
    }

    // 7. Version check.
    if (!bFileVersionIs5_5 && !bFileVersionIsCS6_0 && !bFileVersionIsCS7_0) {
        if (bCorrectSig) {
            FileVersionNotSupport = true;
            emit MessagePrompt(QStringLiteral("Selected File Version is not supported."));
        } else {
            bWrongFileFormat = true;
            FileVersionNotSupport = true;
            emit MessagePrompt(QStringLiteral("Wrong File Format."));
        }
        return OpenStage::Refused;
    }

    // 8. Raw mode: the run makes the target document, then raw recovery
    // instead of the index.
    if (bRawRecovery) {
        bTryRawRecovery = false;
        if (bRepair)
            bRawRecovery = false; // the run still goes on as a raw run
        if (bProsStop)
            return OpenStage::Stopped;
        return OpenStage::Raw;
    }

    // 9. Root index: the page-offset pages, up to the first 0. When the root
    // the header names is zeroed or damaged, the last save's page-offset
    // pages are looked for as the twins of the previous save's; only when
    // they are gone too is the previous save's copy read: its document is
    // better than none, and the notes say what it lacks.
    const IndexToRead index = indexToRead(device, header.rootPage);
    g_lastHeader.rootPageRead = index.rootPage;
    openedIndex = index;
    openedHeader.rootPageRead = index.rootPage;
    if (index.source == IndexSource::LastSaveThroughTwins) {
        QStringList pages;
        for (const quint32 page : index.pageOffsetPages)
            pages << QString::number(page);
        // Nothing of the last save is missing: the note only informs.
        repairNotes.add(RepairNote::informs("index").withText(
            QStringLiteral("The root index page of the last save (page %1) could not be read; its "
                              "page-offset pages (%2) were found beside the previous save's and read: "
                              "the last save's index is read whole.")
                   .arg(header.rootPage)
                   .arg(pages.join(QStringLiteral(", ")))));
    }
    for (const quint32 page : index.pageOffsetPages) {
        if (bProsStop)
            return OpenStage::Stopped;
        pageOffsetPages.append(int(page));
    }
    if (bProsStop)
        return OpenStage::Stopped;
    if (pageOffsetPages.isEmpty()) {
        noteIndexEndedEarly(QStringLiteral("its root index page names no page-offset page that could be read"),
                            index.source == IndexSource::PreviousSave, false);
        pageOffsetPages.clear();
        return OpenStage::NoIndex;
    }
    // 10. The run makes the target document, then reads the page index.
    return OpenStage::Indexed;
}

bool DocumentReader::ReadPageIndex()
{
    const IndexToRead &index = openedIndex;
    const HeaderInfo &header = openedHeader;

    // Ends the walk where a stage found nothing: raw recovery is proposed.
    // The note says why, and what still salvages the text.
    // A file cut short is said to be so once: where its index lists pages
    // past its end, that note says it.
    bool cutNoted = false;
    auto proposeRawRecovery = [this, &index, &cutNoted](const char *reason) {
        noteIndexEndedEarly(QLatin1String(reason), index.source == IndexSource::PreviousSave, cutNoted);
    };
    auto indexDone = [this, &index, &header]() {
        if (index.source == IndexSource::PreviousSave)
            repairNotes.add(RepairNote::changed("index").withText(
                previousSaveNote(device, header.rootPage, index.rootPage, recordIdTable,
                                            spreadIds.size(), typedPages)));
        if (g_indexObserver)
            g_indexObserver(*this);
    };

    // 11. Page-offset pages.
    for (int page : qAsConst(pageOffsetPages)) {
        if (bProsStop)
            return false;
        ++OffsetCount;
        seekTo(device, pageStart(quint32(page)));
        ReadDataPageOffset();
    }

    // 12.
    if (bProsStop)
        return false;
    if (typedPages.isEmpty()) {
        indexDone();
        proposeRawRecovery("its page-offset pages, which list the pages of the index, are missing or damaged");
        pageOffsetPages.clear();
        return false;
    }

    // 13. Page kinds from each typed page's trailer. A page listed again is
    // appended again; its trailer is read once.
    QHash<int, QPair<quint32, quint32>> trailers;
    // A typed page whose trailer names no kind (0, or past the kinds there
    // are) is a page of the index that is gone.
    bool typedPageLost = false;
    QList<int> kindLost; // those pages, in the file
    for (int page : qAsConst(typedPages)) {
        if (bProsStop)
            break;
        auto known = trailers.constFind(page);
        if (known == trailers.constEnd()) {
            const qint64 trailer = pageStart(quint32(page)) + kTrailerOffset;
            QPair<quint32, quint32> kindKey(0, 0);
            // A page past the end has a trailer of zeros: kind 0, not used.
            if (trailer + 8 <= FileSize) {
                kindKey.first = readU32At(device, trailer);
                kindKey.second = pageReader(device).readU32();
            }
            known = trailers.insert(page, kindKey);
        }
        PageTypeInfo info;
        info.pageNumber = page;
        info.key = known->second;
        const quint32 kind = known->first;
        if (kind == 0 || kind > 9) {
            typedPageLost = true;
            if (pageStart(quint32(page)) + kTrailerOffset + 8 <= FileSize && !kindLost.contains(page))
                kindLost.append(page);
        }
        if (kind == 6)
            tablePages.append(info);
        else if (kind == 7)
            idListPages.append(info);
        else if (kind == 8 || kind == 9)
            dataPages.append(info);
    }

    // A document cut short: its index lists pages past its end, and what
    // they held (records, stories, whole spreads) is lost.
    int lastListed = 0;
    for (int page : qAsConst(typedPages))
        lastListed = qMax(lastListed, page);
    const qint64 pagesHeld = FileSize / kPageSize;
    const bool listsPastEnd = lastListed >= pagesHeld;
    cutNoted = listsPastEnd;
    if (listsPastEnd && !bProsStop)
        repairNotes.add(RepairNote::lost("page").withText(
            QStringLiteral("The document is truncated: it holds %1 (%2), but its index "
                                      "lists pages up to page %3; what the missing pages held is lost.")
                           .arg(counted(FileSize, "byte", "bytes"), counted(pagesHeld, "whole page", "whole pages"))
                           .arg(lastListed)));

    // 14. Table pages sorted into their two kinds.
    if (!tablePages.isEmpty()) {
        if (bProsStop)
            return false;
        SeprateAandBtypePage();
        tablePages.clear();
    }

    // 15. Stages; the first empty list ends the walk. A record table whose
    // only pages could not be read may still be found as the previous save's
    // copy, so the walk goes on to the block infos without them and ends only
    // when no record kind is known at all.
    if (bProsStop)
        return false;
    ReadRecordId();
    if (bProsStop)
        return false;
    if (blockInfoTablePages.isEmpty()) {
        indexDone();
        proposeRawRecovery("no page of its block table, which says where each record lies, could be found");
        pageOffsetPages.clear();
        return false;
    }
    ReadDataBlockInfo();
    if (bProsStop)
        return false;
    kindsFromOlderCopy(*this, index, header.rootPage);
    if (bProsStop)
        return false;
    dataPageOfLostTrailer(*this, kindLost);
    if (bProsStop)
        return false;
    // The records the last save wrote are found by their words first; a list
    // only the previous save's table places may then find the records of its
    // chain.
    locationsFromWords(*this, typedPageLost);
    if (bProsStop)
        return false;
    if (locationsFromOlderCopy(*this, index, header.rootPage, typedPageLost))
        locationsFromWords(*this, typedPageLost);
    if (bProsStop)
        return false;
    kindsFromContent(*this);
    if (bProsStop)
        return false;
    if (recordIdTable.isEmpty()) {
        indexDone();
        proposeRawRecovery("its record table, which says what each record is, could not be read");
        pageOffsetPages.clear();
        return false;
    }
    if (!listsPastEnd && noteCutShortIndex(index.source == IndexSource::PreviousSave)) {
        indexDone();
        pageOffsetPages.clear();
        return false;
    }
    // Past here a file cut short has been called so.
    cutNoted = true;
    GetMasterPageId();
    if (bProsStop)
        return false;
    indexDone();
    if (masterSpreads.isEmpty()) {
        proposeRawRecovery("no master spread of the document could be found");
        pageOffsetPages.clear();
        return false;
    }
    // 16. The run hands over to the layout driver, and the document stays
    // open on device.
    return true;
}
