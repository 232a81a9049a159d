#pragma once

#include <juce_events/juce_events.h>

namespace Ferrox::test
{

/** Runs the message loop on this (the message) thread until `condition` holds; false once `timeoutMs` passed. */
template <typename Condition>
bool pumpUntil(Condition condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

/** Runs the message loop for `ms`, for checks that something does not happen. */
inline void pumpFor(int ms)
{
    (void)pumpUntil([] { return false; }, ms);
}

} // namespace Ferrox::test
