/*
 * Checks the laws that turn a knob position into a pot fraction. A table drives the general
 * function through its numbered laws, with the expected values written out as arithmetic. Single
 * tests then cover the fixed points, the degenerate knees and the single-precision forms that keep
 * their result inside limits.
 */
#include "models/tonestacks/PotentiometerTaper.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace Ferrox;

// The meaning of b and c depends on the type. In law 5 the knee lies at position b with value c;
// in law 6 it is the other way round, at position c with value b; in law 7 b counts the steps.
struct TaperRow
{
    std::string name;
    double x;
    int type;
    double b;
    double c;
    double expected;
};

std::vector<TaperRow> taperRows()
{
    // Worked values: law 1 at 0.5 gives 0.5 / (5.5 - 4.5 * 0.5) = 0.5 / 3.25, about 0.154. Law 3
    // applies that curve to each half, so 0.25 is doubled to 0.5 and the result halved, about
    // 0.077. Law 7 puts 0.3 * 4 = 1.2 into step 1, whose centre is 1.5 / 4.
    return {
        { "LinearPassesThrough", 0.3, 0, 5.5, 0.0, 0.3 },
        { "UnknownTypeIsLinear", 0.3, 9, 5.5, 0.0, 0.3 },
        { "AudioAtTheMiddle", 0.5, 1, 5.5, 0.0, 0.5 / 3.25 },
        { "ReverseAtTheMiddle", 0.5, 2, 5.5, 0.0, 0.5 * 5.5 / 3.25 },
        { "SCurveLowerHalf", 0.25, 3, 5.5, 0.0, 0.5 * (0.5 / 3.25) },
        { "SCurveUpperHalf", 0.75, 3, 5.5, 0.0, 0.5 * (1.0 + 0.5 * 5.5 / 3.25) },
        { "MirroredSCurveLowerHalf", 0.25, 4, 5.5, 0.0, 0.5 * (0.5 * 5.5 / 3.25) },
        { "MirroredSCurveUpperHalf", 0.75, 4, 5.5, 0.0, 0.5 * (1.0 + 0.5 / 3.25) },
        { "KneeBelow", 0.25, 5, 0.5, 0.2, 0.1 },
        { "KneeAbove", 0.75, 5, 0.5, 0.2, 0.2 + 1.6 * 0.25 },
        { "KneeInputAboveOneIsTheMiddle", 0.25, 5, 3.0, 0.2, 0.1 },
        { "TwoSegmentsBelow", 0.2, 6, 0.3, 0.4, 0.2 * 0.3 / 0.4 },
        { "TwoSegmentsAbove", 0.7, 6, 0.3, 0.4, (0.7 * (0.3 - 1.0) + 0.4 - 0.3) / (0.4 - 1.0) },
        { "TwoSegmentsDegenerate", 0.7, 6, 0.0, 0.4, 0.7 },
        { "StepsCentreOfStep", 0.3, 7, 4.0, 0.0, 1.5 / 4.0 },
        { "StepsTopStaysInTheLastStep", 1.0, 7, 4.0, 0.0, 3.5 / 4.0 },
    };
}

class PotentiometerTaperTest : public testing::TestWithParam<TaperRow>
{
};

TEST_P(PotentiometerTaperTest, MapsThePositionThroughItsLaw)
{
    const auto& row = GetParam();
    EXPECT_NEAR(potentiometerTaper(row.x, row.type, row.b, row.c), row.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Laws, PotentiometerTaperTest, testing::ValuesIn(taperRows()), rowName);

TEST(PotentiometerTaperTest, KneeLawIsIdentityAtDegenerateKnees)
{
    // A knee on an edge returns the position unchanged; a knee at position 0, for instance, would
    // leave the lower segment no width to divide by.
    for (double k : { 0.0, 1.0 })
    {
        EXPECT_EQ(linearTaperWithKnee(0.3, k, 0.2), 0.3);
        EXPECT_EQ(linearTaperWithKnee(0.3, 0.5, k), 0.3);
    }

    EXPECT_FLOAT_EQ(linearTaperWithKnee(0.5f, 0.5f, 0.2f), 0.2f);
    EXPECT_FLOAT_EQ(linearTaperWithKnee(1.0f, 0.5f, 0.2f), 1.0f);
}

TEST(PotentiometerTaperTest, StackLawsClampEveryFractionAwayFromTheEnds)
{
    EXPECT_NEAR(audioTaper(0.5f), 0.153846f, 1e-6f);
    EXPECT_NEAR(kneeTaper(0.5f, 0.1f), 0.1f, 1e-7f);
    EXPECT_NEAR(kneeTaper(0.75f, 0.1f), 0.55f, 1e-6f);

    // NaN must land on the lower limit. A plain clamp would let it through, because each
    // comparison with NaN is false.
    for (float end : { 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        EXPECT_EQ(audioTaper(end), 0.005f);
        EXPECT_EQ(kneeTaper(end, 0.3f), 0.005f);
        EXPECT_EQ(linearTaper(end), 0.005f);
    }

    for (float end : { 1.0f, 4.0f, std::numeric_limits<float>::infinity() })
    {
        EXPECT_EQ(audioTaper(end), 0.995f);
        EXPECT_EQ(kneeTaper(end, 0.3f), 0.995f);
        EXPECT_EQ(linearTaper(end), 0.995f);
    }
}

TEST(PotentiometerTaperTest, ClampedTaperLimitsTheResult)
{
    EXPECT_EQ(clampedPotentiometerTaper(0.0f, 1, 5.5f, 0.005f, 0.995f), 0.005f);
    EXPECT_EQ(clampedPotentiometerTaper(1.0f, 1, 5.5f, 0.005f, 0.995f), 0.995f);
    EXPECT_NEAR(clampedPotentiometerTaper(0.5f, 1, 5.5f, 0.005f, 0.995f), 0.153846f, 1e-6f);
    // The results match knees at the middle: 0.25 / 0.5 * 0.1 = 0.05 for law 5, and 0.25 / 0.5 *
    // 0.9 = 0.45 for law 6.
    EXPECT_NEAR(clampedPotentiometerTaper(0.25f, 5, 5.5f, 0.0f, 1.0f), 0.05f, 1e-7f);
    EXPECT_NEAR(clampedPotentiometerTaper(0.25f, 6, 5.5f, 0.0f, 1.0f), 0.45f, 1e-7f);
    // The limits apply to the linear law too: 0.25 lies under the lower limit and is raised to
    // 0.3.
    EXPECT_EQ(clampedPotentiometerTaper(0.25f, 0, 5.5f, 0.3f, 1.0f), 0.3f);
}

TEST(PotentiometerTaperTest, SCurveMeetsItsFixedPoints)
{
    EXPECT_EQ(sCurveTaper(0.0f, 6.0f), 0.0f);
    EXPECT_EQ(sCurveTaper(0.5f, 6.0f), 0.5f);
    EXPECT_FLOAT_EQ(sCurveTaper(1.0f, 6.0f), 1.0f);
    // About 0.0714, well under the straight line's 0.25, while 0, 0.5 and 1 stay in place.
    EXPECT_NEAR(sCurveTaper(0.25f, 6.0f), 0.5f * 0.5f / (6.0f - 2.5f), 1e-7f);
}

} // namespace
