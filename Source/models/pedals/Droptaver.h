#pragma once

#include "core/ConcurrentObject.h"
#include "dsp/fft/PhaseLockedVocoder.h"
#include "dsp/processors/TemporaryBufferHolder.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace Ferrox
{

/**
    Octave-down pedal: shifts a mono signal down by 0 to 12 semitones with a phase-locked vocoder, in whole
    semitones or continuously, and mixes the shifted signal (wet) with the input (dry).

    Parameters (normalised 0 .. 1, every range linear):
    | index | name            | range     | default | effect                                         |
    | 0     | "Status"        | 0 .. 1    | 1       | 0.5 and above active, below bypassed, at once  |
    | 1     | "Shift"         | -12 .. 0  | 1       | semitones (1 = no shift)                       |
    | 2     | "Semitone Mode" | 0 .. 1    | 1       | 0.5 and above: the shift snaps to semitones    |
    | 3     | "Dry"           | 0 .. 1    | 0       | dry level                                      |
    | 4     | "Wet"           | 0 .. 1    | 1       | wet level                                      |

    Metadata "Algorithm" (text) picks the vocoder's frame, hop and padding: "VuvavEzev LQ / LL" (1024, 128, 4,
    the default and the choice for any other text), "VuvavEzev MQ / ML" (2048, 256, 4), "VuvavEzev HQ / HL"
    (4096, 1024, 1). The vocoder's frame is its latency.

    Threads: an algorithm, sample-rate or block-size change builds a new vocoder on the calling thread into a
    slot the audio thread does not hold and publishes it; the audio thread takes it over at the start of its
    next block (the new vocoder starts from silence) and keeps playing the old one until then. The builder
    frees the vocoder each publication hands back, so at most the playing one and one retired one are held. A shift change
    is stored atomically and reaches the vocoder in use at the start of the next block. Dry and wet levels are
    relaxed atomics read once per block. Processing never allocates or locks.

    @code
    Droptaver octaver("Droptaver", 48000.0f);
    octaver.setMaximumBlockSize(128);
    octaver.setParameterValue(Droptaver::shiftParameter, 0.0f); // an octave down
    octaver.process(block, block, 128);                         // audio thread
    @endcode
*/
class Droptaver : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        shiftParameter = 1,
        semitoneModeParameter = 2,
        dryParameter = 3,
        wetParameter = 4,
        numParameters = 5
    };

    static constexpr const char* algorithmKey = "Algorithm";
    static constexpr std::array<const char*, 3> algorithmNames { "VuvavEzev LQ / LL", "VuvavEzev MQ / ML",
                                                                 "VuvavEzev HQ / HL" };

    /** The vocoder's construction arguments for one algorithm (before the rate factor). */
    struct VocoderSettings
    {
        int frameLength;
        int hop;
        int paddingFactor;
    };

    /** Builds the pedal at `sampleRate` with every default applied. @messageThread */
    Droptaver(const String& name, float sampleRate);
    ~Droptaver() override;

    //==============================================================================
    /** Frame, hop and padding for an "Algorithm" text; an unknown text gives the low-latency setting. */
    [[nodiscard]] static VocoderSettings settingsForAlgorithm(const String& algorithm) noexcept;

    /** The shift in semitones (-12 .. 0) for the stored "Shift" and "Semitone Mode" values: in semitone mode
        k = (int)(13 x shift) and s = min(k, 12) - 12, otherwise s = -12 + 12 x shift. @anyThread */
    [[nodiscard]] static double semitonesFor(float shift, float semitoneMode) noexcept;

    /** 2^(semitones / 12), computed in single precision. @anyThread */
    [[nodiscard]] static double pitchRatioFor(double semitones) noexcept;

    //==============================================================================
    /** The ratio the next block plays with. @anyThread */
    [[nodiscard]] double getPitchRatio() const noexcept { return pitchRatio.load(std::memory_order_relaxed); }
    [[nodiscard]] double getDryLevel() const noexcept { return dryLevel.load(std::memory_order_relaxed); }
    [[nodiscard]] double getWetLevel() const noexcept { return wetLevel.load(std::memory_order_relaxed); }

    /** Settings of the vocoder built last (the one the audio thread plays from its next block). @messageThread */
    [[nodiscard]] VocoderSettings getBuiltSettings() const noexcept { return builtSettings; }

    /** Number of vocoders built since construction (the construction's own included). @messageThread */
    [[nodiscard]] int getNumVocoderBuilds() const noexcept { return numBuilds; }

    /** The vocoder the audio thread plays. Read it only from the audio thread or while no block runs. */
    [[nodiscard]] const PhaseLockedVocoder& getCurrentVocoder() const noexcept { return *vocoders.getReadable(); }

    /** True while a built vocoder waits for the audio thread. @anyThread */
    [[nodiscard]] bool hasPendingVocoder() const noexcept { return vocoders.hasPending(); }

protected:
    Result validateMetadata(const String& key, const Variant& value) override;
    void onMetadataChanged(const String& key, const Variant& value) override;
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;

    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;

private:
    void rebuildVocoder();
    void updatePitchRatio() noexcept;

    ConcurrentObject<std::unique_ptr<PhaseLockedVocoder>> vocoders; // the reader's slot is never empty
    std::mutex buildLock; // serialises builders; never taken by the audio thread
    std::atomic<double> pitchRatio { 1.0 };
    std::atomic<double> dryLevel { 0.0 };
    std::atomic<double> wetLevel { 1.0 };
    std::atomic<float> shiftValue { 1.0f };
    std::atomic<float> semitoneModeValue { 1.0f };
    TemporaryBufferHolder<double, 1> dryBuffer;
    VocoderSettings builtSettings { 1024, 128, 4 };
    int numBuilds = 0;
};

} // namespace Ferrox
