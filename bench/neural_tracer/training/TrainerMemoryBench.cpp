#include "neural_tracer/training/GlobalTrainingWrapper.h"

#include <juce_events/juce_events.h>

#include "TrainerBenchRecordings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

// The process's resident memory around one QMT_STANDARD run at 48 kHz on the CPU backend, made and ended as the
// tracer makes and ends one (the training wrapper, whose run is released on the message thread once it has ended):
// run to its end (one epoch), or cancelled a second into a longer run, while it trains. Counters in MB: rssBefore
// before the run is made, rssPeak the most resident during the run, rssAfter once the run is over and released,
// held = rssAfter - rssBefore. Run each case in a process of its own (--benchmark_filter) for figures that do not
// depend on what ran before.

namespace
{
using namespace trainer_bench;

double residentMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0.0;
}

void BM_TrainerMemory_Standard48k(benchmark::State& state)
{
    const bool cancel = state.range(0) != 0;
    const auto& folder = recordingPair().folder;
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
