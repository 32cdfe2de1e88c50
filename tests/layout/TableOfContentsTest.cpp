// The table of contents: one script per TOC style, which removes the rebuilt
// TOC frame (the first style only: the frame is gone after it), defines the
// style and its entries by name (a style the document lacks is made first)
// and has InDesign generate the TOC where the frame stood. Names go through
// the escaper, every line InDesign may refuse is guarded, and the stand-in
// builds the TOC story from the paragraphs of the entries' styles.
#include "InDesignStandIn.h"
#include "StandIn.h"
#include "layout/TocScripts.h"
#include "run/ReadRecords.h"
#include "records/WorkObjects.h"
#include "script/ScriptBridge.h"
#include "support/HeadlessRepair.h"
#include "support/TempRoot.h"
#include "../standins/StandInTestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

tocproperty contentsStyle()
{
    tocproperty t;
    t.spreadIndex = 1;
    t.name = QStringLiteral("Contents");
    t.title = QStringLiteral("Contents");
    t.titleStyle = QStringLiteral("TOC title");
    tocproperty::paragraphstyle e;
    e.name = QStringLiteral("Heading");
    e.formatStyle = QStringLiteral("NormalParagraphStyle");
    e.separators = {QStringLiteral("x"), QStringLiteral(" ")};
    e.level = 3;
    t.entries << e;
    return t;
}

QStringList tocScripts(const QList<tocproperty> &styles, const QString &frameName)
{
    ReadRecords r;
    bProsStop = false;
    r.tocStyles = styles;
    r.tocFrameBounds = {Coordinate{QStringLiteral("36.000000"), QStringLiteral("72.000000"), QString(), QString()}};
    TocTxtFrmName = frameName;
    QStringList scripts;
    ScriptBridge::setRecorder([&](const QString &s) {
        scripts << s;
        return true;
    });
    r.WriteTableOfContents();
    ScriptBridge::setRecorder(nullptr);
    TocTxtFrmName.clear();
    return scripts;
}

} // namespace

TEST(TableOfContents, ScriptDefinesTheStyleAndItsEntriesWhereTheFrameStood)
{
    const QStringList scripts = tocScripts({contentsStyle()}, QStringLiteral("Spread1TxtFrame0"));
    ASSERT_EQ(scripts.size(), 1);
    const QString g = QStringLiteral("}\n catch(myError)\n {\n }\n");
    EXPECT_EQ(scripts.first(),
              QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n"
                             "var myTextFrame=myDocument.spreads.item(1).textFrames.item(\"Spread1TxtFrame0\");\n"
                             "try{\nmyTextFrame.select(1919250519);\n")
                  + g + "try{\nmyTextFrame.remove();\n" + g
                  + "var myTOCStyle = myDocument.tocStyles.add();\n"
                    "try{\nmyTOCStyle.name = \"Contents\";\n" + g
                  + "myTOCStyle.title = \"Contents\";\n"
                    "try{\ntry\n{\nmyTOCStyle.titleStyle = myDocument.paragraphStyles.item(\"[Basic Paragraph]\");\n}\n"
                    " catch(e)\n{\nvar myTextObject = myDocument.paragraphStyles.add({name: \"[Basic Paragraph]\"})\n"
                    "myTOCStyle.titleStyle = myDocument.paragraphStyles.item(\"[Basic Paragraph]\");\n}\n" + g
                  + "var myTOCStyleEntry = null;\n"
                    "try{\ntry\n{\nmyTOCStyleEntry = myTOCStyle.tocStyleEntries.add(\"Heading\");\n}\n"
                    " catch(e)\n{\nvar myTextObject = myDocument.paragraphStyles.add({name: \"Heading\"})\n"
                    "myTOCStyleEntry = myTOCStyle.tocStyleEntries.add(\"Heading\");\n}\n" + g
                  + "if (myTOCStyleEntry != null)\n{\n"
                    "try{\ntry\n{\nmyTOCStyleEntry.formatStyle =\"[No paragraph style]\";\n}\n"
                    " catch(e)\n{\nvar myTextObject = myDocument.paragraphStyles.add({name: \"[No paragraph style]\"})\n"
                    "myTOCStyleEntry.formatStyle =\"[No paragraph style]\";\n}\n" + g
                  + "myTOCStyleEntry.separator=\" \";\n"
                    "try{\nmyTOCStyleEntry.level=3;\n" + g + "}\n"
                  + "myDocument.createTOC(myTOCStyle, undefined, undefined, [36.000000,72.000000]);\n");
}

TEST(TableOfContents, EdgeCases)
{
    // Two styles: only the first removes the frame.
    tocproperty second = contentsStyle();
    second.name = QStringLiteral("Figures");
    const QStringList two = tocScripts({contentsStyle(), second}, QStringLiteral("Spread1TxtFrame0"));
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two.at(0).contains(QLatin1String("myTextFrame.remove();")));
    EXPECT_FALSE(two.at(1).contains(QLatin1String("myTextFrame")));
    // No frame bounds: the origin, never "[,]".
    TocScripts::Placement none;
    const QString unplaced = TocScripts::tocScript(contentsStyle(), none);
    EXPECT_TRUE(unplaced.contains(QLatin1String("createTOC(myTOCStyle, undefined, undefined, [0,0]);"))) << unplaced.toStdString();
    EXPECT_FALSE(unplaced.contains(QLatin1String("myTextFrame")));
    // Names from the document are escaped; an entry without its style is left out.
    tocproperty hostile = contentsStyle();
    hostile.name = QStringLiteral("a\");app.quit();(\"");
    hostile.entries.prepend(tocproperty::paragraphstyle());
    hostile.entries.first().level = 9;
    const QString escaped = TocScripts::tocScript(hostile, none);
    EXPECT_TRUE(escaped.contains(QLatin1String("myTOCStyle.name = \"a\\\");app.quit();(\\\"\";"))) << escaped.toStdString();
    EXPECT_FALSE(escaped.contains(QLatin1String("level=9")));
    // run-in goes to the style, as InDesign has it.
    tocproperty runIn = contentsStyle();
    runIn.entries.first().runIn = true;
    EXPECT_TRUE(TocScripts::tocScript(runIn, none).contains(QLatin1String("myTOCStyle.runIn=true;\n")));
    // The options kept as codes are written by name; an unknown code, or
    // an option not read, writes no line.
    tocproperty coded = contentsStyle();
    coded.numberedParagraphs = 1;
    coded.entries.first().pageNumberPosition = 2;
    const QString named = TocScripts::tocScript(coded, none);
    EXPECT_TRUE(named.contains(QLatin1String("myTOCStyle.numberedParagraphs =NumberedParagraphsOptions.INCLUDE_NUMBERS_ONLY;\n")))
        << named.toStdString();
    EXPECT_TRUE(named.contains(QLatin1String("myTOCStyleEntry.pageNumberPosition =PageNumberPosition.NONE;\n")));
    coded.numberedParagraphs = 7;
    coded.entries.first().pageNumberPosition = 3;
    const QString unknown = TocScripts::tocScript(coded, none);
    EXPECT_FALSE(unknown.contains(QLatin1String("numberedParagraphs")) || unknown.contains(QLatin1String("pageNumberPosition")));
    EXPECT_FALSE(unplaced.contains(QLatin1String("numberedParagraphs")) || unplaced.contains(QLatin1String("pageNumberPosition")));
    // Nothing to write: nothing written.
    EXPECT_TRUE(tocScripts({}, QStringLiteral("Spread1TxtFrame0")).isEmpty());
}

// A table of contents whose story the frame kept is not generated again: the
// note says so, and names nothing lost.
TEST(TableOfContents, AStoredContentsIsKeptAndItsNoteOnlyInforms)
{
    ReadRecords r;
    bProsStop = false;
    tocproperty kept = contentsStyle();
    kept.storyKept = true;
    kept.frameName = QStringLiteral("Spread1TxtFrame0");
    r.tocStyles = {kept};
    ScriptBridge::setRecorder([](const QString &) { return true; });
    r.WriteTableOfContents();
    ScriptBridge::setRecorder(nullptr);
    EXPECT_EQ(r.repairNotes.texts(), QStringList{QStringLiteral("The table of contents in frame Spread1TxtFrame0 is kept as "
                                                        "the document stored it; its style \"Contents\" is defined "
                                                        "for updating it in InDesign.")});
    EXPECT_FALSE(r.repairNotes.reportsLoss());
    r.repairNotes.add(RepairNote::lost("story").withText(QStringLiteral("A story was lost.")));
    EXPECT_TRUE(r.repairNotes.reportsLoss());
}

// The stand-in takes the scripts: the frame goes, the style is made, the
// entry's paragraph style is made when missing, and the TOC story collects
// the paragraphs of that style. Refused lines end only their guard.
class TableOfContentsInStandIn : public StandInTest::Fixture {};

TEST_F(TableOfContentsInStandIn, BuildsTheTocFromTheEntriesParagraphs)
{
    ASSERT_TRUE(StandInTest::runScript(QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\nd.spreads.add();\n"
        "var h = d.paragraphStyles.add({name: 'Heading'});\n"
        "var f = d.spreads[0].textFrames.add({geometricBounds: [0, 0, 100, 100], contents: 'One\\rbody\\rTwo'});\n"
        "f.parentStory.paragraphs[0].appliedParagraphStyle = h;\n"
        "f.parentStory.paragraphs[2].appliedParagraphStyle = h;\n"
        "d.spreads[1].textFrames.add({name: 'Spread1TxtFrame0', geometricBounds: [0, 0, 10, 10]});\n")).ok);
    tocproperty second = contentsStyle();
    second.name = QStringLiteral("Contents"); // the same name: refused inside its guard
    second.entries.first().name = QStringLiteral("Missing");
    for (const QString &s : tocScripts({contentsStyle(), second}, QStringLiteral("Spread1TxtFrame0")))
        EXPECT_TRUE(StandInTest::runScript(s).ok) << StandInTest::lastEntry().error.toStdString() << "\n" << s.toStdString();
    const QJsonObject summary = HeadlessRepair::summarizeDocument(StandInTest::activeDocument());
    EXPECT_EQ(summary.value(QStringLiteral("toc_styles")).toArray(),
              (QJsonArray{"[Default]", "Contents", "TOC Style 1"}));
    QStringList texts;
    for (const QJsonValue &s : summary.value(QStringLiteral("stories")).toArray())
        texts << s.toObject().value(QStringLiteral("text")).toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Contents\rOne\rTwo"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Contents"))) << texts.join(QLatin1Char('|')).toStdString();
    // Unguarded, what InDesign refuses fails: an entry without its style,
    // run-in on an entry, an empty place.
    for (const char *bad : {"myDocument.tocStyles.add().tocStyleEntries.add();",
                            "myDocument.tocStyles.add().tocStyleEntries.add('Heading').runIn = true;",
                            "myDocument.createTOC(myDocument.tocStyles.add(), undefined, undefined, [,]);"}) {
        EXPECT_FALSE(StandInTest::runScript(QStringLiteral("#target indesign\nvar myDocument=app.activeDocument;\n")
                                            + QLatin1String(bad))
                         .ok)
            << bad;
    }
}
