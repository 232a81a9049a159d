/*
 * Generates waveforms from a phase that is kept in 0 to 1 and advanced by frequency / rate per
 * sample. nextValue, nextValues and skipValues all step it through steppedPhase, so single, block
 * and skipped runs end on the same phase. Setters for rate and frequency only recompute the
 * increment and period, while resetPhase returns to the start phase and the noise seed. The LFO
 * differs only in where its sine starts.
 */
#include "dsp/delay/Oscillator.h"

#include "dsp/delay/OscillatorSine.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

namespace Ferrox
{
namespace
{
// Into 0 <= p < 1; exact for p in -1 .. 2 apart from the rounding of tiny negative values up to 1.
template <typename T>
T wrapPhase(T p) noexcept
{
    p -= std::floor(p);
    // For p = -1e-20 the subtraction gives 1 - 1e-20, which rounds to exactly 1; returning 0 keeps
    // the result below 1.
    return p >= T(1) ? T(0) : p;
}

double sineOfPhase(double p) noexcept
{
    return oscillatorSine::sineOfPhase(p);
}

// Calls floor only when the step has left the range, in either direction, so negative and large
// increments work too. A NaN fails both tests and passes through.
template <typename T>
T steppedPhase(T p, T increment) noexcept
{
    p += increment;

    if (p >= T(1) || p < T(0))
        p = wrapPhase(p);
    return p;
}

// Cuts toward zero and keeps the sign: 1.25 gives 0.25 and -1.25 gives -0.25. The callers wrap the
// sum they build from it.
template <typename T>
T fractionalPart(T x) noexcept
{
    return x - std::trunc(x);
}
} // namespace

template <typename T>
Oscillator<T>::Oscillator(int newWaveform, T frequencyHz, float newSampleRate, T newAmplitude, T newOffset,
                          T newPhaseOffset) noexcept
    : waveform(newWaveform)
    , frequency(frequencyHz)
    , sampleRate(newSampleRate)
    , amplitude(newAmplitude)
    , offset(newOffset)
    , phaseOffset(fractionalPart(newPhaseOffset))
{
    // waveformPhases is still all zeros here, so an LFO has to reset its phase again once it has
    // set its own entry.
    phase = startPhase();
    updateIncrement();
}

template <typename T>
T Oscillator<T>::startPhase() const noexcept
{
    // The range test keeps an unknown waveform from indexing past the array; it simply gets no
    // extra phase.
    const T own = waveform >= 0 && waveform < numWaveforms ? waveformPhases[static_cast<std::size_t>(waveform)] : T(0);
    // A negative phase offset would otherwise start the square, saws and triangle outside their range.
    return wrapPhase(phaseOffset + own);
}

template <typename T>
void Oscillator<T>::updateIncrement() noexcept
{
    increment = frequency / static_cast<T>(sampleRate);

    // (int) of rate / 0 or of a huge quotient is undefined; such an oscillator has no whole period.
    const T samplesPerCycle = static_cast<T>(sampleRate) / frequency;
    // 44100 Hz at 440 Hz is 100.2 and gives 100. Frequency 0 gives infinity or NaN and a negative
    // one a negative quotient; all of these end as 0. As a float the int maximum rounds up to
    // 2^31, which the strict comparison excludes.
    period = samplesPerCycle >= T(0) && samplesPerCycle < static_cast<T>(std::numeric_limits<int>::max())
                 ? static_cast<int>(samplesPerCycle)
                 : 0;
}

template <typename T>
void Oscillator<T>::setSampleRate(float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateIncrement();
}

template <typename T>
void Oscillator<T>::setFrequency(T newFrequencyHz) noexcept
{
    frequency = newFrequencyHz;
    updateIncrement();
}

template <typename T>
void Oscillator<T>::resetPhase() noexcept
{
    phase = startPhase();
    // Restores the seed as well, so the noise repeats the same sequence after each reset.
    noiseSeed = noiseStart;
}

// The product wraps modulo 2^32. An odd seed times an odd factor stays odd, so starting from 1 the
// generator cannot get stuck at 0.
template <typename T>
T Oscillator<T>::nextNoiseValue() noexcept
{
    // 23 random mantissa bits under the exponent of 2.0 give a float in [2, 4).
    noiseSeed *= 663608941u;
    const float twoToFour = std::bit_cast<float>((noiseSeed >> 9) | 0x40000000u);
    // Subtracting 3 moves [2, 4) to [-1, 1). The noise scale and offset apply here, before the
    // amplitude and offset that nextValue adds for every waveform.
    lastNoiseValue = (static_cast<T>(twoToFour) - T(3)) * noiseScale + noiseOffset;
    return lastNoiseValue;
}

template <typename T>
void Oscillator<T>::stepPhase() noexcept
{
    phase = steppedPhase(phase, increment);
}

template <typename T>
T Oscillator<T>::nextValue() noexcept
{
    T value;

    switch (waveform)
    {
        case sine:
            if constexpr (std::is_same_v<T, double>)
                value = phase >= 0.0 && phase <= 1.0 ? sineOfPhase(phase) : std::sin(2.0 * std::numbers::pi * phase);
            else
                value = std::sin(T(2) * std::numbers::pi_v<T> * phase);
            break;
        case square:
            value = phase < T(0.5) ? T(1) : T(-1);
            break;
        case risingSaw:
            value = T(2) * phase - T(1);
            break;
        case fallingSaw:
            value = T(1) - T(2) * phase;
            break;
        case triangle:
            value = phase < T(0.5) ? T(4) * phase - T(1) : T(3) - T(4) * phase;
            break;
        case noise:
            value = nextNoiseValue();
            break;
        default:
            value = T(0);
            break;
    }

    // Steps after the value is computed, so the first value after a reset is the one at the start
    // phase.
    stepPhase();
    return value * amplitude + offset;
}

template <typename T>
void Oscillator<T>::nextValues(T* out, int numSamples) noexcept
{
    // Noise depends on its previous seed and cannot be split into two passes. An unknown waveform
    // yields just the offset, with the phase still advancing.
    if (waveform == noise || waveform < 0 || waveform >= numWaveforms)
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = Oscillator<T>::nextValue();
        return;
    }

    // The phases first (each step depends on the last), then the waveform over the block with no dependence
    // between samples, the same operations in the same order as nextValue.
    T p = phase;
    const T step = increment;
    for (int i = 0; i < numSamples; ++i)
    {
        // The output buffer holds the phases until the second pass overwrites them in place, so no
        // scratch memory is needed.
        out[i] = p;
        p = steppedPhase(p, step);
    }
    phase = p;

    const T a = amplitude, b = offset;
    switch (waveform)
    {
        case sine:
            if constexpr (std::is_same_v<T, double>)
            {
                // Phases stay in 0 .. 1 (or are NaN, which the series passes on), so no sample needs std::sin.
                if (oscillatorSine::avx2::isUsable())
                    oscillatorSine::avx2::sinesOfPhases(out, numSamples, a, b);
                else
                    oscillatorSine::sinesOfPhases(out, numSamples, a, b);
            }
            else
            {
                for (int i = 0; i < numSamples; ++i)
                    out[i] = std::sin(T(2) * std::numbers::pi_v<T> * out[i]) * a + b;
            }
            break;
        case square:
            for (int i = 0; i < numSamples; ++i)
                out[i] = (out[i] < T(0.5) ? T(1) : T(-1)) * a + b;
            break;
        case risingSaw:
            for (int i = 0; i < numSamples; ++i)
                out[i] = (T(2) * out[i] - T(1)) * a + b;
            break;
        case fallingSaw:
            for (int i = 0; i < numSamples; ++i)
                out[i] = (T(1) - T(2) * out[i]) * a + b;
            break;
        case triangle:
            for (int i = 0; i < numSamples; ++i)
            {
                const T q = out[i];
                out[i] = (q < T(0.5) ? T(4) * q - T(1) : T(3) - T(4) * q) * a + b;
            }
            break;
        // Not reached, since noise and unknown waveforms returned above.
        default:
            break;
    }
}

template <typename T>
void Oscillator<T>::skipValues(int numSamples) noexcept
{
    // The generator has to be run value by value, as its state after n steps decides the noise
    // that follows.
    if (waveform == noise)
        for (int i = 0; i < numSamples; ++i)
            (void)nextNoiseValue();

    T p = phase;
    const T step = increment;
    // Adds step by step instead of multiplying, so rounding builds up exactly as in nextValues and
    // the phases agree to the last bit.
    for (int i = 0; i < numSamples; ++i)
        p = steppedPhase(p, step);
    phase = p;
}

template <typename T>
void Oscillator<T>::setPhaseOffset(T x) noexcept
{
    const T p = fractionalPart(x);
    // Takes the old offset out and puts the new one in: phase 0.2 with offset 0 and x = 1.9 gives
    // 1.1, wrapped to 0.1.
    phase = wrapPhase(phase - phaseOffset + p);
    phaseOffset = p;
}

template <typename T>
void Oscillator<T>::setPhaseFromPosition(double positionSamples) noexcept
{
    // Worked in double and reduced to a fraction before the cast to T, so a long position keeps
    // its precision for float. Sample 55125 at 1 Hz and 44100 Hz is 1.25 cycles, so 0.25; an LFO
    // sine adds 0.75 and wraps to 0.
    const double cycles = positionSamples * static_cast<double>(frequency) / static_cast<double>(sampleRate);
    const T own = waveform >= 0 && waveform < numWaveforms ? waveformPhases[static_cast<std::size_t>(waveform)] : T(0);
    phase = wrapPhase(static_cast<T>(cycles - std::floor(cycles)) + phaseOffset + own);
}

template <typename T>
LFO<T>::LFO(int newWaveform, T frequencyHz, float newSampleRate, T newAmplitude, T newOffset, T newPhaseOffset) noexcept
    : Oscillator<T>(newWaveform, frequencyHz, newSampleRate, newAmplitude, newOffset, newPhaseOffset)
{
    // The base constructor has already set a phase without this entry, so the reset must follow
    // the assignment.
    this->waveformPhases[Oscillator<T>::sine] = T(0.75);
    this->resetPhase();
}

template class Oscillator<float>;
template class Oscillator<double>;
template class LFO<float>;
template class LFO<double>;

} // namespace Ferrox
