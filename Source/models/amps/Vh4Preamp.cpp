/*
 * Runs a four-tube preamp in two parts: an equaliser and three tubes ahead of the tone stack, then
 * the fourth tube and a second equaliser. The gain pot sits between the first two tubes and is the
 * one control; its filter is recomputed from the knob position and the first tube's output
 * resistance. The rate, reset and copy hooks each pass over all nine processing members, whichever
 * part they run in.
 */
#include "models/amps/Vh4Preamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

Vh4Filter2::Vh4Filter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 3, 1, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    // Gives the filter valid coefficients from the start, using the parameter value the base
    // already holds.
    computeCoefficients();
}

void Vh4Filter2::computeCoefficients() noexcept
{
    // With the taper p / (12 - 11 p), a knob at 0.5 gives 0.5 / 6.5 = 0.077, so Ra is about 19.2
    // kOhm of the 250 kOhm.
    const double t = steepAudioTaper(parameters[0]);
    const double Ra = 250000.0 * t;
    const double Rs = R;

    A[0] = 764815373846.304 + 228507.729093561 * Ra;
    A[1] = 702844878.913622 + 1817.59049219119 * Ra + 1529.63074769261 * Rs + 0.000457015458187123 * Ra * Rs;
    A[2] = 163726.365497917 + 0.868526015589059 * Ra + 0.732652198249882 * Rs + 3.74832678254529e-07 * Ra * Rs;
    A[3] = 1.11886485568287 + 2.85864249059913e-05 * Ra + 5.08574911284264e-06 * Rs + 1.0682124874971e-10 * Ra * Rs;
    B[0] = 0.0;
    // All nonzero B terms are proportional to Ra, so a taper output of 0 mutes the path; A[0] and
    // the other A terms keep a constant part and stay above zero there.
    B[1] = 1508.15101658766 * Ra;
    B[2] = 0.715035058623592 * Ra;
    B[3] = 6.51493533937981e-08 * Ra;
    updateCoefficients();
}

Vh4Preamp::Vh4Preamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , inputEq(3, 1000.0f, 0.9f, 4.0f, 9.0f, sampleRate)
    , outputEq(3, 22000.0f, 0.07f, 4.5f, 0.0f, sampleRate)
    , filter1(5000.0, sampleRate, CouplingNetworks::vh4Filter1)
    , gain(std::make_unique<Vh4Filter2>(TubeStages::vh4V1.outputResistance, sampleRate), 0.001f, 0.01f)
    , filter3(TubeStages::vh4V2.outputResistance, sampleRate, CouplingNetworks::vh4Filter3)
{
    v1.initialise(TubeStages::vh4V1, sampleRate);
    v2.initialise(TubeStages::vh4V2, sampleRate);
    v3.initialise(TubeStages::vh4V3, sampleRate);
    v4.initialise(TubeStages::vh4V4, sampleRate);
}

void Vh4Preamp::process(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, inputEq, filter1, v1, gain, v2, filter3, v3);
}

void Vh4Preamp::processAfterTonestack(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, v4, outputEq);
}

void Vh4Preamp::setParameter(int index, float value) noexcept
{
    if (index == 0)
        gain.setTarget(0, value);
}

void Vh4Preamp::onSampleRateChanged(float newRate)
{
    PreampStages::setSampleRate(newRate, v1, v2, v3, v4, filter1, gain, filter3, inputEq, outputEq);
}

void Vh4Preamp::onReset()
{
    PreampStages::reset(v1, v2, v3, v4, filter1, gain, filter3, inputEq, outputEq);
}

void Vh4Preamp::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is unchecked, so the caller must pass another Vh4Preamp.
    const auto& source = static_cast<const Vh4Preamp&>(other);
    PreampStages::copyStates(std::tie(v1, v2, v3, v4, filter1, gain, filter3, inputEq, outputEq),
                             std::tie(source.v1, source.v2, source.v3, source.v4, source.filter1, source.gain,
                                      source.filter3, source.inputEq, source.outputEq));
}

} // namespace Ferrox
