#pragma once
// Raw recovery's pieces that need no open document: decoding the text runs of
// a story block and writing the scripts that put salvaged text and images on
// pages of their own. ReadRecords::RawRecovery (RawRecovery.cpp) finds the
// blocks and runs the scripts.
#include <QByteArray>
#include <QString>

namespace RawRecoveryText {

// The text of every story-text record found in a story block's content, in
// order. Numbers are in the document's byte order. Everything is read inside
// `content`: a size or length that points past it ends that record.
// The runs are decoded as the story reader decodes them (reader/TextRuns.h),
// with byte-order marks dropped.
QString storyText(const QByteArray &content, bool bigEndian);

// False when the text is empty or holds nothing but carriage returns, line
// feeds and double quotes: such a story gets no page.
bool worthAPage(const QString &text);
// The first words of a text, for a note: at most 60 characters, whole words.
QString firstWords(const QString &text);

// The script that adds a page and puts the story's text into a frame on page
// `page` (the running count of salvaged pages). The text is escaped here.
QString storyPageScript(const QString &text, int page);

// The script that adds a page and places the salvaged image file (its path as
// the script names it, without the leading "/") into a frame on page `page`.
QString imagePageScript(const QString &scriptPath, int page);

// A path as raw recovery's scripts name it: backslashes turned into "/" and
// every ":" removed.
QString scriptPathForm(const QString &path);

// Clean-up after salvage: remove empty text frames, then pages that hold
// nothing but empty text frames (the first page stays when it is the only one).
QString removeEmptyFramesScript();
QString removeEmptyPagesScript();

// Exports the rebuilt document as JPEG pages into the folder (script path
// form, without the leading "/"), the first as "1.jpg".
QString previewExportScript(const QString &scriptFolder);

// Closes the target document, found by its name, without saving. Does nothing
// when InDesign holds no document of that name, so a document the user has
// open is never touched.
QString closeTargetWithoutSavingScript(const QString &documentName);

} // namespace RawRecoveryText
