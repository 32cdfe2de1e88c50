#pragma once
// The scripts that work on the target document as a whole: saving it where
// the run keeps it, raw recovery's salvage pages and its clean-up, the preview
// export, and the run's closing scripts (saving it at the destination,
// closing it). Pure builders: values in, script text out; the document's own
// text and every path enter through the escaper.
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
// its own, 12.7 mm in from the page's edges. The text is escaped here.
QString storyPageScript(const QString &text);
// The script after it, on its own so that a refusal or a stop names what it
// did not finish: what does not fit the story page's frame flows on into
// frames threaded on further pages, as many as a text of that many
// characters can need (storyPagesNeeded). Needed only where that is more
// than one page.
QString storyOversetScript(qint64 characters);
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

// The closing, saving and export scripts of a repair run, each addressing the
// target document by its name.
// After a stop: the target saved where it lies, then closed; nothing happens
// when InDesign holds no document of that name.
QString stopSaveAndCloseScript(const QString &documentName);
// When raw recovery is proposed: the empty target closed without saving (the
// destination is not used: see the definition).
QString rawProposalSaveScript(const QString &documentName, const QString &destination);
// The active window zoomed to 100 %, guarded: a hidden InDesign has none.
QString zoomToFullScript();
// A save run's end: the target saved at the destination (the file's path),
// then closed. Throws, leaving the target open, when the save is refused.
QString destinationSaveScript(const QString &documentName, const QString &destination);
// A preview run's end: the target saved where it lies and closed, before it
// is reopened for the export, and again after it.
QString previewSaveAndCloseScript(const QString &documentName);
QString previewFinalSaveScript(const QString &documentName);

// Whether `script` is one of the closing scripts above as they are written
// for the document of that name (the destination save with any destination
// path): the close of the target document, told apart from every other
// script that closes something, such as an answer file. Whoever watches the
// scripts of a run (a test harness that keeps the rebuilt document as it
// stood before its close) asks this rather than searching the text.
bool closesDocument(const QString &script, const QString &documentName);

} // namespace DocumentScripts
