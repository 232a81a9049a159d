#include "platform/FreeHeapRelease.h"

// Included before __GLIBC__ is tested: the C library's own headers define it.
#include <malloc.h>

namespace Ferrox::platform
{

bool releaseFreeHeapMemory() noexcept
{
#if defined(__GLIBC__)
    // glibc keeps freed memory in its arenas, one per thread that allocated, until it is trimmed; the trim covers
    // all arenas and the free pages inside them, not only the top of the main heap.
    (void)::malloc_trim(0);
    return true;
#else
    return false;
#endif
}

} // namespace Ferrox::platform
