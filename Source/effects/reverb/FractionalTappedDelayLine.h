#pragma once

#include "dsp/delay/DelayLine.h"

#include <vector>

namespace Ferrox
{

/** Multi-tap delay line of the early reflections: each tap reads the line fractionally at its position (in
    samples behind the write position) and is weighted by its gain; the taps are read before the input is
    written, so they see only earlier samples.

    Tap positions are rate x ms / 1000 (clamped at 0) and follow rate changes; the line's length in ms (one
    second for the engines) is kept too. addTap allocates when its arrays are full (they double from 16);
    process allocates nothing. */
template <typename T>
class FractionalTappedDelayLine : public DelayLine<T>
{
public:
    static constexpr int initialTapCapacity = 16;

    FractionalTappedDelayLine(int capacity, float sampleRate);

    /** Appends a tap at ms milliseconds with the given gain. */
    void addTap(double ms, double gain);

    /** Sum of the taps, then x is written. @realtime */
    T process(T x) noexcept
    {
        if (splitLength != this->length)
            splitPositions();

        T y = T(0);
        for (int i = 0; i < numTaps; ++i)
            y += T(gains[size_t(i)]) * this->interpolate(splitTaps[size_t(i)]);
        this->DelayLine<T>::processSample(x);
        return y;
    }

    /** Derives the tap positions from their ms at the new rate again and rescales the line. */
    void setTapsSampleRate(float newRate);

    [[nodiscard]] int getNumTaps() const noexcept { return numTaps; }
    [[nodiscard]] int getTapCapacity() const noexcept { return int(positions.size()); }
    [[nodiscard]] double getTapPosition(int i) const noexcept { return positions[size_t(i)]; }
    [[nodiscard]] double getTapGain(int i) const noexcept { return gains[size_t(i)]; }

private:
    /** The position of a tap at ms at the current rate. */
    [[nodiscard]] double positionFor(double ms) const noexcept;
    /** The positions split for the current length. */
    void splitPositions() noexcept;

    std::vector<double> tapMs;
    std::vector<double> positions;
    std::vector<double> gains;
    std::vector<typename DelayLine<T>::SplitPosition> splitTaps;
    int splitLength = -1; // the length splitTaps was made for
    int numTaps = 0;
};

extern template class FractionalTappedDelayLine<double>;

} // namespace Ferrox
