/*
 * Measures second-order filter designs by their frequency response and their recursion by the
 * samples it produces. Coefficients read back from a filter go through magnitudeAt, and the result
 * is compared with fixed gains at DC, corner and Nyquist or with the analog prototype. The
 * processing tests run two copies of one filter along different paths, such as blocks against
 * single samples or a cascade against a series, and expect the same output. Because a lost state
 * often shows only after a change of coefficients, several of them redesign the filter halfway and
 * keep comparing.
 */
#include "dsp/filters/VicanekFilter.h"

#include "dsp/FilterResponse.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using Ferrox::VicanekFilter;
using namespace Ferrox::test;

namespace
{
template <typename P>
double magnitudeAt(const VicanekFilter<P>& filter, double frequencyHz)
{
    // The filter keeps its coefficients divided by a0, so the leading 1 has to be put back before
    // the response is evaluated.
    const double a[] { 1.0, filter.getA1(), filter.getA2() };
    const double b[] { filter.getB0(), filter.getB1(), filter.getB2() };
    return std::abs(digitalResponse(a, b, 2, radiansPerSample(frequencyHz, filter.getSampleRate())));
}

// The analog second-order prototypes of types 0-4, s normalised to the corner frequency.
double analogMagnitude(int type, double frequencyHz, double cornerHz, double q, double gain)
{
    // At the corner s = i, so s^2 + 1 vanishes and the terms in s alone decide the gain. That
    // gives q for the low-pass and high-pass and 1 for the band-pass.
    const std::complex<double> s(0.0, frequencyHz / cornerHz);
    const std::complex<double> den = s * s + s / q + 1.0;

    switch (type)
    {
        case 0:
            return std::abs(1.0 / den);
        case 1:
            return std::abs(s * s / den);
        case 2:
            return std::abs(s / q / den);
        case 3:
        {
            // The gain is split evenly between numerator and denominator, so swapping G for 1 / G
            // swaps the two and a cut exactly undoes a boost. With G = 4 and q = 1 the terms at
            // the corner are 2s over s / 2, a gain of 4.
            const double rootG = std::sqrt(gain);
            return std::abs((s * s + s * rootG / q + 1.0) / (s * s + s / (q * rootG) + 1.0));
        }
        default:
        {
            // A cut widens the denominator instead, which makes it the inverse of the boost by 1 /
            // gain. With gain 0.5 and q 2, qe is 1 and the terms at the corner are 0.5s over s, a
            // gain of 0.5.
            const double qe = gain >= 1.0 ? q : q * gain;
            return std::abs((s * s + s * gain / qe + 1.0) / (s * s + s / qe + 1.0));
        }
    }
}

std::vector<double> noise(int numSamples)
{
    // The seed is fixed and the generator is built anew on each call, so every call of the same
    // length returns the same signal and failures can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(numSamples));

    for (auto& s : x)
        s = uniform(random);

    return x;
}

// The design gain is in decibels, while the three expected gains are linear factors.
struct GainRow
{
    const char* name;
    int type;
    float frequencyHz;
    float q;
    float gainDb;
    double dcGain;
    double cornerGain;  // at the design frequency; < 0 when the design does not fix it
    double nyquistGain; // < 0 when the design does not fix it
};

class VicanekGains : public testing::TestWithParam<GainRow>
{
};

// The DC check adds an absolute 1e-12 because the high-pass and band-pass rows expect 0, where a
// relative tolerance alone would vanish. The corner and Nyquist checks are purely relative, so a
// row expecting 0 there would need a tolerance of its own.
TEST_P(VicanekGains, MatchesDcCornerAndNyquistGains)
{
    const auto& row = GetParam();

    for (float sampleRate : { 44100.0f, 48000.0f, 96000.0f })
    {
        const VicanekFilter<double> filter(row.type, row.frequencyHz, row.q, row.gainDb, 0.0f, sampleRate);
        SCOPED_TRACE(sampleRate);
        // The cookbook shelves take their gain through a float logarithm, hence the relative 1e-7.
        EXPECT_NEAR(magnitudeAt(filter, 0.0), row.dcGain, 1e-7 * row.dcGain + 1e-12);

        if (row.cornerGain >= 0.0)
        {
            EXPECT_NEAR(magnitudeAt(filter, row.frequencyHz), row.cornerGain, 1e-6 * row.cornerGain);
        }

        if (row.nyquistGain >= 0.0)
        {
            EXPECT_NEAR(magnitudeAt(filter, sampleRate / 2.0), row.nyquistGain, 1e-6 * row.nyquistGain);
        }
    }
}

// Both powers are taken in float and then widened, giving about 1.9953 and 0.3548. The rounding of
// a float can reach 6e-8 of its value, which is most of the 1e-7 that the DC check allows.
const double plus6 = std::pow(10.0f, 0.05f * 6.0f);
const double minus9 = std::pow(10.0f, 0.05f * -9.0f);

INSTANTIATE_TEST_SUITE_P(
    Types, VicanekGains,
    testing::Values(GainRow { "LowPass", 0, 1000.0f, 0.70710677f, 0.0f, 1.0, 0.70710677, -1.0 },
                    GainRow { "ResonantLowPass", 0, 5000.0f, 4.0f, 0.0f, 1.0, 4.0, -1.0 },
                    GainRow { "HighPass", 1, 200.0f, 0.70710677f, 0.0f, 0.0, 0.70710677, -1.0 },
                    GainRow { "BandPass", 2, 2000.0f, 3.0f, 0.0f, 0.0, 1.0, -1.0 },
                    GainRow { "PeakBoost", 3, 1000.0f, 1.0f, 6.0f, 1.0, plus6, -1.0 },
                    GainRow { "PeakCut", 3, 4000.0f, 2.0f, -9.0f, 1.0, minus9, -1.0 },
                    GainRow { "SymmetricBoost", 4, 1000.0f, 1.0f, 6.0f, 1.0, plus6, -1.0 },
                    GainRow { "SymmetricCut", 4, 300.0f, 0.5f, -9.0f, 1.0, minus9, -1.0 },
                    GainRow { "OnePoleHighShelf", 5, 1000.0f, 0.7f, 6.0f, 1.0, -1.0, -1.0 },
                    GainRow { "OnePoleLowShelf", 6, 1000.0f, 0.7f, 6.0f, plus6, -1.0, -1.0 },
                    GainRow { "CookbookHighShelf", 7, 4000.0f, 0.70710677f, 6.0f, 1.0, std::sqrt(plus6), plus6 },
                    GainRow { "CookbookLowShelf", 8, 40.0f, 0.70710677f, -9.0f, minus9, std::sqrt(minus9), 1.0 }),
    rowName);

TEST(VicanekFilterTest, MatchedSecondOrderTypesFollowTheAnalogPrototypeUpToNearNyquist)
{
    // The point of the matched design: no cramping of the response towards Nyquist.
    for (float sampleRate : { 44100.0f, 96000.0f })
        for (int type = 0; type <= 4; ++type)
            for (float cornerHz : { 100.0f, 1000.0f, 5000.0f, 15000.0f })
                for (float q : { 0.3f, 0.70710677f, 2.0f })
                    for (float gainDb : { -12.0f, 12.0f })
                    {
                        // Types 0 to 2 run with both gains as well. Their prototype ignores the
                        // gain, so a design that let it through would miss by far more than the 2
                        // dB allowed.
                        const VicanekFilter<double> filter(type, cornerHz, q, gainDb, 0.0f, sampleRate);
                        const double gain = std::pow(10.0f, 0.05f * gainDb);

                        // Steps of 10 percent from 20 Hz up to 0.44 of the sample rate, which is
                        // 19404 Hz at 44100 Hz and so close below Nyquist.
                        for (double f = 20.0; f < 0.44 * sampleRate; f *= 1.1)
                        {
                            const double analog = analogMagnitude(type, f, cornerHz, q, gain);

                            // More than 40 dB down, the ratio in decibels says little about the
                            // audible match, so the stopbands are left out.
                            if (analog < 0.01)
                                continue;

                            const double errorDb = 20.0 * std::log10(magnitudeAt(filter, f) / analog);
                            ASSERT_LT(std::abs(errorDb), 2.0) << "type " << type << " at " << cornerHz << " Hz, Q " << q
                                                              << ", " << gainDb << " dB, probe " << f << " Hz";
                        }
                    }
}

TEST(VicanekFilterTest, OnePoleShelvesReachTheirGainTowardsNyquist)
{
    const float gainDb = 12.0f;
    const double gain = std::pow(10.0f, 0.05f * gainDb);
    // A corner of 50 Hz lies far below the 24000 Hz probe, so both shelves have levelled out
    // there: the high shelf at its full gain of 3.98, the low shelf back at 1. Being first order,
    // they leave the z^-2 coefficients at exactly 0.
    const VicanekFilter<double> high(5, 50.0f, 0.7f, gainDb, 0.0f, 48000.0f);
    const VicanekFilter<double> low(6, 50.0f, 0.7f, gainDb, 0.0f, 48000.0f);

    EXPECT_NEAR(magnitudeAt(high, 24000.0), gain, 0.01 * gain);
    EXPECT_NEAR(magnitudeAt(low, 24000.0), 1.0, 0.01);
    EXPECT_EQ(high.getA2(), 0.0);
    EXPECT_EQ(high.getB2(), 0.0);
}

TEST(VicanekFilterTest, UnityPeakIsAnAllPassThatLeavesTheSignalUnchanged)
{
    VicanekFilter<double> filter(44100.0f); // type 3, 1000 Hz, unity gain
    EXPECT_EQ(filter.getType(), 3);
    // With b0 = 1, b1 = a1 and b2 = a2 the numerator equals the denominator and the transfer
    // function cancels to 1.
    EXPECT_NEAR(filter.getB0(), 1.0, 1e-12);
    EXPECT_NEAR(filter.getB1(), filter.getA1(), 1e-12);
    EXPECT_NEAR(filter.getB2(), filter.getA2(), 1e-12);

    const auto x = noise(256);
    std::vector<double> y(x.size());
    filter.process(x.data(), y.data(), static_cast<int>(x.size()));

    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], x[i], 1e-9);
}

TEST(VicanekFilterTest, UnityBandsThatTakeAGainLaterRingOnFromTheSignalTheyPassed)
{
    // Blocks pass a unity band through; sample steps always run the recursion. A band boosted after either
    // must continue from the same state.
    for (int type : { 3, 4, 5, 6, 7, 8 })
    {
        VicanekFilter<double> blocks(type, 700.0f, 4.0f, 0.0f, 0.0f, 44100.0f);
        VicanekFilter<double> samples = blocks;
        const auto x = noise(96);
        std::vector<double> y(x.size()), expected(x.size());

        blocks.process(x.data(), y.data(), 63);
        // A block of one sample makes the recent history span two calls, so the pass-through
        // cannot take it all from the current buffer.
        blocks.process(x.data() + 63, y.data() + 63, 1);
        for (std::size_t i = 0; i < 64; ++i)
            expected[i] = samples.processSample(x[i]);

        // Up to here both filters return their input whether or not they kept a state. Only the
        // boost makes the stored history audible, so the comparison from sample 64 on is the one
        // that counts.
        blocks.setGainDecibels(12.0f);
        samples.setGainDecibels(12.0f);
        blocks.process(x.data() + 64, y.data() + 64, 32);
        for (std::size_t i = 64; i < x.size(); ++i)
            expected[i] = samples.processSample(x[i]);

        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y[i], expected[i], 1e-9) << "type " << type << ", sample " << i;
    }
}

TEST(VicanekFilterTest, LowPassAndHighPassCoefficientIdentities)
{
    const VicanekFilter<double> low(0, 1000.0f, 0.70710677f, 0.0f, 0.0f, 44100.0f);
    // At DC z^-1 is 1, so equal sums of numerator and denominator mean a gain of exactly 1.
    EXPECT_NEAR(low.getB0() + low.getB1(), 1.0 + low.getA1() + low.getA2(), 1e-15);
    EXPECT_EQ(low.getB2(), 0.0);

    const VicanekFilter<double> high(1, 1000.0f, 0.70710677f, 0.0f, 0.0f, 44100.0f);
    // Together the two conditions give b2 = b0, so the numerator is b0 (1 - z^-1)^2, a double zero
    // at DC.
    EXPECT_NEAR(high.getB0() + high.getB1() + high.getB2(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(high.getB1(), -2.0 * high.getB0());
}

TEST(VicanekFilterTest, FrequenciesAboveTheLimitDesignAtTheLimit)
{
    const float sampleRate = 44100.0f;

    for (int type = 0; type <= 6; ++type)
    {
        // 35280 Hz and 30870 Hz must give identical coefficients, which needs the frequency to be
        // limited before anything is computed from it.
        const VicanekFilter<double> above(type, 0.8f * sampleRate, 1.0f, 6.0f, 0.0f, sampleRate);
        const VicanekFilter<double> limit(type, 0.7f * sampleRate, 1.0f, 6.0f, 0.0f, sampleRate);
        EXPECT_EQ(above.getA1(), limit.getA1()) << type;
        EXPECT_EQ(above.getB0(), limit.getB0()) << type;
        EXPECT_EQ(above.getB1(), limit.getB1()) << type;
    }

    for (int type = 7; type <= 8; ++type)
    {
        // The cookbook shelves stop following the frequency much earlier: 22000 Hz and 30000 Hz
        // give the same design although Nyquist is 48000 Hz here.
        const VicanekFilter<double> above(type, 30000.0f, 1.0f, 6.0f, 0.0f, 96000.0f);
        const VicanekFilter<double> limit(type, 22000.0f, 1.0f, 6.0f, 0.0f, 96000.0f);
        EXPECT_EQ(above.getA1(), limit.getA1()) << type;
        EXPECT_EQ(above.getB0(), limit.getB0()) << type;
    }
}

TEST(VicanekFilterTest, LowQGivesRealPolesAndHalfQTheCriticalCase)
{
    const float sampleRate = 44100.0f;
    // The quotient is rounded to float on purpose. A double quotient would move the expected
    // coefficient by far more than the 1e-15 allowed below.
    const double w0 = 2.0 * std::numbers::pi * static_cast<double>(1000.0f / sampleRate);

    const VicanekFilter<double> critical(0, 1000.0f, 0.5f, 0.0f, 0.0f, sampleRate);
    // For q = 0.5 the denominator is (s + 1)^2, so both poles fall on exp(-w0) and a1 is minus
    // twice that.
    EXPECT_NEAR(critical.getA1(), -2.0 * std::exp(-w0), 1e-15);

    // For q = 0.3 the prototype has the real poles -1/3 and -3, so the digital denominator must
    // have a positive discriminant. The corner gain is still q.
    const VicanekFilter<double> overdamped(0, 1000.0f, 0.3f, 0.0f, 0.0f, sampleRate);
    const double discriminant = overdamped.getA1() * overdamped.getA1() - 4.0 * overdamped.getA2();
    EXPECT_GT(discriminant, 0.0);
    EXPECT_NEAR(magnitudeAt(overdamped, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(magnitudeAt(overdamped, 1000.0), 0.3, 1e-6);
}

TEST(VicanekFilterTest, OutputGainScalesOnlyTheNumerator)
{
    const VicanekFilter<double> plain(3, 2000.0f, 1.0f, 4.0f, 0.0f, 48000.0f);
    const VicanekFilter<double> quieter(3, 2000.0f, 1.0f, 4.0f, -6.0f, 48000.0f);
    const double factor = std::pow(10.0f, 0.05f * -6.0f);

    EXPECT_NEAR(factor, 0.501, 1e-3);
    // The poles must not move at all, hence the exact comparison; the output gain of -6 dB is a
    // factor of about 0.501 on b0, b1 and b2.
    EXPECT_EQ(quieter.getA1(), plain.getA1());
    EXPECT_EQ(quieter.getA2(), plain.getA2());
    EXPECT_NEAR(quieter.getB0(), plain.getB0() * factor, 1e-15);
    EXPECT_NEAR(quieter.getB1(), plain.getB1() * factor, 1e-15);
    EXPECT_NEAR(quieter.getB2(), plain.getB2() * factor, 1e-15);
}

TEST(VicanekFilterTest, DryMixPassesTheInputWhileTheStateKeepsRunning)
{
    VicanekFilter<double> mixed(0, 500.0f, 0.70710677f, 0.0f, 0.0f, 44100.0f);
    VicanekFilter<double> reference = mixed;
    const auto x = noise(128);
    std::vector<double> y(x.size()), expected(x.size());

    mixed.setMix(0.0f);
    mixed.process(x.data(), y.data(), 64);
    reference.process(x.data(), expected.data(), 64);

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(y[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)]);

    // Back at fully wet, the output must equal that of the filter that was never dry. A recursion
    // that had paused at mix 0 would start this half from an older state.
    mixed.setMix(1.0f);
    mixed.process(x.data() + 64, y.data() + 64, 64);
    reference.process(x.data() + 64, expected.data() + 64, 64);

    for (std::size_t i = 64; i < x.size(); ++i)
        ASSERT_EQ(y[i], expected[i]);
}

TEST(VicanekFilterTest, RedesignKeepsTheStateAndResetClearsIt)
{
    VicanekFilter<double> filter(0, 500.0f, 0.70710677f, 0.0f, 0.0f, 44100.0f);
    std::vector<double> ones(32, 1.0), y(32);
    filter.process(ones.data(), y.data(), 32);

    filter.setFrequency(800.0f);
    EXPECT_NE(filter.processSample(0.0), 0.0); // the old state rings on

    filter.reset();
    EXPECT_EQ(filter.processSample(0.0), 0.0);
}

TEST(VicanekFilterTest, FloatBuildDiffersOnlyInTheCookbookShelvesRounding)
{
    for (int type = 0; type <= 8; ++type)
    {
        const VicanekFilter<double> wide(type, 3000.0f, 0.9f, 5.0f, -1.0f, 44100.0f);
        const VicanekFilter<float> narrow(type, 3000.0f, 0.9f, 5.0f, -1.0f, 44100.0f);
        // A tolerance of 0 for types 0 to 6 means that the float instance has to design and keep
        // its coefficients in double; rounding them to float would already fail.
        const double tolerance = type >= 7 ? 1e-6 : 0.0;
        EXPECT_NEAR(narrow.getA1(), wide.getA1(), tolerance) << type;
        EXPECT_NEAR(narrow.getA2(), wide.getA2(), tolerance) << type;
        EXPECT_NEAR(narrow.getB0(), wide.getB0(), tolerance) << type;
        EXPECT_NEAR(narrow.getB1(), wide.getB1(), tolerance) << type;
        EXPECT_NEAR(narrow.getB2(), wide.getB2(), tolerance) << type;
    }
}

TEST(VicanekFilterTest, FloatBuffersRunTheSameDoubleRecursion)
{
    VicanekFilter<double> doubles(3, 1500.0f, 2.0f, 9.0f, 0.0f, 44100.0f);
    VicanekFilter<double> floats = doubles;
    doubles.setMix(0.75f);
    floats.setMix(0.75f);

    const auto x = noise(100);
    std::vector<float> xf(x.begin(), x.end()), yf(x.size());
    // The double input is taken from the float samples and not from x, so both runs start from
    // identical values and differ only in the rounding of the output.
    std::vector<double> xd(xf.begin(), xf.end()), yd(x.size());

    floats.process(xf.data(), yf.data(), static_cast<int>(xf.size()));
    doubles.process(xd.data(), yd.data(), static_cast<int>(xd.size()));

    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(yf[i], yd[i], 1e-6);
}

TEST(VicanekFilterTest, ProcessesInPlace)
{
    VicanekFilter<double> inPlace(1, 300.0f, 0.70710677f, 0.0f, 0.0f, 44100.0f);
    VicanekFilter<double> separate = inPlace;
    auto buffer = noise(64);
    std::vector<double> expected(buffer.size());

    // The separate run has to come first, because the in-place run overwrites its own input. It
    // must read each sample before storing the result over it.
    separate.process(buffer.data(), expected.data(), 64);
    inPlace.process(buffer.data(), buffer.data(), 64);
    EXPECT_EQ(buffer, expected);
}

TEST(VicanekFilterTest, ArrayOfCountAndRateHoldsPassThroughSectionsAtThatRate)
{
    // The rate is handed to the constructor of each element, which otherwise keeps the defaults
    // checked below.
    Ferrox::Array<VicanekFilter<double>> bands(6, 96000.0f);
    ASSERT_EQ(bands.size(), 6);

    for (auto& band : bands)
    {
        EXPECT_EQ(band.getSampleRate(), 96000.0f);
        EXPECT_EQ(band.getType(), 3);
        EXPECT_EQ(band.getFrequency(), 1000.0f);
        EXPECT_EQ(band.getGain(), 1.0f);
        auto x = noise(32);
        std::vector<double> y(x.size());
        band.process(x.data(), y.data(), 32);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y[i], x[i], 1e-12);
    }

    // Grown slots and out-of-range reads use the same default section (at 44100 Hz), never garbage.
    bands.truncate(8);
    EXPECT_EQ(bands[7].getSampleRate(), 44100.0f);
    EXPECT_NEAR(bands[7].getB0(), 1.0, 1e-12);
    EXPECT_EQ(Ferrox::Array<VicanekFilter<double>>(0, 48000.0f).size(), 0);
}
} // namespace

namespace
{
struct CascadeRow
{
    const char* name;
    float sampleRate;
    std::vector<VicanekFilter<double>> sections;
};

class VicanekCascadePeak : public testing::TestWithParam<CascadeRow>
{
};

// The loops that scale their feedback by this peak rely on it not missing a narrow resonance.
TEST_P(VicanekCascadePeak, FindsTheLargestGainOfAFineSearch)
{
    const auto& row = GetParam();
    // The pointers refer to sections held by the row, which outlives this test body.
    std::vector<const VicanekFilter<double>*> sections;
    for (const auto& section : row.sections)
        sections.push_back(&section);

    double fine = 0.0;
    // Probes run from 1 Hz to just below Nyquist in steps of 1/2048 octave, or 0.034 percent. A
    // resonance with Q 20 is about 5 percent wide, so well over a hundred probes fall on it.
    for (double octave = 0.0; octave < std::log2(0.5 * row.sampleRate); octave += 1.0 / 2048.0)
    {
        double m = 1.0;
        // Gains in series multiply: three coinciding 12 dB peaks reach about 63.
        for (const auto* section : sections)
            m *= magnitudeAt(*section, std::exp2(octave));
        fine = std::max(fine, m);
    }
    const double found = VicanekFilter<double>::getPeakMagnitude(sections.data(), int(sections.size()));
    EXPECT_NEAR(found, fine, 0.01 * fine);
}

// The rows cover coinciding peaks, a resonance of 20 that a cut at the same frequency brings down
// to about 5, and a flat section, whose peak is 1 everywhere.
const CascadeRow cascadeRows[] = {
    { "PeakQ20", 48000.0f, { VicanekFilter<double>(4, 1000.0f, 20.0f, 12.0f, 0.0f, 48000.0f) } },
    { "ThreePeaksQ20Oversampled",
      192000.0f,
      { VicanekFilter<double>(4, 3000.0f, 20.0f, 12.0f, 0.0f, 192000.0f),
        VicanekFilter<double>(4, 3000.0f, 20.0f, 12.0f, 0.0f, 192000.0f),
        VicanekFilter<double>(4, 3000.0f, 20.0f, 12.0f, 0.0f, 192000.0f) } },
    { "LowPassQ20", 48000.0f, { VicanekFilter<double>(0, 5000.0f, 20.0f, 0.0f, 0.0f, 48000.0f) } },
    { "CookbookShelvesQ20",
      192000.0f,
      { VicanekFilter<double>(8, 500.0f, 20.0f, 12.0f, 0.0f, 192000.0f),
        VicanekFilter<double>(7, 8000.0f, 20.0f, 12.0f, 0.0f, 192000.0f) } },
    { "HighPassQ20AndCut",
      44100.0f,
      { VicanekFilter<double>(1, 200.0f, 20.0f, 0.0f, 0.0f, 44100.0f),
        VicanekFilter<double>(4, 200.0f, 2.0f, -12.0f, 0.0f, 44100.0f) } },
    { "Flat", 48000.0f, { VicanekFilter<double>(48000.0f) } },
};

INSTANTIATE_TEST_SUITE_P(Cascades, VicanekCascadePeak, testing::ValuesIn(cascadeRows), rowName);
} // namespace

namespace
{
struct SeriesRow
{
    const char* name;
    int numSections;
    bool withFlatSections; // unity-gain peaks and shelves, fully wet, between the others
};

class VicanekCascadeSeries : public testing::TestWithParam<SeriesRow>
{
};

// The cascade must give the bits of the sections run one after the other, on every block length (the short
// ones run section by section, the long ones in skewed vector lanes), and leave every section in the state the
// series would have left, which shows once they are redesigned.
TEST_P(VicanekCascadeSeries, GivesTheBitsOfTheSectionsInSeries)
{
    const auto& row = GetParam();
    // Each row gets its own fixed seed, so its sections are the same on each run.
    std::mt19937 random(static_cast<unsigned>(row.numSections) * 7u + (row.withFlatSections ? 1u : 0u));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<VicanekFilter<double>> series, cascade;

    for (int k = 0; k < row.numSections; ++k)
    {
        const bool flat = row.withFlatSections && k % 2 == 1;
        // Flat sections sit at odd k and so take types 4, 6 and 8, which have unity response at 0
        // dB. The others step through all nine types.
        const int type = flat ? 3 + k % 6 : k % 9;
        // The order in which the arguments draw their random numbers is up to the compiler. That
        // does no harm, since both lists receive copies of the same section.
        VicanekFilter<double> section(type, 40.0f + 12000.0f * unit(random), 0.3f + 4.0f * unit(random),
                                      flat ? 0.0f : -12.0f + 24.0f * unit(random), 0.0f, 48000.0f);
        section.setMix(flat || k % 3 != 0 ? 1.0f : 0.25f + 0.5f * unit(random));
        series.push_back(section);
        cascade.push_back(section);
    }

    const auto x = noise(3000);
    std::vector<double> expected(x.size()), actual(x.size());
    int position = 0;

    for (int blockIndex = 0; position < 3000; ++blockIndex)
    {
        // Every third block has 1 to 5 samples, the others 20 to 242: the sequence starts 1, 57,
        // 94, 4. The last block is cut to what is left of the 3000 samples. As the in-place turn
        // alternates by two, short and long blocks meet both forms.
        const int n = std::min(blockIndex % 3 == 0 ? 1 + blockIndex % 5 : 20 + 37 * (blockIndex % 7), 3000 - position);
        std::copy_n(x.data() + position, n, expected.data() + position);
        for (auto& section : series)
            section.process(expected.data() + position, expected.data() + position, n);

        // Out of place and in place by turns.
        if (blockIndex % 2 == 0)
            VicanekFilter<double>::processCascade(cascade.data(), row.numSections, x.data() + position,
                                                  actual.data() + position, n);
        else
        {
            std::copy_n(x.data() + position, n, actual.data() + position);
            VicanekFilter<double>::processCascade(cascade.data(), row.numSections, actual.data() + position,
                                                  actual.data() + position, n);
        }

        position += n;
    }

    ASSERT_EQ(actual, expected);

    std::vector<double> afterSeries(x.begin(), x.begin() + 200), afterCascade = afterSeries;
    for (int k = 0; k < row.numSections; ++k)
    {
        // A new gain turns the flat sections into real filters and changes the other peaks and
        // shelves, so any difference in their stored state reaches the output.
        series[static_cast<std::size_t>(k)].setGainDecibels(4.5f);
        cascade[static_cast<std::size_t>(k)].setGainDecibels(4.5f);
        series[static_cast<std::size_t>(k)].process(afterSeries.data(), afterSeries.data(), 200);
        cascade[static_cast<std::size_t>(k)].process(afterCascade.data(), afterCascade.data(), 200);
    }

    EXPECT_EQ(afterCascade, afterSeries);
}

// With no sections the cascade has to hand its input through unchanged. Sixteen and seventeen lie
// on either side of a count that fills whole vectors.
INSTANTIATE_TEST_SUITE_P(Counts, VicanekCascadeSeries,
                         testing::Values(SeriesRow { "None", 0, false }, SeriesRow { "One", 1, false },
                                         SeriesRow { "Two", 2, false }, SeriesRow { "Three", 3, false },
                                         SeriesRow { "Seven", 7, false }, SeriesRow { "Sixteen", 16, false },
                                         SeriesRow { "Seventeen", 17, false },
                                         SeriesRow { "SixWithFlat", 6, true },
                                         SeriesRow { "ElevenWithFlat", 11, true }),
                         [](const testing::TestParamInfo<SeriesRow>& p) { return std::string(p.param.name); });
} // namespace
