/*
 * Plays incoming audio backwards by running one ring with two indices that move in opposite
 * directions, and shapes each read by their distance. processSample() does the per-tick work,
 * while resize() sets the ring length and reserve() the room behind it. Both restart the indices
 * at opposite ends, which is the position the window relies on.
 */
#include "effects/delay/ReverseDelayLine.h"

#include <algorithm>
#include <cstdlib>

namespace Ferrox
{
namespace
{
constexpr int constructionDelay = 44100;
constexpr float constructionRate = 44100.0f;
} // namespace

ReverseDelayLine::ReverseDelayLine()
    : DelayLine<double>(constructionDelay, constructionRate)
    , capacity(length)
{
    delay = constructionDelay;
    clear();
}

double ReverseDelayLine::window() const noexcept
{
    if (windowExponent == 0)
        return 1.0;

    // With L = 8 and exponent 4, a distance of 7 gives u = 0.75 and a gain of about 0.68; a
    // distance of 5 gives u = 0.25 and about 0.996.
    const double u = (static_cast<double>(std::abs(read - write)) / static_cast<double>(length) - 0.5) * 2.0;
    double power = 1.0;
    for (int i = 0; i < windowExponent; ++i)
        power *= u;
    return 1.0 - power;
}

double ReverseDelayLine::output() const noexcept
{
    return buffer[read] * window();
}

double ReverseDelayLine::processSample(double v) noexcept
{
    // With D = 4 the first four ticks read slots 7 to 4 from the previous pass, the next four
    // slots 3 to 0 just recorded.
    buffer[write] = v;
    const double y = output();

    if (--read < 0)
        read = length - 1;

    if (++write == length)
    {
        write = 0;
        wholeRingWritten = true;
    }

    return y;
}

void ReverseDelayLine::clear() noexcept
{
    zeroWritten(capacity);
    write = 0;
    read = length - 1;
    markZeroed();
}

void ReverseDelayLine::reserve(int n)
{
    const int needed = 2 * std::max(1, n);
    if (needed <= capacity)
        return;

    buffer = makeZeroedArray<double>(static_cast<std::size_t>(needed));
    capacity = needed;
    length = std::min(length, capacity);
    write = 0;
    read = length - 1;
    markZeroed();
}

void ReverseDelayLine::resize(int n)
{
    n = std::max(1, n);
    const int newLength = 2 * n;
    // An equal length counts as zeroed too, so resizing to the current delay silences the ring.
    const bool zeroed = newLength >= length;

    if (zeroed)
    {
        if (newLength > capacity)
        {
            buffer = makeZeroedArray<double>(static_cast<std::size_t>(newLength));
            capacity = newLength;
        }
        else
            clearToZero(buffer.get(), static_cast<std::size_t>(newLength));
    }

    length = newLength;
    delay = n;
    delayMs = static_cast<double>(n) / static_cast<double>(sampleRate) * 1000.0;
    // A shorter ring keeps what it held.
    restartAt(0, length - 1);
    if (zeroed)
        markZeroed();
}

} // namespace Ferrox
