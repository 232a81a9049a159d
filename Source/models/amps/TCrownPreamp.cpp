/*
 * Runs a four-stage triode preamp with one gain pot between the first and second stages. The pot
 * is a fifth-order filter: the knob value is tapered into two resistances, and polynomials in
 * those give the coefficients. The preamp owns its equalisers, coupling networks and stages, and
 * hands them as lists to shared helpers for processing, reset, rate changes and state copies. The
 * constructor binds the stages to their constant records, which has to happen before any of that.
 */
#include "models/amps/TCrownPreamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

TCrownFilter2::TCrownFilter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 5, 2, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    // The base is constructed before R has its value, so the first coefficients have to be
    // computed here.
    computeCoefficients();
}

void TCrownFilter2::computeCoefficients() noexcept
{
    const double t = audioTaper(parameters[0]);
    // The wiper splits the track, so Ra + Rb stays 1 MOhm: t = 0.25 gives 250 kOhm and 750 kOhm.
    const double Ra = 1000000.0 * t;
    const double Rb = 1000000.0 * (1.0 - t);
    const double Rs = R;

    // Ra and Rb carry equal weights in A[0], so the knob does not move it; only Rs does.
    A[0] = 3.87852064870218e+17 + 746667083144.096 * Ra + 746667083144.096 * Rb + 922963475465.576 * Rs +
           339394.127159161 * Ra * Rs + 339394.127159161 * Rb * Rs;
    A[1] = 337476350592806 + 1459967509.89568 * Ra + 1813243292.2198 * Rb + 1578789567.83086 * Rs +
           813.231050112542 * Ra * Rb + 730.185559359112 * Ra * Rs + 1570.86857586127 * Rb * Rs +
           0.000369650475643653 * Ra * Rb * Rs;
    A[2] = 25312386202.1127 + 777477.10093725 * Ra + 1061158.77964327 * Rb + 735188.059090039 * Rs +
           1.63268201105709 * Ra * Rb + 0.526113181799253 * Ra * Rs + 1.90773612499495 * Rb * Rs +
           8.08692150439266e-07 * Ra * Rb * Rs;
    A[3] = 271.56485313506 + 50.6258730004252 * Ra + 75.9376814049903 * Rb + 50.6254186414466 * Rs +
           0.000885067557048348 * Ra * Rb + 0.000130602216461238 * Ra * Rs + 0.000758199556804931 * Rb * Rs +
           5.75017934354731e-10 * Ra * Rb * Rs;
    A[4] = 5.4312970627012e-07 * Ra + 8.1469455940518e-07 * Rb + 5.4312970627012e-07 * Rs +
           5.06270285955203e-08 * Ra * Rb + 1.40247223322805e-12 * Ra * Rs + 5.06256655185847e-08 * Rb * Rs +
           1.30602741731733e-13 * Ra * Rb * Rs;
    A[5] = 5.4312970627012e-16 * Ra * Rb + 5.4312970627012e-16 * Rb * Rs + 1.40247223322805e-21 * Ra * Rb * Rs;
    // Every nonzero B term has Ra as a factor, so t = 0 empties the numerator while A[0] stays
    // positive.
    B[0] = 746667083144.096 * Ra;
    B[1] = 1394106162.20877 * Ra + 746.667083144096 * Ra * Rb;
    B[2] = 642506.611777462 * Ra + 1.39410616220877 * Ra * Rb;
    B[3] = 0.0577797547568265 * Ra + 0.000642506611777462 * Ra * Rb;
    B[4] = 5.77797547568265e-11 * Ra * Rb;
    B[5] = 0.0;
    updateCoefficients();
}

// The gain filter's resistance repeats tCrownV1's outputResistance as a literal, while filter3 and
// filter4 read theirs from the records; a new V1 value has to be entered in both places.
TCrownPreamp::TCrownPreamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , presenceEq(3, 1000.0f, 0.9f, 4.0f, 9.0f, sampleRate)
    , lowEq(3, 120.0f, 1.0f, -1.5f, 0.0f, sampleRate)
    , filter1(5000.0, sampleRate, CouplingNetworks::tCrownFilter1)
    , gain(std::make_unique<TCrownFilter2>(48672.5663716814, sampleRate), 0.001f, 0.01f)
    , filter3(TubeStages::tCrownV2.outputResistance, sampleRate, CouplingNetworks::tCrownFilter3)
    , filter4(TubeStages::tCrownV3.outputResistance, sampleRate, CouplingNetworks::tCrownFilter4)
{
    v1.initialise(TubeStages::tCrownV1, sampleRate);
    v2.initialise(TubeStages::tCrownV2, sampleRate);
    v3.initialise(TubeStages::tCrownV3, sampleRate);
    v4.initialise(TubeStages::tCrownV4, sampleRate);
}

void TCrownPreamp::process(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, presenceEq, lowEq, filter1, v1, gain, v2, filter3, v3, filter4, v4);
}

void TCrownPreamp::setParameter(int index, float value) noexcept
{
    if (index == 0)
        gain.setTarget(0, value);
}

void TCrownPreamp::onSampleRateChanged(float newRate)
{
    // A stage missing from this list would keep the couplingK and samplePeriod of the old rate.
    PreampStages::setSampleRate(newRate, v1, v2, v3, v4, filter1, gain, filter3, filter4, presenceEq, lowEq);
}

void TCrownPreamp::onReset()
{
    PreampStages::reset(v1, v2, v3, v4, filter1, gain, filter3, filter4, presenceEq, lowEq);
}

void TCrownPreamp::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is unchecked, so other must really be a TCrownPreamp.
    const auto& source = static_cast<const TCrownPreamp&>(other);
    // Both lists must name the members in the same order; v1, v2 and v4 share a type, so swapping
    // them in one list would still compile.
    PreampStages::copyStates(std::tie(v1, v2, v3, v4, filter1, gain, filter3, filter4, presenceEq, lowEq),
                             std::tie(source.v1, source.v2, source.v3, source.v4, source.filter1, source.gain,
                                      source.filter3, source.filter4, source.presenceEq, source.lowEq));
}

} // namespace Ferrox
