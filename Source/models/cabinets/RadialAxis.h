#pragma once

namespace Ferrox
{

/** The two grid indices around a position on one axis of a cabinet's IR grid and the share of the upper one. */
struct RadialAxis
{
    int low = 0;
    int high = 0;
    float fraction = 0.0f; // weight of `high`; `low` gets 1 - fraction

    /** An interpolated axis of `count` entries (at least 2) at a value in 0..1: the last cell for value 1,
        the fraction clamped into 0..1. A value outside 0..1 or NaN is clamped first. */
    [[nodiscard]] static RadialAxis interpolated(int count, float value) noexcept;

    /** The angle axis of `count` entries (at least 1) at an angle in turns (0 <= angle < 1); the cell after
        the last one is the first (the angle wraps). */
    [[nodiscard]] static RadialAxis angular(int count, float angle) noexcept;
};

} // namespace Ferrox
