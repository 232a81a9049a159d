/*
 * Runs the vocoder's per-bin work on four doubles at a time: moving bins to shifted positions,
 * turning powers into floored log levels, computing powers and magnitudes, and clearing arrays.
 * The kernels keep no state and do not check the processor themselves, so isUsable() has to be
 * asked before calling one. moveBins finishes its whole range, while the others stop after the
 * last full group and return how far they got, leaving the rest to the caller. Built without AVX2,
 * the same functions do no work and return their starting point.
 */
#include "dsp/fft/PhaseLockedVocoderAvx2.h"

#include "dsp/fft/VocoderLog.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cmath>

#if defined(__AVX2__)
#include <immintrin.h>

namespace Ferrox::vocoderAvx2
{
bool isUsable() noexcept
{
    return wideKernelsAllowed();
}

int moveBins(const double* xRe, const double* xIm, const double* magnitudes, double* yRe, double* yIm, int start,
             int end, double shift, double phasorRe, double phasorIm) noexcept
{
    const __m256d shiftV = _mm256_set1_pd(shift);
    const __m256d halfV = _mm256_set1_pd(0.5);
    const __m256d pr = _mm256_set1_pd(phasorRe);
    const __m256d pi = _mm256_set1_pd(phasorIm);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d four = _mm256_set1_pd(4.0);
    const __m256d everyLane = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    __m256d index = _mm256_set_pd(double(start + 3), double(start + 2), double(start + 1), double(start));
    int i = start;
    for (; i + 4 <= end; i += 4, index = _mm256_add_pd(index, four))
    {
        // Adding 0.5 and truncating rounds a non-negative position to the nearest bin; the
        // magnitude is then read where that whole-numbered target came from. For i = 100 and shift
        // = -30.3 the target is int(70.2) = 70, its source 70 + 30.3 = 100.3, so below = 100 and
        // fraction = 0.3.
        const __m128i t = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_add_pd(index, shiftV), halfV));
        const __m256d source = _mm256_sub_pd(_mm256_cvtepi32_pd(t), shiftV);
        const __m128i below = _mm256_cvttpd_epi32(source);
        const __m256d fraction = _mm256_sub_pd(source, _mm256_cvtepi32_pd(below));
        // Both neighbours of the source are read, so the array needs a readable value after the
        // highest source bin. The mask selects every lane, which means the zero operand never
        // reaches the result.
        const __m256d lower = _mm256_mask_i32gather_pd(zero, magnitudes, below, everyLane, 8);
        const __m256d upper = _mm256_mask_i32gather_pd(zero, magnitudes + 1, below, everyLane, 8);
        const __m256d magnitude = _mm256_add_pd(lower, _mm256_mul_pd(_mm256_sub_pd(upper, lower), fraction));

        const __m256d xr = _mm256_loadu_pd(xRe + i);
        const __m256d xi = _mm256_loadu_pd(xIm + i);
        // v is the phasor times the conjugate of x. Subtracting vi at the target conjugates it
        // back, so y gains x times the conjugate phasor; changing one of these signs alone would
        // turn the phase the wrong way.
        __m256d vr = _mm256_add_pd(_mm256_mul_pd(xr, pr), _mm256_mul_pd(xi, pi));
        __m256d vi = _mm256_sub_pd(_mm256_mul_pd(xr, pi), _mm256_mul_pd(xi, pr));
        const __m256d length = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(vr, vr), _mm256_mul_pd(vi, vi)));
        // A lane of zero length divides by zero below, but the blend discards that quotient and
        // takes a factor of 1, so a silent bin adds zero instead of NaN.
        const __m256d positive = _mm256_cmp_pd(length, zero, _CMP_GT_OQ);
        const __m256d factor = _mm256_blendv_pd(one, _mm256_div_pd(magnitude, length), positive);
        vr = _mm256_mul_pd(vr, factor);
        vi = _mm256_mul_pd(vi, factor);

        // Neighbouring targets almost always follow each other; rounding can give two bins one target, and
        // those go one by one in bin order.
        const int t0 = _mm_cvtsi128_si32(t);
        const int t3 = _mm_extract_epi32(t, 3);
        // A span of 3 is taken as four adjacent targets, such as 70, 71, 72, 73, which one load,
        // add and store can update. With a shared target, a single store would keep only one of
        // the two contributions, hence the lane-by-lane sums in the other branch.
        if (t3 - t0 == 3)
        {
            _mm256_storeu_pd(yRe + t0, _mm256_add_pd(_mm256_loadu_pd(yRe + t0), vr));
            _mm256_storeu_pd(yIm + t0, _mm256_sub_pd(_mm256_loadu_pd(yIm + t0), vi));
        }
        else
        {
            alignas(32) double re[4], im[4];
            alignas(16) int targets[4];
            _mm256_store_pd(re, vr);
            _mm256_store_pd(im, vi);
            _mm_store_si128(reinterpret_cast<__m128i*>(targets), t);
            for (int lane = 0; lane < 4; ++lane)
            {
                yRe[targets[lane]] += re[lane];
                yIm[targets[lane]] -= im[lane];
            }
        }
    }
    // The last bins one at a time, as the plain loop does them.
    for (; i < end; ++i)
    {
        // The sums and products follow the order of the vector lanes, so a bin gets the same bits
        // whether it falls in a group of four or in this tail.
        const int t = static_cast<int>(i + shift + 0.5);
        const double xr = xRe[i];
        const double xi = xIm[i];
        double vr = xr * phasorRe + xi * phasorIm;
        double vi = xr * phasorIm - xi * phasorRe;
        const double source = t - shift;
        const int below = static_cast<int>(source);
        const double lower = magnitudes[below];
        const double upper = magnitudes[below + 1];
        const double magnitude = lower + (upper - lower) * (source - below);
        if (const double length = std::sqrt(vr * vr + vi * vi); length > 0.0)
        {
            vr *= magnitude / length;
            vi *= magnitude / length;
        }
        yRe[t] += vr;
        yIm[t] -= vi;
    }
    return i;
}

int levels(const double* powers, double* out, int count, double scale, double floor) noexcept
{
    const __m256d smallest = _mm256_set1_pd(DBL_MIN);
    const __m256d largest = _mm256_set1_pd(DBL_MAX);
    const __m256i mantissa = _mm256_set1_epi64x(0x000FFFFFFFFFFFFFll);
    const __m256i exponentOfOne = _mm256_set1_epi64x(0x3FF0000000000000ll);
    const __m256i twoTo52Bits = _mm256_set1_epi64x(0x4330000000000000ll);
    const __m256d twoTo52 = _mm256_set1_pd(4503599627370496.0);
    const __m256d bias = _mm256_set1_pd(1023.0);
    const __m256d root2 = _mm256_set1_pd(1.4142135623730951);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d halfV = _mm256_set1_pd(0.5);
    const __m256d high = _mm256_set1_pd(vocoderLog::ln2High);
    const __m256d low = _mm256_set1_pd(vocoderLog::ln2Low);
    const __m256d scaleV = _mm256_set1_pd(scale);
    const __m256d floorV = _mm256_set1_pd(floor);
    constexpr double coefficients[] = { 2.0 / 17.0, 2.0 / 15.0, 2.0 / 13.0, 2.0 / 11.0,
                                        2.0 / 9.0,  2.0 / 7.0,  2.0 / 5.0,  2.0 / 3.0 };

    // When the floor lies above every level of a positive normal value, zeros, subnormals, negatives and NaN
    // all give the floor (a level of -inf or NaN, or one below that of the smallest normal value), and only
    // +inf keeps its own level; those lanes need no library call.
    const bool flooredBelowNormals = scale > 0.0 && floor >= scale * -708.3964185322641 && floor <= DBL_MAX;
    const __m256d infinity = _mm256_set1_pd(HUGE_VAL);

    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d x = _mm256_loadu_pd(powers + i);
        const __m256d normal =
            _mm256_and_pd(_mm256_cmp_pd(x, smallest, _CMP_GE_OQ), _mm256_cmp_pd(x, largest, _CMP_LE_OQ));
        const bool allNormal = _mm256_movemask_pd(normal) == 0xF;
        // One unusual lane sends its whole group through the scalar logarithm, as the bit split
        // below only works for positive normal values.
        if (!allNormal && !flooredBelowNormals)
        {
            for (int lane = 0; lane < 4; ++lane)
                out[i + lane] = std::max(floor, scale * vocoderLog::naturalLog(powers[i + lane]));
            continue;
        }
        // Splits x into 2^e x m. The exponent bits, placed in the low mantissa bits of 2^52,
        // become a double once 2^52 is subtracted, and taking off the bias leaves e. For x = 12
        // the field is 1026, so e = 3 and m = 1.5.
        const __m256i bits = _mm256_castpd_si256(x);
        __m256d e = _mm256_sub_pd(
            _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(bits, 52), twoTo52Bits)), twoTo52),
            bias);
        __m256d m = _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, mantissa), exponentOfOne));
        // Keeps m between about 0.707 and 1.414, so that f stays small and the series converges
        // quickly. The example's 1.5 exceeds the root of 2 and becomes m = 0.75 with e = 4, still
        // 12.
        const __m256d above = _mm256_cmp_pd(m, root2, _CMP_GT_OQ);
        m = _mm256_blendv_pd(m, _mm256_mul_pd(halfV, m), above);
        e = _mm256_blendv_pd(e, _mm256_add_pd(e, one), above);

        // With s = f / (2 + f), ln(1 + f) = 2s + s x r, where r = 2/3 z + 2/5 z^2 + ... + 2/19
        // z^9. The loop sums it by Horner's rule from the highest term down, and the last
        // multiplication by z supplies the common factor.
        const __m256d f = _mm256_sub_pd(m, one);
        const __m256d s = _mm256_div_pd(f, _mm256_add_pd(two, f));
        const __m256d z = _mm256_mul_pd(s, s);
        __m256d r = _mm256_set1_pd(2.0 / 19.0);
        for (const double c : coefficients)
            r = _mm256_add_pd(_mm256_mul_pd(r, z), _mm256_set1_pd(c));
        r = _mm256_mul_pd(r, z);
        // Since 2s = f - s x f, the series is rewritten as f - s x (f - r), which keeps the large
        // term f exact. The small part of e x ln 2 joins the small terms first, so its low bits
        // are not lost against e x high.
        const __m256d logarithm =
            _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(e, high), f),
                          _mm256_sub_pd(_mm256_mul_pd(s, _mm256_sub_pd(f, r)), _mm256_mul_pd(e, low)));
        // max(level, floor) returns the floor for a NaN level, as std::max(floor, level) does.
        __m256d level = _mm256_max_pd(_mm256_mul_pd(scaleV, logarithm), floorV);
        // Lanes that are not normal hold a meaningless logarithm here and are replaced: +inf stays
        // +inf, everything else becomes the floor.
        if (!allNormal)
            level = _mm256_blendv_pd(_mm256_blendv_pd(floorV, infinity, _mm256_cmp_pd(x, infinity, _CMP_EQ_OQ)), level,
                                     normal);
        _mm256_storeu_pd(out + i, level);
    }
    return i;
}

int powersAndMagnitudes(const double* re, const double* im, double* power, double* magnitude, int count) noexcept
{
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m256d r = _mm256_loadu_pd(re + k);
        const __m256d i = _mm256_loadu_pd(im + k);
        const __m256d p = _mm256_add_pd(_mm256_mul_pd(r, r), _mm256_mul_pd(i, i));
        _mm256_storeu_pd(power + k, p);
        _mm256_storeu_pd(magnitude + k, _mm256_sqrt_pd(p));
    }
    // A count of 2049 returns 2048, and the caller still has the last bin to do.
    return k;
}

int zero(double* values, int count) noexcept
{
    const __m256d nothing = _mm256_setzero_pd();
    int i = 0;
    // A count below 16 writes nothing and returns 0; 2053 clears 2048 values and leaves 5 to the
    // caller.
    for (; i + 16 <= count; i += 16)
    {
        _mm256_storeu_pd(values + i, nothing);
        _mm256_storeu_pd(values + i + 4, nothing);
        _mm256_storeu_pd(values + i + 8, nothing);
        _mm256_storeu_pd(values + i + 12, nothing);
    }
    return i;
}
} // namespace Ferrox::vocoderAvx2

#else

namespace Ferrox::vocoderAvx2
{
bool isUsable() noexcept
{
    return false;
}

int moveBins(const double*, const double*, const double*, double*, double*, int start, int, double, double,
             double) noexcept
{
    // Reports no bin as moved, so a caller's loop that continues from the returned index covers
    // the whole range.
    return start;
}

int levels(const double*, double*, int, double, double) noexcept
{
    return 0;
}

int powersAndMagnitudes(const double*, const double*, double*, double*, int) noexcept
{
    return 0;
}

int zero(double*, int) noexcept
{
    return 0;
}
} // namespace Ferrox::vocoderAvx2

#endif
