// One placed image: the frame that holds it (its bounds, fill, effects and
// shape), the image data copied out of the document into a file, and the
// script that places the file into the frame, puts the graphic where the
// document had it, finishes the frame and embeds the graphic. The file is
// removed once the script has run.
#include "layout/FrameScripts.h"
#include "layout/ImageScripts.h"
#include "reader/ImageExtraction.h"
#include "records/ColourAssignment.h"
#include "platform/Paths.h"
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

// An image placed with bytes its record could not give, or with every byte
// read but a picture that cannot be decoded: named as damaged, with its
// frame, where it stands and the bytes; its page is asked for at the end
// (PlaceImageNotes).
void noteDamagedImage(DocumentRebuild &r, quint32 record, const ImageExtraction::Extracted &image, const QString &frame)
{
    // The part of the record that could not be read is this image's: the
    // note on it names the image, which is not left out.
    if (record != 0)
        r.WithdrawRecordReadShort(record);
    const QString where = bForMasterPage ? QStringLiteral("master spread %1").arg(Mp) : QStringLiteral("spread %1").arg(Sp);
    const QString named = frame.isEmpty() ? QStringLiteral("on %1").arg(where)
                                          : QStringLiteral("in frame %1 on %2").arg(frame, where);
    // What the frame shows: the picture with a part of it wrong, or, where
    // the missing bytes break the compressed data that follows them, none
    // of it.
    const bool cut = ImageExtraction::cutShort(image);
    const bool zeros = ImageExtraction::zeroFilled(image);
    // Every byte read, but a picture that does not decode: the bytes
    // themselves are wrong (written over where they lie).
    if (image.holes.isEmpty()) {
        const QString note = QStringLiteral("The %1 image %2 (record %3) is damaged: its data was read whole, but its "
                                            "picture cannot be decoded, so that it cannot be shown and the frame stays "
                                            "empty: replace it with the original image.")
                                 .arg(ImageExtraction::formatName(image.format), named)
                                 .arg(record);
        r.repairNotes.add(RepairNote::lost("image").withRecord(record).withFrame(frame).withText(note));
        if (!frame.isEmpty() && !bForMasterPage)
            r.damagedImages.append({frame, note, named});
        return;
    }
    const QString shown = !ImageExtraction::decodes(image)
        ? QStringLiteral("It is placed, but with those bytes missing its picture cannot be decoded, so that it cannot "
                         "be shown and the frame stays empty")
        : !cut ? QStringLiteral("It is placed with zeros in their place, so that part of its picture is wrong")
        : !zeros ? QStringLiteral("It is placed as far as it could be read, so that the end of its picture is missing")
                 : QStringLiteral("It is placed with zeros in place of the bytes named, as far as it could be read, so "
                                  "that part of its picture is wrong");
    const QString note = QStringLiteral("The %1 image %2 (record %3) is damaged: %4 could not be read, on a page of "
                                        "the document that is missing or damaged. %5: replace it with the original "
                                        "image.")
                             .arg(ImageExtraction::formatName(image.format), named)
                             .arg(record)
                             .arg(ImageExtraction::unreadBytes(image), shown);
    r.repairNotes.add(RepairNote::lost("image").withRecord(record).withFrame(frame).withText(note));
    // A master's frame stands on no one page.
    if (!frame.isEmpty() && !bForMasterPage)
        r.damagedImages.append({frame, note, named});
}

} // namespace

void DocumentRebuild::PlaceImageNotes()
{
    const QList<DamagedImage> pending = damagedImages;
    damagedImages.clear();
    if (pending.isEmpty() || bProsStop)
        return;
    QStringList frames;
    for (const DamagedImage &d : pending)
        frames << d.frame;
    // InDesign writes the answers into the work folder: a place's number,
    // its frame and the page's place in the document, one to a line.
    const QList<QByteArray> lines = AnswersOf(
        QStringLiteral("ImagePlaces.txt"),
        [&frames](const QString &path) { return ImageScripts::framePagesScript(path, frames); }, pending.size());
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        bool numbered = false, paged = false;
        const int k = fields.size() == 3 ? fields.at(0).toInt(&numbered) : -1;
        const int page = fields.size() == 3 ? fields.at(2).toInt(&paged) : 0;
        if (!numbered || !paged || k < 0 || k >= pending.size() || page < 1)
            continue;
        const DamagedImage &d = pending.at(k);
        QString now = d.note;
        now.replace(d.named, QStringLiteral("in frame %1 on page %2 of the rebuilt document").arg(d.frame).arg(page));
        repairNotes.retell(d.note, now);
    }
}

void DocumentRebuild::CreateImage()
{
    if (bProsStop)
        return;
    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    // A page item whose frame was not rebuilt (its position and size could
    // not be read) has no frame to hold the image: a script naming none
    // would be refused. An image there is named with those no rebuilt frame
    // holds, once the layout is done.
    const bool frameless = !bImageInBox && !bImageInTableCell && frame.name.isEmpty();

    if (!bImageInBox && !frameless) {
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
                if (CreateJSXFile(script))
                    frameOnItsBounds(frame.onMaster, frame.sp, frame.mp, frame.name);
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

    // 3. The image. Bytes its record could not give are named here, with
    // the image, not as a part of a record left out.
    AbortPlaceGun();
    const quint32 imageRecord = recordPieces.isEmpty() ? 0 : recordPieces.first().recordId;
    const ImageExtraction::Extracted image =
        ImageExtraction::extractPieces(*this, ImageExtraction::runFolder(), ImageExtraction::Holes::HandedBack);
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

    if (image.placeable() && frameless) {
        // Named by NoteImagesNotPlaced, as an image no frame asked for.
        imagesRead.remove(imageRecord);
    } else if (image.placeable()) {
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
        // One in a table cell is placed by the table's script.
        const bool placed = bImageInTableCell || CreateJSXFile(script);
        if (!image.holes.isEmpty()) {
            if (placed)
                noteDamagedImage(*this, imageRecord, image, frame.name);
            else if (imageRecord != 0)
                NoteRecordReadShort(imageRecord);
        } else if (placed && !ImageExtraction::decodes(image)) {
            noteDamagedImage(*this, imageRecord, image, frame.name);
        }
    } else if (image.bytes > 0 || !recordPieces.isEmpty()) {
        repairNotes.add(RepairNote::lost("image").withRecord(imageRecord).withText(
            QStringLiteral("An image on %1 %2 was left out: its data is not an image%3.")
                               .arg(bForMasterPage ? QStringLiteral("master spread") : QStringLiteral("spread"))
                               .arg(bForMasterPage ? Mp : Sp)
                               .arg(image.holes.isEmpty()
                                        ? QString()
                                        : QStringLiteral("; %1 could not be read, on a page of the document that "
                                                         "is missing or damaged")
                                              .arg(ImageExtraction::unreadBytes(image)))));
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
        if (image.placeable() && !frameless)
            AbortPlaceGun();
    }
}
