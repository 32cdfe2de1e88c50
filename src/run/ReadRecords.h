#pragma once
// The document reader and script writer of one repair run. Every reader of the
// damaged document and every writer of the rebuilding scripts is a method of
// this one class; their declarations live in per-folder fragments included in
// the class body, their definitions in the folder of the subsystem that owns
// them. The object holds the member lists that the readers share and the
// current input device; the rest of the working state is process-wide
// (ReaderState.h, WorkObjects.h).
#include "records/ReaderState.h"
#include "records/RebuiltNames.h"
#include "records/Records.h"
#include "records/RunState.h"
#include "records/WorkObjects.h"
#include "stories/StoryText.h"
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class ReadRecords : public QObject
{
    Q_OBJECT
public:
    explicit ReadRecords(QObject *parent = nullptr);
    ~ReadRecords() override;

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
    QList<int> groupMemberIds;                       // members of a group
    QList<int> placedGraphicIds;                     // the graphic held by the object being read
    QList<int> imageInBoxIds;                        // objects placed inside the object being read
    QList<RgbColor> colorList;                       // the colours just read
    QList<PageTypeInfo> tablePages;                  // table pages with their trailer keys
    QList<PageTypeInfo> dataPages;                   // data pages with their trailer keys (searched by key)
    QList<RecordIdInfo> recordIdTable;               // the record-id table
    QList<LayerInformation> currentLayers;           // the layer record just read
    QList<LayerInformation> allLayers;               // every layer read, each once
    QList<BlockInfo> blockInfoTable;                 // every block-info entry
    QList<TextFrameSize> textFrameSizes;             // frame size items of the frames read
    QList<Coordinate> lastFrameBounds;               // bounds of the text frame just written
    QList<Coordinate> tocFrameBounds;                // bounds of the frame receiving the table of contents
    QList<Coordinate> graphicFrameBounds;            // bounds of the graphic frame being written
    QList<BlockInfo> recordPieces;                   // every block info of the record id just looked up
    QList<image036Ecordinate> imageOffsets;          // image content offsets
    QList<image3316widthHeight> imageSizes;          // image content sizes
    QList<bookmarkname> bookmarkNames;               // the bookmarks of the document
    QList<idStruct> storyIdLists;                    // per object, the record ids it refers to
    QList<objectapplypos> anchoredObjects;           // anchored objects of the story being read
    QList<tocproperty> tocStyles;                    // the table-of-contents styles
    QList<footnoteoptions> footnoteOptionList;       // the document's footnote options
    QList<Paragraphformating> characterRuns;         // character runs of the story being read
    QList<hyperlink> frameHyperlinks;                // hyperlinks whose source is a page item
    QList<hyperlink> textHyperlinks;                 // text hyperlinks and cross-references
    QList<Paragraphformating> paragraphRuns;         // paragraph runs of the story being read
    QList<animation> animations;                     // animation settings of the object being read
    QList<pageproblockcord> pageCoordsForLeft;       // the page geometry just read
    QList<pageproblockcord> pageCoordsForTop;        // the same page geometry
    QList<pageproblockcord> spreadPageCoords;        // geometry of every page of the spread being read
    QList<media> mediaOptions;                       // options of placed movies and sounds
    QList<pageproblockcord> framingPageCoords;       // page geometry relative to the spread origin
    QList<spreadshortedcoordinate> spreadOrigin;     // one entry: the origin of the current spread
    QList<tableRowColumn> tableList;                 // tables of the story being read
    StoryText::Written writtenStory;                 // the text of the story written last, for its positions
    QVector<StoryText::WrittenCell> writtenCells;    // the table cells of that story that received their text
    QList<block2B16coordinate> pathBounds;           // path bounds of the page items read
    QList<block2B16coordinate> innerPathBounds;      // path bounds of graphics inside frames
    QList<block2B16coordinate> frameBounds;          // bounds of the frame being written, in points
    QList<block5101coordinate> transforms;           // item transforms of the page items read
    QList<block5101coordinate> innerTransforms;      // transforms of graphics inside frames
    QList<unsigned int> innerChildIds;               // child ids of graphics inside frames
    QList<unsigned int> imageIds;                    // image record ids of the objects read
    QSet<quint32> imagesRead;                        // image records whose data a frame or cell asked for
    QSet<quint32> storiesWritten;                    // story records a frame's story was written from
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
    QList<int> storyRecordIds;                       // record ids of stories (raw recovery)
    QList<int> imageRecordIds;                       // record ids of images (raw recovery)
    QList<textframeinfo> threadFrames;               // text frames that belong to threads
    QList<unsigned int> seenTextFrameRefs;           // text-frame reference ids met so far
    QList<double> pageLefts;                         // page lefts of the spread being read (scratch)
    QList<double> pageTops;                          // page tops of the spread being read (scratch)
    QList<TextFrameInsetSpacingInfo> frameInsets;    // inset spacing of the frames read
    QList<TextFrameColInfo> frameColumns;            // column settings of the frames read
    QList<TextFrameBaselineInfo> frameFirstBaselines; // first-baseline options of the frames read
    QList<TextFrameBaseLineGridInfo> frameBaselineGrids; // baseline-grid options of the frames read
    QList<WrapingTxtFrameInfo> frameWraps;           // text-wrap settings of the frames read
    QList<TextFrameEffectinfo> frameEffects;         // transparency and effects of the frames read
    QList<PageTypeInfo> orderedTablePages;           // table pages in the order they are classified
    QList<double> gradientStopLocations;             // stop locations of the gradient just read
    QList<double> gradientStopMidpoints;             // stop midpoints of the gradient just read
    QList<unsigned int> spreadOrder;                 // spread ids in document order
    QList<LinkedFrame> textThreads;                  // text threads, each a chain of frame ids
    QList<unsigned int> textFrameIds;                // ids of the text frames met
    QList<unsigned int> layerOrder;                  // layer ids in document order
    QList<PageTypeInfo> idListPages;                 // id-list pages (collected, never read)
    pagesetup documentPageSetup;                     // the document's facing pages and page size (ReadPageSetup)

    // The file being read: the damaged document, or a block temp file swapped
    // in while btempFileOpen is set. Owned; whoever replaces it closes and
    // deletes the previous one first. Null until OpenFile.
    QIODevice *device = nullptr;
    bool opened = false; // the damaged document could be opened
    // What the run could not rebuild, or read from elsewhere, in words for
    // the log: which page or copy, and why. The repair thread logs them.
    QStringList repairNotes;
    // The names layers, styles, swatches, hyperlinks and master spreads are
    // rebuilt under (changes go to repairNotes).
    RebuiltNames rebuiltNames;

signals:
    void MessagePrompt(QString message);
    // A line for the run's log (kind as RecoveryThread's UpdateLog: 1 with
    // the date and time appended, 4 as it is), such as a page item that could
    // not be rebuilt. The repair thread passes it on to the window.
    void UpdateLog(quint16 kind, QString text);

public slots:
    // moc cannot read an #include inside a class body, so it does not see the
    // fragments: their methods are ordinary public members, all called
    // directly, never through a string-based connection.
#ifndef Q_MOC_RUN
#include "reader/ReadRecordsContainer.inc"
#include "script/ReadRecordsBridge.inc"
#include "reader/ReadRecordsRawRecovery.inc"
#include "reader/ReadRecordsDispatcher.inc"
#include "reader/ReadRecordsIdReaders.inc"
#include "records/ReadRecordsRecords.inc"
#include "layout/ReadRecordsLayout.inc"
#include "formatting/ReadRecordsFormatting.inc"
#include "stories/ReadRecordsStories.inc"
#include "tables/ReadRecordsTables.inc"
#include "links/ReadRecordsLinks.inc"
#endif
};
