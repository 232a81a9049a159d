#pragma once

#include "core/FerroxThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

namespace Ferrox::juce_ext
{

/** Applies parameter changes that arrive off the message thread (a host's automation inside its audio callback,
    MIDI routed on the audio thread, a host's or control surface's own thread) on one worker thread, so that
    whatever a change builds (impulse responses, resampled sets, filter designs, models) is built there and reaches
    the audio thread through the chain's own hand-overs.

    post() only stores: one slot per parameter keeps the newest value and a pending flag, and the worker is woken
    through a semaphore (no lock, no allocation). The worker takes the writer lock and applies every pending slot
    with its newest value. A writer on any other thread applies at once with applyNow(), under the same lock, which
    also drops an older posted value of that parameter. So several threads may set the same parameter at once:
    each change is applied whole, one at a time, and the last value set is the one that stays.

    The writer lock serialises every writer of the chain; a message-thread caller that changes the chain by other
    routes (program loads, metadata, prepare) holds it too. It is recursive: an applied change may set another
    parameter on the same thread. It is the innermost lock a parameter change takes: applyNow() runs inside the
    host parameter's listener lock, so nothing may notify parameter listeners while holding it. The owner
    collects such notifications and sends them from `released`, which runs after the outermost release.
    @code
    ParameterChangeWorker worker (numParameters, [this] (int i, float v) { applyToChain (i, v); });
    worker.post (index, value);     // audio thread
    worker.applyNow (index, value); // message thread
    @endcode
*/
class ParameterChangeWorker : private Runnable
{
public:
    using Apply = std::function<void(int index, float value)>;

    /** Starts the worker. `apply` runs under the writer lock, on the worker or on an applyNow() caller;
        `released` (may be empty) runs on a thread that has just let go of the writer lock, no lock held. */
    ParameterChangeWorker(int numParameters, Apply apply, std::function<void()> released = {});

    /** Stops the worker; changes still pending are dropped. */
    ~ParameterChangeWorker() override;

    ParameterChangeWorker(const ParameterChangeWorker&) = delete;
    ParameterChangeWorker& operator=(const ParameterChangeWorker&) = delete;

    /** Stores the value for the worker; out-of-range indexes and calls after stop() are ignored. @realtime */
    void post(int index, float value) noexcept;

    /** Applies the value on the calling thread under the writer lock, dropping an older posted value. @anyThread
        (not the audio thread) */
    void applyNow(int index, float value);

    /** applyNow() when the writer lock is free (or already held by this thread), else post(): for a caller
        inside a host parameter's listener lock, which must not wait for the lock. The host's audio callback
        takes that listener lock too, so waiting here would make it wait for whatever another writer builds.
        @anyThread (not the audio thread) */
    void applyNowOrPost(int index, float value);

    /** Applies every pending change on the calling thread; once it returns, every change posted before the call
        has been applied. @anyThread (not the audio thread) */
    void applyPending();

    /** Drops every pending change (a program about to be applied whole makes them stale). Call with the writer
        lock held. */
    void discardPending() noexcept;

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

    void run() override;
    void drainLocked();

    const int numSlots;
    const std::unique_ptr<Slot[]> slots;
    const Apply apply;
    const std::function<void()> released;
    std::recursive_mutex writerLock;
    // Written only by the holder of the writer lock; the owner is read by any thread to ask whether it holds it.
    int writerDepth = 0;
    std::atomic<std::thread::id> writerOwner {};
    std::atomic<bool> anyPending { false };
    std::atomic<bool> wakeRequested { false };
    std::atomic<bool> stopped { false };
    std::counting_semaphore<> wake { 0 };
    Thread thread;
};

} // namespace Ferrox::juce_ext
