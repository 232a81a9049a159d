#pragma once

#include "dsp/filters/ParametricIIRFilter.h"

namespace Ferrox
{

/** The power amp's feedback network: parameter 0 resonance (1 MOhm audio taper), parameter 1 presence
    (10 kOhm linear), both 0.5 at construction. R is the source resistance (0 in the product). */
class DefaultPowerFilter final : public ParametricIIRFilter<double, 4, 2, TDFII, 0>
{
public:
    DefaultPowerFilter(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

} // namespace Ferrox
