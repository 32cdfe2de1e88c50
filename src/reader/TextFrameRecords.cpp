// What makes a page item a text frame and how its text sits in it: the frame's
// identity and story reference, the threads that chain frames, columns,
// insets, first-baseline and baseline-grid options, text wrap, locked and
// hidden states. The text-frame record also decides, with the end of the
// block, whether the frame receives its story or only its bounds.
#include "reader/BlockWalk.h"
#include "records/ReadRecords.h"

#include <QSet>

using BlockUnits::coordinate;

namespace {

// Four-character codes as the scripts write them (their 32-bit value).
constexpr quint32 fourChar(const char (&c)[5])
{
    return (quint32(quint8(c[0])) << 24) | (quint32(quint8(c[1])) << 16) | (quint32(quint8(c[2])) << 8)
           | quint32(quint8(c[3]));
}

quint32 firstBaselineOffsetCode(quint16 v)
{
    switch (v) {
    case 1: return fourChar("MAso");
    case 2: return fourChar("MCHo");
    case 3: return fourChar("MLdo");
    case 4: return fourChar("MxHo");
    case 5: return fourChar("NFHo");
    case 6: return fourChar("MEHo");
    default: return 0;
    }
}

quint32 verticalJustificationCode(quint16 v)
{
    switch (v) {
    case 0: return fourChar("top ");
    case 1: return fourChar("cent");
    case 2: return fourChar("botm");
    case 3: return fourChar("jstf");
    default: return 0;
    }
}

quint32 relativeOptionCode(quint16 v)
{
    switch (v) {
    case 0: return fourChar("ETor");
    case 1: return fourChar("ETom");
    case 2: return fourChar("ETof");
    case 3: return fourChar("EToi");
    default: return 0;
    }
}

QString textWrapModeText(quint16 v)
{
    switch (v) {
    case 0: return QString::number(fourChar("none"));
    case 1: return QString::number(fourChar("band"));
    case 2: return QString::number(fourChar("nxfr"));
    case 3: return QString::number(fourChar("bsds"));
    case 6: return QString::number(fourChar("mcon"));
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
    case 0: return QString::number(fourChar("twbs"));
    case 1: return QString::number(fourChar("twls"));
    case 2: return QString::number(fourChar("twrs"));
    case 3: return QString::number(fourChar("twts"));
    case 4: return QString::number(fourChar("twas"));
    case 5: return QString::number(fourChar("twLs"));
    default: return QString();
    }
}

// A wrap offset as script text: coordinate space, then points, six digits.
QString wrapOffset(double v)
{
    return BlockUnits::scriptNumber(BlockUnits::points(coordinate(v)));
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
    c.textColumnGutter = coordinate(walk.readF64());
    c.useFixedColumnWidth = walk.readU16();
    frameColumns.append(c);
}

void ReadRecords::ReadInsetSpacingRecord(BlockWalk &walk)
{
    walk.skip(12);
    TextFrameInsetSpacingInfo i;
    i.left = coordinate(walk.readF64());
    i.top = coordinate(walk.readF64());
    i.right = coordinate(walk.readF64());
    i.bottom = coordinate(walk.readF64());
    frameInsets.append(i);
}

void ReadRecords::ReadFirstBaselineRecord(BlockWalk &walk)
{
    frameFirstBaselines.clear();
    TextFrameBaselineInfo b;
    b.firstBaselineOffset = firstBaselineOffsetCode(walk.readU16());
    b.verticalJustification = verticalJustificationCode(walk.readU16());
    b.verticalThreshold = coordinate(walk.readF64());
    b.minimumFirstBaselineOffset = coordinate(walk.readF64());
    b.verticalBalanceColumns = walk.readU16();
    frameFirstBaselines.append(b);
}

void ReadRecords::ReadBaselineGridRecord(BlockWalk &walk)
{
    frameBaselineGrids.clear();
    TextFrameBaseLineGridInfo g;
    g.useCustomBaselineFrameGrid = walk.readU16();
    g.startingOffsetForBaselineFrameGrid = coordinate(walk.readF64());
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
