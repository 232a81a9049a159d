#pragma once

#include "effects/modulation/AmplitudeModulator.h"
#include "effects/modulation/PitchModulator.h"
#include "effects/reverb/PendingParameterChanges.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>

namespace Ferrox
{

/**
    The two-voice chorus engine behind the multimode chorus: voices A and B are modulated delays with
    feedback (each its own LFO, excursion and feedback filters), each followed by an amplitude-modulation
    stage running at ten times the voice's rate; a chain of three equaliser sections sits in front of the
    voices, and stereo spread, dry/wet, input and output levels and tempo-synchronised rates complete it.

    One input: both voices take the filtered input; two inputs: the left channel feeds voice A, the right
    voice B, each through its own equaliser chain. Outputs are mid (a + b) / 2 plus and minus the side
    (a - b) spread / 2, plus the filtered dry signal.

    Threads: "Status" acts at once; every other parameter is applied by the audio thread at the start of its
    next block (or by applyPendingParameters()), so voices, filters and levels are only touched there. The
    voices' lines hold the longest excursion (100 ms) from the rate hook on, so an excursion change never
    reallocates. Processing never allocates.
*/
class LabChorus : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        inputLevelParameter = 1,
        outputLevelParameter = 2,
        firstVoiceAParameter = 3, // waveform, excursion, phase, depth, rate, feedback, tempo, tremolo, HPF, LPF
        firstVoiceBParameter = 13,
        spreadParameter = 23,
        bpmSyncParameter = 24,
        dryParameter = 25,
        wetParameter = 26,
        firstFilterParameter = 27, // type, gain, Q, frequency for each of the three filters
        numParameters = 39
    };

    /** Offsets of a voice's parameters from its first one. */
    static constexpr int voiceWaveform = 0;
    static constexpr int voiceExcursion = 1;
    static constexpr int voicePhase = 2;
    static constexpr int voiceDepth = 3;
    static constexpr int voiceRate = 4;
    static constexpr int voiceFeedback = 5;
    static constexpr int voiceTempo = 6;
    static constexpr int voiceTremolo = 7;
    static constexpr int voiceHighPass = 8;
    static constexpr int voiceLowPass = 9;

    /** Longest excursion, in ms: the lines are sized for it. */
    static constexpr double maximumExcursionMs = 100.0;
    /** Largest feedback magnitude a voice takes ("A/B Feedback" span -1 .. 1): its feedback filters peak at
        about 1.15 near their corners, so the loop stays below 0.93 at every setting. */
    static constexpr double maxFeedback = 0.8;

    LabChorus(const String& name, float sampleRate);
    ~LabChorus() override;

    /** Applies the parameter changes posted since the last block. @realtime */
    void applyPendingParameters() noexcept;

    [[nodiscard]] PitchModulatorWithFeedback<double>& getVoice(int v) noexcept { return voices[std::size_t(v)]; }
    [[nodiscard]] AmplitudeModulator& getStage(int v) noexcept { return stages[std::size_t(v)]; }
    /** Filter f (0 .. 2) of channel c (0 left, 1 right). */
    [[nodiscard]] VicanekFilter<double>& getFilter(int f, int c) noexcept { return filters[std::size_t(2 * f + c)]; }
    [[nodiscard]] double getInputGain() const noexcept { return inputGain; }
    [[nodiscard]] double getOutputGain() const noexcept { return outputGain; }
    [[nodiscard]] double getSpread() const noexcept { return spread; }
    [[nodiscard]] bool isSynchronised() const noexcept { return bpmSync; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onTempoChanged(float bpm) noexcept override;

    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

private:
    void applyParameter(int index, float x) noexcept;
    void applyVoiceParameter(int voice, int offset, float x, float units) noexcept;
    void updateRates() noexcept;
    void updateRate(int voice) noexcept;
    double filterChain(int channel, double x) noexcept;

    std::array<PitchModulatorWithFeedback<double>, 2> voices;
    std::array<AmplitudeModulator, 2> stages;
    std::array<VicanekFilter<double>, 6> filters;
    PendingParameterChanges<numParameters> pending;
    // The normalised values as the audio thread applied them (rates depend on several of them).
    std::array<float, numParameters> applied {};
    double inputGain = 1.0;
    double outputGain = 1.0;
    double wetScale;
    double spread = 0.0;
    double dry = 1.0;
    double wet = 0.5;
    bool bpmSync = false;
};

} // namespace Ferrox
