#include "platform/FreeHeapRelease.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace
{
// glibc keeps what the training threads freed in their arenas until it is trimmed: the release has to reach it.
// (The allocator's own effect shows only without the sanitizers' allocators: bench/standalone/trace_memory.py.)
TEST(FreeHeapReleaseTest, GlibcIsAskedToGiveTheFreeHeapBack)
{
#if defined(__GLIBC__)
    EXPECT_TRUE(Ferrox::platform::releaseFreeHeapMemory());
#else
    GTEST_SKIP() << "this allocator gives large freed blocks back by itself";
#endif
}
} // namespace
