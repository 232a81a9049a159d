/*
 * Checks the resampler by converting whole signals in one call and comparing the result with what
 * theory gives for the same instants. The helpers build a sine, run a conversion and measure the
 * largest error over a range. Most checks leave out a margin at the ends, because a signal that
 * starts or stops abruptly makes the filter ring there. The rest cover refused rates, equal rates
 * and using one instance repeatedly.
 */
#include "platform/HighQualityResampler.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
using Ferrox::HighQualityResampler;

// The phase is zero at sample 0, which lets a caller compute the expected sine at another rate
// from the same formula.
std::vector<double> sine(double frequencyHz, double rateHz, int length)
{
    std::vector<double> signal(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n)
        signal[static_cast<size_t>(n)] = std::sin(2.0 * std::numbers::pi * frequencyHz * n / rateHz);
    return signal;
}

// Largest deviation from `expected` over the samples [from, to).
template <typename Expected>
double maxError(const std::vector<double>& signal, int from, int to, Expected expected)
{
    double worst = 0.0;
    for (int n = from; n < to; ++n)
        worst = std::max(worst, std::abs(signal[static_cast<size_t>(n)] - expected(n)));
    return worst;
}

// The output is filled with -1 beforehand, so a sample the resampler fails to write shows up as an
// error rather than passing for silence.
std::vector<double> convert(double from, double to, const std::vector<double>& input, int outputLength)
{
    HighQualityResampler resampler(from, to, static_cast<int>(input.size()));
    std::vector<double> output(static_cast<size_t>(outputLength), -1.0);
    EXPECT_TRUE(resampler.oneshot(input.data(), static_cast<int>(input.size()), output.data(), outputLength));
    return output;
}

struct InvalidRates
{
    const char* name;
    double sourceRate;
    double destinationRate;
};

class HighQualityResamplerInvalidRateTest : public testing::TestWithParam<InvalidRates>
{
};

TEST_P(HighQualityResamplerInvalidRateTest, RefusesTheRateAndWritesNothing)
{
    HighQualityResampler resampler(GetParam().sourceRate, GetParam().destinationRate, 64);
    EXPECT_FALSE(resampler.isValid());
    ASSERT_NE(resampler.getError(), nullptr);

    // The sevens are a marker: finding all 64 unchanged proves that a refused conversion leaves
    // the caller's buffer alone.
    std::vector<double> input(64, 1.0);
    std::vector<double> output(64, 7.0);
    EXPECT_FALSE(resampler.oneshot(input.data(), 64, output.data(), 64));
    EXPECT_EQ(output, std::vector<double>(64, 7.0));
}

// NaN has a row of its own because every ordered comparison with it is false, so a plain "rate <=
// 0" test would let it through.
INSTANTIATE_TEST_SUITE_P(
    Rates, HighQualityResamplerInvalidRateTest,
    testing::Values(InvalidRates { "ZeroSource", 0.0, 48000.0 }, InvalidRates { "NegativeSource", -44100.0, 48000.0 },
                    InvalidRates { "ZeroDestination", 44100.0, 0.0 },
                    InvalidRates { "NaNDestination", 44100.0, std::numeric_limits<double>::quiet_NaN() }),
    rowName);

TEST(HighQualityResamplerTest, WritesExactlyTheAskedLengthAndZerosAfterTheRinging)
{
    // 4410 samples last 0.1 s, which is 4800 samples at 48 kHz. The check starts at 6000, leaving
    // 1200 samples for the ringing to die out.
    const std::vector<double> input(4410, 0.5);
    // Twice as much output as the input covers: the second half is past the signal's end.
    const auto output = convert(44100.0, 48000.0, input, 9600);
    ASSERT_EQ(output.size(), 9600u);
    EXPECT_LT(maxError(output, 6000, 9600, [](int) { return 0.0; }), 1.0e-9);
}

TEST(HighQualityResamplerTest, KeepsDcAtUnityGainBothWays)
{
    const std::vector<double> input(44100, 1.0);
    const int upLength = static_cast<int>(44100 * (48000.0 / 44100.0)) + 1;
    const auto up = convert(44100.0, 48000.0, input, upLength);
    // Away from the two steps at the ends the level is exactly 1.
    EXPECT_LT(maxError(up, 2000, upLength - 2000, [](int) { return 1.0; }), 1.0e-7);

    // One second again, so the signal ends near output sample 44100; stopping at 42000 keeps clear
    // of that step.
    const auto down = convert(48000.0, 44100.0, std::vector<double>(48000, 1.0), 44101);
    EXPECT_LT(maxError(down, 2000, 42000, [](int) { return 1.0; }), 1.0e-7);
}

TEST(HighQualityResamplerTest, PassesAudioBandSinesWithoutDelay)
{
    for (const double frequencyHz : { 100.0, 1000.0, 15000.0 })
    {
        // 8820 samples at 44.1 kHz are 0.2 s, exactly 19200 samples at 96 kHz.
        const auto output = convert(44100.0, 96000.0, sine(frequencyHz, 44100.0, 8820), 19200);
        // Computed at the output rate from the same zero phase, so a delay counts as error: at 15
        // kHz one output sample late would already be off by about 0.9.
        const auto expected = [&](int n) { return std::sin(2.0 * std::numbers::pi * frequencyHz * n / 96000.0); };
        EXPECT_LT(maxError(output, 2000, 17000, expected), 1.0e-5) << frequencyHz << " Hz";
    }
}

TEST(HighQualityResamplerTest, RejectsPartialsAboveTheNewNyquistFrequency)
{
    // 22.5 kHz and 23.5 kHz would fold back to 21.6 kHz and 20.6 kHz at 44.1 kHz.
    for (const double frequencyHz : { 22500.0, 23500.0 })
    {
        const auto output = convert(48000.0, 44100.0, sine(frequencyHz, 48000.0, 9600), 8821);
        // The first 1000 samples and the last 1021 are left out, since a sine cut off abruptly has
        // energy at all frequencies, the audible band included.
        EXPECT_LT(maxError(output, 1000, 7800, [](int) { return 0.0; }), 1.0e-8) << frequencyHz << " Hz";
    }
}

TEST(HighQualityResamplerTest, EqualRatesCopyTheSamples)
{
    const auto input = sine(440.0, 48000.0, 100);
    const auto output = convert(48000.0, 48000.0, input, 120);
    // Compared for exact equality, which a pass through a filter would hardly survive; the 20
    // samples past the input must be zeros.
    EXPECT_EQ(std::vector<double>(output.begin(), output.begin() + 100), input);
    EXPECT_EQ(std::vector<double>(output.begin() + 100, output.end()), std::vector<double>(20, 0.0));
}

TEST(HighQualityResamplerTest, ConvertsAgainFromAClearedStateAndInSinglePrecision)
{
    const auto input = sine(1000.0, 44100.0, 2000);
    // The size given here is 256 though 2000 samples go in at once, unlike in convert, which
    // passes the input's own length.
    HighQualityResampler resampler(44100.0, 48000.0, 256);
    // 2000 * 48000 / 44100 is 2176.9, rounded up to 2177.
    std::vector<double> first(2177), second(2177);
    ASSERT_TRUE(resampler.oneshot(input.data(), 2000, first.data(), 2177));
    ASSERT_TRUE(resampler.oneshot(input.data(), 2000, second.data(), 2177));
    // Any filter history left over from the first run would change the start of the second.
    EXPECT_EQ(first, second);

    const std::vector<float> inputFloat(input.begin(), input.end());
    std::vector<float> outputFloat(2177);
    ASSERT_TRUE(resampler.oneshot(inputFloat.data(), 2000, outputFloat.data(), 2177));
    for (size_t n = 0; n < first.size(); ++n)
        ASSERT_NEAR(outputFloat[n], first[n], 1.0e-6) << n;
}

} // namespace
