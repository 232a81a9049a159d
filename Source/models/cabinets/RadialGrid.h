#pragma once

#include "models/cabinets/RadialAxis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Ferrox::RadialGrid
{

/** Radius (0 .. 1, clamped at the outer ring) and angle in turns (0 <= angle < 1) of a grid position. */
struct Polar
{
    float radius = 0.0f;
    float angle = 0.0f;
};

/** The polar position of a point on a square grid of side gridSize whose top-left corner is at origin; the centre
    of the grid is radius 0 and Y grows downwards. */
[[nodiscard]] inline Polar toPolar(float positionX, float positionY, float originX, float originY,
                                   float gridSize) noexcept
{
    constexpr float twoPi = 6.283185307179586f;

    const float u = 2.0f * (positionX - originX) / gridSize - 1.0f;
    const float v = 1.0f - 2.0f * (positionY - originY) / gridSize;
    Polar polar;
    polar.radius = std::min(1.0f, std::sqrt(u * u + v * v));

    float a = std::atan2(v, u);
    if (a < 0.0f)
        a += twoPi;
    polar.angle = a / twoPi;
    if (polar.angle >= 1.0f)
        polar.angle = 0.0f; // -0 and rounding at the positive X axis
    return polar;
}

/** The grid index of an axis at a corner: `high` when the corner's bit for that axis is set. */
[[nodiscard]] inline int indexAt(const RadialAxis& axis, int corner, int bit) noexcept
{
    return (corner & (1 << bit)) != 0 ? axis.high : axis.low;
}

/** The weight of an axis at a corner: its fraction when the corner's bit is set, else 1 - fraction. */
[[nodiscard]] inline float weightAt(const RadialAxis& axis, int corner, int bit) noexcept
{
    return (corner & (1 << bit)) != 0 ? axis.fraction : 1.0f - axis.fraction;
}

/** Sets blend to the sum of weight x response over the corners, skipping a corner whose weight is zero or whose
    response (responseOf(corner), length samples) is null. Allocates when blend is shorter than length. */
template <std::size_t NumCorners, typename ResponseOf>
void blendCorners(std::vector<float>& blend, int length, const std::array<float, NumCorners>& weights,
                  ResponseOf&& responseOf)
{
    blend.assign(std::size_t(length), 0.0f);
    for (std::size_t corner = 0; corner < NumCorners; ++corner)
    {
        const float weight = weights[corner];
        const float* response = responseOf(int(corner));
        if (weight == 0.0f || response == nullptr)
            continue;
        for (int i = 0; i < length; ++i)
            blend[std::size_t(i)] += weight * response[i];
    }
}

} // namespace Ferrox::RadialGrid
