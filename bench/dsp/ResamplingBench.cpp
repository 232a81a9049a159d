/*
 * Times three kinds of rate conversion: a streaming sinc resampler, an oversampling wrapper around
 * a processor that only copies, and a one-shot conversion of a whole recording. All three draw on
 * the same repeatable noise and are constructed outside the timed loop. Throughput is counted in
 * input samples.
 */
#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"
#include "dsp/resampling/WindowedSincResampler.h"
#include "platform/HighQualityResampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace Ferrox;

// A linear congruential generator that relies on unsigned wrap-around modulo 2^32. Dividing by
// 2^32 and subtracting 0.5 gives values from -0.5 up to but not including 0.5; the first is
// 1015568748 / 2^32 - 0.5, about -0.264.
std::vector<double> noise(int length)
{
    std::vector<double> signal(static_cast<size_t>(length));
    unsigned seed = 1;
    for (auto& sample : signal)
    {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<double>(seed) / 4294967296.0 - 0.5;
    }
    return signal;
}

// One block of host-rate input pushed, then every output it allows pulled (44.1 kHz to 48 kHz).
void BM_WindowedSincResampler_Process(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    WindowedSincResampler resampler(44100.0f, 48000.0f);
    resampler.prime();
    const auto input = noise(blockSize);
    // The rate ratio is about 1.09, so 32 inputs yield about 35 outputs. The buffer holds 72,
    // enough for a single read to drain each block.
    std::vector<double> output(static_cast<size_t>(2 * blockSize + 8));

    for (auto _ : state)
    {
        for (const double sample : input)
            resampler.push(sample);
        benchmark::DoNotOptimize(resampler.read(output.data(), static_cast<int>(output.size())));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_WindowedSincResampler_Process)->Arg(32)->Arg(128)->Arg(512);

// Does no work beyond a copy, so the measured time is almost entirely the wrapper's own. memmove
// keeps the copy valid even if the two buffers overlap.
class PassThrough : public SpecializedAudioProcessor<double>
{
public:
    PassThrough()
        : SpecializedAudioProcessor<double>(1, 1, 44100.0f)
    {
    }

protected:
    void renderMono(const double* in, double* out, int numSamples) noexcept override
    {
        std::memmove(out, in, static_cast<size_t>(numSamples) * sizeof(double));
    }
};

// Mono up- and downsampling through the amp chain's stages around a pass-through inner processor; items are
// samples at the outer rate. Arguments: factor, block size.
void BM_PolyphaseIIROversampler_Process(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    const int blockSize = static_cast<int>(state.range(1));
    PolyphaseIIROversamplerWrapper wrapper({ { 0.01, 0.0, 8 }, { 0.025, 0.0, 4 }, { 0.05, 0.0, 2 } }, 44100.0f);
    std::unique_ptr<AudioProcessor> inner = std::make_unique<PassThrough>();
    wrapper.addProcessor(inner);
    wrapper.setMaximumBlockSize(blockSize);
    // After SkipWithError the timed loop below runs no iterations, so a refused factor yields an
    // error instead of a timing.
    if (!wrapper.setOversamplingFactor(factor).ok)
        state.SkipWithError("factor refused");

    const auto input = noise(blockSize);
    std::vector<double> output(static_cast<size_t>(blockSize));
    for (auto _ : state)
    {
        wrapper.process(input.data(), output.data(), blockSize);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
// Varies the factor at a block size of 128, then the block size at factor 4.
BENCHMARK(BM_PolyphaseIIROversampler_Process)
    ->Args({ 2, 128 })
    ->Args({ 4, 128 })
    ->Args({ 8, 128 })
    ->Args({ 4, 32 })
    ->Args({ 4, 512 });

// A one-shot conversion of a recording of the given length from 44.1 kHz to 48 kHz.
void BM_HighQualityResampler_Oneshot(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const auto input = noise(length);
    // The cast drops any fraction, and the added sample makes up for it: for 44100 inputs there is
    // room for at least 48000 outputs, even if the product rounds to just below 48000.
    const int outputLength = static_cast<int>(length * (48000.0 / 44100.0)) + 1;
    std::vector<double> output(static_cast<size_t>(outputLength));
    HighQualityResampler resampler(44100.0, 48000.0, length);
    for (auto _ : state)
        benchmark::DoNotOptimize(resampler.oneshot(input.data(), length, output.data(), outputLength));
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_HighQualityResampler_Oneshot)->Arg(44100)->Unit(benchmark::kMillisecond);

} // namespace
