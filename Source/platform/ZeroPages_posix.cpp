/*
 * Maps private anonymous pages, zero until written, and unmaps them by the same byte count.
 */
#include "platform/ZeroPages.h"

#include <sys/mman.h>

namespace Ferrox::platform
{

void* allocateZeroPages(std::size_t bytes) noexcept
{
    // Zero bytes make mmap fail, which gives nullptr.
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return data == MAP_FAILED ? nullptr : data;
}

void releaseZeroPages(void* data, std::size_t bytes) noexcept
{
    if (data != nullptr)
        ::munmap(data, bytes);
}

} // namespace Ferrox::platform
