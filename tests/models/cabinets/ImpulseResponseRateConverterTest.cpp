/*
 * Converts two repeatable noise responses from 44100 to 48000 Hz with fresh, reused and
 * concurrently used converters, and requires identical samples each time. The expected results
 * come from converters used one at a time, and the comparison is exact, without a tolerance. The
 * worker threads just count mismatches, each in its own element, and the test thread checks the
 * counts after joining them.
 */
#include "models/cabinets/ImpulseResponseRateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <thread>
#include <vector>

namespace
{
using Ferrox::ImpulseResponseRateConverter;

std::vector<float> decayingNoise(int length, unsigned seed)
{
    std::vector<float> samples(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n)
    {
        // Unsigned arithmetic wraps, so a given seed always yields the same sequence. The top 24
        // bits fit a float exactly and map to [-0.5, 0.5) before the decay.
        seed = seed * 1664525u + 1013904223u;
        samples[size_t(n)] = (float(seed >> 8) / float(1u << 24) - 0.5f) * std::exp(-float(n) / 300.0f);
    }
    return samples;
}

// Converters share the process's converter of a length and a pair of rates: each conversion still gives the
// samples of a converter used alone, in any order of lengths and while other threads convert.
TEST(ImpulseResponseRateConverterTest, ConvertersThatShareAConverterGiveTheSamplesOfOneAlone)
{
    const auto longer = decayingNoise(2048, 1u);
    const auto shorter = decayingNoise(700, 2u);
    const auto alone = [](const std::vector<float>& ir)
    {
        ImpulseResponseRateConverter converter;
        // The lambda returns by value, so the samples outlive its local converter.
        return converter.convert(ir.data(), int(ir.size()), 44100.0f, 48000.0f);
    };
    const auto expectedLonger = alone(longer);
    const auto expectedShorter = alone(shorter);
    ASSERT_EQ(expectedLonger.size(), size_t(ImpulseResponseRateConverter::convertedLength(2048, 44100.0f, 48000.0f)));

    // The longer length, then the shorter through the same object.
    ImpulseResponseRateConverter reused;
    EXPECT_EQ(reused.convert(longer.data(), 2048, 44100.0f, 48000.0f), expectedLonger);
    EXPECT_EQ(reused.convert(shorter.data(), 700, 44100.0f, 48000.0f), expectedShorter);

    constexpr int numThreads = 4;
    constexpr int conversions = 6;
    std::vector<int> mismatches(numThreads, 0);
    // Holds the threads until all four have arrived, so that their conversions can overlap. The
    // count must equal the number of threads, or they would wait for ever.
    std::latch start(numThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                ImpulseResponseRateConverter converter;
                start.arrive_and_wait();
                for (int i = 0; i < conversions; ++i)
                {
                    // Even and odd threads begin with different lengths and then alternate, so
                    // that both lengths can be in conversion at the same time.
                    const bool useLonger = (i + t) % 2 == 0;
                    const auto& ir = useLonger ? longer : shorter;
                    const auto& result = converter.convert(ir.data(), int(ir.size()), 44100.0f, 48000.0f);
                    mismatches[size_t(t)] += result != (useLonger ? expectedLonger : expectedShorter) ? 1 : 0;
                }
            });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < numThreads; ++t)
        EXPECT_EQ(mismatches[size_t(t)], 0) << "thread " << t;
}
} // namespace
