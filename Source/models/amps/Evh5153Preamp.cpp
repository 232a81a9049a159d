/*
 * Runs five tube stages, with a coupling filter ahead of each, as one chain before the tone stack.
 * The second filter is the gain pot, whose knob goes through a smoother. process has two routes
 * over the same ten elements: a general one, and a faster interleaved one used while the gain is
 * at rest and the triodes fit the chosen lane type. Both routes must keep the same elements in the
 * same order.
 */
#include "models/amps/Evh5153Preamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TriodeStageStep.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

Evh5153Filter2::Evh5153Filter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 5, 1, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    // computeCoefficients reads R, which the initialiser list has already set.
    computeCoefficients();
}

void Evh5153Filter2::computeCoefficients() noexcept
{
    const double t = twoSegmentTaper(parameters[0]);
    const double lower = t * 1000000.0;
    // The lower leg in parallel with 1 MOhm. At t = 0.5, lower and U are 500000 and L is about
    // 333333; at t = 1, L is 500000 and U is 0.
    const double L = lower * 1000000.0 / (lower + 1000000.0);
    const double U = (1.0 - t) * 1000000.0;

    A[0] = 338568299034 + 338568.299034 * L + 338568.299034 * U;
    A[1] = 309882042.575935 + 492.276064264294 * L + 807.577442155916 * U + 440.1387887442 * R +
           0.000361835220176378 * L * U + 0.0004401387887442 * L * R + 0.0004401387887442 * U * R;
    A[2] = 36158.9063506351 + 0.224205415321455 * L + 0.49168550893726 * U + 0.386986355666809 * R +
           5.45613466161341e-07 * L * U + 5.49308846605064e-07 * L * R + 9.59200637864172e-07 * U * R +
           4.70385786229292e-13 * L * U * R;
    A[3] = 1.11455817004532 + 2.04282939911012e-05 * L + 5.4268150505479e-05 * U + 3.33852473089943e-05 * R +
           2.46453381168973e-10 * L * U + 2.0084848134124e-10 * L * R + 5.33802246934179e-10 * U * R +
           6.12417862616575e-16 * L * U * R;
    A[4] = 5.23842339921298e-10 * L + 1.63840050996661e-09 * U + 5.23842339921298e-10 * R +
           2.15182474141422e-14 * L * U + 9.3173595853343e-15 * L * R + 4.16126534712877e-14 * U * R +
           2.17967161573707e-19 * L * U * R;
    // At t = 1, U is 0 and this term vanishes together with B[5], so the filter drops to fourth
    // order.
    A[5] = 5.23842339921298e-19 * L * U + 5.23842339921298e-19 * U * R + 9.31735958533431e-24 * L * U * R;
    // The nonzero numerator terms all contain L, so at t = 0 nothing passes.
    B[0] = 0.0;
    B[1] = 159.12710054598 * L;
    B[2] = 0.140395542600969 * L + 1.5912710054598e-07 * L * U;
    B[3] = 7.42880629939326e-06 * L + 1.40395542600969e-10 * L * U;
    B[4] = 6.64696861630841e-13 * L + 7.42880629939326e-15 * L * U;
    B[5] = 6.64696861630841e-22 * L * U;
    updateCoefficients();
}

// Filters 3 to 5 are given the output resistance of the stage that drives them, V2 to V4.
Evh5153Preamp::Evh5153Preamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , filter1(5000.0, sampleRate, CouplingNetworks::evh5153Filter1)
    , gain(std::make_unique<Evh5153Filter2>(48672.5663716814, sampleRate), 0.001f, 0.01f)
    , filter3(TubeStages::evh5153V2.outputResistance, sampleRate, CouplingNetworks::evh5153Filter3)
    , filter4(TubeStages::evh5153V3.outputResistance, sampleRate, CouplingNetworks::evh5153Filter4)
    , filter5(TubeStages::evh5153V4.outputResistance, sampleRate, CouplingNetworks::evh5153Filter5)
{
    v1.initialise(TubeStages::evh5153V1, sampleRate);
    v2.initialise(TubeStages::evh5153V2, sampleRate);
    v3.initialise(TubeStages::evh5153V3, sampleRate);
    v4.initialise(TubeStages::evh5153V4, sampleRate);
    v5.initialise(TubeStages::evh5153V5, sampleRate);
}

void Evh5153Preamp::process(const double* in, double* out, int numSamples) noexcept
{
    using Triode = TriodeStageLane<TriodeStageParameters::GridLaw::piecewiseQuadratic, false>;

    // While the gain knob glides, its filter is redesigned sample by sample: then one stage after the other.
    // Otherwise the stages run interleaved in two groups of five, which keeps most of their state in registers.
    if (gain.isActive() || !Triode::runs(v1) || !Triode::runs(v2) || !Triode::runs(v4))
    {
        // The general route steps the gain through its smoother, so this is where a glide
        // advances.
        PreampStages::process(in, out, numSamples, filter1, v1, gain, v2, filter3, v3, filter4, v4, filter5, v5);
        return;
    }

    // The triode lane type fixes one grid law at compile time, hence the runs checks on v1, v2 and
    // v4; v3 and v5 use the curve lane, which is not tested. Lanes are built anew for each block
    // from the members they refer to.
    FixedNetworkFilter<4>::Lane f1(filter1);
    Triode t1(v1);
    // Takes the filter out from under the smoother, which is valid only because isActive was false
    // above.
    auto f2 = gain.getFilter().makeLane();
    Triode t2(v2);
    FixedNetworkFilter<3>::Lane f3(filter3);
    TriodeCurveStageLane t3(v3);
    FixedNetworkFilter<4>::Lane f4(filter4);
    Triode t4(v4);
    FixedNetworkFilter<2>::Lane f5(filter5);
    TriodeCurveStageLane t5(v5);
    PreampStages::processInterleaved(in, out, numSamples, f1, t1, f2, t2, f3);
    // Reads out as its input, because the first group has left its result there; the two calls
    // cannot change places.
    PreampStages::processInterleaved(out, out, numSamples, t3, f4, t4, f5, t5);
}

void Evh5153Preamp::setParameter(int index, float value) noexcept
{
    // The gain pot is the sole control here; other indices are ignored.
    if (index == 0)
        gain.setTarget(0, value);
}

void Evh5153Preamp::onSampleRateChanged(float newRate)
{
    // Covers the stages and filters of both routes, since the lanes are made from these same
    // members.
    PreampStages::setSampleRate(newRate, v1, v2, v3, v4, v5, filter1, gain, filter3, filter4, filter5);
}

void Evh5153Preamp::onReset()
{
    PreampStages::reset(v1, v2, v3, v4, v5, filter1, gain, filter3, filter4, filter5);
}

void Evh5153Preamp::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is unchecked, so other must really be an Evh5153Preamp.
    const auto& source = static_cast<const Evh5153Preamp&>(other);
    // Pairs members by position; v1, v2 and v4 share a type, as do v3 and v5, so a swapped name
    // would go unnoticed.
    PreampStages::copyStates(std::tie(v1, v2, v3, v4, v5, filter1, gain, filter3, filter4, filter5),
                             std::tie(source.v1, source.v2, source.v3, source.v4, source.v5, source.filter1,
                                      source.gain, source.filter3, source.filter4, source.filter5));
}

} // namespace Ferrox
