// How a page item is drawn: stroke weight, fill and stroke colours, tint,
// opacity, gradient angle, corners, the content offsets of a placed graphic
// and every transparency effect. The appearance record is a counted list of
// sub-attributes; each fills a ready script text of objTextFrameEffect, a
// process-wide value, a colour entry of ParaFormating or a content offset.
#include "reader/BlockWalk.h"
#include "reader/DispatcherStats.h"
#include "reader/InputGuard.h"
#include "script/ScriptWriting.h"
#include "records/ReadRecords.h"

using ScriptWriting::toCoordinate;

namespace {

using ScriptWriting::fourCharCode;

enum class Kind {
    TextG6,      // f64 as read, six significant digits
    Length,      // f64 to coordinate space, then points, six significant digits
    Flag,        // u16 as read
    TrueWhenOne, // u16: "true" when 1, otherwise the field is left alone
    BlendMode,   // u32 blend mode code
    Technique,   // u32 read; the glow technique is always 'xp0b'
    Code,        // u32 mapped by its own small table
};

struct Attribute {
    quint32 id;
    Kind kind;
    QString TextFrameEffectinfo::*text;
    quint16 TextFrameEffectinfo::*flag;
    const quint32 *codes; // Code: value -> four-character code; 0 ends the table
    int codeCount;
};

const quint32 kInnerGlowSource[] = {fourCharCode("xp1a"), fourCharCode("xp1b")};
const quint32 kFeatherCornerType[] = {fourCharCode("xpCa"), fourCharCode("xpCb"), fourCharCode("xpCc")};
const quint32 kFollowShapeMode[] = {fourCharCode("none"), fourCharCode("en5a"), fourCharCode("en5b")};
const quint32 kBevelStyle[] = {fourCharCode("xp2a"), fourCharCode("xp2b"), fourCharCode("xp2c"), fourCharCode("xp2d")};
const quint32 kBevelTechnique[] = {fourCharCode("xp3a"), fourCharCode("xp3b"), fourCharCode("xp3c")};
const quint32 kBevelDirection[] = {fourCharCode("Fstn"), fourCharCode("Fstd")};

const quint32 kBlendModes[] = {
    fourCharCode("norm"), fourCharCode("xpMb"), fourCharCode("xpMc"), fourCharCode("xpMd"),
    fourCharCode("xpMe"), fourCharCode("xpMf"), fourCharCode("xpMg"), fourCharCode("xpMh"),
    fourCharCode("xpMi"), fourCharCode("xpMj"), fourCharCode("xpMk"), fourCharCode("xpMl"),
    fourCharCode("xpMm"), fourCharCode("RIsa"), fourCharCode("colr"), fourCharCode("xpMp"),
};

using E = TextFrameEffectinfo;
#define VK_TEXT(id, kind, field) {id, Kind::kind, &E::field, nullptr, nullptr, 0}
#define VK_FLAG(id, field) {id, Kind::Flag, nullptr, &E::field, nullptr, 0}
#define VK_CODE(id, field, table) {id, Kind::Code, &E::field, nullptr, table, int(sizeof(table) / sizeof(table[0]))}

const Attribute kAttributes[] = {
    // Blend modes.
    VK_TEXT(67607, BlendMode, blendingBlendMode),
    VK_TEXT(67615, BlendMode, dropShadowBlendMode),
    VK_TEXT(67663, BlendMode, innerShadowBlendMode),
    VK_TEXT(67672, BlendMode, outerGlowBlendMode),
    VK_TEXT(67680, BlendMode, innerGlowBlendMode),
    VK_TEXT(67706, BlendMode, satinBlendMode),
    VK_TEXT(67699, BlendMode, bevelAndEmbossHighlightBlendMode),
    VK_TEXT(67702, BlendMode, bevelAndEmbossShadowBlendMode),
    // Opacities.
    VK_TEXT(67614, TextG6, dropShadowOpacity),
    VK_TEXT(67664, TextG6, innerShadowOpacity),
    VK_TEXT(67673, TextG6, outerGlowOpacity),
    VK_TEXT(67681, TextG6, innerGlowOpacity),
    VK_TEXT(67707, TextG6, satinOpacity),
    VK_TEXT(67700, TextG6, bevelAndEmbossHighlightOpacity),
    VK_TEXT(67703, TextG6, bevelAndEmbossShadowOpacity),
    // Lengths.
    VK_TEXT(67611, Length, dropShadowXOffset),
    VK_TEXT(67612, Length, dropShadowYOffset),
    VK_TEXT(67616, Length, dropShadowSize),
    VK_TEXT(67669, Length, innerShadowSize),
    VK_TEXT(67678, Length, outerGlowSize),
    VK_TEXT(67686, Length, innerGlowSize),
    VK_TEXT(67710, Length, satinSize),
    VK_TEXT(67618, Length, featherWidth),
    VK_TEXT(67693, Length, bevelAndEmbossSize),
    VK_TEXT(67694, Length, bevelAndEmbossSoften),
    VK_TEXT(67666, Length, innerShadowDistance),
    VK_TEXT(67709, Length, satinDistance),
    VK_TEXT(125879, Length, directionalFeatherLeftWidth),
    VK_TEXT(125880, Length, directionalFeatherRightWidth),
    VK_TEXT(125881, Length, directionalFeatherTopWidth),
    VK_TEXT(125882, Length, directionalFeatherBottomWidth),
    // Angles, depths and altitudes.
    VK_TEXT(67665, TextG6, innerShadowAngle),
    VK_TEXT(67708, TextG6, satinAngle),
    VK_TEXT(125814, TextG6, directionalFeatherAngle),
    VK_TEXT(67691, TextG6, bevelAndEmbossDepth),
    VK_TEXT(67695, TextG6, bevelAndEmbossAngle),
    VK_TEXT(67696, TextG6, bevelAndEmbossAltitude),
    // Spreads.
    VK_TEXT(67658, TextG6, dropShadowSpread),
    VK_TEXT(67677, TextG6, outerGlowSpread),
    // Noise.
    VK_TEXT(67659, TextG6, dropShadowNoise),
    VK_TEXT(67670, TextG6, innerShadowNoise),
    VK_TEXT(67674, TextG6, outerGlowNoise),
    VK_TEXT(67682, TextG6, innerGlowNoise),
    VK_TEXT(67660, TextG6, featherNoise),
    VK_TEXT(125816, TextG6, directionalFeatherNoise),
    // Choke amounts and the inner glow's spread.
    VK_TEXT(67668, TextG6, innerShadowChokeAmount),
    VK_TEXT(67685, TextG6, innerGlowSpread),
    VK_TEXT(125875, TextG6, featherChokeAmount),
    VK_TEXT(125895, TextG6, directionalFeatherChokeAmount),
    // Flags.
    VK_FLAG(125807, dropShadowKnockedOut),
    VK_FLAG(67728, dropShadowUseGlobalLight),
    VK_FLAG(67667, innerShadowUseGlobalLight),
    VK_FLAG(67697, bevelAndEmbossUseGlobalLight),
    VK_FLAG(67661, innerShadowApplied),
    VK_FLAG(67671, outerGlowApplied),
    VK_FLAG(67679, innerGlowApplied),
    VK_FLAG(67704, satinApplied),
    VK_FLAG(125812, directionalFeatherApplied),
    VK_FLAG(67688, bevelAndEmbossApplied),
    VK_TEXT(67711, TrueWhenOne, satinInvertEffect),
    VK_TEXT(67608, TrueWhenOne, blendingKnockoutGroup),
    VK_TEXT(67609, TrueWhenOne, blendingIsolateBlending),
    // Techniques and other codes.
    VK_TEXT(67676, Technique, outerGlowTechnique),
    VK_TEXT(67684, Technique, innerGlowTechnique),
    VK_CODE(67687, innerGlowSource, kInnerGlowSource),
    VK_CODE(67621, featherCornerType, kFeatherCornerType),
    VK_CODE(125815, directionalFeatherFollowShapeMode, kFollowShapeMode),
    VK_CODE(67689, bevelAndEmbossStyle, kBevelStyle),
    VK_CODE(67690, bevelAndEmbossTechnique, kBevelTechnique),
    VK_CODE(67692, bevelAndEmbossDirection, kBevelDirection),
};
#undef VK_TEXT
#undef VK_FLAG
#undef VK_CODE

const Attribute *findAttribute(quint32 id)
{
    for (const Attribute &a : kAttributes) {
        if (a.id == id)
            return &a;
    }
    return nullptr;
}

QString blendModeText(quint32 v)
{
    if (v < sizeof(kBlendModes) / sizeof(kBlendModes[0]))
        return ScriptWriting::udec(kBlendModes[v]).text;
    return ScriptWriting::udec(v).text;
}

// Attribute ids handled outside the table.
enum : quint32 {
    ContentOffset1 = 28286,
    ContentOffset2 = 28287,
    ContentOffset3 = 28288,
    ContentOffset4 = 28289,
    LineWeight = 28261,
    FillColorRef = 28264,
    StrokeColorRef = 28260,
    FillTint = 28265,
    Opacity = 67606,
    GradientAngle = 21790,
    CornerKind = 28271,
    DropShadowMode = 67610,
    FeatherMode = 67617,
    HonorOtherEffects = 125899,
};

enum : quint32 { CornerRounded = 23061, CornerInverseRounded = 23062, CornerBevel = 23064 };

} // namespace

void ReadRecords::ReadAppearanceRecord(BlockWalk &walk)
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
        case FillColorRef:
        case StrokeColorRef: {
            bGradient = false;
            ParaFormating.currentColor.fillColor = false;
            ParaFormating.currentColor.strokeColor = false;
            if (id == FillColorRef)
                ParaFormating.currentColor.fillColor = true;
            else
                ParaFormating.currentColor.strokeColor = true;
            colorList.clear();
            walk.skip(8);
            const quint32 colorId = walk.readU32();
            const qint64 afterId = walk.devicePos();
            if (colorId != 0) {
                InputGuard::readFromDocument(*this, [&] { ReadColorValue(qint32(colorId)); });
            }
            if (!bGradient && !colorList.isEmpty()) {
                assignColour(ParaFormating.currentColor, colorList.first());
                ParaFormating.colorEntries.append(ParaFormating.currentColor);
            }
            walk.returnTo(afterId);
            walk.skip(12);
            break;
        }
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
        case DropShadowMode:
            walk.skip(8);
            objTextFrameEffect.dropShadowMode = walk.readU32();
            walk.skip(12);
            break;
        case FeatherMode:
            walk.skip(8);
            objTextFrameEffect.featherMode = walk.readU32();
            walk.skip(12);
            break;
        case HonorOtherEffects:
            walk.skip(8);
            objTextFrameEffect.dropShadowHonorOtherEffectsRead = true;
            objTextFrameEffect.dropShadowHonorOtherEffects = walk.readU16();
            walk.skip(12);
            break;
        default: {
            const Attribute *a = findAttribute(id);
            if (!a) {
                known = false;
                walk.returnTo(entryEnd);
                break;
            }
            walk.skip(8);
            switch (a->kind) {
            case Kind::TextG6:
                objTextFrameEffect.*(a->text) = ScriptWriting::g6(walk.readF64()).text;
                break;
            case Kind::Length:
                objTextFrameEffect.*(a->text) =
                    ScriptWriting::g6(ScriptWriting::toPoints(toCoordinate(walk.readF64()))).text;
                break;
            case Kind::Flag:
                objTextFrameEffect.*(a->flag) = walk.readU16();
                break;
            case Kind::TrueWhenOne:
                if (walk.readU16() == 1)
                    objTextFrameEffect.*(a->text) = QStringLiteral("true");
                break;
            case Kind::BlendMode:
                objTextFrameEffect.*(a->text) = blendModeText(walk.readU32());
                break;
            case Kind::Technique:
                walk.readU32();
                objTextFrameEffect.*(a->text) = ScriptWriting::fourCharEnum("xp0b").text;
                break;
            case Kind::Code: {
                const quint32 v = walk.readU32();
                if (v < quint32(a->codeCount))
                    objTextFrameEffect.*(a->text) = ScriptWriting::udec(a->codes[v]).text;
                break;
            }
            }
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
