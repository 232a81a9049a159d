#pragma once

#include "dsp/delay/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ferrox::reverb
{

/** The rate the engines' weight settings (damping, bandwidth) are given at, the rate they are built at: at
    other rates a setting keeps the cut-off it has there. */
constexpr float weightRate = 44100.0f;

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

/** setScaledDelay(factor, baseMs), keeping factor x baseMs as the line's time, unless that needs more than
    the line holds or less than one sample: the delay is then held at the nearest of the two (in samples).
    Never reallocates. @realtime */
template <typename T>
void setScaledDelayWithin(DelayLine<T>& line, double factor, float baseMs) noexcept
{
    const int n = samplesForMs(line.getSampleRate(), factor * double(baseMs));
    if (n > delayCapacity(line))
        line.setDelay(delayCapacity(line), DelayLine<T>::samples);
    else if (n < 1)
        line.setDelay(1, DelayLine<T>::samples);
    else
        line.setScaledDelay(factor, baseMs);
}

} // namespace Ferrox::reverb
