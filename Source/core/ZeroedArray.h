#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace Ferrox
{

/** Releases a ZeroedArray's storage; it knows how the storage was obtained. */
struct ZeroedArrayDeleter
{
    std::size_t bytes = 0; // of pages from the system; 0 for heap storage

    void operator()(void* data) const noexcept;
};

/** An owned array of trivially copyable values that starts as zeros; see makeZeroedArray(). */
template <typename T>
using ZeroedArray = std::unique_ptr<T[], ZeroedArrayDeleter>;

/** Storage of `bytes` zero bytes, at least one; throws std::bad_alloc. */
[[nodiscard]] ZeroedArray<unsigned char> makeZeroedBytes(std::size_t bytes);

/**
    n zero-valued T. Blocks of 256 KiB and more are whole pages from the system, which backs a page with memory
    only when it is first written, so the parts of a long ring (a delay line sized for its longest delay) that
    are never written take no resident memory. Smaller ones come from the heap. Throws std::bad_alloc.
    @anyThread (not the audio thread)
*/
template <typename T>
[[nodiscard]] ZeroedArray<T> makeZeroedArray(std::size_t n)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    auto bytes = makeZeroedBytes(std::max<std::size_t>(n, 1) * sizeof(T));
    const auto deleter = bytes.get_deleter();
    return ZeroedArray<T>(reinterpret_cast<T*>(bytes.release()), deleter);
}

/**
    @realtime Sets n values to zero, writing only the runs of 512 that are not all +0 already: clearing a ring
    that was barely used costs a read of it, and leaves the pages that were never written untouched.
*/
template <typename T>
void clearToZero(T* data, std::size_t n) noexcept
{
    constexpr std::size_t run = 512;
    const auto isCleared = [](const T& value)
    {
        // A negative zero is not a cleared value.
        if constexpr (std::is_floating_point_v<T>)
            return value == T(0) && !std::signbit(value);
        else
            return value == T(0);
    };
    for (std::size_t start = 0; start < n; start += run)
    {
        T* first = data + start;
        T* last = data + std::min(n, start + run);
        if (!std::all_of(first, last, isCleared))
            std::fill(first, last, T(0));
    }
}

} // namespace Ferrox
