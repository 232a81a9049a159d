/*
 * Answers the current time from an installed function, or from JUCE's wall clock while none is
 * installed.
 */
#include "views/devices/PedalClock.h"

#include <juce_core/juce_core.h>

namespace
{
std::function<std::int64_t()>& installedClock()
{
    // Built on first use, and empty until set() stores a function.
    static std::function<std::int64_t()> clock;
    return clock;
}
} // namespace

std::int64_t PedalClock::nowMs()
{
    auto& clock = installedClock();
    return clock ? clock() : (std::int64_t)juce::Time::currentTimeMillis();
}

void PedalClock::set(std::function<std::int64_t()> clock)
{
    installedClock() = std::move(clock);
}
