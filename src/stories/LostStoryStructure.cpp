// A story whose structure is lost while its text records are not: the
// story's object record (ClassStoryObject), the list of its text records
// (ClassTextList) or the record that ties its frames to it (ClassStoryThread)
// cannot be read, or reads as zeros, so the frame's walk no longer reaches
// the text records, though every one of them can still be read.
//
// Each can be found again from what survives. Each list a story object names
// (its paragraph and character formatting, its text, its anchored objects,
// its text lengths) names the story object back, in the tag by which it names
// its chain's first record ({u32 first record, u32 story object}); each text
// record names its list in its own words, with the record before and after
// it; and the story object names the record that ties its frames to it, as do
// the records of the frames the story flows through. Where the story object
// and its text list are lost together, the list is the first text list after
// the object in the record table (InDesign makes a story's lists right after
// its object), and its text records still name it. The records found are
// handed to the frame's walk in the place of the lost one and read there as
// the lost record would have had them read: the text goes into the frame it
// was meant for, with what survives of its structure, and the note names what
// did not.
#include "stories/LostStoryStructure.h"

#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryChains.h"
#include "stories/StoryStructureIndex.h"

#include <QHash>
#include <QSet>
#include <QVector>
#include <QtEndian>

#include <algorithm>

using namespace RecordTags;

namespace {

// The lists of a story object, in the order its walk reads them, each with
// the tag by which the list names its first record and the story, and what
// the story keeps in it. The text comes last, as the story object's own list
// has it read: the story is written as soon as its text is read, and its
// anchored objects (its tables) and their texts' lengths must be known by
// then, or the cells' texts stay in the running text and the tables are lost.
struct StoryList {
    quint32 listClass;
    quint32 tag;
    const char *holds;
};
const StoryList kStoryLists[] = {
    {ClassParagraphRunsList, TagRef0211, "its paragraph formatting"},
    {ClassCharacterRunsList, TagRef020F, "its character formatting"},
    {ClassAnchoredObjectsList, TagRef020E, "its anchored objects"},
    {ClassTextLengthsList, TagRefCA24, "the lengths of its objects' texts"},
    {ClassTextList, TagRef0210, "its text"},
};
constexpr int kObjectsListKind = 2, kLengthsListKind = 3, kTextListKind = 4;

// A list record is small (a few words per record of its chain); its content
// is read up to this many bytes.
constexpr qint64 kMaxListContent = 1 << 20;

// The first list of each kind that names `story`, in the order the story
// object names its lists; `missing` receives the kinds no list was found for.
QList<quint32> listsOfStory(DocumentRebuild &r, quint32 story, QList<int> &missing)
{
    QList<quint32> out;
    for (int kind = 0; kind < int(sizeof(kStoryLists) / sizeof(kStoryLists[0])); ++kind) {
        if (bProsStop)
            return out;
        const quint32 found = StoryStructureIndex::listNaming(r, kStoryLists[kind].listClass, kStoryLists[kind].tag, story);
        if (found != 0)
            out << found;
        else
            missing << kind;
    }
    return out;
}

// The record the walk of a chain whose list is lost starts from: the first
// record, whose words name no record before it; failing that, the record
// before the first of those found (itself lost: the story reader then goes on
// after it). `heads` receives how many places the chain starts from.
quint32 chainStart(DocumentRebuild &r, const QVector<StoryChains::Placed> &records, int &heads)
{
    QSet<quint32> ids;
    for (const StoryChains::Placed &p : records)
        ids.insert(p.id);
    quint32 start = 0, startBefore = 0;
    heads = 0;
    for (const StoryChains::Placed &p : records) {
        if (p.previous != 0 && ids.contains(p.previous))
            continue;
        ++heads;
        if (p.previous == 0 && start == 0)
            start = p.id;
        else if (p.previous != 0 && startBefore == 0 && r.RecordClass(p.previous) == ClassStory)
            startBefore = p.previous;
    }
    return start != 0 ? start : startBefore;
}

// A text record is read whole by its class, up to this many bytes (a text
// record holds a few thousand characters).
constexpr qint64 kMaxTextRecordContent = 1 << 20;

void putWord(QByteArray &bytes, int at, quint32 v, ByteOrder order)
{
    uchar *p = reinterpret_cast<uchar *>(bytes.data()) + at;
    if (order == ByteOrder::Big)
        qToBigEndian(v, p);
    else
        qToLittleEndian(v, p);
}

// The classes of a story's structure records: what a frame's walk reads on
// its way to the story's text records.
bool structureClass(quint32 cls)
{
    if (cls == ClassStoryObject || cls == ClassStoryThread || cls == ClassThreadFrame)
        return true;
    for (const StoryList &kind : kStoryLists)
        if (kind.listClass == cls)
            return true;
    return false;
}

// Whether the content of record `id` holds nothing: it cannot be read, or
// reads as zeros (its block or page was written over).
bool recordLost(DocumentRebuild &r, quint32 id)
{
    const RecordBytes c = RecordBytes::read(r, id, kMaxListContent);
    return !c.found() || c.bytes().count('\0') == c.size();
}

// The frame a lost structure record's story was rebuilt into: the story goes
// into one frame (and the thread that frame heads) once a run.
struct RebuiltInto {
    QString frame;
    QString where; // its spread, as the notes name it
    bool onMaster = false;
    qint32 spread = 0;
};
QHash<quint32, RebuiltInto> g_rebuiltInto;
// The lost lists of anchored objects and text lengths whose chains were
// already handed to a walk: read once, whichever lost record met them first.
QSet<quint32> g_chainsHanded;
// Of those, the ones a lost story object handed in their lists' places, each
// with its chain's first record: the walk reads the records a list names
// after every record of the list's own turn, so the first record goes to the
// walk when the list's turn comes, with the records the lists before it name
// (the anchored objects before their texts' lengths, both before the text).
QHash<quint32, quint32> g_chainsAtListsTurn;
// The lost records of lost story objects' hyperlinks, each with the table
// of text sources that names it: where the walk meets the lost record, after
// the story's lists have handed on their text, the table is handed on in its
// place, as the record would have named it.
QHash<quint32, quint32> g_tableOfLostHyperlinks;

RebuiltInto currentFrame(DocumentRebuild &r)
{
    return {TextFrameName, r.spreadInNotes(), bool(bForMasterPage), bForMasterPage ? Mp : Sp};
}

// The threads that name each frame record, and the records of the thread
// frames written under each frame's name: learnt once a run and added to as
// frames and threads are found (both are only ever added), not searched
// again for every frame that names a lost record.
struct ThreadIndex {
    const DocumentRebuild *of = nullptr;
    int framesLearnt = 0, threadsLearnt = 0;
    QHash<QString, QSet<quint32>> framesNamed; // "m|s<index>|name" -> the thread frames' records
    QHash<quint32, QVector<int>> threadsOf;    // a frame's record -> the threads naming it

    static QString key(const QString &frame, bool onMaster, qint32 spread)
    {
        return QStringLiteral("%1|%2|%3").arg(onMaster ? QLatin1Char('m') : QLatin1Char('s')).arg(spread).arg(frame);
    }

    void follow(const DocumentRebuild &r)
    {
        if (of != &r || r.threadFrames.size() < framesLearnt || r.textThreads.size() < threadsLearnt) {
            *this = ThreadIndex();
            of = &r;
        }
        for (; framesLearnt < r.threadFrames.size(); ++framesLearnt) {
            const textframeinfo &t = r.threadFrames.at(framesLearnt);
            framesNamed[key(t.frameName, t.onMasterSpread, t.onMasterSpread ? t.masterIndex : t.spreadIndex)]
                .insert(t.frameId);
        }
        for (; threadsLearnt < r.textThreads.size(); ++threadsLearnt) {
            for (const quint32 frame : r.textThreads.at(threadsLearnt).frameIds) {
                QVector<int> &threads = threadsOf[frame];
                if (threads.isEmpty() || threads.last() != threadsLearnt)
                    threads << threadsLearnt;
            }
        }
    }
};
ThreadIndex g_threads;

// The records of the thread frames written under the frame's name.
QSet<quint32> threadFrameIds(const DocumentRebuild &r, const RebuiltInto &f)
{
    g_threads.follow(r);
    return g_threads.framesNamed.value(ThreadIndex::key(f.frame, f.onMaster, f.spread));
}

// Whether frames `a` and `b` are frames of one thread.
bool oneThread(const DocumentRebuild &r, const RebuiltInto &a, const RebuiltInto &b)
{
    const QSet<quint32> first = threadFrameIds(r, a), second = threadFrameIds(r, b);
    if (first.isEmpty() || second.isEmpty())
        return false;
    QSet<int> threads;
    for (const quint32 frame : first)
        for (const int t : g_threads.threadsOf.value(frame))
            threads.insert(t);
    for (const quint32 frame : second)
        for (const int t : g_threads.threadsOf.value(frame))
            if (threads.contains(t))
                return true;
    return false;
}

// Whether `cls` is the class of the list of a story's anchored objects or of
// their texts' lengths (the class the lengths' list shares with another id
// list: only a list whose chain's records name it is taken as one).
bool chainListClass(quint32 cls)
{
    return cls == ClassAnchoredObjectsList || cls == ClassTextLengthsList;
}

// What a lost structure record of class `cls` was, as the notes name it.
QString structureName(quint32 cls)
{
    if (cls == ClassStoryObject)
        return QStringLiteral("story object");
    if (cls == ClassTextList)
        return QStringLiteral("list of text records");
    if (cls == ClassAnchoredObjectsList)
        return QStringLiteral("list of anchored objects");
    if (cls == ClassTextLengthsList)
        return QStringLiteral("list of its objects' text lengths");
    return QStringLiteral("record that ties its frames to it");
}

// The list of the text of lost story object `story` where no list names it:
// the text list that follows it in the record table, itself lost, whose text
// records still name it (0: none).
quint32 lostTextListOf(DocumentRebuild &r, quint32 story)
{
    const quint32 list = StoryStructureIndex::textListAfter(r, story);
    if (list == 0 || !recordLost(r, list))
        return 0;
    return StoryChains::recordsNamingList(r, list, StoryChains::Kind::Text).isEmpty() ? 0 : list;
}

// The first record of the chain of kind `kind` (kObjectsListKind or
// kLengthsListKind) of lost story object `story` where no list names it for
// that chain: the list of that class that follows it in the record table is
// lost too, and the records of its chain still name it (0: none). `list`
// receives that list.
quint32 lostChainStartOf(DocumentRebuild &r, quint32 story, int kind, quint32 &list)
{
    const StoryChains::Kind chain = kind == kObjectsListKind ? StoryChains::Kind::Objects : StoryChains::Kind::Lengths;
    list = StoryStructureIndex::listAfter(r, kStoryLists[kind].listClass, story);
    if (list == 0 || !recordLost(r, list) || g_chainsHanded.contains(list))
        return 0;
    int heads = 0;
    return chainStart(r, StoryChains::recordsNamingList(r, list, chain), heads);
}

// A rebuilt thread's note, written once the layout is done.
struct ThreadNote {
    quint32 record = 0;      // the lost record
    QString frame, where;    // the frame the story went into, and its spread
    QString frameKey;        // that frame as ThreadIndex::key names it
    quint32 story = 0;
    bool byObject = false;   // found by the story object that names the record
    bool headByStoryFrames = false; // its first frame found by the story frames records
    QList<quint32> others;   // the thread's other frames, in order
    QHash<quint32, int> votes; // found by the story frames records: the story objects they name, how many each
};
QVector<ThreadNote> g_threadNotes;
// The lost thread records whose frames waited for the thread's first frame,
// in the order met, each with its frames in thread order.
QVector<QPair<quint32, QList<quint32>>> g_waiting;

// The frame records read for the frame being walked, the one `frameInfo`
// names last among them (none: its walk read no frame record).
QList<textframeinfo> columnsOfThisFrame(const DocumentRebuild &r)
{
    QList<textframeinfo> out;
    for (const textframeinfo &c : r.columnsOfFrame)
        if (c.frameName == frameInfo.frameName && c.onMasterSpread == frameInfo.onMasterSpread
            && c.spreadIndex == frameInfo.spreadIndex && c.masterIndex == frameInfo.masterIndex)
            out << c;
    bool last = false;
    for (const textframeinfo &c : qAsConst(out))
        last = last || c.frameId == frameInfo.frameId;
    if (!last)
        out << frameInfo;
    return out;
}

// Whether the thread frames already hold frame record `c` under its frame.
bool frameWritten(const DocumentRebuild &r, const textframeinfo &c)
{
    for (const textframeinfo &f : r.threadFrames)
        if (f.frameId == c.frameId && f.frameName == c.frameName && f.onMasterSpread == c.onMasterSpread
            && f.spreadIndex == c.spreadIndex && f.masterIndex == c.masterIndex)
            return true;
    return false;
}

// A lost story thread record: its story object, found by what names the
// record, is handed to the walk, and the frames whose records name the lost
// record are threaded again, in the order of the thread as what survives
// tells it. The story goes into the first frame of that order: a frame met
// before it (its spread is read first) waits, as it would for the lost
// record's thread, and `waits` says so. A frame the story is read into by
// a later pass (its thread's first frame was not rebuilt) takes it at once.
bool threadInItsPlace(DocumentRebuild &r, quint32 id, idStruct &hand, QString &note, bool &waits)
{
    waits = false;
    StoryStructureIndex::FoundBy how = StoryStructureIndex::FoundBy::None;
    const quint32 story = StoryStructureIndex::storyOfThread(r, id, how);
    if (story == 0)
        return false;
    QList<quint32> frames = StoryStructureIndex::framesNaming(r, id);
    // The frame whose record named the lost one is read now. Where its own
    // record is lost too, its spread is not known: unless the story frames
    // records name the thread's first frame, it heads it, as the frame read
    // first.
    const bool fromFrame = frameInfo.refId == id && frameInfo.frameId != 0;
    const bool ownRecordLost = fromFrame && !frames.contains(frameInfo.frameId);
    if (ownRecordLost)
        frames << frameInfo.frameId;
    bool headByStoryFrames = false;
    frames = StoryStructureIndex::inThreadOrder(r, id, frames, headByStoryFrames);
    if (ownRecordLost && !headByStoryFrames)
        frames.move(frames.indexOf(frameInfo.frameId), 0);
    // The columns of the frame being walked: a frame of several columns
    // holds one frame record per column, each naming the lost record, and
    // its walk reads them all before that record. The frame heads the thread
    // when any of its columns does, whichever column was read last.
    const QList<textframeinfo> columns = fromFrame ? columnsOfThisFrame(r) : QList<textframeinfo>();
    QSet<quint32> ownColumns;
    for (const textframeinfo &c : columns)
        ownColumns.insert(c.frameId);
    bool known = false;
    g_threads.follow(r);
    for (const quint32 frame : qAsConst(frames))
        known = known || g_threads.threadsOf.contains(frame);
    if (fromFrame && !known && frames.size() > 1) {
        // Every column is known as this frame's, so the passes that link
        // the thread and look for its first frame find it standing.
        for (const textframeinfo &c : columns)
            if (!frameWritten(r, c))
                r.threadFrames.append(c);
        r.textThreads.append(LinkedFrame{frames});
    }
    // A thread known otherwise (one the document still holds) that places
    // the frame after another frame: the frame continues that thread's story,
    // which the frame before it holds. The lost record names the frame with
    // others (a record left over, or one that named the frame again); read
    // here, it would give the frame the story a second time.
    if (fromFrame && known && !r.readingIntoStandingFrame) {
        for (const int t : g_threads.threadsOf.value(frameInfo.frameId)) {
            const QList<quint32> &thread = r.textThreads.at(t).frameIds;
            if (thread == frames || thread.indexOf(frameInfo.frameId) <= 0)
                continue;
            int others = 0;
            for (const quint32 frame : qAsConst(frames))
                others += frame != frameInfo.frameId && !thread.contains(frame) ? 1 : 0;
            r.repairNotes.add(RepairNote::lost("story structure").withRecord(id).withFrame(TextFrameName).withText(
                QStringLiteral("The record that ties the frames of a story to it (record %1) of frame %2 on %3 could "
                               "not be read: the frame continues the thread of frame record %4, which the document "
                               "still holds, and is not given the story again.%5")
                    .arg(id)
                    .arg(TextFrameName, r.spreadInNotes())
                    .arg(thread.first())
                    .arg(others == 0 ? QString()
                                     : QStringLiteral(" The records of %1 name the lost record too; %2 no text of "
                                                      "its own: the story is rebuilt once.")
                                           .arg(counted(others, "other frame", "other frames"),
                                                others == 1 ? QStringLiteral("that frame is given")
                                                            : QStringLiteral("those frames are given")))));
            // Threaded on from the frame before it, as a frame of that thread.
            r.threadFrames.append(frameInfo);
            waits = true;
            return true;
        }
    }
    if (fromFrame && !frames.isEmpty() && !ownColumns.contains(frames.first()) && !r.readingIntoStandingFrame) {
        bool listed = false;
        for (const auto &w : qAsConst(g_waiting))
            listed = listed || w.first == id;
        if (!listed)
            g_waiting.append(qMakePair(id, frames));
        waits = true;
        return true;
    }
    hand.ids << qint32(story);
    // The note waits for the end of the layout, when it is known which of
    // the frames were rebuilt and threaded.
    ThreadNote pending;
    pending.record = id;
    pending.frame = TextFrameName;
    pending.where = r.spreadInNotes();
    pending.frameKey = ThreadIndex::key(TextFrameName, bForMasterPage, bForMasterPage ? Mp : Sp);
    pending.story = story;
    pending.byObject = how == StoryStructureIndex::FoundBy::StoryObject;
    pending.headByStoryFrames = headByStoryFrames;
    if (!pending.byObject)
        pending.votes = StoryStructureIndex::storyFramesVotes(r, id);
    if (fromFrame) {
        for (const quint32 frame : qAsConst(frames))
            if (!ownColumns.contains(frame))
                pending.others << frame;
    }
    g_threadNotes << pending;
    note.clear();
    return true;
}

// No list names story `story` for its anchored objects or their texts'
// lengths: those lists are lost with it, and the records of their chains,
// which still name them, are read from the first on. Without them its tables
// would be lost and their cells' texts read as its text. Each chain's first
// record goes into `lists` in its list's place and leaves `missing` (with
// `atListsTurn`, the lost list goes there, and its chain's first record
// waits for the list's turn); the lists found are returned.
QList<quint32> readLostChainsFromTheirStart(DocumentRebuild &r, quint32 story, QList<int> &missing, QList<quint32> &lists,
                                            bool atListsTurn = false)
{
    QList<quint32> lostChains;
    for (const int kind : {kObjectsListKind, kLengthsListKind}) {
        quint32 list = 0;
        const quint32 start = missing.contains(kind) ? lostChainStartOf(r, story, kind, list) : 0;
        if (start == 0)
            continue;
        missing.removeAll(kind);
        g_chainsHanded.insert(list);
        int at = 0;
        for (int before = 0; before < kind; ++before)
            at += missing.contains(before) ? 0 : 1;
        lists.insert(at, atListsTurn ? list : start);
        if (atListsTurn)
            g_chainsAtListsTurn.insert(list, start);
        lostChains << list;
    }
    return lostChains;
}

// The first record of the chain of lost list `id` (of a story's anchored
// objects when `objects`, else of their texts' lengths), handed to the walk
// in `hand`, with the note that names the list; false when no record of the
// chain names it.
bool chainInItsPlace(DocumentRebuild &r, quint32 id, bool objects, idStruct &hand, QString &note)
{
    const QVector<StoryChains::Placed> records = StoryChains::recordsNamingList(
        r, id, objects ? StoryChains::Kind::Objects : StoryChains::Kind::Lengths);
    int heads = 0;
    const quint32 start = chainStart(r, records, heads);
    if (start == 0)
        return false;
    hand.ids << qint32(start);
    g_chainsHanded.insert(id);
    note = QStringLiteral("The list of %1 (record %2) of the story in frame %3 on %4 could not be read: they are "
                          "read from the %5 that name that list, in the order %6 name each other%7.")
               .arg(objects ? QStringLiteral("a story's anchored objects") : QStringLiteral("the lengths of a story's "
                                                                                             "object texts"))
               .arg(id)
               .arg(TextFrameName, r.spreadInNotes(), counted(records.size(), "record", "records"),
                    records.size() == 1 ? QStringLiteral("its words") : QStringLiteral("their words"),
                    heads > 1 ? QStringLiteral("; their chain breaks where a record of it is lost, and what the "
                                               "records after the break held is named with the story")
                              : QString());
    return true;
}

} // namespace

bool LostStoryStructure::nearTag(quint32 stored, quint32 tag)
{
    // One bit: two would take a zero word for the text's tag.
    const quint32 d = stored ^ tag;
    return d != 0 && (d & (d - 1)) == 0;
}

void LostStoryStructure::noteReadByItsClass(DocumentRebuild &r, quint32 id, quint32 stored, bool ofRecord)
{
    r.repairNotes.add(RepairNote::changed("story").withRecord(id).withFrame(TextFrameName).withText(
        QStringLiteral("The story (record %1) of a frame on %2 is damaged: the tag of its %3 (0x%4) is not a "
                       "story's; the document's record table names it a story's text record, and it was read as one.")
            .arg(id)
            .arg(r.spreadInNotes(), ofRecord ? QStringLiteral("record") : QStringLiteral("text"))
            .arg(stored, 0, 16)));
}

bool LostStoryStructure::readByItsClass(DocumentRebuild &r, quint32 id)
{
    if (bProsStop || id == 0 || r.RecordClass(id) != ClassStory)
        return false;
    const RecordBytes c = RecordBytes::read(r, id, kMaxTextRecordContent);
    // A story record's tag and size, its text sub-record's tag, list and
    // count: what a text record begins with.
    if (!c.found() || c.size() < 18)
        return false;
    const quint32 tag = c.u32(0), size = c.u32(4), sub = c.u32(8);
    if (tag == TagStory && sub == TagStoryText)
        return false; // its tags are whole: what could not be read lies elsewhere
    const bool tagsNear = (tag == TagStory || nearTag(tag, TagStory)) && (sub == TagStoryText || nearTag(sub, TagStoryText));
    if (!tagsNear || size < 10 || qint64(size) + 8 > c.size())
        return false;
    QByteArray mended = c.bytes();
    putWord(mended, 0, TagStory, c.order());
    putWord(mended, 8, TagStoryText, c.order());
    const int written = r.storiesWritten.size();
    {
        InputGuard in(r, InputGuard::JoinedBytes{mended});
        if (!in.opened())
            return false;
        r.ReadBlocks(quint32(mended.size()));
    }
    if (r.storiesWritten.size() == written)
        return false;
    r.storiesWritten.insert(id);
    noteReadByItsClass(r, id, tag != TagStory ? tag : sub, tag != TagStory);
    return true;
}

bool LostStoryStructure::readsAsZeros(DocumentRebuild &r, quint32 id)
{
    // So is a record of the chain of a story's anchored objects: read as
    // zeros it gives no tag, and its story would be read as if it anchored
    // nothing (its tables lost, their cells' texts dropped in silence), not
    // as one that lost it. (A record of its texts' lengths read as zeros
    // leaves every text in the story's running text, where nothing is
    // lost.)
    const quint32 cls = r.RecordClass(id);
    const bool chainRecord = cls == StoryChains::recordClass(StoryChains::Kind::Objects);
    if (bProsStop || !(structureClass(cls) || chainRecord || g_tableOfLostHyperlinks.contains(id)))
        return false;
    // A record in several pieces whose first piece is lost is as lost: what
    // the pieces after it hold is no record read from its start.
    const RecordBytes c = RecordBytes::read(r, id, kMaxListContent);
    return c.found() && (c.startLost() || c.bytes().count('\0') == c.size());
}

bool LostStoryStructure::readInItsPlace(DocumentRebuild &r, quint32 id)
{
    if (bProsStop)
        return false;
    const quint32 cls = r.RecordClass(id);
    const auto table = g_tableOfLostHyperlinks.find(id);
    if (table != g_tableOfLostHyperlinks.end()) {
        // The lost record of a lost story object's hyperlinks, handed with
        // its lists (the story object's note names it): its table is read
        // next, after the text the lists handed on.
        idStruct hand;
        hand.ids << qint32(table.value());
        g_tableOfLostHyperlinks.erase(table);
        r.storyIdLists.append(hand);
        r.storiesNamedLost.insert(id);
        return true;
    }
    if (cls != ClassStoryObject && cls != ClassTextList && cls != ClassStoryThread && !chainListClass(cls))
        return false;
    const RebuiltInto here = currentFrame(r);
    const auto first = g_rebuiltInto.constFind(id);
    if (first != g_rebuiltInto.cend()) {
        // Another frame names the same story: it went into the first frame
        // that named it, and flows on from there where the frames are a
        // thread. A frame of no such thread stays empty.
        if (!here.frame.isEmpty() && (first->frame != here.frame || first->where != here.where)
            && !oneThread(r, *first, here))
            r.repairNotes.add(RepairNote::changed("story").withRecord(id).withFrame(here.frame).withText(
                QStringLiteral("Frame %1 on %2 names the story whose %3 (record %4) could not be read, and which "
                               "frame %5 on %6 already holds: the story is rebuilt once, in that frame, and frame %1 "
                               "is left empty.")
                    .arg(here.frame, here.where, structureName(cls))
                    .arg(id)
                    .arg(first->frame, first->where)));
        r.storiesNamedLost.insert(id);
        return true;
    }
    // The item's frame was not made (its geometry could not be read): there
    // is no frame to read the story into here. The walk names the record it
    // could not read; the story goes into a frame of it that stands (the next
    // frame of its thread), or is named with the stories not rebuilt.
    if (here.frame.isEmpty())
        return false;
    idStruct hand;
    QString note;
    // A story object held the story's own settings; a list only the order
    // of its records, which their words tell again.
    bool settingsLost = false;
    if (cls == ClassStoryObject) {
        QList<int> missing;
        QList<quint32> lists = listsOfStory(r, id, missing);
        QList<quint32> naming = lists;
        std::sort(naming.begin(), naming.end());
        // The lists found are read in their turn and hand on the records
        // they name after it: a lost chain's first record waits for its
        // list's turn too, or its lengths would be read before the anchored
        // objects they size and every cell's text would be lost.
        const QList<quint32> lostChains = readLostChainsFromTheirStart(r, id, missing, lists, true);
        // No list names it for its text: the list of its text is lost too,
        // and its text records still name that list.
        const quint32 lostText = missing.contains(kTextListKind) ? lostTextListOf(r, id) : 0;
        if (lostText != 0) {
            missing.removeAll(kTextListKind);
            int at = 0;
            for (int kind = 0; kind < kTextListKind; ++kind)
                at += missing.contains(kind) ? 0 : 1;
            lists.insert(at, lostText);
        }
        if (missing.contains(kTextListKind))
            return false; // no list of its text: what the story held is named as before
        for (const quint32 list : qAsConst(lists))
            hand.ids << qint32(list);
        // The record of its hyperlinks, which names it back, is read after
        // its text, as the story object lists it: the table of text sources
        // it names places them on the text just written.
        const quint32 hyperlinks = StoryStructureIndex::hyperlinksOf(r, id);
        // Lost with it, that record is the one of its class after the story
        // object in the record table (made right after its lists), and the
        // table that names it as its own is read in its place.
        quint32 lostHyperlinks = 0, hyperlinksTable = 0;
        if (hyperlinks == 0) {
            lostHyperlinks = StoryStructureIndex::listAfter(r, ClassStoryHyperlinks, id);
            if (lostHyperlinks != 0 && recordLost(r, lostHyperlinks))
                hyperlinksTable = StoryStructureIndex::tableOfHyperlinks(r, lostHyperlinks);
        }
        if (hyperlinks != 0)
            hand.ids << qint32(hyperlinks);
        if (hyperlinksTable != 0) {
            g_tableOfLostHyperlinks.insert(lostHyperlinks, hyperlinksTable);
            hand.ids << qint32(lostHyperlinks);
        }
        QString lostToo;
        if (!missing.isEmpty()) {
            QStringList holds;
            for (const int kind : qAsConst(missing))
                holds << QString::fromLatin1(kStoryLists[kind].holds);
            const bool formatting = holds.first().endsWith(QLatin1String("formatting"));
            lostToo = QStringLiteral("; no list of the document names it for %1, which %2 lost%3")
                          .arg(holds.join(QLatin1String(", ")),
                               holds.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                               formatting ? QStringLiteral(" (its text keeps the default formatting)") : QString());
        }
        QStringList from;
        if (!naming.isEmpty() || (lostText == 0 && lostChains.isEmpty()))
            from << QStringLiteral("the lists that name it (%1)")
                        .arg(counted(naming.size(), "record", "records") + QStringLiteral(" ") + recordIdList(naming));
        if (lostText != 0)
            from << QStringLiteral("the text records of its text list (record %1), the first list of text after it in "
                                   "the record table, which could not be read either")
                        .arg(lostText);
        if (!lostChains.isEmpty())
            from << QStringLiteral("the records that name the %1 after it in the record table (%2), which could not be "
                                   "read either")
                        .arg(lostChains.size() == 1 ? QStringLiteral("list") : QStringLiteral("lists"),
                             counted(lostChains.size(), "record", "records") + QStringLiteral(" ")
                                 + recordIdList(lostChains));
        if (hyperlinks != 0)
            from.last() += QStringLiteral(", its hyperlinks and cross-references from the record that names it with "
                                          "their table of text sources (record %1)")
                               .arg(hyperlinks);
        else if (hyperlinksTable != 0)
            from.last() += QStringLiteral(", its hyperlinks and cross-references from their table of text sources "
                                          "(record %1), which names the record of the story's hyperlinks (record %2), "
                                          "the first after it in the record table, which could not be read either")
                               .arg(hyperlinksTable)
                               .arg(lostHyperlinks);
        note = QStringLiteral("The story object (record %1) of a frame on %2 could not be read: its story is rebuilt "
                              "into the frame from %3%4; what the story object itself held (the story's own settings) "
                              "is lost. Text those lists could not bring back is named with the stories no rebuilt "
                              "frame holds.")
                   .arg(id)
                   .arg(r.spreadInNotes(), from.join(QLatin1String(" and from ")), lostToo);
        settingsLost = true;
    } else if (chainListClass(cls)) {
        // The list of a story's anchored objects or of their texts' lengths,
        // whose story object was read: the records of its chain name it, and
        // the first of them is read where the list would have named it,
        // before the story's text. Without them the story's tables are lost
        // and their cells' texts are read as its running text.
        if (g_chainsHanded.contains(id)) {
            // A lost story object handed it in its place: its chain's first
            // record is read now, after the records of the lists before it.
            const auto waiting = g_chainsAtListsTurn.find(id);
            if (waiting != g_chainsAtListsTurn.end()) {
                idStruct chain;
                chain.ids << qint32(waiting.value());
                r.storyIdLists.append(chain);
                g_chainsAtListsTurn.erase(waiting);
            }
            r.storiesNamedLost.insert(id);
            return true;
        }
        if (!chainInItsPlace(r, id, cls == ClassAnchoredObjectsList, hand, note))
            return false;
    } else if (cls == ClassTextList) {
        const QVector<StoryChains::Placed> records = StoryChains::recordsNamingList(r, id, StoryChains::Kind::Text);
        int heads = 0;
        const quint32 start = chainStart(r, records, heads);
        if (start == 0)
            return false;
        // The lists of its anchored objects and their texts' lengths, read
        // before its text, may be lost with it: their records are read from
        // the first on, before the text, or its tables would be lost and
        // their cells' texts read as its text.
        const quint32 story = StoryStructureIndex::storyBefore(r, ClassTextList, id);
        QList<int> missing{kObjectsListKind, kLengthsListKind};
        QList<quint32> chains;
        const QList<quint32> lostChains =
            story != 0 ? readLostChainsFromTheirStart(r, story, missing, chains) : QList<quint32>();
        for (const quint32 chain : qAsConst(chains))
            hand.ids << qint32(chain);
        hand.ids << qint32(start);
        note = QStringLiteral("The list of a story's text records (record %1) of a frame on %2 could not be read: the "
                              "story is rebuilt into the frame from the %3 that name that list, in the order %4 "
                              "name each other%5. Text those records could not bring back is named with the stories no "
                              "rebuilt frame holds.")
                   .arg(id)
                   .arg(r.spreadInNotes(), counted(records.size(), "text record", "text records"),
                        records.size() == 1 ? QStringLiteral("its words") : QStringLiteral("their words"),
                        heads > 1 ? QStringLiteral("; their chain breaks where a record of it is lost, and the records "
                                                   "after a break that no record names are named with the stories "
                                                   "not rebuilt")
                                  : QString());
        if (!lostChains.isEmpty())
            note += QStringLiteral(" The %1 of its anchored objects and their texts' lengths that could not be read "
                                   "either (%2) %3 followed from the records that name %4.")
                        .arg(lostChains.size() == 1 ? QStringLiteral("list") : QStringLiteral("lists"),
                             counted(lostChains.size(), "record", "records") + QStringLiteral(" ")
                                 + recordIdList(lostChains),
                             lostChains.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                             lostChains.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    } else {
        bool waits = false;
        if (!threadInItsPlace(r, id, hand, note, waits))
            return false;
        if (waits) {
            // Named where the story goes, not here.
            r.storiesNamedLost.insert(id);
            return true;
        }
    }
    // The walk of the frame's references reads them next, in this order.
    r.storyIdLists.append(hand);
    // The frame's note of the records it could not read does not name it:
    // this note does.
    r.storiesNamedLost.insert(id);
    if (!here.frame.isEmpty())
        g_rebuiltInto.insert(id, here);
    if (!note.isEmpty())
        r.repairNotes.add((settingsLost ? RepairNote::lost("story structure") : RepairNote::changed("story structure"))
                            .withRecord(id)
                            .withFrame(TextFrameName)
                            .withText(note));
    return true;
}

namespace {

// What became of the text of story object `story`, which a lost thread
// record's frames did not take: written from a frame of its own, or left to
// the stories no rebuilt frame holds (which get frames of their own, or are
// named, once the layout is done).
QString fateOfText(DocumentRebuild &r, quint32 story)
{
    quint32 list = StoryStructureIndex::listNaming(r, ClassTextList, TagRef0210, story);
    if (list == 0)
        list = StoryStructureIndex::textListAfter(r, story);
    const QVector<StoryChains::Placed> records =
        list == 0 ? QVector<StoryChains::Placed>() : StoryChains::recordsNamingList(r, list, StoryChains::Kind::Text);
    if (records.isEmpty())
        return QStringLiteral("which no text record of the document names: it had no text to rebuild");
    for (const StoryChains::Placed &p : records)
        if (r.storiesWritten.contains(p.id))
            return QStringLiteral("whose text is rebuilt in another frame");
    return QStringLiteral("whose text no rebuilt frame holds: the notes on the stories no rebuilt frame holds say where it "
                          "stands");
}

// Where the story frames records that name a lost thread record do not all
// name the story rebuilt: how many name it, and what the others name (empty
// where all agree). `which` receives what follows "which" in the note: how
// the story was chosen.
QString splitVote(DocumentRebuild &r, const ThreadNote &n, QString &which)
{
    if (n.votes.size() < 2)
        return QString();
    int all = 0;
    for (const int v : n.votes)
        all += v;
    const int won = n.votes.value(n.story);
    bool tie = false;
    QList<quint32> others;
    for (auto it = n.votes.cbegin(); it != n.votes.cend(); ++it) {
        if (it.key() == n.story)
            continue;
        others << it.key();
        tie = tie || it.value() == won;
    }
    // Most votes first, then by record id, as the story was chosen.
    std::sort(others.begin(), others.end(), [&](quint32 a, quint32 b) {
        const int va = n.votes.value(a), vb = n.votes.value(b);
        return va != vb ? va > vb : a < b;
    });
    which = QStringLiteral("%1 of the %2 records of the frames that name the lost record %3 with it%4")
                .arg(won)
                .arg(all)
                .arg(won == 1 ? QStringLiteral("names") : QStringLiteral("name"),
                     tie ? QStringLiteral(" (as many name another story; of the stories named most, its record id is the "
                                        "lowest)")
                         : QString());
    // A damaged document may name any number of stories: the note names
    // the first few and counts the rest.
    constexpr int Shown = 3;
    QStringList named;
    int restRecords = 0;
    for (int i = 0; i < others.size() && !bProsStop; ++i) {
        const int v = n.votes.value(others.at(i));
        if (i >= Shown) {
            restRecords += v;
            continue;
        }
        named << QStringLiteral("%1 %2 story record %3 instead, %4")
                     .arg(v)
                     .arg(v == 1 ? QStringLiteral("names") : QStringLiteral("name"))
                     .arg(others.at(i))
                     .arg(fateOfText(r, others.at(i)));
    }
    if (others.size() > Shown)
        named << QStringLiteral("%1 more %2 %3")
                     .arg(restRecords)
                     .arg(restRecords == 1 ? QStringLiteral("names") : QStringLiteral("name"),
                          counted(others.size() - Shown, "other story", "other stories"));
    return QStringLiteral(" Of those records, %1.").arg(named.join(QLatin1String("; ")));
}

} // namespace

void LostStoryStructure::noteThreads(DocumentRebuild &r)
{
    // The frames rebuilt: those written under a name, as the threads link
    // them, each frame record with the frame it was rebuilt as (a frame of
    // several columns holds one frame record per column).
    QSet<quint32> rebuilt;
    QHash<quint32, QString> rebuiltAs;
    for (const textframeinfo &f : qAsConst(r.threadFrames))
        if (!f.frameName.isEmpty()) {
            rebuilt.insert(f.frameId);
            if (!rebuiltAs.contains(f.frameId))
                rebuiltAs.insert(f.frameId, ThreadIndex::key(f.frameName, f.onMasterSpread,
                                                             f.onMasterSpread ? f.masterIndex : f.spreadIndex));
        }
    for (const ThreadNote &n : qAsConst(g_threadNotes)) {
        // Counted by the frames they were rebuilt as: the columns of one
        // frame are one frame.
        QSet<QString> threadedFrames;
        int notRebuilt = 0;
        for (const quint32 frame : n.others) {
            const auto as = rebuiltAs.constFind(frame);
            if (as == rebuiltAs.cend())
                ++notRebuilt;
            else if (*as != n.frameKey)
                threadedFrames.insert(*as);
        }
        const int threaded = threadedFrames.size();
        const QString order = n.headByStoryFrames
            ? QStringLiteral("from the frame the story's first story frames record names, then in the order of their "
                             "spreads and records")
            : QStringLiteral("in the order of their spreads and records");
        QString onward;
        if (threaded > 0)
            onward = QStringLiteral(" and threaded on through the %1 whose records name the lost record, %2 (the "
                                    "order the lost record kept is not known)")
                         .arg(counted(threaded, "other frame", "other frames"), order);
        QString missing;
        if (notRebuilt > 0)
            missing = QStringLiteral(" The records of %1 name it too; %2 not rebuilt.")
                          .arg(counted(notRebuilt, "other frame", "other frames"),
                               notRebuilt == 1 ? QStringLiteral("that frame was") : QStringLiteral("those frames were"));
        // Where the frames' records disagree, the note says how many named
        // the story rebuilt and what the others named.
        QString which = n.byObject
            ? QStringLiteral("names the lost record")
            : QStringLiteral("the records of the frames it flows through name with the lost record");
        const QString split = splitVote(r, n, which);
        r.repairNotes.add(RepairNote::changed("story structure").withRecord(n.record).withFrame(n.frame).withText(
            QStringLiteral("The record that ties the frames of a story to it (record %1) of a frame on %2 could not be "
                           "read: the story (record %3), which %4, is rebuilt into the frame%5.%6%7")
                .arg(n.record)
                .arg(n.where)
                .arg(n.story)
                .arg(which, onward, split, missing)));
    }
    // A thread that stands (or was rebuilt) whose later frame was lost with
    // its own record: the story flows through the frames that were rebuilt,
    // one fewer, and what the lost frame held runs on into the next or is
    // overset. The frames a note above names are not named again.
    QSet<quint32> named;
    for (const ThreadNote &n : qAsConst(g_threadNotes))
        for (const quint32 frame : n.others)
            named.insert(frame);
    for (int t = 0; t < r.textThreads.size() && !bProsStop; ++t) {
        const QList<quint32> &ids = r.textThreads.at(t).frameIds;
        QString head;
        QList<quint32> lost;
        int standing = 0;
        for (int i = 0; i < ids.size() && !bProsStop; ++i) {
            const quint32 frame = ids.at(i);
            if (rebuilt.contains(frame)) {
                ++standing;
                if (head.isEmpty())
                    for (const textframeinfo &f : qAsConst(r.threadFrames))
                        if (f.frameId == frame && !f.frameName.isEmpty()) {
                            head = QStringLiteral("%1 on %2").arg(f.frameName,
                                f.onMasterSpread ? QStringLiteral("master spread %1").arg(f.masterIndex)
                                                 : QStringLiteral("spread %1").arg(f.spreadIndex));
                            break;
                        }
                continue;
            }
            // The first frame's loss has its own note, where its story
            // starts in the next frame instead.
            if (i > 0 && !named.contains(frame) && !lost.contains(frame) && recordLost(r, frame))
                lost << frame;
        }
        if (lost.isEmpty() || head.isEmpty())
            continue;
        for (const quint32 frame : qAsConst(lost))
            named.insert(frame);
        r.repairNotes.add(RepairNote::lost("text frame").withRecord(lost.first()).withAmount(lost.size()).withText(
            QStringLiteral("The story of frame %1 lost %2 of its thread: the record of %3 (%4) could not be read, and "
                           "%5 not rebuilt. The story flows through the %6 of its thread that %7 rebuilt, %8 fewer "
                           "than the document holds; the text the lost %9 held runs on into the next frame or is "
                           "overset.")
                .arg(head, lost.size() == 1 ? QStringLiteral("a frame") : QStringLiteral("%1 frames").arg(lost.size()),
                     lost.size() == 1 ? QStringLiteral("that frame") : QStringLiteral("those frames"),
                     lost.size() == 1 ? QStringLiteral("record %1").arg(lost.first())
                                      : QStringLiteral("records %1").arg(recordIdList(lost)),
                     lost.size() == 1 ? QStringLiteral("it was") : QStringLiteral("they were"),
                     counted(standing, "frame", "frames"), standing == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                .arg(lost.size())
                .arg(lost.size() == 1 ? QStringLiteral("frame") : QStringLiteral("frames"))));
    }
    g_threadNotes.clear();
}

void LostStoryStructure::readWaitingStories(DocumentRebuild &r)
{
    const QVector<QPair<quint32, QList<quint32>>> waiting = g_waiting;
    g_waiting.clear();
    for (const auto &w : waiting) {
        if (bProsStop)
            return;
        // Read into a frame already, or its first frame was not rebuilt (the
        // pass for threads whose first frame is lost takes it from there).
        if (g_rebuiltInto.contains(w.first) || r.storyRefsPlaced.contains(w.first) || w.second.isEmpty())
            continue;
        const textframeinfo *head = nullptr;
        for (const textframeinfo &f : qAsConst(r.threadFrames))
            if (f.frameId == w.second.first() && !f.frameName.isEmpty() && (!head || f.refId == w.first))
                head = &f;
        if (!head)
            continue;
        textframeinfo frame = *head;
        frame.refId = w.first;
        r.readIntoStandingFrame(frame, {qint32(w.first)});
    }
}

bool LostStoryStructure::frameInItsPlace(DocumentRebuild &r, quint32 id)
{
    // Only a frame that stands has a story to hold.
    if (bProsStop || r.RecordClass(id) != ClassThreadFrame || TextFrameName.isEmpty())
        return false;
    // The record that ties the story's frames to it lists the frame in its
    // thread; where it is lost too, the story frames records that name the
    // frame name it.
    quint32 thread = StoryStructureIndex::threadListing(r, id);
    QString by;
    if (thread != 0) {
        by = QStringLiteral("the record that ties its story's frames to it (record %1), which lists the frame in its "
                            "thread")
                 .arg(thread);
    } else {
        const QList<StoryStructureIndex::FrameTie> ties = StoryStructureIndex::storyFramesNaming(r, id);
        for (const StoryStructureIndex::FrameTie &tie : ties) {
            if (tie.thread != 0 && r.RecordClass(tie.thread) == ClassStoryThread) {
                thread = tie.thread;
                by = QStringLiteral("the story frames record (record %1) that names the frame with its story object "
                                    "(record %2) and the record that ties the story's frames to it (record %3)")
                         .arg(tie.storyFrames)
                         .arg(tie.story)
                         .arg(tie.thread);
                break;
            }
        }
    }
    if (thread == 0)
        return false;
    // The frame's record as it named its story: one text frame attribute
    // naming the thread record, read as the lost record would have been,
    // so the frame takes the story (or, down its thread, its bounds).
    QByteArray mended(16, '\0');
    putWord(mended, 0, TagTextFrame, bBigEndian ? ByteOrder::Big : ByteOrder::Little);
    putWord(mended, 4, 8, bBigEndian ? ByteOrder::Big : ByteOrder::Little);
    putWord(mended, 8, thread, bBigEndian ? ByteOrder::Big : ByteOrder::Little);
    {
        InputGuard in(r, InputGuard::JoinedBytes{mended});
        if (!in.opened())
            return false;
        r.ReadBlocks(quint32(mended.size()));
    }
    // Named here: not again among the records the page item could not read.
    r.storiesNamedLost.insert(id);
    r.repairNotes.add(RepairNote::lost("text frame").withRecord(id).withFrame(TextFrameName).withText(
        QStringLiteral("The record of frame %1 on %2 that ties it to its story (record %3) could not be read: the frame "
                       "is tied to its story again by %4; the frame's own text settings (its columns, insets and "
                       "text wrap) are lost.")
            .arg(TextFrameName, r.spreadInNotes())
            .arg(id)
            .arg(by)));
    return true;
}

void LostStoryStructure::resetState()
{
    g_rebuiltInto.clear();
    g_chainsHanded.clear();
    g_chainsAtListsTurn.clear();
    g_tableOfLostHyperlinks.clear();
    g_threads = ThreadIndex();
    g_threadNotes.clear();
    g_waiting.clear();
    StoryStructureIndex::resetState();
}
