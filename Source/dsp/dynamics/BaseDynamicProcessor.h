#pragma once

#include "dsp/dynamics/EnvelopeDetector.h"

#include <cmath>
#include <limits>

namespace Ferrox
{

/** Attack/release core of the gate and the compressors: a threshold (in dB and linear) and two envelope
    detectors that move one shared envelope. A target strictly above the envelope is followed with the
    attack detector, anything else with the release detector, sample by sample.

    Times and thresholds may change between any two samples; the owner calls every operation from the
    audio thread (or while no block runs). */
template <typename T>
class BaseDynamicProcessor
{
public:
    BaseDynamicProcessor(T thresholdDb, T attackMs, T releaseMs, float sampleRate) noexcept;
    virtual ~BaseDynamicProcessor() = default;

    virtual void setAttackMs(T attackMs) noexcept { attack.setTimeMs(attackMs); }
    [[nodiscard]] virtual T getAttackMs() const noexcept { return attack.getTimeMs(); }
    virtual void setReleaseMs(T releaseMs) noexcept { release.setTimeMs(releaseMs); }
    [[nodiscard]] virtual T getReleaseMs() const noexcept { return release.getTimeMs(); }
    virtual void setAttackAndRelease(T attackMs, T releaseMs) noexcept;

    /** Stores the threshold in dB and as the linear factor 10^(dB/20). */
    virtual void setThresholdDb(T newThresholdDb) noexcept;
    [[nodiscard]] virtual T getThresholdDb() const noexcept { return thresholdDb; }

    /** Recomputes both detectors' coefficients, keeping their times in ms. */
    virtual void setSampleRate(float newSampleRate) noexcept;

    /** Envelope 0 and both detectors cleared. @realtime */
    virtual void reset() noexcept;

    /** Takes over the envelope and the detectors' states of another processor. @realtime */
    virtual void copyStateFrom(const BaseDynamicProcessor& other) noexcept
    {
        attack.setState(other.attack.getState());
        release.setState(other.release.getState());
        envelope = other.envelope;
    }

    /** out[i] = processSample(in[i]); in and out may be the same buffer. @realtime */
    virtual void processBlock(const T* in, T* out, int numSamples) noexcept;

    /** Follows a level (the caller rectifies) and returns the envelope. @realtime */
    virtual T processSample(T level) noexcept;

    [[nodiscard]] T getThreshold() const noexcept { return threshold; }
    [[nodiscard]] T getEnvelope() const noexcept { return envelope; }

protected:
    /** The attack/release choice shared by the derived laws. */
    void follow(T target) noexcept
    {
        if (target > envelope)
            attack.smooth(target, envelope);
        else
            release.smooth(target, envelope);
    }

    /** True when the magnitude is surely below floorDb, so a caller that limits its level there needs no
        logarithm. The linear floor, kept a hair (1e-4 relative) under the exact one so that rounding of the
        logarithm cannot disagree, is recomputed only when floorDb changes. */
    [[nodiscard]] bool isSurelyBelow(T magnitude, T floorDb) noexcept
    {
        if (floorDb != quietFloorDb)
        {
            quietFloorDb = floorDb;
            quietFloor = std::pow(T(10), floorDb / T(20)) * T(0.9999);
        }
        return magnitude < quietFloor;
    }

    T threshold;
    T thresholdDb;
    EnvelopeDetector<T> attack;
    EnvelopeDetector<T> release;
    T envelope {};

private:
    T quietFloorDb = std::numeric_limits<T>::quiet_NaN();
    T quietFloor = T(0);
};

extern template class BaseDynamicProcessor<float>;
extern template class BaseDynamicProcessor<double>;

} // namespace Ferrox
