/*
 * Float and double entry points share two templates: one hands out zeroed, aligned blocks, the
 * other changes a buffer's size by allocating, copying and freeing, in that order. The blocks come
 * from std::aligned_alloc, so std::free releases them whatever their sample type.
 */
#include "dsp/processors/AlignedBuffers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Ferrox
{
namespace
{
constexpr std::size_t alignment = 16;

template <typename T>
T* allocateAligned(int numSamples)
{
    if (numSamples <= 0)
        return nullptr;

    // std::aligned_alloc expects a size that is a multiple of the alignment: 5 floats take 20
    // bytes, which become 32.
    const auto numBytes = (static_cast<std::size_t>(numSamples) * sizeof(T) + alignment - 1) / alignment * alignment;
    auto* block = std::aligned_alloc(alignment, numBytes);

    if (block == nullptr)
        throw std::bad_alloc();

    std::memset(block, 0, numBytes);
    return static_cast<T*>(block);
}

template <typename T>
void resizeAligned(T*& buffer, int oldCount, int newCount)
{
    // Allocating before anything is freed means that a std::bad_alloc leaves the caller's buffer
    // and its contents untouched.
    T* replacement = allocateAligned<T>(newCount);

    if (replacement != nullptr && buffer != nullptr)
        std::copy_n(buffer, std::max(0, std::min(oldCount, newCount)), replacement);

    freeAlignedBuffer(buffer);
    buffer = replacement;
}
} // namespace

float* allocateAlignedFloatBuffer(int numSamples)
{
    return allocateAligned<float>(numSamples);
}

double* allocateAlignedDoubleBuffer(int numSamples)
{
    return allocateAligned<double>(numSamples);
}

void resizeAlignedFloatBuffer(float*& buffer, int oldCount, int newCount)
{
    resizeAligned(buffer, oldCount, newCount);
}

void resizeAlignedDoubleBuffer(double*& buffer, int oldCount, int newCount)
{
    resizeAligned(buffer, oldCount, newCount);
}

void freeAlignedBuffer(void* buffer) noexcept
{
    std::free(buffer);
}

} // namespace Ferrox
