#include "neural_tracer/training/TrainingSession.h"

#include "TrainerBenchRecordings.h"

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
using namespace trainer_bench;

void BM_TrainerEpoch_Standard48k(benchmark::State& state)
{
    const auto& pair = recordingPair();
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
