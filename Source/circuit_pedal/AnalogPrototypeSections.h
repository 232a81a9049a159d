#pragma once

#include "circuit_pedal/PedalLibraryTypes.h"

#include <memory>

namespace FerroxLib
{

/** A filter section that keeps an analog prototype B(s) / A(s) of order n beside its digital image and runs the
    digital one sample by sample in direct form I. The filter factoriser splits the tone network into a cascade of
    these: it writes the analog arrays, discretises them (discretise()), measures the gains and hands the running
    state from one section to another.

    The histories hold m + 1 inputs and outputs: element 1 is the previous sample, element 2 the one before
    (element 0 is not read). They survive coefficient changes and are cleared only by reset() or overwritten by
    copyStateFrom(). Digital denominators are normalised (a[0] = 1); the recursions never divide by a[0].

    Threading: designs and processing of one section run on one thread (the factoriser's audio thread).
    process and state operations are @realtime; nothing allocates after construction. */
template <typename T>
class TBaseFilter : public TFilterCoefficients<T>
{
public:
    /** Order n (zeroed coefficient arrays) and history length m; a negative m means m = n. */
    TBaseFilter(int order, int historyLength);
    ~TBaseFilter() override = default;

    TBaseFilter(const TBaseFilter&) = delete;
    TBaseFilter& operator=(const TBaseFilter&) = delete;

    /** The analog text of toAnalogString() with the section's gain after " Gain = ", printed with "%f". */
    [[nodiscard]] String toAnalogStringWithGain() const;

    /** Zeroes both histories. @realtime */
    virtual void reset() noexcept;

    /** Copies both histories from another section of the same history length. @realtime */
    virtual void copyStateFrom(const TBaseFilter& other) noexcept;

    /** Copies the analog and digital coefficients and both histories from a section of the same order and
        history length. @realtime */
    void copySectionFrom(const TBaseFilter& other) noexcept;

    /** True when the coefficients and histories are bitwise the other's (of the same order and length). */
    [[nodiscard]] bool hasSectionOf(const TBaseFilter& other) const noexcept;

    /** The section's gain as the factoriser spreads it (each concrete section defines it). @realtime */
    [[nodiscard]] virtual T getGain() const noexcept = 0;

    /** |H| at the digital angular frequency omega (radians per sample), linear or in dB; 0 for sections
        that define none. @realtime */
    [[nodiscard]] virtual T getMagnitude(double omega, bool inDecibels) const noexcept;

    /** out[i] = processSample(in[i]) in order; in place is fine. @realtime */
    virtual void processBlock(const T* in, T* out, int numSamples) noexcept;

    [[nodiscard]] virtual T processSample(T x) noexcept = 0;

    /** Fills the digital arrays from the analog ones by the bilinear transform (c = 2 fs, no prewarping) at
        the given rate and the section's order; an order-0 section keeps its digital arrays. @realtime */
    void discretise(float sampleRate) noexcept;

    [[nodiscard]] int getHistoryLength() const noexcept { return historyLength; }
    /** History arrays, historyLength + 1 entries each. */
    [[nodiscard]] T* inputHistory() noexcept { return x.get(); }
    [[nodiscard]] T* outputHistory() noexcept { return y.get(); }
    [[nodiscard]] const T* inputHistory() const noexcept { return x.get(); }
    [[nodiscard]] const T* outputHistory() const noexcept { return y.get(); }

protected:
    std::unique_ptr<T[]> x;
    std::unique_ptr<T[]> y;
    int historyLength;
};

/** A pure gain: y = b[0] x with the digital b[0]; reports b[0] as its gain. */
template <typename T>
class TZeroOrderFilter : public TBaseFilter<T>
{
public:
    TZeroOrderFilter()
        : TBaseFilter<T>(0, -1)
    {
    }

    [[nodiscard]] T getGain() const noexcept override { return this->digitalNumerator()[0]; }
    void processBlock(const T* in, T* out, int numSamples) noexcept override;
    [[nodiscard]] T processSample(T x) noexcept override { return x * this->digitalNumerator()[0]; }
};

/** A first-order section (the base of the extended one; adds nothing). */
template <typename T>
class TBilinearFilter : public TBaseFilter<T>
{
public:
    using TBaseFilter<T>::TBaseFilter;
};

/** The first-order section: y = b0 x + b1 x[1] - a1 y[1] (history length at least 2).

    Its gain is the ratio b[k] / a[k] of the analog arrays with the largest magnitude, sign kept (0 when every
    ratio is 0; the first of equal magnitudes wins). */
template <typename T>
class TBilinearFilterExtended : public TBilinearFilter<T>
{
public:
    explicit TBilinearFilterExtended(int historyLength = 2)
        : TBilinearFilter<T>(1, historyLength < 2 ? 2 : historyLength)
    {
    }

    [[nodiscard]] T getGain() const noexcept override;
    /** sqrt((b0^2 + b1^2 + 2 b0 b1 cos w) / (1 + a1^2 + 2 a1 cos w)) with the digital arrays over a[0]. */
    [[nodiscard]] T getMagnitude(double omega, bool inDecibels) const noexcept override;
    void processBlock(const T* in, T* out, int numSamples) noexcept override;
    [[nodiscard]] T processSample(T x) noexcept override;
};

/** The second-order section: y = b0 x + b1 x[1] + b2 x[2] - a1 y[1] - a2 y[2].

    Its gain: b[0] / a[0] for a constant analog numerator; otherwise e f (times b[2] when b[2] is not 0), with
    e = max(1, |z1| / |p1|) and f = max(1, |z2| / |p2|) (f = 1 for a linear numerator) over the numerator's roots
    z and the denominator's roots p in the order the root finder gives them. The roots are found in fixed local
    storage: measuring the gain allocates nothing. */
template <typename T>
class TBiquadraticFilter : public TBaseFilter<T>
{
public:
    explicit TBiquadraticFilter(int historyLength = -1)
        : TBaseFilter<T>(2, historyLength < 2 ? 2 : historyLength)
    {
    }

    [[nodiscard]] T getGain() const noexcept override;
    /** 10 log10 N - 10 log10 M dB with the phi = 4 sin^2(w / 2) forms of numerator and denominator. */
    [[nodiscard]] T getMagnitude(double omega, bool inDecibels) const noexcept override;
    void processBlock(const T* in, T* out, int numSamples) noexcept override;
    [[nodiscard]] T processSample(T x) noexcept override;
};

extern template class TBaseFilter<double>;
extern template class TZeroOrderFilter<double>;
extern template class TBilinearFilterExtended<double>;
extern template class TBiquadraticFilter<double>;

} // namespace FerroxLib
