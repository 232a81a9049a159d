#pragma once

#include "dsp/delay/Oscillator.h"
#include "dsp/filters/VicanekFilter.h"

namespace Ferrox
{

/** An oscillator whose value is held for a set time and smoothed by a low-pass: with the noise waveform, a
    tape-flutter source.

    Every hold length samples a new value is taken from the oscillator (with a hold of 0 or 1 sample, on every
    sample); in between the oscillator keeps stepping (its value discarded) unless stepping while holding is
    switched off. The held value goes through a 1000 Hz low-pass (Q 0.70710677) before it is returned.
    Audio thread only; setters run between blocks. */
template <typename T>
class OscillatorWithSampleAndHold : public Oscillator<T>
{
public:
    /** Waveform 0, 1 Hz, 44100 Hz, amplitude 1, offset 0, hold 1 ms (45 samples). */
    OscillatorWithSampleAndHold() noexcept;

    /** Oscillator rate, smoothing filter rate and hold length (ceil(rate x hold ms / 1000)). */
    void setSampleRate(float newSampleRate) noexcept override;

    /** Phase and noise seed back to their start, smoothing cleared, held value 0, and the next call takes a
        fresh value. @realtime */
    void resetPhase() noexcept override;

    /** The smoothed held value; takes a new one when the hold runs out. @realtime */
    T nextValue() noexcept override;

    /** numSamples calls of nextValue: holding and smoothing go sample by sample. @realtime */
    void nextValues(T* out, int numSamples) noexcept override;
    /** numSamples calls of nextValue, the values dropped (the smoothing still runs). @realtime */
    void skipValues(int numSamples) noexcept override;

    /** Hold time in ms (negative counts as 0); the hold length follows at the current rate. */
    void setHoldTimeMs(double ms) noexcept;
    void setStepWhileHolding(bool shouldStep) noexcept { stepWhileHolding = shouldStep; }

    [[nodiscard]] int getHoldLength() const noexcept { return holdLength; }
    [[nodiscard]] double getHoldTimeMs() const noexcept { return holdMs; }
    [[nodiscard]] T getHeldValue() const noexcept { return held; }
    [[nodiscard]] VicanekFilter<double>& getSmoothingFilter() noexcept { return smoothing; }

private:
    void updateHoldLength() noexcept;

    int holdLength = 45;
    double holdMs = 1.0;
    int counter = 46;
    bool stepWhileHolding = true;
    VicanekFilter<double> smoothing;
    T held = T(0);
};

/** The sample-and-hold oscillator as the lab delay's modulation sources name it. */
template <typename T>
class LFOWithSampleAndHold : public OscillatorWithSampleAndHold<T>
{
};

extern template class OscillatorWithSampleAndHold<double>;

} // namespace Ferrox
