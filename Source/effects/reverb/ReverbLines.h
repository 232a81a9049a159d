#pragma once

#include "dsp/delay/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ferrox::reverb
{

/** ceil(rate x ms / 1000) in double precision; 0 for negative, NaN or counts beyond 32 bits. */
[[nodiscard]] inline int samplesForMs(float sampleRate, double ms) noexcept
{
    const double n = std::ceil(double(sampleRate) * ms / 1000.0);
    if (!(n >= 0.0) || n > double(std::numeric_limits<int>::max() / 4))
        return 0;
    return int(n);
}

/** Makes a line able to take delays of up to maxSamples without reallocating. Allocates (and clears the line)
    only when it is too short. @messageThread */
template <typename T>
void reserveDelay(DelayLine<T>& line, int maxSamples)
{
    line.grow(std::max(1, maxSamples));
}

/** The longest delay a line can take without reallocating. */
template <typename T>
[[nodiscard]] int delayCapacity(const DelayLine<T>& line) noexcept
{
    return line.getLength() - 1;
}

/** Sets a delay in samples held within 1 .. the line's capacity, so that it never reallocates. @realtime */
template <typename T>
void setDelayWithin(DelayLine<T>& line, int numSamples) noexcept
{
    const int n = std::clamp(numSamples, 1, delayCapacity(line));
    if (n != line.getDelaySamples())
        line.setDelay(n, DelayLine<T>::samples);
}

/** setScaledDelay(factor, baseMs) with the factor held so that the line never reallocates and never falls
    below one sample; the line keeps factor x baseMs as its time in ms. @realtime */
template <typename T>
void setScaledDelayWithin(DelayLine<T>& line, double factor, float baseMs) noexcept
{
    const double rate = double(line.getSampleRate());
    const double maxFactor = double(delayCapacity(line)) * 1000.0 / (rate * double(baseMs));
    const double minFactor = 1000.0 / (rate * double(baseMs));
    factor = std::clamp(factor, minFactor, std::max(minFactor, maxFactor));
    // The clamp may still land one sample above capacity through the ceil; step down until it fits.
    while (samplesForMs(line.getSampleRate(), factor * double(baseMs)) > delayCapacity(line) && factor > minFactor)
        factor = std::nextafter(factor, 0.0);
    line.setScaledDelay(factor, baseMs);
}

} // namespace Ferrox::reverb
