// The walk along a story's chains, with its lost, missing and cut records
// (StoryChainWalk.h).
#include "stories/StoryChainWalk.h"

#include "rebuild/DocumentRebuild.h"
#include "stories/StoryCharacters.h"
#include "stories/StoryContinuations.h"
#include "stories/StoryLossBounds.h"
#include "stories/StoryReaderState.h"

namespace StoryReading {

namespace {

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

} // namespace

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
        // The first record lost whole: the main text ends within what it
        // covered, and the texts after it are the objects' the later
        // records size.
        // A record lost right after it widens that stretch.
        if (gap.at == 0 && gap.index == 0 && gap.characters > 0 && !g_story.lengthsKnown)
            g_story.mainWithin = gap.characters;
        else if (g_story.mainWithin > 0 && gap.at == g_story.mainWithin && gap.characters > 0)
            g_story.mainWithin += gap.characters;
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

Link recordHoldingNothing(DocumentRebuild &r, quint32 id, quint32 named, Kind kind)
{
    const Link link = lostRecord(r, id, named, kind);
    if (!g_story.gaps.isEmpty() && g_story.gaps.last().record == id)
        g_story.gaps.last().heldNothing = true;
    return link;
}

namespace {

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
            if (g_story.mainWithin == first)
                g_story.mainWithin = gap.characters;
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
        gap.characters = held >= 0 ? link.lostCharacters + rest : link.lostAllKnown ? link.lostCharacters : -1;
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

} // namespace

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
            } else if (!following.entries) {
                following = recordHoldingNothing(r, next, link.list, kind);
            }
        }
        record = next;
        link = following;
    }
}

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
            } else if (!following.entries) {
                following = recordHoldingNothing(r, next, link.list, Kind::Lengths);
            }
        }
        record = next;
        link = following;
    }
}

} // namespace StoryReading
