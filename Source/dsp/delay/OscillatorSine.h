#pragma once

// Internal to the oscillator: its sine series, shared by the plain and the AVX2 block loops so that both give
// the bits of the sample-by-sample form (no contraction into fused multiply-adds anywhere).

#include <array>
#include <cstddef>
#include <numbers>

namespace Ferrox::oscillatorSine
{
// (-1)^k / (2k + 1)! for k = 1 .. 10.
inline constexpr auto sineCoefficients = [] {
    std::array<double, 10> c {};
    double f = 1.0;
    for (int k = 1; k <= 10; ++k)
    {
        f *= double(2 * k) * double(2 * k + 1);
        c[std::size_t(k - 1)] = (k % 2 == 0 ? 1.0 : -1.0) / f;
    }
    return c;
}();

// sin(2 pi p) for 0 <= p <= 1 without a library call. The phase folds exactly (Sterbenz) onto r in
// -1/4 .. 1/4, and the odd Taylor series of sin to x^21 at x = 2 pi r is off by at most (pi/2)^23 / 23! < 1.3e-18
// there, so the result is within a few ulp of the true sine, as close as std::sin of the rounded 2 pi p.
// Written without branches or loops so that a loop over it vectorises: both folds are computed, one is kept.
inline double sineOfPhase(double p) noexcept
{
    const double descending = 0.5 - p;
    const double last = p - 1.0;
    const double folded = p < 0.75 ? descending : last;
    const double r = p < 0.25 ? p : folded;
    const double x = 2.0 * std::numbers::pi * r;
    const double x2 = x * x;
    const auto& c = sineCoefficients;

    double s = c[9];
    s = s * x2 + c[8];
    s = s * x2 + c[7];
    s = s * x2 + c[6];
    s = s * x2 + c[5];
    s = s * x2 + c[4];
    s = s * x2 + c[3];
    s = s * x2 + c[2];
    s = s * x2 + c[1];
    s = s * x2 + c[0];
    return x + x * x2 * s;
}

/** v[i] = sineOfPhase(v[i]) x a + b. */
inline void sinesOfPhases(double* v, int numSamples, double a, double b) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        v[i] = sineOfPhase(v[i]) * a + b;
}

namespace avx2
{
/** True when the processor runs the four-wide loop (AVX2 and FMA present; FMA itself is not used). */
[[nodiscard]] bool isUsable() noexcept;

/** sinesOfPhases four samples at a time; only when isUsable(). */
void sinesOfPhases(double* v, int numSamples, double a, double b) noexcept;
} // namespace avx2
} // namespace Ferrox::oscillatorSine
