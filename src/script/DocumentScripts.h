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

// Raw recovery's salvage pages. Each salvaged item goes on a page of its own:
// the document's last page while that still holds nothing, else a page
// added at the end. Pages do not face and shuffle as InDesign lays them out,
// so every page is a spread of its own, and frames are placed from the
// page's own bounds (whatever its size, units and ruler origin).

// The script that puts a salvaged story's text into a frame on a page of
// its own, 12.7 mm in from the page's edges, and flows what does not fit
// on into frames threaded on further pages, as many as the text can need
// (storyPagesNeeded). The text is escaped here.
QString storyPageScript(const QString &text);
// The most pages a salvaged text of that many characters can fill: every
// line of the salvage frame holds one character at least, and a page of
// InDesign's default sizes holds more than 16 lines of the salvage type.
// Never more than kMaxStoryPages: a longer story's rest stays overset.
constexpr int kMaxStoryPages = 2000;
int storyPagesNeeded(qint64 characters);

// The script that places the salvaged image file (its path as
// ScriptWriting::scriptPathForm gives it) into a frame on a page of its own,
// 12.7 mm in from the page's edges, the image scaled to fit it whole and
// centred. The frame is named myFrame (for embedLines).
QString imagePageScript(const QString &scriptPath);

// Clean-up after salvage: remove text frames whose story is empty, then
// pages that hold nothing but such frames (the first page stays when it is
// the only one).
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
