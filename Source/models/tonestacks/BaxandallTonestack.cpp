/*
 * Turns five knob positions into an order-4 filter: tapered pot fractions become leg resistances,
 * the network polynomials go into A and B, and the level scales B before updateCoefficients()
 * runs.
 */
#include "models/tonestacks/BaxandallTonestack.h"

#include "models/tonestacks/PotentiometerTaper.h"
#include "models/tonestacks/TonestackNetworks.h"

namespace Ferrox
{

BaxandallTonestack::BaxandallTonestack(float sampleRate)
    : ParametricIIRFilter<double, 4, 5, TDFII, 0>(sampleRate)
{
    setComponentValues(0);
}

void BaxandallTonestack::setComponentValues(int newVariant) noexcept
{
    variant = newVariant;
    computeCoefficients();
}

void BaxandallTonestack::computeCoefficients() noexcept
{
    // At 0.5 the audio law gives 0.5 / (5.5 - 2.25) = 0.154, splitting the bass pot into about 846
    // kOhm and 154 kOhm.
    const float b = audioTaper(parameters[bassIndex]);
    const float m = linearTaper(parameters[middleIndex]);
    const float t = audioTaper(parameters[trebleIndex]);
    const float v = audioTaper(parameters[volumeIndex]);
    constexpr double bassPot = 1e6;
    constexpr double middlePot = 25e3;
    constexpr double treblePot = 1e6;
    constexpr double volumePot = 1e6;

    tonestackNetworks::baxandallCoefficients((1.0f - b) * bassPot, b * bassPot, m * middlePot, (1.0f - t) * treblePot,
                                             t * treblePot, (1.0f - v) * volumePot, v * volumePot, A.data(), B.data());

    const double gain = levelGain(parameters[levelIndex]);

    // Scaling the numerator alone shifts every frequency by the same factor and leaves the poles
    // unchanged.
    for (auto& coefficient : B)
        coefficient *= gain;

    updateCoefficients();
}

} // namespace Ferrox
