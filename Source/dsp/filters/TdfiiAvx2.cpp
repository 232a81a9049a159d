/*
 * Runs an IIR recursion of order 3 to 8 sample by sample, spreading the state update over one or
 * two four-lane vectors. Coefficients and state go through zero-padded arrays into registers,
 * where the state stays for the whole block before it returns to the caller's array. Built without
 * AVX2, the same functions exist, but usable returns false and processBlock does nothing, so a
 * caller has to ask usable first.
 */
#include "dsp/filters/TdfiiAvx2.h"

#include "platform/CpuFeatures.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace Ferrox::tdfiiAvx2
{
bool usable() noexcept
{
    return wideKernelsAllowed();
}

template <int N>
void processBlock(double* state, const double* in, double* out, int numSamples, const double* a,
                  const double* b) noexcept
{
    static_assert(N >= 3 && N <= 8);
    // Rounds up to whole vectors: orders 3 and 4 take one, orders 5 to 8 take two.
    constexpr int V = (N + 3) / 4;
    // Lane j of the state vectors holds s[j]; the update of lane j reads b[j + 1], a[j + 1] and s[j + 1], except
    // for the top state, which has no s[N] to add.
    constexpr int top = N - 1;

    // The zero padding allows whole-vector loads without reading past the caller's N states and N
    // + 1 coefficients.
    alignas(32) double padded[3][4 * V] {};
    for (int j = 0; j < N; ++j)
    {
        padded[0][j] = b[j + 1];
        padded[1][j] = a[j + 1];
        padded[2][j] = state[j];
    }

    __m256d bs[V], as[V], s[V];
    for (int v = 0; v < V; ++v)
    {
        bs[v] = _mm256_load_pd(&padded[0][4 * v]);
        as[v] = _mm256_load_pd(&padded[1][4 * v]);
        s[v] = _mm256_load_pd(&padded[2][4 * v]);
    }

    const double b0 = b[0];

    for (int n = 0; n < numSamples; ++n)
    {
        const double x = in[n];
        // The output needs only the old s[0], so y is complete before any lane is updated.
        const double y = b0 * x + _mm_cvtsd_f64(_mm256_castpd256_pd128(s[0]));
        const __m256d xs = _mm256_set1_pd(x);
        const __m256d ys = _mm256_set1_pd(y);

        // Lane j of shifted[v] is s[4 v + j + 1] (lanes past the top hold anything).
        __m256d shifted[V];
        for (int v = 0; v < V; ++v)
            shifted[v] = _mm256_permute4x64_pd(s[v], 0x39);
        // Lane 3 takes the wrapped lane 0 of the following vector: for N = 8, lane 3 of shifted[0]
        // becomes s[4]. Going upwards, shifted[v + 1] is still unblended when read.
        for (int v = 0; v + 1 < V; ++v)
            shifted[v] = _mm256_blend_pd(shifted[v], shifted[v + 1], 8);

        for (int v = 0; v < V; ++v)
        {
            const __m256d bx = _mm256_mul_pd(bs[v], xs);
            __m256d sum = _mm256_add_pd(bx, shifted[v]);
            // Taking plain b x in the top lane also keeps padding lanes out of the real state. For
            // N = 6, top is 5, so mask 2 replaces lane 1 of vector 1.
            if (v == top / 4)
                sum = _mm256_blend_pd(sum, bx, 1 << (top % 4));
            s[v] = _mm256_sub_pd(sum, _mm256_mul_pd(as[v], ys));
        }

        out[n] = y;
    }

    for (int v = 0; v < V; ++v)
        _mm256_store_pd(&padded[2][4 * v], s[v]);
    // Only N values go back, because the caller's array ends there.
    for (int j = 0; j < N; ++j)
        state[j] = padded[2][j];
}

template void processBlock<3>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<4>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<5>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<6>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<7>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<8>(double*, const double*, double*, int, const double*, const double*) noexcept;
} // namespace Ferrox::tdfiiAvx2

#else

namespace Ferrox::tdfiiAvx2
{
bool usable() noexcept
{
    return false;
}

// Leaves out and state untouched; it exists so that the header's extern declarations still link.
template <int N>
void processBlock(double*, const double*, double*, int, const double*, const double*) noexcept
{
}

template void processBlock<3>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<4>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<5>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<6>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<7>(double*, const double*, double*, int, const double*, const double*) noexcept;
template void processBlock<8>(double*, const double*, double*, int, const double*, const double*) noexcept;
} // namespace Ferrox::tdfiiAvx2

#endif
