#include "platform/FreeHeapRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Ferrox::platform
{

void releaseFreeHeapMemory() noexcept
{
#if defined(__GLIBC__)
    // glibc keeps freed memory in its arenas, one per thread that allocated, until it is trimmed; the trim covers
    // all arenas and the free pages inside them, not only the top of the main heap.
    (void)::malloc_trim(0);
#endif
}

} // namespace Ferrox::platform
