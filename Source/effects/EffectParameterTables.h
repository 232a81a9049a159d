#pragma once

#include "framework/ParameterRange.h"

#include <algorithm>
#include <cmath>

namespace Ferrox::effects
{

/** A linear range from start to end. */
inline ParameterRange linear(float start, float end)
{
    return ParameterRange { start, end, ParameterRange::Linear, 0.0f, 0.0f, true, true };
}

/** A range that starts slowly (skew 9), for frequencies, rates and Q. */
inline ParameterRange curve9(float start, float end)
{
    return ParameterRange { start, end, ParameterRange::SlowStart, 9.0f, 0.0f, true, true };
}

/** The choice a normalised knob selects among count choices: min(floor(count x), count - 1), at least 0. */
inline int choice(float x, int count) noexcept
{
    return std::clamp(static_cast<int>(std::floor(static_cast<float>(count) * x)), 0, count - 1);
}

/** One row of an effect's parameter table: its range is curve9 when curved, linear otherwise. */
struct TableParameter
{
    const char* name;
    float start;
    float end;
    bool curved;
    float defaultValue;

    [[nodiscard]] ParameterRange range() const { return curved ? curve9(start, end) : linear(start, end); }
};

} // namespace Ferrox::effects
