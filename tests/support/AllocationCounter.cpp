/*
 * Replaces the global allocation operators so that a thread can tell how often it called operator
 * new. The new forms end in allocate() or allocateAligned(), which raise a thread-local tally
 * while that thread is armed; AllocationCounter arms the thread and reports the tally's growth.
 * The tally is never reset, so nested counters can share it, provided they are destroyed in
 * reverse order on the thread that made them.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Plain thread-locals with constant initialisation: reading them never allocates.
thread_local bool armed = false;
thread_local std::int64_t numAllocations = 0;

void* allocate(std::size_t size)
{
    if (armed)
        ++numAllocations;
    // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
    // takes one.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (armed)
        ++numAllocations;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 64 become 163 /
    // 64 * 64 = 128. Zero stays zero and is raised to one full alignment below.
    const auto rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace Ferrox::test
{

AllocationCounter::AllocationCounter() noexcept
    : startCount(numAllocations)
    , wasArmed(armed)
{
    armed = true;
}

AllocationCounter::~AllocationCounter() noexcept
{
    // Puts back the state found at construction, so the end of an inner counter leaves an outer
    // one counting.
    armed = wasArmed;
}

std::int64_t AllocationCounter::getNumAllocations() const noexcept
{
    // With a tally of 9, a counter begun at 3 gives 6 and one nested at 5 gives 4.
    return numAllocations - startCount;
}

} // namespace Ferrox::test

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        // The throwing helper is called and its exception turned into null, so failed attempts are
        // counted as well.
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned(size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return operator new(size, alignment, std::nothrow);
}

void operator delete(void* p) noexcept
{
    // free() takes blocks from both malloc and aligned_alloc, so the delete forms can ignore size
    // and alignment.
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
