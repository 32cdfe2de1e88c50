/*
 * Builds the tables that let a test fill a whole record in one call and afterwards list by name
 * the fields that left their default or lost the filled value. Each table is built anew and
 * returned by value, and its lambdas capture nothing: they act on the record passed to them, so
 * one table serves a global work object, a fresh record and a list entry alike. fillAll and the
 * checks see a record through its table alone, so a member without a row is neither filled nor
 * checked.
 */
#include "RecordProbes.h"

// Joins the rows written out below with one text row for each name in
// VK_PARAGRAPH_ATTRIBUTE_TEXTS. A list row only counts entries: fill appends one default entry and
// isFilled wants a size of exactly 1, so a record filled twice has 2 and its list is reported as
// not copied.
Probes<Paragraphformating> paragraphProbes()
{
    using R = Paragraphformating;
    // A row may reach into a nested object. The macro turns the whole path into the row's name, so
    // a failure reads currentColor.space, not just space. The order of the rows decides only the
    // order in which failing names are listed.
    Probes<R> p = {
        PROBE_NUM(R, runStart), PROBE_NUM(R, paragraphRunLength), PROBE_NUM(R, runEnd),
        PROBE_NUM(R, runLength), PROBE_TEXT(R, appliedCharacterStyle),
        PROBE_TEXT(R, appliedParagraphStyle), PROBE_TEXT(R, basedOnCharacterStyle),
        PROBE_TEXT(R, basedOnParagraphStyle), PROBE_NUM(R, leftIndent), PROBE_NUM(R, rightIndent),
        PROBE_NUM(R, firstLineIndent), PROBE_NUM(R, lastLineIndent), PROBE_NUM(R, spaceBefore),
        PROBE_NUM(R, spaceAfter), PROBE_NUM(R, pointSize), PROBE_TEXT(R, leading),
        PROBE_NUM(R, spareMeasure), PROBE_NUM(R, paragraphCount),
        PROBE_NUM(R, currentColor.space), PROBE_NUM(R, currentColor.model),
        PROBE_NUM(R, currentColor.colorValue1), PROBE_NUM(R, currentColor.colorValue2),
        PROBE_NUM(R, currentColor.colorValue3), PROBE_NUM(R, currentColor.colorValue4),
        PROBE_TEXT(R, currentColor.name), PROBE_FLAG(R, currentColor.named),
        PROBE_FLAG(R, currentColor.fourComponents), PROBE_FLAG(R, currentColor.spareColorFlag),
        PROBE_FLAG(R, currentColor.strikeThroughGapColor),
        PROBE_FLAG(R, currentColor.strikeThroughColor), PROBE_FLAG(R, currentColor.underlineColor),
        PROBE_FLAG(R, currentColor.underlineGapColor), PROBE_FLAG(R, currentColor.fillColor),
        PROBE_FLAG(R, currentColor.strokeColor), PROBE_FLAG(R, currentColor.ruleBelowColor),
        PROBE_FLAG(R, currentColor.ruleBelowGapColor), PROBE_FLAG(R, currentColor.ruleAboveColor),
        PROBE_FLAG(R, currentColor.ruleAboveGapColor), PROBE_LIST(R, colorEntries),
        PROBE_LIST(R, spareIds),
    };
// The semicolon is part of this macro because the list below is used without one. Each name must
// be a text member directly in R, since PROBE_TEXT assigns a string to it and calls isEmpty on it.
#define VK_PROBE_ATTR(name) p.push_back(PROBE_TEXT(R, name));
    VK_PARAGRAPH_ATTRIBUTE_TEXTS(VK_PROBE_ATTR)
#undef VK_PROBE_ATTR
    return p;
}

// Works like paragraphProbes, with two name lists instead of one. The current colour is probed by
// some of its members: colorValue1 and colorValue4 have rows, colorValue2 and colorValue3 have
// none, so an empty result says nothing about those two.
Probes<tableRowColumn> tableProbes()
{
    using R = tableRowColumn;
    Probes<R> p = {
        PROBE_NUM(R, tableId), PROBE_NUM(R, bodyRowCount), PROBE_NUM(R, columnCount),
        PROBE_NUM(R, headerRowCount), PROBE_NUM(R, footerRowCount), PROBE_NUM(R, mergeCount),
        PROBE_NUM(R, currentColor.colorValue1), PROBE_NUM(R, currentColor.colorValue4),
        PROBE_TEXT(R, currentColor.name), PROBE_FLAG(R, currentColor.fourComponents),
        PROBE_FLAG(R, currentColor.named), PROBE_FLAG(R, currentColor.fillColor),
        PROBE_FLAG(R, currentColor.endColumnFillColor), PROBE_FLAG(R, currentColor.spareColorFlag4),
        PROBE_LIST(R, colorEntries), PROBE_NUM(R, currentMergeCell.firstRow),
        PROBE_NUM(R, currentMergeCell.columnSpan), PROBE_LIST(R, rowMergeCells),
        PROBE_LIST(R, columnMergeCells), PROBE_LIST(R, spareMergeCells),
        PROBE_LIST(R, readMergeCells), PROBE_NUM(R, currentColumn.width),
        PROBE_NUM(R, currentColumn.repeatCount), PROBE_LIST(R, columns),
        PROBE_NUM(R, currentRow.height), PROBE_NUM(R, currentRow.repeatCount),
        PROBE_TEXT(R, currentRow.keepWithNextRow), PROBE_TEXT(R, currentRow.startRow),
        PROBE_LIST(R, rows),
    };
#define VK_PROBE_TEXT(name) p.push_back(PROBE_TEXT(R, name));
    VK_TABLE_TEXTS(VK_PROBE_TEXT)
    VK_TABLE_CELL_TEXTS(VK_PROBE_TEXT)
#undef VK_PROBE_TEXT
    return p;
}

// The macro of a row must match the member's type. PROBE_NUM on a bool would store 7 as true, and
// true == 7 compares 1 with 7, so isFilled would fail although nothing was lost. Hence the flag
// row for dropShadowHonorOtherEffectsRead next to the number row for dropShadowHonorOtherEffects.
Probes<TextFrameEffectinfo> effectProbes()
{
    using R = TextFrameEffectinfo;
    return {
        PROBE_TEXT(R, blendingBlendMode), PROBE_TEXT(R, blendingOpacity),
        PROBE_TEXT(R, blendingIsolateBlending), PROBE_TEXT(R, blendingKnockoutGroup),
        PROBE_NUM(R, dropShadowMode), PROBE_NUM(R, dropShadowKnockedOut),
        PROBE_NUM(R, dropShadowHonorOtherEffects), PROBE_NUM(R, dropShadowUseGlobalLight),
        PROBE_TEXT(R, dropShadowBlendMode), PROBE_TEXT(R, dropShadowOpacity),
        PROBE_TEXT(R, dropShadowXOffset), PROBE_TEXT(R, dropShadowYOffset),
        PROBE_TEXT(R, dropShadowSize), PROBE_TEXT(R, dropShadowSpread),
        PROBE_TEXT(R, dropShadowNoise), PROBE_FLAG(R, dropShadowHonorOtherEffectsRead),
        PROBE_NUM(R, innerShadowApplied), PROBE_NUM(R, innerShadowUseGlobalLight),
        PROBE_TEXT(R, innerShadowBlendMode), PROBE_TEXT(R, innerShadowOpacity),
        PROBE_TEXT(R, innerShadowDistance), PROBE_TEXT(R, innerShadowSize),
        PROBE_TEXT(R, innerShadowAngle), PROBE_TEXT(R, innerShadowChokeAmount),
        PROBE_TEXT(R, innerShadowNoise), PROBE_NUM(R, outerGlowApplied),
        PROBE_TEXT(R, outerGlowTechnique), PROBE_TEXT(R, outerGlowBlendMode),
        PROBE_TEXT(R, outerGlowOpacity), PROBE_TEXT(R, outerGlowNoise),
        PROBE_TEXT(R, outerGlowSize), PROBE_TEXT(R, outerGlowSpread),
        PROBE_NUM(R, innerGlowApplied), PROBE_TEXT(R, innerGlowTechnique),
        PROBE_TEXT(R, innerGlowBlendMode), PROBE_TEXT(R, innerGlowOpacity),
        PROBE_TEXT(R, innerGlowNoise), PROBE_TEXT(R, innerGlowSize),
        PROBE_TEXT(R, innerGlowSpread), PROBE_TEXT(R, innerGlowSource),
        PROBE_NUM(R, satinApplied), PROBE_TEXT(R, satinBlendMode), PROBE_TEXT(R, satinOpacity),
        PROBE_TEXT(R, satinSize), PROBE_TEXT(R, satinAngle), PROBE_TEXT(R, satinDistance),
        PROBE_TEXT(R, satinInvertEffect), PROBE_NUM(R, featherMode),
        PROBE_TEXT(R, featherWidth), PROBE_TEXT(R, featherNoise),
        PROBE_TEXT(R, featherChokeAmount), PROBE_TEXT(R, featherCornerType),
        PROBE_NUM(R, directionalFeatherApplied), PROBE_TEXT(R, directionalFeatherNoise),
        PROBE_TEXT(R, directionalFeatherAngle), PROBE_TEXT(R, directionalFeatherChokeAmount),
        PROBE_TEXT(R, directionalFeatherFollowShapeMode),
        PROBE_TEXT(R, directionalFeatherTopWidth), PROBE_TEXT(R, directionalFeatherBottomWidth),
        PROBE_TEXT(R, directionalFeatherRightWidth), PROBE_TEXT(R, directionalFeatherLeftWidth),
        PROBE_NUM(R, bevelAndEmbossApplied), PROBE_NUM(R, bevelAndEmbossUseGlobalLight),
        PROBE_TEXT(R, bevelAndEmbossStyle), PROBE_TEXT(R, bevelAndEmbossTechnique),
        PROBE_TEXT(R, bevelAndEmbossDirection), PROBE_TEXT(R, bevelAndEmbossSize),
        PROBE_TEXT(R, bevelAndEmbossSoften), PROBE_TEXT(R, bevelAndEmbossDepth),
        PROBE_TEXT(R, bevelAndEmbossAngle), PROBE_TEXT(R, bevelAndEmbossAltitude),
        PROBE_TEXT(R, bevelAndEmbossHighlightBlendMode),
        PROBE_TEXT(R, bevelAndEmbossHighlightOpacity),
        PROBE_TEXT(R, bevelAndEmbossShadowBlendMode), PROBE_TEXT(R, bevelAndEmbossShadowOpacity),
    };
}

// The number rows all fill in the same 7. The check therefore finds a member that was lost or
// reset, but not two that were swapped: with refId and frameId exchanged, both still hold 7 and
// pass.
Probes<textframeinfo> frameInfoProbes()
{
    using R = textframeinfo;
    return {
        PROBE_FLAG(R, onMasterSpread), PROBE_NUM(R, masterIndex), PROBE_NUM(R, spreadIndex),
        PROBE_NUM(R, frameIndex), PROBE_NUM(R, refId), PROBE_NUM(R, frameId),
        PROBE_TEXT(R, frameName),
    };
}

// The copy test relies on these rows to notice a change made through another copy: originX would
// drop from the filled 7 to 4 when 3 is subtracted, and colorEntries from one entry to none when
// cleared.
Probes<pageproblockcord> pageProbes()
{
    using R = pageproblockcord;
    return {
        PROBE_FLAG(R, masterPageFlag), PROBE_FLAG(R, spreadPageFlag), PROBE_NUM(R, originX),
        PROBE_NUM(R, originY), PROBE_NUM(R, boundsX2), PROBE_NUM(R, boundsY2),
        PROBE_NUM(R, columnGutter), PROBE_TEXT(R, appliedMaster), PROBE_NUM(R, spreadPageIndex),
        PROBE_NUM(R, spreadIndex), PROBE_NUM(R, masterId), PROBE_NUM(R, columnCount),
        PROBE_NUM(R, top), PROBE_NUM(R, bottom), PROBE_NUM(R, left), PROBE_NUM(R, right),
        PROBE_NUM(R, currentColor.colorValue1), PROBE_NUM(R, currentColor.colorValue2),
        PROBE_NUM(R, currentColor.colorValue3), PROBE_NUM(R, currentColor.colorValue4),
        PROBE_NUM(R, currentColor.space), PROBE_TEXT(R, currentColor.name),
        PROBE_LIST(R, colorEntries),
    };
}
