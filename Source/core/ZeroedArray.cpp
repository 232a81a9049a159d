/*
 * Hands out zero-filled bytes, from the heap below 256 KiB and from system pages above, and frees
 * them the matching way. The deleter's byte count carries that choice: it is set for pages only.
 */
#include "core/ZeroedArray.h"

#include "platform/ZeroPages.h"

#include <cstdlib>
#include <new>

namespace Ferrox
{

namespace
{
// Below this the heap serves: page granularity would waste more than it saves.
constexpr std::size_t systemPagesFrom = std::size_t { 256 } << 10;
} // namespace

void ZeroedArrayDeleter::operator()(void* data) const noexcept
{
    if (bytes > 0)
        platform::releaseZeroPages(data, bytes);
    else
        std::free(data);
}

ZeroedArray<unsigned char> makeZeroedBytes(std::size_t bytes)
{
    // Asking for 0 bytes becomes 1, so a null from calloc can only mean failure.
    bytes = std::max<std::size_t>(bytes, 1);
    if (bytes >= systemPagesFrom)
    {
        if (void* pages = platform::allocateZeroPages(bytes))
            return ZeroedArray<unsigned char>(static_cast<unsigned char*>(pages), ZeroedArrayDeleter { bytes });
        throw std::bad_alloc();
    }
    void* data = std::calloc(bytes, 1);
    if (data == nullptr)
        throw std::bad_alloc();
    return ZeroedArray<unsigned char>(static_cast<unsigned char*>(data), ZeroedArrayDeleter {});
}

} // namespace Ferrox
