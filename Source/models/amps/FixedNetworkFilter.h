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

protected:
    double R;
};

} // namespace Ferrox
