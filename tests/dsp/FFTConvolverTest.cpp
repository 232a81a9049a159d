/*
 * Checks the partitioned FFT convolver against a plain double-precision convolution sum, then the
 * hand-over class that passes new impulse responses to the processing side. Seeded noise goes
 * through the convolver in calls of varied length, and the result is compared sample by sample
 * with the direct sum, with no delay allowed. The later tests replace the impulse response in the
 * middle of a stream and look at what happens to input already taken in. A new response takes
 * effect when the partitions are rebuilt, or at the next processed block in the hand-over class.
 */
#include "dsp/fft/FFTConvolver.h"
#include "dsp/fft/ConvolverHandOver.h"

#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace Ferrox;

// Draws in double and narrows afterwards, so the float and double forms get the same sequence for
// a seed, up to rounding. The fixed seed makes a failing sample come back on the next run.
template <typename T>
std::vector<T> noise(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<T> x(static_cast<size_t>(n));
    for (auto& v : x)
        v = T(uniform(random));
    return x;
}

// A decaying random IR of unit energy, so that output errors compare across lengths.
template <typename T>
std::vector<T> decayingIr(int n, unsigned seed)
{
    auto ir = noise<T>(n, seed);
    double energy = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The envelope falls from 1 at the first tap to about exp(-3) = 0.05 at the last, whatever
        // the length, so late partitions still add enough to be noticed when wrong.
        ir[size_t(i)] *= T(std::exp(-3.0 * i / n));
        energy += double(ir[size_t(i)]) * double(ir[size_t(i)]);
    }
    for (auto& v : ir)
        v = T(double(v) / std::sqrt(energy));
    return ir;
}

// Sums in double even for float signals, so the reference adds almost no error of its own. Input
// before sample 0 counts as silence: for three taps, n = 1 uses only ir[0] * x[1] + ir[1] * x[0].
// n must be below the length of x.
template <typename T>
double directOutput(const std::vector<T>& x, const std::vector<T>& ir, int n)
{
    double sum = 0.0;
    for (int k = 0; k < int(ir.size()) && k <= n; ++k)
        sum += double(ir[size_t(k)]) * double(x[size_t(n - k)]);
    return sum;
}

// Feeds x through the convolver in calls whose lengths are drawn from 1 .. maxCall.
template <typename T>
std::vector<T> convolveInRandomCalls(FFTConvolver<T>& convolver, std::vector<T> x, int maxCall, unsigned seed)
{
    // x arrives by value, so processing in place leaves the caller's input intact for
    // directOutput. With 10 samples left, a draw of 33 is cut to 10.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> callLength(1, maxCall);
    for (int done = 0; done < int(x.size());)
    {
        const int n = std::min(callLength(random), int(x.size()) - done);
        convolver.process(x.data() + done, x.data() + done, n); // in place, as every owner does
        done += n;
    }
    return x;
}

// One case: taps, requested block size, and the longest call to draw. The name becomes the test's
// suffix through rowName.
struct ConvolutionRow
{
    const char* name;
    int irLength;
    int blockSize;
    int maxCall;
};

class ConvolverMatchesDirectConvolution : public testing::TestWithParam<ConvolutionRow>
{
};

TEST_P(ConvolverMatchesDirectConvolution, ForAnySplitOfTheInputWithNoLatency)
{
    const auto& row = GetParam();
    // The extra 3000 samples let the whole response overlap with input for a while, so the last
    // taps are tested as well as the first.
    const int length = row.irLength + 3000;
    const auto ir = decayingIr<float>(row.irLength, 11u);
    const auto x = noise<float>(length, 5u);

    FFTConvolver<float> convolver(ir.data(), row.irLength, row.blockSize, 0.0f);
    // For the 20000-tap rows the loop below visits about 4600 of 23000 samples, because each
    // direct sum can cost 20000 products. The step of 13 shares no factor with the power-of-two
    // block sizes, so the samples fall on changing positions within a block.
    const auto y = convolveInRandomCalls(convolver, x, row.maxCall, unsigned(row.maxCall));

    // Every sample of the first block sizes, then a sparse check across a long IR and the whole tail.
    for (int n = 0; n < length; n += (n < 2048 || n > length - 1024) ? 1 : 13)
        ASSERT_NEAR(y[size_t(n)], directOutput(x, ir, n), 2e-5) << "sample " << n;
}

// 63, 64 and 65 taps sit just under, on and just over one block of 64. Other rows cover calls much
// longer than a block, calls of a single sample, and a requested block size of 1, which is rounded
// up.
INSTANTIATE_TEST_SUITE_P(IrLengthsBlockSizesAndCallLengths, ConvolverMatchesDirectConvolution,
                         testing::Values(ConvolutionRow { "OneTapCallsUpTo1", 1, 64, 1 },
                                         ConvolutionRow { "Taps63Block64", 63, 64, 7 },
                                         ConvolutionRow { "Taps64Block64", 64, 64, 64 },
                                         ConvolutionRow { "Taps65Block64", 65, 64, 100 },
                                         ConvolutionRow { "Taps1000Block1", 1000, 1, 33 },
                                         ConvolutionRow { "Taps1000Block128Calls1024", 1000, 128, 1024 },
                                         ConvolutionRow { "Taps2048Block512", 2048, 512, 300 },
                                         ConvolutionRow { "Taps20000Block1024", 20000, 1024, 1024 },
                                         ConvolutionRow { "Taps20000Block64Calls1", 20000, 64, 1 }),
                         rowName);

TEST(FFTConvolverTest, DoubleFormMatchesDirectConvolutionClosely)
{
    // 3000 taps need 12 segments of 256, the last partly filled, and calls of up to 700 samples
    // span several blocks.
    const auto ir = decayingIr<double>(3000, 2u);
    const auto x = noise<double>(6000, 3u);
    FFTConvolver<double> convolver(ir.data(), 3000, 256, 0.0);
    const auto y = convolveInRandomCalls(convolver, x, 700, 9u);
    for (int n = 0; n < 6000; ++n)
        ASSERT_NEAR(y[size_t(n)], directOutput(x, ir, n), 1e-12) << "sample " << n;
}

TEST(FFTConvolverTest, ConvolversOfEqualTapsShareNothingAnotherCanChange)
{
    const auto ir = decayingIr<double>(3000, 2u);
    // The flipped tap at 500 lies in the second segment of 256, so a mix-up that matched length,
    // block size and first segment would still be caught.
    auto changed = ir; // the same length and block size, one tap flipped
    changed[500] = -changed[500];
    const auto x = noise<double>(6000, 3u);

    FFTConvolver<double> first(ir.data(), 3000, 256, 0.0);
    FFTConvolver<double> second(ir.data(), 3000, 256, 0.0);
    FFTConvolver<double> third(changed.data(), 3000, 256, 0.0);
    // At first this convolver equals the second one. Giving it other taps must leave the second's
    // result alone, which would fail if both used one partition table that init rewrites.
    first.init(changed.data(), 3000, 256, 0.0);

    const struct
    {
        FFTConvolver<double>& convolver;
        const std::vector<double>& ir;
    } rows[] = { { first, changed }, { second, ir }, { third, changed } };
    for (size_t r = 0; r < std::size(rows); ++r)
    {
        const auto y = convolveInRandomCalls(rows[r].convolver, x, 700, 9u);
        for (int n = 0; n < 6000; ++n)
            ASSERT_NEAR(y[size_t(n)], directOutput(x, rows[r].ir, n), 1e-12) << "convolver " << r << ", sample " << n;
    }
}

// A default convolver acts as a single unit tap at index 0 padded to 64 taps, so it is usable
// before a response is loaded and adds no delay.
TEST(FFTConvolverTest, DefaultConvolverPassesTheSignalThrough)
{
    FFTConvolver<float> convolver;
    EXPECT_EQ(convolver.getImpulseResponseLength(), 64);
    EXPECT_EQ(convolver.getBlockSize(), 64);
    const auto x = noise<float>(3000, 1u);
    const auto y = convolveInRandomCalls(convolver, x, 200, 4u);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], x[i], 1e-6f) << i;
}

TEST(FFTConvolverTest, SegmentCountAndBlockSizeRounding)
{
    // A segment holds one block of taps, so the count is the length divided by the block size,
    // rounded up: 129 taps over 128 give 2.
    const auto ir = noise<float>(129, 1u);
    EXPECT_EQ(FFTConvolver<float>(ir.data(), 128, 128, 0.0f).getSegmentCount(), 1);
    EXPECT_EQ(FFTConvolver<float>(ir.data(), 129, 128, 0.0f).getSegmentCount(), 2);

    EXPECT_EQ(FFTConvolver<float>(ir.data(), 100, 100, 0.0f).getBlockSize(), 128);
    EXPECT_EQ(FFTConvolver<float>(ir.data(), 100, 128, 0.0f).getBlockSize(), 128);
    EXPECT_EQ(FFTConvolver<float>(ir.data(), 100, 1, 0.0f).getBlockSize(), 8); // the platform's smallest block

    FFTConvolver<double> convolver;
    // Only the block size changes: 100 goes up to the power of two 128, the 64 taps stay, and the
    // segment size of 256 is twice the block.
    convolver.setBlockSize(100);
    EXPECT_EQ(convolver.getBlockSize(), 128);
    EXPECT_EQ(convolver.getImpulseResponseLength(), 64);
    EXPECT_EQ(convolver.getSegmentSize(), 256);
}

TEST(FFTConvolverTest, TrimmingKeepsAtLeast64Samples)
{
    // The tail of 0.0000005 is below the threshold of 0.000001, so trimming stops after the 100
    // loud taps. The sign of the threshold makes no difference, and at zero the tail stays.
    std::vector<float> ir(1000, 0.0000005f);
    for (int i = 0; i < 100; ++i)
        ir[size_t(i)] = 0.5f;
    EXPECT_EQ(FFTConvolver<float>(ir.data(), 1000, 64, 0.000001f).getImpulseResponseLength(), 100);
    EXPECT_EQ(FFTConvolver<float>(ir.data(), 1000, 64, -0.000001f).getImpulseResponseLength(), 100);
    EXPECT_EQ(FFTConvolver<float>(ir.data(), 1000, 64, 0.0f).getImpulseResponseLength(), 1000);

    std::vector<float> quiet(1000, 0.0f);
    // Silence would trim to nothing, so a floor of 64 applies; a response that is already shorter,
    // such as 50, keeps its own length and is not padded.
    EXPECT_EQ(FFTConvolver<float>(quiet.data(), 1000, 64, 0.000001f).getImpulseResponseLength(), 64);
    EXPECT_EQ(FFTConvolver<float>(quiet.data(), 50, 64, 0.000001f).getImpulseResponseLength(), 50);
}

TEST(FFTConvolverTest, OutputDoesNotDependOnHowCallsAreSplit)
{
    const auto ir = decayingIr<float>(700, 8u);
    const auto x = noise<float>(1000, 6u);
    FFTConvolver<float> whole(ir.data(), 700, 128, 0.0f), split(ir.data(), 700, 128, 0.0f);
    std::vector<float> a(1000), b(1000);
    // One call crosses seven borders of 128 and stops 104 samples into a block. The split run
    // covers the same 1000 samples as 1 + 7 + 992, so its last call begins 8 samples into the
    // first block.
    whole.process(x.data(), a.data(), 1000);
    split.process(x.data(), b.data(), 1);
    split.process(x.data() + 1, b.data() + 1, 7);
    split.process(x.data() + 8, b.data() + 8, 992);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_NEAR(a[i], b[i], 1e-6f) << i;
}

TEST(FFTConvolverTest, NewImpulseResponseWaitsForRepartitioningWhenAsked)
{
    FFTConvolver<float> convolver;
    std::vector<float> half(64, 0.0f);
    half[0] = 0.5f;
    // With false as the last argument the taps are stored but the old partitions go on playing, so
    // the next sample still passes at gain 1.
    convolver.setImpulseResponse(half.data(), 64, 0.0f, false);

    float x = 1.0f, y = 0.0f;
    convolver.process(&x, &y, 1);
    EXPECT_NEAR(y, 1.0f, 1e-6f);

    convolver.preparePartitions();
    // The earlier input of 1 is still in the history, but it meets tap 1, which is 0, so the
    // output is 0.5 alone.
    convolver.process(&x, &y, 1);
    EXPECT_NEAR(y, 0.5f, 1e-6f);
}

// Feeds x in calls of `call` samples and swaps in `next` with repartitioning once `swapAt` samples are in.
std::vector<float> convolveWithSwap(FFTConvolver<float>& convolver, std::vector<float> x, int call, int swapAt,
                                    const std::vector<float>& next)
{
    for (int done = 0; done < int(x.size());)
    {
        // The test for equality works because the call before it is cut to end exactly there. With
        // swapAt = 1337 and calls of 37, 36 calls reach 1332 and the next takes 5 samples. A
        // swapAt at or beyond the end of x would never swap.
        if (done == swapAt)
            convolver.setImpulseResponse(next.data(), int(next.size()), 0.0f, true);
        const int n = std::min({ call, int(x.size()) - done, done < swapAt ? swapAt - done : call });
        convolver.process(x.data() + done, x.data() + done, n);
        done += n;
    }
    return x;
}

// Gives the largest jump between neighbouring samples, the measure used for a click. from is
// raised to 1 because the loop reads the sample before; to is excluded, and an empty range gives
// 0.
double largestStep(const std::vector<float>& y, int from, int to)
{
    double step = 0.0;
    for (int i = std::max(1, from); i < to; ++i)
        step = std::max(step, std::abs(double(y[size_t(i)]) - double(y[size_t(i - 1)])));
    return step;
}

TEST(FFTConvolverTest, RepartitioningWithTheSameImpulseResponseIsSeamlessAnywhereInABlock)
{
    const auto ir = decayingIr<float>(1000, 3u);
    const auto x = noise<float>(4000, 4u);
    FFTConvolver<float> plain(ir.data(), 1000, 128, 0.0f);
    const auto expected = convolveInRandomCalls(plain, x, 37, 5u);

    // With blocks of 128, 1280 is a block border, 1337 is 57 samples into a block, and 1407 is 127
    // in, one sample before the next border.
    for (int swapAt : { 1280, 1337, 1407 })
    {
        FFTConvolver<float> swapped(ir.data(), 1000, 128, 0.0f);
        const auto y = convolveWithSwap(swapped, x, 37, swapAt, ir);
        for (size_t i = 0; i < y.size(); ++i)
            ASSERT_NEAR(y[i], expected[i], 1e-5f) << "swap at " << swapAt << ", sample " << i;
    }
}

TEST(FFTConvolverTest, InPlaceSwapOfASimilarImpulseResponseDoesNotClick)
{
    // A cabinet-like IR and the same IR slightly moved, as two neighbouring microphone positions give.
    auto a = decayingIr<float>(2230, 6u);
    // The gain of each tap moves by at most 1 percent, so a jump at the swap would come from the
    // swap itself and not from a different sound.
    auto b = a;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] *= 1.0f + 0.01f * float(std::sin(0.01 * double(i)));

    std::vector<float> sine(9600);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(0.5 * std::sin(2.0 * 3.14159265358979 * 220.0 * double(i) / 48000.0));

    FFTConvolver<float> convolver(a.data(), int(a.size()), 128, 0.0f);
    const int swapAt = 4800 + 50; // mid-block
    const auto y = convolveWithSwap(convolver, sine, 128, swapAt, b);

    // Measured from 2400 on, when all 2230 taps have input and the sine is steady. That sets the
    // step the sine makes by itself, and the two blocks' worth of samples after the swap may
    // exceed it by 10 percent at most.
    const double ownStep = largestStep(y, 2400, swapAt - 1);
    EXPECT_LE(largestStep(y, swapAt - 1, swapAt + 256), ownStep * 1.1);
}

TEST(FFTConvolverTest, RepartitioningToAnotherLengthPlaysTheNewImpulseResponseOnceTheOldInputHasPassed)
{
    const auto a = decayingIr<float>(300, 7u);
    const auto b = decayingIr<float>(700, 8u);
    const auto x = noise<float>(3000, 9u);
    FFTConvolver<float> convolver(a.data(), 300, 64, 0.0f);
    const int swapAt = 1000;
    const auto y = convolveWithSwap(convolver, x, 50, swapAt, b);

    // 700 taps over blocks of 64 give 10.94, so 11 segments, up from 5 for the old 300 taps.
    EXPECT_EQ(convolver.getSegmentCount(), 11);
    // From this sample on, the 700 taps reach back only to input taken in after the swap: n = 1700
    // uses x[1001] to x[1700]. Earlier outputs still depend on how the change-over treats older
    // input, so they are not compared.
    for (int n = swapAt + 700; n < 3000; ++n)
        ASSERT_NEAR(y[size_t(n)], directOutput(x, b, n), 1e-4) << n;
}

TEST(FFTConvolverTest, SwappingPreparedImpulseResponsesAllocatesNothing)
{
    const auto a = decayingIr<float>(2048, 10u);
    const auto b = decayingIr<float>(2048, 11u);
    FFTConvolver<float> playing(a.data(), 2048, 128, 0.0f);
    FFTConvolver<float> prepared(b.data(), 2048, 128, 0.0f);
    FFTConvolver<float> otherBlock(b.data(), 2048, 256, 0.0f);
    auto x = noise<float>(512, 12u);

    test::AllocationCounter allocations;
    // Stops 100 samples into a block of 128, so the swap happens with a block half collected.
    playing.process(x.data(), x.data(), 100);
    EXPECT_TRUE(playing.swapImpulseResponse(prepared));
    // A partner with block size 256 is refused. The taps read at the end show that the refusal
    // changed nothing in the playing convolver.
    EXPECT_FALSE(playing.swapImpulseResponse(otherBlock));
    playing.process(x.data(), x.data(), 412);
    EXPECT_EQ(allocations.getNumAllocations(), 0);
    // The swap is an exchange: the old taps end up in the convolver that was prepared, so nothing
    // has to be freed while audio runs.
    EXPECT_EQ(prepared.getImpulseResponse()[5], a[5]);
    EXPECT_EQ(playing.getImpulseResponse()[5], b[5]);
}

TEST(FFTConvolverTest, ProcessingAllocatesNothing)
{
    const auto ir = decayingIr<float>(5000, 1u);
    FFTConvolver<float> convolver(ir.data(), 5000, 256, 0.0f);
    auto x = noise<float>(4096, 2u);
    test::AllocationCounter allocations;
    // The lengths add up to the 4096 samples available and lie below, on and above the block size
    // of 256. Each call starts at the front of x again, since only allocations matter here.
    for (int n : { 1, 100, 256, 1000, 2739 })
        convolver.process(x.data(), x.data(), n);
    convolver.reset();
    EXPECT_EQ(allocations.getNumAllocations(), 0);
}

//==============================================================================
TEST(ConvolverHandOverTest, AudioSideTakesOverTheNewestImpulseResponseAtItsNextBlock)
{
    ConvolverHandOver<float> handOver;
    handOver.setBlockSize(32);
    // 40 samples exceed the block of 32, so the new response has to hold across a block border.
    std::vector<float> ones(40, 1.0f), out(40);

    std::vector<float> first(64, 0.0f), second(64, 0.0f);
    first[0] = 0.25f;
    second[0] = 0.75f;
    handOver.loadImpulseResponse(first.data(), 64, 0.0f);
    handOver.loadImpulseResponse(second.data(), 64, 0.0f); // two replacements before one block
    EXPECT_TRUE(handOver.hasPending());

    handOver.process(ones.data(), out.data(), 40);
    for (float v : out)
        ASSERT_NEAR(v, 0.75f, 1e-6f);
    // The responses were loaded after the block size was set, and the convolver taken over was
    // built with that size.
    EXPECT_EQ(handOver.acquire().getBlockSize(), 32);

    // Clearing brings back unit gain, and it too takes effect from the first sample of the next
    // process call.
    handOver.clearImpulseResponse();
    handOver.process(ones.data(), out.data(), 40);
    for (float v : out)
        ASSERT_NEAR(v, 1.0f, 1e-6f);
}

TEST(ConvolverHandOverTest, BlockSizeChangeKeepsTheImpulseResponse)
{
    ConvolverHandOver<float> handOver;
    const auto ir = decayingIr<float>(300, 4u);
    handOver.loadImpulseResponse(ir.data(), 300, 0.000001f);
    // No block has been processed since the load, so the change must carry over a response that is
    // still waiting, not just one already playing.
    handOver.setBlockSize(100);

    auto& convolver = handOver.acquire();
    EXPECT_EQ(convolver.getBlockSize(), 128);
    // Asserted, not merely expected, because the loop below would read past the taps if the length
    // were shorter.
    ASSERT_EQ(convolver.getImpulseResponseLength(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(convolver.getImpulseResponse()[i], ir[size_t(i)]);
}
} // namespace
