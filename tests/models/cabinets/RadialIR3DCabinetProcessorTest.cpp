/*
 * Checks how a cabinet position becomes a blend of stored impulse responses. A position gives a
 * radius, an angle and a depth; each of them is mapped to a pair of neighbouring grid entries with
 * a fraction, and the eight corner weights follow from the three fractions. The table tests the
 * axes alone, the fixture places the built-in set at telling positions, and the last tests cover
 * rate conversion and handlers that give no blend. A position is set before a response is built,
 * and a handler that cannot be blended leaves an empty response and a unit impulse in playback.
 */
#include "models/cabinets/RadialIR3DCabinetProcessor.h"
#include "models/cabinets/BuiltInMicrophoneSet.h"
#include "models/cabinets/RadialAxis.h"

#include "CabinetSignals.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace Ferrox;

// One axis case: angular picks the wrapping axis, count is the number of grid entries and value is
// the normalized position along them. The other three fields are the expected result.
struct AxisRow
{
    const char* name;
    bool angular;
    int count;
    float value;
    int low;
    int high;
    float fraction;
};

class RadialAxisTest : public testing::TestWithParam<AxisRow>
{
};

TEST_P(RadialAxisTest, PicksTheCellAroundTheValue)
{
    const auto& row = GetParam();
    const auto axis =
        row.angular ? RadialAxis::angular(row.count, row.value) : RadialAxis::interpolated(row.count, row.value);
    EXPECT_EQ(axis.low, row.low);
    EXPECT_EQ(axis.high, row.high);
    // The fraction is a float difference, so it gets a tolerance: 0.99f x 8 is not exactly 7.92.
    // The indices must match exactly.
    EXPECT_NEAR(axis.fraction, row.fraction, 1.0e-5f);
}

// An interpolated axis spreads its value over count - 1 intervals: 0.5 with 4 entries is 1.5, so
// entries 1 and 2 at fraction 0.5. At 1.0 the low entry stops at count - 2 and the fraction
// becomes 1, which keeps the high entry inside the grid. An angular axis has count intervals
// because it closes on itself: 0.99 x 8 = 7.92 lies between entry 7 and entry 0. With a single
// angle both indices are 0, so its fraction has no effect on the blend.
INSTANTIATE_TEST_SUITE_P(Rows, RadialAxisTest,
                         testing::Values(AxisRow { "Start", false, 4, 0.0f, 0, 1, 0.0f },
                                         AxisRow { "Middle", false, 4, 0.5f, 1, 2, 0.5f },
                                         AxisRow { "End", false, 4, 1.0f, 2, 3, 1.0f },
                                         AxisRow { "TwoEntriesAtOne", false, 2, 1.0f, 0, 1, 1.0f },
                                         AxisRow { "AboveOneIsClamped", false, 3, 7.0f, 1, 2, 1.0f },
                                         AxisRow { "NaNIsZero", false, 3, NAN, 0, 1, 0.0f },
                                         AxisRow { "SingleEntryIsInert", false, 1, 0.7f, 0, 0, 0.0f },
                                         AxisRow { "AngleStart", true, 8, 0.0f, 0, 1, 0.0f },
                                         AxisRow { "AngleJustBelowATurnWraps", true, 8, 0.99f, 7, 0, 0.92f },
                                         AxisRow { "SingleAngle", true, 1, 0.25f, 0, 0, 0.25f }),
                         rowName);

//==============================================================================
struct BuiltInSet : testing::Test
{
    RadialIR3DCabinetProcessor radial { BuiltInMicrophoneSet::makeHandler(), 44100.0f };

    float weightSum() const
    {
        // A sum of 1 means that the blend neither raises nor lowers the level, wherever the
        // position lies.
        const auto& w = radial.getWeights();
        return std::accumulate(w.begin(), w.end(), 0.0f);
    }
};

TEST_F(BuiltInSet, TheCentreBlendsTheInnerRingWithNoShareOfTheNext)
{
    radial.setPosition(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(radial.getRadius(), 0.0f);
    EXPECT_EQ(radial.getRadiusAxis().low, 0);
    EXPECT_EQ(radial.getRadiusAxis().high, 1);
    const auto& w = radial.getWeights();
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bit 0 of a corner's number selects the high radius entry. At radius 0 the radius
        // fraction is 0, so the odd corners must weigh exactly nothing.
        if ((corner & 1) != 0)
        {
            EXPECT_EQ(w[size_t(corner)], 0.0f) << corner;
        }
    }
    EXPECT_FLOAT_EQ(weightSum(), 1.0f);

    // The centre is one response for all angles.
    const auto& handler = *radial.getHandler();
    for (int a = 1; a < 8; ++a)
        EXPECT_EQ(handler.getResponse(0, a, 1), handler.getResponse(0, 0, 1));
}

TEST_F(BuiltInSet, ACornerIsClampedToTheOuterRing)
{
    // The point (1, 1) lies at distance 1.414, which is clamped to 1. Its direction of 45 degrees
    // is 0.125 of a turn. With four rings the outermost is entry 3, reached as the high entry at
    // fraction 1.
    radial.setPosition(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(radial.getRadius(), 1.0f);
    EXPECT_EQ(radial.getRadiusAxis().low, 2);
    EXPECT_EQ(radial.getRadiusAxis().high, 3);
    EXPECT_FLOAT_EQ(radial.getRadiusAxis().fraction, 1.0f);
    EXPECT_NEAR(radial.getAngle(), 0.125f, 1.0e-6f);
    EXPECT_FLOAT_EQ(weightSum(), 1.0f);
}

TEST_F(BuiltInSet, AnAngleJustBelowAFullTurnBlendsTheLastColumnWithTheFirst)
{
    // The small negative y gives about -0.00027 of a turn, which wraps to 0.99973. Times 8 columns
    // that is 7.998: column 7 blended almost wholly into column 0.
    radial.setPosition(0.6f, -0.001f, 0.0f);
    EXPECT_GT(radial.getAngle(), 0.999f);
    EXPECT_EQ(radial.getAngleAxis().low, 7);
    EXPECT_EQ(radial.getAngleAxis().high, 0);
    EXPECT_GT(radial.getAngleAxis().fraction, 0.99f);
    EXPECT_FLOAT_EQ(weightSum(), 1.0f);
}

TEST_F(BuiltInSet, DepthOneTakesTheLastLayerOnly)
{
    radial.setPosition(0.3f, 0.2f, 1.0f);
    EXPECT_EQ(radial.getDepthAxis().low, 0);
    EXPECT_EQ(radial.getDepthAxis().high, 1);
    const auto& w = radial.getWeights();
    // Bit 2 of the corner number selects the deeper layer, so corners 0 to 3 belong to the upper
    // one.
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(w[size_t(corner)], 0.0f) << corner;
}

TEST_F(BuiltInSet, ExactCellsGiveTheirOwnResponse)
{
    // Radius 2/3 on the positive X axis at depth 1 is cell (2, 0, 1), IR 2 + 0 + 2 + 1.
    radial.setPosition(2.0f / 3.0f, 0.0f, 1.0f);
    const auto& ir = radial.buildImpulseResponse();
    // The size must hold before the loop, which reads as many samples from the stored set as the
    // built response has.
    ASSERT_EQ(ir.size(), 2048u);
    // The responses lie one after the other, 2048 samples each, so number 5 starts at sample
    // 10240.
    const float* expected = BuiltInMicrophoneSet::getResponses() + 5 * 2048;
    for (size_t i = 0; i < ir.size(); ++i)
        ASSERT_NEAR(ir[i], expected[i], 1.0e-5f) << i;
}

TEST(RadialIR3DCabinetProcessorTest, At48kHzTheBuiltInSetPlays2230SamplesAtTheSameLevel)
{
    RadialIR3DCabinetProcessor at44 { BuiltInMicrophoneSet::makeHandler(), 44100.0f };
    RadialIR3DCabinetProcessor at48 { BuiltInMicrophoneSet::makeHandler(), 44100.0f };
    // Starts at 44100 Hz and changes afterwards, so the test covers a rate change and not just
    // construction at another rate.
    at48.setSampleRate(48000.0f);
    for (auto* radial : { &at44, &at48 })
        radial->setPosition(0.2f, 0.3f, 0.5f);

    const auto reference = at44.buildImpulseResponse();
    const auto converted = at48.buildImpulseResponse();
    // 2048 x 48000 / 44100 is 2229.25, cut to 2229 before the 1 is added.
    ASSERT_EQ(converted.size(), 2230u); // trunc(2048 x 48000 / 44100) + 1
    // Compares both responses at the same frequency in Hz, each at its own rate. Interpolated
    // samples without a rate correction would sum to about 48000 / 44100 = 1.088 times the level,
    // well outside the tolerance of 0.01.
    for (double hz : { 200.0, 1000.0, 3000.0 })
        EXPECT_NEAR(test::responseAt(converted, 48000.0f, hz) / test::responseAt(reference, 44100.0f, hz), 1.0, 0.01)
            << hz;
}

TEST(RadialIR3DCabinetProcessorTest, ConvertsToRatesFarAboveTheSetsOwn)
{
    // 22050 Hz to 192 kHz is more than eight times the set's rate: the conversion is sized for it.
    static const std::vector<float> decay = []
    {
        std::vector<float> ir(64);
        // Starts at 0, peaks at n = 8 with about 0.37 and has fallen to about 0.003 at the last
        // sample, so neither end has a hard step.
        for (size_t n = 0; n < ir.size(); ++n)
            ir[n] = float(double(n) / 8.0 * std::exp(-double(n) / 8.0)); // a smooth onset, band-limited
        return ir;
    }();
    // Two radii, one angle, two depths. All four cells get the same response, so the blend equals
    // it at any position and only the conversion is measured.
    auto handler = std::make_shared<RadialIR3DCabinetProcessor::IRHandler>(2, 1, 2, 64, 22050.0f);
    for (int r = 0; r < 2; ++r)
        for (int z = 0; z < 2; ++z)
            handler->setResponse(decay.data(), r, 0, z);

    RadialIR3DCabinetProcessor radial(handler, 192000.0f);
    radial.setPosition(0.5f, 0.5f, 0.5f);
    const auto& ir = radial.buildImpulseResponse();
    EXPECT_EQ(ir.size(), 558u); // trunc(64 x 192000 / 22050) + 1
    EXPECT_NEAR(test::responseAt(ir, 192000.0f, 500.0) / test::responseAt(decay, 22050.0f, 500.0), 1.0, 0.01);
}

TEST(RadialIR3DCabinetProcessorTest, HandlersThatCannotBeBlendedPlayAUnitImpulse)
{
    using Handler = RadialIR3DCabinetProcessor::IRHandler;
    static const std::vector<float> ones(16, 1.0f);

    auto singleRadius = std::make_shared<Handler>(1, 2, 2, 16, 44100.0f);
    auto missingEntry = std::make_shared<Handler>(2, 2, 2, 16, 44100.0f);
    auto emptyGrid = std::make_shared<Handler>(0, 0, 0, 16, 44100.0f);
    // This grid would have 20,000,000,000 cells, more than a 32-bit int can count.
    auto hugeGrid = std::make_shared<Handler>(100000, 100000, 2, 16, 44100.0f);
    for (int a = 0; a < 2; ++a)
        for (int z = 0; z < 2; ++z)
        {
            singleRadius->setResponse(ones.data(), 0, a, z);
            missingEntry->setResponse(ones.data(), 0, a, z);
        }
    missingEntry->setResponse(ones.data(), 1, 0, 0); // (1, 1, *) and (1, 0, 1) stay empty
    missingEntry->setResponse(ones.data(), 5, 0, 0); // outside the grid: ignored

    for (const auto& handler :
         std::vector<std::shared_ptr<Handler>> { singleRadius, missingEntry, emptyGrid, hugeGrid, nullptr })
    {
        RadialIR3DCabinetProcessor radial(handler, 44100.0f);
        radial.setMaximumBlockSize(64);
        radial.setXY(0.4f, -0.3f);
        EXPECT_TRUE(radial.buildImpulseResponse().empty());

        // As a fresh cabinet, which holds a unit impulse.
        IRCabinetProcessor<float, 1> unit(44100.0f);
        unit.setMaximumBlockSize(64);
        std::vector<float> x(64, 0.0f), y(64), expected(64);
        x[0] = 1.0f;
        // The stored responses are all ones, so a stray share of them would show as a run of equal
        // samples instead of the single impulse.
        radial.process(x.data(), y.data(), 64);
        unit.process(x.data(), expected.data(), 64);
        EXPECT_EQ(y, expected);
    }
}

} // namespace
