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
    kneeStartLevel = std::pow(T(10), kneeStart / T(20));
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
T SoftKneeCompressor<T>::computeGain(T sidechain, T x, T& gainOut) noexcept
{
    // 20 log10 |s| as (20 / ln 10) ln |s|. Levels at or below the knee start (silence, NaN) skip the logarithm;
    // std::max keeps the knee start where rounding puts the level a hair below it.
    constexpr T decibelsPerNeper = T(8.6858896380650365530225783783321);
    const T magnitude = std::abs(sidechain);
    const T level =
        magnitude > kneeStartLevel ? std::max(kneeStart, decibelsPerNeper * std::log(magnitude)) : kneeStart;
    this->follow(level);

    const T e = this->envelope;

    if (e < kneeStart)
        gainOut = T(1);
    else if (kneeWidth > T(0) && e < kneeEnd)
        gainOut = std::pow(T(10), -kneeCoefficient * (e - kneeStart) * (e - kneeStart) / T(20));
    else
        gainOut = std::pow(T(10), (T(1) - this->ratio) * (this->thresholdDb - e) / T(20));

    return gainOut * x;
}

template <typename T>
void SoftKneeCompressor<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = computeGain(in[i], in[i], this->gain);
}

template class SoftKneeCompressor<float>;
template class SoftKneeCompressor<double>;

} // namespace Ferrox
