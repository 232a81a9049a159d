#include "neural_tracer/training/GlobalTrainingWrapper.h"

#include <juce_events/juce_events.h>

#include "TrainerBenchRecordings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

// The process's resident memory around QMT_STANDARD runs at 48 kHz on the CPU backend, made and ended as the
// tracer makes and ends them (the training wrapper, whose run is released on the message thread once it has
// ended): run to its end (one epoch), or cancelled a second into a longer run, while it trains (the epoch in
// progress still completes). Counters in MB. BM_TrainerMemory_Standard48k: rssBefore before the run is made,
// rssPeak the most resident during the run, rssAfter once the run is over and released, held = rssAfter -
// rssBefore. BM_TrainerMemory_Sequence, the runs a user makes one after the other in one process: before the
// first trace, after a cancelled run, after a finished run and after a second cancelled run. Run each case in a
// process of its own (--benchmark_filter) for figures that do not depend on what ran before.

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

void pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

/** Makes one run, cancelled a second in or run to its end, and waits until it is over and released. Returns the
    resident MB afterwards; an empty text in `failure` when the run started and ended. */
double runAndEnd(bool cancel, std::string& failure)
{
    const auto& folder = recordingPair().folder;
    const int epochs = cancel ? 1000 : 1;
    Ferrox::GlobalTrainingWrapper wrapper(
        [epochs](nlohmann::json& request) {
            request["override_stopping_criteria"] = { { "minimum_epochs", epochs }, { "maximum_epochs", epochs } };
        });
    const auto started =
        wrapper.initiateNewTraining((folder / "ref.wav").string(), (folder / "proc.wav").string(), rate, "QMT_STANDARD",
                                    Ferrox::GlobalTrainingWrapper::TrainingBackend::CPU, "ESC_SCENARIO_1");
    if (started.failed())
    {
        failure = started.getErrorMessage().toStdString();
        return 0.0;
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
    if (wrapper.isTrainingRunning())
        failure = "the run did not end";
    return residentMb("VmRSS:");
}

void BM_TrainerMemory_Standard48k(benchmark::State& state)
{
    const bool cancel = state.range(0) != 0;
    (void)recordingPair();
    double before = 0.0, peak = 0.0, after = 0.0;
    for (auto _ : state)
    {
        before = residentMb("VmRSS:");
        // Resets the peak that VmHWM reports to what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        std::string failure;
        after = runAndEnd(cancel, failure);
        peak = residentMb("VmHWM:");
        if (!failure.empty())
        {
            state.SkipWithError(failure.c_str());
            break;
        }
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

void BM_TrainerMemory_Sequence(benchmark::State& state)
{
    (void)recordingPair();
    double before = 0.0, afterCancel = 0.0, afterFinish = 0.0, afterSecondCancel = 0.0;
    for (auto _ : state)
    {
        before = residentMb("VmRSS:");
        std::string failure;
        afterCancel = runAndEnd(true, failure);
        if (failure.empty())
            afterFinish = runAndEnd(false, failure);
        if (failure.empty())
            afterSecondCancel = runAndEnd(true, failure);
        if (!failure.empty())
        {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.counters["rssBefore"] = before;
    state.counters["rssAfterCancel"] = afterCancel;
    state.counters["rssAfterFinish"] = afterFinish;
    state.counters["rssAfterSecondCancel"] = afterSecondCancel;
}

BENCHMARK(BM_TrainerMemory_Sequence)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace
