// Text threads: once every spread exists, each frame of a stored thread is
// made to continue the story of the frame before it, so that the story flows
// from frame to frame as it did in the damaged document.
#include "layout/LayoutWalk.h"
#include "layout/ThreadScripts.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QHash>
#include <QSet>
#include <QVector>

namespace {

// The first frame written for `id` whose name is not `except`; null when none.
// A frame written without a name cannot be found again and counts as missing.
// The frames written for each record are learnt once and added to as frames
// are written (they are only ever added), not searched again for each frame
// of each thread.
class WrittenFrames
{
public:
    explicit WrittenFrames(const QList<textframeinfo> &frames) : m_frames(frames) {}
    const textframeinfo *operator()(quint32 id, const QString &except)
    {
        if (m_frames.size() < m_learnt) {
            m_written.clear();
            m_learnt = 0;
        }
        for (; m_learnt < m_frames.size(); ++m_learnt) {
            if (!m_frames.at(m_learnt).frameName.isEmpty())
                m_written[m_frames.at(m_learnt).frameId] << m_learnt;
        }
        const auto written = m_written.constFind(id);
        if (written == m_written.cend())
            return nullptr;
        for (const int at : *written) {
            if (m_frames.at(at).frameName != except)
                return &m_frames.at(at);
        }
        return nullptr;
    }

private:
    const QList<textframeinfo> &m_frames;
    QHash<quint32, QVector<int>> m_written;
    int m_learnt = 0;
};

// A frame of the target document: its spread (or master spread) and name.
QString placeOf(const textframeinfo &f)
{
    return (f.onMasterSpread ? QStringLiteral("m") + QString::number(f.masterIndex)
                             : QStringLiteral("s") + QString::number(f.spreadIndex))
        + QLatin1Char('/') + f.frameName;
}

// Where the lost first frame of a thread stood: its text-frame record names
// its spread first among the ids of its place ("on spread 3"); empty when
// that record cannot be read or its spread was not rebuilt. `created` holds,
// per spread record, the first entry of createdSpreads under which it was
// made, learnt once.
QString placeOfLostFrame(DocumentRebuild &r, quint32 frame, QHash<quint32, quint32> &created, int &learnt)
{
    const RecordBytes c = RecordBytes::read(r, frame, 4096);
    quint32 spread = 0;
    using namespace TaggedAttributes;
    walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::None}, [&](const Attribute &a) {
        if (spread == 0 && a.tag == RecordTags::TagChildIds && a.size >= 4)
            spread = c.u32(a.payload);
        return Step::past();
    });
    if (learnt != r.createdSpreads.size()) {
        created.clear();
        for (const createdspread &s : qAsConst(r.createdSpreads)) {
            if (s.spreadIndex != LayoutWalk::NotCreated && !created.contains(s.spreadId))
                created.insert(s.spreadId, s.spreadIndex);
        }
        learnt = r.createdSpreads.size();
    }
    const auto made = created.constFind(spread);
    if (spread != 0 && made != created.cend())
        return QStringLiteral(" on spread %1").arg(*made);
    return QString();
}

} // namespace

bool DocumentRebuild::readIntoStandingFrame(const textframeinfo &frame, const QList<qint32> &ids)
{
    // The frame's place, as if its own record were being read; the state of
    // the page item read last comes back when the walk ends.
    bool placed = false;
    {
        const SavedWalk walk(*this);
        pageItemLists() = PageItemLists();
        pageObjectIds.clear();
        ResetStoryRunState();
        frameInfo = frame;
        TextFrameName = frame.frameName;
        bForMasterPage = bMasterPage = frame.onMasterSpread;
        Sp = frame.spreadIndex;
        Mp = frame.masterIndex;
        // Frames its story anchors are named past every name given so far.
        TextFrameCounter = qMax(mostFramesNamed, walk.savedFrameCounter());
        idStruct story;
        story.ids = ids;
        storyIdLists << story;
        const int before = storiesWritten.size();
        bool framePending = false;
        // What the frame's own walk named lost is not named again.
        const bool again = readingIntoStandingFrame;
        readingIntoStandingFrame = true;
        readReferenceLists(framePending, frame.frameId);
        readingIntoStandingFrame = again;
        placed = storiesWritten.size() > before;
        // Counted before the walk gives the counter back.
        mostFramesNamed = qMax(mostFramesNamed, TextFrameCounter);
    }
    return placed;
}

void DocumentRebuild::ReadThreadsWithoutHead()
{
    // A story is read into the first frame of its thread when that frame is
    // read. Where the first frame was not rebuilt (its frame, page item or
    // spread record is lost), the story starts in the first frame of the
    // thread that was rebuilt and flows on through the rest from there.
    QSet<quint32> storiesTried;
    WrittenFrames writtenFrame(threadFrames);
    QHash<quint32, quint32> created;
    int spreadsLearnt = -1;
    for (int t = 0; t < textThreads.size() && !bProsStop; ++t) {
        const QList<quint32> ids = textThreads.at(t).frameIds;
        if (ids.size() < 2 || writtenFrame(ids.first(), QString()))
            continue;
        const textframeinfo *standing = nullptr;
        for (int l = 1; l < ids.size() && !standing; ++l)
            standing = writtenFrame(ids.at(l), QString());
        // No frame of it stands: the story is named with those no rebuilt
        // frame holds.
        if (!standing || standing->refId == 0 || storiesTried.contains(standing->refId))
            continue;
        // A story already written from the record of a frame of the thread
        // (into a frame read before the thread was known, whichever frame of
        // it that was) is not read again: threaded, the frames that stand
        // take it from the first of them. (Its first frame may stand too,
        // known by another record: nothing says it is lost.)
        bool written = false;
        for (int l = 1; l < ids.size() && !written; ++l) {
            const textframeinfo *w = writtenFrame(ids.at(l), QString());
            written = w && w->refId != 0 && storyRefsPlaced.contains(w->refId);
        }
        if (written)
            continue;
        const textframeinfo frame = *standing;
        storiesTried.insert(frame.refId);
        const bool placed = readIntoStandingFrame(frame, {qint32(frame.refId)});
        if (!placed || bProsStop)
            continue;
        repairNotes.add(RepairNote::lost("text frame").withRecord(ids.first()).withFrame(frame.frameName).withText(
            QStringLiteral("The first frame of a threaded story (record %1%2) was not rebuilt: a record it stands on "
                           "is missing or damaged. The story starts in the next frame of its thread that was "
                           "rebuilt, %3 on %4, and flows on through the rest of the thread.")
                .arg(ids.first())
                .arg(placeOfLostFrame(*this, ids.first(), created, spreadsLearnt), frame.frameName,
                     frame.onMasterSpread ? QStringLiteral("master spread %1").arg(frame.masterIndex)
                                          : QStringLiteral("spread %1").arg(frame.spreadIndex))));
    }
}

void DocumentRebuild::WriteTextThreads()
{
    WrittenFrames writtenFrame(threadFrames);
    for (int t = 0; t < textThreads.size() && !bProsStop; ++t) {
        const QList<quint32> ids = textThreads.at(t).frameIds;
        // Frames this thread has already placed: a damaged thread that names
        // a frame twice would otherwise close a loop.
        QSet<QString> threaded;
        for (int i = 0; i + 1 < ids.size() && !bProsStop; ++i) {
            const textframeinfo *previous = writtenFrame(ids.at(i), QString());
            if (!previous)
                continue; // nothing to continue from
            threaded.insert(placeOf(*previous));
            // The next frame of the thread that was written; frames never
            // written are passed over.
            const textframeinfo *current = nullptr;
            for (int l = i + 1; l < ids.size() && !current && !bProsStop; ++l)
                current = writtenFrame(ids.at(l), previous->frameName);
            if (!current || threaded.contains(placeOf(*current)))
                continue;
            CreateJSXFile(ThreadScripts::threadScript(*previous, *current));
        }
    }
}
