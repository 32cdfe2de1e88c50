#pragma once
// The cells' texts of a story whose text lengths were all lost (StoryReading).
class DocumentRebuild;

namespace StoryReading {

// A story keeps its main text, then its tables' cell texts, each closed by a
// paragraph end, and only its text lengths say where the main text ends and
// where each cell's text does. When every one of those lengths was lost, the
// story's characters would all be read as its main text, the cells' texts
// poured into its running text and the tables rebuilt empty. What is left
// tells them apart where it can: the tables' records give how many cells (and
// so how many texts) follow, each at least one paragraph; the main text ends
// no earlier than the paragraph that holds the last table's anchor in it (the
// anchors of tables nested in cells lie in the cells' texts after it). When
// what follows that paragraph is exactly one paragraph per cell, each cell
// takes its own; otherwise which paragraph is whose cannot be told: every
// paragraph stays in the story's text, where it was read, each table is
// rebuilt empty at its anchor, and the note names the last paragraphs, as
// many as the cells, which can be nothing but cells' texts, and those before
// them, which may be the story's own text. A table anchored after the
// paragraph of the first table may then lie in the story's own text or in the
// cells' texts of a table before it: it is rebuilt at its anchor in the
// story's text, and its note says it may have been nested in a cell and
// stands outside any. One that can only be nested is named not rebuilt, or,
// where a later record of the lengths gave its cells' texts, rebuilt at its
// table character in the story's text with them, its note saying it left its
// cell and that which cell is unknown. Where fewer paragraphs follow than the
// tables have cells, the text stays as read and the note says so, naming
// every table by its record and grid and each that may have stood in a cell. Called once the story
// is read, before it is written; does nothing when a length was read or the
// story holds texts of other objects (notes, footnotes) whose lengths are
// lost too.
void divideCellTextsWithoutLengths(DocumentRebuild &r);

} // namespace StoryReading
