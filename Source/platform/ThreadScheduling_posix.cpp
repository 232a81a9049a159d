/*
 * Asks pthreads for the calling thread's scheduling policy; a query that fails counts as an
 * ordinary thread.
 */
#include "platform/ThreadScheduling.h"

#include <pthread.h>
#include <sched.h>

namespace Ferrox::platform
{

bool isRealtimeScheduledThread() noexcept
{
    int policy = SCHED_OTHER;
    sched_param parameters {};
    if (pthread_getschedparam(pthread_self(), &policy, &parameters) != 0)
        return false;
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

} // namespace Ferrox::platform
