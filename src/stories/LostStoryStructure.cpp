// A story whose structure is lost while its text records are not: the
// story's object record (ClassStoryObject) or the list of its text records
// (ClassTextList) cannot be read, so the frame's walk no longer reaches the
// text records, though every one of them can still be read.
//
// Both can be found again from what survives. Each list a story object names
// (its paragraph and character formatting, its text, its anchored objects,
// its text lengths) names the story object back, in the tag by which it names
// its chain's first record ({u32 first record, u32 story object}); and each
// text record names its list in its own words, with the record before and
// after it. The records found are handed to the frame's walk in the place of
// the lost one and read there as the story object would have had them read:
// the text goes into the frame it was meant for, with what survives of its
// structure, and the note names what did not.
#include "stories/LostStoryStructure.h"

#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/StoryChains.h"

#include <QSet>
#include <QtEndian>

using namespace RecordTags;

namespace {

// The lists of a story's paragraph and character formatting runs, which a
// story object names beside the list of its text.
constexpr quint32 ClassParagraphRunsList = 0x236;
constexpr quint32 ClassCharacterRunsList = 0x235;

// The lists of a story object, in the order it names them, each with the tag
// by which the list names its first record and the story, and what the story
// keeps in it.
struct StoryList {
    quint32 listClass;
    quint32 tag;
    const char *holds;
};
const StoryList kStoryLists[] = {
    {ClassParagraphRunsList, TagRef0211, "its paragraph formatting"},
    {ClassCharacterRunsList, TagRef020F, "its character formatting"},
    {ClassTextList, TagRef0210, "its text"},
    {ClassAnchoredObjectsList, TagRef020E, "its anchored objects"},
    {ClassTextLengthsList, TagRefCA24, "the lengths of its objects' texts"},
};

// A list record is small (a few words per record of its chain); its content
// is read up to this many bytes.
constexpr qint64 kMaxListContent = 1 << 20;

// Whether list record `list` names `story` as its story.
bool namesStory(DocumentRebuild &r, quint32 list, quint32 tag, quint32 story)
{
    const RecordBytes c = RecordBytes::read(r, list, kMaxListContent);
    if (!c.found())
        return false;
    bool names = false;
    TaggedAttributes::walkAttributes(
        c, {TaggedAttributes::UnknownTag::Skip, TaggedAttributes::Oversize::End, TaggedAttributes::StopCheck::EachAttribute},
        [&](const TaggedAttributes::Attribute &a) {
            if (a.tag != tag || a.size < 8)
                return TaggedAttributes::Step::unknown();
            names = c.u32(a.payload + 4) == story;
            return TaggedAttributes::Step::stop();
        });
    return names;
}

// The first list of each kind that names `story`, in the order the story
// object names its lists; `missing` receives what the story keeps in the
// kinds no list was found for.
QList<quint32> listsOfStory(DocumentRebuild &r, quint32 story, QStringList &missing)
{
    QList<quint32> out;
    for (const StoryList &kind : kStoryLists) {
        quint32 found = 0;
        QSet<quint32> seen;
        for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
            if (bProsStop)
                return out;
            if (entry.classId != kind.listClass || seen.contains(entry.recordId))
                continue;
            seen.insert(entry.recordId);
            if (namesStory(r, entry.recordId, kind.tag, story)) {
                found = entry.recordId;
                break;
            }
        }
        if (found != 0)
            out << found;
        else
            missing << QString::fromLatin1(kind.holds);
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

bool LostStoryStructure::readInItsPlace(DocumentRebuild &r, quint32 id)
{
    if (bProsStop)
        return false;
    const quint32 cls = r.RecordClass(id);
    idStruct hand;
    QString note;
    // A story object held the story's own settings; a list only the order
    // of its records, which their words tell again.
    bool settingsLost = false;
    if (cls == ClassStoryObject) {
        QStringList missing;
        const QList<quint32> lists = listsOfStory(r, id, missing);
        if (missing.contains(QLatin1String(kStoryLists[2].holds)))
            return false; // no list of its text: what the story held is named as before
        for (const quint32 list : lists)
            hand.ids << qint32(list);
        QString lostToo;
        if (!missing.isEmpty()) {
            const bool formatting = missing.first().endsWith(QLatin1String("formatting"));
            lostToo = QStringLiteral("; no list of the document names it for %1, which %2 lost%3")
                          .arg(missing.join(QLatin1String(", ")),
                               missing.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                               formatting ? QStringLiteral(" (its text keeps the default formatting)") : QString());
        }
        note = QStringLiteral("The story object (record %1) of a frame on %2 could not be read: its story is rebuilt "
                              "into the frame from the lists that name it (%3)%4; what the story object itself held "
                              "(the story's own settings) is lost. Text those lists could not bring back is named with "
                              "the stories no rebuilt frame holds.")
                   .arg(id)
                   .arg(r.spreadInNotes(), counted(lists.size(), "record", "records") + QStringLiteral(" ")
                                             + recordIdList(lists),
                        lostToo);
        settingsLost = true;
    } else if (cls == ClassTextList) {
        const QVector<StoryChains::Placed> records = StoryChains::recordsNamingList(r, id, StoryChains::Kind::Text);
        int heads = 0;
        const quint32 start = chainStart(r, records, heads);
        if (start == 0)
            return false;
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
    } else {
        return false;
    }
    // The walk of the frame's references reads them next, in this order.
    r.storyIdLists.append(hand);
    // The frame's note of the records it could not read does not name it:
    // this note does.
    r.storiesNamedLost.insert(id);
    r.repairNotes.add((settingsLost ? RepairNote::lost("story structure") : RepairNote::changed("story structure"))
                        .withRecord(id)
                        .withFrame(TextFrameName)
                        .withText(note));
    return true;
}
