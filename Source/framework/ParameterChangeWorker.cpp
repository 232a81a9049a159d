#include "framework/ParameterChangeWorker.h"

#include <chrono>
#include <thread>

namespace Ferrox::juce_ext
{
namespace
{
struct ScopedWriter
{
    enum Mode
    {
        wait,
        tryOnly
    };

    explicit ScopedWriter(ParameterChangeWorker& w, Mode mode = wait)
        : worker(w)
        , locked(mode == tryOnly ? w.tryLockWriter() : (w.lockWriter(), true))
    {
    }
    ~ScopedWriter()
    {
        if (locked)
            worker.unlockWriter();
    }
    ScopedWriter(const ScopedWriter&) = delete;
    ScopedWriter& operator=(const ScopedWriter&) = delete;

    ParameterChangeWorker& worker;
    const bool locked;
};
} // namespace

ParameterChangeWorker::ParameterChangeWorker(int numParameters, Apply storeChange, Apply stageChange,
                                             std::function<void()> onReleased)
    : numSlots(numParameters > 0 ? numParameters : 0)
    , slots(std::make_unique<Slot[]>(static_cast<size_t>(numSlots)))
    , stagingSlots(std::make_unique<Slot[]>(static_cast<size_t>(numSlots)))
    , store(std::move(storeChange))
    , stage(std::move(stageChange))
    , released(std::move(onReleased))
    , thread(String("Parameter Change Worker"), this)
{
    thread.startThread();
}

ParameterChangeWorker::~ParameterChangeWorker()
{
    stop();
}

bool ParameterChangeWorker::leave(Slot* target, std::atomic<bool>& anyInTarget, int index, float value) noexcept
{
    if (index < 0 || index >= numSlots || stopped.load(std::memory_order_relaxed))
        return false;

    auto& slot = target[static_cast<size_t>(index)];
    slot.value.store(value, std::memory_order_relaxed);
    slot.pending.store(true, std::memory_order_release);
    anyInTarget.store(true, std::memory_order_release);
    return true;
}

void ParameterChangeWorker::wakeWorker() noexcept
{
    // One wake-up per drain keeps the semaphore's count at most one above what the worker takes.
    if (!wakeRequested.exchange(true, std::memory_order_acq_rel))
        wake.release();
}

void ParameterChangeWorker::post(int index, float value) noexcept
{
    if (leave(slots.get(), anyPending, index, value))
        wakeWorker();
}

void ParameterChangeWorker::postStaging(int index, float value) noexcept
{
    if (!leave(stagingSlots.get(), anyStagingPending, index, value))
        return;
    // Counted after the slot is pending: the worker that reads the count sees the slot.
    stagingPosted.fetch_add(1, std::memory_order_acq_rel);
    wakeWorker();
}

bool ParameterChangeWorker::isStagingPosted(int index, float value) const noexcept
{
    return index >= 0 && index < numSlots &&
           stagingSlots[static_cast<size_t>(index)].value.load(std::memory_order_relaxed) == value;
}

void ParameterChangeWorker::applyNow(int index, float value)
{
    const ScopedWriter writer(*this);
    // A value posted before this call is older: dropping it keeps this one as the last.
    if (index >= 0 && index < numSlots)
        slots[static_cast<size_t>(index)].pending.store(false, std::memory_order_relaxed);
    store(index, value);
}

void ParameterChangeWorker::applyNowOrPost(int index, float value)
{
    const ScopedWriter writer(*this, ScopedWriter::tryOnly);
    if (!writer.locked)
    {
        // The holder, or the worker once woken, applies it.
        post(index, value);
        return;
    }
    if (index >= 0 && index < numSlots)
        slots[static_cast<size_t>(index)].pending.store(false, std::memory_order_relaxed);
    store(index, value);
}

void ParameterChangeWorker::applyPending()
{
    const ScopedWriter writer(*this);
    drainLocked(slots.get(), anyPending, store);
}

void ParameterChangeWorker::applyPendingStaging()
{
    const ScopedWriter writer(*this);
    drainStagingLocked();
}

bool ParameterChangeWorker::waitForStaging(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto slice = std::chrono::milliseconds(20);
    // A writer that holds the lock this long while the worker waits for it is taken to be waiting for the
    // caller (a load that holds processing off while a block waits here): the block goes on without the staging.
    constexpr auto blockedByAnotherWriter = std::chrono::milliseconds(500);

    const auto target = stagingPosted.load(std::memory_order_acquire);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto workerBlockedSince = Clock::time_point::max();
    std::unique_lock<std::mutex> lock(stagingDoneMutex);
    while (stagingDone < target && !stopped.load())
    {
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        if (!workerWaitingForLock.load())
            workerBlockedSince = Clock::time_point::max();
        else if (workerBlockedSince == Clock::time_point::max())
            workerBlockedSince = now;
        else if (now - workerBlockedSince >= blockedByAnotherWriter)
            return false;
        stagingDoneChanged.wait_for(lock, slice);
    }
    return stagingDone >= target;
}

void ParameterChangeWorker::lockWriter()
{
    // Counted while it waits: the worker, which takes the lock again for every drain while changes stream in,
    // lets a waiting writer go first, so that a program switch or a save is not held off by steady automation.
    writersWaiting.fetch_add(1, std::memory_order_acq_rel);
    writerLock.lock();
    writersWaiting.fetch_sub(1, std::memory_order_acq_rel);
    if (writerDepth++ == 0)
        writerOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool ParameterChangeWorker::tryLockWriter()
{
    if (!writerLock.try_lock())
        return false;
    if (writerDepth++ == 0)
        writerOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

void ParameterChangeWorker::unlockWriter()
{
    const bool outermost = --writerDepth == 0;
    if (outermost)
        writerOwner.store(std::thread::id(), std::memory_order_relaxed);
    writerLock.unlock();
    if (outermost && released)
        released();
}

bool ParameterChangeWorker::isWriterLockHeldByCurrentThread() const noexcept
{
    // Only this thread ever stores its own id, so seeing it means this thread holds the lock.
    return writerOwner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void ParameterChangeWorker::stop()
{
    if (stopped.exchange(true))
        return;
    wake.release();
    thread.stopThread(-1);
    // A waiting block gives up rather than wait for a worker that is gone.
    {
        const std::lock_guard<std::mutex> lock(stagingDoneMutex);
    }
    stagingDoneChanged.notify_all();
}

void ParameterChangeWorker::drainLocked(Slot* pendingSlots, std::atomic<bool>& anyInSlots, const Apply& function)
{
    if (!anyInSlots.exchange(false, std::memory_order_acq_rel))
        return;

    for (int i = 0; i < numSlots; ++i)
    {
        auto& slot = pendingSlots[static_cast<size_t>(i)];
        // The flag is taken before the value is read: a post that lands after the exchange is pending again.
        if (slot.pending.exchange(false, std::memory_order_acq_rel))
            function(i, slot.value.load(std::memory_order_relaxed));
    }
}

void ParameterChangeWorker::drainStagingLocked()
{
    const auto target = stagingPosted.load(std::memory_order_acquire);
    drainLocked(stagingSlots.get(), anyStagingPending, stage);
    {
        const std::lock_guard<std::mutex> lock(stagingDoneMutex);
        stagingDone = target;
    }
    stagingDoneChanged.notify_all();
}

void ParameterChangeWorker::run()
{
    using namespace std::chrono_literals;

    while (!thread.threadShouldExit())
    {
        // The time-out only bounds how long a stop waits should its wake-up be missed.
        if (!wake.try_acquire_for(100ms))
            continue;
        if (thread.threadShouldExit())
            break;

        // Cleared before draining, so that a post during the drain wakes the worker again.
        wakeRequested.store(false, std::memory_order_release);
        workerWaitingForLock.store(true);
        while (writersWaiting.load(std::memory_order_acquire) > 0 && !thread.threadShouldExit())
            std::this_thread::yield();
        const ScopedWriter writer(*this);
        workerWaitingForLock.store(false);
        drainLocked(slots.get(), anyPending, store);
        drainStagingLocked();
    }
}

} // namespace Ferrox::juce_ext
