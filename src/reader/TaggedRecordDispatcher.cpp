// The tagged-record dispatcher: the walk over a block's records, the dispatch
// table, the records handed on to the other subsystems' readers, and the
// steps that close a block (reference list, frame bounds, page hand-over).
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/ByteReader.h"
#include "reader/DispatcherStats.h"
#include "reader/InputGuard.h"
#include "script/NoteWording.h"
#include "records/RecordTags.h"
#include "reader/DocumentReader.h"

#include <QIODevice>

namespace {

// Walks nest (a story's anchored frame walks its own block from inside the
// story record, and id chains lead back into walks); a damaged document can
// make that recursion endless, so nesting deeper than this is refused.
constexpr int kMaxWalkDepth = 24;
thread_local int walkDepth = 0;

struct DepthGuard {
    DepthGuard() { ++walkDepth; }
    ~DepthGuard() { --walkDepth; }
};

using Handler = void (DocumentReader::*)(BlockWalk &);

struct DispatchEntry {
    quint32 tag;
    Handler handler;
    const char *name; // the handler's name in the statistics
};

using namespace RecordTags;

// In comparison order: the first entry whose tag matches handles the record.
const DispatchEntry kDispatchTable[] = {
    {TagChildIds, &DocumentReader::ReadChildIdsRecord, "childIds"},
    {TagGroupItemIds, &DocumentReader::ReadGroupItemIdsRecord, "groupItemIds"},
    {TagButtonOffset, &DocumentReader::ReadButtonOffsetRecord, "buttonOffset"},
    {TagGroupOffset, &DocumentReader::ReadGroupOffsetRecord, "groupOffset"},
    {TagTransform, &DocumentReader::ReadTransformRecord, "transform"},
    {TagPathGeometry, &DocumentReader::ReadPathGeometryRecord, "pathGeometry"},
    {TagFrameHyperlink, &DocumentReader::ReadFrameHyperlinkRecord, "frameHyperlink"},
    {TagLocked, &DocumentReader::ReadLockedRecord, "locked"},
    {TagBaselineGrid, &DocumentReader::ReadBaselineGridRecord, "baselineGrid"},
    {TagHidden, &DocumentReader::ReadHiddenRecord, "hidden"},
    {TagInsetSpacing, &DocumentReader::ReadInsetSpacingRecord, "insetSpacing"},
    {TagColumns, &DocumentReader::ReadColumnsRecord, "columns"},
    {TagFirstBaseline, &DocumentReader::ReadFirstBaselineRecord, "firstBaseline"},
    {TagIgnoreWrap, &DocumentReader::ReadIgnoreWrapRecord, "ignoreWrap"},
    {TagTextWrap, &DocumentReader::ReadTextWrapRecord, "textWrap"},
    {TagAppearance, &DocumentReader::ReadAppearanceRecord, "appearance"},
    {TagIdList8CBC, &DocumentReader::ReadIdList8CBCRecord, "idList8CBC"},
    {TagContentId, &DocumentReader::ReadContentIdRecord, "contentId"},
    {TagMediaOptions, &DocumentReader::ReadMediaOptionsRecord, "mediaOptions"},
    {TagFlag251B, &DocumentReader::ReadFlag251BRecord, "flag251B"},
    {TagLinkPath, &DocumentReader::ReadLinkPathRecord, "linkPath"},
    {TagPagePosition, &DocumentReader::ReadPagePositionRecord, "pagePosition"},
    {TagPageSize, &DocumentReader::ReadPageSizeRecord, "pageSize"},
    {TagAppliedMaster, &DocumentReader::ReadAppliedMasterRecord, "appliedMaster"},
    {TagPageColumns, &DocumentReader::ReadPageColumnsRecord, "pageColumns"},
    {TagPageColor05FF, &DocumentReader::ReadPageColorRecord, "colorRef05FF"},
    {TagPageMargins, &DocumentReader::ReadPageMarginsRecord, "pageMargins"},
    {TagPageColor0117, &DocumentReader::ReadPageColorRecord, "colorRef0117"},
    {TagTextFrame, &DocumentReader::ReadTextFrameRecord, "textFrame"},
    {TagFootnoteOptions, &DocumentReader::ReadFootnoteOptionsRecord, "footnoteOptions"},
    {TagRef02AB, &DocumentReader::ReadRef02ABRecord, "ref02AB"},
    {TagRef0211, &DocumentReader::ReadSharedReferenceRecord, "ref0211"},
    {TagRef020F, &DocumentReader::ReadSharedReferenceRecord, "ref020F"},
    {TagRef0210, &DocumentReader::ReadSharedReferenceRecord, "ref0210"},
    {TagRef16126, &DocumentReader::ReadSharedReferenceRecord, "ref16126"},
    {TagRef020E, &DocumentReader::ReadSharedReferenceRecord, "ref020E"},
    {TagRefCA24, &DocumentReader::ReadSharedReferenceRecord, "refCA24"},
    {TagRefA466, &DocumentReader::ReadSharedReferenceRecord, "refA466"},
    {TagRefB67D, &DocumentReader::ReadSharedReferenceRecord, "refB67D"},
    {TagRef281A, &DocumentReader::ReadSharedReferenceRecord, "ref281A"},
    {TagHyperlinks, &DocumentReader::ReadHyperlinksRecord, "hyperlinks"},
    {TagFrameSize, &DocumentReader::ReadFrameSizeRecord, "frameSize"},
    {TagImageInBoxIds, &DocumentReader::ReadImageInBoxIdsRecord, "imageInBoxIds"},
    {TagIdList0223, &DocumentReader::ReadIdList0223Record, "idList0223"},
    {TagIdChain, &DocumentReader::ReadIdChainRecord, "idChain"},
    {TagRef170D, &DocumentReader::ReadRef170DRecord, "ref170D"},
    {TagImageId, &DocumentReader::ReadImageIdRecord, "imageId"},
    {TagImageSize, &DocumentReader::ReadImageSizeRecord, "imageSize"},
    {TagStory, &DocumentReader::handOnStoryRecord, "story"},
    {TagAnimation, &DocumentReader::ReadAnimationRecord, "animation"},
    {TagThread, &DocumentReader::ReadThreadRecord, "thread"},
    {TagRef10442, &DocumentReader::ReadSharedReferenceRecord, "ref10442"},
};
static_assert(sizeof(kDispatchTable) / sizeof(kDispatchTable[0]) == 52,
              "the dispatcher knows 52 tags");

const DispatchEntry *findHandler(quint32 tag)
{
    for (const DispatchEntry &entry : kDispatchTable) {
        if (entry.tag == tag)
            return &entry;
    }
    return nullptr;
}

// The records read to the end of a story's or a table's block when their
// size claims more: the story itself and the references that name a story
// or a table's content, whose payload begins with what matters.
bool readsCutRecord(quint32 tag)
{
    const DispatchEntry *entry = findHandler(tag);
    return entry
        && (entry->handler == &DocumentReader::handOnStoryRecord || entry->handler == &DocumentReader::ReadSharedReferenceRecord
            || entry->handler == &DocumentReader::ReadRef02ABRecord || entry->handler == &DocumentReader::ReadRef170DRecord);
}

DispatcherStats g_stats;

// A damaged document can hold any number of different tags; the statistics
// keep the first few thousand and count the rest together.
constexpr int kMaxDistinctTags = 4096;

void countTag(QMap<quint32, quint64> &counts, quint32 tag)
{
    auto it = counts.find(tag);
    if (it != counts.end())
        ++it.value();
    else if (counts.size() < kMaxDistinctTags)
        counts.insert(tag, 1);
    else
        ++g_stats.uncountedTags;
}

} // namespace

namespace Dispatcher {
DispatcherStats &stats() { return g_stats; }
void resetStats() { g_stats = DispatcherStats(); }
void resetState()
{
    resetStats();
    walkDepth = 0;
}
} // namespace Dispatcher

// ---------------------------------------------------------------------------
// The walk's bounded payload reads.

BlockWalk::BlockWalk(DocumentReader &r, quint32 len) : reader(r), length(len), record(blockinfo.recordId) {}

void BlockWalk::handOnRefs()
{
    if (refsHandedOn >= blockRefs.ids.size())
        return;
    idStruct fresh;
    fresh.ids = blockRefs.ids.mid(refsHandedOn);
    refsHandedOn = blockRefs.ids.size();
    reader.storyIdLists.append(fresh);
}

qint64 BlockWalk::devicePos() const
{
    return reader.device ? reader.device->pos() : 0;
}

bool BlockWalk::take(quint64 n)
{
    if (n > remaining) {
        // The record is shorter than what its handler reads: nothing past its
        // end is read, the value is zero, and the payload counts as used up.
        remaining = 0;
        return false;
    }
    remaining -= quint32(n);
    return true;
}

quint64 BlockWalk::number(int width, bool payload)
{
    if (payload && !take(quint64(width)))
        return 0;
    DeviceReader in(reader.device);
    switch (width) {
    case 1:
        return in.readU8();
    case 2:
        return in.readU16();
    case 4:
        return in.readU32();
    default:
        return in.readU64();
    }
}

quint32 BlockWalk::readHeaderU32() { return quint32(number(4, /*payload=*/false)); }
quint8 BlockWalk::readU8() { return quint8(number(1, /*payload=*/true)); }
quint16 BlockWalk::readU16() { return quint16(number(2, /*payload=*/true)); }
quint32 BlockWalk::readU32() { return quint32(number(4, /*payload=*/true)); }
double BlockWalk::readF64() { return ByteOrdering::toDouble(number(8, /*payload=*/true)); }

void BlockWalk::skip(quint64 n)
{
    const quint64 step = qMin<quint64>(n, remaining);
    remaining -= quint32(step);
    QIODevice *device = reader.device;
    if (device && step > 0)
        BlockAccess::seekTo(device, device->pos() + qint64(step));
}

QByteArray BlockWalk::readBytes(quint32 n)
{
    const quint32 count = qMin(n, remaining);
    QByteArray bytes(int(count), '\0');
    remaining -= count;
    if (count > 0)
        DeviceReader(reader.device).read(bytes.data(), count);
    if (n > count)
        remaining = 0;
    return bytes;
}

void BlockWalk::returnTo(qint64 pos)
{
    const qint64 end = payloadStart + qint64(size);
    if (pos < payloadStart || pos > end)
        pos = end;
    QIODevice *device = reader.device;
    if (device)
        BlockAccess::seekTo(device, pos);
    remaining = quint32(end - pos);
}

// ---------------------------------------------------------------------------
// The walk.

QString cutRecordOwner(const DocumentReader &r, quint32 id)
{
    for (const RecordIdInfo &entry : r.recordIdTable) {
        if (entry.recordId != id)
            continue;
        if (entry.classId == StoryRecordClass)
            return QStringLiteral("story");
        if (entry.classId == TableRecordClass)
            return QStringLiteral("table");
        return QString();
    }
    return QString();
}

void noteCutRecord(DocumentReader &r, const QString &owner, quint32 recordId, quint32 tag, quint32 size, quint64 left,
                   bool readRest)
{
    if (owner.isEmpty())
        return;
    // A record read again (a story for each frame of its thread) is cut at
    // the same place: told once.
    r.repairNotes.addOnce(RepairNote::lost("record").withRecord(recordId).withText(
        QStringLiteral("The %1 (record %2) is damaged: a record in it (tag 0x%3) claims %4 where %5 "
                                    "left; %6.")
                         .arg(owner)
                         .arg(recordId)
                         .arg(tag, 0, 16)
                         .arg(counted(size, "byte", "bytes"), counted(qint64(left), "byte is", "bytes are"),
                              readRest ? QStringLiteral("it was read from what is left")
                                       : QStringLiteral("what follows it is left out"))));
}

void DocumentReader::ReadBlocks(quint32 length)
{
    if (bProsStop)
        return;
    if (walkDepth >= kMaxWalkDepth) {
        ++g_stats.refusedNestedWalks;
        return;
    }
    DepthGuard depth;
    ++g_stats.walks;

    BlockWalk walk(*this, length);

    // The walk never looks past what the device holds: a length beyond the
    // end of the input only describes zeros.
    quint32 content = length;
    QIODevice *input = device;
    if (!input || !input->isOpen()) {
        content = 0;
    } else {
        const qint64 available = qMax<qint64>(0, input->size() - input->pos());
        if (qint64(content) > available)
            content = quint32(available);
    }

    // A content of 8 bytes or less holds no record.
    const quint32 limit = content > 8 ? content - 8 : 0;
    while (walk.consumed < limit && !bProsStop) {
        if (!device)
            break;
        const qint64 recordStart = device->pos();
        walk.remaining = 0;
        record = walk.readHeaderU32();
        const quint32 claimed = walk.readHeaderU32();
        // A record larger than the whole content ends the walk. So does one
        // that claims more than what is left of its block, unless the block
        // is a story's or a table's: then the record is read to the block's
        // end (its handler must not read the neighbouring data), and the walk
        // ends after it.
        quint32 size = claimed;
        bool cut = false;
        if (size > length || quint64(size) > quint64(content) - walk.consumed - 8) {
            if (btempFileOpen)
                ++g_stats.oversizedJoinedRecords;
            else
                ++g_stats.oversizedRecords;
            const quint64 left = quint64(content) - walk.consumed - 8;
            const QString owner = cutRecordOwner(*this, blockinfo.recordId);
            const bool readRest = !owner.isEmpty() && readsCutRecord(record);
            noteCutRecord(*this, owner, blockinfo.recordId, record, claimed, left, readRest);
            if (!readRest)
                break;
            size = quint32(left);
            cut = true;
        }
        walk.consumed += size + 8;
        walk.beginRecord(record, size, recordStart + 8);

        countTag(g_stats.tags, record);
        if (const DispatchEntry *entry = findHandler(record)) {
            ++g_stats.handlers[QString::fromLatin1(entry->name)];
            (this->*(entry->handler))(walk);
        } else {
            countTag(g_stats.unknownTags, record);
        }
        if (walk.ended || cut)
            break;

        // Go on at the end of the record, whatever its handler read; a
        // handler that followed an id elsewhere has already come back.
        const qint64 recordEnd = walk.payloadStart + qint64(size);
        if (device && device->pos() != recordEnd)
            BlockAccess::seekTo(device, recordEnd);
    }

    // End of the block.
    if (!walk.blockRefs.ids.isEmpty() && !walk.followOnFrame) {
        if (walk.storyFrame)
            walk.handOnRefs();
    } else if (walk.storyFrame && !frameBounds.isEmpty() && !bBlankTxtFrame && !bRounded
               && !bPolygon && !bInverseRounded && !bBevel && !bTriangle && !bEllipse && !bLine) {
        found->frameBoundsFound();
    }
    if (bPageProBlock) {
        bPageProBlock = false;
        // The page is handed over with its left and top edges as its origin.
        pageproblockcord page = PageBlockCoord;
        page.originX += walk.pageBoundsX1;
        page.originY += walk.pageBoundsY1;
        spreadPageCoords.append(page);
        pageCoordsForLeft.append(page);
        pageCoordsForTop.append(page);
    }
}

// ---------------------------------------------------------------------------
// Records handed on to the readers of the other subsystems.

void DocumentReader::ReadFrameHyperlinkRecord(BlockWalk &walk)
{
    bFrameHypLink = true;
    const quint32 id = walk.readU32();
    const qint64 afterId = walk.devicePos();
    if (id != 0) {
        InputGuard::readFromDocument(*this, [&] { found->frameHyperlinkFound(int(id)); });
    }
    walk.returnTo(afterId);
}

void DocumentReader::ReadMediaOptionsRecord(BlockWalk &walk)
{
    // The options reader reads from the payload start and answers how much of
    // the payload it left; the walk then goes on at the record's end.
    const quint32 left = found->mediaOptionsFound(walk.size);
    walk.remaining = qMin(left, walk.size);
}

void DocumentReader::ReadFootnoteOptionsRecord(BlockWalk &walk)
{
    const quint32 id = walk.readU32();
    walk.skip(walk.remaining);
    const qint64 recordEnd = walk.devicePos();
    if (id != 0) {
        InputGuard::readFromDocument(*this, [&] { found->footnoteOptionsFound(int(id)); });
    }
    walk.returnTo(recordEnd);
}

void DocumentReader::ReadHyperlinksRecord(BlockWalk &walk)
{
    // The count it answers is not used; the walk goes on at the record's end.
    found->textHyperlinksFound(walk.size);
    walk.remaining = 0;
}

void DocumentReader::handOnStoryRecord(BlockWalk &walk)
{
    found->storyRecordFound(walk);
}

void DocumentReader::ReadAnimationRecord(BlockWalk &walk)
{
    const int left = found->animationFound(int(walk.size));
    walk.remaining = left > 0 ? qMin(quint32(left), walk.size) : 0;
}
