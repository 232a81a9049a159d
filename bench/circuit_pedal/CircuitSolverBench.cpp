#include "circuit_pedal/WayHugeSwollenPickleMKIICircuit.h"

#include "GuitarLikeSignal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

// Cost of the fuzz circuit's per-sample solve at 48 kHz, in ns per sample (items are samples), with the mean
// number of Newton iterations and of Jacobian factorisations per sample. The real-time budget of a whole chain at 48 kHz
// is 20.8 us per sample.
namespace
{
using Circuit = FerroxLib::WayHugeSwollenPickleMKIICircuit;

constexpr float rate = 48000.0f;
constexpr int blockSize = 128;

std::vector<double> guitarLikeSignal(int numSamples, float sampleRate = rate)
{
    return bench::guitarLikeSignal(numSamples, sampleRate);
}

// The knob settings the pedal starts with.
void constructionKnobs(Circuit& circuit)
{
    circuit.setResistance(Circuit::R6, 54000.996185302734);
    circuit.setResistance(Circuit::R7, 47000.0);
    circuit.setResistance(Circuit::R9, 500001.0);
    circuit.setResistance(Circuit::R10, 1.0);
    circuit.setResistance(Circuit::R16, 47100.0);
}

// Sustain, Clip and Crunch fully up: the most gain into Q2 and the weakest Q3 feedback.
void fullGainKnobs(Circuit& circuit)
{
    circuit.setResistance(Circuit::R6, 8001.0);
    circuit.setResistance(Circuit::R7, 93000.0);
    circuit.setResistance(Circuit::R9, 1.0);
    circuit.setResistance(Circuit::R10, 500001.0);
    circuit.setResistance(Circuit::R16, 470100.0);
}

template <typename Setup>
void runCircuit(benchmark::State& state, const std::vector<double>& signal, Setup&& setup, float sampleRate = rate,
                bool fourWide = true)
{
    Circuit circuit(sampleRate);
    circuit.useFourWideKernels(fourWide);
    setup(circuit);
    std::vector<double> out(blockSize);
    std::size_t position = 0;
    circuit.clearStatistics();

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            out[std::size_t(i)] = circuit.solveSample(signal[position]);
            position = position + 1 == signal.size() ? 0 : position + 1;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }

    const auto& stats = circuit.getStatistics();
    state.SetItemsProcessed(state.iterations() * blockSize);
    state.counters["iterations/sample"] = double(stats.iterations) / double(stats.samples);
    state.counters["factorisations/sample"] = double(stats.factorisations) / double(stats.samples);
    state.counters["restarts"] = double(stats.restarts);
    state.counters["giveUps"] = double(stats.giveUps);
}

void BM_FuzzCircuit_Silence(benchmark::State& state)
{
    runCircuit(state, std::vector<double>(blockSize, 0.0), constructionKnobs);
}

void BM_FuzzCircuit_Guitar_ConstructionKnobs(benchmark::State& state)
{
    runCircuit(state, guitarLikeSignal(int(rate) * 3), constructionKnobs);
}

void BM_FuzzCircuit_Guitar_FullGain(benchmark::State& state)
{
    runCircuit(state, guitarLikeSignal(int(rate) * 3), fullGainKnobs);
}
// The amp core runs the pedal inside its 4x oversampler: per sample at 192 kHz, four of them per host sample.
void BM_FuzzCircuit_Guitar_FullGain_192k(benchmark::State& state)
{
    runCircuit(state, guitarLikeSignal(192000 * 3, 192000.0f), fullGainKnobs, 192000.0f);
}
// The same on the two-wide forms that processors without AVX2 take.
void BM_FuzzCircuit_Guitar_FullGain_192k_TwoWide(benchmark::State& state)
{
    runCircuit(state, guitarLikeSignal(192000 * 3, 192000.0f), fullGainKnobs, 192000.0f, false);
}
} // namespace

BENCHMARK(BM_FuzzCircuit_Silence);
BENCHMARK(BM_FuzzCircuit_Guitar_ConstructionKnobs);
BENCHMARK(BM_FuzzCircuit_Guitar_FullGain);
BENCHMARK(BM_FuzzCircuit_Guitar_FullGain_192k);
BENCHMARK(BM_FuzzCircuit_Guitar_FullGain_192k_TwoWide);
