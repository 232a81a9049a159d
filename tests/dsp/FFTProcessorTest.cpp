/*
 * Compares the real FFT with a discrete Fourier transform summed term by term, then checks that
 * each inverse undoes its forward transform in float and double. Spectra come in two layouts:
 * split arrays for the real and imaginary parts, and one packed array that alternates them. Both
 * hold bins 0 to N/2, but their imaginary signs are opposite, so a spectrum from one layout cannot
 * be used in the other without flipping them. Forward transforms are unscaled, and the inverses
 * bring in the factor 1/N.
 */
#include "dsp/fft/FFTProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using Ferrox::FFTProcessor;

namespace
{
// The sine sum is kept with a plus sign, as the packed layout has it; the split layout stores its
// negative.
struct DirectDft
{
    std::vector<double> cosSum, sinSum; // R_k and I_k, k = 0 .. N/2
};

DirectDft directDft(const std::vector<double>& x)
{
    const auto n = x.size();
    DirectDft d { std::vector<double>(n / 2 + 1), std::vector<double>(n / 2 + 1) };
    for (std::size_t k = 0; k <= n / 2; ++k)
        for (std::size_t j = 0; j < n; ++j)
        {
            // Taking j * k modulo n first keeps the angle within one turn. For n = 4096 the
            // product reaches about 8.4 million, and sine and cosine of so large an angle would
            // lose digits.
            const double angle = 2.0 * std::numbers::pi * double(j * k % n) / double(n);
            d.cosSum[k] += x[j] * std::cos(angle);
            d.sinSum[k] += x[j] * std::sin(angle);
        }
    return d;
}

std::vector<double> randomSignal(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(n);
    for (auto& v : x)
        v = uniform(random);
    return x;
}

class FFTProcessorSizes : public testing::TestWithParam<std::size_t>
{
};

TEST_P(FFTProcessorSizes, LayoutsMatchTheDirectDftWithTheirSigns)
{
    const auto n = GetParam();
    const auto x = randomSignal(n, unsigned(n));
    const auto dft = directDft(x);
    // The allowance grows with the number of summed terms: 2e-9 for n = 2, about 4e-6 for n =
    // 4096.
    const double tolerance = 1e-9 * double(n);

    FFTProcessor fft(n);
    // A real signal of n samples needs n/2 + 1 bins, so the packed form takes n + 2 values, two
    // more than the signal.
    std::vector<double> re(n / 2 + 1), im(n / 2 + 1), packed(n + 2);
    fft.forward(x.data(), re.data(), im.data());
    fft.forward(x.data(), packed.data());

    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        EXPECT_NEAR(re[k], dft.cosSum[k], tolerance) << "bin " << k;
        EXPECT_NEAR(im[k], -dft.sinSum[k], tolerance) << "bin " << k;
        EXPECT_NEAR(packed[2 * k], dft.cosSum[k], tolerance) << "bin " << k;
        // The sine slots of bins 0 and n/2 are checked further down, where they must be exactly
        // zero. For n = 2 these are the only bins.
        if (k != 0 && k != n / 2)
        {
            EXPECT_NEAR(packed[2 * k + 1], dft.sinSum[k], tolerance) << "bin " << k;
        }
    }
    EXPECT_EQ(im[0], 0.0);
    EXPECT_EQ(im[n / 2], 0.0);
    EXPECT_EQ(packed[1], 0.0);
    EXPECT_EQ(packed[n + 1], 0.0);

    // The in-place packed form gives the same values.
    auto inPlace = x;
    // The spectrum overwrites the signal, so the buffer needs the two extra slots before the call;
    // without them the last bin would be written past the end.
    inPlace.resize(n + 2);
    fft.forward(inPlace.data());
    for (std::size_t i = 0; i < n + 2; ++i)
        EXPECT_NEAR(inPlace[i], packed[i], 1e-12 * double(n));
}

TEST_P(FFTProcessorSizes, EveryInverseReturnsTheInputInBothPrecisions)
{
    const auto n = GetParam();
    const auto x = randomSignal(n, 7u);
    FFTProcessor fft(n);

    std::vector<double> re(n / 2 + 1), im(n / 2 + 1), packed(n + 2), back(n);
    fft.forward(x.data(), re.data(), im.data());
    fft.inverse(back.data(), re.data(), im.data());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(back[i], x[i], 1e-12) << "split, sample " << i;

    fft.forward(x.data(), packed.data());
    fft.inverse(back.data(), packed.data());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(back[i], x[i], 1e-12) << "packed, sample " << i;

    // Reuses the spectrum from the step before, so this also fails if the inverse into a separate
    // buffer altered its input. The signal lands in the first n slots.
    fft.inverse(packed.data());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(packed[i], x[i], 1e-12) << "packed in place, sample " << i;

    // One processor object serves both precisions. Results are compared with xf and not x, so the
    // loss from narrowing the input does not count as a transform error.
    std::vector<float> xf(x.begin(), x.end()), ref(n / 2 + 1), imf(n / 2 + 1), packedf(n + 2), backf(n);
    fft.forward(xf.data(), ref.data(), imf.data());
    fft.inverse(backf.data(), ref.data(), imf.data());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(backf[i], xf[i], 1e-5f) << "float split, sample " << i;

    fft.forward(xf.data(), packedf.data());
    fft.inverse(backf.data(), packedf.data());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(backf[i], xf[i], 1e-5f) << "float packed, sample " << i;

    auto inPlace = xf;
    inPlace.resize(n + 2);
    fft.forward(inPlace.data());
    fft.inverse(inPlace.data());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(inPlace[i], xf[i], 1e-5f) << "float in place, sample " << i;
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FFTProcessorSizes, testing::Values(2, 4, 8, 16, 64, 512, 4096),
                         testing::PrintToStringParamName());

TEST(FFTProcessorTest, ConstantAndAlternatingInputsFillOnlyDcAndNyquist)
{
    constexpr std::size_t n = 32;
    constexpr double c = 0.75;
    FFTProcessor fft(n);
    std::vector<double> constant(n, c), alternating(n), re(n / 2 + 1), im(n / 2 + 1), packed(n + 2);
    for (std::size_t i = 0; i < n; ++i)
        alternating[i] = i % 2 == 0 ? c : -c;

    fft.forward(constant.data(), packed.data());
    // A constant of 0.75 over 32 samples adds up to 24 in bin 0 and cancels in the others.
    EXPECT_NEAR(packed[0], n * c, 1e-12);
    for (std::size_t i = 1; i < n + 2; ++i)
        EXPECT_NEAR(packed[i], 0.0, 1e-12) << "slot " << i;

    fft.forward(alternating.data(), re.data(), im.data());
    // A sign change at each sample is the highest frequency, so the same 24 appears in bin 16,
    // which is slot 32 of the packed form.
    EXPECT_NEAR(re[n / 2], n * c, 1e-12);
    for (std::size_t k = 0; k < n / 2; ++k)
        EXPECT_NEAR(re[k], 0.0, 1e-12) << "bin " << k;

    fft.forward(alternating.data(), packed.data());
    EXPECT_NEAR(packed[n], n * c, 1e-12);
}

TEST(FFTProcessorTest, DelayedImpulseHasOppositeImaginarySignsInTheTwoLayouts)
{
    constexpr std::size_t n = 16;
    constexpr int d = 3;
    std::vector<double> impulse(n, 0.0), re(n / 2 + 1), im(n / 2 + 1), packed(n + 2);
    impulse[d] = 1.0;

    FFTProcessor fft(n);
    fft.forward(impulse.data(), re.data(), im.data());
    fft.forward(impulse.data(), packed.data());
    // An impulse leaves one term in the sum, so bin 1 can be worked out by hand: sin(2 pi * 3 /
    // 16) = 0.924, negative in the split form and positive in the packed one, where slot 3 holds
    // the sine part of bin 1.
    const double expected = -std::sin(2.0 * std::numbers::pi * d / double(n));
    EXPECT_NEAR(im[1], expected, 1e-12);
    EXPECT_NEAR(packed[3], -expected, 1e-12);
}

TEST(FFTProcessorTest, ResizingChangesTheTransformLength)
{
    FFTProcessor fft;
    EXPECT_EQ(fft.getSize(), 0u);
    fft.setSize(8);
    // Asking for the current size again must leave the processor usable.
    fft.setSize(8);
    EXPECT_DOUBLE_EQ(fft.getScale(), 1.0 / 8.0);
    fft.setSize(64);
    EXPECT_EQ(fft.getSize(), 64u);

    std::vector<double> x(64, 1.0), packed(66);
    fft.forward(x.data(), packed.data());
    // The sum of 64 ones shows that the transform itself runs at the new length, not just that the
    // size is reported.
    EXPECT_NEAR(packed[0], 64.0, 1e-12);
    // Lengths that are not powers of two are refused with an exception.
    EXPECT_THROW(fft.setSize(48), std::invalid_argument);
}
} // namespace
