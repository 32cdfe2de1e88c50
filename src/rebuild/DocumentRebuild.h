#pragma once
// The rebuilding half of one repair run: every writer of the rebuilding
// scripts, and the readers of the rebuild subsystems, is a method of this
// class, declared below in sections by subsystem and defined in the folder of
// the subsystem that owns it (formatting, layout, stories, tables, links,
// rebuild). It stands on the reader (reader/DocumentReader.h) and adds the
// members only the rebuild uses. The run (run/ReadRecords.h) derives from it.
//
// It stands on the rebuild floor and includes nothing above it.
#include "links/LinkDestinationKeys.h"
#include "reader/DocumentReader.h"
#include "reader/StoryText.h"
#include "records/ReaderState.h"
#include "records/RebuiltNames.h"
#include "records/Records.h"
#include "records/RunState.h"
#include "records/WorkObjects.h"
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

struct UnplacedStoryRead;

class DocumentRebuild : public DocumentReader
{
public:
    explicit DocumentRebuild(QObject *parent = nullptr) : DocumentReader(parent) {}

    QList<Coordinate> graphicFrameBounds;            // bounds of the graphic frame being written
    QList<hyperlink> frameHyperlinks;                // hyperlinks whose source is a page item
    QList<hyperlink> textHyperlinks;                 // text hyperlinks and cross-references
    // The text hyperlinks of stories read with no frame to hold them, named
    // once the layout is done: a story read again into a frame that stands
    // (its thread's other frames, the frames left empty) makes them then.
    QList<QList<hyperlink>> linksOfUnframedStories;  // a list a story read
    QSet<QString> linksReadIntoAFrame;               // keys of the text hyperlinks a framed story took
    StoryText::Written writtenStory;                 // the text of the story written last, for its positions
    QVector<StoryText::WrittenCell> writtenCells;    // the table cells of that story that received their text
    // The frame being written, as writtenStory names the frame its text was
    // written into: a text hyperlink is made on the text written into its
    // own frame, never on the story written before it.
    QString FrameBeingWritten() const
    {
        return QStringLiteral("%1 %2 %3").arg(bForMasterPage ? QStringLiteral("master") : QStringLiteral("spread"))
            .arg(bForMasterPage ? Mp : Sp)
            .arg(TextFrameName);
    }
    QHash<quint32, QString> writtenTableAddresses;   // per table object rebuilt in the run, its script expression
    QSet<quint32> tablesTaken;                       // table records the table writer took, to rebuild or to name
    // A story whose text holds table characters no table was given while its
    // text lengths were lost: its tables' cells' texts stay in its text.
    struct StoryOfUntoldTables {
        quint32 record = 0;
        QString frame;
        qint64 tableCharacters = 0;
    };
    QList<StoryOfUntoldTables> storiesOfUntoldTables;
    QSet<quint32> storiesWritten;                    // story records a frame's story was written from
    QSet<quint32> storiesNamedLost;                  // story records a note already names as lost
    qint32 mostFramesNamed = 0;                      // the highest TextFrameCounter before a reset to 0
    QSet<quint32> storyRefsPlaced;                   // records a frame's walk followed to a story it wrote
    // A story none of whose main text could be read, where its frame stands:
    // the texts read of the objects anchored in it (its tables' cells, its
    // notes and footnotes), a paragraph each in the order they are stored,
    // kept until every read of the story is done. A later read may still
    // give the frame its story (from its story object, its thread); where the
    // frame stands empty after them all, they are its text
    // (WriteObjectTextsOfEmptyFrames), never dropped.
    struct ObjectTextsOfEmptyFrame {
        // The texts of one object: a note's or footnote's (`table` 0), or
        // those of a table's cells, each with the cell's number, and the
        // table's grid where it was read whole and unmerged (else 0 x 0:
        // its texts go in as paragraphs).
        struct Piece {
            quint32 table = 0;
            quint32 rows = 0, columns = 0;
            QVector<QPair<qint64, QString>> cells;
            QStringList texts; // the texts, a paragraph each
        };
        textframeinfo frame;       // the frame left empty, by its name
        QSet<quint32> records;     // the story's records that were followed
        QList<Piece> pieces;       // in the order they are stored
        qint64 characters = 0;     // of their texts
    };
    QList<ObjectTextsOfEmptyFrame> objectTextsOfEmptyFrames;
    void WriteObjectTextsOfEmptyFrames();
    // A text frame made larger than its stored bounds, for the story it is to
    // hold, until a script puts it on them: where it stands, its name and
    // those bounds. Kept by its place ("m|<index>|<name>"), in the order made.
    struct EnlargedFrame {
        bool onMaster = false;
        qint64 sp = 0, mp = 0;
        QString name;
        block2B16coordinate bounds;
    };
    QHash<QString, int> enlargedAt;                  // a frame's place -> its entry in enlargedFrames
    QVector<EnlargedFrame> enlargedFrames;           // entries whose name is empty are back on their bounds
    QList<textframeinfo> frameStoryRefs;             // a text frame, with its story record, as the walk meets that record
    QSet<quint32> referencesNamedLost;               // ids a page item's note named as not found or not read
    // The page items whose own records name each group as theirs, read the
    // first time a group's record cannot be found (membersNamingGroup).
    QHash<quint32, QList<quint32>> membersByGroup;
    // The page items a text frame's record names as its path, read with them.
    QSet<quint32> pathsOfTextFrames;
    bool membersByGroupRead = false;
    // The page-list entry whose block is being read (readPageList): a list of
    // page items that lost part of itself gives way, for what it lost, to the
    // items whose own records name it as their list (ReadObjectData).
    quint32 pageListEntry = 0;
    // The items the last such list gave back from their own records.
    QList<quint32> itemsFromNaming;
    // Every page item the walks of the spreads and masters have read: an item
    // found by what its own record names is read only where no list led to it.
    QSet<quint32> pageItemsWalked;
    bool readingIntoStandingFrame = false;           // a story is read again into a frame already rebuilt
    // How many pages the spread scripts have made so far.
    int rebuiltPageCount = 0;
    // The page records of the document spreads made: the spread's record and
    // the page's place in it, by page record; the pages each spread was
    // made with, by its record; and, once the spreads stand in the
    // document's order, each page record's place in the rebuilt document
    // (0 its first page).
    QHash<quint32, QPair<quint32, int>> rebuiltPageRecords;
    QHash<quint32, int> rebuiltSpreadPageCounts;
    QHash<quint32, int> rebuiltPagePlaces;
    QList<unsigned int> spreadOrder;                 // spread ids in document order
    QList<unsigned int> layerOrder;                  // layer ids in document order

public:
    // The members below are called directly, never through a string-based
    // connection: none is a slot.

    // The records the dispatcher hands on (reader/TaggedRecordDispatcher.cpp):
    // the story reader.
    void ReadStoryRecord(struct BlockWalk &walk);

    // The script bridge's calls (rebuild/BridgeMethods.cpp), which only the
    // rebuild and the run make. The script bridge (ScriptBridge.cpp) is the
    // one way a script reaches InDesign. Each returns whether InDesign ran its
    // script(s) without an error the bridge could see; callers that only fire
    // and forget may ignore it.
    // Writes the script to the script file, has InDesign run it ("do script"
    // through AppleScript, waiting up to 30 s) and deletes the file.
    bool CreateJSXFile(const QString &script);
    // Runs the script `scriptFor` makes for an answer file of the work folder
    // named `fileName` (it is given the file's path as InDesign names it) and
    // gives back the lines InDesign wrote there, at most `count` of 512
    // bytes' worth; none where it wrote nothing. The file is removed.
    QList<QByteArray> AnswersOf(const QString &fileName, const std::function<QString(const QString &)> &scriptFor,
                                int count);
    // Has InDesign make the target document, without facing pages.
    bool CreateFile();
    // Runs one AppleScript text (osascript -l AppleScript), waiting up to 30 s.
    bool RunScriptCommand(const QString &appleScript);

    // The target document (rebuild/TargetDocument.cpp): made in InDesign and
    // saved at once in the work folder under "Repaired_" + the document's
    // file name (Repairfilename, RepairedFilePath), before either walk
    // writes into it.
    void MakeTargetDocument();

    // Raw recovery's pages (rebuild/RawRecoveryPages.cpp), written as the
    // salvage walk (DocumentReader::RawRecovery) tells what it salvaged.
    void WriteSalvagedStoryPage(const QString &text);         // the story's text on a page of its own
    void WriteSalvagedImagePage(const QString &inDesignPath); // the image placed and embedded on a page of its own
    // Nothing salvaged: under InDesign CC the target document is closed
    // without saving and its saved copy removed.
    void GiveUpRawTarget();
    // Removes the empty frames and pages and exports the preview.
    void FinishRawTarget();
    // Deletes the extracted "*.jpg" files of the work folder and empties
    // InDesign's place gun; does nothing once a stop is requested.
    bool AbortPlaceGun();

    // ---- Layout -----------------------------------------------------------------------------
    // Layout rebuild.
    // The layout driver (layout/LayoutDriver.cpp), which the run starts once
    // the page index holds a master spread (run/RunSequence.cpp).
    void ReadMasterPageBlockInfo();
    void ReadSpreadData(quint32 spreadId);   // reads one spread's block and its pages
    bool ReadMasterPageData();               // master pages, then every spread not yet created; answers bIdPresent
    void ReadObjectData();                   // one page record whose block was just located
    void ReadTextFrameData();                // the per-page object loop
    void CreateTextFrame();                  // writes one text frame, rectangle or line
    // Puts a text frame that gets no story here (one further down a thread) on
    // its own bounds, the first frameBounds entry (layout/TextFrameWriter.cpp).
    void WriteFrameBoundsScript();
    // The frame on master spread `mp` (onMaster) or spread `sp` named `name`
    // stands on its stored bounds now: it is no longer one to put back.
    void frameOnItsBounds(bool onMaster, qint64 sp, qint64 mp, const QString &name);
    // Every text frame still larger than its stored bounds (its story was
    // never written into it, or nothing put its bounds back) is put on them
    // (layout/TextFrameWriter.cpp), once every story pass is done.
    void PutEnlargedFramesOnTheirBounds();
    // Reads the record of one page item or group member (recId; bIdPresent,
    // blockinfo, recordPieces and bImageData as its lookup left them) and walks
    // it; the input is the one in use on entry afterwards. False when there was
    // no record to walk: the id is not in the document, or its block or pieces
    // could not be located.
    // `zerosAreLost`: a page item's or member's record whose whole-page
    // block reads as zeros is lost (a story's records are read, and their
    // zeros told, by the story's own paths).
    bool ReadGroupFrameNumber(bool zerosAreLost = false);
    void CreateImage();                      // places the graphic just looked up
    void NoteImagesNotPlaced();              // names the images no rebuilt frame asked for
    void NotePageItemsNotReached();          // names the page items no walk reached whose records are lost
    // An image placed with bytes its record could not give (zeros in their
    // place) is named as damaged, in its frame; once every page stands in
    // the document's order, each such note names its frame's page
    // (PlaceImageNotes, asking InDesign).
    struct DamagedImage {
        QString frame; // the frame it is placed in
        QString note;  // the note as made
        QString named; // the words of the note that name where the frame is
    };
    QList<DamagedImage> damagedImages;
    void PlaceImageNotes();
    void NoteStoriesNotRebuilt();            // names the stories no rebuilt frame was written from
    void NoteTablesNotRebuilt();             // names the table records no table writer took and no note names
    void NoteLinksOfUnframedStories();       // names the text hyperlinks no framed story took
    // Names, each by its name and where it goes, the hyperlinks and
    // cross-references of the document whose source no reader reached (no
    // story's table of sources or page item that was read names it), with
    // why: the table that lists it belongs to a story whose records that
    // name the table were lost, or the table itself could not be read
    // (links/TextHyperlinks.cpp). Once, at the end.
    void NoteHyperlinksNotReached();
    QSet<quint32> hyperlinkSourcesRead;      // hyperlink source records a reader took
    // Names one story no rebuilt frame holds: its text records, in order.
    void NoteStoryNotRebuilt(const QList<quint32> &records);
    // The text of those records as far as it can be read, with the notes on
    // what of them is lost (UnplacedContent.cpp).
    UnplacedStoryRead ReadUnplacedStory(const QList<quint32> &records);
    void PageFraminginfo();                  // writes the pages of framingPageCoords from PageCunt on
    void CreateLayer();                      // writes the layer of the first currentLayers entry
    // The layer a new frame goes on, by the name the target document holds
    // it under: the layer its item stands on (ActiveLayerName, else the
    // layer record just read) when the target holds it, else one the target
    // holds, and why the frame is not on its own (empty when it is).
    struct LayerChoice {
        QString layer;
        QString movedBecause;
        quint32 record = 0; // the layer record that could not be read (0: none)
    };
    LayerChoice NewFrameLayer() const;
    // The frame `frame` (as the notes name it) was made on the layer chosen:
    // a note names it when that is not its own layer, and the target's own
    // "Layer 1" is not removed while it holds a frame.
    void FrameMadeOn(const LayerChoice &layer, const QString &frame);
    // The layers of the target document as the rebuild made them: those
    // made under a name of the document's own, in the order made; whether
    // the target's own "Layer 1" was asked to go, and how many frames the
    // rebuild made on it before (which keep it).
    QStringList layersMade;
    bool defaultLayerRemovalAsked = false;
    int framesOnDefaultLayer = 0;
    // The frames put on another layer than the one they stood on, by why:
    // the note made for them and their names, so one note names them all.
    struct FramesMoved {
        QString note;
        QStringList frames;
    };
    QHash<QString, FramesMoved> framesMovedFromLayer;
    QString FrameColorLines();                        // fill, stroke and gradient lines of the item being written
    QString TransparencyBlock(const QString &item);   // "with(<item>.transparencySettings)..." from frameEffects
    // The animation settings of the last entry of animations, applied to the
    // frame just named TextFrameName (the object loop calls it once that frame
    // exists).
    void WriteAnimationScript(const animation &settings);
    quint32 ReadAudioMediaFileOption(quint32 size); // movie or sound options; answers the payload bytes left unread
    bool PlaceMediaObject(QString path);     // places the movie or sound of the object being read; whether InDesign took it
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
    // The entries of a spread's or master spread's page list (spreadPageIds),
    // each read whole (a record in several pieces joined): those not found
    // and those whose block reads as zeros, by their place in the list.
    struct PageListRead {
        QStringList lostPages;
        QStringList zeroedPages;
    };
    PageListRead readPageList(bool master);
    // Names what readPageList met of the spread named `spread` (its record
    // `record`, `listedPages` entries); the entries not found only when
    // `noteLostEntries` (a spread lost whole has a note of its own).
    void notePageListLost(const QString &spread, quint32 record, int listedPages, const PageListRead &read,
                          bool noteLostEntries);
    // Names a list of page items whose first piece (`lostBytes` of its
    // `pieces`) is lost, and the items the rest of it listed that were read.
    void noteListStartLost(quint32 record, int pieces, qint64 lostBytes, const QList<quint32> &standing,
                           const QList<quint32> &named);
    // Whether the list of page items `list`, just read, lost part of itself:
    // a piece of it lost or read as zeros, or ids of it read as zeros.
    bool itemListLostPart(quint32 list);
    // The page items whose own records name `list` as their list that neither
    // the list as read nor any walk before led to.
    QList<quint32> itemsOnlyNamingList(quint32 list);
    // Names the items a list of page items that lost part of itself gave back
    // from their own records.
    void noteItemsFromNaming(quint32 list, const QList<quint32> &named);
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
    void ReadThreadsWithoutHead();    // a thread whose first frame is lost: its story into its first rebuilt frame
    void ReadStoriesIntoEmptyFrames(); // a story read but not written whose frames stand: into the first of them
    // Reads the records `ids` into the rebuilt frame `frame`, as if its own
    // record were being read (the state of the page item read last comes
    // back afterwards); true when a story was written into it.
    bool readIntoStandingFrame(const textframeinfo &frame, const QList<qint32> &ids);
    void WriteTextThreads();          // links the frames of every text thread
    void WriteTableOfContents();      // one table-of-contents script per style of tocStyles
    void settleMasterNames(int m);   // the names master spread m (Mpage) is made with
    void noteMasterNotRebuilt(quint32 record); // names a master spread whose block cannot be read
    void WriteAppliedMasters();       // applied-master names and scripts, then the reframing of every document page
    void ReadSpreadSequence();        // fills spreadOrder and layerOrder from the document root record
    // Without the root record's order of the spreads: spreadOrder from the
    // spreads' places on the pasteboard (spreadPlaces), with a note.
    void OrderSpreadsByPlace();
    void WriteSpreadOrder();          // moves the created spreads into document order
    void WriteLayerOrder();           // reorders, hides and locks the layers
    void WriteDocumentPreferences();  // reads the record of ScreenModeId: screen mode, bleed and slug
    void WriteFrameEdges();           // hides the frame edges

    // The object loop (PerPageObjects.cpp): the item and member steps, the
    // referenced records of a member, its graphic, and a blank frame.
    void readPageItemMember(int index, bool &framePending);
    // The page items whose own records name `group` as the group they belong
    // to (their child-ids attribute: spread, parent, count), in id order.
    QList<quint32> membersNamingGroup(quint32 group);
    // A spread's page-list entry the block table no longer places that is a
    // list of page items: the items whose own records name it as their list
    // are read in its place, said in one note (true); false when none does.
    bool readLostItemList(quint32 id, bool master);
    // A group whose record cannot be found: its members, as their own
    // records name it, to be read in its place; the note on the group says
    // so (or that it is left out, when none names it and `noteWhenNone`).
    QList<quint32> membersOfLostGroup(quint32 group, bool found, const QString &what, bool noteWhenNone = true);
    void readReferencedRecords(bool &framePending);
    // The records storyIdLists names, and those their blocks append, read
    // into the frame TextFrameName names (one is made first when pathBounds
    // holds the item's bounds and framePending is set); the notes of damaged
    // references name `owner`.
    void readReferenceLists(bool &framePending, quint32 owner);
    void readPlacedGraphic();
    // `textFrame`: an empty text frame, not a graphic frame.
    void makeBlankFrame(bool textFrame = false);
    // A page item read with a piece of its record lost, what was read naming
    // neither story nor graphic: whether the record table tells it was a
    // text frame (its class, or a text frame's record naming it as its path).
    bool lostTextFrame(quint32 item);
    // The words the notes of the object loop name the spread being read with:
    // "spread 3" or "master spread 1".
    QString spreadInNotes() const;
    // A spread script was written for spread Sp with this many pages: its
    // pages in the rebuilt document, and which page records they stand for
    // (the spread's page list, spreadPageRecords).
    void CountRebuiltSpread(int pageCount);
    // Once the spreads stand in the document's order: the place of each page
    // record's page in the rebuilt document (rebuiltPagePlaces).
    void PlaceRebuiltPages();
    // The single-block read of an object record: its slot on the data page the
    // lookup found, or a whole-page block from its page start.
    bool readSingleBlockObjectRecord(bool zerosAreLost); // false when the block could not be located
    // A record in several pieces, joined and walked; the document is the input
    // again afterwards, at the position it had before the join.
    bool readJoinedObjectRecord(); // false when the pieces could not be joined

    // ---- Formatting -------------------------------------------------------------------------
    // Formatting, styles and colours.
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
    // The notes of what could not be read of a story name the frame and the
    // page where that text would have stood, which only the rebuilt document
    // knows (threads flow the text, the spreads move into their order): once
    // every page is made and in its place, InDesign is asked, and each note
    // names the frame that holds the character before its gap (or the
    // story's frame) and that frame's page, counted as the rebuilt document
    // numbers its pages. A note InDesign gives no answer for names the
    // story's frame alone.
    void PlaceStoryNotes();
    // Note `note`, whose words `named` name the story of the frame being
    // written ("the story in frame ..."), is told the page (or the overset
    // text) of the story's rebuilt character `character` by PlaceStoryNotes.
    void PlaceNoteAtCharacter(const QString &note, const QString &named, qint64 character);
    // Characters put into the story of the frame being written once its
    // text was written (`by` of them, before its rebuilt character `from`):
    // the notes waiting for the place of a character from `from` on move
    // with it.
    void MoveNotesAtCharacters(qint64 from, qint64 by);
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
    // storyPosition() is where an object's anchor now is. Texts kept in the
    // story after a table's paragraph once the table is made go into the
    // written text itself (StoryText::Written::insert): only the positions
    // after them move, and the story's length with them.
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
            // What names it in a note on a cell: its name, record and grid
            // (merged: the cells are numbered, not placed in rows).
            QString name;
            quint32 record = 0;
            qint64 rows = 0, columns = 0;
            bool merged = false;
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
        // The tables rebuilt or named lost, by the stored position of their
        // table character: a further anchor of the same table (where it goes
        // on in a later frame) adds nothing.
        QSet<qint64> tableCharacters;
        // Tables named (by the lengths of their cells' texts) for a further
        // anchor of another table, by the stored position of the anchor they
        // go to: the first anchor after it whose table was lost.
        QHash<quint32, objectapplypos> relocatedTables;
        // Texts the walk kept in the story's text once their table was made
        // (the texts of cells InDesign did not make): by the stored position
        // they go before, the units of each by the stored position it was
        // read at, so that texts kept at one place stand in stored order.
        QMap<qint64, QMap<qint64, qint64>> keptTexts;
        int storyPosition(const objectapplypos &object) const
        {
            const qint64 stored = object.textPosition;
            return int((story && stored <= story->storedLength() ? story->at(stored) : stored) + insertedChars);
        }
    };
    // The walk's branches, each in a file of its own: an image, movie or sound
    // anchored in the text; a bookmark; a table.
    void WriteAnchoredFrame(const objectapplypos &object, AnchoredWalkState &walk);
    // WriteAnchoredFrame's placing; true when the image went to the end of the
    // story's text, as the text that holds its anchor is not known.
    bool placeAnchoredFrame(const objectapplypos &object, AnchoredWalkState &walk);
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
        // The cell and its table in words, for a note on what the cell lost
        // ("cell 4 (row 2, column 1) of table T (record 100, 3 rows and 2
        // columns)"); empty when the cell is not known.
        QString named;
        QPair<int, int> cell; // the key of walk.cellInserted
        // Anchored in the text of a note, a footnote or a cell that is not
        // known: the frame goes at `position`, the end of the story's text,
        // where no placeholder stands for it.
        bool atStoryEnd = false;
    };
    CellPlace PlaceInCell(const objectapplypos &object, AnchoredWalkState &walk);
    // Keeps `texts` (the stored texts of cells of the table anchored at
    // `object`, which InDesign made without them, first read at stored
    // position `storedAt`) in the text that holds the table, once it is made:
    // paragraphs of the story's text right after the paragraph of its anchor
    // (in stored order among the texts kept there), or, for a table in a
    // cell (`place`), at the end of that cell's text. The places the walk
    // computes after them move on by their characters. Returns where they
    // are, in a note's words; empty when they were not kept (nothing to
    // show, or no place that can be told safely, or InDesign refused).
    QString KeepCellTextsAfterTable(const QStringList &texts, const objectapplypos &object, const CellPlace &place,
                                    qint64 storedAt, AnchoredWalkState &walk);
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
    // Where an object anchored in the text of a note, a footnote or a table
    // cell goes when which of them holds it is not known (their texts'
    // lengths could not be read): the end of the story's text as written so
    // far; -1 when its holder is known, or the end is not.
    qint64 UnknownHolderStoryEnd(const objectapplypos &object, const AnchoredWalkState &walk);
    // Names such an object rebuilt at the end of the story's text, at its
    // rebuilt character `character`: `how` says what came back ("as frame
    // ..."); the note names the page once the document is rebuilt.
    void NoteObjectTextFrameMoved(const objectapplypos &object, const QString &how, qint64 character);
    // The text of an anchored frame's story, when it is worth naming ("":
    // none, or too little).
    QString AnchoredStoryWords(quint32 story);
    // The story of an anchored text frame: the one its record names, else
    // the one that names it (0: none).
    quint32 AnchoredFrameStory(quint32 textFrameId, quint32 namedStory);
    // Names in the repair notes an anchored frame not rebuilt, and why, with the
    // first words of its story; with onlyWithText, only when the story holds text.
    // `inCell` names the table cell whose text held its anchor (CellPlace::named).
    void NoteAnchoredFrameNotRebuilt(const objectapplypos &object, quint32 story, const QString &why,
                                     bool onlyWithText = false, const QString &inCell = QString());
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
    // While the members of an anchored group are written, the members not
    // rebuilt that hold no words are gathered here rather than each named
    // on its own: the members share the group's anchor, so their notes
    // would read word for word alike. One note then names them together.
    struct GroupMemberNotRebuilt {
        bool textFrame = false;
        QString why;
        QString inCell;
    };
    QList<GroupMemberNotRebuilt> *groupMembersNotRebuilt = nullptr;
    // Names the gathered members of `group`: one note for each reason
    // shared by two or more, the note of its own for a reason one alone has.
    void NoteGroupMembersNotRebuilt(const objectapplypos &group, const QList<GroupMemberNotRebuilt> &members);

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
    // Sends a text hyperlink's script; a cross-reference to text is checked
    // for the anchor it goes to, with a note where it goes without one.
    // `covered` is its text as the notes quote it, `where` its frame.
    void SendCrossReference(const hyperlink &h, const QString &script, const QString &covered,
                            const QString &where);
    // A hyperlink to a page of this document goes to the page whose record
    // its destination names, at the place that page has in the rebuilt
    // document (rebuiltPagePlaces); only where that page was not rebuilt, or
    // its destination names none, to the place its label names
    // (PageDestinations, by sectionStarts): a label is as the document last
    // numbered its pages, which adding pages does not always renew. It is
    // kept until every page exists and the spreads stand in the document's
    // order (KeepPageHyperlink), and then placed and written by
    // WritePageHyperlinks. PlaceDestinationPage sets that place (false, with
    // a note naming the hyperlink and `where` it is, when neither names one);
    // SendHyperlink writes a built script or keeps it.
    // A cross-reference kept for the end that goes to an anchor of this
    // document by name gives that name and the note that tells, should no
    // anchor of that name have been made, that it lost its destination.
    bool PlaceDestinationPage(hyperlink &h, const QString &where);
    void SendHyperlink(const hyperlink &h, const QString &script, const QString &anchor = QString(),
                       const RepairNote &ifNoAnchor = RepairNote());
    void WritePageHyperlinks();
    // A hyperlink's script ran: the document it goes to and the URL
    // destination it made are told (LinkedDocumentUsed, urlDestinationsMade).
    void HyperlinkMade(const hyperlink &h);
    // The URL destinations of the document's table of links that no made
    // hyperlink made (one no link uses, one whose link was not made), each
    // made with its stored name and address as the Hyperlinks panel lists
    // them; one whose record cannot be read, or that holds no address, is
    // named (links/UrlDestinations.cpp). Once, at the end.
    void WriteUrlDestinations();
    // The same without the table of links: the records of the URL
    // destinations' class stand for its list.
    void WriteUrlDestinationsOfTheirClass();
    QSet<quint32> urlDestinationsMade; // the destination records made hyperlinks made
    QSet<QString> urlAddressesMade;    // the addresses of the URL destinations made hyperlinks made with no record
    // The name the URL destination of `h` is made under (urlDestinationName),
    // as WriteUrlDestinations names the same record, and whether a hyperlink
    // made it already (urlDestinationMade). A destination no record was
    // found for keeps the name InDesign gives it.
    void NameUrlDestination(hyperlink &h);
    // The names of the shared URL destinations of the table of links,
    // settled once before any hidden destination is named.
    void SettleSharedUrlDestinationNames();
    bool sharedUrlDestinationNamesSettled = false;
    // The document's table of where its links lead, read from its root
    // record the first time a hyperlink asks for it.
    const LinkDestinationKeys::Table &LinkDestinations();
    std::unique_ptr<LinkDestinationKeys::Table> linkDestinations;
    QList<quint32> sectionStarts;                    // the first page number of each section, read before any page
    struct EndHyperlink {
        QString script;
        QString anchor;      // the anchor it goes to by name (empty: none to check)
        RepairNote ifNoAnchor;
        // A hyperlink to a page of this document is built only then, once
        // its page's place is known: `link` placed and handed to `build`;
        // `where` names its frame in the note should the page have none.
        // A script built already keeps its hyperlink in `link` too (the
        // document it goes to).
        hyperlink link;
        std::function<QString(const hyperlink &)> build;
        QString where;
    };
    // Keeps a hyperlink to a page of this document for the end.
    void KeepPageHyperlink(const hyperlink &h, const QString &where,
                           std::function<QString(const hyperlink &)> build);
    QList<EndHyperlink> pageHyperlinkScripts;        // hyperlinks kept until every page and anchor exists
    // Every bookmark of the document into bookmarkNames, in the bookmark
    // panel's order (each before the ones nested in it), once per run.
    void ReadBookMarkName();
    // Read once for the whole run, so they are kept for the whole run: a page
    // item's lists start empty, these do not (a story's text anchor may ask
    // for them first, and every later anchor and the bookmarks made at the
    // end read the same list).
    QList<bookmarkname> bookmarkNames;                // the bookmarks of the document
    bool bookmarksRead = false;
    // Makes every bookmark of bookmarkNames, nested as stored, once every
    // story (and so every text anchor) is written and every page placed
    // (rebuiltPagePlaces): to its text anchor or its page; a bookmark whose
    // destination was not made goes to the first page and is named.
    void WriteBookmarks();
    // The path of another document a link or a bookmark goes to, from the
    // path stored: in its own form, or the file of its name beside the
    // document when the stored one names no file here
    // (links/LinkedDocumentPaths.cpp). Each stored path is looked up once.
    QString LinkedDocumentPath(const QString &stored);
    // A made link or bookmark goes to the document of `path` (as
    // LinkedDocumentPath gave it; "" for none): the log tells of that path.
    void LinkedDocumentUsed(const QString &path);
    // The log's notes on the paths a made link or bookmark goes to: the ones
    // pointed to a file beside the document, and the ones that name no file
    // here. A path read on the way to another destination (a web address,
    // a page of this document) is no link's, and is not told. Once, at the end.
    void NoteLinkedDocuments();
    struct LinkedDocument {
        QString path;        // the path written
        bool found = false;  // it names a file here
        bool beside = false; // the file of its name beside the document
        bool used = false;   // a made link or bookmark goes to it
        int order = 0;       // the order in which the stored paths were met
    };
    QHash<QString, LinkedDocument> linkedDocuments; // by the path stored
    // The pages of other documents the links read go to, by their
    // destination's record: a bookmark to the same record goes there too.
    struct ExternalPage {
        QString path;          // the document's path, as LinkedDocumentPath gives it
        quint32 pageIndex = 0; // the page, as the link names it (0: not known)
        QString label;         // the page's label as stored
    };
    QHash<quint32, ExternalPage> externalPages;
    // The destination a text anchor of a story marks: its name and whether
    // it is a paragraph's, into the anchor's object (kind 79164).
    void ReadTextAnchor(objectapplypos &object);
    // The names of the destinations the stories' anchors were made with in
    // this run: a cross-reference made at the end goes to one of them, or is
    // named as having lost its destination.
    QSet<QString> anchorsMade;
    // The text anchors the stories' anchors were made as in this run, by
    // the record of the anchor and of its destination: the name a bookmark
    // finds its destination by.
    QHash<quint32, QString> textAnchorsMade;
};
