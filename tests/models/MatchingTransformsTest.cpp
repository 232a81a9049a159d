/*
 * Tests the spectrum helpers used for matching: bin-wise division, moving a spectrum to another
 * sample rate, and turning magnitudes into an impulse response. They share one packed layout, real
 * and imaginary parts interleaved for bins 0 to N/2, so 2048 points need 1025 bins or 2050
 * doubles.
 */
#include "models/neural/MatchingTransforms.h"

#include "dsp/fft/FFTProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace
{
constexpr int fftSize = 2048;
constexpr std::size_t packedSize = fftSize + 2;

TEST(ComplexDivideTest, DividesBinByBinAndZeroesUndefinedBins)
{
    // The output starts at -1, so the zeros checked below must have been written by the call.
    std::vector<double> numerator(packedSize, 0.0), denominator(packedSize, 0.0), output(packedSize, -1.0);
    numerator[2] = 1.0; // bin 1: (1 + 2i) / (3 + 4i) = (11 + 2i) / 25
    numerator[3] = 2.0;
    denominator[2] = 3.0;
    denominator[3] = 4.0;
    numerator[4] = 5.0; // bin 2: a zero denominator under a non-zero numerator
    // bin 0 and every other bin: both zero
    EXPECT_EQ(Ferrox::complexDivide(output.data(), denominator.data(), numerator.data(), fftSize), 1);
    EXPECT_DOUBLE_EQ(output[2], 11.0 / 25.0);
    EXPECT_DOUBLE_EQ(output[3], 2.0 / 25.0);
    EXPECT_EQ(output[4], 0.0);
    EXPECT_EQ(output[5], 0.0);
    EXPECT_EQ(output[0], 0.0);
    EXPECT_EQ(output[packedSize - 2], 0.0);
}

TEST(ComplexDivideTest, EqualSpectraGiveOneInEveryBin)
{
    std::vector<double> spectrum(packedSize), output(packedSize);
    // Real parts sit at even indices and are at least 0.5, so no bin is zero and the count must be
    // 0. Imaginary parts run from -1.5 to 4.5, which covers both signs.
    for (std::size_t i = 0; i < packedSize; ++i)
        spectrum[i] = 0.5 + static_cast<double>(i % 7) - (i % 2 == 1 ? 2.0 : 0.0);
    EXPECT_EQ(Ferrox::complexDivide(output.data(), spectrum.data(), spectrum.data(), fftSize), 0);
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        EXPECT_NEAR(output[2 * k], 1.0, 1e-15) << k;
        EXPECT_NEAR(output[2 * k + 1], 0.0, 1e-15) << k;
    }
}

TEST(ResampleSpectrumTest, TakesEachBinFromItsPositionAtTheOldRate)
{
    std::vector<double> input(packedSize), output(packedSize);
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        input[2 * k] = static_cast<double>(k);
        input[2 * k + 1] = -2.0 * k;
    }

    Ferrox::resampleSpectrum(output.data(), 44100.0f, input.data(), 48000.0f, fftSize);
    for (int i = 0; i <= fftSize / 2; ++i)
    {
        // The position is formed in float on purpose: floats near 900 lie about 6e-5 apart, so a
        // double position would miss the 1e-9 tolerance.
        const float p = static_cast<float>(i) * 44100.0f / 48000.0f; // a ramp interpolates exactly
        EXPECT_NEAR(output[2 * i], p, 1e-9) << i;
        EXPECT_NEAR(output[2 * i + 1], -2.0 * p, 1e-9) << i;
    }

    // Here p = 2i, so bin 512 reads input bin 1024, the last one, and bin 513 would need 1026 and
    // must give zero.
    Ferrox::resampleSpectrum(output.data(), 44100.0f, input.data(), 22050.0f, fftSize);
    EXPECT_DOUBLE_EQ(output[2 * 512], 1024.0); // p = N/2 exactly: the last bin as it is
    for (int i = 513; i <= fftSize / 2; ++i)
        ASSERT_EQ(output[2 * i], 0.0) << i;

    Ferrox::resampleSpectrum(output.data(), 44100.0f, input.data(), 44100.0f, fftSize);
    EXPECT_EQ(output, input);

    Ferrox::resampleSpectrum(output.data(), 44100.0f, input.data(), 0.0f, fftSize); // no rate: nothing to read
    EXPECT_EQ(output, std::vector<double>(packedSize, 0.0));
}

TEST(SpectrumToImpulseResponseTest, KeepsTheMagnitudesAndRemovesDC)
{
    std::vector<double> buffer(packedSize, 0.0);
    const auto magnitude = [](int k) { return 0.2 + 1.0 / (1.0 + std::pow(k / 80.0, 2.0)); };
    for (int k = 0; k <= fftSize / 2; ++k)
        buffer[2 * k] = magnitude(k);

    Ferrox::spectrumToImpulseResponse(buffer.data(), fftSize, 120.0);
    // The call works in place: the buffer now holds 2048 time samples, and its last two doubles
    // are not part of the response. Their sum is the DC bin, which started at 1.2.
    const double sum = std::accumulate(buffer.begin(), buffer.begin() + fftSize, 0.0);
    EXPECT_NEAR(sum, 0.0, 1e-9);

    std::vector<double> spectrum(packedSize);
    Ferrox::FFTProcessor fft(fftSize);
    fft.forward(buffer.data(), spectrum.data());
    // Bin 0 is skipped because DC was removed. Only magnitudes are compared, to 2 percent, since
    // the phase is not prescribed.
    for (int k = 1; k <= fftSize / 2; k += 7)
        EXPECT_NEAR(std::hypot(spectrum[2 * k], spectrum[2 * k + 1]), magnitude(k), 0.02 * magnitude(k)) << k;
}

} // namespace
