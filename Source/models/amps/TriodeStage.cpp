#include "models/amps/TriodeStage.h"

#include <cmath>

namespace Ferrox
{

void TriodeStage::initialise(const TriodeStageParameters& stageParameters, double rate) noexcept
{
    parameters = &stageParameters;
    plateCurrentCurve = CubicCurveView(*stageParameters.plateCurrent);
    plateVoltageCurve =
        stageParameters.plateVoltage != nullptr ? CubicCurveView(*stageParameters.plateVoltage) : CubicCurveView();
    setSampleRate(rate);
    reset();
}

void TriodeStage::setSampleRate(double rate) noexcept
{
    sampleRate = rate;
    samplePeriod = 1.0 / rate;
    couplingK = couplingCoefficient(rate, parameters->couplingOmega);
}

void TriodeStage::reset() noexcept
{
    const auto& p = *parameters;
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

/** The state that one sample carries to the next, held in registers over a block. */
struct StageState
{
    double cathodeVoltage;
    double previousPlateVoltage;
    double couplingState;
    double gridVoltage;
    double gridCurrent;
    double plateCurrent;
};

template <GridLaw law>
inline void solveGridFor(const TriodeStageParameters& p, double x, double vk, double& vg, double& ig) noexcept
{
    if constexpr (law == GridLaw::squareRoot)
    {
        if (x >= vk)
        {
            vg = p.rootE * (2000.0 * std::sqrt(p.rootA * (x - vk) + p.rootB) + p.rootC * vk - p.rootD);
            ig = (x - vg) * p.invRg;
        }
        else
        {
            ig = 0.0;
            vg = x;
        }
    }
    else
    {
        const double u = x - vk;

        if (u <= 0.0)
        {
            ig = 0.0;
            vg = x;
            return;
        }

        ig = u >= 5.0 ? TriodeStage::k1 * (u - 5.0) + TriodeStage::i5 : TriodeStage::k2 * u * u;

        // The linear grid-voltage branch continues the quadratic one where its loaded drive Vg - Vk reaches
        // 5 V, that is at u = 5 + I5 Rg; switching at u = 5 would make the grid voltage jump by volts.
        if (u * p.invRg >= 5.0 * p.invRg + TriodeStage::i5)
            vg = (TriodeStage::k1 * (vk + 5.0) + x * p.invRg - TriodeStage::i5) * p.gridM;
        else
            vg = (std::sqrt(u * p.fourInvRg * TriodeStage::k2 + p.invRgSquared) + TriodeStage::twoK2 * vk - p.invRg) *
                 TriodeStage::invTwoK2;
    }
}

/** One sample; dtOverCk is the sample period times 1 / Ck. */
template <GridLaw law, bool plateCurve>
inline double stepStage(const TriodeStageParameters& p, const CubicCurveView& plateCurrent,
                        const CubicCurveView& plateVoltage, double couplingK, double dtOverCk, StageState& s,
                        double x) noexcept
{
    double vg = 0.0;
    double ig = 0.0;
    solveGridFor<law>(p, x, s.cathodeVoltage, vg, ig);

    const double ip = plateCurrent(vg - s.cathodeVoltage);
    s.gridCurrent = ig;
    s.plateCurrent = ip;
    s.gridVoltage = vg;

    s.cathodeVoltage += dtOverCk * (p.cathodeMultiplier * (ip + ig) - s.cathodeVoltage * p.invRk);

    double vp;
    if constexpr (plateCurve)
        vp = plateVoltage(vg - s.cathodeVoltage);
    else
        vp = p.supplyVoltage - p.loadResistance * ip + s.cathodeVoltage;

    s.couplingState = couplingK * (s.couplingState + vp - s.previousPlateVoltage);
    s.previousPlateVoltage = vp;
    return s.couplingState * p.outputGain;
}

template <GridLaw law, bool plateCurve>
void runStage(TriodeStage& stage, const double* in, double* out, int numSamples) noexcept
{
    const TriodeStageParameters p = *stage.parameters;
    const CubicCurveView plateCurrent = stage.plateCurrentCurve;
    const CubicCurveView plateVoltage = stage.plateVoltageCurve;
    const double couplingK = stage.couplingK;
    const double dtOverCk = stage.samplePeriod * p.invCk;
    StageState s { stage.cathodeVoltage, stage.previousPlateVoltage, stage.couplingState,
                   stage.gridVoltage,    stage.gridCurrent,          stage.plateCurrent };

    for (int i = 0; i < numSamples; ++i)
        out[i] = stepStage<law, plateCurve>(p, plateCurrent, plateVoltage, couplingK, dtOverCk, s, in[i]);

    stage.cathodeVoltage = s.cathodeVoltage;
    stage.previousPlateVoltage = s.previousPlateVoltage;
    stage.couplingState = s.couplingState;
    stage.gridVoltage = s.gridVoltage;
    stage.gridCurrent = s.gridCurrent;
    stage.plateCurrent = s.plateCurrent;
}

using StageLoop = void (*)(TriodeStage&, const double*, double*, int) noexcept;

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
