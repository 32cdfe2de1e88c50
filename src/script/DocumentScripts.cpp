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

// The salvage frame's bounds are millimetres (a 12.7 mm margin on an A4
// page); bare numbers are read in the document's current units, so those are
// set first, or the frame lands in a corner (points) or far off the page
// (picas).
const char *const MillimetreUnits = "with(myDocument.viewPreferences)\n{\n horizontalMeasurementUnits = MeasurementUnits.MILLIMETERS; \n"
                                    " verticalMeasurementUnits = MeasurementUnits.MILLIMETERS; \n}\n";

} // namespace

QString storyPageScript(const QString &text, int page)
{
    Script s(header(Binding::Tight));
    s << "myDocument.documentPreferences.facingPages = false;\n"
      << "myDocument.documentPreferences.allowPageShuffle = false;\n"
      << "var pages= myDocument.pages.add();\n"
      << MillimetreUnits
      << "var myTextFrame = myDocument.pages.item(" << dec(page) << ").textFrames.add();\n"
      << "myTextFrame.geometricBounds = [\"12.7\", \"12.7\", \"284.3\",\"197.3\"];\n"
      << "myTextFrame.contents = \"" << str(text) << "\";\n"
      << "var myTextObject =myTextFrame.texts.everyItem();\n"
      // A Mac without the font must not cost the rest of the formatting.
      << "try\n{\n"
      << "myTextObject.appliedFont = app.fonts.item(\"Minion Pro\");\n"
      << "myTextObject.fontStyle = \"Regular\";\n"
      << "}\ncatch(myError)\n{\n}\n"
      << "myTextObject.justification = Justification.leftAlign;\n"
      << "myTextObject.pointSize = 30;\n";
    return s.text();
}

QString imagePageScript(const QString &scriptPath, int page)
{
    Script s(header(Binding::Tight));
    s << "var pages= myDocument.pages.add();\n"
      << MillimetreUnits
      << "var myTextFrame = myDocument.pages.item(" << dec(page) << ").textFrames.add();"
      << "myTextFrame.geometricBounds = [\"12.7\", \"12.7\", \"284.3\",\"197.3\"];\n"
      << "myTextFrame.place(File(\"/" << str(scriptPath) << "\"));";
    return s.text();
}

QString removeEmptyFramesScript()
{
    Script s(header(Binding::None));
    s << "var myDoc = app.activeDocument\n"
      << "for(var myCounter = myDoc.textFrames.length-1; myCounter>=0; myCounter--)\n{\n"
      << "var myFrames = myDoc.textFrames[myCounter]\n"
      << "if (myDoc.textFrames[myCounter].contents == \"\")\n{\n"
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
      << "if(items[j].contents!=\"\")\n {\n removePage=false;\n  break \n }\n }\n}\n"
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

} // namespace DocumentScripts
