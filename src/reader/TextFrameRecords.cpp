// What makes a page item a text frame and how its text sits in it: the frame's
// identity and story reference, the threads that chain frames, columns,
// insets, first-baseline and baseline-grid options, text wrap, locked and
// hidden states. The text-frame record also decides, with the end of the
// block, whether the frame receives its story or only its bounds.
#include "reader/BlockWalk.h"
#include "reader/DecoderRows.h"
#include "reader/KnownThreadFrames.h"
#include "script/ScriptWriting.h"
#include "reader/DocumentReader.h"

#include <QSet>

#include <algorithm>

using ScriptWriting::toCoordinate;

namespace {

using DecoderRows::decode;
using ScriptWriting::fourCharCode;
// The record's codes and the InDesign enumeration values (four-character
// codes) they stand for; a code no row lists gives 0, or no inverse, and the
// writer leaves that setting as InDesign has it.
using Enumeration = DecoderRows::Row<quint32>;

constexpr Enumeration kFirstBaselineOffsets[] = {
    {1, fourCharCode("MAso")}, {2, fourCharCode("MCHo")}, {3, fourCharCode("MLdo")},
    {4, fourCharCode("MxHo")}, {5, fourCharCode("NFHo")}, {6, fourCharCode("MEHo")},
};

constexpr Enumeration kVerticalJustifications[] = {
    {0, fourCharCode("top ")}, {1, fourCharCode("cent")}, {2, fourCharCode("botm")}, {3, fourCharCode("jstf")},
};

constexpr Enumeration kGridReferences[] = {
    {0, fourCharCode("ETor")}, {1, fourCharCode("ETom")}, {2, fourCharCode("ETof")}, {3, fourCharCode("EToi")},
};

constexpr Enumeration kWrapModes[] = {
    {0, fourCharCode("none")}, {1, fourCharCode("band")}, {2, fourCharCode("nxfr")},
    {3, fourCharCode("bsds")}, {6, fourCharCode("mcon")},
};

constexpr DecoderRows::Row<std::optional<bool>> kInverse[] = {{0, false}, {1, true}};

constexpr Enumeration kWrapSides[] = {
    {0, fourCharCode("twbs")}, {1, fourCharCode("twls")}, {2, fourCharCode("twrs")},
    {3, fourCharCode("twts")}, {4, fourCharCode("twas")}, {5, fourCharCode("twLs")},
};

// The frame ids of the first `threads` text threads of a reader's list.
struct KnownThreads {
    const QList<LinkedFrame> *of = nullptr;
    int threads = 0;
    QSet<quint32> ids;
};
KnownThreads g_knownThreads;

bool hasShapeOrCorner()
{
    return bBlankTxtFrame || bRounded || bPolygon || bInverseRounded || bBevel || bTriangle || bEllipse
           || bLine;
}

} // namespace

void DocumentReader::ReadTextFrameRecord(BlockWalk &walk)
{
    const quint32 id = walk.readU32();
    if (seenTextFrameRefs.contains(id))
        walk.followOnFrame = true; // the story already sits in an earlier frame
    if (id != 0 && !walk.followOnFrame) {
        seenTextFrameRefs.append(id);
        walk.storyFrame = true;
    }

    frameInfo.onMasterSpread = bMasterPage;
    frameInfo.masterIndex = Mp;
    frameInfo.spreadIndex = Sp;
    frameInfo.frameIndex = tf;
    frameInfo.refId = id;
    frameInfo.frameName = TextFrameName;
    frameInfo.frameId = FrameId;
    TxtFrameId = FrameId;
    textFrameIds.append(FrameId);
    // Another frame than the one whose columns were read last starts its own.
    if (!columnsOfFrame.isEmpty()) {
        const textframeinfo &last = columnsOfFrame.last();
        if (last.frameName != frameInfo.frameName || last.onMasterSpread != frameInfo.onMasterSpread
            || last.spreadIndex != frameInfo.spreadIndex || last.masterIndex != frameInfo.masterIndex)
            columnsOfFrame.clear();
    }
    if (std::none_of(columnsOfFrame.cbegin(), columnsOfFrame.cend(),
                     [](const textframeinfo &c) { return c.frameId == frameInfo.frameId; }))
        columnsOfFrame.append(frameInfo);

    if (walk.followOnFrame) {
        threadFrames.append(frameInfo);
        // Find this frame in the known threads: heading a thread it takes the
        // story; further down a thread it only gets its bounds.
        bool searchDone = false;
        // Its bounds are due once it stands after a frame of the first
        // thread: written once, not once for every frame before it.
        bool boundsDue = false;
        for (int k = 0; k < textThreads.size() && !searchDone && !bProsStop; ++k) {
            const QList<quint32> ids = textThreads.at(k).frameIds;
            for (int j = 0; j < ids.size() && !bProsStop; ++j) {
                if (ids.at(j) == FrameId) {
                    walk.storyFrame = true;
                    if (j == 0) {
                        walk.followOnFrame = false;
                        searchDone = true;
                    }
                    break;
                }
                if (k > 0) {
                    walk.storyFrame = true;
                    break;
                }
                if (!frameBounds.isEmpty() && !hasShapeOrCorner())
                    boundsDue = true;
            }
        }
        if (boundsDue)
            found->frameBoundsFound();
    }

    if (id != 0)
        walk.blockRefs.ids.append(qint32(id));
}

void DocumentReader::ReadThreadRecord(BlockWalk &walk)
{
    threadFrames.append(frameInfo);
    LinkedFrame thread;
    walk.skip(4);
    quint32 count = walk.readU32();
    // Every id takes four payload bytes: a count beyond the record is damage.
    count = qMin<quint32>(count, walk.remaining / 4);

    bool headAlreadyRead = false;
    if (count > 1) {
        // The ids of the threads already known, gathered as threads are
        // added (they are only ever added) rather than again for every
        // record or every id.
        KnownThreads &k = g_knownThreads;
        if (k.of != &textThreads || textThreads.size() < k.threads)
            k = KnownThreads{&textThreads, 0, {}};
        for (; k.threads < textThreads.size(); ++k.threads) {
            for (quint32 id : textThreads.at(k.threads).frameIds)
                k.ids.insert(id);
        }
        const QSet<quint32> &known = k.ids;
        for (quint32 i = 0; i < count && !bProsStop; ++i) {
            const quint32 id = walk.readU32();
            if (known.contains(id))
                break; // the rest of this thread is already known
            thread.frameIds.append(id);
            walk.followOnFrame = true;
            if (i == 0 && textFrameIds.contains(id))
                headAlreadyRead = true;
        }
    }
    if (!thread.frameIds.isEmpty())
        textThreads.append(thread);
    if (headAlreadyRead)
        walk.followOnFrame = false;
}

void DocumentReader::ReadColumnsRecord(BlockWalk &walk)
{
    frameColumns.clear();
    TextFrameColInfo c;
    c.textColumnCount = walk.readU32();
    c.textColumnGutter = toCoordinate(walk.readF64());
    c.useFixedColumnWidth = walk.readU16();
    frameColumns.append(c);
}

void DocumentReader::ReadInsetSpacingRecord(BlockWalk &walk)
{
    walk.skip(12);
    TextFrameInsetSpacingInfo i;
    i.left = toCoordinate(walk.readF64());
    i.top = toCoordinate(walk.readF64());
    i.right = toCoordinate(walk.readF64());
    i.bottom = toCoordinate(walk.readF64());
    frameInsets.append(i);
}

void DocumentReader::ReadFirstBaselineRecord(BlockWalk &walk)
{
    frameFirstBaselines.clear();
    TextFrameBaselineInfo b;
    b.firstBaselineOffset = decode(kFirstBaselineOffsets, walk.readU16());
    b.verticalJustification = decode(kVerticalJustifications, walk.readU16());
    b.verticalThreshold = toCoordinate(walk.readF64());
    b.minimumFirstBaselineOffset = toCoordinate(walk.readF64());
    b.verticalBalanceColumns = walk.readU16();
    frameFirstBaselines.append(b);
}

void DocumentReader::ReadBaselineGridRecord(BlockWalk &walk)
{
    frameBaselineGrids.clear();
    TextFrameBaseLineGridInfo g;
    g.useCustomBaselineFrameGrid = walk.readU16();
    g.startingOffsetForBaselineFrameGrid = toCoordinate(walk.readF64());
    g.relativeOption = decode(kGridReferences, walk.readU16());
    g.baselineFrameGridIncrement = walk.readF64();
    frameBaselineGrids.append(g);
}

void DocumentReader::ReadTextWrapRecord(BlockWalk &walk)
{
    WrapingTxtFrameInfo w;
    w.textWrapMode = decode(kWrapModes, walk.readU16());
    w.inverse = decode(kInverse, walk.readU16());
    walk.skip(4);
    w.left = toCoordinate(walk.readF64());
    w.top = toCoordinate(walk.readF64());
    w.right = toCoordinate(walk.readF64());
    w.bottom = toCoordinate(walk.readF64());
    walk.skip(2);
    w.textWrapSide = decode(kWrapSides, walk.readU16());
    frameWraps.append(w);
}

void DocumentReader::ReadIgnoreWrapRecord(BlockWalk &walk)
{
    IgnorTextWrap = qint16(walk.readU16());
}

void DocumentReader::ReadLockedRecord(BlockWalk &walk)
{
    LockedTxtFrame = walk.readU32();
}

void DocumentReader::ReadHiddenRecord(BlockWalk &walk)
{
    bHideTxtFrame = true;
    HideFrame = qint16(walk.readU16());
}

void KnownThreadFrames::resetState() { g_knownThreads = KnownThreads(); }
