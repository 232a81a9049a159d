#include "models/amps/TriodeCurveStage.h"

#include "models/amps/TriodeStage.h"

namespace Ferrox
{

void TriodeCurveStage::initialise(const TriodeCurveStageParameters& stageParameters, double rate) noexcept
{
    parameters = &stageParameters;
    setSampleRate(rate);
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
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample(in[i]);
}

} // namespace Ferrox
