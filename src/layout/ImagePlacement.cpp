// One placed image: the frame that holds it (its bounds, fill, effects and
// shape), the image data copied out of the document into a file, and the
// script that places the file into the frame, puts the graphic where the
// document had it, finishes the frame and embeds the graphic. The file is
// removed once the script has run.
#include "layout/FrameScripts.h"
#include "layout/ImageScripts.h"
#include "reader/ImageExtraction.h"
#include "records/ColourAssignment.h"
#include "rebuild/DocumentRebuild.h"

#include <QFile>

namespace {

unsigned shapeFlags()
{
    using namespace FrameScripts;
    return (bRounded ? Rounded : 0u) | (bPolygon ? Polygon : 0u) | (bInverseRounded ? InverseRounded : 0u)
        | (bBevel ? Bevel : 0u) | (bTriangle ? Triangle : 0u) | (bEllipse ? Ellipse : 0u);
}

void clearShapeFlags()
{
    bPolygon = bRounded = bInverseRounded = bBevel = bTriangle = bEllipse = false;
}

} // namespace

void DocumentRebuild::CreateImage()
{
    if (bProsStop)
        return;
    const StoryScripts::Frame frame = StoryScripts::currentFrame();

    if (!bImageInBox) {
        // 1. The frame that holds the image, where the text-frame writer
        // made it larger for a story.
        if (!frameBounds.isEmpty() && !bBlankTxtFrame && shapeFlags() == 0 && !bLine) {
            ImageScripts::Colour fill;
            const bool hasFill = !colorList.isEmpty();
            if (hasFill)
                assignColour(fill, colorList.first());
            const QString script = ImageScripts::graphicFrameScript(frame, frameBounds.first(), hasFill ? &fill : nullptr,
                                                                    TransparencyBlock(QStringLiteral("myTextFrame")));
            if (!script.isEmpty()) {
                CreateJSXFile(script);
                if (bFrameHypLink) {
                    CreateFrameHyperlink();
                    bFrameHypLink = false;
                }
            }
            colorList.clear();
        }
        // 2. Its shape.
        if (shapeFlags() != 0) {
            CreateJSXFile(ImageScripts::shapeConversionScript(frame, shapeFlags()));
            clearShapeFlags();
        }
    }
    if (bMediaInTxt) {
        bMediaInTxt = false;
        return;
    }

    // 3. The image.
    AbortPlaceGun();
    const ImageExtraction::Extracted image = ImageExtraction::extractPieces(*this, ImageExtraction::runFolder());
    ImageFilePath = image.inDesignPath;
    if (bProsStop) {
        // Stopped during the copy: the file goes, nothing is placed.
        if (!image.path.isEmpty())
            QFile::remove(image.path);
        ImageFilePath.clear();
        return;
    }

    ImageScripts::BoundsInput in;
    in.inBox = bImageInBox;
    in.button = bImgWithButton;
    in.onMaster = bForMasterPage;
    in.imageIndex = Eq;
    in.frameBounds = &frameBounds;
    in.frameRects = &frameRects;
    in.spreadOrigin = &spreadOrigin;
    in.imageSizes = &imageSizes;
    in.imageOffsets = &imageOffsets;
    in.pathBounds = &pathBounds;
    in.transforms = &transforms;
    in.shapeBounds = &shapeBounds;
    in.imageTransforms = &imageTransforms;
    in.buttonOffsets = &buttonOffsets;
    in.buttonGroupOffsets = &buttonGroupOffsets;
    ImageScripts::Placement p;
    p.bounds = ImageScripts::graphicBounds(in);
    if (!bImageInBox) {
        frameBounds.clear();
        pathBounds.clear();
        imageSizes.clear();
        frameRects.clear();
    }

    if (image.placeable()) {
        ++nTotalImage; // for the log's totals
        p.frame = frame;
        p.path = image.inDesignPath;
        p.freeShape = bTempShape;
        p.inBox = bImageInBox;
        p.anchorPrefix = ImgScript;
        // The anchored object being written is entry qcount - 1 (the story
        // writer has counted it already): its wrap and its shape are that
        // entry's both.
        const int anchored = int(qcount) - 1;
        QList<WrapingTxtFrameInfo> wraps;
        if (!bImageInBox)
            wraps = frameWraps;
        else if (anchored >= 0 && anchored < frameWraps.size())
            wraps = frameWraps.mid(anchored);
        p.wrap = FrameScripts::chosenWrap(wraps);
        p.opacity = dTxtFrameOpacity;
        p.transparency = TransparencyBlock(QStringLiteral("myTextFrame"));
        p.button = bImgWithButton;
        if (bImageInBox && anchored >= 0 && anchored < inlineShapeKinds.size())
            p.inlineShape = ImageScripts::inlineShapeLine(inlineShapeKinds.at(anchored));
        const QString script = ImageScripts::placementScript(p);
        if (!bImageInTableCell)
            CreateJSXFile(script);
    } else if (image.bytes > 0 || !recordPieces.isEmpty()) {
        repairNotes.add(RepairNote::lost("image").withText(
            QStringLiteral("An image on %1 %2 was left out: its data is not an image.")
                               .arg(bForMasterPage ? QStringLiteral("master spread") : QStringLiteral("spread"))
                               .arg(bForMasterPage ? Mp : Sp)));
    } else {
        repairNotes.add(RepairNote::lost("image").withText(
            QStringLiteral("An image on %1 %2 was left out: its data could not be found.")
                               .arg(bForMasterPage ? QStringLiteral("master spread") : QStringLiteral("spread"))
                               .arg(bForMasterPage ? Mp : Sp)));
    }

    // Clean-up: what this image used never reaches the next one.
    bImage = bTempShape = false;
    imageTransforms.clear();
    shapeBounds.clear();
    bImgWithButton = false;
    buttonOffsets.clear();
    // An image anchored in text is placed with the story frame's transform,
    // which the next anchored object of the same story still needs.
    if (!bImageInBox)
        transforms.clear();
    dTxtFrameOpacity = 0.0;
    clearShapeFlags();
    if (!bImageInTableCell) {
        // The graphic is embedded: the file is no longer needed.
        if (!image.path.isEmpty())
            QFile::remove(image.path);
        if (image.placeable())
            AbortPlaceGun();
    }
}
