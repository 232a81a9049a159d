/*
 * Runs a tube stage as a curve lookup, a one-pole high-pass and a gain. Binding the constants
 * comes first, because reset and process both read them through the stored pointer.
 */
#include "models/amps/TriodeCurveStage.h"

#include "models/amps/TriodeStage.h"

namespace Ferrox
{

void TriodeCurveStage::initialise(const TriodeCurveStageParameters& stageParameters, double rate) noexcept
{
    parameters = &stageParameters;
    transferCurve = CubicCurveView(*stageParameters.transfer);
    setSampleRate(rate);
    // Last, since reset takes restValue from the record bound above.
    reset();
}

void TriodeCurveStage::setSampleRate(double rate) noexcept
{
    sampleRate = rate;
    samplePeriod = 1.0 / rate;
    couplingK = couplingCoefficient(rate, couplingOmega10Hz);
}

void TriodeCurveStage::reset() noexcept
{
    previousValue = parameters->restValue;
    couplingState = 0.0;
}

void TriodeCurveStage::process(const double* in, double* out, int numSamples) noexcept
{
    // The same recursion as processSample with the state in locals, which the output stores cannot alias.
    const CubicCurveView transfer = transferCurve;
    const double gain = parameters->outputGain;
    const double k = couplingK;
    double previous = previousValue;
    double state = couplingState;

    for (int i = 0; i < numSamples; ++i)
    {
        const double v = transfer(in[i]);
        // At 44.1 kHz k is about 0.9986, so a 1 V step in v gives 0.9986 V and then shrinks by k
        // each sample.
        state = k * (state + v - previous);
        previous = v;
        out[i] = state * gain;
    }

    previousValue = previous;
    couplingState = state;
}

} // namespace Ferrox
