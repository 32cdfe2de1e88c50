#pragma once
// Colours in scripts: how a colour read from the document becomes the value
// of a colour property (a frame's fill or stroke, a gradient stop's colour,
// a text or rule colour) in the rebuilt document.
//
// Every colour goes to one named swatch, made the first time a script needs
// it and found again by every later use, so that a document whose frames and
// texts share a few colours gets those few swatches, not one new colour per
// use. The swatch's name is the document's own (a named swatch) or the name
// InDesign gives a colour of those values ("C=0 M=100 Y=0 K=0",
// "R=255 G=0 B=0", "L=50 a=0 b=0"), so a colour that a new document already
// holds (Black, Paper, the default process colours) is that swatch. A name
// already taken by a swatch of other values is left to that swatch: the
// colour goes on to its next name, and at the end to a colour of its own.
//
//   Script s;
//   s << swatchFunction();                                   // once per script
//   s << colourLine(raw("myTextFrame.fillColor"), colour);   // one line per use
//
// Black stays Black: a colour is never taken for the None swatch unless its
// name is "None".
#include "records/FormattingRecord.h"
#include "script/ScriptWriting.h"

#include <QString>
#include <QStringList>

namespace ColourScripts {

using Colour = Paragraphformating::color;

// The tail of a "colors.add({space:" call: the space code, "model:" and the
// model code when there is one, "colorValue:[" with three components (four
// for a CMYK colour), then "]});\n", every number with six decimals:
//   1666336578.000000,colorValue:[255.000000,0.000000,0.000000]});\n
// Empty when a number is not finite (such a colour cannot be written).
QString colorInfo(const Colour &c);

// The colour spaces a colour can be written in (their script codes).
bool knownSpace(const Colour &c);

// The name InDesign gives a colour of these values: "C=0 M=100 Y=0 K=0",
// "R=255 G=0 B=0", "L=50 a=0 b=0" (up to two decimals where a value has
// them). Empty for a colour of no known space.
QString valueName(const Colour &c);

// The document's name of the colour, as a swatch name: InDesign's "$ID/"
// prefix of its own names taken off; empty for an unnamed colour.
QString documentName(const Colour &c);

// The names the colour's swatch is looked for under, in order: the
// document's name, then the value name.
QStringList swatchNames(const Colour &c);

// The colour is the None swatch (convention: by its name alone).
bool isNone(const Colour &c);

// The function the colour lines call, myColorSwatch(names, properties): the
// first of the names that no swatch holds yet becomes a new colour of those
// properties; a name whose colour has the same space and values gives that
// colour; when every name is taken by other values, a new unnamed colour.
// Written once in a script, before its first colour line.
ScriptWriting::Raw swatchFunction();

// The line that gives `target` (script text the program writes, such as
// "myTextFrame.fillColor") the colour:
//   <target> = myColorSwatch(["R=255 G=0 B=0"], {space:<colorInfo>
//   <target> = myDocument.swatches.itemByName("None");\n          (NoneSwatch)
//   <target> = myDocument.swatches.itemByName("<name>");\n        (a named colour of no known space)
// Empty when nothing can be written (no known space and no name, or a
// number that is not finite). Only the first form calls swatchFunction().
ScriptWriting::Raw colourLine(const ScriptWriting::Raw &target, const Colour &c);

// The function a gradient line calls once the gradient is made,
// mySameGradient(gradient): when an earlier gradient of the document has the
// same type and the same stops (location, midpoint, colour), the new one is
// removed and the earlier one given, so that frames that share a gradient
// share one swatch; else the new gradient itself. Written once in a script,
// before its first gradient.
ScriptWriting::Raw sameGradientFunction();
// True when colourLine(…, c) calls swatchFunction().
bool needsSwatchFunction(const Colour &c);

} // namespace ColourScripts
