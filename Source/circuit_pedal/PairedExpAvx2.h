#pragma once

// The four-lane exponential of PairedExp, for files compiled for AVX2 (without contraction of separate multiplies
// and adds, so every lane rounds as the SSE2 lanes do). Internal linkage: no AVX2 code made from it can stand in for
// another file's.
#include "circuit_pedal/PairedExp.h"

#include <immintrin.h>

namespace FerroxLib::PairedExp
{
namespace
{
inline __m256d exp4Lanes(__m256d x) noexcept
{
    using namespace detail;
    // max (lowest, x) and min (highest, .) return their second operand for a NaN.
    const __m256d xc = _mm256_min_pd(_mm256_set1_pd(highest), _mm256_max_pd(_mm256_set1_pd(lowest), x));
    const __m256d kd = _mm256_add_pd(_mm256_mul_pd(xc, _mm256_set1_pd(inverseLn2)), _mm256_set1_pd(shifter));
    const __m256d n = _mm256_sub_pd(kd, _mm256_set1_pd(shifter));
    const __m256d r = _mm256_sub_pd(_mm256_sub_pd(xc, _mm256_mul_pd(n, _mm256_set1_pd(ln2High))),
                                    _mm256_mul_pd(n, _mm256_set1_pd(ln2Low)));
    const auto step = [r](__m256d p, double c) { return _mm256_add_pd(_mm256_mul_pd(p, r), _mm256_set1_pd(c)); };
    __m256d p = _mm256_set1_pd(c12);
    p = step(p, c11);
    p = step(p, c10);
    p = step(p, c9);
    p = step(p, c8);
    p = step(p, c7);
    p = step(p, c6);
    p = step(p, c5);
    p = step(p, c4);
    p = step(p, c3);
    p = step(p, c2);
    p = step(p, 1.0);
    p = step(p, 1.0);
    const __m256i k = _mm256_castpd_si256(kd);
    const __m256i k1 = _mm256_srai_epi32(k, 1);
    const __m256i k2 = _mm256_sub_epi32(k, k1);
    const __m256i bias = _mm256_set1_epi32(1023);
    const __m256d scale1 = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi32(k1, bias), 52));
    const __m256d scale2 = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi32(k2, bias), 52));
    return _mm256_mul_pd(_mm256_mul_pd(p, scale1), scale2);
}
} // namespace
} // namespace FerroxLib::PairedExp
