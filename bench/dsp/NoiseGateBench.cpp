#include "dsp/dynamics/NoiseGate.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// The processor's input noise gate through its public block entry, as the audio thread calls it.
void BM_NoiseGate_Process(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    Ferrox::NoiseGate gate("Noise Gate", 48000.0f);
    gate.setMaximumBlockSize(blockSize);

    // Noise around the threshold, so the gate keeps switching between attack and release.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> uniform(-0.004, 0.004);
    std::vector<double> in(static_cast<std::size_t>(blockSize)), out(in.size());

    for (auto& s : in)
        s = uniform(random);

    for (auto _ : state)
    {
        gate.process(in.data(), out.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed(state.iterations() * blockSize);
}
} // namespace

BENCHMARK(BM_NoiseGate_Process)->Arg(32)->Arg(512);
