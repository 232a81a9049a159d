#pragma once

#include "core/FerroxString.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Ferrox
{

/** A task that a Ferrox::Thread runs. */
class Runnable
{
public:
    virtual ~Runnable() = default;

    /** The task's body, called on the worker thread. A long task should return soon after
        Thread::threadShouldExit() turns true. */
    virtual void run() = 0;
};

/** Runs one Runnable on a named worker thread.

    Stopping is cooperative: stopThread() raises a flag that the task reads through threadShouldExit(), then
    waits for it to return. A thread is never killed: when a task outlives the time-out, stopThread() reports
    it (return value and log) and leaves it running, and a later stop, wait or the destructor waits again.

    Start, stop and destruction are serialised; isThreadRunning() and threadShouldExit() may be called from any
    thread. The creator owns the Thread and the Runnable and keeps the Runnable alive while the thread runs. A
    subclass that overrides run() must stop the thread in its own destructor, before its members go.
    @code
    Ferrox::Thread loader ("Pack Loading Thread 3", &task);
    loader.startThread();
    ...
    if (! loader.stopThread (5000))
        ; // the task is still running; it was reported and will be waited for again at destruction
    @endcode
*/
class Thread
{
public:
    /** Nothing starts yet; `runnable` is not owned and may be null when a subclass overrides run(). */
    Thread(const String& name, Runnable* runnable);

    /** Asks a running task to stop and waits for it without limit. */
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /** Starts the task on a new thread unless one is running. Clears an earlier stop request. */
    void startThread();

    /** True from startThread() until the task has returned. */
    [[nodiscard]] bool isThreadRunning() const noexcept { return running.load(); }

    /** Asks the task to stop and waits up to `timeoutMs` (negative: without limit, 0: not at all).

        @returns true when no task was running or it returned in time; false when it is still running, which
                 is also written to the log
    */
    bool stopThread(int timeoutMs);

    /** Waits up to `timeoutMs` (negative: without limit) for the task to return, without asking it to stop.
        @returns true when no task is running any more */
    bool waitForThreadToExit(int timeoutMs);

    /** True once a stop has been asked for; a task polls it. */
    [[nodiscard]] bool threadShouldExit() const noexcept { return stopRequested.load(); }

    /** The label given at construction; the worker is also named after it for debuggers. */
    [[nodiscard]] const String& getThreadName() const noexcept { return name; }

    /** The thread body: calls the Runnable's run(). */
    virtual void run();

private:
    void threadEntry();
    bool waitLocked(int timeoutMs);

    const String name;
    Runnable* const runnable;

    std::mutex controlLock; // start, stop and destruction
    std::mutex stateLock;   // guards the finished hand-over below
    std::condition_variable finished;
    std::thread worker;
    std::atomic<bool> running { false };
    std::atomic<bool> stopRequested { false };
};

} // namespace Ferrox
