/*
 * Keeps a list of early-reflection taps whose source data are the times in ms; the sample
 * positions, and the split form that process reads, are derived from them. Adding a tap or
 * changing the rate rebuilds the split form of the whole list.
 */
#include "effects/reverb/FractionalTappedDelayLine.h"

#include <algorithm>

namespace Ferrox
{

template <typename T>
FractionalTappedDelayLine<T>::FractionalTappedDelayLine(int capacity, float sampleRate)
    : DelayLine<T>(capacity, sampleRate)
    , tapMs(size_t(initialTapCapacity), 0.0)
    , positions(size_t(initialTapCapacity), 0.0)
    , gains(size_t(initialTapCapacity), 0.0)
    , splitTaps(size_t(initialTapCapacity))
{
}

template <typename T>
double FractionalTappedDelayLine<T>::positionFor(double ms) const noexcept
{
    // 19.7 ms at 44100 Hz gives 868.77 samples; the fraction is kept for interpolation, and a
    // negative time becomes 0.
    return std::max(0.0, double(this->sampleRate) * ms / 1000.0);
}

template <typename T>
void FractionalTappedDelayLine<T>::splitPositions() noexcept
{
    for (int i = 0; i < numTaps; ++i)
        splitTaps[size_t(i)] = this->DelayLine<T>::split(T(positions[size_t(i)]));
    // process compares this with the line's current length and splits again when they differ.
    splitLength = this->length;
}

template <typename T>
void FractionalTappedDelayLine<T>::addTap(double ms, double gain)
{
    if (numTaps == int(positions.size()))
    {
        // The four arrays grow together, 16 to 32 and so on, because the test above looks at
        // positions alone.
        tapMs.resize(tapMs.size() * 2, 0.0);
        positions.resize(positions.size() * 2, 0.0);
        gains.resize(gains.size() * 2, 0.0);
        splitTaps.resize(splitTaps.size() * 2);
    }

    tapMs[size_t(numTaps)] = ms;
    positions[size_t(numTaps)] = positionFor(ms);
    gains[size_t(numTaps)] = gain;
    ++numTaps;
    splitPositions();
}

template <typename T>
void FractionalTappedDelayLine<T>::setTapsSampleRate(float newRate)
{
    // Has to come first: the positions and splits below read the new rate and length.
    this->setSampleRate(newRate);
    // From the ms each time: positions rescaled from the previous rate's would drift with the rates between.
    for (int i = 0; i < numTaps; ++i)
        positions[size_t(i)] = positionFor(tapMs[size_t(i)]);
    splitPositions();
}

template class FractionalTappedDelayLine<double>;

} // namespace Ferrox
