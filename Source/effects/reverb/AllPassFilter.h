#pragma once

#include "dsp/delay/BaseCombFilter.h"

namespace Ferrox
{

/** Lossy all-pass of the reverbs: d = the sample written L samples ago, v = x - g d, write v,
    y = k d + g v.

    With k = 1 this is the all-pass (g + z^-L) / (1 + g z^-L); k < 1 takes energy out at every pass, which the
    hall uses for its decay. Gain 1 is g, gain 2 is 1. The length is kept in milliseconds across rate changes.
    tick() is the non-virtual sample step the engines call. */
template <typename T>
class AllPassFilter : public BaseCombFilter<T>
{
public:
    /** A line of ceil(rate x lengthMs / 1000) samples (at least one) that keeps lengthMs exactly. */
    AllPassFilter(double lengthMs, float sampleRate, double g, double k = 1.0);

    /** A line of lengthSamples samples (at least one). */
    AllPassFilter(int lengthSamples, float sampleRate, double g, double k);

    [[nodiscard]] double getK() const noexcept { return k; }
    void setK(double newK) noexcept { k = newK; }
    [[nodiscard]] double getG() const noexcept { return this->coefficientA; }
    void setG(double g) noexcept { this->coefficientA = g; }

    /** One sample. @realtime */
    T tick(T x) noexcept
    {
        const T d = this->line.output();
        const T v = x - T(this->coefficientA) * d;
        this->line.processSample(v);
        return T(k) * d + T(this->coefficientA) * v;
    }

    void processBlock(const T* in, T* out, int numSamples) noexcept override;
    T processSample(T x) noexcept override { return tick(x); }

protected:
    double k;
};

/** One-sample feed-forward comb: y = gain1 x[n-1] + gain2 x[n] (gain 1 on the delayed path, gain 2 on the
    direct one). */
template <typename T>
class FeedforwardCombFilter : public BaseCombFilter<T>
{
public:
    FeedforwardCombFilter(float sampleRate, double delayedGain, double directGain);

    T tick(T x) noexcept { return T(this->coefficientA) * this->line.processSample(x) + T(this->coefficientB) * x; }

    void processBlock(const T* in, T* out, int numSamples) noexcept override;
    T processSample(T x) noexcept override { return tick(x); }
};

extern template class AllPassFilter<double>;
extern template class FeedforwardCombFilter<double>;

} // namespace Ferrox
