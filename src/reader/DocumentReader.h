#pragma once
// The reading half of one repair run: every reader of the damaged document is
// a method of this class, declared below in sections and defined in reader/.
// It holds the member lists that the readers fill, the current input device
// and the notes of what could not be read. The rebuild
// (rebuild/DocumentRebuild.h) derives from it, and the run (run/ReadRecords.h)
// from the rebuild; the rest of the working state is process-wide
// (records/ReaderState.h, records/WorkObjects.h).
//
// It stands on the reader's floor and includes nothing above it. What the
// walks find that the rebuild acts on goes up through found (reader/Findings.h).
#include "reader/DocumentHeader.h"
#include "reader/Findings.h"
#include "reader/RecordTableIndex.h"
#include "reader/StoryText.h"
#include "records/ReaderState.h"
#include "records/RebuiltNames.h"
#include "records/RepairNote.h"
#include "records/Records.h"
#include "records/RunState.h"
#include "records/WorkObjects.h"
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

struct BlockWalk;

// What the readers gather about one page item: the object loop
// (layout/PerPageObjects.cpp) starts every page item with these empty, by one
// assignment, so nothing of an item reaches the next. DocumentReader holds them
// as a base, so the readers name them as members of the reader.
struct PageItemLists {
    QList<int> groupMemberIds;                       // members of a group
    QList<int> placedGraphicIds;                     // the graphic held by the object being read
    QList<int> imageInBoxIds;                        // objects placed inside the object being read
    QList<TextFrameSize> textFrameSizes;             // frame size items of the frames read
    QList<image036Ecordinate> imageOffsets;          // image content offsets
    QList<image3316widthHeight> imageSizes;          // image content sizes
    QList<idStruct> storyIdLists;                    // per object, the record ids it refers to
    QList<objectapplypos> anchoredObjects;           // anchored objects of the story being read
    QList<footnoteoptions> footnoteOptionList;       // the document's footnote options
    QList<Paragraphformating> characterRuns;         // character runs of the story being read
    QList<Paragraphformating> paragraphRuns;         // paragraph runs of the story being read
    QList<animation> animations;                     // animation settings of the object being read
    QList<tableRowColumn> tableList;                 // tables of the story being read
    QList<block2B16coordinate> pathBounds;           // path bounds of the page items read
    QList<block2B16coordinate> innerPathBounds;      // path bounds of graphics inside frames
    QList<block2B16coordinate> frameBounds;          // bounds of the frame being written, in points
    QList<block5101coordinate> transforms;           // item transforms of the page items read
    QList<block5101coordinate> innerTransforms;      // transforms of graphics inside frames
    QList<unsigned int> imageIds;                    // image record ids of the objects read
    QList<block2B16coordinate> frameRects;           // position and size of the frame just computed
    QList<unsigned int> mediaIds;                    // ids listed by movie and sound objects
    QList<QString> mediaLinks;                       // linked-file paths of media inside frames
    QList<int> mediaLinkOptions;                     // per mediaLinks entry: its mediaOptions index, -1 for none
    int pendingMediaOptions = -1;                    // mediaOptions entry of the media object being read, not yet placed
    QList<block2B16coordinate> shapeBounds;          // every path bounds read
    QList<block5101coordinate> imageTransforms;      // a second copy of each item transform
    QList<block274501coordinate> buttonOffsets;      // button offsets
    QList<block0D04coordinate> groupOffsets;         // group offsets
    QList<block0D04coordinate> buttonGroupOffsets;   // group offsets of button items
    QList<unsigned int> inlineShapeKinds;            // path point counts of graphics inside frames
    QList<TextFrameInsetSpacingInfo> frameInsets;    // inset spacing of the frames read
    QList<TextFrameColInfo> frameColumns;            // column settings of the frames read
    QList<WrapingTxtFrameInfo> frameWraps;           // text-wrap settings of the frames read
    QList<TextFrameEffectinfo> frameEffects;         // transparency and effects of the frames read
    QList<unsigned int> textFrameIds;                // ids of the text frames met
};

class DocumentReader : public QObject, public PageItemLists
{
    Q_OBJECT
public:
    explicit DocumentReader(QObject *parent = nullptr) : QObject(parent) {}
    // Closes and deletes the device the reader opened (OpenDocument).
    ~DocumentReader() override;

    // The lists of the page item being read, to be set back as one.
    PageItemLists &pageItemLists() { return *this; }

    QList<int> hyperlinkRecordIds;                   // record ids of class hyperlink (79109)
    QList<int> pageOffsetPages;                      // page numbers listed on the root index page
    QList<int> typedPages;                           // page numbers read from the page-offset pages
    QList<int> recordIdTablePages;                   // numbers of the record-id table pages
    QList<int> blockInfoTablePages;                  // numbers of the block-info table pages
    QList<master> masterSpreads;                     // one entry per master spread, with its names
    QList<int> spreadIdsFromMasters;                 // spreads a master spread's list names that are not masters
    QList<createdspread> createdSpreads;             // spreads already created in the target document
    QList<int> spreadIds;                            // spread record ids from the record-id table
    QList<int> spreadPageIds;                        // page list of the spread or master spread being read
    // Where each spread stands on the pasteboard, by its record: the
    // vertical offset of its transform. A document lays its spreads one below
    // the other in their order, so this order stands where the root record's
    // list of the spreads' order is lost.
    QHash<quint32, double> spreadPlaces;
    // The page records of the spread being read, in the order its pages
    // stand (0 where the list holds none), as the spread's page list gives them.
    QList<quint32> spreadPageRecords;
    QList<int> pageObjectIds;                        // page items of the page being read
    QList<RgbColor> colorList;                       // the colours just read
    QList<PageTypeInfo> tablePages;                  // table pages with their trailer keys
    QList<PageTypeInfo> dataPages;                   // data pages with their trailer keys (searched by key)
    RecordIdTable recordIdTable;                     // the record-id table, with its index
    QList<LayerInformation> currentLayers;           // the layer record just read
    QList<LayerInformation> allLayers;               // every layer read, each once
    // The layer record the last layer reference named when it could not be
    // read (a page that is missing or damaged); 0 when that layer was read.
    quint32 unreadLayerRecord = 0;
    BlockInfoTable blockInfoTable;                   // every block-info entry, with its index
    QList<Coordinate> lastFrameBounds;               // bounds of the text frame just written
    QList<Coordinate> tocFrameBounds;                // bounds of the frame receiving the table of contents
    QVector<BlockInfo> recordPieces;                   // every block info of the record id just looked up
    QList<tocproperty> tocStyles;                    // the table-of-contents styles
    QList<pageproblockcord> pageCoordsForLeft;       // the page geometry just read
    QList<pageproblockcord> pageCoordsForTop;        // the same page geometry
    QList<pageproblockcord> spreadPageCoords;        // geometry of every page of the spread being read
    QList<media> mediaOptions;                       // options of placed movies and sounds
    QList<pageproblockcord> framingPageCoords;       // page geometry relative to the spread origin
    QList<spreadshortedcoordinate> spreadOrigin;     // one entry: the origin of the current spread
    // The document's facing pages and page size (the rebuild's ReadPageSetup):
    // the size a page whose record is lost is given, and so where it stands.
    pagesetup documentPageSetup;
    // The size of the page read last (a master's or a spread's), coordinate
    // factor applied: the likeliest size of a page whose record is lost.
    double lastPageWidth = 0.0;
    double lastPageHeight = 0.0;
    // That page was a master's: a master need not have its document's size.
    bool lastPageOfMaster = false;
    // The pages of the spreads standing before the document spread being
    // read, in the document's order, where each of those is known; -1 when
    // that cannot be told. With facing pages it tells on which side of the
    // spine a lone page whose record is lost stands.
    int spreadPagesBefore = -1;
    QList<unsigned int> innerChildIds;               // child ids of graphics inside frames
    QSet<quint32> imagesRead;                        // image records whose data a frame or cell asked for
    QList<int> storyRecordIds;                       // record ids of stories (raw recovery)
    QList<int> imageRecordIds;                       // record ids of images (raw recovery)
    QList<textframeinfo> threadFrames;               // text frames that belong to threads
    QList<unsigned int> seenTextFrameRefs;           // text-frame reference ids met so far
    // The text-frame records read for the frame being walked, in the order
    // read: a frame of several columns holds one per column, each naming
    // the frame's story, and all are read before the story is.
    QList<textframeinfo> columnsOfFrame;
    QList<double> pageLefts;                         // page lefts of the spread being read (scratch)
    QList<double> pageTops;                          // page tops of the spread being read (scratch)
    QList<TextFrameBaselineInfo> frameFirstBaselines; // first-baseline options of the frames read
    QList<TextFrameBaseLineGridInfo> frameBaselineGrids; // baseline-grid options of the frames read
    QList<PageTypeInfo> orderedTablePages;           // table pages in the order they are classified
    QList<double> gradientStopLocations;             // stop locations of the gradient just read
    QList<double> gradientStopMidpoints;             // stop midpoints of the gradient just read
    QList<LinkedFrame> textThreads;                  // text threads, each a chain of frame ids
    QList<PageTypeInfo> idListPages;                 // id-list pages (collected, never read)

    // The file being read: the damaged document, or a block temp file swapped
    // in while btempFileOpen is set. Owned; whoever replaces it closes and
    // deletes the previous one first. Null until OpenDocument.
    QIODevice *device = nullptr;
    bool opened = false; // the damaged document could be opened
    // What the run could not rebuild, rebuilt otherwise, or read from
    // elsewhere (records/RepairNote.h): which page or copy, and why. The
    // repair thread logs their sentences and asks whether any names a loss.
    RepairNotes repairNotes;
    // Records stored in pieces whose chain of pieces ended at a page or slot
    // that could not be read: each is named in repairNotes once.
    QSet<quint32> recordsReadShort;
    // Records a page item's note named as not read, whose loss it tells
    // whole: a later read of one short is not named again.
    QSet<quint32> recordsNamedUnread;
    // Of a record read short whose pieces were joined: the bytes read before
    // the first that could not be, and those the block table gives it.
    QHash<quint32, QPair<qint64, qint64>> readShortBytes;
    // Names record `id` in the repair notes (once) as read short: a piece
    // that continues it lies on a page that is missing or reads as zeros.
    void NoteRecordReadShort(quint32 id);
    // Names record `id` in the repair notes (once) as lost: the slot its
    // block-info entry names leads to no block of it (BlockAccess::slotBlock).
    void NoteRecordNotInItsSlot(quint32 id);
    // The records named so; a record whose loss another note names with its
    // slot (a story's gap) has that note withdrawn and is not named again.
    // Records the last save's block table no longer placed, located where
    // the previous save's copy of it says: what they hold is as that save
    // left it.
    QSet<quint32> placedByPreviousSave;
    QSet<quint32> recordsNotInSlot;
    void WithdrawRecordNotInItsSlot(quint32 id);
    // Takes back that note of record `id`, which another note names in full;
    // whether it was listed.
    bool WithdrawRecordReadShort(quint32 id);
    // The names layers, styles, swatches, hyperlinks and master spreads are
    // rebuilt under (changes go to repairNotes).
    RebuiltNames rebuiltNames;
    // What the walks find that the rebuild acts on, told as it is found
    // (reader/Findings.h). The run points it at the rebuild's; a reader run
    // alone keeps what it found in keptFindings, or is pointed elsewhere.
    RecordedFindings keptFindings;
    Findings *found = &keptFindings;

signals:
    // A message for the user, such as "Wrong File Format.". The repair
    // thread passes it on to the window.
    void MessagePrompt(QString message);
    // A line for the run's log (kind as RecoveryThread's UpdateLog: 1 with
    // the date and time appended, 4 as it is), such as a page item that could
    // not be rebuilt. The repair thread passes it on to the window.
    void UpdateLog(quint16 kind, QString text);

public:
    // The members below are called directly, never through a string-based
    // connection: none is a slot.

    // ---- Reader: the document container -----------------------------------------------------
    // The document container: header, opening and index stages (DocumentHeader.cpp), the
    // page index (PageIndex.cpp), block location and reading (BlockAccess.cpp).

    // What opening the document leaves the run to do next (the run sequences
    // it, run/RunSequence.cpp):
    enum class OpenStage {
        Unopened, // the file could not be opened (bFileOpenSucess false)
        Refused,  // no supported version, or no document (MessagePrompt said so)
        Stopped,  // a stop was requested before the index was read
        Raw,      // a raw run: the target document, then raw recovery
        NoIndex,  // the root index lists no page-offset page: raw recovery is proposed
        Indexed,  // the root index was read: the target document, then ReadPageIndex
    };
    // Opens the damaged document read-only, resets the run's counters, reads
    // and checks its header and version, decides a raw run and reads the root
    // index into pageOffsetPages. Reports through the run-state flags and
    // MessagePrompt; keeps the header and the index copy it chose for
    // ReadPageIndex.
    OpenStage OpenDocument(const QString &path);
    // After OpenDocument answered Indexed: reads the page-offset pages, sorts
    // the typed pages, reads the record-id and block-info tables and the
    // record index classes, then tells the index observer. True when the
    // layout is to be walked (a master spread is known and no stop was
    // requested); otherwise raw recovery may have been proposed, and
    // pageOffsetPages is cleared where the index ended short.
    bool ReadPageIndex();
    // ReadPageIndex's note on a file cut short whose index lists no page
    // past its end; true where the save read holds nothing to rebuild and
    // raw recovery is proposed instead.
    bool noteCutShortIndex(bool previousSave);
    // The note of a walk the index ends before the layout (`reason`: why it
    // could not be read far enough), proposing raw recovery. In a file cut
    // short that no note has called so yet, the note says it is cut short
    // and that its content could not be rebuilt.
    void noteIndexEndedEarly(const QString &reason, bool previousSave, bool cutNoted);
    // What OpenDocument read that ReadPageIndex goes on from.
    DocumentContainer::HeaderInfo openedHeader;
    DocumentContainer::IndexToRead openedIndex;

    // Page index. Each returns at once when a stop is requested.
    void ReadDataPageOffset();   // device at a page-offset page: appends its page numbers to typedPages
    void SeprateAandBtypePage(); // sorts tablePages into recordIdTablePages and blockInfoTablePages
    void ReadRecordId();         // fills recordIdTable from recordIdTablePages
    void ReadDataBlockInfo();    // fills blockInfoTable from blockInfoTablePages

    // Record lookup and block reading.
    // True when the id has exactly one piece (now in blockinfo); recordPieces
    // holds every piece of the id; sets the class flags (image, movie, sound).
    bool ReadNextBlockInfo(qint32 id);
    // Moves device to the data page of blockinfo; true when found. For a
    // whole-page length: false, device at page pageKey (unless bImageData).
    bool ReadDataBlocks();
    // device at a data page: finds the block of the slot and parses its content
    // (length is not used: the block header's length counts). False when the
    // record is not there: the slot cannot be reached, or its block holds
    // another slot id and is no split block (its header was written over, or
    // the slot went to another record); such a record is lost as one whose
    // page is gone.
    bool ReadInnerBlock(quint16 slot, quint16 length);
    // device at offset 4 of a block whose slot id did not match: joins a split
    // block in a block temp file, parses it, and comes back to the document.
    // False when the block carries no split mark (nothing was read).
    bool ReadInnerBlockTempFileData(quint16 length);
    // Joins the pieces of recordPieces into a block temp file; returns its path.
    // What could not be read of them is named in the repair notes, and kept in
    // joinedHoles for a reader that names it in full.
    QString ReadMultiplePageData();
    // The record ReadMultiplePageData joined last, and the spans of its joined
    // copy that hold none of its bytes (start, length; length -1: to the end).
    quint32 joinedRecord = 0;
    QList<QPair<qint64, qint64>> joinedHoles;

    // Byte order of block content.
    quint16 Swap2Byte(quint16 value);
    quint32 Swap4Byte(quint32 value);
    double Swap8Byte(double value);

    // Record index classes (src/reader/RecordIndex.cpp): sorts recordIdTable
    // into masterSpreads, spreadIds, ScreenModeId and hyperlinkRecordIds.
    void GetMasterPageId();

    // ---- Reader: raw recovery ---------------------------------------------------------------
    // Raw recovery: salvages the text of the stories and the data of the images
    // of a document whose structure cannot be walked, and tells found each one
    // as it salvages it (the rebuild puts each onto a page of its own in the
    // target document), then that it is done (the clean-up and the preview)
    // or that it salvaged nothing.
    void RawRecovery();
    // Sorts the record-id table's story and image record ids into
    // storyRecordIds and imageRecordIds.
    void ReadImageAndTextBlockId();
    // The text of the story whose pieces recordPieces holds, as raw recovery
    // salvages it (the pieces joined, the text runs decoded); clears the pieces.
    QString JoinedStoryText();
    // The content of the record whose pieces recordPieces holds, its pieces
    // joined in table order; clears the pieces.
    QByteArray JoinedRecordBytes();
    // Fills recordPieces with record `id`'s pieces, in table order, each place
    // once.
    void TakeRecordPiecesOnce(quint32 id);
    // Raw recovery's end: the records found short since `before` lose their
    // one-line-per-record notes; those the current table holds (`current`)
    // are named in one note by the stories salvaged from them, each story
    // once however many of its records were short (`storyOf`: id to the
    // story's place in `storyNames`, its first words), and in one more by
    // count for the rest.
    void noteRawReadsShort(const QSet<quint32> &before, const QHash<quint32, int> &storyOf,
                           const QStringList &storyNames, const std::function<bool(quint32)> &current);

    // Raw recovery's own bounded read: `length` bytes from `position` of the
    // document, zeros past its end.
    QByteArray RawReadAt(qint64 position, qint64 length);

    // ---- Reader: the tagged-record dispatcher -----------------------------------------------
    // The tagged-record dispatcher: walks the tagged records of one object or page
    // block and hands each record to its handler. Every handler takes the walk
    // (struct BlockWalk, src/reader/BlockWalk.h): it reads its payload through the
    // walk's bounded reads, which keep the walk's remaining count, and leaves the
    // device anywhere inside its record; the walk continues at the record's end.
    void ReadBlocks(quint32 length);

    // Item geometry.
    void ReadTransformRecord(struct BlockWalk &walk);
    void ReadPathGeometryRecord(struct BlockWalk &walk);
    void ReadGroupOffsetRecord(struct BlockWalk &walk);
    void ReadButtonOffsetRecord(struct BlockWalk &walk);
    void ReadFrameSizeRecord(struct BlockWalk &walk);
    void ReadImageSizeRecord(struct BlockWalk &walk);

    // Text frames and their properties.
    void ReadTextFrameRecord(struct BlockWalk &walk);
    void ReadThreadRecord(struct BlockWalk &walk);
    void ReadColumnsRecord(struct BlockWalk &walk);
    void ReadInsetSpacingRecord(struct BlockWalk &walk);
    void ReadFirstBaselineRecord(struct BlockWalk &walk);
    void ReadBaselineGridRecord(struct BlockWalk &walk);
    void ReadTextWrapRecord(struct BlockWalk &walk);
    void ReadIgnoreWrapRecord(struct BlockWalk &walk);
    void ReadLockedRecord(struct BlockWalk &walk);
    void ReadHiddenRecord(struct BlockWalk &walk);

    // Page geometry.
    void ReadPagePositionRecord(struct BlockWalk &walk);
    void ReadPageSizeRecord(struct BlockWalk &walk);
    void ReadAppliedMasterRecord(struct BlockWalk &walk);
    void ReadPageColumnsRecord(struct BlockWalk &walk);
    void ReadPageMarginsRecord(struct BlockWalk &walk);
    void ReadPageColorRecord(struct BlockWalk &walk);

    // Appearance and transparency effects.
    void ReadAppearanceRecord(struct BlockWalk &walk);

    // Records handed on to the readers of the other subsystems.
    void ReadFrameHyperlinkRecord(struct BlockWalk &walk);
    void ReadMediaOptionsRecord(struct BlockWalk &walk);
    void ReadFootnoteOptionsRecord(struct BlockWalk &walk);
    void ReadHyperlinksRecord(struct BlockWalk &walk);
    void handOnStoryRecord(struct BlockWalk &walk); // the dispatcher's story row: hands the record to found
    void ReadAnimationRecord(struct BlockWalk &walk);

    // The content-id and id-list handlers are declared with the id readers
    // (below).

    // ---- Reader: the id readers -------------------------------------------------------------
    // The readers that follow record ids out of a block. They call each other and
    // themselves; each comes back to the device position it needs after a nested
    // read, and a bound on their nesting (src/reader/IdChainsBlockContent.h) keeps
    // references that lead back to a block being read from nesting without end.

    // Page content block (PageContentBlock.cpp): the block of a page (its page
    // items), of the first entry of a spread's page list (the spread's pages, from
    // which the page geometry of the spread is built), of a layer and of a layer
    // colour, and a reference to a table-of-contents record. slot != 0: the
    // device is at the start of the data page (the block header's length counts);
    // slot 0: the device is at the content, which is `length` bytes long.
    void ReadBlockOffset(quint16 slot, quint16 length);
    // The pages of the spread being read, in their order: each page's record
    // gives its size and place, and the spread's origin is put where its
    // pages begin (PageGeometryPass).
    void ReadSpreadPages(const QList<quint32> &pageIds);
    void noteSpreadPageCount(quint32 count, quint32 held);
    // The pages whose own records name `list` as the page-list entry they
    // belong to, in record order: the spread's pages where that entry, which
    // lists them, cannot be read.
    QList<quint32> PagesNamingList(quint32 list);
    // The size of the document's pages as their own records keep it, for a
    // spread whose pages are lost before any page was read: the size most of
    // the pages that apply a master have (a master's own pages apply none),
    // the pages in `skip` left out; false when no such page is read.
    bool PageSizeFromDocumentPages(const QList<quint32> &skip, double *width, double *height);

    // Master block (MasterBlock.cpp): the block of a master spread or spread,
    // scanned byte by byte for the master's names, the spreads that use the
    // master and the spread's page list. Arguments as for ReadBlockOffset.
    void ReadMasterBlock(quint16 slot, quint16 length);
    // The first entry of a spread's page list that gave no pages (its block
    // lost or damaged): the pages that name it are read in its place, and a
    // note says so, or that none could be.
    void readPagesOfLostList(quint32 list, quint32 spread);
    // The lost lists whose pages were read from the page records that name
    // them: the note on the spread names the loss, and the page list's own
    // notes do not name them again.
    QSet<quint32> pageListsReadFromPages;

    // Id chains (IdChains.cpp): reads one record of an id chain, collecting the
    // table-of-contents style record, the objects placed inside an object and the
    // graphic it holds on the way. The device is at the start of the data page;
    // length is not used. Returns the next id of the chain, 0 at its end.
    quint32 ReadSingleIdBlock(quint16 slot, quint16 length);

    // Content and id-list records (ContentIds.cpp): the dispatcher's handlers of
    // the records through which a page item names other records (its story,
    // graphic, group members, inner objects, media ids, linked media path, and
    // the id chain that ends at the table-of-contents frame). Each reads its
    // payload through the walk and collects ids into walk.blockRefs and the
    // member lists; the walk continues at the record's end.
    void ReadChildIdsRecord(struct BlockWalk &walk);        // 0x15B
    void ReadGroupItemIdsRecord(struct BlockWalk &walk);    // 0x14526
    void ReadIdList8CBCRecord(struct BlockWalk &walk);      // 0x8CBC, movies and sounds only
    void ReadContentIdRecord(struct BlockWalk &walk);       // 0x8C9B
    void ReadFlag251BRecord(struct BlockWalk &walk);        // 0x251B, read without effect
    void ReadLinkPathRecord(struct BlockWalk &walk);        // 0x8C92
    void ReadRef02ABRecord(struct BlockWalk &walk);         // 0x2AB
    void ReadSharedReferenceRecord(struct BlockWalk &walk); // 0x211 ... 0x281A, 0x10442
    void ReadImageInBoxIdsRecord(struct BlockWalk &walk);   // 0x2C8
    void ReadIdList0223Record(struct BlockWalk &walk);      // 0x223
    void ReadIdChainRecord(struct BlockWalk &walk);         // 0x8C40, follows a TOC chain
    void ReadRef170DRecord(struct BlockWalk &walk);         // 0x170D
    void ReadImageIdRecord(struct BlockWalk &walk);         // 0x119

    // ---- Work-object resets (reader/WorkObjectResets.cpp) -----------------------------------
    // Resets that return a work object to its defaults between two records.
    void RefreshFormatingVariable();   // ParaFormating, keeping the current colour's values
    void RefreashTableInfoStructure(); // tableinfo, keeping the current entries and the spare merge list
    void RefreashTextFrameEffect();    // objTextFrameEffect, every field
    void RefreashTextFrameInfo();      // frameInfo, all seven fields
    void PageBlockCoordRefresh();      // PageBlockCoord, colours included

    // ---- Formatting: the colour reader ---------------------------------------------------------
    void ReadColorValue(qint32 colorId);             // refills colorList with the colour or swatch of that record (reader/ColourRecords.cpp)
};

// Where the walk stands: the lists of the page item being read and the page
// items of its page (held by the reader), the identity of the text frame
// being read (frameInfo), the frame's script name, the master flags, the
// spread and master spread being written (Sp, Mp), the running number of
// frame names and the records being followed and read (recId, FrameId).
// A walk made inside another (a story read again into a frame that stands
// elsewhere) holds one of these for its whole length: the state of the walk
// it interrupted comes back whole when the guard ends, whatever the inner
// walk changed. State a walk gains is saved here, once, for every such walk.
// (Defined in reader/SavedWalk.cpp.)
class SavedWalk {
public:
    explicit SavedWalk(DocumentReader &reader);
    ~SavedWalk();
    SavedWalk(const SavedWalk &) = delete;
    SavedWalk &operator=(const SavedWalk &) = delete;

    // The running number of frame names when the walk was saved.
    qint32 savedFrameCounter() const { return frameCounter; }

private:
    DocumentReader &r;
    const PageItemLists items;
    const QList<int> pageObjects;
    const textframeinfo info;
    const QString frameName;
    const bool forMasterPage, masterPage;
    const qint32 spread, masterSpread, frameCounter;
    const quint32 followed, readRecord;
};
