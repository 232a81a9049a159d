/*
 * Converts between a position in 0 to 1 and a value in units, bending the travel by a curve on the
 * way. Going forward, the position is clamped, shaped and then scaled onto the range; going back,
 * the value is scaled first and then shaped with the opposite kind. The functions read only the
 * range's fields and their arguments and change no state.
 */
#include "framework/ParameterRange.h"

#include <cmath>

namespace Ferrox
{
namespace
{
// Keeps 0 and 1 in place and sags between them for b above 1: with b = 9, 0.5 gives 0.5 / (9 - 4)
// = 0.1.
float slowStart(float x, float b) noexcept
{
    return x / (b - (b - 1.0f) * x);
}

// The algebraic inverse of slowStart for the same b: with b = 9, 0.1 gives 0.9 / 1.8 = 0.5.
float fastStart(float x, float b) noexcept
{
    return b * x / ((b - 1.0f) * x + 1.0f);
}

// The breakpoint kinds take their knee from shape1 (0.5 when it is not a proper fraction) and the mapped height
// of the knee from shape2; a knee or height at 0 or 1 has no slope on one side and falls back to a straight line.
float breakpointKnee(float b) noexcept
{
    return b >= 1.0f ? 0.5f : b;
}

// Each of these values would zero a divisor in one of the two breakpoint kinds. Both kinds test
// all four, so they turn linear together and stay inverse.
bool isDegenerateBreakpoint(float p, float c) noexcept
{
    return p == 0.0f || p == 1.0f || c == 0.0f || c == 1.0f;
}
} // namespace

float ParameterRange::shape(int kind, float x, float b, float c) noexcept
{
    switch (kind)
    {
        case SlowStart:
        case FastStart:
        case SteepCentre:
        case FlatCentre:
            // A non-positive curvature puts a pole inside 0..1; such a range is taken as linear.
            if (!(b > 0.0f))
                return x;
            break;
        default:
            break;
    }

    switch (kind)
    {
        case SlowStart:
            return slowStart(x, b);
        case FastStart:
            return fastStart(x, b);
        case SteepCentre:
        {
            // Each half is stretched to its own 0..1, curved and halved again; with b = 9, 0.25
            // gives 0.05 and 0.75 gives 0.95.
            const float u = 2.0f * x;
            if (x < 0.5f)
                return 0.5f * slowStart(u, b);
            return 0.5f * (fastStart(u - 1.0f, b) + 1.0f);
        }
        case FlatCentre:
        {
            const float u = 2.0f * x;
            if (x < 0.5f)
                return 0.5f * fastStart(u, b);
            return 0.5f * (slowStart(u - 1.0f, b) + 1.0f);
        }
        case Breakpoint:
        {
            const float p = breakpointKnee(b);
            if (isDegenerateBreakpoint(p, c))
                return x;
            if (x <= p)
                return c * x / p;
            // The second line runs from (p, c) to (1, 1): with p = 0.25 and c = 0.5, 0.625 gives
            // 0.75.
            return c + (c - 1.0f) / (p - 1.0f) * (x - p);
        }
        case InverseBreakpoint:
        {
            const float p = breakpointKnee(b);
            if (isDegenerateBreakpoint(p, c))
                return x;
            if (x <= c)
                return p * x / c;
            return ((p - 1.0f) * x + c - p) / (c - 1.0f);
        }
        case Stepped:
        {
            const float n = std::round(b);
            if (!(n >= 1.0f))
                return x;
            // The result is the middle of the step: with n = 4, 0.3 falls in step 1 and gives
            // 0.375. Position 1 would open a fifth step, so it joins the last and gives 0.875.
            float i = std::trunc(n * x);
            if (i >= n)
                i -= 1.0f;
            if (i < 0.0f)
                i = 0.0f;
            return (i + 0.5f) / n;
        }
        default:
            return x;
    }
}

int ParameterRange::inverseKind(int kind) noexcept
{
    switch (kind)
    {
        case SlowStart:
            return FastStart;
        case FastStart:
            return SlowStart;
        case SteepCentre:
            return FlatCentre;
        case FlatCentre:
            return SteepCentre;
        case Breakpoint:
            return InverseBreakpoint;
        case InverseBreakpoint:
            return Breakpoint;
        // Stepped lands here too, along with unknown kinds.
        default:
            return Linear;
    }
}

float ParameterRange::fromNormalised(float x) const noexcept
{
    // Negated so that NaN, which fails every comparison, also becomes 0.
    if (!(x >= 0.0f))
        x = 0.0f;
    else if (x > 1.0f)
        x = 1.0f;
    return start + (end - start) * shape(kind, x, shape1, shape2);
}

float ParameterRange::toNormalised(float value, bool clamp) const noexcept
{
    if (clamp)
    {
        if (value >= end)
            return 1.0f;
        if (value <= start)
            return 0.0f;
    }
    if (end == start)
        return 0.0f;

    const float p = (value - start) / (end - start);
    // The stepped shape has no inverse: a position inside a step maps back to itself.
    const float x = shape(inverseKind(kind), p, shape1, shape2);
    if (clamp && x < 0.0f)
        return 0.0f;
    if (clamp && x > 1.0f)
        return 1.0f;
    return x;
}

bool ParameterRange::contains(float value) const noexcept
{
    // With equal ends, this first test lets the start flag decide.
    if (value == start)
        return startInclusive;
    if (value == end)
        return endInclusive;
    return start < value && value < end;
}

bool ParameterRange::operator==(const ParameterRange& other) const noexcept
{
    return start == other.start && end == other.end && kind == other.kind && shape1 == other.shape1 &&
           shape2 == other.shape2 && startInclusive == other.startInclusive && endInclusive == other.endInclusive;
}

} // namespace Ferrox
