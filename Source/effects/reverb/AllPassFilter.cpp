/*
 * Builds the reverbs' all-pass and one-sample comb on BaseCombFilter; block and single-sample
 * processing both go through tick(), so they give the same result.
 */
#include "effects/reverb/AllPassFilter.h"

#include "effects/reverb/ReverbLines.h"

#include <algorithm>

namespace Ferrox
{

// A time that yields no samples, such as 0 ms, still gets a one-sample line and skips the
// rescaling below, which would ask for an empty delay. At 48 kHz, 10.01 ms is 480.48 samples, so
// the line takes 481.
template <typename T>
AllPassFilter<T>::AllPassFilter(double lengthMs, float sampleRate, double g, double newK)
    : BaseCombFilter<T>(std::max(1, reverb::samplesForMs(sampleRate, lengthMs)), sampleRate, g, 1.0)
    , k(newK)
{
    // The nominal time, not the rounded sample count, is what later rate changes keep.
    if (reverb::samplesForMs(sampleRate, lengthMs) >= 1)
        this->line.setScaledDelay(1.0, float(lengthMs));
}

template <typename T>
AllPassFilter<T>::AllPassFilter(int lengthSamples, float sampleRate, double g, double newK)
    : BaseCombFilter<T>(std::max(1, lengthSamples), sampleRate, g, 1.0)
    , k(newK)
{
}

template <typename T>
void AllPassFilter<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = tick(in[i]);
}

template <typename T>
FeedforwardCombFilter<T>::FeedforwardCombFilter(float sampleRate, double delayedGain, double directGain)
    : BaseCombFilter<T>(1, sampleRate, delayedGain, directGain)
{
}

template <typename T>
void FeedforwardCombFilter<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = tick(in[i]);
}

template class AllPassFilter<double>;
template class FeedforwardCombFilter<double>;

} // namespace Ferrox
