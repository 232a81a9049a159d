/*
 * Tests a streaming sample-rate converter and the stage that wraps four of them. The converter is
 * primed with zeros, takes one sample per push and hands out whatever is ready on read, so most
 * tests push and then drain until read returns 0. Output accuracy is judged against a sine
 * evaluated at the position each output should represent. The stage tests then check which
 * converters, buffers and queues prepare sets up, and that a refused prepare leaves the earlier
 * setup in place.
 */
#include "dsp/resampling/WindowedSincResampler.h"
#include "dsp/resampling/ModelResamplingStage.h"

#include "dsp/SignalProbes.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

namespace
{
using Ferrox::WindowedSincResampler;
using namespace Ferrox::test;

// Primes a new resampler, streams the whole input through it and collects every output.
std::vector<double> stream(WindowedSincResampler& resampler, const std::vector<double>& input)
{
    // Without priming, the first outputs would wait for look-ahead and the output index would no
    // longer match the positions that the tests compute.
    resampler.prime();
    std::vector<double> output;
    double block[64];
    for (const double sample : input)
    {
        resampler.push(sample);
        // Reading continues until nothing is left, since one input can release more than one
        // output when the rate goes up.
        for (int got; (got = resampler.read(block, 64)) > 0;)
            output.insert(output.end(), block, block + got);
    }
    return output;
}

// The steps are the two rates divided by their greatest common divisor, crosswise: 44100 and 48000
// share 300, so the input step is 48000 / 300 = 160 and the output step 44100 / 300 = 147. The
// priming counts in the table equal 13 plus outputStep / inputStep rounded up; for 320 / 147 that
// is 13 + 3 = 16.
struct RatePair
{
    const char* name;
    float inputRate;
    float outputRate;
    int inputStep;
    int outputStep;
    int primingCount;
};

class WindowedSincResamplerStepTest : public testing::TestWithParam<RatePair>
{
};

TEST_P(WindowedSincResamplerStepTest, StepsAndPrimingLetTheFirstOutputOutAtOnce)
{
    const RatePair& row = GetParam();
    WindowedSincResampler resampler(row.inputRate, row.outputRate);
    ASSERT_TRUE(resampler.isValid());
    EXPECT_EQ(resampler.getInputStep(), row.inputStep);
    // The scale equals the input step even when the rate goes down.
    EXPECT_EQ(resampler.getScale(), row.inputStep);
    EXPECT_EQ(resampler.getOutputStep(), row.outputStep);
    ASSERT_EQ(resampler.getPrimingCount(), row.primingCount);

    // 13 samples are never enough look-ahead; the priming count always is.
    double out[4];
    for (int n = 0; n < 13; ++n)
        resampler.push(0.0);
    EXPECT_EQ(resampler.read(out, 4), 0);
    // Continues from the 13 zeros already pushed, so the total is exactly the priming count.
    for (int n = 13; n < row.primingCount; ++n)
        resampler.push(0.0);
    EXPECT_GE(resampler.read(out, 4), 1);
}

TEST_P(WindowedSincResamplerStepTest, ProducesOutputAtTheRateRatio)
{
    const RatePair& row = GetParam();
    WindowedSincResampler resampler(row.inputRate, row.outputRate);
    // A tenth of a second of input: 4410 samples at 44.1 kHz, which should give about 4800 at 48
    // kHz.
    const int numInput = 10 * static_cast<int>(row.inputRate) / 100;
    const auto output = stream(resampler, std::vector<double>(static_cast<size_t>(numInput), 0.25));
    // The priming zeros yield an output or two of their own.
    const double expected = static_cast<double>(numInput) * row.outputRate / row.inputRate;
    EXPECT_NEAR(static_cast<double>(output.size()), expected, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, WindowedSincResamplerStepTest,
                         testing::Values(RatePair { "Up44100To48000", 44100.0f, 48000.0f, 160, 147, 14 },
                                         RatePair { "Down48000To44100", 48000.0f, 44100.0f, 147, 160, 15 },
                                         RatePair { "Up48000To96000", 48000.0f, 96000.0f, 2, 1, 14 },
                                         RatePair { "Down96000To44100", 96000.0f, 44100.0f, 147, 320, 16 }),
                         rowName);

TEST(WindowedSincResamplerTest, RefusesRatesBelowOneHertz)
{
    // 0.5 is positive but truncates to 0 Hz, so a plain check for rates above zero would let it
    // through.
    for (const float rate : { 0.0f, -48000.0f, 0.5f })
    {
        WindowedSincResampler resampler(44100.0f, rate);
        EXPECT_FALSE(resampler.isValid()) << rate;
        EXPECT_FALSE(resampler.getStatus().message.isNullOrEmpty());
        // A hundred samples are far more than the look-ahead of a working resampler. A read of 0
        // therefore comes from the refusal and not from missing input.
        for (int n = 0; n < 100; ++n)
            resampler.push(1.0);
        double out[8];
        EXPECT_EQ(resampler.read(out, 8), 0);
        EXPECT_EQ(resampler.getPrimingCount(), 0);
    }
}

TEST(WindowedSincResamplerTest, WarnsOnceAboutAFractionalRateAndTruncatesIt)
{
    std::ostringstream captured;
    // The warning goes to std::cerr, so its buffer is swapped for the length of the test. Checks
    // made before it is restored must not return early, which is why the loop uses EXPECT and not
    // ASSERT.
    auto* previous = std::cerr.rdbuf(captured.rdbuf());
    WindowedSincResampler fractional(44100.0f, 48000.5f);
    // A host that prepares again at the same rate builds the same resamplers again, both ways.
    for (int repeat = 0; repeat < 20; ++repeat)
    {
        const WindowedSincResampler up(44100.0f, 48000.5f), down(48000.5f, 44100.0f);
        EXPECT_EQ(down.getOutputStep(), 160);
    }
    // Restored before captured is destroyed; otherwise later writes to std::cerr would go to a
    // dead buffer.
    std::cerr.rdbuf(previous);

    // Comparing the whole text proves that the 41 constructions produced a single line between
    // them.
    EXPECT_EQ(captured.str(), "Expected long-like sample rate; got 48000.5 instead! Truncating...\n");
    EXPECT_EQ(fractional.getInputStep(), 160);
    EXPECT_EQ(fractional.getOutputStep(), 147);
}

TEST(WindowedSincResamplerTest, OutputIsTheInputInterpolatedAcrossTheRingSeam)
{
    // Longer than the 131072-sample ring, so reads start inside the first 12 slots and use the mirror.
    constexpr double frequencyHz = 1000.0;
    WindowedSincResampler resampler(44100.0f, 48000.0f);
    const auto output = stream(resampler, makeSine(frequencyHz, 44100.0, 150000));

    // Output j interpolates input position j x 147 / 160 - 1, counted from the first of the 14 priming zeros.
    double worst = 0.0;
    // The first outputs are skipped because there the kernel still spans the jump from priming
    // zeros to sine. Output 100 sits at input position 100 x 0.91875 - 15, about 76.9, well clear
    // of it.
    for (size_t j = 100; j < output.size(); ++j)
    {
        const double position = static_cast<double>(j) * 44100.0 / 48000.0 - 1.0 - 14.0;
        worst =
            std::max(worst, std::abs(output[j] - std::sin(2.0 * std::numbers::pi * frequencyHz * position / 44100.0)));
    }
    EXPECT_LT(worst, 1.0e-3);
}

TEST(WindowedSincResamplerTest, PassbandIsFlatAndImagesAreRejected)
{
    // 44.1 kHz to 96 kHz: the image of f lies at 44100 - f, inside the new band. The 24-tap kernel keeps
    // images 55 dB down or more; a kernel without its window would leave them near -30 dB.
    for (const double frequencyHz : { 100.0, 5000.0, 15000.0, 18000.0 })
    {
        WindowedSincResampler resampler(44100.0f, 96000.0f);
        // Half a second of input gives about 48000 outputs, so the measured stretch starts after
        // the onset and stops before the end.
        const auto output = stream(resampler, makeSine(frequencyHz, 44100.0, 22050));
        const double gain = partialAmplitude(output, 4000, 32000, frequencyHz, 96000.0);
        // For 18 kHz the image is at 26.1 kHz, below the 48 kHz limit of the output, so it can be
        // measured directly.
        const double image = partialAmplitude(output, 4000, 32000, 44100.0 - frequencyHz, 96000.0);
        EXPECT_NEAR(toDecibels(gain), 0.0, 0.05) << frequencyHz << " Hz";
        EXPECT_LT(toDecibels(image), -50.0) << frequencyHz << " Hz";
    }
}

TEST(WindowedSincResamplerTest, PushAndReadAllocateNothing)
{
    WindowedSincResampler resampler(48000.0f, 44100.0f);
    double block[512];
    // Counting starts after construction, so memory the constructor takes is not included. prime
    // comes after it and must not allocate either.
    AllocationCounter counter;
    resampler.prime();
    // The 4096 samples are pushed without reading and stay well inside the ring of 131072.
    for (int n = 0; n < 4096; ++n)
        resampler.push(0.5);
    EXPECT_GT(resampler.read(block, 512), 0);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

TEST(WindowedSincResamplerTest, CounterWrapLeavesNoGlitch)
{
    // 2^31 / 160 pushes take the input counter past the sign bit; the output keeps following the input.
    constexpr double frequencyHz = 440.0;
    // 2^31 / 160 is 13421772.8, so this is the first whole number of pushes that passes the sign
    // bit.
    constexpr int wrapAt = 13421773;
    constexpr int numInput = wrapAt + 20000;
    WindowedSincResampler resampler(44100.0f, 48000.0f);
    resampler.prime();

    const double radiansPerInput = 2.0 * std::numbers::pi * frequencyHz / 44100.0;
    double block[64];
    double worst = 0.0;
    long long j = 0;
    for (int n = 0; n < numInput; ++n)
    {
        resampler.push(std::sin(radiansPerInput * n));
        for (int got; (got = resampler.read(block, 64)) > 0;)
            for (int i = 0; i < got; ++i, ++j)
                if (n > wrapAt - 20000)
                {
                    // The same mapping as in the ring test: one sample of offset plus 14 priming
                    // zeros make 15.
                    const double position = static_cast<double>(j) * 147.0 / 160.0 - 15.0;
                    worst = std::max(worst, std::abs(block[i] - std::sin(radiansPerInput * position)));
                }
    }
    // Guards the test itself. With priming there are 13441787 pushes, and 160 times that is
    // 2150685920, which is above 2^31 and below 2^32, so it reads as negative.
    EXPECT_LT(static_cast<std::int32_t>(resampler.getInputCounter()), 0) << "the counter did not wrap";
    EXPECT_LT(worst, 1.0e-3);
    // A counter error at the wrap could also drop or repeat outputs, which the total count would
    // show.
    EXPECT_NEAR(static_cast<double>(j), numInput * 48000.0 / 44100.0, 2.0);
}

TEST(ModelResamplingStageTest, EqualRatesRunTheModelWithoutConversion)
{
    Ferrox::ModelResamplingStage stage;
    // Preparing with different rates first makes the stage create resamplers, so the second call
    // has to remove them and not merely skip creating them.
    ASSERT_TRUE(stage.prepare(44100.0, 256, 48000.0).ok);
    ASSERT_TRUE(stage.isResampling());
    ASSERT_TRUE(stage.prepare(48000.0, 256, 48000.0).ok);
    EXPECT_FALSE(stage.isResampling());
    for (const auto& resampler : stage.resamplers)
        EXPECT_EQ(resampler, nullptr);
    EXPECT_EQ(stage.hostRateBuffer.size(), 256u);
    // With equal rates the model buffer is the block size with a fifth added: 256 x 1.2 = 307.2,
    // cut to 307.
    EXPECT_EQ(stage.modelRateBuffer.size(), 307u);
    for (const auto& queue : stage.outputQueues)
    {
        EXPECT_EQ(queue.samples.size(), 286u);
        // Each queue starts with the write index ten ahead of the read index.
        EXPECT_EQ(queue.writeIndex, 10);
        EXPECT_EQ(queue.readIndex, 0);
    }
}

TEST(ModelResamplingStageTest, OtherRatesGetFourPrimedResamplers)
{
    Ferrox::ModelResamplingStage stage;
    ASSERT_TRUE(stage.prepare(44100.0, 256, 48000.0).ok);
    // The rate ratio enters as well here: 278.6 x 1.2 is about 334.4, cut to 334.
    EXPECT_EQ(stage.modelRateBuffer.size(), static_cast<size_t>(48000.0 / 44100.0 * 256 * 1.2));
    double out[4];
    for (size_t i = 0; i < 4; ++i)
    {
        auto& resampler = *stage.resamplers[i];
        // The first two resamplers convert from the host rate to the model rate, the last two back
        // again.
        EXPECT_EQ(resampler.getInputRate(), i < 2 ? 44100.0f : 48000.0f) << i;
        EXPECT_EQ(resampler.getOutputRate(), i < 2 ? 48000.0f : 44100.0f) << i;
        EXPECT_GE(resampler.read(out, 4), 1) << "primed resampler " << i << " yields output at once";
    }
}

TEST(ModelResamplingStageTest, RefusesRatesAndBlockSizesItCannotUse)
{
    Ferrox::ModelResamplingStage stage;
    // A working setup comes first, so the checks at the end can tell whether a refused call
    // changed it.
    ASSERT_TRUE(stage.prepare(44100.0, 128, 48000.0).ok);
    EXPECT_FALSE(stage.prepare(0.0, 128, 48000.0).ok);
    EXPECT_FALSE(stage.prepare(44100.0, 128, -48000.0).ok);
    EXPECT_FALSE(stage.prepare(44100.0, 0, 48000.0).ok);
    // Above 0 Hz but below the 1 Hz the resamplers need once truncated: refused, not a silent stage.
    EXPECT_FALSE(stage.prepare(44100.0, 256, 0.5).ok);
    EXPECT_TRUE(stage.isResampling());
    // The last refused call asked for 256, so a block size of 128 shows that nothing was stored
    // before the refusal.
    EXPECT_EQ(stage.blockSize, 128);
    for (const auto& resampler : stage.resamplers)
        EXPECT_TRUE(resampler->isValid());
}

} // namespace
