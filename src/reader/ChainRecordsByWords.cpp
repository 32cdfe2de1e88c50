// The records of a story's chains found on the pages by their own words
// (ChainRecordsByWords.h).
#include "reader/ChainRecordsByWords.h"

#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/ChainRecords.h"
#include "reader/DocumentReader.h"
#include "reader/OlderBlockInfos.h"
#include "reader/RawPageScan.h"
#include "reader/RecordBytes.h"
#include "records/RecordTags.h"
#include "records/RunState.h"

#include <QHash>
#include <QMultiMap>

#include <algorithm>

namespace BlockAccess {

namespace {

using namespace RecordTags;

// The list classes of the kinds of chain (a story's text, its text lengths,
// its anchored objects and its character and paragraph formatting runs),
// with the sub-record their records hold and the tag beside its list that
// names the chain's first record and its story.
struct ChainKind {
    quint32 listClass;
    quint32 subRecord;
    quint32 reference;
};
constexpr ChainKind kKinds[] = {{ClassTextList, TagStoryText, TagRef0210},
                                {ClassTextLengthsList, TagTextLengths, TagRefCA24},
                                {ClassAnchoredObjectsList, TagAnchoredObjects, TagRef020E},
                                {ClassCharacterRunsList, TagCharacterRuns, TagRef020F},
                                {ClassParagraphRunsList, TagParagraphRuns, TagRef0211}};

// The sub-record of the chain whose list `content` is, told by the tag
// beside its list, which names the chain's first record (that of `first`)
// and then its story object (set in `story`, 0 where the tag names none);
// 0 when it is no list of one kind.
quint32 kindOfList(const QByteArray &content, quint32 first, quint32 *story = nullptr)
{
    const ByteReader in(content);
    quint32 kind = 0;
    for (qint64 pos = 0; pos + 8 <= in.size() && in.u32(pos) != 0;) {
        const quint32 tag = in.u32(pos);
        const qint64 size = qint64(in.u32(pos + 4));
        for (const ChainKind &k : kKinds)
            if (tag == k.reference && size >= 4 && in.u32(pos + 8) == first) {
                kind = kind == 0 || kind == k.subRecord ? k.subRecord : quint32(-1);
                if (story)
                    *story = size >= 8 && pos + 16 <= in.size() ? in.u32(pos + 12) : 0;
            }
        pos += 8 + size;
    }
    return kind == quint32(-1) ? 0 : kind;
}

bool beginsAList(const QByteArray &head)
{
    const ByteReader in(head);
    if (head.size() < 8)
        return false;
    const quint32 tag = in.u32(0);
    if (tag == TagChainList)
        return true;
    for (const ChainKind &k : kKinds)
        if (tag == k.reference)
            return true;
    return false;
}

// The most bytes of one list or one record read here: a chain keeps each of
// its records to a few pages.
constexpr qint64 kMaxRecord = 1024 * 1024;
// The rests of a whole page's record tried, per whole page: a record meets
// its rest among the first few blocks of that length.
constexpr int kRestTries = 64;
// The trailer kinds of a data page.
constexpr quint32 kDataPage = 8, kDataPage2 = 9;

// Whether a chain record joined from pieces (each after the first beginning
// at one of `starts`) shows in every piece that it is that record's: its
// entries carry their own lengths, the walk through them meets the head of
// an entry (or the record's closing words) in each piece and ends with those
// words at the record's very end. A piece the walk only crosses (inside one
// long entry) is not shown to be the record's, nor is any piece of a record
// whose entries all have one size (its walk reads nothing of the pieces).
bool everyPieceShowsTheRecord(const QByteArray &content, quint32 subRecord, const QVector<qint64> &starts)
{
    const ByteReader in(content);
    if (subRecord == TagTextLengths || content.size() < 18 || starts.isEmpty())
        return false;
    const qint64 end = 8 + qint64(in.u32(4));
    if (end != content.size())
        return false;
    QVector<bool> shown(starts.size(), false);
    const auto mark = [&](qint64 pos) {
        for (int i = starts.size() - 1; i >= 0; --i)
            if (pos >= starts.at(i)) {
                shown[i] = true;
                return;
            }
    };
    qint64 pos = 18;
    for (quint32 i = 0, count = in.u16(16); i < count; ++i) {
        if (pos + 4 > end)
            return false;
        mark(pos);
        pos += subRecord == TagStoryText ? 8 + qint64(qMax<quint32>(in.u32(pos), 4) - 4) : 4 + qint64(in.u32(pos));
    }
    if (pos + 12 != end)
        return false;
    mark(pos);
    return !shown.contains(false);
}

// The words that tell one record of one chain.
struct Key {
    quint32 subRecord = 0, list = 0, characters = 0, previous = 0, next = 0;
    bool operator==(const Key &o) const
    {
        return subRecord == o.subRecord && list == o.list && characters == o.characters && previous == o.previous
            && next == o.next;
    }
};
uint qHash(const Key &k, uint seed = 0)
{
    return ::qHash(k.list, seed) ^ ::qHash(k.characters, seed * 31 + 1) ^ ::qHash(k.previous, seed * 17 + 2)
        ^ ::qHash(k.next, seed * 13 + 3) ^ k.subRecord;
}

bool beginsAChainRecord(const QByteArray &head)
{
    const ByteReader in(head);
    if (head.size() < 16 || in.u32(0) != TagStory)
        return false;
    const quint32 sub = in.u32(8);
    for (const ChainKind &k : kKinds)
        if (sub == k.subRecord)
            return true;
    return false;
}

// The words a chain record's content reads with; false when it reads as
// none.
bool keyOf(const QByteArray &content, Key &key)
{
    const ByteReader in(content);
    if (!beginsAChainRecord(content))
        return false;
    key.subRecord = in.u32(8);
    ChainRecords::Words w;
    if (!ChainRecords::words(in, key.subRecord, w))
        return false;
    key.list = w.list;
    key.characters = w.characters;
    key.previous = w.previous;
    key.next = w.next;
    return true;
}

// The length of a list record's content in a block that may pad it: its
// tagged attributes, up to the first that is no attribute.
qint64 listLength(const QByteArray &content)
{
    const ByteReader in(content);
    qint64 pos = 0;
    while (pos + 8 <= in.size() && in.u32(pos) != 0) {
        const qint64 next = pos + 8 + qint64(in.u32(pos + 4));
        if (next > in.size())
            break;
        pos = next;
    }
    return pos;
}

// One place that reads as a record: its pieces, as block-info entries, and
// its bytes.
struct Place {
    QVector<BlockInfo> pieces;
    QByteArray bytes;
};

class Search
{
public:
    Search(DocumentReader &r, QHash<Key, quint32> &wanted, const QHash<quint32, quint32> &lostLists,
           const QHash<quint32, quint32> &storyOfList, const QSet<quint32> &missing)
        : m_r(r), m_wanted(wanted), m_lostLists(lostLists), m_storyOfList(storyOfList), m_missing(missing)
    {
        // A record asked about whose first piece is lost may keep entries
        // for its others: their places are free for that record alone.
        for (const BlockInfo &info : qAsConst(r.blockInfoTable))
            if (const quint64 place = placeOfPiece(info, r.dataPages))
                if (!missing.contains(info.recordId))
                    m_taken.insert(place);
        // Only the heads of the chains asked about are kept.
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
            m_chains.insert(it.key().list);
        for (auto it = lostLists.cbegin(); it != lostLists.cend(); ++it)
            m_chains.insert(it.key());
    }

    QHash<quint32, QVector<Place>> run()
    {
        for (const PageTypeInfo &page : qAsConst(m_r.dataPages)) {
            if (bProsStop)
                break;
            if (page.key != 0)
                slotted(page);
        }
        // The index lists no page that is one block: those are the data
        // pages of key 0 the file holds.
        const qint64 pages = m_r.device->size() / kPageSize;
        for (qint64 page = 10; page < pages && !bProsStop; ++page) {
            const qint64 trailer = pageStart(quint32(page)) + kTrailerOffset;
            const quint32 kind = readU32At(m_r.device, trailer);
            if ((kind == kDataPage || kind == kDataPage2) && readU32At(m_r.device, trailer + 4) == 0)
                wholePage(qint32(page));
        }
        if (!m_lostLists.isEmpty())
            lists();
        for (const Head &head : qAsConst(m_heads))
            if (const quint32 id = m_wanted.value(head.key))
                add(id, head.place.pieces, head.place.bytes);
        if (!m_longWholePages.isEmpty())
            rests();
        return m_found;
    }

private:
    void add(quint32 id, const QVector<BlockInfo> &pieces, const QByteArray &bytes)
    {
        QVector<BlockInfo> own = pieces;
        for (BlockInfo &piece : own)
            piece.recordId = id;
        m_found[id].append({own, bytes});
    }

    // A whole page no entry claims whose record begins a chain's: taken whole
    // where it ends on the page; else its rest is looked for afterwards.
    void wholePage(qint32 page)
    {
        if (m_taken.contains(RawPageScan::place(page, RawPageScan::kWholePage)))
            return;
        const QByteArray head = pageBytesAt(m_r.device, pageStart(quint32(page)), kMaxWholePageLength).bytes();
        if (!beginsAChainRecord(head))
            return;
        const qint64 total = 8 + qint64(ByteReader(head).u32(4));
        // A record of a slotted block's length would be read as one: a whole
        // page cannot be named for it.
        if (total <= kMaxSlottedLength)
            return;
        if (total > kMaxWholePageLength) {
            if (total > kMaxRecord || !m_chains.contains(ByteReader(head).u32(12)))
                return;
            // A record longer than a page and a slotted block goes on on the
            // whole pages that follow this one in the file, as the document
            // writes them; its last piece is a whole page or a slotted rest.
            LongWholePage whole{{page}, head, total - kMaxWholePageLength};
            QVector<BlockInfo> pieces{BlockInfo{1, 0, quint16(kMaxWholePageLength), 0, quint32(page)}};
            while (whole.lacking > kMaxSlottedLength) {
                const qint32 next = whole.pages.last() + 1;
                if (!isFreeWholePage(next))
                    return;
                const qint64 length = qMin<qint64>(whole.lacking, kMaxWholePageLength);
                whole.head += pageBytesAt(m_r.device, pageStart(quint32(next)), length).bytes();
                whole.pages.append(next);
                whole.lacking -= length;
                pieces.append(BlockInfo{quint32(pieces.size() + 1), 0, quint16(length), 0, quint32(next)});
            }
            if (whole.lacking > 0) {
                m_longWholePages.append(whole);
                return;
            }
            Key key;
            QVector<qint64> starts;
            for (int i = 1; i < whole.pages.size(); ++i)
                starts.append(i * kMaxWholePageLength);
            if (keyOf(whole.head, key) && m_chains.contains(key.list)
                && everyPieceShowsTheRecord(whole.head, key.subRecord, starts))
                m_heads.append({key, {pieces, whole.head}});
            return;
        }
        const QByteArray content = head.left(int(total));
        Key key;
        if (keyOf(content, key) && m_chains.contains(key.list))
            m_heads.append({key, {{BlockInfo{1, 0, quint16(total), 0, quint32(page)}}, content}});
    }

    // A data page of one block no entry claims that begins no chain record:
    // a page a long record may go on on.
    bool isFreeWholePage(qint32 page) const
    {
        if (page < 10 || page >= m_r.device->size() / kPageSize
            || m_taken.contains(RawPageScan::place(page, RawPageScan::kWholePage)))
            return false;
        const qint64 trailer = pageStart(quint32(page)) + kTrailerOffset;
        const quint32 kind = readU32At(m_r.device, trailer);
        if ((kind != kDataPage && kind != kDataPage2) || readU32At(m_r.device, trailer + 4) != 0)
            return false;
        return !beginsAChainRecord(pageBytesAt(m_r.device, pageStart(quint32(page)), 16).bytes());
    }

    // The free blocks of a data page that begin a chain's record, each with
    // the pieces that continue it.
    void slotted(const PageTypeInfo &page)
    {
        for (const RawPageScan::Block &block :
             RawPageScan::slottedBlocks(m_r.device, m_r.dataPages, page.pageNumber, kMaxRecord, m_taken,
                                        [](const QByteArray &head) { return beginsAChainRecord(head); })) {
            if (bProsStop)
                return;
            if (block.cut)
                continue;
            const QByteArray head = RawPageScan::content(m_r.device, block, 8);
            const qint64 total = 8 + qint64(ByteReader(head).u32(4));
            if (total > kMaxSlottedLength)
                continue;
            const QByteArray content = RawPageScan::content(m_r.device, block, total);
            if (content.size() < total)
                continue;
            Key key;
            if (keyOf(content, key) && m_chains.contains(key.list))
                m_heads.append({key, {{BlockInfo{1, 0, quint16(total), block.slot, page.key}}, content}});
        }
    }

    // The rests of the whole pages' records that go on: the free blocks left,
    // known by their length; a rest is the one whose bytes close the record
    // with the words of a record wanted.
    void rests()
    {
        QMultiMap<qint64, RawPageScan::Block> byLength;
        for (const PageTypeInfo &page : qAsConst(m_r.dataPages)) {
            if (bProsStop)
                return;
            if (page.key == 0)
                continue;
            for (const RawPageScan::Block &block :
                 RawPageScan::slottedBlocks(m_r.device, m_r.dataPages, page.pageNumber, kMaxRecord, m_taken,
                                            [](const QByteArray &) { return true; })) {
                if (block.cut)
                    continue;
                qint64 n = 0;
                for (const ContentSpan &span : block.content)
                    n += span.length;
                byLength.insert(n, block);
            }
        }
        for (const LongWholePage &whole : qAsConst(m_longWholePages)) {
            int tries = 0;
            // Its content is what the record lacks, and a few bytes more at
            // most: a block's length is rounded up.
            for (auto it = byLength.lowerBound(whole.lacking);
                 it != byLength.end() && it.key() < whole.lacking + 8 && tries < kRestTries && !bProsStop;
                 ++it, ++tries) {
                const QByteArray content = whole.head + RawPageScan::content(m_r.device, it.value(), whole.lacking);
                Key key;
                const quint32 id = keyOf(content, key) ? m_wanted.value(key) : 0;
                if (id == 0)
                    continue;
                // The whole pages after the first are the record's only where
                // its entries show it.
                QVector<qint64> starts;
                for (int i = 1; i <= whole.pages.size(); ++i)
                    starts.append(i * kMaxWholePageLength);
                if (whole.pages.size() > 1 && !everyPieceShowsTheRecord(content, key.subRecord, starts))
                    continue;
                const PageTypeInfo *restPage = nullptr;
                for (const PageTypeInfo &page : qAsConst(m_r.dataPages))
                    if (page.pageNumber == it.value().page && page.key != 0)
                        restPage = &page;
                if (!restPage)
                    continue;
                QVector<BlockInfo> pieces;
                for (const qint32 page : whole.pages)
                    pieces.append(BlockInfo{quint32(pieces.size() + 1), 0, quint16(kMaxWholePageLength), 0, quint32(page)});
                pieces.append(BlockInfo{quint32(pieces.size() + 1), 0, quint16(whole.lacking), it.value().slot, restPage->key});
                add(id, pieces, content);
            }
        }
    }

    // The chains' lists the block table lost, found among the free blocks
    // that begin as a list: a list names its records with the characters of
    // each, and each record's head names its list. A free list is list L
    // where a free record whose head names L closes with the words the list
    // gives one of its records, the tag beside it names no other story object
    // than L's, and no other free list does so for L (a free list that is
    // already another lost list's one reading is not L's). Its records are
    // then wanted by those words.
    void lists()
    {
        struct FreeList {
            QVector<BlockInfo> pieces;
            QVector<ChainRecords::Entry> entries;
            quint32 subRecord = 0; // of its chain's records
            quint32 story = 0;     // the story object the tag beside it names (0: none)
        };
        QVector<FreeList> free;
        QSet<quint64> seen = m_taken;
        for (const PageTypeInfo &page : qAsConst(m_r.dataPages)) {
            if (bProsStop)
                return;
            if (page.key == 0)
                continue;
            for (const RawPageScan::Block &block : RawPageScan::slottedBlocks(
                     m_r.device, m_r.dataPages, page.pageNumber, kMaxSlottedLength, seen,
                     [](const QByteArray &head) { return beginsAList(head); })) {
                if (block.cut || block.content.size() != 1)
                    continue;
                const QByteArray content = RawPageScan::content(m_r.device, block, kMaxSlottedLength);
                bool isList = false;
                const QVector<ChainRecords::Entry> entries = ChainRecords::listEntries(ByteReader(content), &isList);
                const qint64 length = listLength(content);
                if (!isList || entries.isEmpty() || length <= 0)
                    continue;
                quint32 story = 0;
                const quint32 sub = kindOfList(content.left(int(length)), entries.first().id, &story);
                if (sub != 0)
                    free.append({{BlockInfo{1, 0, quint16(length), block.slot, page.key}}, entries, sub, story});
            }
        }
        // The words of the free records' heads, by their list.
        QHash<quint32, QSet<Key>> headsOfList;
        for (const Head &head : qAsConst(m_heads))
            if (m_lostLists.contains(head.key.list))
                headsOfList[head.key.list].insert(head.key);
        QHash<quint32, QVector<int>> listsOf; // lost list -> the free lists that read as it
        for (int f = 0; f < free.size(); ++f) {
            const QVector<ChainRecords::Entry> &entries = free.at(f).entries;
            for (auto lost = headsOfList.cbegin(); lost != headsOfList.cend(); ++lost) {
                const quint32 sub = m_lostLists.value(lost.key());
                if (sub != free.at(f).subRecord)
                    continue;
                // Two stories' lists may give their records the same words
                // (one record each, of as many characters): the story
                // object each list names tells them apart.
                const quint32 story = m_storyOfList.value(lost.key());
                if (story != 0 && free.at(f).story != 0 && free.at(f).story != story)
                    continue;
                for (int i = 0; i < entries.size(); ++i) {
                    const Key key{sub, lost.key(), entries.at(i).characters, i > 0 ? entries.at(i - 1).id : 0,
                                  i + 1 < entries.size() ? entries.at(i + 1).id : 0};
                    if (lost->contains(key)) {
                        listsOf[lost.key()].append(f);
                        break;
                    }
                }
            }
        }
        // A free list that is the one reading of one lost list is no other's.
        for (bool again = true; again && !bProsStop;) {
            again = false;
            QHash<int, int> soleOf; // free list -> how many lost lists it is the one reading of
            for (auto it = listsOf.cbegin(); it != listsOf.cend(); ++it)
                if (it->size() == 1)
                    ++soleOf[it->first()];
            for (auto it = listsOf.begin(); it != listsOf.end(); ++it) {
                if (it->size() < 2)
                    continue;
                const int before = it->size();
                it->erase(std::remove_if(it->begin(), it->end(), [&](int f) { return soleOf.value(f) == 1; }),
                          it->end());
                again = again || it->size() != before;
            }
        }
        for (auto it = listsOf.cbegin(); it != listsOf.cend(); ++it) {
            if (it->size() != 1)
                continue;
            const quint32 list = it.key();
            const FreeList &found = free.at(it->first());
            add(list, found.pieces, QByteArray());
            m_taken.insert(placeOfPiece(found.pieces.first(), m_r.dataPages));
            const quint32 sub = m_lostLists.value(list);
            for (int i = 0; i < found.entries.size(); ++i) {
                const Key key{sub, list, found.entries.at(i).characters, i > 0 ? found.entries.at(i - 1).id : 0,
                              i + 1 < found.entries.size() ? found.entries.at(i + 1).id : 0};
                const quint32 id = found.entries.at(i).id;
                if (id == 0 || !m_missing.contains(id))
                    continue;
                const auto known = m_wanted.constFind(key);
                if (known == m_wanted.constEnd())
                    m_wanted.insert(key, id);
                else if (*known != id)
                    m_wanted[key] = 0;
                m_listed.append(id);
            }
        }
    }

public:
    // The records the lists found name, in their order.
    const QList<quint32> &listed() const { return m_listed; }

private:
    struct Head {
        Key key;
        Place place;
    };

    struct LongWholePage {
        QVector<qint32> pages; // the whole pages that hold its head, in order
        QByteArray head;
        qint64 lacking = 0;
    };

    DocumentReader &m_r;
    QHash<Key, quint32> &m_wanted;
    const QHash<quint32, quint32> &m_lostLists; // list record -> the sub-record of its chain's records
    const QHash<quint32, quint32> &m_storyOfList; // lost list record -> its story object (by record-id order)
    const QSet<quint32> &m_missing;
    QSet<quint64> m_taken;
    QSet<quint32> m_chains; // the lists of the chains asked about
    QVector<Head> m_heads;  // their free records' heads that read whole, with their words
    QList<quint32> m_listed;
    QVector<LongWholePage> m_longWholePages;
    QHash<quint32, QVector<Place>> m_found;
};

} // namespace

// The story object of each of `lists` (of the list classes of kKinds), by
// the order in which the document makes them: a story's lists right after
// its object, so a list's story is the story object before it in record-id
// order where no list of its class stands between them (none is known
// otherwise).
static QHash<quint32, quint32> storiesOfLists(const DocumentReader &r, const QHash<quint32, quint32> &lists)
{
    QHash<quint32, quint32> out;
    if (lists.isEmpty())
        return out;
    QVector<quint32> stories;
    QHash<quint32, QVector<quint32>> ofClass; // list class -> its records
    QHash<quint32, quint32> classOf;
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
        if (entry.classId == ClassStoryObject)
            stories << entry.recordId;
        for (const ChainKind &k : kKinds)
            if (entry.classId == k.listClass) {
                ofClass[k.listClass] << entry.recordId;
                classOf.insert(entry.recordId, k.listClass);
            }
    }
    std::sort(stories.begin(), stories.end());
    for (auto it = ofClass.begin(); it != ofClass.end(); ++it)
        std::sort(it->begin(), it->end());
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        const quint32 list = it.key();
        const auto after = std::lower_bound(stories.cbegin(), stories.cend(), list);
        if (after == stories.cbegin() || !classOf.contains(list))
            continue;
        const quint32 story = *(after - 1);
        const QVector<quint32> &same = ofClass.value(classOf.value(list));
        const auto first = std::upper_bound(same.cbegin(), same.cend(), story);
        if (first != same.cend() && *first == list)
            out.insert(list, story);
    }
    return out;
}

ChainRecordsFound chainRecordsByTheirWords(DocumentReader &r, const QSet<quint32> &missing)
{
    ChainRecordsFound out;
    if (!r.device || missing.isEmpty() || bProsStop)
        return out;
    // The words each record wanted closes with, as the readable lists give
    // them; words two records would share tell neither.
    QHash<Key, quint32> wanted;
    QHash<quint32, quint32> lostLists; // the lists the block table lost, with their records' sub-record
    QList<quint32> order;
    QSet<quint32> ordered; // the records in `order`, looked up once each
    QSet<quint32> listsRead;
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
        if (bProsStop)
            return out;
        const ChainKind *kind = nullptr;
        for (const ChainKind &k : kKinds)
            if (entry.classId == k.listClass)
                kind = &k;
        if (!kind || listsRead.contains(entry.recordId))
            continue;
        if (missing.contains(entry.recordId)) {
            lostLists.insert(entry.recordId, kind->subRecord);
            continue;
        }
        listsRead.insert(entry.recordId);
        const RecordBytes list = RecordBytes::read(r, entry.recordId, kMaxRecord);
        if (!list.found())
            continue;
        bool isList = false;
        const QVector<ChainRecords::Entry> entries = ChainRecords::listEntries(list, &isList);
        for (int i = 0; isList && i < entries.size(); ++i) {
            const quint32 id = entries.at(i).id;
            if (id == 0 || !missing.contains(id))
                continue;
            const Key key{kind->subRecord, entry.recordId, entries.at(i).characters, i > 0 ? entries.at(i - 1).id : 0,
                          i + 1 < entries.size() ? entries.at(i + 1).id : 0};
            const auto known = wanted.constFind(key);
            if (known != wanted.constEnd() && *known != id)
                wanted[key] = 0;
            else if (known == wanted.constEnd())
                wanted.insert(key, id);
            if (!ordered.contains(id)) {
                ordered.insert(id);
                order.append(id);
            }
        }
    }
    if ((wanted.isEmpty() && lostLists.isEmpty()) || bProsStop)
        return out;
    const QHash<quint32, quint32> storyOfList = storiesOfLists(r, lostLists);
    Search search(r, wanted, lostLists, storyOfList, missing);
    const QHash<quint32, QVector<Place>> found = search.run();
    // The lists found, then the records they name.
    QList<quint32> lists = lostLists.keys();
    std::sort(lists.begin(), lists.end());
    order = lists + order;
    for (const quint32 id : lists)
        ordered.insert(id);
    for (const quint32 id : search.listed())
        if (!ordered.contains(id)) {
            ordered.insert(id);
            order.append(id);
        }
    QSet<quint64> used;
    QHash<quint64, quint32> claimedBy; // the places entries of records asked about still name
    for (const BlockInfo &info : qAsConst(r.blockInfoTable))
        if (missing.contains(info.recordId))
            if (const quint64 place = placeOfPiece(info, r.dataPages))
                claimedBy.insert(place, info.recordId);
    for (const quint32 id : qAsConst(order)) {
        const QVector<Place> places = found.value(id);
        if (places.isEmpty())
            continue;
        // Two places that read as the record with bytes that differ: which
        // one the last save wrote is not known.
        bool alike = true;
        for (const Place &p : places)
            alike = alike && p.bytes == places.first().bytes;
        if (!alike)
            continue;
        bool free = true;
        for (const BlockInfo &piece : places.first().pieces) {
            const quint64 place = placeOfPiece(piece, r.dataPages);
            free = free && !used.contains(place) && claimedBy.value(place, id) == id;
        }
        if (!free)
            continue;
        for (const BlockInfo &piece : places.first().pieces)
            used.insert(placeOfPiece(piece, r.dataPages));
        out.entries += places.first().pieces;
        out.records.append(id);
    }
    return out;
}

} // namespace BlockAccess
