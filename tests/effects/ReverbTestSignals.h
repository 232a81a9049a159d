#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Signals and measurements shared by the reverb tests.
namespace Ferrox::test
{

/** Deterministic white noise in -amplitude .. amplitude. */
inline std::vector<double> makeNoise(int length, double amplitude = 0.5, std::uint32_t seed = 12345u)
{
    std::vector<double> x(static_cast<size_t>(length));
    std::uint32_t state = seed;
    for (auto& s : x)
    {
        state = state * 1664525u + 1013904223u;
        s = amplitude * (double(state >> 8) / double(1u << 24) * 2.0 - 1.0);
    }
    return x;
}

/** A unit impulse at sample 0. */
inline std::vector<double> makeImpulse(int length)
{
    std::vector<double> x(static_cast<size_t>(length), 0.0);
    if (length > 0)
        x[0] = 1.0;
    return x;
}

/** Sum of squares of x[from, from + length). */
inline double energy(const std::vector<double>& x, int from, int length)
{
    double sum = 0.0;
    for (int i = from; i < from + length && i < int(x.size()); ++i)
        sum += x[size_t(i)] * x[size_t(i)];
    return sum;
}

inline bool allFinite(const std::vector<double>& x)
{
    for (double s : x)
        if (!std::isfinite(s))
            return false;
    return true;
}

/** Time in samples until the energy left after it falls to `fraction` of the total (a decay-time measure). */
inline int energyDecayIndex(const std::vector<double>& x, double fraction)
{
    const double total = energy(x, 0, int(x.size()));
    double remaining = total;
    for (int i = 0; i < int(x.size()); ++i)
    {
        remaining -= x[size_t(i)] * x[size_t(i)];
        if (remaining <= fraction * total)
            return i;
    }
    return int(x.size());
}

/** Normalised correlation of two equal-length signals (1 for identical, 0 for unrelated). */
inline double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace Ferrox::test
