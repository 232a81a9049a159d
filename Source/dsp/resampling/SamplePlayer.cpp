/*
 * Plays a region of a sample buffer into output blocks, once or looped, with position as the state
 * that carries over between calls. Each setter stores its value and lets clampRegion() settle
 * start, end and position against each other and the buffer. render() and advance() move the
 * position by the same rule, so a caller can skip a block with advance() and render the next one
 * in step.
 */
#include "dsp/resampling/SamplePlayer.h"

#include <algorithm>
#include <cstring>

namespace Ferrox
{

template <typename T>
void SamplePlayer<T>::setSamples(std::vector<T>&& newSamples)
{
    samples = std::move(newSamples);
    start = 0;
    end = getLength() - 1;
    position = 0;
    clampRegion();
}

template <typename T>
void SamplePlayer<T>::setLength(int numSamples)
{
    // Swapping with an empty vector gives the memory back, which resize(0) would not. Growing
    // leaves end where it was, so the added zeros play only once setEnd() takes them in.
    if (numSamples <= 0)
        std::vector<T>().swap(samples);
    else
        samples.resize(static_cast<size_t>(numSamples), T(0));
    clampRegion();
}

template <typename T>
void SamplePlayer<T>::setStart(int sample) noexcept
{
    start = sample;
    clampRegion();
}

template <typename T>
void SamplePlayer<T>::setEnd(int sample) noexcept
{
    end = sample;
    clampRegion();
}

template <typename T>
void SamplePlayer<T>::setPosition(int sample) noexcept
{
    position = sample;
    clampRegion();
}

template <typename T>
void SamplePlayer<T>::clampRegion() noexcept
{
    const int length = getLength();
    // The order decides which value gives way. With 10 samples, start 7 against end 4 lifts end to
    // 7, while start 12 lifts end to 12, which drops to 9, and start then falls back to 0.
    if (end < start)
        end = start;
    if (end >= length)
        end = std::max(0, length - 1);
    if (start >= length || start < 0)
        start = 0;
    if (position > end)
        position = end + 1;
    if (position < start)
        position = start;
}

template <typename T>
void SamplePlayer<T>::render(T* output, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (samples.empty())
    {
        std::fill(output, output + numSamples, T(0));
        return;
    }

    const T* data = samples.data();
    if (position + numSamples <= end)
    {
        std::memcpy(output, data + position, static_cast<size_t>(numSamples) * sizeof(T));
        position += numSamples;
        return;
    }

    const int head = std::max(0, end - position + 1);
    if (head > 0)
        std::memcpy(output, data + position, static_cast<size_t>(head) * sizeof(T));
    output += head;
    int remaining = numSamples - head;

    if (!loop)
    {
        std::fill(output, output + remaining, T(0));
        position = end + 1;
        return;
    }

    // The position is worked out first because the loop uses up remaining. Region 2 to 5, position
    // 4, 11 samples: head 2, remaining 9, position 2 + 9 % 4 = 3, copied as chunks of 4, 4 and 1.
    const int regionLength = end - start + 1;
    position = start + remaining % regionLength;
    while (remaining > 0)
    {
        const int chunk = std::min(remaining, regionLength);
        std::memcpy(output, data + start, static_cast<size_t>(chunk) * sizeof(T));
        output += chunk;
        remaining -= chunk;
    }
}

template <typename T>
void SamplePlayer<T>::advance(int numSamples) noexcept
{
    if (samples.empty() || numSamples <= 0)
        return;

    // Widened: a long advance past the end must not overflow before it wraps.
    const long long moved = static_cast<long long>(position) + numSamples;
    if (moved <= end)
        position = static_cast<int>(moved);
    else if (loop)
        position = start + static_cast<int>((moved - start) % (end - start + 1));
    else
        position = end + 1;
}

template class SamplePlayer<double>;
template class SamplePlayer<float>;

} // namespace Ferrox
