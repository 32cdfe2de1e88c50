// The wording of raw recovery's notes on the salvage as a whole, and its last
// word (RawRecoveryNotes.h).
#include "reader/RawRecoveryNotes.h"

#include "reader/DocumentReader.h"
#include "script/NoteWording.h"

#include <QStringList>

#include <algorithm>

// Turns the counts and story names that raw recovery gathered into notes on the reader's
// repairNotes, and tells the run how it ended. The three functions salvage nothing themselves:
// they read the finished results, and a note is added only where its own condition holds. One
// reports a file that lost its end, one how stories and images were found and what is missing from
// them, and the last closes the run. Besides the notes they share state through global flags:
// bRawFileCut is rewritten on each call of noteCutShort, while endRun only raises its two flags
// and does not clear them.
std::atomic<bool> bRawFileCut{false};

namespace RawRecoveryNotes {

void noteCutShort(DocumentReader &reader, const RawRecoveryBlocks::Pages &pages)
{
    // Assigned before the early return, so a run over a file that is not cut short also clears the
    // value an earlier run left behind.
    bRawFileCut = pages.cutShort;
    if (!pages.cutShort)
        return;
    constexpr qint64 PageSize = 4096;
    // Integer division drops a partial last page, and as pages count from 0 the result is also the
    // number of the page the file breaks off in. With 10000 bytes, whole is 2: pages 0 and 1 fill
    // 8192 bytes and the file ends inside page 2.
    const qint64 whole = pages.fileSize / PageSize;
    const QString holds = QStringLiteral("it holds %1 (%2)").arg(counted(pages.fileSize, "byte", "bytes"),
                                                                  counted(whole, "whole page", "whole pages"));
    // The header's page count is believed only where it says more pages
    // than the file holds; a file that ends inside a page has lost that
    // page's rest whatever the count says.
    const QString why = quint64(TotalPage) > quint64(pages.pagesInFile)
        ? QStringLiteral("but its header counts %1").arg(counted(qint64(TotalPage), "page", "pages"))
        : QStringLiteral("and it ends inside page %1").arg(whole);
    reader.repairNotes.add(RepairNote::lost("page").withText(
        QStringLiteral("The document is truncated: %1, %2; what the missing pages held is lost, and raw recovery "
                       "salvages only what the pages it keeps hold.")
            .arg(holds, why)));
}

// The checks are independent, so one salvage can get several of these notes, and the same image
// can be counted in two of them. An empty list or a zero count adds nothing.
void noteSalvage(DocumentReader &reader, const RawRecoverySalvage::Salvage &salvage,
                 const RawRecoveryStories::Stories &stories, int unnamedRecords, bool cutShort,
                 const RawRecoveryPieces::NoTextRecords &noText)
{
    RepairNotes &repairNotes = reader.repairNotes;
    // Two different counts meet here: the text gives the records without a known kind, the amount
    // only those salvaged. With 5 unnamed and 1 salvaged, the note speaks of 5 records, says "1
    // was", and carries the amount 1.
    if (salvage.unknownKinds > 0)
        repairNotes.add(RepairNote::changed("record").withAmount(salvage.unknownKinds).withText(
            QStringLiteral("The document's record table does not say what %1 of its records are (a page "
                           "of the table is missing or damaged): %2 salvaged for the story text "
                           "or image data they hold.")
                .arg(unnamedRecords)
                .arg(salvage.unknownKinds == 1 ? QStringLiteral("1 was")
                                               : QStringLiteral("%1 were").arg(salvage.unknownKinds))));
    // One of the two counts is enough for the note, so the other may be 0 and is still worded. 3
    // stories and no image give the amount 3.
    if (salvage.storiesFound > 0 || salvage.imagesFound > 0)
        repairNotes.add(RepairNote::changed("record").withAmount(salvage.storiesFound + salvage.imagesFound).withText(
            QStringLiteral("%1 and %2 were found by what the document's pages hold, as no table that "
                           "is left leads to them.")
                .arg(counted(salvage.storiesFound, "story", "stories"),
                     counted(salvage.imagesFound, "image", "images"))));
    // Added with informs, unlike the neighbouring notes that use changed or lost: a leftover image
    // is reported as neither a change to the document nor a loss from it.
    if (salvage.imagesLeftOver > 0)
        repairNotes.add(RepairNote::informs("image").withAmount(salvage.imagesLeftOver).withText(
            QStringLiteral("%1 found on pages of the document that no table of its last save leads to, while its "
                           "tables lead to every image it holds: %2 of earlier saves, which the document as last "
                           "saved may no longer hold.")
                .arg(salvage.imagesLeftOver == 1 ? QStringLiteral("1 image was")
                                                 : QStringLiteral("%1 images were").arg(salvage.imagesLeftOver),
                     salvage.imagesLeftOver == 1 ? QStringLiteral("a leftover") : QStringLiteral("leftovers"))));
    if (salvage.olderFound > 0)
        repairNotes.add(RepairNote::changed("story").withAmount(salvage.olderFound).withText(
            QStringLiteral("%1 found on pages that no index lists may be an earlier version of what "
                           "the document holds: the pages keep older copies of blocks.")
                .arg(counted(salvage.olderFound, "story", "stories"))));
    for (const QString &story : stories.cutStories)
        repairNotes.add(RepairNote::lost("story").withText(
            QStringLiteral("The story \"%1\" is cut short: the rest of it lay in a block that no "
                           "table left in the document leads to.")
                .arg(story)));
    // Kept apart from the cut stories above because the cause differs: here the rest lay beyond
    // the file's end, there it lay in a block no table leads to.
    for (const QString &story : stories.endStories)
        repairNotes.add(RepairNote::lost("story").withText(
            QStringLiteral("The story \"%1\" is cut short: the rest of it lay past the end of the file, "
                           "which is cut short.")
                .arg(story)));
    // Both values go into a single arg call, which fills the markers in one pass. With chained
    // calls, a story name that itself contains "%2" would take the text meant for the later
    // marker.
    for (const QString &story : stories.headlessNames)
        repairNotes.add(RepairNote::lost("story").withText(
            QStringLiteral("The story \"%1\" is the later part of a story record whose beginning was not found "
                           "(it lay on a page that is missing or damaged%2): it comes back on its own, without the "
                           "text before it.")
                .arg(story, cutShort ? QStringLiteral(", or past the end of the file, which is cut short")
                                     : QString())));
    // Both kinds of image are added up, as both come from the pages rather than from a table: 2
    // found and 1 left over give 3. The look at the pages extends an image that starts on a free
    // whole page over the free whole pages after it until one begins an image or a story, so the
    // last pages taken may not belong to it.
    if (salvage.imagesFound + salvage.imagesLeftOver > 0)
        repairNotes.add(RepairNote::changed("image").withAmount(salvage.imagesFound + salvage.imagesLeftOver).withText(
            QStringLiteral("An image found by what the pages hold is taken from the pages that follow "
                           "its start: its last piece may be missing or another's, so it may come "
                           "back cut off or marred at its end.")));

    // The amount here is in bytes, not in stories or records as above, since the number of
    // characters lost is not known. Amounts of different notes can therefore not be added
    // together.
    if (noText.writtenBytes() > 0)
        repairNotes.add(RepairNote::lost("story").withAmount(noText.writtenBytes()).withText(
            QStringLiteral("%1 of %2 of the document's story records no longer read as their text and were left "
                           "out: from a part's count or length that does not fit its record, or from runs that are "
                           "no text or that the part's count of characters does not agree with, on, they were "
                           "written over. What text they held there is lost (how many characters is not known); "
                           "the text before it is salvaged.")
                .arg(counted(noText.writtenBytes(), "byte", "bytes"),
                     counted(noText.writtenRecords(), "text record", "text records"))));
    if (noText.bytes() > 0)
        repairNotes.add(RepairNote::lost("story").withAmount(noText.bytes()).withText(
            QStringLiteral("%1 in %2 of the document's story records read as text runs but hold no text, and were "
                           "left out: runs of characters no story holds (control codes, code points Unicode does not "
                           "assign, halves of characters) with fewer characters of text beside them, or none that is "
                           "a letter or digit.")
                .arg(counted(noText.bytes(), "byte", "bytes"),
                     counted(noText.records(), "text record", "text records"))));
}

// Each call ends in exactly one of found->nothingSalvaged and found->salvageDone. The note on
// deleted text comes before that choice, so it is given whether or not anything was salvaged.
void endRun(DocumentReader &reader, const RawRecoverySalvage::Salvage &salvage,
            const RawRecoveryPageLook::Found &foundOnPages)
{
    // Text the pages still hold that the document itself had deleted is
    // left out as the whole tables leave it out; the note says so, so that
    // nothing the pages hold is passed over unsaid.
    if (foundOnPages.noLongerBlocks > 0) {
        // The ids come from a set, which has no fixed order; sorting makes the wording repeatable
        // and puts the lowest ids first. The list is not empty here, as the look at the pages
        // inserts an id whenever it counts a block.
        QList<quint32> ids = foundOnPages.noLongerStories.values();
        std::sort(ids.begin(), ids.end());
        QStringList named;
        for (int i = 0; i < ids.size() && i < 6; ++i)
            named << QString::number(ids.at(i));
        // Six ids are listed in full; with seven, the six lowest are followed by an ellipsis.
        if (ids.size() > 6)
            named << QStringLiteral("\u2026");
        // Blocks and records are counted separately, since several blocks can belong to one
        // record. 3 blocks of record 12 give the plural "hold" but the singular "record", and the
        // amount 3.
        reader.repairNotes.add(RepairNote::informs("story").withAmount(foundOnPages.noLongerBlocks).withText(
            QStringLiteral("%1 found on the document's pages %2 text of %3 %4, which the document as last saved "
                           "no longer holds as a story's text: an older copy of its block table leads to the blocks "
                           "as those records', and its record table names the records as deleted or as of another "
                           "kind. The text was not salvaged, as it is not where the document's tables are whole.")
                .arg(counted(foundOnPages.noLongerBlocks, "text block", "text blocks"),
                     foundOnPages.noLongerBlocks == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
                     ids.size() == 1 ? QStringLiteral("record") : QStringLiteral("records"),
                     named.join(QStringLiteral(", ")))));
    }
    // Both counts must be zero: a single salvaged image is enough to take the run to the closing
    // note instead.
    if (salvage.stories == 0 && salvage.images == 0) {
        // Nothing to salvage is no proof that the pages hold no text: where
        // they hold bytes that read as text, the log says so.
        if (foundOnPages.unreadTextBlocks > 0) {
            bRawTextUnread = true;
            reader.repairNotes.add(RepairNote::lost("story").withAmount(foundOnPages.unreadTextBytes).withText(
                QStringLiteral("The document's pages hold %1 in %2 that no table names a story's and that read as text, but "
                               "not as a story's text runs: without the runs' headers raw recovery cannot tell them "
                               "from the names, paths and metadata other records hold as text, and salvaged nothing "
                               "of them.")
                    .arg(counted(foundOnPages.unreadTextBytes, "byte", "bytes"),
                         counted(foundOnPages.unreadTextBlocks, "block", "blocks"))));
        }
        // Raised whether or not unread text was found; bRawTextUnread only adds that detail.
        bRawDataNotFound = true;
        reader.found->nothingSalvaged();
        return;
    }
    // What raw recovery brings back otherwise than stored: every salvaged
    // story and image whole, on pages of its own (a change, not a loss: a
    // salvage that lost something says so in a note of its own).
    reader.repairNotes.add(RepairNote::changed("layout").withAmount(salvage.stories + salvage.images).withText(
        QStringLiteral("Raw recovery salvaged %1 and %2, each on pages of its own: their layout and "
                       "formatting are not rebuilt.")
            .arg(counted(salvage.stories, "story", "stories"), counted(salvage.images, "image", "images"))));
    reader.found->salvageDone();
}

} // namespace RawRecoveryNotes
