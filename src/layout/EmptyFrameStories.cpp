// A story whose text records can be read, and whose frames were rebuilt, but
// which no frame's walk reached: a record between the frames and the story
// (the frames' story record, the part of a record that names the story
// object) is missing or damaged. The frames' story record still names the
// story object, and so does the list of the story's text records: the story
// is read into the first of its frames that stands, as the walk would have
// read it, and flows on through the rest of that frame's thread.
#include "layout/UnframedStories.h"
#include "layout/UnframedStoryScripts.h"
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

void DocumentRebuild::WriteObjectTextsOfEmptyFrames()
{
    // Every read of a story is done (the walk, the stories read into the
    // frames left empty, the threads): a story none of whose main text could
    // be read, whose frame no read since gave a story, keeps the texts read of
    // its notes, footnotes and cells as its text: each table whose grid was
    // read is made again, in a paragraph of its own, with the texts of its
    // cells in them; the other texts are paragraphs, in the order they are
    // stored. The frame is written only while its story holds nothing (the
    // stand-in tells): text that reached it otherwise is not doubled.
    const QList<ObjectTextsOfEmptyFrame> kept = objectTextsOfEmptyFrames;
    objectTextsOfEmptyFrames.clear();
    for (const ObjectTextsOfEmptyFrame &k : kept) {
        if (bProsStop)
            return;
        if ((k.frame.refId != 0 && storyRefsPlaced.contains(k.frame.refId))
            || std::any_of(k.records.cbegin(), k.records.cend(), [&](quint32 id) { return storiesWritten.contains(id); }))
            continue;
        QVector<UnframedStoryScripts::KeptPiece> pieces;
        QList<quint32> tables, made;
        int paragraphs = 0;
        for (const ObjectTextsOfEmptyFrame::Piece &p : k.pieces) {
            QString text;
            for (const QString &t : p.texts)
                text += t.endsWith(QLatin1Char('\r')) ? t : t + QLatin1Char('\r');
            UnframedStoryScripts::KeptPiece piece;
            if (p.table != 0 && !tables.contains(p.table))
                tables << p.table;
            if (p.table != 0 && p.rows > 0 && p.columns > 0) {
                piece.rows = p.rows;
                piece.columns = p.columns;
                piece.cells = p.cells;
                piece.asParagraphs = text;
            } else {
                piece.paragraph = text;
            }
            pieces << piece;
        }
        const QList<QByteArray> lines = AnswersOf(
            QStringLiteral("ObjectTextsOfEmptyFrame.txt"),
            [&](const QString &path) {
                return UnframedStoryScripts::keptPiecesScript(path, k.frame.frameName, pieces);
            },
            1);
        if (bProsStop)
            return;
        const bool written = lines.value(0).trimmed() == "written";
        // What each table came to, in the order they were written.
        int line = 1;
        for (int i = 0; i < k.pieces.size(); ++i) {
            const ObjectTextsOfEmptyFrame::Piece &p = k.pieces.at(i);
            if (pieces.at(i).rows > 0 && lines.value(line++).trimmed() == "table") {
                made << p.table;
                continue;
            }
            paragraphs += p.texts.size();
        }
        const QString story = QStringLiteral("the story in frame %1").arg(k.frame.frameName);
        const QString ofTables = tables.isEmpty()
            ? QString()
            : QStringLiteral(" (%1 %2)")
                  .arg(tables.size() == 1 ? QStringLiteral("the table of record")
                                          : QStringLiteral("the tables of records"),
                       recordIdList(tables));
        const QString characters = counted(k.characters, "character", "characters");
        if (!written) {
            repairNotes.add(RepairNote::lost(tables.isEmpty() ? "story" : "cell text")
                                .withFrame(k.frame.frameName)
                                .withAmount(k.characters)
                                .withText(QStringLiteral("No character of the main text of %1 could be read, and "
                                                         "with it went where its notes, footnotes and tables "
                                                         "stood%2: the texts read of them (%3) could not be "
                                                         "written into the frame and are not rebuilt.")
                                              .arg(story, ofTables, characters)));
            continue;
        }
        // The frame holds its story now: no later pass takes it for another.
        if (k.frame.refId != 0)
            storyRefsPlaced.insert(k.frame.refId);
        // The tables made are taken: not named again as not rebuilt.
        for (const quint32 t : qAsConst(made))
            tablesTaken.insert(t);
        QStringList parts;
        if (!made.isEmpty())
            parts << QStringLiteral("%1 made again, %2, with the texts read of %3 cells")
                         .arg(made.size() == 1 ? QStringLiteral("the table of record %1 is").arg(made.first())
                                               : QStringLiteral("the tables of records %1 are").arg(recordIdList(made)),
                              made.size() == 1 ? QStringLiteral("in a paragraph of its own")
                                               : QStringLiteral("each in a paragraph of its own"),
                              made.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"));
        if (paragraphs > 0)
            parts << QStringLiteral("the %1 read of %2 are paragraphs of it%3")
                         .arg(counted(paragraphs, "text", "texts"),
                              made.isEmpty() ? QStringLiteral("them") : QStringLiteral("the others"),
                              tables.size() > made.size() ? QStringLiteral(", not in their cells") : QString());
        repairNotes.add(RepairNote::changed(tables.isEmpty() ? "story" : "cell text")
                            .withFrame(k.frame.frameName)
                            .withText(QStringLiteral("No character of the main text of %1 could be read, and with "
                                                     "it went where its notes, footnotes and tables stood%2: what "
                                                     "was read of their texts (%3) is the story's text, in the order "
                                                     "it is stored: %4.")
                                          .arg(story, ofTables, characters, parts.join(QStringLiteral("; ")))));
    }
}
