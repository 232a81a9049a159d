/*
 * Tallies mutex locks per thread in a linker-wrapped lock call, while each counter arms the tally
 * and measures from its own starting total.
 */
#include "LockCounter.h"

#include <pthread.h>

namespace
{
thread_local bool armed = false;
thread_local std::int64_t locks = 0;
} // namespace

extern "C" int __real_pthread_mutex_lock(pthread_mutex_t* mutex);

extern "C" int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (armed)
        ++locks;

    return __real_pthread_mutex_lock(mutex);
}

namespace Ferrox::test
{

LockCounter::LockCounter() noexcept
    : startCount(locks)
    , wasArmed(armed)
{
    armed = true;
}

LockCounter::~LockCounter() noexcept
{
    // Restoring the earlier state, not clearing it, keeps an enclosing counter on this thread
    // counting.
    armed = wasArmed;
}

std::int64_t LockCounter::getNumLocks() const noexcept
{
    return locks - startCount;
}

} // namespace Ferrox::test
