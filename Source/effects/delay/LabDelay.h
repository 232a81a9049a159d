#pragma once

#include "dsp/circuit/RationalClipper.h"
#include "dsp/delay/BaseMultichannelDelayEffect.h"
#include "dsp/dynamics/Compressor.h"
#include "effects/InLoopFilterPeak.h"
#include "effects/delay/ReverseDelayLine.h"
#include "effects/modulation/AmplitudeModulator.h"
#include "effects/modulation/OscillatorWithSampleAndHold.h"
#include "effects/reverb/PendingParameterChanges.h"

#include <array>

namespace Ferrox
{

/**
    The delay engine behind the multimode delay: two lines whose feedback path holds a soft clipper, four
    equaliser sections and an amplitude modulator; the read points are swept by a pitch LFO and a
    sample-and-hold flutter source; the lines can play backwards in windowed chunks, feed each other (cross
    feedback, ping-pong), duck under the dry input and follow the tempo. 42 parameters (0 to 7 the base's).

    Threads: "Status" acts at once; every other parameter is applied by the audio thread at the start of its
    next block (or by applyPendingParameters()); the peak gain of the in-loop filters, which bounds the feedback,
    is searched on the thread that sets the parameter and handed over with it. The forward lines hold the longest delay plus the stereo
    deviation from every rate change on, the reverse lines four times the longest delay, so no delay change
    allocates: a synchronised delay longer than a line holds is limited to it. Processing never allocates.
*/
class LabDelay : public BaseMultichannelDelayEffect<double, 2, DelayLine>
{
public:
    enum LabParameterIndex
    {
        hpfFrequencyParameter = 8,
        lpfFrequencyParameter = 9,
        peak1GainParameter = 10, // gain, frequency, Q; Peak2 follows at 13
        delayTimeRightParameter = 16,
        delayTempoRightParameter = 17,
        crossLeftToRightParameter = 18,
        crossRightToLeftParameter = 19,
        pingPongParameter = 20,
        pitchWaveformParameter = 21,
        pitchRateParameter = 22,
        pitchDepthParameter = 23,
        pitchSmoothingParameter = 24,
        amWaveformParameter = 25,
        amRateParameter = 26,
        amDepthParameter = 27,
        amSmoothingParameter = 28,
        flutterSmoothingParameter = 29,
        flutterDepthParameter = 30,
        flutterHoldParameter = 31,
        spreadParameter = 32,
        clipperDriveParameter = 33,
        clipperKneeParameter = 34,
        duckingFactorParameter = 35,
        duckingAttackParameter = 36,
        duckingReleaseParameter = 37,
        duckingSidechainParameter = 38,
        reverseModeParameter = 39,
        reverseFadingParameter = 40,
        deviationParameter = 41,
        numParameters = 42
    };

    static constexpr double maximumDeviationMs = 15.0;
    static constexpr double pitchExcursionMs = 4.0;
    /** Largest loop gain of the two lines: "Feedback" and a cross feedback each reach 1, so together up to 2,
        and the in-loop filters add up to +24 dB of resonant peaks; above this bound the three amounts are
        scaled down together so that the repeats still die away. */
    static constexpr double maxLoopGain = 0.95;

    /** The insertion point of the feedback path: a pass-through, one per engine (it holds no state, so
        engines of several instances never share anything through it). */
    class DummyFeedbackProcessor : public ProgrammableSpecializedAudioProcessor<double>
    {
    public:
        DummyFeedbackProcessor();
        /** Both samples unchanged. @realtime */
        static void processSample(double&, double&) noexcept {}
    };

    LabDelay(const String& name, double minimumDelayMs, double maximumDelayMs, float sampleRate);
    ~LabDelay() override;

    /** @realtime */
    void applyPendingParameters() noexcept;

    [[nodiscard]] DelayLine<double>& getActiveLine(int side) noexcept { return *active[std::size_t(side)]; }
    [[nodiscard]] ReverseDelayLine& getReverseLine(int side) noexcept { return reverseLines[std::size_t(side)]; }
    [[nodiscard]] Compressor<double>& getDucker() noexcept { return ducker; }
    [[nodiscard]] const RationalClipper& getClipper(int side) const noexcept { return clippers[std::size_t(side)]; }
    [[nodiscard]] int getMaximumPitchExcursion() const noexcept { return maximumExcursion; }
    [[nodiscard]] LFOWithSampleAndHold<double>& getFlutter(int side) noexcept { return flutters[std::size_t(side)]; }

protected:
    bool handleParameterChange(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void onTempoChanged(float bpm) noexcept override;

    using BaseMultichannelDelayEffect<double, 2, DelayLine>::renderMono;
    using BaseMultichannelDelayEffect<double, 2, DelayLine>::renderMonoToStereo;
    using BaseMultichannelDelayEffect<double, 2, DelayLine>::renderStereo;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

private:
    void applyParameter(int index, float x) noexcept;
    void applyDelay(int side) noexcept;
    void updateLoopGain() noexcept;
    void updateTail() override;
    void updateReverseLineLengths() noexcept;
    void reserveLines();
    [[nodiscard]] double feedbackSample(int side) const noexcept;
    /** Clipper, filters, modulator, one tick of the line; then the modulated read. */
    double lineSample(int side, double input) noexcept;
    [[nodiscard]] VicanekFilter<double>& filter(int kind, int side) noexcept
    {
        return filters[std::size_t(2 * kind + side)];
    }

    std::array<RationalClipper, 2> clippers;
    std::array<VicanekFilter<double>, 10> filters; // HPF, LPF, Peak1, Peak2, pitch smoothing; left, right each
    VicanekFilter<double> sidechainFilter;
    InLoopFilterPeak<4> loopFilters; // one line's Peak2, Peak1, LPF and HPF, set on the parameter thread
    std::array<LFO<double>, 2> pitchOscillators;
    std::array<AmplitudeModulator, 2> modulators;
    double pitchDepth = 0.0;
    int maximumExcursion = 177;
    Compressor<double> ducker;
    std::array<ReverseDelayLine, 2> reverseLines;
    std::array<DelayLine<double>*, 2> active {};
    std::array<LFOWithSampleAndHold<double>, 2> flutters;
    double crossLeftToRight = 0.0;
    double crossRightToLeft = 0.0;
    double filterPeak = 1.0; // the largest gain of one line's in-loop filters, refreshed when they change
    bool filtersChanged = true;
    double loopFeedback = 0.0;
    double loopCrossLeftToRight = 0.0;
    double loopCrossRightToLeft = 0.0;
    double deviationMs = 0.0;
    double routing = 1.0;
    double spread = 0.5;
    DummyFeedbackProcessor feedbackProcessor;
    PendingParameterChanges<numParameters> pending;
    std::array<float, numParameters> applied {};
    double maximumDelayMs;
};

} // namespace Ferrox
