// The one colour assignment: the colour's value goes into every record type
// that holds a colour, as far as that type holds it; the destination's use
// flags stay its own.
#include "records/Records.h"

#include <gtest/gtest.h>

namespace {

RgbColor readColour()
{
    RgbColor c;
    c.name = QStringLiteral("Pantone 185 C");
    c.named = true;
    c.fourComponents = true;
    c.colorValue1 = 1;
    c.colorValue2 = 0.5;
    c.colorValue3 = 0.25;
    c.colorValue4 = 0.125;
    c.space = 1129142603; // 'CMYK'
    c.model = 1886548851; // 'prss'
    return c;
}

template <typename Colour>
void expectComponents(const Colour &c)
{
    EXPECT_EQ(c.colorValue1, 1);
    EXPECT_EQ(c.colorValue2, 0.5);
    EXPECT_EQ(c.colorValue3, 0.25);
    EXPECT_EQ(c.colorValue4, 0.125);
}

} // namespace

TEST(ColourAssignment, EachRecordTakesWhatItHoldsAndKeepsItsUseFlags)
{
    const RgbColor read = readColour();

    Paragraphformating::color run;
    run.ruleAboveGapColor = true;
    assignColour(run, read);
    expectComponents(run);
    EXPECT_EQ(run.name, read.name);
    EXPECT_TRUE(run.named);
    EXPECT_TRUE(run.fourComponents);
    EXPECT_EQ(run.space, 1129142603.0);
    EXPECT_EQ(run.model, 1886548851.0);
    EXPECT_TRUE(run.ruleAboveGapColor);
    EXPECT_FALSE(run.fillColor);

    pageproblockcord::color page;
    assignColour(page, read);
    expectComponents(page);
    EXPECT_EQ(page.name, read.name);
    EXPECT_EQ(page.space, 1129142603.0);

    tableRowColumn::color table;
    table.startRowFillColor = true;
    assignColour(table, read);
    expectComponents(table);
    EXPECT_EQ(table.name, read.name);
    EXPECT_TRUE(table.named);
    EXPECT_TRUE(table.fourComponents);
    EXPECT_TRUE(table.startRowFillColor);

    footnoteoptions::colour rule;
    rule.ruleGapColor = true;
    assignColour(rule, read);
    expectComponents(rule);
    EXPECT_TRUE(rule.ruleGapColor);
    EXPECT_FALSE(rule.ruleColor);

    // Between two entries of one type: the value, not the use flags.
    Paragraphformating::color copy;
    copy.strokeColor = true;
    assignColour(copy, run);
    EXPECT_EQ(copy.name, run.name);
    EXPECT_EQ(copy.model, run.model);
    EXPECT_TRUE(copy.strokeColor);
    EXPECT_FALSE(copy.ruleAboveGapColor);
}
