#pragma once
// The document reader and script writer of one repair run. Every reader of the
// damaged document and every writer of the rebuilding scripts is a method of
// this one class, declared below in sections by subsystem and defined in the
// folder of the subsystem that owns it. The object holds the member lists that
// the readers share and the current input device; the rest of the working
// state is process-wide (records/ReaderState.h, records/WorkObjects.h).
//
// It has a folder of its own above the records: the record types, the run's
// state and the work objects below it include nothing of the subsystems whose
// methods it declares. The reader and the rebuild folders, which define those
// methods, see this one header of run/; so it includes nothing above the
// reader.
#include "reader/Findings.h"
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
#include <memory>

struct BlockWalk;

// What the readers gather about one page item: the object loop
// (layout/PerPageObjects.cpp) starts every page item with these empty, by one
// assignment, so nothing of an item reaches the next. ReadRecords holds them
// as a base, so the readers name them as members of the reader.
struct PageItemLists {
    QList<int> groupMemberIds;                       // members of a group
    QList<int> placedGraphicIds;                     // the graphic held by the object being read
    QList<int> imageInBoxIds;                        // objects placed inside the object being read
    QList<TextFrameSize> textFrameSizes;             // frame size items of the frames read
    QList<image036Ecordinate> imageOffsets;          // image content offsets
    QList<image3316widthHeight> imageSizes;          // image content sizes
    QList<bookmarkname> bookmarkNames;               // the bookmarks of the document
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

class ReadRecords : public QObject, public PageItemLists
{
    Q_OBJECT
public:
    explicit ReadRecords(QObject *parent = nullptr);
    ~ReadRecords() override;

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
    QList<int> pageObjectIds;                        // page items of the page being read
    QList<RgbColor> colorList;                       // the colours just read
    QList<PageTypeInfo> tablePages;                  // table pages with their trailer keys
    QList<PageTypeInfo> dataPages;                   // data pages with their trailer keys (searched by key)
    QList<RecordIdInfo> recordIdTable;               // the record-id table
    QList<LayerInformation> currentLayers;           // the layer record just read
    QList<LayerInformation> allLayers;               // every layer read, each once
    QVector<BlockInfo> blockInfoTable;                 // every block-info entry
    QList<Coordinate> lastFrameBounds;               // bounds of the text frame just written
    QList<Coordinate> tocFrameBounds;                // bounds of the frame receiving the table of contents
    QList<Coordinate> graphicFrameBounds;            // bounds of the graphic frame being written
    QVector<BlockInfo> recordPieces;                   // every block info of the record id just looked up
    QList<tocproperty> tocStyles;                    // the table-of-contents styles
    QList<hyperlink> frameHyperlinks;                // hyperlinks whose source is a page item
    QList<hyperlink> textHyperlinks;                 // text hyperlinks and cross-references
    QList<pageproblockcord> pageCoordsForLeft;       // the page geometry just read
    QList<pageproblockcord> pageCoordsForTop;        // the same page geometry
    QList<pageproblockcord> spreadPageCoords;        // geometry of every page of the spread being read
    QList<media> mediaOptions;                       // options of placed movies and sounds
    QList<pageproblockcord> framingPageCoords;       // page geometry relative to the spread origin
    QList<spreadshortedcoordinate> spreadOrigin;     // one entry: the origin of the current spread
    StoryText::Written writtenStory;                 // the text of the story written last, for its positions
    QVector<StoryText::WrittenCell> writtenCells;    // the table cells of that story that received their text
    QList<unsigned int> innerChildIds;               // child ids of graphics inside frames
    QSet<quint32> imagesRead;                        // image records whose data a frame or cell asked for
    QSet<quint32> storiesWritten;                    // story records a frame's story was written from
    QSet<quint32> storiesNamedLost;                  // story records a note already names as lost
    QList<int> storyRecordIds;                       // record ids of stories (raw recovery)
    QList<int> imageRecordIds;                       // record ids of images (raw recovery)
    QList<textframeinfo> threadFrames;               // text frames that belong to threads
    QList<unsigned int> seenTextFrameRefs;           // text-frame reference ids met so far
    QList<double> pageLefts;                         // page lefts of the spread being read (scratch)
    QList<double> pageTops;                          // page tops of the spread being read (scratch)
    QList<TextFrameBaselineInfo> frameFirstBaselines; // first-baseline options of the frames read
    QList<TextFrameBaseLineGridInfo> frameBaselineGrids; // baseline-grid options of the frames read
    QList<PageTypeInfo> orderedTablePages;           // table pages in the order they are classified
    QList<double> gradientStopLocations;             // stop locations of the gradient just read
    QList<double> gradientStopMidpoints;             // stop midpoints of the gradient just read
    QList<unsigned int> spreadOrder;                 // spread ids in document order
    QList<LinkedFrame> textThreads;                  // text threads, each a chain of frame ids
    QList<unsigned int> layerOrder;                  // layer ids in document order
    QList<PageTypeInfo> idListPages;                 // id-list pages (collected, never read)
    pagesetup documentPageSetup;                     // the document's facing pages and page size (ReadPageSetup)

    // The file being read: the damaged document, or a block temp file swapped
    // in while btempFileOpen is set. Owned; whoever replaces it closes and
    // deletes the previous one first. Null until OpenFile.
    QIODevice *device = nullptr;
    bool opened = false; // the damaged document could be opened
    // What the run could not rebuild, rebuilt otherwise, or read from
    // elsewhere (records/RepairNote.h): which page or copy, and why. The
    // repair thread logs their sentences and asks whether any names a loss.
    RepairNotes repairNotes;
    // Records stored in pieces whose chain of pieces ended at a page or slot
    // that could not be read: each is named in repairNotes once.
    QSet<quint32> recordsReadShort;
    // Names record `id` in the repair notes (once) as read short: a piece
    // that continues it lies on a page that is missing or reads as zeros.
    void NoteRecordReadShort(quint32 id);
    // Takes back that note of record `id`, which another note names in full.
    void WithdrawRecordReadShort(quint32 id);
    // The names layers, styles, swatches, hyperlinks and master spreads are
    // rebuilt under (changes go to repairNotes).
    RebuiltNames rebuiltNames;
    // What the walks find that the rebuild acts on, told as it is found
    // (reader/Findings.h). The constructor points it at the rebuild's; a
    // reader run alone may point it elsewhere.
    Findings *found = nullptr;

private:
    std::unique_ptr<Findings> rebuildFindings; // the rebuild's, which found starts at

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
    // The document container: header and reading order (DocumentHeader.cpp), the
    // page index (PageIndex.cpp), block location and reading (BlockAccess.cpp).

    // Opens the damaged document read-only, checks its header and version,
    // makes and saves the target document, reads the page index stage by stage
    // and hands over to the layout driver (or to raw recovery in a raw run).
    // Reports through the run-state flags and MessagePrompt.
    void OpenFile(QString path);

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
    // (length is not used: the block header's length counts).
    void ReadInnerBlock(quint16 slot, quint16 length);
    // device at offset 4 of a block whose slot id did not match: joins a split
    // block in a block temp file, parses it, and comes back to the document.
    void ReadInnerBlockTempFileData(quint16 length);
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
    // The layout driver's entry point, called by OpenFile once the index holds a
    // master spread; the layout rebuild fills its body (src/layout/LayoutDriver.cpp).
    void ReadMasterPageBlockInfo();

    // ---- Script bridge (run/BridgeMethods.cpp) ----------------------------------------------
    // The script bridge (ScriptBridge.cpp): the one way a script reaches
    // InDesign. Each returns whether InDesign ran its script(s) without an error
    // the bridge could see; callers that only fire and forget may ignore it.
    // Writes the script to the script file, has InDesign run it ("do script"
    // through AppleScript, waiting up to 30 s) and deletes the file.
    bool CreateJSXFile(const QString &script);
    // Runs one AppleScript text (osascript -l AppleScript), waiting up to 30 s.
    bool RunScriptCommand(const QString &appleScript);
    // Has InDesign make the target document, without facing pages.
    bool CreateFile();
    // Deletes the extracted "*.jpg" files of the work folder and empties
    // InDesign's place gun; does nothing once a stop is requested.
    bool AbortPlaceGun();

    // ---- Reader: raw recovery ---------------------------------------------------------------
    // Raw recovery: salvages the text of the stories and the data of the images
    // of a document whose structure cannot be walked, each onto a page of its own
    // in the target document, then cleans up and exports the preview.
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
    void ReadStoryRecord(struct BlockWalk &walk);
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

    // Master block (MasterBlock.cpp): the block of a master spread or spread,
    // scanned byte by byte for the master's names, the spreads that use the
    // master and the spread's page list. Arguments as for ReadBlockOffset.
    void ReadMasterBlock(quint16 slot, quint16 length);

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

    // ---- Layout -----------------------------------------------------------------------------
    // Layout rebuild.
    void ReadSpreadData(quint32 spreadId);   // reads one spread's block and its pages
    bool ReadMasterPageData();               // master pages, then every spread not yet created; answers bIdPresent
    void ReadObjectData();                   // one page record whose block was just located
    void ReadTextFrameData();                // the per-page object loop
    void CreateTextFrame();                  // writes one text frame, rectangle or line
    // Puts a text frame that gets no story here (one further down a thread) on
    // its own bounds, the first frameBounds entry (layout/TextFrameWriter.cpp).
    void WriteFrameBoundsScript();
    // Reads the record of one page item or group member (recId; bIdPresent,
    // blockinfo, recordPieces and bImageData as its lookup left them) and walks
    // it; the input is the one in use on entry afterwards. False when there was
    // no record to walk: the id is not in the document, or its block or pieces
    // could not be located.
    bool ReadGroupFrameNumber();
    void CreateImage();                      // places the graphic just looked up
    void NoteImagesNotPlaced();              // names the images no rebuilt frame asked for
    void NoteStoriesNotRebuilt();            // names the stories no rebuilt frame was written from
    // Names one story no rebuilt frame holds: its text records, in order.
    void NoteStoryNotRebuilt(const QList<quint32> &records);
    void PageFraminginfo();                  // writes the pages of framingPageCoords from PageCunt on
    void CreateLayer();                      // writes the layer of the first currentLayers entry
    QString FrameColorLines();                        // fill, stroke and gradient lines of the item being written
    QString TransparencyBlock(const QString &item);   // "with(<item>.transparencySettings)..." from frameEffects
    // The animation settings of the last entry of animations, applied to the
    // frame just named TextFrameName (the object loop calls it once that frame
    // exists).
    void WriteAnimationScript(const animation &settings);
    quint32 ReadAudioMediaFileOption(quint32 size); // movie or sound options; answers the payload bytes left unread
    void PlaceMediaObject(QString path);     // places the movie or sound of the object being read
    int ReadAnimationInfo(int size);         // animation settings; answers the payload bytes left unread
    // The name of the motion preset in the preset record presetId, read through
    // the block layer (a split record joined in memory); empty when the record
    // cannot be read or holds no name. The dispatcher's own lookup state
    // (blockinfo, recordPieces, bIdPresent, bImageData) and the input are left
    // as they were.
    QString ReadAnimationPresetBlock(quint32 presetId);
    // The name that follows the PresetNameMarker in a preset record's content.
    static QString AnimationPresetName(const QByteArray &content);

    // The document's own page setup (PageSetup.cpp): facing pages and page size
    // from the document-preferences record into documentPageSetup; nothing
    // known when the record or its page-setup entry cannot be read.
    void ReadPageSetup();
    // The content of a record as stored: its block (a split block joined; a
    // block of another slot id reads nothing), its whole-page block, or its
    // pieces joined; empty when it has none that can be found. The input is
    // what it was afterwards, at the position it had.
    QByteArray ReadRecordContent(quint32 id);

    // The spread walk (SpreadWalk.cpp): a page record stored in several pieces,
    // joined into a temp file and read from there; the document is the input
    // again afterwards.
    void readJoinedPageRecord();
    // A spread taken from a list (a master's users, or the spreads no master
    // lists): the per-spread state is cleared and the spread read, unless it was
    // started already.
    void ReadListedSpread(quint32 spreadId);

    // Records the document keeps once (DocumentRecords.cpp).
    // The document-preferences record (ScreenModeId): page setup, screen mode,
    // bleed and slug, hidden frame edges; nothing read when it cannot be found.
    documentpreferences ReadDocumentPreferences();

    // The passes of the layout driver that run once every spread exists
    // (LayoutPasses.cpp), in the driver's order. Each is called only when its
    // list holds something and no stop is requested; the driver clears the
    // lists they consume.
    void WriteTextThreads();          // links the frames of every text thread
    void WriteTableOfContents();      // one table-of-contents script per style of tocStyles
    void settleMasterNames(int m);   // the names master spread m (Mpage) is made with
    void WriteAppliedMasters();       // applied-master names and scripts, then the reframing of every document page
    void ReadSpreadSequence();        // fills spreadOrder and layerOrder from the document root record
    void WriteSpreadOrder();          // moves the created spreads into document order
    void WriteLayerOrder();           // reorders, hides and locks the layers
    void WriteDocumentPreferences();  // reads the record of ScreenModeId: screen mode, bleed and slug
    void WriteFrameEdges();           // hides the frame edges

    // The object loop (PerPageObjects.cpp): the item and member steps, the
    // referenced records of a member, its graphic, and a blank frame.
    void readPageItemMember(int index, bool &framePending);
    void readReferencedRecords(bool &framePending);
    void readPlacedGraphic();
    void makeBlankFrame();
    // The words the notes of the object loop name the spread being read with:
    // "spread 3" or "master spread 1".
    QString spreadInNotes() const;
    // The single-block read of an object record: its slot on the data page the
    // lookup found, or a whole-page block from its page start.
    bool readSingleBlockObjectRecord(); // false when the block could not be located
    // A record in several pieces, joined and walked; the document is the input
    // again afterwards, at the position it had before the join.
    bool readJoinedObjectRecord(); // false when the pieces could not be joined

    // ---- Formatting -------------------------------------------------------------------------
    // Formatting, styles and colours.
    void ReadColorValue(qint32 colorId);             // refills colorList with the colour or swatch of that record (reader/ColourRecords.cpp)
    void ReadFormatingBlock(qint32 length, qint16 count); // decodes an attribute list into ParaFormating
    QString ReadColorInfo();                         // "colors.add({space:" tail from ParaFormating.currentColor
    void CreateStyle();                              // writes the style held in ParaFormating
    QString ReadTOCStyleInfo(int styleId);           // name of a paragraph or character style; empty when unread
    QString ReadFontNameAndLanguage(qint32 recordId); // name held by a font-family or language record
    QString ReadAndCreateBasedOnStyle(qint32 styleId); // name under which a run applies the style
    qint32 ReadParagraphFormatingInfo(quint32 offset, quint32 payloadLength); // paragraph runs of a story
    quint32 ReadCharacterFormating(quint32 offset, quint32 payloadLength);    // character runs of a story
    // Reads the run lists of every story record of the document, creating the
    // styles they name, without rebuilding any story (FormattingRuns.cpp). A
    // repair reaches the run lists through the story reader instead.
    void ReadStoryRunLists();
    // The styles created in this run, by kind and record id: the name a run
    // applies and the parent's name. A style named by many runs is read and
    // written once (StyleRecords.cpp).
    struct CreatedStyle {
        QString applied;
        QString parent;
    };
    QHash<quint64, CreatedStyle> createdStyles;

    // ---- Stories ----------------------------------------------------------------------------
    // Stories.
    void ReadTextBlock(quint32 size);  // reads the story whose sub-records start at the device position
    void WriteText();                  // writes the story just read into its frame
    void ReadFootNoteInfo(int optionsId); // reads the footnote options record into footnoteOptionList
    // The text of byteCount bytes of text runs at the device position, one
    // character per stored character (reader/TextRuns.h, anchors as spaces); the
    // device ends after the last run read.
    QString ReadTextPart(quint32 byteCount);
    // A story record met while another story is being read (inside the record of
    // an anchored frame, or an object a frame reference names): read without
    // touching the outer story's state, and not written into the outer frame.
    void ReadNestedTextBlock(quint32 size);
    // The story just read goes to its frame (or, without one, is left to the
    // notes of stories no frame holds); what of it could not be read is named,
    // and the records of its chains count as written with it. False when it
    // was not written.
    bool WriteStoryRead(quint32 storyRecord, quint32 looked);
    // A story whose first text record `id` cannot be read: the rest of its
    // text, from the records that follow it in its list, is read and written,
    // with the lost record's characters named. False when nothing of the rest
    // could be read (the story is then lost as a whole). The first record of
    // a story's anchored objects or text lengths: the rest of that chain is
    // read for the story, and the lost record named with its text (true when
    // its chain is known).
    bool ReadStoryFromLostRecord(quint32 id);
    // Returns the state of the story being read to the start of a story: the
    // next text record finds no text lengths, no text, no runs and no anchored
    // objects of an earlier story. The writer calls it when a story is written;
    // the object loop calls it for every page item.
    void ResetStoryRunState();
    // The sections of the story writer after the character runs, in order: the
    // frame's properties and its hyperlinks, then the anchored objects (notes,
    // footnotes, anchored frames, bookmarks, tables), each a walk of its own
    // over anchoredObjects.
    void WriteFrameProperties();
    // storyLength: the characters the story's contents hold (-1: not known).
    // The walk maps stored positions through writtenStory when it holds the
    // story (storedLength() > 0).
    void WriteAnchoredObjects(qint64 storyLength = -1);
    // What the anchored-object walk of one story has done so far; it starts
    // afresh for every story. A branch that inserts characters into the story
    // (a footnote or note reference, an anchored frame, a table) adds them to
    // insertedChars, so later objects land at their stored place:
    // storyPosition() is where an object's anchor now is.
    struct AnchoredWalkState {
        int notes = 0;        // notes written
        int images = 0;       // anchored images placed (index into their geometry)
        int media = 0;        // anchored movies and sounds placed
        int frames = 0;       // anchored frames met: the n-th takes entry n of the inner geometry
        qint16 tables = 0;    // tables written (forms the table names)
        int tableImages = 0;  // images placed into table cells
        int insertedChars = 0;
        qint64 storyLength = -1; // the characters of the story's contents; -1: not known
        // The story's stored text, to map stored positions (none: as stored).
        const StoryText::Written *story = nullptr;
        // Where the objects' own texts (notes, footnotes, cells) begin in the
        // story's stored characters: right after the main text (-1: not known).
        qint64 textsStart = -1;
        // The tables written so far, by the id of their anchored object: where
        // a table anchored in one of their cells goes.
        struct WrittenTable {
            QString address;  // the script expression of the table
            QString absolute; // the same, reached from its spread (for scripts that bind no frame)
            qint64 cells = 0; // its cells once merged
        };
        QHash<quint32, WrittenTable> writtenTables;
        // Where the tables' cell texts lie in the story's stored characters, and
        // where its images are anchored: made once per story, when a table first
        // needs them (tables/TableWriter.cpp).
        struct CellText {
            qint64 start = 0;
            qint64 length = 0;
            int object = -1; // index in anchoredObjects
            int cell = -1;   // index in the object's cells
        };
        bool cellTextsKnown = false;
        QVector<CellText> cellTexts;           // in stored order
        QHash<quint32, int> firstCellText;     // a table object's first entry in cellTexts
        QVector<qint64> imageAnchors;          // ascending
        QVector<qint64> frameAnchors;          // of text frames and shapes, ascending
        // Characters a cell's text gained before its anchors (an image placed at
        // its start), by (index in anchoredObjects, index in the object's cells).
        QHash<QPair<int, int>, int> cellInserted;
        int storyPosition(const objectapplypos &object) const
        {
            const qint64 stored = object.textPosition;
            return int((story && stored <= story->storedLength() ? story->at(stored) : stored) + insertedChars);
        }
    };
    // The walk's branches, each in a file of its own: an image, movie or sound
    // anchored in the text; a bookmark; a table.
    void WriteAnchoredFrame(const objectapplypos &object, AnchoredWalkState &walk);
    void placeAnchoredFrame(const objectapplypos &object, AnchoredWalkState &walk); // WriteAnchoredFrame's placing
    void WriteTextBookmark(const objectapplypos &object, AnchoredWalkState &walk);
    void WriteTextTable(const objectapplypos &object, AnchoredWalkState &walk);
    // Where an object anchored in the text of a table cell goes: the cell of a
    // table rebuilt before it in this story, and its place in the cell's text as
    // written (the cell's own anchors counted). inCell is false for an object of
    // the main text, or of a note's or footnote's text; lost says why an object
    // in a cell has no place.
    struct CellPlace {
        bool inCell = false;
        QString holder;   // the cell, as a table script addresses it
        QString absolute; // the cell, reached from its spread
        qint64 position = 0;
        QString lost;
        QPair<int, int> cell; // the key of walk.cellInserted
    };
    CellPlace PlaceInCell(const objectapplypos &object, AnchoredWalkState &walk);
    // A text frame or a shape anchored in the text (AnchoredTextFrames.cpp):
    // the frame at its anchor, sized, and its story written into it.
    // An anchored group comes back as its members side by side at its anchor.
    void WriteAnchoredTextFrame(const objectapplypos &object, AnchoredWalkState &walk);
    // One frame or shape; `after` items of the same anchor came before it.
    // False when it was not made.
    bool writeAnchoredFrameItem(const objectapplypos &object, AnchoredWalkState &walk, const CellPlace &cell,
                                int after);
    // A frame anchored in the text of a note or a footnote, or a movie or
    // sound in a table cell's text (stories/ObjectTextFrames.cpp): not
    // rebuilt, and named once with where it was and what it held.
    void NoteObjectTextFrame(const objectapplypos &object, const AnchoredWalkState &walk);
    // The text of an anchored frame's story, when it is worth naming ("":
    // none, or too little).
    QString AnchoredStoryWords(quint32 story);
    // The story of an anchored text frame: the one its record names, else
    // the one that names it (0: none).
    quint32 AnchoredFrameStory(quint32 textFrameId, quint32 namedStory);
    // Names in the repair notes an anchored frame not rebuilt, and why, with the
    // first words of its story; with onlyWithText, only when the story holds text.
    void NoteAnchoredFrameNotRebuilt(const objectapplypos &object, quint32 story, const QString &why,
                                     bool onlyWithText = false);
    // The class of record `id` in the record-id table (0: not listed).
    quint32 RecordClass(quint32 id);
    // Whether the record-id table lists record `id` at all (a table page
    // that could not be read leaves its records unlisted).
    bool RecordListed(quint32 id);
    // Fills storyOfFrame from every story record and story frame list of the
    // document, once per run.
    void MakeAnchoredLookups();
    // The first of `ids` that a story names as its frame (0: none).
    quint32 StoryFrameAmong(const QList<unsigned int> &ids);
    // Reads and writes a story kept as a story object: the object, then each
    // record it names and each one those name, once, in the order met (as the
    // page walk reads a frame's story), until its text record has written it.
    void ReadListedStory(quint32 storyObject);
    bool anchoredLookupsMade = false;
    QHash<quint32, quint32> recordClasses; // record id -> class, from the record-id table
    QHash<quint32, quint32> storyOfFrame;  // text frame record -> the story record (or story object) that names it
    // The stories being written, outermost first: a story is never written
    // inside itself.
    QList<quint32> storiesUnderWay;
    // The anchored frames whose stories are being written, one inside the
    // other: frames anchored in frames are followed this deep only.
    int anchoredFramesUnderWay = 0;

    // ---- Tables -----------------------------------------------------------------------------
    // Tables.
    void ReadTableInfo(qint32 tableId);       // reads one table into tableinfo and appends it to tableList
    bool TableRead(quint32 tableId) const;   // tableList holds the table of record tableId
    void ReadTableFormating(quint32 length);   // decodes length bytes of cell formatting at the device position into tableinfo
    void table_cell(quint32 cellFormattingId); // locates the cell-formatting object and has it read

    // ---- Links ------------------------------------------------------------------------------
    // Links and bookmarks.
    void ReadFrameHyperLink(int hyperlinkId);        // the hyperlink of the frame being read, into frameHyperlinks
    quint32 ReadHyperLinkCrossRefInfo(quint32 size); // text hyperlinks and cross-references of a payload
    void CreateFrameHyperlink();                     // writes every frameHyperlinks entry for the frame just made
    void CreateHyperlink();                          // writes the text hyperlinks of textHyperlinks
    // A hyperlink to a page of this document goes to the page at the place
    // its label names (PageDestinations, by sectionStarts); its script is
    // kept until every page exists and the spreads stand in the document's
    // order, and then written by WritePageHyperlinks. PlaceDestinationPage
    // sets that place (false, with a note naming the hyperlink and `where`
    // it is, when the label names no place); SendHyperlink writes a built
    // script or keeps it. Neither reads the document: they run while the
    // records of a frame or a story are being read.
    bool PlaceDestinationPage(hyperlink &h, const QString &where);
    void SendHyperlink(const hyperlink &h, const QString &script);
    void WritePageHyperlinks();
    QList<quint32> sectionStarts;                    // the first page number of each section, read before any page
    QStringList pageHyperlinkScripts;                // hyperlinks to a page, until every page exists
    void ReadBookMarkName();                         // the bookmark list's names, into bookmarkNames
    void ReadBookMarkInfo(int bookmarkId);           // locates the bookmark list and has it read
    // The bookmark records a bookmark has been made for in this run: the
    // document's list is read again for every page object, and each of its
    // bookmarks is made once.
    QList<quint32> bookmarksWritten;
};
