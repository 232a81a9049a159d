/*
 * Exercises a mapper that turns a normalised position from 0 to 1 into a value and a text, and
 * typed text back into a value or position. The mapper works on an ordered run of slices, each
 * covering a stretch of the travel; the tests build it from labels, from explicit slices or from
 * one numeric range. Parse calls return success and write their result through a reference, so the
 * tests preload that variable to see whether it was written.
 */
#include "framework/GenericParameter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Ferrox::Array;
using Ferrox::GenericParameter;
using Ferrox::LabeledParameterRangeSlice;
using Ferrox::NumericParameterRangeSlice;
using Ferrox::ParameterRange;
using Ferrox::ParameterRangeSlice;
using Ferrox::ParameterTextToValueMapper;
using Ferrox::String;

Array<String> labels(std::initializer_list<const char*> texts)
{
    Array<String> result(16);
    for (const char* text : texts)
        result.add(String(text));
    return result;
}

/** The level field of the editor: "OFF" at the very bottom, then -92 to 0 dB. */
ParameterTextToValueMapper makeLevelField()
{
    // The slices meet at 1e-9, so OFF keeps position 0 and a sliver above it, while the numeric
    // slice spreads -92 to 0 over the rest: 0.5 gives -92 + 92 * 0.5 = -46.
    Array<ParameterRangeSlice<float>*> slices(2);
    slices.add(new LabeledParameterRangeSlice<float>(0.0f, 1e-9f, ParameterRange {}, "OFF"));
    slices.add(new NumericParameterRangeSlice<float>(1e-9f, 1.0f, ParameterRange { -92.0f, 0.0f }, "dB", "%.1f"));
    return ParameterTextToValueMapper(slices);
}

TEST(GenericParameterTest, LabelledSlicesSplitTheTravelEvenly)
{
    ParameterTextToValueMapper onOff(labels({ "Off", "On" }));
    EXPECT_EQ(onOff.getName(), String("ParameterTextToValueMapper"));
    EXPECT_EQ(onOff.getDefaultValue(), 0.5f);
    EXPECT_EQ(onOff.getText(0.49f), String("Off"));
    // Off covers 0 up to but not including 0.5, and On starts at 0.5. Position 1 still belongs to
    // On because the last slice closes its end.
    EXPECT_EQ(onOff.getText(0.5f), String("On"));
    EXPECT_EQ(onOff.getText(1.0f), String("On"));
    EXPECT_EQ(onOff.getCurrentText(), String("On"));

    ParameterTextToValueMapper thirds(labels({ "A", "B", "C" }));
    // The end must be exactly 1, as a sum of rounded thirds could miss it.
    EXPECT_EQ(thirds.getSlice(2)->getSliceEnd(), 1.0f);
    EXPECT_TRUE(thirds.getSlice(2)->getClosesEnd());
    EXPECT_FALSE(thirds.getSlice(1)->getClosesEnd());
}

TEST(GenericParameterTest, ParsesLabelsIgnoringCaseAndSpaces)
{
    ParameterTextToValueMapper onOff(labels({ "Off", "On" }));
    float x = -1.0f;
    EXPECT_TRUE(onOff.parseNormalisedValue("on ", x));
    // A label parses to the middle of its slice: (0.5 + 1) / 2 = 0.75.
    EXPECT_EQ(x, 0.75f);
    x = -1.0f;
    EXPECT_TRUE(onOff.parseNormalisedValue("ON", x));
    EXPECT_EQ(x, 0.75f);
    EXPECT_TRUE(onOff.parseNormalisedValue("  off", x));
    EXPECT_EQ(x, 0.25f);
    x = -1.0f;
    EXPECT_FALSE(onOff.parseNormalisedValue("maybe", x));
    EXPECT_FALSE(onOff.parseNormalisedValue(String(), x));
    EXPECT_EQ(x, -1.0f);
}

TEST(GenericParameterTest, LevelFieldShowsAndParsesAcrossItsSlices)
{
    auto level = makeLevelField();
    EXPECT_EQ(level.getText(0.0f), String("OFF"));
    EXPECT_EQ(level.getTextWithUnit(0.5f), String("-46.0 dB"));
    // Zero prints without decimals in spite of the %.1f format.
    EXPECT_EQ(level.getTextWithUnit(1.0f), String("0 dB"));

    float x = 0.5f;
    EXPECT_TRUE(level.parseNormalisedValue("-100", x));
    // Normalised parsing clamps: -100 lies below -92 and lands on the very start, 0, not on 1e-9
    // where the numeric slice begins.
    EXPECT_EQ(x, 0.0f);
    EXPECT_TRUE(level.parseNormalisedValue("+3", x));
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(level.parseNormalisedValue("-46", x));
    EXPECT_NEAR(x, 0.5f, 1e-6f);
    x = 0.25f;
    EXPECT_FALSE(level.parseNormalisedValue("-46 dB", x)) << "a mapper built from slices has no unit of its own";
    EXPECT_EQ(x, 0.25f);
}

TEST(GenericParameterTest, NumericMapperStripsItsUnitBeforeParsing)
{
    ParameterTextToValueMapper gain(-12.0f, 12.0f, ParameterRange::Linear, 1, "dB");
    float value = 0.0f;
    for (const char* text : { "12 dB", "12dB", "12 DB", " 12 " })
    {
        value = 0.0f;
        EXPECT_TRUE(gain.parseText(text, value)) << text;
        EXPECT_EQ(value, 12.0f) << text;
    }
    // Here parseText refuses an outside value, where parseNormalisedValue clamped one on the level
    // field.
    EXPECT_FALSE(gain.parseText("13", value)) << "outside every slice";
    EXPECT_FALSE(gain.parseText("twelve", value));
    EXPECT_FALSE(gain.parseText("nan", value));
    // 1e999 exceeds even a double, so it must be refused rather than come through as infinity.
    EXPECT_FALSE(gain.parseText("1e999", value));
    EXPECT_EQ(value, 12.0f);

    ParameterTextToValueMapper seconds(0.0f, 10.0f, ParameterRange::Linear, 0, "s");
    EXPECT_FALSE(seconds.parseText("5 ms", value)) << "the part before the first 's' is '5 m'";
    EXPECT_EQ(seconds.getTextWithUnit(0.55f), String("6 s")) << "precision 0 prints no decimals";

    ParameterTextToValueMapper bare(0.0f, 1.0f, ParameterRange::Linear, 2, "");
    EXPECT_TRUE(bare.parseNormalisedValue(" 0.25 ", value));
    EXPECT_EQ(value, 0.25f);
    EXPECT_EQ(bare.getTextWithUnit(0.25f), String("0.25"));
}

TEST(GenericParameterTest, NumericConstructorTakesTheShapeDefaultsOfItsKind)
{
    EXPECT_EQ(ParameterTextToValueMapper::makeRange(0, 1, ParameterRange::FastStart).shape1, 9.0f);
    const auto breakpoint = ParameterTextToValueMapper::makeRange(0, 1, ParameterRange::Breakpoint);
    EXPECT_EQ(breakpoint.shape1, 0.5f);
    EXPECT_EQ(breakpoint.shape2, 0.1f);
    EXPECT_EQ(ParameterTextToValueMapper::makeRange(0, 1, ParameterRange::Stepped).shape1, 0.0f);

    ParameterTextToValueMapper frequency(20.0f, 20000.0f, ParameterRange::FastStart, 0, "Hz");
    // With this shape half the travel already reaches 0.9 of the span: 20 + 17982 = 18002.
    EXPECT_NEAR(frequency.getValue(0.5f), 20.0f + 19980.0f * 0.9f, 0.01f);
}

TEST(GenericParameterTest, ValuesOutsideTheTravelShowTheOuterSlices)
{
    ParameterTextToValueMapper onOff(labels({ "Off", "On" }));
    EXPECT_EQ(onOff.getText(-0.5f), String("Off"));
    EXPECT_EQ(onOff.getText(2.0f), String("On"));
    // NaN compares false with any bound, so its outcome is fixed here as the first slice.
    EXPECT_EQ(onOff.getText(std::numeric_limits<float>::quiet_NaN()), String("Off"));
    EXPECT_TRUE(onOff.getCurrentTextInSlice(5).isEmpty());
    EXPECT_EQ(onOff.getCurrentTextInSlice(1), String("On"));

    auto level = makeLevelField();
    // The value stops at the top of the range; extending the line would give -92 + 92 * 1.5 = 46.
    EXPECT_EQ(level.getValue(1.5f), 0.0f);
}

TEST(GenericParameterTest, SlicesCompareByPositionAndRangeOnly)
{
    LabeledParameterRangeSlice<float> off(0.0f, 0.5f, ParameterRange {}, "Off");
    LabeledParameterRangeSlice<float> aus(0.0f, 0.5f, ParameterRange {}, "Aus");
    NumericParameterRangeSlice<float> other(0.0f, 0.5f, ParameterRange { 0.0f, 2.0f }, "", "%.1f");
    EXPECT_TRUE(off == aus);
    EXPECT_TRUE(off != other);
    // Bounds, range and label match those of off; the closing flag alone makes them unequal.
    LabeledParameterRangeSlice<float> closing(0.0f, 0.5f, ParameterRange {}, "Off", true);
    EXPECT_TRUE(off != closing);
}
} // namespace
