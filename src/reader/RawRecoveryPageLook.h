#pragma once
// Raw recovery's look at the pages, where the tables cannot be whole: what
// the pages hold that no table leads to. Story records on the data pages,
// chains' lists there, and on pages that are a block each the stories (with
// the rests of those longer than a page) and the starts of images, whose
// data goes on over the pages that follow; then what is left, the pieces
// that begin no record, taken where they hold words enough; then the pages
// whose trailer says no data or table page, whose story records are found by
// their bytes. Each block is read once; the bounded reads are RawPageScan's.
#include "reader/BlockAccess.h"
#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryTableRecords.h"

#include <QList>
#include <QSet>

class DocumentReader;

namespace RawRecoveryPageLook {

// What the look finds besides the story pieces and lists it takes.
struct Found {
    // The images whose data the pages show, each as its spans in order.
    QList<QList<BlockAccess::ContentSpan>> images;
    // Blocks that begin no record and give no text, whose bytes read as
    // 8-bit text all the same: the middle of a long run, which has no run's
    // header to read it by. Named where nothing else is salvaged.
    qint64 unreadTextBlocks = 0;
    qint64 unreadTextBytes = 0;
    // Records whose text blocks were passed over: an older copy of the
    // block table leads to the block as that record's, and the last save's
    // record table names the record as no story (Tables::noStoryAt). The
    // document deleted that text; it is no more salvaged than where the
    // tables are whole.
    QSet<quint32> noLongerStories;
    int noLongerBlocks = 0;
};

// Looks at the pages, passing over the blocks `listed` (those a table leads
// to) and those `tables` tell are a deleted record's; takes what it finds
// into `taken`. A block on a page the last save's index lists is taken for a
// deleted record's only where the block tables lead to every story the last
// save's record table names (`everyStoryListed`) and that table is whole: a
// story whose entry is lost may have taken the deleted record's slot.
Found lookAtPages(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages,
                  const RawRecoveryBlocks::Tables &tables, const QSet<quint64> &listed, bool everyStoryListed,
                  RawRecoveryTableRecords::Taken &taken);

} // namespace RawRecoveryPageLook
