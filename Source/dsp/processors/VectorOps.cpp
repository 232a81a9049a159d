/*
 * Plain loops over sample arrays for gain, mixing, spectrum products, precision conversion, fades
 * and level checks, plus one helper that allocates a copy. The functions keep no state between
 * calls. The conversions first test whether their arrays share memory, because that decides which
 * loop order is allowed.
 */
#include "dsp/processors/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ferrox
{
namespace
{
// Compares half-open byte ranges, so arrays that merely touch do not overlap: 32 bytes at 1000 and
// 32 at 1032 give false, as 1032 < 1032 fails. Integers are used because ordering pointers into
// unrelated arrays is unspecified.
bool overlaps(const void* a, std::size_t bytesA, const void* b, std::size_t bytesB) noexcept
{
    const auto startA = reinterpret_cast<std::uintptr_t>(a);
    const auto startB = reinterpret_cast<std::uintptr_t>(b);
    return startA < startB + bytesB && startB < startA + bytesA;
}
} // namespace

namespace VectorOps
{
void multiply(float* x, float gain, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= gain;
}

void multiply(double* x, double gain, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= gain;
}

void multiplyElementwise(double* out, const double* a, const double* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = a[i] * b[i];
}

void weightedSum(float* out, const float* a, float gainA, const float* b, float gainB, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = gainA * a[i] + gainB * b[i];
}

template <typename T>
static void complexMultiplyAddImpl(T* accRe, T* accIm, const T* aRe, const T* aIm, const T* bRe, const T* bIm,
                                   int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Both parts are computed before either accumulator is written. For (1 + 2i)(3 + 4i) they
        // are 3 - 8 = -5 and 6 + 4 = 10.
        const T re = aRe[i] * bRe[i] - aIm[i] * bIm[i];
        const T im = aIm[i] * bRe[i] + aRe[i] * bIm[i];
        accRe[i] += re;
        accIm[i] += im;
    }
}

void complexMultiplyAdd(float* accRe, float* accIm, const float* aRe, const float* aIm, const float* bRe,
                        const float* bIm, int n) noexcept
{
    complexMultiplyAddImpl(accRe, accIm, aRe, aIm, bRe, bIm, n);
}

void complexMultiplyAdd(double* accRe, double* accIm, const double* aRe, const double* aIm, const double* bRe,
                        const double* bIm, int n) noexcept
{
    complexMultiplyAddImpl(accRe, accIm, aRe, aIm, bRe, bIm, n);
}

void convert(double* out, const float* in, int n) noexcept
{
    // Has to come before the byte counts below, where a negative n would turn into a huge
    // std::size_t.
    if (n <= 0)
        return;

    if (!overlaps(out, sizeof(double) * std::size_t(n), in, sizeof(float) * std::size_t(n)))
    {
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<double>(in[i]);
        return;
    }

    // Widening in place: element i of the output covers input elements 2i and 2i + 1, never below i.
    for (int i = n - 1; i >= 0; --i)
        out[i] = static_cast<double>(in[i]);
}

void convert(float* out, const double* in, int n) noexcept
{
    if (n <= 0)
        return;

    if (!overlaps(out, sizeof(float) * std::size_t(n), in, sizeof(double) * std::size_t(n)))
    {
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<float>(in[i]);
        return;
    }

    // Narrowing in place: output element i lies inside input element i / 2, already read.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(in[i]);
}

void fadeIn(float* x, int n) noexcept
{
    // With n = 4 the factors are 0, 0.25, 0.5 and 0.75; fadeOut gives 1, 0.75, 0.5 and 0.25, so
    // the two add up to 1 at each sample.
    const float step = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;

    for (int i = 0; i < n; ++i)
        x[i] *= static_cast<float>(i) * step;
}

void fadeOut(float* x, int n) noexcept
{
    const float step = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;

    for (int i = 0; i < n; ++i)
        x[i] *= 1.0f - static_cast<float>(i) * step;
}

float normaliseSumOfMagnitudes(float* x, int n, float target) noexcept
{
    float sum = 0.0f;

    for (int i = 0; i < n; ++i)
        sum += std::abs(x[i]);

    // A silent or broken array has no level to bring to the target; scaling it would only make NaNs.
    if (!(sum > 0.0f) || !std::isfinite(sum))
        return 1.0f;

    // For {1, -3} and a target of 2 the sum is 4 and the scale 0.5, leaving {0.5, -1.5}; signs are
    // kept.
    const float scale = target / sum;
    multiply(x, scale, n);
    return scale;
}

bool zeroNonFinite(float* x, int n) noexcept
{
    // One NaN or infinity makes the whole sum non-finite, and opposite infinities add up to NaN,
    // so a single test after the loop covers the block and the per-sample checks run only when
    // needed.
    float sum = 0.0f;

    for (int i = 0; i < n; ++i)
        sum += x[i];

    if (std::isfinite(sum))
        return false;

    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i]))
            x[i] = 0.0f;

    return true;
}
} // namespace VectorOps

float* copyToNewBuffer(const float* source, int n)
{
    if (n <= 0)
        return nullptr;

    auto* copy = new float[static_cast<std::size_t>(n)];
    std::copy_n(source, n, copy);
    return copy;
}

} // namespace Ferrox
