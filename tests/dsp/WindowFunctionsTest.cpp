/*
 * Checks the window generators and the spectrum helpers against closed-form values. A table pins
 * each window type at five samples, and a longer odd length then checks symmetry and the centre
 * value to a much tighter tolerance. The scaled-window tests build their expected output from
 * plain generateWindow calls, so they rely on the table tests holding. The spectrum tests share a
 * packed layout in which bin k occupies slots 2k and 2k + 1, and use FFTProcessor to move between
 * that layout and samples.
 */
#include "dsp/fft/WindowFunctions.h"
#include "dsp/fft/FFTProcessor.h"
#include "dsp/fft/SpectrumMath.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using namespace Ferrox;

// One window type with its parameter and the five samples expected from it. The parameter is
// nonzero just for types 7 and 11, whose shape formulas below use it.
struct WindowRow
{
    const char* name;
    int type;
    double parameter;
    std::vector<double> values; // n = 5
};

class WindowShapes : public testing::TestWithParam<WindowRow>
{
};

TEST_P(WindowShapes, FiveSampleWindowHasTheShapeValues)
{
    const auto& row = GetParam();
    // No expected value is near -99, so a sample the generator fails to write shows up as a
    // mismatch.
    std::vector<double> values(5, -99.0);
    generateWindow(values.data(), 5, row.type, row.parameter);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(values[size_t(i)], row.values[size_t(i)], 1e-4) << "index " << i;
}

// Type 9 is (25/46 - 21/46 cos(2 pi i / n)) / (0.54 n), and 0.54 x 5 gives the 2.7. At i = 0 the
// cosine is 1, which leaves (4/46) / 2.7, about 0.0322.
const double hamming9End = (25.0 / 46.0 - 21.0 / 46.0) / 2.7;
// Sample 2 has the angle 4 pi / 5, whose cosine is -cos(pi / 5); that turns the minus of the
// formula into a plus.
const double hamming9Centre = (25.0 + 21.0 * std::cos(std::numbers::pi / 5.0)) / (46.0 * 2.7);
// The Gaussian is exp(-0.5 (x / 0.5)^2) = exp(-2 x^2), with x the distance from the centre divided
// by n / 2. The end samples lie 2 / 2.5 = 0.8 away, hence 0.64; their neighbours lie 0.4 away,
// hence 0.16.
const double gauss = std::exp(-2.0 * 0.64);
// Kaiser samples are I0(3 pi sqrt(1 - x^2)) / I0(3 pi), where x runs from -1 to 1. At the ends the
// root is 0 and I0(0) = 1, so just the reciprocal remains.
const double kaiserEnd = 1.0 / std::cyl_bessel_i(0.0, 3.0 * std::numbers::pi);
// The neighbours of the end samples have x = 0.5, and 1 - 0.25 gives the 0.75 under the root.
const double kaiserNext = std::cyl_bessel_i(0.0, 3.0 * std::numbers::pi * std::sqrt(0.75)) * kaiserEnd;

// The types differ in where they reach zero. Bartlett does so on the end samples, Triangular falls
// by 1 / 2.5 per sample and ends at 0.2, and Welch uses a half width of 3, so its ends are 1 -
// (2/3)^2 = 5/9. Changing one of these denominators shifts all samples but the centre.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, WindowShapes,
    testing::Values(WindowRow { "Bartlett", 0, 0.0, { 0, 0.5, 1, 0.5, 0 } },
                    WindowRow { "BartlettHann", 1, 0.0, { 0, 0.5, 1, 0.5, 0 } },
                    WindowRow { "Blackman", 2, 0.0, { 0, 0.34, 1, 0.34, 0 } },
                    WindowRow { "BlackmanHarris3", 3, 0.0, { 0.0049, 0.34401, 1.0, 0.34401, 0.0049 } },
                    WindowRow { "BlackmanHarris4", 4, 0.0, { 0.00006, 0.21747, 1.0, 0.21747, 0.00006 } },
                    WindowRow { "Cosine", 5, 0.0, { 0, std::sqrt(0.5), 1, std::sqrt(0.5), 0 } },
                    WindowRow { "FlatTop", 6, 0.0, { 0, -0.262, 4.636, -0.262, 0 } },
                    WindowRow { "Gaussian", 7, 0.5, { gauss, std::exp(-2.0 * 0.16), 1, std::exp(-2.0 * 0.16), gauss } },
                    WindowRow { "Hamming", 8, 0.0, { 0.08, 0.54, 1, 0.54, 0.08 } },
                    WindowRow { "PeriodicHammingNormalised",
                                9,
                                0.0,
                                { hamming9End, (25.0 / 46.0 - 21.0 / 46.0 * std::cos(0.4 * std::numbers::pi)) / 2.7,
                                  hamming9Centre, (25.0 / 46.0 - 21.0 / 46.0 * std::cos(1.2 * std::numbers::pi)) / 2.7,
                                  (25.0 / 46.0 - 21.0 / 46.0 * std::cos(1.6 * std::numbers::pi)) / 2.7 } },
                    WindowRow { "Hann", 10, 0.0, { 0, 0.5, 1, 0.5, 0 } },
                    WindowRow { "Kaiser", 11, 3.0, { kaiserEnd, kaiserNext, 1, kaiserNext, kaiserEnd } },
                    WindowRow { "Lanczos", 12, 0.0, { 0, 2.0 / std::numbers::pi, 1, 2.0 / std::numbers::pi, 0 } },
                    WindowRow { "Rectangular", 13, 0.0, { 1, 1, 1, 1, 1 } },
                    WindowRow { "Triangular", 14, 0.0, { 0.2, 0.6, 1, 0.6, 0.2 } },
                    WindowRow { "Welch", 15, 0.0, { 5.0 / 9.0, 8.0 / 9.0, 1, 8.0 / 9.0, 5.0 / 9.0 } }),
    rowName);

TEST(WindowFunctionsTest, OddWindowsAreSymmetricWithTheirCentreValue)
{
    constexpr int n = 33;
    for (int type = 0; type <= 15; ++type)
    {
        // A fresh zeroed vector for each type keeps the values of the previous type from passing
        // for this one.
        std::vector<double> w(n);
        generateWindow(w.data(), n, type, 0.4);
        // The periodic Hamming window is symmetric about n / 2, not about its middle sample.
        for (int i = 0; i < n / 2 && type != normalisedHammingWindow; ++i)
            ASSERT_NEAR(w[size_t(i)], w[size_t(n - 1 - i)], 1e-12) << "type " << type << " index " << i;

        // FlatTop peaks at the sum of its coefficients instead of 1. For type 9 the middle sample
        // is i = 16 of 33, whose angle 32 pi / 33 again has the cosine -cos(pi / n).
        const double centre = type == 6   ? 4.636
                              : type == 9 ? (25.0 + 21.0 * std::cos(std::numbers::pi / n)) / (46.0 * 0.54 * n)
                                          : 1.0;
        EXPECT_NEAR(w[n / 2], centre, 1e-12) << "type " << type;
    }
}

TEST(WindowFunctionsTest, UnknownTypeLeavesTheValuesUnchanged)
{
    // Types 16 and -1 lie just outside the valid range 0 to 15 on either side. The buffer starts
    // at 3.0, so clearing it would fail the test as much as filling it would.
    std::vector<double> w(8, 3.0);
    generateWindow(w.data(), 8, 16, 0.0);
    generateWindow(w.data(), 8, -1, 0.0);
    for (double v : w)
        EXPECT_EQ(v, 3.0);
}

TEST(WindowFunctionsTest, BesselI0MatchesTheLibraryFunction)
{
    // The function must return exactly 1 at zero, so this comparison has no tolerance.
    EXPECT_EQ(besselI0(0.0, 1e-15), 1.0);
    // The ratio makes the tolerance relative. I0(20) is about 4.4e7, where an absolute error of
    // 1e-12 is below the resolution of a double.
    for (double x : { 0.5, 1.0, 3.0, 9.42, 20.0 })
        EXPECT_NEAR(besselI0(x, 1e-15) / std::cyl_bessel_i(0.0, x), 1.0, 1e-12) << x;
}

TEST(WindowFunctionsTest, ScaledWindowCentresAShorterWindowAndKeepsItsEnergy)
{
    constexpr int n = 64;
    // The output starts at 5.0, so samples that the scaled window skips would be noticed.
    std::vector<double> full(n), scaled(n, 5.0);
    generateWindow(full.data(), n, hannWindow, 0.0);
    generateScaledWindow(scaled.data(), n, 1.0f, hannWindow, 0.0);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(scaled[size_t(i)], full[size_t(i)]);

    // A fraction of 0.5 puts a 32-sample window at indices 16 to 47 and needs zeros elsewhere.
    // Half as many samples carry the energy, so each is raised by sqrt(1 / 0.5) = sqrt(2).
    std::vector<double> half(n / 2);
    generateWindow(half.data(), n / 2, hannWindow, 0.0);
    generateScaledWindow(scaled.data(), n, 0.5f, hannWindow, 0.0);
    for (int i = 0; i < n; ++i)
    {
        const bool outer = i < n / 4 || i >= 3 * n / 4;
        const double expected = outer ? 0.0 : half[size_t(i - n / 4)] * std::sqrt(2.0);
        EXPECT_NEAR(scaled[size_t(i)], expected, 1e-6) << i;
    }

    // A fraction above 1 keeps the middle of the longer window.
    std::vector<double> longer(2 * n);
    // The fraction 2 takes a 128-sample window and keeps its indices 32 to 95. The gain is sqrt(1
    // / 2), the same rule as for the shorter window.
    generateWindow(longer.data(), 2 * n, hannWindow, 0.0);
    generateScaledWindow(scaled.data(), n, 2.0f, hannWindow, 0.0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(scaled[size_t(i)], longer[size_t(i + n / 2)] * std::sqrt(0.5), 1e-6) << i;
}

TEST(WindowFunctionsTest, ScaledWindowOneSampleLongerStaysInsideTheOutput)
{
    // 8 x 1.2 gives a 9-sample window whose centring offset rounds to 0.
    constexpr int n = 8;
    // The four extra slots are a guard. Copying all nine window samples from offset 0 would
    // overwrite output[8].
    std::vector<double> output(n + 4, -7.0);
    generateScaledWindow(output.data(), n, 1.2f, hannWindow, 0.0);

    std::vector<double> longer(n + 1);
    generateWindow(longer.data(), n + 1, hannWindow, 0.0);
    // The gain is computed in float, like the fraction that is passed in. A gain computed in
    // double would differ by something like 1e-8, far more than the 1e-12 allowed here.
    const double gain = double(std::sqrt(1.0f / 1.2f));
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(output[size_t(i)], longer[size_t(i)] * gain, 1e-12) << i;
    for (int i = n; i < n + 4; ++i)
        EXPECT_EQ(output[size_t(i)], -7.0) << i;
}

//==============================================================================
std::vector<double> packedSpectrumOf(const std::vector<double>& signal)
{
    // N real samples give N / 2 + 1 complex bins, which is why the packed buffer needs N + 2
    // doubles. The last bin sits in slots N and N + 1.
    FFTProcessor fft(signal.size());
    std::vector<double> packed(signal.size() + 2);
    fft.forward(signal.data(), packed.data());
    return packed;
}

double phaseOf(const std::vector<double>& packed, int bin)
{
    // The result lies between -pi and pi, so phases are compared without unwrapping.
    return std::atan2(packed[size_t(2 * bin + 1)], packed[size_t(2 * bin)]);
}

TEST(SpectrumMathTest, MinimumPhaseOfAFlatSpectrumKeepsItsMagnitudeWithTheMeanDcPhase)
{
    constexpr int n = 2048;
    std::vector<double> flat(n + 2, 0.0), out(n + 2);
    // Magnitudes go into the even slots and the odd slots stay zero, which is the input form
    // makeMinimumPhase gets in both tests.
    for (int k = 0; k <= n / 2; ++k)
        flat[size_t(2 * k)] = 2.5;

    // The mean counts the zero odd slots too: 1025 values of 2.5 over 2050 slots give 1.25.
    makeMinimumPhase(out.data(), flat.data(), n, 120.0);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    for (int k = 1; k <= n / 2; ++k)
        ASSERT_NEAR(std::hypot(out[size_t(2 * k)], out[size_t(2 * k + 1)]), 2.5, 1e-9) << "bin " << k;

    // Bin 0 takes the mean of all slots (half the magnitude), which bends the phase of the odd bins by
    // -(2 ln 2 / N) cot(pi k / N).
    EXPECT_NEAR(phaseOf(out, 1), -0.4413, 1e-4);
    // For small k the cotangent is close to N / (pi k), so the phase is about -2 ln 2 / (pi k):
    // -0.4413 at bin 1 and a third of that at bin 3.
    EXPECT_NEAR(phaseOf(out, 3), -0.1471, 1e-4);
    for (int k : { 2, 4, 100, 1000 })
        EXPECT_NEAR(phaseOf(out, k), 0.0, 1e-9) << "bin " << k;
}

TEST(SpectrumMathTest, MinimumPhaseKeepsMagnitudesAndMovesTheEnergyToTheStart)
{
    constexpr int n = 1024;
    std::vector<double> late(n, 0.0);
    // A decaying burst that starts 600 samples late: far from minimum phase.
    for (int i = 0; i < 200; ++i)
        late[size_t(600 + i)] = std::exp(-0.03 * i) * std::cos(0.3 * i);

    auto input = packedSpectrumOf(late);
    // Taking magnitudes discards the phase and with it the 600-sample delay. The output phase can
    // then come from the magnitudes alone.
    packedToMagnitude(input.data(), n);
    std::vector<double> out(n + 2);
    makeMinimumPhase(out.data(), input.data(), n, 120.0);

    // Bin 0 is left out because makeMinimumPhase writes zero there whatever the input holds.
    for (int k = 1; k <= n / 2; ++k)
        ASSERT_NEAR(std::hypot(out[size_t(2 * k)], out[size_t(2 * k + 1)]), input[size_t(2 * k)], 1e-9) << "bin " << k;

    FFTProcessor fft(n);
    fft.inverse(out.data());
    // A ratio of energies is used, so the scaling of the inverse transform cancels out. The input
    // had no energy at all in its first 600 samples.
    double early = 0.0, total = 0.0;
    for (int i = 0; i < n; ++i)
    {
        total += out[size_t(i)] * out[size_t(i)];
        if (i < 100)
            early += out[size_t(i)] * out[size_t(i)];
    }
    EXPECT_GT(early / total, 0.95);
}

TEST(SpectrumMathTest, GoertzelMeasuresTheNearestBin)
{
    constexpr int n = 1000;
    constexpr float rate = 44100.0f;
    std::vector<float> sine(n);
    // 1000 x 440 / 44100 is 9.98, which rounds to bin 10. The signal therefore runs at 441 Hz and
    // completes exactly ten periods, while goertzel is asked for 440 Hz.
    const int bin = int(n * 440.0f / rate + 0.5f);
    for (int i = 0; i < n; ++i)
        sine[size_t(i)] = 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * float(bin) * float(i) / float(n));

    float pair[2];
    goertzel(pair, sine.data(), n, 440.0f, rate);
    // A cosine of amplitude a on an exact bin has |X_k| = a n / 2.
    EXPECT_NEAR(std::hypot(pair[0], pair[1]), 0.5f * n / 2.0f, 0.5f);
}

TEST(SpectrumMathTest, ElementWiseRoutinesMatchPlainLoopsIncludingTheTail)
{
    // Eleven is not a multiple of 2, 4 or 8, so a loop that works on such groups has elements left
    // over.
    constexpr int n = 11;
    std::vector<double> a(n), b(n), y(n, 1.0);
    for (int i = 0; i < n; ++i)
    {
        a[size_t(i)] = i + 1.0;
        b[size_t(i)] = 0.5 * i;
    }
    // Both calls add to y, which starts at 1. At index 2, a = 3 and b = 1, so y becomes 1 + 3 + 6
    // = 10.
    multiplyAccumulate(y.data(), a.data(), b.data(), n);
    addScaled(2.0, a.data(), y.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(y[size_t(i)], 1.0 + a[size_t(i)] * b[size_t(i)] + 2.0 * a[size_t(i)]);

    // This one overwrites y; a leftover of the sums above would break the comparison.
    scaledProduct(3.0, y.data(), a.data(), b.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(y[size_t(i)], 3.0 * a[size_t(i)] * b[size_t(i)]);

    // Source and destination are the same array, so the routine has to work in place. The expected
    // values are rebuilt from the index because a no longer holds its old contents.
    reciprocal(a.data(), a.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(a[size_t(i)], 1.0 / (i + 1.0));
    // b still holds 0, 0.5 up to 5, which sum to 27.5; divided by 11 that is 2.5.
    EXPECT_DOUBLE_EQ(computeMean(b.data(), n), 2.5);
}
} // namespace
