#pragma once

#include "dsp/filters/IIRFilter.h"

#include <array>

namespace Ferrox
{

/** The analog transfer function of a fixed network of order N: denominator and numerator in ascending powers of
    s. */
template <int N>
struct NetworkCoefficients
{
    std::array<double, N + 1> denominator;
    std::array<double, N + 1> numerator;
};

/** A coupling network with fixed component values: the analog transfer function of order N (ascending
    powers of s) written once at construction and designed by the bilinear transform at the current rate.
    R is the source resistance the coefficients were computed for; it is kept for reference only. */
template <int N>
class FixedNetworkFilter : public IIRFilter<double, N, TDFII, 0>
{
public:
    using Coefficients = std::array<double, N + 1>;

    FixedNetworkFilter(double sourceResistance, float sampleRate, const Coefficients& denominator,
                       const Coefficients& numerator)
        : IIRFilter<double, N, TDFII, 0>(sampleRate)
        , R(sourceResistance)
    {
        this->A = denominator;
        this->B = numerator;
        this->updateCoefficients();
    }

    /** The network of a table row (CouplingNetworks). */
    FixedNetworkFilter(double sourceResistance, float sampleRate, const NetworkCoefficients<N>& network)
        : FixedNetworkFilter(sourceResistance, sampleRate, network.denominator, network.numerator)
    {
    }

    [[nodiscard]] double getSourceResistance() const noexcept { return R; }

    /** The transposed direct form II recursion of the base class, with the state in an array of its own so
        that a block keeps state and coefficients in registers (the output stores cannot alias them). @realtime */
    double processSample(double x) noexcept override { return step(x, this->a, this->b, state); }

    void processBlock(const double* in, double* out, int numSamples) noexcept override
    {
        const Coefficients a = this->a;
        const Coefficients b = this->b;
        std::array<double, N> s = state;

        for (int i = 0; i < numSamples; ++i)
            out[i] = step(in[i], a, b, s);

        state = s;
    }

    /** The recursion one sample at a time with state and coefficients in locals, for loops that interleave
        stages: step gives what processBlock gives for that sample, finish stores the state back. @realtime */
    class Lane
    {
    public:
        explicit Lane(FixedNetworkFilter& filterToRun) noexcept
            : filter(filterToRun)
            , a(filterToRun.a)
            , b(filterToRun.b)
            , s(filterToRun.state)
        {
        }

        [[nodiscard]] double step(double x) noexcept { return FixedNetworkFilter::step(x, a, b, s); }
        void finish() noexcept { filter.state = s; }

    private:
        FixedNetworkFilter& filter;
        const Coefficients a;
        const Coefficients b;
        std::array<double, N> s;
    };

    void reset() noexcept override
    {
        state.fill(0.0);
        IIRFilter<double, N, TDFII, 0>::reset();
    }

    void copyStateFrom(const BaseIIRFilter<double>& other) noexcept override
    {
        state = static_cast<const FixedNetworkFilter&>(other).state;
    }

protected:
    double R;

private:
    static double step(double x, const Coefficients& a, const Coefficients& b, std::array<double, N>& s) noexcept
    {
        const double y = b[0] * x + s[0];

        for (int i = 1; i < N; ++i)
            s[static_cast<std::size_t>(i - 1)] = b[static_cast<std::size_t>(i)] * x + s[static_cast<std::size_t>(i)] -
                                                 a[static_cast<std::size_t>(i)] * y;

        s[N - 1] = b[N] * x - a[N] * y;
        return y;
    }

    std::array<double, N> state {};
};

} // namespace Ferrox
