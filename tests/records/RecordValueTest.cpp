// Record defaults, copies into lists, and the process-wide start values.
#include "RecordProbes.h"
#include "run/ReadRecords.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The counterpart of nonDefaultFields for copies: it names the fields that do not hold what fill
// put in. The source must have gone through fillAll once, starting from empty lists, because a
// list row passes only at a size of 1.
template <typename R>
QStringList fieldsNotCopied(const R &copy, const Probes<R> &probes)
{
    QStringList names;
    for (const auto &p : probes)
        if (!p.isFilled(copy))
            names << QString::fromLatin1(p.name);
    return names;
}

} // namespace

// A reader that reads nothing leaves the defaults behind, so they are what
// the writers see: every number 0, every flag false, every text and list empty.
TEST(RecordValues, NewRecordsHoldOnlyDefaults)
{
    EXPECT_EQ(nonDefaultFields(Paragraphformating(), paragraphProbes()), QStringList());
    EXPECT_EQ(nonDefaultFields(tableRowColumn(), tableProbes()), QStringList());
    EXPECT_EQ(nonDefaultFields(TextFrameEffectinfo(), effectProbes()), QStringList());
    EXPECT_EQ(nonDefaultFields(textframeinfo(), frameInfoProbes()), QStringList());
    EXPECT_EQ(nonDefaultFields(pageproblockcord(), pageProbes()), QStringList());

    // A const object without an initialiser compiles only if its class supplies the start values
    // itself, by a constructor or by member initialisers. The const declarations below thus
    // already demand defaults before any value is compared.
    const LayerInformation layer;
    const char zeros[255] = {};
    // Compares 255 bytes, so layer.name must be at least that long. The whole stretch has to be
    // zero, not just the first byte, for short names to end correctly.
    EXPECT_EQ(std::memcmp(layer.name, zeros, sizeof zeros), 0);
    EXPECT_FALSE(layer.unlocked || layer.visible || layer.printable || layer.lockGuides ||
                 layer.showGuides || layer.ignoreWrap);
    EXPECT_EQ(layer.colorId + layer.layerId + layer.nameLength, 0u);

    const media m;
    EXPECT_TRUE(!m.playOnPageTurn && !m.loop && !m.embedInPDF && m.controllerSkin.isEmpty() &&
                m.pointTime == 0 && m.navigationPoints.isEmpty());
    const animation a;
    EXPECT_TRUE(a.duration == 0 && a.scaleXFirst == 0 && a.rotationSecond == 0 &&
                a.easeType.isEmpty() && !a.playsLoop);
    const objectapplypos o;
    EXPECT_TRUE(o.objectId == 0 && !o.isTable && o.cells.isEmpty() && o.currentCell.cellIndex == 0);
    const hyperlink h;
    EXPECT_TRUE(h.width == 0 && h.textSourceStart == 0 && !h.sourceRecordSeen &&
                h.urlHidden.isEmpty() && !h.crossReference);
    const footnoteoptions fo;
    EXPECT_TRUE(fo.startAt == 0 && fo.spaceBetween == 0 && !fo.eosPlacementOff &&
                fo.prefixes.isEmpty() && fo.colorEntries.isEmpty() && !fo.currentColor.ruleColor);
    const BlockInfo b;
    EXPECT_EQ(b.ordinal + b.recordId + b.length + b.slot + b.pageKey, 0u);
}

// A list append stores a copy: refilling or resetting the work object after
// the append leaves the appended entry as it was.
TEST(RecordValues, EntriesAppendedToListsAreIndependentCopies)
{
    ReadRecords reader;

    fillAll(ParaFormating, paragraphProbes());
    reader.paragraphRuns.append(ParaFormating);
    reader.RefreshFormatingVariable();
    // 99 is neither the default 0 nor the filled 7, so an entry sharing its data with the work
    // object would be reported whatever the reset does to the colour.
    ParaFormating.currentColor.colorValue1 = 99;
    EXPECT_EQ(fieldsNotCopied(reader.paragraphRuns.first(), paragraphProbes()), QStringList());

    fillAll(tableinfo, tableProbes());
    reader.tableList.append(tableinfo);
    reader.RefreashTableInfoStructure();
    // These two changes go beyond the reset, so the check does not depend on which fields the
    // reset touches. A shared list would now hold 0 entries instead of 1, a shared text would no
    // longer be x.
    tableinfo.readMergeCells.clear();
    tableinfo.currentRow.startRow = QStringLiteral("changed");
    EXPECT_EQ(fieldsNotCopied(reader.tableList.first(), tableProbes()), QStringList());

    fillAll(objTextFrameEffect, effectProbes());
    reader.frameEffects.append(objTextFrameEffect);
    reader.RefreashTextFrameEffect();
    EXPECT_EQ(fieldsNotCopied(reader.frameEffects.first(), effectProbes()), QStringList());

    fillAll(frameInfo, frameInfoProbes());
    reader.threadFrames.append(frameInfo);
    reader.RefreashTextFrameInfo();
    EXPECT_EQ(fieldsNotCopied(reader.threadFrames.first(), frameInfoProbes()), QStringList());

    // One page appended to three lists gives three copies: making one relative
    // to the spread origin leaves the others as read.
    fillAll(PageBlockCoord, pageProbes());
    reader.spreadPageCoords.append(PageBlockCoord);
    reader.pageCoordsForLeft.append(PageBlockCoord);
    reader.pageCoordsForTop.append(PageBlockCoord);
    // The changed copy itself is not checked below, since its originX is now 7 - 3 = 4. The other
    // two must still hold 7 and their one colour entry.
    reader.spreadPageCoords[0].originX -= 3;
    reader.spreadPageCoords[0].colorEntries.clear();
    reader.PageBlockCoordRefresh();
    PageBlockCoord.colorEntries.clear();
    EXPECT_EQ(fieldsNotCopied(reader.pageCoordsForLeft.first(), pageProbes()), QStringList());
    EXPECT_EQ(fieldsNotCopied(reader.pageCoordsForTop.first(), pageProbes()), QStringList());
}

TEST(RecordValues, NestedListsAreCopiedWithTheirRecord)
{
    // Each entry carries one flag that matches its position: fill at 0, stroke at 1, underline at
    // 2. A lost, repeated or reordered entry therefore shows in the checks below.
    Paragraphformating style;
    for (int i = 0; i < 3; ++i) {
        Paragraphformating::color c;
        c.fillColor = i == 0;
        c.strokeColor = i == 1;
        c.underlineColor = i == 2;
        style.colorEntries.append(c);
    }
    const Paragraphformating copy = style;
    style.colorEntries.clear();
    // Ends the test on a wrong size, before the indexing below could reach past the end of the
    // list.
    ASSERT_EQ(copy.colorEntries.size(), 3);
    EXPECT_TRUE(copy.colorEntries[0].fillColor && !copy.colorEntries[0].strokeColor);
    EXPECT_TRUE(copy.colorEntries[1].strokeColor && !copy.colorEntries[1].underlineColor);
    EXPECT_TRUE(copy.colorEntries[2].underlineColor && !copy.colorEntries[2].fillColor);

    tocproperty toc;
    toc.currentEntry.separators = {QStringLiteral("a"), QStringLiteral("b")};
    for (int i = 0; i < 3; ++i)
        toc.entries.append(toc.currentEntry);
    // Taken before both clears, so the last separator of the third entry has to survive two levels
    // of nesting: a list inside an entry inside a list.
    tocproperty tocCopy = toc;
    toc.entries.clear();
    toc.currentEntry.separators.clear();
    ASSERT_EQ(tocCopy.entries.size(), 3);
    EXPECT_EQ(tocCopy.entries[2].separators.last(), QStringLiteral("b"));

    objectapplypos anchored;
    anchored.currentCell.text = QStringLiteral("cell");
    anchored.cells.append(anchored.currentCell);
    ++anchored.currentCell.cellIndex;
    anchored.cells.append(anchored.currentCell);
    const objectapplypos anchoredCopy = anchored;
    // Edits an element in place instead of emptying the list, which would show through a copy that
    // shares its elements.
    anchored.cells[0].text = QStringLiteral("changed");
    EXPECT_EQ(anchoredCopy.cells[0].text, QStringLiteral("cell"));
    EXPECT_EQ(anchoredCopy.cells[1].cellIndex, 1);
}

// A layer record is copied as plain bytes; a short name keeps zero bytes
// behind it, so it reads back exactly.
TEST(RecordValues, LayerNameReadsBackExactly)
{
    LayerInformation layer;
    const char stored[] = "Text";
    // Copies the four letters without the terminator; the zero that ends the name comes from the
    // buffer's default.
    std::memcpy(layer.name, stored, 4);
    layer.nameLength = 4;
    layer.unlocked = true;
    QList<LayerInformation> layers;
    layers.append(layer);
    // Reuses the same buffer for a longer name. If the list entry shared it, the name would read
    // Graphics instead of Text.
    std::memcpy(layer.name, "Graphics", 8);
    EXPECT_EQ(QString::fromLatin1(layers[0].name), QStringLiteral("Text"));
    EXPECT_TRUE(layers[0].unlocked);
}

// Values at process start (each test runs in a fresh process).
TEST(RecordValues, ProcessStartsWithTheDesignedValues)
{
    // These checks hold only while no other test has run in the process. The copy test, for one,
    // writes 99 into ParaFormating.currentColor.colorValue1, and a value left there would be
    // listed as a non-default field.
    EXPECT_FALSE(bProsStop || bthreadStart || bRecovered || bFilePreview);
    EXPECT_TRUE(tempPath.isEmpty() && selectedFileName.isEmpty());
    EXPECT_EQ(Sp + Mp + PageCunt + TextFrameCounter + qImageNameCount + rawPage, 0);
    EXPECT_EQ(nonDefaultFields(ParaFormating, paragraphProbes()), QStringList());
    EXPECT_EQ(nonDefaultFields(tableinfo, tableProbes()), QStringList());
    EXPECT_EQ(nonDefaultFields(PageBlockCoord, pageProbes()), QStringList());
    EXPECT_EQ(blockinfo.recordId + blockinfo.length + blockinfo.pageKey, 0u);
    EXPECT_TRUE(Mpage.baseName.isEmpty() && TocProp.entries.isEmpty());
}
