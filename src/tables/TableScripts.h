#pragma once
// The scripts that rebuild one table in the story of its frame: the table
// script (the table made at its anchor, named, its counts, attributes,
// colours, row heights and column widths), the merge script, and one script
// per cell (its text and the formatting it alone has), in that order. Pure
// builders: a table record and where it goes in, script text out.
//
// Every line InDesign may refuse is guarded on its own, so that one refused
// value costs that value alone: the rows, columns and cells still come.
// Scripts address the table by its name, so each runs on its own.
#include "stories/StoryScripts.h"
#include "records/TableRecord.h"

#include <QString>

namespace TableScripts {

// The frame whose story holds the table, as the story writer addresses it.
using Frame = StoryScripts::Frame;

// Where a table is: its name, and the text that holds it as a script
// expression (empty: the frame's story; a cell of a table rebuilt before it,
// cellHolder(), for a table inside a table cell). A name alone is a table of
// the frame's story.
struct Target {
    Target(const QString &tableName, const QString &holderExpression = QString()) // NOLINT: a name is a target
        : name(tableName), holder(holderExpression)
    {
    }
    QString name;
    QString holder;
};

// The script expression of the table.
QString address(const Target &target);

// The script expression of cell `index` of the table at `tableAddress`, its
// merges made.
QString cellHolder(const QString &tableAddress, qint64 index);

// TableNamePattern: the frame's name followed by the table's number in its
// story (Spread1TxtFrame3 gives Spread1TxtFrame30, Spread1TxtFrame31, ...).
QString tableName(const QString &frameName, qint16 counter);

// The table script; position is the anchor's character in the text that
// holds it, where that text holds one placeholder character for it (with
// `placeholder` false it holds none: the table goes in before the character
// at `position`, and the text is one character longer). With an
// `answerFile` (a path as InDesign names it), the script writes into it, once
// the counts are set, the table InDesign made: one line of its header, body
// and footer rows and its columns, tab between; no line when InDesign could
// not answer.
QString tableScript(const Frame &frame, const Target &target, qint64 position, const tableRowColumn &table,
                    const QString &answerFile = QString(), bool placeholder = true);

// The script of cell `index` (its number in the table once its merges are
// made, as InDesign numbers the cells: row by row, a merged area at its
// first cell):
// its text, when it has one, and its own formatting (empty format: none).
// An image cell is left empty; when `imagePath` (the file's path as InDesign is told it) is
// given, the image is placed in an inline frame the size of the cell and
// embedded, so that the file can be removed once the script has run.
QString cellScript(const Frame &frame, const Target &target, qint64 index, const QString *text,
                   const tableRowColumn::cellformat &format, const QString &imagePath = QString());

// The script that keeps `text` (paragraphs, each closed by a return but
// where the text says otherwise) in the text that holds a table, once the
// table is made: before character `position` of the frame's story, where a
// paragraph begins (the script checks that the character before it is a
// return: otherwise the story's text is not as the writer counted it, and
// the script makes nothing and fails); with `atEnd`, at the end of the
// story, which the script checks is character `position`; with `position`
// -1, at the end of the text of `holder` (a cell: cellHolder(); the story
// when it is empty). A line feed after a return goes in as a forced line
// break.
QString keptTextsScript(const Frame &frame, const QString &holder, qint64 position, const QString &text,
                        bool atEnd = false);

// The merge script, or an empty text when the table has no merged cells.
QString mergeScript(const Frame &frame, const Target &target, const tableRowColumn &table);

// An image cell, anchored in the cell's text: the object replacement
// character, or the four letters "FFFC", the form the cell list gives a cell
// that stands for an image (one such cell for each image, in the order of
// the story's images).
bool isImageCell(const QString &text);

} // namespace TableScripts
