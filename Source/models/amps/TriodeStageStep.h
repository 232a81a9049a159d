#pragma once

#include "models/amps/TriodeStage.h"

#include <cmath>

// One sample of a triode stage, shared by its block loop and by loops that interleave stages.
namespace Ferrox::triodeStep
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

} // namespace Ferrox::triodeStep

namespace Ferrox
{

/** A triode stage of one grid law and plate form run one sample at a time with its state and constants in
    locals, for loops that interleave several stages: step gives what TriodeStage::process gives for that sample,
    finish stores the state back. Only for a stage that runs() accepts. @realtime */
template <TriodeStageParameters::GridLaw law, bool plateCurve>
class TriodeStageLane
{
public:
    /** True when the stage has this lane's grid law and plate form. */
    [[nodiscard]] static bool runs(const TriodeStage& stage) noexcept
    {
        return stage.parameters->gridLaw == law && (stage.parameters->plateVoltage != nullptr) == plateCurve;
    }

    explicit TriodeStageLane(TriodeStage& stageToRun) noexcept
        : stage(stageToRun)
        , p(*stageToRun.parameters)
        , plateCurrent(stageToRun.plateCurrentCurve)
        , plateVoltage(stageToRun.plateVoltageCurve)
        , couplingK(stageToRun.couplingK)
        , dtOverCk(stageToRun.samplePeriod * p.invCk)
        , s { stageToRun.cathodeVoltage, stageToRun.previousPlateVoltage, stageToRun.couplingState,
              stageToRun.gridVoltage,    stageToRun.gridCurrent,          stageToRun.plateCurrent }
    {
    }

    [[nodiscard]] double step(double x) noexcept
    {
        return triodeStep::stepStage<law, plateCurve>(p, plateCurrent, plateVoltage, couplingK, dtOverCk, s, x);
    }

    void finish() noexcept
    {
        stage.cathodeVoltage = s.cathodeVoltage;
        stage.previousPlateVoltage = s.previousPlateVoltage;
        stage.couplingState = s.couplingState;
        stage.gridVoltage = s.gridVoltage;
        stage.gridCurrent = s.gridCurrent;
        stage.plateCurrent = s.plateCurrent;
    }

private:
    TriodeStage& stage;
    const TriodeStageParameters p;
    const CubicCurveView plateCurrent;
    const CubicCurveView plateVoltage;
    const double couplingK;
    const double dtOverCk;
    triodeStep::StageState s;
};

} // namespace Ferrox
