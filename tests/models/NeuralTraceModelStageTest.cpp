/*
 * Checks the stage by running it beside bare models built from the same seed, so the expected
 * output comes from the model itself rather than from stored numbers. At the model's rate the
 * comparison is exact; with resampling it looks at delay, level or agreement between channels or
 * stages. The parameterized part replays a list of calls on two stages, one holding a model and
 * its twin, the other two unrelated models, and compares them after each call. Buffers are
 * prepared before an allocation counter starts, because processing must not allocate.
 */
#include "models/neural/NeuralTraceModelStage.h"

#include "models/NeuralTraceFixtures.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
using Ferrox::NeuralTraceModelStage;

// Two calls with one seed give models with equal weights but separate state, so one can serve as
// the reference for the other.
std::unique_ptr<Ferrox::NeuralTraceModel> makeModel(unsigned seed, double rate = 48000.0)
{
    auto json = Ferrox::test::smallModelJson(seed);
    json["samplerate"] = rate;
    return Ferrox::createNeuralTraceModel(json);
}

// Feeds consecutive blocks to one channel, the last one shorter if need be: 3000 samples in blocks
// of 512 make five full blocks and one of 440. The stage is not reset first, so a second run on
// the same stage continues from the first.
std::vector<double> runStage(NeuralTraceModelStage& stage, int channel, const std::vector<double>& input, int block)
{
    std::vector<double> output(input.size());
    for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(block))
    {
        const int n = std::min(block, static_cast<int>(input.size() - start));
        EXPECT_TRUE(stage.process(channel, input.data() + start, output.data() + start, n));
    }
    return output;
}

// Index of the largest magnitude.
std::size_t peakOf(const std::vector<double>& signal)
{
    return static_cast<std::size_t>(
        std::distance(signal.begin(), std::max_element(signal.begin(), signal.end(),
                                                       [](double a, double b) { return std::abs(a) < std::abs(b); })));
}

TEST(NeuralTraceModelStageTest, AtTheModelRateRunsTheModelWithoutLatency)
{
    NeuralTraceModelStage stage;
    ASSERT_TRUE(stage.setHostRate(48000.0).ok);
    ASSERT_TRUE(stage.installModels(makeModel(1), nullptr, 48000.0).ok);
    EXPECT_FALSE(stage.isResampling());
    EXPECT_TRUE(stage.hasModel());

    const auto input = Ferrox::test::noise(3000, 2);
    auto reference = makeModel(1);
    std::vector<double> expected(input.size());
    // The reference takes the 3000 samples in one call while the stage gets blocks of 512, so
    // equality also shows that block borders leave no trace in the output.
    reference->process(input.data(), expected.data(), static_cast<unsigned>(input.size()), 0, true, 1.0f, 1.0f, -92.0f);
    EXPECT_EQ(runStage(stage, 0, input, 512), expected);
    EXPECT_EQ(runStage(stage, 1, input, 512), input); // no right model: passed through
}

TEST(NeuralTraceModelStageTest, AtAnotherRateDelaysEveryImpulseByTheSameAmount)
{
    NeuralTraceModelStage stage;
    ASSERT_TRUE(stage.setBlockSize(128).ok);
    ASSERT_TRUE(stage.setHostRate(44100.0).ok);
    EXPECT_TRUE(stage.isResampling()); // model rate 48000 without a model

    std::vector<std::size_t> delays;
    // These fall at offsets 104, 13, 46 and 127 within a block of 128, the last being a block's
    // final sample, so a delay that depended on the block grid or on the resampling phase would
    // show up.
    for (const std::size_t position : { 1000u, 1037u, 2222u, 4095u })
    {
        std::vector<double> input(8192, 0.0);
        input[position] = 1.0;
        const auto output = runStage(stage, 0, input, 128);
        const auto peak = peakOf(output);
        EXPECT_GT(std::abs(output[peak]), 0.8);
        delays.push_back(peak - position);
    }
    EXPECT_GT(delays[0], 0u);
    for (const auto delay : delays)
        EXPECT_EQ(delay, delays[0]);
}

TEST(NeuralTraceModelStageTest, ResampledModelOutputFollowsTheModelAtItsRate)
{
    // A 441 Hz tone at 44.1 kHz through a 48 kHz model: the level of the output matches the model's own
    // response to the same tone at 48 kHz, within the resamplers' ripple.
    NeuralTraceModelStage stage;
    ASSERT_TRUE(stage.setHostRate(44100.0).ok);
    ASSERT_TRUE(stage.installModels(makeModel(3), makeModel(3), 48000.0).ok);
    const auto hostTone = Ferrox::test::sine(44100, 441.0, 44100.0);
    const auto resampled = runStage(stage, 0, hostTone, 512);

    auto reference = makeModel(3);
    auto modelTone = Ferrox::test::sine(48000, 441.0, 48000.0);
    reference->process(modelTone.data(), modelTone.data(), 48000, 0, true, 1.0f, 1.0f, -92.0f);

    const auto rms = [](const std::vector<double>& s, std::size_t from, std::size_t to)
    {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += s[i] * s[i];
        return std::sqrt(sum / static_cast<double>(to - from));
    };
    // Both ranges cover 0.5 to 1.0 s, 24000 to 48000 at 48 kHz and 22050 to 44100 at 44.1 kHz.
    // That leaves out the start-up, and a steady tone's level does not depend on the resampling
    // delay.
    const double expected = rms(modelTone, 24000, 48000);
    // The tolerance below is relative, so a nearly silent model would make the comparison
    // meaningless.
    ASSERT_GT(expected, 1e-3);
    EXPECT_NEAR(rms(resampled, 22050, 44100), expected, 0.05 * expected);
}

TEST(NeuralTraceModelStageTest, RefusesUnusableModelRatesAndKeepsThePreviousModel)
{
    NeuralTraceModelStage stage;
    ASSERT_TRUE(stage.installModels(makeModel(4), makeModel(4), 48000.0).ok);
    // NaN fails every ordered comparison, so a check for "below the minimum or above the maximum"
    // would let it through. The others lie 1 Hz outside each limit, at infinity and at zero.
    for (const double rate : { std::nan(""), 7999.0, 384001.0, HUGE_VAL, 0.0 })
    {
        const auto result = stage.installModels(makeModel(5), makeModel(5), rate);
        EXPECT_FALSE(result.ok) << rate;
        EXPECT_EQ(std::string(result.message.toUTF8()), "Model sample rate must be between 8000 and 384000 Hz");
    }
    EXPECT_TRUE(stage.hasModel());
    EXPECT_EQ(stage.getModelRate(), 48000.0);

    const auto input = Ferrox::test::noise(1024, 6);
    // Seed 4 is the installed pair and seed 5 the refused one, so an exact match shows that the
    // refused models replaced nothing. No host rate is set, so this also relies on the stage
    // starting out at 48000 Hz.
    auto reference = makeModel(4);
    std::vector<double> expected(input.size());
    reference->process(input.data(), expected.data(), 1024, 0, true, 1.0f, 1.0f, -92.0f);
    EXPECT_EQ(runStage(stage, 0, input, 256), expected);
}

TEST(NeuralTraceModelStageTest, RemovingTheModelsPassesTheInputThrough)
{
    NeuralTraceModelStage stage;
    ASSERT_TRUE(stage.installModels(makeModel(7), makeModel(7), 48000.0).ok);
    stage.removeModels();
    EXPECT_FALSE(stage.hasModel());
    const auto input = Ferrox::test::noise(700, 8);
    EXPECT_EQ(runStage(stage, 0, input, 512), input);
}

TEST(NeuralTraceModelStageTest, BlocksLongerThanPreparedRunInPiecesWithoutAllocating)
{
    NeuralTraceModelStage stage;
    ASSERT_TRUE(stage.setBlockSize(64).ok);
    ASSERT_TRUE(stage.setHostRate(44100.0).ok);
    ASSERT_TRUE(stage.installModels(makeModel(9), makeModel(9), 48000.0).ok);

    auto input = Ferrox::test::noise(1000, 10);
    std::vector<double> output(input.size());
    {
        // Counts until the end of this scope, so the buffers are allocated before it and the
        // comparisons come after it.
        Ferrox::test::AllocationCounter counter;
        EXPECT_TRUE(stage.process(0, input.data(), output.data(), 1000)); // 16 pieces of 64 and the rest
        // Has to come second: it overwrites the input that channel 0 needs, and leaves channel 1's
        // output there for the comparison below.
        EXPECT_TRUE(stage.process(1, input.data(), input.data(), 1000));  // in place
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](double v) { return std::isfinite(v); }));
    EXPECT_EQ(output, input); // both channels hold the same model and saw the same input
}

// A twin pair given the same samples on both channels computes one model and copies it; whatever the calls, the
// output must stay bit-identical to two models that share nothing.
struct TwinCall
{
    int channel;
    int length;
    bool ownSignal = false;          // the right channel gets a signal of its own instead of the left's
    float inputGain = 1.0f;          // set before the call
    float separateInputGain = -1.0f; // the models that share nothing get this one instead, when set
};

struct TwinCase
{
    const char* name;
    double hostRate;
    // Run in order. On one channel the lengths may add up to at most 40000, the size of the test
    // signals.
    std::vector<TwinCall> calls;
};

// The left call comes first in a pair, and ownSignal goes to the right call alone, so the left
// stays on the shared signal.
std::vector<TwinCall> stereoPairs(int count, int length, bool ownSignal = false, float inputGain = 1.0f)
{
    std::vector<TwinCall> calls;
    for (int i = 0; i < count; ++i)
    {
        calls.push_back({ 0, length, false, inputGain });
        calls.push_back({ 1, length, ownSignal, inputGain });
    }
    return calls;
}

std::vector<TwinCall> joined(std::initializer_list<std::vector<TwinCall>> parts)
{
    std::vector<TwinCall> calls;
    for (const auto& part : parts)
        calls.insert(calls.end(), part.begin(), part.end());
    return calls;
}

class TwinLockStepTest : public testing::TestWithParam<TwinCase>
{
};

TEST_P(TwinLockStepTest, TwinsOnOneSignalMatchModelsThatShareNothing)
{
    const auto& testCase = GetParam();
    NeuralTraceModelStage twins, separate;
    for (auto* stage : { &twins, &separate })
        ASSERT_TRUE(stage->setHostRate(testCase.hostRate).ok);
    auto left = makeModel(4);
    // Must be made before left is moved into the stage.
    auto right = left->createTwin();
    ASSERT_TRUE(twins.installModels(std::move(left), std::move(right), 48000.0).ok);
    ASSERT_TRUE(separate.installModels(makeModel(4), makeModel(4), 48000.0).ok);

    const auto shared = Ferrox::test::noise(40000, 5);
    const auto own = Ferrox::test::noise(40000, 6);
    // Each channel reads on from where its own calls stopped. Once "LeftRunsAlone" has sent the
    // left two extra blocks of 256, it is 512 samples ahead, and the later pairs no longer carry
    // the same samples.
    std::array<std::size_t, 2> positions {};
    for (std::size_t i = 0; i < testCase.calls.size(); ++i)
    {
        const auto& call = testCase.calls[i];
        auto& position = positions[static_cast<std::size_t>(call.channel)];
        // Both signals are read at the channel's one position. After a single parted block the
        // samples agree again, yet the two models' histories differ, so copying the left output
        // would be wrong.
        const auto& signal = call.ownSignal ? own : shared;
        std::vector<double> viaTwins(signal.begin() + static_cast<std::ptrdiff_t>(position),
                                     signal.begin() + static_cast<std::ptrdiff_t>(position) + call.length);
        auto viaSeparate = viaTwins;
        position += static_cast<std::size_t>(call.length);
        {
            Ferrox::test::AllocationCounter counter;
            twins.setInputGain(call.inputGain);
            // A negative value means no override. For { 1, 256, false, 0.5f, 1.0f } the twins are
            // set to 0.5 while the separate stage stays at 1.0, so the right twin is expected to
            // finish the block with the gain the left one used.
            separate.setInputGain(call.separateInputGain >= 0.0f ? call.separateInputGain : call.inputGain);
            EXPECT_TRUE(twins.process(call.channel, viaTwins.data(), viaTwins.data(), call.length)); // in place
            EXPECT_TRUE(separate.process(call.channel, viaSeparate.data(), viaSeparate.data(), call.length));
            EXPECT_EQ(counter.getNumAllocations(), 0);
        }
        ASSERT_EQ(viaTwins, viaSeparate) << "call " << i << " on channel " << call.channel;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TwinLockStepTest,
    testing::Values(
        // Long enough to cross the layer buffers' rewinds while in step.
        TwinCase { "SameSignalThroughout", 48000.0, stereoPairs(40, 512) },
        TwinCase { "SameSignalInVaryingBlocks", 48000.0,
                   joined({ stereoPairs(3, 300), stereoPairs(2, 17), stereoPairs(30, 512), stereoPairs(3, 1) }) },
        TwinCase { "RightSignalPartsLater", 48000.0, joined({ stereoPairs(6, 512), stereoPairs(6, 512, true) }) },
        TwinCase { "RightSignalPartsForOneBlock", 48000.0,
                   joined({ stereoPairs(3, 512), stereoPairs(1, 512, true), stereoPairs(4, 512) }) },
        TwinCase { "LeftRunsAlone", 48000.0,
                   joined({ stereoPairs(3, 256), { { 0, 256 }, { 0, 256 } }, stereoPairs(4, 256) }) },
        TwinCase { "RightRunsFirst", 48000.0, joined({ { { 1, 256 } }, stereoPairs(4, 256) }) },
        TwinCase { "RightCallIsShorter", 48000.0,
                   joined({ stereoPairs(2, 256), { { 0, 256 }, { 1, 128 } }, stereoPairs(3, 256) }) },
        // A gain change landing between the two calls of a block reaches both channels in the next block.
        TwinCase { "GainChangesBetweenTheChannels", 48000.0,
                   joined({ stereoPairs(2, 256),
                            { { 0, 256 }, { 1, 256, false, 0.5f, 1.0f } },
                            stereoPairs(3, 256, false, 0.5f) }) },
        // On parted signals each channel runs with the gain it read.
        TwinCase {
            "GainChangesBetweenPartedChannels", 48000.0,
            joined({ stereoPairs(2, 256), { { 0, 256 }, { 1, 256, true, 0.5f } }, stereoPairs(3, 256, false, 0.5f) }) },
        TwinCase { "Resampled", 44100.0, joined({ stereoPairs(20, 512), stereoPairs(4, 512, true) }) }),
    [](const testing::TestParamInfo<TwinCase>& row) { return std::string(row.param.name); });

} // namespace
