// The frame of one page item: its position and size from the item's path
// bounds and transform, its script name, and the script that creates it (a
// text frame on its layer, or a rectangle turned into a line) with its
// appearance. Later writers find the frame by its name (TextFrameName) and
// use the bounds kept here.
#include "layout/FrameScripts.h"
#include "rebuild/DocumentRebuild.h"
#include "script/ScriptWriting.h"

#include <cmath>

namespace {

bool finite(const block2B16coordinate &b)
{
    return std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2);
}

QString placeKey(bool onMaster, qint64 sp, qint64 mp, const QString &name)
{
    return QStringLiteral("%1|%2|%3").arg(onMaster ? QLatin1Char('m') : QLatin1Char('s')).arg(onMaster ? mp : sp).arg(name);
}

} // namespace

void DocumentRebuild::CreateTextFrame()
{
    if (bProsStop)
        return;
    frameBounds.clear();

    // A. Geometry.
    FrameScripts::PlacementInput in;
    if (!transforms.isEmpty() && !pathBounds.isEmpty()) {
        in.transform = &transforms.first();
        in.path = &pathBounds.first();
        if (!groupOffsets.isEmpty())
            in.groupOffset = &groupOffsets.first();
    }
    if (bImgWithButton && !buttonOffsets.isEmpty() && !buttonGroupOffsets.isEmpty()) {
        in.buttonOffset = &buttonOffsets.first();
        in.buttonGroupOffset = buttonGroupOffsets.size() == 1 ? &buttonGroupOffsets.first() : &buttonGroupOffsets.last();
    }
    if (!spreadOrigin.isEmpty())
        in.origin = &spreadOrigin.first();
    const FrameScripts::FramePlacement placed = FrameScripts::placeFrame(in);
    if (placed.hasBounds && !finite(placed.bounds)) {
        // A damaged transform or path: the frame is left out whole, and the
        // next one is made as usual.
        // A repair note, so that the run's closing line names the loss.
        const QString note = QStringLiteral("A page item on %1 %2 was left out: its position or size is not a number.")
                                 .arg(bForMasterPage ? QStringLiteral("master spread") : QStringLiteral("spread"))
                                 .arg(bForMasterPage ? Mp : Sp);
        repairNotes.addOnce(RepairNote::lost("page item").withText(note));
        if (!bImageInBox)
            lastFrameBounds.clear();
        return;
    }
    if (placed.hasRect)
        frameRects.append(placed.rect);
    if (placed.hasBounds)
        frameBounds.append(placed.bounds);

    // B. Bound texts.
    const bool shaped = bRounded || bPolygon || bInverseRounded || bBevel || bTriangle || bEllipse || bLine;
    if (!bImageInBox)
        lastFrameBounds.clear();
    // Without bounds there is no frame to make (also when an enclosing frame
    // left its bound texts behind).
    if (frameBounds.isEmpty())
        return;
    // A frame that is to hold a story is made larger than its bounds while
    // the story is written into it (its text and what it anchors are placed
    // in a frame that holds them); a later script puts it back on them.
    const bool enlarged = !bBlankTxtFrame && !shaped;
    const Coordinate texts = FrameScripts::boundTexts(frameBounds.first(), enlarged);
    lastFrameBounds.append(texts);

    // C. Layer and name.
    FrameScripts::FrameDescription f;
    TextFrameName = ScriptWriting::frameName(Sp, TextFrameCounter);
    ++TextFrameCounter;
    const LayerChoice layer = NewFrameLayer();
    f.layer = layer.layer;

    // D. The script.
    f.line = bLine;
    f.onMaster = bForMasterPage;
    f.sp = Sp;
    f.mp = Mp;
    f.name = TextFrameName;
    f.bounds = texts;
    f.lineWeight = dLineWeight;
    if (bLine || dLineWeight != 0.0)
        dLineWeight = 0.0;
    if (!frameBaselineGrids.isEmpty() && bBlankTxtFrame) {
        if (!bLine)
            f.baselineGrid = frameBaselineGrids.first();
        frameBaselineGrids.clear();
    }
    if (!frameColumns.isEmpty())
        f.columns = frameColumns.first();
    if (!frameInsets.isEmpty())
        f.insets = frameInsets.first();
    f.ignoreWrap = IgnorTextWrap == 1;
    IgnorTextWrap = 0;
    if (const WrapingTxtFrameInfo *w = FrameScripts::chosenWrap(frameWraps))
        f.wrap = *w;
    f.colourLines = FrameColorLines();
    f.gradientAngle = dFrameGradientAngle;
    f.opacity = dTxtFrameOpacity;
    f.tint = dTxtFrameTint;
    // A blank frame that is not a line is locked at the end of the script
    // that puts it on its bounds (the object loop's); a story frame is
    // locked by the story writer.
    f.locked = LockedTxtFrame != 0 && bBlankTxtFrame && bLine;
    if (bHideTxtFrame && bBlankTxtFrame) {
        bHideTxtFrame = false;
        f.hidden = HideFrame == 0;
    }
    const QString item = bLine ? QStringLiteral("myRectangle") : QStringLiteral("myTextFrame");
    if (bBlankTxtFrame && !frameEffects.isEmpty()) {
        objTextFrameEffect = frameEffects.first();
        f.transparency = TransparencyBlock(item);
    }
    if (bLine && !transforms.isEmpty())
        f.rotation = transforms.first().rotationAngle;

    // F. Completion.
    const QString script = FrameScripts::frameScript(f);
    if (!script.isEmpty() && CreateJSXFile(script)) {
        FrameMadeOn(layer, TextFrameName);
        if (enlarged && !bLine) {
            const QString key = placeKey(bForMasterPage, Sp, Mp, TextFrameName);
            enlargedAt.insert(key, enlargedFrames.size());
            enlargedFrames.append({bool(bForMasterPage), Sp, Mp, TextFrameName, frameBounds.first()});
        }
    }
    if (bBlankTxtFrame && bFrameHypLink) {
        CreateFrameHyperlink();
        bFrameHypLink = false;
    }
}

void DocumentRebuild::WriteFrameBoundsScript()
{
    if (frameBounds.isEmpty())
        return;
    const QString script = FrameScripts::frameBoundsScript(bForMasterPage, Sp, Mp, TextFrameName, frameBounds.first());
    // A bound that is not a number would make the script fail; leave the
    // frame where it is instead.
    if (!script.isEmpty() && CreateJSXFile(script))
        frameOnItsBounds(bForMasterPage, Sp, Mp, TextFrameName);
}

void DocumentRebuild::frameOnItsBounds(bool onMaster, qint64 sp, qint64 mp, const QString &name)
{
    const auto at = enlargedAt.constFind(placeKey(onMaster, sp, mp, name));
    if (at == enlargedAt.cend())
        return;
    enlargedFrames[*at].name.clear();
    enlargedAt.erase(at);
}

void DocumentRebuild::PutEnlargedFramesOnTheirBounds()
{
    // A frame keeps its stored bounds whatever became of its story: one
    // whose story was never written into it (lost, or read into another
    // frame) stood at twice its size.
    for (int i = 0; i < enlargedFrames.size() && !bProsStop; ++i) {
        const EnlargedFrame f = enlargedFrames.at(i);
        if (f.name.isEmpty())
            continue;
        const QString script = FrameScripts::frameBoundsScript(f.onMaster, f.sp, f.mp, f.name, f.bounds);
        if (!script.isEmpty())
            CreateJSXFile(script);
        frameOnItsBounds(f.onMaster, f.sp, f.mp, f.name);
    }
    enlargedFrames.clear();
    enlargedAt.clear();
}
