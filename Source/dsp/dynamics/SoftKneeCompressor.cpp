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
T SoftKneeCompressor<T>::computeGain(T sidechain, T x, T& gainOut) noexcept
{
    // std::max keeps the knee start for silence (-inf dB) and for a NaN level.
    const T magnitude = std::abs(sidechain);
    const T level =
        this->isSurelyBelow(magnitude, kneeStart) ? kneeStart : std::max(kneeStart, T(20) * std::log10(magnitude));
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

template class SoftKneeCompressor<float>;
template class SoftKneeCompressor<double>;

} // namespace Ferrox
