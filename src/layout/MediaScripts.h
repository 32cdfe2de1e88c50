#pragma once
// The scripts of movies, sounds and animations: pure text builders. The
// media placer (MediaObjects.cpp) and the object loop decide when each one is
// written; the readers (MediaObjects.cpp, Animation.cpp) fill the records.
#include "records/InteractiveRecords.h"
#include "records/LayoutRecords.h"
#include "script/ScriptWriting.h"
#include "stories/StoryScripts.h"

#include <QString>

namespace MediaScripts {

// The frame a script binds to myTextFrame: by its name, on master spread mp
// or on spread sp.
using FrameRef = StoryScripts::Frame;

// The frame a page-level movie or sound goes into, put on its bounds (points)
// with no fill, then the item's fill colour when it has one, then its
// transparency block (script text the program made). Empty when a bound is
// not a number.
QString frameUpdateScript(const FrameRef &frame, const block2B16coordinate &bounds, const RgbColor *fill,
                          const QString &transparency);


// What the placing script places.
struct Placement {
    QString start;    // an anchored object's frame lines (ImgScript); empty for a page-level object
    FrameRef frame;   // the page-level frame (when start is empty)
    QString path;     // the file, as InDesign opens it
    media options;    // the object's own playing options
    bool movie = false;
    bool sound = false;
};

// Places the file into myTextFrame and sets its playing options. Each
// option is a line of its own, guarded: a movie has no stopOnPageTurn, a
// sound no controller, and an older InDesign may lack others; a refused
// option loses that option only.
QString placeScript(const Placement &p);

// The animation settings applied to the text frame just made: the motion
// preset (DefaultAnimationPreset when the record names none), then each
// setting the record holds, every line guarded so that a preset a localised
// InDesign names otherwise, or a value it refuses, loses that line only.
QString animationScript(const FrameRef &frame, const animation &settings);

// The preset used when the animation record names none.
inline QString defaultAnimationPreset() { return QStringLiteral("Grow Large"); }

// The script value of an ease code (0 to 4); empty for any other code.
QString easeTypeName(quint32 code);

} // namespace MediaScripts
