#pragma once

#include <array>
#include <cstdint>

namespace Ferrox
{

/**
    Tables of the single-precision log cosh: 2^(i / 1024) for the exponential and 2048
    points with slopes for the logarithm. Built once, on first use, and read-only afterwards;
    anything that will call logCoshApprox() on the audio thread calls get() beforehand.
*/
struct FastMathTables
{
    std::array<std::uint32_t, 1024> powerOfTwoMantissas {}; // mantissa bits of 2^(i / 1024)
    float scale = 0.0f;                                     // 1024 / ln 2
    float step = 0.0f;                                      // ln 2 / 1024
    std::array<float, 2048> logValues {};                   // ln(b), b = 1 + i / 2048
    std::array<float, 2048> logSlopes {};                   // per unit of the 12 low mantissa bits
    float exponentStep = 0.0f;                              // ln 2 * 2^-23

    /** @anyThread The tables, built on the first call. */
    [[nodiscard]] static const FastMathTables& get() noexcept;
};

/**
    @realtime F1(x) = ln(cosh x) in single precision from the tables, without library calls.
    -2x is clamped to [-88, 88], so for |x| above 44 the result leaves ln(cosh x): x = 60 gives
    60 - ln 2 and x = -60 gives 88 - 60 - ln 2.
*/
[[nodiscard]] float logCoshApprox(float x) noexcept;

} // namespace Ferrox
