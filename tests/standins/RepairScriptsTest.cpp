// Scripts in the forms the repair writes them, one after the other against
// one document, as a repair run sends them: none may fail in the stand-in,
// and the preview export leaves "1.jpg" in the work folder.
#include "StandInTestSupport.h"
#include "script/DocumentScripts.h"
#include "support/TempRoot.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

class RepairScripts : public ::testing::Test {
protected:
    // Runs before each test body, when the root member already exists, so root() can be used here
    // to map the work folder.
    void SetUp() override
    {
        // The scripts save and export to /Applications/Inddtmp, and the tests look for the results
        // under root() of the same path. The folder has to exist before the first script writes
        // there.
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
    }
    // Runs one script and reports a failure without ending the test, so later scripts still run.
    // One lost step can therefore bring a row of failures after it, and the first one reported is
    // the one to look at.
    void expectRuns(const QString &script)
    {
        const StandIn::Reply r = runScript(script);
        // Read the journal straight after the run, because the last entry belongs to this script
        // just until another one is sent. It supplies the error text and the script line, and the
        // whole script is printed too since the C++ line reported is the same for all callers.
        const StandIn::JournalEntry e = lastEntry();
        EXPECT_TRUE(r.ok) << e.error.toStdString() << " at line " << e.line << " of\n" << script.toStdString();
    }
    // Called as a function, it turns an absolute path as written in a script into the matching
    // path below the temporary folder.
    TempRoot root;
};

// The order of the scripts is part of the test. They pass nothing to one another except the state
// of the document, so a later script finds its master, layer, style or frame by the name an
// earlier one gave it. Moving or dropping a script breaks the lookups after it.
TEST_F(RepairScripts, APreviewRunBuildsSavesAndExportsTheDocument)
{
    // The window's start script, then the target document and its first save.
    ASSERT_TRUE(StandIn::runAppleScript(QStringLiteral(
        "tell application \"Adobe InDesign CS6.0\"\nset myDocument to make document\nend tell\n")).ok);
    // This second document becomes the active one, and the scripts that follow reach it through
    // app.activeDocument. The one made by the start script stays open behind it until the end,
    // where the list of open documents accounts for it.
    expectRuns(QStringLiteral("#target indesign\nvar myDocument = app.documents.add();\n"
                              "myDocument.documentPreferences.facingPages =false;"));
    // The first save gives the document its file name. The closing scripts depend on it: save()
    // without a path needs a known file, and the preview export and the last close ask for
    // Brochure_Recovered.indd by name.
    expectRuns(QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                              "myDocument.save(File(\"/Applications/Inddtmp/Brochure_Recovered.indd\"));\n"));
    // The first master spread brought to one page, named.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "var masterspread =myDocument.masterSpreads.item(\"A-Master\");\n"
        "var masterpage=masterspread.pages;\nvar t=masterpage.length;\nif(t==2)\n{"
        "var page= masterpage.item(1);\npage.remove();\n};\n"
        "masterspread.baseName =\"Master\";\nmasterspread.namePrefix =\"A\";\n"));
    // The name "A-Master" is the prefix "A" and the base name "Master" joined by a hyphen, as the
    // script before set them. The new spread becomes "B-Master" in the same way, with two pages,
    // and is looked up under that name when it is applied to the second page.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "var masterspread = myDocument.masterSpreads.add(2);\n"
        "masterspread.namePrefix =\"B\";\nmasterspread.baseName =\"Master\";\n"
        "masterspread.appliedMaster =myDocument.masterSpreads.item(\"A-Master\");\n"));
    // A layer, guarded.
    expectRuns(QStringLiteral(
        "#target indesign\ntry{\n\nvar myDocument = app.activeDocument;\nvar myLayer= myDocument.layers.add();\n"
        "myLayer.name=\"Text\";\nmyLayer.layerColor=[255.000000,0.000000,0.000000];\nmyLayer.visible=true;\n"
        "myLayer.locked=false;\n}\ncatch (myError){\n}\n"));
    // Pages: a second page, reframed, with margins and a page colour.
    expectRuns(QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\nmyDocument.pages.add();\n"));
    // The units are set to points before any number is used, so 432 and 648 are read as points.
    // Reframe takes its corners as x then y, which makes the page 432 wide and 648 high; the size
    // of 2.jpg confirms this at the end. The frame bounds in later scripts run the other way, as
    // top, left, bottom, right.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument =app.activeDocument;\n"
        "with(myDocument.viewPreferences)\n{\n horizontalMeasurementUnits = MeasurementUnits.POINTS; \n"
        " verticalMeasurementUnits = MeasurementUnits.POINTS; \n}\n"
        "var page=myDocument.spreads.item(1).pages.item(0);\n"
        "var myY1 = 0;\nvar myX1 = 0;\nvar myY2 = 648;\nvar myX2 = 432;\n"
        "page.reframe(CoordinateSpaces.INNER_COORDINATES, [[myX1 , myY1], [myX2 ,myY2]]);\n"
        "with (page.marginPreferences)\n{\n columnCount =2;\n columnGutter =14.17\n"
        "top =36;\nbottom =36;\nleft =28.34;\nright =28.34;\n\n}\n"
        "var swatchclr =   app.activeDocument.swatches.itemByName(\"Paper\");\n"
        "swatchclr.properties ={space: 1129142603.000000,model:ColorModel.PROCESS,colorValue:[0,0,0,0]};\n"));
    // Spread 1 is the second one, as the index starts at 0. A master of two pages is applied here
    // to a spread of a single page, which has to be accepted.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument =app.activeDocument;\n"
        "var page=myDocument.spreads.item(1).pages.item(0);\n"
        "page.appliedMaster=app.activeDocument.masterSpreads.itemByName(\"B-Master\");\n"));
    // A style, added or taken.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "try\n{\nvar myTextObject = myDocument.paragraphStyles.add({name: \"[Basic Paragraph]\"});\n}\n catch(e)\n{\n"
        "var myTextObject = myDocument.paragraphStyles.itemByName(\"[Basic Paragraph]\")\n}\n"
        "myTextObject.pointSize=12.100000;\n"
        "try{\nmyTextObject.appliedFont = app.fonts.item(fontFamily =\"Minion Pro\");\n}\n catch(myError)\n {\n }\n"
        "myTextObject.fillColor = myDocument.colors.add({space:1666336578.000000,colorValue:[255.000000,127.500000,0.000000]});\n"
        "try{\nmyTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"Klingon\");\n}\n catch(myError)\n {\n"
        "myTextObject.appliedLanguage=app.languagesWithVendors.item(name =\"English: UK\");\n}\n"));
    // A text frame with its text, a paragraph and a character run.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "with(myDocument.viewPreferences)\n{\nhorizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "verticalMeasurementUnits = MeasurementUnits.POINTS;\n}\n"
        "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
        "var myTextFrame=myDocument.spreads.item(1).textFrames.add((myDocument.layers.item(\"Text\")));\n"
        "myTextFrame.name=\"TextFrame_1_1\";\n"
        "myTextFrame.geometricBounds =[\"40.000000\",\"40.000000\",\"200.000000\",\"380.000000\"];\n"
        "myTextFrame.strokeWeight =1;\n"
        "myTextFrame.fillColor = myDocument.swatches.itemByName(\"None\")\n;"));
    // The backslashes are doubled so that the script engine, not the C++ compiler, decodes the
    // escapes. The \r splits the text into two paragraphs: "Harbour été" takes characters 0 to 10,
    // the break is 11 and the second paragraph starts at 12.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
        "var myTextFrame=myDocument.spreads.item(1).textFrames.item(\"TextFrame_1_1\");\n"
        "myTextFrame.contents =\"Harbour \\u00e9t\\u00e9\\rSecond paragraph\"\n;"));
    // Paragraph 1 exists because of the \r in the contents just set; with a text of one paragraph
    // there would be nothing at this index.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "var myTextFrame=myDocument.spreads.item(1).textFrames.item(\"TextFrame_1_1\");\n"
        "var myTextObject = myTextFrame.parentStory.paragraphs.item(1);\n"
        "myTextObject.justification=1667591796;\n"));
    // Both ends of itemByRange are included, so 0 to 6 covers the seven letters of "Harbour" and
    // stops before the space.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "var myTextFrame=myDocument.spreads.item(1).textFrames.item(\"TextFrame_1_1\");\n"
        "var myTextObject=myTextFrame.parentStory.characters.itemByRange(0,6);\n"
        "myTextObject.pointSize=18;\n"
        "myTextObject.fillColor = myDocument.swatches.itemByName(\"None\")\n;"));
    // An anchored frame moved to its place in the story, a table, a footnote.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument=app.activeDocument;\n"
        "var mStory = myDocument.spreads.item(1).textFrames.item(\"TextFrame_1_1\").parentStory;\n"
        "var mIP = mStory.insertionPoints.item(4);\n"
        "var myTextFrame=mStory.insertionPoints[0].textFrames.add((myDocument.layers.item(\"Text\")));\n"
        "myTextFrame.geometricBounds =[\"0\",\"0\",\"20\",\"20\"];\n"
        "myTextFrame.parent.move(LocationOptions.AFTER, mIP.texts[0]);\n"
        "var table =mStory.tables.add(1433299822);\n"
        "var insertionPoint=mStory.insertionPoints.item(3);\n"
        "var footnote=insertionPoint.footnotes.add(1701733408);\n"
        "footnote.insertionPoints.item(-1).contents = \"A note\";\n"
        "var myTextObject =footnote.characters.itemByRange(0,1);\nmyTextObject.pointSize=8;\n"));
    // Checked here and again after the closing scripts, so that a failure while building the
    // document can be told from one while saving, exporting or closing it.
    EXPECT_EQ(StandIn::scriptsFailed(), 0);

    // The run's closing scripts of a preview run.
    expectRuns(QStringLiteral("#target indesign\napp.activeWindow.zoomPercentage=100;\n"));
    // Once the document is closed, the start script's document is the one left open. The export
    // that follows therefore names its file instead of relying on the active document.
    expectRuns(QStringLiteral("#target indesign\nvar myDocument = app.activeDocument;\nmyDocument.save();\nmyDocument.close()"));
    // This script gets the folder and the file name separately and has to open the closed document
    // again, which also shows that the save wrote enough to rebuild it.
    expectRuns(DocumentScripts::reopenedPreviewExportScript(QStringLiteral("/Applications/Inddtmp"),
                                                            QStringLiteral("Brochure_Recovered.indd")));
    // Taken between the export and the last close, while the reopened document is the active one.
    // The JSON is held by value, so it can still be examined after the document has gone; read
    // later, it would describe the start script's document instead.
    const QJsonObject doc = activeDocument();
    expectRuns(QStringLiteral("#target indesign\nvar myDocument = app.documents.item('Brochure_Recovered.indd');\n"
                              "myDocument.save();\nmyDocument.close()"));
    EXPECT_EQ(StandIn::scriptsFailed(), 0);
    // Just the start script's document may remain. A second name here would mean that the reopened
    // document was not closed, or that the export opened it twice.
    EXPECT_EQ(StandIn::documentNames(), QStringList{QStringLiteral("Untitled-1")}); // the start script's document

    // What was rebuilt: two pages, the second 432 x 648 with the frame and its text.
    const QJsonArray spreads = doc.value("spreads").toArray();
    // A hard stop, because the checks below index into this array and would report misleading
    // differences if a spread were absent.
    ASSERT_EQ(spreads.size(), 2);
    const QJsonArray masters = doc.value("masterSpreads").toArray();
    ASSERT_EQ(masters.size(), 2);
    // The A master has one page whichever way it began: the script removes the second page if
    // there were two and leaves a single page alone. The B master keeps the two it was created
    // with.
    EXPECT_EQ(masters[0].toObject().value("pages").toArray().size(), 1);
    EXPECT_EQ(masters[1].toObject().value("pages").toArray().size(), 2);
    const QJsonArray items = spreads[1].toObject().value("items").toArray();
    // The anchored frame belongs to the story, so the spread lists one item. The anchors fall into
    // place in script order: the frame's anchor is first put at the front, so insertion point 4
    // lies after it and "Har", and the move takes it there. The table's anchor goes to the end of
    // the story, and the footnote at insertion point 3 lands after "Har", just before the frame's
    // anchor.
    ASSERT_EQ(items.size(), 1);
    // The story holds the anchors of the footnote (U+0004), the anchored
    // frame (U+FFFC, moved after "Har") and the table (U+0016), as InDesign's does.
    EXPECT_EQ(items[0].toObject().value("contents").toString(),
              QString::fromUtf8("Har\u0004\uFFFCbour \u00e9t\u00e9\rSecond paragraph\u0016"));
    // A layer is stored as a reference by name. This also checks the guarded layer script
    // indirectly: its catch block is empty, so a failure there would not show up as a failed
    // script.
    EXPECT_EQ(items[0].toObject().value("props").toObject().value("itemLayer").toObject().value("$layer").toString(),
              QStringLiteral("Text"));
    const QString work = root(QStringLiteral("/Applications/Inddtmp"));
    // One image for each of the two spreads, numbered from 1. Sorting by name keeps the comparison
    // independent of the order the file system returns. The extra parentheses are needed because
    // the macro would otherwise split its arguments at the comma inside the braces.
    EXPECT_EQ(QDir(work).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
    // One pixel stands for one point, so the image has the numbers given to reframe. The first
    // page was not reframed and keeps the new document's 612 x 792.
    EXPECT_EQ(QImage(work + QStringLiteral("/2.jpg")).size(), QSize(432, 648));
    EXPECT_EQ(QImage(work + QStringLiteral("/1.jpg")).size(), QSize(612, 792));
}

// Most of this test checks itself inside the script: the last lines throw if a count, a linked
// text or the selection differs, and expectRuns reports the throw as a failure. Three links are
// made, from text, from a frame and from a cross-reference. The gradient counts three stops, as it
// starts with a first and a last and gains one. Characters 6 to 16 of "Go to the harbour" are "the
// harbour".
TEST_F(RepairScripts, EffectsGradientsLinksAndTablesOfContents)
{
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument = app.documents.add();\n"
        "with(myDocument.viewPreferences)\n{\nhorizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "verticalMeasurementUnits = MeasurementUnits.POINTS;\n}\n"
        "var myTextFrame=myDocument.spreads.item(0).textFrames.add((myDocument.layers.item(\"Layer 1\")));\n"
        "myTextFrame.name=\"F\";\nmyTextFrame.geometricBounds =[\"100\",\"100\",\"300\",\"400\"];\n"
        "myTextFrame.contents = \"Go to the harbour\";\n"
        "var myGrdient=myDocument.gradients.add();\nmyGrdient.type= 1635282023;\n"
        "var myGrdientStop = myGrdient.gradientStops.firstItem();\nmyGrdientStop.location= 0;\n"
        "myGrdientStop.stopColor = myDocument.colors.add({space:1129142603.000000,model:1886548851.000000,colorValue:[0.000000,100.000000,0.000000,0.000000]});\n"
        "var myGrdientStop = myGrdient.gradientStops.lastItem();\nmyGrdientStop.location= 100;\n"
        "var myGrdientStop=myGrdient.gradientStops.add();\nmyGrdientStop.location= 50;\nmyGrdientStop.midpoint= 40;\n"
        "myTextFrame.fillColor = myGrdient;\n"
        "myTextFrame.transparencySettings.blendingSettings.opacity = 80;\n"
        "with(myTextFrame.transparencySettings)\n{\ndropShadowSettings.mode = 2020623440;\n"
        "outerGlowSettings.applied = true;\ndropShadowSettings.xOffset = 7;\n}\n"
        "var myTextWrapPreference =myTextFrame.textWrapPreferences;\n"
        "myTextWrapPreference.textWrapMode = 1651729523;\nmyTextWrapPreference.inverse = false;\n"
        "myTextWrapPreference.textWrapOffset = [1,2,3,4];\n"
        "with(myTextFrame.textFramePreferences)\n{\ntextColumnCount = 2;\ntextColumnGutter = 12;\n}\n"
        "myTextFrame.textFramePreferences.ignoreWrap = true;\n"
        "myTextFrame.convertShape(ConvertShapeOptions.convertToRoundedRectangle);\nmyTextFrame.rotationAngle=0;\n"
        "var character=myTextFrame.parentStory.characters.itemByRange(6,16);\n"
        "var hyperlinkTextSource=myDocument.hyperlinkTextSources.add(character);\n"
        "var hyperlinkURLDestination =myDocument.hyperlinkURLDestinations.add(\"http://example.org\",{hidden:true});\n"
        "var HyperLink=myDocument.hyperlinks.add(hyperlinkTextSource, hyperlinkURLDestination);\n"
        "HyperLink.name = \"harbour\";\nHyperLink.borderColor=[255,0,0];\nHyperLink.visible=true;\n"
        "var hyperlinkpageSource=myDocument.hyperlinkPageItemSources.add(myTextFrame);\n"
        "var hyperlinkExternalPageDestination =myDocument.hyperlinkExternalPageDestinations.add();\n "
        "hyperlinkExternalPageDestination.destinationPageIndex = 1;\n"
        "var HyperLink = myDocument.hyperlinks.add(hyperlinkpageSource, hyperlinkExternalPageDestination);\n"
        "var xRefForm =myDocument.crossReferenceFormats.item(\"Page Number\");\n"
        "var character=myTextFrame.parentStory.characters.itemByRange(0,1);\n"
        "var source =myDocument.crossReferenceSources.add(character,xRefForm);\n"
        "var CrossRefLink = myDocument.hyperlinks.add(source);\n"
        "var myTOCStyle = myDocument.tocStyles.add();\n"
        "myTOCStyle.name = \"Contents\";\nmyTOCStyle.title = \"Contents\";\n"
        "try\n{\nmyTOCStyle.titleStyle = myDocument.paragraphStyles.item(\"TOC title\");\n}\n catch(e)\n{\n"
        "var myTextObject = myDocument.paragraphStyles.add({name: \"TOC title\"})\n"
        "myTOCStyle.titleStyle = myDocument.paragraphStyles.item(\"TOC title\");\n}\n"
        "myDocument.createTOC(myTOCStyle, undefined, undefined, [10,10]);\n"
        "myTextFrame.select(1919250519);\n"
        "if (myDocument.hyperlinks.length != 3) throw new Error('hyperlinks');\n"
        "if (myDocument.hyperlinks.item('harbour').source.sourceText.contents != 'the harbour') throw new Error('source');\n"
        "if (myGrdient.gradientStops.length != 3) throw new Error('stops');\n"
        "if (app.selection[0] != myTextFrame) throw new Error('selection');\n"));
    // The gradient runs across the frame in the preview: from its first
    // stop's magenta at the left edge to black at the right.
    expectRuns(QStringLiteral("#target indesign\n"
                              "app.activeDocument.exportFile(ExportFormat.JPG, File('/Applications/Inddtmp/1.jpg'));\n"));
    // Loaded through root(), as the script's path is mapped below the temporary folder.
    const QImage page(root(QStringLiteral("/Applications/Inddtmp/1.jpg")));
    // The frame's bounds put it at 100 to 400 across and 100 to 300 down. At one pixel a point, x
    // 108 is 8 pixels inside the left edge and x 392 the same distance inside the right one. The
    // height of 280 is near the bottom, away from the text at the top.
    const QColor c = page.pixelColor(108, 280);
    // Limits instead of exact colours, since JPEG is lossy and the samples lie slightly inside the
    // ends of the gradient. They also leave room for the frame's 80 percent opacity: over white, a
    // channel of 0 becomes 0.2 x 255 = 51, still under 60.
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 60);
    EXPECT_LT(qGray(page.pixel(392, 280)), 60);
}

// The one preview export (the repair's, of the reopened document, and raw
// recovery's, of the active one) sets InDesign's JPEG export preferences
// before it exports, so that even the first export of a session gives one
// image a spread; the property InDesign does not have is refused.
TEST_F(RepairScripts, ThePreviewIsExportedOneImageASpreadFromTheFirstExport)
{
    const QString work = root(QStringLiteral("/Applications/Inddtmp"));
    // Both scripts must give the same images from the same document. The first takes the active
    // document, while the second is told the folder and the file name, which must match the name
    // used in the save below.
    const QString exports[] = {
        DocumentScripts::previewExportScript(QStringLiteral("/Applications/Inddtmp")),
        DocumentScripts::reopenedPreviewExportScript(QStringLiteral("/Applications/Inddtmp"), QStringLiteral("Facing.indd")),
    };
    for (const QString &exportScript : exports) {
        StandIn::resetAll();
        // With the earlier images deleted, the list below can show just what this export wrote.
        // Otherwise files of the first round could hide an export that wrote nothing in the
        // second.
        for (const QString &f : QDir(work).entryList({QStringLiteral("*.jpg")}, QDir::Files))
            QFile::remove(work + QLatin1Char('/') + f);
        // Three facing pages: the first alone, the others a spread of two.
        expectRuns(QStringLiteral("#target indesign\nvar d = app.documents.add();\nd.pages.add();\nd.pages.add();\n"
                                  "d.save(File('/Applications/Inddtmp/Facing.indd'));\n"));
        expectRuns(exportScript);
        // Three pages in two spreads give two files; an export page by page would give three.
        EXPECT_EQ(QDir(work).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
        // The second spread is two pages of 612 side by side, so 1224 wide, at the height of one
        // page.
        EXPECT_EQ(QImage(work + QStringLiteral("/2.jpg")).size(), QSize(1224, 792));
    }
    // The refused name is tried in two forms, as a property path and as the object of a with
    // block, because the two reach the missing property by different routes in a script engine.
    const struct {
        const char *line;
        bool ok;
    } preferences[] = {
        {"app.jpegExportPreferences.exportingSpread = true;", true},
        {"app.jpegExportFormatPreferences.exportingSpread = true;", false},
        {"with(app.jpegExportFormatPreferences)\n{\nexportingSpread=true;\n}", false},
    };
    for (const auto &p : preferences) {
        // Uses runScript directly, because for two of the three lines a failure is the expected
        // result and expectRuns would report it as an error.
        EXPECT_EQ(runScript(QStringLiteral("#target indesign\n") + QLatin1String(p.line) + QLatin1Char('\n')).ok, p.ok)
            << p.line;
        if (!p.ok) {
            // The refusal must name the property. A script that failed for some other reason, such
            // as a syntax error, would otherwise pass as refused.
            EXPECT_TRUE(lastEntry().error.contains(QStringLiteral("jpegExportFormatPreferences"))) << p.line;
        }
    }
}

// Follows the salvage route: a story page and an image page are added, then leftovers are planted
// and cleaned away. Facing pages are turned off at the start, which is why the checks can count on
// one page to a spread.
TEST_F(RepairScripts, PlaceGunResetAndRawRecoveryPages)
{
    QImage salvaged(30, 30, QImage::Format_RGB32);
    salvaged.fill(Qt::green);
    // A hard stop, since the image script further down places this file and could not succeed
    // without it.
    ASSERT_TRUE(salvaged.save(root(QStringLiteral("/Applications/Inddtmp/temp.jpg"))));
    expectRuns(QStringLiteral("#target indesign\nvar myDocument = app.documents.add();\n"
                              "myDocument.documentPreferences.facingPages =false;"));
    // The place gun's reset, on an empty gun.
    expectRuns(QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                              "var myPlaceGun=myDocument.placeGuns;\nvar myImage =myPlaceGun.images.lastItem();\n"
                              "myImage.remove;\nmyPlaceGun.abortPlaceGun();\n"));
    // A salvaged story and a salvaged image, each on a page of its own.
    expectRuns(DocumentScripts::storyPageScript(QString::fromUtf8("Salvaged \u00e9\rtext")));
    // The embed lines refer to the frame by the variable name passed in, so they are joined to the
    // image script and run in one go with it. The path is given without a leading slash here, yet
    // the stored link checked below has one.
    expectRuns(DocumentScripts::imagePageScript(QStringLiteral("Applications/Inddtmp/temp.jpg"))
               + DocumentScripts::embedLines(QStringLiteral("myFrame")));
    // The clean-up scripts: empty text frames, then pages that hold nothing else.
    expectRuns(QStringLiteral(
        "#target indesign\nvar pages = app.activeDocument.pages; pages.item(0).textFrames.add();\n"
        "pages.add(); pages.add().rectangles.add();\n"));
    // Frames go before pages. A page whose sole content is an empty text frame becomes blank once
    // the frame is removed, so the reverse order would leave such a page behind.
    expectRuns(DocumentScripts::removeEmptyFramesScript());
    expectRuns(DocumentScripts::removeEmptyPagesScript());
    const QJsonObject doc = activeDocument();
    const QJsonArray spreads = doc.value("spreads").toArray();
    // The empty frame and the blank page went; the story's, the image's and
    // the rectangle's pages stayed, each a spread of its own.
    ASSERT_EQ(spreads.size(), 3);
    // Gathers the single item of each spread in document order: 0 is the story's frame, 1 the
    // image's and 2 the plain rectangle.
    QJsonArray items;
    for (const QJsonValue &spread : spreads) {
        ASSERT_EQ(spread.toObject().value("pages").toArray().size(), 1);
        const QJsonArray own = spread.toObject().value("items").toArray();
        // One item on the story's page shows that the empty frame planted there was removed and
        // that the frame with text was not.
        ASSERT_EQ(own.size(), 1);
        // The page is an index within the spread, so 0 is right for all three. The default of -1
        // makes a missing value fail, where toInt() alone would turn it into a passing 0.
        EXPECT_EQ(own[0].toObject().value("page").toInt(-1), 0);
        items.append(own[0]);
    }
    const QJsonObject story = items[0].toObject();
    EXPECT_EQ(story.value("contents").toString(), QString::fromUtf8("Salvaged \u00e9\rtext"));
    // Formatting is kept with the story, not the frame, in runs that each carry their own
    // attributes. The first run of the first story is the salvaged text.
    const QJsonObject runs = doc.value("stories").toArray()[0].toObject().value("runs").toArray()[0].toObject();
    EXPECT_EQ(runs.value("attrs").toObject().value("pointSize").toDouble(), 30.0);
    // A font is stored as a reference made of family and style with a tab between them.
    EXPECT_EQ(runs.value("attrs").toObject().value("appliedFont").toObject().value("$font").toString(),
              QStringLiteral("Minion Pro\tRegular"));
    const QJsonObject image = items[1].toObject();
    EXPECT_EQ(image.value("cls").toString(), QStringLiteral("Rectangle"));
    // The placed image is a child of its rectangle, so it is found in the rectangle's own items
    // and not in those of the spread.
    const QJsonObject graphic = image.value("items").toArray()[0].toObject();
    EXPECT_EQ(graphic.value("filePath").toString(), QStringLiteral("/Applications/Inddtmp/temp.jpg"));
    // The 30 pixel image fills the frame's width, centred in its height.
    const QJsonArray frameBounds = image.value("props").toObject().value("geometricBounds").toArray();
    const QJsonArray imageBounds = graphic.value("props").toObject().value("geometricBounds").toArray();
    // Bounds are top, left, bottom, right. Equal entries 1 and 3 mean that the image is as wide as
    // its frame.
    EXPECT_NEAR(imageBounds[1].toDouble(), frameBounds[1].toDouble(), 0.01);
    EXPECT_NEAR(imageBounds[3].toDouble(), frameBounds[3].toDouble(), 0.01);
    // Equal sums of top and bottom mean the same vertical centre without needing the same height.
    // For example, a frame from 36 to 756 and a square image from 126 to 666 both add up to 792.
    EXPECT_NEAR(imageBounds[0].toDouble() + imageBounds[2].toDouble(),
                frameBounds[0].toDouble() + frameBounds[2].toDouble(), 0.01);
    // This rectangle is empty too, but it survives, and keeps its page, because the clean-up
    // removes empty text frames and not other empty shapes.
    EXPECT_EQ(items[2].toObject().value("cls").toString(), QStringLiteral("Rectangle"));
}

// The salvage frame stands 12.7 mm in from the edges of its page, whatever
// size the page has and whatever units the new document measured in.
TEST_F(RepairScripts, SalvageFramesSpanThePageInAnyUnits)
{
    // The sizes are written with their own units and paired with the same sizes in points. In
    // picas, 49p7.276 is 49 x 12 + 7.276 = 595.276 points; 11in is 11 x 72 = 792; 148mm is 148 x
    // 72 / 25.4 = 419.528. The inch case is wider than it is high, so width and height cannot be
    // swapped unnoticed.
    const struct {
        const char *units;
        const char *width, *height;
        double widthPoints, heightPoints;
    } cases[] = {
        {"POINTS", "612pt", "792pt", 612, 792},
        {"PICAS", "49p7.276", "70p1.89", 595.276, 841.89},
        {"INCHES", "11in", "8.5in", 792, 612},
        {"MILLIMETERS", "148mm", "210mm", 419.528, 595.276},
    };
    for (const auto &c : cases) {
        // Without the reset, documents of earlier cases would stay open alongside the new one.
        StandIn::resetAll();
        expectRuns(QStringLiteral("#target indesign\nvar d = app.documents.add();\n"
                                  "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.%1;\n"
                                  "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.%1;\n"
                                  "d.documentPreferences.pageWidth = '%2';\nd.documentPreferences.pageHeight = '%3';\n")
                       .arg(QLatin1String(c.units), QLatin1String(c.width), QLatin1String(c.height)));
        // Run after the units and page size are set, so the script has to cope with the units it
        // finds in the document.
        expectRuns(DocumentScripts::storyPageScript(QStringLiteral("Salvaged")));
        // The new document's empty first page takes the story.
        const QJsonArray spreads = activeDocument().value("spreads").toArray();
        ASSERT_EQ(spreads.size(), 1) << c.units;
        const QJsonObject frame = spreads[0].toObject().value("items").toArray()[0].toObject();
        EXPECT_EQ(frame.value("page").toInt(-1), 0) << c.units;
        const QJsonArray bounds = frame.value("props").toObject().value("geometricBounds").toArray();
        // Ensures the four entries exist before the loop reads them.
        ASSERT_EQ(bounds.size(), 4) << c.units;
        // 12.7 mm is half an inch, so the margin comes to 36 points. The stored bounds are
        // compared in points whatever units the document measures in.
        const double margin = 12.7 * 72.0 / 25.4;
        // Top, left, bottom, right. For the inch case this gives 36, 36, 612 - 36 = 576 and 792 -
        // 36 = 756.
        const double expected[] = {margin, margin, c.heightPoints - margin, c.widthPoints - margin};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(bounds[i].toDouble(), expected[i], 0.01) << c.units << " bound " << i;
    }
}

// The table is checked in three places: by throws inside the script, in the document's JSON, and
// after saving and reopening. One header row and three body rows by two columns make eight cells,
// counted along the rows. The merge runs from row 1, column 0 to row 2, column 1 and takes in
// cells 2 to 5, so five remain. The catch blocks throw again, so no error is swallowed.
TEST_F(RepairScripts, TablesWithCellsRowsColumnsAndMerges)
{
    expectRuns(QStringLiteral(
        "#target indesign\n"
        "var myDocument = app.documents.add();\n"
        "var myTextFrame=myDocument.spreads.item(0).textFrames.add(); myTextFrame.name = \"T\"; myTextFrame.contents = \"before after\";\n"
        "var insertionPoint=myTextFrame.insertionPoints.item(6);\n"
        "var table =myTextFrame.parentStory.tables.add(1433299822);\n"
        "table.name=\"Table1\";\n"
        "table.bodyRowCount=3;\n"
        "table.columnCount=2;\n"
        "table.headerRowCount=1;\n"
        "table.footerRowCount=0;\n"
        "try{\n"
        "table.leftBorderStrokeWeight= table.rightBorderStrokeWeight= table.topBorderStrokeWeight= table.bottomBorderStrokeWeight = 1;\n"
        "table.cells.everyItem().fillColor=myDocument.swatches.itemByName(\"Paper\")\n"
        ";\n"
        "var myCell = table.rows.item(0);\n"
        "myCell.height = 20;\n"
        "var myCell = table.columns.item(1);\n"
        "myCell.width = 100;\n"
        "}\n"
        "catch(e)\n"
        "{\n"
        "throw e;\n"
        "}\n"
        "var table =myTextFrame.parentStory.tables.itemByName(\"Table1\");\n"
        "var cell=table.cells.item(5);\n"
        "cell.contents=\"B3\";\n"
        "var targFrame = createFrame(table.cells.item(2))\n"
        "function createFrame(cell)\n"
        "{\n"
        "var rect = cell.insertionPoints[0].textFrames.add();\n"
        "rect.contentType = ContentType.unassigned;\n"
        "var gbs = rect.geometricBounds;\n"
        "gbs[0] = gbs[2] - cell.height;\n"
        "gbs[3] = gbs[1] + cell.width;\n"
        "rect.geometricBounds = gbs;\n"
        "rect.anchoredObjectSettings.anchoredPosition = AnchorPosition.inlinePosition;\n"
        "rect.anchoredObjectSettings.anchorYoffset = cell.topInset - cell.height\n"
        "return rect\n"
        "}\n"
        "var myTextObject =myTextFrame.texts.everyItem();\n"
        "myTextObject.appliedFont = app.fonts.item(\"Minion Pro\");\n"
        "myTextObject.fontStyle = \"Regular\";\n"
        "try{\n"
        "table.rows[1].cells[0].merge(table.rows[2].cells[1])\n"
        "}\n"
        "catch(e)\n"
        "{\n"
        "throw e;\n"
        "}\n"
        // InDesign's merge: the four cells are one, named by its first, with
        // the texts of the four, one paragraph each.
        "if (table.cells.length != 5) throw new Error('cells ' + table.cells.length);\n"
        "if (table.cells.item(2).contents != '\\uFFFC\\rB3') throw new Error('cell text');\n"
        "if (table.cells.item(2).name != '0:1' || table.cells.item(2).rowSpan != 2) throw new Error('name');\n"));
    const QJsonArray tables = activeDocument().value("stories").toArray()[0].toObject().value("tables").toArray();
    // Stops here if the story has no table, as the lines below read the first one.
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject t = tables[0].toObject();
    // The script finds the table again by this name, both after building it and after reopening
    // the file. The cell list below still has eight places: the merged text sits at index 2, and
    // the places it absorbed stay empty.
    EXPECT_EQ(t.value("props").toObject().value("name").toString(), QStringLiteral("Table1"));
    // The third cell holds the anchor of the frame made in it.
    EXPECT_EQ(t.value("cells").toArray(),
              (QJsonArray{"", "", QString(QChar(0xFFFC)) + QStringLiteral("\rB3"), "", "", "", "", ""}));
    // Start row, start column, rows spanned, columns spanned: the merge begins at row 1, column 0
    // and covers two rows and two columns.
    EXPECT_EQ(t.value("merges").toArray(), (QJsonArray{QJsonArray{1, 0, 2, 2}}));

    // Saved and reopened, the table keeps its size and its cells' text.
    expectRuns(QStringLiteral("#target indesign\nvar d = app.activeDocument;\n"
                              "d.save(File('/Applications/Inddtmp/t.indd'));\nd.close();\n"
                              "var e = app.open(File('/Applications/Inddtmp/t.indd'));\n"
                              "var t = e.textFrames.item('T').parentStory.tables.itemByName('Table1');\n"
                              "if (t.rows.length != 4 || t.columns.length != 2) throw new Error('size');\n"
                              "if (t.cells.length != 5) throw new Error('merge');\n"
                              "if (t.cells.item(2).contents != '\\uFFFC\\rB3') throw new Error('text ' + t.cells.item(2).contents);\n"));
}

// Text has to look its formatting up in the style when it is read, not copy it when the style is
// applied. Body is 9 points when applied and is changed to 10 afterwards, and the text must then
// report 10.
TEST_F(RepairScripts, StyleFormattingReachesTheTextThatUsesIt)
{
    // Characters 4 to 6 are "two", so character 5 is bold while character 0 stays regular. The
    // second paragraph was given no style and reports the basic one at 12 points. Basing a style
    // on itself must be refused: the catch passes over that refusal and throws again just for the
    // script's own "cycle accepted" error.
    expectRuns(QStringLiteral(
        "#target indesign\nvar myDocument = app.documents.add();\n"
        "var b = myDocument.paragraphStyles.add({name: 'Body'});\nb.pointSize = 9;\n"
        "var c = myDocument.characterStyles.add({name: 'Strong'});\nc.fontStyle = 'Bold';\n"
        "var f = myDocument.pages.item(0).textFrames.add();\nf.contents = 'one two\\rthree';\n"
        "f.parentStory.paragraphs.item(0).appliedParagraphStyle = 'Body';\n"
        "f.parentStory.characters.itemByRange(4, 6).appliedCharacterStyle = c;\n"
        "b.pointSize = 10;\n"
        "var s = f.parentStory;\n"
        "if (s.characters.item(0).pointSize != 10) throw new Error('style change not seen');\n"
        "if (s.characters.item(5).fontStyle != 'Bold') throw new Error('character style');\n"
        "if (s.characters.item(0).fontStyle != 'Regular') throw new Error('outside the range');\n"
        "if (s.paragraphs.item(1).pointSize != 12) throw new Error('second paragraph');\n"
        "if (s.paragraphs.item(1).appliedParagraphStyle.name != '[Basic Paragraph]') throw new Error('basic');\n"
        "try { b.basedOn = b; throw new Error('cycle accepted'); } catch (e) { if (e.message == 'cycle accepted') throw e; }\n"));
}

} // namespace
