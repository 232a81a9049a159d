/*
 * Computes the base and collector currents of a bipolar transistor and their slopes by terminal
 * voltage, for use in a Newton solver. A call first turns the three voltages into two junction
 * exponentials, then passes these to small formula helpers. The single-value methods rebuild the
 * exponentials on each call, while the combined method builds them once for its four results.
 * Parameters come from a table of transistor sets, and one shared pair of models is built from the
 * set chosen at compile time.
 */
#include "circuit_pedal/BJTCurrentModels.h"

#include <cmath>

namespace FerroxLib
{

// Fallback for models without a combined formula: four virtual calls, each starting from the
// voltages again. All four output pointers are written unconditionally, so none may be null.
void BJTCurrentModel::currentAndDerivatives(double vb, double ve, double vc, double* i, double* dvb, double* dve,
                                            double* dvc) const noexcept
{
    *i = current(vb, ve, vc);
    *dvb = derivativeByBase(vb, ve, vc);
    *dve = derivativeByEmitter(vb, ve, vc);
    *dvc = derivativeByCollector(vb, ve, vc);
}

//==============================================================================
// The single operations and the combined one share these bodies, so both give the same bits.
namespace
{
// What the formulas need from one set of voltages. vbc is kept beside its exponential because the
// Early factor uses it directly.
struct Junctions
{
    double E; // exp(k Vbe)
    double F; // exp(k Vbc)
    double vbc;
};

Junctions junctions(const EbersMollParameters& p, double vb, double ve, double vc) noexcept
{
    // With equal terminal voltages E = F = 1 and both currents come out as 0. At k = 38.76 per
    // volt, exp() overflows to infinity once a junction voltage passes about 18.3 V.
    return { std::exp(p.exponentFactor * (vb - ve)), std::exp(p.exponentFactor * (vb - vc)), vb - vc };
}

double baseCurrent(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return p.saturationCurrent * ((j.E - 1.0) / p.forwardGain + (j.F - 1.0) / p.reverseGain);
}

// The currents depend only on voltage differences, so the three derivatives of a current sum to
// zero: this one is minus the sum of the emitter and collector ones. The same check holds for the
// collector current's derivatives and is a quick test after editing a formula.
double baseByBase(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return p.saturationCurrent * p.exponentFactor * (j.E / p.forwardGain + j.F / p.reverseGain);
}

double baseByEmitter(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return -p.saturationCurrent * p.exponentFactor * j.E / p.forwardGain;
}

double baseByCollector(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return -p.saturationCurrent * p.exponentFactor * j.F / p.reverseGain;
}

double collectorCurrent(const EbersMollParameters& p, const Junctions& j) noexcept
{
    // The Early factor grows with reverse bias on the collector junction: VA = 100 and vbc = -5
    // give 1.05, 5 % more transport current. earlyVoltage must not be 0 here, so the base entries
    // of the table, which hold 0.0, cannot serve a collector model.
    return p.saturationCurrent * ((1.0 - j.vbc / p.earlyVoltage) * (j.E - j.F) - (j.F - 1.0) / p.reverseGain);
}

double collectorByBase(const EbersMollParameters& p, const Junctions& j) noexcept
{
    const double k = p.exponentFactor;
    // Product rule: vb moves both exponentials and also vbc, which adds the -(E - F) / VA term.
    return p.saturationCurrent * ((k * j.E - k * j.F) * (1.0 - j.vbc / p.earlyVoltage) - (j.E - j.F) / p.earlyVoltage -
                                  k * j.F / p.reverseGain);
}

double collectorByEmitter(const EbersMollParameters& p, const Junctions& j) noexcept
{
    // The emitter voltage enters through E alone, so there is no derivative of the Early factor.
    return -p.saturationCurrent * p.exponentFactor * j.E * (1.0 - j.vbc / p.earlyVoltage);
}

double collectorByCollector(const EbersMollParameters& p, const Junctions& j) noexcept
{
    const double k = p.exponentFactor;
    // Raising vc lowers vbc, hence the signs opposite to the matching terms in collectorByBase().
    return p.saturationCurrent *
           (k * j.F * (1.0 - j.vbc / p.earlyVoltage) + (j.E - j.F) / p.earlyVoltage + k * j.F / p.reverseGain);
}
} // namespace

//==============================================================================
double EbersMollBJTBaseCurrentModel::current(double vb, double ve, double vc) const noexcept
{
    return baseCurrent(params, junctions(params, vb, ve, vc));
}

double EbersMollBJTBaseCurrentModel::derivativeByCollector(double vb, double ve, double vc) const noexcept
{
    return baseByCollector(params, junctions(params, vb, ve, vc));
}

double EbersMollBJTBaseCurrentModel::derivativeByBase(double vb, double ve, double vc) const noexcept
{
    return baseByBase(params, junctions(params, vb, ve, vc));
}

double EbersMollBJTBaseCurrentModel::derivativeByEmitter(double vb, double ve, double vc) const noexcept
{
    return baseByEmitter(params, junctions(params, vb, ve, vc));
}

void EbersMollBJTBaseCurrentModel::currentAndDerivatives(double vb, double ve, double vc, double* i, double* dvb,
                                                         double* dve, double* dvc) const noexcept
{
    // Two exp() calls serve all four results, against eight when the single methods are called one
    // by one.
    const Junctions j = junctions(params, vb, ve, vc);
    *i = baseCurrent(params, j);
    *dvb = baseByBase(params, j);
    *dve = baseByEmitter(params, j);
    *dvc = baseByCollector(params, j);
}

//==============================================================================
double EbersMollBJTCollectorCurrentModel::current(double vb, double ve, double vc) const noexcept
{
    return collectorCurrent(params, junctions(params, vb, ve, vc));
}

double EbersMollBJTCollectorCurrentModel::derivativeByCollector(double vb, double ve, double vc) const noexcept
{
    return collectorByCollector(params, junctions(params, vb, ve, vc));
}

double EbersMollBJTCollectorCurrentModel::derivativeByBase(double vb, double ve, double vc) const noexcept
{
    return collectorByBase(params, junctions(params, vb, ve, vc));
}

double EbersMollBJTCollectorCurrentModel::derivativeByEmitter(double vb, double ve, double vc) const noexcept
{
    return collectorByEmitter(params, junctions(params, vb, ve, vc));
}

void EbersMollBJTCollectorCurrentModel::currentAndDerivatives(double vb, double ve, double vc, double* i, double* dvb,
                                                              double* dve, double* dvc) const noexcept
{
    const Junctions j = junctions(params, vb, ve, vc);
    *i = collectorCurrent(params, j);
    *dvb = collectorByBase(params, j);
    *dve = collectorByEmitter(params, j);
    *dvc = collectorByCollector(params, j);
}

//==============================================================================
EbersMollTransistorSet getEbersMollTransistorSet(int set) noexcept
{
    // k = 38.75968992248062 is 1 / 0.0258 V; set 1's collector uses 1 / 0.06 V.
    constexpr EbersMollParameters set2Base { 2.04e-15, 38.75968992248062, 0.0, 400.0, 3.377 };
    // The braces fill EbersMollParameters by position: Is, k, VA, forward gain, reverse gain.
    // Reordering the struct's fields would silently change every set.
    switch (set)
    {
        // Base and collector differ in Is and k in this set, so the exponentials of one model
        // cannot be reused for the other.
        case 1:
            return { set2Base, { 9.654012739584001e-6, 16.666666666666664, 114.24, 217.8, 80.64 } };
        case 2:
            return { set2Base, { 2.04e-15, 38.75968992248062, 6.0, 400.0, 3.377 } };
        case 3:
            return { { 5.959267123200001e-8, 38.75968992248062, 0.0, 469.26, 11.28 },
                     { 5.959267123200001e-8, 38.75968992248062, 54.4, 469.26, 11.28 } };
        case 4:
            return { { 3.5596688949248e-5, 14.728682170542633, 0.0, 475.2, 84.0 },
                     { 3.5596688949248e-5, 14.728682170542633, 97.24, 475.2, 84.0 } };
        default:
            return { { 6.734e-15, 38.75968992248062, 0.0, 416.4, 0.7371 },
                     { 6.734e-15, 38.75968992248062, 74.03, 416.4, 0.7371 } };
    }
}

const BJTCurrentModels& fuzzTransistorModels() noexcept
{
    // Function-local statics are initialised once, even when several threads make the first call
    // together.
    static const EbersMollBJTBaseCurrentModel base(getEbersMollTransistorSet(transistorSet).base);
    static const EbersMollBJTCollectorCurrentModel collector(getEbersMollTransistorSet(transistorSet).collector);
    // Holds pointers to the two statics above, which must therefore be declared first; they last
    // until program exit, so the returned reference can be kept.
    static const BJTCurrentModels models { &collector, &base };
    return models;
}

} // namespace FerroxLib
