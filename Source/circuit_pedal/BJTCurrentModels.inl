#pragma once

#include <cmath>

namespace FerroxLib
{
// The single operations and the combined one share these bodies, so both give the same bits.
namespace ebersMoll
{
struct Junctions
{
    double E; // exp(k Vbe)
    double F; // exp(k Vbc)
    double vbc;
};

inline Junctions junctions(const EbersMollParameters& p, double vb, double ve, double vc) noexcept
{
    return { std::exp(p.exponentFactor * (vb - ve)), std::exp(p.exponentFactor * (vb - vc)), vb - vc };
}

inline double baseCurrent(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return p.saturationCurrent * ((j.E - 1.0) / p.forwardGain + (j.F - 1.0) / p.reverseGain);
}

inline double baseByBase(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return p.saturationCurrent * p.exponentFactor * (j.E / p.forwardGain + j.F / p.reverseGain);
}

inline double baseByEmitter(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return -p.saturationCurrent * p.exponentFactor * j.E / p.forwardGain;
}

inline double baseByCollector(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return -p.saturationCurrent * p.exponentFactor * j.F / p.reverseGain;
}

inline double collectorCurrent(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return p.saturationCurrent * ((1.0 - j.vbc / p.earlyVoltage) * (j.E - j.F) - (j.F - 1.0) / p.reverseGain);
}

inline double collectorByBase(const EbersMollParameters& p, const Junctions& j) noexcept
{
    const double k = p.exponentFactor;
    return p.saturationCurrent * ((k * j.E - k * j.F) * (1.0 - j.vbc / p.earlyVoltage) - (j.E - j.F) / p.earlyVoltage -
                                  k * j.F / p.reverseGain);
}

inline double collectorByEmitter(const EbersMollParameters& p, const Junctions& j) noexcept
{
    return -p.saturationCurrent * p.exponentFactor * j.E * (1.0 - j.vbc / p.earlyVoltage);
}

inline double collectorByCollector(const EbersMollParameters& p, const Junctions& j) noexcept
{
    const double k = p.exponentFactor;
    return p.saturationCurrent *
           (k * j.F * (1.0 - j.vbc / p.earlyVoltage) + (j.E - j.F) / p.earlyVoltage + k * j.F / p.reverseGain);
}
} // namespace ebersMoll

inline void EbersMollBJTBaseCurrentModel::evaluate(const EbersMollParameters& p, double vb, double ve, double vc,
                                                   double* i, double* dvb, double* dve, double* dvc) noexcept
{
    const auto j = ebersMoll::junctions(p, vb, ve, vc);
    *i = ebersMoll::baseCurrent(p, j);
    *dvb = ebersMoll::baseByBase(p, j);
    *dve = ebersMoll::baseByEmitter(p, j);
    *dvc = ebersMoll::baseByCollector(p, j);
}

inline void EbersMollBJTCollectorCurrentModel::evaluate(const EbersMollParameters& p, double vb, double ve, double vc,
                                                        double* i, double* dvb, double* dve, double* dvc) noexcept
{
    const auto j = ebersMoll::junctions(p, vb, ve, vc);
    *i = ebersMoll::collectorCurrent(p, j);
    *dvb = ebersMoll::collectorByBase(p, j);
    *dve = ebersMoll::collectorByEmitter(p, j);
    *dvc = ebersMoll::collectorByCollector(p, j);
}

} // namespace FerroxLib
