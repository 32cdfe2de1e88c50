#pragma once
// The scripts that work on the target document as a whole: saving it where
// the run keeps it, raw recovery's salvage pages and its clean-up, the preview
// export, and closing it. Pure builders: values in, script text out; the
// document's own text and every path enter through the escaper.
#include <QString>

namespace DocumentScripts {

// Saves the target document just made under that path (its file name
// included), so that later scripts work on a saved document.
QString saveAsScript(const QString &path);

// The guarded line that embeds the graphic just placed in `item` (script
// text, e.g. "myTextFrame"), so that the document no longer links to the
// extracted file, which is removed once the script has run.
QString embedLines(const QString &item);

// The script that adds a page and puts a salvaged story's text into a frame
// on page `page` (the running count of salvaged pages). The text is escaped
// here.
QString storyPageScript(const QString &text, int page);

// The script that adds a page and places the salvaged image file (its path as
// ScriptWriting::scriptPathForm gives it) into a frame on page `page`.
QString imagePageScript(const QString &scriptPath, int page);

// Clean-up after salvage: remove empty text frames, then pages that hold
// nothing but empty text frames (the first page stays when it is the only one).
QString removeEmptyFramesScript();
QString removeEmptyPagesScript();

// The preview: the active document exported as JPEG images, one a spread,
// into the folder (as File() names it), the first as "1.jpg". The export
// preferences are set before the export they shape.
QString previewExportScript(const QString &folder);
// The same for the document of that name in the folder, opened first (with
// no dialog to wait on a user) and exported.
QString reopenedPreviewExportScript(const QString &folder, const QString &documentName);

// Closes the target document, found by its name, without saving. Does nothing
// when InDesign holds no document of that name, so a document the user has
// open is never touched.
QString closeTargetWithoutSavingScript(const QString &documentName);

} // namespace DocumentScripts
