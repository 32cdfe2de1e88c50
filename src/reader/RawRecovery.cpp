// Raw recovery's run: the order of its stages, from the file's pages read
// to the last note. Each stage is a function of its own (reader/RawRecovery*),
// which takes what the stages before it found and gives what it finds; the
// stories and images go to found as they are salvaged, so the order of the
// stages is the order of the pages the rebuild writes and of the notes.
#include "reader/DocumentReader.h"

#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryImages.h"
#include "reader/RawRecoveryLists.h"
#include "reader/RawRecoveryLostRecords.h"
#include "reader/RawRecoveryNotes.h"
#include "reader/RawRecoveryPageLook.h"
#include "reader/RawRecoverySalvage.h"
#include "reader/RawRecoveryStories.h"
#include "reader/RawRecoveryTableRecords.h"

void DocumentReader::RawRecovery()
{
    using namespace RawRecoveryBlocks;
    using RawRecoveryTableRecords::Listed;

    if (bProsStop || !device)
        return;
    bRawTextUnread = false;
    bRawFileCut = false;
    // The records whose joins this run finds short: named at the end by the
    // story or image they held, not one line per record.
    const QSet<quint32> readShortBefore = recordsReadShort;

    // The pages and the tables, as far as they are there, and what the
    // tables leave unsaid.
    const Pages pages = countPages(*this);
    RawRecoveryNotes::noteCutShort(*this, pages);
    const Tables tables = siftTables(*this, pages);
    ReadImageAndTextBlockId();
    const Records records = sortRecords(*this, pages, tables);
    LossRoom room = roomForLosses(*this, pages, tables);

    // The text records, each taken once: the stories the last save's tables
    // name, the records no table names, what the pages hold where the tables
    // cannot be whole, then the stories only an older copy of a table lists.
    RawRecoveryTableRecords::Taken taken;
    const RawRecoveryTableRecords::NotTaken notTaken = RawRecoveryTableRecords::takeNamedStories(
        *this, pages, tables, records.lookAtPages, Listed::ByTheLastSave, taken);
    const RawRecoveryTableRecords::UnnamedImages unnamedImages =
        RawRecoveryTableRecords::takeUnnamedRecords(*this, records, taken);
    RawRecoveryPageLook::Found onPages = records.lookAtPages
        ? RawRecoveryPageLook::lookAtPages(*this, pages, tables, records.listed, notTaken.unlisted.isEmpty(), taken)
        : RawRecoveryPageLook::Found();
    RawRecoveryTableRecords::takeNamedStories(*this, pages, tables, records.lookAtPages, Listed::OnlyByOlder, taken);
    onPages.unreadTextBlocks += taken.unreadTextBlocks;
    onPages.unreadTextBytes += taken.unreadTextBytes;

    // The stories, a long story's chain in its order, then the images, each
    // onto pages of its own.
    RawRecoveryLists::ChainLists lists = RawRecoveryLists::readChainLists(*this, pages, taken.pieces);
    RawRecoverySalvage::Salvage salvage;
    const RawRecoveryStories::Stories stories =
        RawRecoveryStories::salvageStories(*this, taken.pieces, lists, readShortBefore, room, salvage);
    RawRecoveryImages::salvageImages(*this, pages, tables, unnamedImages, onPages.images, taken.records, salvage);
    storyRecordIds.clear();
    imageRecordIds.clear();

    // What was found otherwise than stored, and what could not be brought back.
    RawRecoveryNotes::noteSalvage(*this, salvage, stories, records.unnamed.size(), pages.cutShort, taken.noText);
    const RawRecoveryLostRecords::Named lost = RawRecoveryLostRecords::nameLost(
        *this, pages, tables, taken.pieces, stories, notTaken, readShortBefore, lists, room);
    noteRawReadsShort(readShortBefore, lost.partStories, stories.salvagedNames,
                      [&](quint32 id) { return tables.current(id) && !lost.namedLost.contains(id); });
    RawRecoveryNotes::endRun(*this, salvage, onPages);
}
