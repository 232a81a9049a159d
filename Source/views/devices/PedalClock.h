#pragma once

#include <cstdint>
#include <functional>

/** The wall clock the tap-tempo footswitches read (milliseconds since 1970). Tests install their own clock;
    an empty function restores the wall clock. @messageThread */
namespace PedalClock
{
[[nodiscard]] std::int64_t nowMs();
void set(std::function<std::int64_t()> clock);
} // namespace PedalClock
