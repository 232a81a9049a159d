#pragma once

namespace Ferrox
{

/** Pot laws of the tone stacks and pedal tone networks: a knob position (0..1) becomes the fraction of the
    pot's resistance between the wiper and its lower end. All of them are pure functions. @anyThread @realtime */

/** The tone-stack taper by type, double precision (x the position, b and c the shape values):
    0 and any type outside 1..7 linear; 1 audio x / (b - (b - 1) x); 2 reverse x b / ((b - 1) x + 1);
    3 S-curve (law 1 below 0.5, law 2 above, each on its half); 4 the mirrored S-curve; 5 linear with a knee at
    (b, c) (b = 0.5 when b >= 1); 6 two segments through (c, b) (b = 0.5 when b >= 1; x unchanged for b = 0,
    c = 0, b = 1 or c = 1); 7 the centre of step floor(n x) of n = round(b) equal steps. */
[[nodiscard]] double potentiometerTaper(double x, int type, double b, double c) noexcept;

/** Linear from (0, 0) to the knee (kx, ky) and from there to (1, 1); x unchanged when kx or ky is 0 or 1. */
[[nodiscard]] double linearTaperWithKnee(double x, double kx, double ky) noexcept;

/** Single-precision form of the knee law, as the amp tone stacks compute it. */
[[nodiscard]] float linearTaperWithKnee(float x, float kx, float ky) noexcept;

/** Single-precision taper of types 1..4 with shape b, 5 the knee (0.5, 0.1), 6 the knee (0.5, 0.9), others
    linear; the result is then limited to low .. high (NaN gives low). */
[[nodiscard]] float clampedPotentiometerTaper(float x, int type, float b, float low, float high) noexcept;

/** S-curve with the given skew: 0.5 (2x) / (skew - (skew - 1) 2x) below 0.5, else 0.5 (1 + skew u / ((skew - 1) u
    + 1)) with u = 2x - 1; y(0) = 0, y(0.5) = 0.5, y(1) = 1. */
[[nodiscard]] float sCurveTaper(float x, float skew) noexcept;

/** x limited to low .. high; NaN gives low, so a broken knob value never reaches a pot leg. */
[[nodiscard]] constexpr float limitPosition(float x, float low, float high) noexcept
{
    return x > low ? (x < high ? x : high) : low;
}

/** The common clamp of pot fractions, 0.005 .. 0.995: no leg is ever a short or an open circuit. */
[[nodiscard]] constexpr float clampPotFraction(float x) noexcept
{
    return limitPosition(x, 0.005f, 0.995f);
}

/** Audio law x / (5.5 - 4.5 x) of a position first limited to 0..1, single precision, then clamped to
    0.005 .. 0.995 (0.5 gives 0.153846). */
[[nodiscard]] float audioTaper(float x) noexcept;

/** Knee law with the knee at (0.5, k) of a position first limited to 0..1, single precision, then clamped to
    0.005 .. 0.995 (the "log" law of the amp stacks is k = 0.1). */
[[nodiscard]] float kneeTaper(float x, float k) noexcept;

/** A position limited to 0..1 and then clamped to 0.005 .. 0.995 (the linear law). */
[[nodiscard]] constexpr float linearTaper(float x) noexcept
{
    return clampPotFraction(limitPosition(x, 0.0f, 1.0f));
}

} // namespace Ferrox
