/*
 * Simulates a triode stage whose cathode voltage moves with the signal. The grid law and plate
 * form are picked once per call as one of four template loops, and a lane carries the state
 * through the block and writes it back at the end. Block and single-sample processing share those
 * loops, so they can be mixed freely on one stage.
 */
#include "models/amps/TriodeStage.h"

#include "models/amps/TriodeStageStep.h"

namespace Ferrox
{

void TriodeStage::initialise(const TriodeStageParameters& stageParameters, double rate) noexcept
{
    parameters = &stageParameters;
    plateCurrentCurve = CubicCurveView(*stageParameters.plateCurrent);
    // A load-line stage gets an empty view, which its loop never evaluates.
    plateVoltageCurve =
        stageParameters.plateVoltage != nullptr ? CubicCurveView(*stageParameters.plateVoltage) : CubicCurveView();
    setSampleRate(rate);
    reset();
}

void TriodeStage::setSampleRate(double rate) noexcept
{
    sampleRate = rate;
    samplePeriod = 1.0 / rate;
    // Reads the bound record, so initialise must have run before any rate change.
    couplingK = couplingCoefficient(rate, parameters->couplingOmega);
}

void TriodeStage::reset() noexcept
{
    const auto& p = *parameters;
    // Starting at the resting voltage keeps the first difference near 0; from 0 V, tCrownV2 would
    // push 269 V into the coupling filter.
    previousPlateVoltage = p.plateVoltage0;
    couplingState = 0.0;
    outputResistance = p.outputResistance;
    plateCurrent = p.plateCurrent0;
    gridCurrent = p.gridCurrent0;
    gridVoltage = p.gridVoltage0;
    cathodeVoltage = p.cathodeVoltage0;
}

namespace
{
using GridLaw = TriodeStageParameters::GridLaw;
using triodeStep::solveGridFor;

template <GridLaw law, bool plateCurve>
void runStage(TriodeStage& stage, const double* in, double* out, int numSamples) noexcept
{
    TriodeStageLane<law, plateCurve> lane(stage);
    for (int i = 0; i < numSamples; ++i)
        out[i] = lane.step(in[i]);
    lane.finish();
}

using StageLoop = void (*)(TriodeStage&, const double*, double*, int) noexcept;

// Tests the same two conditions as TriodeStageLane::runs, so the lane always matches the record.
StageLoop loopFor(const TriodeStageParameters& p) noexcept
{
    if (p.gridLaw == GridLaw::squareRoot)
        return p.plateVoltage != nullptr ? runStage<GridLaw::squareRoot, true> : runStage<GridLaw::squareRoot, false>;
    return p.plateVoltage != nullptr ? runStage<GridLaw::piecewiseQuadratic, true>
                                     : runStage<GridLaw::piecewiseQuadratic, false>;
}
} // namespace

void TriodeStage::solveGrid(double x, double vk, double& vg, double& ig) const noexcept
{
    if (parameters->gridLaw == GridLaw::squareRoot)
        solveGridFor<GridLaw::squareRoot>(*parameters, x, vk, vg, ig);
    else
        solveGridFor<GridLaw::piecewiseQuadratic>(*parameters, x, vk, vg, ig);
}

double TriodeStage::processSample(double x) noexcept
{
    double y = 0.0;
    const StageLoop run = loopFor(*parameters);
    run(*this, &x, &y, 1);
    return y;
}

void TriodeStage::process(const double* in, double* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const StageLoop run = loopFor(*parameters);
    run(*this, in, out, numSamples);
}

} // namespace Ferrox
