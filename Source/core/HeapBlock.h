#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace Ferrox
{

/** Allocation policy of every HeapBlock: fresh blocks are zero-filled, grown blocks have their new part
    zero-filled, and a block resized to zero is freed. A failed allocation gives a null block. */
struct StandardAllocator
{
    /** numBytes zero bytes, or null. */
    [[nodiscard]] static void* allocateZeroed(std::size_t numBytes) noexcept
    {
        return numBytes > 0 ? std::calloc(numBytes, 1) : nullptr;
    }

    /** Resizes a block from oldBytes to newBytes, zero-filling the grown part. newBytes 0 frees the block and
        gives null; a failed reallocation leaves the block as it was and gives null. */
    [[nodiscard]] static void* reallocate(void* block, std::size_t oldBytes, std::size_t newBytes) noexcept
    {
        if (newBytes == 0)
        {
            std::free(block);
            return nullptr;
        }

        auto* grown = static_cast<char*>(std::realloc(block, newBytes));

        // GCC 12 warns here when a shrink is inlined (AES padding removal): it assigns the size a wrapped range
        // that the guard excludes. A false positive (-Wstringop-overflow), silenced at this line only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
        if (grown != nullptr && newBytes > oldBytes)
            std::memset(grown + oldBytes, 0, newBytes - oldBytes);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

        return grown;
    }

    static void release(void* block) noexcept { std::free(block); }
};

/** Deletion policy of the owning containers: an element leaves through `delete`, so its own (virtual, where the
    class has one) destructor runs. */
struct ObjectAllocator
{
    template <typename T>
    static void destroy(T* object) noexcept
    {
        delete object;
    }
};

/** Raw, zero-initialised storage for `capacity` elements of T (bytes for char and unsigned char).

    HeapBlock never constructs or destroys elements: it is the storage under the containers and the library's
    byte buffer. Every slot of a fresh or grown block is zero bytes. Indexing is checked: an index outside the
    block is a programmer error that asserts and gives a scratch element instead of touching memory outside it.
    Allocation failures leave the block empty (null, capacity 0), which callers see through getCapacity().
*/
template <typename T, typename Allocator = StandardAllocator>
class HeapBlock
{
public:
    HeapBlock() noexcept = default;

    /** A zero-filled block of numElements elements; no block for 0 or fewer. */
    explicit HeapBlock(std::int64_t numElements) { allocate(numElements); }

    /** A copy of the other block's bytes and capacity; only for element types that are plain bytes. */
    HeapBlock(const HeapBlock& other) requires std::is_trivially_copyable_v<T>
    {
        replaceWith(other.data, other.capacity);
    }

    HeapBlock& operator=(const HeapBlock& other) requires std::is_trivially_copyable_v<T>
    {
        if (this != &other)
            replaceWith(other.data, other.capacity);

        return *this;
    }

    HeapBlock(HeapBlock&& other) noexcept
        : data(std::exchange(other.data, nullptr))
        , capacity(std::exchange(other.capacity, 0))
    {
    }

    HeapBlock& operator=(HeapBlock&& other) noexcept
    {
        if (this != &other)
        {
            free();
            data = std::exchange(other.data, nullptr);
            capacity = std::exchange(other.capacity, 0);
        }

        return *this;
    }

    /** Frees the block. */
    virtual ~HeapBlock() { free(); }

    //==============================================================================
    /** Replaces the block by numElements zero elements (no block for 0 or fewer). */
    void allocate(std::int64_t numElements)
    {
        free();

        if (const auto numBytes = bytesFor(numElements); numBytes > 0)
            adopt(Allocator::allocateZeroed(numBytes), numElements);
    }

    /** Grows or shrinks the block to numElements, keeping the leading bytes and zero-filling any grown part;
        0 or fewer frees it. On a failed reallocation the block keeps its old contents and capacity. */
    void resize(std::int64_t numElements)
    {
        if (numElements <= 0)
        {
            free();
            return;
        }

        const auto numBytes = bytesFor(numElements);

        if (numBytes == 0)
            return;

        if (auto* grown = Allocator::reallocate(data, bytesFor(capacity), numBytes); grown != nullptr)
            adopt(grown, numElements);
    }

    /** Frees the block and takes a copy of numElements elements from `source` (nothing for 0 or fewer). The source
        may lie inside this block. */
    void replaceWith(const T* source, std::int64_t numElements) requires std::is_trivially_copyable_v<T>
    {
        if (source == nullptr || numElements <= 0)
        {
            free();
            return;
        }

        // Copied into a fresh block before the old one is freed.
        HeapBlock copy(numElements);

        if (copy.data != nullptr)
            std::memcpy(static_cast<void*>(copy.data), source, bytesFor(numElements));

        swapWith(copy);
    }

    /** Frees the block; the pointer becomes null and the capacity 0. */
    void free() noexcept
    {
        if (data != nullptr)
            Allocator::release(data);

        data = nullptr;
        capacity = 0;
    }

    /** Exchanges the blocks of two HeapBlocks. */
    void swapWith(HeapBlock& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(capacity, other.capacity);
    }

    //==============================================================================
    [[nodiscard]] T* getData() noexcept { return data; }
    [[nodiscard]] const T* getData() const noexcept { return data; }

    /** Number of elements the block holds room for. */
    [[nodiscard]] std::int64_t getCapacity() const noexcept { return capacity; }

    /** The slot at `index`; an index outside the block asserts and gives a zeroed scratch slot. */
    [[nodiscard]] T& operator[](std::int64_t index) noexcept
    {
        if (index >= 0 && index < capacity)
            return data[index];

        jassertfalse;
        return scratchSlot();
    }

    [[nodiscard]] const T& operator[](std::int64_t index) const noexcept
    {
        return const_cast<HeapBlock&>(*this)[index];
    }

private:
    /** Byte size of n elements, or 0 when n is not positive or the size does not fit a size_t. */
    static std::size_t bytesFor(std::int64_t numElements) noexcept
    {
        if (numElements <= 0 ||
            static_cast<std::uint64_t>(numElements) > std::numeric_limits<std::size_t>::max() / sizeof(T))
            return 0;

        return static_cast<std::size_t>(numElements) * sizeof(T);
    }

    void adopt(void* block, std::int64_t numElements) noexcept
    {
        data = static_cast<T*>(block);
        capacity = block != nullptr ? numElements : 0;
    }

    static T& scratchSlot() noexcept
    {
        alignas(T) thread_local unsigned char slot[sizeof(T)];
        std::memset(slot, 0, sizeof(slot));
        return *reinterpret_cast<T*>(slot);
    }

    T* data = nullptr;
    std::int64_t capacity = 0;
};

} // namespace Ferrox
