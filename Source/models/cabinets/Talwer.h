#pragma once

#include "dsp/cabinet/IRCabinetProcessor.h"
#include "dsp/fft/ConvolverHandOver.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>
#include <atomic>
#include <vector>

namespace Ferrox
{

/**
    The cabinet engine for a user-chosen impulse-response file.

    The metadata "IRPath0" names a WAV or AIFF file; its first channel (at most 20000 frames) is brought to the
    processing rate, turned so that its highest peak comes before its deepest trough, scaled by the factor that
    gives the file's own samples a sum of magnitudes of 4 (so a file plays at one level and tone at every rate) and
    played by a dual IR cabinet (A on the left, B on the right) whose input level,
    resonance, band limits, delay, panning, output level and phase follow the parameters. An empty path, an
    unreadable file or one holding only zeros plays a unit impulse.

    "Consolidate" freezes the current response of the whole cabinet (IR, resonance, filters, delay, gains) into
    plain convolutions, measured on an idle copy of the cabinet so that the audio thread is never disturbed.

    Parameters (stored 0..1; the first ten carry the slot number 0): 0 "Status0", 1 "Input Level0" (-18 .. 18
    dB), 2 "Resonance0" (0 .. 100), 3 "HPF Frequency0" (10 .. 400 Hz, bypassed at its lowest), 4 "LPF
    Frequency0" (6000 .. 22000 Hz, bypassed at its highest), 5 "Delay0" (0 .. 20 ms), 6 "Panning0" (-100 .. 100),
    7 "Output Level0", 8 "Phase0", 9 "Solo0", 10 "Consolidate".

    Threads: parameters and metadata from one non-audio thread while audio runs (responses reach the audio
    thread through convolver hand-overs); rate and block size while no block runs; blocks on the audio thread.
*/
template <typename T, int NumBanks, int NumSlots>
class Talwer;

template <>
class Talwer<float, 1, 1> : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    enum Parameter
    {
        statusParameter = 0,
        inputLevelParameter,
        resonanceParameter,
        highPassParameter,
        lowPassParameter,
        delayParameter,
        panningParameter,
        outputLevelParameter,
        phaseParameter,
        soloParameter,
        consolidateParameter,
        numParameters
    };

    /** Frames read from a file, and the length of the consolidation measurement. */
    static constexpr int maximumFrames = 20000;

    Talwer(const String& name, float sampleRate);
    ~Talwer() override;

    /** The prepared form of a file's first channel at `engineRate` (see the class notes); empty when the
        samples are empty or all zero. @messageThread */
    [[nodiscard]] static std::vector<float> prepareImpulseResponse(const float* samples, int numSamples, float fileRate,
                                                                   float engineRate);

    /** The response of the current file as prepared (empty for a unit impulse). */
    [[nodiscard]] const std::vector<float>& getPreparedResponse() const noexcept { return prepared; }

    /** The first consolidation measurement (the cabinet's response to a unit impulse). */
    [[nodiscard]] const std::vector<float>& getMeasuredResponse() const noexcept { return measured; }

    [[nodiscard]] IRCabinetDualChannelProcessor<float, 1>& getCabinet() noexcept { return cabinet; }
    [[nodiscard]] bool isConsolidated() const noexcept { return consolidated.load(std::memory_order_relaxed); }

protected:
    Result validateMetadata(const String& key, const Variant& value) override;
    void onMetadataChanged(const String& key, const Variant& value) override;
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;

    void renderMono(const float* in, float* out, int numSamples) noexcept override;
    void renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept override;
    void renderMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept override;
    void renderStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept override;
    void renderStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                               int numSamples) noexcept override;

private:
    template <typename Function>
    void forEachChannel(Function&& function);

    void loadFile(const String& path);
    void applyInputGain();
    void applyBandLimits();
    void applyStatus();
    void consolidate();

    IRCabinetDualChannelProcessor<float, 1> cabinet;
    // An idle copy with the same settings, for measurements; the audio thread never runs it.
    IRCabinetDualChannelProcessor<float, 1> measurement;
    std::array<ConvolverHandOver<float>, 4> consolidatedConvolvers; // mono / left, right, panned left, panned right
    std::vector<float> prepared;
    std::vector<float> measured;
    float monoGain = 1.0f;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    float inputLevelGain = 1.0f;
    float highPassHz = 10.0f;
    float lowPassHz = 22000.0f;
    float highPassMix = 0.0f;
    float lowPassMix = 0.0f;
    bool phaseInverted = false;
    bool slotStatus = true;
    bool slotSolo = false;
    std::atomic<bool> consolidated { false };
};

} // namespace Ferrox
