/*
 * Turns the five knob positions into the coefficients of a fourth-order filter: the tapers give
 * pot fractions, the fractions give leg resistances, and the network formula fills A and B before
 * updateCoefficients() is called.
 */
#include "models/tonestacks/PVTonestack.h"

#include "models/tonestacks/PotentiometerTaper.h"
#include "models/tonestacks/TonestackNetworks.h"

namespace Ferrox
{

PVTonestack::PVTonestack(float sampleRate)
    : ParametricIIRFilter<double, 4, 5, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

void PVTonestack::computeCoefficients() noexcept
{
    const float b = audioTaper(parameters[bassIndex]);
    const float m = linearTaper(parameters[middleIndex]);
    const float t = linearTaper(parameters[trebleIndex]);
    const float v = audioTaper(parameters[volumeIndex]);

    // At knob 0.5 the audio taper gives 0.1538, so the lower leg is 153.8 kOhm and about 143.8
    // kOhm once shunted.
    const double volumeLower = 1e6 * static_cast<double>(v);
    const double volumeLowerShunted = volumeLower * 2.2e6 / (volumeLower + 2.2e6);

    tonestackNetworks::pvCoefficients(1e6 * static_cast<double>(b), 51000.0 * m, 51000.0 * (1.0f - m), 240000.0 * t,
                                      240000.0 * (1.0f - t), volumeLowerShunted, 1e6 * (1.0f - v), A.data(), B.data());

    const double gain = levelGain(parameters[levelIndex]);

    for (auto& coefficient : B)
        coefficient *= gain;

    updateCoefficients();
}

} // namespace Ferrox
