#include "dsp/resampling/PolyphaseIIR2XAvx2.h"

#include "platform/CpuFeatures.h"

#if defined(__AVX2__)
#include <algorithm>
#include <array>
#include <cstddef>
#include <immintrin.h>
#include <utility>

namespace Ferrox::polyphaseAvx2
{
bool isUsable() noexcept
{
    return wideKernelsAllowed();
}

namespace
{
constexpr int sectionsPerPass = 8;
constexpr int pairsPerChunk = 128;

inline __m256d pairOfChannels(const double* left, const double* right) noexcept
{
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(left)), _mm_load_pd(right), 1);
}

inline void storePairOfChannels(__m256d v, double* left, double* right) noexcept
{
    _mm_store_pd(left, _mm256_castpd256_pd128(v));
    _mm_store_pd(right, _mm256_extractf128_pd(v, 1));
}

// Where a pass reads its samples: single samples of each channel feeding both branches, sample pairs of each
// channel, or groups of four (left A, left B, right A, right B) in a scratch buffer.
enum class Source
{
    singles,
    pairs,
    groups
};

struct Buffers
{
    const double* srcL;
    const double* srcR; // unused for groups
    double* dstL;       // groups of four, or with a split destination the left channel's pairs
    double* dstR;       // the right channel's pairs with a split destination
};

// K consecutive sections (from section first) over n sample pairs of both channels, as runPass of the SSE2 form:
// a section's previous input is the previous output of the section before it.
template <int K, Source source, bool split>
void runPass(const Buffers& b, int n, const double* c, double* const xs[2], double* const ys[2], int first) noexcept
{
    alignas(32) double coefficients[4 * K];
    for (int s = 0; s < K; ++s)
    {
        coefficients[4 * s] = coefficients[4 * s + 2] = c[2 * (first + s)];
        coefficients[4 * s + 1] = coefficients[4 * s + 3] = c[2 * (first + s) + 1];
    }

    __m256d firstIn = pairOfChannels(xs[0] + 2 * first, xs[1] + 2 * first);
    __m256d previousOut[K];
    for (int s = 0; s < K; ++s)
        previousOut[s] = pairOfChannels(ys[0] + 2 * (first + s), ys[1] + 2 * (first + s));

    const double* srcL = b.srcL;
    const double* srcR = b.srcR;
    double* dstL = b.dstL;
    double* dstR = b.dstR;

    for (int i = 0; i < n; ++i)
    {
        __m256d x;
        if constexpr (source == Source::singles)
            x = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_set1_pd(srcL[i])), _mm_set1_pd(srcR[i]), 1);
        else if constexpr (source == Source::pairs)
            x = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(srcL + 2 * i)), _mm_loadu_pd(srcR + 2 * i), 1);
        else
            x = _mm256_load_pd(srcL + 4 * i);

        __m256d y =
            _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(x, previousOut[0]), _mm256_load_pd(coefficients)), firstIn);
        firstIn = x;
        for (int s = 1; s < K; ++s)
        {
            const __m256d next =
                _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(y, previousOut[s]), _mm256_load_pd(coefficients + 4 * s)),
                              previousOut[s - 1]);
            previousOut[s - 1] = y;
            y = next;
        }
        previousOut[K - 1] = y;

        if constexpr (split)
        {
            _mm_storeu_pd(dstL + 2 * i, _mm256_castpd256_pd128(y));
            _mm_storeu_pd(dstR + 2 * i, _mm256_extractf128_pd(y, 1));
        }
        else
        {
            _mm256_store_pd(dstL + 4 * i, y);
        }
    }

    storePairOfChannels(firstIn, xs[0] + 2 * first, xs[1] + 2 * first);
    for (int s = 0; s < K; ++s)
    {
        if (s > 0)
            storePairOfChannels(previousOut[s - 1], xs[0] + 2 * (first + s), xs[1] + 2 * (first + s));
        storePairOfChannels(previousOut[s], ys[0] + 2 * (first + s), ys[1] + 2 * (first + s));
    }
}

using PassLoop = void (*)(const Buffers&, int, const double*, double* const*, double* const*, int) noexcept;

template <Source source, bool split, int... widths>
constexpr std::array<PassLoop, sizeof...(widths)> passLoops(std::integer_sequence<int, widths...>) noexcept
{
    return { &runPass<widths + 1, source, split>... };
}

// A pass of k sections, 1 <= k <= sectionsPerPass.
template <Source source, bool split>
void runPassOf(int k, const Buffers& b, int n, const double* c, double* const xs[2], double* const ys[2],
               int first) noexcept
{
    static constexpr auto loops = passLoops<source, split>(std::make_integer_sequence<int, sectionsPerPass>());
    loops[static_cast<std::size_t>(std::min(k, sectionsPerPass) - 1)](b, n, c, xs, ys, first);
}

// Every section (numSections >= 1) over n pairs of both channels: the first pass from the sources, the others
// in the groups buffer; the last pass writes the split destination when there is one, else the groups.
template <Source source, bool split>
void runSections(const double* srcL, const double* srcR, double* groups, double* dstL, double* dstR, int n,
                 const double* c, double* const xs[2], double* const ys[2], int numSections) noexcept
{
    int k = std::min(sectionsPerPass, numSections);
    if (split && k == numSections)
        runPassOf<source, split>(k, { srcL, srcR, dstL, dstR }, n, c, xs, ys, 0);
    else
        runPassOf<source, false>(k, { srcL, srcR, groups, nullptr }, n, c, xs, ys, 0);

    for (int s = k; s < numSections; s += k)
    {
        k = std::min(sectionsPerPass, numSections - s);
        if (split && s + k == numSections)
            runPassOf<Source::groups, split>(k, { groups, nullptr, dstL, dstR }, n, c, xs, ys, s);
        else
            runPassOf<Source::groups, false>(k, { groups, nullptr, groups, nullptr }, n, c, xs, ys, s);
    }
}
} // namespace

void upsample(const double* inL, const double* inR, double* outL, double* outR, int n, const double* c,
              double* const xs[2], double* const ys[2], int numSections) noexcept
{
    alignas(32) double groups[4 * pairsPerChunk];
    for (int start = 0; start < n; start += pairsPerChunk)
    {
        const int m = std::min(pairsPerChunk, n - start);
        runSections<Source::singles, true>(inL + start, inR + start, groups, outL + 2 * start, outR + 2 * start, m, c,
                                           xs, ys, numSections);
    }
}

void downsample(const double* inL, const double* inR, double* outL, double* outR, int n, const double* c,
                double* const xs[2], double* const ys[2], int numSections, double lastB[2]) noexcept
{
    // A chunk's inputs are all read before its outputs are written, and output k never lies past input 2 k.
    alignas(32) double groups[4 * pairsPerChunk];
    double lastLeft = lastB[0];
    double lastRight = lastB[1];

    for (int start = 0; start < n; start += pairsPerChunk)
    {
        const int m = std::min(pairsPerChunk, n - start);
        runSections<Source::pairs, false>(inL + 2 * start, inR + 2 * start, groups, nullptr, nullptr, m, c, xs, ys,
                                          numSections);

        for (int k = 0; k < m; ++k)
        {
            outL[start + k] = 0.5 * lastLeft + 0.5 * groups[4 * k];
            lastLeft = groups[4 * k + 1];
            outR[start + k] = 0.5 * lastRight + 0.5 * groups[4 * k + 2];
            lastRight = groups[4 * k + 3];
        }
    }

    lastB[0] = lastLeft;
    lastB[1] = lastRight;
}
} // namespace Ferrox::polyphaseAvx2

#else

namespace Ferrox::polyphaseAvx2
{
bool isUsable() noexcept
{
    return false;
}

void upsample(const double*, const double*, double*, double*, int, const double*, double* const[2], double* const[2],
              int) noexcept
{
}

void downsample(const double*, const double*, double*, double*, int, const double*, double* const[2], double* const[2],
                int, double[2]) noexcept
{
}
} // namespace Ferrox::polyphaseAvx2

#endif
