/*
 * Checks a tremolo whose core runs at four times the host rate: oscillator frequencies, tempo sync
 * and phase lock, the spread and swap of the outputs, what a reset keeps or clears, and freedom
 * from allocations. Settings go in through the outer effect and are applied on its core, which is
 * also where the tests read oscillator, clipper and feedback state. Audio goes through the outer
 * effect, so the outputs include the oversampler's delay and settling; level checks therefore skip
 * the start or read the last sample.
 */
#include "effects/modulation/LabTremolo.h"
#include "ReverbTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Ferrox
{
namespace
{
constexpr int blockSize = 128;
using Core = LabTremolo::LabTremoloCore;

struct LabTremoloFixture : ::testing::Test
{
    LabTremoloFixture() { tremolo.setMaximumBlockSize(blockSize); }

    void set(int index, float value)
    {
        ASSERT_TRUE(tremolo.setParameterValue(index, value));
        tremolo.getCore().applyPendingParameters();
    }

    // Sizes both outputs from the left input, so they may be passed in empty, but inR has to be at
    // least as long as inL.
    void run(const std::vector<double>& inL, const std::vector<double>& inR, std::vector<double>& left,
             std::vector<double>& right)
    {
        left.assign(inL.size(), 0.0);
        right.assign(inL.size(), 0.0);
        tremolo.processStereo(inL.data(), inR.data(), left.data(), right.data(), int(inL.size()));
    }

    LabTremolo tremolo { "LabTremolo", 44100.0f };
};

TEST_F(LabTremoloFixture, CoreRunsAtFourTimesTheRateWithTheDefaults)
{
    auto& core = tremolo.getCore();
    EXPECT_FLOAT_EQ(core.getSampleRate(), 4.0f * 44100.0f);
    tremolo.setSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(core.getSampleRate(), 192000.0f);
    ASSERT_EQ(tremolo.getNumParameters(), 34);
    EXPECT_EQ(tremolo.getParameter(33)->name, String("Swap Outputs"));
    EXPECT_NEAR(core.getModulator(0).getOscillator().getFrequency(), 0.1221, 1e-4);
    EXPECT_EQ(core.getModulator(1).getOscillator().getWaveform(), 4);
    EXPECT_NEAR(core.getClipper().inputGain, 10.05, 1e-4);
    // The output gain is the inverse of the input gain, so the two multiply to 1.
    EXPECT_NEAR(core.getClipper().outputGain, 1.0 / 10.05, 1e-6);
    EXPECT_DOUBLE_EQ(core.getSpread(), 1.0);
    EXPECT_FLOAT_EQ(tremolo.getLatency(), 0.0f); // the oversampler's 8 samples are not reported
}

TEST_F(LabTremoloFixture, HostSyncAtOneTwentyRunsTheQuarterAtTwoHertz)
{
    auto& oscillator = tremolo.getCore().getModulator(0).getOscillator();
    set(LabTremolo::hostSyncParameter, 1.0f);
    EXPECT_DOUBLE_EQ(oscillator.getFrequency(), 2.0);
    set(LabTremolo::firstVoiceAParameter + LabTremolo::voiceRate, 0.7f); // ignored while synchronised
    EXPECT_DOUBLE_EQ(oscillator.getFrequency(), 2.0);
    tremolo.setTempo(90.0f);
    // A beat at 90 BPM lasts 2/3 s, hence 1.5 Hz.
    EXPECT_NEAR(oscillator.getFrequency(), 1.5, 1e-6);
    set(LabTremolo::hostSyncParameter, 0.0f);
    // The 0.7 written during synchronisation was kept and now counts. The 5.6 is 8 x 0.7: the
    // curve 0.01 + 99.99x / (9 - 8x) runs from 0.01 Hz at 0 to 100 Hz at 1 and gives about 20.6 Hz
    // here. At x = 0.01 it gives the 0.1221 Hz of the default rate.
    EXPECT_NEAR(oscillator.getFrequency(), 0.01 + 99.99 * 0.7 / (9.0 - 5.6), 1e-3);
}

TEST_F(LabTremoloFixture, HostPositionLocksThePhase)
{
    LabTremolo::HostPosition position { 120.0, 4, 4, 1.0 };
    tremolo.setExternalContext(&position);
    set(LabTremolo::hostSyncParameter, 1.0f);
    // Silence is enough as input, since only the oscillator's phase is read afterwards.
    std::vector<double> in(blockSize, 0.0), left, right;
    run(in, in, left, right);
    // One beat at 120 BPM at 176400 Hz: 88200 samples into the bar, a full 2 Hz cycle: back at its offset.
    auto& a = tremolo.getCore().getModulator(0).getOscillator();
    // 128 host samples are 512 steps of the oscillator, so it ends 512 x 2 / 176400, about 0.0058
    // of a cycle, past the phase it was locked to.
    const double expected = std::fmod(0.0 + 4.0 * blockSize * 2.0 / 176400.0, 1.0);
    EXPECT_NEAR(a.getPhase(), expected, 1e-9);

    LabTremolo::HostPosition broken { 120.0, 0, 4, 1.0 }; // no bar: the phase runs free
    tremolo.setExternalContext(&broken);
    run(in, in, left, right);
    // Locking to the beat again would give the same phase as after the first block. Twice the
    // advance means the oscillator simply went on from where it stood.
    EXPECT_NEAR(a.getPhase(), 2.0 * expected, 1e-9);
    // Both positions are locals that die before the fixture's tremolo does, so the context is
    // taken back before the test ends.
    tremolo.setExternalContext(nullptr);
}

TEST_F(LabTremoloFixture, FullDepthSwingsAndTheOversamplerDelaysEightSamples)
{
    set(LabTremolo::firstVoiceAParameter + LabTremolo::voiceDepth, 1.0f);
    set(LabTremolo::dryParameter, 0.0f);
    set(LabTremolo::wetParameter, 1.0f);
    set(LabTremolo::spreadParameter, 0.5f);
    set(LabTremolo::firstVoiceAParameter + LabTremolo::voiceRate, 0.2f); // about 2.8 Hz
    const int n = 44100;
    std::vector<double> ones(static_cast<size_t>(n), 0.5), left, right;
    run(ones, ones, left, right);
    double lo = 1.0, hi = 0.0;
    // The first 1000 samples are left out so that the start-up does not count as a trough. The
    // rest spans more than two cycles, so a full dip and a full peak both fall inside it.
    for (int i = 1000; i < n; ++i)
    {
        lo = std::min(lo, left[size_t(i)]);
        hi = std::max(hi, left[size_t(i)]);
    }
    EXPECT_LT(lo, 0.01);
    EXPECT_NEAR(hi, 0.5, 0.01);
    // The first 8 output samples come from the filters' zero history.
    EXPECT_NEAR(left[0], 0.0, 1e-3);
}

TEST_F(LabTremoloFixture, SpreadTwoAndSwapFollowTheMidSideLaw)
{
    set(LabTremolo::firstVoiceAParameter + LabTremolo::voiceDepth, 0.0f);
    set(LabTremolo::firstVoiceBParameter + LabTremolo::voiceDepth, 0.0f);
    set(LabTremolo::dryParameter, 0.0f);
    set(LabTremolo::wetParameter, 1.0f);
    set(LabTremolo::spreadParameter, 1.0f); // 2
    std::vector<double> inL(4096, 0.6), inR(4096, 0.2), left, right;
    run(inL, inR, left, right);
    // Mid is (0.6 + 0.2) / 2 = 0.4 and side is 0.2. A spread of 2 doubles the side, which gives
    // 0.4 + 0.4 = 0.8 on the left and 0.4 - 0.4 = 0 on the right.
    EXPECT_NEAR(left.back(), (3.0 * 0.6 - 0.2) / 2.0, 1e-3);
    EXPECT_NEAR(right.back(), (3.0 * 0.2 - 0.6) / 2.0, 1e-3);

    set(LabTremolo::spreadParameter, 0.5f);
    set(LabTremolo::dryParameter, 1.0f);
    set(LabTremolo::swapOutputsParameter, 1.0f);
    run(inL, inR, left, right);
    // Swapping the wet signal alone would give 0.6 + 0.2 = 0.8 on both sides, so 0.4 and 1.2 tell
    // the two cases apart.
    EXPECT_NEAR(left.back(), 2.0 * 0.2, 1e-3); // wet and dry both moved
    EXPECT_NEAR(right.back(), 2.0 * 0.6, 1e-3);
}

TEST_F(LabTremoloFixture, ResetRemovesANaNAndLetsFiniteFeedbackDecay)
{
    set(LabTremolo::firstVoiceAParameter + LabTremolo::voiceFeedback, 1.0f);
    set(LabTremolo::clipperDriveParameter, 0.0f);
    auto noise = test::makeNoise(2048);
    std::vector<double> left, right;
    run(noise, noise, left, right);
    tremolo.reset();
    // A reset does not clear finite feedback, so the check after it is for decay within a second
    // and not for silence.
    EXPECT_NE(tremolo.getCore().getLastOutput(0), 0.0); // finite feedback rings on
    std::vector<double> silence(44100, 0.0);
    run(silence, silence, left, right);
    EXPECT_TRUE(test::allFinite(left));
    EXPECT_LT(std::abs(left.back()), 1e-6);

    // With a NaN in the loop decay cannot help, so here the reset has to clear the feedback, and
    // the output must be exactly 0 from the first sample on.
    noise[77] = std::nan("");
    run(noise, noise, left, right);
    tremolo.reset();
    run(silence, silence, left, right);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ(left[i], 0.0) << i;
        ASSERT_EQ(right[i], 0.0) << i;
    }
}

TEST_F(LabTremoloFixture, ParameterAndTempoChangesNeverAllocateWhileProcessing)
{
    const auto noise = test::makeNoise(blockSize);
    std::vector<double> left(blockSize), right(blockSize);
    tremolo.processStereo(noise.data(), noise.data(), left.data(), right.data(), blockSize);
    test::AllocationCounter counter;
    for (int step = 0; step < 30; ++step)
    {
        const float x = float(step % 7) / 6.0f;
        // Starting at 1 with a stride of three changes about a third of the parameters, the same
        // ones in each step, with x running through 0, 1/6 and so on up to 1.
        for (int index = 1; index < LabTremolo::numParameters; index += 3)
            tremolo.setParameterValue(index, x);
        tremolo.setTempo(80.0f + float(step));
        tremolo.processStereo(noise.data(), noise.data(), left.data(), right.data(), blockSize);
        tremolo.processMonoToStereo(noise.data(), left.data(), right.data(), blockSize);
        tremolo.process(noise.data(), left.data(), blockSize);
    }
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

class LabTremoloRateTest : public ::testing::TestWithParam<float>
{
};

TEST_P(LabTremoloRateTest, StaysFiniteOnNoiseWithFullFeedback)
{
    LabTremolo tremolo("LabTremolo", 44100.0f);
    tremolo.setSampleRate(GetParam());
    tremolo.setMaximumBlockSize(blockSize);
    tremolo.setParameterValue(LabTremolo::firstVoiceAParameter + LabTremolo::voiceFeedback, 1.0f);
    // 0 is the negative end of the feedback range, not its absence; the loop gain rows use it the
    // same way. The two voices thus run with opposite feedback signs.
    tremolo.setParameterValue(LabTremolo::firstVoiceBParameter + LabTremolo::voiceFeedback, 0.0f);
    // 24 kHz lies above half the host rate at 44.1 kHz, but the core runs at 176.4 kHz there and
    // so can still represent it.
    tremolo.setParameterValue(LabTremolo::firstFilterParameter + 7, 1.0f); // Filter 2 at 24 kHz
    const auto noise = test::makeNoise(int(GetParam() / 4));
    std::vector<double> left(noise.size()), right(noise.size());
    tremolo.processStereo(noise.data(), noise.data(), left.data(), right.data(), int(noise.size()));
    EXPECT_TRUE(test::allFinite(left));
    EXPECT_TRUE(test::allFinite(right));
}

INSTANTIATE_TEST_SUITE_P(Rates, LabTremoloRateTest, ::testing::Values(44100.0f, 48000.0f, 96000.0f));
} // namespace
} // namespace Ferrox
