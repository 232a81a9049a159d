/*
 * Turns a sample stream into a pitch estimate and places frequencies in 88 semitone bands. The
 * accumulator runs the detector on the frames it is given and publishes frequency and clarity as
 * one pair, which readers fetch without holding up the writer. The tuner scales that frequency to
 * Hz; the band lookups take a frequency in Hz and depend on the edges last set from the base
 * frequency.
 */
#include "dsp/dynamics/Tuner.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ferrox
{

template <typename T>
PitchAccumulator<T>::PitchAccumulator(int method, int frameLength, int hop)
    : BufferedAccumulator<T, double>(frameLength, hop)
    , detector(frameLength, method)
{
}

template <typename T>
void PitchAccumulator<T>::accumulate(const T* samples, int)
{
    store(detector.detect(samples));
}

template <typename T>
void PitchAccumulator<T>::store(const PitchEstimate& estimate) noexcept
{
    // A separate load and store instead of an atomic increment is enough only while one thread
    // writes at a time. Starting from 4, the count is 5 while the pair changes and 6 once it is
    // complete.
    const auto count = sequence.load(std::memory_order_relaxed);
    sequence.store(count + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the pair: a reader that picks up a new frequency or clarity
    // then finds a changed count on its second look and tries again.
    std::atomic_thread_fence(std::memory_order_release);
    frequency.store(estimate.frequency, std::memory_order_relaxed);
    clarity.store(estimate.clarity, std::memory_order_relaxed);
    sequence.store(count + 2, std::memory_order_release);
}

template <typename T>
PitchEstimate PitchAccumulator<T>::getEstimate() const noexcept
{
    for (;;)
    {
        const auto before = sequence.load(std::memory_order_acquire);
        PitchEstimate estimate;
        estimate.frequency = frequency.load(std::memory_order_relaxed);
        estimate.clarity = clarity.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1u) == 0 && sequence.load(std::memory_order_relaxed) == before)
            return estimate;
    }
}

template <typename T>
void PitchAccumulator<T>::getResult(double* output) const
{
    const PitchEstimate estimate = getEstimate();
    output[0] = estimate.frequency;
    output[1] = estimate.clarity;
}

//==============================================================================
template <typename T>
bool Tuner<T>::TunerRange::contains(double f) const noexcept
{
    return (start < f && f < end) || (f == start && startInclusive) || (f == end && endInclusive);
}

namespace
{
// "A0", "A0#", "B0", "C1", ...: the octave number changes at C, a sharp follows the number.
String noteName(int index)
{
    static constexpr const char* letters[] = { "A", "A", "B", "C", "C", "D", "D", "E", "F", "F", "G", "G" };
    static constexpr bool sharp[] = { false, true, false, false, true, false, true, false, false, true, false, true };
    const int pitchClass = index % 12;
    // Adding 9 moves the octave step from A to C: index 2 gives 11 / 12 = 0 for "B0", index 3
    // gives 12 / 12 = 1 for "C1", and index 87 gives 96 / 12 = 8 for "C8".
    const int octave = (index + 9) / 12;
    std::string name = letters[pitchClass] + std::to_string(octave);
    if (sharp[pitchClass])
        name += '#';
    return String(name);
}
} // namespace

template <typename T>
Tuner<T>::Tuner(int method, int frameLength, float rate, int hop, double reference)
    : accumulator(method, frameLength, hop)
    , sampleRate(rate)
{
    for (int i = 0; i < numRanges; ++i)
    {
        auto& range = ranges[static_cast<size_t>(i)];
        range.name = noteName(i);
        range.exponentStart = (i - 0.5) / 12.0;
        range.exponentEnd = (i + 0.5) / 12.0;
    }
    setBaseFrequency(reference * 0.0625);
}

template <typename T>
void Tuner<T>::setBaseFrequency(double base) noexcept
{
    for (int i = 0; i < numRanges; ++i)
    {
        auto& range = ranges[static_cast<size_t>(i)];
        range.base = base;
        range.centre = base * static_cast<double>(std::pow(2.0f, static_cast<float>(i) / 12.0f));
        range.start = std::pow(2.0, (i - 0.5) / 12.0) * base;
        // The same exponent gives the start of band i + 1, so neighbouring bands share an edge and
        // findRange meets no gap between them.
        range.end = std::pow(2.0, (i + 0.5) / 12.0) * base;
    }
}

template <typename T>
double Tuner<T>::getFrequencyHz() const noexcept
{
    return accumulator.getFrequency() * static_cast<double>(sampleRate);
}

template <typename T>
int Tuner<T>::findRange(double f) const noexcept
{
    for (int i = 0; i < numRanges; ++i)
        if (ranges[static_cast<size_t>(i)].contains(f))
            return i;
    // NaN also ends here, since every comparison in contains() is false for it; getPosition and
    // getNoteIndex both turn the -1 into 0.
    return -1;
}

template <typename T>
float Tuner<T>::getPosition(double f) const noexcept
{
    if (f < ranges.front().start)
        return 0.0f;
    if (f >= ranges.back().end)
        return 1.0f;

    const int index = findRange(f);
    if (index < 0)
        return 0.0f;

    // Scaled so that the centre maps to the middle of the band, which is not its geometric centre.
    const auto& range = ranges[static_cast<size_t>(index)];
    // The mean of the edges is about 1.0004 times the centre. A frequency at the centre therefore
    // gives 0.5 and one at the band's start about 0.007, while just below the end g passes
    // range.end and has to be held at 1.
    const double g = f * ((range.start + range.end) / 2.0) / range.centre;
    if (g < range.start)
        return 0.0f;
    if (g > range.end)
        return 1.0f;
    return static_cast<float>(g - range.start) / static_cast<float>(range.end - range.start);
}

template <typename T>
int Tuner<T>::getNoteIndex(double f) const noexcept
{
    if (f < ranges.front().start)
        return 0;
    if (f >= ranges.back().end)
        return numRanges - 1;
    return std::max(0, findRange(f));
}

template class PitchAccumulator<double>;
template class Tuner<double>;

} // namespace Ferrox
