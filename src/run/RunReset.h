#pragma once
// The one reset of a run's reader state: every reader global (records/
// ReaderState.h), every work object (records/WorkObjects.h), the result flags
// the reader sets (bFileOpenSucess, bCorrectSig, bWrongFileFormat,
// FileVersionNotSupport), and the state the subsystems keep in their own
// files (the story reader's, the id-chain and block-walk nesting, the object
// loop's animation-script count, the dispatcher's statistics), each back to
// its start value.
//
// Called when a run starts, before its ReadRecords is made, and by every
// test fixture that drives the reader, so that nothing one run or test left
// behind reaches the next. The run's mode (bRepair, bRawRecovery,
// bFilePreview), its stop flag, its paths and the window's state are set by
// whoever starts the run and are left alone; so is bRecovered, which carries
// over from a preview to the save that follows it.
void resetReaderState();
