#pragma once
// Transparency settings of one page item as read from its appearance record.
// Texts are ready script values (empty = not written); the numbers hold the
// document's values, which the writers turn into script lines.
#include <QString>
#include <QtGlobal>

struct TextFrameEffectinfo {
    QString blendingBlendMode;       // blendingSettings.blendMode
    QString blendingOpacity;         // blendingSettings.opacity
    QString blendingIsolateBlending; // blendingSettings.isolateBlending
    QString blendingKnockoutGroup;   // blendingSettings.knockoutGroup
    quint32 dropShadowMode = 0;      // document value; 1 writes mode 'xpDP'
    quint16 dropShadowKnockedOut = 0;        // dropShadowSettings.knockedOut (written false when 0 and read)
    quint16 dropShadowHonorOtherEffects = 0; // 1 writes honorOtherEffects = true
    quint16 dropShadowUseGlobalLight = 0;    // 1 writes useGlobalLight = true
    QString dropShadowBlendMode;     // dropShadowSettings.blendMode
    QString dropShadowOpacity;       // dropShadowSettings.opacity
    QString dropShadowXOffset;       // dropShadowSettings.xOffset
    QString dropShadowYOffset;       // dropShadowSettings.yOffset
    QString dropShadowSize;          // dropShadowSettings.size
    QString dropShadowSpread;        // dropShadowSettings.spread
    QString dropShadowNoise;         // dropShadowSettings.noise
    bool dropShadowHonorOtherEffectsRead = false; // the honor-other-effects value was read
    quint16 innerShadowApplied = 0;        // 1 writes innerShadowSettings.applied = true
    quint16 innerShadowUseGlobalLight = 0; // 1 writes innerShadowSettings.useGlobalLight = true
    QString innerShadowBlendMode;    // innerShadowSettings.blendMode
    QString innerShadowOpacity;      // innerShadowSettings.opacity
    QString innerShadowDistance;     // innerShadowSettings.distance
    QString innerShadowSize;         // innerShadowSettings.size
    QString innerShadowAngle;        // innerShadowSettings.angle
    QString innerShadowChokeAmount;  // innerShadowSettings.chokeAmount
    QString innerShadowNoise;        // innerShadowSettings.noise
    quint16 outerGlowApplied = 0;    // 1 writes outerGlowSettings.applied = true
    QString outerGlowTechnique;      // outerGlowSettings.technique
    QString outerGlowBlendMode;      // outerGlowSettings.blendMode
    QString outerGlowOpacity;        // outerGlowSettings.opacity
    QString outerGlowNoise;          // outerGlowSettings.noise
    QString outerGlowSize;           // outerGlowSettings.size
    QString outerGlowSpread;         // outerGlowSettings.spread
    quint16 innerGlowApplied = 0;    // 1 writes innerGlowSettings.applied = true
    QString innerGlowTechnique;      // innerGlowSettings.technique
    QString innerGlowBlendMode;      // innerGlowSettings.blendMode
    QString innerGlowOpacity;        // innerGlowSettings.opacity
    QString innerGlowNoise;          // innerGlowSettings.noise
    QString innerGlowSize;           // innerGlowSettings.size
    QString innerGlowSpread;         // innerGlowSettings.spread
    QString innerGlowSource;         // innerGlowSettings.source
    quint16 satinApplied = 0;        // 1 writes satinSettings.applied = true
    QString satinBlendMode;          // satinSettings.blendMode
    QString satinOpacity;            // satinSettings.opacity
    QString satinSize;               // satinSettings.size
    QString satinAngle;              // satinSettings.angle
    QString satinDistance;           // satinSettings.distance
    QString satinInvertEffect;       // satinSettings.invertEffect
    quint32 featherMode = 0;         // document value; 3 writes mode 'xpFb'
    QString featherWidth;            // featherSettings.width
    QString featherNoise;            // featherSettings.noise
    QString featherChokeAmount;      // featherSettings.chokeAmount
    QString featherCornerType;       // featherSettings.cornerType
    quint16 directionalFeatherApplied = 0;    // 1 writes directionalFeatherSettings.applied = true
    QString directionalFeatherNoise;          // directionalFeatherSettings.noise
    QString directionalFeatherAngle;          // directionalFeatherSettings.angle
    QString directionalFeatherChokeAmount;    // directionalFeatherSettings.chokeAmount
    QString directionalFeatherFollowShapeMode; // directionalFeatherSettings.followShapeMode
    QString directionalFeatherTopWidth;       // directionalFeatherSettings.topWidth
    QString directionalFeatherBottomWidth;    // directionalFeatherSettings.bottomWidth
    QString directionalFeatherRightWidth;     // directionalFeatherSettings.rightWidth
    QString directionalFeatherLeftWidth;      // directionalFeatherSettings.leftWidth
    quint16 bevelAndEmbossApplied = 0;        // 1 writes bevelAndEmbossSettings.applied = true
    quint16 bevelAndEmbossUseGlobalLight = 0; // 1 writes bevelAndEmbossSettings.useGlobalLight = true
    QString bevelAndEmbossStyle;              // bevelAndEmbossSettings.style
    QString bevelAndEmbossTechnique;          // bevelAndEmbossSettings.technique
    QString bevelAndEmbossDirection;          // bevelAndEmbossSettings.direction
    QString bevelAndEmbossSize;               // bevelAndEmbossSettings.size
    QString bevelAndEmbossSoften;             // bevelAndEmbossSettings.soften
    QString bevelAndEmbossDepth;              // bevelAndEmbossSettings.depth
    QString bevelAndEmbossAngle;              // bevelAndEmbossSettings.angle
    QString bevelAndEmbossAltitude;           // bevelAndEmbossSettings.altitude
    QString bevelAndEmbossHighlightBlendMode; // bevelAndEmbossSettings.highlightBlendMode
    QString bevelAndEmbossHighlightOpacity;   // bevelAndEmbossSettings.highlightOpacity
    QString bevelAndEmbossShadowBlendMode;    // bevelAndEmbossSettings.shadowBlendMode
    QString bevelAndEmbossShadowOpacity;      // bevelAndEmbossSettings.shadowOpacity
};
