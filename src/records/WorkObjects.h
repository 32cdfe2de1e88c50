#pragma once
// One process-wide work record per record kind: a reset returns it to its
// defaults, a reader fills it, a list append stores a copy, a writer copies a
// list entry back into it and writes it.
#include "records/Records.h"

extern Paragraphformating ParaFormating;      // the style or formatting run being read or written
extern tableRowColumn tableinfo;              // the table being read or written
extern TextFrameEffectinfo objTextFrameEffect; // transparency and effects of the object being read
extern tocproperty TocProp;                   // the table-of-contents style being read or written
extern pageproblockcord PageBlockCoord;       // geometry and properties of the page being read
extern master Mpage;                          // the master spread being listed or read
extern textframeinfo frameInfo;               // identity of the text frame being read
extern BlockInfo blockinfo;                   // the block piece being looked up

// Every work record above back to its default (as at process start). Part of
// the run's one reset (run/RunReset.h).
void resetWorkObjects();
