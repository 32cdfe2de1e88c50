// The InDesign stand-in running ExtendScript: a whole small document made,
// saved, exported and reopened; script errors with their lines; the
// generic model's rules (unknown members, read-only properties, enumerations).
#include "StandInTestSupport.h"
#include "support/TempRoot.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace StandInTest;

namespace {

class InDesignScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripts name this folder by its plain absolute path, while the tests reach the same
        // folder through root(). It has to exist before a test writes pic.png or doc.pdf into it,
        // because neither QImage::save nor QFile creates missing folders.
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
    }
    // Runs even when an ASSERT has ended the test early, so the 300 ms limit set by the
    // runaway-script test can't cut off slower scripts in later tests.
    void TearDown() override { StandIn::setScriptCpuLimitMs(StandIn::kDefaultScriptCpuLimitMs); }

    // Runs a script and returns whether InDesign completed it.
    bool run(const QString &script)
    {
        // Only the yes or no comes back. The error text and its line are in the journal, so
        // callers add lastEntry() to their failure messages; googletest evaluates that part only
        // after the check has failed.
        return runScript(script).ok;
    }

    // Calling it with a path as the scripts write it gives the place on the real disk, under this
    // test's temporary folder.
    TempRoot root;
};

// Two tests share this script and check numbers worked out from it, so a change here must be
// followed in both. Facing pages are turned off first, so the added page gets a spread of its own
// and spreads.item(1) exists. The document is left open at the end, for the test or a later script
// to use as the active one.
const char *kDocumentScript =
    "#target indesign\n"
    "var myDocument = app.documents.add();\n"
    "myDocument.documentPreferences.facingPages =false;\n"
    "myDocument.pages.add();\n"
    "var myColor = myDocument.colors.add({name: \"Brick\", space: ColorSpace.RGB, colorValue: [200, 40, 20]});\n"
    "var myStyle = myDocument.paragraphStyles.add({name: \"Heading\"});\n"
    "myStyle.pointSize = 24;\n"
    "myStyle.justification = Justification.CENTER_ALIGN;\n"
    "var myTextFrame = myDocument.spreads.item(1).textFrames.add(myDocument.layers.item(\"Layer 1\"));\n"
    "myTextFrame.name = \"Caption\";\n"
    "myTextFrame.geometricBounds = [\"72pt\", \"6p\", \"3in\", \"30p0\"];\n"
    "myTextFrame.fillColor = myColor;\n"
    "myTextFrame.contents = \"Harbour lights\\rSecond line\";\n"
    "myTextFrame.parentStory.paragraphs.item(0).appliedParagraphStyle = myStyle;\n"
    "myTextFrame.parentStory.characters.itemByRange(0, 6).pointSize = 30;\n"
    "myDocument.save(File(\"/Applications/Inddtmp/Harbour.indd\"));\n"
    "myDocument.exportFile(ExportFormat.JPG, File(\"/Applications/Inddtmp/1.jpg\"), false);\n";

// Checks one run from four sides in turn: the journal entry, the model read as JSON, the saved
// file, and the pixels of the exported pages. ASSERT guards each size before an element is
// indexed; plain EXPECT lets the remaining checks go on.
TEST_F(InDesignScripts, MakesSavesAndExportsADocument)
{
    ASSERT_TRUE(run(QString::fromLatin1(kDocumentScript)));

    // The journal: one script, run, completed.
    const auto journal = StandIn::journal();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(journal[0].kind, StandIn::JournalEntry::Script);
    EXPECT_TRUE(journal[0].ran);
    EXPECT_TRUE(journal[0].ok) << journal[0].error.toStdString();
    // The journal gives the path as InDesign would see it, without the temporary folder in front,
    // so it is compared with a plain literal and not with root().
    EXPECT_EQ(journal[0].scriptPath, QStringLiteral("/private/var/root/Documents/Adobe Scripts/tmp.jsx"));
    EXPECT_EQ(journal[0].script, QString::fromLatin1(kDocumentScript));
    EXPECT_EQ(StandIn::scriptsRun(), 1);
    EXPECT_EQ(StandIn::scriptsFailed(), 0);

    // The model: two spreads of one page each, the frame on the second.
    const QJsonObject doc = activeDocument();
    // Saving renames the document after its file; until then a new one is called Untitled-1.
    EXPECT_EQ(doc.value("name").toString(), QStringLiteral("Harbour.indd"));
    const QJsonArray spreads = doc.value("spreads").toArray();
    ASSERT_EQ(spreads.size(), 2);
    EXPECT_EQ(spreads[0].toObject().value("pages").toArray().size(), 1);
    EXPECT_TRUE(spreads[0].toObject().value("items").toArray().isEmpty());
    const QJsonArray items = spreads[1].toObject().value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject frame = items[0].toObject();
    EXPECT_EQ(frame.value("cls").toString(), QStringLiteral("TextFrame"));
    EXPECT_EQ(frame.value("contents").toString(), QStringLiteral("Harbour lights\rSecond line"));
    const QJsonObject props = frame.value("props").toObject();
    EXPECT_EQ(props.value("name").toString(), QStringLiteral("Caption"));
    // The four bounds are top, left, bottom, right, each given in another unit and stored in
    // points: 72pt is 72, 6p is 6 x 12 = 72, 3in is 3 x 72 = 216, and 30p0 is 30 x 12 = 360.
    EXPECT_EQ(props.value("geometricBounds").toArray(), (QJsonArray{72, 72, 216, 360}));
    // A reference to another object is stored as a small object whose $ key tells the kind and
    // whose value is the name. The colour values themselves stay with the swatch.
    EXPECT_EQ(props.value("fillColor").toObject().value("$swatch").toString(), QStringLiteral("Brick"));
    EXPECT_EQ(props.value("itemLayer").toObject().value("$layer").toString(), QStringLiteral("Layer 1"));

    // The style and the colour exist once, with what was set.
    int headings = 0;
    for (const auto &s : doc.value("paragraphStyles").toArray()) {
        const QJsonObject p = s.toObject().value("props").toObject();
        if (p.value("name").toString() == QLatin1String("Heading")) {
            ++headings;
            EXPECT_EQ(p.value("pointSize").toDouble(), 24.0);
            // Enumerators are stored as text with the name of their enumeration, not as numbers.
            EXPECT_EQ(p.value("justification").toString(), QStringLiteral("Justification.CENTER_ALIGN"));
        }
    }
    // Without this count the loop would pass silently when no style called Heading exists, since
    // its checks run only on a match. It also catches a style stored twice.
    EXPECT_EQ(headings, 1);
    int bricks = 0;
    for (const auto &s : doc.value("swatches").toArray()) {
        const QJsonObject p = s.toObject().value("props").toObject();
        if (p.value("name").toString() == QLatin1String("Brick")) {
            ++bricks;
            EXPECT_EQ(p.value("colorValue").toArray(), (QJsonArray{200, 40, 20}));
            EXPECT_EQ(p.value("space").toString(), QStringLiteral("ColorSpace.RGB"));
        }
    }
    EXPECT_EQ(bricks, 1);

    // The text runs: the first six characters at 30 pt, the first paragraph in the style.
    const QJsonArray stories = doc.value("stories").toArray();
    ASSERT_EQ(stories.size(), 1);
    const QJsonArray runs = stories[0].toObject().value("runs").toArray();
    // "Harbour lights" is 14 characters and its return makes 15, so the first paragraph covers 0
    // to 15. The larger size on "Harbour" splits it at 7, giving the runs 0 to 7 and 7 to 15, with
    // the end not included. The second line has no formatting of its own and therefore no stored
    // run.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].toObject().value("start").toInt(), 0);
    EXPECT_EQ(runs[0].toObject().value("end").toInt(), 7); // itemByRange includes both ends
    EXPECT_EQ(runs[0].toObject().value("attrs").toObject().value("pointSize").toDouble(), 30.0);
    EXPECT_EQ(runs[1].toObject().value("end").toInt(), 15);
    EXPECT_EQ(runs[1].toObject().value("attrs").toObject().value("appliedParagraphStyle").toObject()
                  .value("$paragraphStyle").toString(), QStringLiteral("Heading"));

    // The saved file holds the same model.
    QFile saved(root(QStringLiteral("/Applications/Inddtmp/Harbour.indd")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QJsonObject savedDoc = QJsonDocument::fromJson(saved.readAll()).object();
    // Compares the whole model, so a property that is written differently from how it is held in
    // memory fails here, even if no other check names it. Both texts are printed because the
    // difference may be anywhere.
    EXPECT_EQ(savedDoc, doc) << QJsonDocument(savedDoc).toJson().toStdString() << "\n----\n" << QJsonDocument(doc).toJson().toStdString();

    // One JPEG per page, named as InDesign names them; the frame's fill is on page 2.
    const QString work = root(QStringLiteral("/Applications/Inddtmp"));
    // The script asked only for 1.jpg; the second page takes the next number.
    EXPECT_EQ(QDir(work).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
    const QImage page1(work + QStringLiteral("/1.jpg"));
    const QImage page2(work + QStringLiteral("/2.jpg"));
    // 612 by 792 points is 8.5 by 11 inches, and the export has one pixel per point. The checks
    // below can therefore use the frame's bounds directly as pixel positions.
    ASSERT_EQ(page1.size(), QSize(612, 792));
    ASSERT_EQ(page2.size(), QSize(612, 792));
    // This point lies inside the area the frame covers on page 2, so it would be dark if the frame
    // had been drawn on the wrong page.
    EXPECT_GT(qGray(page1.pixel(300, 150)), 240);     // page 1 is blank
    const QColor fill = page2.pixelColor(340, 200);    // inside the frame, away from the text
    // JPEG compression shifts colours a little, so each channel may be off by up to 12.
    EXPECT_NEAR(fill.red(), 200, 12);
    EXPECT_NEAR(fill.green(), 40, 12);
    EXPECT_NEAR(fill.blue(), 20, 12);
    EXPECT_GT(qGray(page2.pixel(500, 500)), 240);     // outside the frame
    // The brick fill has a grey value of (200 x 11 + 40 x 16 + 20 x 5) / 32, about 91, so the
    // limit of 50 counts dark text pixels and leaves the background out.
    int textPixels = 0;                               // black text on the frame's top lines
    for (int y = 72; y < 120; ++y)
        for (int x = 72; x < 360; ++x)
            textPixels += qGray(page2.pixel(x, y)) < 50 ? 1 : 0;
    EXPECT_GT(textPixels, 50);
}

// Uses three scripts in a row: one makes and saves the document, one adds masters, saves and
// closes it, and one opens the file again. The second save needs no file name because the first
// gave the document its file.
TEST_F(InDesignScripts, ReopensASavedDocumentWithItsTextAndFormatting)
{
    ASSERT_TRUE(run(QString::fromLatin1(kDocumentScript)));
    // A master based on one that comes after it: references resolve by name.
    ASSERT_TRUE(run(QStringLiteral("#target indesign\nvar myDocument = app.activeDocument;\n"
                                   "var b = myDocument.masterSpreads.add(1);\n"
                                   "myDocument.masterSpreads.item('A-Master').appliedMaster = b;\n"
                                   "myDocument.pages.item(1).appliedMaster = b;\n"
                                   "myDocument.save();\nmyDocument.close()")));
    // With no document left open, the values checked next must come from the file and not from a
    // model still in memory.
    EXPECT_TRUE(StandIn::documentNames().isEmpty());
    // Each throw names the property that was lost. Character 0 is in "Harbour" and has its own 30
    // points; character 8 is the l of "lights" and takes 24 from the Heading style; the second
    // paragraph falls back to 12. The three style ranges are 0 to 7, 7 to 15 and 15 to 26, so text
    // without a stored run still counts as one range.
    ASSERT_TRUE(run(QStringLiteral(
        "#target indesign\n"
        "var myDocument =app.open(File('/Applications/Inddtmp/Harbour.indd'));\n"
        "var f = myDocument.spreads.item(1).textFrames.item(\"Caption\");\n"
        "if (f.contents != 'Harbour lights\\rSecond line') throw new Error('text: ' + f.contents);\n"
        "if (f.parentStory.characters.item(0).pointSize != 30) throw new Error('run');\n"
        "if (f.parentStory.characters.item(8).pointSize != 24) throw new Error('style size');\n"
        "if (f.parentStory.paragraphs.item(0).justification != Justification.CENTER_ALIGN) throw new Error('just');\n"
        "if (f.parentStory.paragraphs.item(1).pointSize != 12) throw new Error('second paragraph');\n"
        // Text without formatting of its own is one run, as before the save.
        "if (f.parentStory.textStyleRanges.length != 3) throw new Error('runs: ' + f.parentStory.textStyleRanges.length);\n"
        "if (f.fillColor.name != 'Brick') throw new Error('fill');\n"
        "if (myDocument.pages.length != 2) throw new Error('pages');\n"
        "if (myDocument.masterSpreads.item('A-Master').namePrefix != 'A') throw new Error('master');\n"
        "if (myDocument.masterSpreads.item(0).appliedMaster.name != 'B-Master') throw new Error('master parent');\n"
        "if (myDocument.pages.item(1).appliedMaster.name != 'B-Master') throw new Error('page master');\n"
        "if (myDocument.pages.item(0).appliedMaster.name != 'A-Master') throw new Error('first page master');\n")))
        << lastEntry().error.toStdString() << " line " << lastEntry().line;
    EXPECT_EQ(StandIn::documentNames(), QStringList{QStringLiteral("Harbour.indd")});
}

struct FailingScript {
    const char *name;
    // Latin-1 text in which the marker <D800> is replaced before the run.
    const char *script;
    int line;
    const char *message; // part of the error message
};

TEST_F(InDesignScripts, FailingScriptsRecordTheirLineAndTheNextOneStillRuns)
{
    const FailingScript cases[] = {
        {"syntax error", "#target indesign\nvar a = 1;\nvar b = (2;\n", 3, ""},
        {"unknown property", "#target indesign\nvar d = app.documents.add();\n\nd.pages.item(0).colour = 3;\n", 4,
         "does not support the property 'colour'"},
        {"missing method", "#target indesign\nvar d = app.documents.add();\nd.spreads.item(0).flyAway();\n", 3,
         "flyAway"},
        {"read-only property", "#target indesign\nvar d = app.documents.add();\nd.name = 'x';\n", 3, "read-only"},
        {"misspelt enumerator",
         "#target indesign\nvar d = app.documents.add();\nvar s = d.paragraphStyles.add();\n"
         "s.justification = Justification.CENTRE_ALIGN;\n", 4, "received nothing"},
        {"number outside the enumeration",
         "#target indesign\nvar d = app.documents.add();\nvar s = d.paragraphStyles.add();\ns.justification = 7;\n", 4,
         "Justification"},
        {"string for an enumeration",
         "#target indesign\nvar d = app.documents.add();\nd.pages.item(0).appliedMaster = 'A-Master';\n", 3,
         "appliedMaster"},
        {"invalid object", "#target indesign\nvar d = app.documents.add();\nvar f = d.textFrames.item('none');\n"
                           "f.contents = 'x';\n", 4, "invalid"},
        {"no document", "#target indesign\napp.activeDocument.close(SaveOptions.no);\n", 2, "No documents"},
        {"bounds that are no number",
         "#target indesign\nvar d = app.documents.add();\nvar r = d.rectangles.add();\nr.geometricBounds = [0, 0, NaN, 10];\n",
         4, "geometricBounds"},
        {"a table of millions of cells",
         "#target indesign\nvar d = app.documents.add();\nvar t = d.textFrames.add().parentStory.tables.add();\n"
         "t.bodyRowCount = 10000;\nt.columnCount = 200;\n", 5, "cells"},
        {"thrown error", "#target indesign\n\n\nthrow new Error('stop here');\n", 4, "stop here"},
        // The script file (UTF-16) holds a surrogate without its partner,
        // as damaged text copied in as it is would make it.
        {"a lone surrogate in the file", "#target indesign\nvar d = app.documents.add();\nvar s = \"a<D800>b\";\n", 3,
         "Expected token"},
    };
    int expectedRuns = 0;
    for (const FailingScript &c : cases) {
        SCOPED_TRACE(c.name);
        // The counts checked below, one failure and two runs, hold for a single case only because
        // of this reset.
        StandIn::resetAll();
        // "<D800>" stands for that lone code unit in the texts above.
        QString script = QString::fromLatin1(c.script);
        // Latin-1 ends at 0xFF and can't carry this code unit, so it is put in after the
        // conversion to QString.
        script.replace(QStringLiteral("<D800>"), QString(QChar(0xD800)));
        const StandIn::Reply r = runScript(script);
        EXPECT_FALSE(r.ok);
        // Taken before the next script runs, because that script then becomes the last entry.
        const StandIn::JournalEntry e = lastEntry();
        // A script that fails still counts as run, even with a syntax error; ok alone tells
        // whether it completed.
        EXPECT_TRUE(e.ran);
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.line, c.line) << e.error.toStdString();
        EXPECT_TRUE(e.error.contains(QLatin1String(c.message), Qt::CaseInsensitive)) << e.error.toStdString();
        EXPECT_EQ(StandIn::scriptsFailed(), 1);

        // The next script runs as if nothing had happened.
        EXPECT_TRUE(run(QStringLiteral("#target indesign\nvar d = app.documents.add();\nd.pages.add();\n")))
            << lastEntry().error.toStdString();
        // The failed script is counted too: one failure and one success make two.
        EXPECT_EQ(StandIn::scriptsRun(), 2);
        ++expectedRuns;
    }
    // Shows that the loop reached the end of its body for each case in the table.
    EXPECT_EQ(expectedRuns, int(sizeof(cases) / sizeof(cases[0])));
}

// Sets properties by number and compares what is read back with the enumerator. The first
// comparison uses ===, so reading must give the enumerator itself and not the number that was set.
TEST_F(InDesignScripts, EnumerationsAcceptEnumeratorsTheirNumbersAndAppleScriptNames)
{
    // Inside the with block the assignment must reach viewPreferences. If that object did not
    // answer for the name, JavaScript would create a global variable instead, and the last check
    // would still read the old unit.
    EXPECT_TRUE(run(QStringLiteral(
        "#target indesign\n"
        "var d = app.documents.add();\n"
        "var s = d.paragraphStyles.add({name: 'S'});\n"
        "s.justification = 1667591796;\n"
        "if (s.justification !== Justification.CENTER_ALIGN) throw new Error('number');\n"
        "d.pages.item(0).appliedMaster = 1851876449;\n"
        "if (d.pages.item(0).appliedMaster != NothingEnum.NOTHING) throw new Error('nothing');\n"
        "if (SaveOptions.no != SaveOptions.NO) throw new Error('alias');\n"
        "app.scriptPreferences.userInteractionLevel=1699640946;\n"
        "if (app.scriptPreferences.userInteractionLevel != UserInteractionLevels.NEVER_INTERACT) throw new Error('uil');\n"
        "with(d.viewPreferences)\n{\nhorizontalMeasurementUnits = MeasurementUnits.POINTS;\n}\n"
        "if (d.viewPreferences.horizontalMeasurementUnits != MeasurementUnits.POINTS) throw new Error('with');\n")))
        << lastEntry().error.toStdString() << " line " << lastEntry().line;
}

// Covers classes that go through the generic model: values that were never set answer with
// defaults, values that were set are kept, and collections can be searched by name, index or
// range. Unknown members must fail instead of being quietly created, as a plain JavaScript object
// would do.
TEST_F(InDesignScripts, AnyClassOfTheSchemaKeepsWhatWasSetAndAnswersItsDefaults)
{
    // In the try blocks check(false, ...) throws into the catch right beside it. The test still
    // fails then, because the catch wants the member's name in the message and texts such as
    // 'unknown accepted' don't contain it. Keep those texts free of the name when changing them.
    EXPECT_TRUE(run(QStringLiteral(
        "#target indesign\n"
        "function check(c, m) { if (!c) throw new Error(m); }\n"
        "var d = app.documents.add();\n"
        "var fo = d.footnoteOptions;\n"
        "check(fo.ruleOn === false && fo.ruleLineWeight === 0 && fo.prefix === '', 'defaults');\n"
        "fo.ruleOn = true; fo.ruleLineWeight = 0.5; fo.prefix = '[';\n"
        "check(d.footnoteOptions.ruleOn === true && d.footnoteOptions.ruleLineWeight == 0.5 && fo.prefix == '[', 'kept');\n"
        "check(d.viewPreferences.rulerOrigin instanceof Object, 'enumerator default');\n"
        "d.paragraphStyles.add({name: 'Heading 1'}); d.paragraphStyles.add({name: 'Heading 2'});\n"
        "var toc = d.tocStyles.add({name: 'Contents'});\n"
        "var e1 = toc.tocStyleEntries.add('Heading 1'); var e2 = toc.tocStyleEntries.add('Heading 2');\n"
        "check(toc.tocStyleEntries.length == 2 && toc.tocStyleEntries.item('Heading 2') == e2, 'collection');\n"
        "check(toc.tocStyleEntries.itemByRange(0, 1).getElements().length == 2, 'range');\n"
        "check(toc.tocStyleEntries[1].name == 'Heading 2' && toc.tocStyleEntries.lastItem() == e2, 'index');\n"
        "e1.level = 2; check(toc.tocStyleEntries.firstItem().level == 2, 'entry property');\n"
        "var dup = d.layers.item(0).duplicate();\n"
        "check(dup.toString() == '[object Layer]', 'method result type');\n"
        "check(d.createTOC(toc) instanceof Array, 'array result');\n"
        "try { fo.noSuchOption = 1; check(false, 'unknown accepted'); } catch (e) { check(/noSuchOption/.test(e.message), e.message); }\n"
        "try { toc.tocStyleEntries.frobnicate(); check(false, 'unknown method'); } catch (e) { check(/frobnicate/.test(e.message), e.message); }\n"
        "try { d.documentPreferences.pageOrientation = PageOrientation.SIDEWAYS; check(false, 'bad enum'); }\n"
        "catch (e) { check(/pageOrientation/.test(e.message), e.message); }\n"
        "d.documentPreferences.pageOrientation = PageOrientation.LANDSCAPE;\n"
        "check(d.documentPreferences.pageOrientation == PageOrientation.LANDSCAPE, 'enum kept');\n")))
        << lastEntry().error.toStdString() << " line " << lastEntry().line;
}

// Pins down what a new document holds and in which order collections list things. New layers and
// page items go to the front, so index 0 is the topmost one, while new pages go to the end.
TEST_F(InDesignScripts, NewDocumentsAndCollectionsBehaveAsInInDesign)
{
    // Some values follow from that order. After Layer 2 is added, item(-1), counted from the end,
    // is Layer 1; R1 then R2 reads back as 'R2,R1'. Adding a style whose name exists leaves the
    // count at 2. Removing R1 and adding an oval leaves two page items. insertionPoints.item(-1)
    // lies behind the last character, so writing there appends the '!'.
    EXPECT_TRUE(run(QStringLiteral(
        "#target indesign\n"
        "var d = app.documents.add();\n"
        "function check(c, m) { if (!c) throw new Error(m); }\n"
        "check(d.name == 'Untitled-1', 'name ' + d.name);\n"
        "check(app.activeDocument.name == d.name, 'active');\n"
        "check(d.masterSpreads.length == 1, 'masters');\n"
        "var a = d.masterSpreads.item('A-Master');\n"
        "check(a.namePrefix == 'A' && a.baseName == 'Master' && a.pages.length == 2, 'A-Master');\n"
        "check(d.layers.length == 1 && d.layers[0].name == 'Layer 1', 'layer');\n"
        "var names = ['None', 'Paper', 'Black', 'Registration'];\n"
        "for (var i = 0; i < names.length; ++i) check(d.swatches.itemByName(names[i]).isValid, names[i]);\n"
        "check(!d.swatches.itemByName('Mauve').isValid, 'missing swatch');\n"
        "check(d.paragraphStyles.item('[Basic Paragraph]').isValid, 'basic');\n"
        "check(d.characterStyles.item(0).name == '[None]', 'none style');\n"
        // the style script's pattern: add, else take the existing style
        "var s;\n"
        "try { s = d.paragraphStyles.add({name: '[Basic Paragraph]'}); } catch (e) { s = d.paragraphStyles.itemByName('[Basic Paragraph]'); }\n"
        "check(s.name == '[Basic Paragraph]' && d.paragraphStyles.length == 2, 'duplicate style');\n"
        "var b = d.paragraphStyles.add({name: 'Body', pointSize: 10});\n"
        "var c = d.paragraphStyles.add({name: 'Body Bold', basedOn: b});\n"
        "check(c.pointSize == 10 && c.basedOn.name == 'Body', 'basedOn');\n"
        "var l2 = d.layers.add();\n"
        "check(l2.name == 'Layer 2' && d.layers[0] == l2 && d.layers.item(-1).name == 'Layer 1', 'layer order');\n"
        "l2.move(LocationOptions.AFTER, d.layers.item('Layer 1'));\n"
        "check(d.layers[1].name == 'Layer 2', 'layer move');\n"
        "var m = d.masterSpreads.add(1);\n"
        "check(m.name == 'B-Master' && m.pages.length == 1, 'new master ' + m.name);\n"
        "var sp = d.spreads.item(0);\n"
        "var r1 = sp.rectangles.add({name: 'R1'}); var r2 = sp.rectangles.add({name: 'R2'});\n"
        "check(sp.rectangles.length == 2 && sp.rectangles.firstItem().name == 'R2', 'item order');\n"
        "check(sp.rectangles.itemByRange(0, 1).name.join() == 'R2,R1', 'range');\n"
        "sp.rectangles.everyItem().strokeWeight = 3;\n"
        "check(r1.strokeWeight == 3 && r2.strokeWeight == 3, 'everyItem');\n"
        "r1.remove();\n"
        "check(sp.rectangles.length == 1 && !r1.isValid, 'remove');\n"
        "var o = sp.ovals.add(); o.geometricBounds = [0, 0, 10, 10];\n"
        "check(sp.pageItems.length == 2 && d.pages.item(0).ovals.length == 1, 'page view');\n"
        "check(o.parentPage.name == '1', 'parentPage');\n"
        "var p = d.pages.add();\n"
        "check(d.pages.length == 2 && p.appliedMaster.name == 'A-Master', 'pages.add');\n"
        // a new document measures in picas: its 36-point margins read as 3
        "check(d.pages.item(0).marginPreferences.top == 3, 'margins');\n"
        "d.pages.item(0).marginPreferences.top = 18;\n"
        "check(d.pages.item(0).marginPreferences.top == 18 && d.pages.item(1).marginPreferences.top == 3, 'margin set');\n"
        "var t = sp.textFrames.add(); t.contents = 'abc def';\n"
        "t.parentStory.insertionPoints.item(-1).contents = '!';\n"
        "check(t.contents == 'abc def!' && t.parentStory.words.length == 2, 'insertion ' + t.contents);\n"
        "var x = d.colors.add(); check(d.colors.lastItem() == x, 'colors.add');\n"
        "check(app.fonts.item('Minion Pro\\tRegular').isValid, 'font');\n")))
        << lastEntry().error.toStdString() << " line " << lastEntry().line;
}

// Also shows that a script runs without a #target line.
TEST_F(InDesignScripts, PagesGoWhereTheyAreAskedFor)
{
    // The original page ends up at index 2: p0 goes to the front, pm follows it, and p2 stays
    // last. Page names follow the position, so p2, made as the second page, reads '4' after the
    // two insertions.
    EXPECT_TRUE(run(QStringLiteral(
        "var d = app.documents.add();\n"
        "d.documentPreferences.facingPages = false;\n"
        "var p2 = d.pages.add();\n"
        "var p0 = d.pages.add(LocationOptions.AT_BEGINNING);\n"
        "var pm = d.pages.add(LocationOptions.AFTER, p0);\n"
        "if (d.pages.length != 4) throw new Error('n');\n"
        "if (d.pages.item(0) != p0 || d.pages.item(1) != pm || d.pages.item(3) != p2) throw new Error('order ' + d.pages.item(0).name);\n"
        "if (p0.name != '1' || p2.name != '4') throw new Error('names');\n"
        "var s = d.spreads.add(); if (s.pages.length != 1) throw new Error('spread pages');\n")))
        << lastEntry().error.toStdString() << " line " << lastEntry().line;
}

// Documents belong to the application and outlast a script, while its variables don't, so each
// script fetches the document again through app.
TEST_F(InDesignScripts, StateLivesFromOneScriptToTheNextAndMakeDocumentStartsAnother)
{
    ASSERT_TRUE(run(QStringLiteral("#target indesign\nvar myDocument = app.documents.add();\n"
                                   "myDocument.textFrames.add().name = 'kept';\n")));
    ASSERT_TRUE(run(QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                                   "if (myDocument.textFrames.item('kept').name != 'kept') throw new Error('lost');\n")));
    // This request arrives as AppleScript instead of ExtendScript, yet it must work on the same
    // application state as the scripts before it.
    const StandIn::Reply r = StandIn::runAppleScript(
        QStringLiteral("tell application \"Adobe InDesign CS6.0\"\nset myDocument to make document\nend tell\n"));
    EXPECT_TRUE(r.ok);
    // The newest document is listed first and is also the active one, as the next script relies
    // on. The numbering continues from the document already open.
    EXPECT_EQ(StandIn::documentNames(), (QStringList{QStringLiteral("Untitled-2"), QStringLiteral("Untitled-1")}));
    EXPECT_EQ(lastEntry().kind, StandIn::JournalEntry::MakeDocument);
    ASSERT_TRUE(run(QStringLiteral("#target indesign\n"
                                   "if (app.activeDocument.textFrames.length != 0) throw new Error('not new');\n"
                                   "if (app.documents.item('Untitled-1').textFrames.length != 1) throw new Error('old');\n")));
    StandIn::resetAll();
    EXPECT_TRUE(StandIn::documentNames().isEmpty());
    EXPECT_TRUE(StandIn::journal().isEmpty());
    // With nothing open the JSON is an empty array, so a reader can parse it the same way as a
    // full one.
    EXPECT_EQ(StandIn::documentJson(), QByteArray("[]"));
}

// Places a small picture and a PDF by script, then checks by pixel where they were drawn.
TEST_F(InDesignScripts, PlacesImagesAndRendersThem)
{
    QImage blue(40, 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled. Pure blue can be told apart from the
    // page, from black and from the grey of a placed PDF.
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(root(QStringLiteral("/Applications/Inddtmp/pic.png"))));
    QFile pdf(root(QStringLiteral("/Applications/Inddtmp/doc.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // The file holds nothing but its header line, and placing it must still give a PDF object.
    pdf.write("%PDF-1.4\n");
    // Closing writes out the buffered text; before that the script might find an empty file.
    pdf.close();
    // Units are set to points because a new document measures in picas, where 100 would mean 1200
    // points. Bounds are [top, left, bottom, right] but move() wants [x, y], so mPlace takes index
    // 1 before index 0. The frame goes to the corner and back, and the graphic then covers x 100
    // to 300, y 100 to 200. Placing a missing file must throw: the catch passes on only the
    // script's own 'placed' error.
    ASSERT_TRUE(run(QStringLiteral(
        "#target indesign\n"
        "var myDocument = app.documents.add();\n"
        "myDocument.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "myDocument.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "var myTextFrame = myDocument.spreads.item(0).textFrames.add();\n"
        "myTextFrame.name = 'img';\n"
        "myTextFrame.geometricBounds = [100, 100, 300, 300];\n"
        "var mPlace = [ myTextFrame.geometricBounds[1], myTextFrame.geometricBounds[0] ];\n"
        "myTextFrame.move([0,0]);\n"
        "$.sleep(1000);\n"
        "myTextFrame.place(File(\"/Applications/Inddtmp/pic.png\"));\n"
        "myTextFrame.move(mPlace);\n"
        "var graphic=myTextFrame.allGraphics[0];\n"
        "graphic.geometricBounds =[\"100\",\"100\",\"200\",\"300\"];\n"
        "if (graphic.itemLink.name != 'pic.png') throw new Error('link');\n"
        "if (myDocument.spreads.item(0).rectangles.length != 1) throw new Error('frame kind');\n"
        "try { myTextFrame.place(File('/Applications/Inddtmp/missing.png')); throw new Error('placed'); }\n"
        "catch (e) { if (e.message == 'placed') throw e; }\n"
        "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
        "var other = myDocument.spreads.item(0).rectangles.add();\n"
        "other.geometricBounds = [400, 100, 500, 200];\n"
        "if (other.place(File('/Applications/Inddtmp/doc.pdf'))[0].toString() != '[object PDF]') throw new Error('pdf');\n"
        "myDocument.exportFile(ExportFormat.JPG, File('/Applications/Inddtmp/1.jpg'));\n")))
        << lastEntry().error.toStdString() << " line " << lastEntry().line;
    const QImage page(root(QStringLiteral("/Applications/Inddtmp/1.jpg")));
    ASSERT_FALSE(page.isNull());
    // Lies within the graphic's area. The limits leave room for JPEG loss, so blue needn't be
    // exactly 255.
    const QColor c = page.pixelColor(200, 150);
    EXPECT_LT(c.red(), 40);
    EXPECT_GT(c.blue(), 200);
    EXPECT_GT(qGray(page.pixel(200, 250)), 240); // the frame has no fill below the image
    EXPECT_NEAR(qGray(page.pixel(150, 450)), 225, 10); // a placed PDF shows as a grey box
}

// Exports the same three-page document twice, first page by page and then by spread, with items
// that exist only on the master.
TEST_F(InDesignScripts, ExportShowsMasterItemsAndSpreadsWhenAskedFor)
{
    // Bounds on the master are measured from the left edge of the spread, even for an item added
    // through its second page. That page begins at x = 612, so the oval at 700 to 760 appears at
    // 88 to 148 on a right-hand page. Its centre is (118, 730), the point tested below.
    ASSERT_TRUE(run(QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\n"
        "d.viewPreferences.horizontalMeasurementUnits = d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "d.pages.add(); d.pages.add();\n" // facing pages: spreads of 1 and 2 pages
        "var band = d.masterSpreads.item(0).rectangles.add();\n"
        "band.geometricBounds = [0, 0, 50, 600];\n"           // on the left master page
        "band.fillColor = 'Black';\n"
        "var solo = d.masterSpreads.item(0).pages.item(1).ovals.add();\n"
        "solo.geometricBounds = [700, 700, 760, 760];\n"      // on the right one
        "solo.fillColor = 'Black';\n"
        "d.exportFile(ExportFormat.JPG, File('/Applications/Inddtmp/1.jpg'));\n")))
        << lastEntry().error.toStdString();
    const QString work = root(QStringLiteral("/Applications/Inddtmp"));
    EXPECT_EQ(QDir(work).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name).size(), 3);
    // Page 1 is a right-hand page, page 2 a left-hand one, page 3 right-hand again.
    const QImage p1(work + QStringLiteral("/1.jpg")), p2(work + QStringLiteral("/2.jpg")), p3(work + QStringLiteral("/3.jpg"));
    // Each page must show its own side of the master and not the other: the band at (300, 20) on
    // the left, the oval at (118, 730) on the right.
    EXPECT_GT(qGray(p1.pixel(300, 20)), 200);
    EXPECT_LT(qGray(p1.pixel(118, 730)), 40);
    EXPECT_LT(qGray(p2.pixel(300, 20)), 40);
    EXPECT_GT(qGray(p2.pixel(118, 730)), 200);
    EXPECT_LT(qGray(p3.pixel(118, 730)), 40);

    // Without this, 3.jpg from the first export would remain and the list of two files below would
    // not match.
    for (const QString &f : QDir(work).entryList({QStringLiteral("*.jpg")}, QDir::Files))
        QFile::remove(work + QLatin1Char('/') + f);
    ASSERT_TRUE(run(QStringLiteral(
        "#target indesign\nwith(app.jpegExportPreferences)\n{\nexportingSpread=true;\n}\n"
        "app.activeDocument.exportFile(ExportFormat.JPG, File('/Applications/Inddtmp/1.jpg'));\n")));
    EXPECT_EQ(QDir(work).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
    // The second spread holds pages 2 and 3 side by side, 2 x 612 = 1224 pixels wide.
    EXPECT_EQ(QImage(work + QStringLiteral("/2.jpg")).size(), QSize(1224, 792));
}

// The first script leaves four kinds of trace: a declared variable, an undeclared one, a function,
// and a built-in name that was overwritten.
TEST_F(InDesignScripts, NothingOfOneScriptsVariablesIsLeftForTheNext)
{
    ASSERT_TRUE(run(QStringLiteral("#target indesign\nvar myDocument = app.documents.add();\n"
                                   "leaked = 1;\nFile = null;\nfunction helper() {}\n")));
    EXPECT_FALSE(run(QStringLiteral("#target indesign\nmyDocument.pages.add();\n")));
    EXPECT_EQ(lastEntry().line, 2);
    // typeof can be asked about a name that doesn't exist without raising an error. Calling File
    // and reading a name from the result shows that the null from the first script is gone.
    EXPECT_TRUE(run(QStringLiteral("#target indesign\n"
                                   "if (typeof leaked != 'undefined' || typeof helper != 'undefined') throw new Error('left over');\n"
                                   "if (!File('/x').name) throw new Error('File replaced');\n")))
        << lastEntry().error.toStdString();
}

// Two rectangles cover the same area: the black one on the upper layer is made first, the Paper
// one on the lower layer second. Drawing in order of making would leave the Paper one visible, so
// a dark pixel proves that the layer decides.
TEST_F(InDesignScripts, UpperLayersAreDrawnOverLowerOnesWhateverTheOrderOfMaking)
{
    ASSERT_TRUE(run(QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\n"
        "d.viewPreferences.horizontalMeasurementUnits = d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
        "var top = d.layers.add({name: 'Top'});\n"
        "var a = d.spreads.item(0).rectangles.add(top); a.geometricBounds = [100, 100, 300, 300]; a.fillColor = 'Black';\n"
        "var b = d.spreads.item(0).rectangles.add(d.layers.item('Layer 1'));\n"
        "b.geometricBounds = [100, 100, 300, 300]; b.fillColor = 'Paper';\n"
        "d.exportFile(ExportFormat.JPG, File('/Applications/Inddtmp/1.jpg'));\n")))
        << lastEntry().error.toStdString();
    EXPECT_LT(qGray(QImage(root(QStringLiteral("/Applications/Inddtmp/1.jpg"))).pixel(200, 200)), 30);
}

// A script that never ends is cut off once it has used the CPU time one
// script may have, whether or not it catches what stops it, and the error
// says which limit it ran past, never a bare "Interrupted"; the next runs.
TEST_F(InDesignScripts, ARunawayScriptIsCutOffByItsCpuTimeAndTheNextRuns)
{
    // The message expected below states this limit in seconds, 300 / 1000 = 0.3, so the two must
    // be changed together.
    StandIn::setScriptCpuLimitMs(300);
    // The second loop catches whatever interrupts its inner loop and starts over, so a stop that
    // works as an ordinary exception would never end it.
    for (const char *loop : {"while (true) {}\n", "while (true) { try { while (true) {} } catch (e) {} }\n"}) {
        SCOPED_TRACE(loop);
        EXPECT_FALSE(run(QStringLiteral("#target indesign\n") + QLatin1String(loop)));
        EXPECT_FALSE(lastEntry().ok);
        EXPECT_EQ(lastEntry().error, QStringLiteral("The script ran past 0.3 seconds of CPU time and was stopped."));
        // The limit applies to each script separately. If the time used were carried over, this
        // one would start with its allowance already spent.
        EXPECT_TRUE(run(QStringLiteral("#target indesign\napp.documents.add();\n")));
    }
}

// One thread runs 30 scripts while the test's own thread keeps reading the journal and the run
// count, so both sides use the shared state at the same time.
TEST_F(InDesignScripts, JournalIsReadWhileScriptsRunOnAnotherThread)
{
    // Atomic because one thread writes it while the other polls it; a plain bool would be a data
    // race and the loop might never see the change.
    std::atomic<bool> done{false};
    std::thread repair([&] {
        for (int i = 0; i < 30; ++i)
            StandIn::runExtendScript(QStringLiteral("#target indesign\napp.documents.add().pages.add();\n"));
        // Set only after the last script has returned, so reading goes on through the whole
        // series.
        done = true;
    });
    int reads = 0;
    while (!done) {
        // The entries are copied into j, so the loop walks over a fixed list while new ones are
        // being added. Each entry seen must already be ok, so a script still running must not show
        // up as a failed one. EXPECT is used because an ASSERT would leave the function before
        // join(), and destroying a running std::thread ends the program.
        const auto j = StandIn::journal();
        for (const auto &e : j)
            EXPECT_TRUE(e.ok);
        // The result is ignored; the call is here to read the counter while the other thread
        // changes it.
        StandIn::scriptsRun();
        ++reads;
    }
    // The totals below are final only once the thread has finished. The thread also uses done by
    // reference, so it must end before this function does.
    repair.join();
    EXPECT_EQ(StandIn::scriptsRun(), 30);
    EXPECT_EQ(StandIn::documentNames().size(), 30);
    // Shows that at least one read began before the other thread was done; with none, the test
    // would have tried nothing at the same time.
    EXPECT_GT(reads, 0);
}

} // namespace
