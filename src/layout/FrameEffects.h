#pragma once
// The transparency settings of a page item as script lines: blending, drop
// shadow, inner shadow, outer and inner glow, satin, feather, directional
// feather, bevel and emboss, from the effects the appearance record read.
// The frame, media, image and story writers all write them the same way,
// with DocumentRebuild::TransparencyBlock(item).
#include "records/FrameEffectsRecord.h"

#include <QString>

namespace FrameEffects {

// "with(<item>.transparencySettings)\n{\n", the lines the effects set, in
// their fixed order, then "}\n". `item` is the script variable of the page
// item (myTextFrame, myRectangle), script text the program writes.
//
// A value InDesign would refuse (outside the range or the enumeration of
// its property, or not a number at all) is not written: one refused line
// would end the whole script, and with it the rest of the item.
QString transparencyBlock(const QString &item, const TextFrameEffectinfo &effects);

} // namespace FrameEffects
