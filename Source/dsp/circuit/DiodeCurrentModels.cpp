/*
 * Turns the voltages at two terminals into a current and its two slopes, for single and
 * back-to-back diodes. The one-value operations work straight from their formulas, while the
 * combined ones share a single exponential between all three results. The pair container has no
 * formulas of its own: it passes its members' constants to their static evaluate() functions.
 * Nothing here writes to a model, so the constant instances at the end can be shared by several
 * callers.
 */
#include "dsp/circuit/DiodeCurrentModels.h"

#include <cmath>

namespace Ferrox
{

//==============================================================================
double ShockleyDiodeCurrentModel::current(double a, double b) const noexcept
{
    const double v = b - a;
    return params.saturationCurrent * (std::exp(params.exponentFactor * v) - 1.0) + params.parallelConductance * v;
}

// Raising a lowers v, so the chain rule makes this slope negative. For the start-up diode at v = 0
// it is -(8.846 * 2.23e-8), about -1.97e-7 S.
double ShockleyDiodeCurrentModel::derivativeByFirst(double a, double b) const noexcept
{
    const double v = b - a;
    return -(params.exponentFactor * params.saturationCurrent * std::exp(params.exponentFactor * v)) -
           params.parallelConductance;
}

double ShockleyDiodeCurrentModel::derivativeBySecond(double a, double b) const noexcept
{
    const double v = b - a;
    return params.exponentFactor * params.saturationCurrent * std::exp(params.exponentFactor * v) +
           params.parallelConductance;
}

void ShockleyDiodeCurrentModel::currentAndDerivatives(double a, double b, double* I, double* dIda,
                                                      double* dIdb) const noexcept
{
    const double v = b - a;
    // Kept without the -1, because the slope needs e^(k v) itself and just the current subtracts
    // 1.
    const double e = std::exp(params.exponentFactor * v);
    const double slope = params.exponentFactor * params.saturationCurrent * e + params.parallelConductance;
    *I = params.saturationCurrent * (e - 1.0) + params.parallelConductance * v;
    *dIda = -slope;
    *dIdb = slope;
}

//==============================================================================
double ShockleySymmetricAntiparallelDiodesCurrentModel::current(double a, double b) const noexcept
{
    const double v = b - a;
    // The -1 terms of the two diodes cancel: Is (e^(k v) - 1) - Is (e^(-k v) - 1) = 2 Is sinh(k
    // v). The outer 2 also counts the leakage once per diode.
    return 2.0 * (params.saturationCurrent * std::sinh(params.exponentFactor * v) + params.parallelConductance * v);
}

double ShockleySymmetricAntiparallelDiodesCurrentModel::derivativeBySecond(double a, double b) const noexcept
{
    const double v = b - a;
    // cosh is smallest at v = 0, so with positive parameters the slope never falls below 2 (k Is +
    // G). For the start-up pairs that is about 1.10e-6 S.
    return 2.0 * (params.exponentFactor * params.saturationCurrent * std::cosh(params.exponentFactor * v) +
                  params.parallelConductance);
}

double ShockleySymmetricAntiparallelDiodesCurrentModel::derivativeByFirst(double a, double b) const noexcept
{
    return -derivativeBySecond(a, b);
}

void ShockleySymmetricAntiparallelDiodesCurrentModel::evaluate(const DiodeParameters& p, double a, double b, double* I,
                                                               double* dIda, double* dIdb) noexcept
{
    const double v = b - a;
    // sinh and cosh are both built from this value and its reciprocal, which saves a second
    // exponential. With k = 17.69 the double range ends near 40 V in either direction, since the
    // reciprocal overflows for negative v.
    const double c = std::exp(p.exponentFactor * v);
    const double inverse = 1.0 / c;
    const double sinhKv = (c - inverse) * 0.5;
    const double coshKv = (inverse + c) * 0.5;
    const double slope = 2.0 * (p.exponentFactor * p.saturationCurrent * coshKv + p.parallelConductance);
    *I = 2.0 * (p.saturationCurrent * sinhKv + p.parallelConductance * v);
    *dIda = -slope;
    *dIdb = slope;
}

void ShockleySymmetricAntiparallelDiodesCurrentModel::currentAndDerivatives(double a, double b, double* I, double* dIda,
                                                                            double* dIdb) const noexcept
{
    evaluate(params, a, b, I, dIda, dIdb);
}

//==============================================================================
double ShockleyAsymmetricAntiparallelDiodesCurrentModel::current(double a, double b) const noexcept
{
    const double v = b - a;
    // Leakage is taken as 1.5 G here but as g2 in evaluate(), so the two agree as long as the
    // model was built with g2 = 1.5 G, as the pair container does.
    return params.saturationCurrent * (std::exp(params.exponentFactor * v) - std::exp(-k2 * v)) +
           1.5 * params.parallelConductance * v;
}

double ShockleyAsymmetricAntiparallelDiodesCurrentModel::derivativeBySecond(double a, double b) const noexcept
{
    const double v = b - a;
    // The factor 0.5 is k2 / k from differentiating e^(-k2 v), so it holds for k2 = k / 2.
    return params.exponentFactor * params.saturationCurrent *
               (std::exp(params.exponentFactor * v) + 0.5 * std::exp(-k2 * v)) +
           1.5 * params.parallelConductance;
}

double ShockleyAsymmetricAntiparallelDiodesCurrentModel::derivativeByFirst(double a, double b) const noexcept
{
    return -derivativeBySecond(a, b);
}

void ShockleyAsymmetricAntiparallelDiodesCurrentModel::evaluate(const DiodeParameters& p, double k2, double g2,
                                                                double a, double b, double* I, double* dIda,
                                                                double* dIdb) noexcept
{
    const double v = b - a;
    // The smaller exponent is computed first, since squaring it gives the forward term and
    // inverting it the reverse one. With k2 = 8.846 and v = 0.2, c is about 5.87, forward 34.4 and
    // reverse 0.17.
    const double c = std::exp(k2 * v);
    const double forward = c * c; // e^(k v), since k = 2 k2
    const double reverse = 1.0 / c;
    const double slope = p.exponentFactor * p.saturationCurrent * (forward + 0.5 * reverse) + g2;
    *I = p.saturationCurrent * (forward - reverse) + g2 * v;
    *dIda = -slope;
    *dIdb = slope;
}

void ShockleyAsymmetricAntiparallelDiodesCurrentModel::currentAndDerivatives(double a, double b, double* I,
                                                                             double* dIda, double* dIdb) const noexcept
{
    evaluate(params, k2, g2, a, b, I, dIda, dIdb);
}

//==============================================================================
void ShockleyAntiparallelDiodesCurrentModel::symmetricCurrentAndDerivatives(double a, double b, double* I, double* dIda,
                                                                            double* dIdb) const noexcept
{
    ShockleySymmetricAntiparallelDiodesCurrentModel::evaluate(symmetric.getParameters(), a, b, I, dIda, dIdb);
}

void ShockleyAntiparallelDiodesCurrentModel::asymmetricCurrentAndDerivatives(double a, double b, double* I,
                                                                             double* dIda, double* dIdb) const noexcept
{
    // evaluate() is static and can't read the member's k2 and g2, so both are passed along with
    // the parameters.
    ShockleyAsymmetricAntiparallelDiodesCurrentModel::evaluate(asymmetric.getParameters(),
                                                               asymmetric.getReverseExponentFactor(),
                                                               asymmetric.getReverseConductance(), a, b, I, dIda, dIdb);
}

//==============================================================================
namespace
{
// Constant-initialised, so they exist before any code of the process runs.
constinit const ShockleyAntiparallelDiodesCurrentModel startUpPairs[2] = {
    ShockleyAntiparallelDiodesCurrentModel({ 2.02768384e-8, 17.691988579516337, 1.92e-7 }),
    ShockleyAntiparallelDiodesCurrentModel({ 2.02768384e-8, 17.691988579516337, 1.92e-7 }),
};
// With G = 0 the current levels off at -2.23e-8 A for strongly negative v and the slope tends to
// 0. constinit makes the build fail if the constructor stops being constexpr.
constinit const ShockleyDiodeCurrentModel startUpSingle({ 2.23e-8, 8.846, 0.0 });
} // namespace

const ShockleyAntiparallelDiodesCurrentModel& startUpDiodePair(int index) noexcept
{
    // Index -3 gives entry 0 and index 7 entry 1, so no index reads outside the array. The entries
    // have static storage, so callers may keep the reference.
    return startUpPairs[index <= 0 ? 0 : 1];
}

const ShockleyDiodeCurrentModel& startUpDiode() noexcept
{
    return startUpSingle;
}

} // namespace Ferrox
