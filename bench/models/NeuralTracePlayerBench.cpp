#include "models/neural/NeuralTracePlayer.h"

#include "core/Base64.h"
#include "core/NeuralTraceModel.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr float hostRate = 44100.0f;

// The standard capture: 16 then 8 channels, dilations 1 .. 512 twice, trained at 48 kHz.
std::string standardModelText()
{
    const std::vector<int> dilations { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    const auto layerArray = [&](int input, int head, int channels, bool headBias)
    {
        return nlohmann::json { { "input_size", input },  { "condition_size", 1 }, { "head_size", head },
                                { "channels", channels }, { "kernel_size", 3 },    { "dilations", dilations },
                                { "activation", "Tanh" }, { "gated", false },      { "head_bias", headBias } };
    };
    const std::vector<std::int64_t> wide(dilations.begin(), dilations.end());
    const auto numWeights = Ferrox::NeuralTraceModel::checkArchitecture(
        { { 1, 1, 8, 16, 3, wide, false }, { 16, 1, 1, 8, 3, wide, true } }, 0, 0);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> distribution(-0.2f, 0.2f);
    std::vector<float> weights(numWeights);
    for (auto& weight : weights)
        weight = distribution(random);
    return nlohmann::json {
        { "version", "0.5.4" },
        { "architecture", "WaveNet" },
        { "config",
          { { "layers", { layerArray(1, 8, 16, false), layerArray(16, 1, 8, true) } }, { "head_scale", 0.02 } } },
        { "weights", weights },
        { "sample_rate", 48000 }
    }.dump();
}

Ferrox::String compensationText()
{
    std::vector<float> values(2049, 0.0f);
    values[0] = 44100.0f;
    for (std::size_t i = 1; i < values.size(); ++i)
        values[i] = 0.3f * std::exp(-static_cast<float>(i) / 200.0f) * (i % 2 == 0 ? 1.0f : -0.5f);
    auto text = Ferrox::Base64::encode(values.data(), static_cast<std::int64_t>(values.size() * sizeof(float)));
    return Ferrox::String(text.get());
}

// Reports milliseconds of processing per second of stereo audio at 44.1 kHz (the model runs at 48 kHz, both
// channels, through the resampling stage).
void processPlayer(benchmark::State& state, bool fullChain)
{
    const int blockSize = static_cast<int>(state.range(0));
    Ferrox::NeuralTracePlayer player(Ferrox::String("Neural Trace Player"), hostRate);
    player.setMaximumBlockSize(blockSize);
    if (fullChain)
    {
        static_cast<void>(player.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant("AmpCab")));
        static_cast<void>(
            player.setMetadata(Ferrox::String("CompensationSpectrum"), Ferrox::Variant(compensationText())));
    }
    else
    {
        static_cast<void>(player.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant("Stomp")));
        static_cast<void>(
            player.setMetadata(Ferrox::String("CompensationSpectrum"), Ferrox::Variant(Ferrox::String(""))));
        static_cast<void>(player.setMetadata(Ferrox::String("PreviewRawTrace"), Ferrox::Variant(true)));
    }
    static_cast<void>(
        player.setMetadata(Ferrox::String("NamModelData"), Ferrox::Variant(Ferrox::String(standardModelText()))));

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

BENCHMARK(resampleWithoutModel)->Arg(128);
BENCHMARK_CAPTURE(processPlayer, ModelOnly, false)->Arg(128)->Arg(512);
BENCHMARK_CAPTURE(processPlayer, AmpCabChain, true)->Arg(128)->Arg(512);
} // namespace
