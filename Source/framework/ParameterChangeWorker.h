#pragma once

#include "core/FerroxThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

namespace Ferrox::juce_ext
{

/** Takes the parts of a parameter change that may not run where the change arrives, for a processor whose
    changes arrive on the message thread, a host's audio callback, MIDI on the audio thread and host threads.

    Two kinds of work, one slot per parameter each, keeping the newest value and a pending flag:
    - Stores into the current program (`store`). The message thread stores at once when the writer lock is free
      (applyNowOrPost()); any other thread posts, and the next holder of the writer lock applies what is pending
      before it changes, replaces or reads the program (applyPending(), which the worker also runs).
    - Staging that builds (`stage`): impulse responses, resampled sets, models. Every thread posts it
      (postStaging()) and only the worker runs it, under the writer lock, with the newest value; the thread that
      posted returns at once. waitForStaging() lets an offline block wait until the staging posted before it is
      done, so that a bounce is the same every time.
    post() and postStaging() only store and wake the worker through a semaphore: no lock, no allocation.

    The writer lock serialises the writers of the program and of the staged elements; a message-thread caller that
    changes them by other routes (program loads, metadata, prepare) holds it too. It is recursive. It is the
    innermost lock a parameter change takes: applyNowOrPost() runs inside the host parameter's listener lock, so
    nothing may notify parameter listeners while holding it. The owner collects such notifications and sends them
    from `released`, which runs after the outermost release.
    @code
    ParameterChangeWorker worker (numParameters, [this] (int i, float v) { program.setValue (i, v); },
                                  [this] (int i, float v) { cabinet.moveTo (i, v); });
    worker.post (index, value);        // audio thread: the program value
    worker.postStaging (index, value); // any thread: the rebuild
    worker.waitForStaging (5000);      // an offline block
    @endcode
*/
class ParameterChangeWorker : private Runnable
{
public:
    using Apply = std::function<void(int index, float value)>;

    /** Starts the worker. `store` runs under the writer lock on the worker or a writer; `stage` under the writer
        lock on the worker only; `released` (may be empty) runs on a thread that has just let go of the writer
        lock, no lock held. */
    ParameterChangeWorker(int numParameters, Apply store, Apply stage, std::function<void()> released = {});

    /** Stops the worker; changes still pending are dropped. */
    ~ParameterChangeWorker() override;

    ParameterChangeWorker(const ParameterChangeWorker&) = delete;
    ParameterChangeWorker& operator=(const ParameterChangeWorker&) = delete;

    /** Leaves a program store for the next writer; out-of-range indexes and calls after stop() are ignored.
        @realtime */
    void post(int index, float value) noexcept;

    /** Leaves staging for the worker, replacing an older value of the same parameter not yet staged. @realtime */
    void postStaging(int index, float value) noexcept;

    /** True when the staging last posted for the parameter, staged or not, carries this value. @anyThread */
    [[nodiscard]] bool isStagingPosted(int index, float value) const noexcept;

    /** Stores the value on the calling thread under the writer lock, dropping an older posted store. @anyThread
        (not the audio thread) */
    void applyNow(int index, float value);

    /** applyNow() when the writer lock is free (or already held by this thread), else post(): for a caller
        inside a host parameter's listener lock, which must not wait for the lock. The host's audio callback
        takes that listener lock too, so waiting here would make it wait for whatever another writer builds.
        @anyThread (not the audio thread) */
    void applyNowOrPost(int index, float value);

    /** Applies every pending store on the calling thread under the writer lock; once it returns, every store
        posted before the call is in the program. Staging stays with the worker. @anyThread (not the audio thread) */
    void applyPending();

    /** Stages on the calling thread, under the writer lock, what is pending for the worker; once it returns,
        everything posted before the call is staged. @anyThread (not the audio thread) */
    void applyPendingStaging();

    /** Waits until the worker has staged everything posted before the call, at most `timeoutMs`; false on a
        time-out, once stopped, or when another writer keeps the worker from the writer lock for half a second
        (it may be waiting for the caller). For offline processing only, where a block may wait. */
    bool waitForStaging(int timeoutMs);

    /** Stops the worker and waits for it; later posts are ignored. Called by the owner before the objects that
        `apply` reaches go. @messageThread */
    void stop();

    /** Takes the writer lock, held while any change is applied; recursive. @anyThread (not the audio thread) */
    void lockWriter();

    /** Takes the writer lock if that needs no wait; true when taken. */
    [[nodiscard]] bool tryLockWriter();

    /** Releases the writer lock; the outermost release runs `released` once the lock is free. */
    void unlockWriter();

    /** True while the calling thread holds the writer lock. @anyThread */
    [[nodiscard]] bool isWriterLockHeldByCurrentThread() const noexcept;

private:
    struct Slot
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> pending { false };
    };

    /** Stores the value in the slot and marks it pending; false for an index outside the slots or once stopped. */
    bool leave(Slot* target, std::atomic<bool>& anyInTarget, int index, float value) noexcept;
    void wakeWorker() noexcept;
    void run() override;
    /** Applies the pending slots of `pendingSlots` with `function`; with the writer lock held. */
    void drainLocked(Slot* pendingSlots, std::atomic<bool>& anyInSlots, const Apply& function);
    void drainStagingLocked();

    const int numSlots;
    const std::unique_ptr<Slot[]> slots;
    const std::unique_ptr<Slot[]> stagingSlots;
    const Apply store;
    const Apply stage;
    const std::function<void()> released;
    std::recursive_mutex writerLock;
    // Written only by the holder of the writer lock; the owner is read by any thread to ask whether it holds it.
    int writerDepth = 0;
    std::atomic<std::thread::id> writerOwner {};
    std::atomic<bool> anyPending { false };
    std::atomic<bool> anyStagingPending { false };
    // Staging posts counted, and the count the worker has staged up to, for waitForStaging().
    std::atomic<std::uint64_t> stagingPosted { 0 };
    std::uint64_t stagingDone = 0;
    std::mutex stagingDoneMutex;
    std::condition_variable stagingDoneChanged;
    std::atomic<bool> workerWaitingForLock { false };
    // Threads waiting in lockWriter() (the worker among them while it waits there itself).
    std::atomic<int> writersWaiting { 0 };
    std::atomic<bool> wakeRequested { false };
    std::atomic<bool> stopped { false };
    std::counting_semaphore<> wake { 0 };
    Thread thread;
};

} // namespace Ferrox::juce_ext
