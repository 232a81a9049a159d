#include "effects/reverb/FractionalTappedDelayLine.h"

#include <algorithm>

namespace Ferrox
{

template <typename T>
FractionalTappedDelayLine<T>::FractionalTappedDelayLine(int capacity, float sampleRate)
    : DelayLine<T>(capacity, sampleRate)
    , positions(size_t(initialTapCapacity), 0.0)
    , gains(size_t(initialTapCapacity), 0.0)
    , splitTaps(size_t(initialTapCapacity))
{
}

template <typename T>
void FractionalTappedDelayLine<T>::splitPositions() noexcept
{
    for (int i = 0; i < numTaps; ++i)
        splitTaps[size_t(i)] = this->DelayLine<T>::split(T(positions[size_t(i)]));
    splitLength = this->length;
}

template <typename T>
void FractionalTappedDelayLine<T>::addTap(double ms, double gain)
{
    if (numTaps == int(positions.size()))
    {
        positions.resize(positions.size() * 2, 0.0);
        gains.resize(gains.size() * 2, 0.0);
        splitTaps.resize(splitTaps.size() * 2);
    }

    positions[size_t(numTaps)] = std::max(0.0, double(this->sampleRate) * ms / 1000.0);
    gains[size_t(numTaps)] = gain;
    ++numTaps;
    splitPositions();
}

template <typename T>
void FractionalTappedDelayLine<T>::setTapsSampleRate(float newRate)
{
    const double oldRate = double(this->sampleRate);
    for (int i = 0; i < numTaps; ++i)
        positions[size_t(i)] = std::max(0.0, positions[size_t(i)] * 1000.0 / oldRate) * double(newRate) / 1000.0;

    this->setSampleRate(newRate);
    splitPositions();
}

template class FractionalTappedDelayLine<double>;

} // namespace Ferrox
