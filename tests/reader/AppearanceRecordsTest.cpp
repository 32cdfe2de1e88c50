// The appearance record: stroke, fill, tint, opacity, corners, content offsets
// and transparency effects as ready script texts; both byte orders.
#include "DispatcherTestFixture.h"

namespace {

constexpr double kCoord = 1.058 / 3.0;

class AppearanceRecords : public DispatcherFixture {
protected:
    // One sub-attribute: id, length, 8 leading bytes, the value, 12 trailing.
    QByteArray entry(quint32 id, const QByteArray &value) const
    {
        const QByteArray data = zeros(8) + value + zeros(12);
        return u32(id) + u16(quint16(data.size())) + data;
    }
    QByteArray raw(quint32 id, const QByteArray &data) const
    {
        return u32(id) + u16(quint16(data.size())) + data;
    }
    QByteArray appearance(const QList<QByteArray> &entries) const
    {
        QByteArray p = u32(quint32(entries.size()));
        for (const QByteArray &e : entries)
            p += e;
        return rec(0x6E03, p);
    }
};

} // namespace

TEST_P(AppearanceRecords, StrokeWithADashAndFill)
{
    RgbColor old;
    old.name = QStringLiteral("Old");
    reader->colorList = {old};
    ParaFormating.colorEntries.append(Paragraphformating::color());
    dTxtFrameTint = 40;
    walk(appearance({
        entry(28261, f64(2.5)),                  // stroke weight
        raw(28300, u32(7) + u32(3) + f64(4) + f64(2)), // a dash pattern this reader does not keep
        entry(28260, u32(0)),                    // stroke colour of no record
        entry(28264, u32(55)),                   // fill colour the colour reader cannot read
        entry(28265, f64(0)),                    // fill tint 0
        entry(67606, f64(80)),                   // opacity
        entry(21790, f64(0)),                    // gradient angle 0
    }));
    EXPECT_DOUBLE_EQ(dLineWeight, 2.5);
    EXPECT_DOUBLE_EQ(dTxtFrameTint, 0.1);
    EXPECT_DOUBLE_EQ(dTxtFrameOpacity, 80);
    EXPECT_DOUBLE_EQ(dFrameGradientAngle, 1.0);
    EXPECT_TRUE(reader->colorList.isEmpty());
    EXPECT_TRUE(ParaFormating.colorEntries.isEmpty()); // cleared, and no colour could be read
    EXPECT_TRUE(ParaFormating.currentColor.fillColor);
    EXPECT_FALSE(ParaFormating.currentColor.strokeColor);
    EXPECT_EQ(reader->frameEffects.size(), 1);
    ASSERT_EQ(reader->imageOffsets.size(), 1);
    EXPECT_DOUBLE_EQ(reader->imageOffsets.first().contentOffsetLeft, 0);
}

TEST_P(AppearanceRecords, DropShadowAndOtherEffects)
{
    walk(appearance({
        entry(67610, u32(1)),       // drop shadow mode
        entry(67615, u32(13)),      // blend mode 'RIsa'
        entry(67607, u32(20)),      // blend mode beyond the table: its own number
        entry(67614, f64(75)),      // opacity
        entry(67611, f64(3)),       // x offset: a length
        entry(67612, f64(-6)),      // y offset
        entry(67658, f64(0.125)),   // spread
        entry(125899, u16(1)),      // honour other effects
        entry(125807, u16(1)),      // knocked out
        entry(67676, u32(5)),       // outer glow technique: always 'xp0b'
        entry(67711, u16(0)),       // satin invert 0: unchanged
        entry(67608, u16(1)),       // knockout group
        entry(67689, u32(2)),       // bevel style 'xp2c'
        entry(67690, u32(9)),       // bevel technique outside its table
        entry(67661, u16(1)),       // inner shadow applied
    }));
    ASSERT_EQ(reader->frameEffects.size(), 1);
    const TextFrameEffectinfo &e = reader->frameEffects.first();
    EXPECT_EQ(e.dropShadowMode, 1u);
    EXPECT_EQ(e.dropShadowBlendMode, QStringLiteral("1380545377"));
    EXPECT_EQ(e.blendingBlendMode, QStringLiteral("20"));
    EXPECT_EQ(e.dropShadowOpacity, QStringLiteral("75"));
    // Lengths go to coordinate space and back to points: the document's own.
    EXPECT_EQ(e.dropShadowXOffset, QStringLiteral("3"));
    EXPECT_EQ(e.dropShadowYOffset, QStringLiteral("-6"));
    EXPECT_EQ(e.dropShadowSpread, QStringLiteral("0.125"));
    EXPECT_TRUE(e.dropShadowHonorOtherEffectsRead);
    EXPECT_EQ(e.dropShadowHonorOtherEffects, 1);
    EXPECT_EQ(e.dropShadowKnockedOut, 1);
    EXPECT_EQ(e.outerGlowTechnique, QStringLiteral("2020618338"));
    EXPECT_TRUE(e.satinInvertEffect.isEmpty());
    EXPECT_EQ(e.blendingKnockoutGroup, QStringLiteral("true"));
    EXPECT_EQ(e.bevelAndEmbossStyle, QStringLiteral("2020618851"));
    EXPECT_TRUE(e.bevelAndEmbossTechnique.isEmpty());
    EXPECT_EQ(e.innerShadowApplied, 1);
    EXPECT_EQ(objTextFrameEffect.dropShadowBlendMode, e.dropShadowBlendMode);
}

TEST_P(AppearanceRecords, TintAboveAHundredAndCornersOfAGraphicInAFrame)
{
    bImageInBox = true;
    walk(appearance({entry(28265, f64(150)), entry(28271, u32(23061)), entry(28271, u32(23064)),
                     entry(28271, u32(5))}));
    EXPECT_DOUBLE_EQ(dTxtFrameTint, 100);
    EXPECT_TRUE(bRounded);
    EXPECT_TRUE(bBevel);
    EXPECT_FALSE(bInverseRounded);
    EXPECT_EQ(reader->inlineShapeKinds, QList<unsigned int>({23061, 23064, 5}));
}

TEST_P(AppearanceRecords, ContentOffsetsSkipWhatIsLeftOfTheirEntry)
{
    reader->imageOffsets.append(image036Ecordinate());
    walk(appearance({raw(28286, zeros(8) + f64(3) + zeros(2)), raw(28287, zeros(8) + f64(6)),
                     raw(28288, zeros(8) + f64(9) + zeros(30)), raw(28289, zeros(8) + f64(12) + zeros(12)),
                     entry(28261, f64(1.5))}));
    ASSERT_EQ(reader->imageOffsets.size(), 1); // cleared by the first offset
    const image036Ecordinate &o = reader->imageOffsets.first();
    EXPECT_DOUBLE_EQ(o.contentOffsetLeft, 3 * kCoord);
    EXPECT_DOUBLE_EQ(o.contentOffsetTop, 6 * kCoord);
    EXPECT_DOUBLE_EQ(o.contentOffsetRight, 9 * kCoord);
    EXPECT_DOUBLE_EQ(o.contentOffsetBottom, 12 * kCoord);
    EXPECT_DOUBLE_EQ(dLineWeight, 1.5);
}

TEST_P(AppearanceRecords, EmptyRecordStillResetsTheEffectsButKeepsColoursAndTint)
{
    objTextFrameEffect.satinOpacity = QStringLiteral("50");
    RgbColor kept;
    reader->colorList = {kept};
    dTxtFrameTint = 40;
    walk(rec(0x6E03, u32(0)));
    EXPECT_TRUE(objTextFrameEffect.satinOpacity.isEmpty());
    ASSERT_EQ(reader->frameEffects.size(), 1);
    EXPECT_TRUE(reader->frameEffects.first().satinOpacity.isEmpty());
    ASSERT_EQ(reader->imageOffsets.size(), 1);
    EXPECT_EQ(reader->colorList.size(), 1);
    EXPECT_DOUBLE_EQ(dTxtFrameTint, 40);
}

TEST_P(AppearanceRecords, DamagedEntriesStayInsideTheirRecord)
{
    // A count far beyond the entries, an entry whose length runs past the
    // record, and a record after it that must still be read at its place.
    QByteArray p = u32(1000000) + entry(28261, f64(2)) + u32(67614) + u16(60000) + zeros(6);
    walk(rec(0x6E03, p) + rec(0x3730, u16(3)));
    EXPECT_DOUBLE_EQ(dLineWeight, 2);
    EXPECT_EQ(IgnorTextWrap, 3);
    EXPECT_EQ(reader->frameEffects.size(), 1);
}

VK_BOTH_BYTE_ORDERS(AppearanceRecords);
