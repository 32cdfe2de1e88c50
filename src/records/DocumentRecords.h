#pragma once
// Document-wide settings and links: table-of-contents styles, footnote
// options, hyperlinks and cross-references. Plain values; a new record is all
// zero, false and empty, and a copy never changes with its source.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// One table-of-contents style with its entries (work object TocProp).
struct tocproperty {
    // One table-of-contents entry.
    struct paragraphstyle {
        QString name;               // paragraph style the entry collects
        QString formatStyle;        // paragraph style of the entry's lines
        QString pageNumberStyle;    // character style of the page number
        QString separatorStyle;     // character style of the separator
        bool sortAlphabet = false;  // entries sorted alphabetically
        QList<QString> separators;  // separator texts read; the last one is written
        std::optional<quint16> pageNumberPosition; // page-number position code as read
        quint16 level = 0;          // level of the entry
        bool runIn = false;         // run-in entry
    };

    qint32 spreadIndex = 0;     // Sp when the style's record was read
    qint32 frameNumber = 0;     // tf when the style's record was read
    QString frameName;          // TextFrameName when the style's record was read: the TOC's frame
    bool storyKept = false;     // that frame's story was rebuilt with the text it stored
    QString name;               // name of the table-of-contents style
    bool includeHidden = false; // include hidden layers
    QString title;              // title text
    bool createBookmarks = false; // create PDF bookmarks
    std::optional<quint16> numberedParagraphs; // numbered-paragraphs code as read
    QString titleStyle;         // paragraph style of the title
    paragraphstyle currentEntry; // the entry being read or written
    QList<paragraphstyle> entries; // the style's entries, in reading order
};

// The document's footnote options.
struct footnoteoptions {
    // One colour of the footnote rule.
    struct colour {
        bool ruleColor = false;    // written as ruleColor
        bool ruleGapColor = false; // written as ruleGapColor
        double colorValue1 = 0;    // components as the colour reader returned them
        double colorValue2 = 0;
        double colorValue3 = 0;
        double colorValue4 = 0;
        QString name;              // swatch name; empty when the colour record has none
        bool named = false;        // the colour record carried a name
        bool fourComponents = false; // CMYK
        quint32 space = 0;         // script colour-space code ('cRGB', 'CMYK', 'cLAB')
        quint32 model = 0;         // script colour-model code: 'prss' for CMYK, else 0
    };

    quint32 footnoteNumberingStyle = 0; // numbering style enumeration value; 0 = not set
    quint16 startAt = 0;            // first footnote number; 0 = not set
    bool eosPlacementOff = false;   // the document's value was 1: eosPlacement=false
    bool noSplitting = false;       // noSplitting=true
    bool ruleOn = false;            // ruleOn=true
    float spaceBetween = 0;         // length (document value / ScriptWriting::PointFactor)
    bool ruleOverprint = false;     // ruleOverprint=true
    double ruleGapTint = 0;         // rule gap tint
    double ruleTint = 0;            // rule tint
    double ruleLineWeight = 0;      // rule line weight
    float ruleLeftIndent = 0;       // length
    float ruleWidth = 0;            // length
    float ruleOffset = 0;           // length
    bool ruleGapOverprint = false;  // ruleGapOverprint=true
    std::optional<quint16> footnoteFirstBaselineOffset; // first-baseline code as read
    quint16 restartNumbering = 0;   // restart code as read; 0 = not set
    quint32 showPrefixSuffix = 0;   // prefix and suffix enumeration value; 0 = not set
    quint32 ruleType = 0;           // stroke type id of the rule as read
    float spacer = 0;               // length
    QString footnoteMarkerStyle;    // first style name resolved: the marker style
    QString secondStyle;            // second style name resolved; not written
    quint32 markerPositioning = 0;  // marker positioning enumeration value; 0 = not set
    QList<QString> prefixes;        // the first is written as prefix
    QList<QString> suffixes;        // the first is written as suffix
    QList<QString> separatorTexts;  // the first is written as separatorText
    colour currentColor;            // the rule colour being read or written
    QList<colour> colorEntries;     // the rule colours, one per colour read
    float spareLength = 0;          // a length the reader stores; not written
    QString spareText;              // filled and read by nothing
};

// One hyperlink or cross-reference.
struct hyperlink {
    quint16 spreadIndex = 0;      // Sp when a text hyperlink was read; not written
    quint32 width = 0;            // border width code; written when not 0
    quint32 highlight = 0;        // highlight code; written when not 0
    quint32 borderStyle = 0;      // border style code; written when not 0
    quint32 textSourceValue1 = 0; // chain start of a text source (selection keeps those starting at 0); not written
    quint32 textSourceValue2 = 0; // chain end of a text source (selection orders by it); not written
    qint32 textSourceStart = 0;   // first character of a text source
    qint32 textSourceLength = 0;  // characters of a text source
    qint32 computedPosition = 0;  // a position computed from the source range; not written
    quint32 nameCount = 0;        // 16-bit count read before the name; not written
    quint32 nameRunCount = 0;     // character count of the name's text run; not written
    quint32 viewSetting = 0;      // view setting code of a page destination
    bool sourceRecordSeen = false; // the source record held tag 79264: the entry is a cross-reference source
    bool visible = false;         // written as visible = true
    bool textDestination = false; // destination kind 2003: text anchor in a document found by path
    QString destination;          // URL, or "Page:" + page number
    QString destinationName;      // name of the text anchor
    QString sourceText;           // destination text of a cross-reference; kept, not written
    QString destinationDocumentPath; // document of a text or external page destination
    QString crossReferenceFormat; // name of the cross-reference format
    QString name;                 // name of the hyperlink
    bool urlDestination = false;  // destination kind 2002; not tested
    bool noDestination = false;   // destination kind 2000: source only
    bool externalPageDestination = false; // destination kind 2004
    bool pageDestination = false; // destination kind 2001
    // Where the page a page destination names lies in the rebuilt document
    // (0 its first page), as the writer works it out from the label; -1
    // while it is not known.
    qint32 destinationPage = -1;
    // A cross-reference whose records name no destination (its key is 0;
    // set only together with sourceRecordSeen).
    bool crossReference = false;
    // The key the hyperlink's destination attribute names its destination
    // by (0: none), and the destination's record it led to (0 when none
    // could be found); for a page of this document, the page's record that
    // destination names (0: none read).
    quint32 destinationKey = 0;
    quint32 destinationRecord = 0;
    quint32 destinationPageRecord = 0;
    QString urlHidden;            // "true"/"false"; empty is written as "true"
    // The name its URL destination is rebuilt under: the name its records
    // store for it (destinationName), made unique; empty when InDesign names
    // it. Set when a hyperlink before it made that destination already: the
    // script then finds it by that name rather than making it twice.
    QString urlDestinationName;
    bool urlDestinationMade = false;
    QString borderColor1;         // first border colour component
    QString borderColor2;         // second border colour component
    QString borderColor3;         // third border colour component
};
