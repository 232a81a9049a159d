#include "platform/ThreadScheduling.h"

#include <windows.h>

namespace Ferrox::platform
{

bool isRealtimeScheduledThread() noexcept
{
    // MMCSS "Pro Audio" threads and hosts' own audio threads run at time-critical priority.
    return GetThreadPriority(GetCurrentThread()) >= THREAD_PRIORITY_TIME_CRITICAL;
}

} // namespace Ferrox::platform
