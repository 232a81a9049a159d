/*
 * Measures the partitioned convolver at several call lengths, and a forward plus inverse real
 * transform with two FFT implementations. Inputs are seeded noise made before the timed loops, and
 * the transforms overwrite their own input on each round trip. The two FFT benchmarks use the same
 * sizes, so their times can be compared directly.
 */
#include "platform/PartitionedConvolver.h"
#include "platform/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// The fixed seed makes every call return the same sequence, so a shorter signal equals the start
// of a longer one.
std::vector<float> noise(std::size_t length)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> signal(length);
    for (auto& sample : signal)
        sample = distribution(random);
    return signal;
}

// A cabinet-length impulse response (4096 taps), partitions of 256, calls of range(0) samples.
void BM_PartitionedConvolver_Process(benchmark::State& state)
{
    const auto callLength = static_cast<std::size_t>(state.range(0));
    const auto taps = noise(4096);
    Ferrox::PartitionedConvolver convolver;
    // 4096 taps in partitions of 256 make 16 partitions.
    convolver.init(256, taps.data(), taps.size());
    auto buffer = noise(callLength);
    for (auto _ : state)
    {
        convolver.process(buffer.data(), buffer.data(), callLength);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(callLength));
    // The inverted rate yields time / (iterations * value), and dividing by 1000 turns seconds
    // into milliseconds. If a call of 256 samples takes 10 µs, that is 0.00001 / (256 / 48000 /
    // 1000) = 1.875 ms per second of audio.
    state.counters["msPerAudioSecond"] =
        benchmark::Counter(static_cast<double>(callLength) / 48000.0 / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// A quarter of a partition, exactly one, and two per call.
BENCHMARK(BM_PartitionedConvolver_Process)->Arg(64)->Arg(256)->Arg(512);

// The FFT choice: kissfft (used) against JUCE's built-in real FFT, forward and inverse.
void BM_RealFft_Kiss(benchmark::State& state)
{
    const auto size = static_cast<int>(state.range(0));
    Ferrox::RealFft fft(size);
    auto signal = noise(static_cast<std::size_t>(size));
    std::vector<std::complex<float>> spectrum(static_cast<std::size_t>(fft.getNumBins()));
    for (auto _ : state)
    {
        fft.forward(signal.data(), spectrum.data());
        fft.inverse(spectrum.data(), signal.data());
        benchmark::DoNotOptimize(signal.data());
    }
}
BENCHMARK(BM_RealFft_Kiss)->Arg(128)->Arg(512)->Arg(2048);

void BM_RealFft_Juce(benchmark::State& state)
{
    const auto size = static_cast<int>(state.range(0));
    // JUCE takes the order, not the size: 512 becomes 9. Sizes must therefore be powers of two.
    juce::dsp::FFT fft(juce::roundToInt(std::log2(size)));
    // JUCE's real-only transforms work in place and need room for 2 * size floats, although the
    // signal has only size samples.
    auto data = noise(static_cast<std::size_t>(2 * size));
    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform(data.data(), true);
        fft.performRealOnlyInverseTransform(data.data());
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_RealFft_Juce)->Arg(128)->Arg(512)->Arg(2048);
} // namespace
