#pragma once

#include "dsp/fft/PhaseLockedVocoder.h"
#include "dsp/processors/TemporaryBufferHolder.h"
#include "effects/pitch/VuvovuvPitchShifter.h"
#include "effects/reverb/PendingParameterChanges.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace Ferrox
{

/**
    Shifts a mono signal by up to an octave either way, in semitones or continuously, with one of four
    algorithms named by the metadata "Algorithm": three phase-locked vocoders ("VuvavEzev LQ / LL",
    "VuvavEzev MQ / ML", "VuvavEzev HQ / HL": frames of 1024, 2048 and 4096 samples, each its latency) or the
    default "Tambrel LQ / LL", a 196-band single-sideband filter bank without latency.

    Parameters: 0 "Status", 1 "Shift" (-12 .. 12 semitones), 2 "Semitone Mode". In semitone mode each 1/25 of
    the knob is one semitone (k = floor(25 x), 25 lowered to 24, semitones k - 12). With "Status" off or no
    shift the input passes unchanged; "Status" never changes the processing state, so the latency reported
    is always the chosen algorithm's.

    Threads: parameter and metadata changes are stored by the thread that makes them and applied by the audio
    thread at the start of its next block (or by applyPendingChanges()). A vocoder is built the first time its
    algorithm is chosen, on the thread that chooses it and before the audio thread can see the choice, and
    kept; so a transposer that never leaves the filter bank holds none. Buffers grow only in the block-size
    hook; a longer block is processed in pieces. Processing never allocates.
*/
class Transposer : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        shiftParameter = 1,
        semitoneModeParameter = 2,
        numParameters = 3
    };

    enum Routine
    {
        lowQualityVocoder = 0,
        mediumQualityVocoder = 1,
        highQualityVocoder = 2,
        filterBank = 3,
        passThrough = 4
    };

    static constexpr const char* algorithmKey = "Algorithm";
    static constexpr std::array<const char*, 4> algorithmNames { "VuvavEzev LQ / LL", "VuvavEzev MQ / ML",
                                                                 "VuvavEzev HQ / HL", "Tambrel LQ / LL" };

    Transposer(const String& name, float sampleRate);
    ~Transposer() override;

    /** The semitones a normalised "Shift" gives (semitone mode quantises). @anyThread */
    [[nodiscard]] static double semitonesFor(float shift, bool semitoneMode) noexcept;

    /** @realtime */
    void applyPendingChanges() noexcept;

    /** The frame size of the chosen vocoder, 0 for the filter bank. */
    [[nodiscard]] float getProcessingLatency() const noexcept override;

    [[nodiscard]] int getRoutine() const noexcept { return routine; }
    [[nodiscard]] double getRatio() const noexcept { return ratio; }
    [[nodiscard]] VuvovuvPitchShifter& getFilterBankShifter() noexcept { return shifter; }

    /** Whether the vocoder of a quality (0 .. 2) has been built. @anyThread */
    [[nodiscard]] bool hasVocoder(int quality) const noexcept
    {
        return playable[std::size_t(quality)].load(std::memory_order_acquire) != nullptr;
    }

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
    void applyParameter(int index, float x) noexcept;
    void chooseRoutine() noexcept;
    void buildVocoder(int quality);
    void rebuildVocoders(float sampleRate);
    void runFilterBank(const double* in, double* out, int numSamples) noexcept;

    std::array<std::unique_ptr<PhaseLockedVocoder>, 3> vocoders; // the builders', under buildLock
    std::array<std::atomic<PhaseLockedVocoder*>, 3> playable {}; // what the audio thread may play
    std::mutex buildLock; // never taken by the audio thread
    VuvovuvPitchShifter shifter;
    TemporaryBufferHolder<float, 2> holder;
    PendingParameterChanges<numParameters> pending;
    std::array<float, numParameters> applied { 1.0f, 0.5f, 1.0f };
    std::atomic<int> algorithm { filterBank };
    std::atomic<bool> algorithmChanged { false };
    std::atomic<float> vocoderRate;
    int routine = filterBank;
    double ratio = 1.0;
};

} // namespace Ferrox
