#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define FERROX_PAIRED_EXP_SSE2 1
#else
#define FERROX_PAIRED_EXP_SSE2 0
#endif

namespace FerroxLib
{

/** exp() of a fixed-size array, two values per SSE2 register (a scalar loop of the same arithmetic elsewhere).

    x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2 split in two, the high part exact in n ln 2), e^r by its Taylor
    polynomial to degree 12 (truncation below 2e-16), 2^n applied as two halves so that the full range keeps the
    library's behaviour: relative error within a few ulp (below 1e-15) for results in the normal range, +inf
    from 709.79 up, 0 below -745.2 (gradual underflow between), NaN for NaN. No branch, no table. @realtime */
namespace PairedExp
{
namespace detail
{
constexpr double lowest = -746.0;
constexpr double highest = 710.0;
constexpr double inverseLn2 = 1.4426950408889634;
constexpr double ln2High = 6.93147180369123816490e-01; // trailing zeros: n * ln2High is exact for |n| < 2^20
constexpr double ln2Low = 1.90821492927058770002e-10;
constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer in the low bits
// 1 / k! for k = 12 down to 2.
constexpr double c12 = 2.08767569878680989792e-09;
constexpr double c11 = 2.50521083854417187751e-08;
constexpr double c10 = 2.75573192239858906526e-07;
constexpr double c9 = 2.75573192239858906526e-06;
constexpr double c8 = 2.48015873015873015873e-05;
constexpr double c7 = 1.98412698412698412698e-04;
constexpr double c6 = 1.38888888888888888889e-03;
constexpr double c5 = 8.33333333333333333333e-03;
constexpr double c4 = 4.16666666666666666667e-02;
constexpr double c3 = 1.66666666666666666667e-01;
constexpr double c2 = 0.5;

inline double scalarExp(double x) noexcept
{
    // Comparisons in this order keep a NaN.
    const double xc = x < lowest ? lowest : (x > highest ? highest : x);
    const double kd = xc * inverseLn2 + shifter;
    const double n = kd - shifter;
    const double r = (xc - n * ln2High) - n * ln2Low;
    double p = c12;
    for (double c : { c11, c10, c9, c8, c7, c6, c5, c4, c3, c2, 1.0, 1.0 })
        p = p * r + c;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &kd, sizeof bits);
    const auto k = std::int32_t(std::uint32_t(bits));
    const std::int32_t k1 = k >> 1;
    const std::int32_t k2 = k - k1;
    const std::uint64_t bits1 = std::uint64_t(std::uint32_t(k1 + 1023)) << 52;
    const std::uint64_t bits2 = std::uint64_t(std::uint32_t(k2 + 1023)) << 52;
    double scale1 = 0.0, scale2 = 0.0;
    std::memcpy(&scale1, &bits1, sizeof scale1);
    std::memcpy(&scale2, &bits2, sizeof scale2);
    return p * scale1 * scale2;
}

#if FERROX_PAIRED_EXP_SSE2
inline __m128d exp2Lanes(__m128d x) noexcept
{
    // max (lowest, x) and min (highest, .) return their second operand for a NaN.
    const __m128d xc = _mm_min_pd(_mm_set1_pd(highest), _mm_max_pd(_mm_set1_pd(lowest), x));
    const __m128d kd = _mm_add_pd(_mm_mul_pd(xc, _mm_set1_pd(inverseLn2)), _mm_set1_pd(shifter));
    const __m128d n = _mm_sub_pd(kd, _mm_set1_pd(shifter));
    const __m128d r =
        _mm_sub_pd(_mm_sub_pd(xc, _mm_mul_pd(n, _mm_set1_pd(ln2High))), _mm_mul_pd(n, _mm_set1_pd(ln2Low)));
    __m128d p = _mm_set1_pd(c12);
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c11));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c10));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c9));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c8));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c7));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c6));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c5));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c4));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c3));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(c2));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(1.0));
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(1.0));
    // The low 32 bits of each lane of kd hold n; the exponent field takes n / 2 + 1023 (below 2048).
    const __m128i k = _mm_castpd_si128(kd);
    const __m128i k1 = _mm_srai_epi32(k, 1);
    const __m128i k2 = _mm_sub_epi32(k, k1);
    const __m128i bias = _mm_set1_epi32(1023);
    const __m128d scale1 = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi32(k1, bias), 52));
    const __m128d scale2 = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi32(k2, bias), 52));
    return _mm_mul_pd(_mm_mul_pd(p, scale1), scale2);
}
#endif
} // namespace detail

/** y[i] = exp(x[i]) for every i; the size is even. In place is fine. */
template <int size>
inline void exp(const double (&x)[size], double (&y)[size]) noexcept
{
    static_assert(size % 2 == 0);
#if FERROX_PAIRED_EXP_SSE2
    for (int i = 0; i < size; i += 2)
        _mm_storeu_pd(y + i, detail::exp2Lanes(_mm_loadu_pd(x + i)));
#else
    for (int i = 0; i < size; ++i)
        y[i] = detail::scalarExp(x[i]);
#endif
}

/** y[i] = exp(x[i]) for i < size, four per register; every lane rounds as exp()'s. Only on processors with AVX2
    (Ferrox::hasAvx2AndFma()). */
void expAvx2(const double* x, double* y, int size) noexcept;

/** One value through the same arithmetic as exp(). */
inline double expOne(double x) noexcept
{
    return detail::scalarExp(x);
}

} // namespace PairedExp
} // namespace FerroxLib
