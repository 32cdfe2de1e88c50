#pragma once
// The scripts that thread text frames: each makes one frame continue the
// story of the frame before it. Frames are found again by the names they were
// created under, on the spread (or master spread) they were read on.
#include "records/LayoutRecords.h"

#include <QString>

namespace ThreadScripts {

// The frame `current` continues the story of `previous`:
//   #target indesign
//   var myDocument=app.activeDocument;
//   var myPreviousTextFrame=myDocument.spreads.item(<sp>).textFrames.item("<name>");
//   var myCurentTextFrame=myDocument.spreads.item(<sp>).textFrames.item("<name>");
// and the link, guarded: InDesign refuses it when either frame is missing,
// when the frames lie on a master and on a document spread, or when the link
// would close a loop; one refused link must not end the script of the next.
QString threadScript(const textframeinfo &previous, const textframeinfo &current);

} // namespace ThreadScripts
