#pragma once

#include "dsp/delay/Oscillator.h"
#include "dsp/filters/VicanekFilter.h"

namespace Ferrox
{

/** An LFO used as a gain, smoothed by a 22 kHz low-pass (Q 0.70710677): the tremolo stage of the lab chorus,
    lab delay and lab tremolo. With amplitude a and offset 1 - a the gain swings between 1 - 2a and 1.
    Audio thread only; setters run between blocks. */
class AmplitudeModulator
{
public:
    /** The chorus form: sine, 1 Hz, amplitude 0.5, offset 0.5, 44100 Hz. */
    AmplitudeModulator() noexcept;

    /** The general form: amplitude a, offset 1 - a, phase offset 0. */
    AmplitudeModulator(int waveform, double frequencyHz, double amplitude, float sampleRate) noexcept;

    /** x times the smoothed oscillator value. @realtime */
    double processSample(double x) noexcept { return x * smoothing.processSample(oscillator.nextValue()); }

    /** Oscillator phase restart; the smoothing filter keeps its state. @realtime */
    void reset() noexcept { oscillator.resetPhase(); }

    /** Moves the running phase by the change of offset. @realtime */
    void setPhaseOffset(double offset) noexcept { oscillator.setPhaseOffset(offset); }

    void setSampleRate(float newSampleRate) noexcept
    {
        oscillator.setSampleRate(newSampleRate);
        smoothing.setSampleRate(newSampleRate);
    }

    [[nodiscard]] LFO<double>& getOscillator() noexcept { return oscillator; }
    [[nodiscard]] VicanekFilter<double>& getSmoothingFilter() noexcept { return smoothing; }

private:
    LFO<double> oscillator;
    VicanekFilter<double> smoothing;
};

} // namespace Ferrox
