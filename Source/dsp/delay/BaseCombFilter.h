#pragma once

#include "dsp/delay/DelayLine.h"

namespace Ferrox
{

/** Base of the comb and all-pass elements of the reverbs: a delay line and two coefficients whose meaning
    the element gives (feedback and feed-forward gains, for example). A sample-rate change keeps the delay
    time in milliseconds and recomputes its length in samples. */
template <typename T>
class BaseCombFilter
{
public:
    /** A line of delaySamples samples at sampleRate and the two coefficients. */
    BaseCombFilter(int delaySamples, float sampleRate, double a = 0.0, double b = 0.0);
    virtual ~BaseCombFilter() = default;

    /** Keeps the delay in ms and resizes it for the new rate; may grow (allocate) the line. */
    virtual void setSampleRate(float newSampleRate);

    [[nodiscard]] virtual double getA() const noexcept { return coefficientA; }
    [[nodiscard]] virtual double getB() const noexcept { return coefficientB; }
    virtual void setA(double value) noexcept { coefficientA = value; }
    virtual void setB(double value) noexcept { coefficientB = value; }

    /** Takes another filter's line contents with its read and write positions (filters built alike).
        @realtime */
    virtual void copyFrom(const BaseCombFilter& other) noexcept { line.copyFrom(other.line, true); }

    /** Zeroes the line and restarts it at its delay. @realtime */
    virtual void clear() noexcept { line.clear(); }

    /** The element's block and sample processing. @realtime */
    virtual void processBlock(const T* in, T* out, int numSamples) noexcept = 0;
    virtual T processSample(T x) noexcept = 0;

    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] DelayLine<T>& getDelayLine() noexcept { return line; }
    [[nodiscard]] const DelayLine<T>& getDelayLine() const noexcept { return line; }

protected:
    DelayLine<T> line;
    float sampleRate;
    double coefficientA;
    double coefficientB;
};

extern template class BaseCombFilter<float>;
extern template class BaseCombFilter<double>;

} // namespace Ferrox
