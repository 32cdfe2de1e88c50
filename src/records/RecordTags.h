#pragma once
// Every record tag and class id the readers know, named once. A tag is the
// first word of a tagged record inside a block (u32 tag, u32 size, payload);
// a class id is what the record-id table says a record is. Both are plain
// numbers of the document; a reader that meets one says so by its name here,
// so a number is spelt once and a search for a name finds every reader of it.
//
// Grouped by the subsystem that reads them. The same number can serve two
// roles (a class id and a tag, or a tag inside two different record lists):
// each role has its name, and where one is defined by the other the
// definition says so.
#include <QtGlobal>

namespace RecordTags {

// ---------------------------------------------------------------------------
// Class ids of the record-id table: what a record id names.

constexpr quint32 ClassImage = 0x129;
constexpr quint32 ClassStory = 0xCA18;
constexpr quint32 ClassTextFrame = 0x1F11;
// A story as most documents keep it: an object that lists the records of the
// story (its text, its runs, its anchors; each begins with TagStory), and a
// record beside them, beginning with TagStory too, whose TagFrameRef entries
// name that object and a frame the story flows through.
constexpr quint32 ClassStoryObject = 0x201;
constexpr quint32 ClassStoryFrames = 0x23C;
constexpr quint32 ClassGroup = 0x401;
// The classes of the records a layer's list of page items names: a path
// (rectangle, frame, line, polygon), a group, and two kinds that stand on a
// spread as items of their own.
constexpr quint32 ClassPageItemPath = 0x6201;
constexpr quint32 ClassPageItem50F = 0x50F;
constexpr quint32 ClassPageItem3301 = 0x3301;
// The text frame of a page item: the record a path that holds text lists
// among its children (and that names the path as what holds it), or that a
// group lists as a member; it refers to the frame's story.
constexpr quint32 ClassPageTextFrame = 0x263;
// A page of a spread, as the first entry of the spread's page list names it;
// its own record names that entry as its parent.
constexpr quint32 ClassPageRecord = ClassPageItem50F;
constexpr quint32 ClassMasterSpread = 0x1401;
constexpr quint32 ClassSpread = 0x0501;
constexpr quint32 ClassPageItemList = 0x0301; // a layer's page items on one spread (a spread's page-list entry)
constexpr quint32 ClassDocumentPreferences = 0x2202;
// The records of a hyperlink: its source, the hyperlink itself, and its
// destination, by kind. The page destinations are also the records whose
// view settings the hyperlinks take in turn (hyperlinkRecordIds).
constexpr quint32 ClassHyperlinkObject = 0x13501;
constexpr quint32 ClassHyperlinkSource = 0x13502;
constexpr quint32 ClassPageDestination = 0x13505;
constexpr quint32 ClassUrlDestination = 0x13506;
// A page of another document: its linked document's path and the page.
constexpr quint32 ClassExternalPageDestination = 0x13552;
// One record of a story's table of text sources; the table runs on over as
// many as it needs (up to 30 sources each), each naming the next.
constexpr quint32 ClassTextSourceTable = 0x1610A;
// The record of a story's hyperlinks: it names its story object in its first
// attribute (TagStoryOfHyperlinks) and the first record of the story's table
// of text sources in its TagRef16126; the story object lists it among the
// lists of its story, and the table names it back.
constexpr quint32 ClassStoryHyperlinks = 0xCA1C;
constexpr quint32 TagStoryOfHyperlinks = 0xCADE;
constexpr quint32 ClassTable = 0xB651;
// A table's own record, its grid first; the ClassTable record anchored in
// the text names it (two anchors name one table that breaks across frames).
constexpr quint32 ClassTableRecord = 0xB608;
constexpr quint32 ClassBookmark = 0x1353C;
// The destination a cross-reference to a paragraph goes to (InDesign's own
// names: "Anchor", "Anchor 2"...). Its place in the text is a ClassBookmark
// anchor that names it; documents with cross-references in the format
// "Paragraph Number" hold one for each paragraph they point to, and no
// bookmark beside it.
constexpr quint32 ClassParagraphDestination = 0x13504;
// A bookmark of the document's bookmark panel: its name, the bookmarks
// nested in it and its destination's record (TagObjectName). The root
// record's TagChildRecords lists the document's own (top-level) ones.
constexpr quint32 ClassDocumentBookmark = 0x1354C;
constexpr quint32 ClassFootnote = 0x24F;
constexpr quint32 ClassNote = 0xA429;
// A placed file's link, and the graphic item that can hold its stored original.
constexpr quint32 ClassLink = 0x8C41;
constexpr quint32 ClassGraphicItem = 0x1702;
// Placed media and documents: their blocks hold no page-item records, so the
// block lookup hands them to the image and media readers instead.
constexpr quint32 ClassMovie = 0x14801;
constexpr quint32 ClassSound = 0x14F01;
constexpr quint32 ClassPdf = 0x2501;
constexpr quint32 ClassPlacedDocument = 0x6607;
// Slots of an id list: the slot names a record whose next word is the id, or
// the slot names the id itself.
constexpr quint32 ClassIdListSlotValue = 0xBF1F;
constexpr quint32 ClassIdListSlotSelf = 0x2A3;

// ---------------------------------------------------------------------------
// The dispatcher: tags of a page item's block, each with its handler in the
// dispatch table (reader/TaggedRecordDispatcher.cpp).

// Geometry and grouping.
constexpr quint32 TagChildIds = 0x15B;
constexpr quint32 TagGroupItemIds = 0x14526;
constexpr quint32 TagButtonOffset = 0x14527;
constexpr quint32 TagGroupOffset = 0x40D;
constexpr quint32 TagTransform = 0x151;
constexpr quint32 TagPathGeometry = 0x162B;
constexpr quint32 TagFrameSize = 0x2C7;
// Text frames: identity, threads, columns, insets, wrap, states.
constexpr quint32 TagTextFrame = 0x220;
constexpr quint32 TagThread = 0x205;
constexpr quint32 TagColumns = 0x2D1;
constexpr quint32 TagFirstBaseline = 0x2CE;
constexpr quint32 TagBaselineGrid = 0x2834;
constexpr quint32 TagInsetSpacing = 0x3723;
constexpr quint32 TagTextWrap = 0x3703;
constexpr quint32 TagIgnoreWrap = 0x3730;
constexpr quint32 TagLocked = 0x2C2D;
constexpr quint32 TagHidden = 0x2C32;
// Appearance: the attribute list of a page item.
constexpr quint32 TagAppearance = 0x6E03;
// Pages.
constexpr quint32 TagPagePosition = 0x5CC;
constexpr quint32 TagPageSize = 0x5DD;
constexpr quint32 TagAppliedMaster = 0x140F;
constexpr quint32 TagPageColumns = 0x528;
constexpr quint32 TagPageMargins = 0x51A;
// A page's colour reference: two tags, read alike.
constexpr quint32 TagPageColor05FF = 0x5FF;
constexpr quint32 TagPageColor0117 = 0x117;
// Ids a page item refers to.
constexpr quint32 TagIdList8CBC = 0x8CBC;
constexpr quint32 TagContentId = 0x8C9B;
constexpr quint32 TagFlag251B = 0x251B;
constexpr quint32 TagLinkPath = 0x8C92; // the linked file's address and, once embedded, its stored copy
constexpr quint32 TagStoredOriginal = 0x8C23; // a graphic item's stored original file
constexpr quint32 TagStoredPdf = 0x2521;      // a placed PDF's record of the PDF it shows (0: none stored)
constexpr quint32 TagRef02AB = 0x2AB;
constexpr quint32 TagImageInBoxIds = 0x2C8;
constexpr quint32 TagIdList0223 = 0x223;
constexpr quint32 TagIdChain = 0x8C40;
constexpr quint32 TagRef170D = 0x170D;
constexpr quint32 TagImageId = 0x119;
constexpr quint32 TagImageSize = 0x1633;
// References read by one shared handler: a u32 id, followed as an id chain.
constexpr quint32 TagRef0211 = 0x211;
constexpr quint32 TagRef020F = 0x20F;
constexpr quint32 TagRef0210 = 0x210;
constexpr quint32 TagRef16126 = 0x16126;
constexpr quint32 TagRef020E = 0x20E;
constexpr quint32 TagRefCA24 = 0xCA24;
constexpr quint32 TagRefA466 = 0xA466;
constexpr quint32 TagRefB67D = 0xB67D;
constexpr quint32 TagRef281A = 0x281A;
constexpr quint32 TagRef10442 = 0x10442;
// Records handed on to the other subsystems' readers.
constexpr quint32 TagFrameHyperlink = 0x1351D;
constexpr quint32 TagMediaOptions = 0x14004;
constexpr quint32 TagFootnoteOptions = 0x2DD;
constexpr quint32 TagHyperlinks = 0x16127;
constexpr quint32 TagStory = 0x262;
constexpr quint32 TagAnimation = 0x2055F;

// ---------------------------------------------------------------------------
// Id chains: one record of a chain names the next.

constexpr quint32 TagChainNext = 0x11613;   // an explicit next-id record
constexpr quint32 TagTocStyle = 0x11605;    // a table of contents' style record
constexpr quint32 TagChildRecords = 0x13501; // 22 bytes, then the id of a child record (bookmarks too)

// ---------------------------------------------------------------------------
// Page content, layers and masters.

constexpr quint32 TagPageContent = 0x303;
constexpr quint32 TagLayerRef = 0x302;
constexpr quint32 TagLayer = 0x304;
constexpr quint32 TagTocRef = 0x2848;
constexpr quint32 TagMasterNames = 0x1402;
constexpr quint32 TagMasterUsers = 0x3780;
constexpr quint32 TagSpreadPageList = 0x503;
// A spread's transform: six doubles (a, b, c, d, tx, ty); ty places it on
// the pasteboard, below the spreads before it.
constexpr quint32 TagSpreadTransform = 0x56E;
constexpr quint32 TagPageTransition = 0x2050C;
// The document's root record (record id 1): spread and layer order, page
// setup, view settings.
constexpr quint32 DocumentRootRecordId = 1;
constexpr quint32 TagSpreadOrder = 0x0501;
constexpr quint32 TagLayerOrder = 0x0301;
constexpr quint32 TagPageSetup = 0x0533; // page size, facing pages, bleed and slug
constexpr quint32 TagScreenMode = 0x083C;
constexpr quint32 TagHideFrameEdges = 0x0593;
// The root's list of the document's sections (a count, then their record
// ids), and a section record's own attribute: its marker and prefix, then
// the number its first page takes.
constexpr quint32 TagSectionList = 0x4C01;
constexpr quint32 TagSection = 0x4C02;
// The root's table of the document's links: its hyperlink sources,
// hyperlinks, top-level bookmarks and cross-reference formats, and the record
// of the destination each key names (links/LinkDestinationKeys.h).
constexpr quint32 TagLinkTable = 0x13501;

// ---------------------------------------------------------------------------
// Media: the option records inside a media-options record.

// Flags: an option record present sets its flag.
constexpr quint32 MediaOptPlayOnPageTurn = 0x14006;
constexpr quint32 MediaOptLoop = 0x1400E;
constexpr quint32 MediaOptShowController = 0x1400C;
constexpr quint32 MediaOptEmbedInPdf = 0x14803;
constexpr quint32 MediaOptNavigationPoints = 0x140FF;
constexpr quint32 MediaOptStopOnPageTurn = 0x1400D;
// Lists and texts.
constexpr quint32 MediaOptNavigationPointList = 0x14009;
constexpr quint32 MediaOptControllerSkin = 0x14008;
constexpr quint32 MediaOpt14002 = 0x14002;

// ---------------------------------------------------------------------------
// Stories: the records of a story's payload.

constexpr quint32 TagStoryText = 0x202;
constexpr quint32 TagCharacterRuns = 0x203;
constexpr quint32 TagParagraphRuns = 0x204;
constexpr quint32 TagAnchoredObjects = 0x209;
constexpr quint32 TagFixed024E = 0x24E;
constexpr quint32 TagFrameRef = 0x29F;
constexpr quint32 TagTextLengths = 0x2A4;
// A long story keeps its text, its text lengths and its anchored objects as
// chains of records, each chain named in order by a list record: the class of
// the list, the class of the chain's records, and the list's tag that names
// them (a u16 count, then that many {u32 characters, u32 record id}).
constexpr quint32 ClassTextList = 0x234;
constexpr quint32 ClassTextLengthsList = 0x2A3; // the same number as ClassIdListSlotSelf, in another role
constexpr quint32 ClassTextLengths = 0x27E;
constexpr quint32 ClassAnchoredObjectsList = 0x208;
constexpr quint32 ClassAnchoredObjects = 0xCA13;
constexpr quint32 TagChainList = 0x261;
// The lists of a story's paragraph and character formatting runs, which a
// story object names beside the list of its text.
constexpr quint32 ClassParagraphRunsList = 0x236;
constexpr quint32 ClassCharacterRunsList = 0x235;
// What ties the frames of a story to it: each frame's record of the text it
// holds (ClassThreadFrame) names, in its TagTextFrame, one record of the story
// (ClassStoryThread), which names the story frames record and the story object
// (TagRef02AB) and the thread of the story's frames in order (TagThread: the
// story object, a count, the frames' records). The story object names that
// record back in its TagIdList0223, in the word after the list's ids; the
// story frames records name it in their TagFixed024E and the story object in
// their TagFrameRef.
constexpr quint32 ClassThreadFrame = 0x227;
constexpr quint32 ClassStoryThread = 0x228;
// What the object of an anchor character is: the class of the record it
// names, or, for an anchored frame, its story record's tag.
constexpr quint32 AnchorNote = ClassNote;
constexpr quint32 AnchorFootnote = ClassFootnote;
constexpr quint32 AnchorFrame = TagStory;
constexpr quint32 AnchorTable = ClassTable;
constexpr quint32 AnchorBookmark = ClassBookmark;
constexpr quint32 AnchorCA64 = 0xCA64;
// Text hidden by a condition that is hidden: InDesign keeps it out of the
// story's text, behind one anchor character, as its own object text.
constexpr quint32 AnchorHiddenText = 0x20704;
// The footnote options' own record, inside the record the options tag names.
constexpr quint32 TagFootnoteOptionsRecord = 0x2820;

// ---------------------------------------------------------------------------
// Formatting: colours, styles, names.

constexpr quint32 TagColorValue = 0x1F01; // a colour's space and values (a layer's colour too)
constexpr quint32 TagSwatchName = 0x1F10;
constexpr quint32 TagColorName = 0x1F30;
constexpr quint32 TagGradient = 0x5503;
constexpr quint32 TagStyleName = 0x230;
constexpr quint32 TagStyleAttributes = 0x23F;
// The two records that carry a counted name: a font family's, a language's.
constexpr quint32 TagCountedName = 0x3E05;
constexpr quint32 TagLanguageName = 0x2D0F;

// ---------------------------------------------------------------------------
// Tables.

constexpr quint32 TagTableGrid = 0xB608;
constexpr quint32 TagTableCellRef = 0xB6FB;
constexpr quint32 TagTableRows = 0xB616;
constexpr quint32 TagTableColumns = 0xB617;
constexpr quint32 TagTableAttributes = 0xB668;
constexpr quint32 TagCellFormattingRef = 0xB625;
constexpr quint32 TagCellFormattingRecord = 0xB610;
// The list of a cell-formatting record: its number is the story tag's, in a
// list of its own.
constexpr quint32 TagCellAttributes = 0x262;
// The record that holds a table's cell formatting (named by its cell
// reference's TagCellFormattingRef): its TagCellAttributes list is no story.
constexpr quint32 ClassCellFormatting = 0xB694;

// ---------------------------------------------------------------------------
// Links: hyperlinks, cross-references, bookmarks.

// A hyperlink's source record.
constexpr quint32 TagHyperlinkRef13504 = 0x13504;
constexpr quint32 TagHyperlinkRef13505 = 0x13505;
constexpr quint32 TagRef1352E = 0x1352E;
constexpr quint32 TagCrossReferenceSource = 0x135A0;
constexpr quint32 TagCrossReferenceFormatName = 0x13593;
// The hyperlink object and its destination record.
constexpr quint32 TagDestinationName = 0x100B;
constexpr quint32 TagDestinationText = 0x13566;
constexpr quint32 TagDestinationHidden = 0x13509;
constexpr quint32 TagHyperlinkAppearance = 0x13553;
constexpr quint32 TagHyperlinkDestination = 0x13502;
constexpr quint32 TagLinkedDocument = 0x1359F;
constexpr quint32 TagViewSetting = 0x13527;
// Bookmarks.
constexpr quint32 TagObjectName = 0x13547;
constexpr quint32 TagBookmarkList = 0x13571;
// A text anchor's own record (the anchored object of kind AnchorBookmark):
// the anchored-objects record of its story, and its text destination record,
// whose name attribute holds 2 bytes, a counted name and the destination's key.
constexpr quint32 TagAnchorStoryObjects = 0x13567;
constexpr quint32 TagAnchorDestination = 0x1352B;
constexpr quint32 TagTextDestinationName = 0x13508;

} // namespace RecordTags
