/*
 * Measures how many dB the sidechain lies above the threshold, smooths that excess and scales it
 * by ratio - 1 to get the gain. The block and sample forms all end in computeGain, which moves the
 * shared envelope, so each sample must be fed once and in time order. Forms with a gain output
 * copy it back to the current gain, so getGain agrees whichever form ran last.
 */
#include "dsp/dynamics/Compressor.h"

#include <cmath>

namespace Ferrox
{

template <typename T>
Compressor<T>::Compressor(T newRatio, T thresholdDb, T attackMs, T releaseMs, float sampleRate) noexcept
    : BaseDynamicProcessor<T>(thresholdDb, attackMs, releaseMs, sampleRate)
    , ratio(newRatio)
{
}

template <typename T>
void Compressor<T>::reset() noexcept
{
    BaseDynamicProcessor<T>::reset();
    // Unity matches the cleared envelope, for which computeGain also gives 1.
    gain = T(1);
}

template <typename T>
T Compressor<T>::computeGain(T sidechain, T x, T& gainOut) noexcept
{
    const T magnitude = std::abs(sidechain);
    T over = this->isSurelyBelow(magnitude, this->thresholdDb) ? T(0)
                                                               : T(20) * std::log10(magnitude) - this->thresholdDb;

    // Written so that silence (log of 0) and a NaN sidechain both count as "not above the threshold"
    // instead of poisoning the envelope.
    if (!(over > T(0)))
        over = T(0);

    this->follow(over);
    // With a threshold of -20 dB, ratio 0.25 and a steady sidechain at -8 dB, the envelope settles
    // at 12. The exponent is then 12 * -0.75 / 20 = -0.45 and the gain about 0.355 (-9 dB).
    gainOut = this->envelope <= T(0) ? T(1) : std::pow(T(10), this->envelope * (ratio - T(1)) / T(20));
    return gainOut * x;
}

template <typename T>
void Compressor<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = computeGain(in[i], in[i], gain);
}

template <typename T>
T Compressor<T>::processSample(T x) noexcept
{
    return computeGain(x, x, gain);
}

template <typename T>
void Compressor<T>::processBlockSidechain(const T* sidechain, const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = computeGain(sidechain[i], in[i], gain);
}

template <typename T>
T Compressor<T>::processSampleSidechain(T sidechain, T x) noexcept
{
    return computeGain(sidechain, x, gain);
}

template <typename T>
void Compressor<T>::processBlockSidechain(const T* sidechain, const T* in, T* out, T* gains, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // gains must not share a buffer with out: the output write would replace the gain before
        // the next line reads it back.
        out[i] = computeGain(sidechain[i], in[i], gains[i]);
        gain = gains[i];
    }
}

template <typename T>
void Compressor<T>::processBlock(const T* in, T* out, T* gains, int numSamples) noexcept
{
    processBlockSidechain(in, in, out, gains, numSamples);
}

template <typename T>
T Compressor<T>::processSampleSidechain(T sidechain, T x, T& gainOut) noexcept
{
    const T y = computeGain(sidechain, x, gainOut);
    gain = gainOut;
    return y;
}

template <typename T>
T Compressor<T>::processSample(T x, T& gainOut) noexcept
{
    return processSampleSidechain(x, x, gainOut);
}

template class Compressor<float>;
template class Compressor<double>;

} // namespace Ferrox
