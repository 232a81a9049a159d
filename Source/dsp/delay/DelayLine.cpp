/*
 * Sizes the ring, places its read and write indices and zeroes it. The delay heard is the distance
 * from the read index up to the write index, modulo the length. setDelay, setScaledDelay and
 * setSampleRate each turn a time into a whole sample count and, when it differs from the stored
 * one, pass it to applyDelaySamples. Zeroing depends on the record of the written span, so code
 * that replaces samples must update that record too.
 */
#include "dsp/delay/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace Ferrox
{
namespace
{
// Sample counts come from float or double arithmetic; negative, NaN and counts beyond 32 bits give 0.
int toSampleCount(double value) noexcept
{
    // The negated comparison also catches NaN, and the upper bound matters because converting an
    // out-of-range double to int is undefined.
    if (!(value >= 0.0) || value > static_cast<double>(std::numeric_limits<int>::max()))
        return 0;

    return static_cast<int>(value);
}

double samplesToMs(int numSamples, float sampleRate) noexcept
{
    if (!(sampleRate > 0.0f))
        return 0.0;

    return std::max(0.0f, static_cast<float>(numSamples) / sampleRate * 1000.0f);
}
} // namespace

template <typename T>
DelayLine<T>::DelayLine(int capacity, float newSampleRate)
    : sampleRate(newSampleRate)
{
    // A zero-capacity ring cannot be doubled and would make every index wrap divide by zero.
    const int initialDelay = std::max(0, capacity);
    length = initialDelay > 0 ? 2 * initialDelay : minimumLength;
    buffer = makeZeroedArray<T>(static_cast<std::size_t>(length));
    write = initialDelay;
    delay = initialDelay;
    // An empty span: the new ring is all zeros, so a clear() before the first tick has nothing to
    // zero.
    writtenFrom = write;
    delayMs = samplesToMs(initialDelay, sampleRate);
}

template <typename T>
DelayLine<T>::DelayLine()
    : DelayLine(44100, 44100.0f)
{
}

template <typename T>
void DelayLine<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    // processSample is virtual, so a derived line that overrides it alone has its blocks processed
    // through its own version.
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample(in[i]);
}

template <typename T>
T DelayLine<T>::tapMs(T ms) const noexcept
{
    return tapFractional(ms * static_cast<T>(sampleRate) * static_cast<T>(0.001));
}

template <typename T>
void DelayLine<T>::zeroWritten(int ringLength) noexcept
{
    if (wholeRingWritten || writtenFrom > write)
        clearToZero(buffer.get(), static_cast<std::size_t>(ringLength));
    else
        clearToZero(buffer.get() + writtenFrom, static_cast<std::size_t>(write - writtenFrom));
}

template <typename T>
void DelayLine<T>::clear() noexcept
{
    // Must run before write moves, because write marks the end of the span. With capacity 441 and
    // 100 ticks, it zeroes indices 441 to 540 of 882.
    zeroWritten(length);
    write = delay;
    read = 0;
    markZeroed();
}

template <typename T>
int DelayLine<T>::clearPart(int start, int count) noexcept
{
    const int first = std::clamp(start, 0, length);
    // Limiting count to what remains after first keeps the sum within the ring and free of
    // overflow.
    const int end = first + std::clamp(count, 0, length - first);
    clearToZero(buffer.get() + first, static_cast<std::size_t>(end - first));
    return end;
}

template <typename T>
void DelayLine<T>::copyFrom(const DelayLine& other, bool copyIndices) noexcept
{
    if (this == &other)
        return;

    if (copyIndices)
    {
        // The remainder keeps indices from a longer ring inside this one; delay and delayMs stay
        // this line's own.
        read = other.read % length;
        write = other.write % length;
    }

    std::copy_n(other.buffer.get(), std::min(length, other.length), buffer.get());
    wholeRingWritten = true;
}

template <typename T>
void DelayLine<T>::grow(int n)
{
    if (n < length)
        return;

    // Doubled in 64 bits so that the limit check below sees the true value. For length 882 and n =
    // 2000 it goes 1764, then 3528.
    std::int64_t newLength = length;

    while (newLength <= n)
        newLength *= 2;

    if (newLength > std::numeric_limits<int>::max())
        throw std::bad_alloc();

    // Length changes only after the allocation, so a throw leaves the old ring and its length
    // matching.
    buffer = makeZeroedArray<T>(static_cast<std::size_t>(newLength));
    length = static_cast<int>(newLength);
    write = delay;
    read = 0;
    markZeroed();
}

template <typename T>
void DelayLine<T>::setDelaySamples(int n) noexcept
{
    // With n below the length, one wrap is enough: length 882, write 100 and n = 441 give -341,
    // then 541.
    n = std::clamp(n, 0, length - 1);
    read = write - n;

    if (read < 0)
        read += length;
}

template <typename T>
void DelayLine<T>::applyDelaySamples(int n)
{
    // Growing comes first, since setDelaySamples would otherwise limit n to the old ring.
    grow(n);
    setDelaySamples(n);
    delay = n;
}

template <typename T>
void DelayLine<T>::setDelay(int value, int unit)
{
    int numSamples = 0;

    switch (unit)
    {
        case samples:
            numSamples = std::max(0, value);
            break;
        case milliseconds:
            // Rounded up: 5 ms at 44100 Hz is 220.5, so 221 samples.
            numSamples = toSampleCount(std::ceil(static_cast<float>(value) * sampleRate / 1000.0f));
            break;
        case seconds:
            numSamples = toSampleCount(std::ceil(static_cast<float>(value) * sampleRate));
            break;
        default:
            break;
    }

    if (numSamples != delay)
        applyDelaySamples(numSamples);

    // Stores the time asked for, not the rounded count, so that setSampleRate starts from the
    // exact value.
    switch (unit)
    {
        case samples:
            delayMs = samplesToMs(value, sampleRate);
            break;
        case milliseconds:
            delayMs = value;
            break;
        case seconds:
            // Widened before multiplying, as 3,000,000 s would already overflow 32 bits in
            // milliseconds.
            delayMs = static_cast<double>(static_cast<std::int64_t>(value) * 1000);
            break;
        default:
            break;
    }
}

template <typename T>
void DelayLine<T>::setScaledDelay(double factor, float baseLengthMs)
{
    const double ms = factor * static_cast<double>(baseLengthMs);
    const int numSamples = toSampleCount(std::ceil(static_cast<double>(sampleRate) * ms / 1000.0));

    if (numSamples != delay)
        applyDelaySamples(numSamples);

    delayMs = ms;
}

template <typename T>
void DelayLine<T>::setSampleRate(float newSampleRate)
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;

    // The time in ms is the lasting setting: it is kept as it was, so a round trip between two rates returns
    // to the same sample count.
    const int numSamples = toSampleCount(std::ceil(static_cast<double>(sampleRate) * delayMs / 1000.0));

    // A 5 ms delay goes from 221 samples at 44100 Hz to 240 at 48000 Hz and back to 221.
    if (numSamples != delay)
        applyDelaySamples(numSamples);
}

template class DelayLine<float>;
template class DelayLine<double>;

} // namespace Ferrox
