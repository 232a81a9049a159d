/*
 * Models a preamp in two halves around an external tone stack. process runs two equalisers, a
 * fixed network, v1, the gain pot and v2; processAfterTonestack runs the mid pot, v3 and four more
 * equalisers. Gain and mid are networks whose coefficients are recomputed from the knob position.
 * Both halves live in one object, so the rate, reset and copy hooks have to cover the members of
 * both.
 */
#include "models/amps/SvtPreamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{
namespace
{
// Works in place, so it is applied to the output buffer and never to the caller's const input.
void scale(double* buffer, int numSamples, double factor) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        buffer[i] *= factor;
}
} // namespace

// R is stored first because computeCoefficients uses it as Rs.
SvtFilter2::SvtFilter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 5, 1, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    computeCoefficients();
}

void SvtFilter2::computeCoefficients() noexcept
{
    // The taper is linear, so 0.5 gives 500 kOhm for each leg. Its clamp keeps both between 5 kOhm
    // and 995 kOhm, and their sum stays at 1 MOhm.
    const double t = linearTaper(parameters[0]);
    const double Ra = 1000000.0 * t;
    const double Rb = 1000000.0 * (1.0 - t);
    const double Rs = R;

    // Ra and Rb have equal factors in this term, so only their fixed sum counts and the DC gain
    // B[0] / A[0] is proportional to Ra. If Rs were 0, it would be about Ra / (300000 + Ra + Rb),
    // or 0.385 with the knob at 0.5.
    A[0] = 7.77659540648412e+15 + 25921983824.2143 * Ra + 25921983824.2143 * Rb + 103687930112.461 * Rs +
           259219.812320161 * Ra * Rs + 259219.812320161 * Rb * Rs;
    A[1] = 3282405116998.89 + 30720876.7959584 * Ra + 34271136.5039569 * Rb + 63206886.1698591 * Rs +
           14.0877851920261 * Ra * Rb + 463.867433463914 * Ra * Rs + 511.204225625827 * Rb * Rs +
           0.000140877837832477 * Ra * Rb * Rs;
    A[2] = 317572829.760729 + 6708.76233713584 * Ra + 8207.31285995228 * Rb + 9741.83814042626 * Rs +
           0.016681040167116 * Ra * Rb + 0.144736177192581 * Ra * Rs + 0.173592498316731 * Rb * Rs +
           2.51900492782238e-07 * Ra * Rb * Rs;
    A[3] = 27.8181173756603 + 0.33165250703259 * Ra + 0.476646971247283 * Rb + 0.318138737500493 * Rs +
           3.6396852429988e-06 * Ra * Rb + 1.2504945000851e-05 * Ra * Rs + 1.69526405098983e-05 * Rb * Rs +
           7.85384085615201e-11 * Ra * Rb * Rs;
    A[4] = 2.78181173756603e-08 * Ra + 4.17271760634904e-08 * Rb + 2.78181173756603e-08 * Rs +
           1.79618204181967e-10 * Ra * Rb + 1.48501299923289e-11 * Ra * Rs + 1.60127548076904e-10 * Rb * Rs +
           6.77710746660976e-15 * Ra * Rb * Rs;
    A[5] = 1.39090586878302e-17 * Ra * Rb + 1.39090586878302e-17 * Rb * Rs + 7.42506499616447e-21 * Ra * Rb * Rs;
    B[0] = 25921983824.2143 * Ra;
    B[1] = 7053052.32204259 * Ra + 12.9609919121072 * Ra * Rb;
    B[2] = 2115.8521309086 * Ra + 0.0035265261610213 * Ra * Rb;
    B[3] = 0.317470557270377 * Ra + 1.0579260654543e-06 * Ra * Rb;
    B[4] = 2.78181173756603e-08 * Ra + 1.58735278635189e-10 * Ra * Rb;
    B[5] = 1.39090586878302e-17 * Ra * Rb;
    // Called after the last A and B term, since the running coefficients are derived from the
    // complete set.
    updateCoefficients();
}

SvtFilter3::SvtFilter3(float sampleRate)
    : ParametricIIRFilter<double, 4, 2, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

void SvtFilter3::computeCoefficients() noexcept
{
    const double t = linearTaper(parameters[0]);
    const double Ra = 50000.0 * t;
    // The fixed 470 Ohm belongs to this leg, so the legs add up to 50470 Ohm: a knob at 0.5 gives
    // Ra = 25000 and Rb = 25470.
    const double Rb = 50000.0 * (1.0 - t) + 470.0;

    // The size of these numbers has no meaning of its own: a factor common to all of A and B
    // cancels, so they can only be rescaled together. Neither A[0] nor B[0] contains a pot leg,
    // which fixes the DC gain at about 0.988 for any knob position.
    A[0] = 4.67310402423964e+31;
    A[1] = 1.57329511599169e+31 + 3.87867634011891e+25 * Ra + 3.17771073648296e+25 * Rb;
    A[2] =
        7.15721835941762e+28 + 5.97559923726755e+24 * Ra + 5.94426440440442e+24 * Rb + 4.76656610472444e+18 * Ra * Rb;
    A[3] =
        7.00792636434671e+23 + 1.11806359317905e+19 * Ra + 4.67965326508351e+21 * Rb + 7.34342972054907e+17 * Ra * Rb;
    A[4] = 2.91043877193579e+21 + 2.20302891616472e+17 * Ra + 2.20302891616472e+17 * Rb;
    B[0] = 4.61491255865548e+31;
    B[1] = 1.55714212188019e+31 + 3.83037742368404e+25 * Ra + 3.13814053988572e+25 * Rb;
    B[2] = 7.195435610513e+28 + 5.7795776505212e+24 * Ra + 5.74347550020671e+24 * Rb + 4.70721080982858e+18 * Ra * Rb;
    B[3] =
        3.71008056823086e+24 + 4.97967426204698e+21 * Ra + 4.38022442109462e+20 * Rb + 7.06183361245847e+17 * Ra * Rb;
    B[4] = 2.88044126839208e+21 + 2.11855008373754e+17 * Ra + 2.11855008373754e+17 * Rb;
    updateCoefficients();
}

// The gain network is built with the output resistance of v1, the stage that drives it, and its
// response depends on that value. The mid network takes no source resistance.
SvtPreamp::SvtPreamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , lowEq(3, 270.0f, 2.3f, 8.5f, 3.0f, sampleRate)
    , highCutEq(3, 4000.0f, 0.55f, -6.0f, 0.0f, sampleRate)
    , filter1(5000.0, sampleRate, CouplingNetworks::svtFilter1)
    , gain(std::make_unique<SvtFilter2>(TubeStages::svtV1.outputResistance, sampleRate), 0.001f, 0.01f)
    , mid(std::make_unique<SvtFilter3>(sampleRate), 0.001f, 0.01f)
    , outputEq1(3, 5800.0f, 0.08f, 12.8f, 0.0f, sampleRate)
    , outputEq2(3, 170.0f, 0.19f, -12.64f, 0.0f, sampleRate)
    , outputEq3(3, 400.0f, 4.2f, 6.8f, 0.0f, sampleRate)
    , outputEq4(3, 1775.0f, 0.8f, -9.0f, 0.0f, sampleRate)
{
    v1.initialise(TubeStages::svtV1, sampleRate);
    v2.initialise(TubeStages::svtV2, sampleRate);
    v3.initialise(TubeStages::svtV3, sampleRate);
}

void SvtPreamp::process(const double* in, double* out, int numSamples) noexcept
{
    // The chain stops before v2 because that stage needs its input rescaled.
    PreampStages::process(in, out, numSamples, lowEq, highCutEq, filter1, v1, gain);
    // v2 works at twice the level and its result is halved afterwards: a sample of 0.5 enters as
    // 1.0, and an output of 3.0 leaves as 1.5. A tube stage is not linear, so the two factors do
    // not cancel; they move the point where it starts to distort.
    scale(out, numSamples, 2.0);
    v2.process(out, out, numSamples);
    scale(out, numSamples, 0.5);
}

void SvtPreamp::processAfterTonestack(const double* in, double* out, int numSamples) noexcept
{
    mid.processBlock(in, out, numSamples);
    // Unlike the factor around v2, this one is not undone later, so it raises the drive into v3
    // and carries through to the output.
    scale(out, numSamples, 1.5);
    // Reads from out, not in: the mid network's result is there, and passing in again would
    // discard it and the scaling.
    PreampStages::process(out, out, numSamples, v3, outputEq1, outputEq2, outputEq3, outputEq4);
}

void SvtPreamp::setParameter(int index, float value) noexcept
{
    // Index 0 acts in process and index 1 in processAfterTonestack; others are ignored. Both knobs
    // are handed over as smoother targets, with the limiting left to linearTaper.
    if (index == 0)
        gain.setTarget(0, value);
    else if (index == 1)
        mid.setTarget(0, value);
}

void SvtPreamp::onSampleRateChanged(float newRate)
{
    // Stages from both sides of the tone stack are listed, since this one call has to bring the
    // whole preamp to the new rate.
    PreampStages::setSampleRate(newRate, v1, v2, v3, filter1, gain, mid, lowEq, highCutEq, outputEq1, outputEq2,
                                outputEq3, outputEq4);
}

void SvtPreamp::onReset()
{
    PreampStages::reset(v1, v2, v3, filter1, gain, mid, lowEq, highCutEq, outputEq1, outputEq2, outputEq3, outputEq4);
}

void SvtPreamp::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is unchecked, so other must be an SvtPreamp.
    const auto& source = static_cast<const SvtPreamp&>(other);
    // Both lists need the same order, as states are matched by position; two members of one type
    // swapped in just one list would compile and trade states.
    PreampStages::copyStates(
        std::tie(v1, v2, v3, filter1, gain, mid, lowEq, highCutEq, outputEq1, outputEq2, outputEq3, outputEq4),
        std::tie(source.v1, source.v2, source.v3, source.filter1, source.gain, source.mid, source.lowEq,
                 source.highCutEq, source.outputEq1, source.outputEq2, source.outputEq3, source.outputEq4));
}

} // namespace Ferrox
