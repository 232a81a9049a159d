/*
 * Turns a stream of levels into one envelope: each sample goes through follow, which picks the
 * attack or release detector and lets it move the shared envelope in place. The detectors lend
 * their coefficients to that step, while their own states stay out of it. The linear and dB
 * thresholds are written together, so derived classes may compare in either domain.
 */
#include "dsp/dynamics/BaseDynamicProcessor.h"

#include <cmath>

namespace Ferrox
{

template <typename T>
BaseDynamicProcessor<T>::BaseDynamicProcessor(T newThresholdDb, T attackMs, T releaseMs, float sampleRate) noexcept
    : threshold(std::pow(T(10), newThresholdDb / T(20)))
    , thresholdDb(newThresholdDb)
    , attack(attackMs, sampleRate)
    , release(releaseMs, sampleRate)
{
}

template <typename T>
void BaseDynamicProcessor<T>::setAttackAndRelease(T attackMs, T releaseMs) noexcept
{
    setAttackMs(attackMs);
    setReleaseMs(releaseMs);
}

template <typename T>
void BaseDynamicProcessor<T>::setThresholdDb(T newThresholdDb) noexcept
{
    thresholdDb = newThresholdDb;
    // Both fields must change together: -20 dB gives a linear threshold of 0.1.
    threshold = std::pow(T(10), newThresholdDb / T(20));
}

template <typename T>
void BaseDynamicProcessor<T>::setSampleRate(float newSampleRate) noexcept
{
    // The envelope itself is left alone, so a rate change causes no jump in it.
    attack.setSampleRate(newSampleRate);
    release.setSampleRate(newSampleRate);
}

template <typename T>
void BaseDynamicProcessor<T>::reset() noexcept
{
    envelope = T(0);
    attack.reset();
    release.reset();
}

template <typename T>
void BaseDynamicProcessor<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample(in[i]);
}

template <typename T>
T BaseDynamicProcessor<T>::processSample(T level) noexcept
{
    follow(level);
    return envelope;
}

template class BaseDynamicProcessor<float>;
template class BaseDynamicProcessor<double>;

} // namespace Ferrox
