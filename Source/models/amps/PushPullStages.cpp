/*
 * Models push-pull output tubes as the difference of two curve lookups followed by a one-pole
 * high-pass. The signal memory is the last difference and the last output; a second pair holds the
 * rest values that reset returns to. process and processBlock advance the same memory with the
 * same arithmetic, so a change to one belongs in the other. DefaultPowerStage owns five such sets
 * and passes rate changes, resets and state copies to all of them.
 */
#include "models/amps/PushPullStages.h"

#include "models/amps/TriodeStage.h"
#include "models/amps/TubeCurveTables.h"

namespace Ferrox
{

// The rest value fills both the live and the stored difference, so a first input pair whose
// difference equals it gives 0 rather than a step.
CurvePushPullStages::CurvePushPullStages(const CubicCurve& halfA, const CubicCurve& halfB, double restDifference,
                                         double rate) noexcept
    : curveA(halfA)
    , curveB(halfB)
    , previousDifference(restDifference)
    , restPreviousDifference(restDifference)
{
    setSampleRate(rate);
}

void CurvePushPullStages::setSampleRate(double rate) noexcept
{
    sampleRate = rate;
    samplePeriod = 1.0 / rate;
    couplingK = couplingCoefficient(rate, couplingOmega10Hz);
}

double CurvePushPullStages::process(double gridA, double gridB) noexcept
{
    const double v = curveA(gridA) - curveB(gridB);
    // A constant difference decays towards 0. With couplingK at 0.99, state 0 and a difference
    // going from 10 to 12, the output is 1.98, then 1.9602 while 12 holds. The old difference is
    // needed here, so it is overwritten only afterwards.
    couplingState = couplingK * (couplingState + v - previousDifference);
    previousDifference = v;
    return couplingState;
}

void CurvePushPullStages::processBlock(const double* x, double* out, int numSamples, double gridA, double gridB,
                                       double k) noexcept
{
    // Locals, because a store to out could alias the double members and force them to be reloaded
    // for each sample.
    const CubicCurveView a = curveA;
    const CubicCurveView b = curveB;
    const double coupling = couplingK;
    double previous = previousDifference;
    double state = couplingState;

    for (int i = 0; i < numSamples; ++i)
    {
        const double in = x[i];
        // k scales the signal but not the bias: with both grids at -40, an input of 2 and k = -1,
        // the halves see -38 and -42.
        const double v = a(gridA + in) - b(in * k + gridB);
        state = coupling * (state + v - previous);
        previous = v;
        out[i] = state;
    }

    previousDifference = previous;
    couplingState = state;
}

void CurvePushPullStages::reset() noexcept
{
    previousDifference = restPreviousDifference;
    couplingState = restCouplingState;
}

void CurvePushPullStages::storeRestState(bool alsoReset) noexcept
{
    // Storing comes before resetting, since reset copies the rest pair over the live one and the
    // settled values would be lost.
    restPreviousDifference = previousDifference;
    restCouplingState = couplingState;
    if (alsoReset)
        reset();
}

void CurvePushPullStages::copyStateFrom(const BasePushPullCoupledStages& other) noexcept
{
    // The cast is unchecked, and neither the curves nor couplingK are copied, so the source has to
    // be the same tube set at the same rate.
    const auto& source = static_cast<const CurvePushPullStages&>(other);
    previousDifference = source.previousDifference;
    couplingState = source.couplingState;
    restPreviousDifference = source.restPreviousDifference;
    restCouplingState = source.restCouplingState;
}

DefaultPowerStageEL34::DefaultPowerStageEL34(double rate) noexcept
    : CurvePushPullStages(TubeCurves::el34A, TubeCurves::el34B, 9.89697807500579, rate)
{
}

DefaultPowerStage6L6::DefaultPowerStage6L6(double rate) noexcept
    : CurvePushPullStages(TubeCurves::sixL6A, TubeCurves::sixL6B, 13.273595305252456, rate)
{
}

DefaultPowerStageKT88::DefaultPowerStageKT88(double rate) noexcept
    : CurvePushPullStages(TubeCurves::kt88A, TubeCurves::kt88B, 18.130224153023335, rate)
{
}

DefaultPowerStageKT77::DefaultPowerStageKT77(double rate) noexcept
    : CurvePushPullStages(TubeCurves::kt77A, TubeCurves::kt77B, 11.200962328844923, rate)
{
}

// Its rest value is the difference at -45 V, while it rests at 0 V in the amp: the coupling stage starts
// with a step that the amp core's settling run at every rate change lets decay.
DefaultPowerStageEL84::DefaultPowerStageEL84(double rate) noexcept
    : CurvePushPullStages(TubeCurves::el84A, TubeCurves::el84B, 0.01419058948147267, rate)
{
}

DefaultPowerStage::DefaultPowerStage(int initialTube, double biasVolts, double inverterGain, double rate)
    : sampleRate(rate)
    , bias(biasVolts)
    , phaseInverterGain(inverterGain)
    , tubeIndex(initialTube)
{
    // The slot is the tube index and must match tubeBiasOffsets: slot 3 is KT77 with 8 V. Building
    // all five here means a later change of tubeIndex allocates nothing.
    stages[0] = std::make_unique<DefaultPowerStageEL34>(rate);
    stages[1] = std::make_unique<DefaultPowerStage6L6>(rate);
    stages[2] = std::make_unique<DefaultPowerStageKT88>(rate);
    stages[3] = std::make_unique<DefaultPowerStageKT77>(rate);
    stages[4] = std::make_unique<DefaultPowerStageEL84>(rate);
}

DefaultPowerStage::~DefaultPowerStage() = default;

void DefaultPowerStage::setSampleRate(double rate) noexcept
{
    sampleRate = rate;
    // Sets that are not selected follow the rate too, so their coupling coefficient is right when
    // tubeIndex moves to them.
    for (auto& stage : stages)
        stage->setSampleRate(rate);
}

void DefaultPowerStage::reset() noexcept
{
    for (auto& stage : stages)
        stage->reset();
}

void DefaultPowerStage::copyStateFrom(const DefaultPowerStage& other) noexcept
{
    // The three grid offsets, phaseInverterGain and the sample rate keep this object's own values.
    bias = other.bias;
    tubeIndex = other.tubeIndex;
    for (int i = 0; i < numTubeSets; ++i)
        stages[i]->copyStateFrom(*other.stages[i]);
}

} // namespace Ferrox
