#include "platform/ZeroPages.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

namespace Ferrox::platform
{

void* allocateZeroPages(std::size_t bytes) noexcept
{
    // Committed pages are zero and join the working set when first touched.
    return ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void releaseZeroPages(void* data, std::size_t) noexcept
{
    if (data != nullptr)
        ::VirtualFree(data, 0, MEM_RELEASE);
}

} // namespace Ferrox::platform
