#include "models/chains/BrevantTracer.h"

#include "StandardTrace.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

// The whole tracer chain at 48 kHz in stereo blocks of 128, reported as milliseconds of processing per second of
// audio (the real-time budget is 1000; the goal for the heaviest setting is under 100). The variants switch
// parts off one at a time to show what the cost is made of.
namespace
{
using namespace Ferrox;
using namespace Ferrox::tracer;

constexpr float hostRate = 48000.0f;
constexpr int blockSize = 128;

enum class Setting
{
    heaviest,            // every pedal on (the three neural stomps playing traces), both cores, cabinets
    circuitPedals,       // every circuit pedal on, no stomp traces
    circuitPedalsNoFuzz, // as above without the circuit-solved fuzz
    ampAndCabinetOnly,   // every pedal off: the cores' amp section and the cabinets
    ampWithoutCabinets,  // as above, cabinets off
    neuralAmp,           // the amp trace with the external cabinets, pedals off
};

void switchPedalsOn(BrevantTracer& chain, bool stompTraces)
{
    for (const int index :
         std::initializer_list<int> { octaverStatusIndex, volumePedalStatusIndex, wahStatusIndex, compressorStatusIndex,
                                      44, 48, 52, 57, 59, 64, fuzzStatusIndex, boost2StatusIndex })
        chain.setParameterValue(index, 1.0f);
    if (!stompTraces)
        return;
    const String model(bench::standardModelText());
    for (const char* key : { Keys::stomp1ModelData, Keys::stomp2ModelData, Keys::stomp3ModelData })
        static_cast<void>(chain.setMetadata(String(key), Variant(model)));
    for (const int index : std::initializer_list<int> { stomp1StatusIndex, stomp2StatusIndex, stomp3StatusIndex })
        chain.setParameterValue(index, 1.0f);
}

void processChain(benchmark::State& state, Setting setting)
{
    BrevantTracer chain(String("Brevant Tracer"), 44100.0f);
    chain.setSampleRate(hostRate);
    chain.setMaximumBlockSize(blockSize);
    chain.setParameterValue(preampGainIndex, 0.7f);

    switch (setting)
    {
        case Setting::heaviest:
            switchPedalsOn(chain, true);
            break;
        case Setting::circuitPedals:
            switchPedalsOn(chain, false);
            break;
        case Setting::circuitPedalsNoFuzz:
            switchPedalsOn(chain, false);
            chain.setParameterValue(fuzzStatusIndex, 0.0f);
            break;
        case Setting::ampAndCabinetOnly:
            break;
        case Setting::ampWithoutCabinets:
            chain.setParameterValue(cabinetStatusIndex, 0.0f);
            break;
        case Setting::neuralAmp:
            static_cast<void>(
                chain.setMetadata(String(Keys::ampModelData), Variant(String(bench::standardModelText()))));
            static_cast<void>(
                chain.setMetadata(String(Keys::ampCompensationSpectrum), Variant(bench::compensationText())));
            static_cast<void>(chain.setMetadata(String(Keys::ampTraceType), Variant("Amp")));
            static_cast<void>(chain.setMetadata(String(Keys::playerAmpType), Variant(Values::neuralAmp)));
            break;
    }

    // Plucked notes, a new one every quarter second.
    std::vector<double> take(static_cast<std::size_t>(hostRate));
    for (std::size_t n = 0; n < take.size(); ++n)
    {
        const double t = static_cast<double>(n % 12000) / hostRate;
        take[n] = 0.2 * std::sin(2.0 * std::numbers::pi * 110.0 * static_cast<double>(1 + n / 12000 % 3) * t) *
                  std::exp(-4.0 * t);
    }
    std::vector<double> left(blockSize), right(blockSize);
    std::size_t position = 0;
    for (auto _ : state)
    {
        std::copy_n(take.begin() + static_cast<std::ptrdiff_t>(position), blockSize, left.begin());
        std::copy_n(take.begin() + static_cast<std::ptrdiff_t>(position), blockSize, right.begin());
        position = (position + blockSize) % (take.size() - blockSize);
        chain.processStereo(left.data(), right.data(), left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    state.counters["msPerAudioSecond"] =
        benchmark::Counter(static_cast<double>(blockSize) / hostRate / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(processChain, Heaviest, Setting::heaviest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(processChain, CircuitPedalsNoStompTraces, Setting::circuitPedals)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(processChain, CircuitPedalsWithoutFuzz, Setting::circuitPedalsNoFuzz)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(processChain, AmpAndCabinetOnly, Setting::ampAndCabinetOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(processChain, AmpWithoutCabinets, Setting::ampWithoutCabinets)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(processChain, NeuralAmp, Setting::neuralAmp)->Unit(benchmark::kMicrosecond);
} // namespace
