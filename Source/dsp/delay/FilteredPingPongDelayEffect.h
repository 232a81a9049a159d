#pragma once

#include "dsp/delay/BaseMultichannelDelayEffect.h"
#include "dsp/delay/Oscillator.h"
#include "dsp/filters/VicanekFilter.h"

namespace Ferrox
{

/** The product's pre- and post-amp delay: the stereo delay base with a low-pass then a high-pass filter on
    each channel's delayed signal, ping-pong (cross-feedback) routing and LFO modulation of the read position.

    Parameters 8 to 13, after those of the base:

    | #  | name               | default | range                           |
    |----|--------------------|---------|---------------------------------|
    | 8  | "HPF Frequency"    | 0       | 10 .. 10000 Hz (slow start, 9)  |
    | 9  | "LPF Frequency"    | 1       | 500 .. 22000 Hz (slow start, 9) |
    | 10 | "Ping Pong"        | 1       | cross-feedback at 0.5 and above |
    | 11 | "Modulation Rate"  | 0       | 0.1 .. 10 Hz                    |
    | 12 | "Modulation Depth" | 0       | 0 .. 1                          |
    | 13 | "Modulation Type"  | 0       | LFO waveform min(floor(5 v), 4) |

    Per sample: the feedback sources are the lines' outputs before they advance; ping-pong feeds each line
    from the other (a mono input enters the left line only), so repeats alternate between the sides; the
    delayed signal is read at delay - m x depth x range (m the unipolar LFO, range = a fifth of a percent of the
    maximum delay, 9 samples for 1000 ms at 44.1 kHz, unless set in ms) and filtered; output = wet x filtered
    + dry x input. The filters and modulation colour only what is heard: the feedback path recirculates the
    unfiltered line output at the set delay.

    Rendering allocates nothing; the routine for each entry is chosen when "Ping Pong" changes, not per
    sample. */
template <typename T, template <typename> class Line = DelayLine>
class FilteredPingPongDelayEffect : public BaseMultichannelDelayEffect<T, 2, Line>
{
public:
    using Base = BaseMultichannelDelayEffect<T, 2, Line>;

    enum OwnParameterIndex
    {
        hpfFrequencyParameter = 8,
        lpfFrequencyParameter = 9,
        pingPongParameter = 10,
        modulationRateParameter = 11,
        modulationDepthParameter = 12,
        modulationTypeParameter = 13,
        numParameters = 14
    };

    FilteredPingPongDelayEffect(const String& name, double minimumDelayMs, double maximumDelayMs, float sampleRate,
                                typename Base::TempoSync tempoSync = Base::TempoSync::reserved);
    ~FilteredPingPongDelayEffect() override;

    [[nodiscard]] bool isPingPong() const noexcept { return pingPong; }
    [[nodiscard]] double getModulationDepth() const noexcept { return modulationDepth; }
    /** Read-position swing at full depth, in samples. */
    [[nodiscard]] int getModulationRange() const noexcept { return modulationRange; }

    /** Sets the swing at full depth in ms, kept as ceil(ms x rate / 1000) samples (0 when negative or beyond
        32 bits) and recomputed from the same ms at every rate change. */
    void setModulationRangeMs(double ms) noexcept;

    [[nodiscard]] const VicanekFilter<double>& getHighPass(int channel) const noexcept
    {
        return channel == 0 ? highPassLeft : highPassRight;
    }
    [[nodiscard]] const VicanekFilter<double>& getLowPass(int channel) const noexcept
    {
        return channel == 0 ? lowPassLeft : lowPassRight;
    }
    [[nodiscard]] const LFO<double>& getLFO(int channel) const noexcept { return channel == 0 ? lfoLeft : lfoRight; }

protected:
    using Base::renderMono;
    using Base::renderMonoToStereo;
    using Base::renderStereo;

    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    /** A reset while switched off zeroes the long rings over the following bypassed blocks rather than in one
        block; rendering, copying and any other reset finish the zeroing first, so the lines always read as
        cleared. A reset of lines already zeroed, with nothing rendered since, only restarts them. */
    void onReset() override;
    void onStateChanging(int newState, bool force) noexcept override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void onCopyBuffersFrom(const AudioComponent& other) override;

    /** Bypassed blocks zero the next part of the rings after a reset. @realtime */
    void bypassMono(const double* in, double* out, int numSamples) noexcept override;
    void bypassMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void bypassMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void bypassStereo(const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept override;
    void bypassStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept override;
    using Base::bypassMono;
    using Base::bypassMonoToStereo;
    using Base::bypassMonoToStereoAlternate;
    using Base::bypassStereo;
    using Base::bypassStereoAlternate;

    void renderMono(const T* in, T* out, int numSamples) noexcept override;
    void renderMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept override;
    void renderStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept override;

private:
    using MonoToStereoRoutine = void (FilteredPingPongDelayEffect::*)(const T*, T*, T*, int) noexcept;
    using StereoRoutine = void (FilteredPingPongDelayEffect::*)(const T*, const T*, T*, T*, int) noexcept;

    void monoToStereoDual(const T* in, T* outL, T* outR, int numSamples) noexcept;
    void monoToStereoPingPong(const T* in, T* outL, T* outR, int numSamples) noexcept;
    void stereoDual(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept;
    void stereoPingPong(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept;

    /** Runs both lines: each feeds back into itself, or (crossed) into the other; the right line takes inR
        scaled by rightInputGain. */
    template <bool crossed>
    void renderTwoLines(const T* inL, const T* inR, T rightInputGain, T* outL, T* outR, int numSamples) noexcept;

    /** LFO values are made this many at a time. */
    static constexpr int modulationChunk = 64;

    /** The LFO's next values, or zeros (its phase still stepped) when the depth or the range is 0. */
    void nextModulation(LFO<double>& lfo, double* values, int numSamples) noexcept;

    /** Reads line c at its position swung by the LFO value m and filters it. */
    T delayedOutput(int channel, double m) noexcept;

    void setModulationRate(double hz) noexcept;
    void updateModulationRange() noexcept;

    /** Ring samples zeroed per line in a bypassed block after a reset: a few hundred kilobytes. */
    static constexpr int clearingPerBlock = 32768;

    /** Zeroes up to count more ring samples of each line (all of them for a negative count). @realtime */
    void continueClearing(int count) noexcept;
    /** Before a render: the zeroing finished, and the lines hold samples again. */
    void finishClearing() noexcept
    {
        continueClearing(-1);
        clean = false;
    }

    VicanekFilter<double> highPassLeft;
    VicanekFilter<double> highPassRight;
    VicanekFilter<double> lowPassLeft;
    VicanekFilter<double> lowPassRight;
    LFO<double> lfoLeft;
    LFO<double> lfoRight;
    double modulationRangeMs;
    double modulationDepth = 0.0;
    int modulationRange = 0;
    bool pingPong = true;
    bool clearLater = false;
    int clearedUpTo = -1; // ring index up to which a reset has zeroed the lines; -1 when none is pending
    bool clean = false;   // every line zeroed and nothing rendered since: a reset need not zero them again
    MonoToStereoRoutine monoToStereoRoutine = &FilteredPingPongDelayEffect::monoToStereoPingPong;
    StereoRoutine stereoRoutine = &FilteredPingPongDelayEffect::stereoPingPong;
};

extern template class FilteredPingPongDelayEffect<double, DelayLine>;

} // namespace Ferrox
