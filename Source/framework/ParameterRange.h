#pragma once

namespace Ferrox
{

/** The mapping between a parameter's normalised position (0 to 1) and its value in units.

    A range goes from `start` (at 0) to `end` (at 1) along one of eight shapes. Every value is stored normalised;
    `fromNormalised` gives the value in units and `toNormalised` the way back. All arithmetic is single precision.

    Kinds 1 and 2, 3 and 4, 5 and 6 are each other's inverse with the same shape parameters, so a range maps a
    value back onto the position it came from.
    @code
    Ferrox::ParameterRange gain { -92.0f, 0.0f, Ferrox::ParameterRange::FastStart, 9.0f };
    auto db = gain.fromNormalised (0.5f);        // -9.2 dB: FastStart puts 0.5 at 90 % of the travel
    auto x = gain.toNormalised (db, true);       // 0.5 again
    @endcode
*/
struct ParameterRange
{
    enum Kind
    {
        Linear = 0,
        SlowStart = 1,
        FastStart = 2,
        SteepCentre = 3,
        FlatCentre = 4,
        Breakpoint = 5,
        InverseBreakpoint = 6,
        Stepped = 7
    };

    /** Value in units at normalised position x.

        Positions outside 0..1 are clamped into it and a NaN position counts as 0, so the result always lies
        within the range. @anyThread */
    [[nodiscard]] float fromNormalised(float x) const noexcept;

    /** Normalised position of a value in units.

        With `clamp`, a value at or beyond `end` gives 1, at or before `start` gives 0, and the result never leaves
        0..1; without it the position is extrapolated. A range whose ends are equal answers 0. A NaN value gives
        NaN, which callers reject. @anyThread */
    [[nodiscard]] float toNormalised(float value, bool clamp) const noexcept;

    /** True when the value lies inside the range, the ends counting according to the inclusive flags. */
    [[nodiscard]] bool contains(float value) const noexcept;

    /** Shape y = f(x) of a kind on 0..1, without the mapping to units. Unknown kinds are linear. */
    [[nodiscard]] static float shape(int kind, float x, float b, float c) noexcept;

    /** The kind whose shape undoes `kind` with the same shape parameters. */
    [[nodiscard]] static int inverseKind(int kind) noexcept;

    /** Field-wise equality; floats compare as numbers, so a NaN field never equals. */
    [[nodiscard]] bool operator==(const ParameterRange& other) const noexcept;
    [[nodiscard]] bool operator!=(const ParameterRange& other) const noexcept { return !(*this == other); }

    float start = 0.0f;
    float end = 1.0f;
    int kind = Linear;
    float shape1 = 0.0f;
    float shape2 = 0.0f;
    bool startInclusive = true;
    bool endInclusive = true;
};

} // namespace Ferrox
