/*
 * Times an octaver on a looped two-tone signal, one block per iteration. The benchmark argument
 * picks the vocoder by its index in algorithmNames, and the same index labels the result. Block
 * size, algorithm and parameters are set before the loop, so they are not timed.
 */
#include "models/pedals/Droptaver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

// The octaver at 48 kHz in blocks of 128, an octave down, with each vocoder quality. ms_per_audio_second is
// the processing time of one second of mono audio (the real-time budget is 1000 ms).
namespace
{
using namespace Ferrox;

constexpr float rate = 48000.0f;
constexpr int blockSize = 128;

void BM_Droptaver_Process(benchmark::State& state)
{
    Droptaver octaver("Droptaver", rate);
    octaver.setMaximumBlockSize(blockSize);
    (void)octaver.setMetadata("Algorithm",
                              Variant(Droptaver::algorithmNames[static_cast<std::size_t>(state.range(0))]));
    (void)octaver.setParameterValue(Droptaver::shiftParameter, 0.0f);
    (void)octaver.setParameterValue(Droptaver::dryParameter, 0.5f);

    // 375 blocks of 128 are 48000 samples, exactly one second, in which 110 Hz and 330 Hz complete
    // whole cycles. The wrap to the start therefore adds no jump to the signal.
    std::vector<double> input(blockSize * 375);
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        input[i] =
            0.4 * std::sin(2.0 * std::numbers::pi * 110.0 * t) + 0.2 * std::sin(2.0 * std::numbers::pi * 330.0 * t);
    }

    std::vector<double> output(blockSize);
    std::size_t position = 0;
    for (auto _ : state)
    {
        octaver.process(input.data() + position, output.data(), blockSize);
        position = (position + blockSize) % input.size();
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }

    state.SetLabel(Droptaver::algorithmNames[static_cast<std::size_t>(state.range(0))]);
    state.SetItemsProcessed(state.iterations() * blockSize);
    const double audioSeconds = static_cast<double>(state.iterations()) * blockSize / rate;
    // Dividing by 1000 makes the inverted rate milliseconds: 3750 iterations are 10 s of audio,
    // and if they take 0.5 s the rate is 0.01 / 0.5 = 0.02, shown as 50.
    state.counters["ms_per_audio_second"] =
        benchmark::Counter(audioSeconds / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Droptaver_Process)->Arg(0)->Arg(1)->Arg(2);

} // namespace
