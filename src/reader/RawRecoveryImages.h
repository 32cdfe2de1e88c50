#pragma once
// Raw recovery's images: the images the record table names, then records no
// table names that hold an image's data, each copied into a file of this run
// named for what the data is and salvaged onto a page of its own; data that
// is no image gets no page. An image the document as last saved no longer
// holds (a deleted record, or one only an older copy of the record table
// names an image) is salvaged after the document's own, and only where its
// data is not that of one salvaged already: a copy of an image the document
// holds is no loss. Last, the images the look at the pages found, but for an
// older copy of one salvaged already.
#include "reader/BlockAccess.h"
#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryPieces.h"
#include "reader/RawRecoverySalvage.h"
#include "reader/RawRecoveryTableRecords.h"

#include <QList>

class DocumentReader;

namespace RawRecoveryImages {

// Salvages the images of the reader's imageRecordIds, of `unnamed` and of
// `foundOnPages`, in the order above; each record is taken once (`taken`).
// An image some of whose data a key led to on an older copy of its page (the
// page the last save lists for it lost) is said to be so.
void salvageImages(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                   const RawRecoveryBlocks::Tables &tables,
                   const RawRecoveryTableRecords::UnnamedImages &unnamed,
                   const QList<QList<BlockAccess::ContentSpan>> &foundOnPages,
                   RawRecoveryPieces::RecordsTaken &taken, RawRecoverySalvage::Salvage &salvage);

} // namespace RawRecoveryImages
