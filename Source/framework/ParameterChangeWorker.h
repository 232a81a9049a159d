#pragma once

#include "core/FerroxThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>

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
    parameter on the same thread.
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

    /** Starts the worker. `apply` runs under the writer lock, on the worker or on an applyNow() caller. */
    ParameterChangeWorker(int numParameters, Apply apply);

    /** Stops the worker; changes still pending are dropped. */
    ~ParameterChangeWorker() override;

    ParameterChangeWorker(const ParameterChangeWorker&) = delete;
    ParameterChangeWorker& operator=(const ParameterChangeWorker&) = delete;

    /** Stores the value for the worker; out-of-range indexes and calls after stop() are ignored. @realtime */
    void post(int index, float value) noexcept;

    /** Applies the value on the calling thread under the writer lock, dropping an older posted value. @anyThread
        (not the audio thread) */
    void applyNow(int index, float value);

    /** Applies every pending change on the calling thread; once it returns, every change posted before the call
        has been applied. @anyThread (not the audio thread) */
    void applyPending();

    /** Drops every pending change (a program about to be applied whole makes them stale). Call with the writer
        lock held. */
    void discardPending() noexcept;

    /** Stops the worker and waits for it; later posts are ignored. Called by the owner before the objects that
        `apply` reaches go. @messageThread */
    void stop();

    /** The lock held while any change is applied. */
    [[nodiscard]] std::recursive_mutex& getWriterLock() noexcept { return writerLock; }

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
    std::recursive_mutex writerLock;
    std::atomic<bool> anyPending { false };
    std::atomic<bool> wakeRequested { false };
    std::atomic<bool> stopped { false };
    std::counting_semaphore<> wake { 0 };
    Thread thread;
};

} // namespace Ferrox::juce_ext
