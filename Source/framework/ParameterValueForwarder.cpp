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
    if (index < 0 || index >= numSlots || stopped.load())
        return;
    marked[static_cast<size_t>(index)].store(true, std::memory_order_release);
    if (!thread.isThreadRunning())
        thread.startThread();
    wake.release();
}

void ParameterValueForwarder::stop()
{
    if (stopped.exchange(true))
        return;
    wake.release();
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
        for (int i = 0; i < numSlots && !thread.threadShouldExit(); ++i)
            if (marked[static_cast<size_t>(i)].exchange(false, std::memory_order_acq_rel))
                tell(i);
    }
}

} // namespace Ferrox::juce_ext
