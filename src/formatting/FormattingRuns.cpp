// Formatting runs: the paragraph runs (tag 0x204) and character runs (tag
// 0x203) of a story, one formatting record per run, each naming its style
// by record id (created through the style reader on the way) and carrying
// its own attribute list.
//
// A run list, counted from its tag in a story payload of L bytes: the tag,
// 4 bytes not used, u16 run count, the runs, and at L - 4 the u32 id of the
// record that continues the list (0: none). That record holds 4 bytes not
// used, u32 length L', then a run list of L' bytes beginning with its tag,
// which may name a record that continues it in turn. The chain is followed
// one record after the other, each record once: however long a story's
// formatting is, it ends with the records the document holds.
//
// A paragraph run: u32 run length (bytes after it), 4 bytes not used, u32
// style id, u16 attribute count, the attribute list, u16 paragraph count,
// 4 bytes per paragraph. A character run: u32 run length, u32 character
// count, u32 style id, u16 attribute count, the attribute list.
// An attribute list entry: u32 id, u16, 6 bytes, u16 value length n, then
// n value bytes.
#include "formatting/AttributeLists.h"
#include "reader/RecordContent.h"
#include "reader/ByteReader.h"
#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QHash>
#include <QSet>
#include <QtEndian>
#include <limits>

using namespace BlockAccess;

using namespace RecordTags;

namespace {

qint32 clampedPosition(qint64 v)
{
    return qint32(qBound<qint64>(0, v, std::numeric_limits<qint32>::max()));
}

// Where an attribute list of `count` entries that starts at `start` ends,
// by its entries' own lengths, never past `end`.
qint64 attributeListEnd(QIODevice *d, qint64 start, quint16 count, qint64 end)
{
    qint64 at = start;
    for (int i = 0; i < count && at + 14 <= end; ++i) {
        seekTo(d, at + 12);
        at += 14 + DeviceReader(d).readU16();
    }
    return qMin(at, end);
}

// The record a run list goes on in, once it is known to hold a list of the
// same kind: the chain's next link, read after the list that names it.
struct Continuation {
    quint32 id = 0;     // 0: the list ends
    qint64 reached = 0; // where the list that names it stopped
};

struct RunList {
    DocumentRebuild &r;
    bool character;
    QSet<quint32> &followed; // continuation records followed for this list
    Continuation next;       // where the list goes on
};

qint64 readList(RunList &list, qint64 offset, qint64 payloadLength);

// The start of a run at the device position: the formatting record reset,
// the run length read. False when the run does not fit before `end`.
struct Run {
    quint32 length = 0; // bytes after the length field
    qint64 end = 0;     // where the run ends
    qint32 budget = 0;  // the decoder's byte budget, lowered as fields are read
};
bool beginRun(DocumentRebuild &r, qint64 end, Run &run)
{
    QIODevice *d = r.device;
    r.RefreshFormatingVariable();
    const qint64 at = IdChains::pos(d);
    if (at + 14 > end)
        return false;
    run.length = DeviceReader(d).readU32();
    run.end = at + 4 + qint64(run.length);
    run.budget = qint32(qMin<quint32>(run.length, quint32(std::numeric_limits<qint32>::max())));
    return run.end <= end && run.length >= 10;
}

// The name under which a run applies the style `styleId`, the style and its
// parents created on the way; the input comes back to where it was.
QString resolveStyle(DocumentRebuild &r, quint32 styleId, bool character)
{
    const qint64 back = IdChains::pos(r.device);
    charStyle = character;
    BasedStyleCunt = 0;
    bStyleBased = false;
    const QString name = r.ReadAndCreateBasedOnStyle(qint32(styleId));
    charStyle = false;
    seekTo(r.device, back);
    return name;
}

// One paragraph run at the device position; false when it does not fit
// before `end`.
bool readParagraphRun(RunList &list, qint64 end, qint64 &reached)
{
    DocumentRebuild &r = list.r;
    QIODevice *d = r.device;
    Run run;
    if (!beginRun(r, end, run))
        return false;
    DeviceReader(d).readU32();
    if (run.budget > 3)
        run.budget -= 4;
    const quint32 styleId = DeviceReader(d).readU32();
    if (run.budget > 3)
        run.budget -= 4;
    if (styleId != 0)
        ParaFormating.appliedParagraphStyle = resolveStyle(r, styleId, false);
    const quint16 attributes = DeviceReader(d).readU16();
    if (run.budget > 1)
        run.budget -= 2;
    const qint64 attributeStart = IdChains::pos(d);
    r.ReadFormatingBlock(run.budget, AttributeLists::entriesWithin(attributes, run.end - IdChains::pos(d)));
    seekTo(d, attributeListEnd(d, attributeStart, attributes, run.end));
    const quint16 paragraphs = IdChains::pos(d) + 2 <= run.end ? DeviceReader(d).readU16() : 0;

    reached += qint64(run.length) + 4;
    ParaFormating.paragraphCount = paragraphs;
    r.paragraphRuns.append(ParaFormating);
    seekTo(d, run.end);
    return true;
}

// One character run at the device position; false when it does not fit.
bool readCharacterRun(RunList &list, qint64 end, qint64 &reached)
{
    DocumentRebuild &r = list.r;
    QIODevice *d = r.device;
    Run run;
    if (!beginRun(r, end, run))
        return false;
    reached += qint64(run.length) + 4;

    const quint32 characters = DeviceReader(d).readU32();
    const qint32 runStart = StartPosition;
    const qint32 runLast = characters ? clampedPosition(qint64(StartPosition) + characters - 1) : StartPosition;
    if (characters)
        StartPosition = clampedPosition(qint64(StartPosition) + characters);
    run.budget -= 4;

    const quint32 styleId = DeviceReader(d).readU32();
    run.budget -= 4;
    if (styleId != 0)
        ParaFormating.appliedCharacterStyle = resolveStyle(r, styleId, true);
    const quint16 attributes = DeviceReader(d).readU16();
    run.budget -= 2;
    r.ReadFormatingBlock(run.budget, AttributeLists::entriesWithin(attributes, run.end - IdChains::pos(d)));

    // The style reader leaves the record reset but for the parent's name.
    ParaFormating.runLength = characters;
    ParaFormating.runStart = runStart;
    ParaFormating.runEnd = runLast;
    r.characterRuns.append(ParaFormating);
    seekTo(d, run.end);
    return true;
}

// Whether record `id`, which continues a run list, holds a run list of the
// same kind. Each record is looked at once per list: a chain that comes back
// to a record met before ends there.
bool continuesList(RunList &list, quint32 id)
{
    if (list.followed.contains(id))
        return false;
    list.followed.insert(id);
    bool sameKind = false;
    const bool reachable = RecordContent::read(list.r, qint32(id), [&](qint64 length) {
        QIODevice *d = list.r.device;
        if (length < 12)
            return;
        IdChains::skip(d, 8);
        sameKind = DeviceReader(d).readU32() == (list.character ? TagCharacterRuns : TagParagraphRuns);
    });
    // A record the index lists whose content cannot be reached (its page is
    // gone). An id the index does not hold at all is no sign of damage: an
    // undamaged list's last word need not name a record.
    if (!reachable && !bProsStop && !BlockAccess::piecesOfRecord(list.r.blockInfoTable, id).isEmpty()) {
        // The runs that go on there are lost: the text they format keeps
        // what the runs read before give it. Every run list is read twice
        // (once for its styles), so the note is made once.
        const QString note = QStringLiteral("Part of the %1 formatting of a story could not be read: record %2, where "
                                            "it goes on, is missing or damaged, and the text it formats may keep the "
                                            "default style.")
                                 .arg(QLatin1String(list.character ? "character" : "paragraph"))
                                 .arg(id);
        list.r.repairNotes.addOnce(RepairNote::lost("formatting").withRecord(id).withText(note));
    }
    return sameKind;
}

// Reads the list that begins at the device position (its tag just read) and
// the records that continue it, one link after the other: a list only names
// the record it goes on in, which is read once the list is done, so a chain
// of any length takes no more room than one link. The input comes back to
// where it stood.
qint64 readChain(RunList &list, qint64 offset, qint64 payloadLength)
{
    const qint64 reached = readList(list, offset, payloadLength);
    const qint64 back = IdChains::pos(list.r.device);
    while (list.next.id != 0 && !bProsStop) {
        const Continuation link = list.next;
        list.next = Continuation();
        RecordContent::read(list.r, qint32(link.id), [&](qint64 length) {
            QIODevice *d = list.r.device;
            if (length < 12)
                return;
            IdChains::skip(d, 4);
            const quint32 listLength = DeviceReader(d).readU32();
            DeviceReader(d).readU32(); // its tag, which continuesList checked
            readList(list, link.reached, qMin<qint64>(listLength, length - 4));
        });
    }
    seekTo(list.r.device, back);
    return reached;
}

// Reads a run list whose tag has just been read: `offset` is the tag's
// offset in the payload, `payloadLength` the payload's length counted from
// the tag's offset 0. Returns the offset at which the caller goes on.
qint64 readList(RunList &list, qint64 offset, qint64 payloadLength)
{
    if (bProsStop)
        return 0;
    if (payloadLength <= 12)
        return offset;
    QIODevice *d = list.r.device;
    if (!d)
        return offset;
    const qint64 tagPos = IdChains::pos(d) - 4;
    const qint64 end = qMin(tagPos + payloadLength, d->size());

    qint64 reached = offset;
    bool firstPass = true;
    for (;;) {
        IdChains::skip(d, 4);
        const qint64 countPos = IdChains::pos(d);
        // The id of the record that continues the list lies in the last four
        // bytes of the payload (read once: a later pass has no place of its own).
        quint32 continuation = 0;
        if (firstPass) {
            seekTo(d, tagPos + payloadLength - 4);
            continuation = DeviceReader(d).readU32();
            seekTo(d, countPos);
        }
        const quint16 runs = DeviceReader(d).readU16();
        reached += 9;
        int read = 0;
        for (int i = 0; i < runs && !bProsStop; ++i) {
            const bool ok = list.character ? readCharacterRun(list, end, reached)
                                           : readParagraphRun(list, end, reached);
            if (!ok)
                break;
            ++read;
        }
        // The record that continues the list is read once this list is
        // done (readChain); the list ends here.
        bool sameKind = false;
        if (continuation != 0 && !bProsStop) {
            const qint64 back = IdChains::pos(d);
            sameKind = continuesList(list, continuation);
            seekTo(d, back);
            if (sameKind)
                list.next = Continuation{continuation, reached};
        }
        reached += 1;
        if (sameKind)
            return payloadLength + 1;
        // Another pass only where one can lie: a pass that read runs and
        // room for a list header before the payload's end.
        firstPass = false;
        if (!(payloadLength - 12 > reached) || read == 0 || IdChains::pos(d) + 6 > end || bProsStop)
            return reached;
    }
}

} // namespace

qint32 DocumentRebuild::ReadParagraphFormatingInfo(quint32 offset, quint32 payloadLength)
{
    QSet<quint32> followed;
    RunList list{*this, false, followed, {}};
    return qint32(readChain(list, offset, payloadLength));
}

quint32 DocumentRebuild::ReadCharacterFormating(quint32 offset, quint32 payloadLength)
{
    QSet<quint32> followed;
    RunList list{*this, true, followed, {}};
    return quint32(readChain(list, offset, payloadLength));
}

namespace {

void readStoryRunLists(DocumentRebuild &r)
{
    // The records whose content is a story record holding a run list, found
    // by their first bytes without a lookup per record.
    QList<qint32> ids;
    // A record of several pieces is known by its first: the piece numbered
    // 1, which the table may list after the others; where none carries that
    // number, the first the table lists.
    QList<quint32> order;
    QHash<quint32, BlockInfo> firsts;
    for (const BlockInfo &b : qAsConst(r.blockInfoTable)) {
        const auto known = firsts.find(b.recordId);
        if (known == firsts.end()) {
            order.append(b.recordId);
            firsts.insert(b.recordId, b);
        } else if (known->ordinal != 1 && b.ordinal == 1) {
            *known = b;
        }
    }
    for (const quint32 id : qAsConst(order)) {
        if (bProsStop)
            return;
        const BlockInfo b = firsts.value(id);
        qint64 content = -1;
        if (b.length > kMaxSlottedLength && b.length <= kMaxWholePageLength) {
            content = pageStart(b.pageKey);
        } else if (const PageTypeInfo *page = dataPageOfKey(r.dataPages, b.pageKey)) {
            const qint64 base = pageStart(quint32(page->pageNumber));
            const quint32 blockOffset = readU32At(r.device, base + kSlotTableTop - 4 * qint64(b.slot));
            if (b.slot > kMaxSlot || blockOffset < 4 || blockOffset >= quint32(kSlotTableTop))
                continue;
            const quint16 slotId = readU16At(r.device, base + blockOffset + 2);
            if (slotId == b.slot)
                content = base + blockOffset + 4;
            else if (readU8At(r.device, base + blockOffset + 3) == 0x80)
                content = base + blockOffset + 12;
        }
        if (content < 0)
            continue;
        auto word = [&](qint64 pos) {
            return seekTo(r.device, pos) ? DeviceReader(r.device).readU32() : 0u;
        };
        const quint32 sub = word(content + 8);
        if (word(content) == TagStory && (sub == TagCharacterRuns || sub == TagParagraphRuns))
            ids.append(qint32(b.recordId));
    }

    for (const qint32 id : qAsConst(ids)) {
        if (bProsStop)
            return;
        RecordContent::read(r, id, [&](qint64 length) {
            if (length < 12)
                return;
            DeviceReader(r.device).readU32();
            const quint32 payload = quint32(qMin<qint64>(DeviceReader(r.device).readU32(), length - 8));
            const quint32 tag = DeviceReader(r.device).readU32();
            r.RefreshFormatingVariable();
            if (tag == TagCharacterRuns) {
                StartPosition = 0;
                r.ReadCharacterFormating(0, payload);
            } else if (tag == TagParagraphRuns) {
                r.ReadParagraphFormatingInfo(0, payload);
            }
        });
        // Nothing applies the runs yet: only their styles are kept.
        r.paragraphRuns.clear();
        r.characterRuns.clear();
    }
}

} // namespace

void DocumentRebuild::ReadStoryRunLists()
{
    // The walk comes back to where the input stood.
    InputGuard::readFromDocument(*this, [this] { readStoryRunLists(*this); });
}
