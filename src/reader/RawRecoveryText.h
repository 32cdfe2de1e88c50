#pragma once
// Raw recovery's pieces that need no open document: decoding the text runs of
// a story block and judging what is worth a page. Raw recovery's stages
// (RawRecovery.cpp runs them in order) find the blocks; the scripts that put
// salvaged text and images on pages of their own are script/DocumentScripts.h's.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace RawRecoveryText {

// The text of every story-text record found in a story block's content, in
// order. Numbers are in the document's byte order. Everything is read inside
// `content`: a size or length that points past it ends that record.
// The runs are decoded as the story reader decodes them (reader/TextRuns.h),
// with byte-order marks dropped. The characters with which InDesign marks
// in a story's text where a table, a note, a footnote or an anchored object
// stands, or where a page number goes, hold no text of their own: a table's
// or an object's becomes a space, a right indent tab a tab, the others go.
//
// A text record is searched for at any byte, so bytes of another kind of
// record can be taken for one and their bytes read as runs. A text record
// whose runs hold no text is left out: where runs whose characters no story
// holds (control codes, code points Unicode does not assign, halves of
// surrogate pairs: TextRuns::runHoldsText) hold more characters than the
// runs that hold text, or where those hold no letter or digit.
QString storyText(const QByteArray &content, bool bigEndian);

// A text record left out of a story's text: where it lies in the content and
// the bytes it spans (its header and parts, as far as the content goes).
struct LeftOut {
    qint64 at = 0;
    qint64 bytes = 0;
};
struct StoryRuns {
    QString text;             // as storyText gives it
    QVector<LeftOut> leftOut; // the text records that hold no text, in order
    // Where a text record no longer reads as text, from a part's count or
    // length that does not fit it or runs that hold no text on
    // (StoryDamage::textWrittenFrom, as the story reader judges it): those
    // bytes, to the end of its story record, were written over and give no
    // text.
    QVector<LeftOut> writtenOver;
};
StoryRuns storyRuns(const QByteArray &content, bool bigEndian);

// The text a story record's content holds where it does not begin the record:
// the later pieces of a record whose first piece is lost (a block, a page of
// its own). Such a piece begins inside a run; from where the runs that follow
// read in order to its end (run after run, the parts' own headers between
// them, one of those at least), they are its text, and the bytes before that
// place, when they read as text, are the end of the run it began in (an
// 8-bit run holds up to 16,383 characters). The record's words may be followed
// by a few bytes of the block that are no part of the record: its length is
// rounded up. Stretches of 16 zero bytes or
// more (a piece that could not be read) part the text; each stretch is read
// on its own, and one whose runs do not cover most of its bytes is no text.
// Empty when no stretch reads as text.
QString continuedText(const QByteArray &content, bool bigEndian);

// Whether bytes that give no text (continuedText) read as 8-bit text all the
// same: nine in ten of them (the zeros they end in left aside) are characters
// a story's 8-bit runs hold, and they hold four words at least. Without the
// runs' headers such bytes cannot be told from the names, paths and metadata
// other records hold as text: they are named, not salvaged.
bool readsAsText(const QByteArray &bytes);

// False when the text is empty or holds nothing but carriage returns, line
// feeds and double quotes: such a story gets no page.
bool worthAPage(const QString &text);
// Whether the text holds a letter or a digit: a story found by what the
// pages hold, which no table says is a story, is believed only then.
bool holdsWords(const QString &text);
// Whether raw recovery puts a story of this text on a page wherever it finds
// it (named by a table, or found by what the pages hold): what a note may
// promise it salvages.
bool salvaged(const QString &text);
// Whether a text's letters change script from one to the next as bytes read
// as UTF-16 units do, and no language is written: in more than one in four
// pairs of neighbouring letters, four at least (Han beside kana, Hangul or
// bopomofo, and kana beside one another, are one writing).
bool lettersScattered(const QString &text);
// Where the letters of `text` begin to break with the writing of a
// document whose other text holds the letters `written` (letterScripts): the
// first letter of a script `written` holds none of, standing in a word
// right after a letter of another writing, that is a letter alone there
// (the letter after it, or the end of the text, ends its script: a word
// of one writing is never cut by one letter of another) or from which on
// the letters are scattered (lettersScattered). -1 where none does, and
// where `written` holds fewer than 20 letters (too little to tell the
// document's writing by). Words of a script the document writes, and a
// word of another one that stands apart or goes on in its own script
// ("Tokyo" beside Japanese written at length), are no break.
int writingBreak(const QString &text, const QHash<int, int> &written);
// The scripts of a text's letters (QChar::Script), each with its count;
// letters of no script of their own (common, inherited) are not counted.
QHash<int, int> letterScripts(const QString &text);
// Whether most letters of the text are of scripts `others` holds none of.
bool mostlyForeign(const QString &text, const QHash<int, int> &others);
// The characters the text holds as U+FFFD, the replacement character: in a
// story, glyphs that have no character of their own.
int replacementCharacters(const QString &text);
// The first words of a text, for a note: at most 60 characters, whole words.
QString firstWords(const QString &text);
// The last words of a text, for a note: at most 40 characters, whole words.
QString lastWords(const QString &text);

} // namespace RawRecoveryText
