/*
 * Provides the element-wise, reduction and activation loops over float and half rows, plus a small
 * matrix product built on the half dot product. Arithmetic is written once against a four-lane
 * type that is either an SSE register or four floats. Element-wise functions share one loop
 * driver, and the blocked reductions share one summing order, so that order is part of their
 * result. Anything that reads halves or an activation table needs those tables filled beforehand.
 * The functions keep no state of their own and write only to the caller's output.
 */
#include "neural_tracer/training/ggml/GgmlVec.h"

#include "neural_tracer/training/ggml/GgmlHalfTables.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
// MSVC does not define __SSE2__ for x64, where SSE2 is always present, hence the extra
// architecture macros in the test.
#define FERROX_GGML_SSE 1
#else
#define FERROX_GGML_SSE 0
#endif

namespace
{
// Four single-precision lanes: an SSE register where available, else plain floats with the
// same lane-wise arithmetic (so the summation order, and the results, are the same).
#if FERROX_GGML_SSE
struct Lanes
{
    __m128 v;
};
inline Lanes zeroLanes()
{
    return { _mm_setzero_ps() };
}
inline Lanes splat(float v)
{
    return { _mm_set1_ps(v) };
}
inline Lanes load(const float* p)
{
    // The unaligned load lets callers pass any float pointer, such as the middle of a row; store
    // does the same.
    return { _mm_loadu_ps(p) };
}
inline void store(float* p, Lanes a)
{
    _mm_storeu_ps(p, a.v);
}
inline Lanes operator+(Lanes a, Lanes b)
{
    return { _mm_add_ps(a.v, b.v) };
}
inline Lanes operator-(Lanes a, Lanes b)
{
    return { _mm_sub_ps(a.v, b.v) };
}
inline Lanes operator*(Lanes a, Lanes b)
{
    return { _mm_mul_ps(a.v, b.v) };
}
inline Lanes operator/(Lanes a, Lanes b)
{
    return { _mm_div_ps(a.v, b.v) };
}
// a < b ? a : b, lane by lane (so a NaN in b passes through, as with std::min(b, a)).
inline Lanes minLanes(Lanes a, Lanes b)
{
    return { _mm_min_ps(a.v, b.v) };
}
inline Lanes absLanes(Lanes a)
{
    // -0.0f has only the sign bit set, so and-not clears that bit and leaves the rest, NaNs
    // included.
    return { _mm_andnot_ps(_mm_set1_ps(-0.0f), a.v) };
}
// Any sign already on magnitude is dropped, as std::copysign does in the plain version.
inline Lanes withSignOf(Lanes magnitude, Lanes sign)
{
    const __m128 signBit = _mm_set1_ps(-0.0f);
    return { _mm_or_ps(_mm_andnot_ps(signBit, magnitude.v), _mm_and_ps(signBit, sign.v)) };
}
#else
struct Lanes
{
    float v[4];
};
inline Lanes zeroLanes()
{
    return { { 0.0f, 0.0f, 0.0f, 0.0f } };
}
inline Lanes splat(float v)
{
    return { { v, v, v, v } };
}
inline Lanes load(const float* p)
{
    return { { p[0], p[1], p[2], p[3] } };
}
inline void store(float* p, Lanes a)
{
    std::copy(a.v, a.v + 4, p);
}
template <typename Op>
inline Lanes laneWise(Lanes a, Lanes b, Op op)
{
    return { { op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3]) } };
}
inline Lanes operator+(Lanes a, Lanes b)
{
    return laneWise(a, b, [](float x, float y) { return x + y; });
}
inline Lanes operator-(Lanes a, Lanes b)
{
    return laneWise(a, b, [](float x, float y) { return x - y; });
}
inline Lanes operator*(Lanes a, Lanes b)
{
    return laneWise(a, b, [](float x, float y) { return x * y; });
}
inline Lanes operator/(Lanes a, Lanes b)
{
    return laneWise(a, b, [](float x, float y) { return x / y; });
}
inline Lanes minLanes(Lanes a, Lanes b)
{
    // The comparison is false when either side is NaN and then yields y, the same choice
    // _mm_min_ps makes. std::min(x, y) would yield x instead.
    return laneWise(a, b, [](float x, float y) { return x < y ? x : y; });
}
inline Lanes absLanes(Lanes a)
{
    return laneWise(a, a, [](float x, float) { return std::fabs(x); });
}
inline Lanes withSignOf(Lanes magnitude, Lanes sign)
{
    return laneWise(magnitude, sign, [](float m, float s) { return std::copysign(m, s); });
}
#endif

inline Lanes loadHalves(const ggml_fp16_t* p)
{
    const float f[4] = { ggml_lookup_fp16_to_fp32(p[0]), ggml_lookup_fp16_to_fp32(p[1]), ggml_lookup_fp16_to_fp32(p[2]),
                         ggml_lookup_fp16_to_fp32(p[3]) };
    return load(f);
}

// More than a tuning value: it fixes which elements tanh approximates and how sums are grouped, so
// changing it changes results. reducePartials also relies on there being exactly eight partial
// sums.
constexpr int stepSize = 32;
constexpr int lanesPerStep = stepSize / 4;

// Runs vec(i) on 4 elements at a time, 32 per step and then 4 at a time, and scalar(i) on the tail.
template <typename Vec, typename Scalar>
inline void forEachElement(int n, Vec vec, Scalar scalar)
{
    // Visits each index once in ascending order: n = 39 does 0 to 31 as one step, 32 to 35 as one
    // group and 36 to 38 as scalars. Both callbacks must do the same arithmetic, or a value would
    // depend on where it falls in the row.
    int i = 0;
    for (; i + stepSize <= n; i += stepSize)
        for (int k = 0; k < lanesPerStep; ++k)
            vec(i + 4 * k);
    for (; i + 4 <= n; i += 4)
        vec(i);
    for (; i < n; ++i)
        scalar(i);
}

// The fixed reduction of the eight partial sums: k += k + 4, k += k + 2, 0 += 1, then lanes
// (0 + 1) + (2 + 3).
inline float reducePartials(Lanes (&sum)[lanesPerStep])
{
    // Folds in place, and each pass reads only entries it has not yet changed. Float addition is
    // not associative, so another pairing could alter the last bits.
    for (int k = 0; k < 4; ++k)
        sum[k] = sum[k] + sum[k + 4];
    for (int k = 0; k < 2; ++k)
        sum[k] = sum[k] + sum[k + 2];
    sum[0] = sum[0] + sum[1];
    float lanes[4];
    store(lanes, sum[0]);
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// Sums products(i) (the lane products of elements i .. i + 3) over whole steps into eight
// partial sums and reduces them in the fixed order.
template <typename Products>
inline float blockedDot(int blockedCount, Products products)
{
    // blockedCount must be a multiple of 32, since each step reads 32 elements whatever is left.
    // Element i always adds to partial (i % 32) / 4, lane i % 4: element 45 goes to partial 3,
    // lane 1.
    Lanes sum[lanesPerStep];
    for (auto& s : sum)
        s = zeroLanes();
    for (int i = 0; i < blockedCount; i += stepSize)
        for (int k = 0; k < lanesPerStep; ++k)
            sum[k] = sum[k] + products(i + 4 * k);
    return reducePartials(sum);
}

// The rational approximation's constants, as the exact floats.
const float tanhClamp = std::bit_cast<float>(0x40F81FFEu); // 7.753905296325684
const float tanhP0 = std::bit_cast<float>(0x423E1223u);    // 47.5177116394043
const float tanhP1 = std::bit_cast<float>(0x46456B6Au);    // 12634.853515625
const float tanhP2 = std::bit_cast<float>(0x4908DB4Au);    // 560564.625
const float tanhP3 = std::bit_cast<float>(0x4A84CEBFu);    // 4351839.5
const float tanhQ0 = std::bit_cast<float>(0x447C5D05u);    // 1009.4534301757812
const float tanhQ1 = std::bit_cast<float>(0x47C8C314u);    // 102790.15625
const float tanhQ2 = std::bit_cast<float>(0x49F58110u);    // 2011170.0

// The rational approximation on four values; single precision in the documented order.
inline Lanes rationalTanh(Lanes x)
{
    // The argument order matters for NaN: the minimum returns its second operand when the
    // comparison fails, so a NaN in x survives, whereas swapped arguments would return the clamp.
    // Magnitudes above the clamp all give the clamp's result.
    const Lanes a = minLanes(splat(tanhClamp), absLanes(x));
    const Lanes e = a * a;
    const Lanes p = ((splat(tanhP0) * e + splat(tanhP1)) * e + splat(tanhP2)) * e + splat(tanhP3);
    // Both polynomials end in tanhP3, so their ratio tends to 1 as x nears 0 and tiny inputs come
    // back almost unchanged. The sign was removed for the clamp and is put back on the next line.
    const Lanes q = (((e + splat(tanhQ0)) * e + splat(tanhQ1)) * e + splat(tanhQ2)) * e + splat(tanhP3);
    return withSignOf(a, x) * p / q;
}

inline float throughTable(const ggml_fp16_t* table, float x)
{
    // The half's 16 bits are the index, so the table needs an entry for each of the 65536
    // patterns. Input and output are both rounded to half precision; inputs of 65520 or more use
    // the entry for infinity.
    return ggml_lookup_fp16_to_fp32(table[ggml_fp32_to_fp16(x)]);
}
} // namespace

void ggml_vec_set_f32(int n, float* x, float v)
{
    const Lanes vv = splat(v);
    forEachElement(
        n, [&](int i) { store(x + i, vv); }, [&](int i) { x[i] = v; });
}

// A negative n copies nothing. y must not start inside the copied part of x, as std::copy
// requires.
void ggml_vec_cpy_f32(int n, float* y, const float* x)
{
    // A bit copy: moving through float registers could quieten signalling NaNs on some targets.
    std::copy(x, x + std::max(n, 0), y);
}

void ggml_vec_acc1_f32(int n, float* y, float v)
{
    const Lanes vv = splat(v);
    forEachElement(
        n, [&](int i) { store(y + i, load(y + i) + vv); }, [&](int i) { y[i] = y[i] + v; });
}

void ggml_vec_acc_f32(int n, float* y, const float* x)
{
    forEachElement(
        n, [&](int i) { store(y + i, load(y + i) + load(x + i)); }, [&](int i) { y[i] = y[i] + x[i]; });
}

void ggml_vec_add1_f32(int n, float* z, const float* x, float v)
{
    const Lanes vv = splat(v);
    forEachElement(
        n, [&](int i) { store(z + i, load(x + i) + vv); }, [&](int i) { z[i] = x[i] + v; });
}

// z may be the same pointer as x or y, because each group is loaded before it is stored. A shifted
// overlap is different: a group could then read values that an earlier one wrote.
void ggml_vec_add_f32(int n, float* z, const float* x, const float* y)
{
    forEachElement(
        n, [&](int i) { store(z + i, load(x + i) + load(y + i)); }, [&](int i) { z[i] = x[i] + y[i]; });
}

void ggml_vec_sub_f32(int n, float* z, const float* x, const float* y)
{
    forEachElement(
        n, [&](int i) { store(z + i, load(x + i) - load(y + i)); }, [&](int i) { z[i] = x[i] - y[i]; });
}

void ggml_vec_mul_f32(int n, float* z, const float* x, const float* y)
{
    forEachElement(
        n, [&](int i) { store(z + i, load(x + i) * load(y + i)); }, [&](int i) { z[i] = x[i] * y[i]; });
}

void ggml_vec_div_f32(int n, float* z, const float* x, const float* y)
{
    forEachElement(
        n, [&](int i) { store(z + i, load(x + i) / load(y + i)); }, [&](int i) { z[i] = x[i] / y[i]; });
}

void ggml_vec_scale_f32(int n, float* y, float v)
{
    const Lanes vv = splat(v);
    forEachElement(
        n, [&](int i) { store(y + i, load(y + i) * vv); }, [&](int i) { y[i] = y[i] * v; });
}

// Adds x scaled by v onto y, so y must already hold valid values.
void ggml_vec_mad_f32(int n, float* y, const float* x, float v)
{
    const Lanes vv = splat(v);
    forEachElement(
        n, [&](int i) { store(y + i, load(x + i) * vv + load(y + i)); }, [&](int i) { y[i] = x[i] * v + y[i]; });
}

void ggml_vec_sum_f32(int n, float* s, const float* x)
{
    // Sums in double and in index order, so its result can differ in the last bits from
    // ggml_vec_sum_blocked_f32, which adds in float partial sums. The two are not interchangeable
    // where exact values matter.
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double>(x[i]);
    *s = static_cast<float>(sum);
}

void ggml_vec_tanh_f32(int n, float* y, const float* x)
{
    // Only whole steps of 32 use the approximation. With n = 70, elements 0 to 63 do and 64 to 69
    // call std::tanh, so the same input can give slightly different outputs at different
    // positions.
    const int approximated = n - n % stepSize;
    for (int i = 0; i < approximated; i += 4)
        store(y + i, rationalTanh(load(x + i)));
    for (int i = std::max(approximated, 0); i < n; ++i)
        y[i] = std::tanh(x[i]);
}

// Computes elements first to last - 1 of the row that ggml_vec_tanh_f32 would process with length
// n. x and y point to the start of the row, not to first, and first must not exceed last because
// std::clamp requires it.
void ggml_vec_tanh_part_f32(int n, int first, int last, float* y, const float* x)
{
    // The approximation is lane-wise, so any grouping of four gives the whole call's values.
    const int rationalEnd = std::clamp(n - n % stepSize, first, last);
    int i = first;
    for (; i + 4 <= rationalEnd; i += 4)
        store(y + i, rationalTanh(load(x + i)));
    // Up to three approximated elements may remain before the boundary. With n = 70 and first =
    // 61, elements 61 to 63 go through a zero-padded buffer, so nothing outside the range is read
    // or written; falling back to std::tanh would break the match with the whole call.
    if (i < rationalEnd)
    {
        float lanes[4] = {};
        std::copy(x + i, x + rationalEnd, lanes);
        store(lanes, rationalTanh(load(lanes)));
        std::copy(lanes, lanes + (rationalEnd - i), y + i);
        i = rationalEnd;
    }
    for (; i < last; ++i)
        y[i] = std::tanh(x[i]);
}

void ggml_vec_gelu_f32(int n, float* y, const float* x)
{
    for (int i = 0; i < n; ++i)
        y[i] = throughTable(ggml_table_gelu_f16, x[i]);
}

void ggml_vec_gelu_quick_f32(int n, float* y, const float* x)
{
    for (int i = 0; i < n; ++i)
        y[i] = throughTable(ggml_table_gelu_quick_f16, x[i]);
}

void ggml_vec_silu_f32(int n, float* y, const float* x)
{
    for (int i = 0; i < n; ++i)
        y[i] = throughTable(ggml_table_silu_f16, x[i]);
}

void ggml_vec_dot_f32(int n, float* s, const float* x, const float* y)
{
    // Whole steps go through the lanes and the remaining n % 32 products are added one by one in
    // float. An n of 0 stores 0.
    const int blocked = std::max(n - n % stepSize, 0);
    float sumf = blockedDot(blocked, [&](int i) { return load(x + i) * load(y + i); });
    for (int i = blocked; i < n; ++i)
        sumf += x[i] * y[i];
    *s = sumf;
}

void ggml_vec_sum_blocked_f32(int n, float* s, const float* x)
{
    const int blocked = std::max(n - n % stepSize, 0);
    float sumf = blockedDot(blocked, [&](int i) { return load(x + i); });
    for (int i = blocked; i < n; ++i)
        sumf += x[i];
    *s = sumf;
}

void ggml_vec_dot_f16(int n, float* s, const ggml_fp16_t* x, const ggml_fp16_t* y)
{
    const int blocked = std::max(n - n % stepSize, 0);
    // The blocked part is summed in float and only then widened; each tail product is also formed
    // in float before the double addition.
    double sumf = blockedDot(blocked, [&](int i) { return loadHalves(x + i) * loadHalves(y + i); });
    for (int i = blocked; i < n; ++i)
        sumf += static_cast<double>(ggml_lookup_fp16_to_fp32(x[i]) * ggml_lookup_fp16_to_fp32(y[i]));
    *s = static_cast<float>(sumf);
}

void ggml_vec_dot_f32_row(int n, float* s, const void* x, const void* y)
{
    ggml_vec_dot_f32(n, s, static_cast<const float*>(x), static_cast<const float*>(y));
}

void ggml_vec_dot_f16_row(int n, float* s, const void* x, const void* y)
{
    ggml_vec_dot_f16(n, s, static_cast<const ggml_fp16_t*>(x), static_cast<const ggml_fp16_t*>(y));
}

void ggml_vec_dot_f16_unroll(int n, int xs, float* s, const ggml_fp16_t* xv, const ggml_fp16_t* y)
{
    // xs is the distance between the two x rows in bytes, not elements, so the pointer is advanced
    // as char.
    const ggml_fp16_t* rows[2] = { xv, reinterpret_cast<const ggml_fp16_t*>(reinterpret_cast<const char*>(xv) + xs) };
    const int blocked = std::max(n - n % stepSize, 0);

    Lanes sum[2][lanesPerStep];
    for (auto& row : sum)
        for (auto& partial : row)
            partial = zeroLanes();
    // One pass over y for both rows.
    for (int i = 0; i < blocked; i += stepSize)
        for (int k = 0; k < lanesPerStep; ++k)
        {
            const Lanes yv = loadHalves(y + i + 4 * k);
            sum[0][k] = sum[0][k] + loadHalves(rows[0] + i + 4 * k) * yv;
            sum[1][k] = sum[1][k] + loadHalves(rows[1] + i + 4 * k) * yv;
        }

    // Same grouping, reduction and tail as ggml_vec_dot_f16, so s[0] and s[1] match two separate
    // calls while y is converted only once.
    double sumd[2] = { reducePartials(sum[0]), reducePartials(sum[1]) };
    for (int i = blocked; i < n; ++i)
    {
        const float yi = ggml_lookup_fp16_to_fp32(y[i]);
        sumd[0] += static_cast<double>(ggml_lookup_fp16_to_fp32(rows[0][i]) * yi);
        sumd[1] += static_cast<double>(ggml_lookup_fp16_to_fp32(rows[1][i]) * yi);
    }
    s[0] = static_cast<float>(sumd[0]);
    s[1] = static_cast<float>(sumd[1]);
}

// Writes C[i * n + j] as the dot product of row i of A and row j of B, both k long, so B is laid
// out as the transpose of the usual right-hand factor. C is overwritten, not added to.
void ggml_gemm_f16_out_f32(int m, int n, int k, const ggml_fp16_t* A, const ggml_fp16_t* B, float* C, int ith, int nth)
{
    int i0 = 0;
    int i1 = m;
    int j0 = 0;
    int j1 = n;
    // Splits the longer side among nth tasks in rounded-up shares, so tasks write separate cells.
    // With m = 100, n = 8 and nth = 3, the shares are rows 0-33, 34-67 and 68-99; the min calls
    // leave a surplus task an empty range.
    if (m > n)
    {
        const int dp = (m + nth - 1) / nth;
        i0 = std::min(dp * ith, m);
        i1 = std::min(i0 + dp, m);
    }
    else
    {
        const int dp = (n + nth - 1) / nth;
        j0 = std::min(dp * ith, n);
        j1 = std::min(j0 + dp, n);
    }

    // Reuses up to 16 rows of A against up to 16 rows of B while they are likely still cached.
    // Each cell is computed on its own, so the tile size does not affect values.
    constexpr int tile = 16;
    for (int jj = j0; jj < j1; jj += tile)
        for (int ii = i0; ii < i1; ii += tile)
            for (int i = ii; i < std::min(ii + tile, i1); ++i)
                for (int j = jj; j < std::min(jj + tile, j1); ++j)
                    ggml_vec_dot_f16(k, C + static_cast<std::ptrdiff_t>(i) * n + j,
                                     A + static_cast<std::ptrdiff_t>(i) * k, B + static_cast<std::ptrdiff_t>(j) * k);
}
