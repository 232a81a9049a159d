#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// The trainer benchmarks' recordings: a fixed generated pair at 48 kHz, long enough for one QMT_STANDARD epoch.
namespace trainer_bench
{
constexpr int rate = 48000;
constexpr int trainingSamples = 32 * 8192;
// The onsets align the pair 7 samples short of their (zero) delay.
constexpr int fileSamples = 9 * rate + trainingSamples + 7;

inline void writeFloatWav(const std::filesystem::path& path, const std::vector<float>& samples)
{
    std::ofstream file(path, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    file.write("RIFF", 4);
    put32(36 + bytes);
    file.write("WAVEfmt ", 8);
    put32(16);
    put16(3);
    put16(1);
    put32(rate);
    put32(rate * 4);
    put16(4);
    put16(32);
    file.write("data", 4);
    put32(bytes);
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
}

// Decaying tones after a silent lead-in, and their tanh distortion.
struct RecordingPair
{
    RecordingPair()
        : folder(std::filesystem::temp_directory_path() / "ferrox_trainer_bench")
    {
        std::filesystem::create_directories(folder);
        std::vector<float> reference(fileSamples, 0.0f);
        for (int t = 8000; t < fileSamples; ++t)
        {
            const double local = static_cast<double>((t - 8000) % 24000) / rate;
            const double pitch = 82.4 * (1 + (t - 8000) / 24000 % 5);
            reference[static_cast<std::size_t>(t)] =
                static_cast<float>(0.5 * std::exp(-3.0 * local) * std::sin(2.0 * 3.14159265358979 * pitch * local));
        }
        std::vector<float> processed(reference.size());
        for (std::size_t i = 0; i < reference.size(); ++i)
            processed[i] = 0.5f * std::tanh(4.0f * reference[i]);
        writeFloatWav(folder / "ref.wav", reference);
        writeFloatWav(folder / "proc.wav", processed);
    }

    ~RecordingPair() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

/** The pair, written once per process and removed at exit. */
inline const RecordingPair& recordingPair()
{
    static const RecordingPair pair;
    return pair;
}
} // namespace trainer_bench
