#pragma once
// The scripts that put a placed image into the target document, and where
// the placed graphic sits: pure builders. CreateImage gathers what the
// readers left (the frame's bounds, colour, effects and shape, the image's
// geometry) and decides which script runs.
#include "records/FormattingRecord.h"
#include "records/LayoutRecords.h"
#include "stories/StoryScripts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ImageScripts {

using Colour = Paragraphformating::color;

// Which frame a script addresses: the frame of that name on master spread
// mp (onMaster) or on spread sp.
using FrameRef = StoryScripts::Frame;

// GraphicFrameScript: the frame that holds the image put on its bounds (x1,
// y1, x2, y2 in points) with no fill, then the fill colour when one is given
// (the None swatch for a four-component colour whose components are all 0,
// a fourth of exactly 100 counting as 0), then the transparency block
// (script text the program made). Empty when a bound is not a number.
QString graphicFrameScript(const FrameRef &frame, const block2B16coordinate &bounds, const Colour *fill,
                           const QString &transparency);

// ShapeConversionScript: the frame converted to each shape of the flags
// (FrameScripts::ShapeFlag), in the order rounded, polygon, inverse rounded,
// bevel, triangle, oval. Empty when no flag is set.
QString shapeConversionScript(const FrameRef &frame, unsigned shapes);

// The line of an anchored or nested frame's shape kind (23061 rounded,
// 23062 inverse rounded, 23064 bevel, 3 triangle, 6 polygon, 4 oval); empty
// for any other kind.
QString inlineShapeLine(quint32 kind);

// The script that asks the page of each frame of `frames` (found by its name
// among the document's page items, whatever kind placing made of it; a frame
// anchored in text among those of the story that holds it, on the page of
// the frame its anchor is in) and writes one line per frame answered to
// `answerFile` (a path as InDesign names it): the frame's place in the list,
// a tab, its name, a tab and its page's place in the document counted from 1.
// A frame InDesign cannot answer (gone, on no page) writes no line.
QString framePagesScript(const QString &answerFile, const QStringList &frames);

// --- where the placed graphic sits ---------------------------------------------

struct BoundsInput {
    bool inBox = false;       // anchored or nested image
    bool button = false;      // a button image
    bool onMaster = false;
    int imageIndex = 0;       // Eq: the image's index among the anchored object's images
    const QList<block2B16coordinate> *frameBounds = nullptr;
    const QList<block2B16coordinate> *frameRects = nullptr;
    const QList<spreadshortedcoordinate> *spreadOrigin = nullptr;
    const QList<image3316widthHeight> *imageSizes = nullptr;
    const QList<image036Ecordinate> *imageOffsets = nullptr;
    const QList<block2B16coordinate> *pathBounds = nullptr;
    const QList<block5101coordinate> *transforms = nullptr;
    const QList<block2B16coordinate> *shapeBounds = nullptr;
    const QList<block5101coordinate> *imageTransforms = nullptr;
    const QList<block274501coordinate> *buttonOffsets = nullptr;
    const QList<block0D04coordinate> *buttonGroupOffsets = nullptr;
};

struct GraphicBounds {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // points
    bool hasRotation = false;
    double rotation = 0;                   // degrees, written to the nearest whole degree
    bool hasScale = false;
    double scale = 0;                      // percent
};
GraphicBounds graphicBounds(const BoundsInput &in);

// --- the placement script ------------------------------------------------------

struct Placement {
    FrameRef frame;
    QString path;            // the image file as InDesign is told it
    bool freeShape = false;  // bTempShape
    bool inBox = false;      // anchored or nested image: continues anchorPrefix
    QString anchorPrefix;    // ImgScript: creates myTextFrame at mIP (script text the story writer made)
    GraphicBounds bounds;
    const WrapingTxtFrameInfo *wrap = nullptr;
    double opacity = 0;
    QString transparency;    // the transparency block, script text the program made
    bool button = false;
    QString inlineShape;     // the anchored frame's shape line
};

// The PlacementScript: the frame found (or, anchored, made by the prefix),
// the file placed into it, the graphic put on its bounds, the frame
// finished (wrap, opacity, effects, button, rotation or anchored shape) and
// the graphic embedded. A bound that is not a number leaves the graphic's
// bounds line out; a value InDesign would refuse leaves its line out.
QString placementScript(const Placement &p);

} // namespace ImageScripts
