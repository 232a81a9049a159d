#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Ferrox::online
{

/** The time source of every timed rule of the online services: a steady clock for intervals, the wall clock
    for stored time stamps, and the sleeps between tries and polls.

    Production code uses OnlineClock::system(). Tests hand a ManualClock to the objects they build, so that a
    "120 s later" rule becomes a step the test takes instead of a wait. @anyThread
*/
class OnlineClock
{
public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    virtual ~OnlineClock() = default;

    /** Monotonic time, for intervals. */
    [[nodiscard]] virtual SteadyTime steadyNow() = 0;

    /** Milliseconds since 1970 (UTC), for time stamps that are stored or sent. */
    [[nodiscard]] virtual std::int64_t wallNowMs() = 0;

    /** Waits `ms` milliseconds of this clock's time (nothing for ms <= 0). */
    virtual void sleepMs(std::int64_t ms) = 0;

    /** Wakes every sleeper early and, on a ManualClock, makes every later sleep return at once (an owner
        stopping its worker calls it, so a worker that was about to sleep never waits for a step). */
    virtual void interruptSleepers() {}

    /** The process's real clock. */
    [[nodiscard]] static OnlineClock& system();
};

/** A clock that moves only when told.

    With `advanceOnSleep` a sleep moves the clock itself and returns at once (a single-threaded retry loop runs
    its waits instantly). Without it a sleep blocks until another thread has advanced the clock past its wake
    time, so a test steps a worker through its schedule; waitForSleepers() tells when the worker is parked.
*/
class ManualClock final : public OnlineClock
{
public:
    explicit ManualClock(bool advanceOnSleep = false, std::int64_t initialWallMs = 1'700'000'000'000);

    SteadyTime steadyNow() override;
    std::int64_t wallNowMs() override;
    void sleepMs(std::int64_t ms) override;
    void interruptSleepers() override;

    /** Moves both clocks forward and wakes the sleepers whose time has come. */
    void advanceMs(std::int64_t ms);

    /** Waits (real time, at most `timeoutMs`) until at least `count` threads sleep on this clock.
        Returns false on time-out. */
    [[nodiscard]] bool waitForSleepers(int count, int timeoutMs = 10000);

    /** How many sleeps have begun so far (all threads). */
    [[nodiscard]] std::uint64_t sleepsBegun();

    /** Waits (real time, at most `timeoutMs`) until `count` sleeps have begun. Returns false on time-out.
        After advanceMs(), waiting for one more sleep tells that a worker has run its step and parked again. */
    [[nodiscard]] bool waitForSleepsBegun(std::uint64_t count, int timeoutMs = 10000);

    /** Advances, then waits until a sleeper has run its step and parked again. */
    void step(std::int64_t ms);

    /** Total milliseconds slept so far (all threads). */
    [[nodiscard]] std::int64_t totalSleptMs();

private:
    std::mutex mutex;
    std::condition_variable changed;
    const bool autoAdvance;
    std::int64_t elapsedMs = 0;
    std::int64_t wallStartMs;
    std::int64_t sleptMs = 0;
    int sleepers = 0;
    std::uint64_t begun = 0;
    bool interrupted = false;
};

} // namespace Ferrox::online
