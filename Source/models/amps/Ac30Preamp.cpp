/*
 * Models a preamp as two triode stages with a fixed input network and a variable gain network. The
 * knob value reaches the gain network through a smoother, and the network recomputes its
 * fourth-order coefficients from the pot position. Rate changes, resets and state copies must
 * cover the same four sections that process() runs.
 */
#include "models/amps/Ac30Preamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

Ac30Filter2::Ac30Filter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 4, 1, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    // The base constructor cannot reach this override, and the coefficients need R, so the first
    // set is computed here.
    computeCoefficients();
}

void Ac30Filter2::computeCoefficients() noexcept
{
    // The pot splits into L and U, which add up to 500000: a taper value of 0.25 gives L = 125000
    // and U = 375000.
    const double t = audioTaper(parameters[0]);
    const double L = t * 500000.0;
    const double U = (1.0 - t) * 500000.0;

    A[0] = 314229.702320161;
    A[1] = 6056.71314381615 + 0.000172397560513915 * L + 0.000185395524368895 * U + 0.000147687960090476 * R;
    A[2] = 0.000556934489480754 + 3.759526497932e-06 * L + 3.57346075485153e-06 * U + 2.84665517759359e-06 * R +
           3.23012194606865e-14 * L * U + 1.16135121990166e-14 * L * R + 1.77225552108571e-14 * U * R;
    A[3] = 2.61759210055954e-13 * L + 3.28591348793645e-13 * U + 2.61759210055954e-13 * R +
           8.80192700310889e-16 * L * U + 4.29049520559049e-16 * L * R + 3.41598621311231e-16 * U * R +
           1.393621463882e-24 * L * U * R;
    A[4] = 3.14111052067145e-23 * L * U + 3.14111052067145e-23 * U * R + 5.14859424670859e-26 * L * U * R;
    B[0] = 0.0;
    // Every nonzero B term contains L, so at L = 0 the numerator vanishes and the network passes
    // no signal.
    B[1] = 0.000147687960090476 * L;
    B[2] = 2.84665517759359e-06 * L + 1.77225552108571e-14 * L * U;
    B[3] = 2.61759210055954e-13 * L + 3.41598621311231e-16 * L * U;
    B[4] = 3.14111052067145e-23 * L * U;
    // Comes after all of A and B are written, so the filter never takes over a mix of two pot
    // positions.
    updateCoefficients();
}

Ac30Preamp::Ac30Preamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , filter1(39000.0, sampleRate, CouplingNetworks::ac30Filter1)
    , gain(std::make_unique<Ac30Filter2>(TubeStages::ac30V1.outputResistance, sampleRate), 0.001f, 0.01f)
{
    // The gain network above takes its source resistance from the stage record, not from v1, so it
    // does not depend on this step having run.
    v1.initialise(TubeStages::ac30V1, sampleRate);
    v2.initialise(TubeStages::ac30V2, sampleRate);
}

void Ac30Preamp::process(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, filter1, v1, gain, v2);
}

void Ac30Preamp::setParameter(int index, float value) noexcept
{
    if (index == 0)
        gain.setTarget(0, value);
}

void Ac30Preamp::onSampleRateChanged(float newRate)
{
    PreampStages::setSampleRate(newRate, v1, v2, filter1, gain);
}

void Ac30Preamp::onReset()
{
    PreampStages::reset(v1, v2, filter1, gain);
}

void Ac30Preamp::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is unchecked: other must really be an Ac30Preamp. Keep both lists below in the same
    // order, because v1 and v2 share a type and a swap would still compile.
    const auto& source = static_cast<const Ac30Preamp&>(other);
    PreampStages::copyStates(std::tie(v1, v2, filter1, gain),
                             std::tie(source.v1, source.v2, source.filter1, source.gain));
}

} // namespace Ferrox
