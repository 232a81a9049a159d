/*
 * Times a neural trace player on stereo noise, and the model stage's resampling alone as a figure
 * to compare with. processPlayer chooses between two set-ups through metadata, then loads the same
 * generated model text in both. The block size comes from the benchmark argument and is given to
 * the player or the stage before the first process call.
 */
#include "models/neural/NeuralTracePlayer.h"

#include "StandardTrace.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr float hostRate = 44100.0f;

// Reports milliseconds of processing per second of stereo audio at 44.1 kHz (the model runs at 48 kHz, both
// channels, through the resampling stage).
void processPlayer(benchmark::State& state, bool fullChain)
{
    const int blockSize = static_cast<int>(state.range(0));
    Ferrox::NeuralTracePlayer player(Ferrox::String("Neural Trace Player"), hostRate);
    player.setMaximumBlockSize(blockSize);
    // PreviewRawTrace is set in the model-only case alone; the full chain leaves it at the
    // player's default.
    if (fullChain)
    {
        static_cast<void>(player.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant("AmpCab")));
        static_cast<void>(
            player.setMetadata(Ferrox::String("CompensationSpectrum"), Ferrox::Variant(bench::compensationText())));
    }
    else
    {
        static_cast<void>(player.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant("Stomp")));
        static_cast<void>(
            player.setMetadata(Ferrox::String("CompensationSpectrum"), Ferrox::Variant(Ferrox::String(""))));
        static_cast<void>(player.setMetadata(Ferrox::String("PreviewRawTrace"), Ferrox::Variant(true)));
    }
    static_cast<void>(player.setMetadata(Ferrox::String("NamModelData"),
                                         Ferrox::Variant(Ferrox::String(bench::standardModelText()))));

    // The fixed seed gives each run the same noise, and the loop feeds this one block again in
    // every iteration.
    std::mt19937 random(2);
    std::uniform_real_distribution<double> distribution(-0.5, 0.5);
    std::vector<double> inL(static_cast<std::size_t>(blockSize)), inR(inL.size()), outL(inL.size()), outR(inL.size());
    for (std::size_t i = 0; i < inL.size(); ++i)
    {
        inL[i] = distribution(random);
        inR[i] = distribution(random);
    }

    for (auto _ : state)
    {
        player.processStereo(inL.data(), inR.data(), outL.data(), outR.data(), blockSize);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    // kIsIterationInvariantRate multiplies by the iteration count itself, so the value given
    // covers one block only. 128 samples last about 2.9 ms; if an iteration takes 0.29 ms, the
    // counter shows about 100.
    state.counters["msPerAudioSecond"] =
        benchmark::Counter(static_cast<double>(blockSize) / hostRate / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The resampling alone: both channels of the model stage with no model, 44.1 kHz to 48 kHz and back.
void resampleWithoutModel(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    Ferrox::NeuralTraceModelStage stage;
    static_cast<void>(stage.setBlockSize(blockSize));
    static_cast<void>(stage.setHostRate(hostRate));
    std::vector<double> left(static_cast<std::size_t>(blockSize), 0.25), right(left);
    for (auto _ : state)
    {
        // Each channel is processed in place under its own index, so an iteration's input is the
        // output of the one before; only the first sees the constant 0.25.
        stage.process(0, left.data(), left.data(), blockSize);
        stage.process(1, right.data(), right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    state.counters["msPerAudioSecond"] =
        benchmark::Counter(static_cast<double>(blockSize) / hostRate / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Run at 128 only, to set beside the 128-sample cases of processPlayer.
BENCHMARK(resampleWithoutModel)->Arg(128);
BENCHMARK_CAPTURE(processPlayer, ModelOnly, false)->Arg(128)->Arg(512);
BENCHMARK_CAPTURE(processPlayer, AmpCabChain, true)->Arg(128)->Arg(512);
} // namespace
