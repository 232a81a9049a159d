#pragma once

#include "dsp/dynamics/Compressor.h"

namespace Ferrox
{

/** Compressor with a quadratic knee of width W dB centred on the threshold T. The envelope follows the
    absolute sidechain level in dB, never below the knee start L = T - W/2. Gain: 1 below L;
    10^(-K (e - L)^2 / 20) inside the knee with K = (1 - ratio) / (2 W); 10^((1 - ratio) (T - e) / 20) from
    the knee end H = T + W/2 on. Both laws meet at H with 10^(-(1 - ratio) W / 40). W = 0 is a hard knee.

    The envelope starts (and restarts after reset) at L, the quietest level it can follow, so a fresh
    compressor applies no gain reduction to quiet input. */
template <typename T>
class SoftKneeCompressor final : public Compressor<T>
{
public:
    SoftKneeCompressor(T ratio, T thresholdDb, T kneeWidthDb, T attackMs, T releaseMs, float sampleRate) noexcept;

    /** Envelope back at the knee start, gain 1. @realtime */
    void reset() noexcept override;

    void setThresholdDb(T newThresholdDb) noexcept override;
    void setRatio(T newRatio) noexcept override;
    virtual void setKneeWidth(T newKneeWidthDb) noexcept;
    [[nodiscard]] virtual T getKneeWidth() const noexcept { return kneeWidth; }

    T computeGain(T sidechain, T x, T& gainOut) noexcept override;

    /** The plain block form with the gain law bound at compile time. @realtime */
    void processBlock(const T* in, T* out, int numSamples) noexcept override;
    using Compressor<T>::processBlock;

    [[nodiscard]] T getKneeStartDb() const noexcept { return kneeStart; }
    [[nodiscard]] T getKneeEndDb() const noexcept { return kneeEnd; }

private:
    void updateKnee() noexcept;
    /** Moves the envelope toward the sidechain's level in dB (never below the knee start). */
    void followSidechain(T sidechain) noexcept;
    /** The gain law at envelope e. */
    [[nodiscard]] T gainAt(T e) const noexcept;

    T kneeWidth;
    T kneeStart {};
    T kneeEnd {};
    T kneeCoefficient {};
};

extern template class SoftKneeCompressor<float>;
extern template class SoftKneeCompressor<double>;

} // namespace Ferrox
