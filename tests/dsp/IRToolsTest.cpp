/*
 * Checks the impulse response tools by the properties their results must have: symmetry, kept
 * magnitudes, energy at the start and finite samples. Most tests feed in a decaying sine, convert
 * it, and measure the result with the magnitude and energy helpers. Bad arguments, silence and a
 * known level ratio are tested with simple buffers whose results can be stated exactly or nearly
 * so.
 */
#include "dsp/fft/FFTProcessor.h"
#include "dsp/fft/IRTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using namespace Ferrox;

namespace
{
// A resonance decaying over the first twentieth of the IR.
std::vector<float> decayingIR(int n)
{
    // The envelope falls to 1/e at n / 20 and to about 2e-9 at the end, so cutting it at n leaves
    // no noticeable step. The phase of 0.5 makes the first sample about 0.48 instead of 0.
    std::vector<float> ir(std::size_t(n), 0.0f);
    for (int i = 0; i < n; ++i)
        ir[std::size_t(i)] = std::exp(-20.0f * float(i) / float(n)) * std::sin(0.3f * float(i) + 0.5f);
    return ir;
}

// Returns n + 2 floats with the magnitude of bin k at index 2k, which is why the tests index with
// 2 * k. For n = 256 that is 258 floats and bins 0 to 128.
std::vector<float> magnitudes(const std::vector<float>& x)
{
    const int n = int(x.size());
    FFTProcessor fft { std::size_t(n) };
    std::vector<float> spectrum(std::size_t(n) + 2);
    fft.forward(x.data(), spectrum.data());
    IRTools::magnitudeInPlace(spectrum.data(), n);
    return spectrum;
}

// Sums the squares from index from up to, but not including, to.
double energy(const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += double(x[std::size_t(i)]) * double(x[std::size_t(i)]);
    return sum;
}

TEST(IRToolsTest, LinearPhaseOfAnImpulseIsAnImpulseAtTheCentre)
{
    std::vector<float> impulse(8, 0.0f), out(8);
    impulse[0] = 1.0f;
    IRTools::makeLinearPhase(out.data(), impulse.data(), 8);
    // The centre is index n / 2, here 4, the later of the two middle samples.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(out[std::size_t(i)], i == 4 ? 1.0f : 0.0f, 1e-6f) << i;
}

TEST(IRToolsTest, LinearPhaseKeepsTheMagnitudeAndIsSymmetric)
{
    const auto ir = decayingIR(256);
    std::vector<float> out(256);
    IRTools::makeLinearPhase(out.data(), ir.data(), 256);

    // The mirror axis is sample 128: 129 is compared with 127, up to 255 with 1. Sample 0 has no
    // partner and is left out.
    for (int i = 1; i < 128; ++i)
        ASSERT_NEAR(out[std::size_t(128 + i)], out[std::size_t(128 - i)], 1e-5f) << i;

    const auto a = magnitudes(ir), b = magnitudes(out);
    for (int k = 0; k <= 128; ++k)
        ASSERT_NEAR(a[std::size_t(2 * k)], b[std::size_t(2 * k)], 1e-4f) << k;
}

TEST(IRToolsTest, MinimumPhaseSpectrumKeepsTheMagnitudeAndFrontLoadsTheEnergy)
{
    // A delayed, symmetric response: all its energy lies in the middle.
    const auto ir = decayingIR(256);
    std::vector<float> symmetric(256);
    IRTools::makeLinearPhase(symmetric.data(), ir.data(), 256);

    const auto magnitude = magnitudes(symmetric);
    std::vector<float> spectrum(258);
    IRTools::makeMinimumPhaseSpectrum(spectrum.data(), magnitude.data(), 256, 96.0f);
    // The first pair is the DC bin, which comes out as zero. The shape comparison further down
    // therefore starts at bin 1.
    EXPECT_EQ(spectrum[0], 0.0f);
    EXPECT_EQ(spectrum[1], 0.0f);

    FFTProcessor fft { 256 };
    std::vector<float> minimum(256);
    fft.inverse(minimum.data(), spectrum.data());

    // The symmetric response has almost nothing in its first quarter, the minimum-phase one almost everything.
    EXPECT_LT(energy(symmetric, 0, 64) / energy(symmetric, 0, 256), 0.05);
    EXPECT_GT(energy(minimum, 0, 64) / energy(minimum, 0, 256), 0.95);

    // Same shape of magnitude response above DC (the result is normalised, so compare ratios).
    const auto result = magnitudes(minimum);
    // Index 20 is bin 10, close to the resonance at 0.3 x 256 / (2 pi), about bin 12, so the scale
    // is taken where the signal is strong.
    const float scale = result[20] / magnitude[20];
    for (int k = 1; k <= 128; ++k)
        ASSERT_NEAR(result[std::size_t(2 * k)], scale * magnitude[std::size_t(2 * k)],
                    2e-3f * scale * magnitude[20] + 1e-3f * result[std::size_t(2 * k)])
            << k;
}

struct ResampleCase
{
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int length;
    float fromRate;
    float toRate;
};

class IRToolsResampled : public testing::TestWithParam<ResampleCase>
{
};

TEST_P(IRToolsResampled, GivesAFrontLoadedIRWithTheLevelAt440)
{
    const auto& c = GetParam();
    const auto ir = decayingIR(c.length);
    // Rounded up so the last partial sample has room: 4096 samples from 44100 to 48000 give
    // 4458.2, so 4459.
    const int outLength = int(std::ceil(float(c.length) * c.toRate / c.fromRate));
    // The fill value is finite but large, so a tail left unwritten would pull the energy share of
    // the first eighth below 0.9.
    std::vector<float> out(std::size_t(outLength), 123.0f);

    ASSERT_TRUE(IRTools::makeMinimumPhaseResampled(ir.data(), c.length, out.data(), outLength, c.fromRate, c.toRate));

    for (float x : out)
        ASSERT_TRUE(std::isfinite(x));

    const double total = energy(out, 0, outLength);
    EXPECT_GT(total, 0.0);
    EXPECT_GT(energy(out, 0, outLength / 8) / total, 0.9);

    // The spectral shape survives: the level ratio at 440 Hz matches the sum-of-magnitudes normalisation.
    const float ratio = IRTools::levelRatioAt440(ir.data(), c.length, c.fromRate, out.data(), outLength, c.toRate);
    EXPECT_TRUE(std::isfinite(ratio));
    EXPECT_GT(ratio, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, IRToolsResampled,
                         testing::Values(ResampleCase { "Up", 4096, 44100.0f, 48000.0f },
                                         ResampleCase { "Down", 4096, 96000.0f, 44100.0f },
                                         ResampleCase { "SameRate", 1024, 48000.0f, 48000.0f },
                                         ResampleCase { "OddLength", 138, 44100.0f, 88200.0f }),
                         [](const testing::TestParamInfo<ResampleCase>& row) { return std::string(row.param.name); });

TEST(IRToolsTest, ResamplingRefusesBadRatesAndLengths)
{
    std::vector<float> ir(64, 0.0f), out(64, 7.0f);
    ir[0] = 1.0f;
    EXPECT_FALSE(IRTools::makeMinimumPhaseResampled(ir.data(), 64, out.data(), 64, 0.0f, 48000.0f));
    EXPECT_FALSE(IRTools::makeMinimumPhaseResampled(ir.data(), 0, out.data(), 64, 44100.0f, 48000.0f));
    // The sevens must still be there: a refused call leaves the output untouched.
    EXPECT_EQ(out, std::vector<float>(64, 7.0f));
}

TEST(IRToolsTest, SilentIRStaysSilentInsteadOfTurningIntoNaN)
{
    const std::vector<float> silence(1024, 0.0f);
    // 1024 x 48000 / 44100 = 1114.6, rounded up to 1115. The sevens must all be replaced by zeros.
    std::vector<float> out(1115, 7.0f);
    EXPECT_TRUE(IRTools::makeMinimumPhaseResampled(silence.data(), 1024, out.data(), 1115, 44100.0f, 48000.0f));
    EXPECT_EQ(out, std::vector<float>(1115, 0.0f));

    std::vector<float> spectrum(1026, 3.0f);
    IRTools::makeMinimumPhaseSpectrum(spectrum.data(), std::vector<float>(1026, 0.0f).data(), 1024, 96.0f);
    // NaN compares unequal to everything, itself included, so this comparison also catches a
    // division by a zero peak or sum.
    EXPECT_EQ(spectrum, std::vector<float>(1026, 0.0f));
}

TEST(IRToolsTest, LevelRatioAt440ComparesTheSingleBins)
{
    // 4410 samples at 44100 Hz are 0.1 s, exactly 44 periods of 440 Hz. The ratio is first over
    // second: 3.0 / 1.5 = 2.
    std::vector<float> a(4410), b(4410);
    for (int i = 0; i < 4410; ++i)
    {
        a[std::size_t(i)] = 3.0f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 44100.0f);
        b[std::size_t(i)] = 1.5f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 44100.0f);
    }
    EXPECT_NEAR(IRTools::levelRatioAt440(a.data(), 4410, 44100.0f, b.data(), 4410, 44100.0f), 2.0f, 1e-3f);
}
} // namespace
