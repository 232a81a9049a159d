/*
 * Advances a cascade of second-order sections with all sections working at once, each on a sample
 * one older than the section before it. stepsAvx2 turns the section count into a vector count and
 * stepsOf turns the last section's position into a lane number, so the loop in steps and the
 * arithmetic in step are compiled for fixed sizes. The filter histories are held in registers
 * between the load and the store in steps. Built without AVX2, avx2Usable returns false and
 * stepsAvx2 is empty.
 */
#include "dsp/filters/VicanekCascade.h"

#include "platform/CpuFeatures.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <utility>

namespace Ferrox::vicanekCascade
{
bool avx2Usable() noexcept
{
    return wideKernelsAllowed();
}

namespace
{
/** One step of V four-lane vectors; s1 and t1 hold the newest input and output of each lane, s2 and t2 the older
    ones, which the step overwrites with the new ones, so the caller swaps the roles for the next step. The last
    section sits in lane outputLane of the last vector. */
template <int V, int outputLane>
inline void step(const Lanes& lanes, const double* in, double* out, __m256d (&o)[V], const __m256d (&s1)[V],
                 __m256d (&s2)[V], const __m256d (&t1)[V], __m256d (&t2)[V]) noexcept
{
    // Lane k takes what lane k - 1 gave at the step before; lane 0 takes the new input sample.
    __m256d rotated[V], x[V];
    // 0x93 moves each lane up by one and wraps lane 3 round to lane 0. All inputs are gathered
    // before the loop below overwrites o.
    for (int v = 0; v < V; ++v)
        rotated[v] = _mm256_permute4x64_pd(o[v], 0x93);
    x[0] = _mm256_blend_pd(rotated[0], _mm256_broadcast_sd(in), 1);
    // Lane 0 of the vector before now holds its old lane 3, so section 4 receives the output of
    // section 3.
    for (int v = 1; v < V; ++v)
        x[v] = _mm256_blend_pd(rotated[v], rotated[v - 1], 1);

    for (int v = 0; v < V; ++v)
    {
        const __m256d c1s1 = _mm256_mul_pd(_mm256_load_pd(&lanes[C1][4 * v]), s1[v]);
        const __m256d c0x = _mm256_mul_pd(_mm256_load_pd(&lanes[C0][4 * v]), x[v]);
        const __m256d c2s2 = _mm256_mul_pd(_mm256_load_pd(&lanes[C2][4 * v]), s2[v]);
        const __m256d d1t1 = _mm256_mul_pd(_mm256_load_pd(&lanes[D1][4 * v]), t1[v]);
        const __m256d d2t2 = _mm256_mul_pd(_mm256_load_pd(&lanes[D2][4 * v]), t2[v]);
        // Regrouping these sums would change the rounding and break the bit match with the scalar
        // section.
        const __m256d y =
            _mm256_sub_pd(_mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(c1s1, c0x), c2s2), d1t1), d2t2);
        o[v] = _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(&lanes[Dry][4 * v]), x[v]),
                             _mm256_mul_pd(_mm256_load_pd(&lanes[Wet][4 * v]), y));
        // The older pair has been used by now, so its registers can take the new input and output.
        s2[v] = x[v];
        t2[v] = y;
    }

    const __m128d half = outputLane < 2 ? _mm256_castpd256_pd128(o[V - 1]) : _mm256_extractf128_pd(o[V - 1], 1);
    if constexpr ((outputLane & 1) != 0)
        _mm_storeh_pd(out, half);
    else
        _mm_store_sd(out, half);
}

template <int V, int outputLane>
void steps(Lanes& lanes, double* previous, const double* in, double* out, int numSamples, int last) noexcept
{
    __m256d s1[V], s2[V], t1[V], t2[V], o[V];

    for (int v = 0; v < V; ++v)
    {
        s1[v] = _mm256_load_pd(&lanes[S1][4 * v]);
        s2[v] = _mm256_load_pd(&lanes[S2][4 * v]);
        t1[v] = _mm256_load_pd(&lanes[T1][4 * v]);
        t2[v] = _mm256_load_pd(&lanes[T2][4 * v]);
        // Loaded unaligned, as previous carries no 32-byte promise. It must hold 4 V values even
        // when the last vector is only partly used.
        o[v] = _mm256_loadu_pd(previous + 4 * v);
    }

    // Step i finishes sample i - last: with six sections, step 5 writes out[0]. Writes therefore
    // trail the reads, and in and out may be the same buffer.
    int i = last;
    for (; i + 1 < numSamples; i += 2)
    {
        step<V, outputLane>(lanes, in + i, out + i - last, o, s1, s2, t1, t2);
        // Swapping the arguments makes the names right again after every two steps, with no
        // registers moved.
        step<V, outputLane>(lanes, in + i + 1, out + i + 1 - last, o, s2, s1, t2, t1);
    }

    if (i < numSamples)
    {
        step<V, outputLane>(lanes, in + i, out + i - last, o, s1, s2, t1, t2);
        // A single left-over step leaves the newest values in s2 and t2, so they are swapped
        // before the rows are stored.
        for (int v = 0; v < V; ++v)
        {
            std::swap(s1[v], s2[v]);
            std::swap(t1[v], t2[v]);
        }
    }

    for (int v = 0; v < V; ++v)
    {
        _mm256_store_pd(&lanes[S1][4 * v], s1[v]);
        _mm256_store_pd(&lanes[S2][4 * v], s2[v]);
        _mm256_store_pd(&lanes[T1][4 * v], t1[v]);
        _mm256_store_pd(&lanes[T2][4 * v], t2[v]);
        _mm256_storeu_pd(previous + 4 * v, o[v]);
    }
}

template <int V>
void stepsOf(Lanes& lanes, double* previous, const double* in, double* out, int numSamples, int last) noexcept
{
    switch (last & 3)
    {
        case 0: steps<V, 0>(lanes, previous, in, out, numSamples, last); break;
        case 1: steps<V, 1>(lanes, previous, in, out, numSamples, last); break;
        case 2: steps<V, 2>(lanes, previous, in, out, numSamples, last); break;
        default: steps<V, 3>(lanes, previous, in, out, numSamples, last); break;
    }
}
} // namespace

void stepsAvx2(Lanes& lanes, double* previous, const double* in, double* out, int numSamples,
               int numSections) noexcept
{
    const int last = numSections - 1;

    // Six sections give two vectors and last = 5, which is lane 1 of the second; 13 to 16 sections
    // reach the default.
    switch ((numSections + 3) / 4)
    {
        case 1: stepsOf<1>(lanes, previous, in, out, numSamples, last); break;
        case 2: stepsOf<2>(lanes, previous, in, out, numSamples, last); break;
        case 3: stepsOf<3>(lanes, previous, in, out, numSamples, last); break;
        default: stepsOf<4>(lanes, previous, in, out, numSamples, last); break;
    }
}
} // namespace Ferrox::vicanekCascade

#else

namespace Ferrox::vicanekCascade
{
bool avx2Usable() noexcept
{
    return false;
}

void stepsAvx2(Lanes&, double*, const double*, double*, int, int) noexcept {}
} // namespace Ferrox::vicanekCascade

#endif
