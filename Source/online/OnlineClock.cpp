/*
 * Supplies time to timed code from two sources: the system's clocks, or a counter that moves only
 * on request. In the manual clock both the steady and the wall time are a fixed start plus one
 * shared elapsed count, so they cannot drift apart. One mutex guards the changing state and one
 * condition variable carries its changes, both to sleepers and to the threads waiting for them.
 */
#include "online/OnlineClock.h"

#include <thread>

namespace Ferrox::online
{

namespace
{
class SystemClock final : public OnlineClock
{
public:
    SteadyTime steadyNow() override { return std::chrono::steady_clock::now(); }

    std::int64_t wallNowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    void sleepMs(std::int64_t ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};
} // namespace

OnlineClock& OnlineClock::system()
{
    // Built on the first call, which C++ makes thread safe, and then shared by all callers.
    static SystemClock clock;
    return clock;
}

ManualClock::ManualClock(bool advanceOnSleep, std::int64_t initialWallMs)
    : autoAdvance(advanceOnSleep)
    , wallStartMs(initialWallMs)
{
}

OnlineClock::SteadyTime ManualClock::steadyNow()
{
    const std::lock_guard lock(mutex);
    // A fixed origin far from the epoch, so that "now minus 18000 s" stays a valid time point.
    return SteadyTime(std::chrono::hours(24 * 365)) + std::chrono::milliseconds(elapsedMs);
}

std::int64_t ManualClock::wallNowMs()
{
    const std::lock_guard lock(mutex);
    return wallStartMs + elapsedMs;
}

void ManualClock::sleepMs(std::int64_t ms)
{
    if (ms <= 0)
        return;
    std::unique_lock lock(mutex);
    // Counted in full before any waiting, so an interrupted sleep still adds its whole length to
    // the total.
    sleptMs += ms;
    ++begun;
    if (autoAdvance)
    {
        elapsedMs += ms;
        changed.notify_all();
        return;
    }
    // The wake time is fixed at the start. At elapsed 500 a sleep of 200 wakes at 700: an advance
    // of 100 leaves it parked, a second one releases it.
    const auto wakeAt = elapsedMs + ms;
    ++sleepers;
    // Sleepers and the waitFor methods share this condition variable, so notify_all is needed: a
    // single notification could go to a thread whose condition is still false.
    changed.notify_all();
    changed.wait(lock, [&] { return elapsedMs >= wakeAt || interrupted; });
    --sleepers;
    changed.notify_all();
}

void ManualClock::interruptSleepers()
{
    const std::lock_guard lock(mutex);
    // Nothing resets this flag, so later blocking sleeps also pass their wait at once.
    interrupted = true;
    changed.notify_all();
}

void ManualClock::advanceMs(std::int64_t ms)
{
    const std::lock_guard lock(mutex);
    elapsedMs += ms;
    changed.notify_all();
}

bool ManualClock::waitForSleepers(int count, int timeoutMs)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return sleepers >= count; });
}

std::uint64_t ManualClock::sleepsBegun()
{
    const std::lock_guard lock(mutex);
    return begun;
}

bool ManualClock::waitForSleepsBegun(std::uint64_t count, int timeoutMs)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return begun >= count; });
}

void ManualClock::step(std::int64_t ms)
{
    // Read before the advance, since the worker may wake and sleep again before advanceMs()
    // returns. With 3 sleeps begun, this waits for the 4th.
    const auto before = sleepsBegun();
    advanceMs(ms);
    (void)waitForSleepsBegun(before + 1);
}

std::int64_t ManualClock::totalSleptMs()
{
    const std::lock_guard lock(mutex);
    return sleptMs;
}

} // namespace Ferrox::online
