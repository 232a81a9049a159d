#pragma once

#include "neural_tracer/training/TrainingSession.h"

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace Ferrox
{

/**
    Runs at most one local training run at a time for a tracing manager: builds the training request,
    creates and starts the session, and keeps what the session reports (progress, status text, the
    latest model JSON, running / cancelled / finished) for the message thread and the batch thread
    to poll. After a run ends, the session is released on the message thread.

    Threading: initiateNewTraining, checkTrainingFiles and the getters may be called from the message
    thread or one worker (never two at once); cancelTraining, releaseTrainer and destruction from the
    message thread. The session's callbacks run on its worker.
*/
class GlobalTrainingWrapper
{
public:
    /** The compute device of a run. */
    enum class TrainingBackend : std::int32_t
    {
        CPU = 0,
        GPU = 1,
        GPULowPrecision = 2
    };

    /** Adjusts a training request before it is applied (none in the product). */
    using RequestHook = std::function<void(nlohmann::json&)>;
    /** Adjusts every new session before it loads data (none in the product). */
    using SessionHook = std::function<void(TrainingSession&)>;

    explicit GlobalTrainingWrapper(RequestHook requestHook = {}, SessionHook sessionHook = {});
    ~GlobalTrainingWrapper();

    GlobalTrainingWrapper(const GlobalTrainingWrapper&) = delete;
    GlobalTrainingWrapper& operator=(const GlobalTrainingWrapper&) = delete;

    /**
        Loads both recordings, configures a new session and starts it. Fails with "Tracing already in
        progress" while a run is going (leaving it alone), with the loader's message when the audio
        cannot be used, or with the configuration's error; running stays false then.
    */
    [[nodiscard]] juce::Result initiateNewTraining(const juce::String& referencePath, const juce::String& processedPath,
                                                   int sampleRate, const juce::String& configName,
                                                   TrainingBackend backend, const juce::String& stoppingScenario);

    /** Loads and checks two recordings without training (replaces the session; not during a run). */
    TrainingDataReport checkTrainingFiles(const juce::String& referencePath, const juce::String& processedPath,
                                          int sampleRate);

    /** Asks the running session to stop after its current epoch, which still completes and reports; nothing
        without a run. Once the run has ended its session is released as after a finished run. */
    void cancelTraining();

    /** Releases the session and clears progress, status and the run marks (the model JSON stays). */
    void releaseTrainer();

    [[nodiscard]] juce::String getStatusText() const;
    [[nodiscard]] nlohmann::json getModelJson() const;
    /** Fraction of the run done (0 … 1). @anyThread */
    [[nodiscard]] double getProgress() const noexcept { return state->progress.load(); }
    [[nodiscard]] bool isTrainingRunning() const noexcept { return state->running.load(); }
    [[nodiscard]] bool isTrainingFinished() const noexcept { return state->finished.load(); }
    [[nodiscard]] bool isCancelled() const noexcept { return state->cancelled.load(); }
    /** The run asked for the GPU but computes on the CPU (no WebGPU library, no hardware adapter). @anyThread */
    [[nodiscard]] bool isOnCpuInsteadOfGpu() const noexcept { return state->cpuInsteadOfGpu.load(); }

    /** The training request that initiateNewTraining builds (before the hook). */
    [[nodiscard]] static nlohmann::json buildRequest(const juce::String& referencePath, int sampleRate,
                                                     const juce::String& configName, TrainingBackend backend,
                                                     const juce::String& stoppingScenario);

    /** The text after the last '/' or '\' of a path, or the whole path without either. */
    [[nodiscard]] static juce::String fileNameOf(const juce::String& path);

private:
    struct State
    {
        std::atomic<double> progress { 0.0 };
        std::atomic<bool> running { false };
        std::atomic<bool> finished { false };
        std::atomic<bool> cancelled { false };
        std::atomic<bool> cpuInsteadOfGpu { false };
        juce::String statusText;
        nlohmann::json modelJson;
        std::unique_ptr<TrainingSession> session;
        std::uint64_t sessionId = 0; // tells a replaced session from its successor, whatever their addresses
    };

    /** Lets a posted release find out whether its wrapper still exists. */
    struct ReleaseToken
    {
        std::mutex lock;
        GlobalTrainingWrapper* owner = nullptr;
    };

    TrainingSession* replaceSession(std::uint64_t& id);
    void onModel(TrainingSession* session, const nlohmann::json& json);
    void onStatus(TrainingSession* session, std::uint64_t id, const juce::String& text);
    void releaseSession(std::uint64_t id);

    RequestHook hook;
    SessionHook sessionHook;
    std::unique_ptr<State> state;
    mutable std::mutex lock; // statusText, modelJson and the session pointer
    std::shared_ptr<ReleaseToken> releaseToken;
};

} // namespace Ferrox
