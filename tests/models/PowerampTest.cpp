/*
 * Tests the power amplifier with its five tube sets, the variant that has only the filter network
 * and a level, and the network filter itself. Control laws are read through getters, while signal
 * tests process blocks in place and judge them by their peak. The sag compressor is also run
 * alone, to compare its settled gain with the knee formula.
 */
#include "models/amps/DefaultPoweramp.h"
#include "models/amps/DefaultPowerampFilterOnly.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Ferrox;

namespace
{
// Largest magnitude in the block. A NaN or infinity anywhere makes the result infinite, and no
// later sample can lower it, so every upper-bound check fails on it; std::max alone could drop a
// NaN.
double peak(const std::vector<double>& block)
{
    double worst = 0.0;
    for (const double v : block)
        worst = std::isfinite(v) ? std::max(worst, std::abs(v)) : INFINITY;
    return worst;
}

TEST(DefaultPowerampTest, ControlLaws)
{
    DefaultPoweramp amp(44100.0f);
    EXPECT_EQ(amp.getBias(), -45.0);
    // The three positions lie on a straight line, -60 + 30 * position, so the middle gives the
    // default -45.
    amp.setParameter(2, 0.0f);
    EXPECT_EQ(amp.getBias(), -60.0);
    amp.setParameter(2, 1.0f);
    EXPECT_EQ(amp.getBias(), -30.0);
    amp.setParameter(2, 0.5f);
    EXPECT_EQ(amp.getBias(), -45.0);

    amp.setParameter(3, 0.0f);
    EXPECT_EQ(amp.getSagRatio(), 1.0);
    EXPECT_DOUBLE_EQ(amp.getSagTimeMs(), 44.0);
    amp.setParameter(3, 1.0f);
    EXPECT_DOUBLE_EQ(amp.getSagRatio(), 0.8);
    EXPECT_DOUBLE_EQ(amp.getSagTimeMs(), 66.0);
    // An empty block is enough to carry the new sag settings into the compressor, which is read
    // after this call. With no samples the null pointers are acceptable.
    amp.process(nullptr, nullptr, 0);
    EXPECT_DOUBLE_EQ(amp.getSagCompressor().getRatio(), 0.8);
    EXPECT_DOUBLE_EQ(amp.getSagCompressor().getAttackMs(), 66.0);
    EXPECT_DOUBLE_EQ(amp.getSagCompressor().getReleaseMs(), 66.0);
    EXPECT_EQ(amp.getSagCompressor().getKneeStartDb(), -32.0);
    EXPECT_EQ(amp.getSagCompressor().getKneeEndDb(), 32.0);

    // The level is 0 dB at the middle and 18 dB up or down at the ends, a factor of about 7.9.
    amp.setParameter(4, 0.5f);
    EXPECT_EQ(amp.getOutputLevel(), 1.0);
    amp.setParameter(4, 0.0f);
    EXPECT_NEAR(20.0 * std::log10(amp.getOutputLevel()), -18.0, 1e-5);
    amp.setParameter(4, 1.0f);
    EXPECT_NEAR(20.0 * std::log10(amp.getOutputLevel()), 18.0, 1e-5);

    const double level = amp.getOutputLevel();
    // Indices just outside the controls, 5 and -1, must leave the level alone.
    amp.setParameter(5, 0.2f);
    amp.setParameter(-1, 0.2f);
    EXPECT_EQ(amp.getOutputLevel(), level);
}

TEST(DefaultPowerampTest, TubeSetOutsideTheFiveKeepsTheCurrentOne)
{
    DefaultPoweramp amp(44100.0f);
    EXPECT_EQ(amp.getTubeType(), 1);
    amp.setTubeType(7);
    amp.setTubeType(-1);
    // The first index past the valid 0 to 4, where an off-by-one in the range check would show.
    amp.setTubeType(5);
    EXPECT_EQ(amp.getTubeType(), 1);
    amp.setTubeType(2);
    EXPECT_EQ(amp.getTubeType(), 2);
}

TEST(DefaultPowerampTest, SilenceStaysSilentForEveryTubeSet)
{
    for (int tube = 0; tube < 5; ++tube)
    {
        DefaultPoweramp amp(176400.0f);
        amp.setTubeType(tube);
        // A tenth of a second at 176400 Hz.
        std::vector<double> block(17640, 0.0);
        if (tube == 4)
        {
            // The EL84 rests at another grid than its stored rest value: let the step decay first.
            for (int settle = 0; settle < 3; ++settle)
            {
                // Processing in place leaves the output in the block, so it must be filled with
                // zeros again before it can serve as silence.
                std::fill(block.begin(), block.end(), 0.0);
                amp.process(block.data(), block.data(), 17640);
            }
            std::fill(block.begin(), block.end(), 0.0);
            amp.process(block.data(), block.data(), 17640);
            EXPECT_LT(peak(block), 1e-3);
            continue;
        }
        amp.process(block.data(), block.data(), 17640);
        EXPECT_LT(peak(block), 1e-9) << tube;
    }
}

TEST(DefaultPowerampTest, ResetReturnsEveryTubeToItsRestValue)
{
    const double rest[] { 9.89697807500579, 13.273595305252456, 18.130224153023335, 11.200962328844923,
                          0.01419058948147267 };
    DefaultPoweramp amp(48000.0f);
    std::vector<double> block(4800);
    for (int tube = 0; tube < 5; ++tube)
    {
        amp.setTubeType(tube);
        // Each tube set plays a loud tone, so each holds state of its own when reset is called.
        // The reset must reach all five and not just the one selected last.
        for (int i = 0; i < 4800; ++i)
            block[static_cast<std::size_t>(i)] = 3.0 * std::sin(i * 0.05);
        amp.process(block.data(), block.data(), 4800);
    }
    amp.reset();
    for (int tube = 0; tube < 5; ++tube)
    {
        // The cast to a reference throws std::bad_cast if a tube set is of another class, so the
        // test can't read the wrong state.
        auto& stages = dynamic_cast<CurvePushPullStages&>(amp.getPowerStage().getStages(tube));
        EXPECT_EQ(stages.getPreviousDifference(), rest[tube]);
        EXPECT_EQ(stages.getCouplingState(), 0.0);
    }
}

TEST(DefaultPowerampTest, LoudInputStaysFiniteAndBoundedForEveryTubeAndRate)
{
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (int tube = 0; tube < 5; ++tube)
        {
            DefaultPoweramp amp(rate);
            amp.setTubeType(tube);
            amp.setParameter(3, 1.0f);
            amp.setParameter(4, 1.0f);
            // Half a second of a 110 Hz tone, 55 cycles, with sag and output level at full. The
            // bound is wide and is there to catch a runaway, not to fix a level.
            std::vector<double> block(static_cast<std::size_t>(rate / 2));
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = 40.0 * std::sin(2.0 * 3.14159265 * 110.0 * static_cast<double>(i) / rate);
            amp.process(block.data(), block.data(), static_cast<int>(block.size()));
            EXPECT_LT(peak(block), 5000.0) << rate << " " << tube;
        }
}

TEST(DefaultPowerampTest, SagAtZeroLeavesTheGainAtOne)
{
    DefaultPoweramp amp(48000.0f);
    std::vector<double> block(4800);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = 5.0 * std::sin(static_cast<double>(i) * 0.03);
    // No knob is touched, so the default sag must leave the gain at exactly 1 even under a loud
    // tone.
    amp.process(block.data(), block.data(), 4800);
    EXPECT_EQ(amp.getSagCompressor().getGain(), 1.0);
}

TEST(DefaultPowerampTest, ProcessesWithoutAllocating)
{
    DefaultPoweramp amp(48000.0f);
    std::vector<double> block(512, 0.1);
    // Created after the amplifier and the block, whose construction allocates. Control changes, a
    // tube switch, processing and reset all fall within the count.
    test::AllocationCounter counter;
    amp.setParameter(0, 0.2f);
    amp.setParameter(3, 0.7f);
    amp.setTubeType(3);
    amp.process(block.data(), block.data(), 512);
    amp.reset();
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

TEST(DefaultPowerampTest, SagKneeAtFullSag)
{
    // Ratio 0.8: the knee reaches -6.4 dB at +32 dB, above it the gain falls by 0.2 dB per dB.
    const auto settledGainDb = [](double levelDb)
    {
        SoftKneeCompressor<double> sag(0.8, 0.0, 64.0, 44.0, 44.0, 48000.0f);
        const double x = std::pow(10.0, levelDb / 20.0);
        double gain = 1.0;
        // Two seconds at 48000 Hz, about 45 times the 44 ms attack, so the gain has settled when
        // it is read.
        for (int i = 0; i < 96000; ++i)
            (void)sag.processSample(x, gain);
        return 20.0 * std::log10(gain);
    };
    EXPECT_NEAR(settledGainDb(32.0), -6.4, 1e-3);
    EXPECT_NEAR(settledGainDb(42.0), -8.4, 1e-3);
    EXPECT_NEAR(settledGainDb(-40.0), 0.0, 1e-9);
    EXPECT_NEAR(settledGainDb(0.0), -0.2 * 32.0 * 32.0 / 128.0, 1e-3);
}

TEST(DefaultPowerampFilterOnlyTest, LevelAndNetworkOnly)
{
    DefaultPowerampFilterOnly amp(48000.0f);
    // The level is control 2 here, not 4 as in the full amplifier; controls 3 and 4 must leave it
    // alone.
    amp.setParameter(2, 0.5f);
    EXPECT_EQ(amp.getOutputLevel(), 1.0);
    amp.setParameter(3, 0.0f);
    amp.setParameter(4, 0.0f);
    EXPECT_EQ(amp.getOutputLevel(), 1.0);
    amp.setParameter(2, 0.0f);
    EXPECT_NEAR(20.0 * std::log10(amp.getOutputLevel()), -18.0, 1e-5);

    amp.setParameter(1, 0.9f);
    EXPECT_FLOAT_EQ(amp.getNetwork().getTarget(1), 0.9f);
    std::vector<double> block(512, 0.0);
    amp.process(block.data(), block.data(), 512);
    EXPECT_EQ(peak(block), 0.0);
}

TEST(DefaultPowerFilterTest, KnobsOutsideTheirRangeDesignTheEndPositions)
{
    DefaultPowerFilter over(0.0, 48000.0f);
    DefaultPowerFilter end(0.0, 48000.0f);
    // Both controls are set before the coefficients are read. 3.0 must act as 1.0 and -1.0 as 0.0,
    // to the last bit.
    over.setParameter(0, 3.0f, false);
    over.setParameter(1, -1.0f, true);
    end.setParameter(0, 1.0f, false);
    end.setParameter(1, 0.0f, true);
    EXPECT_EQ(over.digitalNumerator(), end.digitalNumerator());
    EXPECT_EQ(over.digitalDenominator(), end.digitalDenominator());
}
} // namespace
