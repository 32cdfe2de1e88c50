#include "stories/StoryStructureIndex.h"

#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "stories/StoryChains.h"

#include <QHash>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <climits>
#include <cmath>

using namespace RecordTags;

namespace {

// A structure record is small (a few words per record or frame it names);
// its content is read up to this many bytes.
constexpr qint64 kMaxContent = 1 << 20;

struct Learnt {
    // Per list class and tag: story object -> the first list naming it.
    QHash<quint64, QHash<quint32, quint32>> lists;
    // Story thread record -> the story objects whose id list names it.
    QHash<quint32, QList<quint32>> namedByObject;
    QHash<quint32, QSet<quint32>> namedByObjectSeen;
    bool objectsRead = false;
    // Story thread record -> story object -> how many story frames records
    // name both.
    QHash<quint32, QHash<quint32, int>> namedByFrames;
    bool storyFramesRead = false;
    // Story thread record -> the frames' records naming it.
    QHash<quint32, QList<quint32>> frames;
    bool framesRead = false;
    // The story objects of the record table, ascending, and the lists of
    // each class asked for.
    QVector<quint32> storyObjects;
    bool orderRead = false;
    QHash<quint32, QVector<quint32>> listsOfClass;
    // Frame's record -> the readable story thread record whose thread lists it.
    QHash<quint32, quint32> threadOfFrame;
    bool threadsRead = false;
    // Frame's record -> the story frames records that name it, in record-id
    // order, each with the story thread record and the story object it names.
    QHash<quint32, QList<StoryStructureIndex::FrameTie>> storyFramesOfFrame;
    // Story thread record -> the frames its story frames records name, in
    // the order of those records (by record id) and of their references,
    // each once: the first is the frame the story's text starts in.
    QHash<quint32, QList<quint32>> framesInStoryOrder;
    // The same frames as sets, to ask whether a frame is listed already
    // (a thread may name thousands).
    QHash<quint32, QSet<quint32>> framesInStoryOrderSeen;
    // The spreads in the document's order (its root record's list), each
    // with its place.
    QHash<quint32, int> spreadPlace;
    bool spreadsRead = false;
    // Story object -> the record of its hyperlinks that names a table.
    QHash<quint32, quint32> hyperlinksOfStory;
    bool hyperlinksRead = false;
    // Record of a story's hyperlinks -> the first table naming it as its own.
    QHash<quint32, quint32> tableOfHyperlinks;
    bool tablesRead = false;
};
Learnt g_learnt;

using StoryChains::recordsOfClass;

const TaggedAttributes::Policy kWalk{TaggedAttributes::UnknownTag::Skip, TaggedAttributes::Oversize::End,
                                     TaggedAttributes::StopCheck::EachAttribute};

void learnObjects(DocumentRebuild &r)
{
    if (g_learnt.objectsRead)
        return;
    g_learnt.objectsRead = true;
    for (const quint32 object : recordsOfClass(r, ClassStoryObject)) {
        const RecordBytes c = RecordBytes::read(r, object, kMaxContent);
        if (!c.found())
            continue;
        // The id list: six bytes, its first id, a count, that many ids, and
        // in the word after them the story thread record.
        TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
            if (a.tag != TagIdList0223 || a.size < 18)
                return TaggedAttributes::Step::unknown();
            const quint32 count = c.u32(a.payload + 10);
            if (count <= (a.size - 18) / 4) {
                const quint32 thread = c.u32(a.payload + 14 + 4 * qint64(count));
                if (thread != 0 && !g_learnt.namedByObjectSeen[thread].contains(object)) {
                    g_learnt.namedByObjectSeen[thread].insert(object);
                    g_learnt.namedByObject[thread] << object;
                }
            }
            return TaggedAttributes::Step::stop();
        });
    }
}

void learnStoryFrames(DocumentRebuild &r)
{
    if (g_learnt.storyFramesRead)
        return;
    g_learnt.storyFramesRead = true;
    QList<quint32> records = recordsOfClass(r, ClassStoryFrames);
    std::sort(records.begin(), records.end());
    for (const quint32 record : qAsConst(records)) {
        const RecordBytes c = RecordBytes::read(r, record, kMaxContent);
        // A story record whose first sub-record names the story thread
        // record, then frame references naming the story object first.
        if (!c.found() || c.size() < 16 || c.u32(0) != TagStory || c.u32(8) != TagFixed024E || c.u32(12) == 0)
            continue;
        const quint32 thread = c.u32(12);
        bool voted = false;
        for (qint64 at = 16; at + 12 <= c.size() && !bProsStop; ++at) {
            if (c.u32(at) != TagFrameRef)
                continue;
            const quint32 object = c.u32(at + 8);
            if (r.RecordClass(object) != ClassStoryObject)
                continue;
            const quint32 frame = c.u32(at + 12);
            const bool isFrame = frame != 0 && r.RecordClass(frame) == ClassThreadFrame;
            if (!voted) {
                // The record's vote is its first reference's story.
                voted = true;
                ++g_learnt.namedByFrames[thread][object];
                if (isFrame)
                    g_learnt.storyFramesOfFrame[frame] << StoryStructureIndex::FrameTie{record, thread, object};
            }
            if (isFrame && !g_learnt.framesInStoryOrderSeen[thread].contains(frame)) {
                g_learnt.framesInStoryOrderSeen[thread].insert(frame);
                g_learnt.framesInStoryOrder[thread] << frame;
            }
            at += 15; // past this reference's words
        }
    }
}

// The place of each spread in the document's order: its root record lists
// the spreads' records (a count, then the ids), learnt once.
void learnSpreadOrder(DocumentRebuild &r)
{
    if (g_learnt.spreadsRead)
        return;
    g_learnt.spreadsRead = true;
    const RecordBytes c = RecordBytes::read(r, DocumentRootRecordId, kMaxContent);
    if (!c.found())
        return;
    TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
        if (a.tag != TagSpreadOrder || a.size < 4)
            return TaggedAttributes::Step::unknown();
        const quint32 count = qMin<quint32>(c.u32(a.payload), (a.size - 4) / 4);
        for (quint32 i = 0; i < count && !bProsStop; ++i) {
            const quint32 spread = c.u32(a.payload + 4 + 4 * qint64(i));
            if (!g_learnt.spreadPlace.contains(spread))
                g_learnt.spreadPlace.insert(spread, int(i));
        }
        return TaggedAttributes::Step::stop();
    });
}

// Where a frame stands: the spread its record names first among the ids of
// its place (0: none can be read), and the middle of its width across the
// spread, where its bounds can be read.
struct FrameSpot {
    quint32 spread = 0;
    bool across = false;
    double middle = 0;
};

// A thread frame's record keeps its place and size: its transform (tag
// 0x2DE: a, b, c, d, tx, ty) and its bounds (tag 0x21F: x1, y1, x2, y2)
// within it.
constexpr quint32 TagThreadFrameTransform = 0x2DE, TagThreadFrameBounds = 0x21F;

FrameSpot spotOfFrame(DocumentRebuild &r, quint32 frame)
{
    FrameSpot spot;
    const RecordBytes c = RecordBytes::read(r, frame, kMaxContent);
    if (!c.found())
        return spot;
    bool transformed = false, bounded = false;
    double a = 1, cc = 0, tx = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &at) {
        if (at.tag == TagChildIds && at.size >= 4 && spot.spread == 0) {
            spot.spread = c.u32(at.payload);
        } else if (at.tag == TagThreadFrameTransform && at.size >= 48 && !transformed) {
            transformed = true;
            a = c.f64(at.payload);
            cc = c.f64(at.payload + 16);
            tx = c.f64(at.payload + 32);
        } else if (at.tag == TagThreadFrameBounds && at.size >= 32 && !bounded) {
            bounded = true;
            x1 = c.f64(at.payload);
            y1 = c.f64(at.payload + 8);
            x2 = c.f64(at.payload + 16);
            y2 = c.f64(at.payload + 24);
        } else {
            return TaggedAttributes::Step::unknown();
        }
        return TaggedAttributes::Step::past();
    });
    if (bounded) {
        const double middle = transformed ? a * (x1 + x2) / 2 + cc * (y1 + y2) / 2 + tx : (x1 + x2) / 2;
        if (std::isfinite(middle)) {
            spot.across = true;
            spot.middle = middle;
        }
    }
    return spot;
}

// The left and right edges of each page of spread `spread`, in the order its
// page list names them (page 1 first): the spread's list names the record
// that lists its pages first, and each page's record its position and size.
QVector<QPair<double, double>> pagesAcross(DocumentRebuild &r, quint32 spread)
{
    QVector<QPair<double, double>> pages;
    auto firstListed = [&](quint32 id, quint32 tag) {
        QList<quint32> ids;
        const RecordBytes c = RecordBytes::read(r, id, kMaxContent);
        if (!c.found())
            return ids;
        TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
            if (a.tag != tag || a.size < 12)
                return TaggedAttributes::Step::unknown();
            const quint32 count = qMin<quint32>(c.u32(a.payload + 8), (a.size - 12) / 4);
            for (quint32 i = 0; i < count && !bProsStop; ++i)
                ids << c.u32(a.payload + 12 + 4 * qint64(i));
            return TaggedAttributes::Step::stop();
        });
        return ids;
    };
    const QList<quint32> entries = firstListed(spread, TagSpreadPageList);
    if (entries.isEmpty())
        return pages;
    // A spread holds a few pages; a damaged count is cut short.
    const QList<quint32> pageIds = firstListed(entries.first(), TagPageContent).mid(0, 64);
    for (const quint32 page : pageIds) {
        const RecordBytes c = RecordBytes::read(r, page, kMaxContent);
        bool placed = false, sized = false;
        double x = 0, left = 0, right = 0;
        if (c.found())
            TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
                if (a.tag == TagPagePosition && a.size >= 48) {
                    placed = true;
                    x = c.f64(a.payload + 32);
                } else if (a.tag == TagPageSize && a.size >= 32) {
                    sized = true;
                    left = c.f64(a.payload);
                    right = c.f64(a.payload + 16);
                } else {
                    return TaggedAttributes::Step::unknown();
                }
                return TaggedAttributes::Step::past();
            });
        if (placed && sized && std::isfinite(x + left + right))
            pages << qMakePair(x + qMin(left, right), x + qMax(left, right));
        else
            pages << qMakePair(qQNaN(), qQNaN());
    }
    return pages;
}

// The page of its spread a frame stands on, 0 for the first: the page its
// middle lies across, or the nearest (INT_MAX: not known).
int pageOfFrame(const FrameSpot &spot, const QVector<QPair<double, double>> &pages)
{
    if (!spot.across)
        return INT_MAX;
    int nearest = INT_MAX;
    double best = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QPair<double, double> &p = pages.at(i);
        if (!std::isfinite(p.first))
            continue;
        if (spot.middle >= p.first && spot.middle <= p.second)
            return i;
        const double off = spot.middle < p.first ? p.first - spot.middle : spot.middle - p.second;
        if (nearest == INT_MAX || off < best) {
            nearest = i;
            best = off;
        }
    }
    return nearest;
}

} // namespace

namespace StoryStructureIndex {

quint32 listNaming(DocumentRebuild &r, quint32 listClass, quint32 tag, quint32 story)
{
    const quint64 key = (quint64(listClass) << 32) | tag;
    auto known = g_learnt.lists.constFind(key);
    if (known == g_learnt.lists.cend()) {
        QHash<quint32, quint32> byStory;
        for (const quint32 list : recordsOfClass(r, listClass)) {
            const RecordBytes c = RecordBytes::read(r, list, kMaxContent);
            if (!c.found())
                continue;
            TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
                if (a.tag != tag || a.size < 8)
                    return TaggedAttributes::Step::unknown();
                const quint32 named = c.u32(a.payload + 4);
                if (!byStory.contains(named))
                    byStory.insert(named, list);
                return TaggedAttributes::Step::stop();
            });
        }
        // A stop leaves the lists unlearnt: the run ends anyway.
        if (bProsStop)
            return 0;
        known = g_learnt.lists.insert(key, byStory);
    }
    return story == 0 ? 0 : known->value(story, 0);
}

quint32 storyOfThread(DocumentRebuild &r, quint32 thread, FoundBy &how)
{
    how = FoundBy::None;
    if (thread == 0 || bProsStop)
        return 0;
    learnObjects(r);
    const QList<quint32> objects = g_learnt.namedByObject.value(thread);
    if (objects.size() == 1) {
        how = FoundBy::StoryObject;
        return objects.first();
    }
    // The story object itself is lost too (or more than one names the
    // record): the story frames records name both.
    const QHash<quint32, int> votes = storyFramesVotes(r, thread);
    quint32 best = 0;
    int most = 0;
    for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            best = it.key();
            most = it.value();
        }
    }
    if (best != 0)
        how = FoundBy::StoryFrames;
    return best;
}

QHash<quint32, int> storyFramesVotes(DocumentRebuild &r, quint32 thread)
{
    learnStoryFrames(r);
    return g_learnt.namedByFrames.value(thread);
}

QList<quint32> framesNaming(DocumentRebuild &r, quint32 thread)
{
    if (!g_learnt.framesRead) {
        g_learnt.framesRead = true;
        for (const quint32 frame : recordsOfClass(r, ClassThreadFrame)) {
            const RecordBytes c = RecordBytes::read(r, frame, kMaxContent);
            if (!c.found())
                continue;
            TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
                if (a.tag != TagTextFrame || a.size < 4)
                    return TaggedAttributes::Step::unknown();
                if (const quint32 named = c.u32(a.payload))
                    g_learnt.frames[named] << frame;
                return TaggedAttributes::Step::stop();
            });
        }
        for (QList<quint32> &frames : g_learnt.frames)
            std::sort(frames.begin(), frames.end());
    }
    return g_learnt.frames.value(thread);
}

QList<quint32> inThreadOrder(DocumentRebuild &r, quint32 thread, const QList<quint32> &frames, bool &headByStoryFrames)
{
    headByStoryFrames = false;
    QList<quint32> out;
    if (bProsStop)
        return frames;
    learnStoryFrames(r);
    const QSet<quint32> given(frames.cbegin(), frames.cend());
    QSet<quint32> placed;
    for (const quint32 frame : g_learnt.framesInStoryOrder.value(thread)) {
        if (given.contains(frame)) {
            out << frame;
            placed.insert(frame);
            headByStoryFrames = true;
            break;
        }
    }
    // The rest by their spreads' places (a spread the document's order does
    // not list after those it does), then by the page of the spread they
    // stand on (a story reads page 1 before page 2, whichever frame was made
    // first), then by record id: on one page a thread grows by frames made
    // after it.
    learnSpreadOrder(r);
    struct Place {
        qint64 spread;
        int page;
        quint32 frame;
        bool operator<(const Place &o) const
        {
            return spread != o.spread ? spread < o.spread : page != o.page ? page < o.page : frame < o.frame;
        }
    };
    QVector<Place> rest;
    QHash<quint32, QVector<QPair<double, double>>> pagesOf;
    for (const quint32 frame : frames) {
        if (placed.contains(frame) || bProsStop)
            continue;
        const FrameSpot spot = spotOfFrame(r, frame);
        const int place = g_learnt.spreadPlace.value(spot.spread, -1);
        int page = INT_MAX;
        if (spot.spread != 0 && spot.across) {
            if (!pagesOf.contains(spot.spread))
                pagesOf.insert(spot.spread, pagesAcross(r, spot.spread));
            page = pageOfFrame(spot, pagesOf.value(spot.spread));
        }
        rest << Place{place >= 0 ? qint64(place) : qint64(INT_MAX) + spot.spread, page, frame};
    }
    std::sort(rest.begin(), rest.end());
    for (const Place &f : qAsConst(rest)) {
        if (placed.contains(f.frame))
            continue;
        placed.insert(f.frame);
        out << f.frame;
    }
    return out;
}

quint32 listAfter(DocumentRebuild &r, quint32 listClass, quint32 story)
{
    if (!g_learnt.orderRead) {
        g_learnt.orderRead = true;
        for (const quint32 id : recordsOfClass(r, ClassStoryObject))
            g_learnt.storyObjects << id;
        std::sort(g_learnt.storyObjects.begin(), g_learnt.storyObjects.end());
    }
    if (!g_learnt.listsOfClass.contains(listClass)) {
        QVector<quint32> &lists = g_learnt.listsOfClass[listClass];
        for (const quint32 id : recordsOfClass(r, listClass))
            lists << id;
        std::sort(lists.begin(), lists.end());
    }
    const QVector<quint32> &lists = g_learnt.listsOfClass[listClass];
    const auto list = std::upper_bound(lists.cbegin(), lists.cend(), story);
    if (list == lists.cend())
        return 0;
    const auto next = std::upper_bound(g_learnt.storyObjects.cbegin(), g_learnt.storyObjects.cend(), story);
    return next != g_learnt.storyObjects.cend() && *next < *list ? 0 : *list;
}

quint32 textListAfter(DocumentRebuild &r, quint32 story) { return listAfter(r, ClassTextList, story); }

quint32 storyBefore(DocumentRebuild &r, quint32 listClass, quint32 list)
{
    listAfter(r, listClass, 0); // learns the story objects' order
    const QVector<quint32> &stories = g_learnt.storyObjects;
    const auto after = std::lower_bound(stories.cbegin(), stories.cend(), list);
    if (after == stories.cbegin())
        return 0;
    const quint32 story = *(after - 1);
    return listAfter(r, listClass, story) == list ? story : 0;
}

quint32 hyperlinksOf(DocumentRebuild &r, quint32 story)
{
    if (!g_learnt.hyperlinksRead) {
        QList<quint32> records = recordsOfClass(r, ClassStoryHyperlinks);
        std::sort(records.begin(), records.end());
        QHash<quint32, quint32> byStory;
        for (const quint32 record : qAsConst(records)) {
            if (bProsStop)
                return 0; // left unlearnt: the run ends anyway
            const RecordBytes c = RecordBytes::read(r, record, kMaxContent);
            if (!c.found())
                continue;
            quint32 named = 0, table = 0;
            TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
                if (a.tag == TagStoryOfHyperlinks && a.size >= 4)
                    named = c.u32(a.payload);
                else if (a.tag == TagRef16126 && a.size >= 4)
                    table = c.u32(a.payload);
                else
                    return TaggedAttributes::Step::unknown();
                return TaggedAttributes::Step::past();
            });
            // Only a record whose table can be told is worth reading in the
            // lost story object's place: it brings nothing else.
            if (named != 0 && table != 0 && r.RecordClass(table) == ClassTextSourceTable && !byStory.contains(named))
                byStory.insert(named, record);
        }
        g_learnt.hyperlinksOfStory = byStory;
        g_learnt.hyperlinksRead = true;
    }
    return story == 0 ? 0 : g_learnt.hyperlinksOfStory.value(story, 0);
}

quint32 tableOfHyperlinks(DocumentRebuild &r, quint32 hyperlinks)
{
    if (!g_learnt.tablesRead) {
        QList<quint32> tables = recordsOfClass(r, ClassTextSourceTable);
        std::sort(tables.begin(), tables.end());
        QHash<quint32, quint32> byOwner;
        for (const quint32 table : qAsConst(tables)) {
            if (bProsStop)
                return 0; // left unlearnt: the run ends anyway
            const RecordBytes c = RecordBytes::read(r, table, kMaxContent);
            if (!c.found())
                continue;
            TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
                if (a.tag != TagHyperlinks || a.size < 12)
                    return TaggedAttributes::Step::unknown();
                const quint32 owner = c.u32(a.payload + 8);
                if (owner != 0 && !byOwner.contains(owner))
                    byOwner.insert(owner, table);
                return TaggedAttributes::Step::stop();
            });
        }
        g_learnt.tableOfHyperlinks = byOwner;
        g_learnt.tablesRead = true;
    }
    return hyperlinks == 0 ? 0 : g_learnt.tableOfHyperlinks.value(hyperlinks, 0);
}

quint32 threadListing(DocumentRebuild &r, quint32 frame)
{
    if (!g_learnt.threadsRead) {
        g_learnt.threadsRead = true;
        for (const quint32 thread : recordsOfClass(r, ClassStoryThread)) {
            const RecordBytes c = RecordBytes::read(r, thread, kMaxContent);
            if (!c.found())
                continue;
            // The thread: the story object, a count, the frames' records.
            TaggedAttributes::walkAttributes(c, kWalk, [&](const TaggedAttributes::Attribute &a) {
                if (a.tag != TagThread || a.size < 8)
                    return TaggedAttributes::Step::unknown();
                const quint32 count = qMin<quint32>(c.u32(a.payload + 4), (a.size - 8) / 4);
                for (quint32 i = 0; i < count && !bProsStop; ++i) {
                    const quint32 named = c.u32(a.payload + 8 + 4 * qint64(i));
                    if (named != 0 && !g_learnt.threadOfFrame.contains(named))
                        g_learnt.threadOfFrame.insert(named, thread);
                }
                return TaggedAttributes::Step::stop();
            });
        }
    }
    return g_learnt.threadOfFrame.value(frame, 0);
}

QList<FrameTie> storyFramesNaming(DocumentRebuild &r, quint32 frame)
{
    // Learnt with the story frames records' votes for a story object.
    learnStoryFrames(r);
    return g_learnt.storyFramesOfFrame.value(frame);
}

void resetState() { g_learnt = Learnt(); }

} // namespace StoryStructureIndex
