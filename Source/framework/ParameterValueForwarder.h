#pragma once

#include "core/FerroxThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>

namespace Ferrox::juce_ext
{

/** Tells the listeners of parameters of values already applied, from a thread of its own: for a plug-in whose
    message thread is not its host's (HostCallToken). A plug-in wrapper that hears of a value off its message
    thread hands it to the host as an output parameter change of the next process call, where it would have
    called the host's component handler from the message thread.

    post() marks a parameter and wakes the thread, which runs `tell` once for every parameter marked since it
    last ran; `tell` reads the value then (the newest). The thread starts at the first post.
    @code
    ParameterValueForwarder forwarder (numParameters, [this] (int i) { tellListeners (i); });
    forwarder.post (index); // the message thread
    @endcode
    @anyThread (post() and stop() not the audio thread) */
class ParameterValueForwarder : private Runnable
{
public:
    using Tell = std::function<void(int index)>;

    ParameterValueForwarder(int numParameters, Tell tell);
    /** Stops the thread. */
    ~ParameterValueForwarder() override;

    ParameterValueForwarder(const ParameterValueForwarder&) = delete;
    ParameterValueForwarder& operator=(const ParameterValueForwarder&) = delete;

    /** Marks a parameter to be told of (out-of-range indexes and posts after stop() are ignored), starting the
        thread if it is not running. Never starts it once stop() has begun. */
    void post(int index);

    /** Stops the thread and waits for it; what is still marked is dropped. Called by the owner before the
        objects that `tell` reaches go: once it returns, `tell` is not called again, whatever another thread
        posts meanwhile. */
    void stop();

private:
    void run() override;
    void wakeThread();

    const int numSlots;
    const std::unique_ptr<std::atomic<bool>[]> marked;
    const Tell tell;
    // Held while the thread is started and while a stop begins, so that no post starts it after a stop.
    std::mutex startLock;
    bool stopped = false;
    // Set from a post's wake-up until the thread takes it: the semaphore is released at most once meanwhile.
    std::atomic<bool> wakePending { false };
    std::binary_semaphore wake { 0 };
    Thread thread;
};

} // namespace Ferrox::juce_ext
