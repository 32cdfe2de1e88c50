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
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/ByteReader.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "reader/TextRuns.h"
#include "reader/WalkedIds.h"
#include "records/RecordTags.h"
#include "run/ReadRecords.h"
#include "script/NoteWording.h"
#include "script/ScriptWriting.h"
#include "stories/ObjectText.h"
#include "stories/StoryReading.h"

#include <QSet>
#include <QtEndian>
#include <array>
#include <cstring>
#include <limits>

using namespace RecordTags;

namespace {

// Continuation records followed for one story, at most; a chain that comes
// back to a record already followed ends there in any case.
constexpr int kMaxContinuations = 4096;
// Text-length continuations are followed from inside the scan that met them.
constexpr int kMaxLengthNesting = 16;
// Story records read inside another story (anchored frames of anchored
// frames ...), one inside the other, at most: a stack bound within the
// record dispatcher's own bound on nested walks, beyond what a document
// nests. Such a story is only read, never written from there (its own frame
// writes it), so the bound leaves out nothing the rebuilt document would
// hold; a record already being read further out is not read again.
constexpr int kMaxNestedStories = 16;

constexpr qint64 kMaxCount = std::numeric_limits<qint32>::max();

// The state of the story being read that does not live in ReadRecords.
struct StoryContext {
    bool lengthsKnown = false;      // a text-lengths record gave the main text's length
    ObjectTextDivider divider;      // where the object text goes on
    QSet<quint32> followed;         // continuation records followed for this story
    quint32 record = 0;             // the story's record, as the notes name it
    int lengthNesting = 0;
};

StoryContext g_story;
int g_reading = 0;       // ReadTextBlock calls under way
QList<quint32> g_nestedStories; // the records of the nested stories under way, outermost first

struct Reading {
    Reading() { ++g_reading; }
    ~Reading() { --g_reading; }
};

qint32 clampCount(qint64 v)
{
    return qint32(qBound<qint64>(0, v, kMaxCount));
}

// One payload in memory, numbers in the document's byte order.
struct Payload : ByteReader {
    quint32 length = 0; // the payload length the record states
    qint64 start = 0;   // device position of its first byte
};

class StoryScan {
public:
    StoryScan(ReadRecords &reader, bool lengthsContinuation)
        : r(reader), m_lengthsContinuation(lengthsContinuation)
    {
    }

    // Scans the payload of `length` bytes at the device position. Returns
    // the id of the record the story continues in (0: none).
    quint32 scan(quint32 length);

private:
    qint64 storyText(const Payload &p, qint64 o);
    qint64 anchoredObjects(const Payload &p, qint64 o);
    qint64 textLengths(const Payload &p, qint64 o);
    qint64 frameRef(const Payload &p, qint64 o);
    qint64 runs(const Payload &p, qint64 o, quint32 tag);
    void addPart(const QString &decoded);
    void noteDamagedRuns(const TextRuns::Damage &damage);
    bool wholePart(const Payload &p, qint64 pos, qint64 end);
    void anchoredKind(objectapplypos &object, quint32 kind);
    void readAnchoredFrame(objectapplypos &object);
    void readAnchoredGroup(objectapplypos &object, QList<quint32> &lost);
    void readAnchoredTable(objectapplypos &object);

    ReadRecords &r;
    bool m_lengthsContinuation;
    quint32 m_next = 0;  // continuation of the text or the anchored objects
    bool m_ended = false; // a handler ended the scan
};

// Reads record `id` and, when its content begins with a story record,
// scans that payload as part of the story being read. Returns the record
// that one continues in. Every record is followed once per story.
quint32 followContinuation(ReadRecords &r, quint32 id, bool lengthsContinuation)
{
    if (id == 0 || bProsStop || g_story.followed.contains(id) || g_story.followed.size() >= kMaxContinuations)
        return 0;
    g_story.followed.insert(id);
    quint32 next = 0;
    auto scanContent = [&](qint64 start, qint64 length) {
        if (length < 8 || !r.device)
            return;
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(r.device, start);
        if (header.tag != TagStory || qint64(header.size) > length - 8)
            return;
        r.device->seek(start + 8);
        next = StoryScan(r, lengthsContinuation).scan(header.size);
    };
    InputGuard::readFromDocument(r, [&] {
        bIdPresent = r.ReadNextBlockInfo(qint32(id));
        if (bIdPresent) {
            const quint16 length = blockinfo.length;
            const bool slotted = r.ReadDataBlocks();
            bSucess = slotted;
            if (!slotted && !(length > BlockAccess::kMaxSlottedLength && length <= BlockAccess::kMaxWholePageLength)) {
                // The record the story goes on in lies on a page that is
                // gone: what it held is lost, and said so.
                // A story read again (threaded on, or looked up) names it once.
                const QString note =
                    QStringLiteral("Part of %1 could not be read: record %2, where its text, its anchored objects or "
                                   "their lengths go on, lies on a page of the document that is missing or damaged; "
                                   "what that part held (text, anchored frames, tables) is left out.")
                        .arg(TextFrameName.isEmpty() ? QStringLiteral("a story")
                                                     : QStringLiteral("the story of frame %1").arg(TextFrameName))
                        .arg(id);
                if (!bProsStop && !r.repairNotes.contains(note))
                    r.repairNotes << note;
                return;
            }
            QString joinedName;
            IdChains::BlockContent content(r, slotted ? blockinfo.slot : 0, length, QStringLiteral("/TextTemp"),
                                           &joinedName, nullptr, slotted);
            scanContent(content.start(), content.length());
        } else if (r.recordPieces.size() >= 2 && !bImageData) {
            const QString path = r.ReadMultiplePageData();
            InputGuard joined(r, InputGuard::JoinedFile{path});
            if (joined.opened())
                scanContent(0, r.device->size());
        }
    });
    return next;
}

quint32 StoryScan::scan(quint32 length)
{
    QIODevice *input = r.device;
    if (!input || bProsStop || length < 4)
        return 0;
    Payload p;
    p.length = length;
    p.start = input->pos();
    const qint64 available = qMax<qint64>(0, input->size() - p.start);
    p.setBytes(input->read(qMin<qint64>(length, available)));

    qint64 o = 0;
    while (!m_ended && !bProsStop && o <= qint64(length) - 4) {
        const quint32 tag = p.u32(o);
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
    return m_next;
}

qint64 StoryScan::storyText(const Payload &p, qint64 o)
{
    bTextBlock = true;
    quint32 parts = p.u16(o + 8);
    qint64 pos = o + 10;
    TextRuns::Damage damage;
    // A count of 0 parts before bytes that read as a whole part is a damaged
    // count: the parts are read while whole ones follow, and the notes say so.
    const qint64 end = p.bytes().size();
    const bool countDamaged = parts == 0 && wholePart(p, pos, end);
    if (countDamaged)
        parts = 0xFFFF;
    quint32 read = 0;
    for (quint32 k = 0; k < parts && !bProsStop; ++k) {
        if (pos + 8 > p.bytes().size() || (countDamaged && !wholePart(p, pos, end)))
            break;
        ++read;
        const quint32 partLength = p.u32(pos); // counts what follows it
        const quint32 runBytes = partLength >= 4 ? partLength - 4 : 0;
        QString decoded;
        TextRuns::decode(p.bytes(), pos + 8, runBytes, bBigEndian, TextRuns::Units::Story, decoded, &damage);
        addPart(decoded);
        pos += 8 + qint64(runBytes);
    }
    noteDamagedRuns(damage);
    if (countDamaged)
        r.repairNotes << QStringLiteral("The text of the story (record %1) is damaged: its count of text parts "
                                        "reads 0; %2 read from what follows it.")
                             .arg(QString::number(g_story.record), counted(read, "part was", "parts were"));
    if (!g_story.lengthsKnown)
        TotalTextLen = TotalReadLen;
    // After the parts: 8 bytes not used, then the record the text continues
    // in, all inside the payload.
    const quint32 next = pos + 12 <= p.bytes().size() ? p.u32(pos + 8) : 0;
    if (next != 0) {
        m_next = next;
        m_ended = true;
    }
    return qMin<qint64>(pos + 12, p.length) - 1;
}

// Whether the bytes at `pos` (before `end`) hold one whole text part: its
// length within the record, a character count above 0, and runs that decode
// to exactly that many characters with no damage.
bool StoryScan::wholePart(const Payload &p, qint64 pos, qint64 end)
{
    if (pos + 8 > end)
        return false;
    const quint32 partLength = p.u32(pos);
    const quint32 characters = p.u32(pos + 4);
    if (partLength < 6 || characters == 0 || qint64(partLength) + 4 > end - pos)
        return false;
    QString decoded;
    TextRuns::Damage damage;
    TextRuns::decode(p.bytes(), pos + 8, partLength - 4, bBigEndian, TextRuns::Units::Story, decoded, &damage);
    return damage.repairedRuns == 0 && damage.unreadableRuns == 0 && quint32(decoded.size()) == characters;
}

// Text runs with a damaged type byte: those read as the run type that fits
// their part may hold a wrong character at most; after one that nothing
// explains the text may be lost.
void StoryScan::noteDamagedRuns(const TextRuns::Damage &damage)
{
    const quint32 id = g_story.record;
    if (damage.repairedRuns > 0)
        r.repairNotes << QStringLiteral("The text of the story (record %1) is damaged: %2 of an unknown type %3 read "
                                        "as the run that fits its part.")
                             .arg(QString::number(id), counted(damage.repairedRuns, "text run", "text runs"),
                                  QLatin1String(damage.repairedRuns == 1 ? "was" : "were"));
    if (damage.unreadableRuns > 0)
        r.repairNotes << QStringLiteral("The text of the story (record %1) is damaged: %2 could not be read; the "
                                        "text after %3 may be lost.")
                             .arg(QString::number(id), counted(damage.unreadableRuns, "text run", "text runs"),
                                  QLatin1String(damage.unreadableRuns == 1 ? "it" : "them"));
}

// One part's characters: what the main text still misses goes to it, the
// rest is object text.
void StoryScan::addPart(const QString &decoded)
{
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
        bObjectRelatedTxt = true;
        g_story.divider.give(r.anchoredObjects, decoded.mid(main));
        bObjectRelatedTxt = false;
    }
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
    const quint16 entries = p.u16(o + 8);
    qint64 pos = o + 10;
    qint64 after = TotalAfterLen;
    for (quint16 k = 0; k < entries && !bProsStop && pos + 4 <= p.bytes().size(); ++k) {
        const quint32 size = p.u32(pos);
        pos += 4;
        if (qint64(size) > p.bytes().size() - pos)
            break;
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
    const quint32 next = pos + 12 <= p.bytes().size() ? p.u32(pos + 8) : 0;
    if (next != 0) {
        m_next = next;
        m_ended = true;
    }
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
        if (object.objectId != 0 && bTxtFrameBookMark) {
            bTxtFrameBookMark = false;
            InputGuard::readFromDocument(r, [&] { r.ReadBookMarkInfo(int(object.objectId)); });
        }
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

bool StoryReading::readRecord(ReadRecords &r, quint32 id, bool joined)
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
        r.repairNotes << QStringLiteral("A frame anchored in a story (record %1) on %2 refers to %3 that the "
                                        "document's record table does not list (%4), as the page of the table that "
                                        "named %5 is missing or damaged: its text frame and story could not be "
                                        "read, and what they held is left out.")
                             .arg(object.objectId)
                             .arg(r.spreadInNotes(), counted(unlisted.size(), "record", "records"),
                                  recordIdList(unlisted),
                                  unlisted.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    if (!lost.isEmpty() && !bProsStop)
        r.repairNotes << QStringLiteral("A frame anchored in a story (record %1) on %2 could not be read whole: "
                                        "%3 (%4) that it is made of could not be read, as the page that holds %5 "
                                        "is missing or damaged; what %6 held is left out.")
                             .arg(object.objectId)
                             .arg(r.spreadInNotes(), counted(lost.size(), "record", "records"), recordIdList(lost),
                                  lost.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                                  lost.size() == 1 ? QStringLiteral("it") : QStringLiteral("they"));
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
    const quint16 entries = p.u16(o + 8);
    qint64 pos = o + 10;
    for (quint16 k = 0; k < entries && !bProsStop && pos + 20 <= p.bytes().size(); ++k, pos += 20) {
        const quint32 length = p.u32(pos + 4);
        if (k == 0 && !m_lengthsContinuation) {
            TotalTextLen = clampCount(length);
            g_story.lengthsKnown = true;
            continue;
        }
        const quint32 id = p.u32(pos + 8);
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
        if (!holder)
            continue;
        if (holder->isTable) {
            holder->currentCell.textLength = clampCount(length);
            holder->currentCell.tableId = qint32(holder->objectId);
            holder->cells.append(holder->currentCell);
            ++holder->currentCell.cellIndex;
        } else {
            holder->textLength = quint32(clampCount(length));
        }
    }
    const quint32 next = pos + 12 <= p.bytes().size() ? p.u32(pos + 8) : 0;
    if (next != 0 && g_story.lengthNesting < kMaxLengthNesting) {
        // The lengths go on in another record; the scan of this one goes on
        // afterwards.
        ++g_story.lengthNesting;
        followContinuation(r, next, true);
        --g_story.lengthNesting;
    }
    return qMin<qint64>(pos + 12, p.length) - 1;
}

qint64 StoryScan::frameRef(const Payload &p, qint64 o)
{
    const quint32 id = p.u32(o + 8);
    if (id == 0 && !bChangePatern) {
        bChangePatern = true;
        return qMin<qint64>(o + 12, p.length) - 1;
    }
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
    decltype(ReadRecords::writtenCells) cells;
    decltype(ReadRecords::colorList) colours;
    decltype(ReadRecords::transforms) transforms, innerTransforms;
    decltype(ReadRecords::pathBounds) paths, innerPaths, rects, bounds;
    decltype(ReadRecords::textFrameSizes) sizes;
    decltype(ReadRecords::lastFrameBounds) lastBounds;
    decltype(ReadRecords::inlineShapeKinds) shapes;
    decltype(ReadRecords::frameWraps) wraps;
    decltype(ReadRecords::imageIds) imageIds;
    decltype(ReadRecords::mediaLinks) media;
    decltype(ReadRecords::storyIdLists) refs;
    StoryContext context;
};

SavedStory::SavedStory(ReadRecords &reader) : r(reader), saved(new State)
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
    g_story = StoryContext();
    g_reading = 0;
    g_nestedStories.clear();
}
} // namespace StoryReading

void ReadRecords::ReadTextBlock(quint32 size)
{
    if (bProsStop || !device)
        return;
    const qint64 at = device->pos();
    if (size < 4 || qint64(size) >= FileSize || at >= FileSize)
        return;
    Reading reading;
    // The record being read is the one the last lookup found: a chain that
    // leads back to it ends there.
    if (!btempFileOpen && blockinfo.recordId != 0)
        g_story.followed.insert(blockinfo.recordId);
    g_story.record = blockinfo.recordId;
    quint32 next = StoryScan(*this, false).scan(size);
    // The story goes on in further records, one after the other.
    while (next != 0 && !bProsStop)
        next = followContinuation(*this, next, false);
}

void ReadRecords::ReadNestedTextBlock(quint32 size)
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

// The dispatcher's handler of a story record (kDispatchTable, TagStory).
void ReadRecords::ReadStoryRecord(BlockWalk &walk)
{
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
    if (bTextBlock && TextFrameName.isEmpty()) {
        // No frame was made to hold it: it is not written, and the stories
        // no rebuilt frame holds name it with its text.
        characterRuns.clear();
        paragraphRuns.clear();
        tableList.clear();
        ResetStoryRunState();
    } else if (bTextBlock) {
        // While it is written, the frames anchored in it may not write it
        // again (a frame's story that anchors the frame holding it).
        storiesUnderWay.append(storyRecord);
        WriteText();
        storiesUnderWay.removeLast();
        storiesWritten.insert(storyRecord);
        storiesWritten.insert(looked);
    }
    walk.remaining = 0;
}

void ReadRecords::ResetStoryRunState()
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

QString ReadRecords::ReadTextPart(quint32 byteCount)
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
