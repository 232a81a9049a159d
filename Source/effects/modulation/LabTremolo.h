#pragma once

#include "dsp/circuit/RationalClipper.h"
#include "dsp/delay/DelayLine.h"
#include "dsp/resampling/FFTConvolutionFIROversamplerWrapper.h"
#include "effects/InLoopFilterPeak.h"
#include "effects/modulation/AmplitudeModulator.h"
#include "effects/modulation/ButterworthCascade.h"
#include "effects/reverb/PendingParameterChanges.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>

namespace Ferrox
{

/**
    The tremolo engine behind the multimode tremolo: a two-voice tremolo core run at four times the host rate
    inside a 33-tap Kaiser FIR oversampler (8 samples of delay, not reported as latency).

    Voice A feeds the left output and voice B the right. Each voice multiplies its signal by a smoothed LFO
    and feeds its own output back through the shared rational clipper, its feedback gain and three filters
    (Filter 3, 2, 1), one oversampled sample later; the dry signal and the voices' input pass an
    eighth-order Butterworth low-pass. Rates may follow the tempo divisions, phases the host position, the
    wet pair may be widened or narrowed (spread) and the outputs swapped.

    Threads: the engine hands every parameter to the core, which applies it on the audio thread at the start
    of its next block ("Status" at once). The peak gain of the in-loop filters, which bounds the feedback, is
    searched on the thread that sets the parameter and handed over with it. Processing never allocates.
*/
class LabTremolo : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        firstVoiceAParameter = 1, // waveform, phase, depth, rate, feedback, tempo, LFO smoothing
        firstVoiceBParameter = 8,
        spreadParameter = 15,
        hostSyncParameter = 16,
        dryParameter = 17,
        wetParameter = 18,
        clipperDriveParameter = 19,
        clipperKneeParameter = 20,
        firstFilterParameter = 21, // type, gain, Q, frequency for each of the three filters
        swapOutputsParameter = 33,
        numParameters = 34
    };

    static constexpr int voiceWaveform = 0;
    static constexpr int voicePhase = 1;
    static constexpr int voiceDepth = 2;
    static constexpr int voiceRate = 3;
    static constexpr int voiceFeedback = 4;
    static constexpr int voiceTempo = 5;
    static constexpr int voiceSmoothing = 6;

    static constexpr int oversamplingFactor = 4;

    /** The host position a caller may attach with setExternalContext(): tempo, time signature and the
        position in beats of the time signature. It must stay valid while attached. */
    struct HostPosition
    {
        double bpm = 120.0;
        int numerator = 4;
        int denominator = 4;
        double positionBeats = 0.0;
    };

    /** The most the resonator loop may gain at any frequency: the feedback times the peak of the three
        in-loop filters (the clipper's slope and the tremolo gain are at most 1). Settings that would ask for
        more, up to +36 dB of resonant boost at feedback 1, have their feedback scaled down to it. */
    static constexpr double maxLoopGain = 0.95;

    /** The signal processing at the oversampled rate. */
    class LabTremoloCore : public ProgrammableSpecializedAudioProcessor<double>
    {
    public:
        LabTremoloCore(const String& name, float sampleRate);
        ~LabTremoloCore() override;

        /** @realtime */
        void applyPendingParameters() noexcept;

        [[nodiscard]] AmplitudeModulator& getModulator(int voice) noexcept { return modulators[std::size_t(voice)]; }
        [[nodiscard]] const RationalClipper& getClipper() const noexcept { return clipper; }
        [[nodiscard]] VicanekFilter<double>& getFilter(int f, int c) noexcept
        {
            return filters[std::size_t(2 * f + c)];
        }
        [[nodiscard]] ButterworthCascade<double>& getInputLowPass(int c) noexcept
        {
            return inputLowPasses[std::size_t(c)];
        }
        [[nodiscard]] double getSpread() const noexcept { return spread; }
        [[nodiscard]] double getLastOutput(int voice) const noexcept { return lastOutputs[std::size_t(voice)]; }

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
        void updateRate(int voice) noexcept;
        void lockToHostPosition() noexcept;
        void updateLoopGain() noexcept;
        double voiceSample(int voice, double input) noexcept;

        std::array<AmplitudeModulator, 2> modulators;
        RationalClipper clipper;
        std::array<VicanekFilter<double>, 6> filters;
        InLoopFilterPeak<3> loopFilters; // Filter 3, 2, 1 as one channel's, set on the parameter thread
        std::array<DelayLine<double>, 2> oneSampleDelays;
        std::array<ButterworthCascade<double>, 2> inputLowPasses;
        PendingParameterChanges<numParameters> pending;
        std::array<float, numParameters> applied {};
        double spread = 0.0;
        std::array<double, 2> feedbacks {};
        std::array<double, 2> loopFeedbacks {}; // feedbacks scaled so the loop gain stays under maxLoopGain
        bool loopGainChanged = true;
        std::array<double, 2> lastOutputs {};
        double dry = 1.0;
        double wet = 0.5;
        bool hostSync = false;
        bool swapOutputs = false;
    };

    LabTremolo(const String& name, float sampleRate);
    ~LabTremolo() override;

    [[nodiscard]] LabTremoloCore& getCore() noexcept { return *core; }
    [[nodiscard]] FFTConvolutionFIROversamplerWrapper<double, 1>& getOversampler() noexcept { return oversampler; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void onTempoChanged(float bpm) noexcept override;
    void onExternalContextChanged(void* context) noexcept override;

    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

private:
    FFTConvolutionFIROversamplerWrapper<double, 1> oversampler;
    LabTremoloCore* core = nullptr; // owned by the oversampler
};

} // namespace Ferrox
