/*
 * Measures what a two-stage WaveNet model costs in processing time and in heap memory. Both
 * benchmarks build a synthetic model description with pseudo-random weights, hand it to
 * createNeuralTraceModel, and call prepare before the first process. The speed run times blocks of
 * noise and divides by the length of audio they stand for, while the memory run compares heap use
 * before and after building a pair of models. The registrations at the end choose channel widths
 * and, for the speed run, block sizes.
 */
#include "core/NeuralTraceModel.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <malloc.h>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// Widths of the two layer arrays. The second width also sets the head size of the first array, so
// the two arrays fit together.
struct Architecture
{
    int firstChannels;
    int secondChannels;
};

// Builds the description in two passes: first the layer arrays as JSON, then the same shapes as
// parameters for checkArchitecture, whose result sizes the weight vector.
nlohmann::json modelJson(const Architecture& shape)
{
    // With kernel size 3 a layer looks back 2 * dilation samples. The dilations sum to 1023, so
    // one array reaches back 2046 samples and the two together 4092.
    const std::vector<int> dilations { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    nlohmann::json layers = nlohmann::json::array();
    layers.push_back({ { "input_size", 1 },
                       { "condition_size", 1 },
                       { "head_size", shape.secondChannels },
                       { "channels", shape.firstChannels },
                       { "kernel_size", 3 },
                       { "dilations", dilations },
                       { "activation", "Tanh" },
                       { "gated", false },
                       { "head_bias", false } });
    // The input size must equal the first array's channels, and these channels must equal the
    // first array's head size: for { 16, 8 } the first array hands over 16 channels and a head of
    // 8. A head size of 1 leaves one output.
    layers.push_back({ { "input_size", shape.firstChannels },
                       { "condition_size", 1 },
                       { "head_size", 1 },
                       { "channels", shape.secondChannels },
                       { "kernel_size", 3 },
                       { "dilations", dilations },
                       { "activation", "Tanh" },
                       { "gated", false },
                       { "head_bias", true } });

    std::vector<Ferrox::NeuralTraceModel::LayerArrayParams> params;
    // Condition size 1 and kernel size 3 are repeated here as literals. Change them together with
    // the JSON above, or the weight count will no longer belong to the described layers.
    for (const auto& layer : layers)
        params.push_back({ layer["input_size"], 1, layer["head_size"], layer["channels"], 3,
                           std::vector<std::int64_t>(dilations.begin(), dilations.end()), layer["head_bias"] });
    const auto numWeights = Ferrox::NeuralTraceModel::checkArchitecture(params, 0, 0);

    // The fixed seed gives the same weights on each run, so timings stay comparable.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> distribution(-0.2f, 0.2f);
    std::vector<float> weights(numWeights);
    for (auto& weight : weights)
        weight = distribution(random);
    // nlohmann::json turns a braced list into an object when each element is a pair starting with
    // a string, so these nested braces become objects rather than arrays.
    return { { "version", "0.5.1" },
             { "architecture", "WaveNet" },
             { "config", { { "layers", layers }, { "head_scale", 0.02 } } },
             { "weights", weights },
             { "samplerate", sampleRate } };
}

// Reports milliseconds of processing per second of audio at 48 kHz on one thread.
void processModel(benchmark::State& state, Architecture shape)
{
    const auto blockSize = static_cast<std::size_t>(state.range(0));
    auto model = Ferrox::createNeuralTraceModel(modelJson(shape));
    // Building and preparing the model happen before the clock starts, so neither is part of the
    // reported time.
    model->prepare(blockSize);

    std::mt19937 random(2);
    std::uniform_real_distribution<double> distribution(-0.5, 0.5);
    std::vector<double> input(blockSize), output(blockSize);
    for (auto& sample : input)
        sample = distribution(random);

    // Timed here rather than with an inverted rate counter, which Google Benchmark prints in seconds ("12.3s"
    // for 12.3 ms): the counter is a plain number of milliseconds.
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        model->process(input.data(), output.data(), static_cast<unsigned>(blockSize), 0, true, 1.0f, 1.0f, -92.0f);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::milli> elapsedMs = std::chrono::steady_clock::now() - started;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(blockSize));

    // For example, 1000 iterations of 64 samples are 64000 / 48000 = 1.33 s of audio; if they took
    // 20 ms, the counter shows 15 ms per second, or 1.5 % of real time.
    const double audioSeconds = static_cast<double>(state.iterations()) * static_cast<double>(blockSize) / sampleRate;
    state.counters["msPerAudioSecond"] = benchmark::Counter(audioSeconds > 0.0 ? elapsedMs.count() / audioSeconds : 0.0);
    state.counters["bytesPerModel"] = static_cast<double>(model->getTensorBytes());
}

// Heap bytes in use: small chunks plus the mmapped large ones.
double heapBytesInUse()
{
    // The figure covers the whole process, so only the difference between two readings says
    // something about the models.
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// Memory of one loaded trace as the player holds it: a model and its twin for the second channel (shared
// weights, own histories), prepared for 512-sample blocks, after a second of audio through each. Reports the
// heap growth in bytes ("heapBytesPerTrace") and, of that, the weights the two share ("sharedWeightBytes").
void traceMemory(benchmark::State& state, Architecture shape)
{
    // Built ahead of the first reading, so the JSON and the buffers are not counted as model
    // memory.
    const auto json = modelJson(shape);
    std::vector<double> input(512, 0.1), output(512);
    double heapBytes = 0.0;
    std::size_t weightBytes = 0;
    for (auto _ : state)
    {
        const double before = heapBytesInUse();
        auto left = Ferrox::createNeuralTraceModel(json);
        auto right = left->createTwin();
        // The list holds borrowed pointers; left and right keep ownership and live until the
        // iteration ends.
        for (auto* model : { left.get(), right.get() })
        {
            model->prepare(512);
            // 94 blocks of 512 are 48128 samples, the first whole number of blocks to pass 48000.
            for (int block = 0; block < 94; ++block)
                model->process(input.data(), output.data(), 512, 0, true, 1.0f, 1.0f, -92.0f);
        }
        // Read while both models are still alive. Each iteration overwrites the result, so the
        // counters show the last one.
        heapBytes = heapBytesInUse() - before;
        weightBytes = left->getWeightBytes();
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["heapBytesPerTrace"] = heapBytes;
    state.counters["sharedWeightBytes"] = static_cast<double>(weightBytes);
}

BENCHMARK_CAPTURE(traceMemory, Channels16And8, Architecture { 16, 8 })->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(traceMemory, Channels12And6, Architecture { 12, 6 })->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(processModel, Channels16And8, Architecture { 16, 8 })->Arg(64)->Arg(256)->Arg(512);
BENCHMARK_CAPTURE(processModel, Channels12And6, Architecture { 12, 6 })->Arg(64)->Arg(256)->Arg(512);
BENCHMARK_CAPTURE(processModel, Channels8And4, Architecture { 8, 4 })->Arg(64)->Arg(256)->Arg(512);
} // namespace
