/*
 * Times the filtered ping-pong delay through two entry points: double-precision stereo with
 * modulation set, and single-precision mono to stereo with the parameters left as constructed.
 * Each benchmark sets the maximum block size before processing and then feeds one sine-based block
 * over and over. The delay object lives across iterations, so its state carries on from block to
 * block.
 */
#include "dsp/delay/FilteredPingPongDelayEffect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Ferrox;

namespace
{
// Stereo ping-pong with modulation: the processor's heaviest configuration of the delay.
void BM_FilteredPingPongDelay_Stereo(benchmark::State& state)
{
    const int blockSize = int(state.range(0));
    FilteredPingPongDelayEffect<double, DelayLine> delay("Filtered Ping Pong Delay", 0.01, 1000.0, 48000.0f);
    delay.setMaximumBlockSize(blockSize);
    delay.setParameterValue(FilteredPingPongDelayEffect<double>::modulationDepthParameter, 0.5f);
    delay.setParameterValue(FilteredPingPongDelayEffect<double>::modulationRateParameter, 0.3f);

    const auto size = static_cast<std::size_t>(blockSize);
    // The channels get different tones, about 76 Hz on the left (0.01 * 48000 / 2 pi) and 99 Hz on
    // the right, so they do not carry identical data.
    std::vector<double> inL(size), inR(size), outL(size), outR(size);
    for (int i = 0; i < blockSize; ++i)
    {
        inL[std::size_t(i)] = std::sin(0.01 * i);
        inR[std::size_t(i)] = std::cos(0.013 * i);
    }

    for (auto _ : state)
    {
        // Input and output are separate buffers, so the input stays intact and needs no refill.
        delay.processStereo(inL.data(), inR.data(), outL.data(), outR.data(), blockSize);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }

    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_FilteredPingPongDelay_Stereo)->Arg(32)->Arg(128)->Arg(512);

void BM_FilteredPingPongDelay_MonoToStereo(benchmark::State& state)
{
    const int blockSize = int(state.range(0));
    FilteredPingPongDelayEffect<double, DelayLine> delay("Filtered Ping Pong Delay", 0.01, 1000.0, 48000.0f);
    delay.setMaximumBlockSize(blockSize);

    const auto size = static_cast<std::size_t>(blockSize);
    std::vector<float> in(size), outL(size), outR(size);
    for (int i = 0; i < blockSize; ++i)
        in[std::size_t(i)] = float(std::sin(0.01 * i));

    // The float entry: what the processor's float chain calls, conversion included.
    for (auto _ : state)
    {
        delay.processMonoToStereo(in.data(), outL.data(), outR.data(), blockSize);
        benchmark::DoNotOptimize(outL.data());
    }

    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_FilteredPingPongDelay_MonoToStereo)->Arg(128);
} // namespace
