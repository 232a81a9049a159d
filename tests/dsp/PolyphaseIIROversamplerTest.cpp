/*
 * Tests the half-band filter design, the 2x up- and downsamplers built on it, and the wrapper that
 * cascades them around inner processors. A block is upsampled stage by stage, rendered by the
 * inner processors at factor times the outer rate and brought down again by the same stages.
 * ProbeProcessor stands in as the inner processor: it records what arrives or produces a tone, so
 * the way up and the way down can be measured apart. Limits on images, aliases, delay and
 * allocations are then checked for the factors 2, 4 and 8.
 */
#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"

#include "dsp/SignalProbes.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// The amp chain's three stages, nearest the base rate first.
const std::vector<PolyphaseIIRPrototype> chainPrototypes { { 0.01, 0.0, 8 }, { 0.025, 0.0, 4 }, { 0.05, 0.0, 2 } };

/** An inner processor that copies its input, or replaces it by a sine, and remembers what it was told. */
class ProbeProcessor : public SpecializedAudioProcessor<double>
{
public:
    // The latency is only reported; rendering does not delay the signal.
    explicit ProbeProcessor(float rate, float latencySamples = 0.0f)
        : SpecializedAudioProcessor<double>(1, 1, rate)
        , latency(latencySamples)
    {
    }

    float getProcessingLatency() const noexcept override { return latency; }

    double toneHz = 0.0;
    std::vector<double>* record = nullptr; // reserved by the test, so recording allocates nothing
    int samplesSeen = 0;
    int largestBlock = 0;

protected:
    // Counts and records the input before writing any output, so the record stays right even if in
    // and out are the same buffer. With toneHz at 0 or below the input is copied; otherwise it is
    // ignored and a sine is written.
    void renderMono(const double* in, double* out, int numSamples) noexcept override
    {
        samplesSeen += numSamples;
        largestBlock = std::max(largestBlock, numSamples);
        // The function is noexcept, so a failed allocation here would end the program; the
        // reserved capacity avoids growth.
        if (record != nullptr)
            record->insert(record->end(), in, in + numSamples);
        if (toneHz <= 0.0)
        {
            // memmove and not memcpy, since the two buffers may overlap.
            std::memmove(out, in, static_cast<size_t>(numSamples) * sizeof(double));
            return;
        }
        // phaseIndex carries over between blocks, which keeps the tone continuous. The division by
        // getSampleRate() makes toneHz a true frequency at the raised inner rate.
        for (int i = 0; i < numSamples; ++i, ++phaseIndex)
            out[i] = std::sin(2.0 * std::numbers::pi * toneHz * static_cast<double>(phaseIndex) / getSampleRate());
    }

private:
    float latency;
    long long phaseIndex = 0;
};

// Returns the base class pointer, the form in which the wrapper takes its processors.
std::unique_ptr<AudioProcessor> makeProbe(float rate, float latency = 0.0f)
{
    return std::make_unique<ProbeProcessor>(rate, latency);
}

// The cast is unchecked: it holds only for processors that makeProbe() created. It is also the way
// back to a probe once the wrapper owns it.
ProbeProcessor& probe(PolyphaseIIROversamplerWrapper& wrapper, int index)
{
    return static_cast<ProbeProcessor&>(*wrapper.getProcessor(index));
}

// Streams a signal through the wrapper in blocks.
std::vector<double> run(PolyphaseIIROversamplerWrapper& wrapper, const std::vector<double>& input, int blockSize)
{
    // The filter states carry over from block to block, so the blocks join without a seam. Calls
    // should keep blockSize within the wrapper's maximum block size.
    std::vector<double> output(input.size());
    for (size_t pos = 0; pos < input.size(); pos += static_cast<size_t>(blockSize))
    {
        const int n = static_cast<int>(std::min(input.size() - pos, static_cast<size_t>(blockSize)));
        wrapper.process(input.data() + pos, output.data() + pos, n);
    }
    return output;
}

//==============================================================================
struct SectionCountRow
{
    const char* name;
    // Holds the transition width, the attenuation in dB and the section count; a count of 0 asks
    // for it to be derived from the other two.
    PolyphaseIIRPrototype prototype;
    int sections;
};

class PolyphaseIIRSectionCountTest : public testing::TestWithParam<SectionCountRow>
{
};

TEST_P(PolyphaseIIRSectionCountTest, DerivesTheCountFromTheAttenuationUnlessGiven)
{
    EXPECT_EQ(getPolyphaseIIRSectionCount(GetParam().prototype), GetParam().sections);
    // Both vectors start empty and are sized by the design call, with one coefficient per section
    // in each branch.
    std::vector<double> a, b;
    designPolyphaseIIRHalfBand(GetParam().prototype, a, b);
    EXPECT_EQ(a.size(), static_cast<size_t>(GetParam().sections));
    EXPECT_EQ(b.size(), static_cast<size_t>(GetParam().sections));
}

// A narrower transition or more attenuation costs sections: 6, 4 and 2 in the derived rows. The
// last row gives 8 outright, so its 500 dB has no influence.
INSTANTIATE_TEST_SUITE_P(Prototypes, PolyphaseIIRSectionCountTest,
                         testing::Values(SectionCountRow { "Narrow100Db", { 0.01, 100.0, 0 }, 6 },
                                         SectionCountRow { "Medium80Db", { 0.05, 80.0, 0 }, 4 },
                                         SectionCountRow { "Wide60Db", { 0.1, 60.0, 0 }, 2 },
                                         SectionCountRow { "ExplicitIgnoresAttenuation", { 0.01, 500.0, 8 }, 8 }),
                         rowName);

TEST(PolyphaseIIR2XResamplerTest, ChainStagesHaveTheirHalfBandCoefficientsAndLatencies)
{
    std::vector<double> a, b;
    designPolyphaseIIRHalfBand(chainPrototypes[0], a, b);
    // The two branches interleave: 0.021 (a), 0.082 (b), 0.172 (a), 0.279 (b) and so on. All
    // values lie between 0 and 1, which keeps the all-pass sections stable.
    const std::vector<double> expectedA { 0.0212748, 0.1716363, 0.3919603, 0.5989125,
                                          0.7547235, 0.8590885, 0.9262534, 0.9718135 };
    const std::vector<double> expectedB { 0.0815978, 0.2791082, 0.5006244, 0.6838133,
                                          0.8125717, 0.8963038, 0.9508424, 0.9907808 };
    for (size_t j = 0; j < 8; ++j)
    {
        EXPECT_NEAR(a[j], expectedA[j], 1.0e-7) << j;
        EXPECT_NEAR(b[j], expectedB[j], 1.0e-7) << j;
    }

    // The same vectors are filled again, now with two coefficients each in place of eight.
    designPolyphaseIIRHalfBand(chainPrototypes[2], a, b);
    EXPECT_NEAR(a[0], 0.1207321, 1.0e-7);
    EXPECT_NEAR(a[1], 0.6632020, 1.0e-7);
    EXPECT_NEAR(b[0], 0.3903622, 1.0e-7);
    EXPECT_NEAR(b[1], 0.8907868, 1.0e-7);

    PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
    // In samples at the higher rate of each stage. An all-pass section with coefficient c delays
    // low frequencies by 2 (1 - c) / (1 + c) such samples. For the last stage the a branch adds up
    // to about 1.974 and the b branch to 0.992 plus its one-sample offset; the mean is 1.9833.
    const float latencies[] = { 5.2424f, 3.2341f, 1.9833f };
    for (int stage = 0; stage < 3; ++stage)
    {
        EXPECT_NEAR(wrapper.getUpsampler(stage).getLatency(), latencies[stage], 1.0e-4) << stage;
        // Equality is exact because both directions use the same filter.
        EXPECT_EQ(wrapper.getDownsampler(stage).getLatency(), wrapper.getUpsampler(stage).getLatency());
    }
}

TEST(PolyphaseIIR2XResamplerTest, UpThenDownReturnsALowSineAtUnityGainDelayedByTheLatency)
{
    std::vector<double> a, b;
    designPolyphaseIIRHalfBand(chainPrototypes[0], a, b);
    PolyphaseIIR2XUpsampler up(a.data(), b.data(), 8);
    PolyphaseIIR2XDownsampler down(a.data(), b.data(), 8);

    constexpr int length = 8192;
    const double frequency = 0.01; // cycles per sample of the lower rate
    const auto input = makeSine(frequency, 1.0, length);
    std::vector<double> high(2 * length), output(length);
    for (int pos = 0; pos < length; pos += 256) // block by block: the states carry over
    {
        // The count is in samples of the lower rate in both calls: 256 samples in become 512 at
        // the high rate, which is why positions in that buffer are doubled.
        up.process(input.data() + pos, high.data() + 2 * pos, 256, 0);
        down.process(high.data() + 2 * pos, output.data() + pos, 256, 0);
    }

    // Two filters at the higher rate delay by 2 L high-rate samples, L at the lower rate.
    const double delay = (up.getLatency() + down.getLatency()) / 2.0;
    double worst = 0.0;
    // The delay is not a whole number of samples, so the output is compared with a computed sine
    // instead of a shifted input. The first 1000 samples are left to the transient.
    for (int n = 1000; n < length; ++n)
        worst = std::max(worst, std::abs(output[static_cast<size_t>(n)] -
                                         std::sin(2.0 * std::numbers::pi * frequency * (n - delay))));
    EXPECT_LT(worst, 1.0e-3);
    // 7000 samples hold exactly 70 cycles of 0.01 cycles per sample.
    EXPECT_NEAR(partialAmplitude(output, 1000, 7000, frequency, 1.0), 1.0, 1.0e-6);
}

TEST(PolyphaseIIR2XResamplerTest, ClearedCoefficientsMakeEachSectionAOneSampleDelay)
{
    std::vector<double> a, b;
    designPolyphaseIIRHalfBand({ 0.05, 0.0, 2 }, a, b);
    PolyphaseIIR2XUpsampler up(a.data(), b.data(), 2);
    // With its coefficient at 0 the section (c + z^-1) / (1 + c z^-1) shrinks to z^-1.
    up.clearCoefficients();

    const double impulse[4] = { 1.0, 0.0, 0.0, 0.0 };
    double out[8];
    // Each input sample gives two outputs, one per branch, so a delay of two input samples puts
    // the impulse at outputs 4 and 5.
    up.process(impulse, out, 4, 1);
    // Two sections per branch: the impulse leaves both branches two input samples later.
    EXPECT_EQ(std::vector<double>(out, out + 8), (std::vector<double> { 0, 0, 0, 0, 1, 1, 0, 0 }));
}

//==============================================================================
struct FactorRow
{
    const char* name;
    float sampleRate;
    int factor;
};

class PolyphaseIIROversamplerFactorTest : public testing::TestWithParam<FactorRow>
{
};

// The second argument, 8, is the largest factor that three 2x stages can reach.
TEST_P(PolyphaseIIROversamplerFactorTest, ChoosesAPowerOfTwoTheStagesSupport)
{
    EXPECT_EQ(PolyphaseIIROversamplerWrapper::factorForSampleRate(GetParam().sampleRate, 8), GetParam().factor);
}

// The factor falls as the rate rises: 44100 x 4 and 88200 x 2 both reach 176400, whereas 32000 x 4
// would give just 128000 and so gets 8. At 16000 the upper limit of 8 applies. Rates of zero or
// below give 0.
INSTANTIATE_TEST_SUITE_P(Rates, PolyphaseIIROversamplerFactorTest,
                         testing::Values(FactorRow { "Hz16000", 16000.0f, 8 }, FactorRow { "Hz22050", 22050.0f, 8 },
                                         FactorRow { "Hz24000", 24000.0f, 8 }, FactorRow { "Hz32000", 32000.0f, 8 },
                                         FactorRow { "Hz44100", 44100.0f, 4 }, FactorRow { "Hz48000", 48000.0f, 4 },
                                         FactorRow { "Hz64000", 64000.0f, 4 }, FactorRow { "Hz88200", 88200.0f, 2 },
                                         FactorRow { "Hz96000", 96000.0f, 2 }, FactorRow { "Hz176400", 176400.0f, 1 },
                                         FactorRow { "Hz192000", 192000.0f, 1 }, FactorRow { "Hz384000", 384000.0f, 1 },
                                         FactorRow { "Zero", 0.0f, 0 }, FactorRow { "Negative", -48000.0f, 0 }),
                         rowName);

TEST(PolyphaseIIROversamplerTest, RefusesFactorsTheCascadeCannotRun)
{
    PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
    // Neither 0 nor -2 is a usable factor, 3 and 6 are not powers of two, and 16 would need a
    // fourth stage. After each refusal the factor is still the initial 8.
    for (const int factor : { 0, -2, 3, 6, 16 })
    {
        EXPECT_FALSE(wrapper.setOversamplingFactor(factor).ok) << factor;
        EXPECT_EQ(wrapper.getOversamplingFactor(), 8);
    }
    // The 0 returned for an invalid rate can be passed straight on and is reported as an error
    // here.
    EXPECT_FALSE(wrapper.setOversamplingFactor(PolyphaseIIROversamplerWrapper::factorForSampleRate(0.0f, 8)).ok);
}

TEST(PolyphaseIIROversamplerTest, InnerProcessorsRunAtTheFactorTimesTheRate)
{
    PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
    ASSERT_TRUE(wrapper.setOversamplingFactor(4).ok);
    auto first = makeProbe(44100.0f);
    wrapper.addProcessor(first);
    // The wrapper has taken ownership and left the caller's pointer empty.
    EXPECT_EQ(first, nullptr);
    EXPECT_FLOAT_EQ(wrapper.getProcessor(0)->getSampleRate(), 176400.0f);

    wrapper.setMaximumBlockSize(128);
    // 128 outer samples become 128 x 4 = 512 inner ones.
    EXPECT_EQ(wrapper.getProcessor(0)->getMaximumBlockSize(), 512);
    auto second = makeProbe(44100.0f);
    wrapper.addProcessor(second);
    EXPECT_EQ(wrapper.getProcessor(1)->getMaximumBlockSize(), 512) << "a late processor is prepared too";

    // A new factor has to reach processors that are already prepared: 44100 x 2 = 88200 and 128 x
    // 2 = 256.
    ASSERT_TRUE(wrapper.setOversamplingFactor(2).ok);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(wrapper.getProcessor(i)->getSampleRate(), 88200.0f);
        EXPECT_EQ(wrapper.getProcessor(i)->getMaximumBlockSize(), 256);
    }

    // The outer rate changes while the factor stays: 48000 x 2.
    wrapper.setSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(wrapper.getProcessor(1)->getSampleRate(), 96000.0f);
    wrapper.setTempo(96.0f);
    // Tempo is passed on as it is, not multiplied by the factor.
    EXPECT_EQ(wrapper.getProcessor(0)->getTempo(), 96.0f);
    EXPECT_EQ(wrapper.getProcessor(1)->getTempo(), 96.0f);

    std::vector<double> left(128, 0.1), right(128, 0.2), outL(128), outR(128);
    wrapper.processStereo(left.data(), right.data(), outL.data(), outR.data(), 128);
    // 128 x 2 samples each: a probe renders one channel, not both.
    EXPECT_EQ(probe(wrapper, 0).samplesSeen, 256);
    EXPECT_EQ(probe(wrapper, 1).samplesSeen, 256);
}

TEST(PolyphaseIIROversamplerTest, FactorOnePassesTheBlockStraightToTheInnerProcessor)
{
    PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
    auto inner = makeProbe(44100.0f);
    wrapper.addProcessor(inner);
    wrapper.setMaximumBlockSize(64);
    ASSERT_TRUE(wrapper.setOversamplingFactor(1).ok);
    EXPECT_FLOAT_EQ(wrapper.getProcessor(0)->getSampleRate(), 44100.0f);

    const auto input = makeSine(1000.0, 44100.0, 64);
    std::vector<double> output(64);
    wrapper.process(input.data(), output.data(), 64);
    // Exact equality shows that no filter touched the signal, and so the latency is 0 as well.
    EXPECT_EQ(output, input);
    EXPECT_EQ(wrapper.getProcessingLatency(), 0.0f);
}

TEST(PolyphaseIIROversamplerTest, SameFactorKeepsTheStageStatesAndANewOneClearsThem)
{
    PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
    auto inner = makeProbe(44100.0f);
    wrapper.addProcessor(inner);
    wrapper.setMaximumBlockSize(64);
    ASSERT_TRUE(wrapper.setOversamplingFactor(4).ok);

    const std::vector<double> ones(64, 1.0), zeros(64, 0.0);
    std::vector<double> output(64);
    // Fills the filter states with a constant signal, so that they have something to ring out.
    wrapper.process(ones.data(), output.data(), 64);

    // Asking for the factor already in use must leave the states alone, or the signal would break
    // off.
    ASSERT_TRUE(wrapper.setOversamplingFactor(4).ok);
    wrapper.process(zeros.data(), output.data(), 64);
    EXPECT_GT(
        *std::max_element(output.begin(), output.end(), [](double x, double y) { return std::abs(x) < std::abs(y); }),
        0.01)
        << "the filters still ring from the ones";

    // Going to 2 and back ends at the same factor but passes through two real changes, so silence
    // in must now give exact silence out.
    ASSERT_TRUE(wrapper.setOversamplingFactor(2).ok);
    ASSERT_TRUE(wrapper.setOversamplingFactor(4).ok);
    wrapper.process(zeros.data(), output.data(), 64);
    EXPECT_EQ(output, zeros);
}

struct WrapperFactorRow
{
    const char* name;
    int factor;
};

class PolyphaseIIROversamplerWrapperTest : public testing::TestWithParam<WrapperFactorRow>
{
};

TEST_P(PolyphaseIIROversamplerWrapperTest, ReportedLatencyIsTheDelayOfALowSine)
{
    const int factor = GetParam().factor;
    PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
    auto inner = makeProbe(44100.0f, 8.0f); // reports 8 samples of its own, which is not real delay here
    wrapper.addProcessor(inner);
    wrapper.setMaximumBlockSize(100);
    ASSERT_TRUE(wrapper.setOversamplingFactor(factor).ok);

    // The probe's 8 samples count at the inner rate and shrink to 8 / factor outer samples, for
    // instance 2 at a factor of 4. What remains is the delay of the filters.
    const double filterDelay = wrapper.getProcessingLatency() - 8.0 / factor;
    const auto output = run(wrapper, makeSine(200.0, 44100.0, 10000), 100);
    double worst = 0.0;
    // Skips 2000 samples, so that the comparison starts after the filters have settled.
    for (int n = 2000; n < 10000; ++n)
        worst = std::max(worst, std::abs(output[static_cast<size_t>(n)] -
                                         std::sin(2.0 * std::numbers::pi * 200.0 * (n - filterDelay) / 44100.0)));
    EXPECT_LT(worst, 1.0e-3);

    double expected = 0.0;
    // Stage i runs at 2 << i times the outer rate, and its latency counts twice, once up and once
    // down. A factor of 4 uses stages 0 and 1: 2 x 5.2424 / 2 + 2 x 3.2341 / 4 = 6.859 outer
    // samples.
    for (int i = 0; (2 << i) <= factor; ++i)
        expected += 2.0 * wrapper.getUpsampler(i).getLatency() / (2 << i);
    EXPECT_NEAR(filterDelay, expected, 1.0e-5);
}

TEST_P(PolyphaseIIROversamplerWrapperTest, RejectsImagesOnTheWayUpAndAliasesOnTheWayDown)
{
    const int factor = GetParam().factor;
    const double innerRate = 44100.0 * factor;

    // Up: the image of a 10 kHz tone at 44.1 - 10 kHz must not reach the inner processor.
    {
        PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
        auto inner = makeProbe(44100.0f);
        wrapper.addProcessor(inner);
        wrapper.setMaximumBlockSize(512);
        ASSERT_TRUE(wrapper.setOversamplingFactor(factor).ok);
        std::vector<double> seen;
        // Room for the whole run, so that the probe's insert never has to grow the vector.
        seen.reserve(static_cast<size_t>(8192 * factor));
        probe(wrapper, 0).record = &seen;
        (void)run(wrapper, makeSine(10000.0, 44100.0, 8192), 512);
        ASSERT_EQ(seen.size(), static_cast<size_t>(8192 * factor));
        // Positions are scaled by the factor so that the window covers the same stretch of time in
        // each row, from outer sample 2048 for 4096 samples.
        const int from = 2048 * factor;
        const int length = 4096 * factor;
        EXPECT_NEAR(partialAmplitude(seen, from, length, 10000.0, innerRate), 1.0, 1.0e-4);
        // -120 dB is a millionth of the tone's amplitude.
        EXPECT_LT(toDecibels(partialAmplitude(seen, from, length, 44100.0 - 10000.0, innerRate)), -120.0);
    }

    // Down: a tone the inner processor makes above the outer Nyquist frequency must not fold back.
    {
        PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
        auto inner = makeProbe(44100.0f);
        wrapper.addProcessor(inner);
        wrapper.setMaximumBlockSize(512);
        ASSERT_TRUE(wrapper.setOversamplingFactor(factor).ok);
        // 30 kHz lies below the inner Nyquist frequency even at a factor of 2 (44.1 kHz), so the
        // probe really makes this tone and only the downsampling can fold it.
        probe(wrapper, 0).toneHz = 30000.0; // folds to 14.1 kHz at 44.1 kHz
        // The input is silent, so whatever comes out stems from the probe's tone.
        const auto output = run(wrapper, std::vector<double>(16384, 0.0), 512);
        EXPECT_LT(toDecibels(partialAmplitude(output, 4096, 12288, 44100.0 - 30000.0, 44100.0)), -120.0);

        // The same wrapper goes on running, with the old tone still in its filters; starting the
        // measurement at sample 4096 leaves that behind.
        probe(wrapper, 0).toneHz = 5000.0; // in band: passes at unity gain
        const auto inBand = run(wrapper, std::vector<double>(16384, 0.0), 512);
        EXPECT_NEAR(partialAmplitude(inBand, 4096, 12288, 5000.0, 44100.0), 1.0, 1.0e-4);
    }
}

TEST_P(PolyphaseIIROversamplerWrapperTest, ProcessingAllocatesNothing)
{
    PolyphaseIIROversamplerWrapper wrapper(chainPrototypes, 44100.0f);
    auto left = makeProbe(44100.0f);
    auto right = makeProbe(44100.0f);
    wrapper.addProcessor(left);
    wrapper.addProcessor(right);
    wrapper.setMaximumBlockSize(256);
    ASSERT_TRUE(wrapper.setOversamplingFactor(GetParam().factor).ok);

    std::vector<double> inL(256, 0.5), inR(256, -0.5), outL(256), outR(256);
    // Starts counting after all setup, so it covers the mono path, the stereo path and reset(),
    // but not the buffers.
    AllocationCounter counter;
    wrapper.process(inL.data(), outL.data(), 256);
    wrapper.processStereo(inL.data(), inR.data(), outL.data(), outR.data(), 256);
    wrapper.reset();
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

// These factors use one, two and all three stages. Factor 1 runs no filters and has its own test.
INSTANTIATE_TEST_SUITE_P(Factors, PolyphaseIIROversamplerWrapperTest,
                         testing::Values(WrapperFactorRow { "Times2", 2 }, WrapperFactorRow { "Times4", 4 },
                                         WrapperFactorRow { "Times8", 8 }),
                         rowName);

} // namespace
