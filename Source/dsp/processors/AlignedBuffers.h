#pragma once

#include <cstddef>
#include <memory>

namespace Ferrox
{

/** Smallest power of two that is not below n, for 1 <= n <= 2^30 (1 -> 1, 3 -> 4, 129 -> 256).
    Values of 0 or below give 0. */
[[nodiscard]] constexpr int nextPowerOfTwo(int n) noexcept
{
    if (n <= 0)
        return 0;

    auto m = static_cast<unsigned>(n) - 1u;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    return static_cast<int>(m + 1u);
}

/** A zero-filled, 16-byte-aligned buffer of numSamples floats whose byte size is rounded up to a multiple of
    16, so vector code may read whole 16-byte units at its end. Null for numSamples <= 0. Free it with
    freeAlignedBuffer. Throws std::bad_alloc when memory is exhausted. @messageThread */
[[nodiscard]] float* allocateAlignedFloatBuffer(int numSamples);

/** The double form of allocateAlignedFloatBuffer. @messageThread */
[[nodiscard]] double* allocateAlignedDoubleBuffer(int numSamples);

/** Replaces the aligned buffer held in `buffer` by one of newCount samples, keeping the first
    min(oldCount, newCount) samples and zero-filling the rest; the old buffer is freed. A newCount of 0 or
    below leaves null. Both counts are in samples; the caller keeps the count. @messageThread */
void resizeAlignedFloatBuffer(float*& buffer, int oldCount, int newCount);

/** The double form of resizeAlignedFloatBuffer. @messageThread */
void resizeAlignedDoubleBuffer(double*& buffer, int oldCount, int newCount);

/** Frees a buffer made by the aligned allocation functions; null is accepted. @anyThread */
void freeAlignedBuffer(void* buffer) noexcept;

/** Deleter that lets std::unique_ptr own an aligned buffer. */
struct AlignedBufferDeleter
{
    void operator()(void* buffer) const noexcept { freeAlignedBuffer(buffer); }
};

/** An owned aligned buffer of floats or doubles. */
template <typename T>
using AlignedBuffer = std::unique_ptr<T[], AlignedBufferDeleter>;

/** allocateAlignedFloatBuffer or allocateAlignedDoubleBuffer, chosen by T and owned. @messageThread */
template <typename T>
[[nodiscard]] AlignedBuffer<T> makeAlignedBuffer(int numSamples)
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

    if constexpr (std::is_same_v<T, float>)
        return AlignedBuffer<T>(allocateAlignedFloatBuffer(numSamples));
    else
        return AlignedBuffer<T>(allocateAlignedDoubleBuffer(numSamples));
}

} // namespace Ferrox
