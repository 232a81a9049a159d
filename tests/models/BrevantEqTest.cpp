/*
 * Drives the equaliser through numbered 0-to-1 parameters and checks what arrives in its bands,
 * its output level, its state and its audio. The gain checks share one helper, which clears the
 * filters, plays a sine and returns the settled output as a linear gain. The remaining tests cover
 * bypass, extreme settings, a change of sample rate and recovery from input that is not a number.
 */
#include "models/chains/BrevantEq.h"

#include "ModelSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace Ferrox;
using namespace Ferrox::test;

// The rate only shapes the sine, so it must match the rate the equaliser already runs at. The
// reset keeps an earlier tone out of the reading, and dividing by the input amplitude 0.5 makes an
// unchanged tone read 1.0.
double gainAt(BrevantEq& eq, double hz, float rate)
{
    eq.reset();
    auto x = sine(8192, hz, rate, 0.5);
    std::vector<double> y(x.size());
    eq.process(x.data(), y.data(), static_cast<int>(x.size()));
    return settledPeak(y) / 0.5;
}

TEST(BrevantEqTest, DefaultsPlaceTheBandsAtTheMappedValuesAndAreFlatInBetween)
{
    BrevantEq eq("Brevant Eq", 44100.0f);
    EXPECT_EQ(eq.getProcessingState(), AudioProcessor::Active);
    EXPECT_FLOAT_EQ(eq.getBand(BrevantEq::highPassBand).getFrequency(), 10.0f);
    EXPECT_FLOAT_EQ(eq.getBand(BrevantEq::peak1Band).getFrequency(), 2020.0f);
    EXPECT_FLOAT_EQ(eq.getBand(BrevantEq::peak1Band).getQ(), 2.55f);
    EXPECT_FLOAT_EQ(eq.getBand(BrevantEq::peak2Band).getFrequency(), 11500.0f);
    EXPECT_FLOAT_EQ(eq.getBand(BrevantEq::highShelfBand).getFrequency(), 22000.0f);
    EXPECT_FLOAT_EQ(eq.getBand(BrevantEq::lowPassBand).getFrequency(), 22000.0f);
    EXPECT_EQ(eq.getOutputLevel(), 1.0);

    for (double hz : { 100.0, 1000.0, 5000.0 })
        EXPECT_NEAR(gainAt(eq, hz, 44100.0f), 1.0, 0.02) << hz;
}

struct LevelRow
{
    float value;
    double factor;
};

TEST(BrevantEqTest, LevelSpansPlusMinusEighteenDecibels)
{
    for (const LevelRow row : { LevelRow { 0.0f, 0.12589254 }, LevelRow { 0.5f, 1.0 }, LevelRow { 1.0f, 7.9432823 } })
    {
        BrevantEq eq("Brevant Eq", 44100.0f);
        eq.setParameterValue(13, row.value);
        std::vector<double> x(64, 0.0), y(64);
        x[0] = 1.0;
        eq.process(x.data(), y.data(), 64);
        EXPECT_NEAR(eq.getOutputLevel(), row.factor, 1e-6) << row.value;
    }
}

TEST(BrevantEqTest, PeakGainReachesItsBandAtOnce)
{
    BrevantEq eq("Brevant Eq", 48000.0f);
    // Undoes a linear 40 to 4000 Hz mapping: 960 / 3960 is about 0.242. The default 0.5 gives the
    // 2020 Hz expected above.
    eq.setParameterValue(4, (1000.0f - 40.0f) / 3960.0f); // peak 1 at 1000 Hz
    eq.setParameterValue(5, 1.0f);                        // +18 dB
    EXPECT_NEAR(20.0 * std::log10(gainAt(eq, 1000.0, 48000.0f)), 18.0, 0.3);

    eq.setParameterValue(5, 0.0f);
    EXPECT_NEAR(20.0 * std::log10(gainAt(eq, 1000.0, 48000.0f)), -18.0, 0.3);
}

TEST(BrevantEqTest, StatusSwitchesTheProcessingStateAndABypassedEqPassesItsInput)
{
    BrevantEq eq("Brevant Eq", 44100.0f);
    // With +18 dB set first, the exact comparison below also shows that bypass skips the output
    // level.
    eq.setParameterValue(13, 1.0f);
    eq.setParameterValue(0, 0.2f);
    EXPECT_EQ(eq.getProcessingState(), AudioProcessor::Bypassed);

    auto x = sine(256, 440.0, 44100.0, 0.3);
    std::vector<double> y(x.size());
    eq.process(x.data(), y.data(), 256);
    EXPECT_EQ(y, x);

    // The switch turns on at 0.5 already; 0.2 above counted as off.
    eq.setParameterValue(0, 0.5f);
    EXPECT_EQ(eq.getProcessingState(), AudioProcessor::Active);
}

TEST(BrevantEqTest, TopPeakFrequencyAtLowRateStaysFinite)
{
    BrevantEq eq("Brevant Eq", 44100.0f);
    eq.setParameterValue(7, 1.0f);
    eq.setParameterValue(8, 1.0f);
    auto x = sine(4096, 15000.0, 44100.0, 1.0);
    std::vector<double> y(x.size());
    eq.process(x.data(), y.data(), 4096);
    EXPECT_TRUE(allFinite(y));
}

TEST(BrevantEqTest, RateChangeRedesignsEveryBand)
{
    BrevantEq eq("Brevant Eq", 44100.0f);
    eq.setSampleRate(96000.0f);
    for (int b = 0; b < BrevantEq::numBands; ++b)
        EXPECT_EQ(eq.getBand(b).getSampleRate(), 96000.0f);
    EXPECT_NEAR(gainAt(eq, 1000.0, 96000.0f), 1.0, 0.01);
}

TEST(BrevantEqTest, ProcessingAllocatesNothingAndResetClearsANaN)
{
    BrevantEq eq("Brevant Eq", 48000.0f);
    eq.setMaximumBlockSize(128);
    std::vector<double> x(128, std::numeric_limits<double>::quiet_NaN()), y(128);
    eq.setParameterValue(5, 0.8f);
    {
        AllocationCounter counter;
        eq.process(x.data(), y.data(), 128);
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    eq.reset();
    // Silence shows what the filters still hold: a NaN left in their state would come out again,
    // and the output would not be zero.
    std::fill(x.begin(), x.end(), 0.0);
    eq.process(x.data(), y.data(), 128);
    EXPECT_TRUE(allZero(y));
}

} // namespace
