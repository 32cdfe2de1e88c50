#pragma once
// Working state of the document reader. It belongs to the one ReadRecords
// object of a run but is held process-wide; only the repair thread touches it
// while a run is active (the window's short-lived reader runs when no repair
// thread does).
#include <QString>
#include <QtGlobal>

// --- Document header ---
extern quint8 EndianCheck;          // the header's byte-order byte as read
extern quint8 FileModificationValue; // header byte whose parity selects the root index page
extern quint32 DocumentVresion;     // the header's major version
extern quint32 DocumentSubVresion;  // the header's minor version
extern quint32 TotalPage;           // the header's page count; bound of the raw-recovery page scan
extern bool bLittleEndian;          // byte-order byte 1: little-endian content
extern bool bBigEndian;             // byte-order byte 2: every 2-, 4- and 8-byte block number is reversed
extern bool bFileVersionIs5_5;      // version 7.5 (InDesign CS5.5)
extern bool bFileVersionIsCS6_0;    // version 8.0 (InDesign CS6)
extern bool bFileVersionIsCS7_0;    // version 9.0 (InDesign CC)
extern qint64 FileSize;             // size of the document file; bound of every position and length
extern qint32 OffsetCount;          // running count of the page-offset entries read
extern qint32 NewValue;             // page entries still to read in the current page-offset page
extern quint32 TotalRecord;         // entry count of the block-info table page being read

// --- Record lookup and block temp files ---
extern bool bIdPresent;       // last lookup: the record id has exactly one piece, in blockinfo
extern bool bSucess;          // the data page of the current piece was found
extern bool bImageData;       // the record looked up is image data
extern bool bVedioFile;       // the record looked up is a movie
extern bool bAudioFile;       // the record looked up is a sound
extern bool bImage;           // an image id is being followed (several pieces count as image data)
extern bool btempFileOpen;    // the input device is a block temp file, not the document
extern bool b80Case;          // a split block was joined into a block temp file
extern bool bRedMasBlk80Case; // a split master or spread block is being read
extern QString IdtempFilePath;          // temp file of a joined split block
extern QString BlkOffTmpFilePath;       // temp file of the page-content block reader
extern QString MstBlkTmpFilePath;       // temp file of the master block reader
extern QString SingleIdtempFilePath;    // temp file of the id-chain reader
extern QString AniPreBlkTmpFilePath;    // temp file of the animation preset reader
extern QString RedTableTempFilePath;    // temp file of the table readers
extern QString RedToctempFilePath;      // temp file of the style-name, font-name and style readers
extern QString RedBookMarkTempFilePath; // temp file of the bookmark reader

// --- File positions and read scratch (no meaning from one reader call to the next) ---
extern qint64 CurrentPos;   // position saved before a reader seeks elsewhere
extern qint64 NewPos;       // target position computed before a seek
extern qint64 NewPosOne;    // saved position of raw recovery, page-content and animation preset readers
extern qint64 NewPosTwo;    // saved position of the master block reader
extern qint64 NewPosSix;    // saved position of the id-chain reader
extern qint64 NewPosNine;   // saved position of the bookmark reader
extern qint64 NewCurPos;    // saved position of the inner-block, footnote and animation preset readers
extern char OneBytebuff[1];   // read buffer for 1-byte values
extern char TwoBytebuff[2];   // read buffer for 2-byte values
extern char FourBytebuff[4];  // read buffer for 4-byte values
extern char EightBytebuff[8]; // read buffer for doubles and 64-bit counts
extern quint8 OneByteValue;   // the 1-byte value just read
extern quint16 twoByteValue;  // the 2-byte value just read
extern quint32 record;        // the 4-byte value just read (tag, id, count or code)
extern quint64 EightbyteValue; // the 8-byte entry count of a record-id table page
extern quint32 Size;          // payload size of the attribute record being read
extern quint32 Count;         // count just read
extern quint32 Length;        // length of the counted string or record just read
extern quint32 TempVal;       // scratch of the id-chain and footnote-options readers
extern quint32 BlockLen;      // length of the record being parsed
extern quint32 NextRecord;    // next attribute entry of the attribute-list decoder
extern double dValue;         // measurement just read by the dispatcher
extern double cellvalue;      // one cell attribute value
extern quint32 cell_rec_len;  // length of the cell-formatting entry being read
constexpr int kTempBuffSize = 3952; // one whole-page block at most
extern char tempbuff[kTempBuffSize]; // copy buffer for block pieces, zeroed before use

// --- Walk through spreads, pages, layers and frames ---
extern qint32 Sp;                  // index of the spread being created ("myDocument.spreads.item(" Sp)
extern qint32 Mp;                  // index of the master spread being created
extern bool bForMasterPage;        // the frames being written lie on a master spread
extern bool bMasterPage;           // the page records being read belong to a master spread
extern bool bMasterFlag;           // a new master spread or spread starts; cleared at its first page record
extern qint32 SpreadPageIndex;     // index of the page within its spread
extern qint32 TotalSpread;         // spreads listed in the master or spread block being read
extern qint32 TotalPageOnSpread;   // pages of the spread being read
extern bool bTotalPageOnSpread;    // the pages of the current spread are being counted
extern bool bDoneCountPageOnSpread; // the pages of the current spread have been counted
extern qint32 PageCunt;            // next page-framing entry to write
extern bool bPageProBlock;         // a page-position record was met in the block being walked
extern bool bHideFrameEdge;        // frame edges are to be hidden in the target document
extern bool bRemoveDefaultLayer;   // the default layer is to be removed once the document's layers exist
extern bool bLayerRemoved;         // the default layer has been removed
extern QString ActiveLayerName;    // layer that new frames go to
extern quint32 ScreenModeId;       // record id of the document-preferences record
extern quint32 NextId;             // next record id of an id chain; 0 ends it
extern quint32 recId;              // record id of the object being followed
extern quint32 FrameId;            // record id of the object being read
extern quint32 TxtFrameId;         // FrameId taken at a text-frame record
extern qint32 tf;                  // number of the frame within the page being read
extern qint32 TextFrameCounter;    // running number in the names of new frames
extern QString TextFrameName;      // script name of the frame being written or filled
extern QString TocTxtFrmName;      // text frame that receives the table of contents
extern qint32 qImageNameCount;     // running number of the image files extracted
extern qint32 rawPage;             // next page that raw recovery fills

// --- The object being read or written ---
extern bool bGroupFrameCount;  // the object is a group: child ids go to the group member list
extern bool bBlankTxtFrame;    // the object is an empty frame
extern bool bImageInBox;       // the object lies inside another frame
extern bool bImgWithButton;    // the object is a button image
extern bool bFrameHypLink;     // the frame has a hyperlink, written after the frame
extern bool bMediaInTxt;       // set after each linked-media path record
extern bool bMediaPlaceFalse;  // never set true; false wherever it is tested
extern bool bTempShape;        // path point count other than 2 to 6 (free shape)
extern bool bLine;             // path of 2 points
extern bool bTriangle;         // path of 3 points
extern bool bEllipse;          // path of 4 points
extern bool bPolygon;          // path of 5 or 6 points
extern bool bRounded;          // rounded corners
extern bool bInverseRounded;   // inverse rounded corners
extern bool bBevel;            // bevelled corners
extern quint32 LockedTxtFrame; // the frame's locked value
extern bool bHideTxtFrame;     // the frame carries a hidden record
extern qint16 HideFrame;       // the frame's hidden value
extern qint16 IgnorTextWrap;   // the frame's ignore-wrap value
extern double dTxtFrameOpacity;    // the frame's opacity
extern double dTxtFrameTint;       // the frame's fill tint
extern double dFrameGradientAngle; // the frame's gradient fill angle
extern double dLineWeight;         // the frame's stroke weight
extern bool bGradient;         // the colour just read is a gradient swatch
extern quint32 GradientType;   // gradient type of that swatch
extern QString ImageFilePath;  // path of the image file just extracted
extern QString ImgScript;      // script text the story writer prepares for an anchored object
extern QString sAfterLen;      // character index at which an anchored object is placed, as text
extern qint16 qcount;          // index of the anchored object being written
extern qint16 Eq;              // index of the image or media entry of the object being written
extern qint32 CuntImgMed;      // anchored frames met in the story
extern bool bImageInTableCell; // the image being placed lies in a table cell
extern bool bBothImgAndTxt;    // set by the object loop, tested nowhere
extern bool bObjectRelatedTxt; // story reader: the text read belongs to an anchored object

// --- The story being read and written ---
extern QString TotalTextString;     // main text of the story read so far, as characters (escaped only when written)
extern qint32 TotalReadLen;         // characters of the story already read
extern qint32 TotalTextLen;         // length of the story's main text
extern bool bTextBlock;             // the story block held text, so the story is written
extern qint32 TotalAfterLen;        // running text position of a story's anchored objects
extern qint32 StartPosition;        // running start position of a story's character runs
extern bool bTxtFrameBookMark;      // the bookmarks of the story have been read
extern bool bChangePatern;          // switch between the two layouts of an anchored-object entry
extern quint32 LastTable_Id;        // id of the last table whose cell text was read
extern qint64 TableCellBlkPos;      // saved position of a table's cell-text block
extern bool bTableCellOnMultiplePage; // TableCellBlkPos holds a saved position
extern qint32 FixedCunt;            // running count of the hyperlinks read

// --- Styles ---
extern QString qresult_new; // name of the style the style writer creates
extern bool charStyle;      // the style being read or created is a character style
extern bool bStyleBased;    // the style being read is a parent in a based-on chain
extern qint32 BasedStyleCunt; // depth of the based-on chain being read

// Sets every global above back to its start value (the values they have at
// process start). Part of the run's one reset (run/RunReset.h).
void resetReaderGlobals();
