#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace Ferrox
{

/** The smallest whole-pixel rectangle that holds a design-unit rectangle scaled by `scale`. */
[[nodiscard]] inline juce::Rectangle<int> scaleRectangleOutwards(juce::Rectangle<float> units, float scale)
{
    const auto scaled = units * scale;
    const int left = (int)std::floor(scaled.getX());
    const int top = (int)std::floor(scaled.getY());
    return { left, top, (int)std::ceil(scaled.getRight()) - left, (int)std::ceil(scaled.getBottom()) - top };
}

} // namespace Ferrox
