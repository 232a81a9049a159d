#include "dsp/resampling/FFTConvolutionFIROversamplerWrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Ferrox
{
namespace
{
using Wrapper = FFTConvolutionFIROversamplerWrapper<double, 1>;

// The lab tremolo's design: 33 and 33 Kaiser taps, latency divisor 4, factor 4.
TEST(FIROversamplerConfigurationTest, ThirtyThreeTapKaiserDesignDelaysEightSamplesAtUnityGain)
{
    Wrapper wrapper(Wrapper::Configuration {}, 44100.0f);
    wrapper.setMaximumBlockSize(64);
    ASSERT_EQ(wrapper.getUpFilter().size(), 33u);
    ASSERT_EQ(wrapper.getDownFilter().size(), 33u);
    EXPECT_FLOAT_EQ(wrapper.getProcessingLatency(), 8.0f);
    // h[c] = 2 fc: 0.25 for the down filter, times the factor for the up filter.
    EXPECT_NEAR(wrapper.getDownFilter()[16], 0.25, 1e-12);
    EXPECT_NEAR(wrapper.getUpFilter()[16], 1.0, 1e-12);

    // No inner processor: the oversampled signal is copied between the filters.
    std::vector<double> ones(64, 1.0), out(64, 0.0);
    for (int block = 0; block < 4; ++block)
        wrapper.process(ones.data(), out.data(), 64);
    for (double y : out)
        EXPECT_NEAR(y, 1.0, 0.01);

    Wrapper fresh(Wrapper::Configuration {}, 44100.0f);
    fresh.setMaximumBlockSize(64);
    std::vector<double> impulse(64, 0.0), response(64, 0.0);
    impulse[0] = 1.0;
    fresh.process(impulse.data(), response.data(), 64);
    int peak = 0;
    for (int i = 1; i < 64; ++i)
        if (std::abs(response[size_t(i)]) > std::abs(response[size_t(peak)]))
            peak = i;
    EXPECT_EQ(peak, 8);
}

TEST(FIROversamplerConfigurationTest, FactorOneReportsNoLatency)
{
    Wrapper::Configuration configuration;
    configuration.factor = 1;
    Wrapper wrapper(configuration, 48000.0f);
    EXPECT_FLOAT_EQ(wrapper.getProcessingLatency(), 0.0f);
}
} // namespace
} // namespace Ferrox
