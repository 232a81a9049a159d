#include "models/tonestacks/AmpTonestacks.h"

#include "models/tonestacks/PotentiometerTaper.h"
#include "models/tonestacks/TonestackNetworks.h"

#include <array>

// Coefficient steps of the named stacks built on the three-knob core with a slope resistor; the polynomials
// come from the networks in tools/tonestack_networks.py.

namespace Ferrox
{

namespace
{

/** Legs of the core: treble upper and lower, bass leg (node b to m), middle leg (m to ground). */
struct CoreLegs
{
    double trebleUpper;
    double trebleLower;
    double bass;
    double middle;
};

/** The bass pot in series with the middle pot's upper leg, the middle's lower leg to ground. */
CoreLegs coreLegs(float b, float m, float t, double bassPot, double treblePot) noexcept
{
    constexpr double middlePot = 25e3;
    return { (1.0f - t) * treblePot, t * treblePot, b * bassPot + (1.0f - m) * middlePot, m * middlePot };
}

} // namespace

MarshallJTM45Tonestack::MarshallJTM45Tonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<3, 3>(sourceResistanceOhms, sampleRate)
{
    computeCoefficients();
}

void MarshallJTM45Tonestack::computeCoefficients() noexcept
{
    const auto legs =
        coreLegs(audioTaper(parameters[0]), linearTaper(parameters[1]), linearTaper(parameters[2]), 1e6, 250e3);
    tonestackNetworks::marshallJTM45Coefficients(sourceResistance, legs.trebleUpper, legs.trebleLower, legs.bass,
                                                 legs.middle, A.data(), B.data());
    updateCoefficients();
}

MarshallSL100Tonestack::MarshallSL100Tonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<3, 3>(sourceResistanceOhms, sampleRate)
{
    computeCoefficients();
}

void MarshallSL100Tonestack::computeCoefficients() noexcept
{
    const auto legs =
        coreLegs(audioTaper(parameters[0]), linearTaper(parameters[1]), linearTaper(parameters[2]), 1e6, 250e3);
    tonestackNetworks::marshallSL100Coefficients(sourceResistance, legs.trebleUpper, legs.trebleLower, legs.bass,
                                                 legs.middle, A.data(), B.data());
    updateCoefficients();
}

OrangeRockerverbCleanTonestack::OrangeRockerverbCleanTonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<3, 2>(sourceResistanceOhms, sampleRate)
{
    computeCoefficients();
}

void OrangeRockerverbCleanTonestack::computeCoefficients() noexcept
{
    // No middle knob: the bass pot's other leg, shunted by 6.8 kOhm, takes the middle leg's place.
    const float b = audioTaper(parameters[0]);
    const float t = linearTaper(parameters[1]);
    const double otherLeg = (1.0f - b) * 250e3;
    const double middle = otherLeg * 6800.0 / (otherLeg + 6800.0);
    tonestackNetworks::orangeRockerverbCleanCoefficients(sourceResistance, (1.0f - t) * 250e3, t * 250e3, b * 250e3,
                                                         middle, A.data(), B.data());
    updateCoefficients();
}

OrangeRockerverbDirtyTonestack::OrangeRockerverbDirtyTonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<3, 4>(sourceResistanceOhms, sampleRate)
{
    computeCoefficients();
}

void OrangeRockerverbDirtyTonestack::computeCoefficients() noexcept
{
    const auto legs =
        coreLegs(audioTaper(parameters[0]), linearTaper(parameters[1]), linearTaper(parameters[2]), 500e3, 250e3);
    const float v = audioTaper(parameters[3]);
    tonestackNetworks::orangeRockerverbDirtyCoefficients(sourceResistance, legs.trebleUpper, legs.trebleLower,
                                                         legs.bass, legs.middle, (1.0f - v) * 500e3, v * 500e3,
                                                         A.data(), B.data());
    updateCoefficients();
}

MesaDualRectifier2ChRedTonestack::MesaDualRectifier2ChRedTonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<4, 5>(sourceResistanceOhms, sampleRate)
{
    computeCoefficients();
}

void MesaDualRectifier2ChRedTonestack::computeCoefficients() noexcept
{
    const auto legs =
        coreLegs(kneeTaper(parameters[0], 0.1f), linearTaper(parameters[1]), linearTaper(parameters[2]), 1e6, 220e3);
    const double shunt = 22000.0 + kneeTaper(parameters[3], 0.1f) * 100e3;
    const float v = audioTaper(parameters[4]);
    tonestackNetworks::mesaDualRectifierRedCoefficients(sourceResistance, legs.trebleUpper, legs.trebleLower, legs.bass,
                                                        legs.middle, (1.0f - v) * 1e6, v * 1e6, shunt, A.data(),
                                                        B.data());
    updateCoefficients();
}

MesaDualRectifier2ChOrangeTonestack::MesaDualRectifier2ChOrangeTonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<5, 6>(sourceResistanceOhms, sampleRate)
{
    computeCoefficients();
}

void MesaDualRectifier2ChOrangeTonestack::computeCoefficients() noexcept
{
    const auto legs =
        coreLegs(kneeTaper(parameters[0], 0.1f), linearTaper(parameters[1]), linearTaper(parameters[2]), 1e6, 220e3);
    const float v = kneeTaper(parameters[3], 0.1f);

    // Parameter 5 bridges the volume pot's upper leg; otherwise parameter 4 picks the shunt resistor.
    const bool bypass = parameters[5] >= 0.5f;
    const double bridge = bypass ? 1.0 : 9.99e8;
    const double shunt = (!bypass && parameters[4] >= 0.5f) ? 122000.0 : 22000.0;

    // Both polynomials of the order-4 network are multiplied by (1 + 82000.1 ohm x 82 pF s): a pole and a zero
    // at the same place, which make this an order-5 filter.
    constexpr double tau = 6.7240082e-6;
    std::array<double, 5> den {}, num {};
    tonestackNetworks::mesaDualRectifierOrangeCoefficients(sourceResistance, legs.trebleUpper, legs.trebleLower,
                                                           legs.bass, legs.middle, (1.0f - v) * 1e6, v * 1e6, bridge,
                                                           shunt, den.data(), num.data());

    for (std::size_t k = 0; k <= 5; ++k)
    {
        A[k] = (k < 5 ? den[k] : 0.0) + (k > 0 ? tau * den[k - 1] : 0.0);
        B[k] = (k < 5 ? num[k] : 0.0) + (k > 0 ? tau * num[k - 1] : 0.0);
    }

    updateCoefficients();
}

SoldanoSLO100Tonestack::SoldanoSLO100Tonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<5, 6>(sourceResistanceOhms, sampleRate)
{
    computeCoefficients();
}

void SoldanoSLO100Tonestack::computeCoefficients() noexcept
{
    const float m = linearTaper(parameters[1]);
    const float t = linearTaper(parameters[2]);
    // Parameter 5 selects which of the two channel volumes (3 or 4) sets the one volume pot.
    const float v = kneeTaper(parameters[5] >= 0.5f ? parameters[4] : parameters[3], 0.1f);
    const double bass = 25000.0 * (1.0f - m) + 1e6 * kneeTaper(parameters[0], 0.1f);
    tonestackNetworks::soldanoSLO100Coefficients(sourceResistance, 250e3 * (1.0f - t), 250e3 * t, bass, 25000.0 * m,
                                                 1e6 * (1.0f - v), 1e6 * v, A.data(), B.data());
    updateCoefficients();
}

} // namespace Ferrox
