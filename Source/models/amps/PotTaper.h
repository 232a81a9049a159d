#pragma once

#include <algorithm>

namespace Ferrox
{

/** A knob position as it may arrive (automation, a program file) limited to 0 .. 1; NaN counts as 0. A value
    outside would turn a pot leg negative and the network unstable. */
[[nodiscard]] inline float clampKnob(float p) noexcept
{
    if (!(p > 0.0f))
        return 0.0f;
    return std::min(p, 1.0f);
}

/** Keeps both legs of a pot above zero. Single precision, like the tapers. */
[[nodiscard]] inline float clampPotPosition(float t) noexcept
{
    return std::max(std::min(t, 0.995f), 0.005f);
}

/** The audio (logarithmic) gain-pot taper t = p / (5.5 - 4.5 p), then clamped to 0.005 .. 0.995; 0.5 gives
    0.15384616 (0.5 / 3.25 in single precision). */
[[nodiscard]] inline float audioTaper(float p) noexcept
{
    p = clampKnob(p);
    return clampPotPosition(p / (5.5f - 4.5f * p));
}

/** The steeper audio taper p / (12 - 11 p) (0.5 gives 0.0769), clamped to 0.005 .. 0.995. */
[[nodiscard]] inline float steepAudioTaper(float p) noexcept
{
    p = clampKnob(p);
    return clampPotPosition(p / (12.0f - 11.0f * p));
}

/** Two straight segments: 0.2 p up to the middle (0.1 at 0.5), then 1.8 (p - 0.5) + 0.1; clamped. */
[[nodiscard]] inline float twoSegmentTaper(float p) noexcept
{
    p = clampKnob(p);
    const float t = p <= 0.5f ? p * 2.0f * 0.1f : (p - 0.5f) * 1.8f + 0.1f;
    return clampPotPosition(t);
}

/** Linear taper, clamped. */
[[nodiscard]] inline float linearTaper(float p) noexcept
{
    return clampPotPosition(clampKnob(p));
}

} // namespace Ferrox
