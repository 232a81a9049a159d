#pragma once

#include "core/PointersArray.h"

namespace Ferrox
{

/** Interface of the analog-prototype IIR filters and of their parameter smoother: one sample or block in,
    one out, with a sample rate and a list of coefficient-change listeners.

    Listeners are borrowed: remove a listener (or destroy the filter) before the listener goes away. Every
    operation is called from one thread at a time; processing runs on the audio thread. */
template <typename T>
class BaseIIRFilter
{
public:
    /** Told after every design, with the four coefficient arrays of order + 1 entries each: the analog
        denominator and numerator (ascending powers of s), then the digital ones (ascending powers of z^-1). */
    class CoefficentsChangeListener
    {
    public:
        virtual ~CoefficentsChangeListener() = default;
        virtual void coefficientsChanged(BaseIIRFilter& filter, const T* analogDenominator, const T* analogNumerator,
                                         const T* digitalDenominator, const T* digitalNumerator, int order) = 0;
    };

    explicit BaseIIRFilter(float initialSampleRate)
        : listeners(16)
        , sampleRate(initialSampleRate)
    {
    }

    virtual ~BaseIIRFilter() = default;

    BaseIIRFilter(const BaseIIRFilter&) = delete;
    BaseIIRFilter& operator=(const BaseIIRFilter&) = delete;

    [[nodiscard]] virtual float getSampleRate() const noexcept { return sampleRate; }

    /** Stores the rate; fixed-order filters also redesign from their analog coefficients. */
    virtual void setSampleRate(float newSampleRate) { sampleRate = newSampleRate; }

    /** A notification without arguments that owners may send after a batch of changes; no filter of this family
        reacts to it, so it is safe to call from any thread that may call the filter. @realtime */
    virtual void update() noexcept {}

    /** Clears the signal state; coefficients stay. @realtime */
    virtual void reset() noexcept = 0;

    /** Takes over the signal memory of a filter of the same type (not its design); the default has none.
        Plain copies. @realtime */
    virtual void copyStateFrom(const BaseIIRFilter& other) noexcept { (void)other; }

    /** processSample over the block, out[i] written after in[i] is read (in place is fine). @realtime */
    virtual void processBlock(const T* in, T* out, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = processSample(in[i]);
    }

    /** One sample in, one out. @realtime */
    virtual T processSample(T x) noexcept = 0;

    /** The first numSamples samples of the impulse response at the given rate, computed on a separate state
        (the filter's own state and coefficients stay as they are). Allocates; not for the audio thread. */
    virtual void getImpulseResponse(T* out, int numSamples, float atSampleRate) const = 0;

    void addCoefficientsChangeListener(CoefficentsChangeListener* listener)
    {
        listeners.addIfNotAlreadyThere(listener);
    }
    void removeCoefficientsChangeListener(CoefficentsChangeListener* listener) { listeners.removeAllMatches(listener); }

protected:
    PointersArray<CoefficentsChangeListener> listeners;
    float sampleRate;
};

} // namespace Ferrox
