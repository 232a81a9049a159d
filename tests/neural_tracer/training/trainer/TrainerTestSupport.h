/*
 * Makes the audio and the small model that the trainer's tests run on. pluckedString generates a
 * repeatable reference, tanhDistortion turns it into the processed recording, and writeFloatWav
 * puts either on disk for the loader to read. tinyConfig keeps training short.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Recordings and model configurations shared by the trainer's tests.

namespace Ferrox::test
{

/** Writes a mono 32-bit float WAV file. */
inline void writeFloatWav(const std::string& path, const std::vector<float>& samples, int sampleRate)
{
    std::ofstream file(path, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    file.write("RIFF", 4);
    // Counts the bytes after this field: the 44-byte header less its first 8, plus the samples.
    // 100 samples give 436 in a file of 444 bytes.
    put32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(16);
    put16(3); // IEEE float
    // The channel count, at byte 22 of the file; the NoChannels case in TrainingDataTest zeroes it
    // there.
    put16(1);
    put32(static_cast<std::uint32_t>(sampleRate));
    put32(static_cast<std::uint32_t>(sampleRate) * 4);
    put16(4);
    put16(32);
    file.write("data", 4);
    put32(dataBytes);
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
}

/**
    A plucked string (Karplus-Strong): silence for leadSamples, then a new pluck every pluckSamples
    with a changing pitch; peak about 0.5.
*/
inline std::vector<float> pluckedString(int numSamples, int sampleRate, int leadSamples, int pluckSamples = 0)
{
    std::vector<float> out(static_cast<std::size_t>(numSamples), 0.0f);
    if (pluckSamples <= 0)
        pluckSamples = sampleRate / 2;
    // The fixed seed makes repeated calls with the same arguments return the same samples.
    std::uint32_t seed = 12345;
    const auto noise = [&]
    {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 lie from 0 to just under 2, so the result lies from -1
        // to just under 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
    };
    const double pitches[] = { 110.0, 146.8, 196.0, 246.9, 329.6, 82.4, 164.8 };
    int pluck = 0;
    for (int start = leadSamples; start < numSamples; start += pluckSamples, ++pluck)
    {
        // The line holds one period: 8000 / 110 gives 72 samples. With fewer than 2, a sample
        // would be its own neighbour.
        const auto period = std::max(2, static_cast<int>(sampleRate / pitches[pluck % 7]));
        std::vector<float> line(static_cast<std::size_t>(period));
        for (auto& v : line)
            v = 0.5f * noise();
        for (int t = start, k = 0; t < numSamples && t < start + pluckSamples; ++t, ++k)
        {
            const auto i = static_cast<std::size_t>(k % period);
            const auto next = static_cast<std::size_t>((k + 1) % period);
            out[static_cast<std::size_t>(t)] = line[i];
            // Averaging neighbours dulls the tone, and 0.498 in place of 0.5 takes at least 0.4 %
            // off the peak each period, so the pluck dies away.
            line[i] = 0.498f * (line[i] + line[next]);
        }
    }
    return out;
}

/** The amp to learn: a tanh distortion with some drive. */
inline std::vector<float> tanhDistortion(const std::vector<float>& in, float drive = 4.0f, float level = 0.5f)
{
    std::vector<float> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = level * std::tanh(drive * in[i]);
    return out;
}

/** A small two-array model configuration (receptive field 1 + 2 * 7 + 2 * 3 = 21). */
inline nlohmann::json tinyConfig()
{
    // The arrays fit together: the first's 4 channels are the second's input_size, and the first's
    // head_size of 2 is the second's channels. Change such values in pairs.
    return nlohmann::json::parse(R"({
        "head": null, "head_scale": 0.02,
        "layers": [
            { "input_size": 1, "condition_size": 1, "head_size": 2, "channels": 4, "kernel_size": 3,
              "dilations": [1, 2, 4], "activation": "Tanh", "gated": false, "head_bias": false },
            { "input_size": 4, "condition_size": 1, "head_size": 1, "channels": 2, "kernel_size": 3,
              "dilations": [1, 2], "activation": "Tanh", "gated": false, "head_bias": true }
        ]
    })");
}

} // namespace Ferrox::test
