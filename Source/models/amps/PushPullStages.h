#pragma once

#include "models/amps/CubicCurve.h"

#include <memory>

namespace Ferrox
{

/** A push-pull pair of output tubes driven by two grid voltages: the plate voltages of the two halves, their
    difference through the 10 Hz coupling high-pass. All operations are @realtime. */
class BasePushPullCoupledStages
{
public:
    virtual ~BasePushPullCoupledStages() = default;

    /** Rate, period and coupling coefficient; the signal state stays. */
    virtual void setSampleRate(double rate) noexcept = 0;

    /** The output for grid voltages gA and gB (volts). */
    [[nodiscard]] virtual double process(double gridA, double gridB) noexcept = 0;

    /** A block driven by one phase-inverter signal x: out[i] = process(gridA + x[i], x[i] k + gridB). In place
        is fine. */
    virtual void processBlock(const double* x, double* out, int numSamples, double gridA, double gridB,
                              double k) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double v = x[i];
            out[i] = process(gridA + v, v * k + gridB);
        }
    }

    /** Back to the stored rest pair (previous difference, coupling state). */
    virtual void reset() noexcept = 0;

    /** Stores the current pair as the rest pair, then resets when asked. */
    virtual void storeRestState(bool alsoReset) noexcept = 0;

    /** Takes over the state (and the stored rest state) of stages of the same type. @realtime */
    virtual void copyStateFrom(const BasePushPullCoupledStages& other) noexcept = 0;
};

/** The common body of the five tube sets: two constant curves and a rest value. */
class CurvePushPullStages : public BasePushPullCoupledStages
{
public:
    CurvePushPullStages(const CubicCurve& halfA, const CubicCurve& halfB, double restDifference, double rate) noexcept;

    void setSampleRate(double rate) noexcept override;
    [[nodiscard]] double process(double gridA, double gridB) noexcept override;
    void processBlock(const double* x, double* out, int numSamples, double gridA, double gridB,
                      double k) noexcept override;
    void reset() noexcept override;
    void storeRestState(bool alsoReset) noexcept override;
    void copyStateFrom(const BasePushPullCoupledStages& other) noexcept override;

    [[nodiscard]] double getPreviousDifference() const noexcept { return previousDifference; }
    [[nodiscard]] double getCouplingState() const noexcept { return couplingState; }

private:
    CubicCurveView curveA;
    CubicCurveView curveB;
    double sampleRate = 0.0;
    double samplePeriod = 0.0;
    double previousDifference;
    double couplingState = 0.0;
    double couplingK = 0.0;
    double restPreviousDifference;
    double restCouplingState = 0.0;
};

class DefaultPowerStageEL34 final : public CurvePushPullStages
{
public:
    explicit DefaultPowerStageEL34(double rate) noexcept;
};

class DefaultPowerStage6L6 final : public CurvePushPullStages
{
public:
    explicit DefaultPowerStage6L6(double rate) noexcept;
};

class DefaultPowerStageKT88 final : public CurvePushPullStages
{
public:
    explicit DefaultPowerStageKT88(double rate) noexcept;
};

class DefaultPowerStageKT77 final : public CurvePushPullStages
{
public:
    explicit DefaultPowerStageKT77(double rate) noexcept;
};

class DefaultPowerStageEL84 final : public CurvePushPullStages
{
public:
    explicit DefaultPowerStageEL84(double rate) noexcept;
};

/** The output tube holder: grid bias, offsets, phase-inverter gain and the five tube sets (0 EL34, 1 6L6,
    2 KT88, 3 KT77, 4 EL84) with their bias offsets 0, 0, -12, 8 and 45 V. */
class DefaultPowerStage
{
public:
    static constexpr int numTubeSets = 5;

    DefaultPowerStage(int tubeIndex, double biasVolts, double phaseInverterGain, double rate);
    virtual ~DefaultPowerStage();

    void setSampleRate(double rate) noexcept;
    void reset() noexcept;
    /** Takes over every tube set's state and the settings a block takes over (bias, tube). @realtime */
    void copyStateFrom(const DefaultPowerStage& other) noexcept;

    [[nodiscard]] BasePushPullCoupledStages& getStages(int index) noexcept { return *stages[index]; }
    [[nodiscard]] double getTubeBiasOffset(int index) const noexcept { return tubeBiasOffsets[index]; }

    double sampleRate;
    double bias;
    double firstGridOffset = 0.0;
    double secondGridOffset = 0.0;
    double commonOffset = 0.0;
    double phaseInverterGain;
    int tubeIndex;

private:
    static constexpr double tubeBiasOffsets[numTubeSets] { 0.0, 0.0, -12.0, 8.0, 45.0 };
    std::unique_ptr<BasePushPullCoupledStages> stages[numTubeSets];
};

} // namespace Ferrox
