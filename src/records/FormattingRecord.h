#pragma once
// One complete set of text formatting: a paragraph or character style being
// created, or one paragraph or character formatting run of a story. Nearly
// every attribute is held as its ready script text; an empty text means the
// attribute is not set and no property line is written for it.
#include "records/ParagraphAttributeTexts.h"
#include <QList>
#include <QString>
#include <QtGlobal>

struct Paragraphformating {
    // One colour use of a formatting record. The use flags (named after the
    // colour property they feed) say where the entry is written.
    struct color {
        double space = 0;               // script colour-space code ('cRGB', 'CMYK', 'cLAB') as a double
        double model = 0;               // script colour-model code: 'prss' for CMYK, else 0
        double colorValue1 = 0;         // components as the colour reader scaled them
        double colorValue2 = 0;
        double colorValue3 = 0;
        double colorValue4 = 0;         // CMYK only
        QString name;                   // swatch name; empty when the colour record has none
        bool named = false;             // the colour record carried a name
        bool fourComponents = false;    // the colour has four components (CMYK)
        bool spareColorFlag = false;    // cleared with the use flags; never set, never read
        bool strikeThroughGapColor = false; // feeds strikeThroughGapColor
        bool strikeThroughColor = false;    // feeds strikeThroughColor
        bool underlineColor = false;        // feeds underlineColor
        bool underlineGapColor = false;     // feeds underlineGapColor
        bool fillColor = false;             // feeds fillColor (a frame's fill)
        bool strokeColor = false;           // feeds strokeColor (a frame's stroke)
        bool ruleBelowColor = false;        // feeds ruleBelowColor
        bool ruleBelowGapColor = false;     // feeds ruleBelowGapColor
        bool ruleAboveColor = false;        // feeds ruleAboveColor
        bool ruleAboveGapColor = false;     // feeds ruleAboveGapColor
    };

    qint32 runStart = 0;           // first character of a character run (StartPosition before the run)
    quint32 paragraphRunLength = 0; // second word of a paragraph run's entry; no writer reads it
    qint32 runEnd = 0;             // last character of a character run (runStart + runLength - 1, or runStart)
    quint32 runLength = 0;         // characters a character run covers
    QString appliedCharacterStyle; // character style a character run applies
    QString alternateGlyph;        // attribute 7006: the glyph a character run's U+FFFD characters are set in, by
                                   // its name in the font ("A.001"), where the font gives the glyph no character
    QString appliedParagraphStyle; // paragraph style a paragraph run applies
    QString basedOnCharacterStyle; // based-on parent of the character style being read
    QString basedOnParagraphStyle; // based-on parent of the paragraph style being read
    double leftIndent = 0;         // attribute 6934
    double rightIndent = 0;        // attribute 6935
    double firstLineIndent = 0;    // attribute 6936 (also 7013)
    double lastLineIndent = 0;     // last-line indent
    double spaceBefore = 0;        // attribute 6950, coordinate factor applied
    double spaceAfter = 0;         // attribute 6951, coordinate factor applied
    double pointSize = 0;          // attribute 6915
    QString leading;               // attribute 6939, six significant digits
    double spareMeasure = 0;       // filled by no reader, read by no writer
    quint16 paragraphCount = 0;    // paragraphs a paragraph run covers
    color currentColor;            // the colour being read or written
    QList<color> colorEntries;     // colours of the style, run or frame, one per colour use

#define VK_DECLARE_TEXT(name) QString name;
    VK_PARAGRAPH_ATTRIBUTE_TEXTS(VK_DECLARE_TEXT)
#undef VK_DECLARE_TEXT

    QList<qint32> spareIds;        // filled by no reader, read by no writer
};
