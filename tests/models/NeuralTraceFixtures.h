/*
 * Supplies repeatable inputs for the model tests: a model file as JSON or text, white noise and a
 * sine tone. What is random comes from a generator seeded by the caller, so two calls with the
 * same seed give equal weights or samples, and a test can build a second, independent model that
 * must behave like the first.
 */
#pragma once

#include "core/NeuralTraceModel.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace Ferrox::test
{

// A small two-array WaveNet model file (6 then 4 channels) with random weights.
inline nlohmann::json smallModelJson(unsigned seed, const char* version = "0.5.1")
{
    using Json = nlohmann::json;
    const auto layerArray = [](int input, int head, int channels, std::vector<int> dilations, bool headBias)
    {
        return Json { { "input_size", input },  { "condition_size", 1 }, { "head_size", head },
                      { "channels", channels }, { "kernel_size", 3 },    { "dilations", dilations },
                      { "activation", "Tanh" }, { "gated", false },      { "head_bias", headBias } };
    };
    // Must describe the same network as the JSON layers below, since the weight count is taken
    // from here. The arrays also have to fit together: the second one's input 6 is the first one's
    // channel count, and its 4 channels equal the first one's head size.
    const std::vector<NeuralTraceModel::LayerArrayParams> params {
        { 1, 1, 4, 6, 3, { 1, 2, 4, 8, 16 }, false },
        { 6, 1, 1, 4, 3, { 1, 2, 4 }, true },
    };
    const auto count = NeuralTraceModel::checkArchitecture(params, 0, 0);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> distribution(-0.4f, 0.4f);
    std::vector<float> weights(count);
    for (auto& weight : weights)
        weight = distribution(random);
    // Replaces the last random weight, in agreement with head_scale in the config.
    weights.back() = 0.5f; // head scale

    Json layers =
        Json::array({ layerArray(1, 4, 6, { 1, 2, 4, 8, 16 }, false), layerArray(6, 1, 4, { 1, 2, 4 }, true) });
    return { { "version", version },
             { "architecture", "WaveNet" },
             { "config", { { "layers", layers }, { "head_scale", 0.5 } } },
             { "weights", weights } };
}

inline std::string smallModelText(unsigned seed)
{
    return smallModelJson(seed).dump();
}

inline std::vector<double> noise(std::size_t length, unsigned seed, double amplitude = 0.3)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> distribution(-amplitude, amplitude);
    std::vector<double> signal(length);
    for (auto& sample : signal)
        sample = distribution(random);
    return signal;
}

// Starts at phase zero; 441 Hz at a rate of 44100 repeats after 100 samples.
inline std::vector<double> sine(std::size_t length, double frequencyHz, double rate, double amplitude = 0.3)
{
    std::vector<double> signal(length);
    for (std::size_t t = 0; t < length; ++t)
        signal[t] = amplitude * std::sin(2.0 * 3.14159265358979323846 * frequencyHz * static_cast<double>(t) / rate);
    return signal;
}

} // namespace Ferrox::test
