/*
 * Runs a tube preamp in two halves, before and after the tone stack, which sits between the two
 * process calls and is not part of this class. In both halves coupling filters and tube stages
 * alternate. The gain pot is itself a filter, driven through a smoother that takes its knob value.
 * Rate changes, resets and state copies go to the same eleven members, so a new stage or filter
 * must join those three lists as well as its signal path.
 */
#include "models/amps/CalvexPreamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

CalvexFilter2::CalvexFilter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 5, 3, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    computeCoefficients();
}

void CalvexFilter2::computeCoefficients() noexcept
{
    // R is folded into the constants below.
    const double t = audioTaper(parameters[0]);
    // lower and U are the two legs of the pot and add up to 1 MOhm; L is the lower leg in parallel
    // with 470 kOhm. At t = 0.5 both legs are 500000 and L is about 242268; at t = 1, L reaches
    // about 319728 and U is 0.
    const double lower = t * 1000000.0;
    const double L = lower * 470000.0 / (lower + 470000.0);
    const double U = (1.0 - t) * 1000000.0;

    A[0] = 90480000000 + 282750 * L + 282750 * U;
    A[1] = 11110479799.2 + 34768.512462 * L + 34763.01531 * U + 1.71786e-05 * L * U;
    A[2] = 149977948.786278 + 474.603883193792 * L + 473.835502454008 * U + 2.40378807507692e-06 * L * U;
    A[3] = 15548.8242134407 + 0.136658240388222 * L + 0.117512412633203 * U + 6.01879968837231e-08 * L * U;
    A[4] = 0.00122076376442308 + 1.99974097220192e-06 * L + 9.23016504807692e-09 * U + 1.50502036638462e-11 * L * U;
    A[5] = 0.0;
    // The nonzero numerator terms all scale with L, so at t = 0 the whole numerator is zero and
    // the pot passes no signal.
    B[0] = 0.0;
    B[1] = 0.0;
    B[2] = 6.431997 * L;
    B[3] = 0.09852807823188002 * L;
    B[4] = 7.74142875e-09 * L;
    B[5] = 0.0;
    updateCoefficients();
}

CalvexFilter5::CalvexFilter5(double /*sourceResistance*/, float sampleRate)
    : ParametricIIRFilter<double, 3, 3, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

void CalvexFilter5::computeCoefficients() noexcept
{
    // Both lists are in ascending powers of s, like the tables in CouplingNetworks; the leading
    // zero in B blocks DC.
    A = { 1.4271428571428579e+20, 3.280442047714289e+18, 1.6583682279642854e+16, 58958035714.285736 };
    B = { 0, 3.567857142857143e+17, 5524599428571428, 441964285.714286 };
    updateCoefficients();
}

// The gain network, filter3 and filter4 are given the output resistance of the stage that drives
// them: V1, V2 and V3.
CalvexPreamp::CalvexPreamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , filter1(5000.0, sampleRate, CouplingNetworks::calvexFilter1)
    , gain(std::make_unique<CalvexFilter2>(TubeStages::calvexV1.outputResistance, sampleRate), 0.001f, 0.01f)
    , filter3(TubeStages::calvexV2.outputResistance, sampleRate, CouplingNetworks::calvexFilter3)
    , filter4(TubeStages::calvexV3.outputResistance, sampleRate, CouplingNetworks::calvexFilter4)
    , filter5(TubeStages::calvexV4.outputResistance, sampleRate)
{
    v1.initialise(TubeStages::calvexV1, sampleRate);
    v2.initialise(TubeStages::calvexV2, sampleRate);
    v3.initialise(TubeStages::calvexV3, sampleRate);
    v4.initialise(TubeStages::calvexV4, sampleRate);
    v5.initialise(TubeStages::calvexV5, sampleRate);
    v6.initialise(TubeStages::calvexV6, sampleRate);
}

// v5 is left out because it is a StaticTriodeStage, so index 4 yields v6. The index is not checked
// and must be 0 to 4.
const TriodeStage& CalvexPreamp::getStage(int index) const noexcept
{
    const TriodeStage* stages[] { &v1, &v2, &v3, &v4, &v6 };
    return *stages[index];
}

void CalvexPreamp::process(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, filter1, v1, gain, v2, filter3, v3, filter4, v4);
}

void CalvexPreamp::processAfterTonestack(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, v5, filter5, v6);
}

void CalvexPreamp::setParameter(int index, float value) noexcept
{
    if (index == 0)
        gain.setTarget(0, value);
}

void CalvexPreamp::onSampleRateChanged(float newRate)
{
    PreampStages::setSampleRate(newRate, v1, v2, v3, v4, v5, v6, filter1, gain, filter3, filter4, filter5);
}

void CalvexPreamp::onReset()
{
    PreampStages::reset(v1, v2, v3, v4, v5, v6, filter1, gain, filter3, filter4, filter5);
}

void CalvexPreamp::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const CalvexPreamp&>(other);
    // Members pair up by position. Several share a type, so the compiler would not catch two
    // swapped names; keep both lists in the same order.
    PreampStages::copyStates(std::tie(v1, v2, v3, v4, v5, v6, filter1, gain, filter3, filter4, filter5),
                             std::tie(source.v1, source.v2, source.v3, source.v4, source.v5, source.v6, source.filter1,
                                      source.gain, source.filter3, source.filter4, source.filter5));
}

} // namespace Ferrox
