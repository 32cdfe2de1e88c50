// The dispatcher's handlers of the records through which a page item names
// other records: the story of a text frame, the graphic of a graphic frame,
// the members of a group, the objects placed inside a frame, the ids and the
// linked file of a movie or sound, and the id chain that ends at the frame
// receiving the table of contents. They fill the block's reference list and
// the member lists; the layout driver then reads each referenced record in
// the order the ids were collected.
//
// Counts read from the document never make a loop run past the ids its
// record can hold, and zero ids are never stored.
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/IdChainsBlockContent.h"
#include "records/RecordTags.h"
#include "reader/DocumentReader.h"

#include <QSet>

using namespace RecordTags;

namespace {

// How many entries of entrySize bytes the rest of the payload can hold.
quint32 fitting(const BlockWalk &walk, quint32 count, quint32 entrySize)
{
    return qMin(count, walk.remaining / entrySize);
}

void addRef(BlockWalk &walk, quint32 id)
{
    if (id != 0)
        walk.blockRefs.ids.append(qint32(id));
}

// Whether the record-id table names record `id` of class `classId`.
bool ofClass(const DocumentReader &r, quint32 id, quint32 classId)
{
    for (const int at : r.recordIdTable.entriesOf(id)) {
        if (r.recordIdTable.at(at).classId == classId)
            return true;
    }
    return false;
}

// A reference that hands the block's references on to the object loop at once.
void addStoryRef(BlockWalk &walk, quint32 id)
{
    addRef(walk, id);
    walk.handOnRefs();
}

} // namespace

void DocumentReader::ReadChildIdsRecord(BlockWalk &walk)
{
    walk.skip(8);
    const quint32 count = walk.readU32();
    const quint32 n = fitting(walk, count, 4);
    if (bImageInBox) {
        // Children of a graphic inside a frame; the group flag keeps its value.
        for (quint32 i = 0; i < n && !bProsStop; ++i) {
            const quint32 id = walk.readU32();
            if (id != 0)
                innerChildIds.append(id);
        }
        return;
    }
    for (quint32 i = 0; i < n && !bProsStop; ++i) {
        const quint32 id = walk.readU32();
        if (id == 0)
            continue;
        if (bGroupFrameCount)
            groupMemberIds.append(int(id));
        else
            addRef(walk, id);
    }
    if (!walk.blockRefs.ids.isEmpty() && !bGroupFrameCount && count != 0)
        walk.handOnRefs();
    bGroupFrameCount = false;
}

void DocumentReader::ReadGroupItemIdsRecord(BlockWalk &walk)
{
    walk.skip(8);
    const quint32 n = fitting(walk, walk.readU32(), 12);
    for (quint32 i = 0; i < n && !bProsStop; ++i) {
        walk.skip(8);
        const quint32 id = walk.readU32();
        if (id == 0)
            continue;
        if (bGroupFrameCount)
            groupMemberIds.append(int(id));
        else
            addRef(walk, id);
    }
    if (!walk.blockRefs.ids.isEmpty())
        walk.handOnRefs();
}

void DocumentReader::ReadImageInBoxIdsRecord(BlockWalk &walk)
{
    bImageInBox = true;
    walk.skip(8);
    const quint32 n = fitting(walk, walk.readU32(), 4);
    for (quint32 i = 0; i < n && !bProsStop; ++i) {
        const quint32 id = walk.readU32();
        if (id != 0)
            imageInBoxIds.append(int(id));
    }
}

void DocumentReader::ReadIdList8CBCRecord(BlockWalk &walk)
{
    // Only a movie or a sound lists its ids here; any other object's record is
    // stepped over.
    if (!bVedioFile && !bAudioFile)
        return;
    walk.skip(4);
    const quint32 n = fitting(walk, walk.readU32(), 4);
    for (quint32 i = 0; i < n && !bProsStop; ++i) {
        const quint32 id = walk.readU32();
        if (id == 0)
            continue;
        if (bImageInBox)
            mediaIds.append(id);
        else
            addRef(walk, id);
    }
    if (!bImageInBox && !walk.blockRefs.ids.isEmpty())
        walk.handOnRefs();
}

void DocumentReader::ReadContentIdRecord(BlockWalk &walk)
{
    walk.skip(8);
    const quint32 id = walk.readU32();
    if (id == 0)
        return;
    if (bImageInBox) {
        mediaIds.append(id);
        return;
    }
    addRef(walk, id);
    walk.handOnRefs();
}

void DocumentReader::ReadFlag251BRecord(BlockWalk &walk)
{
    // Read for its layout only; nothing depends on its values.
    walk.readU32();
    walk.readU16();
    walk.readU32();
    walk.skip(4);
    walk.readU32();
}

void DocumentReader::ReadLinkPathRecord(BlockWalk &walk)
{
    mediaIds.clear();
    walk.skip(1);
    const quint32 n = walk.readU32();
    if (n > 0) {
        const QString path = text8Bit(walk.readBytes(n));
        if (bImageInBox) {
            // The media lies in a frame or in text and is placed with it later.
            mediaLinks.append(path);
            // The options read with this media object go with its link.
            mediaLinkOptions.append(pendingMediaOptions);
            pendingMediaOptions = -1;
        } else {
            const qint64 afterPath = walk.devicePos();
            found->mediaFound(path);
            walk.returnTo(afterPath);
        }
    }
    bMediaInTxt = !bMediaPlaceFalse;
}

void DocumentReader::ReadRef02ABRecord(BlockWalk &walk)
{
    addRef(walk, walk.readU32());
    walk.storyFrame = true;
}

void DocumentReader::ReadSharedReferenceRecord(BlockWalk &walk)
{
    const quint32 id = walk.readU32();
    if (id == 0)
        return;
    addStoryRef(walk, id);
}

void DocumentReader::ReadRef170DRecord(BlockWalk &walk)
{
    const quint32 id = walk.readU32();
    if (id == 0)
        return;
    if (bImageInBox) {
        placedGraphicIds.append(int(id));
        return;
    }
    addStoryRef(walk, id);
}

void DocumentReader::ReadImageIdRecord(BlockWalk &walk)
{
    const quint32 id = walk.readU32();
    if (id == 0)
        return;
    if (bImageInBox) {
        imageIds.append(id);
        return;
    }
    bImage = true;
    addStoryRef(walk, id);
}

void DocumentReader::ReadIdList0223Record(BlockWalk &walk)
{
    // A story object's id list names the lists of its own story, never
    // another story object: one named there is damage (a ring of story
    // objects naming each other would otherwise put another story's text
    // into this one's frame, and mark every story of the ring written). The
    // id is not followed; that story keeps its own text.
    const bool ofStoryObject = ofClass(*this, walk.record, ClassStoryObject);
    const auto follow = [&](quint32 id) {
        if (id == 0 || !ofStoryObject || id == walk.record || !ofClass(*this, id, ClassStoryObject)) {
            addRef(walk, id);
            return;
        }
        if (bProsStop)
            return;
        repairNotes.addOnce(RepairNote::changed("story").withRecord(walk.record).withText(
            QStringLiteral("The story object (record %1) names another story object (record %2) where the lists of "
                           "its own story should stand: its id list is damaged. That story is not read as part of "
                           "this one; it keeps its own text, rebuilt in its own frames or named with the stories no "
                           "rebuilt frame holds.")
                .arg(walk.record)
                .arg(id)));
    };
    walk.skip(6);
    follow(walk.readU32());

    // A positional list: its slots are not all read in order. The cursor
    // moves as the stored layout requires; reads never leave the record.
    if (walk.remaining > 7) {
        const quint32 count = walk.readU32();
        const qint64 slotArea = walk.devicePos();
        const quint32 c = fitting(walk, count, 4);
        qint64 cursor = slotArea;
        auto readAt = [&walk](qint64 position) {
            walk.returnTo(position);
            return walk.readU32();
        };
        for (quint32 j = 0; j < c && !bProsStop; ++j) {
            quint32 id = 0;
            if (j == 1) {
                id = readAt(cursor + 4); // the cursor comes back where it was
            } else if (j == 2) {
                const quint32 x = readAt(cursor + 8);
                id = x;
                cursor += 12;
                for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
                    if (entry.recordId != x)
                        continue;
                    if (entry.classId == ClassIdListSlotValue) {
                        id = readAt(cursor);
                        cursor -= 12;
                        break;
                    }
                    if (entry.classId == ClassIdListSlotSelf) {
                        cursor -= 12;
                        break;
                    }
                }
            } else if (j == 3) {
                id = readAt(cursor);
                cursor += 12;
            } else {
                id = readAt(cursor);
                cursor += 4;
            }
            follow(id);
        }
        // The record's remaining bytes are what follows its slot area,
        // wherever the cursor stopped.
        walk.returnTo(slotArea + 4 * qint64(c));
    }
    if (!walk.blockRefs.ids.isEmpty())
        walk.handOnRefs();
}

void DocumentReader::ReadIdChainRecord(BlockWalk &walk)
{
    const quint32 first = walk.readU32();
    if (first == 0)
        return; // an ordinary record: the walk goes on

    // Follow the chain one record at a time. It ends at an id of 0, at a
    // record met before (the id would not change any more) and at image data
    // (a chain's last link may name its picture); the chain can hold no more
    // links than the document has blocks. A link that cannot be followed (a
    // record the document does not hold, or one that cannot be read) ends it
    // too, and what lies beyond it is named.
    const qint64 maxLinks = qint64(blockInfoTable.size()) + 1;
    QSet<quint32> visited;
    quint32 id = first;
    auto cannotFollow = [&](const char *why) {
        if (bProsStop)
            return;
        repairNotes.add(RepairNote::lost("table of contents").withRecord(id).withFrame(TextFrameName).withText(
            QStringLiteral("The table of contents of frame %1 could not be read whole: record %2, where "
                                      "the records it is made of go on, %3; what it held (the contents' styles and "
                                      "entries) is left out.")
                           .arg(TextFrameName.isEmpty() ? QStringLiteral("(none)") : TextFrameName)
                           .arg(id)
                           .arg(QLatin1String(why))));
    };
    while (id != 0 && !bProsStop && IdChains::pos(device) < FileSize) {
        if (visited.contains(id) || visited.size() >= maxLinks)
            break;
        visited.insert(id);
        bIdPresent = ReadNextBlockInfo(qint32(id));
        if (!bIdPresent) {
            if (recordPieces.isEmpty() && !bImageData)
                cannotFollow("could not be found in the document");
            else if (!bImageData)
                cannotFollow("is stored in pieces, which a chain of its records is not read from");
            break;
        }
        bool located = false;
        quint32 next = 0;
        auto readLink = [&] {
            bSucess = ReadDataBlocks();
            if (bSucess) {
                located = true;
                NextId = 0;
                next = ReadSingleIdBlock(blockinfo.slot, blockinfo.length);
                NextId = next;
            }
        };
        // The link is read from the document, also while a joined block
        // is the input; the walk comes back to where it was.
        InputGuard::readFromDocument(*this, readLink);
        if (!located) {
            cannotFollow("lies on a page of the document that is missing or damaged");
            break;
        }
        id = next;
    }

    // The frame just written receives the table of contents.
    if (!lastFrameBounds.isEmpty()) {
        tocFrameBounds.append(lastFrameBounds.first());
        TocTxtFrmName = TextFrameName;
    }
    // The walk goes on: the records after the chain list the frame's story,
    // the table of contents as the document stored it.
}
