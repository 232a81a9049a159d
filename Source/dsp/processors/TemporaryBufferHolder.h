#pragma once

#include "core/HeapBlock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

namespace Ferrox
{

/** N growable scratch buffers of T owned by a block, all of one capacity, grown from the block's
    maximum-block-size hook (or when it stores a new impulse response) and never shrunk.

    @code
    TemporaryBufferHolder<float, 1, StandardAllocator> wet (512);
    // in onMaximumBlockSizeChanged (newSize):
    wet.setSize (newSize);
    // on the audio thread:
    float* scratch = wet.getBuffer (0); // wet.getSize() samples
    @endcode
*/
template <typename T, int N, typename Allocator = StandardAllocator>
class TemporaryBufferHolder
{
public:
    static_assert(N >= 1);

    /** N zero-filled buffers of initialSize samples; size and capacity both initialSize. Throws
        std::bad_alloc when memory is exhausted. */
    explicit TemporaryBufferHolder(int initialSize)
        : size(std::max(0, initialSize))
        , capacity(size)
    {
        for (auto& buffer : buffers)
            buffer.allocate(capacity);

        throwIfShorterThan(capacity);
    }

    virtual ~TemporaryBufferHolder() = default;

    /** Grows every buffer (keeping its samples) when n exceeds the capacity, then uses n samples. A smaller n
        only lowers the size. Allocates when growing: call it while preparing. When memory is exhausted it
        throws std::bad_alloc and size and capacity stay as they were. */
    void setSize(int n)
    {
        n = std::max(0, n);

        if (n > capacity)
        {
            for (auto& buffer : buffers)
                buffer.resize(n);

            throwIfShorterThan(n);
            capacity = n;
        }

        size = n;
    }

    [[nodiscard]] int getSize() const noexcept { return size; }
    [[nodiscard]] int getCapacity() const noexcept { return capacity; }

    /** Buffer index (0 .. N - 1) of getCapacity() samples. @realtime */
    [[nodiscard]] T* getBuffer(int index = 0) noexcept { return buffers[static_cast<std::size_t>(index)].getData(); }
    [[nodiscard]] const T* getBuffer(int index = 0) const noexcept
    {
        return buffers[static_cast<std::size_t>(index)].getData();
    }

private:
    // A failed allocation keeps (or empties) a buffer; claiming the capacity anyway would let the owner write
    // past its end.
    void throwIfShorterThan(int numSamples) const
    {
        for (const auto& buffer : buffers)
            if (buffer.getCapacity() < numSamples)
                throw std::bad_alloc();
    }

    int size;
    int capacity;
    std::array<HeapBlock<T, Allocator>, static_cast<std::size_t>(N)> buffers;
};

} // namespace Ferrox
