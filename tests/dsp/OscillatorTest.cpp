/*
 * Checks Oscillator and its subclass LFO against hand-worked sequences, the library sine and a
 * second instance of the same class. A call to nextValue() returns the value for the current phase
 * and then advances the phase by frequency / sample rate, so getPhase() has to be read first when
 * the phase behind a value is wanted. Several tests run 1 Hz at 8 Hz, whose phases are exact
 * binary fractions and so allow comparison without a tolerance. The last test ties the block and
 * skip calls to the sample-by-sample path.
 */
#include "dsp/delay/Oscillator.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using Ferrox::LFO;
using Ferrox::Oscillator;

namespace
{
using Osc = Oscillator<double>;

// Advances the caller's oscillator by count samples, so some tests call it and drop the result
// just to move the phase.
std::vector<double> firstValues(Osc& oscillator, int count)
{
    std::vector<double> values;

    for (int i = 0; i < count; ++i)
        values.push_back(oscillator.nextValue());

    return values;
}

struct WaveRow
{
    const char* name;
    int waveform;
    bool lfo;
    std::vector<double> expected; // one cycle at 1 Hz and 8 Hz
};

class OscillatorWaveforms : public testing::TestWithParam<WaveRow>
{
};

TEST_P(OscillatorWaveforms, ProduceTheirSequence)
{
    const auto& row = GetParam();
    // Both branches convert to a pointer to the base class, so one test body serves plain and LFO
    // rows.
    std::unique_ptr<Osc> oscillator = row.lfo ? std::make_unique<LFO<double>>(row.waveform, 1.0, 8.0f)
                                              : std::make_unique<Osc>(row.waveform, 1.0, 8.0f);
    // Sixteen values are two cycles; i % 8 holds the second cycle to the same row, which exposes
    // an error at the wrap.
    const auto values = firstValues(*oscillator, 16);

    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_NEAR(values[i], row.expected[i % 8], 1e-12) << i;
}

// The sine of 45 degrees, about 0.7071: with eight samples per cycle the odd samples of the sine
// rows land on plus or minus this value.
const double h = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(
    Waveforms, OscillatorWaveforms,
    testing::Values(WaveRow { "Sine", Osc::sine, false, { 0, h, 1, h, 0, -h, -1, -h } },
                    WaveRow { "SineLfoStartsAtItsMinimum", Osc::sine, true, { -1, -h, 0, h, 1, h, 0, -h } },
                    WaveRow { "Square", Osc::square, false, { 1, 1, 1, 1, -1, -1, -1, -1 } },
                    WaveRow { "RisingSaw", Osc::risingSaw, false, { -1, -0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75 } },
                    WaveRow { "FallingSaw", Osc::fallingSaw, false, { 1, 0.75, 0.5, 0.25, 0, -0.25, -0.5, -0.75 } },
                    WaveRow { "Triangle", Osc::triangle, false, { -1, -0.5, 0, 0.5, 1, 0.5, 0, -0.5 } },
                    WaveRow { "TriangleLfoIsUnshifted", Osc::triangle, true, { -1, -0.5, 0, 0.5, 1, 0.5, 0, -0.5 } },
                    WaveRow { "UnknownIsSilent", 9, false, { 0, 0, 0, 0, 0, 0, 0, 0 } }),
    rowName);

TEST(OscillatorTest, SineStaysWithinAFewUlpOfTheLibrarySineOverTheWholeCycle)
{
    // An increment that is no simple fraction visits phases all over 0 .. 1, near the folds at 1/4 and 3/4
    // and at the top of the cycle included.
    Osc sine(Osc::sine, 997.0, 44100.0f);
    // 997 and 44100 share no factor, so the ideal phase repeats only after 44100 samples; 100000
    // samples run through about 2261 cycles.
    for (int i = 0; i < 100000; ++i)
    {
        const double phase = sine.getPhase();
        ASSERT_NEAR(sine.nextValue(), std::sin(2.0 * std::numbers::pi * phase), 2e-15) << phase;
    }
}

TEST(OscillatorTest, SineAtAQuarterOfTheRateVisitsItsFourPeaks)
{
    Osc sine(Osc::sine, 1.0, 4.0f);
    const auto values = firstValues(sine, 4);
    EXPECT_NEAR(values[0], 0.0, 1e-15);
    EXPECT_NEAR(values[1], 1.0, 1e-15);
    EXPECT_NEAR(values[2], 0.0, 1e-15);
    EXPECT_NEAR(values[3], -1.0, 1e-15);
    EXPECT_EQ(sine.getPhase(), 0.0); // 4 x 0.25 wraps to exactly 0
}

TEST(OscillatorTest, NoiseFollowsItsGeneratorAndRestartsWithThePhase)
{
    Osc noise(Osc::noise, 1.0, 44100.0f);
    // A local model of the generator: the state starts at 1 and each multiplication wraps modulo
    // 2^32, as unsigned arithmetic does.
    std::uint32_t state = 1;
    std::vector<double> expected;

    for (int i = 0; i < 5; ++i)
    {
        state *= 663608941u;
        // The shift keeps the top 23 bits as a float mantissa and the OR sets the exponent for 2
        // .. 4. Subtracting 3 gives -1 up to 1 - 2^-22, so 1 itself is out of reach, hence
        // ASSERT_LT further down.
        expected.push_back(std::bit_cast<float>((state >> 9) | 0x40000000u) - 3.0);
    }

    // Pins the first output to the state after one multiplication, not to the seed.
    EXPECT_EQ(expected[0], std::bit_cast<float>((663608941u >> 9) | 0x40000000u) - 3.0);
    EXPECT_EQ(firstValues(noise, 5), expected);

    noise.resetPhase();
    EXPECT_EQ(firstValues(noise, 5), expected);

    for (int i = 0; i < 10000; ++i)
    {
        const double v = noise.nextValue();
        ASSERT_GE(v, -1.0);
        ASSERT_LT(v, 1.0);
    }
}

TEST(OscillatorTest, UnipolarSineLfoStartsAtZeroAndStaysInRange)
{
    // Amplitude and offset of 0.5 map -1 .. 1 to 0 .. 1: the LFO sine starts at -1, and 0.5 x -1 +
    // 0.5 = 0.
    LFO<double> lfo(Osc::sine, 3.0, 44100.0f, 0.5, 0.5);
    EXPECT_NEAR(lfo.nextValue(), 0.0, 1e-15);

    // One second holds three cycles. The bounds have no tolerance, so a rounding error past 0 or 1
    // fails too.
    for (int i = 0; i < 44100; ++i)
    {
        const double v = lfo.nextValue();
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
}

TEST(OscillatorTest, NegativePhaseOffsetsStartInsideTheCycle)
{
    Osc square(Osc::square, 1.0, 8.0f, 1.0, 0.0, -0.25); // starts three quarters through
    EXPECT_EQ(square.getPhase(), 0.75);
    EXPECT_EQ(square.nextValue(), -1.0);

    // The offset keeps only its signed fraction, -0.5, and the phase becomes -0.5 + 1 = 0.5, where
    // the triangle peaks.
    Osc triangle(Osc::triangle, 1.0, 8.0f, 1.0, 0.0, -1.5);
    EXPECT_EQ(triangle.getPhaseOffset(), -0.5);
    EXPECT_EQ(triangle.nextValue(), 1.0);
}

TEST(OscillatorTest, PhaseOffsetChangesMoveTheRunningPhase)
{
    Osc saw(Osc::risingSaw, 1.0, 8.0f, 1.0, 0.0, 0.25);
    EXPECT_EQ(saw.getPhase(), 0.25);
    saw.nextValue(); // phase 0.375

    saw.setPhaseOffset(0.5); // +0.25
    EXPECT_EQ(saw.getPhase(), 0.625);

    saw.setPhaseOffset(2.875); // fraction 0.875: +0.375, wraps
    EXPECT_EQ(saw.getPhase(), 0.0);
    EXPECT_EQ(saw.getPhaseOffset(), 0.875);

    // A restart goes to the stored offset, not to 0.
    saw.resetPhase();
    EXPECT_EQ(saw.getPhase(), 0.875);
}

TEST(OscillatorTest, PhaseFromPositionFollowsTheHostPosition)
{
    LFO<double> lfo(Osc::sine, 2.0, 48000.0f);
    // 0.25 + 0.75 = 1 has to wrap: a phase left just below 1 would fail the comparison with 0.
    lfo.setPhaseFromPosition(6000.0); // a quarter of a 24000-sample period, plus the LFO's 0.75
    EXPECT_NEAR(lfo.getPhase(), 0.0, 1e-12);

    Osc square(Osc::square, 2.0, 48000.0f, 1.0, 0.0, 0.1);
    // 1000.5 periods: the whole ones drop out and 0.5 + 0.1 = 0.6 remains.
    square.setPhaseFromPosition(24000.0 * 1000 + 12000.0);
    EXPECT_NEAR(square.getPhase(), 0.6, 1e-9);
}

TEST(OscillatorTest, RateAndFrequencyChangesKeepThePhase)
{
    Osc sine(Osc::sine, 100.0, 44100.0f);
    EXPECT_EQ(sine.getPeriod(), 441);
    // Moves the phase off its start, so that a rate change which restarted the cycle would be
    // noticed.
    firstValues(sine, 10);
    const double phase = sine.getPhase();

    sine.setSampleRate(88200.0f);
    EXPECT_EQ(sine.getPhase(), phase);
    EXPECT_EQ(sine.getPeriod(), 882);
    EXPECT_DOUBLE_EQ(sine.getIncrement(), 100.0 / 88200.0);

    sine.setFrequency(0.0); // no whole period, a constant output
    EXPECT_EQ(sine.getPeriod(), 0);
    const double v = sine.nextValue();
    EXPECT_EQ(sine.nextValue(), v);
}

TEST(OscillatorTest, AmplitudeAndOffsetScaleTheOutput)
{
    Osc square(Osc::square, 1.0, 8.0f, 0.25, 2.0);
    EXPECT_EQ(square.nextValue(), 2.25);
    // Uses up the rest of the high half; the fifth sample is at phase 0.5 and gives 0.25 x -1 + 2
    // = 1.75.
    firstValues(square, 3);
    EXPECT_EQ(square.nextValue(), 1.75);
}

TEST(OscillatorTest, BlocksAndSkipsFollowTheSampleBySampleSequenceExactly)
{
    // Odd block lengths and an increment that is no simple fraction cross the wraps at every offset; the
    // noise waveform checks that skipping steps its generator too.
    for (int waveform = 0; waveform <= Osc::numWaveforms; ++waveform)
    {
        LFO<double> bySample(waveform, 997.0, 44100.0f, 0.5, 0.5, 0.3);
        LFO<double> byBlock(waveform, 997.0, 44100.0f, 0.5, 0.5, 0.3);
        std::vector<double> block(37);

        for (int round = 0; round < 200; ++round)
        {
            // 7 and 37 share no factor, so the lengths run through 1 .. 37 in a scattered order
            // (round 5 gives 36, round 6 gives 6) and fit the block. The 40 skipping rounds also
            // meet each length.
            const int n = 1 + (round * 7) % 37;
            if (round % 5 == 4)
            {
                byBlock.skipValues(n);
                firstValues(bySample, n);
                ASSERT_EQ(byBlock.getPhase(), bySample.getPhase()) << waveform << " " << round;
                continue;
            }
            byBlock.nextValues(block.data(), n);
            // Comparing bit patterns is stricter than ==, which would accept -0.0 for 0.0.
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(block[std::size_t(i)]),
                          std::bit_cast<std::uint64_t>(bySample.nextValue()))
                    << waveform << " " << round << " " << i;
        }
    }
}
} // namespace
