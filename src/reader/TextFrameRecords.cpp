// What makes a page item a text frame and how its text sits in it: the frame's
// identity and story reference, the threads that chain frames, columns,
// insets, first-baseline and baseline-grid options, text wrap, locked and
// hidden states. The text-frame record also decides, with the end of the
// block, whether the frame receives its story or only its bounds.
#include "reader/BlockWalk.h"
#include "script/ScriptWriting.h"
#include "run/ReadRecords.h"

#include <QSet>

using ScriptWriting::toCoordinate;

namespace {

using ScriptWriting::fourCharCode;

quint32 firstBaselineOffsetCode(quint16 v)
{
    switch (v) {
    case 1: return fourCharCode("MAso");
    case 2: return fourCharCode("MCHo");
    case 3: return fourCharCode("MLdo");
    case 4: return fourCharCode("MxHo");
    case 5: return fourCharCode("NFHo");
    case 6: return fourCharCode("MEHo");
    default: return 0;
    }
}

quint32 verticalJustificationCode(quint16 v)
{
    switch (v) {
    case 0: return fourCharCode("top ");
    case 1: return fourCharCode("cent");
    case 2: return fourCharCode("botm");
    case 3: return fourCharCode("jstf");
    default: return 0;
    }
}

quint32 relativeOptionCode(quint16 v)
{
    switch (v) {
    case 0: return fourCharCode("ETor");
    case 1: return fourCharCode("ETom");
    case 2: return fourCharCode("ETof");
    case 3: return fourCharCode("EToi");
    default: return 0;
    }
}

QString textWrapModeText(quint16 v)
{
    switch (v) {
    case 0: return ScriptWriting::fourCharEnum("none").text;
    case 1: return ScriptWriting::fourCharEnum("band").text;
    case 2: return ScriptWriting::fourCharEnum("nxfr").text;
    case 3: return ScriptWriting::fourCharEnum("bsds").text;
    case 6: return ScriptWriting::fourCharEnum("mcon").text;
    default: return QString();
    }
}

QString inverseText(quint16 v)
{
    switch (v) {
    case 0: return QStringLiteral("false");
    case 1: return QStringLiteral("true");
    default: return QString();
    }
}

QString textWrapSideText(quint16 v)
{
    switch (v) {
    case 0: return ScriptWriting::fourCharEnum("twbs").text;
    case 1: return ScriptWriting::fourCharEnum("twls").text;
    case 2: return ScriptWriting::fourCharEnum("twrs").text;
    case 3: return ScriptWriting::fourCharEnum("twts").text;
    case 4: return ScriptWriting::fourCharEnum("twas").text;
    case 5: return ScriptWriting::fourCharEnum("twLs").text;
    default: return QString();
    }
}

// A wrap offset as script text: coordinate space, then points, six digits.
QString wrapOffset(double v)
{
    return ScriptWriting::g6(ScriptWriting::toPoints(toCoordinate(v))).text;
}

bool hasShapeOrCorner()
{
    return bBlankTxtFrame || bRounded || bPolygon || bInverseRounded || bBevel || bTriangle || bEllipse
           || bLine;
}

} // namespace

void ReadRecords::ReadTextFrameRecord(BlockWalk &walk)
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

    if (walk.followOnFrame) {
        threadFrames.append(frameInfo);
        // Find this frame in the known threads: heading a thread it takes the
        // story; further down a thread it only gets its bounds.
        bool searchDone = false;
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
                    WriteFrameBoundsScript();
            }
        }
    }

    if (id != 0)
        walk.blockRefs.ids.append(qint32(id));
}

void ReadRecords::ReadThreadRecord(BlockWalk &walk)
{
    threadFrames.append(frameInfo);
    LinkedFrame thread;
    walk.skip(4);
    quint32 count = walk.readU32();
    // Every id takes four payload bytes: a count beyond the record is damage.
    count = qMin<quint32>(count, walk.remaining / 4);

    bool headAlreadyRead = false;
    if (count > 1) {
        // The ids of the threads already known, gathered once per record
        // rather than searched again for every id.
        QSet<quint32> known;
        for (const LinkedFrame &t : qAsConst(textThreads)) {
            for (quint32 id : t.frameIds)
                known.insert(id);
        }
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

void ReadRecords::ReadColumnsRecord(BlockWalk &walk)
{
    frameColumns.clear();
    TextFrameColInfo c;
    c.textColumnCount = walk.readU32();
    c.textColumnGutter = toCoordinate(walk.readF64());
    c.useFixedColumnWidth = walk.readU16();
    frameColumns.append(c);
}

void ReadRecords::ReadInsetSpacingRecord(BlockWalk &walk)
{
    walk.skip(12);
    TextFrameInsetSpacingInfo i;
    i.left = toCoordinate(walk.readF64());
    i.top = toCoordinate(walk.readF64());
    i.right = toCoordinate(walk.readF64());
    i.bottom = toCoordinate(walk.readF64());
    frameInsets.append(i);
}

void ReadRecords::ReadFirstBaselineRecord(BlockWalk &walk)
{
    frameFirstBaselines.clear();
    TextFrameBaselineInfo b;
    b.firstBaselineOffset = firstBaselineOffsetCode(walk.readU16());
    b.verticalJustification = verticalJustificationCode(walk.readU16());
    b.verticalThreshold = toCoordinate(walk.readF64());
    b.minimumFirstBaselineOffset = toCoordinate(walk.readF64());
    b.verticalBalanceColumns = walk.readU16();
    frameFirstBaselines.append(b);
}

void ReadRecords::ReadBaselineGridRecord(BlockWalk &walk)
{
    frameBaselineGrids.clear();
    TextFrameBaseLineGridInfo g;
    g.useCustomBaselineFrameGrid = walk.readU16();
    g.startingOffsetForBaselineFrameGrid = toCoordinate(walk.readF64());
    g.relativeOption = relativeOptionCode(walk.readU16());
    g.baselineFrameGridIncrement = walk.readF64();
    frameBaselineGrids.append(g);
}

void ReadRecords::ReadTextWrapRecord(BlockWalk &walk)
{
    WrapingTxtFrameInfo w;
    w.textWrapMode = textWrapModeText(walk.readU16());
    w.inverse = inverseText(walk.readU16());
    walk.skip(4);
    w.left = wrapOffset(walk.readF64());
    w.top = wrapOffset(walk.readF64());
    w.right = wrapOffset(walk.readF64());
    w.bottom = wrapOffset(walk.readF64());
    walk.skip(2);
    w.textWrapSide = textWrapSideText(walk.readU16());
    frameWraps.append(w);
}

void ReadRecords::ReadIgnoreWrapRecord(BlockWalk &walk)
{
    IgnorTextWrap = qint16(walk.readU16());
}

void ReadRecords::ReadLockedRecord(BlockWalk &walk)
{
    LockedTxtFrame = walk.readU32();
}

void ReadRecords::ReadHiddenRecord(BlockWalk &walk)
{
    bHideTxtFrame = true;
    HideFrame = qint16(walk.readU16());
}
