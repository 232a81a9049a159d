#pragma once

#include "core/FerroxThread.h"

#include <atomic>
#include <functional>
#include <memory>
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
        thread if it is not running. */
    void post(int index);

    /** Stops the thread and waits for it; what is still marked is dropped. Called by the owner before the
        objects that `tell` reaches go. */
    void stop();

private:
    void run() override;

    const int numSlots;
    const std::unique_ptr<std::atomic<bool>[]> marked;
    const Tell tell;
    std::atomic<bool> stopped { false };
    std::binary_semaphore wake { 0 };
    Thread thread;
};

} // namespace Ferrox::juce_ext
