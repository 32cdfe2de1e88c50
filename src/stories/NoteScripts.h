#pragma once
// The scripts that put a story's footnotes and notes into its text, and the
// document's footnote options they carry: pure builders. The anchored-object
// walk (AnchoredObjects.cpp) decides what is written and where.
//
// A footnote's or note's text comes from the document and enters the script
// escaped; carriage returns and line feeds become spaces first, so the text
// stays one paragraph.
#include "records/DocumentRecords.h"
#include "script/ScriptWriting.h"
#include "stories/StoryScripts.h"

#include <QString>

namespace NoteScripts {

// The text with every carriage return, then every line feed, replaced by a
// space (a CR LF pair becomes two spaces).
QString flatText(QString text);

// The fixed formatting of text the repair inserts into a story (a note's or
// footnote's text, a cell, a bookmark), applied to `myTextObject`: the
// fallback font "Minion Pro" "Regular", guarded so that a machine without
// the font keeps the rest of the script, then left alignment.
ScriptWriting::Raw fallbackFormatting();

// The footnote at story position `position` of the frame's story, holding
// `text`; its first `length` characters after the marker take the fallback
// formatting and, when `pointSize` is not 0, that size; then the document's
// footnote options. Empty for an empty text: no footnote is made.
QString footnoteScript(const StoryScripts::Frame &frame, qint64 position, const QString &text, qint64 length,
                       double pointSize, const footnoteoptions &options);

// The note at story position `position` of the frame's story, holding
// `text` (an empty note is made all the same).
QString noteScript(const StoryScripts::Frame &frame, qint64 position, const QString &text);

// The "myDocument.footnoteOptions." lines of the options, in their fixed
// order; a value that is not set, or that InDesign would refuse, writes no
// line.
ScriptWriting::Raw footnoteOptionLines(const footnoteoptions &options);

} // namespace NoteScripts
