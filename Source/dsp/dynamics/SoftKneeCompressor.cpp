#include "dsp/dynamics/SoftKneeCompressor.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

template <typename T>
SoftKneeCompressor<T>::SoftKneeCompressor(T ratio, T thresholdDb, T kneeWidthDb, T attackMs, T releaseMs,
                                          float sampleRate) noexcept
    : Compressor<T>(ratio, thresholdDb, attackMs, releaseMs, sampleRate)
    , kneeWidth(kneeWidthDb)
{
    updateKnee();
    this->envelope = kneeStart;
}

template <typename T>
void SoftKneeCompressor<T>::updateKnee() noexcept
{
    kneeStart = this->thresholdDb - kneeWidth / T(2);
    kneeEnd = this->thresholdDb + kneeWidth / T(2);
    kneeCoefficient = kneeWidth > T(0) ? (T(1) - this->ratio) / (T(2) * kneeWidth) : T(0);
}

template <typename T>
void SoftKneeCompressor<T>::reset() noexcept
{
    Compressor<T>::reset();
    // The envelope is an absolute level here: 0 would mean "full scale" and duck the first release time.
    this->envelope = kneeStart;
}

template <typename T>
void SoftKneeCompressor<T>::setThresholdDb(T newThresholdDb) noexcept
{
    Compressor<T>::setThresholdDb(newThresholdDb);
    updateKnee();
}

template <typename T>
void SoftKneeCompressor<T>::setRatio(T newRatio) noexcept
{
    Compressor<T>::setRatio(newRatio);
    updateKnee();
}

template <typename T>
void SoftKneeCompressor<T>::setKneeWidth(T newKneeWidthDb) noexcept
{
    kneeWidth = newKneeWidthDb;
    updateKnee();
}

template <typename T>
void SoftKneeCompressor<T>::followSidechain(T sidechain) noexcept
{
    // std::max keeps the knee start for silence (-inf dB) and for a NaN level.
    // 20 log10 m as a multiple of ln m: one library call, within two ulp of the decimal form.
    constexpr T dbPerNeper = T(8.6858896380650365530225783783321); // 20 / ln 10
    const T magnitude = std::abs(sidechain);
    const T level =
        this->isSurelyBelow(magnitude, kneeStart) ? kneeStart : std::max(kneeStart, dbPerNeper * std::log(magnitude));
    this->follow(level);
}

template <typename T>
T SoftKneeCompressor<T>::gainAt(T e) const noexcept
{
    // 10^(g / 20) as e^(g ln 10 / 20): one library call, within two ulp of the decimal form.
    constexpr T nepersPerDb = T(0.11512925464970228420089957273422); // ln 10 / 20

    if (e < kneeStart)
        return T(1);
    if (kneeWidth > T(0) && e < kneeEnd)
        return std::exp(-kneeCoefficient * (e - kneeStart) * (e - kneeStart) * nepersPerDb);
    return std::exp((T(1) - this->ratio) * (this->thresholdDb - e) * nepersPerDb);
}

template <typename T>
T SoftKneeCompressor<T>::computeGain(T sidechain, T x, T& gainOut) noexcept
{
    followSidechain(sidechain);
    gainOut = gainAt(this->envelope);
    return gainOut * x;
}

template <typename T>
void SoftKneeCompressor<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    if (this->ratio == T(1))
    {
        // Ratio 1 zeroes both exponents, so the gain is e^0 = 1 for every finite envelope; the envelope still
        // follows, for the ratio may change.
        for (int i = 0; i < numSamples; ++i)
        {
            const T x = in[i];
            followSidechain(x);
            const T e = this->envelope;
            this->gain = std::isfinite(e) ? T(1) : gainAt(e);
            out[i] = this->gain * x;
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        out[i] = computeGain(in[i], in[i], this->gain);
}

template class SoftKneeCompressor<float>;
template class SoftKneeCompressor<double>;

} // namespace Ferrox
