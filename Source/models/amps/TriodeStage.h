#pragma once

#include "models/amps/CubicCurve.h"

namespace Ferrox
{

/** Coupling (DC-blocker) corner frequencies of the tube stages, as 2 pi f in rad/s. */
inline constexpr double couplingOmega10Hz = 62.831853;
inline constexpr double couplingOmega80Hz = 502.654825;

/** k = x / (x + 1) with x = rate / omega: the one-pole high-pass after every tube stage. */
[[nodiscard]] inline double couplingCoefficient(double sampleRate, double omega) noexcept
{
    const double x = sampleRate / omega;
    return x / (x + 1.0);
}

/** The fixed constants of one triode gain stage: its grid law, tube curves, cathode network, plate load,
    output gain and operating point (volts, amperes, ohms, siemens, 1/farad). */
struct TriodeStageParameters
{
    enum class GridLaw
    {
        piecewiseQuadratic, // grid current quadratic in the grid drive, linear beyond 5 V
        squareRoot          // closed-form node solution of a quadratic grid diode
    };

    GridLaw gridLaw;
    double invRg;                             // 1 / Rg (both laws)
    double fourInvRg;                         // 4 / Rg (piecewise quadratic law)
    double invRgSquared;                      // 1 / Rg^2
    double gridM;                             // 1 / (1 / Rg + k1)
    double rootA, rootB, rootC, rootD, rootE; // square-root law
    double invRk;
    double invCk;
    double cathodeMultiplier; // 2.0005 where two triodes share the cathode
    const CubicCurve* plateCurrent;
    const CubicCurve* plateVoltage; // null: the load line supplyVoltage - loadResistance Ip + Vk
    double supplyVoltage;
    double loadResistance;
    double outputGain;
    double plateVoltage0;
    double plateCurrent0;
    double gridCurrent0;
    double gridVoltage0;
    double cathodeVoltage0;
    double outputResistance;
    double couplingOmega;
};

/** A common-cathode triode with grid conduction, a bypassed cathode resistor whose voltage is integrated
    sample by sample (forward Euler), a plate load and a coupling high-pass. A plain record owned by value
    by its preamp; the constants live in a shared TriodeStageParameters.

    Only cathodeVoltage, previousPlateVoltage and couplingState carry state between samples; the plate and
    grid values are kept for inspection. All operations are @realtime and never fail. */
struct TriodeStage
{
    /** The grid-law constants shared by every piecewise-quadratic stage (A/V^2, A/V, A). */
    static constexpr double k2 = 0.0002152147111422227;
    static constexpr double k1 = 0.002152147111422227;
    static constexpr double i5 = 0.005380367778555568;
    static constexpr double twoK2 = 0.0004304294222844454;
    static constexpr double invTwoK2 = 2323.261255451908;

    double sampleRate = 44100.0;
    double samplePeriod = 1.0 / 44100.0;
    double previousPlateVoltage = 0.0;
    double couplingState = 0.0;
    double couplingK = 0.0;
    double outputResistance = 0.0;
    double plateCurrent = 0.0;
    double gridCurrent = 0.0;
    double gridVoltage = 0.0;
    double cathodeVoltage = 0.0;
    const TriodeStageParameters* parameters = nullptr;
    CubicCurveView plateCurrentCurve; // the parameters' curves, prepared by initialise
    CubicCurveView plateVoltageCurve;

    /** Binds the constants (preparing their curves: not on the audio thread), takes the rate and the
        operating point. */
    void initialise(const TriodeStageParameters& stageParameters, double rate) noexcept;

    /** Rate, period and coupling coefficient; the signal state stays. */
    void setSampleRate(double rate) noexcept;

    /** Back to the operating point with the coupling state 0. */
    void reset() noexcept;

    /** The grid voltage and grid current for a drive x with the cathode at vk. */
    void solveGrid(double x, double vk, double& vg, double& ig) const noexcept;

    [[nodiscard]] double processSample(double x) noexcept;

    /** n samples from in to out (in place is fine; n <= 0 does nothing). */
    void process(const double* in, double* out, int numSamples) noexcept;
};

} // namespace Ferrox
