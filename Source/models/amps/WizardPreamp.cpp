/*
 * Runs a three-tube preamp in one of two voicings, chosen once in the constructor through a member
 * function pointer. Both chains share the input equaliser, the last two tubes and the network
 * between them; they differ in what drives the second tube, and each has its own gain filter. Both
 * gain filters follow the same knob, and the members a voicing leaves idle still take part in rate
 * changes, resets and copies.
 */
#include "models/amps/WizardPreamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

WizardFilter2::WizardFilter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 4, 1, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    // Has to follow the initialisation of R, which enters most of the A terms.
    computeCoefficients();
}

void WizardFilter2::computeCoefficients() noexcept
{
    const double t = audioTaper(parameters[0]);
    // The two parts sum to 1 MOhm: a taper output of 0.1 gives Ra = 100 kOhm and Rb = 900 kOhm.
    const double Ra = 1000000.0 * t;
    const double Rb = 1000000.0 * (1.0 - t);
    const double Rs = R;

    A[0] = 1171010.80942516;
    A[1] = 12367.1627331543 + 0.0257869167956041 * Ra + 0.0269332486167787 * Rb + 0.0257622378073535 * Rs;
    A[2] = 0.00247560987519424 + 5.95666786622758e-06 * Ra + 1.80631982668209e-05 * Rb + 5.69603553366656e-06 * Rs +
           2.63298545371171e-11 * Ra * Rb + 5.42937741512975e-13 * Ra * Rs + 2.57622378073536e-11 * Rb * Rs;
    A[3] = 1.13919920380545e-12 * Ra + 3.61480907899969e-12 * Rb + 1.13919920380545e-12 * Rs +
           6.07660281587961e-15 * Ra * Rb + 1.19934949652024e-16 * Ra * Rs + 5.69603553366656e-15 * Rb * Rs +
           5.42937741512976e-22 * Ra * Rb * Rs;
    // Rb is a factor of each term here and in B[4], so both fourth-order terms disappear together
    // when the taper output is 1.
    A[4] = 1.13919920380545e-21 * Ra * Rb + 1.13919920380545e-21 * Rb * Rs + 1.19934949652024e-25 * Ra * Rb * Rs;
    B[0] = 0.0;
    // As every nonzero B term contains Ra, the pot passes nothing when Ra is 0.
    B[1] = 0.0257622378073535 * Ra;
    B[2] = 5.69603553366656e-06 * Ra + 2.57622378073536e-11 * Ra * Rb;
    B[3] = 1.13919920380545e-12 * Ra + 5.69603553366656e-15 * Ra * Rb;
    B[4] = 1.13919920380545e-21 * Ra * Rb;
    updateCoefficients();
}

// Only variant 1 selects the low chain; 0, 2 or any other number gives the normal one. Both gain
// filters are built either way, differing only in source resistance: the first tube's for gain, a
// fixed 5 kOhm for lowGain, which has no tube ahead of it.
WizardPreamp::WizardPreamp(int variant, float sampleRate)
    : BrevantPreampModel(sampleRate)
    , inputEq(3, 1200.0f, 1.3f, 6.0f, 19.0f, sampleRate)
    , filter1(5000.0, sampleRate, CouplingNetworks::wizardFilter1)
    , gain(std::make_unique<WizardFilter2>(TubeStages::wizardV1.outputResistance, sampleRate), 0.001f, 0.01f)
    , lowGain(std::make_unique<WizardFilter2>(5000.0, sampleRate), 0.001f, 0.01f)
    , filter3(TubeStages::wizardV2.outputResistance, sampleRate, CouplingNetworks::wizardFilter3)
    , processChain(variant == 1 ? &WizardPreamp::processLow : &WizardPreamp::processNormal)
{
    v1.initialise(TubeStages::wizardV1, sampleRate);
    v2.initialise(TubeStages::wizardV2, sampleRate);
    v3.initialise(TubeStages::wizardV3, sampleRate);
}

void WizardPreamp::process(const double* in, double* out, int numSamples) noexcept
{
    (this->*processChain)(in, out, numSamples);
}

void WizardPreamp::processNormal(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, inputEq, filter1, v1, gain, v2, filter3, v3);
}

void WizardPreamp::processLow(const double* in, double* out, int numSamples) noexcept
{
    // filter1, v1 and gain are bypassed, so their state does not advance in this voicing.
    PreampStages::process(in, out, numSamples, inputEq, lowGain, v2, filter3, v3);
}

void WizardPreamp::setParameter(int index, float value) noexcept
{
    if (index != 0)
        return;

    // Both pots get the target, so this code need not know which voicing is active.
    gain.setTarget(0, value);
    lowGain.setTarget(0, value);
}

void WizardPreamp::onSampleRateChanged(float newRate)
{
    PreampStages::setSampleRate(newRate, v1, v2, v3, filter1, gain, lowGain, filter3, inputEq);
}

void WizardPreamp::onReset()
{
    PreampStages::reset(v1, v2, v3, filter1, gain, lowGain, filter3, inputEq);
}

void WizardPreamp::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const WizardPreamp&>(other);
    // processChain is left out, so the receiver keeps the voicing it was built with; the lists fit
    // either variant because both own the same members.
    PreampStages::copyStates(std::tie(v1, v2, v3, filter1, gain, lowGain, filter3, inputEq),
                             std::tie(source.v1, source.v2, source.v3, source.filter1, source.gain, source.lowGain,
                                      source.filter3, source.inputEq));
}

} // namespace Ferrox
