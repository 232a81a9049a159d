#pragma once

#include "dsp/delay/DelayLine.h"
#include "dsp/delay/Oscillator.h"

namespace Ferrox
{

/** A delay line read at an LFO-modulated position, with feedback from the full-length delayed sample and a
    dry/wet mix: the voice of the chorus and the flanger.

    The LFO runs from 0 to 1 (amplitude 0.5 around 0.5). Each sample the line takes x + feedback x (full-delay
    sample) and the voice reads 1 + lfo x depth x (delay in samples) behind the write position. The ring always
    holds the voice's maximum delay at the current rate, so changing the delay within it never allocates.
    Audio thread; setters run between blocks. */
class ModulatedDelayVoice
{
public:
    ModulatedDelayVoice(int waveform, double lfoFrequencyHz, double depth, double feedback, double mix,
                        float maximumDelayMs, float sampleRate);

    /** One sample through the voice: (1 - mix) x + mix x (modulated tap). @realtime */
    [[nodiscard]] double processSample(double x) noexcept { return step(x, lfo.nextValue()); }

    /** out[i] = processSample(in[i]), the LFO values made a chunk at a time; in place is fine. @realtime */
    void processBlock(const double* in, double* out, int numSamples) noexcept;

    /** The LFO takes the rate; the delay keeps its milliseconds (rounded up to whole samples at the new rate)
        and the ring grows to the maximum delay at the new rate. Allocates. @messageThread */
    void setSampleRate(float newSampleRate);

    /** Sets the delay (0 .. maximum delay, ms), rounded up to whole samples. Never allocates. */
    void setDelayMs(float newDelayMs) noexcept;

    /** Zeroes the line and restarts the LFO. @realtime */
    void reset() noexcept;

    void setDepth(double newDepth) noexcept { depth = newDepth; }
    void setFeedback(double newFeedback) noexcept { feedback = newFeedback; }
    void setMix(double newMix) noexcept { mix = newMix; }

    [[nodiscard]] LFO<double>& getLFO() noexcept { return lfo; }
    [[nodiscard]] const LFO<double>& getLFO() const noexcept { return lfo; }
    [[nodiscard]] const DelayLine<double>& getLine() const noexcept { return line; }
    [[nodiscard]] double getDepth() const noexcept { return depth; }
    [[nodiscard]] double getFeedback() const noexcept { return feedback; }
    [[nodiscard]] double getMix() const noexcept { return mix; }
    [[nodiscard]] float getDelayMs() const noexcept { return delayMs; }

private:
    /** One sample with LFO value v. */
    [[nodiscard]] double step(double x, double v) noexcept
    {
        // Feedback comes from the full-length sample, never from the modulated tap.
        const double delayed = line.output();
        line.DelayLine<double>::processSample(x + feedback * delayed);
        const double wet =
            line.DelayLine<double>::tapFractional(1.0 + v * depth * static_cast<double>(line.getDelaySamples()));
        return (1.0 - mix) * x + mix * wet;
    }

    /** ceil(rate x ms / 1000), 0 for negative or oversized results. */
    [[nodiscard]] static int samplesFor(float ms, float rate) noexcept;

    DelayLine<double> line;
    LFO<double> lfo;
    double depth;
    double mix;
    double feedback;
    float maximumDelayMs;
    float delayMs;
    float sampleRate;
};

} // namespace Ferrox
