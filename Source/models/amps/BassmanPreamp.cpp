/*
 * Models a preamp as a triode stage, a gain pot network and a static curve stage, behind a fixed
 * input network. Knob changes go to a smoother around the third-order pot network, whose
 * coefficients follow the pot position. The source resistance stays fixed after construction.
 */
#include "models/amps/BassmanPreamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

BassmanFilter2::BassmanFilter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 3, 1, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    // Runs once R is set, since the A terms depend on it; later calls only see a different knob
    // value.
    computeCoefficients();
}

void BassmanFilter2::computeCoefficients() noexcept
{
    const double t = audioTaper(parameters[0]);
    // L and U are the two parts of the pot and add up to 1000000: a taper value of 0.1 gives L =
    // 100000 and U = 900000.
    const double L = t * 1000000.0;
    const double U = (1.0 - t) * 1000000.0;

    // Unlike a fixed leading term, this one moves with the knob: at L = 100000 it is about
    // 6.706e11, against 6.297e11 at L = 0. It stays positive for any L from 0 up.
    A[0] = 629688993259.491 + 408888.951351761 * L;
    A[1] = 22289902.8519791 + 13935.2797734557 * L + 13916.1267510348 * U + 13853.1578517088 * R +
           0.00903644582487392 * L * U + 0.00899555692973875 * L * R;
    A[2] = 0.490377862743539 * L + 0.492606853028737 * U + 0.490377862743539 * R + 3.20021025577824e-06 * L * U +
           1.80668227843266e-06 * L * R + 1.38531578517088e-06 * U * R + 8.99555692973875e-13 * L * U * R;
    A[3] = 4.90377862743539e-11 * L * U + 4.90377862743539e-11 * U * R + 1.80668227843266e-16 * L * U * R;
    B[0] = 0.0;
    // L is a factor of B[1] to B[3], so the output falls to nothing at L = 0. At U = 0, B[3]
    // vanishes as well.
    B[1] = 11424.3573907238 * L;
    B[2] = 0.00257362949989785 * L + 1.14243573907238e-06 * L * U;
    B[3] = 2.57362949989785e-13 * L * U;
    updateCoefficients();
}

BassmanPreamp::BassmanPreamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , filter1(73000.0, sampleRate, CouplingNetworks::bassmanFilter1)
    , gain(std::make_unique<BassmanFilter2>(TubeStages::bassmanV1.outputResistance, sampleRate), 0.001f, 0.01f)
{
    v1.initialise(TubeStages::bassmanV1, sampleRate);
    v2.initialise(TubeStages::bassmanV2, sampleRate);
}

void BassmanPreamp::process(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, filter1, v1, gain, v2);
}

void BassmanPreamp::setParameter(int index, float value) noexcept
{
    // Sets a target on the smoother rather than writing to the filter, so the coefficients are not
    // recomputed here.
    if (index == 0)
        gain.setTarget(0, value);
}

void BassmanPreamp::onSampleRateChanged(float newRate)
{
    // The stages and both networks were all built for a sample rate, so a section left out here
    // would keep running at the old one.
    PreampStages::setSampleRate(newRate, v1, v2, filter1, gain);
}

void BassmanPreamp::onReset()
{
    PreampStages::reset(v1, v2, filter1, gain);
}

void BassmanPreamp::onCopyStateFrom(const AudioComponent& other)
{
    // Requires other to be a BassmanPreamp, as static_cast does not check it. A section added to
    // the class must join both lists, or a copy would keep its own old state there.
    const auto& source = static_cast<const BassmanPreamp&>(other);
    PreampStages::copyStates(std::tie(v1, v2, filter1, gain),
                             std::tie(source.v1, source.v2, source.filter1, source.gain));
}

} // namespace Ferrox
