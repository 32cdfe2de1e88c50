// The layout driver: rebuilds master spreads, spreads, pages and frames from
// the lists the index stages and GetMasterPageId filled, then runs the passes
// that need every spread to exist. OpenFile calls it once per run, when the
// index holds at least one master spread.
#include "layout/LayoutScripts.h"
#include "layout/LayoutWalk.h"
#include "links/PageDestinations.h"
#include "reader/BlockAccess.h"
#include "rebuild/DocumentRebuild.h"
#include "script/ScriptWriting.h"
#include "stories/LostStoryStructure.h"

#include <QSet>

// The names master spread m is made with, and so the name its pages and the
// masters based on it address it by: the prefix without control characters
// and cut to the four characters InDesign takes, or, when none is left, the
// first letter no master made before has (the prefix InDesign would give);
// the base name without control characters, or "Master"; the whole name
// unique. Its parent is named as that master was made.
void DocumentRebuild::settleMasterNames(int m)
{
    const QString read = Mpage.namePrefix + QLatin1Char('-') + Mpage.baseName;
    QString prefix = LayoutScripts::masterPrefix(withoutControlCharacters(Mpage.namePrefix));
    QSet<QString> prefixesMade;
    for (int i = 0; i < m; ++i)
        if (!masterSpreads.at(i).baseName.isEmpty())
            prefixesMade.insert(masterSpreads.at(i).namePrefix);
    for (char letter = 'A'; prefix.isEmpty() && letter <= 'Z'; ++letter)
        if (!prefixesMade.contains(QString(QLatin1Char(letter))))
            prefix = QString(QLatin1Char(letter));
    QString base = withoutControlCharacters(Mpage.baseName);
    if (base.isEmpty())
        base = QStringLiteral("Master");
    const QString made = rebuiltNames.settle(RebuiltNames::MasterSpread, Mpage.recordId,
                                             prefix + QLatin1Char('-') + base, QString(), nullptr);
    Mpage.namePrefix = prefix;
    Mpage.baseName = made.mid(prefix.size() + 1);
    // A master whose names were never read just takes the name made.
    if (made != read && read != QLatin1String("-"))
        repairNotes.add(RepairNote::changed("master spread").withRecord(Mpage.recordId).withText(
            QStringLiteral("Master spread (record %1) \"%2\" is made as \"%3\".")
                           .arg(Mpage.recordId)
                           .arg(shownName(read), made)));
    for (int i = 0; i < m && Mpage.parentId != 0; ++i) {
        const master &parent = masterSpreads.at(i);
        if (parent.recordId == Mpage.parentId && !parent.baseName.isEmpty())
            Mpage.appliedMaster = parent.namePrefix + QLatin1Char('-') + parent.baseName;
    }
}

void DocumentRebuild::noteMasterNotRebuilt(quint32 record)
{
    if (bProsStop)
        return;
    repairNotes.add(RepairNote::lost("master spread").withRecord(record).withText(
        QStringLiteral("Master spread (record %1) was not rebuilt: its record could not be found; its pages, page "
                       "items and layers are left out, and the pages it was applied to take no master.")
            .arg(record)));
}

void DocumentRebuild::ReadMasterPageBlockInfo()
{
    // A block-info table shorter than the master list is not trusted.
    if (blockInfoTable.size() < masterSpreads.size())
        return;
    // The frames the run anchors in text are named afresh.
    ScriptWriting::clearAnchoredFrames();

    // The document's own facing pages and page size, before anything is made;
    // how it numbers its pages, for the hyperlinks that go to one.
    if (!bProsStop) {
        sectionStarts = PageDestinations::sectionStarts(*this);
        ReadPageSetup();
        const QString setup = LayoutScripts::pageSetupScript(documentPageSetup);
        if (!setup.isEmpty())
            CreateJSXFile(setup);
    }

    // 1. Master spreads. Mp counts the master spreads created so far, so that
    // every later script addresses "masterSpreads.item(Mp)" of one that
    // exists; a master spread whose block cannot be found is skipped without
    // taking an index.
    Mp = 0;
    for (int m = 0; m < masterSpreads.size() && !bProsStop; ++m) {
        storyIdLists.clear();
        bMasterPage = true;
        bMasterFlag = true;
        Mpage = masterSpreads.at(m);

        // The spread's first piece (the table may list it after the others).
        const QVector<BlockInfo> pieces = BlockAccess::piecesOfRecord(blockInfoTable, Mpage.recordId);
        blockinfo = pieces.isEmpty() ? BlockInfo() : pieces.first();
        if (pieces.isEmpty()) {
            noteMasterNotRebuilt(Mpage.recordId);
            continue;
        }

        TotalPageOnSpread = 0; // never the count of the spread read before
        bSucess = ReadDataBlocks();
        if (bSucess) {
            ReadMasterBlock(blockinfo.slot, blockinfo.length);
        } else if (LayoutWalk::isWholePageLength(blockinfo.length)) {
            // ReadDataBlocks has put the device at the start of that page.
            CurrentPos = device ? device->pos() : 0;
            blockinfo.slot = 0;
            ReadMasterBlock(0, blockinfo.length);
        } else {
            // The block's data page is not in the document: reading from
            // wherever the device stands would take unrelated bytes for the
            // master's names and pages.
            noteMasterNotRebuilt(Mpage.recordId);
            continue;
        }
        settleMasterNames(m);
        masterSpreads[m] = Mpage;
        CreateJSXFile(LayoutScripts::masterSpreadScript(Mp, TotalPageOnSpread, Mpage));
        PageFraminginfo();
        bIdPresent = ReadMasterPageData();
        ++Mp;
        ++nTotalMasterPage; // for the log's totals
    }

    // 2. The spreads no master spread listed, in record-id table order.
    if (!spreadIds.isEmpty()) {
        bMasterPage = false;
        for (int i = 0; i < spreadIds.size() && !bProsStop; ++i)
            ReadListedSpread(quint32(spreadIds.at(i)));
    }

    // 3. Text threads: a story whose lost thread record waited for a first
    // frame that never took it goes into that frame; a thread whose first
    // frame is lost gets its story first, then the frames are linked.
    if (!bProsStop)
        LostStoryStructure::readWaitingStories(*this);
    if (!textThreads.isEmpty() && !bProsStop)
        ReadThreadsWithoutHead();
    // A story no frame's walk reached, whose frames stand, goes into the
    // first of them before the threads link them.
    if (!bProsStop)
        ReadStoriesIntoEmptyFrames();
    if (!textThreads.isEmpty() && !bProsStop)
        WriteTextThreads();
    // A story none of whose main text could be read, whose frame no read
    // gave a story: the texts read of its cells, notes and footnotes go into
    // its frame, now that the threads say where text flows.
    if (!objectTextsOfEmptyFrames.isEmpty() && !bProsStop)
        WriteObjectTextsOfEmptyFrames();
    // Every story pass is done: a frame made larger for a story it never got
    // goes back on its own bounds.
    PutEnlargedFramesOnTheirBounds();
    // What the threads rebuilt for lost records came to, now that every
    // frame and thread is written.
    LostStoryStructure::noteThreads(*this);

    // 4. Table of contents.
    if (!tocStyles.isEmpty()) {
        if (!bProsStop)
            WriteTableOfContents();
        tocStyles.clear();
        tocFrameBounds.clear();
        TocTxtFrmName.clear();
    }

    // 5. Applied masters and the reframing of every document page.
    if (!framingPageCoords.isEmpty() && !bProsStop)
        WriteAppliedMasters();

    // 6. The document's own order of spreads and layers.
    framingPageCoords.clear();
    ReadSpreadSequence();
    // Without the root record's order, the spreads' own places give it.
    if (spreadOrder.isEmpty() && !bProsStop)
        OrderSpreadsByPlace();

    // 7. Spread order; then where each page record's page stands.
    if (!createdSpreads.isEmpty() && !spreadOrder.isEmpty()) {
        if (!bProsStop)
            WriteSpreadOrder();
        spreadOrder.clear();
    }
    PlaceRebuiltPages();
    createdSpreads.clear();

    // Stories no rebuilt frame holds get frames of their own, on pages added
    // after the document's own (which stand in their order now), before the
    // hyperlinks' destinations are made: the links their text holds are made
    // with it. Those that cannot be rebuilt are named.
    if (!bProsStop)
        NoteStoriesNotRebuilt();

    // Hyperlinks to a page: every page now exists, in the document's order.
    if (!bProsStop)
        WritePageHyperlinks();
    // URL destinations no hyperlink made: every hyperlink is made now.
    if (!bProsStop)
        WriteUrlDestinations();
    // Bookmarks: every text anchor they go to now exists.
    if (!bProsStop)
        WriteBookmarks();

    // 8. Layer order, visibility and locks.
    if (!layerOrder.isEmpty()) {
        if (!bProsStop)
            WriteLayerOrder();
        layerOrder.clear();
    }

    // 9. Screen mode, bleed and slug.
    if (ScreenModeId != 0) {
        bIdPresent = ReadNextBlockInfo(qint32(ScreenModeId));
        if (!recordPieces.isEmpty())
            WriteDocumentPreferences();
    }

    // 10. Frame edges.
    if (bHideFrameEdge) {
        WriteFrameEdges();
        bHideFrameEdge = false;
    }

    // 11. Images no rebuilt frame asked for are named: raw recovery
    // salvages them, the repair must not lose them without a word.
    if (!bProsStop)
        NoteImagesNotPlaced();
    if (!bProsStop)
        NotePageItemsNotReached();
    if (!bProsStop)
        NoteTablesNotRebuilt();
    if (!bProsStop)
        NoteLinksOfUnframedStories();
    if (!bProsStop)
        NoteHyperlinksNotReached();
    // The notes on stories name where their text stood, now that every
    // page is made and in the document's order.
    if (!bProsStop)
        PlaceStoryNotes();
    if (!bProsStop)
        PlaceImageNotes();

    // 12.
    masterSpreads.clear();
    createdSpreads.clear();
    framingPageCoords.clear();
}
