#pragma once
// Tables whose anchors were lost with the story's anchored objects, placed
// again at the table characters of its text (StoryReading).
#include "stories/StoryReaderState.h"

#include <QStringList>

class DocumentRebuild;

namespace StoryReading {

// A table stands in its story's text as a table character; which table each
// one holds, only the record of the story's anchored objects says. When that
// record could not be read, the text lengths still name the tables whose
// cells' texts follow the main text (g_story.unplacedTables, in stored
// order), and the main text still holds their table characters, now with
// no object. When those characters are exactly as many as those tables,
// the tables are given them in order (the text lengths follow the objects'
// order, which is the order of their anchors in the text). A table nested in
// a cell has its anchor in that cell's text: where the main text holds fewer
// table characters than the tables, those with no object in the cells' texts
// (of the tables whose anchors were read, and of these tables whose cells'
// texts were read whole) follow them in stored order, and a nested table so
// paired goes back into its own cell, its note naming the cell; each table whose
// cells' texts can be told apart (every cell of its grid has its own text,
// closed by its paragraph end; one whose characters were partly not read is
// its cell's still, where others were read whole) is rebuilt there with its
// cells, and a note says it was placed by order. A table some of whose
// cells' lengths were lost is rebuilt there too, with the cells whose place
// the runs of its texts tell (a run no lost lengths precede holds its first
// cells, one no lost lengths follow its last) and the others empty, named
// with its grid. A table whose texts cannot be told apart, and every table
// when the counts differ, stays named as not rebuilt. Called once the story
// is read, before its gaps are named.
void placeUnplacedTables(DocumentRebuild &r);

// A table that breaks across threaded frames is anchored at its table
// character and again at the continuations after it, each anchor naming the
// same table; the first anchor read places the table. When the first ones
// were lost with a record of the story's anchored objects, a later anchor,
// at a continuation, would place the table there, and its own table
// character would stand with no object (a table character more than the
// tables left to pair). Such a table goes back to the table character its
// continuations follow, where no object is anchored between. Called once the
// story is read, before the tables with no anchor are paired with the table
// characters with no object.
void anchorTablesAtTheirTableCharacter(DocumentRebuild &r);

// When the story's text lengths were lost with the record of its anchored
// objects, no length names the tables whose anchors were lost: they are
// found by the anchors' records instead, each of which names the record of
// the anchored objects that held it and the table it anchors. The tables
// whose anchors a record of the story that was lost held (or one that cannot
// be read, whose list may be lost with it; or that no record that can be
// read holds) are given the story's table characters that no
// object holds, when both tell the same tables: as many characters as
// tables of each count of body rows (a table character is followed by one
// continuation for each further body row), paired in stored order. Each
// table placed is anchored there, for its cells' texts to be told apart from
// the main text as where every length is lost, and a note says it was
// placed so. Where only the first lengths record was lost with it, the
// records read after it name the tables (those whose last cells' texts they
// size) and the same pairing by body rows places them, each with those last
// cells' texts. Called once the story is read, before its cells' texts are
// divided.
void anchorTablesOfLostObjects(DocumentRebuild &r);

// A story whose text lengths were lost, no table of it known (the record of
// its anchored objects lost too, or never reached), while its text holds
// table characters: every character read is kept in its text, its tables'
// cells' texts with them. The story is listed (r.storiesOfUntoldTables) for
// the note on each table not rebuilt to say where such texts stand. Called
// once the story is read.
void listStoryOfUntoldTables(DocumentRebuild &r);

// The texts read of the cells of a table whose anchor was lost with the
// story's anchored objects (one of g_story.unplacedTables), in stored
// order: those that were kept whole.
QStringList unplacedTableTexts(const StoryContext::UnplacedTable &table);

// What the run learnt of the anchors' records, forgotten: part of the run's
// one reset.
void resetTableAnchors();

} // namespace StoryReading
