/*
 * Builds test sines and measures signals, so that cabinet tests can check the steps in an output
 * and the response of an IR.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Ferrox::test
{

inline std::vector<float> sineWave(int length, float hz, float rate, float amplitude = 0.5f)
{
    std::vector<float> x(static_cast<std::size_t>(length));
    for (int n = 0; n < length; ++n)
        x[std::size_t(n)] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * n / rate));
    return x;
}

/** The largest difference between neighbouring samples in [from, to). */
inline double largestStep(const std::vector<float>& y, int from, int to)
{
    double step = 0.0;
    // Starts at 1 at the earliest because each sample is compared with the one before it. The step
    // from from - 1 into from counts too, and an empty range gives 0.
    for (int i = std::max(1, from); i < to; ++i)
        step = std::max(step, std::abs(double(y[std::size_t(i)]) - double(y[std::size_t(i - 1)])));
    return step;
}

/** |H(hz)| of an IR at its rate. */
inline double responseAt(const std::vector<float>& ir, float rate, double hz)
{
    // The Fourier sum at a single frequency: a unit impulse gives 1 at any hz.
    std::complex<double> sum;
    for (std::size_t n = 0; n < ir.size(); ++n)
        sum += double(ir[n]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * double(n) / rate);
    return std::abs(sum);
}

} // namespace Ferrox::test
