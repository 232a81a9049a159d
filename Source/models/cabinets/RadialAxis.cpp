/*
 * Turns a position on a grid axis into two neighbouring indices and a weight; interpolated() stops
 * at the ends, while angular() wraps.
 */
#include "models/cabinets/RadialAxis.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

namespace
{
float clampUnit(float value) noexcept
{
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; // NaN fails the comparison and becomes 0
}
} // namespace

RadialAxis RadialAxis::interpolated(int count, float value) noexcept
{
    RadialAxis axis;
    if (count < 2)
        return axis;

    const float v = clampUnit(value);
    const int n = count - 1;
    const int g = int(float(n) * v);
    // Value 1 with 5 entries gives g = 4, so low steps back to 3 and the fraction becomes 1.
    axis.low = g >= n ? g - 1 : g;
    axis.high = axis.low + 1;
    axis.fraction = clampUnit((v - float(axis.low) / float(n)) * float(n));
    return axis;
}

RadialAxis RadialAxis::angular(int count, float angle) noexcept
{
    RadialAxis axis;
    if (count < 1)
        return axis;

    const float a = clampUnit(angle);
    const int w = int(float(count) * a);
    axis.low = w < count ? w : w - 1;
    // With 8 angles, 0.95 turns gives low 7, high 0 and fraction 0.6.
    axis.high = axis.low + 1 == count ? 0 : axis.low + 1;
    axis.fraction = clampUnit((a - float(axis.low) / float(count)) * float(count));
    return axis;
}

} // namespace Ferrox
