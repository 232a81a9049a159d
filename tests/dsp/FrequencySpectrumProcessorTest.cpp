#include "dsp/fft/FrequencySpectrumProcessor.h"
#include "dsp/fft/SpectrumAccumulator.h"
#include "dsp/fft/WindowFunctions.h"

#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using namespace Ferrox;

// A frame operation that passes the spectrum unchanged, times a gain.
class PassThrough : public FrequencySpectrumProcessor<double>
{
public:
    PassThrough(int frame, int hop, int padding, float rate, double gainToUse = 1.0)
        : FrequencySpectrumProcessor<double>(frame, hop, padding, rate)
        , gain(gainToUse)
    {
    }

    int frames = 0;

protected:
    void processFrame(const Spectrum& in, Spectrum& out, int numBins) noexcept override
    {
        for (int k = 0; k < numBins; ++k)
        {
            out.re[size_t(k)] = gain * in.re[size_t(k)];
            out.im[size_t(k)] = gain * in.im[size_t(k)];
        }
        ++frames;
    }

private:
    double gain;
};

std::vector<double> noise(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(static_cast<size_t>(n));
    for (auto& v : x)
        v = uniform(random);
    return x;
}

std::vector<double> processInRandomBlocks(FrequencySpectrumProcessor<double>& stft, std::vector<double> x, int maxBlock,
                                          unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> blockLength(1, maxBlock);
    for (int done = 0; done < int(x.size());)
    {
        const int n = std::min(blockLength(random), int(x.size()) - done);
        stft.processBlock(x.data() + done, x.data() + done, n);
        done += n;
    }
    return x;
}

struct StftRow
{
    const char* name;
    int frame, hop, padding, window, maxBlock;
};

class StftReconstruction : public testing::TestWithParam<StftRow>
{
};

TEST_P(StftReconstruction, UnityFrameOperationReturnsTheInputDelayedByOneFrame)
{
    const auto& row = GetParam();
    PassThrough stft(row.frame, row.hop, row.padding, 44100.0f);
    if (row.window != hannWindow)
    {
        stft.setAnalysisWindow(row.window, 1.0);
        stft.setSynthesisWindow(row.window, 1.0);
        stft.prepare();
    }
    const int latency = stft.getLatencySamples();
    EXPECT_EQ(latency, row.frame);

    const auto x = noise(6 * row.frame + 333, 1u);
    const auto y = processInRandomBlocks(stft, x, row.maxBlock, unsigned(row.maxBlock));
    for (int n = 0; n < int(x.size()); ++n)
    {
        const double expected = n < latency ? 0.0 : x[size_t(n - latency)];
        ASSERT_NEAR(y[size_t(n)], expected, 1e-9) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(FramesHopsAndBlockLengths, StftReconstruction,
                         testing::Values(StftRow { "Hann1024Hop256", 1024, 256, 1, hannWindow, 700 },
                                         StftRow { "Hann512Hop128Padded2", 512, 128, 2, hannWindow, 1 },
                                         StftRow { "Hann256Hop64Padded4", 256, 64, 4, hannWindow, 100 },
                                         StftRow { "Blackman256Hop32", 256, 32, 1, blackmanWindow, 31 },
                                         StftRow { "Rectangular128NoOverlap", 128, 128, 1, rectangularWindow, 200 }),
                         rowName);

TEST(FrequencySpectrumProcessorTest, ShortBlocksGiveZerosFirstAndInPlaceEqualsSeparateBuffers)
{
    PassThrough inPlace(256, 64, 1, 44100.0f, 0.5), separate(256, 64, 1, 44100.0f, 0.5);
    const auto x = noise(2000, 2u);
    auto buffer = x;
    std::vector<double> out(x.size());
    for (int done = 0; done < 2000; done += 10)
    {
        inPlace.processBlock(buffer.data() + done, buffer.data() + done, 10);
        separate.processBlock(x.data() + done, out.data() + done, 10);
        if (done < 60)
        {
            EXPECT_EQ(separate.frames, 0);
        }
    }
    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_EQ(buffer[i], out[i]) << i;
        ASSERT_NEAR(out[i], i < 256 ? 0.0 : 0.5 * x[i - 256], 1e-9) << i;
    }
}

TEST(FrequencySpectrumProcessorTest, RateFactorScalesFrameHopAndPadding)
{
    // The factor is a power of two at every rate, so the FFT length is one too.
    for (auto [rate, factor] : { std::pair { 1234.5678f, 1 }, std::pair { 44100.0f, 1 }, std::pair { 48000.0f, 1 },
                                 std::pair { 96000.0f, 2 }, std::pair { 123456.789f, 2 }, std::pair { 132300.0f, 2 },
                                 std::pair { 220500.0f, 4 }, std::pair { 384000.0f, 8 }, std::pair { 705600.0f, 16 },
                                 std::pair { 768000.0f, 16 }, std::pair { 1234567.8f, 16 }, std::pair { 3.0e6f, 16 } })
    {
        SCOPED_TRACE(rate);
        PassThrough stft(1024, 128, 4, rate);
        EXPECT_EQ(stft.getRateFactor(), factor);
        EXPECT_EQ(stft.getFrameLength(), 1024 * factor);
        EXPECT_EQ(stft.getHop(), 128 * factor);
        EXPECT_EQ(stft.getPaddingFactor(), 4 * factor);
        EXPECT_EQ(stft.getFftSize(), std::size_t(4096 * factor * factor));
        EXPECT_EQ(stft.getNumBins(), 2048 * factor * factor + 1);
        EXPECT_EQ(stft.getOverlap(), 8);
    }
}

TEST(FrequencySpectrumProcessorTest, AssignmentTakesTheOtherSizesAndWindowsWithASilentHistory)
{
    PassThrough source(256, 64, 2, 96000.0f), copy(1024, 256, 1, 44100.0f);
    source.setAnalysisWindow(blackmanWindow, 1.0);
    source.prepare();
    auto x = noise(600, 4u);
    copy.processBlock(x.data(), x.data(), 600);

    copy = source;
    EXPECT_EQ(copy.getFrameLength(), 512);
    EXPECT_EQ(copy.getHop(), 128);
    EXPECT_EQ(copy.getFftSize(), std::size_t(512 * 4));
    EXPECT_EQ(copy.getAnalysisWindow(), source.getAnalysisWindow());
    EXPECT_EQ(copy.getSynthesisWindow(), source.getSynthesisWindow());

    std::vector<double> silence(512, 0.0);
    copy.processBlock(silence.data(), silence.data(), 512);
    for (double v : silence)
        ASSERT_EQ(v, 0.0);
}

TEST(FrequencySpectrumProcessorTest, WindowsWithoutNormalisationUseTheHopScale)
{
    PassThrough stft(1024, 256, 1, 44100.0f);
    stft.setNormaliseWindows(false);
    stft.prepare();
    EXPECT_DOUBLE_EQ(stft.getOutputScale(), 0.5);

    std::vector<double> hann(1024);
    generateWindow(hann.data(), 1024, hannWindow, 3.0);
    EXPECT_EQ(stft.getSynthesisWindow()[300], hann[300]);
}

TEST(FrequencySpectrumProcessorTest, ProcessingAllocatesNothing)
{
    PassThrough stft(512, 128, 2, 44100.0f);
    auto x = noise(5000, 3u);
    test::AllocationCounter allocations;
    stft.processBlock(x.data(), x.data(), 5000);
    stft.reset();
    stft.processBlock(x.data(), x.data(), 77);
    EXPECT_EQ(allocations.getNumAllocations(), 0);
}

//==============================================================================
// Records what its frame hooks see.
class HookRecorder : public PassThrough
{
public:
    using PassThrough::PassThrough;

    std::vector<int> readPositions;
    std::vector<int> blockSizes;
    bool hopsMatchTheBlockInput = true;

protected:
    void beforeFrame(const double* hopSamples, int hopLength, int readPosition) noexcept override
    {
        readPositions.push_back(readPosition);
        if (readPosition >= hopLength)
            for (int i = 0; i < hopLength; ++i)
                hopsMatchTheBlockInput &= hopSamples[i] == getBlockInput()[readPosition - hopLength + i];
    }

    void onMaximumBlockSizeChanged(int newSize) override { blockSizes.push_back(newSize); }
};

TEST(FrequencySpectrumProcessorTest, BeforeFrameHookGetsTheReadPositionInTheBlock)
{
    HookRecorder stft(64, 16, 1, 44100.0f);
    auto x = noise(100, 3);
    const auto original = x;

    // 10 samples, then 40 in place: hops complete after 6 and 22 and 38 samples of the second block.
    stft.processBlock(x.data(), x.data(), 10);
    EXPECT_TRUE(stft.readPositions.empty());
    stft.processBlock(x.data() + 10, x.data() + 10, 40);
    EXPECT_EQ(stft.readPositions, (std::vector<int> { 6, 22, 38 }));
    EXPECT_TRUE(stft.hopsMatchTheBlockInput) << "the hook reads the input even when the output overwrites it";
}

TEST(FrequencySpectrumProcessorTest, BlockSizeHookGrowsTheInputBufferAndLongBlocksGoInChunks)
{
    HookRecorder stft(64, 16, 1, 44100.0f);
    EXPECT_EQ(stft.getInputBufferSize(), 512);
    stft.setMaximumBlockSize(2000);
    stft.setMaximumBlockSize(100);
    EXPECT_EQ(stft.blockSizes, (std::vector<int> { 2000, 100 }));
    EXPECT_EQ(stft.getInputBufferSize(), 2000) << "never shrinks";

    // A block longer than the buffer gives what shorter blocks give.
    PassThrough small(64, 16, 1, 44100.0f);
    const auto x = noise(5000, 4);
    auto whole = x;
    HookRecorder fresh(64, 16, 1, 44100.0f);
    fresh.processBlock(whole.data(), whole.data(), 5000);
    auto chunks = x;
    for (int at = 0; at < 5000; at += 100)
        small.processBlock(chunks.data() + at, chunks.data() + at, 100);
    EXPECT_EQ(whole, chunks);
    EXPECT_EQ(fresh.readPositions.size(), size_t(5000 / 16));
    EXPECT_EQ(*std::max_element(fresh.readPositions.begin(), fresh.readPositions.end()), 512)
        << "positions count within a chunk of the input buffer's size";
}

TEST(BufferedAccumulatorTest, CountsTheAnalysisLengthForEveryFrame)
{
    // N = 8, H = 4, 12 samples: frames after 8 and after 12 samples, fill 4 left.
    std::vector<double> ramp(12);
    for (int i = 0; i < 12; ++i)
        ramp[size_t(i)] = i;

    class Recorder : public BufferedAccumulator<double, double>
    {
    public:
        using BufferedAccumulator::BufferedAccumulator;
        void getResult(double*) const override {}
        [[nodiscard]] int getFill() const noexcept { return fill; }
        std::vector<double> firstValues;

    protected:
        void accumulate(const double* samples, int) override { firstValues.push_back(samples[0]); }
    } recorder(8, 4);

    recorder.add(ramp.data(), 12);
    EXPECT_EQ(recorder.getFrameCount(), 2);
    EXPECT_EQ(recorder.firstValues, (std::vector<double> { 0.0, 4.0 }));
    EXPECT_EQ(recorder.getFill(), 4);
    EXPECT_EQ(recorder.getSamplesConsumed(), 16);
}

//==============================================================================
// Records the frames it receives.
class FrameRecorder : public BufferedAccumulator<double, double>
{
public:
    using BufferedAccumulator::BufferedAccumulator;

    void getResult(double*) const override {}

    std::vector<std::vector<double>> frames;

protected:
    void accumulate(const double* samples, int count) override { frames.emplace_back(samples, samples + count); }
};

TEST(BufferedAccumulatorTest, FramesOverlapByLengthMinusHopForAnySplitOfTheInput)
{
    std::vector<double> ramp(1000);
    for (int i = 0; i < 1000; ++i)
        ramp[size_t(i)] = i;

    FrameRecorder recorder(64, 16);
    EXPECT_EQ(recorder.getSamplesConsumed(), 0);
    for (int done = 0, n = 1; done < 1000; done += n, n = n % 37 + 5)
        recorder.add(ramp.data() + done, std::min(n, 1000 - done));

    ASSERT_EQ(recorder.frames.size(), size_t((1000 - 64) / 16 + 1));
    for (size_t f = 0; f < recorder.frames.size(); ++f)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(recorder.frames[f][size_t(i)], double(16 * f + size_t(i))) << "frame " << f;
    EXPECT_EQ(recorder.getSamplesConsumed(), 64 * recorder.getFrameCount()) << "L samples per frame";

    recorder.reset();
    EXPECT_EQ(recorder.getFrameCount(), 0);
    EXPECT_EQ(recorder.getSamplesConsumed(), 0);

    FrameRecorder noOverlap(32, 0);
    EXPECT_EQ(noOverlap.getHop(), 32);
}

TEST(SpectrumAccumulatorTest, AverageMagnitudeOfASineIsCorrectedForTheWindowGain)
{
    constexpr int length = 1024;
    constexpr int bin = 40;
    constexpr double amplitude = 0.3;
    SpectrumAccumulator accumulator(length, 256, hannWindow);

    std::vector<double> result(length + 2, -1.0);
    accumulator.getResult(result.data());
    for (double v : result)
        ASSERT_EQ(v, 0.0); // no frame yet

    std::vector<double> sine(8192);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = amplitude * std::sin(2.0 * std::numbers::pi * bin * double(i) / length);
    accumulator.add(sine.data(), int(sine.size()));
    EXPECT_EQ(accumulator.getFrameCount(), (8192 - length) / 256 + 1);

    accumulator.getResult(result.data());
    EXPECT_NEAR(result[2 * bin], amplitude * length / 2.0, 0.01 * amplitude * length / 2.0);
    EXPECT_LT(result[2 * (bin + 10)], 1e-3 * result[2 * bin]);
    for (int k = 0; k <= length / 2; ++k)
        ASSERT_EQ(result[size_t(2 * k + 1)], 0.0);

    accumulator.reset();
    accumulator.getResult(result.data());
    EXPECT_EQ(result[2 * bin], 0.0);
}
} // namespace
