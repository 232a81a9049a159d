/*
 * Checks that signal-processing kernels with a plain and an AVX2 form give identical results.
 * Seven functions each build their objects and inputs afresh from fixed seeds and return all they
 * computed as one vector, so runs of the same function can be compared bit by bit. A parameterised
 * test hands each function to a support helper that does the comparison. A separate test checks
 * the switch behind this, which must turn all the wide kernels off together.
 */
#include "dsp/delay/Oscillator.h"
#include "dsp/delay/OscillatorSine.h"
#include "dsp/fft/PhaseLockedVocoder.h"
#include "dsp/fft/PhaseLockedVocoderAvx2.h"
#include "dsp/fft/SplitPartitionedConvolver.h"
#include "dsp/fft/SplitRealFft.h"
#include "dsp/fft/SplitRealFftAvx2.h"
#include "dsp/filters/IIRSections.h"
#include "dsp/filters/TdfiiAvx2.h"
#include "dsp/filters/VicanekCascade.h"
#include "dsp/filters/VicanekFilter.h"
#include "dsp/resampling/PolyphaseIIR2XAvx2.h"
#include "dsp/resampling/PolyphaseIIR2XResampler.h"
#include "platform/CpuFeatures.h"

#include "support/KernelForms.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace Ferrox;

using test::inChangingBlocks;
using test::seededNoise;

std::vector<double> splitRealFft()
{
    std::vector<double> out;
    for (const std::size_t size : { 8u, 16u, 64u, 512u, 4096u })
    {
        SplitRealFft fft(size);
        const auto x = seededNoise(size, static_cast<unsigned>(size));
        std::vector<double> re(size / 2 + 1), im(size / 2 + 1), back(size);
        // Each size runs twice, with the whole length and then a quarter of it as the last
        // argument of forward: 8 and 2, up to 4096 and 1024. Both passes write the same buffers,
        // so the results are appended before the next pass overwrites them.
        for (const std::size_t nonZero : { size, size / 4 })
        {
            fft.forward(x.data(), re.data(), im.data(), nonZero);
            fft.inverse(re.data(), im.data(), back.data());
            out.insert(out.end(), re.begin(), re.end());
            out.insert(out.end(), im.begin(), im.end());
            out.insert(out.end(), back.begin(), back.end());
        }
    }
    return out;
}

std::vector<double> partitionedConvolver()
{
    const auto taps = seededNoise(3000, 1);
    const auto x = seededNoise(20000, 2);
    SplitPartitionedConvolver<double> convolver;
    // 3000 taps are about 23.4 blocks of 128, so the response does not end on a block boundary.
    convolver.init(128, taps.data(), taps.size());
    std::vector<double> y(x.size());
    // The convolver keeps its history between calls; at moves the input and output pointers
    // together so the pieces form one continuous signal.
    inChangingBlocks(x.size(), [&](std::size_t at, int n)
                     { convolver.process(x.data() + at, y.data() + at, static_cast<std::size_t>(n)); });
    return y;
}

std::vector<double> vocoder()
{
    std::vector<double> x = seededNoise(30000, 3);
    // A steady sine stands well above the noise: 0.05 radians per sample at 44100 Hz is about 351
    // Hz. The shifter thus gets a clear spectral peak as well as weak, irregular bins.
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 0.1 * x[i] + 0.5 * std::sin(0.05 * static_cast<double>(i));
    PhaseLockedVocoder shifter(4096, 1024, 1, 44100.0f);
    shifter.setRatio(0.75);
    std::vector<double> y(x.size());
    inChangingBlocks(x.size(), [&](std::size_t at, int n) { shifter.processBlock(x.data() + at, y.data() + at, n); });
    return y;
}

std::vector<double> halfBandStages()
{
    std::vector<double> a, b;
    // Fills a and b, which both stages are then built from. The vectors stay in scope for as long
    // as the stages are used.
    designPolyphaseIIRHalfBand({ 0.01, 0.0, 8 }, a, b);
    PolyphaseIIR2XUpsampler up(a.data(), b.data(), 8);
    PolyphaseIIR2XDownsampler down(a.data(), b.data(), 8);
    const auto left = seededNoise(8000, 4);
    const auto right = seededNoise(8000, 5);
    std::vector<double> highL(2 * left.size()), highR(2 * left.size()), lowL(left.size()), lowR(left.size());
    inChangingBlocks(
        left.size(),
        [&](std::size_t at, int n)
        {
            // The high-rate side has two samples for each low-rate one, so its offset is 2 * at: a
            // block of 50 at 100 writes 200 to 299. The downsampler reads that same range, so it
            // must come second.
            up.processStereo(left.data() + at, right.data() + at, highL.data() + 2 * at, highR.data() + 2 * at, n);
            down.processStereo(highL.data() + 2 * at, highR.data() + 2 * at, lowL.data() + at, lowR.data() + at, n);
        });
    std::vector<double> out = highL;
    for (const auto* part : { &highR, &lowL, &lowR })
        out.insert(out.end(), part->begin(), part->end());
    return out;
}

std::vector<double> matchedSectionCascade()
{
    std::vector<double> out;
    // The counts are even and odd, small and large, so the cascade meets lengths that do and do
    // not divide evenly into groups.
    for (const int numSections : { 2, 5, 9, 16 })
    {
        std::vector<VicanekFilter<double>> sections;
        for (int k = 0; k < numSections; ++k)
        {
            // The first argument runs through 0 to 8 and starts again at the tenth section. The
            // highest frequency, for k = 15, is 60 + 1400 x 15 = 21060 Hz, below half of the 48000
            // Hz rate.
            VicanekFilter<double> section(k % 9, 60.0f + 1400.0f * static_cast<float>(k), 0.7f + 0.3f * k,
                                          k % 2 == 0 ? 6.0f : -4.0f, 0.0f, 48000.0f);
            // Sections 0, 3, 6 and so on are half mixed, so the cascade has to blend in the
            // unfiltered signal at some places and not at others.
            section.setMix(k % 3 == 0 ? 0.5f : 1.0f);
            sections.push_back(section);
        }
        const auto x = seededNoise(6000, static_cast<unsigned>(numSections));
        std::vector<double> y(x.size());
        inChangingBlocks(
            x.size(), [&](std::size_t at, int n)
            { VicanekFilter<double>::processCascade(sections.data(), numSections, x.data() + at, y.data() + at, n); });
        out.insert(out.end(), y.begin(), y.end());
    }
    return out;
}

// A stable denominator: (1 - 0.5 z^-1)^N, every pole at 0.5.
template <int N>
void fixedOrder(std::vector<double>& out)
{
    double a[N + 1] = { 1.0 };
    // Each pass multiplies the polynomial by one more (1 - 0.5 z^-1). The inner loop runs
    // downwards so that a[i - 1] still holds the value from before this pass. For N = 3 the result
    // is 1, -1.5, 0.75, -0.125; a[0] stays 1.
    for (int k = 0; k < N; ++k)
        for (int i = k + 1; i > 0; --i)
            a[i] -= 0.5 * a[i - 1];
    // A numerator of order N has N + 1 coefficients. For the orders 3 to 8 the seeds are 43 to 48
    // here and 53 to 58 for the signal, so no sequence is used twice.
    const auto bValues = seededNoise(N + 1, 40 + N);
    const auto x = seededNoise(5000, 50 + N);
    TDFII<double> section(N);
    std::vector<double> y(x.size());
    inChangingBlocks(x.size(), [&](std::size_t at, int n)
                     { section.processBlock<N>(x.data() + at, y.data() + at, n, a, bValues.data()); });
    out.insert(out.end(), y.begin(), y.end());
}

std::vector<double> fixedOrderFilters()
{
    std::vector<double> out;
    // The order is a template argument and must be known at compile time, so the calls are written
    // out instead of looped.
    fixedOrder<3>(out);
    fixedOrder<4>(out);
    fixedOrder<5>(out);
    fixedOrder<6>(out);
    fixedOrder<7>(out);
    fixedOrder<8>(out);
    return out;
}

std::vector<double> oscillatorSine()
{
    Oscillator<double> lfo(Oscillator<double>::sine, 3.7, 44100.0f, 0.8, 0.1, 0.3);
    std::vector<double> y(20000);
    // There is no input: the values come from the oscillator's running state, so the blocks have
    // to be requested in order.
    inChangingBlocks(y.size(), [&](std::size_t at, int n) { lfo.nextValues(y.data() + at, n); });
    return y;
}

// Adds nothing to the base class; it gives the suite its name and its row type.
class KernelFormsTest : public testing::TestWithParam<test::KernelFormsRow>
{
};

// Every AVX2 kernel does the plain form's operations in the same order, so the two forms give the same bits.
TEST_P(KernelFormsTest, PlainAndWideFormsGiveTheSameBits)
{
    test::expectSameBitsInBothKernelForms(GetParam().run);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelFormsTest,
                         testing::Values(test::KernelFormsRow { "SplitRealFft", splitRealFft },
                                         test::KernelFormsRow { "PartitionedConvolver", partitionedConvolver },
                                         test::KernelFormsRow { "Vocoder", vocoder },
                                         test::KernelFormsRow { "HalfBandStages", halfBandStages },
                                         test::KernelFormsRow { "MatchedSectionCascade", matchedSectionCascade },
                                         test::KernelFormsRow { "FixedOrderFilters", fixedOrderFilters },
                                         test::KernelFormsRow { "OscillatorSine", oscillatorSine }),
                         rowName);

TEST(KernelFormsSwitchTest, ForcingThePlainFormsTurnsEveryWideKernelOff)
{
    // A lambda, so that the six kernels are asked again after each change of the switch.
    const auto wideKernels = []
    {
        return std::vector<bool> { splitFftAvx2::isUsable(),  vocoderAvx2::isUsable(),
                                   polyphaseAvx2::isUsable(), vicanekCascade::avx2Usable(),
                                   tdfiiAvx2::usable(),       oscillatorSine::avx2::isUsable() };
    };
    {
        // The inner braces end this object's life before the second one is made, so the two
        // settings never overlap.
        const test::ScopedKernelForm form(true);
        EXPECT_TRUE(arePlainKernelsForced());
        EXPECT_EQ(wideKernels(), std::vector<bool>(6, false));
    }
    const test::ScopedKernelForm form(false);
    EXPECT_FALSE(arePlainKernelsForced());
#if defined(__x86_64__) || defined(_M_X64)
    // With nothing forced, all six must agree with the processor: all true with AVX2 and FMA, all
    // false without. Other architectures skip this check.
    EXPECT_EQ(wideKernels(), std::vector<bool>(6, hasAvx2AndFma()));
#endif
}
} // namespace
