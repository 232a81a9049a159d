/*
 * Pins the delay's derived numbers and its behaviour on audio: delay lengths in samples, tail
 * length, ducking gain, window exponent, stereo routing, silence after a reset and freedom from
 * allocations. The fixture holds one delay at 44.1 kHz, and its setter writes a normalised value
 * and applies it at once, so a test can read derived values without running audio. Where tests
 * call the delay's own setter instead, the values are left for processing to pick up. The
 * parameterised test builds its own delay and repeats one heavy setting at three sample rates.
 */
#include "effects/delay/LabDelay.h"
#include "ReverbTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Ferrox
{
namespace
{
constexpr int blockSize = 128;

// GoogleTest builds a new fixture for each test, so no setting, tempo or line content carries over
// from one test to the next. The delay is a member with an initialiser and so exists before the
// constructor body sets its block size.
struct LabDelayFixture : ::testing::Test
{
    LabDelayFixture() { delay.setMaximumBlockSize(blockSize); }

    // Takes the normalised value, not milliseconds or decibels: 0 for the delay time means 5 ms,
    // the lower bound given to the constructor. The ASSERT leaves only this helper, so a refused
    // value skips the apply and fails the test, but the calling test still runs on with the old
    // setting.
    void set(int index, float value)
    {
        ASSERT_TRUE(delay.setParameterValue(index, value));
        delay.applyPendingParameters();
    }

    int delaySamples(int side) { return delay.getLine(side).getDelaySamples(); }

    // The two times bound the delay in milliseconds. Halfway lies 1002.5 ms, which at 44.1 samples
    // per millisecond is 44210.25, rounded up to the 44211 samples that several tests build on.
    LabDelay delay { "Lab Delay", 5.0, 2000.0, 44100.0f };
};

TEST_F(LabDelayFixture, BuildsUnsynchronisedAtTheDefaultTimesWithSyncAsDefault)
{
    ASSERT_EQ(delay.getNumParameters(), 42);
    EXPECT_EQ(delay.getParameter(41)->name, String("Stereo Delay Time Deviation"));
    // The declared default and the value after construction differ: sync is on as a default but
    // off in a new delay.
    EXPECT_FLOAT_EQ(delay.getParameterDefaultValue(LabDelay::bpmSyncParameter), 1.0f);
    EXPECT_FLOAT_EQ(delay.getParameterValue(LabDelay::bpmSyncParameter), 0.0f);
    EXPECT_EQ(delaySamples(0), 44211); // ceilf(1002.5 x 44.1)
    EXPECT_EQ(delaySamples(1), 44211);
    EXPECT_EQ(delay.getReverseLine(0).getDelaySamples(), 44211);
    EXPECT_EQ(delay.getMaximumPitchExcursion(), 177);
    EXPECT_NEAR(delay.getClipper(0).inputGain, 10.05, 1e-4);
}

TEST_F(LabDelayFixture, StereoDeviationShortensTheLeftAndLengthensTheRightLine)
{
    set(LabDelay::deviationParameter, 1.0f); // 15 ms: k = 662
    // 15 ms is 661.5 samples, rounded up to 662, and each side moves by the full amount: 44211 -
    // 662 = 43549 and 44211 + 662 = 44873. The reverse line of a side has to follow the same
    // length.
    EXPECT_EQ(delaySamples(0), 43549);
    EXPECT_EQ(delaySamples(1), 44873);
    EXPECT_EQ(delay.getReverseLine(1).getDelaySamples(), 44873);
    set(LabDelay::delayTimeParameter, 0.0f); // 221 - 662: at least one sample
    // 5 ms is 220.5 samples, rounded up to 221, so the left side would come to -441 and is held at
    // 1 instead.
    EXPECT_EQ(delaySamples(0), 1);
}

TEST_F(LabDelayFixture, SynchronisedQuarterAtOneTwentyIsHalfASecond)
{
    set(LabDelay::bpmSyncParameter, 1.0f);
    // A beat lasts 60000 / 120 = 500 ms, and 500 x 44.1 = 22050 samples.
    EXPECT_EQ(delaySamples(0), 22050);
    EXPECT_EQ(delaySamples(1), 22050);
    set(LabDelay::delayTimeParameter, 0.1f); // ignored while synchronised
    EXPECT_EQ(delaySamples(0), 22050);
    set(LabDelay::delayTempoParameter, 1.0f); // three whole notes: 6000 ms, held without growing
    EXPECT_EQ(delaySamples(0), 264600);
    // The tempo acts at once, with no call to apply pending parameters. Twelve beats of 1 s would
    // need 529200 samples, so the left side has to stay below its ring's length, while the right
    // side, still on its quarter, goes to 44100.
    delay.setTempo(60.0f); // would be 12 s: limited to the reserved ring
    EXPECT_LT(delaySamples(0), delay.getLine(0).getLength());
    EXPECT_EQ(delaySamples(1), 44100);
    set(LabDelay::bpmSyncParameter, 0.0f);
    // The 0.1 written during synchronisation was stored although it had no effect, and it takes
    // over once sync is off.
    EXPECT_EQ(delaySamples(0), delay.getTimeDelaySamples(0.1f));
}

TEST_F(LabDelayFixture, TailIsFourDelaysPerRepeatUpToTwoMinutes)
{
    set(LabDelay::wetLevelParameter, 0.0f);
    // One repeat comes to 4 x 1002.5 ms, about 4010 ms.
    EXPECT_NEAR(delay.getTailMs(), 4.0 * 44211.0 / 44.1, 1e-6);
    set(LabDelay::wetLevelParameter, 1.0f);
    set(LabDelay::feedbackParameter, 1.0f); // 0.99 per repeat: over a thousand repeats
    // At 0.99 a repeat it takes some 1375 repeats to fall to a millionth, far beyond what fits
    // into 120000 ms, so this checks the cap.
    EXPECT_DOUBLE_EQ(delay.getTailMs(), 120000.0);
    set(LabDelay::feedbackParameter, 0.0f);
    set(LabDelay::crossLeftToRightParameter, 0.5f); // the largest of the three counts
    // Counts repeats until the level is down to a millionth: 0.5 scaled by 0.99 gives 0.495 a
    // repeat, 20 multiplications get there, and n ends at 21. That makes about 84211 ms, still
    // under the cap, so here the count itself is checked.
    int n = 1;
    for (double level = 1.0; level > 0.000001; level *= 0.495)
        ++n;
    EXPECT_NEAR(delay.getTailMs(), std::min(120000.0, n * 44211.0 / 44.1 * 4.0), 1e-6);
}

TEST_F(LabDelayFixture, FullDuckingOfAMinusTwentyDecibelSidechainIsAboutTwentyFiveDecibels)
{
    set(LabDelay::duckingFactorParameter, 1.0f);
    auto& ducker = delay.getDucker();
    double gain = 1.0;
    // Ten seconds of a steady sidechain let the gain settle before it is read. Each call reports
    // through the gain argument, and the returned sample is dropped.
    for (int i = 0; i < 44100 * 10; ++i)
        (void)ducker.processSampleSidechain(0.1, 1.0, gain);
    EXPECT_NEAR(20.0 * std::log10(gain), -60.0 * (1.0 - 1.0 / 1.75), 0.05); // -25.7 dB

    set(LabDelay::duckingFactorParameter, 0.0f);
    // The same ducker goes on from its ducked state and gets a louder sidechain, yet at factor 0
    // the gain must be exactly 1 and not merely close to it.
    for (int i = 0; i < 44100 * 10; ++i)
        (void)ducker.processSampleSidechain(0.9, 1.0, gain);
    EXPECT_DOUBLE_EQ(gain, 1.0);
}

TEST_F(LabDelayFixture, ReverseFadingExponentIsEvenAndMoveAwayFromZero)
{
    set(LabDelay::reverseFadingParameter, 3.7f / 32.0f);
    // 3.7 is cut to 3, which is odd and so moves up to 4.
    EXPECT_EQ(delay.getReverseLine(0).getWindowExponent(), 4);
    set(LabDelay::reverseFadingParameter, 0.9f / 32.0f);
    // 0.9 is cut to 0, which is even already. Rounding it to 1 first would end at 2.
    EXPECT_EQ(delay.getReverseLine(1).getWindowExponent(), 0);
    set(LabDelay::reverseModeParameter, 1.0f);
    // Addresses are compared, so the active line must be the reverse line object itself and not an
    // equal copy.
    EXPECT_EQ(&delay.getActiveLine(0), &delay.getReverseLine(0));
}

TEST_F(LabDelayFixture, MonoPingPongLeavesTheRightLineSilentWithoutCrossFeedback)
{
    set(LabDelay::delayTimeParameter, 0.0f);
    set(LabDelay::delayTimeRightParameter, 0.0f);
    set(LabDelay::pingPongParameter, 1.0f);
    set(LabDelay::dryLevelParameter, 0.0f);
    set(LabDelay::spreadParameter, 1.0f);
    set(LabDelay::pitchDepthParameter, 0.0f);
    set(LabDelay::flutterDepthParameter, 0.0f);
    // The shortest delay is 221 samples, so 4096 samples hold some 18 repeats and the left side
    // has ample time to sound.
    const auto noise = test::makeNoise(4096);
    std::vector<double> left(noise.size()), right(noise.size());
    delay.processMonoToStereo(noise.data(), left.data(), right.data(), int(noise.size()));
    EXPECT_GT(test::energy(left, 0, 4096), 1.0);
    // Exact zero is possible because the dry level is 0 and the cross feedback is still off, so no
    // path leads the input to the right output.
    EXPECT_EQ(test::energy(right, 0, 4096), 0.0);

    set(LabDelay::crossLeftToRightParameter, 0.8f);
    // No reset comes between the two passes, so the left line still holds the first one when cross
    // feedback starts to fill the right line.
    delay.processMonoToStereo(noise.data(), left.data(), right.data(), int(noise.size()));
    EXPECT_GT(test::energy(right, 0, 4096), 0.1);
}

TEST_F(LabDelayFixture, SpreadZeroMakesTheWetSignalMono)
{
    set(LabDelay::spreadParameter, 0.0f);
    set(LabDelay::dryLevelParameter, 0.0f);
    set(LabDelay::delayTimeParameter, 0.0f);
    set(LabDelay::delayTimeRightParameter, 0.01f);
    const auto noise = test::makeNoise(4096);
    std::vector<double> left(noise.size()), right(noise.size());
    delay.processStereo(noise.data(), noise.data(), left.data(), right.data(), int(noise.size()));
    // The two sides run at different delay times, so their wet signals differ before the spread is
    // applied. Exact equality means both outputs carry the same value, not just similar ones.
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], right[i]) << i;
}

TEST_F(LabDelayFixture, ResetLeavesExactSilenceEvenAfterANaN)
{
    set(LabDelay::delayTimeParameter, 0.0f);
    set(LabDelay::feedbackParameter, 0.9f);
    auto noise = test::makeNoise(4096);
    // A single NaN in a feedback loop would keep coming round, since sums and products with it are
    // NaN again.
    noise[50] = std::nan("");
    std::vector<double> left(noise.size()), right(noise.size());
    delay.processStereo(noise.data(), noise.data(), left.data(), right.data(), int(noise.size()));
    delay.reset();
    std::vector<double> silence(8192, 0.0);
    // The outputs start at 1 so that a sample the delay does not write shows up as a failure.
    left.assign(silence.size(), 1.0);
    right.assign(silence.size(), 1.0);
    delay.processStereo(silence.data(), silence.data(), left.data(), right.data(), int(silence.size()));
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ(left[i], 0.0) << i;
        ASSERT_EQ(right[i], 0.0) << i;
    }
}

TEST_F(LabDelayFixture, DelayTempoAndModeChangesNeverAllocateWhileProcessing)
{
    delay.setSampleRate(96000.0f);
    const auto noise = test::makeNoise(blockSize);
    std::vector<double> left(blockSize), right(blockSize);
    // One block runs before the counter starts, so work put off until the first block after the
    // rate change is not counted.
    delay.processStereo(noise.data(), noise.data(), left.data(), right.data(), blockSize);
    test::AllocationCounter counter;
    for (int step = 0; step < 60; ++step)
    {
        const float x = float(step % 5) / 4.0f;
        delay.setParameterValue(LabDelay::delayTimeParameter, x);
        delay.setParameterValue(LabDelay::delayTimeRightParameter, 1.0f - x);
        delay.setParameterValue(LabDelay::deviationParameter, x);
        delay.setParameterValue(LabDelay::delayTempoParameter, x);
        // Sync flips each step and reverse mode every second step, so four steps cover all four
        // pairings, while the tempo climbs from 40 to 217 BPM over the 60 steps.
        delay.setParameterValue(LabDelay::bpmSyncParameter, float(step % 2));
        delay.setParameterValue(LabDelay::reverseModeParameter, float((step / 2) % 2));
        delay.setParameterValue(LabDelay::flutterHoldParameter, x);
        delay.setTempo(40.0f + float(step * 3));
        delay.processStereo(noise.data(), noise.data(), left.data(), right.data(), blockSize);
        delay.processMonoToStereo(noise.data(), left.data(), right.data(), blockSize);
        delay.process(noise.data(), left.data(), blockSize);
    }
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

class LabDelayRateTest : public ::testing::TestWithParam<float>
{
};

TEST_P(LabDelayRateTest, StaysFiniteOnNoiseWithEverythingModulated)
{
    LabDelay delay("Lab Delay", 5.0, 2000.0, 44100.0f);
    delay.setSampleRate(GetParam());
    delay.setMaximumBlockSize(blockSize);
    delay.setParameterValue(LabDelay::delayTimeParameter, 0.01f);
    delay.setParameterValue(LabDelay::feedbackParameter, 1.0f);
    delay.setParameterValue(LabDelay::crossLeftToRightParameter, 1.0f);
    delay.setParameterValue(LabDelay::crossRightToLeftParameter, 1.0f);
    delay.setParameterValue(LabDelay::pitchDepthParameter, 1.0f);
    delay.setParameterValue(LabDelay::flutterDepthParameter, 1.0f);
    delay.setParameterValue(LabDelay::peak1GainParameter, 1.0f);
    const auto noise = test::makeNoise(int(GetParam()));
    std::vector<double> left(noise.size()), right(noise.size());
    delay.processStereo(noise.data(), noise.data(), left.data(), right.data(), int(noise.size()));
    EXPECT_TRUE(test::allFinite(left));
    EXPECT_TRUE(test::allFinite(right));
    delay.setParameterValue(LabDelay::reverseModeParameter, 1.0f);
    // Reverse mode starts without a reset, so it takes over while the delay is still full of the
    // first pass's feedback.
    delay.processStereo(noise.data(), noise.data(), left.data(), right.data(), int(noise.size()));
    EXPECT_TRUE(test::allFinite(left));
}

INSTANTIATE_TEST_SUITE_P(Rates, LabDelayRateTest, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

/** A reset after a reset, after playing and after taking over another delay's lines leaves exact silence, the
    reverse lines' too. */
TEST_F(LabDelayFixture, EveryResetLeavesSilenceAfterPlayingResettingOrCopying)
{
    set(LabDelay::reverseModeParameter, 1.0f);
    const auto play = [](LabDelay& d, std::uint32_t seed)
    {
        auto l = test::makeNoise(8820, 0.5, seed), r = test::makeNoise(8820, 0.5, seed + 1u);
        // Runs in place, with the same buffers as input and output. The last block is short: 8820
        // is 68 blocks of 128 plus 116.
        for (int at = 0; at < 8820; at += blockSize)
            d.processStereo(l.data() + at, r.data() + at, l.data() + at, r.data() + at, std::min(blockSize, 8820 - at));
    };
    const auto silenceAfterReset = [this]
    {
        delay.reset();
        // The 8820 samples played and these 44100 come to 52920, more than the default delay of
        // 44211, so noise left in a line has time to come back out.
        std::vector<double> l(44100, 0.0), r(44100, 0.0);
        for (int at = 0; at < 44100; at += blockSize)
            delay.processStereo(l.data() + at, r.data() + at, l.data() + at, r.data() + at,
                                std::min(blockSize, 44100 - at));
        double energy = 0.0;
        for (size_t i = 0; i < l.size(); ++i)
            energy += l[i] * l[i] + r[i] * r[i];
        return energy;
    };

    play(delay, 1u);
    EXPECT_EQ(silenceAfterReset(), 0.0);
    EXPECT_EQ(silenceAfterReset(), 0.0) << "a second reset in a row";
    play(delay, 3u);
    EXPECT_EQ(silenceAfterReset(), 0.0) << "after playing again";

    LabDelay other { "Lab Delay", 5.0, 2000.0, 44100.0f };
    other.setMaximumBlockSize(blockSize);
    ASSERT_TRUE(other.setParameterValue(LabDelay::reverseModeParameter, 1.0f));
    other.applyPendingParameters();
    play(other, 5u);
    // The delay is silent by now, so sound after the next reset could come only from what it took
    // over here.
    delay.copyStateFrom(other);
    EXPECT_EQ(silenceAfterReset(), 0.0) << "after taking over the lines of one that played";
}
} // namespace
} // namespace Ferrox
