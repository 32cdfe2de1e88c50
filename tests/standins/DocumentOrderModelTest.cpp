// The stand-in's side of the layout driver's end passes, as InDesign's
// scripting reference describes it: spreads and layers move (before or after
// needs a reference), a page takes a master spread of its document by name
// or none ('nada'), the bleed offsets are linked until documentBleedUniformSize
// is false and bleed and slug take 0 to 432 pt, and a hidden InDesign has no
// window, so an unguarded screen-mode line fails there.
#include "StandInTestSupport.h"
#include "support/StandInJudge.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

class DocumentOrderModel : public Fixture {};

const char *const kDocument = "#target indesign\nvar d = app.documents.add();\n"
                              "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
                              "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n";

// name, script (runs on d, a new document measured in points), accepted
using Case = StandInJudge::Line;

} // namespace

TEST_F(DocumentOrderModel, MovesMastersAndOffsetsAsInDesignTakesThem)
{
    const Case cases[] = {
        {"a spread moves to the beginning",
         "d.spreads.add(); d.spreads.add(); d.spreads[2].label = 'x';\n"
         "d.spreads[2].move(LocationOptions.AT_BEGINNING, d);\n"
         "if (d.spreads[0].label !== 'x') throw Error('not moved');",
         true},
        {"a spread moves after another",
         "d.spreads.add(); d.spreads.add(); d.spreads[0].label = 'x';\n"
         "d.spreads[0].move(LocationOptions.AFTER, d.spreads[2]);\n"
         "if (d.spreads[2].label !== 'x') throw Error('not moved');",
         true},
        {"after needs a reference", "d.spreads.add(); d.spreads[0].move(LocationOptions.AFTER);", false},
        {"layers move: the one moved after another lies below it",
         "var a = d.layers.add({name: 'a'}); var b = d.layers.add({name: 'b'});\n"
         "d.layers.itemByName('a').move(LocationOptions.AT_BEGINNING);\n"
         "d.layers.itemByName('b').move(LocationOptions.AFTER, d.layers.itemByName('a'));\n"
         "if (d.layers[0].name !== 'a' || d.layers[1].name !== 'b') throw Error(d.layers[0].name);",
         true},
        {"a layer the document does not hold is invalid", "if (d.layers.itemByName('none').isValid) throw Error('valid');",
         true},
        {"a master by name", "d.pages[0].appliedMaster = d.masterSpreads.itemByName('A-Master');", true},
        {"no master, as 'nada'", "d.pages[0].appliedMaster = 1851876449;", true},
        {"no master, as NothingEnum", "d.pages[0].appliedMaster = NothingEnum.NOTHING;", true},
        {"a master the document does not hold", "d.pages[0].appliedMaster = d.masterSpreads.itemByName('B-None');",
         false},
        {"a master page never on its own master", "d.masterSpreads[0].pages[0].appliedMaster = d.masterSpreads[0];", false},
        {"linked bleed: the top sets all four",
         "d.documentPreferences.documentBleedTopOffset = 9;\n"
         "if (d.documentPreferences.documentBleedBottomOffset !== 9) throw Error('not linked');",
         true},
        {"linked bleed refuses another side", "d.documentPreferences.documentBleedBottomOffset = 9;", false},
        {"unlinked bleed takes each side",
         "d.documentPreferences.documentBleedUniformSize = false;\n"
         "d.documentPreferences.documentBleedBottomOffset = 9; d.documentPreferences.documentBleedTopOffset = 3;\n"
         "if (d.documentPreferences.documentBleedBottomOffset !== 9) throw Error('linked');",
         true},
        {"bleed beyond 432 pt", "d.documentPreferences.documentBleedTopOffset = 433;", false},
        {"slug below 0", "d.documentPreferences.slugTopOffset = -1;", false},
        {"slug sides one by one (not linked in a new document)",
         "d.documentPreferences.slugTopOffset = 12; d.documentPreferences.slugBottomOffset = 4;", true},
        {"a shown InDesign has a window", "app.activeWindow.screenMode = 1936552034;", true},
    };
    StandInJudge::Judge{QString::fromLatin1(kDocument)}(cases);
}

TEST_F(DocumentOrderModel, HiddenInDesignHasNoWindowSoOnlyTheGuardedScreenModeSurvives)
{
    ASSERT_TRUE(runScript(QString::fromLatin1(kDocument)).ok);
    ASSERT_TRUE(StandIn::runAppleScript(QStringLiteral(
                                            "tell application \"System Events\" to tell process \"Adobe InDesign CS6.0\" "
                                            "to set visible to false"))
                    .ok);
    // Unguarded, the screen-mode line ends the script before the bleed.
    EXPECT_FALSE(runScript(QStringLiteral("#target indesign\nvar d = app.activeDocument;\n"
                                          "app.activeWindow.screenMode =1936552034;\n"
                                          "d.documentPreferences.documentBleedTopOffset = 9;\n"))
                     .ok);
    EXPECT_EQ(activeDocument().value(QStringLiteral("kids")).toObject().value(QStringLiteral("documentPreferences"))
                  .toObject().value(QStringLiteral("props")).toObject().value(QStringLiteral("documentBleedTopOffset"))
                  .toDouble(0),
              0.0);
    // Guarded and last, the bleed is set and the script runs to its end.
    EXPECT_TRUE(runScript(QStringLiteral("#target indesign\nvar d = app.activeDocument;\n"
                                         "d.documentPreferences.documentBleedTopOffset = 9;\n"
                                         "try{\napp.activeWindow.screenMode =1936552034;\n}\ncatch (myError){\n}\n"))
                    .ok);
    EXPECT_EQ(activeDocument().value(QStringLiteral("kids")).toObject().value(QStringLiteral("documentPreferences"))
                  .toObject().value(QStringLiteral("props")).toObject().value(QStringLiteral("documentBleedTopOffset"))
                  .toDouble(0),
              9.0);
    // A new session shows InDesign again.
    StandIn::resetAll();
    ASSERT_TRUE(runScript(QString::fromLatin1(kDocument)).ok);
    EXPECT_TRUE(runScript(QStringLiteral("#target indesign\napp.activeWindow.screenMode =1936552034;\n")).ok);
}
