/*
 * Checks that parameter changes on a processor reach its audio path, using a small gain block. The
 * parameter hook turns the level into a linear factor and the switch into a processing state, and
 * process then uses both. The block computes in double, while tests feed it float or double
 * buffers after setting a maximum block size.
 */
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Ferrox::AudioProcessor;
using Ferrox::ParameterRange;

/** A gain block with a level in decibels (-12 to +12) and an on/off switch. */
class GainBlock : public Ferrox::ProgrammableSpecializedAudioProcessor<double>
{
public:
    GainBlock()
        : ProgrammableSpecializedAudioProcessor("Gain", 2, 1, 1, 48000.0f)
    {
        addParameter(0, "Level", 0.5f, ParameterRange { -12.0f, 12.0f });
        addParameter(1, "Enabled", 1.0f, ParameterRange {});
        // Runs the change hook for the initial values, so that gainLinear and the processing state
        // match the parameters before the first block.
        notifyAll();
    }

    double gainLinear = 1.0;

protected:
    // Reads the level back from the component, so the new value has to be stored before this hook
    // runs. A level of 0.5 is 0 dB and gives a factor of 1.
    void onParameterValueChanged(int index, float value) override
    {
        if (index == 0)
            gainLinear = std::pow(10.0, getParameterValueInUnits(0) / 20.0);
        else if (index == 1)
            setProcessingState(value >= 0.5f ? Active : Bypassed);
    }

    void renderMono(const double* in, double* out, int numSamples) noexcept override
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = in[i] * gainLinear;
    }
};

TEST(ProgrammableSpecializedAudioProcessorTest, ParameterChangesReachTheProcessingClamped)
{
    GainBlock block;
    block.setMaximumBlockSize(64);
    std::vector<float> in(64, 0.5f), out(64);

    EXPECT_TRUE(block.setParameterValueInUnits(0, 6.0f));
    block.process(in.data(), out.data(), 64);
    EXPECT_NEAR(out[0], 0.5 * std::pow(10.0, 6.0 / 20.0), 1e-6);

    EXPECT_TRUE(block.setParameterValue(0, 5.0f)) << "clamped to the top of the range";
    EXPECT_FLOAT_EQ(block.getParameterValueInUnits(0), 12.0f);
    // Refused calls leave the 12 dB in force, which the next block confirms.
    EXPECT_FALSE(block.setParameterValue(0, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(block.setParameterValue(2, 0.0f));
    block.process(in.data(), out.data(), 64);
    EXPECT_NEAR(out[0], 0.5 * std::pow(10.0, 12.0 / 20.0), 1e-6);
}

TEST(ProgrammableSpecializedAudioProcessorTest, SwitchParameterBypassesAndRestores)
{
    GainBlock block;
    block.setMaximumBlockSize(64);
    block.setParameterValueInUnits(0, 12.0f);
    std::vector<double> in(64, 0.25), out(64);

    block.setParameterValue(1, 0.2f);
    EXPECT_EQ(block.getProcessingState(), AudioProcessor::Bypassed);
    block.process(in.data(), out.data(), 64);
    EXPECT_EQ(out[0], 0.25);

    // Exactly 0.5 counts as on. The level set before the bypass still applies: 0.25 * 10^(12/20)
    // is about 0.995.
    block.setParameterValue(1, 0.5f);
    block.process(in.data(), out.data(), 64);
    EXPECT_GT(out[0], 0.9);

    block.setParameterValue(1, 0.0f);
    // Restoring runs the change hook too, which is what ends the bypass.
    block.restoreDefaults();
    EXPECT_EQ(block.getProcessingState(), AudioProcessor::Active);
    EXPECT_EQ(block.getParameterValue(0), 0.5f);
}

TEST(ProgrammableSpecializedAudioProcessorTest, AutomationBetweenBlocksNeverAllocates)
{
    GainBlock block;
    block.setMaximumBlockSize(128);
    // Four times the maximum block size, so the oversized call is covered as well.
    std::vector<float> in(512, 0.1f), out(512);

    Ferrox::test::AllocationCounter allocations;
    for (int step = 0; step < 16; ++step)
    {
        block.setParameterValue(0, float(step) / 15.0f);
        // Steps 0, 3, 6, 9, 12 and 15 switch the block off, so transitions both ways are covered.
        block.setParameterValue(1, step % 3 == 0 ? 0.0f : 1.0f);
        block.process(in.data(), out.data(), 512);
    }
    EXPECT_EQ(allocations.getNumAllocations(), 0);
}
} // namespace
