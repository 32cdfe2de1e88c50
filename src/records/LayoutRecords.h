#pragma once
// Records of pages, spreads, layers, colours and page items: what the block
// readers learn about the layout and the frame writers read back. Plain values
// with public fields; a new record is all zero, false and empty.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The record ids one object refers to (its stories, frames, graphics or members).
struct idStruct {
    QList<qint32> ids; // record ids in the order met
};

// One text thread: frame record ids in thread order.
struct LinkedFrame {
    QList<quint32> frameIds; // frame record ids of one thread
};

// Identity of one text frame (work object frameInfo, list threadFrames).
struct textframeinfo {
    bool onMasterSpread = false; // the frame lies on a master spread
    qint32 masterIndex = 0;      // Mp when the frame was read
    qint32 spreadIndex = 0;      // Sp when the frame was read
    qint32 frameIndex = 0;       // tf: number of the frame within its page
    quint32 refId = 0;           // story reference id of the frame's text-frame record
    quint32 frameId = 0;         // the frame's record id
    QString frameName;           // the frame's script name (TextFrameName)
};

// One master spread (work object Mpage, list masterSpreads).
struct master {
    quint32 recordId = 0;  // record id of the master spread
    QString appliedMaster; // name (prefix-base) of the master this one is based on; empty when none
    quint32 parentId = 0;  // record id of that master (0: none)
    QString baseName;      // the master's base name
    QString namePrefix;    // the master's name prefix
};

// A spread already created in the target document.
struct createdspread {
    quint32 spreadId = 0;    // record id of the spread
    quint32 spreadIndex = 0; // the Sp under which it was created
};

// The document's own page setup, as its document-preferences record keeps
// it: the pages a spread holds by default (2 with facing pages, 1 without;
// 0 when it was not read) and the page size in points (0 when not read).
struct pagesetup {
    quint32 pagesPerSpread = 0;
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    bool facingKnown() const { return pagesPerSpread == 1 || pagesPerSpread == 2; }
    bool facingPages() const { return pagesPerSpread == 2; }
};

// Frame bounds as four ready script texts (fixed notation, six decimals, points).
struct Coordinate {
    QString x1; // left
    QString y1; // top
    QString x2; // right
    QString y2; // bottom
};

// Bounds of a path or frame as numbers.
struct block2B16coordinate {
    double x1 = 0; // left
    double y1 = 0; // top
    double x2 = 0; // right
    double y2 = 0; // bottom
};

// Item transform of a page item.
struct block5101coordinate {
    double translateX = 0;    // fifth stored matrix value, coordinate factor applied
    double translateY = 0;    // sixth stored matrix value, coordinate factor applied
    double matrixA = 0;       // first stored matrix value
    double matrixD = 0;       // fourth stored matrix value
    double matrixB = 0;       // second stored matrix value, three decimals
    double matrixC = 0;       // third stored matrix value
    double rotationAngle = 0; // rotation in degrees computed from the matrix
};

// Group offset (lists groupOffsets, buttonGroupOffsets).
struct block0D04coordinate {
    double offsetX = 0; // horizontal offset, coordinate factor applied
    double offsetY = 0; // vertical offset, coordinate factor applied
};

// Button offset (list buttonOffsets).
struct block274501coordinate {
    double offsetX = 0; // horizontal offset, coordinate factor applied
    double offsetY = 0; // vertical offset, coordinate factor applied
};

// Size item of a text frame.
struct TextFrameSize {
    double x = 0; // first value, coordinate factor applied
    double y = 0; // second value, coordinate factor applied
};

// Content offsets of a placed graphic.
struct image036Ecordinate {
    double contentOffsetLeft = 0;   // content offset 1, coordinate factor applied
    double contentOffsetTop = 0;    // content offset 2
    double contentOffsetRight = 0;  // content offset 3
    double contentOffsetBottom = 0; // content offset 4
};

// Bounds of a placed graphic in its own coordinates, far corner first.
struct image3316widthHeight {
    double x2 = 0; // right (third stored value)
    double y2 = 0; // bottom (fourth stored value)
    double x1 = 0; // left (first stored value)
    double y1 = 0; // top (second stored value)
};

// Origin of the spread being read.
struct spreadshortedcoordinate {
    double left = 0; // smallest page left of the spread (0 when no page was read)
    double top = 0;  // smallest page top of the spread (0 when no page was read)
};

// Geometry and settings of one page (work object PageBlockCoord).
struct pageproblockcord {
    // One page colour.
    struct color {
        double colorValue1 = 0; // colour components as the colour reader delivers them
        double colorValue2 = 0;
        double colorValue3 = 0;
        double colorValue4 = 0;
        double space = 0;       // script colour-space code (four-character code as a number)
        QString name;           // swatch name; empty when it has none
    };

    bool masterPageFlag = false; // the page lies on a master spread
    bool spreadPageFlag = false; // the page lies on a spread (false for a master page)
    // The page's left and top edges, coordinate factor applied: its
    // translation plus where its own bounds start (x1, y1, usually 0).
    double originX = 0;
    double originY = 0;
    // The page's width and height, coordinate factor applied: x2 - x1 and
    // y2 - y1 of its own bounds (x2/y2 when they start at 0, as most do).
    // The page framing uses them as width and height.
    double boundsX2 = 0;
    double boundsY2 = 0;
    double columnGutter = 0;     // column gutter of the margin settings
    QString appliedMaster;       // name of the applied master (prefix-base)
    qint32 spreadPageIndex = 0;  // number of the page within its spread
    qint32 spreadIndex = 0;      // Sp of its spread, or Mp of its master spread
    quint32 masterId = 0;        // record id of the applied master
    qint32 columnCount = 0;      // column count of the margin settings
    double top = 0;              // top margin
    double bottom = 0;           // bottom margin
    double left = 0;             // left margin
    double right = 0;            // right margin
    color currentColor;          // the page colour being read
    QList<color> colorEntries;   // the page colours read, in order
};

// Column settings of a text frame (list frameColumns).
struct TextFrameColInfo {
    quint32 textColumnCount = 0;    // number of text columns
    double textColumnGutter = 0;    // gutter, coordinate factor applied
    quint16 useFixedColumnWidth = 0; // 1 true, 0 false
};

// Inset spacing of a text frame (list frameInsets).
struct TextFrameInsetSpacingInfo {
    double top = 0;    // top inset, coordinate factor applied
    double left = 0;   // left inset
    double bottom = 0; // bottom inset
    double right = 0;  // right inset
};

// First-baseline options of a text frame (list frameFirstBaselines).
struct TextFrameBaselineInfo {
    quint32 firstBaselineOffset = 0;       // code of the first-baseline offset kind
    quint32 verticalJustification = 0;     // code of the vertical justification
    quint16 verticalBalanceColumns = 0;    // 1 true, 0 false
    double verticalThreshold = 0;          // coordinate factor applied
    double minimumFirstBaselineOffset = 0; // coordinate factor applied
};

// Baseline-grid options of a text frame (list frameBaselineGrids).
struct TextFrameBaseLineGridInfo {
    double startingOffsetForBaselineFrameGrid = 0; // coordinate factor applied
    double baselineFrameGridIncrement = 0;         // as read
    quint16 useCustomBaselineFrameGrid = 0;        // 1 means a custom grid
    quint32 relativeOption = 0;                    // code of the grid's reference
};

// Text-wrap settings of a frame (list frameWraps). The mode and the side are
// InDesign's enumeration values (four-character codes); 0, or no inverse,
// when the record held a code the reader does not know.
struct WrapingTxtFrameInfo {
    quint32 textWrapMode = 0;   // code of the wrap mode
    std::optional<bool> inverse; // wrap inside the path instead of around it
    quint32 textWrapSide = 0;   // code of the wrap side
    double top = 0;             // top wrap offset, coordinate factor applied
    double bottom = 0;          // bottom wrap offset
    double left = 0;            // left wrap offset
    double right = 0;           // right wrap offset
};

// One layer as read from its layer record; plain bytes, copied whole.
struct LayerInformation {
    quint32 colorId = 0;    // record id of the layer's colour record
    quint32 layerId = 0;    // record id of the layer record
    quint16 nameLength = 0; // length of the stored name, in characters
    char name[255] = {};    // the name as UTF-8, zero-filled behind it
    // The first stored flag was 1. Despite the name, InDesign stores 1 there
    // for a LOCKED layer (its internal pages layer and every layer locked in
    // the user interface carry 1, ordinary layers 0), so the layer writers
    // lock the layer when this is set.
    bool unlocked = false;
    bool visible = false;   // the second stored flag was 1
    bool printable = false; // the third stored flag was 1
    bool lockGuides = false; // the fourth stored flag was 1
    bool showGuides = false; // the fifth stored flag was 1
    bool ignoreWrap = false; // the last stored flag was 1
};

// The name of a layer as text: its bytes up to the first zero, UTF-8 (the
// layer reader decodes names stored in 8-bit and UTF-16 runs into UTF-8).
inline QString layerName(const LayerInformation &layer)
{
    return QString::fromUtf8(layer.name, int(qstrnlen(layer.name, sizeof layer.name)));
}

// The names of the layers a new target document has or InDesign keeps for
// itself ("Layer 1", "Internal_pages_layer_name", "Pages"): until the
// document's first layer with a name of its own has been met, a layer of
// one of these names is not added to the target; "Layer 1" of the target
// then stands for the document's own.
inline bool isDefaultLayerName(const QString &name)
{
    return name == QLatin1String("Layer 1") || name == QLatin1String("Internal_pages_layer_name")
        || name == QLatin1String("Pages");
}

// The layers of `layers` (in the order met) that the target document holds
// under their names: every layer from the first one with a name of its own
// on, and before it only "Layer 1", the target's own.
inline QList<quint32> layersInTarget(const QList<LayerInformation> &layers)
{
    QList<quint32> ids;
    bool ownNameMet = false;
    for (const LayerInformation &layer : layers) {
        const QString name = layerName(layer);
        if (!ownNameMet && isDefaultLayerName(name)) {
            if (name == QLatin1String("Layer 1"))
                ids << layer.layerId;
            continue;
        }
        ownNameMet = true;
        ids << layer.layerId;
    }
    return ids;
}

// A colour or swatch as a colour reader delivers it (list colorList).
struct RgbColor {
    QString name;                // colour or swatch name; empty when none
    bool named = false;          // the colour record carried a name
    bool fourComponents = false; // the colour has four components (CMYK)
    double colorValue1 = 0;      // first component
    double colorValue2 = 0;      // second component
    double colorValue3 = 0;      // third component
    double colorValue4 = 0;      // fourth component (CMYK only, else 0)
    quint32 space = 0;           // script colour-space code ('cRGB', 'CMYK', 'cLAB'); 0 for a layer colour
    quint32 model = 0;           // script colour-model code: 'prss' for CMYK, else 0
};

// The document-wide view and print preferences of the document-preferences
// record (the record of ScreenModeId). Lengths in the readers' coordinate
// space (points ÷ 3 × 1.058), as every length read.
struct documentpreferences {
    quint32 screenMode = 0;      // 1 preview to page, 2 to bleed, 3 to slug; 0 when none was read
    bool bleedAndSlugRead = false; // the bleed and slug offsets below were read
    double bleedTop = 0;
    double bleedBottom = 0;
    double bleedInsideOrLeft = 0;
    double bleedOutsideOrRight = 0;
    double slugTop = 0;
    double slugBottom = 0;
    double slugInsideOrLeft = 0;
    double slugRightOrOutside = 0;
    bool hideFrameEdges = false; // the record holds the hidden-frame-edges entry
    pagesetup pageSetup;         // facing pages and page size, when read
};
