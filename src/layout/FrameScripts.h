#pragma once
// The scripts that put a page item's frame into the target document, and the
// layer scripts: pure text builders. CreateTextFrame, the object loop and
// CreateLayer gather what the dispatcher read and decide when each script is
// written.
#include "records/LayoutRecords.h"
#include "records/ReaderState.h"
#include "script/ScriptWriting.h"

#include <QList>
#include <QString>
#include <optional>

namespace FrameScripts {

// --- geometry ----------------------------------------------------------------

// Where a page item's frame lies, from its item transform T and path bounds B
// (both in the coordinate space the readers hold).
struct FramePlacement {
    bool hasRect = false;
    block2B16coordinate rect;   // x, y, width, height before origin and unit conversion
    bool hasBounds = false;
    block2B16coordinate bounds; // x1, y1, x2, y2 in points relative to the spread origin
};

struct PlacementInput {
    const block5101coordinate *transform = nullptr;   // first entry of transforms
    const block2B16coordinate *path = nullptr;        // first entry of pathBounds
    const block0D04coordinate *groupOffset = nullptr; // first entry of groupOffsets
    // A button image's shift: its button offset plus the offset of its group
    // (applied after the rectangle is taken).
    const block274501coordinate *buttonOffset = nullptr;
    const block0D04coordinate *buttonGroupOffset = nullptr;
    const spreadshortedcoordinate *origin = nullptr;  // first entry of spreadOrigin
};

// The rotation angle as the frame writers take it: to the nearest whole
// number (its f0 text read back).
double wholeDegrees(double angle);

// Position and size of the frame: the path bounds through the transform (a
// scaled item that is neither rotated, sheared nor half-turned keeps its
// scale), moved by its group and button offsets, then relative to the spread
// origin in points. The bounds of a flipped item (negative scale) are given
// with their corners in order: left before right, top above bottom.
FramePlacement placeFrame(const PlacementInput &in);

// The four bound texts of a frame (lastFrameBounds), fixed notation with six
// decimals. A frame that receives a story is made with its right and bottom
// edges doubled (never moved left of or above its own edges); the text-frame
// record then puts it on its real bounds.
Coordinate boundTexts(const block2B16coordinate &bounds, bool enlarged);

// The layer a new frame goes to: the layer of the spread layer being read
// (activeLayerName), else the first layer record just read, else the target
// document's own layer, "Layer 1".
QString newFrameLayer(const QString &activeLayerName, const QList<LayerInformation> &currentLayers);

// The layer of the target document a frame that stands on `wanted` goes on,
// given the layers the target holds under names of the document's own
// (`made`, in the order made) and whether its own "Layer 1" still stands: the
// one wanted where the target holds it; for a default name
// (isDefaultLayerName) not made, "Layer 1", which stands for those; else the
// first layer made, or "Layer 1" while none is. `moved` says the frame is
// not on the layer it stood on.
struct FrameLayer {
    QString layer;
    bool moved = false;
};
FrameLayer frameLayer(const QString &wanted, const QStringList &made, bool defaultLayerStands);

// --- the frame script ----------------------------------------------------------

// Everything one frame script says. Empty optionals and zero values write no
// line.
struct FrameDescription {
    bool line = false;        // a two-point path: a rectangle converted into a line
    bool onMaster = false;    // the frame goes to master spread mp, else to spread sp
    qint64 sp = 0;
    qint64 mp = 0;
    QString layer;            // layer name as the document holds it
    QString name;             // the frame's script name
    Coordinate bounds;        // the bound texts (x1, y1, x2, y2), written y1, x1, y2, x2
    double lineWeight = 0;    // stroke weight; written when not 0
    std::optional<TextFrameBaseLineGridInfo> baselineGrid;
    std::optional<TextFrameColInfo> columns;
    std::optional<TextFrameInsetSpacingInfo> insets;
    bool ignoreWrap = false;
    std::optional<WrapingTxtFrameInfo> wrap;
    QString colourLines;      // fill, stroke and gradient lines, script text the program made
    double gradientAngle = 0;
    double opacity = 0;
    double tint = 0;
    bool locked = false;      // written last: InDesign changes nothing of a locked item
    bool hidden = false;
    QString transparency;     // the transparency block, script text the program made
    std::optional<double> rotation; // a line's rotation angle
};

// The "with(myTextFrame.baselineFrameGridOptions)" block of a text frame's
// own baseline grid; empty when the grid has no reference or no increment.
ScriptWriting::Raw baselineGridLines(const TextFrameBaseLineGridInfo &grid);

// The script that creates the frame (a named text frame on its layer, or a
// rectangle converted into a line) with its bounds and appearance. A value
// InDesign would refuse (not a number, or outside the property's range)
// leaves its own line out; a bound that is not a number leaves the script
// empty.
QString frameScript(const FrameDescription &frame);

// The text-wrap lines of `item` (script text: "myTextFrame", "myRectangle"),
// one statement group: the mode, inverse, side and offsets the record gave,
// each left out when it did not give it.
void wrapLines(ScriptWriting::Script &s, const char *item, const WrapingTxtFrameInfo &w);

// The text-wrap entry a frame takes: the first whose mode is not 'none', or
// the last when every one is 'none'. Null for an empty list.
const WrapingTxtFrameInfo *chosenWrap(const QList<WrapingTxtFrameInfo> &wraps);

// --- the blank-frame script ------------------------------------------------------

enum ShapeFlag : unsigned {
    Rounded = 1, Polygon = 2, InverseRounded = 4, Bevel = 8, Triangle = 16, Ellipse = 32
};
// "myTextFrame.convertShape(ConvertShapeOptions.<shape>);\n" of one shape.
const char *shapeLine(ShapeFlag shape);

// The lines that convert myTextFrame (or `item`) into the shapes set in
// `shapes`, in the order rounded, polygon, inverse rounded, bevel, triangle,
// oval.
QString shapeLines(unsigned shapes);
QString shapeLines(unsigned shapes, const QString &item);

// The shapes a page item's path and corners gave it (its scratch flags).
unsigned shapeFlags(const PageItemScratch &item);

// Puts the frame of that name on its bounds (x1, y1, x2, y2 in points): a
// frame whose block gave it no story, or one further down a thread, keeps
// the bounds of its own page item. Empty when a bound is not a number, so
// the frame stays where it is.
QString frameBoundsScript(bool onMaster, qint64 sp, qint64 mp, const QString &name,
                          const block2B16coordinate &bounds);

// Puts the blank frame just made on its bounds (x1, y1, x2, y2 in points),
// converts its shape, turns it, makes it an empty graphic frame (a
// rectangle, oval or polygon, as InDesign has a frame without text) and
// locks it last when it is locked. Empty when a bound is not a number.
// `textFrame`: the frame was a text frame whose story reference is lost; it
// stays an empty text frame, for its text to be flowed back into it.
QString blankFrameScript(bool onMaster, qint64 sp, qint64 mp, const QString &name,
                         const block2B16coordinate &bounds, unsigned shapes, std::optional<double> rotation,
                         bool locked, bool textFrame = false);

// --- layers ------------------------------------------------------------------------

// The script that adds a layer with its name, colour (components 0..1,
// written 0..255; none when the layer record gave no colour) and the flags
// it has set.
QString layerScript(const LayerInformation &layer, const RgbColor *colour);

// The script that removes the target document's own "Layer 1", unless a page
// item stands on it.
QString removeDefaultLayerScript();

} // namespace FrameScripts
