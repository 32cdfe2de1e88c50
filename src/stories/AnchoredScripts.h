#pragma once
// The scripts of the objects anchored in a story's text that the story
// writer's walk sends to its anchored-frame and bookmark branches: the lines
// that add an inline frame to the story (handed to the image and media
// placers, which append the placement and run them), and the scripts that
// add a text anchor or a paragraph's destination at the object's place. Pure
// builders; AnchoredFrames.cpp decides what is written.
//
// Names from the document (the frame, the layer, the bookmark) enter a script
// escaped; a bound that is not a finite number writes no frame.
#include "records/LayoutRecords.h"
#include "stories/StoryScripts.h"

#include <QString>
#include <optional>

namespace AnchoredScripts {

// The inline frame's bounds, in points relative to the spread origin, from
// the geometry read with the story: the object inside the frame (its path
// bounds `inner`, its transform `innerTransform`), moved by the story
// frame's transform and path origin and by the frame size entry. Absent
// transforms and sizes count as zero. Nothing without a spread origin, or
// when a value is not finite.
struct FrameGeometry {
    block2B16coordinate inner;
    const block5101coordinate *innerTransform = nullptr;
    const block5101coordinate *frameTransform = nullptr; // first entry of transforms
    const block2B16coordinate *framePath = nullptr;      // first entry of pathBounds
    const TextFrameSize *frameSize = nullptr;
    const spreadshortedcoordinate *origin = nullptr;     // first entry of spreadOrigin
};
// The rectangle before origin and units (frameRects), and the bounds in
// points (frameBounds); the second is empty without an origin.
struct FramePlace {
    block2B16coordinate rect;
    std::optional<block2B16coordinate> bounds;
};
FramePlace placeInlineFrame(const FrameGeometry &in);

// The lines that make the inline frame (ImgScript): header, the document's
// measurement units saved and set to points, the story of the frame
// `frame` as mStory, its insertion point `position` as mIP, a text frame
// anchored there on layer `layer` bound to myTextFrame, and its geometric
// bounds. The frame takes the place of the placeholder its anchor has in
// the story's text (the one space there), as every anchored frame does;
// without `placeholder` (its anchor lay in text that could not be read,
// which holds none) it goes in before the character at `position`.
QString inlineFrameLines(const StoryScripts::Frame &frame, qint64 position, const QString &layer,
                         const Coordinate &bounds, bool placeholder = true);

// A frame anchored in the text: a text frame, a shape (a rectangle made the
// shapes in `shapes`, the frame writers' shape flags: an oval, a polygon, a
// rounded rectangle...) or a graphic line; its layer and name, and its size
// in points, set when both numbers are finite and above zero (a line: not
// below zero, and one above). An inline frame sits at its anchor, so only
// its size is set; an unknown size keeps InDesign's default. The frame takes
// the place of the placeholder its anchor has in the story's text, or with
// `holder` (the expression of another text, a table cell's, from
// myTextFrame) in that text; with `besidePlaceholder` it goes next to a
// frame that took that place already.
struct AnchoredItem {
    enum Kind { TextFrame, Shape, GraphicLine };
    Kind kind = TextFrame;
    unsigned shapes = 0;
    QString layer;
    QString name;
    double width = 0.0;
    double height = 0.0;
    QString holder;
    bool besidePlaceholder = false;
};

// The script that anchors `item` at insertion point `position` of the story
// of `frame`, bound to myAnchoredFrame.
QString anchoredFrameScript(const StoryScripts::Frame &frame, qint64 position, const AnchoredItem &item);

// The lines that give the document back the measurement units
// inlineFrameLines saved; a placer ends its script with them.
QString unitsRestore();

// A text anchor (a text destination) at insertion point `position` of the
// story of `frame`, named `name` when that is known. The bookmarks that go
// to it are made once every story is written (links/BookmarkScripts).
QString textDestinationScript(const StoryScripts::Frame &frame, qint64 position, const QString &name);

// The destination of a paragraph a cross-reference goes to, at insertion
// point `position` of the story of `frame` (InDesign takes the paragraph
// that holds it), with its name when one is known; no bookmark.
QString paragraphDestinationScript(const StoryScripts::Frame &frame, qint64 position, const QString &name);

} // namespace AnchoredScripts
