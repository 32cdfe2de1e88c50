// The page items of one page, item by item: each item's record is read, then
// each of its members (the ids its record lists as its children), and every
// member becomes a text frame for the records it refers to (its story), a
// graphic, or an empty frame of its shape. The writers always take the first
// entry of pathBounds and transforms; the loop removes an object's entries
// once the object is done, so the next object's come first.
//
// Reading a record can append to the list being walked (the members of a
// group, the records a member refers to): each walk reads an id once and no
// more records than the document holds, so that records naming each other
// in a ring cannot keep it going. A record that cannot be found or read is
// named in the repair notes.
#include "layout/FrameScripts.h"
#include "reader/BlockAccess.h"
#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "reader/WalkedIds.h"
#include "layout/LayoutWalk.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "script/NoteWording.h"
#include "stories/LostStoryStructure.h"
#include "stories/StoryChains.h"

#include <algorithm>
#include <optional>

using namespace RecordTags;

namespace {

// Animation scripts written so far, so that a member knows whether its frame
// took an animation.
thread_local int animationScripts = 0;

// The page item or group member whose references are read next: the notes
// name it when one of them is damaged.
thread_local quint32 referencesOwner = 0;

void clearShapeFlags()
{
    bPolygon = bRounded = bInverseRounded = bBevel = bTriangle = bEllipse = false;
}

template <typename T>
void dropFirst(QList<T> &list)
{
    if (!list.isEmpty())
        list.removeFirst();
}

// A record a page item refers to (its story, graphic or media) that could
// not be read: what the frame lacks, in the notes.
bool isStoryRecord(DocumentRebuild &r, quint32 id)
{
    return r.RecordClass(id) == StoryRecordClass;
}

void noteLostStory(DocumentRebuild &r, quint32 id)
{
    r.storiesNamedLost.insert(id);
    // Each note once, however many references of the spread's items lead
    // to the story.
    if (!BlockAccess::piecesOfRecord(r.blockInfoTable, id).isEmpty()) {
        r.repairNotes.addOnce(RepairNote::lost("story").withRecord(id).withText(
            QStringLiteral("The story (record %1) of a frame on %2 could not be read; its text is lost.")
                .arg(id)
                .arg(r.spreadInNotes())));
        return;
    }
    // The record table lists it, the block table does not say where it lies:
    // in an undamaged document every story record has its blocks, so a page
    // of the block table is lost. What the story held, where its list tells.
    const StoryChains::List list = StoryChains::listHolding(r, id, 0, StoryChains::Kind::Text);
    const int at = list.indexOf(id);
    const QString amount = at >= 0 ? QStringLiteral("its %1 are lost from the rebuilt document")
                                         .arg(counted(list.entries.at(at).characters, "character", "characters"))
                                   : QStringLiteral("its text is lost from the rebuilt document");
    r.repairNotes.addOnce(RepairNote::lost("story").withRecord(id).withText(
        QStringLiteral("The story (record %1) of a frame on %2 could not be found: the document's block table, a "
                       "page of which is missing or damaged, does not say where it lies; %3. Raw Recovery salvages "
                       "the story text the document's pages still hold.")
            .arg(id)
            .arg(r.spreadInNotes(), amount)));
}

// The damaged references of one page item, named in one note once its walk
// is done: ids that name no record that could be found or read, and ids that
// name a record a page item cannot hold (another item of the page, a spread),
// which a damaged id list or child list makes and which are not followed.
class ItemReferences {
public:
    ItemReferences(DocumentRebuild &r, quint32 item) : m_r(r), m_item(item) {}
    ~ItemReferences() { note(); }

    quint32 item() const { return m_item; }

    // False for a record a page item cannot refer to: it is named and not
    // read. A reference never names a spread, nor the item itself or another
    // item of the page; a member, which is a page item, never names a spread.
    bool mayFollow(quint32 id, bool member = false)
    {
        const quint32 cls = m_r.RecordClass(id);
        const bool pageItem = id == m_item || m_r.pageObjectIds.contains(int(id));
        if ((member || !pageItem) && cls != ClassSpread && cls != ClassMasterSpread)
            return true;
        m_misplaced << id;
        return false;
    }

    // A record the item refers to that could not be found or read. A story
    // has a note of its own (its text is lost).
    void lost(quint32 id)
    {
        if (isStoryRecord(m_r, id))
            noteLostStory(m_r, id);
        else
            (m_r.recordPieces.isEmpty() ? m_unfound : m_unread) << id;
    }

private:
    static QString clause(const QList<quint32> &list, const QString &which, const QString &that)
    {
        if (list.size() == 1)
            return QStringLiteral("record %1, which %2").arg(list.first()).arg(which);
        return QStringLiteral("%1 that %2 (%3)").arg(counted(list.size(), "record", "records"), that, recordIdList(list));
    }

    void note()
    {
        if (bProsStop)
            return;
        // A record a story's notes name in full (the first record of its
        // anchored objects or text lengths) is not named again; nor, when a
        // story is read again into a frame already rebuilt, one the frame's
        // own walk named.
        for (QList<quint32> *list : {&m_unfound, &m_unread})
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [this](quint32 id) {
                                           return m_r.storiesNamedLost.contains(id)
                                               || (m_r.readingIntoStandingFrame && m_r.referencesNamedLost.contains(id));
                                       }),
                        list->end());
        for (const QList<quint32> *list : {&m_unfound, &m_unread})
            for (const quint32 id : *list)
                m_r.referencesNamedLost.insert(id);
        for (const quint32 id : qAsConst(m_unread))
            m_r.recordsNamedUnread.insert(id);
        // A record named read short (a piece of it lies on a page that is
        // gone) is named here with that, and the note that named it alone
        // goes: one loss, one note.
        QList<quint32> unread, readShort;
        for (const quint32 id : qAsConst(m_unread))
            (m_r.recordsReadShort.contains(id) && m_r.WithdrawRecordReadShort(id) ? readShort : unread) << id;
        QStringList clauses;
        if (!m_unfound.isEmpty())
            clauses << clause(m_unfound, QStringLiteral("could not be found"), QStringLiteral("could not be found"));
        if (!unread.isEmpty())
            clauses << clause(unread, QStringLiteral("could not be read"), QStringLiteral("could not be read"));
        if (!readShort.isEmpty())
            clauses << clause(readShort,
                              QStringLiteral("could not be read whole (a piece of it lies on a page of the document "
                                             "that is missing or damaged)"),
                              QStringLiteral("could not be read whole (pieces of them lie on pages of the document "
                                             "that are missing or damaged)"));
        if (!m_misplaced.isEmpty())
            clauses << clause(m_misplaced, QStringLiteral("is a page item or spread of its own (a damaged reference)"),
                              QStringLiteral("are page items or spreads of their own (damaged references)"));
        if (clauses.isEmpty())
            return;
        const int n = m_unfound.size() + m_unread.size() + m_misplaced.size();
        m_r.repairNotes.add(RepairNote::lost("page item").withRecord(m_item).withAmount(n).withText(
            QStringLiteral("A page item (record %1) on %2 refers to %3; what %4 left out.")
                               .arg(m_item)
                               .arg(m_r.spreadInNotes(), clauses.join(QStringLiteral(", and to ")),
                                    n == 1 ? QStringLiteral("it names is") : QStringLiteral("they name is"))));
    }

    DocumentRebuild &m_r;
    quint32 m_item;
    QList<quint32> m_unfound, m_unread, m_misplaced;
};

// The damaged references of the page item being read, while its walk lasts:
// its members and its own references share one note.
thread_local ItemReferences *itemReferences = nullptr;

// The references of `owner`: the page item's, or those of one of its members.
ItemReferences &referencesOf(DocumentRebuild &r, quint32 owner, std::optional<ItemReferences> &own)
{
    if (itemReferences && itemReferences->item() == owner)
        return *itemReferences;
    return own.emplace(r, owner);
}

} // namespace

void LayoutWalk::resetAnimationScripts()
{
    animationScripts = 0;
}

// Everything one page item is read into starts empty.
static void resetPageItem(DocumentRebuild &r)
{
    r.RefreashTextFrameInfo();
    // Its name, lock, tint, gradient, shape and kind flags: one assignment.
    pageItemScratch = PageItemScratch();
    // Its lists (frames, geometry, images, media, runs, tables, effects,
    // references, animation): one assignment too.
    r.pageItemLists() = PageItemLists();
    // And the story being read: its text, its lengths and where its objects'
    // texts go on, so that the item's story gives its object texts to its own
    // objects.
    r.ResetStoryRunState();
}

// A page item or group member whose record lost a piece is named as what it
// was, in place of the note that named the piece: left out where it made no
// frame, else rebuilt from what was read, which may lack its place, its size
// or what it holds.
static void noteItemReadShort(DocumentRebuild &r, quint32 item, const char *what, bool madeFrame)
{
    r.WithdrawRecordReadShort(item);
    const QString which = QString::fromLatin1(what);
    const QString named = QStringLiteral("A %1 (record %2) on %3").arg(which).arg(item).arg(r.spreadInNotes());
    if (!madeFrame)
        r.repairNotes.add(RepairNote::lost(what).withRecord(item).withText(
            QStringLiteral("%1 could not be read: part of its record is on a page of the document that is missing or "
                           "damaged; it is left out.")
                .arg(named)));
    else
        r.repairNotes.add(RepairNote::changed(what).withRecord(item).withText(
            QStringLiteral("%1 is rebuilt from part of its record: the rest is on a page of the document that is "
                           "missing or damaged, and what it held (the item's place or size, the story, graphic or "
                           "members it names) is lost, so the item may stand off its place, at another size or "
                           "without what it held.")
                .arg(named)));
}

void DocumentRebuild::ReadTextFrameData()
{
    tf = 0;
    if (pageObjectIds.isEmpty() || bProsStop) {
        pageObjectIds.clear();
        return;
    }
    WalkedIds items(blockInfoTable.size());
    do {
        // An item listed twice is read once.
        if (!items.first(quint32(pageObjectIds.at(tf)))) {
            ++tf;
            continue;
        }
        resetPageItem(*this);

        // The item itself.
        recId = quint32(pageObjectIds.at(tf));
        pageItemsWalked.insert(recId);
        const quint32 item = recId;
        const qint32 framesBefore = TextFrameCounter;
        const bool shortBefore = recordsReadShort.contains(item);
        bIdPresent = ReadNextBlockInfo(qint32(recId));
        const bool itemRead = ReadGroupFrameNumber(true);
        // Its record read with a piece lost: the "part of record" note names
        // the record, and the item itself is named below when no frame came
        // of it.
        const bool readShort = itemRead && !shortBefore && recordsReadShort.contains(item);
        if (!itemRead && !bProsStop)
            for (const quint32 id : membersOfLostGroup(recId, recordPieces.isEmpty(), QStringLiteral("A page item")))
                groupMemberIds.append(int(id));
        // A group read with a piece lost may have lost its list of members:
        // those whose own records name it and that it no longer lists follow.
        if (readShort && !bProsStop && RecordClass(item) == ClassGroup)
            for (const quint32 id : membersOfLostGroup(item, false, QStringLiteral("A page item"), false))
                groupMemberIds.append(int(id));
        bool framePending = true;

        // Its members; the list is counted afresh at every step, as reading
        // a member can add members.
        ItemReferences references(*this, quint32(pageObjectIds.at(tf)));
        itemReferences = &references;
        WalkedIds members(blockInfoTable.size());
        for (int i = 0; i < groupMemberIds.size() && !bProsStop && !members.bounded(); ++i)
            if (members.first(quint32(groupMemberIds.at(i)))
                && references.mayFollow(quint32(groupMemberIds.at(i)), true))
                readPageItemMember(i, framePending);
        if (members.bounded() && !bProsStop)
            repairNotes.add(RepairNote::lost("group member")
                                .withRecord(quint32(pageObjectIds.at(tf)))
                                .withAmount(members.count())
                                .withText(
                QStringLiteral("A group (record %1) on %2 lists more members than the document holds "
                                          "records; the first %3 were read.")
                               .arg(pageObjectIds.at(tf))
                               .arg(spreadInNotes())
                               .arg(members.count())));

        // A record the item refers to itself (with no member to hold it)
        // goes into the item's own frame.
        if (!storyIdLists.isEmpty()) {
            referencesOwner = quint32(pageObjectIds.at(tf));
            readReferencedRecords(framePending);
        }

        // The item's own frame, when no member made one from its bounds.
        if (!pathBounds.isEmpty() && framePending)
            makeBlankFrame(readShort && !bProsStop && lostTextFrame(item));
        dropFirst(pathBounds);
        dropFirst(transforms);
        itemReferences = nullptr;

        // A page item whose record lost a piece is named as the page item it
        // was.
        if (readShort && !bProsStop)
            noteItemReadShort(*this, item, "page item", TextFrameCounter != framesBefore);

        ++tf;
    } while (tf < pageObjectIds.size() && !bProsStop);
    pageObjectIds.clear();
}

QList<quint32> DocumentRebuild::membersNamingGroup(quint32 group)
{
    if (!membersByGroupRead && !bProsStop) {
        membersByGroupRead = true;
        // Every page item's record is read once for the attribute that names
        // its group; the lookups' state is the walk's again afterwards.
        const bool idPresent = bIdPresent, success = bSucess, imageData = bImageData, movie = bVedioFile,
                   sound = bAudioFile;
        const BlockInfo info = blockinfo;
        const auto pieces = recordPieces;
        const qint64 pos = CurrentPos;
        // A record the scan meets read short is named when a walk reads it,
        // as the item it is: the scan itself says nothing of it.
        const QSet<quint32> readShort = recordsReadShort;
        const auto shortBytes = readShortBytes;
        QSet<quint32> seen;
        for (int k = 0; k < blockInfoTable.size() && !bProsStop; ++k) {
            const quint32 id = blockInfoTable.at(k).recordId;
            if (id == 0 || seen.contains(id))
                continue;
            seen.insert(id);
            const quint32 cls = RecordClass(id);
            if (cls != ClassPageItemPath && cls != ClassGroup && cls != ClassPageItem50F && cls != ClassPageItem3301
                && cls != ClassPageTextFrame)
                continue;
            const RecordBytes c = RecordBytes::read(*this, id, 256 * 1024);
            if (!c.found())
                continue;
            const quint32 parent = TaggedAttributes::parentNamedBy(c);
            // A text frame's record names the path that holds it: that path
            // is a text frame, whatever its own record still tells.
            if (cls == ClassPageTextFrame) {
                if (parent != 0 && parent != id)
                    pathsOfTextFrames.insert(parent);
                continue;
            }
            if (parent != 0 && parent != id)
                membersByGroup[parent].append(id);
        }
        for (QList<quint32> &members : membersByGroup)
            std::sort(members.begin(), members.end());
        QSet<quint32> metShort = recordsReadShort;
        metShort.subtract(readShort);
        for (const quint32 id : qAsConst(metShort))
            WithdrawRecordReadShort(id);
        recordsReadShort = readShort;
        readShortBytes = shortBytes;
        bIdPresent = idPresent;
        bSucess = success;
        bImageData = imageData;
        bVedioFile = movie;
        bAudioFile = sound;
        blockinfo = info;
        recordPieces = pieces;
        CurrentPos = pos;
        if (device)
            device->seek(pos);
    }
    return membersByGroup.value(group);
}

bool DocumentRebuild::lostTextFrame(quint32 item)
{
    const quint32 cls = RecordClass(item);
    if (cls == ClassPageTextFrame)
        return true;
    if (cls != ClassPageItemPath)
        return false;
    membersNamingGroup(item);
    return pathsOfTextFrames.contains(item);
}

QList<quint32> DocumentRebuild::membersOfLostGroup(quint32 group, bool notFound, const QString &what,
                                                   bool noteWhenNone)
{
    const QString how = notFound ? QStringLiteral("found") : QStringLiteral("read");
    // A group whose record the block table no longer places, or whose record
    // could not be read (its page gone, its block zeroed, its slot lost): its
    // list of members is lost with it, and the members whose own records name
    // it are read in its place, but never one a walk has read already.
    QList<quint32> members;
    if (RecordClass(group) == ClassGroup) {
        for (const quint32 id : membersNamingGroup(group))
            if (!pageObjectIds.contains(int(id)) && !groupMemberIds.contains(int(id)) && !pageItemsWalked.contains(id))
                members << id;
    }
    if (members.isEmpty()) {
        if (!noteWhenNone)
            return members;
        // A graphic the record table still names as one (a placed image or
        // file, or the graphic item that holds it): what is lost with it is
        // an image, and the note says so.
        const quint32 cls = RecordClass(group);
        if (cls == ClassGraphicItem || cls == ClassImage || cls == ClassPdf || cls == ClassPlacedDocument) {
            repairNotes.add(RepairNote::lost("image").withRecord(group).withText(
                QStringLiteral("%1 (record %2) on %3, a placed graphic, could not be %4; the placed image is left "
                               "out.")
                    .arg(what)
                    .arg(group)
                    .arg(spreadInNotes(), how)));
            return members;
        }
        repairNotes.add(RepairNote::lost(what == QLatin1String("A page item") ? "page item" : "group member")
                            .withRecord(group)
                            .withText(QStringLiteral("%1 (record %2) on %3 could not be %4; it is left out.")
                                          .arg(what)
                                          .arg(group)
                                          .arg(spreadInNotes(), how)));
        return members;
    }
    QMap<QString, int> kinds;
    for (const quint32 id : qAsConst(members)) {
        const quint32 cls = RecordClass(id);
        ++kinds[cls == ClassGroup ? QStringLiteral("group") : cls == ClassPageItemPath ? QStringLiteral("path")
                                                                                        : QStringLiteral("other")];
    }
    QStringList held;
    if (kinds.value(QStringLiteral("path")))
        held << counted(kinds.value(QStringLiteral("path")), "frame or shape", "frames or shapes");
    if (kinds.value(QStringLiteral("group")))
        held << counted(kinds.value(QStringLiteral("group")), "group", "groups");
    if (kinds.value(QStringLiteral("other")))
        held << counted(kinds.value(QStringLiteral("other")), "other page item", "other page items");
    QStringList ids;
    for (const quint32 id : qAsConst(members))
        ids << QString::number(id);
    repairNotes.add(RepairNote::changed("group").withRecord(group).withAmount(members.size()).withText(
        QStringLiteral("%1 (record %2) on %3, a group, could not be %4: %5; a member whose own record is lost "
                       "too is left out.")
            .arg(what)
            .arg(group)
            .arg(spreadInNotes(), how,
                 members.size() == 1
                     ? QStringLiteral("the page item whose own record names it as its group (%1: record %2) is "
                                      "rebuilt from that record, not grouped, where that record places it within "
                                      "the group: the group's own place on the spread is lost with its record, so it "
                                      "may stand off its place")
                           .arg(held.join(QStringLiteral(", ")), ids.first())
                     : QStringLiteral("the %1 whose own records name it as their group (%2: records %3) are rebuilt "
                                      "from those records, not grouped, where those records place them within the "
                                      "group: the group's own place on the spread is lost with its record, so they "
                                      "may stand off their place")
                           .arg(counted(members.size(), "page item", "page items"), held.join(QStringLiteral(", ")),
                                firstOf(ids, 12, QStringLiteral(", "))))));
    return members;
}

void DocumentRebuild::readPageItemMember(int i, bool &framePending)
{
    bImageInBox = bLine = bImage = false;
    recId = quint32(groupMemberIds.at(i));
    pageItemsWalked.insert(recId);
    // An animation belongs to the frame of the record that holds it: the
    // member's own, or else the item's (read with the item's record). One
    // the member read but did not use never reaches the next member.
    const QList<animation> itemAnimations = animations;
    animations.clear();
    const int scriptsBefore = animationScripts;
    bIdPresent = ReadNextBlockInfo(qint32(recId));
    const quint32 member = recId;
    const bool shortBefore = recordsReadShort.contains(member);
    const qint32 framesBefore = TextFrameCounter;
    const bool memberRead = ReadGroupFrameNumber(true);
    if (!memberRead && !bProsStop) {
        // A group among the members whose record is lost: its members, as
        // their own records name it, follow it.
        const QList<quint32> own = membersOfLostGroup(recId, recordPieces.isEmpty(), QStringLiteral("A group member"));
        int at = i + 1;
        for (const quint32 id : own)
            groupMemberIds.insert(at++, int(id));
    } else if (!shortBefore && recordsReadShort.contains(member) && !bProsStop && RecordClass(member) == ClassGroup) {
        // Read with a piece lost: the members it no longer lists follow it.
        int at = i + 1;
        for (const quint32 id : membersOfLostGroup(member, false, QStringLiteral("A group member"), false))
            groupMemberIds.insert(at++, int(id));
    }
    if (animations.isEmpty())
        animations = itemAnimations;
    // A group among the members lists its own members: they follow it, each
    // a member with a frame of its own, not records that one frame holds.
    if (RecordClass(recId) == ClassGroup) {
        int at = i + 1;
        for (const idStruct &refs : qAsConst(storyIdLists))
            for (qint32 id : refs.ids)
                groupMemberIds.insert(at++, int(id));
        storyIdLists.clear();
    }

    referencesOwner = quint32(groupMemberIds.at(i));
    if (!storyIdLists.isEmpty()) {
        readReferencedRecords(framePending);
    } else if (!placedGraphicIds.isEmpty()) {
        readPlacedGraphic();
        framePending = true;
    } else {
        framePending = true;
        if (!pathBounds.isEmpty()) {
            // A text frame whose record lost the piece that named its story
            // comes back as an empty text frame.
            makeBlankFrame(memberRead && !shortBefore && recordsReadShort.contains(member) && !bProsStop
                           && lostTextFrame(member));
            dropFirst(pathBounds);
            framePending = false;
        }
        dropFirst(transforms);
    }

    animations = animationScripts == scriptsBefore ? itemAnimations : QList<animation>();

    // A member whose record lost a piece (a group's members follow it, and
    // a group that lost its list is named with them above) is named as the
    // member it was.
    if (memberRead && !shortBefore && recordsReadShort.contains(member) && RecordClass(member) != ClassGroup
        && !bProsStop)
        noteItemReadShort(*this, member, "group member", TextFrameCounter != framesBefore);

    // Every member but the last hands the first geometry entries on.
    if (i < groupMemberIds.size() - 1) {
        dropFirst(pathBounds);
        dropFirst(transforms);
    }
}

void DocumentRebuild::readReferencedRecords(bool &framePending)
{
    framePending = true;
    // An item whose position and size could not be read (its geometry lies
    // on a page that is gone) gets no frame: its story must not go into the
    // frame made before it, whose name is still current. The story is then
    // named with the stories no rebuilt frame holds.
    if (pathBounds.isEmpty())
        TextFrameName.clear();
    readReferenceLists(framePending, referencesOwner);
}

void DocumentRebuild::readReferenceLists(bool &framePending, quint32 owner)
{
    std::optional<ItemReferences> own;
    ItemReferences &references = referencesOf(*this, owner, own);
    // Entries appended while the records are read (frames a story refers
    // to) are read in the same pass. An entry repeats the ids of the entries
    // its block appended before it: each record is read once.
    WalkedIds walked(blockInfoTable.size());
    // Records that have their blocks but that the record-id table does not
    // list: the page of the table that said what they are could not be read.
    // A list among them is then read as a record of no known kind, and a
    // story behind it is not met.
    QList<quint32> unlisted, followed;
    const int storiesBefore = storiesWritten.size();
    for (int k = 0; k < storyIdLists.size() && !bProsStop && !walked.bounded(); ++k) {
        const QList<qint32> ids = storyIdLists.at(k).ids;
        for (int j = 0; j < ids.size() && !bProsStop; ++j) {
            if (!walked.first(quint32(ids.at(j))) || !references.mayFollow(quint32(ids.at(j))))
                continue;
            TotalAfterLen = 0;
            recId = FrameId = quint32(ids.at(j));
            followed << recId;
            // One frame per member, made before its first record is read.
            if (!pathBounds.isEmpty() && framePending) {
                CreateTextFrame();
                if (!animations.isEmpty()) {
                    WriteAnimationScript(animations.last());
                    animations.clear();
                    ++animationScripts;
                }
                framePending = false;
            }
            bIdPresent = ReadNextBlockInfo(qint32(recId));
            if (!recordPieces.isEmpty() && !RecordListed(recId))
                unlisted << recId;
            // The record of its story a text frame names: the frame is
            // known by it when the story turns out not to be written.
            if (!TextFrameName.isEmpty() && recId == frameInfo.refId) {
                textframeinfo frame = frameInfo;
                frame.frameName = TextFrameName;
                frameStoryRefs << frame;
            }
            // A record of a story's structure whose block reads as zeros is
            // lost as one that could not be read.
            const bool read = ReadGroupFrameNumber();
            const bool lostInPlace = read && LostStoryStructure::readsAsZeros(*this, recId);
            // A record whose first piece was lost is lost whole: the paths
            // below name it, and the note that named the piece goes.
            if (lostInPlace)
                WithdrawRecordReadShort(recId);
            if (!read || lostInPlace) {
                // The first record of a story's text (or of its anchored
                // objects or text lengths) that cannot be read: the rest of
                // the chain may still be read from the records after it, and
                // the lost one is named with the story. Named otherwise too,
                // unless that note names it.
                if (!bProsStop && !ReadStoryFromLostRecord(recId))
                    references.lost(recId);
                else if (!bProsStop && !isStoryRecord(*this, recId))
                    references.lost(recId);
            } else if (!bProsStop && !storiesWritten.contains(recId) && !storiesNamedLost.contains(recId)
                       && isStoryRecord(*this, recId) && !TextFrameName.isEmpty() && !ReadStoryFromLostRecord(recId)
                       && !storiesNamedLost.contains(recId)) {
                // Its block was read, but no story text record was met in it
                // (a damaged tag, or a whole page that reads as zeros), and
                // nothing of the story after it could be read: the frame
                // stays empty. Where the story's reading named what it lost
                // (its frame stands empty), that note tells it; once,
                // however many references lead to it.
                repairNotes.addOnce(RepairNote::lost("story").withRecord(recId).withFrame(TextFrameName).withText(
                    QStringLiteral("The story (record %1) of a frame on %2 holds no text record that "
                                              "could be read; its text is lost.")
                                   .arg(recId)
                                   .arg(spreadInNotes())));
            }
        }
    }
    // The records that led to a story written into a frame: a frame that
    // names one of them holds its story (or continues it).
    if (storiesWritten.size() > storiesBefore)
        for (const quint32 id : qAsConst(followed))
            storyRefsPlaced.insert(id);
    if (walked.bounded() && !bProsStop)
        repairNotes.add(RepairNote::lost("record").withAmount(walked.count()).withText(
            QStringLiteral("The records a page item on %1 refers to name more records than the document "
                                      "holds; the first %2 were read.")
                           .arg(spreadInNotes())
                           .arg(walked.count())));
    if (!unlisted.isEmpty() && storiesWritten.size() == storiesBefore && !bProsStop)
        repairNotes.add(RepairNote::lost("story").withRecord(references.item()).withText(
            QStringLiteral("A frame (record %1) on %2 refers to %3 that the document's record table does "
                                      "not list (%4), as the page of the table that named %5 is missing or "
                                      "damaged: what %6 is unknown, a story there could not be read, and the frame "
                                      "comes back without text.")
                           .arg(references.item())
                           .arg(spreadInNotes(), counted(unlisted.size(), "record", "records"),
                                recordIdList(unlisted),
                                unlisted.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                                unlisted.size() == 1 ? QStringLiteral("it holds") : QStringLiteral("they hold"))));
    storyIdLists.clear();
}

QString DocumentRebuild::spreadInNotes() const
{
    return bForMasterPage ? QStringLiteral("master spread %1").arg(Mp) : QStringLiteral("spread %1").arg(Sp);
}

void DocumentRebuild::readPlacedGraphic()
{
    // Each graphic is read once: the next member's is the next entry.
    std::optional<ItemReferences> own;
    ItemReferences &references = referencesOf(*this, referencesOwner, own);
    recId = quint32(placedGraphicIds.takeFirst());
    if (!references.mayFollow(recId))
        return;
    bIdPresent = ReadNextBlockInfo(qint32(recId));
    bool read = false;
    if (bIdPresent)
        InputGuard::readFromDocument(*this, [this, &read] {
            bSucess = ReadDataBlocks();
            if (bSucess) {
                read = true;
                NextId = 0;
                NextId = ReadSingleIdBlock(blockinfo.slot, blockinfo.length);
            }
        });
    if (!read && !bProsStop)
        references.lost(recId);
}

void DocumentRebuild::makeBlankFrame(bool textFrame)
{
    bBlankTxtFrame = true;
    CreateTextFrame();
    bBlankTxtFrame = false;
    if (frameBounds.isEmpty() || bLine || bProsStop)
        return;
    std::optional<double> rotation;
    if (!transforms.isEmpty())
        rotation = transforms.first().rotationAngle;
    const QString script = FrameScripts::blankFrameScript(bForMasterPage, Sp, Mp, TextFrameName, frameBounds.first(),
                                                          FrameScripts::shapeFlags(pageItemScratch), rotation, LockedTxtFrame != 0,
                                                          textFrame);
    if (!script.isEmpty())
        CreateJSXFile(script);
    colorList.clear();
    clearShapeFlags();
}
