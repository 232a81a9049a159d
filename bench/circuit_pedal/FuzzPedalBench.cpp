/*
 * Times the fuzz pedal and its tone cascade with Google Benchmark. The pedal cases share one loop:
 * a callback sets the knobs, then a repeating three-second signal runs in blocks through a single
 * pedal that keeps its state between iterations. The cascade cases leave the pedal out: one
 * filters the same block again and again, the other changes a parameter per iteration and
 * processes no samples.
 */
#include "circuit_pedal/FilterFactorizerWrapper.h"
#include "circuit_pedal/WayHugeSwollenPickleMKII.h"

#include "GuitarLikeSignal.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Cost of the whole fuzz pedal (impedance filter, circuit solve, tone cascade, two peaking filters) per sample
// through its facade, and of the tone cascade alone; items are samples. The budget of a whole chain at 48 kHz
// is 20.8 us per sample (128 samples: 2.67 ms).
namespace
{
constexpr float rate = 48000.0f;

template <typename Setup>
void runPedal(benchmark::State& state, Setup&& setup, bool sweepTone = false)
{
    const int blockSize = int(state.range(0));
    const auto signal = bench::guitarLikeSignal(int(rate) * 3, rate);
    Ferrox::WayHugeSwollenPickleMKII pedal(rate);
    setup(pedal);
    std::vector<double> io(static_cast<std::size_t>(blockSize));
    std::size_t position = 0;
    int step = 0;

    for (auto _ : state)
    {
        // Steps through 0.00, 0.01 up to 0.99 and back to 0, so each block gets a value other than
        // the last one's.
        if (sweepTone)
            pedal.setParameter(6, float(step++ % 100) / 100.0f); // Filter: a re-factorisation every block

        // Refilled for each block because the pedal writes its output over the input; this copy is
        // part of the measured time.
        for (auto& x : io)
        {
            x = signal[position];
            // The 144000 samples hold 1125 blocks of 128 but 281.25 of 512, so the wrap can fall
            // inside a block.
            position = position + 1 == signal.size() ? 0 : position + 1;
        }
        pedal.processBlock(io.data(), io.data(), blockSize);
        benchmark::DoNotOptimize(io.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed(state.iterations() * blockSize);
}

// Sets nothing, which leaves the knobs as the constructor put them.
void constructionKnobs(Ferrox::WayHugeSwollenPickleMKII&) {}

void fullGainKnobs(Ferrox::WayHugeSwollenPickleMKII& pedal)
{
    for (int index = 2; index <= 4; ++index)
        pedal.setParameter(index, 1.0f);
}

void BM_FuzzPedal_ConstructionKnobs(benchmark::State& state)
{
    runPedal(state, constructionKnobs);
}

void BM_FuzzPedal_FullGain(benchmark::State& state)
{
    runPedal(state, fullGainKnobs);
}

void BM_FuzzPedal_FilterKnobSweep(benchmark::State& state)
{
    runPedal(state, constructionKnobs, true);
}

void BM_ToneCascade_Process(benchmark::State& state)
{
    const int blockSize = int(state.range(0));
    auto filter = std::make_unique<FerroxLib::WayHugeSwollenPickleMKIIToneVolumeFilter>(rate);
    filter->computeCoefficients();
    FerroxLib::ToneVolumeFilterFactorizer cascade(std::move(filter), 1, 0, 0, 1, 1000.0);
    const auto signal = bench::guitarLikeSignal(blockSize, rate);
    std::vector<double> io(static_cast<std::size_t>(blockSize));

    for (auto _ : state)
    {
        // Restores the input that the in-place call overwrote; the sizes match, so the copy
        // allocates nothing.
        io = signal;
        cascade.processBlock(io.data(), io.data(), blockSize);
        benchmark::DoNotOptimize(io.data());
    }

    state.SetItemsProcessed(state.iterations() * blockSize);
}

void BM_ToneCascade_Refactorise(benchmark::State& state)
{
    auto filter = std::make_unique<FerroxLib::WayHugeSwollenPickleMKIIToneVolumeFilter>(rate);
    filter->computeCoefficients();
    FerroxLib::ToneVolumeFilterFactorizer cascade(std::move(filter), 1, 0, 1, 0, 1000.0);
    int step = 0;

    for (auto _ : state)
    {
        // 4 and 97 share no factor, so a pair of parameter and value returns only after 388 steps.
        // Parameter 0 gets 0, 4/96, 8/96 and so on.
        cascade.setParameter(step % 4, float(step % 97) / 96.0f);
        ++step;
        cascade.processBlock(nullptr, nullptr, 0);
    }
    // A total over the run, not a rate per iteration.
    state.counters["failed"] = double(cascade.getNumFailedFactorisations());
}
} // namespace

// Arg is the block size in samples, read through state.range(0).
BENCHMARK(BM_FuzzPedal_ConstructionKnobs)->Arg(32)->Arg(128)->Arg(512);
BENCHMARK(BM_FuzzPedal_FullGain)->Arg(128);
BENCHMARK(BM_FuzzPedal_FilterKnobSweep)->Arg(128);
BENCHMARK(BM_ToneCascade_Process)->Arg(128);
BENCHMARK(BM_ToneCascade_Refactorise);
