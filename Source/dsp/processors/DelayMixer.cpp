/*
 * Converts between milliseconds and whole samples and keeps the delay within the ring of the base
 * delay line. A delay given as time or as a count ends in applyDelay(), which clamps it and
 * refreshes both stored millisecond values, while the mix is a plain atomic store.
 */
#include "dsp/processors/DelayMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ferrox
{

namespace
{
// Negative, NaN and counts beyond 32 bits give 0.
int toSampleCount(double value) noexcept
{
    // The negated comparison also catches NaN, for which value >= 0.0 is false.
    if (!(value >= 0.0) || value > double(std::numeric_limits<int>::max()))
        return 0;
    return int(value);
}

float samplesToMs(int numSamples, float rate) noexcept
{
    return rate > 0.0f ? std::max(0.0f, float(numSamples) / rate * 1000.0f) : 0.0f;
}

// ceil(ms x rate / 1000), forgiving the rounding of a millisecond value that samplesToMs() stored as a float:
// without it a whole number of samples often comes back one sample longer.
int msToSamples(double ms, double rate) noexcept
{
    const double samples = ms * rate / 1000.0;
    // The slack is a millionth of the count: 441.0001 drops just below 441 and gives 441, while
    // 441.5 still gives 442.
    return toSampleCount(std::ceil(samples - std::abs(samples) * 1.0e-6));
}
} // namespace

template <typename T>
DelayMixer<T>::DelayMixer(int delaySamples, float sampleRate, float maximumDelayMsToUse)
    : DelayLine<T>(delaySamples, sampleRate)
    , mixerDelayMs(samplesToMs(std::max(0, delaySamples), sampleRate))
    , maximumDelayMs(maximumDelayMsToUse)
{
    setMaximumDelayMs(maximumDelayMsToUse);
}

template <typename T>
void DelayMixer<T>::setMaximumDelayMs(float ms)
{
    maximumDelayMs = std::max(0.0f, ms);
    // The ring is asked for one sample more than the longest delay because applyDelay() stops at
    // length - 1: 50 ms at 44100 Hz is 2205 samples, so 2206.
    const int numSamples = msToSamples(double(maximumDelayMs), double(this->sampleRate));
    // grow() restarts the ring with write = delay, read = 0, which keeps the current delay.
    this->grow(numSamples + 1);
}

template <typename T>
void DelayMixer<T>::applyDelay(int numSamples) noexcept
{
    numSamples = std::clamp(numSamples, 0, this->length - 1);
    if (numSamples != this->delay)
    {
        this->setDelaySamples(numSamples);
        this->delay = numSamples;
    }
    // Refreshed even when the count is unchanged, as the rate may have changed under it.
    this->delayMs = samplesToMs(numSamples, this->sampleRate);
    mixerDelayMs = samplesToMs(std::max(numSamples, 1), this->sampleRate);
}

template <typename T>
void DelayMixer<T>::setParameter(int index, float value) noexcept
{
    switch (index)
    {
        case 0:
            applyDelay(msToSamples(double(value), double(this->sampleRate)));
            break;
        case 1:
            applyDelay(toSampleCount(double(value)));
            break;
        case 2:
            mix.store(value, std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

template <typename T>
float DelayMixer<T>::getParameter(int index) const noexcept
{
    switch (index)
    {
        case 0:
            return mixerDelayMs;
        case 1:
            // Derived from the stored milliseconds, not from the line's own count, so a delay set
            // to 0 reads back as 1.
            return float(msToSamples(double(mixerDelayMs), double(this->sampleRate)));
        case 2:
            return mix.load(std::memory_order_relaxed);
        default:
            return 0.0f;
    }
}

template <typename T>
void DelayMixer<T>::setSampleRate(float newRate)
{
    if (newRate == this->sampleRate)
        return;

    const float ms = mixerDelayMs;
    // The rate must be in place before the ring is sized, and the ring before the delay is
    // applied: 50 ms grows from 2205 samples at 44100 Hz to 4800 at 96000 Hz, which a shorter ring
    // would clamp.
    this->sampleRate = newRate;
    setMaximumDelayMs(maximumDelayMs);
    applyDelay(msToSamples(double(ms), double(newRate)));
}

template class DelayMixer<float>;
template class DelayMixer<double>;

} // namespace Ferrox
