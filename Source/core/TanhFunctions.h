#pragma once

#include <cstddef>

namespace Ferrox
{

/**
    Elementary functions of the tanh activations.

    F1(x) = ln(cosh x) and F2(x) are the first and second antiderivatives of tanh that vanish
    at 0 (F2' = F1). The constants ln 2 and ln 4 inside them are the decimals 0.69314718056
    and 1.38629436112, so F1(0) is about -5.5e-14 rather than exactly 0. All functions are
    @realtime and reentrant.
*/

/**
    Rational approximation of tanh; saturates at |x| = 7.7539053. Output may be input.

    Evaluated in single precision it stays within 5.8e-7 of tanh (measured: 5.76e-7 on [-10, 10], largest near
    |x| = 7.1); the rational function itself, in exact arithmetic, is within 3.2e-7.
*/
void fastTanh(const float* input, std::size_t count, float* output) noexcept;

/** F1 of each float, in double precision. Below about -354 the exponential overflows and the result is +inf. */
void logCosh(const float* input, std::size_t count, double* output) noexcept;

/** F2 of each float, in double precision. */
void tanhSecondIntegral(const float* input, std::size_t count, double* output) noexcept;

/** The real dilogarithm Li2 (the real part above 1), for any argument. */
[[nodiscard]] double dilogarithm(double x) noexcept;

namespace tanh_detail
{
/** e^x by range reduction and a Taylor polynomial; +inf from 708.39 on, 0 from -708.39 down. */
[[nodiscard]] double exponential(double x) noexcept;

/** ln(1 + a) by the Cephes scheme; accurate for a >= 0. */
[[nodiscard]] double logOnePlus(double a) noexcept;

/** ln(1 + e^y) with the two functions above. */
[[nodiscard]] double softplus(double y) noexcept;

/**
    F2(x) through the dilogarithm of -e^(-2x). With zeroSignAtZero, an argument whose -2x is
    exactly 0 takes the sign 0, which makes Li2(-1) exactly -pi^2 / 12.
*/
[[nodiscard]] double secondIntegral(double x, bool zeroSignAtZero = false) noexcept;
} // namespace tanh_detail

} // namespace Ferrox
