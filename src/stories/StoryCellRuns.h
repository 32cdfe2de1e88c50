#pragma once
// Where the cells read after lost text lengths go (StoryReading).
class DocumentRebuild;

namespace StoryReading {

// The lengths of a table's cells' texts are read in the order of its cells;
// where some were lost (their record on a page that is gone, or entries that
// could not be read), how many cells they sized is not known, so the cells
// read after them cannot be counted on from the table's start. A run of
// cells that reaches the table's last cell (no lengths were lost after it)
// is counted from the table's end instead, by the cells its record gives; a
// run that neither starts the table nor ends it has no known place: its
// cells are left out, their texts named, and no other cell moves. Called
// once the story is read, before it is written.
void placeCellRuns(DocumentRebuild &r);

// Lengths lost where no list says how many characters they sized leave the
// texts after them with no known place, though the lengths read after them
// still size the last cells of the story's tables: those cells' texts are
// the last characters of the story. Where the characters read after the
// lost lengths end with as many whole paragraphs of those lengths, each such
// cell takes its own (placeCellRuns then counts them from the table's end),
// the lost record's share is known, and every table left with cells empty
// is named. Called once the story is read, before placeCellRuns.
void placeCellsAfterUnsizedLengths(DocumentRebuild &r);

// Text lost where no list says how many characters it held, while every
// text length was read: the lengths give the stream's whole size (the main
// text, then each object's text in order), so the loss is what they size
// less what was read, and what was read after it is the end of the stream.
// The main text after a loss in it, and the cells after the loss, take their
// own texts, placed from the stream's end (no cell's text stays in the
// running text); the cells the loss covered come back empty or cut, each
// table of them named with exactly those cells.
// Where the lengths do not size the stream (lengths lost too, a note's text
// after the loss, a size past the document's bytes), the texts read after
// the loss went to the cells after it in stored order, which may be other
// cells' texts: the last cells, where nothing but cells lies between the
// loss and the end, are placed from the end; the others come back empty
// (the one the loss began in with the start of its text), what they took
// kept in the story's text right after their table, a paragraph each, in
// stored order, and each table named with those cells.
// Called once the story is read, before the other placings.
void placeCellsAfterUnsizedText(DocumentRebuild &r);

} // namespace StoryReading
