#pragma once
// Interactive and inline content: options of placed movies and sounds,
// animation settings, bookmarks and objects anchored in a story's text.
#include <QList>
#include <QString>
#include <QtGlobal>

// Options of one placed movie or sound (list mediaOptions).
struct media {
    // One navigation point of a movie.
    struct Navigationpoint {
        QString name;     // the point's name
        quint32 time = 0; // the 32-bit value stored after the name
    };

    bool playOnPageTurn = false;      // option record 0x14006 present
    bool loop = false;                // option record 0x1400E present (movieLoop or soundLoop)
    bool showController = false;      // option record 0x1400C present
    bool embedInPDF = false;          // option record 0x14803 present
    bool hasNavigationPoints = false; // option record 0x140FF present: navigation points follow
    bool stopOnPageTurn = false;      // option record 0x1400D present
    QString controllerSkin;           // text of option record 0x14008
    QString optionText;               // text of option record 0x14002; not written
    QString pointName;                // name of the navigation point being read
    quint32 pointTime = 0;            // the value stored after that name
    QList<Navigationpoint> navigationPoints; // every navigation point read, in order
};

// Animation settings of one page item (list animations).
struct animation {
    double duration = 0;         // written when not 0
    QString preset;              // motion preset name
    quint32 spareValue = 0;      // stored by the reader; no script uses it
    quint32 plays = 0;           // number of plays; written when not 0
    QString easeType;            // "AnimationEaseOptions.NO_EASE", ...
    bool initiallyHidden = false;
    bool hiddenAfter = false;
    bool playsLoop = false;
    double scaleXSecond = 0;     // second number of the scaleXArray pair
    double scaleXFirst = 0;      // first number of the scaleXArray pair
    double scaleYSecond = 0;     // second number of the scaleYArray pair
    double scaleYFirst = 0;      // first number of the scaleYArray pair
    double rotationFirst = 0;    // first number of the rotationArray pair
    double rotationSecond = 0;   // second number of the rotationArray pair
};

// One bookmark of the document's bookmark panel (list bookmarkNames, in the
// panel's order: each bookmark before its children).
struct bookmarkname {
    quint32 destinationId = 0; // destination id stored with the name
    QString name;              // the bookmark's name as stored
    quint32 recordId = 0;      // the bookmark record itself (one entry per record)
    quint32 parentId = 0;      // the bookmark record it is nested in (0: the document's own)
    // Where it goes: the record stored, when it is a destination's (or not
    // listed, so that only a text anchor naming it can take it), else the
    // destination the document's table of links pairs with it as a key
    // (destinationByKey); 0: none.
    quint32 destinationRecord = 0;
    bool destinationByKey = false;
    quint32 destinationPage = 0; // the page record a page destination names (0: none)
};

// One object anchored in the text of the story being read (list anchoredObjects).
struct objectapplypos {
    // One cell item of an anchored table.
    struct table {
        qint32 textLength = 0; // the cell's text in stored characters (one past U+FFFF counts once)
        static constexpr qint32 kUnplaced = -1; // a cellIndex: which cell it is is not known (named when read)
        qint32 cellIndex = 0;  // number of the cell item within its table, from 0
        qint32 tableId = 0;    // record id of the table object
        QString text;          // the cell's text
    };

    quint32 objectId = 0;         // record id of the anchored object
    quint32 textLength = 0;       // the object's text in stored characters, from the text-length index
    quint32 textPosition = 0;     // story text position at which the object is anchored
    bool isNote = false;          // kind 42025
    bool isFootnote = false;      // kind 591
    bool isTable = false;         // kind 46673
    bool isBookmark = false;      // kind 79164
    bool isType51812 = false;     // kind 51812
    bool isHiddenText = false;    // kind 132868: text a hidden condition hides (its own text)
    bool isAnchoredFrame = false; // kind 610, whatever it holds
    bool isInlineGraphic = false; // kind 610 holding a placed graphic
    bool isInlineMedia = false;   // kind 610 holding a movie or sound
    bool isMovie = false;         // the inline media is a movie
    bool isSound = false;         // the inline media is a sound
    bool continuesTable = false;  // a further anchor of a table anchored before it: where the table goes on in a later frame
    bool tableUnnamed = false;    // a table anchor whose record could not be read: which table it holds is not yet known
    // A table whose merged areas were not all read: the texts of its cells
    // after the last merge read (which cells they are is not known) were
    // kept in the story's text after it.
    bool unsureTextsKept = false;
    // A table whose record could not be read: its cells' texts were kept in
    // the story's text (after its anchor's paragraph, or at the story's end).
    bool cellTextsKept = false;
    // A table read with fewer cells than it has texts: the texts of cells
    // past its last were kept in the story's text after it.
    bool surplusTextsKept = false;
    // Those texts went to the end of the story's text: its anchor is not in
    // the story's running text.
    bool keptAtStoryEnd = false;
    quint32 textFrameId = 0;      // kind 610 holding a text frame: the frame's record
    quint32 frameStoryId = 0;     // that frame's story, when the frame's record names it (else the story names the frame)
    bool isAnchoredShape = false; // kind 610 holding a shape with no image, movie, sound or text frame
    double frameWidth = 0.0;      // kind 610: the anchored frame's size in points, from its path (0: not known)
    double frameHeight = 0.0;
    // Kind 610 holding a shape: the shapes its path and corners gave it (the
    // frame writers' shape flags), and whether it is a graphic line.
    unsigned shapeFlags = 0;
    bool isLine = false;
    // Kind 610 holding a group: its members, each a text frame (its record)
    // or a shape (0), with its size and shape as above.
    struct member {
        quint32 textFrameId = 0;
        double width = 0.0;
        double height = 0.0;
        unsigned shapeFlags = 0;
        bool isLine = false;
    };
    QList<member> groupMembers;
    QString text;                 // the object's own text (note or footnote), 8-bit characters
    // Kind 79164: the name of the destination the anchor marks (empty: none
    // read), and whether it is a paragraph's destination, which no bookmark
    // points to, rather than a text anchor.
    QString anchorName;
    bool paragraphAnchor = false;
    quint32 anchorDestinationId = 0; // that destination's record (0: none stored)
    table currentCell;            // the cell item being built for a table object
    QList<table> cells;           // the cell items of a table object, in story order
};
