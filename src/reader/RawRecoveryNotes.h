#pragma once
// The wording of raw recovery's notes on the salvage as a whole, once every
// story and image is salvaged: how records no table named or leads to were
// found, the stories salvaged cut short, the images taken from the pages,
// the text records left out for holding no text; and the run's last word:
// what it salvaged, each on pages of its own, or that it salvaged nothing
// (with the bytes that read as text it could not read).
#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryPageLook.h"
#include "reader/RawRecoveryPieces.h"
#include "reader/RawRecoverySalvage.h"
#include "reader/RawRecoveryStories.h"

#include <atomic>

class DocumentReader;

// The last raw run read a file that has lost its end: the window's ending
// says so (set by noteCutShort at every raw run; the thread clears it too).
extern std::atomic<bool> bRawFileCut;

namespace RawRecoveryNotes {

// Where the file has lost its end: the note that says so, with what the file
// holds against what its header counts, and bRawFileCut for the run's ending.
void noteCutShort(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages);

// The notes on how the stories and images were found and what of them is
// cut short. `unnamedRecords`: the records the record table does not name;
// `cutShort`: the file has lost its end.
void noteSalvage(DocumentReader &reader, const RawRecoverySalvage::Salvage &salvage,
                 const RawRecoveryStories::Stories &stories, int unnamedRecords, bool cutShort,
                 const RawRecoveryPieces::NoTextRecords &noText);

// The end of the run: the note on what was salvaged and found->salvageDone,
// or, where nothing was, the note on the bytes that read as text
// (`foundOnPages`) and found->nothingSalvaged.
void endRun(DocumentReader &reader, const RawRecoverySalvage::Salvage &salvage,
            const RawRecoveryPageLook::Found &foundOnPages);

} // namespace RawRecoveryNotes
