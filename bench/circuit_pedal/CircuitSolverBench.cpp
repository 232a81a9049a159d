#include "circuit_pedal/WayHugeSwollenPickleMKIICircuit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

// Cost of the fuzz circuit's per-sample solve at 48 kHz, in ns per sample (items are samples), with the mean
// number of Newton iterations per sample. The real-time budget of a whole chain at 48 kHz is 20.8 us per sample.
namespace
{
using Circuit = FerroxLib::WayHugeSwollenPickleMKIICircuit;

constexpr float rate = 48000.0f;
constexpr int blockSize = 128;

// Plucked notes: a few decaying harmonics, a new note every 0.25 s, peaks of about 0.3 V (a pickup's level).
std::vector<double> guitarLikeSignal(int numSamples, float sampleRate = rate)
{
    const double notesHz[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    std::vector<double> signal(static_cast<std::size_t>(numSamples));
    const int noteLength = int(sampleRate) / 4;
    for (int n = 0; n < numSamples; ++n)
    {
        const int note = n / noteLength;
        const double t = double(n % noteLength) / double(sampleRate);
        const double f = notesHz[note % 6];
        double s = 0.0;
        for (int h = 1; h <= 6; ++h)
            s += std::sin(2.0 * std::numbers::pi * f * h * t) * std::exp(-t * (3.0 + 2.0 * h)) / h;
        signal[std::size_t(n)] = 0.2 * s;
    }
    return signal;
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
void runCircuit(benchmark::State& state, const std::vector<double>& signal, Setup&& setup, float sampleRate = rate)
{
    Circuit circuit(sampleRate);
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
} // namespace

BENCHMARK(BM_FuzzCircuit_Silence);
BENCHMARK(BM_FuzzCircuit_Guitar_ConstructionKnobs);
BENCHMARK(BM_FuzzCircuit_Guitar_FullGain);
BENCHMARK(BM_FuzzCircuit_Guitar_FullGain_192k);
