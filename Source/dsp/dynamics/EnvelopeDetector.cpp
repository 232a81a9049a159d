/*
 * Smooths a signal with a one-pole step whose coefficient is recomputed whenever the time or the
 * rate is set. The block forms loop over the virtual sample forms, so the peak detector changes
 * them by overriding processSample alone. smooth works on a state the caller owns, which lets two
 * detectors drive one envelope, while the sample forms advance the detector's own state.
 */
#include "dsp/dynamics/EnvelopeDetector.h"

#include <cmath>

namespace Ferrox
{
namespace
{
// A time of zero (or a negative or NaN one) follows the input at once instead of giving a coefficient
// outside 0 .. 1, which would make the follower diverge.
template <typename T>
T coefficientFor(T timeMs, float sampleRate) noexcept
{
    // The time is in ms, so this is 1000 times the sample count, which the -1000 below cancels:
    // 44100 Hz and 10 ms give 441000 and exp(-0.002268).
    const T samples = static_cast<T>(sampleRate) * timeMs;
    return samples > T(0) ? T(1) - std::exp(T(-1000) / samples) : T(1);
}
} // namespace

template <typename T>
EnvelopeDetector<T>::EnvelopeDetector(T newTimeMs, float newSampleRate) noexcept
    : sampleRate(newSampleRate)
    , timeMs(newTimeMs)
{
    coefficient = coefficientFor(timeMs, sampleRate);
}

template <typename T>
void EnvelopeDetector<T>::setSampleRate(float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    coefficient = coefficientFor(timeMs, sampleRate);
}

template <typename T>
void EnvelopeDetector<T>::setTimeMs(T newTimeMs) noexcept
{
    timeMs = newTimeMs;
    // Passing the unchanged rate through the virtual setter recomputes the coefficient, and an
    // override of setSampleRate runs on time changes too.
    setSampleRate(sampleRate);
}

template <typename T>
void EnvelopeDetector<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample(in[i]);
}

template <typename T>
void EnvelopeDetector<T>::smooth(T x, T& externalState) const noexcept
{
    // With a coefficient in 0 .. 1 the step covers that fraction of the distance, so it does not
    // overshoot x.
    externalState += (x - externalState) * coefficient;
}

template <typename T>
T EnvelopeDetector<T>::processSample(T x) noexcept
{
    state += (x - state) * coefficient;
    return state;
}

template <typename T>
T EnvelopeDetector<T>::processSampleAbs(T x) noexcept
{
    return processSample(std::abs(x));
}

template <typename T>
void EnvelopeDetector<T>::feedAbs(const T* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSampleAbs(samples[i]);
}

template <typename T>
void EnvelopeDetector<T>::processBlockAbs(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSampleAbs(in[i]);
}

template <typename T>
void PeakDetector<T>::smooth(T x, T& externalState) const noexcept
{
    if (x > externalState)
        externalState = x;
    else
        externalState += (x - externalState) * this->coefficient;
}

template <typename T>
T PeakDetector<T>::processSample(T x) noexcept
{
    // The qualified name bypasses virtual dispatch; the detector's own state takes the place of
    // the external one.
    PeakDetector::smooth(x, this->state);
    return this->state;
}

template class EnvelopeDetector<float>;
template class EnvelopeDetector<double>;
template class PeakDetector<float>;
template class PeakDetector<double>;

} // namespace Ferrox
