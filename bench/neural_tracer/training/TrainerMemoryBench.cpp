#include "neural_tracer/training/GlobalTrainingWrapper.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// The process's resident memory around one QMT_STANDARD run at 48 kHz on the CPU backend, made and ended as the
// tracer makes and ends one (the training wrapper, whose run is released on the message thread once it has ended):
// run to its end (one epoch), or cancelled in its first epoch once training has begun. Counters in MB: rssBefore before the session is made, rssPeak the most resident during the run,
// rssAfter once the run is over and released, held = rssAfter - rssBefore. Run each case in a process of its own
// (--benchmark_filter) for figures that do not depend on what ran before.

namespace
{
constexpr int rate = 48000;
constexpr int fileSamples = 9 * rate + 32 * 8192 + 7;

double residentMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0.0;
}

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

void BM_TrainerMemory_Standard48k(benchmark::State& state)
{
    const bool cancel = state.range(0) != 0;
    const auto folder = std::filesystem::temp_directory_path() / "ferrox_trainer_memory_bench";
    std::filesystem::create_directories(folder);
    {
        std::vector<float> reference(fileSamples, 0.0f), processed(fileSamples);
        for (int t = 8000; t < fileSamples; ++t)
            reference[(std::size_t)t] =
                0.5f * std::exp(-3.0f * (float)((t - 8000) % 24000) / rate) * std::sin(0.0108f * (float)t);
        for (std::size_t i = 0; i < reference.size(); ++i)
            processed[i] = 0.5f * std::tanh(4.0f * reference[i]);
        writeFloatWav(folder / "ref.wav", reference);
        writeFloatWav(folder / "proc.wav", processed);
    }

    double before = 0.0, peak = 0.0, after = 0.0;
    const auto pump = [](int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); };
    for (auto _ : state)
    {
        before = residentMb("VmRSS:");
        // Resets the peak that VmHWM reports to what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const int epochs = cancel ? 1000 : 1;
        Ferrox::GlobalTrainingWrapper wrapper(
            [epochs](nlohmann::json& request)
            { request["override_stopping_criteria"] = { { "minimum_epochs", epochs }, { "maximum_epochs", epochs } }; });
        const auto started = wrapper.initiateNewTraining(
            (folder / "ref.wav").string(), (folder / "proc.wav").string(), rate, "QMT_STANDARD",
            Ferrox::GlobalTrainingWrapper::TrainingBackend::CPU, "ESC_SCENARIO_1");
        if (started.failed())
        {
            state.SkipWithError(started.getErrorMessage().toRawUTF8());
            break;
        }
        if (cancel)
        {
            // A second into the run: its first batch, where the training memory peaks, has run (compare rssPeak).
            const auto start = std::chrono::steady_clock::now();
            while (wrapper.isTrainingRunning() && std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
                pump(10);
            wrapper.cancelTraining();
        }
        // Bounded by count: about five minutes for the run to end.
        for (int wait = 0; wait < 30000 && wrapper.isTrainingRunning(); ++wait)
            pump(10);
        pump(100); // the posted release of the ended run
        peak = residentMb("VmHWM:");
        after = residentMb("VmRSS:");
        if (wrapper.isTrainingRunning())
            state.SkipWithError("the run did not end");
    }
    std::filesystem::remove_all(folder);
    state.counters["rssBefore"] = before;
    state.counters["rssPeak"] = peak;
    state.counters["rssAfter"] = after;
    state.counters["held"] = after - before;
}

BENCHMARK(BM_TrainerMemory_Standard48k)
    ->ArgName("cancelled")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
} // namespace
