/*
 * Builds the inputs that the neural benchmarks load, a model as JSON text and a compensation curve
 * as Base64 text, both from fixed numbers so that repeated calls give the same text.
 */
#pragma once

#include "core/Base64.h"
#include "core/FerroxString.h"
#include "core/NeuralTraceModel.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace bench
{
// The standard capture: 16 then 8 channels, dilations 1 .. 512 twice, trained at 48 kHz.
inline std::string standardModelText()
{
    // With kernel size 3 a layer looks back twice its dilation: 2 x 1023 = 2046 samples for each
    // array, 4092 for both.
    const std::vector<int> dilations { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    const auto layerArray = [&](int input, int head, int channels, bool headBias)
    {
        return nlohmann::json { { "input_size", input },  { "condition_size", 1 }, { "head_size", head },
                                { "channels", channels }, { "kernel_size", 3 },    { "dilations", dilations },
                                { "activation", "Tanh" }, { "gated", false },      { "head_bias", headBias } };
    };
    const std::vector<std::int64_t> wide(dilations.begin(), dilations.end());
    // The weight count comes from this description, while the JSON below spells out the same two
    // arrays again, so a change to one must be made in both. The arrays also chain: the first
    // one's 16 channels are the second's input size, and its head size 8 is the second's channel
    // count.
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

inline Ferrox::String compensationText()
{
    std::vector<float> values(2049, 0.0f);
    // Slot 0 is not a point of the curve, so the loop starts at 1. Odd points are negative and
    // half as large: about -0.149 at 1, then 0.297 at 2.
    values[0] = 44100.0f;
    for (std::size_t i = 1; i < values.size(); ++i)
        values[i] = 0.3f * std::exp(-static_cast<float>(i) / 200.0f) * (i % 2 == 0 ? 1.0f : -0.5f);
    auto text = Ferrox::Base64::encode(values.data(), static_cast<std::int64_t>(values.size() * sizeof(float)));
    return Ferrox::String(text.get());
}

} // namespace bench
