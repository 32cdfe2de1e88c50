#pragma once
// The scripts that rebuild one table in the story of its frame: the table
// script (the table made at its anchor, named, its counts, attributes,
// colours, row heights and column widths), one script per cell (its text and
// the formatting it alone has) and the merge script. Pure builders: a table
// record and where it goes in, script text out.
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

// TableNamePattern: the frame's name followed by the table's number in its
// story (Spread1TxtFrame3 gives Spread1TxtFrame30, Spread1TxtFrame31, ...).
QString tableName(const QString &frameName, qint16 counter);

// The table script; position is the anchor's character in the story, where
// the story's contents hold one placeholder character for it.
QString tableScript(const Frame &frame, const QString &name, qint64 position, const tableRowColumn &table);

// The script of cell `index` (its number in the table before any merge):
// its text, when it has one, and its own formatting (empty format: none).
// An image cell is left empty; when `imagePath` (the file's path as InDesign is told it) is
// given, the image is placed in an inline frame the size of the cell and
// embedded, so that the file can be removed once the script has run.
QString cellScript(const Frame &frame, const QString &name, qint64 index, const QString *text,
                   const tableRowColumn::cellformat &format, qint64 columns, const QString &imagePath = QString());

// The merge script, or an empty text when the table has no merged cells.
QString mergeScript(const Frame &frame, const QString &name, const tableRowColumn &table);

// A cell text as the cell script writes it: line breaks become blanks.
QString flatText(const QString &text);

// An image cell, anchored in the cell's text (the object replacement
// character, or the designed "FFFC" marker).
bool isImageCell(const QString &text);

} // namespace TableScripts
