// How a page item is drawn: stroke weight, fill and stroke colours, tint,
// opacity, gradient angle, corners, the content offsets of a placed graphic
// and every transparency effect. The appearance record is a counted list of
// sub-attributes; each fills a ready script text or a value of
// objTextFrameEffect or a colour entry of ParaFormating (the attribute table,
// rows of reader/AttributeDecoder.h), or a process-wide value or a
// content offset (the few with rules of their own).
#include "reader/AttributeDecoder.h"
#include "reader/BlockWalk.h"
#include "reader/DispatcherStats.h"
#include "reader/InputGuard.h"
#include "reader/DocumentReader.h"
#include "script/ScriptWriting.h"

using ScriptWriting::toCoordinate;

namespace {

using namespace Attributes;
using E = TextFrameEffectinfo;
using Colour = Paragraphformating::color;
using AppearanceRow = Row<E, Colour>;

const Code kInnerGlowSource[] = {fourChar(0, "xp1a"), fourChar(1, "xp1b")};
const Code kFeatherCornerType[] = {fourChar(0, "xpCa"), fourChar(1, "xpCb"), fourChar(2, "xpCc")};
const Code kFollowShapeMode[] = {fourChar(0, "none"), fourChar(1, "en5a"), fourChar(2, "en5b")};
const Code kBevelStyle[] = {fourChar(0, "xp2a"), fourChar(1, "xp2b"), fourChar(2, "xp2c"), fourChar(3, "xp2d")};
const Code kBevelTechnique[] = {fourChar(0, "xp3a"), fourChar(1, "xp3b"), fourChar(2, "xp3c")};
const Code kBevelDirection[] = {fourChar(0, "Fstn"), fourChar(1, "Fstd")};
const Code kBlendModes[] = {
    fourChar(0, "norm"), fourChar(1, "xpMb"), fourChar(2, "xpMc"), fourChar(3, "xpMd"),
    fourChar(4, "xpMe"), fourChar(5, "xpMf"), fourChar(6, "xpMg"), fourChar(7, "xpMh"),
    fourChar(8, "xpMi"), fourChar(9, "xpMj"), fourChar(10, "xpMk"), fourChar(11, "xpMl"),
    fourChar(12, "xpMm"), fourChar(13, "RIsa"), fourChar(14, "colr"), fourChar(15, "xpMp"),
};

const Codes kInnerGlowSourceCodes = codes(kInnerGlowSource);
const Codes kFeatherCornerTypeCodes = codes(kFeatherCornerType);
const Codes kFollowShapeModeCodes = codes(kFollowShapeMode);
const Codes kBevelStyleCodes = codes(kBevelStyle);
const Codes kBevelTechniqueCodes = codes(kBevelTechnique);
const Codes kBevelDirectionCodes = codes(kBevelDirection);
// A blend mode the table does not list is written as the number read.
const Codes kBlendModeCodes = codes(kBlendModes, Otherwise::Decimal);
// The glow technique read is always written as 'xp0b' (precise).
const Codes kGlowTechniqueCodes = always(fourChar(0, "xp0b"));

AppearanceRow blend(quint32 id, QString E::*field) { return coded<E, QString, Colour>(id, Kind::U32, field, kBlendModeCodes); }
AppearanceRow g6(quint32 id, QString E::*field) { return number<E, QString, Colour>(id, field); }
AppearanceRow length(quint32 id, QString E::*field)
{
    return number<E, QString, Colour>(id, field, Conversion::CoordinateToPoints);
}
AppearanceRow flag(quint32 id, quint16 E::*field) { return integer<E, quint16, Colour>(id, Kind::U16, field); }
AppearanceRow trueWhenOne(quint32 id, QString E::*field)
{
    return coded<E, QString, Colour>(id, Kind::U16, field, Attributes::trueWhenOne());
}
AppearanceRow code(quint32 id, QString E::*field, const Codes &table)
{
    return coded<E, QString, Colour>(id, Kind::U32, field, table);
}
AppearanceRow mode(quint32 id, quint32 E::*field) { return integer<E, quint32, Colour>(id, Kind::U32, field); }

// Every entry of the table: its value follows 8 bytes of the entry, and 12
// bytes follow the value.
const AppearanceRow kAttributes[] = {
    // Blend modes.
    blend(67607, &E::blendingBlendMode),
    blend(67615, &E::dropShadowBlendMode),
    blend(67663, &E::innerShadowBlendMode),
    blend(67672, &E::outerGlowBlendMode),
    blend(67680, &E::innerGlowBlendMode),
    blend(67706, &E::satinBlendMode),
    blend(67699, &E::bevelAndEmbossHighlightBlendMode),
    blend(67702, &E::bevelAndEmbossShadowBlendMode),
    // Opacities.
    g6(67614, &E::dropShadowOpacity),
    g6(67664, &E::innerShadowOpacity),
    g6(67673, &E::outerGlowOpacity),
    g6(67681, &E::innerGlowOpacity),
    g6(67707, &E::satinOpacity),
    g6(67700, &E::bevelAndEmbossHighlightOpacity),
    g6(67703, &E::bevelAndEmbossShadowOpacity),
    // Lengths.
    length(67611, &E::dropShadowXOffset),
    length(67612, &E::dropShadowYOffset),
    length(67616, &E::dropShadowSize),
    length(67669, &E::innerShadowSize),
    length(67678, &E::outerGlowSize),
    length(67686, &E::innerGlowSize),
    length(67710, &E::satinSize),
    length(67618, &E::featherWidth),
    length(67693, &E::bevelAndEmbossSize),
    length(67694, &E::bevelAndEmbossSoften),
    length(67666, &E::innerShadowDistance),
    length(67709, &E::satinDistance),
    length(125879, &E::directionalFeatherLeftWidth),
    length(125880, &E::directionalFeatherRightWidth),
    length(125881, &E::directionalFeatherTopWidth),
    length(125882, &E::directionalFeatherBottomWidth),
    // Angles, depths and altitudes.
    g6(67665, &E::innerShadowAngle),
    g6(67708, &E::satinAngle),
    g6(125814, &E::directionalFeatherAngle),
    g6(67691, &E::bevelAndEmbossDepth),
    g6(67695, &E::bevelAndEmbossAngle),
    g6(67696, &E::bevelAndEmbossAltitude),
    // Spreads.
    g6(67658, &E::dropShadowSpread),
    g6(67677, &E::outerGlowSpread),
    // Noise.
    g6(67659, &E::dropShadowNoise),
    g6(67670, &E::innerShadowNoise),
    g6(67674, &E::outerGlowNoise),
    g6(67682, &E::innerGlowNoise),
    g6(67660, &E::featherNoise),
    g6(125816, &E::directionalFeatherNoise),
    // Choke amounts and the inner glow's spread.
    g6(67668, &E::innerShadowChokeAmount),
    g6(67685, &E::innerGlowSpread),
    g6(125875, &E::featherChokeAmount),
    g6(125895, &E::directionalFeatherChokeAmount),
    // Flags.
    flag(125807, &E::dropShadowKnockedOut),
    flag(67728, &E::dropShadowUseGlobalLight),
    flag(67667, &E::innerShadowUseGlobalLight),
    flag(67697, &E::bevelAndEmbossUseGlobalLight),
    flag(67661, &E::innerShadowApplied),
    flag(67671, &E::outerGlowApplied),
    flag(67679, &E::innerGlowApplied),
    flag(67704, &E::satinApplied),
    flag(125812, &E::directionalFeatherApplied),
    flag(67688, &E::bevelAndEmbossApplied),
    trueWhenOne(67711, &E::satinInvertEffect),
    trueWhenOne(67608, &E::blendingKnockoutGroup),
    trueWhenOne(67609, &E::blendingIsolateBlending),
    // Techniques, modes and other codes.
    code(67676, &E::outerGlowTechnique, kGlowTechniqueCodes),
    code(67684, &E::innerGlowTechnique, kGlowTechniqueCodes),
    code(67687, &E::innerGlowSource, kInnerGlowSourceCodes),
    code(67621, &E::featherCornerType, kFeatherCornerTypeCodes),
    code(125815, &E::directionalFeatherFollowShapeMode, kFollowShapeModeCodes),
    code(67689, &E::bevelAndEmbossStyle, kBevelStyleCodes),
    code(67690, &E::bevelAndEmbossTechnique, kBevelTechniqueCodes),
    code(67692, &E::bevelAndEmbossDirection, kBevelDirectionCodes),
    mode(67610, &E::dropShadowMode),
    mode(67617, &E::featherMode),
    // The frame's fill and stroke colours: colour entries of ParaFormating.
    colour<E, Colour>(28264, &Colour::fillColor),
    colour<E, Colour>(28260, &Colour::strokeColor),
};

// Attribute ids handled outside the table: values that go to the process-wide
// frame values or the content offsets, with their own rules.
enum : quint32 {
    ContentOffset1 = 28286,
    ContentOffset2 = 28287,
    ContentOffset3 = 28288,
    ContentOffset4 = 28289,
    LineWeight = 28261,
    FillTint = 28265,
    Opacity = 67606,
    GradientAngle = 21790,
    CornerKind = 28271,
    HonorOtherEffects = 125899,
};

enum : quint32 { CornerRounded = 23061, CornerInverseRounded = 23062, CornerBevel = 23064 };

// A fill or stroke colour: the colour record is looked up in the document,
// and unless it is a gradient its colour becomes an entry of ParaFormating
// marked with the use. The entry goes on right after the id.
void readFrameColour(DocumentReader &reader, BlockWalk &walk, bool Colour::*use, quint32 colorId)
{
    bGradient = false;
    Paragraphformating::color &current = ParaFormating.currentColor;
    current.fillColor = false;
    current.strokeColor = false;
    current.*use = true;
    reader.colorList.clear();
    const qint64 afterId = walk.devicePos();
    if (colorId != 0)
        InputGuard::readFromDocument(reader, [&] { reader.ReadColorValue(qint32(colorId)); });
    if (!bGradient && !reader.colorList.isEmpty()) {
        assignColour(current, reader.colorList.first());
        ParaFormating.colorEntries.append(current);
    }
    walk.returnTo(afterId);
}

} // namespace

void DocumentReader::ReadAppearanceRecord(BlockWalk &walk)
{
    RefreashTextFrameEffect();
    frameEffects.clear();
    image036Ecordinate offsets;

    if (walk.remaining > 4) {
        colorList.clear();
        dTxtFrameTint = 0;
        dLineWeight = 0;
        ParaFormating.colorEntries.clear();
    }

    const quint32 count = walk.readU32();
    // Every entry takes at least its id and length (6 bytes).
    for (quint32 i = 0; i < count && walk.remaining >= 6 && !bProsStop; ++i) {
        const quint32 id = walk.readU32();
        const quint16 n = walk.readU16();
        const qint64 entryStart = walk.devicePos();
        const quint32 entryLength = qMin<quint32>(n, walk.remaining);
        const qint64 entryEnd = entryStart + entryLength;
        bool known = true;

        switch (id) {
        case ContentOffset1:
        case ContentOffset2:
        case ContentOffset3:
        case ContentOffset4: {
            if (id == ContentOffset1)
                imageOffsets.clear();
            walk.skip(8);
            const double v = toCoordinate(walk.readF64());
            if (id == ContentOffset1)
                offsets.contentOffsetLeft = v;
            else if (id == ContentOffset2)
                offsets.contentOffsetTop = v;
            else if (id == ContentOffset3)
                offsets.contentOffsetRight = v;
            else
                offsets.contentOffsetBottom = v;
            // These skip whatever is left of the entry after their value.
            walk.returnTo(entryEnd);
            break;
        }
        case LineWeight:
            walk.skip(8);
            dLineWeight = walk.readF64();
            walk.skip(12);
            break;
        case FillTint: {
            walk.skip(8);
            const double v = walk.readF64();
            dTxtFrameTint = v > 100 ? 100 : (v == 0 ? 0.1 : v);
            walk.skip(12);
            break;
        }
        case Opacity:
            walk.skip(8);
            dTxtFrameOpacity = walk.readF64();
            walk.skip(12);
            break;
        case GradientAngle: {
            walk.skip(8);
            const double v = walk.readF64();
            dFrameGradientAngle = v == 0 ? 1.0 : v;
            walk.skip(12);
            break;
        }
        case CornerKind: {
            walk.skip(8);
            const quint32 corner = walk.readU32();
            if (corner == CornerRounded)
                bRounded = true;
            else if (corner == CornerInverseRounded)
                bInverseRounded = true;
            else if (corner == CornerBevel)
                bBevel = true;
            if (bImageInBox)
                inlineShapeKinds.append(corner);
            walk.skip(12);
            break;
        }
        case HonorOtherEffects:
            walk.skip(8);
            objTextFrameEffect.dropShadowHonorOtherEffectsRead = true;
            objTextFrameEffect.dropShadowHonorOtherEffects = walk.readU16();
            walk.skip(12);
            break;
        default: {
            const AppearanceRow *row = find(kAttributes, id);
            if (!row) {
                known = false;
                walk.returnTo(entryEnd);
                break;
            }
            walk.skip(8);
            decode(*row, walk, objTextFrameEffect, [&](bool Colour::*use, quint32 colorId) {
                readFrameColour(*this, walk, use, colorId);
            });
            walk.skip(12);
            break;
        }
        }

        // Every entry ends where its length says, whatever its handler read:
        // one odd entry cannot shift the ones after it.
        if (known && walk.devicePos() != entryEnd)
            ++Dispatcher::stats().appearanceEntryMismatches;
        walk.returnTo(entryEnd);
    }

    imageOffsets.append(offsets);
    frameEffects.append(objTextFrameEffect);
}
