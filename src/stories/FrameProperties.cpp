// The story writer's frame section: after the text, the frame that holds
// the story gets its bounds and own options, or its shape, then its
// hyperlinks. A frame's pending hyperlinks never pass to the next frame:
// they are written for the frame just done, or dropped with it.
#include "rebuild/DocumentRebuild.h"
#include "layout/FrameScripts.h"
#include "stories/FramePropertyScripts.h"

// Takes one of two paths: a shape flag or a line gives shapedScript, otherwise stored bounds give
// plainScript, and both need a transform, since the rotation comes from the first one. Each
// optional list gives only its first entry, and an empty list leaves that property unset in the
// script. When bProsStop is set it returns before clearing anything.
void DocumentRebuild::WriteFrameProperties()
{
    if (bProsStop)
        return;
    bool written = false;
    if (!transforms.isEmpty()) {
        FramePropertyScripts::Properties p;
        p.frame = StoryScripts::currentFrame();
        p.rotation = transforms.first().rotationAngle;
        const unsigned shapes = (bRounded ? FrameScripts::Rounded : 0u) | (bPolygon ? FrameScripts::Polygon : 0u)
            | (bInverseRounded ? FrameScripts::InverseRounded : 0u) | (bBevel ? FrameScripts::Bevel : 0u)
            | (bTriangle ? FrameScripts::Triangle : 0u) | (bEllipse ? FrameScripts::Ellipse : 0u);
        // A shape wins over stored bounds: with bRounded set, the bounds, columns and lock are not
        // written even when they are there. The flags are cleared afterwards, or the next plain
        // frame would be shaped too.
        if (shapes != 0 || bLine) {
            p.shapes = shapes;
            p.line = bLine;
            p.lineWeight = dLineWeight;
            p.opacity = dTxtFrameOpacity;
            p.button = bImgWithButton;
            const QString script = FramePropertyScripts::shapedScript(p);
            CreateJSXFile(script);
            written = true;
            bRounded = bPolygon = bInverseRounded = bBevel = bTriangle = bEllipse = bLine = false;
        } else if (!frameBounds.isEmpty() && !bBlankTxtFrame) {
            p.bounds = frameBounds.first();
            if (!frameBaselineGrids.isEmpty())
                p.baselineGrid = frameBaselineGrids.first();
            if (!frameColumns.isEmpty())
                p.columns = frameColumns.first();
            if (!frameFirstBaselines.isEmpty())
                p.firstBaseline = frameFirstBaselines.first();
            p.locked = LockedTxtFrame != 0;
            if (p.locked)
                LockedTxtFrame = 1;
            // The flag is used up here so that it does not hide the next frame; HideFrame says 0
            // for hidden.
            if (bHideTxtFrame) {
                bHideTxtFrame = false;
                p.hidden = HideFrame == 0;
            }
            if (!frameEffects.isEmpty()) {
                objTextFrameEffect = frameEffects.first();
                p.transparency = TransparencyBlock(QStringLiteral("myTextFrame"));
            }
            p.button = bImgWithButton;
            const QString script = FramePropertyScripts::plainScript(p);
            if (!script.isEmpty()) {
                // The bounds are reported only once the script has been created, while the
                // hyperlinks need only a script that was not empty.
                if (CreateJSXFile(script))
                    frameOnItsBounds(p.frame.onMaster, p.frame.sp, p.frame.mp, p.frame.name);
                written = true;
            }
        }
        // Cleared whichever branch ran, even for a blank frame that wrote nothing, so that no
        // later frame takes these entries.
        frameBaselineGrids.clear();
        frameColumns.clear();
        frameFirstBaselines.clear();
    }
    if (bFrameHypLink) {
        if (written)
            CreateFrameHyperlink();
        frameHyperlinks.clear();
        bFrameHypLink = false;
    }
}
