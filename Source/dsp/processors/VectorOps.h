#pragma once

namespace Ferrox
{

/** Element-wise operations over sample arrays, the inner loops shared by the DSP blocks.

    Every loop is written so that the compiler vectorises it (blocks of 8 or 16 lanes and a scalar tail) and
    gives the same result as the plain loop. Counts of 0 or below do nothing. Nothing allocates. @realtime */
namespace VectorOps
{
/** x[i] *= gain. */
void multiply(float* x, float gain, int n) noexcept;
void multiply(double* x, double gain, int n) noexcept;

/** out[i] = a[i] x b[i]; out may be a or b. */
void multiplyElementwise(double* out, const double* a, const double* b, int n) noexcept;

/** out[i] = gainA x a[i] + gainB x b[i]; out may be a or b (crossfades and wet/dry mixes). */
void weightedSum(float* out, const float* a, float gainA, const float* b, float gainB, int n) noexcept;

/** The spectrum product of partitioned convolution over split arrays:
    accRe[i] += aRe[i] bRe[i] - aIm[i] bIm[i], accIm[i] += aIm[i] bRe[i] + aRe[i] bIm[i]. */
void complexMultiplyAdd(float* accRe, float* accIm, const float* aRe, const float* aIm, const float* bRe,
                        const float* bIm, int n) noexcept;
void complexMultiplyAdd(double* accRe, double* accIm, const double* aRe, const double* aIm, const double* bRe,
                        const double* bIm, int n) noexcept;

/** Element-wise conversion. Arrays that overlap are converted in the order that reads every element before it
    is overwritten when both start at the same address (widening backwards, narrowing forwards). */
void convert(double* out, const float* in, int n) noexcept;
void convert(float* out, const double* in, int n) noexcept;

/** x[i] *= i / n: a linear fade from 0 (included) towards 1 (excluded). */
void fadeIn(float* x, int n) noexcept;

/** x[i] *= 1 - i / n: a linear fade from 1 towards 0. */
void fadeOut(float* x, int n) noexcept;

/** Scales x so that the sum of its magnitudes becomes target and returns the scale. An array whose sum is 0 or
    not finite is left as it is and the answer is 1. */
float normaliseSumOfMagnitudes(float* x, int n, float target) noexcept;

/** The output guard: when the sum of the block is finite, changes nothing and answers false; otherwise sets
    every sample that is not finite to 0 and answers true (also when the sum overflowed from finite samples). */
bool zeroNonFinite(float* x, int n) noexcept;
} // namespace VectorOps

/** A new array (new[]) holding a copy of n samples, or null for n <= 0; the caller deletes it with delete[].
    Allocates. */
[[nodiscard]] float* copyToNewBuffer(const float* source, int n);

} // namespace Ferrox
