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
    // The text frames read, each with the record of its story: as the walk
    // met them, and those of threads.
    QList<textframeinfo> frames = r.frameStoryRefs;
    frames << r.threadFrames;
    if (records.isEmpty() || frames.isEmpty())
        return out;
    // The list of the story's text records names its story object after its
    // first record; a frame's story record names it first in its thread.
    const StoryChains::List list = StoryChains::listHolding(r, records.first(), 0, StoryChains::Kind::Text);
    out.list = list.record;
    out.story = list.record != 0 ? namedWith(RecordBytes::read(r, list.record, kLongestStoryRecord), TagRef0210, 1) : 0;
    QHash<quint32, qint64> storyOf; // per story record: its story object, -1 when the record is lost
    QSet<QString> seen;
    for (const textframeinfo &f : qAsConst(frames)) {
        const quint32 ref = f.refId;
        const QString &name = f.frameName;
        if (bProsStop)
            break;
        if (name.isEmpty() || ref == 0 || r.storyRefsPlaced.contains(ref) || seen.contains(name))
            continue;
        if (!storyOf.contains(ref)) {
            const RecordBytes c = RecordBytes::read(r, ref, kLongestStoryRecord);
            quint32 named = readable(c) ? namedWith(c, TagThread, 0) : 0;
            if (readable(c) && named == 0)
                named = namedWith(c, TagRef02AB, 1);
            storyOf.insert(ref, readable(c) ? qint64(named) : -1);
        }
        const qint64 of = storyOf.value(ref);
        seen.insert(name);
        if (of < 0) {
            out.storyRecordLost << name;
            if (!out.lostRecords.contains(ref))
                out.lostRecords << ref;
        } else if (out.story != 0 && of == out.story) {
            out.ofTheStory << f;
        }
    }
    return out;
}

} // namespace UnwrittenStories
