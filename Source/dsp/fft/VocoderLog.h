#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace Ferrox::vocoderLog
{
// ln 2 in two parts: the high part has 15 significant bits, so its product with any exponent is exact.
inline constexpr double ln2High = 0.693145751953125;
inline constexpr double ln2Low = 1.4286068203094172321214581765680755e-6;

/** ln x for a positive normal x: x = 2^e m with m in [sqrt(1/2), sqrt(2)), f = m - 1, s = f / (2 + f) and
    ln m = 2 atanh s = f - s (f - R), R = 2 (z/3 + z^2/5 + ... + z^9/19) with z = s^2 <= 0.0295, whose first
    dropped term is below 3e-17 of the result. Within two ulps of the correctly rounded logarithm. The four-wide
    form does the same operations in the same order. */
inline double logOfNormal(double x) noexcept
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    double e = double(int(bits >> 52) - 1023);
    double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    if (m > 1.4142135623730951)
    {
        m = 0.5 * m;
        e = e + 1.0;
    }
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    double r = 2.0 / 19.0;
    r = r * z + 2.0 / 17.0;
    r = r * z + 2.0 / 15.0;
    r = r * z + 2.0 / 13.0;
    r = r * z + 2.0 / 11.0;
    r = r * z + 2.0 / 9.0;
    r = r * z + 2.0 / 7.0;
    r = r * z + 2.0 / 5.0;
    r = r * z + 2.0 / 3.0;
    r = r * z;
    return (e * ln2High + f) - (s * (f - r) - e * ln2Low);
}

/** ln x: logOfNormal() for positive normal values, the library's logarithm for the rest (zero, subnormals,
    negatives, infinities, NaN). */
inline double naturalLog(double x) noexcept
{
    return x >= DBL_MIN && x <= DBL_MAX ? logOfNormal(x) : std::log(x);
}
} // namespace Ferrox::vocoderLog
