/*
 * Checks filter sections of order zero, one and two, from analog coefficients to processed
 * samples. A test either writes digital coefficients directly or sets analog ones and, where it
 * needs samples or magnitudes, calls discretise() to derive the digital ones. Gains are read from
 * the analog side in the first- and second-order sections, but from the digital numerator in the
 * zero-order one. Each section carries input and output histories between samples, so the tests
 * also cover resetting, copying and block processing of that state.
 */
#include "circuit_pedal/AnalogPrototypeSections.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
using FerroxLib::TBilinearFilterExtended;
using FerroxLib::TBiquadraticFilter;
using FerroxLib::TZeroOrderFilter;

// Coefficients go in ascending powers of s: index k belongs to s^k, so { 4, 7, 1 } means 4 + 7s +
// s^2. The lists must not be longer than the section's own arrays, as nothing here checks. Digital
// coefficients are not touched, so discretise() has to follow before samples are processed.
void setAnalog(FerroxLib::TBaseFilter<double>& section, std::vector<double> numerator, std::vector<double> denominator)
{
    for (std::size_t k = 0; k < numerator.size(); ++k)
        section.analogNumerator()[k] = numerator[k];
    for (std::size_t k = 0; k < denominator.size(); ++k)
        section.analogDenominator()[k] = denominator[k];
}

TEST(AnalogPrototypeSectionsTest, ZeroOrderSectionIsAPureGain)
{
    TZeroOrderFilter<double> gain;
    gain.digitalNumerator()[0] = 1.0;
    EXPECT_EQ(gain.getGain(), 1.0);
    std::vector<double> io { 0.5, -0.25, 3.0 };
    const auto before = io;
    // Input and output are the same buffer, so this also covers processing in place.
    gain.processBlock(io.data(), io.data(), 3);
    EXPECT_EQ(io, before);

    gain.digitalNumerator()[0] = -2.0;
    EXPECT_EQ(gain.processSample(0.5), -1.0);
}

struct GainCase
{
    const char* name;
    std::vector<double> numerator;
    std::vector<double> denominator;
    double gain;
};

class FirstOrderGainTest : public ::testing::TestWithParam<GainCase>
{
};

// The gain is the ratio numerator[k] / denominator[k] of largest magnitude, sign kept. For { 0, -3
// } over { 1, 1 } the ratios are 0 and -3, giving -3; for { 1, 0 } over { 2, 1 } they are 0.5 and
// 0, giving 0.5.
TEST_P(FirstOrderGainTest, LargestAnalogRatioWinsWithItsSign)
{
    TBilinearFilterExtended<double> section;
    setAnalog(section, GetParam().numerator, GetParam().denominator);
    EXPECT_DOUBLE_EQ(section.getGain(), GetParam().gain);
}

// The name of each row becomes part of the test's name, so GoogleTest needs it to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Ratios, FirstOrderGainTest,
                         ::testing::Values(GainCase { "ConstantOverOnePlusS", { 2.0, 0.0 }, { 1.0, 1.0 }, 2.0 },
                                           GainCase { "NegativeHighPass", { 0.0, -3.0 }, { 1.0, 1.0 }, -3.0 },
                                           GainCase { "SlowPole", { 1.0, 0.0 }, { 2.0, 1.0 }, 0.5 },
                                           GainCase { "AllZero", { 0.0, 0.0 }, { 1.0, 1.0 }, 0.0 }),
                         [](const ::testing::TestParamInfo<GainCase>& row) { return std::string(row.param.name); });

TEST(AnalogPrototypeSectionsTest, SecondOrderGainOfAConstantNumeratorNeedsNoRoots)
{
    TBiquadraticFilter<double> section;
    // With no s or s^2 term above the line the gain is the ratio of the constants, 5 / 4 = 1.25,
    // whatever the other denominator terms are.
    setAnalog(section, { 5.0, 0.0, 0.0 }, { 4.0, 7.0, 1.0 });
    EXPECT_DOUBLE_EQ(section.getGain(), 1.25);
}

TEST(AnalogPrototypeSectionsTest, SecondOrderGainComparesZeroAndPoleModuliWithoutAllocating)
{
    // Zeros 20 then 10 (the root finder's order), poles -1 then -2: e = 20 / 1, f = 10 / 2, b2 = 2.
    TBiquadraticFilter<double> section;
    setAnalog(section, { 400.0, -60.0, 2.0 }, { 2.0, 3.0, 1.0 });
    double gain = 0.0;
    {
        // The coefficients are set before the counter exists because the vectors passed to
        // setAnalog allocate; only getGain() may run under it.
        Ferrox::test::AllocationCounter counter;
        gain = section.getGain();
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    EXPECT_NEAR(gain, 20.0 * 5.0 * 2.0, 1.0e-9);

    // A linear numerator s + 4 over poles -1, -2: e = max(1, 4 / 1) and no b2 factor.
    setAnalog(section, { 4.0, 1.0, 0.0 }, { 2.0, 3.0, 1.0 });
    EXPECT_NEAR(section.getGain(), 4.0, 1.0e-12);
}

TEST(AnalogPrototypeSectionsTest, FirstOrderImpulseResponseFollowsTheRecursion)
{
    // With these coefficients y[n] = 0.3 x[n] + 0.2 x[n-1] + 0.5 y[n-1]; the denominator's -0.5
    // changes sign when moved to the right-hand side.
    TBilinearFilterExtended<double> section;
    section.digitalNumerator()[0] = 0.3;
    section.digitalNumerator()[1] = 0.2;
    section.digitalDenominator()[0] = 1.0;
    section.digitalDenominator()[1] = -0.5;
    (void)section.processSample(4.0);
    // The sample of 4.0 has left non-zero history, so the reset has something to clear.
    section.reset();
    // The bound is inclusive: the histories are read from index 0 up to and including
    // getHistoryLength().
    for (int k = 0; k <= section.getHistoryLength(); ++k)
    {
        EXPECT_EQ(section.inputHistory()[k], 0.0);
        EXPECT_EQ(section.outputHistory()[k], 0.0);
    }

    const double first = section.processSample(1.0);
    const double second = section.processSample(0.0);
    const double third = section.processSample(0.0);
    EXPECT_DOUBLE_EQ(first, 0.3);
    EXPECT_DOUBLE_EQ(second, 0.2 + 0.5 * 0.3);
    // The input is silent by now, so only the feedback is left: 0.5 * 0.35 = 0.175.
    EXPECT_DOUBLE_EQ(third, 0.5 * (0.2 + 0.5 * 0.3));
}

TEST(AnalogPrototypeSectionsTest, MagnitudesAtDcAndNyquist)
{
    TBilinearFilterExtended<double> first;
    first.digitalNumerator()[0] = 1.0;
    first.digitalNumerator()[1] = 1.0;
    first.digitalDenominator()[0] = 1.0;
    first.digitalDenominator()[1] = 0.0;
    // Here H = 1 + z^-1, which is 2 at DC, or 20 log10(2) = 6.0206 dB, and 0 at Nyquist where z^-1
    // = -1. The flag selects decibels, and frequency is in radians per sample.
    EXPECT_NEAR(first.getMagnitude(0.0, false), 2.0, 1.0e-12);
    EXPECT_NEAR(first.getMagnitude(0.0, true), 6.0206, 1.0e-4);
    EXPECT_NEAR(first.getMagnitude(std::numbers::pi, false), 0.0, 1.0e-7);

    // The second-order level equals |H(e^jw)| of its digital coefficients.
    TBiquadraticFilter<double> second;
    setAnalog(second, { 1.0, 0.5, 0.25 }, { 1.0, 0.001, 1.0e-7 });
    second.discretise(48000.0f);
    const double* a = second.digitalDenominator();
    const double* b = second.digitalNumerator();
    for (double w : { 0.0, 0.1, 1.0, 2.5 })
    {
        // z1 is a delay of one sample, e^(-jw). Dividing by the full denominator, a[0] included,
        // keeps the reference right even if a[0] is not 1.
        const std::complex<double> z1 = std::polar(1.0, -w);
        const auto h = (b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1);
        EXPECT_NEAR(second.getMagnitude(w, false), std::abs(h), 1.0e-9 * std::abs(h)) << w;
        EXPECT_NEAR(second.getMagnitude(w, true), 20.0 * std::log10(std::abs(h)), 1.0e-9) << w;
    }
}

TEST(AnalogPrototypeSectionsTest, CopiedStateGivesIdenticalOutput)
{
    TBiquadraticFilter<double> a, b;
    // Both sections get the same coefficients and rate, so any difference in output can only come
    // from their state.
    for (auto* s : { &a, &b })
    {
        setAnalog(*s, { 1.0, 0.0, 0.0 }, { 1.0, 0.0005, 1.0e-7 });
        s->discretise(44100.0f);
    }

    // Only a runs here, so the two histories differ until the copy.
    for (int i = 0; i < 37; ++i)
        (void)a.processSample(std::sin(0.1 * i));

    b.copyStateFrom(a);
    for (int i = 0; i < 64; ++i)
    {
        const double x = std::cos(0.3 * i);
        EXPECT_EQ(a.processSample(x), b.processSample(x));
    }
}

TEST(AnalogPrototypeSectionsTest, BlockAndSampleProcessingAgree)
{
    TBilinearFilterExtended<double> blockwise, samplewise;
    for (auto* s : { &blockwise, &samplewise })
    {
        setAnalog(*s, { 3.0, 0.01 }, { 200.0, 1.0 });
        s->discretise(48000.0f);
    }

    std::vector<double> io(100);
    // A unit click at sample 10 on top of the slow sine makes the input change abruptly within the
    // block.
    for (std::size_t i = 0; i < io.size(); ++i)
        io[i] = std::sin(0.05 * double(i)) + (i == 10 ? 1.0 : 0.0);

    // The reference is computed first because processBlock overwrites io in place.
    std::vector<double> expected(io.size());
    for (std::size_t i = 0; i < io.size(); ++i)
        expected[i] = samplewise.processSample(io[i]);

    blockwise.processBlock(io.data(), io.data(), int(io.size()));
    EXPECT_EQ(io, expected);
    // Equal output is not enough: the histories must agree too, or the next block would start from
    // a different state.
    EXPECT_EQ(blockwise.outputHistory()[1], samplewise.outputHistory()[1]);
    EXPECT_EQ(blockwise.inputHistory()[2], samplewise.inputHistory()[2]);
}

TEST(AnalogPrototypeSectionsTest, AnalogTextCarriesTheGain)
{
    TBilinearFilterExtended<double> section;
    setAnalog(section, { 2.0, 0.0 }, { 1.0, 1.0 });
    const std::string text = section.toAnalogStringWithGain().toStdString();
    EXPECT_NE(text.find("Analog Filter TF = "), std::string::npos) << text;
    // The gain is 2 / 1 = 2, printed with six decimals.
    EXPECT_NE(text.find(" Gain = 2.000000"), std::string::npos) << text;
}
} // namespace
