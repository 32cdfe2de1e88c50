#pragma once
// The script of a story frame's own properties, written after its text:
// pure builder. The story writer (FrameProperties.cpp) gathers what the
// dispatcher read.
#include "records/LayoutRecords.h"
#include "stories/StoryScripts.h"

#include <QString>
#include <optional>

namespace FramePropertyScripts {

struct Properties {
    StoryScripts::Frame frame;
    double rotation = 0;               // degrees, written as a whole number
    // Plain frames.
    std::optional<block2B16coordinate> bounds; // x1, y1, x2, y2 in points
    std::optional<TextFrameBaseLineGridInfo> baselineGrid;
    std::optional<TextFrameColInfo> columns;
    std::optional<TextFrameBaselineInfo> firstBaseline;
    bool locked = false;
    bool hidden = false;
    QString transparency;              // the transparency block, script text the program made
    bool button = false;
    // Shaped frames: FrameScripts::ShapeFlag bits, and a line.
    unsigned shapes = 0;
    bool line = false;
    double lineWeight = 0;
    double opacity = 0;
};

// The plain form: bounds, baseline grid, columns, first baseline,
// visibility, effects, button, rotation and, last of all, the lock (a
// locked item takes no further edit). Empty without bounds, or with a bound
// that is not a number.
QString plainScript(const Properties &p);

// The shaped form: the shape conversions (a line converts the story's frame
// itself), opacity, button, rotation.
QString shapedScript(const Properties &p);

} // namespace FramePropertyScripts
