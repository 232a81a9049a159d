#pragma once

namespace Ferrox::platform
{

/**
    True when the calling thread runs with a real-time scheduling class or priority, as hosts' audio threads do
    (SCHED_FIFO or SCHED_RR on Linux, time-critical priority on Windows): a thread that must never wait. False
    for ordinary threads and where it cannot be told. @anyThread @realtime
*/
[[nodiscard]] bool isRealtimeScheduledThread() noexcept;

} // namespace Ferrox::platform
