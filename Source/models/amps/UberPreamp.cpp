/*
 * Runs a preamp as one serial chain in double precision, split around the tone stack: four tubes
 * and their networks come before it, the fifth tube after it. Each network behind a tube is
 * computed for that tube's output resistance, so a stage record and the filter that follows it
 * belong together. The knob acts only through the gain filter, whose coefficients are polynomials
 * in the pot's resistances. Rate changes, resets and state copies have to cover the same nine
 * members.
 */
#include "models/amps/UberPreamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

UberFilter2::UberFilter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 5, 1, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    // R must be set by now because the polynomials read it; the base constructor could not make
    // this call, as the override is not yet reachable there.
    computeCoefficients();
}

void UberFilter2::computeCoefficients() noexcept
{
    const double t = audioTaper(parameters[0]);
    // The wiper splits the track into Ra and Rb, which sum to 500 kOhm: a taper output of 0.1
    // gives 50 kOhm and 450 kOhm.
    const double Ra = 500000.0 * t;
    const double Rb = 500000.0 * (1.0 - t);
    const double Rs = R;

    A[0] = 51439733333.3333 + 378233.333333333 * Ra;
    A[1] = 20930797.96864 + 378.430927614247 * Ra + 280.482444200913 * Rb + 110.731324200913 * Rs +
           0.00206237091324201 * Ra * Rb + 0.000814200913242009 * Ra * Rs;
    A[2] = 95.187209472 + 0.0924916716962683 * Ra + 0.114128145557772 * Rb + 0.0450565122612603 * Rs +
           1.08889730252036e-06 * Ra * Rb + 5.76261377210698e-07 * Ra * Rs + 3.65413369863014e-07 * Rb * Rs +
           2.68686301369863e-12 * Ra * Rb * Rs;
    A[3] = 4.14315834261492e-07 * Ra + 5.19021764680692e-07 * Rb + 2.04903973423092e-07 * Rs +
           1.07779711201075e-10 * Ra * Rb + 1.02110910721152e-10 * Ra * Rs + 1.48686490462159e-10 * Rb * Rs +
           1.36572293566288e-15 * Ra * Rb * Rs;
    A[4] = 4.55747417687641e-16 * Ra * Rb + 4.50788741530802e-16 * Ra * Rs + 6.76183112296204e-16 * Rb * Rs +
           1.18892486035303e-19 * Ra * Rb * Rs;
    // This term vanishes when either part of the pot is 0, so the filter drops to fourth order at
    // both ends of the track.
    A[5] = 4.95867615683883e-25 * Ra * Rb * Rs;
    B[0] = 0.0;
    // Ra is a factor of every nonzero B term, so the gain is zero when Ra is 0.
    B[1] = 55.3656621004566 * Ra;
    B[2] = 0.0224361447113894 * Ra + 6.09022283105023e-08 * Ra * Rb;
    B[3] = 1.81627866927593e-09 * Ra + 2.46797591825284e-11 * Ra * Rb;
    B[4] = 1.99790653620352e-18 * Ra * Rb;
    B[5] = 0.0;
    updateCoefficients();
}

UberPreamp::UberPreamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , filter1(5000.0, sampleRate, CouplingNetworks::uberFilter1)
    , gain(std::make_unique<UberFilter2>(TubeStages::uberV1.outputResistance, sampleRate), 0.001f, 0.01f)
    , filter3(TubeStages::uberV2.outputResistance, sampleRate, CouplingNetworks::uberFilter3)
    , filter4(TubeStages::uberV3.outputResistance, sampleRate, CouplingNetworks::uberFilter4)
{
    v1.initialise(TubeStages::uberV1, sampleRate);
    v2.initialise(TubeStages::uberV2, sampleRate);
    v3.initialise(TubeStages::uberV3, sampleRate);
    v4.initialise(TubeStages::uberV4, sampleRate);
    v5.initialise(TubeStages::uberV5, sampleRate);
}

void UberPreamp::process(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, filter1, v1, gain, v2, filter3, v3, filter4, v4);
}

void UberPreamp::processAfterTonestack(const double* in, double* out, int numSamples) noexcept
{
    v5.process(in, out, numSamples);
}

void UberPreamp::setParameter(int index, float value) noexcept
{
    // The value is the knob position, not a resistance: the taper is applied later, in
    // computeCoefficients. Other indices are ignored.
    if (index == 0)
        gain.setTarget(0, value);
}

void UberPreamp::onSampleRateChanged(float newRate)
{
    PreampStages::setSampleRate(newRate, v1, v2, v3, v4, v5, filter1, gain, filter3, filter4);
}

void UberPreamp::onReset()
{
    PreampStages::reset(v1, v2, v3, v4, v5, filter1, gain, filter3, filter4);
}

void UberPreamp::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const UberPreamp&>(other);
    // Both lists must keep the same order; swapping two triodes in one of them would still
    // compile, as they share a type.
    PreampStages::copyStates(std::tie(v1, v2, v3, v4, v5, filter1, gain, filter3, filter4),
                             std::tie(source.v1, source.v2, source.v3, source.v4, source.v5, source.filter1,
                                      source.gain, source.filter3, source.filter4));
}

} // namespace Ferrox
