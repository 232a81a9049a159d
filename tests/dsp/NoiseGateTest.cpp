/*
 * Feeds a noise gate a loud tone and a quiet hiss and checks what passes, what is removed and when
 * parameter changes arrive. The fixture gives each test a new gate at 44100 Hz and a helper that
 * processes in place, block by block. Some parameters reach the inner gate only when a block is
 * processed, so several tests read the inner gate again after a process call.
 */
#include "dsp/dynamics/NoiseGate.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Ferrox;

namespace
{
// Half a second of a -6 dB tone, then half a second of a -60 dB hiss.
std::vector<double> toneThenHiss(float sampleRate)
{
    std::vector<double> signal;
    // At 44100 Hz this is 22050 samples, so the hiss starts at index 22050 and the whole signal is
    // one second long.
    const int half = static_cast<int>(sampleRate / 2.0f);

    for (int i = 0; i < half; ++i)
        signal.push_back(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * i / sampleRate));

    for (int i = 0; i < half; ++i)
        signal.push_back(i % 3 == 0 ? 0.001 : -0.001);

    return signal;
}

class NoiseGateTest : public testing::Test
{
protected:
    NoiseGateTest() { gate.setMaximumBlockSize(512); }

    // The last block takes what is left: 44100 samples are 86 blocks of 512 and one of 68.
    void processInBlocks(std::vector<double>& signal, int blockSize = 512)
    {
        for (std::size_t start = 0; start < signal.size(); start += static_cast<std::size_t>(blockSize))
        {
            const int n =
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blockSize), signal.size() - start));
            gate.process(signal.data() + start, signal.data() + start, n);
        }
    }

    NoiseGate gate { "Noise Gate", 44100.0f };
};

TEST_F(NoiseGateTest, StartsWithTheParameterDefaults)
{
    EXPECT_EQ(gate.getNumParameters(), 4);
    EXPECT_EQ(gate.getParameterValue(NoiseGate::statusParameter), 1.0f);
    EXPECT_EQ(gate.getProcessingState(), AudioProcessor::Active);
    EXPECT_NEAR(gate.getGate().getThresholdDb(), -54.0, 1e-5);
    // The times are linear in a parameter from 0 to 1: the attack default of 0.1 gives 5.009 ms
    // and the release default of 0.25 gives 50.75 ms.
    EXPECT_NEAR(gate.getGate().getAttackMs(), 0.01 + 49.99 * 0.1, 1e-5);
    EXPECT_NEAR(gate.getGate().getReleaseMs(), 1.0 + 199.0 * 0.25, 1e-5);
}

TEST_F(NoiseGateTest, PassesTheToneAndRemovesTheHissBelowTheThreshold)
{
    auto signal = toneThenHiss(44100.0f);
    const auto input = signal;
    processInBlocks(signal);

    // Sample 10000 is about 227 ms in, some 45 attack times of 5 ms, so the gate has settled open.
    // The tolerance is 2 % of each sample and shrinks to nothing at zero crossings.
    for (std::size_t i = 10000; i < 22050; ++i)
        ASSERT_NEAR(signal[i], input[i], 0.02 * std::abs(input[i]));

    // 50.75 ms decay: after 0.4 s of hiss the gain is below e^-7.8, the -60 dB hiss below -125 dB.
    for (std::size_t i = signal.size() - 4410; i < signal.size(); ++i)
        ASSERT_LT(std::abs(signal[i]), 5e-7);
}

TEST_F(NoiseGateTest, ThresholdAboveTheHissLevelOnlyTakesEffectThroughItsParameter)
{
    // Raise the threshold over the tone: from the next block on, the tone fades out too.
    ASSERT_TRUE(gate.setParameterValue(NoiseGate::thresholdParameter, 1.0f)); // 0 dB
    EXPECT_NEAR(gate.getGate().getThresholdDb(), -54.0, 1e-5);                // not before a block

    auto signal = toneThenHiss(44100.0f);
    processInBlocks(signal);
    EXPECT_EQ(gate.getGate().getThresholdDb(), 0.0);

    // 0 dB is an amplitude of 1, above the tone's peak of 0.5. The check covers the end of the
    // tone, after 0.45 s.
    for (std::size_t i = 20000; i < 22050; ++i)
        ASSERT_LT(std::abs(signal[i]), 1e-3);
}

TEST_F(NoiseGateTest, StatusBelowHalfBypasses)
{
    ASSERT_TRUE(gate.setParameterValue(NoiseGate::statusParameter, 0.4f));
    // The state follows the setter at once, without a block in between, unlike the threshold.
    EXPECT_EQ(gate.getProcessingState(), AudioProcessor::Bypassed);

    std::vector<double> hiss(256, 0.001), out(256);
    gate.process(hiss.data(), out.data(), 256);
    // Bypassing must copy the input bit for bit. Once active, the same hiss of 0.001 is removed,
    // being below the -54 dB threshold of about 0.002.
    EXPECT_EQ(out, hiss);

    ASSERT_TRUE(gate.setParameterValue(NoiseGate::statusParameter, 0.5f));
    EXPECT_EQ(gate.getProcessingState(), AudioProcessor::Active);
    gate.process(hiss.data(), out.data(), 256);
    EXPECT_LT(std::abs(out.back()), 1e-6);
}

TEST_F(NoiseGateTest, FloatBlocksLongerThanTheMaximumAreGatedLikeDoubleOnes)
{
    gate.setMaximumBlockSize(64);
    NoiseGate reference("Reference", 44100.0f);
    reference.setMaximumBlockSize(4096);

    const auto signal = toneThenHiss(44100.0f);
    std::vector<float> floats(signal.begin(), signal.begin() + 3000);
    // Copied from the floats, not from the original signal, so both gates start from the same
    // rounded values and the results can be compared exactly after narrowing.
    std::vector<double> doubles(floats.begin(), floats.end());

    gate.process(floats.data(), floats.data(), static_cast<int>(floats.size())); // 47 chunks of the scratch
    reference.process(doubles.data(), doubles.data(), static_cast<int>(doubles.size()));

    for (std::size_t i = 0; i < floats.size(); ++i)
        ASSERT_EQ(floats[i], static_cast<float>(doubles[i])) << i;
}

TEST_F(NoiseGateTest, SampleRateChangeKeepsTheTimes)
{
    gate.setSampleRate(96000.0f);
    EXPECT_NEAR(gate.getGate().getAttackMs(), 5.009, 1e-5);

    // One attack time constant of a loud input at 96 kHz opens the gate to 1 - 1/e.
    gate.setParameterValue(NoiseGate::attackParameter, (10.0f - 0.01f) / 49.99f);
    std::vector<double> loud(960, 1.0);
    gate.process(loud.data(), loud.data(), 480);
    gate.process(loud.data() + 480, loud.data() + 480, 480);
    EXPECT_NEAR(gate.getGate().getGain(), 1.0 - std::exp(-1.0), 2e-3);
}

TEST_F(NoiseGateTest, ResetClosesTheGate)
{
    std::vector<double> loud(4410, 0.5);
    gate.process(loud.data(), loud.data(), 512);
    // Shows that the gate had opened; without it, the zero after the reset could simply be the
    // starting value.
    EXPECT_GT(gate.getGate().getEnvelope(), 0.0);

    gate.reset();
    EXPECT_EQ(gate.getGate().getEnvelope(), 0.0);
}

TEST_F(NoiseGateTest, ProcessingAndParameterHandOverAllocateNothing)
{
    std::vector<double> block(512, 0.25);

    // Starts after the buffer exists. The parameter is changed between two blocks so that the
    // second process call takes up the new value while allocations are counted.
    Ferrox::test::AllocationCounter allocations;
    gate.process(block.data(), block.data(), 512);
    gate.setParameterValue(NoiseGate::decayParameter, 0.9f);
    gate.process(block.data(), block.data(), 512);
    EXPECT_EQ(allocations.getNumAllocations(), 0);
}
} // namespace
