/*
 * Checks a real FFT that keeps real and imaginary parts in separate arrays of n / 2 + 1 bins.
 * Spectra are compared with a directly summed DFT, and the inverse must return the signal without
 * further scaling. Other tests cover the shortened forms of both transforms, the handling of the
 * DC and Nyquist bins and the accepted sizes.
 */
#include "dsp/fft/SplitRealFft.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

using Ferrox::SplitRealFft;
using Ferrox::test::AllocationCounter;

namespace
{
// The caller picks the seed, so a failing size gives the same signal on the next run.
std::vector<double> randomSignal(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(n);
    for (auto& v : x)
        v = uniform(random);
    return x;
}

class SplitRealFftSizes : public testing::TestWithParam<std::size_t>
{
};

// Sizes cover the transform without a complex stage (2), radix-4 stages only (8, 32, 512, 2048) and a
// closing radix-2 stage (4, 16, 64, 4096).
TEST_P(SplitRealFftSizes, MatchesTheDirectDftAndInvertsExactly)
{
    const auto n = GetParam();
    const auto x = randomSignal(n, unsigned(n) + 7u);
    SplitRealFft fft(n);
    // The fill of 9 makes a bin that forward leaves unwritten stand out.
    std::vector<double> re(n / 2 + 1, 9.0), im(n / 2 + 1, 9.0), back(n);

    // Starts after the FFT and the vectors exist, so only the two transforms are measured.
    AllocationCounter counter;
    fft.forward(x.data(), re.data(), im.data());
    fft.inverse(re.data(), im.data(), back.data());
    EXPECT_EQ(counter.getNumAllocations(), 0);

    const double tolerance = 1e-12 * double(n);
    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        double cosSum = 0.0, sinSum = 0.0;
        for (std::size_t j = 0; j < n; ++j)
        {
            // Taking j x k modulo n keeps the angle below one turn, so the reference stays
            // accurate. With n = 4096, j = 4095 and k = 2048 the remainder is 2048, an angle of pi
            // instead of 4095 pi.
            const double angle = 2.0 * std::numbers::pi * double(j * k % n) / double(n);
            cosSum += x[j] * std::cos(angle);
            sinSum += x[j] * std::sin(angle);
        }
        ASSERT_NEAR(re[k], cosSum, tolerance) << "bin " << k;
        // The forward transform uses the negative exponent, hence the minus sign before the sine
        // sum.
        ASSERT_NEAR(im[k], -sinSum, tolerance) << "bin " << k;
    }
    EXPECT_EQ(im[0], 0.0);
    EXPECT_EQ(im[n / 2], 0.0);

    for (std::size_t j = 0; j < n; ++j)
        ASSERT_NEAR(back[j], x[j], 1e-14 * double(n)) << j;
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, SplitRealFftSizes,
                         testing::Values(2u, 4u, 8u, 16u, 32u, 64u, 512u, 2048u, 4096u));

// The STFT engine pads its frames with zeros and reads only the frame length back: a forward transform told
// that only the first quarter is non-zero, and an inverse asked for the first quarter, give the full ones' bits.
TEST(SplitRealFftTest, ZeroPaddedInputAndShortenedOutputMatchTheFullTransforms)
{
    for (const std::size_t n : { 8u, 16u, 64u, 2048u, 4096u })
    {
        auto x = randomSignal(n, unsigned(n));
        std::fill(x.begin() + std::ptrdiff_t(n / 4), x.end(), 0.0);
        SplitRealFft fft(n);
        std::vector<double> re(n / 2 + 1), im(n / 2 + 1), prunedRe(n / 2 + 1), prunedIm(n / 2 + 1);
        fft.forward(x.data(), re.data(), im.data());
        // The last argument promises that samples from n / 4 on are zero; the fill above makes
        // this true.
        fft.forward(x.data(), prunedRe.data(), prunedIm.data(), n / 4);
        EXPECT_EQ(prunedRe, re) << n;
        EXPECT_EQ(prunedIm, im) << n;

        const auto spectrumOf = randomSignal(n, unsigned(n) + 1u);
        fft.forward(spectrumOf.data(), re.data(), im.data());
        // The 7s show that the shortened inverse writes nothing past its range: for n = 16,
        // samples 0 to 3 match the full output and 4 to 15 keep 7.
        std::vector<double> full(n), shortened(n, 7.0);
        fft.inverse(re.data(), im.data(), full.data());
        fft.inverse(re.data(), im.data(), shortened.data(), n / 4);
        for (std::size_t j = 0; j < n; ++j)
            ASSERT_EQ(shortened[j], j < n / 4 ? full[j] : 7.0) << n << " sample " << j;
    }
}

TEST(SplitRealFftTest, InverseIgnoresTheImaginaryPartsOfDcAndNyquist)
{
    const std::size_t n = 64;
    const auto x = randomSignal(n, 3u);
    SplitRealFft fft(n);
    std::vector<double> re(n / 2 + 1), im(n / 2 + 1), back(n);
    fft.forward(x.data(), re.data(), im.data());
    // These bins have no imaginary part for a real signal. The inverse must ignore what is stored
    // there, so the original samples still come back.
    im[0] = 5.0;
    im[n / 2] = -3.0;
    fft.inverse(re.data(), im.data(), back.data());
    for (std::size_t j = 0; j < n; ++j)
        ASSERT_NEAR(back[j], x[j], 1e-13) << j;
}

TEST(SplitRealFftTest, RefusesSizesThatAreNotPowersOfTwo)
{
    // 1 is refused as well although it is a power of two, as the smallest transform has size 2.
    for (const std::size_t size : { 1u, 3u, 12u, 1000u })
        EXPECT_THROW(SplitRealFft { size }, std::invalid_argument) << size;
    SplitRealFft fft(16);
    // Size 0 is accepted here and leaves the object without a transform instead of throwing.
    fft.setSize(0);
    EXPECT_EQ(fft.getSize(), 0u);
}
} // namespace
