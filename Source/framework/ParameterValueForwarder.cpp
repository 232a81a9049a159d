#include "framework/ParameterValueForwarder.h"

#include <chrono>

namespace Ferrox::juce_ext
{

ParameterValueForwarder::ParameterValueForwarder(int numParameters, Tell tellListeners)
    : numSlots(numParameters > 0 ? numParameters : 0)
    , marked(std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(numSlots)))
    , tell(std::move(tellListeners))
    , thread(String("Parameter Value Forwarder"), this)
{
}

ParameterValueForwarder::~ParameterValueForwarder()
{
    stop();
}

void ParameterValueForwarder::post(int index)
{
    if (index < 0 || index >= numSlots)
        return;
    marked[static_cast<size_t>(index)].store(true, std::memory_order_release);
    {
        const std::lock_guard<std::mutex> lock(startLock);
        if (stopped)
            return;
        if (!thread.isThreadRunning())
            thread.startThread();
    }
    wakeThread();
}

void ParameterValueForwarder::wakeThread()
{
    // A binary semaphore may not be released twice before it is taken.
    if (!wakePending.exchange(true, std::memory_order_acq_rel))
        wake.release();
}

void ParameterValueForwarder::stop()
{
    {
        const std::lock_guard<std::mutex> lock(startLock);
        if (stopped)
            return;
        stopped = true;
    }
    wakeThread();
    thread.stopThread(-1);
}

void ParameterValueForwarder::run()
{
    using namespace std::chrono_literals;

    while (!thread.threadShouldExit())
    {
        // The time-out only bounds how long a stop waits should its wake-up be missed.
        if (!wake.try_acquire_for(100ms))
            continue;
        // Cleared before the marks are read: a mark set after this wakes the thread again.
        wakePending.exchange(false, std::memory_order_acq_rel);
        for (int i = 0; i < numSlots && !thread.threadShouldExit(); ++i)
            if (marked[static_cast<size_t>(i)].exchange(false, std::memory_order_acq_rel))
                tell(i);
    }
}

} // namespace Ferrox::juce_ext
