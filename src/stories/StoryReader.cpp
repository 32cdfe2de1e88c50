// The story reader: one story record's payload taken apart into the story's
// main text, its text lengths, its formatting runs, its anchored objects and
// the records it continues in.
//
// The payload is read into memory once and every sub-record is parsed inside
// it: an offset, a length or a count that points past the payload reads as
// zero. The readers it hands on to (formatting runs, tables, bookmarks,
// anchored frames, continuation records) read from the device; each is
// called with the device where it expects it and the input comes back to the
// payload afterwards (InputGuard).
#include "layout/FrameScripts.h"
#include "platform/Paths.h"
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/ByteReader.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "reader/RawRecoveryText.h"
#include "reader/TextRuns.h"
#include "reader/WalkedIds.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "script/ScriptWriting.h"
#include "stories/GapPlaces.h"
#include "stories/LostStoryStructure.h"
#include "stories/StoryDamage.h"
#include "stories/ObjectText.h"
#include "stories/StoryChains.h"
#include "stories/StoryReading.h"
#include "stories/StoryResync.h"
#include "stories/StoryScripts.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <array>
#include <cstring>
#include <limits>

using namespace RecordTags;

namespace {

using StoryChains::Kind;

// Story records read inside another story (anchored frames of anchored
// frames ...), one inside the other, at most: a stack bound within the
// record dispatcher's own bound on nested walks, beyond what a document
// nests. Such a story is only read, never written from there (its own frame
// writes it), so the bound leaves out nothing the rebuilt document would
// hold; a record already being read further out is not read again.
constexpr int kMaxNestedStories = 16;

constexpr qint64 kMaxCount = std::numeric_limits<qint32>::max();

using StoryDamage::Gap;

// The state of the story being read that does not live in ReadRecords.
struct StoryContext {
    bool lengthsKnown = false;      // a text-lengths record gave the main text's length
    ObjectTextDivider divider;      // where the object text goes on
    QSet<quint32> followed;         // records of the story's chains read, or tried, for this story
    quint32 record = 0;             // the story's record, as the notes name it
    qint64 stored = 0;              // the story's stored characters taken so far (those that could not be read
                                    // counted where they stood)
    qint64 lengthsAt = 0;           // the stored characters the text lengths read so far account for
    QList<Gap> gaps;                // what could not be read, in the order met
    // Stretches of the stored characters (start, length; -1: to the end) whose
    // object is not known (its length or its anchor could not be read): no
    // object takes them, so that every object after them takes its own text.
    QList<QPair<qint64, qint64>> orphans;
    bool objectsLost = false;       // a record of the anchored objects could not be read
    QSet<quint32> lost;             // the chains' records that could not be read
    QHash<quint32, quint32> lastCell; // per table, the stored index of its last cell length read
    bool lengthsGap = false;        // a stretch of lengths was lost since the last one read
    int unheld = 0;                 // records of its chains met that no block-info entry names
};

StoryContext g_story;

// A note on a story that names its frame, waiting for the place in the
// rebuilt document (DocumentRebuild::PlaceStoryNotes).
struct PendingPlace {
    QString note;          // the note's sentence as made
    QString named;         // its words that name the story's frame
    QString frame;         // the story's frame
    qint64 character = -1; // the rebuilt character before the gap (-1: the frame itself)
    // A gap in the texts of table cells: the tables (their objects' records)
    // and cells whose rows are asked for instead, when both tables were
    // rebuilt; `tables` names them where the note names no cell.
    quint32 table = 0;
    qint64 firstCell = 0;
    quint32 lastTable = 0;
    qint64 lastCell = -1;
    QString tables;
    bool inCell = false; // `named` names the cell, not the story's frame
};
QList<PendingPlace> g_pendingPlaces;
int g_reading = 0;       // ReadTextBlock calls under way
QList<quint32> g_nestedStories; // the records of the nested stories under way, outermost first
// The letters of the document's text read so far, per script
// (RawRecoveryText::letterScripts): the writing a run's letters are judged by.
QHash<int, int> g_writing;

struct Reading {
    Reading() { ++g_reading; }
    ~Reading() { --g_reading; }
};

qint32 clampCount(qint64 v)
{
    return qint32(qBound<qint64>(0, v, kMaxCount));
}

using Holes = QList<QPair<qint64, qint64>>; // spans of a payload that hold none of its bytes (-1: to the end)

// One payload in memory, numbers in the document's byte order.
struct Payload : ByteReader {
    quint32 length = 0; // the payload length the record states
    qint64 start = 0;   // device position of its first byte
    Holes holes;        // what of it could not be read

    // Whether the bytes from `from` up to `to` were read.
    bool readable(qint64 from, qint64 to) const
    {
        return from >= 0 && to <= bytes().size() && to >= from && !inHole(from, to);
    }
    // Whether some of them lie where the record could not be read.
    bool inHole(qint64 from, qint64 to) const
    {
        for (const auto &hole : holes) {
            if (to > hole.first && (hole.second < 0 || from < hole.first + hole.second))
                return true;
        }
        return false;
    }
    // The first byte from `from` up to `to` that could not be read (`to`
    // when all of them were).
    qint64 firstUnread(qint64 from, qint64 to) const
    {
        qint64 first = to;
        for (const auto &hole : holes) {
            if (to > hole.first && (hole.second < 0 || from < hole.first + hole.second))
                first = qMin(first, qMax(from, hole.first));
        }
        return first;
    }
};

// What one record of a chain gave when it was scanned.
struct Link {
    bool read = false;      // the record could be read: its content began with a story record
    Kind kind = Kind::Text; // the chain it goes on: the text, the anchored objects or the lengths
    bool words = false;     // the words after the chain's entries could be read
    quint32 characters = 0; // what they say the record covers
    quint32 next = 0;       // and the record after it (0: the chain ends)
    quint32 list = 0;       // the list record the record names
    bool cut = false;       // part of what it holds could not be read
    qint64 added = 0;       // the stored characters it gave the story (text)
    qint64 lostAt = -1;     // where the first of them that could not be read stands (text)
    qint64 lostCharacters = 0; // how many of them could not be read (text)
    qint64 afterStart = 0;  // the anchors' count before it (anchored objects)
};

// A stretch of the stored characters whose object is not known. The
// stretches come in the order of the lengths, each after the one before: one
// that begins where the last ends lengthens it.
void addOrphan(qint64 at, qint64 length)
{
    if (length == 0)
        return;
    QList<QPair<qint64, qint64>> &orphans = g_story.orphans;
    if (!orphans.isEmpty() && orphans.last().second >= 0 && orphans.last().first + orphans.last().second == at) {
        orphans.last().second = length < 0 ? -1 : orphans.last().second + length;
        return;
    }
    orphans.append({at, length});
}

// The texts of the story's objects, as the divider hands them out, without
// the stretches no object is known for.
QString withoutOrphans(const QString &chars, qint64 at)
{
    if (g_story.orphans.isEmpty())
        return chars;
    QString kept;
    kept.reserve(chars.size());
    qint64 from = 0;
    const qint64 end = chars.size();
    for (const auto &span : qAsConst(g_story.orphans)) {
        const qint64 first = qBound<qint64>(from, span.first - at, end);
        const qint64 last = span.second < 0 ? end : qBound<qint64>(first, span.first + span.second - at, end);
        kept += chars.mid(int(from), int(first - from));
        from = qMax(from, last);
    }
    kept += chars.mid(int(from));
    return kept;
}

// One part's characters: what the main text still misses goes to it, the
// rest is object text.
void addCharacters(DocumentRebuild &r, const QString &decoded)
{
    const qint64 start = g_story.stored;
    g_story.stored += decoded.size();
    const QHash<int, int> scripts = RawRecoveryText::letterScripts(decoded);
    for (auto s = scripts.cbegin(); s != scripts.cend(); ++s)
        g_writing[s.key()] += s.value();
    int main = decoded.size();
    if (g_story.lengthsKnown)
        main = int(qBound<qint64>(0, qint64(TotalTextLen) - TotalReadLen, decoded.size()));
    if (main > 0) {
        // Kept as stored: the writer makes the rebuilt text and maps every
        // stored position into it (reader/StoryText.h).
        TotalTextString += decoded.left(main);
        TotalReadLen = clampCount(qint64(TotalReadLen) + main);
    }
    if (main < decoded.size()) {
        const QString objects = withoutOrphans(decoded.mid(main), start + main);
        if (!objects.isEmpty()) {
            bObjectRelatedTxt = true;
            g_story.divider.give(r.anchoredObjects, objects);
            bObjectRelatedTxt = false;
        }
    }
}

// What the records of the run's stories that could not be read claimed to
// have held, per record: together they claim no more than the document
// holds bytes, however many stories name lost records. A record read again
// (a story read twice) claims again what it claimed before. Of those claims,
// the ones of records no block-info entry names, which share the bytes no
// record accounts for.
QHash<quint32, qint64> g_lossClaims;
qint64 g_lossClaimed = 0;
qint64 g_unheldClaimed = 0;
struct Unaccounted {
    const DocumentRebuild *built = nullptr; // the run it was counted for
    qint64 fileSize = -1;
    qint64 bytes = 0;
};
Unaccounted g_unaccounted;

bool heldRecord(DocumentRebuild &r, quint32 id);

// The most characters a record of the story's chains can have covered that
// could not be read: never more than the document holds bytes (less what the
// story stores and what the run's other lost records claimed), for a text
// record no more than its stored pieces hold, and for a record no block-info
// entry names no more than the bytes no record accounts for (less what the
// run's other such records claimed). A record no entry names that says it
// held more than the whole document is not believed: -1 (not known).
qint64 boundedLoss(DocumentRebuild &r, quint32 record, qint64 characters, Kind kind)
{
    if (characters <= 0)
        return characters;
    const qint64 claimed = g_lossClaims.value(record);
    qint64 bound = qMax<qint64>(0, qMin<qint64>(FileSize - g_story.stored, FileSize - (g_lossClaimed - claimed)));
    const QVector<BlockInfo> pieces = kind == Kind::Text ? BlockAccess::piecesOfRecord(r.blockInfoTable, record)
                                                         : QVector<BlockInfo>();
    const bool held = !pieces.isEmpty() || heldRecord(r, record);
    if (!pieces.isEmpty()) {
        qint64 bytes = 0;
        for (const BlockInfo &piece : pieces)
            bytes += piece.length;
        bound = qMin(bound, bytes);
    }
    if (!held) {
        if (characters > FileSize)
            return -1;
        if (g_unaccounted.built != &r || g_unaccounted.fileSize != FileSize)
            g_unaccounted = {&r, FileSize, StoryDamage::unaccountedBytes(r)};
        bound = qMin(bound, qMax<qint64>(0, g_unaccounted.bytes - (g_unheldClaimed - claimed)));
    }
    const qint64 claim = qMin(characters, bound);
    if (claim > claimed) {
        g_lossClaimed += claim - claimed;
        g_unheldClaimed += held ? 0 : claim - claimed;
        g_lossClaims.insert(record, claim);
    }
    return claim;
}

qint64 listedCharacters(DocumentRebuild &r, quint32 id, quint32 named, Kind kind, int *index, int *count);

// The characters record `record` of a chain holds, as the words after its
// entries say (`said`): a damaged record's word is believed no further than
// the record's pieces can hold; past that, the chain's list `list` says it,
// where what it says fits.
qint64 heldCharacters(DocumentRebuild &r, quint32 record, quint32 list, qint64 said, Kind kind)
{
    const qint64 most = boundedLoss(r, record, said, kind);
    if (most >= said)
        return said;
    const qint64 listed = listedCharacters(r, record, list, kind, nullptr, nullptr);
    return listed >= 0 && listed <= most ? listed : most;
}

// Stored characters of the text that could not be read, kept in their
// places: they count in every position that follows them (runs, anchors,
// links, cells), and the rebuilt text leaves them out but for one space
// where the two sides would join into one word (StoryText::Unread), so that
// nothing that was not in the document is written into it.
void padText(DocumentRebuild &r, qint64 n)
{
    if (n > 0)
        addCharacters(r, QString(int(qMin<qint64>(n, kMaxCount)), QChar(StoryText::Unread)));
}

class StoryScan {
public:
    StoryScan(DocumentRebuild &reader, bool lengthsContinuation, quint32 record, Holes holes = {})
        : r(reader), m_lengthsContinuation(lengthsContinuation), m_record(record), m_holes(std::move(holes))
    {
    }

    // Scans the payload of `length` bytes at the device position, of which
    // only the first `available` are the record's (the rest could not be
    // read). Returns what the record gave its chain.
    Link scan(quint32 length, qint64 available);

private:
    qint64 storyText(const Payload &p, qint64 o);
    qint64 anchoredObjects(const Payload &p, qint64 o);
    qint64 textLengths(const Payload &p, qint64 o);
    qint64 frameRef(const Payload &p, qint64 o);
    qint64 runs(const Payload &p, qint64 o, quint32 tag);
    void noteDamagedRuns(const TextRuns::Damage &damage);
    bool wholePart(const Payload &p, qint64 pos, qint64 end);
    bool resync(const Payload &p, qint64 &pos, int maxParts);
    bool resyncWritten(const Payload &p, qint64 &pos, int maxParts, qint64 payloadWords);
    void readDamagedPart(const Payload &p, qint64 runsAt, qint64 runsEnd, qint64 characters);
    void readPastEnd(const Payload &p, qint64 runsAt, qint64 runsEnd, qint64 characters);
    void readTextRuns(const Payload &p, qint64 runsAt, qint64 runsEnd);
    void padPart(qint64 n);
    void readWords(const Payload &p, qint64 pos, bool placeLost, Link &link);
    void anchoredKind(objectapplypos &object, quint32 kind);
    void readAnchoredFrame(objectapplypos &object);
    void readAnchoredGroup(objectapplypos &object, QList<quint32> &lost);
    void readAnchoredTable(objectapplypos &object);

    DocumentRebuild &r;
    bool m_lengthsContinuation;
    quint32 m_record;     // the record being scanned
    Holes m_holes;
    quint32 m_next = 0;   // continuation of the text or the anchored objects
    bool m_ended = false; // a handler ended the scan
    Link m_text, m_objects, m_lengths;
    bool m_textMet = false, m_objectsMet = false, m_lengthsMet = false;
    Kind m_endedBy = Kind::Text;
};

Link followContinuation(DocumentRebuild &r, quint32 id, bool lengthsContinuation);
void walkChain(DocumentRebuild &r, quint32 record, Link link);
void walkLengths(DocumentRebuild &r, quint32 record, Link link);

// The spans of a joined copy that hold nothing of its record, as seen from
// a payload that starts at `start` of it.
Holes holesFrom(const Holes &spans, qint64 start)
{
    Holes out;
    for (const auto &span : spans) {
        const qint64 from = span.first - start;
        if (span.second < 0) {
            out.append({qMax<qint64>(from, 0), -1});
            continue;
        }
        const qint64 to = from + span.second;
        if (to > 0)
            out.append({qMax<qint64>(from, 0), to - qMax<qint64>(from, 0)});
    }
    return out;
}

// The end of the stretch of the payload that could not be read from `at` on.
qint64 holeEnd(const Holes &holes, qint64 at, qint64 size)
{
    bool moved = true;
    while (moved && at < size) {
        moved = false;
        for (const auto &hole : holes) {
            if (at >= hole.first && (hole.second < 0 || at < hole.first + hole.second)) {
                at = hole.second < 0 ? size : hole.first + hole.second;
                moved = true;
            }
        }
    }
    return at;
}

// Text lost before `found` (a stretch of record `record` that could not be
// read) and what was found after it: the characters the record says it holds
// place the text found, the lost ones keep their places before it. The word
// that says so lies in the damaged record too (heldCharacters).
void keepFound(DocumentRebuild &r, quint32 record, Link &link, const StoryResync::Found &found, qint64 held)
{
    const qint64 lost =
        qMax<qint64>(0, heldCharacters(r, record, link.list, held, Kind::Text) - link.added - found.text.size());
    if (lost > 0) {
        if (link.lostAt < 0)
            link.lostAt = g_story.stored;
        link.lostCharacters += lost;
        link.added += lost;
        padText(r, lost);
    }
    link.added += found.text.size();
    addCharacters(r, found.text);
    link.cut = true;
}

// A text record whose start could not be read, its content of `length`
// bytes at `start` of the input: the parts after what was lost, found by what
// they hold, go into the story with the characters lost before them kept in
// their places (as many as the record says it holds, less those found), and
// the words after them say where the chain goes on. A link that was not read
// when nothing could be found.
Link textAfterLostStart(DocumentRebuild &r, quint32 id, qint64 start, qint64 length, const Holes &holes)
{
    Link link;
    if (!r.device || length <= 0 || bProsStop)
        return link;
    r.device->seek(start);
    const QByteArray bytes = r.device->read(qMin<qint64>(length, qMax<qint64>(0, FileSize)));
    Payload p;
    p.setBytes(bytes);
    p.holes = holes;
    const qint64 from = holeEnd(holes, 0, bytes.size());
    const StoryResync::Found found = StoryResync::textAfter(bytes, from, bytes.size(), bBigEndian, 0xFFFF);
    if (!found.found || !p.readable(found.wordsAt, found.wordsAt + 12) || found.text.isEmpty())
        return link;
    link.kind = Kind::Text;
    link.read = true;
    link.words = true;
    link.characters = p.u32(found.wordsAt);
    link.next = p.u32(found.wordsAt + 8);
    link.list = StoryChains::listHolding(r, id, 0, Kind::Text).record;
    bTextBlock = true;
    keepFound(r, id, link, found, qint64(link.characters));
    return link;
}

// The words that close text record `id` of a chain, as its list gives
// them: the characters the list gives the record, the record before it and
// the one after it. Empty when no list names it.
QByteArray closingWords(DocumentRebuild &r, quint32 id)
{
    const StoryChains::List list = StoryChains::listHolding(r, id, 0, Kind::Text);
    const int at = list.indexOf(id);
    if (at < 0)
        return QByteArray();
    QByteArray words(12, '\0');
    const auto put = [&](int pos, quint32 v) {
        if (bBigEndian)
            qToBigEndian(v, words.data() + pos);
        else
            qToLittleEndian(v, words.data() + pos);
    };
    put(0, list.entries.at(at).characters);
    put(4, at > 0 ? list.entries.at(at - 1).id : 0);
    put(8, at + 1 < list.entries.size() ? list.entries.at(at + 1).id : 0);
    return words;
}

// The ends of cut text records among the blocks no block-info entry claims,
// found in one pass over the data pages for every record the text lists
// name: per closing words, the blocks that end with them (a block that ends
// so for two records counts for each).
struct CutRecordEnds {
    struct Block {
        int count = 0;     // the blocks that end with the words
        qint64 page = 0;   // the first one's page (its device position)
        int at = 0;        // where its content begins on the page
        int length = 0;    // its content up to the end of the words
    };
    const DocumentRebuild *built = nullptr; // the run it was built for
    qint64 fileSize = -1;
    QHash<QByteArray, Block> ends; // per closing words
};
CutRecordEnds g_cutRecordEnds;

void findCutRecordEnds(DocumentRebuild &r)
{
    CutRecordEnds &index = g_cutRecordEnds;
    index = CutRecordEnds();
    index.built = &r;
    index.fileSize = FileSize;
    for (const quint32 id : StoryChains::listedRecords(r, Kind::Text)) {
        const QByteArray words = closingWords(r, id);
        if (!words.isEmpty())
            index.ends.insert(words, CutRecordEnds::Block());
    }
    if (index.ends.isEmpty())
        return;
    QSet<quint64> claimed;
    for (const BlockInfo &info : qAsConst(r.blockInfoTable))
        claimed.insert((quint64(info.pageKey) << 16) | info.slot);
    QSet<QByteArray> met; // the words one block ends with
    for (const PageTypeInfo &page : qAsConst(r.dataPages)) {
        if (bProsStop)
            break;
        const qint64 base = BlockAccess::pageStart(quint32(page.pageNumber));
        const ByteReader bytes = BlockAccess::pageBytesAt(r.device, base, BlockAccess::kPageSize);
        for (int slot = 1; slot <= BlockAccess::kMaxSlot; ++slot) {
            const quint32 offset = bytes.u32(BlockAccess::kSlotTableTop - 4 * slot);
            // A block may begin the page (offset 0): its slot id and its
            // words tell it from a slot that is not used.
            if (offset + 16 > quint32(BlockAccess::kTrailerOffset)
                || claimed.contains((quint64(page.key) << 16) | quint32(slot)))
                continue;
            const quint16 length = bytes.u16(offset);
            if (bytes.u16(offset + 2) != slot || length < 16 || offset + length > quint32(BlockAccess::kTrailerOffset))
                continue;
            // The words end the content, or lie a few bytes of padding
            // before its end: the last place they stand is the one taken.
            const int size = length - 4;
            const char *content = bytes.bytes().constData() + offset + 4;
            met.clear();
            for (int w = size - 12; w >= 0 && w + 12 >= size - 16; --w) {
                const QByteArray words = QByteArray::fromRawData(content + w, 12);
                const auto end = index.ends.find(words);
                if (end == index.ends.end() || met.contains(end.key()))
                    continue;
                met.insert(end.key());
                if (++end->count == 1) {
                    end->page = base;
                    end->at = int(offset) + 4;
                    end->length = w + 12;
                }
            }
        }
    }
}

// The rest of text record `id` whose chain of split pieces was cut (a piece
// on a page that is gone named where the record goes on): the piece that
// ends the record is found among the blocks no block-info entry claims by
// what it ends with, the words that close every text record of a chain (the
// characters the chain's list gives the record, the record before it and
// the one after it). Its content up to the end of those words; empty when
// no block, or more than one, ends so. The blocks are looked through once
// a run, for every record the lists name.
QByteArray restOfCutRecord(DocumentRebuild &r, quint32 id)
{
    if (!r.device)
        return QByteArray();
    const QByteArray words = closingWords(r, id);
    if (words.isEmpty())
        return QByteArray();
    if (g_cutRecordEnds.built != &r || g_cutRecordEnds.fileSize != FileSize)
        findCutRecordEnds(r);
    const CutRecordEnds::Block end = g_cutRecordEnds.ends.value(words);
    if (end.count != 1 || bProsStop)
        return QByteArray();
    return BlockAccess::pageBytesAt(r.device, end.page, BlockAccess::kPageSize).bytes().mid(end.at, end.length);
}

// Reads record `id` and, when its content begins with a story record,
// scans that payload as part of the story being read. Every record is
// followed once per story, and no more records than the document holds.
Link followContinuation(DocumentRebuild &r, quint32 id, bool lengthsContinuation)
{
    Link link;
    // (Records no block-info entry names are followed too, as gaps: they
    // do not count against what the document holds.)
    if (id == 0 || bProsStop || g_story.followed.contains(id)
        || g_story.followed.size() - g_story.unheld > r.blockInfoTable.size())
        return link;
    g_story.followed.insert(id);
    // The content's story record; what of it could not be read (its block
    // cut short, or pieces that are gone) is scanned as a hole.
    auto scanContent = [&](qint64 start, qint64 length, const Holes &holes) {
        if (length < 8 || !r.device)
            return;
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(r.device, start);
        bool headerRead = true;
        for (const auto &hole : holes)
            headerRead = headerRead && !(hole.first < 8 && (hole.second < 0 || hole.first + hole.second > 0));
        if (!headerRead) {
            // The story record's start is gone (the record's first page):
            // its text after what was lost is still found by what it holds.
            link = textAfterLostStart(r, id, start, length, holes);
            return;
        }
        if (header.tag != TagStory || header.size < 4 || qint64(header.size) >= FileSize)
            return;
        r.device->seek(start + 8);
        link = StoryScan(r, lengthsContinuation, id, holesFrom(holes, 8)).scan(header.size, length - 8);
    };
    // Content joined in a file of the run's own, scanned with the spans
    // that hold none of the record's bytes as holes.
    auto scanJoined = [&](const QString &path, const QList<BlockAccess::ContentSpan> &spans) {
        Holes holes;
        for (const BlockAccess::ContentSpan &span : spans)
            holes.append({span.position, span.length});
        InputGuard joined(r, InputGuard::JoinedFile{path});
        if (joined.opened())
            scanContent(0, r.device->size(), holes);
    };
    InputGuard::readFromDocument(r, [&] {
        bIdPresent = r.ReadNextBlockInfo(qint32(id));
        if (bIdPresent) {
            const quint16 length = blockinfo.length;
            const bool slotted = r.ReadDataBlocks();
            bSucess = slotted;
            if (!slotted && !(length > BlockAccess::kMaxSlottedLength && length <= BlockAccess::kMaxWholePageLength)) {
                // Its page is gone. A text record split over two pages
                // keeps its end where the piece on the lost page named it:
                // that block, found by the words that close the record, is
                // read after a stretch as long as the entry leaves for it.
                if (r.RecordClass(id) != ClassStory)
                    return;
                const QByteArray rest = restOfCutRecord(r, id);
                const qint64 lostLength = qint64(length) - rest.size();
                if (rest.isEmpty() || lostLength < 0)
                    return;
                const QString path = BlockAccess::tempFilePath(QStringLiteral("/TextTemp"));
                {
                    QFile joined(path);
                    if (!joined.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        return;
                    joined.write(QByteArray(int(lostLength), '\0'));
                    joined.write(rest);
                }
                scanJoined(path, {BlockAccess::ContentSpan{0, lostLength}});
                return;
            }
            QString joinedName;
            IdChains::BlockContent content(r, slotted ? blockinfo.slot : 0, length, QStringLiteral("/TextTemp"),
                                           &joinedName, nullptr, slotted);
            scanContent(content.start(), content.length(), Holes());
        } else if (r.recordPieces.size() >= 2 && !bImageData) {
            QList<BlockAccess::ContentSpan> spans;
            const QString path = BlockAccess::tempFilePath(QStringLiteral("/TextTemp"));
            {
                QFile joined(path);
                if (!joined.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    return;
                qint64 listed = 0; // the record's content, as its pieces' entries give it
                for (const BlockInfo &piece : qAsConst(r.recordPieces))
                    listed += piece.length;
                BlockAccess::joinRecordPieces(r, joined, &spans);
                r.recordPieces.clear();
                // A record whose end was lost with a piece of a chain of
                // split pieces (the piece whose page is gone named where the
                // record goes on): the piece that ends the record, found by
                // its words, ends the stretch that was lost, which is as long
                // as the pieces' entries leave for it.
                const qint64 size = joined.size();
                BlockAccess::ContentSpan *last = spans.isEmpty() ? nullptr : &spans.last();
                if (last && (last->length < 0 || last->position + last->length == size)
                    && r.RecordClass(id) == ClassStory) {
                    const QByteArray rest = restOfCutRecord(r, id);
                    const qint64 lostLength =
                        last->length < 0 ? listed - last->position - rest.size() : last->length - rest.size();
                    if (!rest.isEmpty() && lostLength >= 0 && lostLength <= FileSize) {
                        joined.seek(last->position);
                        joined.write(QByteArray(int(lostLength), '\0'));
                        joined.write(rest);
                        last->length = lostLength;
                    }
                }
            }
            scanJoined(path, spans);
        }
    });
    return link;
}

Link StoryScan::scan(quint32 length, qint64 available)
{
    QIODevice *input = r.device;
    Link none;
    none.read = true;
    none.words = true; // nothing to follow
    if (!input || bProsStop || length < 4)
        return none;
    Payload p;
    p.length = length;
    p.start = input->pos();
    p.holes = m_holes;
    const qint64 inDevice = qMax<qint64>(0, input->size() - p.start);
    p.setBytes(input->read(qMin<qint64>(qMin<qint64>(length, inDevice), qMax<qint64>(0, available))));

    qint64 o = 0;
    while (!m_ended && !bProsStop && o <= qint64(length) - 4) {
        // Past the bytes that were read no tag can be read: a record that
        // claims far more than it holds ends here, not a byte at a time at
        // the length it claims (up to the document's size, for every record
        // of a chain).
        if (o + 4 > p.bytes().size())
            break;
        if (!p.readable(o, o + 4)) {
            // What could not be read holds no tags.
            ++o;
            continue;
        }
        quint32 tag = p.u32(o);
        if (o == 0 && tag != TagStoryText && m_record != 0 && LostStoryStructure::nearTag(tag, TagStoryText)
            && r.RecordClass(m_record) == ClassStory) {
            // A text record's payload begins with its text: a tag a bit
            // from the text's there is the text's, damaged.
            LostStoryStructure::noteReadByItsClass(r, m_record, tag, false);
            tag = TagStoryText;
        }
        switch (tag) {
        case TagStoryText:
            o = storyText(p, o);
            break;
        case TagCharacterRuns:
        case TagParagraphRuns:
            if (r.device != input) { // the payload's input is gone
                m_ended = true;
                break;
            }
            o = runs(p, o, tag);
            break;
        case TagAnchoredObjects:
            o = anchoredObjects(p, o);
            break;
        case TagFixed024E:
            o += 23; // the sub-record is 24 bytes
            break;
        case TagFrameRef:
            o = frameRef(p, o);
            break;
        case TagTextLengths:
            o = textLengths(p, o);
            break;
        default:
            break; // not a tag: the scan moves on by one byte
        }
        ++o;
    }
    Link link = none;
    if (m_lengthsContinuation && m_lengthsMet)
        link = m_lengths;
    else if (m_next != 0)
        link = m_endedBy == Kind::Text ? m_text : m_objects;
    else if (m_textMet)
        link = m_text;
    else if (m_objectsMet)
        link = m_objects;
    link.read = true;
    return link;
}

// Characters of a part whose runs could not be read, in their place.
void StoryScan::padPart(qint64 n)
{
    if (n <= 0)
        return;
    if (m_text.lostAt < 0)
        m_text.lostAt = g_story.stored;
    m_text.lostCharacters += n;
    m_text.added += n;
    padText(r, n);
}

// The parts after the stretch of the payload that could not be read, from
// the part at `pos` whose length lies in it: found again, read, and `pos`
// left at the words after them. False when none could be found.
bool StoryScan::resync(const Payload &p, qint64 &pos, int maxParts)
{
    const qint64 from = holeEnd(p.holes, pos, p.bytes().size());
    const StoryResync::Found found = StoryResync::textAfter(p.bytes(), from, p.bytes().size(), bBigEndian, maxParts);
    if (!found.found || !p.readable(found.wordsAt, found.wordsAt + 12))
        return false;
    keepFound(r, m_record, m_text, found, qint64(p.u32(found.wordsAt)));
    pos = found.wordsAt;
    return true;
}

// Bytes of a part written over, as a gap of the story: the characters they
// held (-1 where nothing tells: the count the record gives could not be
// believed, or says none) and the bytes left out.
void noteWrittenGap(quint32 record, qint64 at, qint64 characters, qint64 bytes)
{
    Gap gap;
    gap.kind = Kind::Text;
    gap.record = record;
    gap.at = at;
    gap.characters = characters;
    gap.partly = true;
    gap.writtenBytes = bytes;
    g_story.gaps.append(gap);
}

// Text runs written over (their bytes do not read as text): the characters
// they held keep their places unread, and the note names them with the
// bytes left out.
void noteWritten(Link &link, quint32 record, qint64 at, qint64 characters, qint64 bytes)
{
    link.added += qMax<qint64>(0, characters);
    if (characters <= 0)
        return; // what was written over held no character the part lacks
    noteWrittenGap(record, at, characters, bytes);
}

// A part whose runs do not read as text whole: what holds text before and
// after the damage is read, what lies between is named.
void StoryScan::readDamagedPart(const Payload &p, qint64 runsAt, qint64 runsEnd, qint64 characters)
{
    const StoryResync::DamagedRuns d = StoryResync::damagedRuns(p.bytes(), runsAt, runsEnd, bBigEndian, characters);
    m_text.added += d.before.size();
    addCharacters(r, d.before);
    const qint64 at = g_story.stored;
    const qint64 lost = boundedLoss(r, m_record, qMax<qint64>(0, characters - d.before.size() - d.after.size()),
                                    Kind::Text);
    padText(r, lost);
    noteWritten(m_text, m_record, at, lost, d.damagedTo - d.damagedFrom);
    m_text.added += d.after.size();
    addCharacters(r, d.after);
}

// A part whose length reaches past the payload, read whole (its length was
// written over, and most likely what follows it): the runs from its start
// that hold text come back, the rest of the payload is damage, named with
// the characters the part says it lost where they fit in those bytes (not
// known otherwise; the record's list may still tell: settle). Nothing of it
// is read as text unchecked.
void StoryScan::readPastEnd(const Payload &p, qint64 runsAt, qint64 runsEnd, qint64 characters)
{
    const StoryDamage::PastEnd d = StoryDamage::partPastEnd(p.bytes(), runsAt, runsEnd, bBigEndian);
    const qint64 before = m_text.added;
    readTextRuns(p, runsAt, d.textEnd);
    m_text.cut = true;
    if (d.damagedBytes == 0)
        return;
    const qint64 at = g_story.stored;
    const qint64 said = StoryDamage::lostPastEnd(characters, m_text.added - before, d.damagedBytes);
    const qint64 lost = said > 0 ? boundedLoss(r, m_record, said, Kind::Text) : said;
    if (lost >= 0) {
        padText(r, lost);
        noteWritten(m_text, m_record, at, lost, d.damagedBytes);
        return;
    }
    noteWrittenGap(m_record, at, -1, d.damagedBytes);
}

// A part whose runs hold text, run by run: a UTF-16 run whose letters break
// with the document's writing from one of them on (a letter of a script the
// document does not write, inside a word of another: bytes written over
// after the run's header, which still reads) was written over from there.
// Its characters before that letter come back; those from it to the run's
// end keep their places unread and are named.
void StoryScan::readTextRuns(const Payload &p, qint64 runsAt, qint64 runsEnd)
{
    qint64 pos = runsAt;
    while (runsEnd - pos >= 2 && !bProsStop) {
        const qint64 n = qMin<qint64>(qMax<qint64>(0, TextRuns::runBytes(p.bytes(), pos, bBigEndian)), runsEnd - pos - 2);
        QString chars;
        TextRuns::decode(p.bytes(), pos, quint32(2 + n), bBigEndian, TextRuns::Units::Story, chars);
        int cut = -1;
        if (TextRuns::utf16Run(p.bytes(), pos, bBigEndian)) {
            // Judged with the letter before the run, so that a letter that
            // breaks with the writing where the run begins, inside a word the
            // text before it began, is found too.
            const QChar before = TotalTextString.isEmpty() ? QChar() : TotalTextString.back();
            const bool joined = before.isLetter();
            const int judged = RawRecoveryText::writingBreak(joined ? before + chars : chars, g_writing);
            cut = judged < 0 ? -1 : joined ? judged - 1 : judged;
        }
        if (cut < 0) {
            m_text.added += chars.size();
            addCharacters(r, chars);
        } else {
            m_text.added += cut;
            addCharacters(r, chars.left(cut));
            const qint64 at = g_story.stored;
            const qint64 lost = chars.size() - cut;
            padText(r, lost);
            noteWritten(m_text, m_record, at, lost, n - 2 * qint64(cut));
        }
        pos += 2 + n;
    }
}

// A part whose length was written over (it reaches past what the record
// holds): the runs after its header that hold text are read, the parts
// after the damage are found again by what they hold (or, where none is
// whole, the words that close the payload at `payloadWords` end the
// damage), and what lies between is named. False when neither could be
// found.
bool StoryScan::resyncWritten(const Payload &p, qint64 &pos, int maxParts, qint64 payloadWords)
{
    const qint64 end = p.bytes().size();
    const qint64 runsAt = qMin<qint64>(pos + 8, end);
    const qint64 damagedFrom = TextRuns::textRunsEnd(p.bytes(), runsAt, end, bBigEndian);
    StoryResync::Found found = StoryResync::textAfter(p.bytes(), damagedFrom, end, bBigEndian, maxParts, true);
    // Words name the records before and after theirs in the chain: none, or
    // text records.
    const auto chainRecord = [&](quint32 id) { return id == 0 || r.RecordClass(id) == ClassStory; };
    if (!found.found && payloadWords >= damagedFrom && payloadWords + 12 <= end
        && chainRecord(p.u32(payloadWords + 4)) && chainRecord(p.u32(payloadWords + 8))) {
        // No whole part after the damage (the parts after it were written
        // over too): the words after the parts close the payload (the text
        // is its last record), so all that lies before them is this part's
        // damage, but for the runs that hold text from a header on up to
        // the words.
        const StoryResync::DamagedRuns tail =
            StoryResync::damagedRuns(p.bytes(), damagedFrom, payloadWords, bBigEndian, -1);
        found.found = true;
        found.wordsAt = payloadWords;
        found.text = tail.damagedFrom == payloadWords ? tail.before : tail.after;
        found.keptFrom = tail.damagedFrom == payloadWords ? damagedFrom : tail.damagedTo;
    }
    if (!found.found || !p.readable(found.wordsAt, found.wordsAt + 12))
        return false;
    QString before;
    TextRuns::decode(p.bytes(), runsAt, quint32(damagedFrom - runsAt), bBigEndian, TextRuns::Units::Story, before);
    m_text.added += before.size();
    addCharacters(r, before);
    const qint64 at = g_story.stored;
    // What the record says it holds; a record that does not say (a story of
    // one record) holds what its main text still lacks.
    const qint64 held = heldCharacters(r, m_record, m_text.list, qint64(p.u32(found.wordsAt)), Kind::Text);
    const qint64 lacking = held > 0 ? held - m_text.added - found.text.size()
        : g_story.lengthsKnown ? qint64(TotalTextLen) - g_story.stored - found.text.size()
                               : 0;
    const qint64 lost = boundedLoss(r, m_record, qMax<qint64>(0, lacking), Kind::Text);
    padText(r, lost);
    const qint64 writtenBytes = qMax<qint64>(0, found.keptFrom - damagedFrom);
    if (lost <= 0 && writtenBytes > 0 && held <= 0 && !g_story.lengthsKnown)
        noteWrittenGap(m_record, at, -1, writtenBytes);
    else
        noteWritten(m_text, m_record, at, lost, writtenBytes);
    m_text.added += found.text.size();
    addCharacters(r, found.text);
    pos = found.wordsAt;
    return true;
}

// The words after a chain's entries, at `pos` (unless the entries' place is
// lost): the characters the record covers, the record before it and the one
// it goes on in, which ends the scan.
void StoryScan::readWords(const Payload &p, qint64 pos, bool placeLost, Link &link)
{
    link.words = !placeLost && p.readable(pos, pos + 12);
    link.cut = link.cut || !link.words;
    if (link.words) {
        link.characters = p.u32(pos);
        link.next = p.u32(pos + 8);
    }
    if (link.next != 0) {
        m_next = link.next;
        m_endedBy = link.kind;
        m_ended = true;
    }
}

qint64 StoryScan::storyText(const Payload &p, qint64 o)
{
    bTextBlock = true;
    m_textMet = true;
    Link &link = m_text;
    link.kind = Kind::Text;
    link.list = p.u32(o + 4);
    quint32 parts = p.u16(o + 8);
    qint64 pos = o + 10;
    // The count and the parts' own lengths place everything after them: once
    // one of them could not be read, nothing after it can be placed.
    bool placeLost = !p.readable(o, o + 10);
    if (placeLost)
        parts = 0;
    TextRuns::Damage damage;
    // A count of 0 parts before bytes that read as a whole part is a damaged
    // count: the parts are read while whole ones follow, and the notes say so.
    const qint64 end = p.bytes().size();
    const bool countDamaged = !placeLost && parts == 0 && wholePart(p, pos, end);
    if (countDamaged)
        parts = 0xFFFF;
    quint32 read = 0;
    for (quint32 k = 0; k < parts && !bProsStop; ++k) {
        if (countDamaged && !wholePart(p, pos, end))
            break;
        if (!p.readable(pos, pos + 8)) {
            // A part that lies where the payload could not be read, or past
            // what of it there is. After a stretch that could not be read the
            // parts that follow it are found again by what they hold.
            placeLost = !countDamaged;
            if (placeLost && p.inHole(pos, pos + 8) && resync(p, pos, int(qMin<quint32>(parts - read, 0xFFFF))))
                placeLost = false;
            break;
        }
        ++read;
        const quint32 partLength = p.u32(pos); // counts what follows it
        const quint32 runBytes = partLength >= 4 ? partLength - 4 : 0;
        // In a payload read whole, a part that reaches into the words after
        // the parts (or past them) had its length written over.
        if (!countDamaged && p.holes.isEmpty() && p.bytes().size() >= qint64(p.length)
            && (partLength < 4 || pos + 8 + qint64(runBytes) + 12 > p.bytes().size())
            && resyncWritten(p, pos, int(qMin<quint32>(parts - read, 0xFFFF)), qint64(p.length) - 12)) {
            placeLost = false;
            break;
        }
        // A part that claims more than the payload holds is read as far as
        // it goes.
        if (!p.inHole(pos + 8, pos + 8 + qint64(runBytes))) {
            const qint64 runsAt = pos + 8;
            const qint64 runsEnd = qMin<qint64>(runsAt + qint64(runBytes), p.bytes().size());
            const qint64 characters = p.u32(pos + 4);
            QString decoded;
            TextRuns::Damage partDamage;
            TextRuns::decode(p.bytes(), runsAt, runBytes, bBigEndian, TextRuns::Units::Story, decoded, &partDamage);
            // Runs that fill their part and hold text are the part's text
            // (its count may be what was damaged); so are runs a damaged
            // header type was repaired in, where they give the part's count.
            // Anything else was written over.
            const bool text = TextRuns::fillsWithText(p.bytes(), runsAt, runsEnd, bBigEndian);
            const bool repaired = partDamage.repairedRuns > 0 && partDamage.unreadableRuns == 0
                && decoded.size() == characters;
            // A part the payload does not hold whole is read as far as it
            // goes.
            const bool inPayload = runsAt + qint64(runBytes) <= p.bytes().size();
            if (text && inPayload) {
                readTextRuns(p, runsAt, runsEnd);
            } else if (!inPayload && p.bytes().size() >= qint64(p.length)) {
                // The payload is whole: the part's length was written over.
                readPastEnd(p, runsAt, runsEnd, characters);
            } else if (text || repaired || !inPayload) {
                damage.unreadableRuns += inPayload ? 0 : partDamage.unreadableRuns;
                damage.repairedRuns += partDamage.repairedRuns;
                link.added += decoded.size();
                addCharacters(r, decoded);
            } else {
                readDamagedPart(p, runsAt, runsEnd, characters);
            }
        } else {
            // Its runs reach into a stretch that could not be read: the
            // runs before that stretch come back, and so does the end of
            // the part after it where its runs can be told apart; only the
            // characters in between keep their places unread (a character
            // takes at least one of its bytes, and the part lies in its
            // record).
            const qint64 runsAt = pos + 8;
            const qint64 runsEnd = qMin<qint64>(runsAt + qint64(runBytes), p.bytes().size());
            const qint64 lostFrom = p.firstUnread(runsAt, runsEnd);
            const QString before = StoryResync::runsBefore(p.bytes(), runsAt, lostFrom, bBigEndian);
            const qint64 lostTo = holeEnd(p.holes, lostFrom, p.bytes().size());
            QString after;
            if (lostTo < runsEnd && runsAt + qint64(runBytes) <= p.bytes().size() && !p.inHole(lostTo, runsEnd))
                StoryResync::partEnd(p.bytes(), lostTo, runsEnd, bBigEndian, after);
            const qint64 characters =
                qMin<qint64>(qMin<qint64>(p.u32(pos + 4), runBytes), qMax<qint64>(0, p.length - pos - 8));
            link.added += before.size();
            addCharacters(r, before);
            padPart(boundedLoss(r, m_record, qMax<qint64>(0, characters - before.size() - after.size()), Kind::Text));
            link.added += after.size();
            addCharacters(r, after);
            link.cut = true;
        }
        pos += 8 + qint64(runBytes);
    }
    noteDamagedRuns(damage);
    if (countDamaged)
        r.repairNotes.add(RepairNote::changed("story").withRecord(g_story.record).withAmount(read).withText(
            QStringLiteral("The text of the story (record %1) is damaged: its count of text parts "
                                        "reads 0; %2 read from what follows it.")
                             .arg(QString::number(g_story.record), counted(read, "part was", "parts were"))));
    if (!g_story.lengthsKnown)
        TotalTextLen = TotalReadLen;
    // After the parts: the characters the record holds, the record before it
    // and the record the text continues in, all inside the payload.
    readWords(p, pos, placeLost, link);
    return qMin<qint64>(pos + 12, p.length) - 1;
}

// Whether the bytes at `pos` (before `end`) hold one whole text part.
bool StoryScan::wholePart(const Payload &p, qint64 pos, qint64 end)
{
    return StoryResync::wholePartAt(p.bytes(), pos, end, bBigEndian);
}

// Text runs with a damaged type byte: those read as the run type that fits
// their part may hold a wrong character at most; after one that nothing
// explains the text may be lost.
void StoryScan::noteDamagedRuns(const TextRuns::Damage &damage)
{
    const quint32 id = g_story.record;
    if (damage.repairedRuns > 0)
        r.repairNotes.add(RepairNote::changed("story").withRecord(id).withAmount(damage.repairedRuns).withText(
            QStringLiteral("The text of the story (record %1) is damaged: %2 of an unknown type %3 read "
                                        "as the run that fits its part.")
                             .arg(QString::number(id), counted(damage.repairedRuns, "text run", "text runs"),
                                  QLatin1String(damage.repairedRuns == 1 ? "was" : "were"))));
    if (damage.unreadableRuns > 0)
        r.repairNotes.add(RepairNote::lost("story").withRecord(id).withAmount(damage.unreadableRuns).withText(
            QStringLiteral("The text of the story (record %1) is damaged: %2 could not be read; the "
                                        "text after %3 may be lost.")
                             .arg(QString::number(id), counted(damage.unreadableRuns, "text run", "text runs"),
                                  QLatin1String(damage.unreadableRuns == 1 ? "it" : "them"))));
}

qint64 StoryScan::runs(const Payload &p, qint64 o, quint32 tag)
{
    r.RefreshFormatingVariable();
    r.device->seek(p.start + o + 4); // the run readers start just after the tag
    qint64 reached;
    if (tag == TagCharacterRuns) {
        StartPosition = 0;
        reached = r.ReadCharacterFormating(quint32(o), p.length);
    } else {
        reached = r.ReadParagraphFormatingInfo(quint32(o), p.length);
    }
    // A list that could not be read is not searched for tags inside it.
    if (reached <= o)
        m_ended = true;
    return reached;
}
qint64 StoryScan::anchoredObjects(const Payload &p, qint64 o)
{
    m_objectsMet = true;
    Link &link = m_objects;
    link.kind = Kind::Objects;
    link.list = p.u32(o + 4);
    link.afterStart = TotalAfterLen;
    bool placeLost = !p.readable(o, o + 10);
    const quint16 entries = placeLost ? 0 : p.u16(o + 8);
    qint64 pos = o + 10;
    qint64 after = TotalAfterLen;
    for (quint16 k = 0; k < entries && !bProsStop; ++k) {
        if (!p.readable(pos, pos + 4)) {
            // Entries are as long as they say: after one that could not be
            // read, no other can be placed.
            placeLost = pos + 4 <= p.bytes().size() || !p.holes.isEmpty();
            break;
        }
        const quint32 size = p.u32(pos);
        pos += 4;
        if (qint64(size) > p.bytes().size() - pos)
            break;
        if (!p.readable(pos, pos + qint64(size))) {
            placeLost = true;
            break;
        }
        // Text runs and objects alternate, but two objects may stand side by
        // side with no run between them: each object is one character of the
        // text, counted where it stands.
        if (size >= 4 && size <= 6) {
            after += qint64(p.u32(pos));
            TotalAfterLen = clampCount(after);
        } else if (size == 14) {
            objectapplypos object;
            object.objectId = p.u32(pos + 10);
            anchoredKind(object, p.u32(pos + 6));
            object.textPosition = quint32(TotalAfterLen);
            r.anchoredObjects.append(object);
            after = qint64(TotalAfterLen) + 1;
            TotalAfterLen = clampCount(after);
        }
        pos += size;
    }
    readWords(p, pos, placeLost, link);
    return qMin<qint64>(pos + 12, p.length) - 1;
}

void StoryScan::anchoredKind(objectapplypos &object, quint32 kind)
{
    switch (kind) {
    case AnchorNote:
        object.isNote = true;
        break;
    case AnchorFootnote:
        object.isFootnote = true;
        break;
    case AnchorFrame:
        object.isAnchoredFrame = true;
        ++CuntImgMed;
        readAnchoredFrame(object);
        break;
    case AnchorTable:
        object.isTable = true;
        readAnchoredTable(object);
        break;
    case AnchorBookmark:
        object.isBookmark = true;
        if (object.objectId != 0)
            InputGuard::readFromDocument(r, [&] { r.ReadTextAnchor(object); });
        break;
    case AnchorCA64:
        object.isType51812 = true;
        break;
    case AnchorHiddenText:
        object.isHiddenText = true;
        break;
    default:
        break;
    }
}

} // namespace

bool StoryReading::readRecord(DocumentRebuild &r, quint32 id, bool joined)
{
    bool pageMissing = false;
    InputGuard::readFromDocument(r, [&] {
        bIdPresent = r.ReadNextBlockInfo(qint32(id));
        if (bIdPresent) {
            const quint16 length = blockinfo.length;
            bSucess = r.ReadDataBlocks();
            if (bSucess)
                r.ReadInnerBlock(blockinfo.slot, blockinfo.length);
            else if (length > BlockAccess::kMaxSlottedLength && length <= BlockAccess::kMaxWholePageLength && !bImageData)
                r.ReadBlocks(length);
            else
                pageMissing = !bProsStop;
        } else if (joined && r.recordPieces.size() >= 2 && !bImageData) {
            const QString path = r.ReadMultiplePageData();
            InputGuard joinedInput(r, InputGuard::JoinedFile{path});
            if (joinedInput.opened())
                r.ReadBlocks(quint32(r.device->size()));
        }
    });
    return !pageMissing;
}

namespace {

void StoryScan::readAnchoredFrame(objectapplypos &object)
{
    const quint32 count = Count; // the nested reads overwrite it
    // A record of the frame (its own, what it holds, its text frame, its
    // graphic or media) whose data page is gone is named once: the frame
    // comes back without what that record held.
    QList<quint32> lost;
    // The records of its text frame that the record-id table does not list
    // (the table's page that named them could not be read): neither the
    // text frame nor its story can be told without their kinds.
    QList<quint32> unlisted;
    auto read = [&](quint32 id, bool joined) {
        if (!StoryReading::readRecord(r, id, joined) && !lost.contains(id))
            lost << id;
    };
    // The anchor's own record and the records it holds need their kinds
    // too: one the table does not list hides what the frame is.
    auto listed = [&](quint32 id) {
        if (!r.RecordListed(id) && !unlisted.contains(id) && !BlockAccess::piecesOfRecord(r.blockInfoTable, id).isEmpty())
            unlisted << id;
    };
    listed(object.objectId);
    read(object.objectId, false);
    const QList<int> inside = r.imageInBoxIds;
    for (int i = 0; i < inside.size() && !bProsStop; ++i) {
        recId = quint32(inside.at(i));
        listed(recId);
        const int pathsBefore = r.innerPathBounds.size();
        read(recId, false);
        // The frame's size: the path of the object that holds its content.
        if (r.innerPathBounds.size() > pathsBefore) {
            const block2B16coordinate &path = r.innerPathBounds.at(pathsBefore);
            object.frameWidth = (path.x2 - path.x1) * ScriptWriting::PointFactor;
            object.frameHeight = (path.y2 - path.y1) * ScriptWriting::PointFactor;
        }
        if (r.RecordClass(recId) == ClassGroup && !r.innerChildIds.isEmpty())
            readAnchoredGroup(object, lost);
        if (!r.innerChildIds.isEmpty()) {
            recId = r.innerChildIds.first();
            r.innerChildIds.clear();
            // A text frame names its story, or (in later versions) its
            // story names it: the writer writes the story into the frame.
            // Its story is not the page item's, whose references it joined.
            const int refs = r.storyIdLists.size();
            read(recId, true);
            for (int k = refs; k < r.storyIdLists.size() && object.frameStoryId == 0; ++k)
                for (qint32 id : r.storyIdLists.at(k).ids) {
                    if (object.frameStoryId == 0 && r.RecordClass(quint32(id)) == ClassStory)
                        object.frameStoryId = quint32(id);
                    const quint32 ref = quint32(id);
                    if (!r.RecordListed(ref) && !unlisted.contains(ref)
                        && !BlockAccess::piecesOfRecord(r.blockInfoTable, ref).isEmpty())
                        unlisted << ref;
                }
            if (!r.RecordListed(recId) && !unlisted.contains(recId))
                unlisted.prepend(recId);
            while (r.storyIdLists.size() > refs)
                r.storyIdLists.removeLast();
            if (object.frameStoryId != 0 || r.RecordClass(recId) == ClassTextFrame)
                object.textFrameId = recId;
            else
                // A text frame's spline that holds the frame its story
                // names: that child is the frame.
                object.textFrameId = r.StoryFrameAmong(r.innerChildIds);
            r.innerChildIds.clear();
        }
        if (r.placedGraphicIds.isEmpty() && (bVedioFile || bAudioFile) && !r.mediaIds.isEmpty()) {
            object.isInlineMedia = true;
            object.isInlineGraphic = false;
            object.isSound = bAudioFile; // a sound wins when both are set
            object.isMovie = bVedioFile && !bAudioFile;
            const QList<unsigned int> media = r.mediaIds;
            for (unsigned int m : media) {
                recId = m;
                read(recId, true);
            }
        } else if (!r.placedGraphicIds.isEmpty()) {
            object.isInlineGraphic = true;
            object.isInlineMedia = false;
            recId = quint32(r.placedGraphicIds.first());
            read(recId, true);
            r.placedGraphicIds.clear();
            r.mediaIds.clear();
        }
    }
    if (!object.isInlineGraphic && !object.isInlineMedia && object.textFrameId == 0) {
        object.isAnchoredShape = !inside.isEmpty();
        object.shapeFlags = FrameScripts::shapeFlags(pageItemScratch);
        object.isLine = bLine;
    }
    r.imageInBoxIds.clear();
    if (object.textFrameId == 0 && !unlisted.isEmpty() && !bProsStop)
        r.repairNotes.add(RepairNote::lost("anchored frame").withRecord(object.objectId).withAmount(unlisted.size()).withText(
            QStringLiteral("A frame anchored in a story (record %1) on %2 refers to %3 that the "
                                        "document's record table does not list (%4), as the page of the table that "
                                        "named %5 is missing or damaged: its text frame and story could not be "
                                        "read, and what they held is left out.")
                             .arg(object.objectId)
                             .arg(r.spreadInNotes(), counted(unlisted.size(), "record", "records"),
                                  recordIdList(unlisted),
                                  unlisted.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"))));
    if (!lost.isEmpty() && !bProsStop)
        r.repairNotes.add(RepairNote::lost("anchored frame").withRecord(object.objectId).withAmount(lost.size()).withText(
            QStringLiteral("A frame anchored in a story (record %1) on %2 could not be read whole: "
                                        "%3 (%4) that it is made of could not be read, as the page that holds %5 "
                                        "is missing or damaged; what %6 held is left out.")
                             .arg(object.objectId)
                             .arg(r.spreadInNotes(), counted(lost.size(), "record", "records"), recordIdList(lost),
                                  lost.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                                  lost.size() == 1 ? QStringLiteral("it") : QStringLiteral("they"))));
    Count = count;
    bPolygon = bRounded = bInverseRounded = bBevel = bTriangle = bEllipse = bLine = false;
}

// A group anchored in the text (the boxes of a form side by side), its
// members the children just read: each member comes back at the group's
// anchor, a text frame where its content is a frame a story names, else a
// shape. The members are read as an anchored frame's content is, and every list that
// reading fills is given back as it was, so that the group's own reading
// after this goes on as if the members had not been read. A member record
// whose page is gone joins `lost`, which the anchored frame's note names.
void StoryScan::readAnchoredGroup(objectapplypos &object, QList<quint32> &lost)
{
    // A member's frame lies under its spline, or a spline further down.
    constexpr int kMaxFrameDepth = 3;
    const QList<unsigned int> members = r.innerChildIds;
    const auto paths = r.innerPathBounds;
    const auto transforms = r.innerTransforms;
    const auto kinds = r.inlineShapeKinds;
    const auto refs = r.storyIdLists;
    const auto graphics = r.placedGraphicIds;
    const auto media = r.mediaIds;
    const auto boxes = r.imageInBoxIds;
    const quint32 record = recId;
    const PageItemScratch scratch = pageItemScratch;
    WalkedIds walked(r.blockInfoTable.size());
    for (int i = 0; i < members.size() && !bProsStop && !walked.bounded(); ++i) {
        quint32 id = members.at(i);
        if (!walked.first(id))
            continue;
        objectapplypos::member frame;
        const int pathsBefore = r.innerPathBounds.size();
        bPolygon = bRounded = bInverseRounded = bBevel = bTriangle = bEllipse = bLine = false;
        for (int depth = 0; depth < kMaxFrameDepth && id != 0 && frame.textFrameId == 0 && !bProsStop; ++depth) {
            r.innerChildIds.clear();
            recId = id;
            if (!StoryReading::readRecord(r, id, false) && !lost.contains(id))
                lost << id;
            frame.textFrameId = r.RecordClass(id) == ClassTextFrame ? id : r.StoryFrameAmong(r.innerChildIds);
            id = r.innerChildIds.isEmpty() ? 0 : r.innerChildIds.first();
        }
        if (r.innerPathBounds.size() > pathsBefore) {
            const block2B16coordinate &path = r.innerPathBounds.at(pathsBefore);
            frame.width = (path.x2 - path.x1) * ScriptWriting::PointFactor;
            frame.height = (path.y2 - path.y1) * ScriptWriting::PointFactor;
        }
        if (frame.textFrameId == 0) {
            frame.shapeFlags = FrameScripts::shapeFlags(pageItemScratch);
            frame.isLine = bLine;
        }
        object.groupMembers.append(frame);
    }
    r.innerChildIds = members;
    r.innerPathBounds = paths;
    r.innerTransforms = transforms;
    r.inlineShapeKinds = kinds;
    r.storyIdLists = refs;
    r.placedGraphicIds = graphics;
    r.mediaIds = media;
    r.imageInBoxIds = boxes;
    recId = record;
    pageItemScratch = scratch;
}

void StoryScan::readAnchoredTable(objectapplypos &object)
{
    // Until the anchor's record names its table, the table is known only by
    // the text lengths, whose entries name the table (see textLengths).
    object.tableUnnamed = true;
    InputGuard::readFromDocument(r, [&] {
        bIdPresent = r.ReadNextBlockInfo(qint32(object.objectId));
        if (!bIdPresent)
            return;
        bSucess = r.ReadDataBlocks();
        if (!bSucess)
            return;
        NextId = 0;
        const quint32 table = r.ReadSingleIdBlock(blockinfo.slot, blockinfo.length);
        if (table == 0)
            return;
        object.tableUnnamed = false;
        object.objectId = table;
        // A table that breaks across threaded frames is anchored again where
        // it goes on (at the continuation of the first row the later frame
        // holds), and each anchor names the same table. The table is in the
        // story once: its first anchor rebuilds it whole, with every cell's
        // text, and InDesign flows its rows on through the thread. (The list
        // holds this page item's objects: a table is anchored in one story.)
        for (const objectapplypos &earlier : qAsConst(r.anchoredObjects)) {
            if (earlier.isTable && earlier.objectId == table) {
                object.isTable = false;
                object.continuesTable = true;
                return;
            }
        }
        r.ReadTableInfo(qint32(table));
        // A table whose record was not read (a damaged reference, or its page
        // gone) may still be named rightly by the text lengths.
        object.tableUnnamed = !r.TableRead(table);
    });
}

qint64 StoryScan::textLengths(const Payload &p, qint64 o)
{
    m_lengthsMet = true;
    Link &link = m_lengths;
    link.kind = Kind::Lengths;
    link.list = p.u32(o + 4);
    const bool countRead = p.readable(o, o + 10);
    const quint16 entries = countRead ? p.u16(o + 8) : 0;
    const qint64 first = o + 10;
    qint64 end = first;
    while (end + 20 <= p.bytes().size() && (end - first) / 20 < entries)
        end += 20;
    // The words after the entries, read first: what the record covers tells
    // how much the entries that could not be read held.
    link.words = countRead && p.readable(end, end + 12);
    if (link.words) {
        link.characters = p.u32(end);
        link.next = p.u32(end + 8);
    }
    qint64 readLengths = 0;
    for (qint64 pos = first; pos < end; pos += 20) {
        if (p.readable(pos, pos + 20))
            readLengths += p.u32(pos + 4);
    }
    bool holeMet = false;
    for (quint16 k = 0; k < entries && !bProsStop; ++k) {
        const qint64 pos = first + 20 * qint64(k);
        if (pos + 20 > p.bytes().size())
            break;
        if (!p.readable(pos, pos + 20)) {
            link.cut = true;
            if (holeMet)
                continue;
            holeMet = true;
            // The texts the lost entries sized, wherever they stand: no
            // object is known for them.
            Gap gap;
            gap.kind = Kind::Lengths;
            gap.record = m_record;
            gap.at = g_story.lengthsAt;
            gap.partly = true;
            const qint64 covered = qint64(link.characters) - readLengths;
            gap.characters = link.words && covered > 0 ? covered : -1;
            addOrphan(gap.at, gap.characters);
            if (gap.characters > 0)
                g_story.lengthsAt += gap.characters;
            g_story.lengthsGap = true;
            g_story.gaps.append(gap);
            continue;
        }
        const quint32 length = p.u32(pos + 4);
        if (k == 0 && !m_lengthsContinuation) {
            TotalTextLen = clampCount(length);
            g_story.lengthsKnown = true;
            g_story.lengthsAt = length;
            continue;
        }
        const qint64 at = g_story.lengthsAt;
        g_story.lengthsAt += length;
        const quint32 id = p.u32(pos + 8);
        const quint32 storedIndex = p.u32(pos + 12);
        objectapplypos *holder = nullptr;
        for (objectapplypos &object : r.anchoredObjects) {
            if (object.objectId == id) {
                holder = &object;
                // The lengths name the table its anchor named: it takes no
                // other table's entries.
                object.tableUnnamed = false;
                break;
            }
        }
        // A table whose anchor's record could not be read (its page is gone)
        // is still named here, by the entries of its cells: the first table
        // not yet named takes the first id no object holds, as the entries
        // follow the objects in order. Its cells then keep their own texts
        // (without them every later table's cells would take the wrong
        // text), and the table is read from the record they name.
        if (!holder && id != 0) {
            for (objectapplypos &object : r.anchoredObjects) {
                if (object.isTable && object.tableUnnamed) {
                    holder = &object;
                    object.tableUnnamed = false;
                    object.objectId = id;
                    InputGuard::readFromDocument(r, [&] {
                        if (!r.TableRead(id))
                            r.ReadTableInfo(qint32(id));
                    });
                    break;
                }
            }
        }
        if (!holder) {
            // An object whose anchor could not be read: its text goes to no
            // other object.
            if (g_story.objectsLost)
                addOrphan(at, qint64(length));
            continue;
        }
        if (holder->isTable) {
            // After lengths that could not be read, the cells the table has
            // lost are counted by the cells' stored numbers, so that its
            // later cells keep their places.
            const auto last = g_story.lastCell.constFind(holder->objectId);
            if (g_story.lengthsGap && last != g_story.lastCell.cend() && storedIndex > *last + 1
                && storedIndex - *last - 1 <= quint32(r.blockInfoTable.size()))
                holder->currentCell.cellIndex += qint32(storedIndex - *last - 1);
            g_story.lastCell.insert(holder->objectId, storedIndex);
            holder->currentCell.textLength = clampCount(length);
            holder->currentCell.tableId = qint32(holder->objectId);
            holder->cells.append(holder->currentCell);
            ++holder->currentCell.cellIndex;
        } else {
            holder->textLength = quint32(clampCount(length));
        }
        g_story.lengthsGap = false;
    }
    if (m_lengthsContinuation) {
        // The record that goes on is followed by the scan that met the first.
        m_ended = true;
        return p.length;
    }
    link.read = true;
    walkLengths(r, m_record, link);
    return qMin<qint64>(end + 12, p.length) - 1;
}

// Whether a record of the document has id `id`: the record table lists it,
// or the block table places it.
bool heldByARecord(DocumentRebuild &r, quint32 id)
{
    return r.RecordListed(id) || !BlockAccess::piecesOfRecord(r.blockInfoTable, id).isEmpty();
}

qint64 StoryScan::frameRef(const Payload &p, qint64 o)
{
    const quint32 id = p.u32(o + 8);
    if (id == 0 && !bChangePatern) {
        bChangePatern = true;
        return qMin<qint64>(o + 12, p.length) - 1;
    }
    // The scan meets this tag byte by byte: a number no record of the
    // document holds is no frame reference (it would be named as a record
    // lost), and the scan moves on.
    if (!bChangePatern && !heldByARecord(r, id))
        return o;
    if (bChangePatern) {
        recId = id;
        InputGuard::readFromDocument(r, [&] {
            bIdPresent = r.ReadNextBlockInfo(qint32(id));
            r.ReadGroupFrameNumber();
        });
        bChangePatern = false;
    } else {
        idStruct refs;
        refs.ids.append(qint32(id));
        r.storyIdLists.append(refs);
    }
    m_ended = true;
    return p.length;
}

// The record of a chain after `current`, taken from the chain's list (the
// one `named`, or any that holds it), or from the record whose words name
// `current` as the one before it: 0 when none is known. A record already
// read for the story is not taken again.
quint32 successor(DocumentRebuild &r, quint32 current, quint32 named, Kind kind, bool *listEnds = nullptr)
{
    const StoryChains::List list = StoryChains::listHolding(r, current, named, kind);
    const int at = list.indexOf(current);
    if (at >= 0) {
        for (int i = at + 1; i < list.entries.size(); ++i) {
            if (!g_story.followed.contains(list.entries.at(i).id))
                return list.entries.at(i).id;
        }
        if (listEnds)
            *listEnds = true;
        return 0;
    }
    const quint32 after = StoryChains::recordAfter(r, current, kind);
    return g_story.followed.contains(after) ? 0 : after;
}

// The characters the list of its chain says record `id` holds (-1: not known).
qint64 listedCharacters(DocumentRebuild &r, quint32 id, quint32 named, Kind kind, int *index = nullptr, int *count = nullptr)
{
    const StoryChains::List list = StoryChains::listHolding(r, id, named, kind);
    const int at = list.indexOf(id);
    if (index)
        *index = at;
    if (count)
        *count = list.entries.size();
    return at >= 0 ? qint64(list.entries.at(at).characters) : -1;
}

// Record `id` of a chain could not be read: what it held keeps its place
// (the text's characters, the anchors' count, the stretch of text its lengths
// sized) and the gap is kept for the notes. Returns the link the chain goes
// on from.
Link lostRecord(DocumentRebuild &r, quint32 id, quint32 named, Kind kind)
{
    g_story.followed.insert(id);
    g_story.lost.insert(id);
    Gap gap;
    gap.kind = kind;
    gap.record = id;
    const qint64 listed = listedCharacters(r, id, named, kind, &gap.index, &gap.count);
    gap.characters = boundedLoss(r, id, listed, kind);
    // A list that says the record held more than the document has room left
    // for says nothing that can be believed.
    if (listed > 0 && gap.characters == 0 && kind != Kind::Lengths)
        gap.characters = -1;
    switch (kind) {
    case Kind::Text:
        gap.at = g_story.stored;
        padText(r, gap.characters);
        break;
    case Kind::Objects:
        gap.at = TotalAfterLen;
        if (gap.characters > 0)
            TotalAfterLen = clampCount(qint64(TotalAfterLen) + gap.characters);
        g_story.objectsLost = true;
        break;
    case Kind::Lengths:
        gap.at = g_story.lengthsAt;
        addOrphan(gap.at, gap.characters);
        if (gap.characters > 0)
            g_story.lengthsAt += gap.characters;
        g_story.lengthsGap = true;
        break;
    }
    g_story.gaps.append(gap);
    Link link;
    link.kind = kind;
    link.list = StoryChains::listHolding(r, id, named, kind).record;
    if (link.list == 0)
        link.list = named;
    return link;
}

// Whether a block-info entry names record `id`: the record-ids of the
// table, gathered once per table.
struct HeldRecords {
    const BlockInfo *table = nullptr;
    int size = -1;
    QSet<quint32> ids;
};
HeldRecords g_heldRecords;

bool heldRecord(DocumentRebuild &r, quint32 id)
{
    HeldRecords &held = g_heldRecords;
    if (held.table != r.blockInfoTable.constData() || held.size != r.blockInfoTable.size()) {
        held.table = r.blockInfoTable.constData();
        held.size = r.blockInfoTable.size();
        held.ids.clear();
        for (const BlockInfo &info : qAsConst(r.blockInfoTable))
            held.ids.insert(info.recordId);
    }
    return held.ids.contains(id);
}

// The next record of a chain, `id`, is one no block-info entry names, after
// as many such records of the story as the document holds records: it and
// the records its list names after it that the document does not hold
// either are named lost together, what they held keeping its place as far
// as the document has room for it, so that a list of records that are not
// there costs one gap, however long it is. `last` is left at the last of
// them; the chain goes on after it.
Link missingRecords(DocumentRebuild &r, quint32 id, quint32 named, Kind kind, quint32 &last)
{
    const StoryChains::List list = StoryChains::listHolding(r, id, named, kind);
    const int at = list.indexOf(id);
    QList<quint32> ids{id};
    QSet<quint32> inGroup{id};
    qint64 listed = at >= 0 ? qint64(list.entries.at(at).characters) : -1;
    for (int i = at + 1; at >= 0 && i < list.entries.size(); ++i) {
        const quint32 next = list.entries.at(i).id;
        if (g_story.followed.contains(next) || heldRecord(r, next) || inGroup.contains(next))
            break;
        ids << next;
        inGroup.insert(next);
        listed += list.entries.at(i).characters;
    }
    last = ids.last();
    Link link = lostRecord(r, id, named, kind);
    Gap &gap = g_story.gaps.last();
    // The gap lostRecord kept for the first is the gap of them all.
    const qint64 first = qMax<qint64>(0, gap.characters);
    const qint64 more = boundedLoss(r, id, listed, kind) - first;
    if (ids.size() > 1 && more > 0) {
        gap.characters = first + more;
        switch (kind) {
        case Kind::Text:
            padText(r, more);
            break;
        case Kind::Objects:
            TotalAfterLen = clampCount(qint64(TotalAfterLen) + more);
            break;
        case Kind::Lengths:
            addOrphan(g_story.lengthsAt, more);
            g_story.lengthsAt += more;
            break;
        }
    }
    gap.more = ids.size() - 1;
    for (const quint32 lost : qAsConst(ids)) {
        g_story.followed.insert(lost);
        g_story.lost.insert(lost);
    }
    g_story.unheld += ids.size();
    return link;
}

// A record of the chain that was read in part: what it held beyond what
// could be read keeps its place too.
void settle(DocumentRebuild &r, quint32 record, const Link &link)
{
    if (!link.read || !link.cut || link.kind == Kind::Lengths)
        return;
    int index = -1, count = 0;
    const qint64 listed = listedCharacters(r, record, link.list, link.kind, &index, &count);
    const qint64 held = link.words ? heldCharacters(r, record, link.list, qint64(link.characters), link.kind)
                                   : boundedLoss(r, record, listed, link.kind);
    Gap gap;
    gap.kind = link.kind;
    gap.record = record;
    gap.index = index;
    gap.count = count;
    gap.partly = true;
    if (link.kind == Kind::Text) {
        const qint64 rest = held >= 0 ? qMax<qint64>(0, held - link.added) : 0;
        Gap *written = g_story.gaps.isEmpty() ? nullptr : &g_story.gaps.last();
        if (written && written->record == record && written->kind == Kind::Text && written->writtenBytes >= 0
            && written->at + qMax<qint64>(0, written->characters) == g_story.stored) {
            // The record's text was written over up to its end: what it held
            // beyond what was read is that stretch's, named once.
            padText(r, rest);
            if (rest > 0)
                written->characters = qMax<qint64>(0, written->characters) + rest;
            g_story.lost.insert(record);
            return;
        }
        gap.at = link.lostAt >= 0 ? link.lostAt : g_story.stored;
        padText(r, rest);
        gap.characters = held >= 0 ? link.lostCharacters + rest : -1;
        if (gap.characters == 0)
            return; // all of it was read after all
    } else {
        gap.at = link.afterStart;
        gap.characters = held;
        if (held > 0)
            TotalAfterLen = clampCount(qMax<qint64>(TotalAfterLen, link.afterStart + held));
        g_story.objectsLost = true;
    }
    g_story.lost.insert(record);
    g_story.gaps.append(gap);
}

// The chain whose record `record` was just read (its text or its anchored
// objects), followed to its end: a record that cannot be read does not end
// it. The next record is the one the words of the record name; where they
// could not be read, where they lead back into the chain, or where the
// record they name cannot be read, the chain's list (or the record that
// names the last one read as the one before it) tells which comes next.
void walkChain(DocumentRebuild &r, quint32 record, Link link)
{
    const Kind kind = link.kind;
    while (!bProsStop && g_story.followed.size() - g_story.unheld <= r.blockInfoTable.size()) {
        settle(r, record, link);
        quint32 next = 0;
        if (link.read && link.words) {
            if (link.next == 0)
                return; // the chain ends here
            if (!g_story.followed.contains(link.next))
                next = link.next;
        }
        if (next == 0) {
            bool listEnds = false;
            next = successor(r, record, link.list, kind, &listEnds);
            if (next == 0) {
                // Nothing after it could be found: said where the record
                // itself could not be read whole.
                if (!g_story.gaps.isEmpty() && g_story.gaps.last().record == record) {
                    g_story.gaps.last().last = listEnds;
                    g_story.gaps.last().restFound = listEnds;
                } else if (!link.read || !link.words) {
                    Gap gap;
                    gap.kind = kind;
                    gap.record = record;
                    gap.at = kind == Kind::Text ? g_story.stored : TotalAfterLen;
                    gap.partly = link.read;
                    gap.restFound = listEnds;
                    gap.last = listEnds;
                    if (!listEnds)
                        g_story.gaps.append(gap);
                }
                return;
            }
        }
        Link following;
        if (!heldRecord(r, next) && g_story.unheld >= r.blockInfoTable.size()) {
            following = missingRecords(r, next, link.list, kind, next);
        } else {
            following = followContinuation(r, next, false);
            if (!following.read) {
                following = lostRecord(r, next, link.list, kind);
                g_story.unheld += heldRecord(r, next) ? 0 : 1;
            }
        }
        record = next;
        link = following;
    }
}

// The lengths of the objects' texts, followed from record `record` to the
// end of their chain, one record after the other.
void walkLengths(DocumentRebuild &r, quint32 record, Link link)
{
    while (!bProsStop && g_story.followed.size() - g_story.unheld <= r.blockInfoTable.size()) {
        quint32 next = 0;
        if (link.read && link.words) {
            if (link.next == 0)
                return;
            if (!g_story.followed.contains(link.next))
                next = link.next;
        }
        if (next == 0) {
            next = successor(r, record, link.list, Kind::Lengths);
            if (next == 0)
                return;
        }
        Link following;
        if (!heldRecord(r, next) && g_story.unheld >= r.blockInfoTable.size()) {
            following = missingRecords(r, next, link.list, Kind::Lengths, next);
        } else {
            following = followContinuation(r, next, true);
            if (!following.read) {
                following = lostRecord(r, next, link.list, Kind::Lengths);
                g_story.unheld += heldRecord(r, next) ? 0 : 1;
            }
        }
        record = next;
        link = following;
    }
}

// The last words of the text before stored position `at`, for a note to
// say where a gap begins: at most 60 characters, whole words; empty when
// nothing comes before it. Past the main text, the words are those of the
// note's, footnote's or cell's text that holds it, none where which one
// is not known.
QString wordsBefore(DocumentRebuild &r, qint64 at)
{
    QString stored;
    if (g_story.lengthsKnown && at >= TotalTextLen)
        stored = GapPlaces::textBefore(r.anchoredObjects,
                                       GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at));
    else
        stored = TotalTextString.left(int(qBound<qint64>(0, at, TotalTextString.size())));
    const QString before = StoryText::Written(stored).text().simplified();
    if (before.size() <= 60)
        return before;
    const int cut = before.indexOf(QLatin1Char(' '), before.size() - 60);
    return QStringLiteral("...") + before.mid(cut > 0 && cut < before.size() - 20 ? cut + 1 : before.size() - 60);
}

// The records whose text was written over in a gap, as a note names them.
QString writtenRecords(const Gap &gap)
{
    if (gap.alsoIn.isEmpty())
        return QStringLiteral("record %1").arg(gap.record);
    QStringList ids{QString::number(gap.record)};
    for (const quint32 id : gap.alsoIn)
        ids << QString::number(id);
    const QString last = ids.takeLast();
    return QStringLiteral("records %1 and %2").arg(ids.join(QStringLiteral(", ")), last);
}

// The record a gap lies in, as a note names it.
QString gapRecord(DocumentRebuild &r, const Gap &gap, const char *records)
{
    QString which = QStringLiteral("record %1").arg(gap.record);
    if (gap.index >= 0 && gap.count > 0)
        which += QStringLiteral(", %1 record %2 of %3,").arg(QLatin1String(records)).arg(gap.index + 1).arg(gap.count);
    // A stretch that runs on into the next records of the chain names them
    // too, in chain order (a long run of them by their count).
    const int after = gap.alsoIn.size() + gap.more;
    if (!gap.alsoIn.isEmpty() && gap.more == 0 && after <= 3) {
        QStringList ids;
        for (const quint32 id : gap.alsoIn)
            ids << QString::number(id);
        const QString last = ids.takeLast();
        which += (ids.isEmpty() ? QStringLiteral(" and record ") + last
                                : QStringLiteral(" and records ") + ids.join(QStringLiteral(", "))
                     + QStringLiteral(" and ") + last);
    } else if (after > 0) {
        which += QStringLiteral(" and the %1 its list names after it").arg(counted(after, "record", "records"));
    }
    int held = 0;
    for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn)
        held += BlockAccess::piecesOfRecord(r.blockInfoTable, id).isEmpty() ? 0 : 1;
    const QString part = gap.partly ? QStringLiteral("part of ") : QString();
    if (after == 0 || (gap.alsoIn.isEmpty() && held == 0))
        return part + which
            + (held > 0 ? QStringLiteral(" lies on a page of the document that is missing or damaged")
                        : QStringLiteral(" could not be found in the document"));
    return part + which
        + (held == gap.alsoIn.size() + 1 && gap.more == 0 ? QStringLiteral(" lie on pages of the document that are missing or damaged")
               : held == 0 ? QStringLiteral(" could not be found in the document")
                           : QStringLiteral(" lie on pages of the document that are missing or damaged, or could not "
                                            "be found in it"));
}

// The rebuilt character where the object whose text holds the stored
// position `at` (past the main text) is anchored: a gap in a table cell's
// text, or in the lengths of the texts that follow the main text, is found
// where its table, note or footnote stands, not in the story's own frame.
// The object whose text runs past `at`, else the first that carries a text
// from `at` on (its length the lost one); -1 for none.
qint64 objectPlace(DocumentRebuild &r, const StoryText::Written &written, qint64 at)
{
    if (!g_story.lengthsKnown || at < TotalTextLen)
        return -1;
    const GapPlaces::Holder holder = GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at);
    if (holder.object >= 0)
        return qMax<qint64>(0, written.at(r.anchoredObjects.at(holder.object).textPosition));
    qint64 start = TotalTextLen;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects)) {
        qint64 length = o.textLength;
        if (o.isTable) {
            length = 0;
            for (const objectapplypos::table &cell : o.cells)
                length += qMax(0, cell.textLength);
        }
        const bool carriesText = o.isTable || o.isNote || o.isFootnote || o.isHiddenText;
        if (at < start + length || (carriesText && start >= at))
            return qMax<qint64>(0, written.at(o.textPosition));
        start += length;
    }
    return -1;
}

// The words of a note on a gap at stored position `at` past the main text
// that name the cell whose text holds it ("a cell of its table at character
// 12"), or an empty text when no cell's text is known to hold it.
QString cellNamed(DocumentRebuild &r, const StoryText::Written &written, qint64 at)
{
    if (!g_story.lengthsKnown || at < TotalTextLen)
        return QString();
    const GapPlaces::Holder h = GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at);
    if (h.object < 0 || h.cell < 0)
        return QString();
    return QStringLiteral("a cell of its table at character %1")
        .arg(qMax<qint64>(0, written.at(r.anchoredObjects.at(h.object).textPosition)));
}

// Where a note on a gap at stored position `at` past the main text says it
// begins, counted in the text that holds it: "character 3 of the text of a
// cell of its table at character 12"; empty when no such text is known.
QString objectWhere(DocumentRebuild &r, const StoryText::Written &written, qint64 at)
{
    const QString cell = cellNamed(r, written, at);
    if (cell.isEmpty())
        return QString();
    const GapPlaces::Holder h = GapPlaces::holderAt(r.anchoredObjects, TotalTextLen, g_story.orphans, at);
    const QString before = GapPlaces::textBefore(r.anchoredObjects, h);
    return QStringLiteral("character %1 of the text of %2").arg(StoryText::Written(before).text().size()).arg(cell);
}

// Where the note on `gap` asks the rebuilt document to place it: the
// character before it in the main text or the anchor of the object whose
// text holds it; for a cell's text, the row of the cell (from the cell
// where the gap begins to the one where it ends); for lost lengths, the
// cells of the tables the lost texts can belong to.
PendingPlace placeOfGap(DocumentRebuild &r, const StoryText::Written &written, const Gap &gap, const QString &story)
{
    PendingPlace place;
    place.named = story;
    if (gap.kind == Kind::Objects)
        return place;
    if (gap.kind == Kind::Text && (!g_story.lengthsKnown || gap.at < TotalTextLen)) {
        place.character = qMax<qint64>(0, written.at(gap.at) - 1);
        return place;
    }
    place.character = objectPlace(r, written, gap.at);
    const QList<objectapplypos> &objects = r.anchoredObjects;
    if (gap.kind == Kind::Text) {
        const GapPlaces::Holder first = GapPlaces::holderAt(objects, TotalTextLen, g_story.orphans, gap.at);
        if (first.cell < 0)
            return place;
        place.named = cellNamed(r, written, gap.at);
        place.inCell = true;
        place.table = objects.at(first.object).objectId;
        place.firstCell = objects.at(first.object).cells.at(first.cell).cellIndex;
        place.lastTable = place.table;
        place.lastCell = place.firstCell;
        if (gap.characters > 1) {
            const GapPlaces::Holder last =
                GapPlaces::holderAt(objects, TotalTextLen, g_story.orphans, gap.at + gap.characters - 1);
            if (last.cell >= 0) {
                place.lastTable = objects.at(last.object).objectId;
                place.lastCell = objects.at(last.object).cells.at(last.cell).cellIndex;
            }
        }
        return place;
    }
    // Lengths: which cells the lost texts were is not known.
    const GapPlaces::TableSpan span =
        GapPlaces::tablesOf(objects, g_story.lengthsKnown ? qint64(TotalTextLen) : 0, g_story.orphans, gap.at,
                            g_story.lengthsKnown ? gap.characters : -1);
    if (span.firstObject < 0)
        return place;
    place.table = objects.at(span.firstObject).objectId;
    place.firstCell = span.firstCell;
    place.lastTable = objects.at(span.lastObject).objectId;
    place.lastCell = span.lastCell;
    const qint64 from = qMax<qint64>(0, written.at(objects.at(span.firstObject).textPosition));
    const qint64 to = qMax<qint64>(0, written.at(objects.at(span.lastObject).textPosition));
    place.tables = from == to ? QStringLiteral("its table at character %1").arg(from)
                              : QStringLiteral("its tables at characters %1 to %2").arg(from).arg(to);
    if (place.character < 0)
        place.character = from;
    return place;
}

// What could not be read of the story just read, in the notes: every stretch
// of its chains that could not be read, and a text shorter than the story
// stores whatever the cause. A story read again (threaded on, or looked up)
// names each once.
void noteGaps(DocumentRebuild &r)
{
    if (bProsStop)
        return;
    // The frame; the page of the rebuilt document where the text stood is
    // known once the document is rebuilt (PlaceStoryNotes), so that the user
    // can find the place.
    const QString story = TextFrameName.isEmpty() ? QStringLiteral("a story")
                                                  : QStringLiteral("the story in frame %1").arg(TextFrameName);
    const StoryText::Written written(TotalTextString);
    QStringList notes;
    QList<PendingPlace> places; // per note, where its gap lies in the rebuilt document
    for (const Gap &gap : StoryDamage::mergedGaps(g_story.gaps)) {
        QString note;
        places << placeOfGap(r, written, gap, story);
        switch (gap.kind) {
        case Kind::Text: {
            QString where = objectWhere(r, written, gap.at);
            if (where.isEmpty())
                where = StoryDamage::storyPlace(written, gap.at, g_story.lengthsKnown, TotalTextLen);
            const QString words = wordsBefore(r, gap.at);
            if (!words.isEmpty())
                where += QStringLiteral(", right after the words \"%1\"").arg(words);
            const QString lost = gap.characters >= 0
                ? QStringLiteral("%1 of %2, after %3,").arg(counted(gap.characters, "character", "characters"), story, where)
                : QStringLiteral("Characters of %1 after %2 (how many is not known)").arg(story, where);
            if (gap.writtenBytes >= 0)
                note = lost + QStringLiteral(" could not be read: the text of %1 is damaged there (%2 that do not "
                                             "read as text were left out).")
                                  .arg(writtenRecords(gap))
                                  .arg(counted(gap.writtenBytes, "byte", "bytes"));
            else
                note = (gap.last && gap.characters >= 0 ? QStringLiteral("The last ") + lost : lost)
                    + QStringLiteral(" could not be read: ") + gapRecord(r, gap, "text") + QLatin1Char('.');
            if (!gap.restFound)
                note += QStringLiteral(" Where the story's text goes on after them could not be found.");
            else if (!gap.last)
                note += QStringLiteral(" The rest of the story came back.");
            break;
        }
        case Kind::Objects:
            note = (gap.characters >= 0
                        ? QStringLiteral("The objects anchored in %1 between character %2 and character %3")
                              .arg(story).arg(gap.at).arg(gap.at + gap.characters)
                        : QStringLiteral("Objects anchored in %1 after character %2").arg(story).arg(gap.at))
                + QStringLiteral(" (tables, notes, footnotes, anchored frames, bookmarks) could not be read: ")
                + gapRecord(r, gap, "anchored-object") + QStringLiteral(". The story's text came back without them.");
            break;
        case Kind::Lengths:
            note = (gap.characters >= 0
                        ? QStringLiteral("The lengths of %1 of the texts of the notes, footnotes and table cells of %2")
                              .arg(counted(gap.characters, "character", "characters"), story)
                        : QStringLiteral("The lengths of the texts of the notes, footnotes and table cells of %1 after "
                                         "%2")
                              .arg(story, StoryDamage::storyPlace(written, gap.at, g_story.lengthsKnown, TotalTextLen)))
                + QStringLiteral(" could not be read: ") + gapRecord(r, gap, "text-length")
                + (gap.characters >= 0 ? QStringLiteral(". Those texts are left out; the others came back.")
                                       : QStringLiteral(". Those texts and the ones after them are left out."));
            break;
        }
        notes << note;
        for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn)
            r.WithdrawRecordReadShort(id);
    }
    if (g_story.lengthsKnown && TotalReadLen < TotalTextLen) {
        notes << QStringLiteral("The text of %1 is shorter than the story stores: %2 of its %3 could not be read.")
                     .arg(story)
                     .arg(qint64(TotalTextLen) - TotalReadLen)
                     .arg(counted(TotalTextLen, "character", "characters"));
        PendingPlace whole;
        whole.named = story;
        places << whole;
    }
    for (int k = 0; k < notes.size(); ++k) {
        const RepairNote note = RepairNote::lost("story").withRecord(g_story.record).withText(notes.at(k));
        if (r.repairNotes.addOnce(note) && !TextFrameName.isEmpty() && !bForMasterPage) {
            PendingPlace place = places.at(k);
            place.note = note.text;
            place.frame = TextFrameName;
            g_pendingPlaces.append(place);
        }
    }
}

} // namespace

namespace StoryReading {

struct SavedStory::State {
    QString text, frameName, afterText, imgScript;
    qint32 textLen, readLen, afterLen, startPosition, imagesMet;
    quint32 frameId, record;
    qint16 count, eq;
    bool textBlock, changePattern, frameLink;
    double opacity;
    std::array<bool, 8> flags;
    Paragraphformating formatting;
    QList<Paragraphformating> paragraphs, characters;
    QList<objectapplypos> objects;
    QList<tableRowColumn> tables;
    StoryText::Written written;
    decltype(DocumentRebuild::writtenCells) cells;
    decltype(DocumentRebuild::colorList) colours;
    decltype(DocumentRebuild::transforms) transforms, innerTransforms;
    decltype(DocumentRebuild::pathBounds) paths, innerPaths, rects, bounds;
    decltype(DocumentRebuild::textFrameSizes) sizes;
    decltype(DocumentRebuild::lastFrameBounds) lastBounds;
    decltype(DocumentRebuild::inlineShapeKinds) shapes;
    decltype(DocumentRebuild::frameWraps) wraps;
    decltype(DocumentRebuild::imageIds) imageIds;
    decltype(DocumentRebuild::mediaLinks) media;
    decltype(DocumentRebuild::storyIdLists) refs;
    StoryContext context;
};

SavedStory::SavedStory(DocumentRebuild &reader) : r(reader), saved(new State)
{
    State &s = *saved;
    s.text = TotalTextString;
    s.textLen = TotalTextLen;
    s.readLen = TotalReadLen;
    s.afterLen = TotalAfterLen;
    s.textBlock = bTextBlock;
    s.startPosition = StartPosition;
    s.changePattern = bChangePatern;
    s.frameName = TextFrameName;
    s.frameId = FrameId;
    s.count = qcount;
    s.afterText = sAfterLen;
    s.eq = Eq;
    s.record = recId;
    s.imgScript = ImgScript;
    s.formatting = ParaFormating;
    s.paragraphs = r.paragraphRuns;
    s.characters = r.characterRuns;
    s.objects = r.anchoredObjects;
    s.tables = r.tableList;
    s.written = r.writtenStory;
    s.cells = r.writtenCells;
    s.colours = r.colorList;
    s.transforms = r.transforms;
    s.paths = r.pathBounds;
    s.innerPaths = r.innerPathBounds;
    s.innerTransforms = r.innerTransforms;
    s.sizes = r.textFrameSizes;
    s.rects = r.frameRects;
    s.bounds = r.frameBounds;
    s.lastBounds = r.lastFrameBounds;
    s.shapes = r.inlineShapeKinds;
    s.wraps = r.frameWraps;
    s.imageIds = r.imageIds;
    s.media = r.mediaLinks;
    s.refs = r.storyIdLists;
    s.frameLink = bFrameHypLink;
    s.opacity = dTxtFrameOpacity;
    s.flags = {bRounded, bPolygon, bInverseRounded, bBevel, bTriangle, bEllipse, bLine, bImgWithButton};
    s.imagesMet = CuntImgMed;
    s.context = g_story;
}

SavedStory::~SavedStory()
{
    const State &s = *saved;
    TotalTextString = s.text;
    TotalTextLen = s.textLen;
    TotalReadLen = s.readLen;
    TotalAfterLen = s.afterLen;
    bTextBlock = s.textBlock;
    StartPosition = s.startPosition;
    bChangePatern = s.changePattern;
    TextFrameName = s.frameName;
    FrameId = s.frameId;
    qcount = s.count;
    sAfterLen = s.afterText;
    Eq = s.eq;
    recId = s.record;
    ImgScript = s.imgScript;
    ParaFormating = s.formatting;
    r.paragraphRuns = s.paragraphs;
    r.characterRuns = s.characters;
    r.anchoredObjects = s.objects;
    r.tableList = s.tables;
    r.writtenStory = s.written;
    r.writtenCells = s.cells;
    r.colorList = s.colours;
    r.transforms = s.transforms;
    r.pathBounds = s.paths;
    r.innerPathBounds = s.innerPaths;
    r.innerTransforms = s.innerTransforms;
    r.textFrameSizes = s.sizes;
    r.frameRects = s.rects;
    r.frameBounds = s.bounds;
    r.lastFrameBounds = s.lastBounds;
    r.inlineShapeKinds = s.shapes;
    r.frameWraps = s.wraps;
    r.imageIds = s.imageIds;
    r.mediaLinks = s.media;
    // The frames a story names are its own, not ones the page item being
    // read holds.
    r.storyIdLists = s.refs;
    bFrameHypLink = s.frameLink;
    dTxtFrameOpacity = s.opacity;
    bRounded = s.flags[0];
    bPolygon = s.flags[1];
    bInverseRounded = s.flags[2];
    bBevel = s.flags[3];
    bTriangle = s.flags[4];
    bEllipse = s.flags[5];
    bLine = s.flags[6];
    bImgWithButton = s.flags[7];
    CuntImgMed = s.imagesMet;
    g_story = s.context;
}

bool active() { return g_reading > 0; }
void resetState()
{
    StoryChains::resetState();
    g_story = StoryContext();
    g_pendingPlaces.clear();
    g_reading = 0;
    g_nestedStories.clear();
    g_writing.clear();
    g_cutRecordEnds = CutRecordEnds();
    g_lossClaims.clear();
    g_lossClaimed = 0;
    g_unheldClaimed = 0;
    g_unaccounted = Unaccounted();
    g_heldRecords = HeldRecords();
}
} // namespace StoryReading

void DocumentRebuild::ReadTextBlock(quint32 size)
{
    if (bProsStop || !device)
        return;
    const qint64 at = device->pos();
    if (size < 4 || qint64(size) >= FileSize || at >= FileSize)
        return;
    Reading reading;
    // The record being read is the one the last lookup found (or joined): a
    // chain that leads back to it ends there.
    const quint32 record = blockinfo.recordId;
    const bool joined = btempFileOpen && record != 0 && record == joinedRecord;
    if ((!btempFileOpen || joined) && record != 0)
        g_story.followed.insert(record);
    g_story.record = record;
    const Holes holes = joined ? holesFrom(joinedHoles, at) : Holes();
    const Link link = StoryScan(*this, false, record, holes).scan(size, size);
    // The story goes on in further records, one after the other.
    walkChain(*this, record, link);
}

void DocumentRebuild::ReadNestedTextBlock(quint32 size)
{
    const quint32 record = blockinfo.recordId;
    if (bProsStop || g_nestedStories.size() >= kMaxNestedStories || (record != 0 && g_nestedStories.contains(record)))
        return;
    g_nestedStories.append(record);
    {
        StoryReading::SavedStory outer(*this);
        paragraphRuns.clear();
        characterRuns.clear();
        anchoredObjects.clear();
        tableList.clear();
        ResetStoryRunState();
        bTextBlock = false;
        ReadTextBlock(size);
        // Its frame is not the one being filled: the outer story's state
        // comes back whole, the nested story is not written.
    }
    g_nestedStories.removeLast();
}

bool DocumentRebuild::WriteStoryRead(quint32 storyRecord, quint32 looked)
{
    // A story whose every character read could not be read (the records that
    // held its text are lost; what came back is the texts of its objects,
    // which have nothing to be anchored in) is written no more than one with
    // no frame.
    const bool nothingToWrite = !g_story.lost.isEmpty() && StoryText::Written(TotalTextString).text().isEmpty();
    if (bTextBlock && (TextFrameName.isEmpty() || nothingToWrite)) {
        // No frame was made to hold it: it is not written, and the stories
        // no rebuilt frame holds name it with its text. Where its frame
        // stands, empty, what could not be read of it is named there: its
        // records may hold nothing the stories left unwritten can show
        // (text written over).
        if (nothingToWrite && !TextFrameName.isEmpty()) {
            noteGaps(*this);
            // Its records are named with what they lost: not again as a
            // story no frame holds.
            storiesNamedLost.unite(g_story.followed);
        }
        characterRuns.clear();
        paragraphRuns.clear();
        tableList.clear();
        ResetStoryRunState();
        return false;
    }
    if (bTextBlock) {
        noteGaps(*this);
        // The records of its chains that were read are written with it; those
        // that could not be read are named.
        const QSet<quint32> lost = g_story.lost;
        const QSet<quint32> read = QSet<quint32>(g_story.followed).subtract(lost);
        // While it is written, the frames anchored in it may not write it
        // again (a frame's story that anchors the frame holding it).
        storiesUnderWay.append(storyRecord);
        WriteText();
        storiesUnderWay.removeLast();
        storiesWritten.insert(storyRecord);
        storiesWritten.insert(looked);
        storiesWritten.unite(read);
        storiesNamedLost.unite(lost);
    }
    return bTextBlock;
}

// The dispatcher's handler of a story record (kDispatchTable, TagStory).
void DocumentRebuild::ReadStoryRecord(BlockWalk &walk)
{
    // A table's cell formatting keeps its attributes under the story's tag:
    // no story, and the table reader reads it; the walk steps over it. The
    // record is judged by its own id, however its bytes were joined (the
    // record last joined from pieces may be another one).
    if (walk.record != 0 && RecordClass(walk.record) == ClassCellFormatting)
        return;
    if (StoryReading::active()) {
        // Met inside a record the story reader follows: another story.
        ReadNestedTextBlock(walk.size);
        walk.remaining = 0;
        return;
    }
    TotalReadLen = 0;
    bTextBlock = false;
    // The story's record: the one the last lookup found (recId names it when
    // the record was read from a joined copy).
    const quint32 storyRecord = blockinfo.recordId;
    const quint32 looked = recId;
    ReadTextBlock(walk.size);
    WriteStoryRead(storyRecord, looked);
    walk.remaining = 0;
}

bool DocumentRebuild::ReadStoryFromLostRecord(quint32 id)
{
    if (bProsStop || StoryReading::active())
        return false;
    const quint32 cls = RecordClass(id);
    Kind kind = Kind::Text;
    if (cls == StoryChains::recordClass(Kind::Objects))
        kind = Kind::Objects;
    else if (cls == StoryChains::recordClass(Kind::Lengths))
        kind = Kind::Lengths;
    else if (cls == ClassStoryObject || cls == ClassTextList || cls == ClassStoryThread)
        return LostStoryStructure::readInItsPlace(*this, id);
    else if (cls != ClassStory)
        return false;
    // A text record whose tag alone is damaged is read by its class.
    if (LostStoryStructure::readByItsClass(*this, id))
        return true;
    // Where the chain goes on: the next record its list names, or the record
    // that names this one as the one before it.
    const StoryChains::List list = StoryChains::listHolding(*this, id, 0, kind);
    if (list.indexOf(id) < 0 && StoryChains::recordAfter(*this, id, kind) == 0)
        return false;
    if (kind != Kind::Text) {
        // The story's anchored objects or its lengths go on; what the lost
        // record held is named with the story's text.
        Reading reading;
        const Link link = lostRecord(*this, id, list.record, kind);
        if (kind == Kind::Lengths)
            walkLengths(*this, id, link);
        else
            walkChain(*this, id, link);
        return true;
    }
    const StoryContext before = g_story;
    const QString textBefore = TotalTextString;
    const qint32 lengthBefore = TotalTextLen;
    TotalReadLen = 0;
    bTextBlock = false;
    {
        Reading reading;
        g_story.record = id;
        // Its first piece may be all that is lost: the parts after it are
        // found by what they hold, as after a lost middle piece.
        g_story.followed.remove(id);
        Link first = followContinuation(*this, id, false);
        if (!first.read)
            first = lostRecord(*this, id, list.record, Kind::Text);
        walkChain(*this, id, first);
    }
    if (!bTextBlock) {
        // Nothing after it could be read either: the story is named lost as
        // before.
        g_story = before;
        TotalTextString = textBefore;
        TotalTextLen = lengthBefore;
        TotalReadLen = 0;
        return false;
    }
    return WriteStoryRead(id, id);
}

void DocumentRebuild::PlaceNoteAtCharacter(const QString &note, const QString &named, qint64 character)
{
    if (note.isEmpty() || named.isEmpty() || TextFrameName.isEmpty() || bForMasterPage)
        return;
    PendingPlace place;
    place.note = note;
    place.named = named;
    place.frame = TextFrameName;
    place.character = character;
    g_pendingPlaces.append(place);
}

void DocumentRebuild::PlaceStoryNotes()
{
    const QList<PendingPlace> pending = g_pendingPlaces;
    g_pendingPlaces.clear();
    if (pending.isEmpty() || bProsStop)
        return;
    QList<StoryScripts::StoryPlace> places;
    for (const PendingPlace &p : pending) {
        StoryScripts::StoryPlace place;
        place.frame = p.frame;
        place.character = p.character;
        // A table that was not rebuilt has no rows: its anchor is asked.
        if (p.table != 0 && writtenTableAddresses.contains(p.table) && writtenTableAddresses.contains(p.lastTable)) {
            place.table = writtenTableAddresses.value(p.table);
            place.firstCell = p.firstCell;
            place.lastTable = writtenTableAddresses.value(p.lastTable);
            place.lastCell = p.lastCell;
        }
        places.append(place);
    }
    // InDesign writes the answers into the work folder, one line per place
    // answered: its number, the frame, the page; or its number and
    // "overset" when no frame holds the character.
    const QList<QByteArray> lines = AnswersOf(
        QStringLiteral("StoryPlaces.txt"),
        [&places](const QString &path) { return StoryScripts::storyPlacesScript(path, places); }, pending.size());
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() == 2 && fields.at(1) == "overset") {
            bool numbered = false;
            const int k = fields.at(0).toInt(&numbered);
            if (!numbered || k < 0 || k >= pending.size())
                continue;
            // The text stood where the rebuilt story no longer shows it:
            // saying so tells the user to look past the thread's last frame.
            const PendingPlace &p = pending.at(k);
            QString now = p.note;
            now.replace(p.named, p.inCell || !p.tables.isEmpty()
                                     ? QStringLiteral("%1 (in the overset text of its story, beyond the last frame of "
                                                      "its thread in the rebuilt document)")
                                           .arg(p.tables.isEmpty() ? p.named : p.named + QStringLiteral(", ") + p.tables)
                                     : QStringLiteral("the story in frame %1, in its overset text (beyond the last "
                                                      "frame of its thread in the rebuilt document)")
                                           .arg(p.frame));
            repairNotes.retell(p.note, now);
            continue;
        }
        if (fields.size() == 6) {
            bool numbered = false;
            const int k = fields.at(0).toInt(&numbered);
            const int pages[2] = {fields.at(2).toInt(), fields.at(3).toInt()};
            const int rows[2] = {fields.at(4).toInt(), fields.at(5).toInt()};
            if (!numbered || k < 0 || k >= pending.size() || pages[0] < 1 || pages[1] < 1 || rows[0] < 1 || rows[1] < 1)
                continue;
            const PendingPlace &p = pending.at(k);
            QString now = p.note;
            now.replace(p.named, GapPlaces::rowsPlaced(p.named, p.tables, QString::fromUtf8(fields.at(1)), pages, rows,
                                                            p.lastTable == 0 || p.lastTable == p.table));
            repairNotes.retell(p.note, now);
            continue;
        }
        bool numbered = false, paged = false;
        const int k = fields.size() == 3 ? fields.at(0).toInt(&numbered) : -1;
        const int page = fields.size() == 3 ? fields.at(2).toInt(&paged) : 0;
        const QString frame = fields.size() == 3 ? QString::fromUtf8(fields.at(1)) : QString();
        if (!numbered || !paged || k < 0 || k >= pending.size() || page < 1 || frame.isEmpty())
            continue;
        const PendingPlace &p = pending.at(k);
        QString now = p.note;
        now.replace(p.named, !p.inCell
                                 ? QStringLiteral("the story in frame %1 on page %2 of the rebuilt document").arg(frame).arg(page)
                                 : QStringLiteral("%1 (in frame %2 on page %3 of the rebuilt document)")
                                       .arg(p.named, frame).arg(page));
        repairNotes.retell(p.note, now);
    }
}

void DocumentRebuild::ResetStoryRunState()
{
    TotalTextString.clear();
    TotalTextLen = 0;
    TotalReadLen = 0;
    // The objects of the story before are written or dropped with it: the
    // next story's object texts go to its own objects from the first on,
    // and its anchored objects are its own alone.
    anchoredObjects.clear();
    g_story = StoryContext();
}

QString DocumentRebuild::ReadTextPart(quint32 byteCount)
{
    QString out;
    if (bProsStop || !device || byteCount == 0)
        return out;
    const qint64 at = device->pos();
    const qint64 available = qMax<qint64>(0, qMin<qint64>(FileSize, device->size()) - at);
    const QByteArray bytes = device->read(qMin<qint64>(byteCount, available));
    const qint64 used = TextRuns::decode(bytes, 0, byteCount, bBigEndian, TextRuns::Units::Story, out);
    device->seek(at + used);
    return TextRuns::visible(out);
}
