#include "processor/BrevantProfilerAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

namespace
{
std::unique_ptr<juce::AudioProcessor> makeProduct()
{
    return std::unique_ptr<juce::AudioProcessor>(createPluginFilter());
}

/** Runs numBlocks blocks of noise and returns the output's peak, or NaN when a sample was not finite. */
float playNoise(juce::AudioProcessor& processor, int blockSize, int numBlocks)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(3);
    float peak = 0.0f;
    for (int block = 0; block < numBlocks; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(ch, i, 0.5f * random.nextFloat() - 0.25f);
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = buffer.getSample(ch, i);
                if (!std::isfinite(sample))
                    return std::nanf("");
                peak = std::max(peak, std::abs(sample));
            }
    }
    return peak;
}

/** Every rate a host may ask for: the usual ones, those whose ratio to 44.1 kHz is no power of two, and
    fractional ones. */
class ProcessorSampleRateTest : public testing::TestWithParam<double>
{
};

TEST_P(ProcessorSampleRateTest, PreparesAndPlaysFiniteSound)
{
    const double rate = GetParam();
    constexpr int blockSize = 512;
    auto processor = makeProduct();
    processor->setPlayConfigDetails(2, 2, rate, blockSize);
    ASSERT_NO_THROW(processor->prepareToPlay(rate, blockSize));
    const float peak = playNoise(*processor, blockSize, 8);
    EXPECT_TRUE(std::isfinite(peak));
    EXPECT_GT(peak, 0.0f) << "the input reaches the output";
    ASSERT_NO_THROW(processor->releaseResources());

    // Again at the same rate after a release, and at another rate on the same instance.
    ASSERT_NO_THROW(processor->prepareToPlay(rate, 64));
    EXPECT_TRUE(std::isfinite(playNoise(*processor, 64, 4)));
    ASSERT_NO_THROW(processor->prepareToPlay(48000.0, 64));
    EXPECT_TRUE(std::isfinite(playNoise(*processor, 64, 4)));
}

INSTANTIATE_TEST_SUITE_P(Rates, ProcessorSampleRateTest,
                         testing::Values(8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 132300.0,
                                         144000.0, 176400.0, 192000.0, 220500.0, 352800.0, 384000.0, 705600.0,
                                         768000.0, 1234.5678, 123456.789, 1234567.8),
                         [](const testing::TestParamInfo<double>& info)
                         {
                             std::ostringstream text;
                             text << std::setprecision(10) << info.param << "Hz";
                             auto name = text.str();
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });
} // namespace
