#include "models/amps/TriodeStage.h"

#include <cmath>

namespace Ferrox
{

void TriodeStage::initialise(const TriodeStageParameters& stageParameters, double rate) noexcept
{
    parameters = &stageParameters;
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

void TriodeStage::solveGrid(double x, double vk, double& vg, double& ig) const noexcept
{
    const auto& p = *parameters;

    if (p.gridLaw == TriodeStageParameters::GridLaw::squareRoot)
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
        return;
    }

    const double u = x - vk;

    if (u <= 0.0)
    {
        ig = 0.0;
        vg = x;
        return;
    }

    ig = u >= 5.0 ? k1 * (u - 5.0) + i5 : k2 * u * u;

    // The linear grid-voltage branch continues the quadratic one where its loaded drive Vg - Vk reaches
    // 5 V, that is at u = 5 + I5 Rg; switching at u = 5 would make the grid voltage jump by volts.
    if (u * p.invRg >= 5.0 * p.invRg + i5)
        vg = (k1 * (vk + 5.0) + x * p.invRg - i5) * p.gridM;
    else
        vg = (std::sqrt(u * p.fourInvRg * k2 + p.invRgSquared) + twoK2 * vk - p.invRg) * invTwoK2;
}

double TriodeStage::processSample(double x) noexcept
{
    const auto& p = *parameters;
    double vg = 0.0;
    double ig = 0.0;
    solveGrid(x, cathodeVoltage, vg, ig);

    const double ip = (*p.plateCurrent)(vg - cathodeVoltage);
    gridCurrent = ig;
    plateCurrent = ip;
    gridVoltage = vg;

    cathodeVoltage += samplePeriod * p.invCk * (p.cathodeMultiplier * (ip + ig) - cathodeVoltage * p.invRk);

    const double vp = p.plateVoltage != nullptr ? (*p.plateVoltage)(vg - cathodeVoltage)
                                                : p.supplyVoltage - p.loadResistance * ip + cathodeVoltage;

    couplingState = couplingK * (couplingState + vp - previousPlateVoltage);
    previousPlateVoltage = vp;
    return couplingState * p.outputGain;
}

void TriodeStage::process(const double* in, double* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample(in[i]);
}

} // namespace Ferrox
