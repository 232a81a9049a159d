/*
 * Tests a chorus with two modulated voices, further modulation stages and three filters, from
 * parameter defaults to long stereo runs. Values set with setParameterValue are pending until
 * applyPendingParameters or a process call takes them over; the set helper applies them at once so
 * that getters can be read directly. Voice rates come either from a knob or, while tempo sync is
 * on, from a note division and the tempo, and each stage follows its voice at ten times the rate.
 * The signal tests cover levels, spread, reset, allocation and stability.
 */
#include "effects/modulation/LabChorus.h"
#include "ReverbTestSignals.h"
#include "effects/modulation/TempoDivisions.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Ferrox
{
namespace
{
constexpr int blockSize = 128;

struct LabChorusFixture : ::testing::Test
{
    LabChorusFixture() { chorus.setMaximumBlockSize(blockSize); }

    // A rejected value ends this helper but not the calling test, which goes on with the earlier
    // setting and is reported as failed.
    void set(int index, float value)
    {
        ASSERT_TRUE(chorus.setParameterValue(index, value));
        chorus.applyPendingParameters();
    }

    // Resizes both outputs to the input's length. The chorus is not reset, so a second call
    // continues with the delay lines and phases of the first.
    void runStereo(const std::vector<double>& in, std::vector<double>& left, std::vector<double>& right)
    {
        left.assign(in.size(), 0.0);
        right.assign(in.size(), 0.0);
        chorus.processMonoToStereo(in.data(), left.data(), right.data(), int(in.size()));
    }

    LabChorus chorus { "LabChorus", 44100.0f };
};

TEST_F(LabChorusFixture, HasTheThirtyNineParametersWithTheirDefaults)
{
    ASSERT_EQ(chorus.getNumParameters(), 39);
    // Checking names near the start, middle and end catches a parameter inserted or dropped
    // between them, which would shift the index constants.
    EXPECT_EQ(chorus.getParameter(4)->name, String("A Excursion"));
    EXPECT_EQ(chorus.getParameter(22)->name, String("B Feedback LPF Frequency"));
    EXPECT_EQ(chorus.getParameter(38)->name, String("Filter 3 Freq"));
    // Defaults: excursion 0.25 of 0.1 .. 100 ms, rate 0.01 on the curve (0.01 + 99.99 x 0.01 / 8.92 Hz).
    EXPECT_EQ(chorus.getVoice(0).getMaximumDelaySamples(), int(std::ceil(25.075 * 44.1)) + 1);
    // Comes to about 0.122 Hz. The divisor 8.92 here and the 1.8 used for a knob at 0.9 both fit 9
    // - 8x, a curve that spends most of its travel on slow rates.
    EXPECT_NEAR(chorus.getVoice(0).getOscillator().getFrequency(), 0.01 + 99.99 * 0.01 / 8.92, 1e-4);
    EXPECT_NEAR(chorus.getStage(0).getOscillator().getFrequency(),
                10.0 * chorus.getVoice(0).getOscillator().getFrequency(), 1e-9);
    EXPECT_EQ(chorus.getVoice(0).getOscillator().getWaveform(), 4); // 0.9 -> triangle
    EXPECT_DOUBLE_EQ(chorus.getSpread(), 1.0);
    EXPECT_EQ(chorus.getFilter(0, 0).getType(), 1);
    EXPECT_EQ(chorus.getFilter(1, 1).getType(), 4);
    EXPECT_EQ(chorus.getFilter(2, 0).getType(), 0);
}

TEST_F(LabChorusFixture, SyncedRateTakesTheDivisionAndTruncatesToWholeHertz)
{
    EXPECT_EQ(TempoDivisions::indexOf(0.55f), 11);
    set(LabChorus::firstVoiceAParameter + LabChorus::voiceTempo, 0.55f); // 3/8: 750 ms at 120 BPM
    set(LabChorus::firstVoiceBParameter + LabChorus::voiceTempo, 0.5f);  // 1/4: 500 ms
    set(LabChorus::bpmSyncParameter, 1.0f);
    EXPECT_DOUBLE_EQ(chorus.getVoice(0).getOscillator().getFrequency(), 1.0); // 1.33 Hz truncated
    // Ten times the already truncated 1 Hz. Taking ten times 1.33 Hz and truncating afterwards
    // would give 13.
    EXPECT_DOUBLE_EQ(chorus.getStage(0).getOscillator().getFrequency(), 10.0);
    EXPECT_DOUBLE_EQ(chorus.getVoice(1).getOscillator().getFrequency(), 2.0);

    // Rate changes are ignored while synchronised; the tempo moves the rates.
    set(LabChorus::firstVoiceAParameter + LabChorus::voiceRate, 0.9f);
    // The knob at 0.9 would mean about 50 Hz. The value is only kept for later, and turning sync
    // off below brings it into effect.
    EXPECT_DOUBLE_EQ(chorus.getVoice(0).getOscillator().getFrequency(), 1.0);
    chorus.setTempo(240.0f);
    // At 240 BPM a 3/8 lasts 375 ms, or 2.67 Hz, which truncates to 2; a 1/4 lasts 250 ms, exactly
    // 4 Hz. The tempo acts at once, with no applyPendingParameters call.
    EXPECT_DOUBLE_EQ(chorus.getVoice(0).getOscillator().getFrequency(), 2.0);
    EXPECT_DOUBLE_EQ(chorus.getVoice(1).getOscillator().getFrequency(), 4.0);

    // Off again: the plain rate of the knob.
    set(LabChorus::bpmSyncParameter, 0.0f);
    EXPECT_NEAR(chorus.getVoice(0).getOscillator().getFrequency(), 0.01 + 99.99 * 0.9 / 1.8, 1e-3);
}

TEST_F(LabChorusFixture, DryOnlyPassesTheFilteredInputWithTheLevels)
{
    set(LabChorus::wetParameter, 0.0f);
    set(LabChorus::inputLevelParameter, 0.75f);  // +9 dB
    set(LabChorus::outputLevelParameter, 0.25f); // -9 dB
    // Peaks at 0 dB in place of the 1 Hz high-pass and low-pass of the defaults: a flat equaliser.
    set(LabChorus::firstFilterParameter, 0.5f);
    set(LabChorus::firstFilterParameter + 8, 0.5f);
    // A constant input is why the high-pass had to go: it would remove this signal entirely.
    std::vector<double> in(4096, 0.5), left, right;
    runStereo(in, left, right);
    // Only the last sample is read, after the filters have settled. The two levels cancel, so 0.5
    // comes back as 0.5.
    EXPECT_NEAR(left.back(), 0.5, 1e-3);
    EXPECT_NEAR(right.back(), 0.5, 1e-3);
}

TEST_F(LabChorusFixture, SpreadZeroMakesTheWetSignalMono)
{
    set(LabChorus::spreadParameter, 0.0f);
    set(LabChorus::dryParameter, 0.0f);
    const auto noise = test::makeNoise(4096);
    std::vector<double> left, right;
    runStereo(noise, left, right);
    // Exact equality: at zero spread both sides must be the same value, not merely close.
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], right[i]) << i;

    set(LabChorus::spreadParameter, 1.0f);
    runStereo(noise, left, right);
    EXPECT_GT(test::energy(left, 0, 4096) + test::energy(right, 0, 4096), 0.0);
    // One differing sample is enough, as channels may well agree at single points.
    bool differs = false;
    for (size_t i = 0; i < left.size(); ++i)
        differs = differs || left[i] != right[i];
    EXPECT_TRUE(differs);
}

TEST_F(LabChorusFixture, ResetLeavesExactSilenceEvenAfterANaN)
{
    set(LabChorus::firstVoiceAParameter + LabChorus::voiceFeedback, 0.95f);
    auto noise = test::makeNoise(2048);
    // With feedback this high, a NaN in a delay line would go round for good, so only a real
    // clearing of the state can end it.
    noise[100] = std::nan("");
    std::vector<double> left, right;
    runStereo(noise, left, right);
    chorus.reset();
    // Many times longer than the default delay of 1107 samples, so whatever a line still held
    // would be read out and found.
    std::vector<double> silence(8192, 0.0);
    runStereo(silence, left, right);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ(left[i], 0.0) << i;
        ASSERT_EQ(right[i], 0.0) << i;
    }
}

TEST_F(LabChorusFixture, ExcursionAndRateChangesNeverAllocateWhileProcessing)
{
    chorus.setSampleRate(96000.0f);
    const auto noise = test::makeNoise(blockSize);
    std::vector<double> left(blockSize), right(blockSize);
    // A first run before counting gets the work that follows a rate change out of the way.
    chorus.processMonoToStereo(noise.data(), left.data(), right.data(), blockSize);

    test::AllocationCounter counter;
    for (int step = 0; step < 34; ++step) // ends with B at the longest excursion
    {
        // Steps through 0 to 1 three times and ends at step 33 with x = 0, which leaves B at 1.
        // The voices move in opposite directions, so one grows while the other shrinks.
        const float x = float(step % 11) / 10.0f;
        chorus.setParameterValue(LabChorus::firstVoiceAParameter + LabChorus::voiceExcursion, x);
        chorus.setParameterValue(LabChorus::firstVoiceBParameter + LabChorus::voiceExcursion, 1.0f - x);
        chorus.setParameterValue(LabChorus::firstVoiceAParameter + LabChorus::voiceRate, x);
        // Sync flips on every step, so rates keep switching between knob and tempo while excursion
        // and phase change too.
        chorus.setParameterValue(LabChorus::bpmSyncParameter, step % 2 == 0 ? 1.0f : 0.0f);
        chorus.setParameterValue(LabChorus::firstVoiceAParameter + LabChorus::voicePhase, x);
        chorus.setParameterValue(LabChorus::firstFilterParameter + 4, x);
        chorus.setTempo(60.0f + float(step));
        // All three process forms run on each step, since each has its own path to the shared
        // state and any of them could allocate.
        chorus.processMonoToStereo(noise.data(), left.data(), right.data(), blockSize);
        chorus.processStereo(noise.data(), noise.data(), left.data(), right.data(), blockSize);
        chorus.process(noise.data(), left.data(), blockSize);
    }
    EXPECT_EQ(counter.getNumAllocations(), 0);
    // The longest excursion was served from the ring reserved in the rate hook.
    EXPECT_EQ(chorus.getVoice(1).getMaximumDelaySamples(), 9601);
}

class LabChorusRateTest : public ::testing::TestWithParam<float>
{
};

TEST_P(LabChorusRateTest, StaysFiniteOnNoiseWithHeavyFeedback)
{
    LabChorus chorus("LabChorus", 44100.0f);
    // Built at one rate and then moved, so the rate change itself is exercised and not just
    // construction at the target rate.
    chorus.setSampleRate(GetParam());
    chorus.setMaximumBlockSize(blockSize);
    // The voices get opposite ends of the feedback setting, so both extremes run at once for a
    // full second of noise.
    chorus.setParameterValue(LabChorus::firstVoiceAParameter + LabChorus::voiceFeedback, 1.0f);
    chorus.setParameterValue(LabChorus::firstVoiceBParameter + LabChorus::voiceFeedback, 0.0f);
    chorus.setParameterValue(LabChorus::firstVoiceAParameter + LabChorus::voiceDepth, 1.0f);
    chorus.setParameterValue(LabChorus::firstVoiceAParameter + LabChorus::voiceRate, 0.5f);
    const auto noise = test::makeNoise(int(GetParam()));
    std::vector<double> left(noise.size()), right(noise.size());
    chorus.processStereo(noise.data(), noise.data(), left.data(), right.data(), int(noise.size()));
    EXPECT_TRUE(test::allFinite(left));
    EXPECT_TRUE(test::allFinite(right));
}

INSTANTIATE_TEST_SUITE_P(Rates, LabChorusRateTest, ::testing::Values(44100.0f, 48000.0f, 96000.0f));
} // namespace
} // namespace Ferrox
