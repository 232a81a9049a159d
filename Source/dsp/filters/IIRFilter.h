#pragma once

#include "dsp/filters/BaseIIRFilter.h"
#include "dsp/filters/BilinearTransform.h"
#include "dsp/filters/IIRSections.h"

#include <array>
#include <cmath>

namespace Ferrox
{

/** Fixed-order filter defined by an analog transfer function B(s) / A(s) and run digitally at its sample
    rate after the bilinear transform (c = 2 fs, no prewarping).

    N is the order, Section the state form (TDFII or DFI); the last argument is always 0. The owner (or a
    subclass) writes the analog arrays and calls updateCoefficients(); a sample-rate change redesigns from the
    same analog arrays. Designs never touch the signal state, so a change takes effect on the running state.
    Until the first design the numerator is zero and the filter outputs silence.

    @code
    IIRFilter<double, 1, TDFII, 0> lowPass (44100.0f);
    lowPass.analogDenominator() = { 1.0, 1.0 / (2.0 * pi * 1000.0) }; // 1 + s / w0
    lowPass.analogNumerator() = { 1.0, 0.0 };
    lowPass.updateCoefficients();
    @endcode
*/
template <typename T, int N, template <typename> class Section, int Variant = 0>
class IIRFilter : public BaseIIRFilter<T>
{
public:
    static_assert(N >= 1 && N <= maximumFilterOrder);

    static constexpr int order = N;
    using Coefficients = std::array<T, N + 1>;

    explicit IIRFilter(float initialSampleRate)
        : BaseIIRFilter<T>(initialSampleRate)
        , section(N)
    {
    }

    /** Redesigns when the rate differs (or either rate is NaN); the state is kept. */
    void setSampleRate(float newSampleRate) override
    {
        if (newSampleRate == this->sampleRate)
            return;

        this->sampleRate = newSampleRate;
        updateCoefficients();
    }

    /** Designs the digital arrays from the analog ones, then tells the listeners in list order. @realtime
        (listeners must be real-time safe too). */
    void updateCoefficients() noexcept
    {
        bilinearTransform<N>(this->sampleRate, A.data(), B.data(), a.data(), b.data());

        for (int i = 0; i < this->listeners.size(); ++i)
            if (auto* listener = this->listeners[i])
                listener->coefficientsChanged(*this, A.data(), B.data(), a.data(), b.data(), N);
    }

    void reset() noexcept override { section.reset(); }

    void copyStateFrom(const BaseIIRFilter<T>& other) noexcept override
    {
        section.copyStateFrom(static_cast<const IIRFilter&>(other).section);
    }

    /** Takes over the analog and digital arrays of a filter of the same type (a design the audio thread ramped,
        for instance); the listeners are not told. @realtime */
    void copyCoefficientsFrom(const IIRFilter& other) noexcept
    {
        A = other.A;
        B = other.B;
        a = other.a;
        b = other.b;
    }

    T processSample(T x) noexcept override { return section.template processSample<N>(x, a.data(), b.data()); }

    void processBlock(const T* in, T* out, int numSamples) noexcept override
    {
        if constexpr (requires { section.template processBlock<N>(in, out, numSamples, a.data(), b.data()); })
            section.template processBlock<N>(in, out, numSamples, a.data(), b.data());
        else
            for (int i = 0; i < numSamples; ++i)
                out[i] = section.template processSample<N>(in[i], a.data(), b.data());
    }

    /** A lane over the section and the current design (sections that have one): the filter one sample at a time
        for loops that interleave stages; nothing may redesign the filter until the lane's finish(). @realtime */
    [[nodiscard]] auto makeLane() noexcept
    {
        return typename Section<T>::template Lane<N>(section, a.data(), b.data());
    }

    void getImpulseResponse(T* out, int numSamples, float atSampleRate) const override
    {
        if (numSamples < 1)
            return;

        Section<T> scratch(N);
        Coefficients foreignA {}, foreignB {};
        const T* den = a.data();
        const T* num = b.data();

        if (!(atSampleRate == this->sampleRate))
        {
            bilinearTransform<N>(atSampleRate, A.data(), B.data(), foreignA.data(), foreignB.data());
            den = foreignA.data();
            num = foreignB.data();
        }

        for (int i = 0; i < numSamples; ++i)
            out[i] = scratch.template processSample<N>(i == 0 ? T(1) : T(0), den, num);
    }

    /** The analog arrays, written by the model; ascending powers of s. */
    [[nodiscard]] Coefficients& analogDenominator() noexcept { return A; }
    [[nodiscard]] Coefficients& analogNumerator() noexcept { return B; }
    [[nodiscard]] const Coefficients& analogDenominator() const noexcept { return A; }
    [[nodiscard]] const Coefficients& analogNumerator() const noexcept { return B; }

    /** The designed arrays; ascending powers of z^-1, digitalDenominator()[0] = 1. */
    [[nodiscard]] const Coefficients& digitalDenominator() const noexcept { return a; }
    [[nodiscard]] const Coefficients& digitalNumerator() const noexcept { return b; }

protected:
    Coefficients A {};
    Coefficients B {};
    Coefficients a {};
    Coefficients b {};
    Section<T> section;
};

} // namespace Ferrox
