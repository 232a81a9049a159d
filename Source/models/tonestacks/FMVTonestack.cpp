#include "models/tonestacks/FMVTonestack.h"

#include "models/tonestacks/PotentiometerTaper.h"

#include <array>

namespace Ferrox
{

namespace
{

// The 22 nF entries are the product 22 x 1e-9 (one unit in the last place above the nearest double to 22e-9),
// and 44 nF is twice that. The 10 MOhm / 1 fF input branch and the 1 GOhm shunt make elements vanish in the
// variants that do not have them; they stay in the formula.
constexpr double nano22 = 22 * 1e-9;

// Index = variant; variant 5 is not an FMV stack and keeps the previous values.
constexpr std::array<FMVTonestack::Components, 8> variants { {
    { 0.0, 10e6, 1e-15, 56e3, 250e3, 1e6, 25e3, 1e9, 1e6, 250e-12, nano22, nano22 },
    { 0.0, 10e6, 1e-15, 33e3, 220e3, 1e6, 22e3, 1e9, 1e6, 470e-12, nano22, nano22 },
    { 0.0, 10e6, 1e-15, 100e3, 1e6, 1e6, 22e3, 1e9, 1e6, 50e-12, nano22, nano22 },
    { 0.0, 10e6, 1e-15, 33e3, 500e3, 1e6, 25e3, 270e3, 500e3, 270e-12, 2 * nano22, nano22 },
    { 43e3, 33e3, 10e-9, 47e3, 250e3, 1e6, 25e3, 1e9, 1e6, 470e-12, nano22, nano22 },
    {},
    { 0.0, 10e6, 1e-15, 33e3, 220e3, 1e6, 25e3, 1e9, 1e6, 510e-12, nano22, nano22 },
    { 0.0, 10e6, 1e-15, 39e3, 220e3, 1e6, 22e3, 1e9, 1e6, 560e-12, nano22, nano22 },
} };

constexpr float audioShape = 5.5f;

float fraction(float position, int type) noexcept
{
    return clampedPotentiometerTaper(limitPosition(position, 0.0f, 1.0f), type, audioShape, 0.005f, 0.995f);
}

} // namespace

FMVTonestack::FMVTonestack(float sampleRate)
    : ParametricIIRFilter<double, 4, 5, TDFII, 0>(sampleRate)
{
    setComponentValues(0);
}

void FMVTonestack::setComponentValues(int newVariant) noexcept
{
    if (newVariant >= 0 && newVariant < static_cast<int>(variants.size()) && newVariant != 5)
    {
        components = variants[static_cast<std::size_t>(newVariant)];
        const auto& c = components;
        tonestackNetworks::fmvWeights(c.sourceResistance, c.inputResistance, c.inputCapacitance, c.slopeResistance,
                                      c.trebleShuntResistance, c.trebleCapacitance, c.bassCapacitance,
                                      c.middleCapacitance, weights.data());
    }

    bassTaper = 1;
    middleTaper = 0;
    trebleTaper = newVariant == 3 ? 1 : 0;
    volumeTaper = 1;
    variant = newVariant;
    computeCoefficients();
}

void FMVTonestack::computeCoefficients() noexcept
{
    const float b = fraction(parameters[bassIndex], bassTaper);
    const float m = fraction(parameters[middleIndex], middleTaper);
    const float t = fraction(parameters[trebleIndex], trebleTaper);
    const float v = fraction(parameters[volumeIndex], volumeTaper);
    const auto& c = components;

    double upper = b * c.bassPot + (1.0f - m) * c.middlePot;
    double lower = m * c.middlePot;

    if (variant == 2)
    {
        const double shared = (1.0f - b) * c.bassPot + m * c.middlePot;
        upper = b * c.bassPot;
        lower = shared * 10e3 / (shared + 10e3);
    }

    tonestackNetworks::fmvCoefficients(weights.data(), (1.0f - t) * c.treblePot, t * c.treblePot, upper, lower,
                                       (1.0f - v) * c.volumePot, v * c.volumePot, A.data(), B.data());

    const double gain = levelGain(parameters[levelIndex]);

    for (auto& coefficient : B)
        coefficient *= gain;

    updateCoefficients();
}

} // namespace Ferrox
