#pragma once

#include "neural_tracer/training/TrainerCore.h"
#include "neural_tracer/training/TrainingConfigurations.h"
#include "neural_tracer/training/TrainingData.h"

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Ferrox
{

/**
    Shuffles order in place the way a training epoch does: for k = 1 … n - 1 swap positions k and j,
    j drawn uniformly from 0 … k by rejection on the generator's 32-bit outputs.
*/
void shuffleSegments(std::mt19937& random, std::vector<std::uint64_t>& order);

/**
    One local training run: the training data, the trainer core, the shuffle generator, the stopping
    criteria and a worker thread that runs epochs and reports after each one through two callbacks
    (the model JSON and a status line).

    The owner's thread calls loadData, configure, the setters, start, cancel and the destructor; the
    worker runs the epochs and both callbacks. Progress, the cancel mark and the status text may be
    read from any thread. Never destroy a session from its own callbacks (the destructor joins the
    worker).

    @code
    auto session = TrainingSession::create();
    if (session->loadData(referencePath, processedPath, 48000).ok && session->configure(request, false).wasOk())
    {
        session->setStatusCallback([](const juce::String& text) { ... }); // called on the worker
        session->start();
    }
    @endcode
*/
class TrainingSession
{
public:
    using ModelCallback = std::function<void(const nlohmann::json&)>;
    using StatusCallback = std::function<void(const juce::String&)>;
    /** Told (epochs done before this epoch, batch index, batches in the epoch) after each training batch. */
    using BatchCallback = std::function<void(std::uint64_t epoch, std::uint64_t batch, std::uint64_t batches)>;

    static constexpr double initialValidationLoss = 999999999.0;

    /** A new idle session with its worker started. */
    [[nodiscard]] static std::unique_ptr<TrainingSession> create();

    TrainingSession();
    ~TrainingSession();

    TrainingSession(const TrainingSession&) = delete;
    TrainingSession& operator=(const TrainingSession&) = delete;

    /**
        Sets the segment length from rate, loads and checks both recordings and keeps the new dataset
        (also when it failed: its report tells why). Call while idle.
    */
    TrainingDataReport loadData(const juce::String& referencePath, const juce::String& processedPath, double rate);

    /**
        Applies a training request (taken by value) and builds the trainer core on the CPU backend, or
        on the WebGPU backend when useGpu (falling back to the CPU one). Call while idle.

        Fails, with the text of the first problem, on a value of the wrong JSON type, an inconsistent
        model configuration, too few "weights" or "optimizer_data", or a "random_state" that is not
        624 unsigned numbers ("input stream corrupted"); the session then keeps no core and cannot
        train. Settings applied by earlier steps stay.
    */
    [[nodiscard]] juce::Result configure(nlohmann::json request, bool useGpu);

    void setModelCallback(ModelCallback callback);
    void setStatusCallback(StatusCallback callback);
    /** Called on the worker after every training batch, so that a test can act at a known point of an epoch
        (none in the product). Set while idle. */
    void setBatchCallback(BatchCallback callback) { batchCallback = std::move(callback); }

    /** CPU backend threads of the next configure (0: the backend's default of 4). */
    void setCpuThreadCount(int threads) noexcept { cpuThreads = threads; }

    /** Runs epochs until the stopping criteria end the run; returns the previous epoch count to run. */
    int start();

    /** Runs count more epochs whatever the criteria (count > 0). */
    int runEpochs(int count);

    /**
        Stops after the epoch in progress (which still completes and reports); returns the previous count.
        Without an epoch in progress the worker reports the status once more, so a run always ends with a
        status callback.
    */
    int cancel();

    /** Epochs done ÷ maximum epochs; 1 once the stopping criteria ended the run. @anyThread */
    [[nodiscard]] double getProgress() const noexcept { return overallProgress.load(); }
    /** (batch + 0.99) ÷ batches of the epoch in progress. @anyThread */
    [[nodiscard]] double getProgressInEpoch() const noexcept { return progressInEpoch.load(); }
    [[nodiscard]] bool isFinished() const noexcept { return finished.load(); }
    [[nodiscard]] bool isCancelled() const noexcept { return cancelled.load(); }
    /** No epoch is asked for (before start, or after the run ended in any way). @anyThread */
    [[nodiscard]] bool isIdle() const noexcept { return epochsToRun.load() == 0; }
    /** The run ended without meeting its criteria after at least one epoch. @anyThread */
    [[nodiscard]] bool hasStopped() const noexcept;
    [[nodiscard]] juce::String getStatusText() const;
    [[nodiscard]] std::uint64_t getEpochsDone() const noexcept { return epochsDone.load(); }
    [[nodiscard]] double getLastValidationLoss() const noexcept { return lastValidationLoss.load(); }
    [[nodiscard]] std::uint64_t getSegmentLength() const noexcept { return segmentLength; }
    [[nodiscard]] StoppingCriteria getStoppingCriteria() const noexcept { return criteria; }

    /** The model as trained-model JSON, or null without a core. Call while idle or on the worker. */
    [[nodiscard]] nlohmann::json getModelJson() const;

    /** The shuffle generator's state in its standard textual form ("random_state"). Call while idle. */
    [[nodiscard]] std::string getRandomState() const;

    /** The segment order the next epoch would train for count segments, drawn from the session's generator. */
    [[nodiscard]] std::vector<std::uint64_t> drawSegmentOrder(std::uint64_t count);

    /** The core, for inspection while idle; none before a successful configure. */
    [[nodiscard]] TrainerCore* getCore() const noexcept { return core.get(); }
    [[nodiscard]] const TrainingDataset* getDataset() const noexcept { return dataset.get(); }

    /** The error-to-signal ratio of the model over the validation set (1e9 without data or core). @worker */
    float computeValidationLoss();

private:
    void workerLoop();
    void runEpoch();
    void setStatus(const juce::String& text);
    void reportStatus();

    std::atomic<double> progressInEpoch { 0.0 };
    std::atomic<double> overallProgress { 0.0 };
    std::atomic<bool> cancelled { false };
    mutable std::mutex statusLock;
    juce::String statusText;

    std::unique_ptr<TrainingDataset> dataset;
    std::unique_ptr<TrainerCore> core;
    std::mt19937 random;
    std::atomic<std::uint64_t> epochsDone { 0 };
    std::atomic<double> lastValidationLoss { initialValidationLoss };
    std::vector<float> validationLossHistory;
    StoppingCriteria criteria;
    std::uint64_t segmentLength = 8192;
    std::uint64_t batchSize = trainingBatchSize;
    double dataRate = 48000.0;
    int cpuThreads = 0;

    std::atomic<int> epochsToRun { 0 };
    std::atomic<bool> exitRequested { false };
    std::atomic<bool> finished { false };

    std::mutex callbackLock;
    ModelCallback modelCallback;
    StatusCallback statusCallback;
    BatchCallback batchCallback;

    std::mutex wakeLock;
    std::condition_variable wake;
    std::thread worker;
};

} // namespace Ferrox
