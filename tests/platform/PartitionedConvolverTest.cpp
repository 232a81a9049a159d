/*
 * Checks the partitioned convolver against a plain convolution sum. Random taps and a random
 * signal are made from fixed seeds, the signal is fed in calls of varying length, and the joined
 * output must match the sum sample for sample, with no latency. The cases vary the number of taps
 * against the block size, and the call lengths against both. Further tests cover the rounding of
 * the block size, the trimming of quiet taps, silence, reset and allocation.
 */
#include "platform/PartitionedConvolver.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace
{
using Ferrox::PartitionedConvolver;

// The same seed gives the same signal on each run, so a failure can be repeated; callers use
// different seeds to keep taps and signal unrelated.
std::vector<float> randomSignal(std::size_t length, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> signal(length);
    for (auto& sample : signal)
        sample = distribution(random);
    return signal;
}

// The reference: result[n] is the sum of taps[k] * signal[n - k], added up in double so that its
// own rounding stays far below the tolerance. The bound k <= n treats samples before the start as
// zero and keeps the unsigned n - k from wrapping.
std::vector<double> directConvolution(const std::vector<float>& signal, const std::vector<float>& taps)
{
    std::vector<double> result(signal.size(), 0.0);
    for (std::size_t n = 0; n < signal.size(); ++n)
        for (std::size_t k = 0; k < taps.size() && k <= n; ++k)
            result[n] += static_cast<double>(taps[k]) * signal[n - k];
    return result;
}

// Feeds `signal` in calls whose lengths cycle through `callLengths`, in place when asked.
std::vector<float> convolveInCalls(PartitionedConvolver& convolver, const std::vector<float>& signal,
                                   const std::vector<std::size_t>& callLengths, bool inPlace)
{
    std::vector<float> output(signal.size(), 0.0f);
    std::vector<float> buffer = signal;
    std::size_t position = 0;
    for (std::size_t call = 0; position < signal.size(); ++call)
    {
        // The last call is cut to what is left: 3000 samples in calls of 13 make 230 full calls
        // and one of 10.
        const auto length = std::min(callLengths[call % callLengths.size()], signal.size() - position);
        // In place, the input of earlier calls is already overwritten with output, so the
        // convolver can rely only on the history it keeps itself.
        if (inPlace)
            convolver.process(buffer.data() + position, buffer.data() + position, length);
        else
            convolver.process(signal.data() + position, output.data() + position, length);
        position += length;
    }
    return inPlace ? buffer : output;
}

struct ConvolutionCase
{
    const char* name;
    std::size_t numTaps;
    int blockSize;
    std::vector<std::size_t> callLengths;
    bool inPlace;
};

class PartitionedConvolverMatchesDirectConvolution : public testing::TestWithParam<ConvolutionCase>
{
};

TEST_P(PartitionedConvolverMatchesDirectConvolution, SampleAlignedWithoutDelay)
{
    const auto& c = GetParam();
    const auto taps = randomSignal(c.numTaps, 1);
    const auto signal = randomSignal(3000, 2);

    PartitionedConvolver convolver;
    convolver.init(c.blockSize, taps.data(), taps.size());
    const auto output = convolveInCalls(convolver, signal, c.callLengths, c.inPlace);
    const auto expected = directConvolution(signal, taps);

    // Rounding errors of many terms add up roughly with the square root of their number: 1000 taps
    // allow about 6.4e-5, a single tap 3e-6.
    const double tolerance = 2.0e-6 * std::sqrt(static_cast<double>(c.numTaps)) + 1.0e-6;
    for (std::size_t n = 0; n < signal.size(); ++n)
        ASSERT_NEAR(output[n], expected[n], tolerance) << "sample " << n;
}

// The sizes sit around the block's edges: 65 taps with blocks of 64 leave one tap for a second
// partition. Calls of 1, 7 and 992 add up to 1000, no multiple of 64, so block boundaries fall at
// changing places within the calls.
INSTANTIATE_TEST_SUITE_P(Cases, PartitionedConvolverMatchesDirectConvolution,
                         testing::Values(ConvolutionCase { "OneTap", 1, 8, { 64 }, false },
                                         ConvolutionCase { "ShorterThanBlock", 37, 64, { 1, 7, 64, 512 }, false },
                                         ConvolutionCase { "ExactlyOneBlock", 64, 64, { 64 }, false },
                                         ConvolutionCase { "OneTapMoreThanABlock", 65, 64, { 13 }, true },
                                         ConvolutionCase { "ManyPartitions", 1000, 64, { 1, 7, 992 }, false },
                                         ConvolutionCase { "CallsLongerThanBlocks", 700, 32, { 300, 5 }, true },
                                         ConvolutionCase { "SingleSampleCalls", 300, 128, { 1 }, false }),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PartitionedConvolverTest, RoundsTheBlockSizeUpToAPowerOfTwoOfAtLeastEight)
{
    const float tap = 1.0f;
    PartitionedConvolver convolver;
    for (const auto& [requested, expected] : { std::pair { 100, 128 }, { 128, 128 }, { 1, 8 }, { 0, 8 } })
    {
        // The same instance is initialised again for each size, so each init must replace what the
        // one before set up.
        convolver.init(requested, &tap, 1);
        EXPECT_EQ(convolver.getBlockSize(), expected) << requested;
    }
}

TEST(PartitionedConvolverTest, TrimsTrailingTapsBelowTheThreshold)
{
    std::vector<float> taps(1000, 5.0e-7f);
    // The first 100 taps become 1 to 100 and the other 900 stay at 5e-7, below the threshold of
    // 1e-6.
    std::iota(taps.begin(), taps.begin() + 100, 1.0f);
    PartitionedConvolver convolver;
    convolver.init(64, taps.data(), taps.size(), 1.0e-6f);
    EXPECT_EQ(convolver.getNumTaps(), 100u);

    // Without a threshold argument even the tiny taps are kept.
    convolver.init(64, taps.data(), taps.size());
    EXPECT_EQ(convolver.getNumTaps(), 1000u);
}

TEST(PartitionedConvolverTest, IsSilentWhenTrimmingLeavesNoTapsOrWhenEmpty)
{
    const std::vector<float> quiet(50, 1.0e-7f);
    const auto signal = randomSignal(200, 3);
    // Starts at 1 so that silence has to be written; an output left untouched would fail the count
    // of zeros.
    std::vector<float> output(signal.size(), 1.0f);

    PartitionedConvolver empty;
    // Called without any init, which must give silence too.
    empty.process(signal.data(), output.data(), output.size());
    EXPECT_EQ(std::count(output.begin(), output.end(), 0.0f), 200);

    PartitionedConvolver trimmed;
    trimmed.init(64, quiet.data(), quiet.size(), 1.0e-6f);
    EXPECT_EQ(trimmed.getNumTaps(), 0u);
    std::fill(output.begin(), output.end(), 1.0f);
    trimmed.process(signal.data(), output.data(), output.size());
    EXPECT_EQ(std::count(output.begin(), output.end(), 0.0f), 200);
}

TEST(PartitionedConvolverTest, ResetForgetsTheHistory)
{
    const auto taps = randomSignal(200, 4);
    const auto signal = randomSignal(500, 5);
    PartitionedConvolver convolver;
    convolver.init(64, taps.data(), taps.size());
    const auto first = convolveInCalls(convolver, signal, { 37 }, false);
    // With 200 taps, up to 199 earlier samples reach into the output, so without this the second
    // pass would begin with the first one's tail.
    convolver.reset();
    const auto second = convolveInCalls(convolver, signal, { 37 }, false);
    EXPECT_EQ(first, second);
}

TEST(PartitionedConvolverTest, ProcessingDoesNotAllocate)
{
    const auto taps = randomSignal(1500, 6);
    auto signal = randomSignal(4096, 7);
    PartitionedConvolver convolver;
    convolver.init(256, taps.data(), taps.size());

    // Counting starts after init, which may allocate; processing and reset may not.
    Ferrox::test::AllocationCounter counter;
    // The lengths lie below, at and above the block size of 256, so calls that complete no block
    // and calls that span several are both counted.
    for (std::size_t length : { 1, 7, 64, 256, 300, 1024 })
        convolver.process(signal.data(), signal.data(), length);
    convolver.reset();
    EXPECT_EQ(counter.getNumAllocations(), 0);
}
} // namespace
