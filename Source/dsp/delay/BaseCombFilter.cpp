#include "dsp/delay/BaseCombFilter.h"

namespace Ferrox
{

template <typename T>
BaseCombFilter<T>::BaseCombFilter(int delaySamples, float newSampleRate, double a, double b)
    : line(delaySamples, newSampleRate)
    , sampleRate(newSampleRate)
    , coefficientA(a)
    , coefficientB(b)
{
}

template <typename T>
void BaseCombFilter<T>::setSampleRate(float newSampleRate)
{
    sampleRate = newSampleRate;
    // The line stores the new rate before it converts its milliseconds, so the time stays right over any
    // number of rate changes.
    line.setSampleRate(newSampleRate);
}

template class BaseCombFilter<float>;
template class BaseCombFilter<double>;

} // namespace Ferrox
