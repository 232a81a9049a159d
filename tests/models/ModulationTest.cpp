/*
 * Drives the chorus, flanger, phaser and tremolo through their numbered parameters and checks both
 * the derived settings, such as LFO frequency or delay length, and the samples they produce.
 * Parameters take normalized values from 0 to 1, and the meaning of an index differs per model.
 * The tremolo can also take a host position by pointer, which has to outlive its use in process.
 * The last suite runs the same silence, overload, allocation and reset checks on all four models
 * at three sample rates.
 */
#include "models/modulation/Chorus.h"
#include "models/modulation/Flanger.h"
#include "models/modulation/Phaser.h"
#include "models/modulation/Tremolo.h"

#include "ModelSignals.h"
#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

namespace
{

using namespace Ferrox;
using namespace Ferrox::test;

TEST(ModulationTest, WaveformTopSelectsTheTriangleNeverNoise)
{
    Phaser phaser("Phaser", 44100.0f);
    phaser.setParameterValue(1, 1.0f);
    // The LFO is read without processing a block, so a waveform change has to take effect inside
    // setParameterValue.
    EXPECT_EQ(phaser.getLFO().getWaveform(), LFO<double>::triangle);
    phaser.setParameterValue(1, 0.5f);
    EXPECT_EQ(phaser.getLFO().getWaveform(), 2);
}

TEST(ModulationTest, ChorusMixZeroPassesTheInputAndMaximumBlendsEqually)
{
    Chorus chorus("Chorus", 48000.0f);
    chorus.setParameterValue(4, 0.0f);
    auto x = sine(512, 300.0, 48000.0, 0.5);
    std::vector<double> y(x.size());
    chorus.process(x.data(), y.data(), 512);
    // Exact equality: at mix 0 the delayed voices may not add even a rounding error.
    EXPECT_EQ(y, x);

    chorus.setParameterValue(4, 1.0f);
    EXPECT_DOUBLE_EQ(chorus.getSlot(0).mix, 0.5);
    EXPECT_DOUBLE_EQ(chorus.getSlot(1).mix, 0.5);
}

TEST(ModulationTest, ChorusMonoKeepsTheSecondLfoHalfACycleAway)
{
    Chorus chorus("Chorus", 44100.0f);
    std::vector<double> x(1000, 0.1), y(1000);
    chorus.process(x.data(), y.data(), 1000);
    const double a = chorus.getSlot(0).voice.getLFO().getPhase();
    const double b = chorus.getSlot(1).voice.getLFO().getPhase();
    // Adding 1 keeps the difference positive, because fmod keeps the sign of its first argument:
    // phases 0.8 and 0.3 give -0.5 + 1 = 0.5, and 0.1 and 0.6 give 1.5, which folds to 0.5.
    EXPECT_NEAR(std::fmod(b - a + 1.0, 1.0), 0.5, 1e-9);
}

TEST(ModulationTest, FlangerWithoutDepthReadsTheSampleJustWritten)
{
    Flanger flanger("Flanger", 44100.0f);
    flanger.setParameterValue(3, 0.0f); // depth 0
    flanger.setParameterValue(5, 0.0f); // no feedback
    flanger.setParameterValue(6, 1.0f); // mix 0.5
    std::vector<double> x(16, 0.0), y(16);
    x[0] = 1.0;
    flanger.process(x.data(), y.data(), 16);
    // Tap 1 is the newest sample: half dry, half the same sample.
    EXPECT_DOUBLE_EQ(y[0], 1.0);
    // A tap one sample later would split the impulse into 0.5 here and 0.5 in y[0].
    EXPECT_DOUBLE_EQ(y[1], 0.0);
}

// Every knob at the end that rings longest: the longest loop, full feedback and mix, a full-scale input.
TEST(ModulationTest, FlangerAtFullFeedbackStaysBoundedAndDecays)
{
    constexpr float rate = 48000.0f;
    Flanger flanger("Flanger", rate);
    for (const auto& [index, value] :
         { std::pair(2, 1.0f), std::pair(3, 1.0f), std::pair(5, 1.0f), std::pair(6, 1.0f) })
        flanger.setParameterValue(index, value);
    // The loop multiplies its content by this factor on each pass, so it has to stay below 1 even
    // with the knob at its end, or the echoes would never die away.
    EXPECT_LT(flanger.getVoice().getFeedback(), 1.0);

    // 100 Hz is the comb's first peak at 10 ms, where the loop builds up most.
    auto x = sine(int(rate), 100.0, rate, 1.0);
    // One second of tone plus three of silence gives 192000 samples. The tail window is the last
    // 24000, so it starts at 168000, which is 2.5 s after the tone ends at 48000.
    x.resize(x.size() + size_t(3 * rate), 0.0);
    std::vector<double> y(x.size());
    flanger.process(x.data(), y.data(), int(x.size()));

    const auto tailStart = y.size() - size_t(rate / 2);
    // Compares by magnitude so that a negative peak counts too; the element found keeps its sign,
    // hence the abs around each result.
    const auto magnitude = [](double a, double b) { return std::abs(a) < std::abs(b); };
    const double peak = std::abs(*std::max_element(y.begin(), y.end(), magnitude));
    const double tail = std::abs(*std::max_element(y.begin() + std::ptrdiff_t(tailStart), y.end(), magnitude));
    EXPECT_LT(peak, 15.85) << "+24 dBFS";
    EXPECT_LT(tail, 1.0e-3) << "the last half second, 2.5 s after the input stopped";
}

TEST(ModulationTest, FlangerDelayChangesAfterARateChangeAllocateNothing)
{
    Flanger flanger("Flanger", 44100.0f);
    // The delay goes to its minimum before the rate change, so the later jump to the maximum is as
    // large as possible. The line must therefore reserve room for its longest delay when the rate
    // changes, not when the knob moves.
    flanger.setParameterValue(2, 0.0f);
    flanger.setSampleRate(192000.0f);
    AllocationCounter counter;
    flanger.setParameterValue(2, 1.0f);
    EXPECT_EQ(counter.getNumAllocations(), 0);
    // 10 ms at 192 kHz is 1920 samples; at the constructor's 44.1 kHz it would be 441.
    EXPECT_EQ(flanger.getVoice().getLine().getDelaySamples(), 1920);
}

TEST(ModulationTest, PhaserWithoutDepthHoldsTheStagesAtTwoKiloOhm)
{
    Phaser phaser("Phaser", 44100.0f);
    phaser.setParameterValue(2, 0.0f);
    std::vector<double> x(8, 0.1), y(8);
    phaser.process(x.data(), y.data(), 8);
    for (int s = 0; s < Phaser::numStages; ++s)
        EXPECT_DOUBLE_EQ(phaser.getStage(s).conductance, 1.0 / 2000.0);

    // One all-pass stage at 2 kOhm, 47 nF turns 90 degrees at about 1693 Hz: the all-pass keeps the level.
    phaser.setParameterValue(4, 1.0f);
    auto tone = sine(20000, 1693.0, 44100.0, 0.5);
    std::vector<double> out(tone.size());
    phaser.process(tone.data(), out.data(), 20000);
    // settledPeak looks only at the last 10000 samples, after the start-up. The bounds accept a
    // peak from 0.24 to 0.76, while dry and wet at 0.25 each add up to 0.5 at most.
    EXPECT_NEAR(settledPeak(out), 0.25 + 0.25 * 1.0, 0.26); // dry + wet of unit magnitude, any phase
}

TEST(ModulationTest, TremoloSyncedQuarterAtOneTwentyRunsAtTwoHertz)
{
    Tremolo tremolo("Tremolo", 44100.0f);
    // The half in 10.5 aims at the middle of the division's knob range, so rounding cannot tip it
    // into a neighbour. With no host position set the tempo is 120 bpm: a quarter note lasts 0.5
    // s, or 2 Hz.
    tremolo.setParameterValue(4, 10.5f / 21.0f); // division 10, a quarter note
    tremolo.setParameterValue(5, 1.0f);
    EXPECT_DOUBLE_EQ(tremolo.getLFO().getFrequency(), 2.0);

    tremolo.setParameterValue(3, 1.0f); // Rate ignored while synced
    EXPECT_DOUBLE_EQ(tremolo.getLFO().getFrequency(), 2.0);

    tremolo.setParameterValue(5, 0.0f);
    // The Rate value given while synced was stored, and takes over as soon as sync is off.
    EXPECT_DOUBLE_EQ(tremolo.getLFO().getFrequency(), 10.0);
    tremolo.setParameterValue(4, 1.0f); // Tempo ignored while free
    EXPECT_DOUBLE_EQ(tremolo.getLFO().getFrequency(), 10.0);

    // There are 21 divisions, 0 to 20. Scaling 1.0 by 21 gives 21, so the top of the knob has to
    // be held at 20.
    EXPECT_EQ(Tremolo::divisionFor(1.0f), 20);
    EXPECT_EQ(Tremolo::divisionFor(0.0f), 0);
}

TEST(ModulationTest, TremoloFullDepthReachesSilenceAtTheLfoPeak)
{
    Tremolo tremolo("Tremolo", 44100.0f);
    tremolo.setParameterValue(2, 1.0f);
    tremolo.setParameterValue(1, 0.2f); // square: the LFO sits at 1 for the first half cycle
    std::vector<double> x(100, 1.0), y(100);
    tremolo.process(x.data(), y.data(), 100);
    // Full depth subtracts the whole LFO value from the gain: 1 - 1 = 0 from the very first
    // sample.
    EXPECT_DOUBLE_EQ(y[0], 0.0);
}

TEST(ModulationTest, TremoloSkipsTheBarAlignmentWithoutABar)
{
    // Each lambda is wrapped in std::function because the two have different types and the list
    // needs one. They zero the beats per bar and the tempo in turn, values that would make the bar
    // or beat length useless as a divisor.
    for (const auto& setUp :
         { std::function<void(juce::AudioPlayHead::CurrentPositionInfo&)>([](auto& p) { p.timeSigNumerator = 0; }),
           std::function<void(juce::AudioPlayHead::CurrentPositionInfo&)>([](auto& p) { p.bpm = 0.0; }) })
    {
        Tremolo tremolo("Tremolo", 44100.0f);
        tremolo.setParameterValue(5, 1.0f);
        juce::AudioPlayHead::CurrentPositionInfo position;
        position.resetToDefault();
        position.ppqPosition = 3.3;
        // Must follow resetToDefault, which would overwrite the zeroed field.
        setUp(position);
        tremolo.setExternalContext(&position);
        std::vector<double> x(64, 1.0), y(64);
        tremolo.process(x.data(), y.data(), 64);
        EXPECT_TRUE(allFinite(y));
        // Detaches the pointer while the position is still alive: it is declared after the tremolo
        // and is therefore destroyed first.
        tremolo.setExternalContext(nullptr);
    }
}

TEST(ModulationTest, TremoloAlignsToTheBarAndWrapsNegativePositions)
{
    Tremolo tremolo("Tremolo", 48000.0f);
    tremolo.setParameterValue(4, 10.5f / 21.0f);
    tremolo.setParameterValue(5, 1.0f);
    juce::AudioPlayHead::CurrentPositionInfo position;
    position.resetToDefault(); // 120 bpm, 4/4
    position.ppqPosition = 0.25;
    tremolo.setExternalContext(&position);
    std::vector<double> x(1, 1.0), y(1);
    tremolo.process(x.data(), y.data(), 1);
    // 0.25 beat = 6000 samples, a quarter of a 2 Hz cycle past the sine's start phase 0.75, then one step.
    EXPECT_NEAR(tremolo.getLFO().getPhase(), std::fmod(0.25 + 0.75 + 2.0 / 48000.0, 1.0), 1e-9);

    // A quarter beat before the origin, as in a host's count-in. fmod of a negative value stays
    // negative, so the alignment has to wrap it before it becomes a phase.
    position.ppqPosition = -0.25;
    tremolo.process(x.data(), y.data(), 1);
    EXPECT_GE(tremolo.getLFO().getPhase(), 0.0);
    EXPECT_LT(tremolo.getLFO().getPhase(), 1.0);
    tremolo.setExternalContext(nullptr);
}

//==============================================================================
struct ModelRow
{
    const char* name;
    // Builds a new model at the given sample rate; the caller owns it, so every rate starts from
    // clean state.
    std::function<std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>>(float)> make;
};

class ModulationModels : public testing::TestWithParam<ModelRow>
{
};

TEST_P(ModulationModels, SilenceStaysSilentLoudStaysFiniteAndResetClearsANaN)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto model = GetParam().make(rate);
        model->setMaximumBlockSize(128);
        std::vector<double> zeros(128, 0.0), y(128);
        model->process(zeros.data(), y.data(), 128);
        // allZero compares exactly, and a NaN also fails it because NaN differs from 0.
        EXPECT_TRUE(allZero(y)) << rate;

        // An amplitude of 10 is 20 dB over full scale. The same 128 samples repeat for each block
        // and do not hold a whole number of cycles, so the input also jumps at the block edges.
        auto loud = sine(128, 220.0, rate, 10.0);
        for (int block = 0; block < 20; ++block)
        {
            AllocationCounter counter;
            model->process(loud.data(), y.data(), 128);
            ASSERT_EQ(counter.getNumAllocations(), 0);
            ASSERT_TRUE(allFinite(y)) << rate;
        }

        // The NaN block fills delay lines and filter states. Its output is ignored; only the
        // silence after reset counts, since a single NaN left in a feedback path would show up
        // there.
        std::vector<double> nan(128, std::numeric_limits<double>::quiet_NaN());
        model->process(nan.data(), y.data(), 128);
        model->reset();
        model->process(zeros.data(), y.data(), 128);
        EXPECT_TRUE(allZero(y)) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, ModulationModels,
    testing::Values(ModelRow { "Chorus", [](float r) { return std::make_unique<Chorus>("Chorus", r); } },
                    ModelRow { "Flanger", [](float r) { return std::make_unique<Flanger>("Flanger", r); } },
                    ModelRow { "Phaser", [](float r) { return std::make_unique<Phaser>("Phaser", r); } },
                    ModelRow { "Tremolo", [](float r) { return std::make_unique<Tremolo>("Tremolo", r); } }),
    [](const testing::TestParamInfo<ModelRow>& row) { return std::string(row.param.name); });

} // namespace
