#pragma once

#include "dsp/delay/DelayLine.h"

#include <atomic>

namespace Ferrox
{

/**
    A delay line with a wet/dry mix: tick(x) = m x delayed(x) + (1 - m) x. The line always runs, so with
    m = 0 the input passes undelayed and a later mix of 1 finds the line already filled.

    Parameters by index: 0 the delay in ms, 1 the delay in samples, 2 the mix m. A delay of 0 samples stores
    one sample's duration as its milliseconds. The ring is sized for `maximumDelayMs` when the mixer is built
    or its rate changes; a longer delay set while audio runs is held at the longest the ring allows instead of
    growing the ring, so setParameter() never allocates.

    Built to run inside ProcessorCrossfader, which changes parameters 0 and 1 on its idle engine; the mix is
    atomic so that an owner may set it on both engines from the message thread while they run.
*/
template <typename T>
class DelayMixer : public DelayLine<T>
{
public:
    /** Longest delay that the ring holds unless asked otherwise. */
    static constexpr float defaultMaximumDelayMs = 50.0f;

    /** A line of 2 x delaySamples samples delaying by delaySamples, mix 1. @messageThread */
    DelayMixer(int delaySamples, float sampleRate, float maximumDelayMs = defaultMaximumDelayMs);

    /** One sample through the line and the mix. @realtime */
    T tick(T x) noexcept
    {
        const T y = DelayLine<T>::processSample(x);
        const T m = T(mix.load(std::memory_order_relaxed));
        return m * y + (T(1) - m) * x;
    }

    /** Sets parameter 0, 1 or 2; other indices are ignored. @realtime */
    void setParameter(int index, float value) noexcept;

    /** Parameter 0, 1 or 2; 0 for other indices. @realtime */
    [[nodiscard]] float getParameter(int index) const noexcept;

    /** Changes the rate keeping the delay in ms and the maximum delay in ms. Allocates. @messageThread */
    void setSampleRate(float newRate);

    /** Makes the ring hold delays up to `ms` at the current rate. Allocates. @messageThread */
    void setMaximumDelayMs(float ms);

    [[nodiscard]] float getMixerDelayMs() const noexcept { return mixerDelayMs; }
    [[nodiscard]] float getMix() const noexcept { return mix.load(std::memory_order_relaxed); }

private:
    void applyDelay(int numSamples) noexcept;

    std::atomic<float> mix { 1.0f };
    float mixerDelayMs = 0.0f;
    float maximumDelayMs;
};

extern template class DelayMixer<float>;
extern template class DelayMixer<double>;

} // namespace Ferrox
