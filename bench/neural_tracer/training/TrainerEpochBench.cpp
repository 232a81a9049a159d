#include "neural_tracer/training/TrainingSession.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

// One QMT_STANDARD epoch at 48 kHz: two training batches (32 segments of 8192 samples) and the
// 9-second validation pass (3 batches), on a fixed generated recording pair. items_per_second is
// training samples per second of the whole epoch. Arguments: CPU threads (1, and the trainer's 4),
// then 1 for the WebGPU backend (skipped, with the reason, when there is no device or it cannot run
// the epoch). On lavapipe, a CPU driver, the WebGPU figure shows the device path's overhead, not GPU
// speed. Each case draws its own initial weights, so the validation losses differ slightly.

namespace
{
constexpr int rate = 48000;
constexpr int trainingSamples = 32 * 8192;
// The onsets align the pair 7 samples short of their (zero) delay.
constexpr int fileSamples = 9 * rate + trainingSamples + 7;

void writeFloatWav(const std::filesystem::path& path, const std::vector<float>& samples)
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

void BM_TrainerEpoch_Standard48k(benchmark::State& state)
{
    static const RecordingPair pair;
    auto session = Ferrox::TrainingSession::create();
    session->setCpuThreadCount(static_cast<int>(state.range(0)));
    const auto report =
        session->loadData((pair.folder / "ref.wav").string(), (pair.folder / "proc.wav").string(), rate);
    if (!report.ok)
    {
        state.SkipWithError(report.message.toRawUTF8());
        return;
    }
    const bool gpu = state.range(1) != 0;
    const auto configured =
        session->configure({ { "predefined_config", "QMT_STANDARD" }, { "samplerate", rate } }, gpu);
    if (configured.failed())
    {
        state.SkipWithError(configured.getErrorMessage().toRawUTF8());
        return;
    }

    std::mutex lock;
    std::condition_variable ended;
    std::uint64_t reports = 0;
    session->setStatusCallback(
        [&](const juce::String&)
        {
            {
                const std::lock_guard<std::mutex> guard(lock);
                ++reports;
            }
            ended.notify_all();
        });
    auto runOne = [&]
    {
        std::unique_lock<std::mutex> guard(lock);
        const auto target = reports + 1;
        session->runEpochs(1);
        ended.wait(guard, [&] { return reports >= target; });
    };

    runOne(); // first touch of the buffers, untimed
    if (session->getEpochsDone() != 1)
    {
        state.SkipWithError(session->getStatusText().toRawUTF8());
        return;
    }
    if (gpu && (session->getCore() == nullptr || session->getCore()->gpuBackend == nullptr))
    {
        state.SkipWithError("no WebGPU device");
        return;
    }
    for (auto _ : state)
        runOne();

    state.SetItemsProcessed(state.iterations() * trainingSamples);
    state.counters["threads"] = static_cast<double>(state.range(0));
    state.counters["validationLoss"] = session->getLastValidationLoss();
}

BENCHMARK(BM_TrainerEpoch_Standard48k)
    ->Args({ 1, 0 })
    ->Args({ 4, 0 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
} // namespace
