#pragma once

#include "core/FerroxResult.h"
#include "core/NeuralTraceModel.h"
#include "dsp/resampling/ModelResamplingStage.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Ferrox
{

/**
    Runs a left and a right neural model at the models' own sample rate inside a stream at the host rate:
    when the rates differ each channel goes through a host-to-model resampler, the model, a model-to-host
    resampler and an output queue, which together add a constant latency; at equal rates the model runs on the
    host buffers directly, with no latency. A channel without a model passes its input through (resampled when
    the rates differ).

    Threads: configuration (setHostRate(), setBlockSize(), installModels(), removeModels()) runs on any one
    non-audio thread at a time and builds everything new (models, resamplers, buffers) before it takes the
    processing lock only to swap pointers; what it replaces is freed after the lock is released. process() is
    @realtime: it only try-locks, and writes silence for a block during which a swap holds the lock. The
    per-block settings (gate, gains) are relaxed atomics, @anyThread.
*/
class NeuralTraceModelStage
{
public:
    /** Host and model rate 48000 Hz, block size 512, no models. */
    NeuralTraceModelStage();
    ~NeuralTraceModelStage();

    NeuralTraceModelStage(const NeuralTraceModelStage&) = delete;
    NeuralTraceModelStage& operator=(const NeuralTraceModelStage&) = delete;

    /** Prepares the stage again for a new host rate; a refused rate changes nothing. */
    [[nodiscard]] Result setHostRate(double newHostRate);

    /** Prepares the stage again for blocks of up to newBlockSize samples (longer calls run in pieces). */
    [[nodiscard]] Result setBlockSize(int newBlockSize);

    /**
        Replaces both models (either may be null) and runs them at modelRate. The models are prepared here for
        the stage's buffers. A rate that is not finite or outside 8 kHz .. 384 kHz is refused, keeping the
        previous models.
    */
    [[nodiscard]] Result installModels(std::unique_ptr<NeuralTraceModel> left, std::unique_ptr<NeuralTraceModel> right,
                                       double modelRate);

    /** @realtime Clears what carries sound: both models as built (histories, gate, gain fade-in), the resamplers
        and queues as prepared, and the twins back in step when they were so at installation. Nothing during a
        swap, which brings models and resamplers of its own. */
    void reset() noexcept;

    /** Deletes both models; the stage then passes its input through, resampled while the rates differ. */
    void removeModels();

    /**
        @realtime Runs channel 0 (left) or 1 (right) over numSamples samples; in may equal out. Returns false,
        with out zeroed, when a reconfiguration held the lock.
    */
    bool process(int channel, const double* in, double* out, int numSamples) noexcept;

    /** The same for a worker that may wait (matching): blocks until no swap holds the lock. @worker */
    void processWaiting(int channel, const double* in, double* out, int numSamples) noexcept;

    /** Per-block settings of the models. @anyThread */
    void setGateEnabled(bool enabled) noexcept { gateEnabled.store(enabled, std::memory_order_relaxed); }
    void setGateThresholdDb(float thresholdDb) noexcept
    {
        gateThresholdDb.store(thresholdDb, std::memory_order_relaxed);
    }
    void setInputGain(float gain) noexcept { inputGain.store(gain, std::memory_order_relaxed); }
    void setOutputGain(float gain) noexcept { outputGain.store(gain, std::memory_order_relaxed); }
    [[nodiscard]] bool isGateEnabled() const noexcept { return gateEnabled.load(std::memory_order_relaxed); }
    [[nodiscard]] float getGateThresholdDb() const noexcept { return gateThresholdDb.load(std::memory_order_relaxed); }
    [[nodiscard]] float getInputGain() const noexcept { return inputGain.load(std::memory_order_relaxed); }
    [[nodiscard]] float getOutputGain() const noexcept { return outputGain.load(std::memory_order_relaxed); }

    /** True while at least one model is installed. @anyThread */
    [[nodiscard]] bool hasModel() const noexcept { return modelCount.load(std::memory_order_acquire) > 0; }
    /** True while the host and model rates differ. @anyThread */
    [[nodiscard]] bool isResampling() const noexcept { return resampling.load(std::memory_order_acquire); }

    [[nodiscard]] double getHostRate() const noexcept { return hostRate.load(std::memory_order_relaxed); }
    [[nodiscard]] double getModelRate() const noexcept { return modelRate.load(std::memory_order_relaxed); }
    [[nodiscard]] int getBlockSize() const noexcept { return blockSize.load(std::memory_order_relaxed); }

    /** Delay in host samples from an input sample to the output that carries it: 0 at equal rates, else the
        same for every sample until the next preparation. @anyThread */
    [[nodiscard]] float getLatencySamples() const noexcept { return latencySamples.load(std::memory_order_relaxed); }

    /** The mode value handed to the models (always 0: plain tanh). */
    static constexpr int activationMode = 0;

private:
    /** Prepares a new resampling set for the given settings and swaps it in (configuration lock held). */
    [[nodiscard]] Result reprepare(double newHostRate, int newBlockSize, double newModelRate);
    void runChannel(int channel, const double* in, double* out, int numSamples) noexcept;
    void runPiece(int channel, const double* in, double* out, int numSamples) noexcept;
    void publishSettings(const ModelResamplingStage& stage) noexcept;

    /** The settings one model call runs with, read once per piece. */
    struct CallSettings
    {
        bool gate = true;
        float inputGain = 1.0f;
        float outputGain = 1.0f;
        float thresholdDb = -92.0f;
    };

    /**
        Lock-step of twin models: while the right model stands in the state the left one had before its last
        call, a right call with the same samples takes the left's output, run with the settings the left call
        read, and the right model does not run. A mono signal on both channels then costs one model. Any other
        call first brings the right model up to date from the left's histories and ends the lock-step until the
        next installation.
    */
    struct TwinStep
    {
        std::vector<double> input;  // the left model's last call, taken before it ran
        std::vector<double> output; // and what it wrote
        int length = 0;
        bool inStep = false;
        bool pending = false; // the left model ran a call that the right one has not yet taken
    };

    void runModel(int channel, const double* in, double* out, int numSamples, const CallSettings& settings) noexcept;

    std::mutex configurationLock; // serialises every reconfiguration
    std::mutex processingLock;    // held by block processing and by the swaps
    std::unique_ptr<ModelResamplingStage> stage;
    std::array<std::unique_ptr<NeuralTraceModel>, 2> models;
    TwinStep twins;

    std::atomic<double> hostRate { 48000.0 };
    std::atomic<double> modelRate { 48000.0 };
    std::atomic<int> blockSize { 512 };
    std::atomic<int> modelCount { 0 };
    std::atomic<bool> resampling { false };
    std::atomic<float> latencySamples { 0.0f };

    std::atomic<bool> gateEnabled { true };
    std::atomic<float> inputGain { 1.0f };
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> gateThresholdDb { -92.0f };
};

} // namespace Ferrox
