/*
 * Turns the transparency effects read for a page item into one script block that sets the item's
 * transparencySettings. The member function at the end picks the effect record, and the free
 * function walks a fixed table whose entries point at fields of that record, so table order is the
 * order of the lines in the script. Numbers reach this code as text; each is checked against what
 * its property may hold and then written exactly as it was read. A value that is missing or
 * refused costs only its own line, and the item keeps whatever that setting already was.
 */
#include "layout/FrameEffects.h"

#include "rebuild/DocumentRebuild.h"
#include "script/ScriptWriting.h"

#include <cmath>

namespace FrameEffects {
namespace {

using E = TextFrameEffectinfo;
using ScriptWriting::fourCharCode;

// What a value line may hold.
struct Accept {
    // Decides which of the members below count: min and max are read for Number alone, values and
    // count for Enumeration alone, and Boolean needs none of them.
    enum Kind { Number, Enumeration, Boolean } kind = Number;
    // A default Accept is therefore a Number without bounds, though accepted() still refuses
    // infinities.
    double min = -HUGE_VAL; // Number: the property's range
    double max = HUGE_VAL;
    // Not owned: it points into one of the constant arrays below, which live as long as the
    // program.
    const quint32 *values = nullptr; // Enumeration: its values
    int count = 0;
};

// The values are compared as numbers, so a field has to hold the code in digits; the four letters
// themselves would not parse and would be refused.
const quint32 kBlendModes[] = {
    fourCharCode("norm"), fourCharCode("xpMb"), fourCharCode("xpMc"), fourCharCode("xpMd"),
    fourCharCode("xpMe"), fourCharCode("xpMf"), fourCharCode("xpMg"), fourCharCode("xpMh"),
    fourCharCode("xpMi"), fourCharCode("xpMj"), fourCharCode("xpMk"), fourCharCode("xpMl"),
    fourCharCode("xpMm"), fourCharCode("RIsa"), fourCharCode("colr"), fourCharCode("xpMp"),
};
// Shared by the outer and the inner glow: a value added here is let through for both.
const quint32 kGlowTechniques[] = {fourCharCode("xp0a"), fourCharCode("xp0b")};
const quint32 kInnerGlowSources[] = {fourCharCode("xp1a"), fourCharCode("xp1b")};
const quint32 kFeatherCornerTypes[] = {fourCharCode("xpCa"), fourCharCode("xpCb"), fourCharCode("xpCc")};
const quint32 kFollowShapeModes[] = {fourCharCode("none"), fourCharCode("en5a"), fourCharCode("en5b")};
const quint32 kBevelStyles[] = {fourCharCode("xp2a"), fourCharCode("xp2b"), fourCharCode("xp2c"),
                                fourCharCode("xp2d")};
const quint32 kBevelTechniques[] = {fourCharCode("xp3a"), fourCharCode("xp3b"), fourCharCode("xp3c")};
const quint32 kBevelDirections[] = {fourCharCode("Fstn"), fourCharCode("Fstd")};

// Taking the array by reference lets the compiler deduce N, so the count cannot fall out of step
// when a value is added to a list. The two zeros fill min and max, which are not looked at for an
// enumeration.
template <int N>
constexpr Accept oneOf(const quint32 (&values)[N])
{
    return Accept{Accept::Enumeration, 0, 0, values, N};
}
// Both ends belong to the range: range(0, 144) takes 0 and 144.
constexpr Accept range(double min, double max) { return Accept{Accept::Number, min, max, nullptr, 0}; }
constexpr Accept anyNumber() { return Accept{}; }
constexpr Accept boolean() { return Accept{Accept::Boolean, 0, 0, nullptr, 0}; }

// Named once because the effects' blend modes, the bevel's highlight and shadow, and the item's
// own blending all draw on the same list.
const Accept kBlend = oneOf(kBlendModes);
const Accept kPercent = range(0, 100);

// One line of the block: a whole line written when a number of the effects
// has its value, or a property written with the text of a field.
struct Line {
    // Ends in a line break for a whole line and in " = " for a value line, to which the loop adds
    // the value, a semicolon and the break. Null marks the place of the one rule that fits neither
    // kind.
    const char *text;
    // A pointer to a member, not to a value: the table holds nothing of any one item, so a single
    // static copy serves every call.
    QString E::*field = nullptr;  // a value line: "<text><value>;\n"
    Accept accept;
    // An entry sets either this or field, never both; the loop tells the two kinds apart by which
    // one is not null.
    quint16 E::*flag = nullptr;   // a whole line: written when the flag is 1
};

Line whenOne(const char *text, quint16 E::*flag) { return Line{text, nullptr, Accept(), flag}; }
Line value(const char *text, QString E::*field, Accept accept) { return Line{text, field, accept, nullptr}; }

// Says whether the text may stand as a value in the script. It is the only check between a field
// and the written line, so a new kind of value needs its case here.
bool accepted(const QString &text, const Accept &a)
{
    // Exact, lower-case words only: "True" or "1" is refused, since the text goes into the script
    // unchanged.
    if (a.kind == Accept::Boolean)
        return text == QLatin1String("true") || text == QLatin1String("false");
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (a.kind == Accept::Number)
        return v >= a.min && v <= a.max;
    // A double holds every 32-bit integer exactly, so comparing with == is sound here, and a
    // number with a fraction matches no code.
    for (int i = 0; i < a.count; ++i) {
        if (v == double(a.values[i]))
            return true;
    }
    return false;
}

} // namespace

// Works from its arguments alone and changes no state. `item` is put into the script as given, so
// it must already be an expression that names the page item there.
QString transparencyBlock(const QString &item, const TextFrameEffectinfo &e)
{
    // Lines 1 and 2: the modes. A drop shadow is on for the document's 1, a
    // feather for its 3; other values are not modes InDesign has.
    QString s = QStringLiteral("with(") + item + QStringLiteral(".transparencySettings)\n{\n");
    // A mode is only ever switched on: for other values no line is written, rather than one that
    // sets the mode to none.
    if (e.dropShadowMode == 1)
        s += QStringLiteral("dropShadowSettings.mode = ") + ScriptWriting::fourCharEnum("xpDP").text + QStringLiteral(";\n");
    if (e.featherMode == 3)
        s += QStringLiteral("featherSettings.mode = ") + ScriptWriting::fourCharEnum("xpFb").text + QStringLiteral(";\n");

    // Lines 3 to 74, in order.
    static const Line kLines[] = {
        whenOne("innerShadowSettings.applied = true;\n", &E::innerShadowApplied),
        whenOne("outerGlowSettings.applied = true;\n", &E::outerGlowApplied),
        whenOne("innerGlowSettings.applied = true;\n", &E::innerGlowApplied),
        whenOne("satinSettings.applied = true;\n", &E::satinApplied),
        whenOne("directionalFeatherSettings.applied = true;\n", &E::directionalFeatherApplied),
        whenOne("bevelAndEmbossSettings.applied = true;\n", &E::bevelAndEmbossApplied),
        value("dropShadowSettings.blendMode = ", &E::dropShadowBlendMode, kBlend),
        value("innerShadowSettings.blendMode = ", &E::innerShadowBlendMode, kBlend),
        value("outerGlowSettings.blendMode = ", &E::outerGlowBlendMode, kBlend),
        value("innerGlowSettings.blendMode = ", &E::innerGlowBlendMode, kBlend),
        value("satinSettings.blendMode = ", &E::satinBlendMode, kBlend),
        value("dropShadowSettings.opacity = ", &E::dropShadowOpacity, kPercent),
        value("innerShadowSettings.opacity = ", &E::innerShadowOpacity, kPercent),
        value("outerGlowSettings.opacity = ", &E::outerGlowOpacity, kPercent),
        value("innerGlowSettings.opacity = ", &E::innerGlowOpacity, kPercent),
        value("satinSettings.opacity = ", &E::satinOpacity, kPercent),
        value("dropShadowSettings.xOffset = ", &E::dropShadowXOffset, range(-1000, 1000)),
        value("dropShadowSettings.yOffset = ", &E::dropShadowYOffset, range(-1000, 1000)),
        value("dropShadowSettings.size = ", &E::dropShadowSize, range(0, 144)),
        value("innerShadowSettings.size = ", &E::innerShadowSize, anyNumber()),
        value("outerGlowSettings.size = ", &E::outerGlowSize, anyNumber()),
        value("innerGlowSettings.size = ", &E::innerGlowSize, anyNumber()),
        value("satinSettings.size = ", &E::satinSize, anyNumber()),
        value("dropShadowSettings.noise = ", &E::dropShadowNoise, kPercent),
        value("innerShadowSettings.noise = ", &E::innerShadowNoise, kPercent),
        value("outerGlowSettings.noise = ", &E::outerGlowNoise, kPercent),
        value("innerGlowSettings.noise = ", &E::innerGlowNoise, kPercent),
        value("featherSettings.noise = ", &E::featherNoise, kPercent),
        value("directionalFeatherSettings.noise = ", &E::directionalFeatherNoise, kPercent),
        value("dropShadowSettings.spread = ", &E::dropShadowSpread, kPercent),
        value("outerGlowSettings.spread = ", &E::outerGlowSpread, kPercent),
        whenOne("dropShadowSettings.useGlobalLight = true;\n", &E::dropShadowUseGlobalLight),
        whenOne("innerShadowSettings.useGlobalLight = true;\n", &E::innerShadowUseGlobalLight),
        whenOne("dropShadowSettings.honorOtherEffects = true;\n", &E::dropShadowHonorOtherEffects),
        // Line 37, the knockedOut rule, is written below at its place.
        Line{nullptr, nullptr, Accept(), nullptr},
        value("innerShadowSettings.chokeAmount = ", &E::innerShadowChokeAmount, kPercent),
        value("featherSettings.chokeAmount = ", &E::featherChokeAmount, kPercent),
        value("directionalFeatherSettings.chokeAmount = ", &E::directionalFeatherChokeAmount, kPercent),
        value("innerGlowSettings.spread = ", &E::innerGlowSpread, kPercent),
        value("innerShadowSettings.angle = ", &E::innerShadowAngle, range(-360, 360)),
        value("satinSettings.angle = ", &E::satinAngle, range(-360, 360)),
        value("directionalFeatherSettings.angle = ", &E::directionalFeatherAngle, range(-180, 180)),
        value("bevelAndEmbossSettings.angle = ", &E::bevelAndEmbossAngle, range(-180, 180)),
        value("bevelAndEmbossSettings.altitude = ", &E::bevelAndEmbossAltitude, range(0, 90)),
        value("bevelAndEmbossSettings.direction = ", &E::bevelAndEmbossDirection, oneOf(kBevelDirections)),
        value("bevelAndEmbossSettings.size = ", &E::bevelAndEmbossSize, anyNumber()),
        value("bevelAndEmbossSettings.depth = ", &E::bevelAndEmbossDepth, range(0, 1000)),
        value("bevelAndEmbossSettings.highlightBlendMode = ", &E::bevelAndEmbossHighlightBlendMode, kBlend),
        value("bevelAndEmbossSettings.highlightOpacity = ", &E::bevelAndEmbossHighlightOpacity, kPercent),
        value("bevelAndEmbossSettings.shadowBlendMode = ", &E::bevelAndEmbossShadowBlendMode, kBlend),
        value("bevelAndEmbossSettings.shadowOpacity = ", &E::bevelAndEmbossShadowOpacity, kPercent),
        value("bevelAndEmbossSettings.technique = ", &E::bevelAndEmbossTechnique, oneOf(kBevelTechniques)),
        value("bevelAndEmbossSettings.style = ", &E::bevelAndEmbossStyle, oneOf(kBevelStyles)),
        value("bevelAndEmbossSettings.soften = ", &E::bevelAndEmbossSoften, anyNumber()),
        whenOne("bevelAndEmbossSettings.useGlobalLight = true;\n", &E::bevelAndEmbossUseGlobalLight),
        value("innerShadowSettings.distance = ", &E::innerShadowDistance, anyNumber()),
        value("satinSettings.distance = ", &E::satinDistance, anyNumber()),
        value("outerGlowSettings.technique = ", &E::outerGlowTechnique, oneOf(kGlowTechniques)),
        value("innerGlowSettings.technique = ", &E::innerGlowTechnique, oneOf(kGlowTechniques)),
        value("innerGlowSettings.source = ", &E::innerGlowSource, oneOf(kInnerGlowSources)),
        value("satinSettings.invertEffect = ", &E::satinInvertEffect, boolean()),
        value("featherSettings.cornerType = ", &E::featherCornerType, oneOf(kFeatherCornerTypes)),
        value("featherSettings.width = ", &E::featherWidth, range(0, 1000)),
        value("directionalFeatherSettings.followShapeMode = ", &E::directionalFeatherFollowShapeMode,
              oneOf(kFollowShapeModes)),
        value("directionalFeatherSettings.bottomWidth = ", &E::directionalFeatherBottomWidth, range(0.2, 250)),
        value("directionalFeatherSettings.topWidth = ", &E::directionalFeatherTopWidth, range(0.2, 250)),
        value("directionalFeatherSettings.leftWidth = ", &E::directionalFeatherLeftWidth, range(0.2, 250)),
        value("directionalFeatherSettings.rightWidth = ", &E::directionalFeatherRightWidth, range(0.2, 250)),
        value("blendingSettings.blendMode = ", &E::blendingBlendMode, kBlend),
        value("blendingSettings.opacity = ", &E::blendingOpacity, kPercent),
        value("blendingSettings.knockoutGroup = ", &E::blendingKnockoutGroup, boolean()),
        value("blendingSettings.isolateBlending = ", &E::blendingIsolateBlending, boolean()),
    };
    for (const Line &line : kLines) {
        // This test has to come first: the placeholder has neither flag nor field, and following
        // its null member pointer below would be undefined.
        if (!line.text) {
            // Line 37: knockedOut is written only as false, and only when the
            // drop shadow's options were read.
            if (e.dropShadowHonorOtherEffectsRead && e.dropShadowKnockedOut == 0)
                s += QStringLiteral("dropShadowSettings.knockedOut = false;\n");
            continue;
        }
        if (line.flag) {
            // Anything but 1 leaves the line out; no "= false" line is written in its place.
            if (e.*line.flag == 1)
                s += QLatin1String(line.text);
            continue;
        }
        const QString &v = e.*line.field;
        // With kPercent, an opacity of "75" gives "dropShadowSettings.opacity = 75;", while "140"
        // gives no line at all.
        if (!v.isEmpty() && accepted(v, line.accept))
            s += QLatin1String(line.text) + v + QStringLiteral(";\n");
    }
    // Closes the with block opened at the top, which is there even when not one setting was
    // written.
    return s + QStringLiteral("}\n");
}

} // namespace FrameEffects

// Only the first entry of frameEffects is used, and the list is left as it is: emptying it between
// items is not done here.
QString DocumentRebuild::TransparencyBlock(const QString &item)
{
    // first() must not be called on an empty list. An item without effects gets no block, not an
    // empty one.
    if (frameEffects.isEmpty())
        return QString();
    // The member keeps this record after the call; when the list is empty it still holds the one
    // from before.
    objTextFrameEffect = frameEffects.first();
    return FrameEffects::transparencyBlock(item, objTextFrameEffect);
}
