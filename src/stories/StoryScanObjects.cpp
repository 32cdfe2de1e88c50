// The anchored objects of a story record's payload and the lengths of
// their texts (StoryScan::anchoredObjects, StoryScan::textLengths): each
// anchor's object read by its kind (a note, a footnote, a table, a
// bookmark, an anchored frame, group or shape with the records it is made
// of), and each object text's length given to its object or table cell,
// with the stretches whose object is not known kept apart.
#include "stories/StoryScan.h"

#include "layout/FrameScripts.h"
#include "reader/BlockAccess.h"
#include "reader/InputGuard.h"
#include "reader/WalkedIds.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"
#include "script/NoteWording.h"
#include "script/ScriptWriting.h"
#include "stories/StoryChainWalk.h"
#include "stories/StoryCharacters.h"
#include "stories/StoryReaderState.h"
#include "stories/StoryReading.h"

using namespace RecordTags;

namespace StoryReading {

namespace {

// Whether the anchor `k` of the story's anchored objects stands right after
// a table's anchor: InDesign follows a table's character with a
// continuation character for each further body row, and each is anchored
// where a later frame takes the table on. (The text, which tells the two
// characters apart, is not read yet where the lengths are.)
bool followsTable(const DocumentRebuild &r, int k)
{
    if (k <= 0 || k >= r.anchoredObjects.size())
        return false;
    const objectapplypos &before = r.anchoredObjects.at(k - 1);
    return (before.isTable || before.continuesTable)
        && qint64(before.textPosition) + 1 == qint64(r.anchoredObjects.at(k).textPosition);
}

// Entries `from` to `to` of a text-lengths record (none where `from` is -1).
struct EntryRange {
    qint64 from = -1;
    qint64 to = -1;
    bool contains(qint64 k) const { return k >= from && k <= to; }
};

// The `entries` lengths at `first` (all read) against the characters the
// record says it covers. Where they do not add up, a length was changed
// where the record is stored: the entries that may hold the change are
// damaged, read as lost (their texts kept, no cell given another's text). A
// change of one bit marks the lengths it may be in: those with that bit as
// the change left it; the entries before the first of them and after the
// last keep their places.
EntryRange changedLengths(const Payload &p, qint64 first, quint16 entries, quint32 characters)
{
    EntryRange damaged;
    qint64 sum = 0;
    for (quint16 k = 0; k < entries; ++k)
        sum += p.u32(first + 20 * qint64(k) + 4);
    const qint64 change = sum - qint64(characters);
    const qint64 bit = change < 0 ? -change : change;
    const bool oneBit = bit > 0 && bit <= 0x80000000LL && (bit & (bit - 1)) == 0;
    for (quint16 k = 0; change != 0 && k < entries; ++k) {
        const quint32 length = p.u32(first + 20 * qint64(k) + 4);
        if (!oneBit || ((length & quint32(bit)) != 0) == (change > 0)) {
            if (damaged.from < 0)
                damaged.from = k;
            damaged.to = k;
        }
    }
    return damaged;
}

// The table whose cell entry `k` of a text-lengths record is, where the
// object it names was changed: a table's cells have their entries one after
// the other, so an entry between two entries of one table is that table's
// cell. -1 where it is between no two such entries.
int tableAround(const DocumentRebuild &r, const Payload &p, qint64 first, quint16 entries, qint64 k,
                const EntryRange &damaged)
{
    const auto idOf = [&](qint64 j) -> quint32 {
        const qint64 entryAt = first + 20 * j;
        return j >= 0 && j < entries && p.readable(entryAt, entryAt + 20) && !damaged.contains(j) ? p.u32(entryAt + 8)
                                                                                                 : 0;
    };
    const quint32 before = idOf(k - 1);
    if (before == 0 || before != idOf(k + 1))
        return -1;
    for (int j = 0; j < r.anchoredObjects.size(); ++j)
        if (r.anchoredObjects.at(j).objectId == before && r.anchoredObjects.at(j).isTable)
            return j;
    return -1;
}

} // namespace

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
        // An entry is a text run's length (4 to 6 bytes) or an object (14):
        // one of another size, or longer than what is left, is damaged, and
        // neither it nor any entry after it can be placed. The objects from
        // there on are lost with the characters the record covers.
        const bool shaped = (size >= 4 && size <= 6) || size == 14;
        if (!shaped || qint64(size) > p.bytes().size() - pos || !p.readable(pos, pos + qint64(size))) {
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

void StoryScan::unplacedTableCell(quint32 id, qint64 at, quint32 length)
{
    QList<StoryContext::UnplacedTable> &tables = g_story.unplacedTables;
    int table = -1;
    for (int i = 0; i < tables.size() && table < 0; ++i)
        if (tables.at(i).id == id)
            table = i;
    if (table < 0) {
        // Named by the lengths of its cells: a record the table reader reads
        // as a table (a note's or footnote's record is none).
        if (id == g_story.record || g_story.notTables.contains(id) || bProsStop)
            return;
        bool read = false;
        InputGuard::readFromDocument(r, [&] {
            if (!r.TableRead(id))
                r.ReadTableInfo(qint32(id));
            read = r.TableRead(id);
        });
        // A record the record table says is a table, whose own record cannot
        // be read (its page is gone too), is still the table whose cells'
        // texts these are: they stay the story's, kept with it.
        if (!read && r.RecordClass(id) != ClassTableRecord) {
            g_story.notTables.insert(id);
            return;
        }
        tables.append({id, 0, 0, {}, read});
        table = tables.size() - 1;
    }
    ++tables[table].cells;
    tables[table].characters += length;
    tables[table].texts.append({at, qint64(length)});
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
    // The entries add up to the characters the words say the record covers
    // (where the words give them: a story's own record may leave them 0).
    EntryRange damaged;
    if (link.words && link.characters != 0 && entries > 0 && (end - first) / 20 == entries && !p.inHole(first, end))
        damaged = changedLengths(p, first, entries, link.characters);
    const auto damagedEntry = [&](qint64 k) { return damaged.contains(k); };
    qint64 readLengths = 0;
    for (qint64 pos = first; pos < end; pos += 20) {
        if (p.readable(pos, pos + 20) && !damagedEntry((pos - first) / 20))
            readLengths += p.u32(pos + 4);
    }
    bool holeMet = false;
    for (quint16 k = 0; k < entries && !bProsStop; ++k) {
        const qint64 pos = first + 20 * qint64(k);
        if (pos + 20 > p.bytes().size())
            break;
        if (!p.readable(pos, pos + 20) || damagedEntry(k)) {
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
            if (damagedEntry(k))
                gap.damage = QStringLiteral("its text lengths do not add up to the characters it says it covers");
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
        // Lengths lost since the last one read cut the cells of the table it
        // was a cell of.
        if (g_story.lengthsGap && g_story.lastLengthOwner != 0)
            g_story.cutAfterLastRun.insert(g_story.lastLengthOwner);
        g_story.lastLengthOwner = 0;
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
        int holderIndex = -1;
        for (int k = 0; k < r.anchoredObjects.size(); ++k) {
            objectapplypos &object = r.anchoredObjects[k];
            if (object.objectId == id) {
                holder = &object;
                holderIndex = k;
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
        // The texts are stored in the order of the tables' anchors, so the
        // table it is lies after the one the last entry sized: a table
        // anchored before that one would take texts stored after a later
        // table's, and every cell would be cut at another table's lengths.
        // An anchor right after a table's (a continuation character, where
        // a later frame takes on a table whose anchor record is lost too) is
        // no table of its own while another is left.
        if (!holder && id != 0) {
            const int after = g_story.lastTableHolder;
            const auto unnamedTable = [this](int k) {
                const objectapplypos &object = r.anchoredObjects.at(k);
                return object.isTable && object.tableUnnamed;
            };
            int found = -1;
            for (int k = after + 1; k < r.anchoredObjects.size() && found < 0; ++k)
                if (unnamedTable(k) && !followsTable(r, k))
                    found = k;
            for (int k = after + 1; k < r.anchoredObjects.size() && found < 0; ++k)
                if (unnamedTable(k))
                    found = k;
            for (int k = 0; k <= after && k < r.anchoredObjects.size() && found < 0; ++k)
                if (unnamedTable(k))
                    found = k;
            if (found >= 0) {
                objectapplypos &object = r.anchoredObjects[found];
                holder = &object;
                holderIndex = found;
                object.tableUnnamed = false;
                object.objectId = id;
                InputGuard::readFromDocument(r, [&] {
                    if (!r.TableRead(id))
                        r.ReadTableInfo(qint32(id));
                });
            }
        }
        if (!holder && !g_story.objectsLost) {
            // Every anchor was read and none is the object this entry names:
            // its id was changed where the record is stored.
            holderIndex = tableAround(r, p, first, entries, k, damaged);
            if (holderIndex >= 0)
                holder = &r.anchoredObjects[holderIndex];
        }
        if (!holder && !g_story.objectsLost) {
            // Otherwise its text is kept as a text whose cell is not known,
            // and the cells after it keep their places by their stored
            // numbers.
            link.cut = true;
            Gap gap;
            gap.kind = Kind::Lengths;
            gap.record = m_record;
            gap.at = at;
            gap.partly = true;
            gap.characters = qint64(length);
            gap.damage = QStringLiteral("one of its text lengths names an object the story does not hold");
            addOrphan(at, qint64(length));
            g_story.lengthsGap = true;
            g_story.gaps.append(gap);
            continue;
        }
        if (!holder) {
            // An object whose anchor could not be read: its text goes to no
            // other object.
            if (g_story.objectsLost) {
                addOrphan(at, qint64(length));
                if (id != 0)
                    unplacedTableCell(id, at, length);
            }
            continue;
        }
        if (holder->isTable) {
            g_story.lastTableHolder = holderIndex;
            // After lengths that could not be read, the cells the table has
            // lost are counted by the cells' stored numbers, so that its
            // later cells keep their places.
            const auto last = g_story.lastCell.constFind(holder->objectId);
            if (g_story.lengthsGap && last != g_story.lastCell.cend() && storedIndex > *last + 1
                && storedIndex - *last - 1 <= quint32(r.blockInfoTable.size()))
                holder->currentCell.cellIndex += qint32(storedIndex - *last - 1);
            g_story.lastCell.insert(holder->objectId, storedIndex);
            if (g_story.lengthsGap) {
                g_story.cellRuns[holder->objectId].append(holder->cells.size());
                g_story.cutAfterLastRun.remove(holder->objectId);
            }
            g_story.lastLengthOwner = holder->objectId;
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

} // namespace StoryReading
