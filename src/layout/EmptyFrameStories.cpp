// A story whose text records can be read, and whose frames were rebuilt, but
// which no frame's walk reached: a record between the frames and the story
// (the frames' story record, the part of a record that names the story
// object) is missing or damaged. The frames' story record still names the
// story object, and so does the list of the story's text records: the story
// is read into the first of its frames that stands, as the walk would have
// read it, and flows on through the rest of that frame's thread.
#include "layout/UnwrittenStories.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryChains.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Where frame `f` stands in the threads of the document: the first thread
// that names it and its first place in that thread; (-1, -1) when it belongs
// to none. Learnt once for every thread and added to as threads are found
// (threads are only ever added), not searched again for every frame.
class ThreadPlaces
{
public:
    QPair<int, int> operator()(const DocumentRebuild &r, const textframeinfo &f)
    {
        if (r.textThreads.size() < m_learnt) {
            m_place.clear();
            m_learnt = 0;
        }
        for (; m_learnt < r.textThreads.size(); ++m_learnt) {
            const QList<quint32> &ids = r.textThreads.at(m_learnt).frameIds;
            for (int at = 0; at < ids.size(); ++at) {
                if (!m_place.contains(ids.at(at)))
                    m_place.insert(ids.at(at), qMakePair(m_learnt, at));
            }
        }
        return f.frameId != 0 ? m_place.value(f.frameId, qMakePair(-1, -1)) : qMakePair(-1, -1);
    }

private:
    QHash<quint32, QPair<int, int>> m_place;
    int m_learnt = 0;
};

QString spreadOf(const textframeinfo &f)
{
    return f.onMasterSpread ? QStringLiteral("master spread %1").arg(f.masterIndex)
                            : QStringLiteral("spread %1").arg(f.spreadIndex);
}

// "Spread0TxtFrame3 on spread 0 and Spread1TxtFrame2 on spread 1"
QString framesNamed(const QList<textframeinfo> &frames)
{
    QStringList names;
    for (const textframeinfo &f : frames)
        names << QStringLiteral("%1 on %2").arg(f.frameName, spreadOf(f));
    if (names.size() < 2)
        return names.value(0);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

void DocumentRebuild::ReadStoriesIntoEmptyFrames()
{
    // Only a frame whose story's record led to no story written can stand
    // empty for want of its story: without one there is nothing to look for.
    const auto waiting = [&](const textframeinfo &f) {
        return !f.frameName.isEmpty() && f.refId != 0 && !storyRefsPlaced.contains(f.refId);
    };
    if (std::none_of(frameStoryRefs.cbegin(), frameStoryRefs.cend(), waiting)
        && std::none_of(threadFrames.cbegin(), threadFrames.cend(), waiting))
        return;
    QList<quint32> unlocated;
    const QList<QList<quint32>> stories = UnwrittenStories::ofDocument(*this, unlocated);
    QSet<quint32> tried;
    ThreadPlaces threadPlace;
    for (const QList<quint32> &records : stories) {
        if (bProsStop)
            return;
        const UnwrittenStories::EmptyFrames frames = UnwrittenStories::emptyFramesOf(*this, records);
        if (frames.ofTheStory.isEmpty() || frames.story == 0 || tried.contains(frames.story))
            continue;
        tried.insert(frames.story);
        // A story of which some text was written (into another frame) is not
        // read again: what it did not get is named with the stories not
        // rebuilt.
        const StoryChains::List list = StoryChains::listHolding(*this, records.first(), frames.list, StoryChains::Kind::Text);
        if (std::any_of(list.entries.cbegin(), list.entries.cend(),
                        [&](const StoryChains::Entry &e) { return storiesWritten.contains(e.id); }))
            continue;
        // The first frame of the story that stands, in the order of its
        // thread: the frames met first name the thread.
        textframeinfo first = frames.ofTheStory.first();
        QPair<int, int> place = threadPlace(*this, first);
        for (const textframeinfo &f : frames.ofTheStory) {
            const QPair<int, int> p = threadPlace(*this, f);
            if (place.first >= 0 && p.first == place.first && p.second < place.second) {
                first = f;
                place = p;
            }
        }
        QList<textframeinfo> empty, threaded;
        for (const textframeinfo &f : frames.ofTheStory) {
            if (f.frameName == first.frameName && f.frameId == first.frameId)
                continue;
            const QPair<int, int> p = threadPlace(*this, f);
            (place.first >= 0 && p.first == place.first ? threaded : empty) << f;
        }
        // The story object brings its formatting with its text; where it
        // does not lead to the text, the text records are read from the first.
        bool placed = readIntoStandingFrame(first, {qint32(frames.story)});
        const bool fromObject = placed;
        if (!placed && !bProsStop)
            placed = readIntoStandingFrame(first, {qint32(records.first())});
        if (!placed || bProsStop)
            continue;
        const QString from = fromObject
            ? QStringLiteral("from there")
            : QStringLiteral("from its first text record (record %1), as its story object did not lead to its text")
                  .arg(records.first());
        const QString flows = threaded.isEmpty()
            ? QString()
            : QStringLiteral(", and flows on through the %1 of its thread that stand")
                  .arg(counted(threaded.size(), "other frame", "other frames"));
        const QString leftEmpty = empty.isEmpty()
            ? QString()
            : QStringLiteral(" %1, which %2 the same story outside that thread, %3 empty: the story is rebuilt once.")
                  .arg(empty.size() == 1 ? QStringLiteral("Frame ") + framesNamed(empty)
                                         : QStringLiteral("Frames ") + framesNamed(empty),
                       empty.size() == 1 ? QStringLiteral("names") : QStringLiteral("name"),
                       empty.size() == 1 ? QStringLiteral("stays") : QStringLiteral("stay"));
        repairNotes.add(RepairNote::changed("story").withRecord(frames.story).withFrame(first.frameName).withText(
            QStringLiteral("The story of frame %1 on %2 could not be reached from the frame: a record between the "
                           "frame and its story is missing or damaged. The frame's story record (record %3) and the "
                           "list of the story's text records (record %4) both name its story object (record %5): the "
                           "story is read into the frame %6%7.%8")
                .arg(first.frameName, spreadOf(first))
                .arg(first.refId)
                .arg(frames.list)
                .arg(frames.story)
                .arg(from, flows, leftEmpty)));
    }
}
