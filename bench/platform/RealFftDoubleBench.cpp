#include "platform/RealFftDouble.h"

#include <benchmark/benchmark.h>

#include <complex>
#include <random>
#include <vector>

// One forward and one inverse double-precision real transform of range(0) samples: the pair the octaver's phase
// vocoder runs per hop (4096 points at its default quality, one hop of 128 samples at 48 kHz).
namespace
{
void BM_RealFftDouble_ForwardInverse(benchmark::State& state)
{
    const auto size = static_cast<int>(state.range(0));
    Ferrox::RealFftDouble fft(size);
    std::mt19937 random(1);
    std::uniform_real_distribution<double> distribution(-1.0, 1.0);
    std::vector<double> signal(static_cast<std::size_t>(size));
    for (auto& sample : signal)
        sample = distribution(random);
    std::vector<std::complex<double>> spectrum(static_cast<std::size_t>(fft.getNumBins()));
    std::vector<double> result(signal.size());

    for (auto _ : state)
    {
        fft.forward(signal.data(), spectrum.data());
        fft.inverse(spectrum.data(), result.data());
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RealFftDouble_ForwardInverse)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMicrosecond);
} // namespace
