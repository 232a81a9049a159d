/*
 * Keeps a voice's delay consistent between milliseconds and whole samples as the rate or the delay
 * changes, and runs blocks through the per-sample step. Both setters convert through samplesFor
 * and move the line only when the sample count differs.
 */
#include "models/modulation/ModulatedDelayVoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Ferrox
{

int ModulatedDelayVoice::samplesFor(float ms, float rate) noexcept
{
    const float n = std::ceil(rate * ms / 1000.0f);

    // Written as a negation so that NaN fails it too; the upper bound keeps the cast to int in
    // range.
    if (!(n >= 0.0f) || n > static_cast<float>(std::numeric_limits<int>::max() / 4))
        return 0;

    return static_cast<int>(n);
}

ModulatedDelayVoice::ModulatedDelayVoice(int waveform, double lfoFrequencyHz, double newDepth, double newFeedback,
                                         double newMix, float newMaximumDelayMs, float newSampleRate)
    : line(samplesFor(newMaximumDelayMs, newSampleRate), newSampleRate)
    , lfo(waveform, lfoFrequencyHz, newSampleRate, 0.5, 0.5, 0.0)
    , depth(newDepth)
    , mix(newMix)
    , feedback(newFeedback)
    , maximumDelayMs(newMaximumDelayMs)
    , delayMs(static_cast<float>(samplesFor(newMaximumDelayMs, newSampleRate)) / newSampleRate * 1000.0f)
    , sampleRate(newSampleRate)
{
}

void ModulatedDelayVoice::processBlock(const double* in, double* out, int numSamples) noexcept
{
    // Each input is read before its output is written, which is what allows in-place use.
    lfo.forEachValue(numSamples, [&](int i, double v) { out[i] = step(in[i], v); });
}

void ModulatedDelayVoice::setSampleRate(float newSampleRate)
{
    // Done before the early return, so the LFO takes the rate even when the line has nothing to
    // change.
    lfo.setSampleRate(newSampleRate);

    if (newSampleRate == sampleRate)
        return;

    // Grow to the maximum first so that later delay changes at this rate only move the read position.
    line.grow(samplesFor(maximumDelayMs, newSampleRate));
    const int samples = samplesFor(delayMs, newSampleRate);

    if (samples != line.getDelaySamples())
        line.setDelay(samples, DelayLine<double>::samples);

    sampleRate = newSampleRate;
    // With a rate of 0 this divides 0 by 0; std::max then returns its first argument, so the delay
    // becomes 0 rather than NaN.
    delayMs = std::max(0.0f, static_cast<float>(samples) / newSampleRate * 1000.0f);
}

void ModulatedDelayVoice::setDelayMs(float newDelayMs) noexcept
{
    const float limitedMs = std::clamp(newDelayMs, 0.0f, maximumDelayMs);
    const int samples = std::min(samplesFor(limitedMs, sampleRate), line.getLength() - 1);

    // Within the ring the line only moves its read position (no allocation).
    if (samples != line.getDelaySamples())
        line.setDelay(samples, DelayLine<double>::samples);

    // Keeps the requested time, not the rounded one, so a rate change converts from it: 5.05 ms is
    // 223 samples at 44.1 kHz and 243 at 48 kHz.
    delayMs = limitedMs;
}

void ModulatedDelayVoice::reset() noexcept
{
    line.clear();
    lfo.resetPhase();
}

} // namespace Ferrox
