#include "records/WorkObjects.h"

// Every work record starts default-constructed: numbers 0, flags false, texts and lists empty.
Paragraphformating ParaFormating;
tableRowColumn tableinfo;
TextFrameEffectinfo objTextFrameEffect;
tocproperty TocProp;
pageproblockcord PageBlockCoord;
master Mpage;
textframeinfo frameInfo;
BlockInfo blockinfo;

void resetWorkObjects()
{
    ParaFormating = Paragraphformating();
    tableinfo = tableRowColumn();
    objTextFrameEffect = TextFrameEffectinfo();
    TocProp = tocproperty();
    PageBlockCoord = pageproblockcord();
    Mpage = master();
    frameInfo = textframeinfo();
    blockinfo = BlockInfo();
}
