/*
 * Tests the conversion between a normalised position from 0 to 1 and a value in a parameter's own
 * units. The range kind and its two shape numbers bend the path between the ends. A table pins
 * single points of each curve, and further tests cover the way back, clamping, NaN, inclusive ends
 * and equality.
 */
#include "framework/ParameterRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Ferrox::ParameterRange;

// Leaves start and end at their defaults, which the table relies on being 0 and 1, so results show
// the bare curve.
ParameterRange unitRange(int kind, float b, float c = 0.0f)
{
    ParameterRange range;
    range.kind = kind;
    range.shape1 = b;
    range.shape2 = c;
    return range;
}

// b and c become the range's two shape numbers; x is the position and y the value expected for it.
struct ShapePoint
{
    const char* name;
    int kind;
    float b;
    float c;
    float x;
    float y;
};

class ParameterRangeShapeTest : public testing::TestWithParam<ShapePoint>
{
};

TEST_P(ParameterRangeShapeTest, MapsPositionToKnownValue)
{
    const auto& p = GetParam();
    EXPECT_NEAR(unitRange(p.kind, p.b, p.c).fromNormalised(p.x), p.y, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ParameterRangeShapeTest,
    testing::Values(ShapePoint { "LinearHalf", ParameterRange::Linear, 0, 0, 0.5f, 0.5f },
                    ShapePoint { "SlowStartHalf", ParameterRange::SlowStart, 9, 0, 0.5f, 0.1f },
                    ShapePoint { "FastStartHalf", ParameterRange::FastStart, 9, 0, 0.5f, 0.9f },
                    ShapePoint { "SteepCentreQuarter", ParameterRange::SteepCentre, 9, 0, 0.25f, 0.05f },
                    ShapePoint { "SteepCentreThreeQuarters", ParameterRange::SteepCentre, 9, 0, 0.75f, 0.95f },
                    ShapePoint { "SteepCentreMiddle", ParameterRange::SteepCentre, 9, 0, 0.5f, 0.5f },
                    ShapePoint { "FlatCentreQuarter", ParameterRange::FlatCentre, 9, 0, 0.25f, 0.45f },
                    ShapePoint { "FlatCentreThreeQuarters", ParameterRange::FlatCentre, 9, 0, 0.75f, 0.55f },
                    ShapePoint { "BreakpointBelowKnee", ParameterRange::Breakpoint, 0.5f, 0.1f, 0.25f, 0.05f },
                    ShapePoint { "BreakpointAboveKnee", ParameterRange::Breakpoint, 0.5f, 0.1f, 0.75f, 0.55f },
                    ShapePoint { "BreakpointKneeOfOneIsHalf", ParameterRange::Breakpoint, 1.0f, 0.1f, 0.5f, 0.1f },
                    ShapePoint { "BreakpointHeightZeroIsLinear", ParameterRange::Breakpoint, 0.5f, 0, 0.3f, 0.3f },
                    ShapePoint { "InverseBreakpointBelow", ParameterRange::InverseBreakpoint, 0.5f, 0.1f, 0.05f,
                                 0.25f },
                    ShapePoint { "SteppedStart", ParameterRange::Stepped, 4, 0, 0.0f, 0.125f },
                    ShapePoint { "SteppedInside", ParameterRange::Stepped, 4, 0, 0.3f, 0.375f },
                    ShapePoint { "SteppedEnd", ParameterRange::Stepped, 4, 0, 1.0f, 0.875f },
                    ShapePoint { "SteppedRoundsStepCount", ParameterRange::Stepped, 3.6f, 0, 1.0f, 0.875f },
                    ShapePoint { "SteppedWithoutStepsIsLinear", ParameterRange::Stepped, 0, 0, 0.3f, 0.3f },
                    ShapePoint { "CurveWithoutShapeIsLinear", ParameterRange::FastStart, 0, 0, 0.3f, 0.3f },
                    ShapePoint { "UnknownKindIsLinear", 42, 9, 0, 0.3f, 0.3f }),
    [](const testing::TestParamInfo<ShapePoint>& row) { return std::string(row.param.name); });

// Stepped is left out because many positions share one value, so the position cannot be recovered.
TEST(ParameterRangeTest, InverseKindsRoundTrip)
{
    const ParameterRange ranges[] = {
        { -92.0f, 0.0f, ParameterRange::SlowStart, 9.0f, 0.0f },
        { 20.0f, 20000.0f, ParameterRange::FastStart, 9.0f, 0.0f },
        { -12.0f, 12.0f, ParameterRange::SteepCentre, 9.0f, 0.0f },
        { -12.0f, 12.0f, ParameterRange::FlatCentre, 9.0f, 0.0f },
        { 0.0f, 10.0f, ParameterRange::Breakpoint, 0.5f, 0.1f },
        { 0.0f, 10.0f, ParameterRange::InverseBreakpoint, 0.5f, 0.1f },
    };
    // 0.0625 is exact in binary, so the loop reaches 1.0 itself and tests both ends.
    for (const auto& range : ranges)
        for (float x = 0.0f; x <= 1.0f; x += 0.0625f)
            EXPECT_NEAR(range.toNormalised(range.fromNormalised(x), true), x, 2e-5f)
                << "kind " << range.kind << " at " << x;
}

TEST(ParameterRangeTest, MapsIntoUnitsAndBack)
{
    const ParameterRange level { -92.0f, 0.0f };
    EXPECT_FLOAT_EQ(level.fromNormalised(0.5f), -46.0f);
    EXPECT_FLOAT_EQ(level.toNormalised(-46.0f, false), 0.5f);
    // Without clamping the result may leave 0 to 1: (-184 + 92) / 92 = -1.
    EXPECT_FLOAT_EQ(level.toNormalised(-184.0f, false), -1.0f);

    const auto breakpoint = unitRange(ParameterRange::Breakpoint, 0.5f, 0.1f);
    EXPECT_NEAR(breakpoint.toNormalised(breakpoint.fromNormalised(0.25f), true), 0.25f, 1e-6f);
}

TEST(ParameterRangeTest, ClampedConversionsStayInsideTheRange)
{
    const ParameterRange level { -92.0f, 0.0f };
    EXPECT_EQ(level.toNormalised(3.0f, true), 1.0f);
    EXPECT_EQ(level.toNormalised(-100.0f, true), 0.0f);
    EXPECT_EQ(level.fromNormalised(1.7f), 0.0f);
    EXPECT_EQ(level.fromNormalised(-0.5f), -92.0f);
    // A NaN position becomes the start of the range, but a NaN value stays NaN in the other
    // direction, even when clamped.
    EXPECT_EQ(level.fromNormalised(std::numeric_limits<float>::quiet_NaN()), -92.0f);
    EXPECT_TRUE(std::isnan(level.toNormalised(std::numeric_limits<float>::quiet_NaN(), true)));

    // Start equals end, so there is no width to divide by; the answer is 0 for a value outside as
    // well.
    const ParameterRange empty { 3.0f, 3.0f };
    EXPECT_EQ(empty.toNormalised(5.0f, false), 0.0f);
}

TEST(ParameterRangeTest, ContainsHonoursInclusiveEnds)
{
    ParameterRange range { 0.0f, 1.0f };
    EXPECT_TRUE(range.contains(0.0f));
    EXPECT_TRUE(range.contains(1.0f));
    range.startInclusive = false;
    range.endInclusive = false;
    EXPECT_FALSE(range.contains(0.0f));
    EXPECT_FALSE(range.contains(1.0f));
    EXPECT_TRUE(range.contains(0.5f));
    EXPECT_FALSE(range.contains(std::numeric_limits<float>::quiet_NaN()));
}

TEST(ParameterRangeTest, EqualityComparesEveryFieldAsNumbers)
{
    ParameterRange a { 0.0f, 1.0f, ParameterRange::FastStart, 9.0f };
    ParameterRange b = a;
    EXPECT_EQ(a, b);
    b.endInclusive = false;
    EXPECT_NE(a, b);
    // NaN is unequal to itself, so a range that holds one does not even equal itself.
    a.shape2 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(a, a);
}
} // namespace
