#pragma once
// Tables whose anchors were lost with the story's anchored objects, placed
// again at the table characters of its text (StoryReading).
class DocumentRebuild;

namespace StoryReading {

// A table stands in its story's text as a table character; which table each
// one holds, only the record of the story's anchored objects says. When that
// record could not be read, the text lengths still name the tables whose
// cells' texts follow the main text (g_story.unplacedTables, in stored
// order), and the main text still holds their table characters, now with
// no object. When those characters are exactly as many as those tables,
// the tables are given them in order (the text lengths follow the objects'
// order, which is the order of their anchors in the text): each table whose
// cells' texts can be told apart (every cell of its grid has its own text,
// read whole and closed by its paragraph end) is rebuilt there with its
// cells, and a note says it was placed by order. A table whose texts cannot
// be told apart, and every table when the counts differ, stays named as
// not rebuilt. Called once the story is read, before its gaps are named.
void placeUnplacedTables(DocumentRebuild &r);

} // namespace StoryReading
