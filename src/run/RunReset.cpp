/*
 * Clears what outlives a single reader object; state newly added to a subsystem must join that
 * subsystem's own reset function, or it carries over into the next run.
 */
#include "run/RunReset.h"

#include "layout/LayoutWalk.h"
#include "layout/UnwrittenStories.h"
#include "reader/DispatcherStats.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/KnownThreadFrames.h"
#include "records/ReaderState.h"
#include "records/RunState.h"
#include "records/WorkObjects.h"
#include "stories/LostStoryStructure.h"
#include "stories/StoryReading.h"

void resetReaderState()
{
    resetReaderGlobals();
    resetWorkObjects();
    // Cleared up front, so a run that ends early does not show the previous document's result.
    bFileOpenSucess = false;
    bCorrectSig = false;
    bWrongFileFormat = false;
    FileVersionNotSupport = false;
    StoryReading::resetState();
    LostStoryStructure::resetState();
    UnwrittenStories::resetState();
    KnownThreadFrames::resetState();
    IdChains::resetNesting();
    Dispatcher::resetState();
    LayoutWalk::resetAnimationScripts();
}
