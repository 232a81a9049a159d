#pragma once

#include "core/FerroxResult.h"
#include "dsp/filters/VicanekFilter.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/neural/NeuralTraceModelStage.h"
#include "models/neural/NeuralTraceStages.h"
#include "models/neural/NeuralTraceTonestackTable.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Ferrox
{

template <typename T>
class AudioPlayerMono;
template <typename T>
class BrevantIRConvolver;
class SpectrumAccumulator;

/**
    Plays a trace: a neural model of an amp or pedal (left and right, from one model JSON, run at the model's
    rate through a NeuralTraceModelStage) followed by a tone section that gives the trace working knobs.

    Per block, under the player's lock: silence while silent; the model stage; then for stomp traces the
    three-band EQ x 5 x the volume law (unless "PreviewRawTrace"), otherwise, while the tone section is on,
    the tone stack of the current slot, the volume law when that stack has no volume of its own, the power
    amp, the cabinet post-processor (traces with a cabinet) and the compensation convolver. Stereo runs every
    step with the channel's own element. Block processing allocates nothing.

    The trace arrives as metadata: "NamModelData" (the model JSON), "TraceType", "TonestackModel",
    "CompensationSpectrum", "InputLevelScalingFactor", "ProcessedTracerAudioFileSpectrum", "PreviewRawTrace",
    "CabMatchingAudioFileStartTime", "CabMatchingAudioFileEndTime". match() computes the compensation IR from
    recordings of a new trace.

    Threads: parameters, metadata, rate and block-size changes run on one non-audio thread at a time (or with
    processing stopped); a new model is built and prepared on that thread and swapped in without making the
    audio thread wait. The block entries are @realtime and never wait: while matching or a new component set of a
    tone stack holds the player's lock, or a swap the model stage's, the block is silent. match() runs on a worker.

    The tone stacks, power amp and cabinet come from a NeuralTraceStageFactory: DefaultStageFactory unless
    another one is given.
*/
class NeuralTracePlayer : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameter
    {
        statusParameter = 0,
        gainParameter,
        volumeParameter,
        bassParameter,
        middleParameter,
        trebleParameter,
        powerAmpResonanceParameter,
        powerAmpPresenceParameter,
        powerAmpLevelParameter,
        cabMicXParameter,
        cabMicYParameter,
        cabMicZParameter,
        cabMicAngleParameter,
        cabResonanceParameter,
        cabHighPassParameter,
        cabLowPassParameter,
        gateThresholdParameter,
        numParameters
    };

    /** Length of every spectrum and IR that matching works with. */
    static constexpr int matchingLength = 2048;
    /** Rate of the matching recordings' analysis and of the IRs matching writes. */
    static constexpr float matchingSampleRate = 44100.0f;
    /** Zero samples run through a chain before a recording, so earlier state has decayed. */
    static constexpr int matchingLeadIn = 44100;

    /** OK when the compensation convolvers would load `text` ("CompensationSpectrum": Base64 of the IR's rate
        and its samples as 32-bit floats), or when it is empty (the identity response); otherwise why they
        would not. A state restore checks a trace's compensation with it before applying anything.
        @anyThread */
    [[nodiscard]] static Result checkCompensationSpectrum(const String& text);

    /** OK when "NamModelData" `modelJson` would install: the model builds and plays finite output on the
        loader's test signal (createNeuralTraceModel), or the text is empty (no model); otherwise the loader's
        reason. A state restore checks a trace's model with it before applying anything. @anyThread */
    [[nodiscard]] static Result checkModel(const String& modelJson);

    /** Built with the stages of DefaultStageFactory. */
    NeuralTracePlayer(const String& name, float sampleRate);
    NeuralTracePlayer(const String& name, float sampleRate, NeuralTraceStageFactory& stages);
    ~NeuralTracePlayer() override;

    /**
        Computes the compensation IR of a freshly traced amp from the tone-matching recording, the processed
        (re-amped) recording and the unprocessed (dry) recording, and stores it in "CompensationSpectrum".
        The processed path may be empty (no cabinet matching data is captured then). The player is silent
        while matching runs and active afterwards, whatever the outcome. @worker
    */
    [[nodiscard]] Result match(const String& toneMatchingPath, const String& processedPath,
                               const String& unprocessedPath);

    /** Samples that matching's recordings hold in memory (read, converted and in play): 0 after a match, which
        frees them whatever its outcome. Call it while no match runs. */
    [[nodiscard]] std::int64_t getMatchingSamplesHeld() const noexcept;

    /** The outcome of the last model installation ("OK" when it succeeded or nothing was installed yet). */
    [[nodiscard]] Result getLastModelResult() const;

    //==============================================================================
    [[nodiscard]] int getToneStackSlot() const noexcept { return toneStackSlot.load(std::memory_order_relaxed); }
    [[nodiscard]] int getToneStackModel() const noexcept { return toneStackModel.load(std::memory_order_relaxed); }
    [[nodiscard]] bool stackHasVolume() const noexcept { return hasVolume.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isStompMode() const noexcept { return stompMode.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isPowerAmpOn() const noexcept { return powerAmpOn.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isCabinetOn() const noexcept { return cabinetOn.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isToneSectionOn() const noexcept { return toneSectionOn.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isSilent() const noexcept { return silent.load(std::memory_order_relaxed); }
    [[nodiscard]] double getInputGain() const noexcept { return inputGain.load(std::memory_order_relaxed); }

    [[nodiscard]] NeuralTraceModelStage& getModelStage() noexcept { return modelStage; }
    /** Channel 0 left, 1 right. */
    [[nodiscard]] NeuralTraceToneStage& getToneStack(int channel, int slot) noexcept;
    [[nodiscard]] NeuralTracePowerAmpStage& getPowerAmp(int channel) noexcept;
    [[nodiscard]] NeuralTraceCabinetStage& getCabinet(int channel) noexcept;
    [[nodiscard]] BrevantIRConvolver<float>& getCompensation(int channel) noexcept;
    [[nodiscard]] VicanekFilter<double>& getStompFilter(int band, int channel) noexcept;

    /** The volume law of stacks without a volume control and of stomp traces: linearTaperWithKnee with the
        knee at (0.5, 0.2), so 0 -> 0, 0.5 -> 0.2, 1 -> 1. */
    [[nodiscard]] static double volumeLaw(double volume) noexcept;

    /** The model stage's resampling delay in samples at the host rate: 0 while the model runs at the host
        rate, a constant while it is resampled. The tone section adds none. @anyThread */
    [[nodiscard]] float getProcessingLatency() const noexcept override;

protected:
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    /** The left elements on the mono signal, or each channel's own elements; silence while the lock or a
        model swap is held elsewhere. @realtime */
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    /** Resets every tone stack; the caller holds the player's lock. @realtime */
    void resetToneStacks() noexcept;
    void onParameterValueChanged(int index, float value) override;
    void onMetadataChanged(const String& key, const Variant& value) override;

private:
    void buildStages(NeuralTraceStageFactory& stages);
    void registerParametersAndMetadata();

    void updateStatus();
    void updateInputGain();
    void updateToneSection();
    void setTonestackModel(int modelIndex);
    void installModel(const String& modelJson);
    void applyCompensation(const Variant& value);

    /** Everything after the model stage, on one channel. @realtime */
    void renderToneSection(int channel, double* samples, int numSamples) noexcept;

    [[nodiscard]] Result matchTone(const String& path, std::vector<double>& toneIr);
    [[nodiscard]] Result captureProcessedSpectrum(const String& path);
    [[nodiscard]] Result matchCabinet(const String& path, std::vector<double>& cabinetIr);
    [[nodiscard]] int getMatchingBlockSize() const noexcept;

    NeuralTraceModelStage modelStage;
    std::array<std::vector<std::unique_ptr<NeuralTraceToneStage>>, 2> toneStacks;
    std::array<VicanekFilter<double>, 6> stompFilters; // bass L, bass R, middle L, middle R, treble L, treble R
    std::array<std::vector<std::unique_ptr<NeuralTracePowerAmpStage>>, 2> powerAmps;
    std::array<std::unique_ptr<NeuralTraceCabinetStage>, 2> cabinets;
    std::array<std::unique_ptr<BrevantIRConvolver<float>>, 2> compensation;

    std::atomic<double> inputGain { 1.0 };
    std::atomic<double> inputLevelScalingFactor { 1.0 };
    std::atomic<int> toneStackSlot { 0 };
    std::atomic<int> toneStackModel { NeuralTraceTonestackTable::defaultModelIndex };
    std::atomic<bool> hasVolume { true };
    std::atomic<int> powerAmpSlot { 0 };
    std::atomic<double> volume { 0.5 };
    std::atomic<bool> powerAmpOn { true };
    std::atomic<bool> cabinetOn { true };
    std::atomic<bool> stompMode { false };
    std::atomic<bool> toneSectionOn { true };
    std::atomic<bool> silent { false };
    std::atomic<bool> previewRawTrace { false };

    std::array<std::unique_ptr<AudioPlayerMono<double>>, 2> audioPlayers;
    std::array<std::unique_ptr<SpectrumAccumulator>, 2> accumulators;

    mutable std::mutex modelResultLock;
    Result lastModelResult = Result::success();

    std::mutex playerLock; // held by block processing (try-lock) and by matching
    std::atomic<bool> toneStacksResetPending { false };
};

} // namespace Ferrox
