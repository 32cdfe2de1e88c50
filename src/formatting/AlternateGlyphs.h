#pragma once
// Glyphs a story holds apart from its text. Where a character is set in a
// glyph of its font that has no character of its own (an alternate form, a
// swash, a ligature the font draws), the text holds U+FFFD and the character
// run names the glyph (Paragraphformating::alternateGlyph, "A.001").
// InDesign's scripting cannot put a glyph into text by its name or id: it can
// only change glyphs it finds by their font and id (changeGlyph), and the id
// of the glyph a character would take is the font's to know. What it can set
// is the character the glyph is a form of, which the glyph's name gives as
// font glyph names are made: "A.001" is a form of "A", "uni00E9.alt" of
// "é", "f_f_i" the "ffi" ligature.
#include "records/FormattingRecord.h"

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace AlternateGlyphs {

// The one character a glyph of that name is a form of (its name before the
// first "."; "uniXXXX" and "uXXXX" name a character by its code, the other
// names are those of the Latin and punctuation glyphs of Adobe's glyph
// list; a ligature of f's is its presentation form), or a null QChar.
QChar characterOf(const QString &glyphName);
// The same, as a code point, also beyond U+FFFF ("u1F600"); 0 for none.
uint codeOf(const QString &glyphName);

struct Restored {
    int restored = 0; // U+FFFD characters given the character their glyph is a form of
    int left = 0;     // U+FFFD characters left as they are
    // Of the restored, those whose character takes two UTF-16 units (past
    // U+FFFF), by stored position: the stored text keeps U+FFFD there, one
    // unit, so that every stored position stays where it was, and the
    // written text (StoryText::Written) takes the character from here.
    QMap<qint64, uint> wide;
};

// Gives each U+FFFD among the first `length` characters of the stored text
// the character of the glyph the character run over it names. Runs count
// stored positions (runLength of them from runStart); each position is given
// once, however many runs claim it. A character past U+FFFF is given in
// Restored::wide.
Restored restore(QString &stored, const QList<Paragraphformating> &runs, qint64 length);

// The notes for a story whose glyphs were restored so (`text`: its text,
// for the note to name it).
QStringList notes(const Restored &restored, const QString &text);

} // namespace AlternateGlyphs
