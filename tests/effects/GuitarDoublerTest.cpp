/*
 * Checks a doubler that makes two voices from one input, first by reading its settings back
 * through getters and then by measuring its sound. A setting goes in with setParameterValue and is
 * put into effect by applyPendingParameters; the fixture's set helper does both, so getters show
 * the new value without any audio. The signal tests drive processMonoToStereo, where left carries
 * one half of a quadrature pair and right the other half, delayed. Expected delays are worked out
 * from milliseconds and the sample rate, rounded up.
 */
#include "effects/doubler/GuitarDoubler.h"
#include "ReverbTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Ferrox
{
namespace
{
// Only the announced block size: several tests pass far longer runs in one call, up to a second of
// audio, so the processor has to accept more than this.
constexpr int blockSize = 128;

struct GuitarDoublerFixture : ::testing::Test
{
    GuitarDoublerFixture() { doubler.setMaximumBlockSize(blockSize); }

    // A refused value makes ASSERT_TRUE leave this helper only; the calling test runs on with the
    // old setting and is marked failed.
    void set(int index, float value)
    {
        ASSERT_TRUE(doubler.setParameterValue(index, value));
        doubler.applyPendingParameters();
    }

    GuitarDoubler doubler { "Doubler", 44100.0f };
};

TEST_F(GuitarDoublerFixture, DefaultsGiveTheTwentyNineMillisecondDelayAndTheWobbleRange)
{
    auto& voice = doubler.getVoice();
    EXPECT_EQ(voice.getDelayLine().getDelaySamples(), 1279); // ceil(44.1 x 29)
    EXPECT_NEAR(voice.getSpread(), 0.55, 1e-6);
    EXPECT_NEAR(voice.getBalance(), 0.5, 1e-6);

    // Read point L - m (L - 1) with m in 0 .. 2 x 0.125: 46 down to 34.75 samples.
    auto& wobble = voice.getPitchModulator();
    const int length = wobble.getMaximumDelaySamples();
    EXPECT_EQ(length, 46);
    double nearest = 1e9, farthest = 0.0;
    auto oscillator = wobble.getOscillator(); // a copy: the voice's own stays untouched
    // One second at 2 Hz covers two whole cycles, so both turning points of the read distance are
    // met: 46 at m = 0 and 46 - 0.25 x 45 = 34.75 at m = 0.25.
    for (int i = 0; i < 44100; ++i)
    {
        const double d = length - oscillator.nextValue() * (length - 1);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_NEAR(farthest, 46.0, 1e-6);
    EXPECT_NEAR(nearest, 34.75, 1e-6);
    EXPECT_DOUBLE_EQ(oscillator.getFrequency(), 2.0);
}

TEST_F(GuitarDoublerFixture, TightnessAndStabilityAtTheirEnds)
{
    set(GuitarDoubler::tightnessParameter, 1.0f);
    // Tightness 1 is the short end of the delay range: 44.1 x 22 = 970.2, rounded up to 971
    // samples.
    EXPECT_EQ(doubler.getVoice().getDelayLine().getDelaySamples(), int(std::ceil(44.1 * 22.0)));
    set(GuitarDoubler::balanceParameter, 0.0f);
    EXPECT_NEAR(doubler.getVoice().getBalance(), 0.55, 1e-6);
    set(GuitarDoubler::stabilityParameter, 1.0f);
    auto& oscillator = doubler.getVoice().getPitchModulator().getOscillator();
    // Full stability must give exact zeros, not just small values: the read point then stays at
    // its farthest, which the quadrature test relies on for a constant delay.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(oscillator.nextValue(), 0.0);
}

TEST_F(GuitarDoublerFixture, QuadraturePairIsNinetyDegreesApartAtLowestSpread)
{
    // Spread 0.5, balance 0.5, flat shelves, no wobble: left = I, right = delayed Q. Equal energy and, with the
    // delay removed, no correlation between the two (quadrature).
    set(GuitarDoubler::spreadParameter, 0.0f);
    set(GuitarDoubler::stabilityParameter, 1.0f);
    const int n = 44100;
    std::vector<double> in(static_cast<size_t>(n)), left(in.size()), right(in.size());
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = std::sin(2.0 * std::numbers::pi * 500.0 * i / 44100.0);
    doubler.processMonoToStereo(in.data(), left.data(), right.data(), n);

    const int delay = 1279 + 45; // Q's delay and the wobble's fixed 46-sample read
    double el = 0.0, er = 0.0, cross = 0.0;
    // The first 10000 samples are left out so that the filled delay line and settled filters are
    // measured; the upper bound keeps i + delay inside the right buffer.
    for (int i = 10000; i < n - delay; ++i)
    {
        el += left[size_t(i)] * left[size_t(i)];
        er += right[size_t(i + delay)] * right[size_t(i + delay)];
        cross += left[size_t(i)] * right[size_t(i + delay)];
    }
    EXPECT_NEAR(er / el, 1.0, 0.02);
    // This ratio is the cosine of the angle between the channels, so 0.05 allows about 2.9
    // degrees. One sample at 500 Hz is 4.1 degrees, hence a delay wrong by a single sample already
    // fails.
    EXPECT_LT(std::abs(cross) / std::sqrt(el * er), 0.05);
}

TEST_F(GuitarDoublerFixture, MonoOutPassesTheInputThrough)
{
    const auto noise = test::makeNoise(blockSize);
    std::vector<double> out(blockSize);
    doubler.process(noise.data(), out.data(), blockSize);
    EXPECT_EQ(out, noise);
}

TEST_F(GuitarDoublerFixture, ResetClearsEveryStateEvenANaN)
{
    auto noise = test::makeNoise(4096);
    // One NaN is enough to stay in any recursive state it reaches, so a reset that skips such a
    // state shows up as NaN below, which never equals 0.0.
    noise[10] = std::nan("");
    std::vector<double> left(4096), right(4096);
    doubler.processMonoToStereo(noise.data(), left.data(), right.data(), 4096);
    doubler.reset();
    std::vector<double> silence(4096, 0.0);
    doubler.processMonoToStereo(silence.data(), left.data(), right.data(), 4096);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ(left[i], 0.0) << i;
        ASSERT_EQ(right[i], 0.0) << i;
    }
}

TEST_F(GuitarDoublerFixture, TightnessChangesNeverAllocateWhileProcessing)
{
    // The rate change comes before the counter starts, so memory reserved for the higher rate is
    // not counted.
    doubler.setSampleRate(96000.0f);
    const auto noise = test::makeNoise(blockSize);
    std::vector<double> left(blockSize), right(blockSize);
    test::AllocationCounter counter;
    for (int step = 0; step <= 20; ++step)
    {
        // The delay steps through 36, 29 and 22 ms and jumps back to 36, so it has to grow again
        // during the counted stretch as well as shrink.
        doubler.setParameterValue(GuitarDoubler::tightnessParameter, float(step % 3) / 2.0f);
        doubler.setParameterValue(GuitarDoubler::focusParameter, float(step % 5) / 4.0f);
        doubler.processMonoToStereo(noise.data(), left.data(), right.data(), blockSize);
    }
    EXPECT_EQ(counter.getNumAllocations(), 0);
    doubler.setParameterValue(GuitarDoubler::tightnessParameter, 0.0f);
    doubler.applyPendingParameters();
    EXPECT_EQ(doubler.getVoice().getDelayLine().getDelaySamples(), 3456); // 36 ms at 96 kHz
}

class GuitarDoublerRateTest : public ::testing::TestWithParam<float>
{
};

TEST_P(GuitarDoublerRateTest, StaysFiniteOnNoise)
{
    GuitarDoubler doubler("Doubler", GetParam());
    doubler.setMaximumBlockSize(blockSize);
    EXPECT_EQ(doubler.getVoice().getDelayLine().getDelaySamples(), int(std::ceil(GetParam() * 0.029)));
    const auto noise = test::makeNoise(int(GetParam()));
    std::vector<double> left(noise.size()), right(noise.size());
    doubler.processStereo(noise.data(), noise.data(), left.data(), right.data(), int(noise.size()));
    EXPECT_TRUE(test::allFinite(left));
    EXPECT_TRUE(test::allFinite(right));
    // Silence would pass the finite checks. Right is the delayed channel, so energy here also
    // shows that the delay line delivers.
    EXPECT_GT(test::energy(right, 0, int(right.size())), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, GuitarDoublerRateTest, ::testing::Values(44100.0f, 48000.0f, 96000.0f));
} // namespace
} // namespace Ferrox
