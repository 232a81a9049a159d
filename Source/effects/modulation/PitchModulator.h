#pragma once

#include "dsp/delay/DelayLine.h"
#include "dsp/delay/Oscillator.h"
#include "dsp/filters/VicanekFilter.h"

namespace Ferrox
{

/** A delay line read at a position swept by an LFO: the modulated-delay voice of the choruses and the
    doubler.

    With the oscillator spanning 0 .. d (amplitude = offset = d / 2) the read point moves between L samples
    (m = 0) and L - d (L - 1) samples behind the input, L being the maximum delay in samples. The line is
    sized for the longest maximum delay when the rate is set (reserve()), so changing the maximum delay later
    only moves the read length and never reallocates while audio runs. */
template <typename T>
class PitchModulator
{
public:
    /** Sine, 1 Hz, 44100 Hz, amplitude 0.25, offset 0.25; a maximum delay of 1 ms (46 samples). */
    PitchModulator() noexcept;
    virtual ~PitchModulator() = default;

    /** One sample in, one out. @realtime */
    virtual T processSample(T x) noexcept;

    /** out[i] = this class's own processSample(in[i]) (a derived class's step is not used), the LFO values
        made a chunk at a time; in place is fine. @realtime */
    void processBlockWithoutFeedback(const T* in, T* out, int numSamples) noexcept;

    /** The oscillator and the line take the rate; the line keeps room for reservedMs and the maximum delay
        keeps its milliseconds. Allocates. */
    virtual void setSampleRate(float newSampleRate);

    /** Phase restart and cleared line. @realtime */
    virtual void reset() noexcept;

    /** Room for a maximum delay of ms at the current and every later rate. Allocates. */
    void reserveMs(double ms);

    /** L = ceil(ms fs / 1000) + 1 samples (at least 1), limited to the reserved room; the line's length in
        ms becomes L / fs x 1000. Moves only the read length: no allocation once reserved. @realtime */
    void setMaximumDelayMs(double ms) noexcept;

    [[nodiscard]] int getMaximumDelaySamples() const noexcept { return maxDelay; }
    [[nodiscard]] double getMaximumDelayMs() const noexcept { return maxDelayMs; }
    [[nodiscard]] LFO<T>& getOscillator() noexcept { return oscillator; }
    [[nodiscard]] DelayLine<T>& getDelayLine() noexcept { return line; }

protected:
    /** Writes x and reads at L - m (L - 1). */
    T writeAndRead(T x) noexcept { return writeAndRead(x, oscillator.nextValue()); }

    /** writeAndRead with the LFO value m given. */
    T writeAndRead(T x, T m) noexcept
    {
        line.processSample(x);
        return line.interpolate(static_cast<T>(maxDelay) - m * static_cast<T>(maxDelay - 1));
    }

    LFO<T> oscillator;
    DelayLine<T> line;
    int maxDelay = 46;
    double maxDelayMs = 1.0;
    double requestedMs = 1.0;
    double reservedMs = 1.0;
};

/** A pitch modulator whose output returns to its input through a low-pass and a high-pass, scaled by the
    feedback amount (-1 .. 1). */
template <typename T>
class PitchModulatorWithFeedback : public PitchModulator<T>
{
public:
    PitchModulatorWithFeedback() noexcept;

    T processSample(T x) noexcept override;
    void setSampleRate(float newSampleRate) override;
    /** Also clears both feedback filters and the stored output. @realtime */
    void reset() noexcept override;

    void setFeedback(T amount) noexcept { feedback = amount < T(-1) ? T(-1) : (amount > T(1) ? T(1) : amount); }
    [[nodiscard]] T getFeedback() const noexcept { return feedback; }
    [[nodiscard]] VicanekFilter<double>& getFeedbackHighPass() noexcept { return highPass; }
    [[nodiscard]] VicanekFilter<double>& getFeedbackLowPass() noexcept { return lowPass; }

private:
    VicanekFilter<double> highPass;
    VicanekFilter<double> lowPass;
    T feedback = T(0);
    T lastOutput = T(0);
};

extern template class PitchModulator<double>;
extern template class PitchModulatorWithFeedback<double>;

} // namespace Ferrox
