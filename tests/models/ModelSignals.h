#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace Ferrox::test
{

/** A sine of the given amplitude and frequency. */
inline std::vector<double> sine(int numSamples, double frequencyHz, double sampleRate, double amplitude)
{
    std::vector<double> x(static_cast<std::size_t>(numSamples));
    for (int i = 0; i < numSamples; ++i)
        x[static_cast<std::size_t>(i)] = amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * i / sampleRate);
    return x;
}

/** Peak magnitude of the second half of a block (after the filters have settled). */
inline double settledPeak(const std::vector<double>& y)
{
    double peak = 0.0;
    for (std::size_t i = y.size() / 2; i < y.size(); ++i)
        peak = std::max(peak, std::abs(y[i]));
    return peak;
}

inline bool allFinite(const std::vector<double>& y)
{
    for (double v : y)
        if (!std::isfinite(v))
            return false;
    return true;
}

inline bool allZero(const std::vector<double>& y)
{
    for (double v : y)
        if (v != 0.0)
            return false;
    return true;
}

} // namespace Ferrox::test
