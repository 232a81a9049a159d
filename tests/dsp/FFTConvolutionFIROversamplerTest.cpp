/*
 * Wraps small recording processors in the oversampler and checks rates, latency, filtering,
 * channel routing and allocation from both sides of its filters. The probe inside sees the signal
 * at the raised rate and can scale it, record it or put a tone in its place, while run() feeds the
 * outside in blocks. The wrapper needs a maximum block size before it gives sound; until then it
 * writes silence. The delay and routing checks skip the first output samples, where the filters
 * are still filling.
 */
#include "dsp/resampling/FFTConvolutionFIROversamplerWrapper.h"

#include "dsp/SignalProbes.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

using Wrapper = FFTConvolutionFIROversamplerWrapper<double, 1>;

/** An inner processor that scales its input (or replaces it by a sine) and records what it sees. */
class InnerProbe : public SpecializedAudioProcessor<double>
{
public:
    explicit InnerProbe(double gainToUse = 1.0)
        : SpecializedAudioProcessor<double>(2, 2, 44100.0f)
        , gain(gainToUse)
    {
    }

    double gain;
    double toneHz = 0.0;
    std::vector<double>* record = nullptr; // reserved by the test, so recording allocates nothing
    int largestBlock = 0;
    int resets = 0;
    int stereoCalls = 0;

protected:
    void renderMono(const double* in, double* out, int numSamples) noexcept override
    {
        largestBlock = std::max(largestBlock, numSamples);
        if (record != nullptr)
            record->insert(record->end(), in, in + numSamples);
        // The position runs on across calls, so the tone has no phase jump at block borders; a
        // restart at 0 in each block would smear it over other frequencies. The rate used is the
        // raised one, so toneHz is the true frequency inside the wrapper.
        for (int i = 0; i < numSamples; ++i, ++position)
            out[i] = toneHz > 0.0 ? std::sin(2.0 * std::numbers::pi * toneHz * double(position) / getSampleRate())
                                  : gain * in[i];
    }

    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override
    {
        ++stereoCalls;
        // Swaps the channels, which the per-channel routing never does.
        for (int i = 0; i < numSamples; ++i)
        {
            // Saved first, so the swap also holds when an output buffer is the same as its input
            // buffer.
            const double l = inL[i];
            outL[i] = gain * inR[i];
            outR[i] = gain * l;
        }
    }

    void onReset() override { ++resets; }

private:
    long long position = 0;
};

InnerProbe& probe(Wrapper& wrapper, int index)
{
    // The cast is unchecked; it holds because addProbe is the only place here that adds
    // processors.
    return static_cast<InnerProbe&>(*wrapper.getProcessor(index));
}

void addProbe(Wrapper& wrapper, double gain = 1.0)
{
    // Held as a base class pointer because addProcessor receives this named unique_ptr by
    // reference, and a unique_ptr<InnerProbe> is a different type.
    std::unique_ptr<AudioProcessor> inner = std::make_unique<InnerProbe>(gain);
    wrapper.addProcessor(inner);
}

std::vector<double> run(Wrapper& wrapper, const std::vector<double>& input, int blockSize)
{
    std::vector<double> output(input.size());
    for (size_t pos = 0; pos < input.size(); pos += size_t(blockSize))
    {
        // The last block is cut to what is left. Callers pass the same block size they gave to
        // setMaximumBlockSize, so no call exceeds what was prepared.
        const int n = int(std::min(input.size() - pos, size_t(blockSize)));
        wrapper.process(input.data() + pos, output.data() + pos, n);
    }
    return output;
}

//==============================================================================
TEST(FFTConvolutionFIROversamplerTest, InnerProcessorRunsAtFourTimesTheRateAndBlock)
{
    Wrapper wrapper(4, 44100.0f);
    addProbe(wrapper);
    EXPECT_FLOAT_EQ(wrapper.getProcessor(0)->getSampleRate(), 176400.0f);

    wrapper.setMaximumBlockSize(64);
    EXPECT_EQ(wrapper.getProcessor(0)->getMaximumBlockSize(), 256);
    // Added after the block size was set, so the wrapper has to pass the 4 x 64 = 256 samples on
    // at insertion.
    addProbe(wrapper);
    EXPECT_EQ(wrapper.getProcessor(1)->getMaximumBlockSize(), 256) << "a late processor is prepared too";

    wrapper.setSampleRate(48000.0f);
    wrapper.setTempo(140.0f);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(wrapper.getProcessor(i)->getSampleRate(), 192000.0f);
        EXPECT_EQ(wrapper.getProcessor(i)->getTempo(), 140.0f);
    }

    std::vector<double> in(64, 0.25), out(64);
    wrapper.process(in.data(), out.data(), 64);
    EXPECT_EQ(probe(wrapper, 0).largestBlock, 256);
    // Latency counts samples at the outer rate: the delay test below subtracts it directly from
    // 44.1 kHz sample indices.
    EXPECT_EQ(wrapper.getProcessingLatency(), 32.0f);
}

TEST(FFTConvolutionFIROversamplerTest, FactorOneAddsNoLatencyAndNoFiltering)
{
    Wrapper wrapper(1, 44100.0f);
    addProbe(wrapper, 0.5);
    wrapper.setMaximumBlockSize(64);
    EXPECT_FLOAT_EQ(wrapper.getProcessor(0)->getSampleRate(), 44100.0f);
    EXPECT_EQ(wrapper.getProcessingLatency(), 0.0f);

    // 15 kHz lies high in the band, where a filter would show first. Halving a double is exact
    // here, so the comparison can demand equality.
    const auto input = makeSine(15000.0, 44100.0, 256);
    const auto output = run(wrapper, input, 64);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(output[i], 0.5 * input[i]) << i;
}

TEST(FFTConvolutionFIROversamplerTest, InBandSignalComesBackDelayedByTheLatency)
{
    for (const int factor : { 2, 4, 8 })
    {
        Wrapper wrapper(factor, 44100.0f);
        addProbe(wrapper);
        wrapper.setMaximumBlockSize(100);
        const int latency = int(wrapper.getProcessingLatency());
        const auto output = run(wrapper, makeSine(1000.0, 44100.0, 4000), 100);

        double worst = 0.0;
        // Starts at 200, two blocks in, once the filters have filled; before that the output is
        // not yet a steady sine.
        for (int n = 200; n < 4000; ++n)
            worst = std::max(worst, std::abs(output[size_t(n)] -
                                             std::sin(2.0 * std::numbers::pi * 1000.0 * (n - latency) / 44100.0)));
        EXPECT_LT(worst, 1.0e-3) << factor;
    }
}

TEST(FFTConvolutionFIROversamplerTest, RejectsImagesOnTheWayUpAndAliasesOnTheWayDown)
{
    const double innerRate = 4 * 44100.0;
    {
        Wrapper wrapper(4, 44100.0f);
        addProbe(wrapper);
        wrapper.setMaximumBlockSize(512);
        std::vector<double> seen;
        // 4 x 8192 is exactly what the probe will record, so the insert inside the noexcept render
        // call never has to grow the vector.
        seen.reserve(4 * 8192);
        probe(wrapper, 0).record = &seen;
        (void)run(wrapper, makeSine(5000.0, 44100.0, 8192), 512);
        EXPECT_NEAR(partialAmplitude(seen, 4 * 2048, 4 * 4096, 5000.0, innerRate), 1.0, 1.0e-3);
        // Raising the rate by 4 leaves a mirror of the 5 kHz tone at 44.1 - 5 = 39.1 kHz unless
        // the filter removes it; -80 dB is an amplitude of 0.0001.
        EXPECT_LT(toDecibels(partialAmplitude(seen, 4 * 2048, 4 * 4096, 44100.0 - 5000.0, innerRate)), -80.0);
    }
    {
        Wrapper wrapper(4, 44100.0f);
        addProbe(wrapper);
        wrapper.setMaximumBlockSize(512);
        // 30 kHz fits under the inner Nyquist limit of 88.2 kHz but not under the outer 22.05 kHz.
        // The wrapper's input is silent, so whatever comes out stems from this tone.
        probe(wrapper, 0).toneHz = 30000.0; // would fold to 14.1 kHz
        const auto output = run(wrapper, std::vector<double>(16384, 0.0), 512);
        EXPECT_LT(toDecibels(partialAmplitude(output, 4096, 8192, 44100.0 - 30000.0, 44100.0)), -80.0);
    }
}

TEST(FFTConvolutionFIROversamplerTest, TwoChannelRoutingsUseTheChannelsOrTheFirstProcessor)
{
    const std::vector<double> left(512, 0.5), right(512, -0.25);
    std::vector<double> outL(512), outR(512);

    Wrapper wrapper(2, 44100.0f);
    addProbe(wrapper, 2.0);
    addProbe(wrapper, 4.0);
    wrapper.setMaximumBlockSize(512);
    wrapper.processStereo(left.data(), right.data(), outL.data(), outR.data(), 512);
    EXPECT_NEAR(outL[400], 1.0, 1.0e-5);  // 2 x left
    EXPECT_NEAR(outR[400], -1.0, 1.0e-5); // 4 x right

    wrapper.setTwoChannelRouting(Wrapper::innerTwoChannelEntries);
    // Drops the filter history of the first pass, so the second starts from silence too.
    wrapper.reset();
    wrapper.processStereo(left.data(), right.data(), outL.data(), outR.data(), 512);
    // The count covers both passes, since a reset leaves it alone: 1 also shows that per-channel
    // routing did not use the stereo entry of this probe.
    EXPECT_EQ(probe(wrapper, 0).stereoCalls, 1);
    EXPECT_NEAR(outL[400], -0.5, 1.0e-5); // the first processor swaps: 2 x right
    EXPECT_NEAR(outR[400], 1.0, 1.0e-5);  // 2 x left
}

TEST(FFTConvolutionFIROversamplerTest, ResetClearsTheFiltersAndProcessingAllocatesNothing)
{
    Wrapper wrapper(4, 44100.0f);
    addProbe(wrapper);
    addProbe(wrapper);
    std::vector<double> in(256, 1.0), inR(256, -1.0), out(256), outR(256);

    // Unprepared: silence, no crash.
    out.assign(256, 7.0);
    wrapper.process(in.data(), out.data(), 256);
    EXPECT_EQ(out, std::vector<double>(256, 0.0));

    wrapper.setMaximumBlockSize(256);
    {
        // Lives in its own scope so that the vectors built further down are not counted.
        AllocationCounter counter;
        wrapper.process(in.data(), out.data(), 256);
        wrapper.processStereo(in.data(), inR.data(), out.data(), outR.data(), 256);
        wrapper.processMonoToStereo(in.data(), out.data(), outR.data(), 256);
        wrapper.reset();
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    EXPECT_EQ(probe(wrapper, 1).resets, 1);

    const std::vector<double> zeros(256, 0.0);
    wrapper.process(zeros.data(), out.data(), 256);
    // Exact equality is meant: a remainder of the earlier ones in either filter would give small
    // non-zero samples.
    EXPECT_EQ(out, zeros) << "the filters forgot the ones";
}

} // namespace
