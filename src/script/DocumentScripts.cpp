#include "script/DocumentScripts.h"

#include "script/ScriptWriting.h"

namespace DocumentScripts {

using namespace ScriptWriting;

QString saveAsScript(const QString &path)
{
    Script script(header(Binding::Tight));
    script << "myDocument.save(File(\"" << str(path) << "\"));\n";
    return script.text();
}

QString embedLines(const QString &item)
{
    return guarded(raw(item + QStringLiteral(".allGraphics[0].itemLink.unlink();\n")), Catch::E).text;
}

namespace {

// salvageBounds gives a salvage frame 12.7 mm in from a page's edges, read
// from the page's own bounds.
const char *const SalvageBounds =
    "function salvageBounds(page)\n{\n"
    "var b = page.bounds;\n"
    "return [b[0] + 12.7, b[1] + 12.7, b[2] - 12.7, b[3] - 12.7];\n}\n";

// The start of every salvage page script. Pages neither face nor stay in
// spreads of their own making, so each page InDesign adds at the end is a
// spread of its own; the salvage frame's margin is given in millimetres,
// which bare numbers are read in once the document measures in them. The
// item goes on the last page while it holds nothing (the new document's
// first page), else on a page added after it.
const char *const SalvagePage =
    "myDocument.documentPreferences.facingPages = false;\n"
    "myDocument.documentPreferences.allowPageShuffle = true;\n"
    "with(myDocument.viewPreferences)\n{\n horizontalMeasurementUnits = MeasurementUnits.MILLIMETERS; \n"
    " verticalMeasurementUnits = MeasurementUnits.MILLIMETERS; \n}\n";
const char *const SalvagePageItem =
    "var myPage = myDocument.pages.lastItem();\n"
    "if (myPage.pageItems.length > 0)\n{\n"
    "myPage = myDocument.pages.add(LocationOptions.AT_END);\n}\n";

} // namespace

int storyPagesNeeded(qint64 characters)
{
    constexpr qint64 LinesPerPage = 16;
    const qint64 pages = (qMax<qint64>(characters, 0) + LinesPerPage) / LinesPerPage;
    return int(qBound<qint64>(1, pages, kMaxStoryPages));
}

QString storyPageScript(const QString &text)
{
    Script s(header(Binding::Tight));
    s << SalvagePage << SalvageBounds << SalvagePageItem
      << "var myTextFrame = myPage.textFrames.add();\n"
      << "myTextFrame.geometricBounds = salvageBounds(myPage);\n"
      << "myTextFrame.contents = \"" << str(text) << "\";\n"
      // The whole story, what stays overset included (a frame's own texts
      // are only what it shows).
      << "var myTextObject =myTextFrame.parentStory.texts.everyItem();\n"
      // A Mac without the font must not cost the rest of the formatting.
      << "try\n{\n"
      << "myTextObject.appliedFont = app.fonts.item(\"Minion Pro\");\n"
      << "myTextObject.fontStyle = \"Regular\";\n"
      << "}\ncatch(myError)\n{\n}\n"
      << "myTextObject.justification = Justification.leftAlign;\n"
      << "myTextObject.pointSize = 30;\n";
    return s.text();
}

QString storyOversetScript(qint64 characters)
{
    Script s(header(Binding::Tight));
    // The story page script's frame: the one frame of the last page.
    s << SalvageBounds << "var myFrame = myDocument.pages.lastItem().textFrames.item(0);\n"
      << "for (var myPages = 1; myFrame.overflows && myPages < " << dec(storyPagesNeeded(characters)) << "; myPages++)\n{\n"
      << "var myNextPage = myDocument.pages.add(LocationOptions.AT_END);\n"
      << "var myNextFrame = myNextPage.textFrames.add();\n"
      << "myNextFrame.geometricBounds = salvageBounds(myNextPage);\n"
      << "myFrame.nextTextFrame = myNextFrame;\n"
      << "myFrame = myNextFrame;\n}\n";
    return s.text();
}

QString imagePageScript(const QString &scriptPath)
{
    Script s(header(Binding::Tight));
    s << SalvagePage << SalvageBounds << SalvagePageItem
      << "var myFrame = myPage.rectangles.add();\n"
      << "myFrame.geometricBounds = salvageBounds(myPage);\n"
      << "myFrame.place(File(\"/" << str(scriptPath) << "\"));\n"
      // The whole image in view, however large it was stored.
      << guarded(raw(QStringLiteral("myFrame.fit(FitOptions.PROPORTIONALLY);\n"
                                    "myFrame.fit(FitOptions.CENTER_CONTENT);\n")),
                 Catch::E);
    return s.text();
}

QString removeEmptyFramesScript()
{
    Script s(header(Binding::None));
    s << "var myDoc = app.activeDocument\n"
      << "for(var myCounter = myDoc.textFrames.length-1; myCounter>=0; myCounter--)\n{\n"
      << "var myFrames = myDoc.textFrames[myCounter]\n"
      // A frame's own contents are only what it shows: a frame the text
      // flows on into is not empty.
      << "if (myDoc.textFrames[myCounter].parentStory.contents == \"\")\n{\n"
      << "myDoc.textFrames[myCounter].remove()\n}\n}\n";
    return s.text();
}

QString removeEmptyPagesScript()
{
    Script s(header(Binding::None));
    s << "var myDoc = app.activeDocument\n"
      << "var pages = app.documents[0].pages.everyItem().getElements();\n"
      << "for(var i = pages.length-1;i>=0;i--)\n{\n"
      << "var removePage = true;\n"
      << "if(pages[i].pageItems.length>0)\n{\n"
      << "var items = pages[i].pageItems.everyItem().getElements();\n"
      << "for(var j=0;j<items.length;j++)\n{\n"
      << "if(!(items[j] instanceof TextFrame))\n{\n"
      << "removePage=false;\n break \n }\n"
      << "if(items[j].parentStory.contents!=\"\")\n {\n removePage=false;\n  break \n }\n }\n}\n"
      << "if(i==0 && app.documents[0].pages.length==1)\n{\n removePage = false \n }\n if(removePage)\n {\n pages[i].remove()\n }\n }\n";
    return s.text();
}

namespace {

// JPEG images of myDocument, one a spread, "1.jpg" first: the preferences
// first, so that they shape this export.
void exportLines(Script &s, const QString &folder)
{
    s << "app.jpegExportPreferences.exportingSpread = true;\n"
      << "myDocument.exportFile(ExportFormat.JPG,File(\"" << str(folder) << "/1.jpg\"),false);\n";
}

} // namespace

QString previewExportScript(const QString &folder)
{
    Script s(header(Binding::SpaceBefore));
    exportLines(s, folder);
    return s.text();
}

QString reopenedPreviewExportScript(const QString &folder, const QString &documentName)
{
    Script s(header(Binding::None));
    s << "app.scriptPreferences.userInteractionLevel=1699640946;\n" // UserInteractionLevels.NEVER_INTERACT
      << "var myDocument =app.open(File('" << str(folder) << "/" << str(documentName) << "'));\n";
    exportLines(s, folder);
    s << "app.scriptPreferences.userInteractionLevel=1699311169;\n"; // UserInteractionLevels.INTERACT_WITH_ALL
    return s.text();
}

QString closeTargetWithoutSavingScript(const QString &documentName)
{
    Script s(header(Binding::None));
    s << "try\n{\n"
      << "app.documents.item('" << str(documentName) << "').close(SaveOptions.no);\n"
      << "}\ncatch(myError)\n{\n}\n";
    return s.text();
}

QString stopSaveAndCloseScript(const QString &documentName)
{
    Script s(header(Binding::None));
    s << "try\n{\n"
      << "var myDocument = app.documents.item('" << str(documentName) << "');\n"
      << "myDocument.save();\n"
      << "myDocument.close(SaveOptions.no);\n"
      << "}\ncatch(myError)\n{\n}\n";
    return s.text();
}

QString rawProposalSaveScript(const QString &documentName, const QString &destination)
{
    // The target holds nothing worth keeping when raw recovery is proposed.
    // Saving it "at" the destination names a folder (a save run's chosen
    // folder, not yet completed) or nothing at all (every preview run): the
    // save fails, the close after it never runs and the empty target stays
    // open. It is closed without saving instead.
    Q_UNUSED(destination);
    return closeTargetWithoutSavingScript(documentName);
}

QString zoomToFullScript()
{
    // InDesign shows no window while it is hidden (as it is during a run):
    // the zoom is then left as it is.
    Script s(header(Binding::None));
    s << guarded(raw(QStringLiteral("app.activeWindow.zoomPercentage=100;\n")), Catch::MyErrorTight);
    return s.text();
}

QString destinationSaveScript(const QString &documentName, const QString &destination)
{
    Script s(header(Binding::None));
    s << "var myDocument = app.documents.item('" << str(documentName) << "');\n"
      << "myDocument.save(File(\"" << str(destination) << "\"));\n"
      << "myDocument.close()";
    return s.text();
}

QString previewSaveAndCloseScript(const QString &documentName)
{
    Script s(header(Binding::None));
    s << "var myDocument = app.documents.item('" << str(documentName) << "');\n"
      << "myDocument.save();\n"
      << "myDocument.close()";
    return s.text();
}

QString previewFinalSaveScript(const QString &documentName)
{
    // The reopened, exported document is saved and closed just as the
    // rebuilt one was before the export.
    return previewSaveAndCloseScript(documentName);
}

namespace {

// Whether text can stand between the quotes of a string literal the escaper
// wrote: no quote it did not escape, no line break.
bool insideLiteral(QStringView text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            if (++i == text.size())
                return false; // it would escape the closing quote
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

} // namespace

bool closesDocument(const QString &script, const QString &documentName)
{
    for (const QString &close : {closeTargetWithoutSavingScript(documentName), stopSaveAndCloseScript(documentName),
                                 rawProposalSaveScript(documentName, QString()), previewSaveAndCloseScript(documentName),
                                 previewFinalSaveScript(documentName)})
        if (script == close)
            return true;
    // The destination save: its text before and after the path, which
    // stands in a literal of its own.
    const QString bare = destinationSaveScript(documentName, QString());
    const QString marked = destinationSaveScript(documentName, QStringLiteral("x"));
    int at = 0;
    while (at < bare.size() && bare.at(at) == marked.at(at))
        ++at;
    const int pathLength = script.size() - bare.size();
    return pathLength >= 0 && script.startsWith(QStringView(bare).left(at)) && script.endsWith(QStringView(bare).mid(at))
           && insideLiteral(QStringView(script).mid(at, pathLength));
}

} // namespace DocumentScripts
