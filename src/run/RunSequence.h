#pragma once
// The run's sequence of one document (ReadRecords::OpenFile): the reader
// opens the document (DocumentReader::OpenDocument); a raw run makes the
// target document and hands over to raw recovery; an indexed run makes the
// target document, reads the page index (DocumentReader::ReadPageIndex) and
// hands over to the layout driver (DocumentRebuild::ReadMasterPageBlockInfo).
//
// The hand-over seams, through which tests, the report tool and the fuzz
// targets run the reader without the layout rebuild (the fuzz targets run
// raw recovery itself) or without raw recovery: while set, the
// run calls the function in place of ReadMasterPageBlockInfo (layout) or
// RawRecovery (raw) at the very point where it would call them.
#include <functional>

class ReadRecords;

namespace RunSequence {

using Step = std::function<void(ReadRecords &run)>;
void setLayoutHandOver(Step step);
void setRawRecoveryHandOver(Step step);

} // namespace RunSequence
