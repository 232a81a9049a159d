#pragma once

#include "dsp/dynamics/BaseDynamicProcessor.h"

namespace Ferrox
{

/** Hard-knee compressor. The envelope follows the sidechain level in dB above the threshold (0 below it);
    the gain is 10^(envelope (ratio - 1) / 20), so `ratio` is the slope of the output level above the
    threshold (1 no compression, 0.25 four to one). Signals below the threshold pass untouched once the
    envelope has fallen to 0.

    The forms without a sidechain use the input as sidechain; the forms without a gain argument keep the
    gain in the current-gain field (getGain). */
template <typename T>
class Compressor : public BaseDynamicProcessor<T>
{
public:
    Compressor(T ratio, T thresholdDb, T attackMs, T releaseMs, float sampleRate) noexcept;

    /** Also sets the current gain back to 1. @realtime */
    void reset() noexcept override;

    void processBlock(const T* in, T* out, int numSamples) noexcept override;
    T processSample(T x) noexcept override;

    virtual void setRatio(T newRatio) noexcept { ratio = newRatio; }

    void copyStateFrom(const BaseDynamicProcessor<T>& other) noexcept override
    {
        BaseDynamicProcessor<T>::copyStateFrom(other);
        gain = static_cast<const Compressor&>(other).gain;
    }
    [[nodiscard]] T getRatio() const noexcept { return ratio; }

    /** The gain of the last sample (linear). */
    [[nodiscard]] virtual T getGain() const noexcept { return gain; }

    /** All block and sample forms are @realtime; in and out may be the same buffer. */
    virtual void processBlockSidechain(const T* sidechain, const T* in, T* out, int numSamples) noexcept;
    virtual T processSampleSidechain(T sidechain, T x) noexcept;
    /** Block forms that also write each sample's gain. */
    virtual void processBlockSidechain(const T* sidechain, const T* in, T* out, T* gains, int numSamples) noexcept;
    virtual void processBlock(const T* in, T* out, T* gains, int numSamples) noexcept;
    /** Sample forms that return the gain through the reference and store it as the current gain. */
    virtual T processSampleSidechain(T sidechain, T x, T& gainOut) noexcept;
    virtual T processSample(T x, T& gainOut) noexcept;

    /** Moves the envelope by the sidechain, writes the gain and returns gain x. @realtime */
    virtual T computeGain(T sidechain, T x, T& gainOut) noexcept;

protected:
    T ratio;
    T gain = T(1);
};

extern template class Compressor<float>;
extern template class Compressor<double>;

} // namespace Ferrox
