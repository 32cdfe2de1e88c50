// Each reset returns its work object to the defaults, keeping exactly the
// fields that carry over by design and no other.
#include "RecordProbes.h"
#include "run/ReadRecords.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Fills every field, runs the reset and reports each field that is not as
// expected: kept fields must still hold the filled value, all others must be
// back at their default.
template <typename R>
std::vector<std::string> resetMismatches(R &work, const Probes<R> &probes,
                                         void (ReadRecords::*reset)(),
                                         const std::set<std::string> &kept)
{
    ReadRecords reader; // before filling: its construction touches ParaFormating
    work = R();
    fillAll(work, probes);
    (reader.*reset)();
    std::vector<std::string> wrong;
    for (const auto &p : probes) {
        const bool keep = kept.count(p.name) > 0;
        if (keep ? !p.isFilled(work) : !p.isDefault(work))
            wrong.push_back(std::string(p.name) + (keep ? " was cleared" : " was kept"));
    }
    return wrong;
}

// With a stop requested the run is ending: a reset changes nothing.
template <typename R>
std::vector<std::string> fieldsChangedWhileStopping(R &work, const Probes<R> &probes,
                                                    void (ReadRecords::*reset)())
{
    ReadRecords reader;
    work = R();
    fillAll(work, probes);
    bProsStop = true;
    (reader.*reset)();
    bProsStop = false;
    std::vector<std::string> wrong;
    for (const auto &p : probes)
        if (!p.isFilled(work))
            wrong.push_back(p.name);
    return wrong;
}

struct ResetCase {
    const char *reset;
    std::function<std::vector<std::string>()> mismatches;
    std::function<std::vector<std::string>()> changedWhileStopping;
};

std::vector<ResetCase> resetCases()
{
    const std::set<std::string> paraKept = {
        "currentColor.space",       "currentColor.model",       "currentColor.colorValue1",
        "currentColor.colorValue2", "currentColor.colorValue3", "currentColor.colorValue4",
        "currentColor.name",        "currentColor.named",       "currentColor.fourComponents",
    };
    const std::set<std::string> tableKept = {
        "currentColor.colorValue1",  "currentColor.colorValue4",   "currentColor.name",
        "currentColor.fourComponents", "currentColor.named",       "currentColor.fillColor",
        "currentColor.endColumnFillColor", "currentColor.spareColorFlag4",
        "currentMergeCell.firstRow", "currentMergeCell.columnSpan", "currentColumn.width",
        "currentColumn.repeatCount", "currentRow.height",          "currentRow.repeatCount",
        "currentRow.keepWithNextRow", "currentRow.startRow",       "spareMergeCells",
    };
    return {
        {"RefreshFormatingVariable",
         [=] { return resetMismatches(ParaFormating, paragraphProbes(), &ReadRecords::RefreshFormatingVariable, paraKept); },
         [] { return fieldsChangedWhileStopping(ParaFormating, paragraphProbes(), &ReadRecords::RefreshFormatingVariable); }},
        {"RefreashTableInfoStructure",
         [=] { return resetMismatches(tableinfo, tableProbes(), &ReadRecords::RefreashTableInfoStructure, tableKept); },
         [] { return fieldsChangedWhileStopping(tableinfo, tableProbes(), &ReadRecords::RefreashTableInfoStructure); }},
        {"RefreashTextFrameEffect",
         [] { return resetMismatches(objTextFrameEffect, effectProbes(), &ReadRecords::RefreashTextFrameEffect, {}); },
         [] { return fieldsChangedWhileStopping(objTextFrameEffect, effectProbes(), &ReadRecords::RefreashTextFrameEffect); }},
        {"RefreashTextFrameInfo",
         [] { return resetMismatches(frameInfo, frameInfoProbes(), &ReadRecords::RefreashTextFrameInfo, {}); },
         [] { return fieldsChangedWhileStopping(frameInfo, frameInfoProbes(), &ReadRecords::RefreashTextFrameInfo); }},
        {"PageBlockCoordRefresh",
         [=] { return resetMismatches(PageBlockCoord, pageProbes(), &ReadRecords::PageBlockCoordRefresh, {}); },
         [] { return fieldsChangedWhileStopping(PageBlockCoord, pageProbes(), &ReadRecords::PageBlockCoordRefresh); }},
    };
}

std::string joined(const std::vector<std::string> &items)
{
    std::string s;
    for (const auto &i : items)
        s += i + "; ";
    return s;
}

} // namespace

TEST(WorkObjectReset, KeepsExactlyTheFieldsThatCarryOver)
{
    for (const auto &c : resetCases()) {
        const auto wrong = c.mismatches();
        EXPECT_TRUE(wrong.empty()) << c.reset << ": " << joined(wrong);
    }
}

TEST(WorkObjectReset, ChangesNothingWhileAStopIsRequested)
{
    for (const auto &c : resetCases()) {
        const auto wrong = c.changedWhileStopping();
        EXPECT_TRUE(wrong.empty()) << c.reset << " changed: " << joined(wrong);
    }
}

// A style that set a language and grid alignment must not hand them on to the
// next run that sets neither.
TEST(WorkObjectReset, FormattingResetForgetsLanguageAndGridAlignment)
{
    ParaFormating.appliedLanguage = QStringLiteral("\"English: UK\"");
    ParaFormating.gridAlignFirstLineOnly = QStringLiteral("true");
    ReadRecords reader;
    reader.RefreshFormatingVariable();
    EXPECT_TRUE(ParaFormating.appliedLanguage.isEmpty());
    EXPECT_TRUE(ParaFormating.gridAlignFirstLineOnly.isEmpty());
}

// Merges of one table must not reach the next: the column grouping pairs
// this table's multi-row merges with keys read for this table only.
TEST(WorkObjectReset, TableResetForgetsThePreviousTablesMerges)
{
    tableinfo = tableRowColumn();
    tableRowColumn::mergecell merge;
    merge.rowSpan = 2;
    tableinfo.readMergeCells.append(merge);
    tableinfo.columnMergeCells.append(merge);
    ReadRecords reader;
    reader.RefreashTableInfoStructure();
    EXPECT_TRUE(tableinfo.readMergeCells.isEmpty());
    EXPECT_TRUE(tableinfo.columnMergeCells.isEmpty());
}

// Each page is read with no colours of the page before it: they would add
// up from page to page, and every page would take the first page's colour.
TEST(WorkObjectReset, PageResetDropsTheColoursOfThePreviousPage)
{
    PageBlockCoord = pageproblockcord();
    pageproblockcord::color c;
    c.name = QStringLiteral("Paper");
    c.colorValue2 = 50;
    PageBlockCoord.currentColor = c;
    PageBlockCoord.colorEntries.append(c);
    PageBlockCoord.colorEntries.append(c);
    PageBlockCoord.originX = 12;
    ReadRecords reader;
    reader.PageBlockCoordRefresh();
    EXPECT_EQ(PageBlockCoord.originX, 0);
    EXPECT_TRUE(PageBlockCoord.colorEntries.isEmpty());
    EXPECT_TRUE(PageBlockCoord.currentColor.name.isEmpty());
    EXPECT_EQ(PageBlockCoord.currentColor.colorValue2, 0);
}
