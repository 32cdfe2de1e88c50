#include "layout/UnwrittenStories.h"

#include "reader/BlockAccess.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/IndexRecords.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "stories/StoryChains.h"

#include <QHash>
#include <QSet>

using namespace RecordTags;

namespace {

// A story's record is small: a few words per frame of its thread.
constexpr qint64 kLongestStoryRecord = 64 * 1024;

// A record found whose content is more than zeros.
bool readable(const RecordBytes &c)
{
    return !c.bytes().isEmpty() && c.bytes().count('\0') != c.bytes().size();
}

// The id a record names first with `tag` (word `word` of it); 0 when none.
quint32 namedWith(const RecordBytes &c, quint32 tag, int word)
{
    quint32 id = 0;
    using namespace TaggedAttributes;
    walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::None}, [&](const Attribute &a) {
        if (id == 0 && a.tag == tag && a.size >= quint32(4 * (word + 1)))
            id = c.u32(a.payload + 4 * qint64(word));
        return Step::past();
    });
    return id;
}

// The text frames read, each with the record of its story (as the walk met
// them, then those of threads), and the story object each one's record names:
// learnt once a run, each story record read once, and learnt again only for
// frames read since. Which of them count for a story is asked when it is:
// a frame whose story record was since placed does not, and of the frames
// read under one name only the first whose record is not placed does.
struct FrameIndex {
    const DocumentRebuild *of = nullptr;
    int walked = 0, threaded = 0;     // the frames indexed, of frameStoryRefs and threadFrames
    QList<textframeinfo> frames;      // those with a name and a story record
    QHash<quint32, qint64> storyOf;   // per story record: its story object, -1 when the record is lost
    QHash<QString, QVector<int>> byName;
    QHash<quint32, QVector<int>> byStory;
    QVector<int> lost;                // the frames whose story record is lost
    // What the frames of lost story records were when this many story
    // records were placed (-1: not yet worked out).
    int lostPlaced = -1;
    QStringList lostNames;
    QList<quint32> lostRecords;

    void follow(DocumentRebuild &r)
    {
        // Frames are only ever added to the two lists; a new run or lists
        // that shrank are indexed afresh.
        if (of != &r || r.frameStoryRefs.size() < walked || r.threadFrames.size() < threaded) {
            QHash<quint32, qint64> read;
            if (of == &r)
                read.swap(storyOf);
            *this = FrameIndex();
            storyOf.swap(read);
            of = &r;
        }
        if (r.frameStoryRefs.size() == walked && r.threadFrames.size() == threaded)
            return;
        // The walk's frames come before the threads' in the order a story's
        // frames are named: a frame walked since is indexed in its place.
        if (r.frameStoryRefs.size() != walked && threaded > 0) {
            QHash<quint32, qint64> read;
            read.swap(storyOf);
            *this = FrameIndex();
            storyOf.swap(read);
            of = &r;
        }
        for (; walked < r.frameStoryRefs.size() && !bProsStop; ++walked)
            add(r, r.frameStoryRefs.at(walked));
        for (; threaded < r.threadFrames.size() && !bProsStop; ++threaded)
            add(r, r.threadFrames.at(threaded));
        lostPlaced = -1;
    }

    void add(DocumentRebuild &r, const textframeinfo &f)
    {
        const quint32 ref = f.refId;
        if (f.frameName.isEmpty() || ref == 0)
            return;
        auto known = storyOf.constFind(ref);
        if (known == storyOf.cend()) {
            const RecordBytes c = RecordBytes::read(r, ref, kLongestStoryRecord);
            quint32 named = readable(c) ? namedWith(c, TagThread, 0) : 0;
            if (readable(c) && named == 0)
                named = namedWith(c, TagRef02AB, 1);
            known = storyOf.insert(ref, readable(c) ? qint64(named) : -1);
        }
        const int at = frames.size();
        frames << f;
        byName[f.frameName] << at;
        if (*known < 0)
            lost << at;
        else if (*known != 0)
            byStory[quint32(*known)] << at;
    }

    // Whether frame `at` counts: its story record is not placed, and no
    // frame before it under its name counts.
    bool counts(const DocumentRebuild &r, int at) const
    {
        if (r.storyRefsPlaced.contains(frames.at(at).refId))
            return false;
        for (const int before : byName.value(frames.at(at).frameName)) {
            if (before >= at)
                break;
            if (!r.storyRefsPlaced.contains(frames.at(before).refId))
                return false;
        }
        return true;
    }
};
FrameIndex g_index;

} // namespace

namespace UnwrittenStories {

QList<QList<quint32>> ofDocument(DocumentRebuild &r, QList<quint32> &unlocated)
{
    QList<QList<quint32>> stories;
    // The story records no frame's story was written from, each once; those
    // the block table does not locate apart.
    QList<quint32> unwritten;
    QSet<quint32> pending;
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
        if (bProsStop)
            return stories;
        if (entry.classId != StoryRecordClass || r.storiesWritten.contains(entry.recordId)
            || pending.contains(entry.recordId))
            continue;
        pending.insert(entry.recordId);
        if (BlockAccess::piecesOfRecord(r.blockInfoTable, entry.recordId).isEmpty())
            unlocated << entry.recordId;
        else
            unwritten << entry.recordId;
    }
    // A long story's text records name the one before and the one after
    // them: the records of one story go together, as the one story they are.
    QHash<quint32, quint32> before, after;
    for (const quint32 id : qAsConst(unwritten)) {
        quint32 previous = 0, next = 0;
        if (bProsStop)
            return stories;
        if (StoryChains::neighbours(r, id, StoryChains::Kind::Text, previous, next)) {
            before.insert(id, previous);
            after.insert(id, next);
        }
    }
    QSet<quint32> named;
    for (const quint32 id : qAsConst(unwritten)) {
        if (bProsStop)
            return stories;
        if (named.contains(id))
            continue;
        // The first of its story's records among them, then the story's
        // records in order from there.
        quint32 head = id;
        QSet<quint32> walked{id};
        for (quint32 p = before.value(head); p != 0 && pending.contains(p) && !named.contains(p) && !walked.contains(p);
             p = before.value(head)) {
            walked.insert(p);
            head = p;
        }
        QList<quint32> story;
        for (quint32 x = head; x != 0 && pending.contains(x) && !named.contains(x); x = after.value(x)) {
            named.insert(x);
            story << x;
        }
        stories << story;
    }
    return stories;
}

EmptyFrames emptyFramesOf(DocumentRebuild &r, const QList<quint32> &records)
{
    EmptyFrames out;
    FrameIndex &index = g_index;
    index.follow(r);
    if (records.isEmpty() || (r.frameStoryRefs.isEmpty() && r.threadFrames.isEmpty()))
        return out;
    // The list of the story's text records names its story object after its
    // first record; a frame's story record names it first in its thread.
    const StoryChains::List list = StoryChains::listHolding(r, records.first(), 0, StoryChains::Kind::Text);
    out.list = list.record;
    out.story = list.record != 0 ? namedWith(RecordBytes::read(r, list.record, kLongestStoryRecord), TagRef0210, 1) : 0;
    if (bProsStop)
        return out;
    // The frames whose story record names that story object, in the order
    // the walk met them.
    if (out.story != 0) {
        for (const int at : index.byStory.value(out.story)) {
            if (index.counts(r, at))
                out.ofTheStory << index.frames.at(at);
        }
    }
    // Those whose story record is lost are the same for every story while
    // no story record is placed: worked out again only once one is.
    if (index.lostPlaced != r.storyRefsPlaced.size()) {
        index.lostPlaced = r.storyRefsPlaced.size();
        index.lostNames.clear();
        index.lostRecords.clear();
        QSet<quint32> named;
        for (const int at : qAsConst(index.lost)) {
            if (!index.counts(r, at))
                continue;
            index.lostNames << index.frames.at(at).frameName;
            const quint32 ref = index.frames.at(at).refId;
            if (!named.contains(ref)) {
                named.insert(ref);
                index.lostRecords << ref;
            }
        }
    }
    out.storyRecordLost = index.lostNames;
    out.lostRecords = index.lostRecords;
    return out;
}

void resetState() { g_index = FrameIndex(); }

} // namespace UnwrittenStories
